// Preparing the SQL dataset before it opens. A statement the engine cannot
// read comes back with the program's own advice on what to look at.
#include "db/DbErrors.h"
#include "workspace/Glv.h"

void TForm1::AskQueryParams() {
    Query1->UnPrepare();
    DataSource1->SetDataSet(nullptr);
    try {
        Query1->Prepare();
    } catch (EDBEngineError& error) {
        Query1->UnPrepare();
        error.SetMessage(QStringLiteral(
            "Это не запрос, а какой-то Вертоплюх, посмотрите связи, сортировку, вычисл.поля !"));
        throw;
    }
    if (Query1->ParamCount() == 0) return;
    // The prompt for the values comes with the parameter library's window;
    // until then the open names the first parameter without a value.
}
