// The BLOB viewer.
#include "tools/ViewBlob.h"

#include <climits>

#include "db/BlobStream.h"
#include "db/DbErrors.h"
#include "db/FieldKinds.h"
#include "pack/Placement.h"
#include "tools/FieldViewer.h"

// Shows a BLOB field's bytes in a hex dump that follows the dataset's current record.
// ViewBlobField sets the field and its name, creates the dump and attaches the dataset last. From
// then on the data source's change event drives everything: DataSourceDataChange settles which
// field object is meant, and showBytes reloads the buffer and hands it to the dump. The dump holds
// a bare pointer into BlobBuffer, so it has to let go before that buffer changes.
TBlobViewDlg::TBlobViewDlg(TComponent* owner) : TForm(owner) {
    setupUi(this);
    SetBorderStyle(bsDialog);
    SetPosition(poDefaultPosOnly);
    SetClientSize(476, 276);
    FormPlacement = NewComponent<TFormPlacement>(*this, this);
    FormPlacement->SetName(QStringLiteral("FormPlacement"));
    FormPlacement->SetIniFileName(QStringLiteral("querygen.ini"));
    Loaded();
}

TBlobViewDlg::~TBlobViewDlg() = default;

void TBlobViewDlg::FormCreate() {
    tools::viewers::SetUpNavigator(*DBNavigator, DataSource);
    DataSource.OnDataChange = [this](TDataSource& sender, TField* field) {
        DataSourceDataChange(sender, field);
    };
}

// The handler goes first, so that no late change event can refill the buffer while the form is
// being taken down.
void TBlobViewDlg::FormDestroy() {
    DataSource.OnDataChange = nullptr;
    if (HexView) HexView->SetAddress(nullptr);
    BlobBuffer.clear();
}

void TBlobViewDlg::DataSourceDataChange(TDataSource&, TField* field) {
    if (field && field != ViewedField) return;
    if (!field) {
        const TDataSet* dataSet = DataSource.DataSet();
        // Without an open dataset the field becomes null, and showBytes then leaves the dump
        // empty.
        ViewedField = dataSet && dataSet->Active() ? dataSet->FindField(ViewedFieldName) : nullptr;
    }
    showBytes();
}

void TBlobViewDlg::showBytes() {
    if (HexView) HexView->SetAddress(nullptr);
    BlobBuffer.clear();
    qint64 size = 0;
    // A BLOB that cannot be read says so and shows nothing until the next
    // change.
    vcl::Guarded([&] {
        auto* blob = dynamic_cast<TBlobField*>(ViewedField);
        // Leaves only the lambda: the lines after it still run, with size 0 and an empty buffer.
        if (!blob) return;
        const auto stream = db::CreateBlobStream(*blob, bmRead);
        // The dump gets at most 2147483647 bytes as its size, while the label states the stream's
        // full size.
        size = std::min<qint64>(stream->Size(), INT_MAX);
        SizeLabel->SetCaption(QStringLiteral("Размер данных : %1 байт").arg(stream->Size()));
        if (size > 0) BlobBuffer = stream->Bytes();
    });
    if (!HexView) return;
    // The buffer decides, not size: size may already be set when reading the bytes fails.
    HexView->SetAddress(BlobBuffer.isEmpty() ? nullptr : BlobBuffer.constData());
    HexView->SetDataSize(BlobBuffer.isEmpty() ? 0 : size);
}

namespace tools {

void ViewBlobField(TDataSet& dataSet, const QString& fieldName) {
    viewers::RunViewer<TBlobViewDlg>([&](TBlobViewDlg& dialog) {
        TField& field = dataSet.FieldByName(fieldName);
        dialog.ViewedField = &field;
        dialog.ViewedFieldName = fieldName;
        if (!field.IsBlob())
            db::DatabaseErrorFmt(QStringLiteral("Тип поля '%1' не совпадает с ожидаемым"),
                                 fieldName);
        dialog.SetCaption(
            viewers::Caption(QStringLiteral("Интересная информация из поля  "), fieldName));
        dialog.HexView = CreateHexDump(dialog.HexPanel);
        dialog.HexView->SetShowAddress(false);
        dialog.HexView->SetAnsiCharColor(QColor(0, 0, 255));
        // Taking the dataset reads the first record's bytes before the
        // window shows.
        dialog.DataSource.SetDataSet(&dataSet);
    });
}

}  // namespace tools
