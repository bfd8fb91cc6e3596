// The designer's condition groups and table instances: the visible group
// saved to the working file when it is left and loaded when it is shown,
// groups added and deleted, and clones added and removed with their pages,
// their group counts, their clone lists and their links.
#include "designer/ConditionRows.h"
#include "designer/GenerateError.h"
#include "designer/QbeDes.h"
#include "designer/StatementGenerator.h"
#include "vcl/ComCtrls.h"
#include "vcl/Dialogs.h"
#include "vcl/ExtCtrls.h"
#include "vcl/ListControls.h"
#include "vcl/StdCtrls.h"
#include "workspace/Glv.h"
#include "workspace/LinkLines.h"

namespace {

const QString kCountCond = QStringLiteral("CountCond");
const QString kLinks = QStringLiteral("Links Info");

QString Key(int n) {
    return QString::number(n);
}

template <class T>
T* Find(const TComponent& owner, const char* prefix, int n) {
    return dynamic_cast<T*>(owner.FindComponent(QString::fromLatin1(prefix) + Key(n)));
}

QString GroupTabCaption(int number) {
    return QStringLiteral("Группа ") + Key(number);
}

}  // namespace

TTabSheet* TFQbeDes::VisiblePage() const {
    return PageControl1->ActivePage();
}

int TFQbeDes::NextPageNumber() const {
    int highest = -1;
    for (int i = 0; i < PageControl1->PageCount(); ++i)
        highest = std::max(highest, PageNumber(*PageControl1->Pages(i)));
    return highest + 1;
}

// ---- reading the controls

designer::GroupInput TFQbeDes::ReadGroup(const TTabSheet& page) const {
    designer::GroupInput group;
    const TScrollBox* box = RowBox(page);
    if (!box) return group;
    for (int r = 1; const auto* check = Find<TCheckBox>(*box, "CH", r); ++r) {
        const auto* combo = Find<TComboBox>(*box, "CB", r);
        const auto* value = Find<TEdit>(*box, "ED", r);
        group.rows.push_back({check->Checked(), combo ? combo->ItemIndex() : -1,
                              value ? value->Text() : QString(), value && value->Visible()});
    }
    group.orConnector = RadioGroup1->ItemIndex() == 0;
    return group;
}

std::map<int, QString> TFQbeDes::ReadReplaceEdits(const TTabSheet& page) const {
    std::map<int, QString> edits;
    const TScrollBox* box = RowBox(page);
    if (!box) return edits;
    for (int r = 1; box->FindComponent(QStringLiteral("CH") + Key(r)); ++r)
        if (const auto* edit = dynamic_cast<TEdit*>(
                box->FindComponent(designer::kChoicePrefix + QStringLiteral("ED") + Key(r))))
            edits[r] = edit->Text();
    return edits;
}

std::vector<designer::CalcFieldInput> TFQbeDes::ReadCalcRows() const {
    std::vector<designer::CalcFieldInput> rows;
    const TScrollBox* box = CalcBox();
    if (!box) return rows;
    for (int n = 1; box->FindComponent(QStringLiteral("Labv") + Key(n)); ++n) {
        const auto* name = Find<TEdit>(*box, "Edv", n);
        const auto* expression = Find<TEdit>(*box, "Edvex", n);
        rows.push_back(
            {name ? name->Text() : QString(), expression ? expression->Text() : QString()});
    }
    return rows;
}

// ---- save

void TFQbeDes::MChanging(TComponent*, bool&) {
    if (SaveAllowed) SaveVisibleGroup();
}

void TFQbeDes::SaveVisibleGroup() {
    TTabSheet* page = VisiblePage();
    TTabControl* tabs = page ? GroupTabs(*page) : nullptr;
    if (!tabs || tabs->TabIndex() < 0) return;
    const int g = tabs->TabIndex();
    if (PageNumber(*page) == 0)
        SaveCalcGroup(g);
    else
        designer::SaveGroup(*main_.WorkFile, page->Caption(), g, ReadGroup(*page));
}

void TFQbeDes::SaveCalcGroup(int group) {
    const std::vector<designer::CalcFieldInput> rows = ReadCalcRows();
    // Every row is checked before the stored group is touched, so a
    // refused save leaves it as it was.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].name.trimmed().isEmpty())
            throw Exception(designer::CalcNameMissingMessage(static_cast<int>(i) + 1));
        for (const QString& text : {rows[i].name, rows[i].expression})
            if (const QString c = designer::UnstorableCharacter(text); !c.isEmpty())
                throw EConvertError(designer::UnstorableMessage(c));
    }
    TIniFile& work = *main_.WorkFile;
    const QString section = designer::CalcGroupSection(group);
    work.EraseSection(section);
    for (size_t i = 0; i < rows.size(); ++i)
        work.WriteString(section, Key(static_cast<int>(i) + 1),
                         rows[i].name + u',' + rows[i].expression);
    work.WriteInteger(QStringLiteral("CalcCount"), QStringLiteral("1"),
                      static_cast<int>(rows.size()));
    if (group >= 1)
        work.WriteString(section, QStringLiteral("0"),
                         RadioGroup1->ItemIndex() == 0 ? QStringLiteral("1") : QStringLiteral("0"));
}

// ---- load

void TFQbeDes::MChange(TComponent*) {
    TTabSheet* page = VisiblePage();
    TTabControl* tabs = page ? GroupTabs(*page) : nullptr;
    if (!tabs || tabs->TabIndex() < 0) return;
    if (PageNumber(*page) == 0)
        LoadCalcGroup(tabs->TabIndex());
    else
        LoadCloneGroup(*page, tabs->TabIndex());
}

void TFQbeDes::LoadCloneGroup(TTabSheet& page, int group) {
    TScrollBox* box = RowBox(page);
    if (!box) return;
    TStringList entries;
    main_.WorkFile->ReadSectionValues(designer::GroupSection(page.Caption(), group), entries);
    std::vector<designer::RowControls> rows = ReadGroup(page).rows;
    std::vector<designer::FieldInfo> fields;
    if (const TTable* table = TableOf(page))
        for (int i = 0; i < table->FieldCount() && i + 1 < static_cast<int>(rows.size()); ++i)
            fields.push_back({table->Fields(i)->FieldName(), table->Fields(i)->DataType()});
    designer::LoadGroupRows(entries, rows, fields);
    for (int r = 1; r <= static_cast<int>(rows.size()); ++r) {
        const designer::RowControls& row = rows[r - 1];
        Find<TCheckBox>(*box, "CH", r)->SetChecked(row.checked);
        if (auto* combo = Find<TComboBox>(*box, "CB", r)) combo->SetItemIndex(row.op);
        if (auto* value = Find<TEdit>(*box, "ED", r)) value->SetText(row.value);
        // The general row's value edit is always there to type in.
        if (r > static_cast<int>(fields.size())) continue;
        const QString edit = QStringLiteral("ED") + Key(r);
        for (const QString& name :
             {edit, QStringLiteral("BT") + Key(r), designer::kChoicePrefix + edit})
            if (auto* control = dynamic_cast<TControl*>(box->FindComponent(name)))
                control->SetVisible(row.valueShown);
    }
    ShowConnector(group, entries);
}

void TFQbeDes::LoadCalcGroup(int group) {
    TScrollBox* box = CalcBox();
    if (!box) return;
    TStringList entries;
    main_.WorkFile->ReadSectionValues(designer::CalcGroupSection(group), entries);
    std::vector<designer::CalcFieldInput> rows = ReadCalcRows();
    designer::LoadCalcRows(entries, rows);
    for (int n = 1; n <= static_cast<int>(rows.size()); ++n) {
        Find<TEdit>(*box, "Edv", n)->SetText(rows[n - 1].name);
        Find<TEdit>(*box, "Edvex", n)->SetText(rows[n - 1].expression);
    }
    ShowConnector(group, entries);
}

void TFQbeDes::ShowConnector(int group, const TStrings& entries) {
    RadioGroup1->SetVisible(group != 0);
    if (group != 0) RadioGroup1->SetItemIndex(designer::StoredConnectorIsOr(entries) ? 0 : 1);
}

// ---- groups

void TFQbeDes::SpeedButton2Click(TComponent*) {
    TTabSheet* page = VisiblePage();
    TTabControl* tabs = page ? GroupTabs(*page) : nullptr;
    if (!tabs) return;
    tabs->Tabs().Add(GroupTabCaption(tabs->Tabs().Count() + 1));
    if (PageNumber(*page) >= 1)
        main_.WorkFile->WriteInteger(kCountCond, page->Caption(), tabs->Tabs().Count());
}

void TFQbeDes::SpeedButton1Click(TComponent*) {
    TTabSheet* page = VisiblePage();
    TTabControl* tabs = page ? GroupTabs(*page) : nullptr;
    if (!tabs) return;
    const int count = tabs->Tabs().Count();
    if (count < 2) {
        ShowMessage(QStringLiteral("Добрались до последней группы ?"));
        return;
    }
    // The visible group survives unless it is the last one: keep its edits.
    if (tabs->TabIndex() != count - 1) SaveVisibleGroup();
    tabs->Tabs().Delete(count - 1);
    if (PageNumber(*page) >= 1) {
        TIniFile& work = *main_.WorkFile;
        work.EraseSection(designer::GroupSection(page->Caption(), count - 1));
        work.WriteInteger(kCountCond, page->Caption(), count - 1);
    }
    tabs->SetTabIndex(count - 2);
    MChange(tabs);
}

// ---- clones

std::pair<TTabSheet*, const TTable*> TFQbeDes::VisibleClone() const {
    TTabSheet* page = VisiblePage();
    const TTable* table = page && PageNumber(*page) != 0 ? TableOf(*page) : nullptr;
    return {table ? page : nullptr, table};
}

void TFQbeDes::SpeedButton5Click(TComponent*) {
    const auto [page, table] = VisibleClone();
    if (!page) return;
    SaveVisibleGroup();
    const QString caption = page->Caption();
    const qsizetype cut = caption.lastIndexOf(u'_');
    const QString base = cut < 0 ? caption : caption.left(cut);
    TIniFile& work = *main_.WorkFile;
    const QString list = table->TableName();
    const int clones = work.ReadInteger(list, QStringLiteral("0"), 1);
    work.WriteInteger(list, QStringLiteral("0"), clones + 1);
    const QString clone = base + u'_' + Key(clones + 1);
    work.WriteString(list, Key(clones + 1), clone);
    TTabSheet* added = AddClonePage(NextPageNumber(), clone, static_cast<int>(page->Tag()), 1);
    PageControl1->SetActivePage(added);
    work.WriteInteger(kCountCond, clone, 1);
    MChange(PageControl1);
}

void TFQbeDes::SpeedButton6Click(TComponent*) {
    const auto [page, table] = VisibleClone();
    if (!page) return;
    const QString caption = page->Caption();
    const int j = caption.mid(caption.lastIndexOf(u'_') + 1).toInt();
    if (j == 1) return;
    TIniFile& work = *main_.WorkFile;
    const QString list = table->TableName();
    const int clones = work.ReadInteger(list, QStringLiteral("0"), 1);
    if (j != clones) {
        ShowMessage(QStringLiteral("Рекомендуем удалять с последнего клона таблиц."));
        return;
    }
    DropLinksOf(caption);
    // The page goes with its groups: nothing of it needs saving.
    PageControl1->SetActivePage(PageControl1->Pages(std::max(page->PageIndex() - 1, 0)));
    const int groups = work.ReadInteger(kCountCond, caption, 0);
    for (int g = 0; g < groups; ++g) work.EraseSection(designer::GroupSection(caption, g));
    work.WriteInteger(kCountCond, caption, 0);
    work.WriteInteger(list, QStringLiteral("0"), clones - 1);
    work.WriteString(list, Key(clones), QString());
    page->Free();
    MChange(PageControl1);
}

void TFQbeDes::DropLinksOf(const QString& clone) {
    TIniFile& work = *main_.WorkFile;
    TStringList lines;
    work.ReadSectionValues(kLinks, lines);
    const auto names = [&](const QString& instance) {
        return instance.compare(clone, Qt::CaseInsensitive) == 0;
    };
    QStringList kept;
    for (int k = 0; k < lines.Count(); ++k) {
        const QString line = lines.Values(QStringLiteral("Link") + Key(k));
        if (line.isEmpty()) continue;
        bool drop = false;
        if (const auto parts = SplitLinkLine(line))
            drop = names(parts->leftInstance) || names(parts->rightInstance);
        else  // a line of another form: a column reference qualified by the clone
            drop = line.startsWith(clone + u'.', Qt::CaseInsensitive) ||
                   line.contains(u',' + clone + u'.', Qt::CaseInsensitive);
        if (!drop) kept << line;
    }
    work.EraseSection(kLinks);
    for (int k = 0; k < kept.size(); ++k)
        work.WriteString(kLinks, QStringLiteral("Link") + Key(k), kept[k]);
}
