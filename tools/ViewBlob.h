// TBlobViewDlg, the BLOB viewer: the bytes of a BLOB field of the current
// record in a hex dump, read again at every record change, with their size
// and the record navigator. It never writes to the field.
#pragma once

#include <QByteArray>

#include "db/DataSource.h"
#include "tools/HexDump.h"
#include "ui_ViewBlob.h"
#include "vcl/Form.h"

class TFormPlacement;

class TBlobViewDlg : public TForm, public Ui::BlobViewDlg {
    Q_OBJECT
public:
    explicit TBlobViewDlg(TComponent* owner);
    ~TBlobViewDlg() override;

    TDataSource DataSource;
    TFormPlacement* FormPlacement = nullptr;
    // The field shown, found again by its name at every whole-record
    // change: a dataset opened anew has new field objects.
    TField* ViewedField = nullptr;
    QString ViewedFieldName;
    // The field's bytes, shared with the record rather than copied: the
    // dump points into them until the next change.
    QByteArray BlobBuffer;
    THexDump* HexView = nullptr;

    // Field: the field that changed, none when the whole record did.
    void DataSourceDataChange(TDataSource& sender, TField* field);

protected:
    void FormCreate() override;
    void FormDestroy() override;

private:
    void showBytes();
};

namespace tools {

// Shows the BLOB field of the dataset's current record in the viewer. A
// name the dataset lacks raises "Не найдено поле '<name>'", a field that
// holds no BLOB "Тип поля '<name>' не совпадает с ожидаемым"; the viewer
// then never shows.
void ViewBlobField(TDataSet& dataSet, const QString& fieldName);

}  // namespace tools
