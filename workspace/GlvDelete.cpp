// "Удалить записи": the records that the stored statement selects deleted
// from its table. It is allowed only while the grid shows that statement's
// result, whole, so that what goes is what the user sees; the question says
// how many records of which table will go and defaults to No; the DELETE
// runs on the connection of the shown result, inside its transaction when
// one is open.
#include "db/Query.h"
#include "db/Session.h"
#include "vcl/Dialogs.h"
#include "workspace/BusyCursor.h"
#include "workspace/DeleteStatement.h"
#include "workspace/Glv.h"

namespace {

const QString kConfirm = QStringLiteral(
    "Внимание!  Вы уверены что хотите удалить ВСЕ записи которые перед вами из исходной таблицы "
    "?   Будем продолжать ?");
const QString kGrouped = QStringLiteral(
    "Дело серьёзное и придётся сначала убрать вычисляемые поля и группировки, а потом удалять.");
const QString kNotShown = QStringLiteral(
    "Удалять можно только записи сохранённого запроса, пока перед вами его результат. "
    "Выполните запрос и повторите.");
const QString kFiltered = QStringLiteral(
    "Сначала снимите фильтр: удаляются все записи запроса, а не только те, что видны сейчас.");

// How many records the count statement finds on the shown result's
// connection, with the parameter values the result was opened with.
qint64 CountRecords(TQuery& shown, const QString& statement) {
    TQuery counter;
    counter.SetDatabaseName(shown.DatabaseName());
    counter.SQL().SetText(statement);
    for (int i = 0; i < counter.ParamCount(); ++i) {
        TParam& param = counter.Params()[i];
        if (const TParam* value = shown.Params().FindParam(param.Name()); value && value->Bound())
            param.SetValue(value->Value(), value->DataType());
    }
    counter.Open();
    return counter.Fields(0)->AsInteger();
}

class HeldConnection {
public:
    explicit HeldConnection(TDatabase& database) : database_(database) { database_.AddRef(); }
    ~HeldConnection() { database_.Session().CloseDatabase(&database_); }
    HeldConnection(const HeldConnection&) = delete;
    HeldConnection& operator=(const HeldConnection&) = delete;

private:
    TDatabase& database_;
};

}  // namespace

void TForm1::N20Click(TComponent*) {
    const QString stored = StoredStatement();
    if (stored.isEmpty() || DataSource1->DataSet() != Query1.get() || !Query1->Active() ||
        Query1->SQL().Text().trimmed() != stored.trimmed()) {
        ShowMessage(kNotShown);
        return;
    }
    if (Query1->Filtered()) {
        ShowMessage(kFiltered);
        return;
    }
    const workspace::DeletePlan plan = workspace::PlanDelete(SQLText);
    if (!plan.refusal.isEmpty()) {
        ShowMessage(plan.refusal);
        return;
    }
    const qint64 count = [&] {
        const workspace::BusyCursor busy;
        return CountRecords(*Query1, plan.count);
    }();
    const QString question =
        kConfirm + QStringLiteral("\n\nИз таблицы \"%1\" будет удалено записей: %2.")
                       .arg(plan.table)
                       .arg(count);
    if (MessageDlg(question, mtConfirmation, {mbYes, mbNo}, 0, mbNo) != mrYes) return;
    const bool grouped = !GroupText.isEmpty() && GroupText != QLatin1String("ERROR");
    if (grouped || plan.grouped) {
        ShowMessage(kGrouped);
        return;
    }

    const workspace::BusyCursor busy;
    // The connection of the shown result stays while the result closes, so
    // that the DELETE runs on it (and inside its transaction) even when the
    // result's database name is the current folder's empty one.
    const HeldConnection held(*Query1->Database());
    Query1->Close();
    // The new text replaces the old one at once, so that the parameters
    // keep the values the result was opened with.
    Query1->SQL().SetText(plan.statement);
    Memo1->SetText(plan.statement);
    AskQueryParams();
    OpenSQLResult();
    UpdateMenuItems();
}
