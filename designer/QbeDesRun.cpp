// The designer's run: every group of every page loaded in turn and read
// into the generator's input, the statement generated, confirmed when it
// replaces values, stored, handed to the main window to ask its parameters
// and open the result, and the window closed once the result is shown.
#include "designer/GeneratorStore.h"
#include "designer/QbeDes.h"
#include "designer/StatementGenerator.h"
#include "designer/WorkFileInput.h"
#include "vcl/ComCtrls.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"
#include "workspace/Glv.h"

namespace {

using designer::GenerateFocus;

}  // namespace

// Works in stages whose order matters. The visible group is saved first, because the walk over the
// pages overwrites the controls it is read from. The walk then fills one input structure, and
// Generate turns that into a query object without touching the window. If generation throws, the
// run ends with the faulty control focused or the user's page restored. On success the query must
// pass the one-table check and the confirmation before its texts reach the main window, where it
// is run. The modal result is set last, so an exception during the run leaves the window open.
void TFQbeDes::SpeedButton3Click(TComponent*) {
    // A.1: the group in the controls is stored like every other.
    SaveVisibleGroup();
    // The walk shows every page and group in turn; a run that keeps the
    // window open gives the user back the group he was working on.
    TTabSheet* const shown = VisiblePage();
    // An index of -1 records that the page had no group tabs or none selected; giveBack then
    // restores the page alone.
    const int shownTab = shown && GroupTabs(*shown) ? GroupTabs(*shown)->TabIndex() : -1;
    const auto giveBack = [&] {
        if (!shown) return;
        PageControl1->SetActivePage(shown);
        if (TTabControl* tabs = GroupTabs(*shown); tabs && shownTab >= 0)
            tabs->SetTabIndex(shownTab);
        // Called after both the page and the group tab are set, so that it works on the final
        // selection.
        MChange(PageControl1);
    };
    TIniFile& work = *main_.WorkFile;
    // Both lists are filled again after the confirmation, so a failed or declined run does not
    // leave the previous run's columns and parameters in them.
    ChosenColumns.clear();
    UsedParams.clear();
    work.EraseSection(QStringLiteral("Group"));
    work.EraseSection(QStringLiteral("SortChoice"));

    designer::GeneratorInput input;
    std::vector<TTabSheet*> pages;
    for (int i = 0; i < PageControl1->PageCount(); ++i) {
        TTabSheet* page = PageControl1->Pages(i);
        // Page number 0 holds the calculated fields and is read separately after the loop.
        if (PageNumber(*page) == 0) continue;
        // pages grows in step with input.pages, so the page index in a generation error finds its
        // tab sheet. An index into PageControl1 would not do: with page 0 standing first, the
        // first table page is 1 there but 0 here.
        pages.push_back(page);
        PageControl1->SetActivePage(page);
        designer::PageInput in;
        in.number = PageNumber(*page);
        in.clone = page->Caption();
        if (const TTable* table = TableOf(*page)) {
            in.table = table->TableName();
            for (int f = 0; f < table->FieldCount(); ++f)
                in.fields.push_back({table->Fields(f)->FieldName(), table->Fields(f)->DataType()});
        }
        TTabControl* tabs = GroupTabs(*page);
        for (int g = 0; tabs && g < tabs->Tabs().Count(); ++g) {
            tabs->SetTabIndex(g);
            // ReadGroup takes no group number and reads what the page's controls hold, so the
            // group has to be loaded first.
            LoadCloneGroup(*page, g);
            in.groups.push_back(ReadGroup(*page));
        }
        // Replacement values belong to the page as a whole and are read once, not per group.
        in.replace = ReadReplaceEdits(*page);
        input.pages.push_back(std::move(in));
    }
    if (TTabSheet* page0 = PageNumbered(0)) {
        PageControl1->SetActivePage(page0);
        MChange(PageControl1);
        const TTabControl* tabs = GroupTabs(*page0);
        if (tabs && tabs->TabIndex() >= 0) input.calculated = ReadCalcRows();
    }
    input.declaredParams = DeclaredParams;
    input.links = designer::ReadLinkLines(work);
    input.sort = designer::ReadSortItems(work);
    input.distinct = CheckBox1->Checked();
    input.quoteChar = main_.QuoteChar.at(0);

    designer::GeneratedQuery query;
    try {
        query = designer::Generate(input);
    } catch (const designer::EGenerateError& e) {
        // The focus is moved before the error is reported, so the user sees the message over the
        // place it speaks of. Message errors end here in a dialog; the others go on to the caller
        // as a plain Exception.
        if (e.focus().control == GenerateFocus::Control::None)
            giveBack();
        else
            FocusOn(pages, e.focus());
        if (e.display() == designer::EGenerateError::Display::Message) {
            ShowMessage(e.Message());
            return;
        }
        throw Exception(e.Message());
    }
    giveBack();
    // An UPDATE names one table. The test stands before the first change to the main window's
    // query, so a refused run leaves that query as it was.
    if (query.update && pages.size() > 1) {
        ShowMessage(designer::kReplaceOneTableMessage);
        return;
    }

    TQuery& sql = *main_.Query1;
    // A VCL dataset refuses a new database name while it is open, so it is closed before the name
    // and text change.
    if (sql.Active()) sql.Close();
    main_.AliasName.remove(u':');
    // A folder of tables has no alias: the statement runs where the main
    // window's connection is.
    sql.SetDatabaseName(main_.AliasName.isEmpty() || main_.AliasName == QLatin1String("ERROR")
                            ? main_.Database1->DatabaseName()
                            : main_.AliasName);
    sql.SQL().Clear();
    main_.Memo1->Clear();
    const bool confirmed = designer::ConfirmAndStore(
        work, query,
        [](const QString& question) {
            return MessageDlg(question, mtConfirmation, {mbYes, mbNo}, 0) == mrYes;
        },
        [](const QString& message) { ShowMessage(message); });
    // The window stays open after a refusal because no modal result has been set.
    if (!confirmed) return;
    main_.LinkText = query.linkText;
    main_.GroupText = query.groupBy;
    // The stored text has no GROUP BY or ORDER BY, which is why those two lists are kept beside
    // it.
    main_.SQLText = query.stored;
    main_.SortText = query.orderBy;
    ChosenColumns = query.chosenColumns;
    UsedParams = query.usedParams;

    sql.SQL().SetText(query.statement());
    main_.Memo1->SetText(query.statement());
    main_.AskQueryParams();
    main_.OpenSQLResult();
    main_.CurrentDataSet = main_.DataSource1->DataSet();
    main_.UpdateMenuItems();
    designer::StoreAfterRun(work, query, main_.Memo2->Lines().ToStringList());
    SetModalResult(mrOk);
}

// Translates the generator's position into a control. Focus {0, 1, 3, Value} selects the first
// table page, its second group tab and the control "ED3"; a page of -1 leads to page 0, where row
// 2 of CalcName is "Edv2". A missing page, row box or control ends the search quietly, since the
// error itself is still reported by the caller.
void TFQbeDes::FocusOn(const std::vector<TTabSheet*>& pages, const GenerateFocus& focus) {
    using Control = GenerateFocus::Control;
    const bool clonePage = focus.page >= 0 && focus.page < static_cast<int>(pages.size());
    TTabSheet* page = clonePage ? pages[static_cast<size_t>(focus.page)] : PageNumbered(0);
    if (!page) return;
    PageControl1->SetActivePage(page);
    TTabControl* tabs = GroupTabs(*page);
    if (clonePage && tabs && focus.group >= 0 && focus.group < tabs->Tabs().Count())
        tabs->SetTabIndex(focus.group);
    MChange(PageControl1);
    const TScrollBox* box = RowBox(*page);
    if (!box) return;
    const QString row = QString::number(focus.row);
    QString name;
    switch (focus.control) {
        case Control::Value:
            name = QStringLiteral("ED") + row;
            break;
        case Control::Replace:
            name = designer::kChoicePrefix + QStringLiteral("ED") + row;
            break;
        case Control::CalcName:
            name = QStringLiteral("Edv") + row;
            break;
        case Control::CalcExpression:
            name = QStringLiteral("Edvex") + row;
            break;
        case Control::None:
            return;
    }
    if (auto* control = dynamic_cast<TControl*>(box->FindComponent(name))) control->SetFocus();
}
