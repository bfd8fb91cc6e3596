// The run command "Выполнить запрос": QBE text or SQL, typed or stored, run
// through the window's datasets, and the result commands it switches.
#include <algorithm>

#include "db/DbErrors.h"
#include "vcl/Dialogs.h"
#include "workspace/Glv.h"
#include "workspace/TextHelpers.h"

namespace {

const QString kNotLoaded = QStringLiteral("Не загружена");
const QString kRunOnly = QStringLiteral("Только выполнение");

bool IsStoredPart(const QString& text) {
    return !text.isEmpty() && text != QLatin1String("ERROR");
}

}  // namespace

void TForm1::RunBtnClick(TComponent*) {
    RxLabel3->SetCaption(QString());
    DBMemo1->SetDataField(QString());
    DBMemo1->SetVisible(false);
    CancelBtn->SetEnabled(true);
    CurrentDataSet = DataSource1->DataSet();

    if (Contains(Memo1->Text(), QStringLiteral("Query"))) {
        const QString typed = Memo1->Text();
        QBEQuery1->QBE().SetText(typed);
        if (!ResolveQBEPaths(QBEQuery1->QBE())) {
            // The user gave up on a table: nothing runs and the text stays his.
            Memo1->SetText(typed);
            return;
        }
        QBEQuery1->QBE().SetText(Memo1->Text());
        RunQBE();
        SecretPanel1->SetActive(true);
        CancelBtn->SetEnabled(false);
        return;
    }

    if (Query1->Active()) Query1->Close();
    if (QBEQuery1->Active()) QBEQuery1->Close();
    Query1->SetRequestLive(LiveQueries);
    Query1->SQL().Clear();

    if (ActiveControl() == static_cast<TControl*>(Memo1)) {
        Query1->SQL().SetText(Memo1->Text());
        AskQueryParams();
        OpenSQLResult();
        UpdateMenuItems();
        return;
    }
    const QString statement = StoredStatement();
    if (statement.isEmpty()) return;
    Memo1->SetText(statement);
    Query1->SQL().SetText(statement);
    AskQueryParams();
    OpenSQLResult();
    UpdateMenuItems();
    SecretPanel1->SetActive(true);
    CancelBtn->SetEnabled(false);
}

QString TForm1::StoredStatement() const {
    if (!IsStoredPart(SQLText)) return {};
    QString statement = SQLText;
    if (IsStoredPart(GroupText)) statement += QStringLiteral(" GROUP BY ") + GroupText;
    if (IsStoredPart(SortText)) statement += QStringLiteral(" ORDER BY ") + SortText;
    return statement;
}

void TForm1::RunQBE() {
    SpeedButton35Click(this);  // a filter never outlives its result
    try {
        // The translation knows whether the text changes data; a search for
        // keywords would also run a selection that merely holds one ("SET"
        // of a set query, a value "DELETE") and show no answer.
        if (QBEQuery1->ChangesData()) {
            QBEQuery1->ExecQBE();
        } else {
            QBEQuery1->Open();
        }
        ResultHook(this);
        UpdateMenuItems();
        DataSource1->SetDataSet(QBEQuery1.get());
        Label5->SetCaption(kRunOnly);
        if (QBEQuery1->Active() && QBEQuery1->RecordCount() > 0) {
            QBEQuery1->FieldDefs().Update();
            ComboBox1->Items().Clear();
            for (int i = 0; i < QBEQuery1->FieldDefs().Count(); ++i)
                ComboBox1->Items().Add(QBEQuery1->FieldDefs()[i].Name);
            EnableResultControls();
            LoadQBtn->SetEnabled(true);
            for (TSpeedItem* button : {LinkBtn, SortBtn, SvinBtn, KonsBtn})
                button->SetEnabled(false);
            N12->SetEnabled(false);
        }
    } catch (const std::exception&) {
        ShowMessage(QStringLiteral(
            "Уфф... Не могу. Сложная QBEшка. Только через Paradox. А может ВЫ неграмотный. "));
        DisableResultControls();
        Label5->SetCaption(kNotLoaded);
    }
}

void TForm1::OpenSQLResult() {
    SpeedButton35Click(this);  // a filter never outlives its result
    try {
        Query1->Open();
    } catch (const ENoResultSet& done) {
        // A changing statement has run and its changes stay: say so instead
        // of calling the finished work an error.
        DataSource1->SetDataSet(Query1.get());
        ShowMessage(QStringLiteral("Запрос выполнен. Изменено записей: %1").arg(done.changed()));
        return;
    }
    DataSource1->SetDataSet(Query1.get());
    if (Query1->RecordCount() <= 0) return;
    Query1->FieldDefs().Update();
    ComboBox1->Items().Clear();
    for (int i = 0; i < Query1->FieldDefs().Count(); ++i)
        ComboBox1->Items().Add(Query1->FieldDefs()[i].Name);
    EnableResultControls();
}

namespace {

void SetSearchPanel(TForm1& f, bool enabled) {
    for (TControl* control : std::initializer_list<TControl*>{
             f.Label9, f.Label6, f.Label10, f.cbUseFilter, f.ComboBox1, f.ComboBox2, f.Edit1,
             f.SpeedButton32, f.SpeedButton35, f.SpeedButton36})
        control->SetEnabled(enabled);
}

void SetResultCommands(TForm1& f, bool enabled) {
    SetSearchPanel(f, enabled);
    f.RunBtn->SetEnabled(true);
    f.CancelBtn->SetEnabled(false);
    f.PrnBtn->SetEnabled(enabled);
    f.SaveQBtn->SetEnabled(enabled);
    f.N34->SetEnabled(false);
    f.N32->SetEnabled(enabled);
    f.N31->SetEnabled(false);
    for (TMenuItem* item : {f.N16, f.N12, f.N8, f.N18, f.N28}) item->SetEnabled(true);
}

}  // namespace

void TForm1::EnableResultControls() {
    SetResultCommands(*this, true);
    ComboBox1->SetItemIndex(0);
    ComboBox2DropDown(this);  // never a search without an operator
}

void TForm1::DisableResultControls() {
    SetResultCommands(*this, false);
}

void TForm1::CancelItemClick(TComponent*) {
    if (QueryRunning) {
        AbortRequested = true;
        QueryAnimation->SetHint(
            QStringLiteral("%1: query aborting...|").arg(Database1->DatabaseName()));
    }
    CancelItem->SetEnabled(false);
}

void TForm1::QueryAborting(const TDataSet* sender, bool& abortQuery) {
    if (sender != Query1.get() || !EnableQueryAbort) return;
    abortQuery = AbortRequested;
    if (!AbortRequested) CancelItem->SetEnabled(true);
}
