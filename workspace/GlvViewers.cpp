// The result grid's Space key: it opens the viewer that fits the selected
// field's type. The viewers are tools' windows, reached through the hooks
// tools::BindCommands sets.
#include "workspace/Glv.h"

namespace {

// The hook for a field type; none for the kinds no viewer shows.
TForm1::FieldViewer* ViewerFor(TForm1& form, TFieldType type) {
    switch (type) {
        case ftMemo:
            return &form.EditMemoViewer;
        case ftGraphic:
            return &form.EditPictureViewer;
        case ftBlob:
        case ftFmtMemo:
        case ftParadoxOle:
        case ftDBaseOle:
        case ftTypedBinary:
            return &form.ViewBlobViewer;
        default:
            return nullptr;
    }
}

}  // namespace

void TForm1::DBGrid1KeyPress(TComponent*, QChar& key) {
    if (key != u' ') return;
    const TDataSetState state = DataSource1->State();
    if (state != dsBrowse && state != dsEdit && state != dsInsert) return;
    const TField* field = DBGrid1->SelectedField();
    TDataSet* dataSet = DataSource1->DataSet();
    if (!field || !dataSet) return;
    const FieldViewer* viewer = ViewerFor(*this, field->DataType());
    if (!viewer || !*viewer) return;
    (*viewer)(*dataSet, field->FieldName());
    // What the viewer changed or covered; the grid then gets the Space too.
    DBGrid1->viewport()->update();
}
