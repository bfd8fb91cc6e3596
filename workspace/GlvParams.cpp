// Preparing the SQL dataset before it opens and binding its parameters. A
// statement the engine cannot read comes back with the program's own
// advice on what to look at; the values of its parameters come from the
// prompt, converted by the type each prompt row names.
#include "db/DbErrors.h"
#include "vcl/Dialogs.h"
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
    if (Query1->ParamCount() == 0 || !AskParamValues) return;
    // The prompt is gone once it answered, so a value that does not convert
    // ends the binding with nothing left open.
    const std::optional<workspace::PromptRows> rows = AskParamValues();
    if (!rows) return;
    TParams& params = Query1->Params();
    for (int i = 0; i < params.Count(); ++i) {
        const workspace::PromptRow* row = workspace::FindPromptRow(*rows, params[i].Name());
        if (!row) continue;
        if (workspace::BindPromptValue(params[i], *row) == workspace::BindResult::Unsupported)
            ShowMessage(workspace::UnsupportedTypeMessage(row->typeName));
    }
}
