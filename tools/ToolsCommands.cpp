// Binds this folder's windows to the main window's commands; each window
// adds its line here.
#include "tools/ToolsCommands.h"

#include "pack/FormUtil.h"
#include "tools/EditPict.h"
#include "tools/EditStr.h"
#include "tools/OptDlg.h"
#include "tools/SqlMon.h"
#include "tools/TraceBuffer.h"
#include "tools/ViewBlob.h"
#include "workspace/Glv.h"

namespace tools {

namespace {

// "Трассировка": the check mark follows the trace switch.
void TraceSQLItemClick(TForm1& form) {
    form.SetSQLTrace(!form.DBProgress->Trace());
    form.TraceSQLItem->SetChecked(form.DBProgress->Trace());
}

}  // namespace

void BindCommands(TForm1& form) {
    // Options: the dialog, and the section read and applied when the
    // placement is restored and written when it is saved.
    form.OptionsBtn->OnClick = [&form](TComponent*) { OptionsBtnClick(form); };
    form.FormPlacement->OnRestorePlacement = [&form](TComponent*) {
        LoadOptions(form, *form.FormPlacement->IniFile());
        form.ApplyOptions();
    };
    form.FormPlacement->OnSavePlacement = [&form](TComponent*) {
        SaveOptions(form, *form.FormPlacement->IniFile());
    };

    // The trace buffer and its monitor.
    form.SetTraceLimitHook = [](int kb) { SetTraceLimit(kb); };
    form.DBProgress->OnTrace = [](TComponent*, engine::TraceCategory, const QString& message) {
        AddTrace(message);
    };
    form.TraceSQLItem->OnClick = [&form](TComponent*) { TraceSQLItemClick(form); };
    form.SQLMonitorItem->OnClick = [](TComponent*) { pack::FindShowForm<TTraceSQL>(); };
    form.ClearTraceItem->OnClick = [](TComponent*) { ClearTrace(true); };

    // The field viewers of the grid's Space key.
    form.EditMemoViewer = [](TDataSet& dataSet, const QString& name) {
        EditMemoField(dataSet, name);
    };
    form.EditPictureViewer = [](TDataSet& dataSet, const QString& name) {
        EditPictureField(dataSet, name);
    };
    form.ViewBlobViewer = [](TDataSet& dataSet, const QString& name) {
        ViewBlobField(dataSet, name);
    };
}

}  // namespace tools
