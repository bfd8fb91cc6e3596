// TStrEditDlg, the memo viewer: the text of a memo field of the current
// record, plain or formatted, with a line counter, loading from and saving
// to files, and the record navigator. Changes go into the caller's dataset
// through the editor; the dialog never posts the record.
#pragma once

#include "db/DataSource.h"
#include "ui_EditStr.h"
#include "vcl/Dialogs.h"
#include "vcl/Form.h"

class TFormStorage;

class TStrEditDlg : public TForm, public Ui::StrEditDlg {
    Q_OBJECT
public:
    explicit TStrEditDlg(TComponent* owner);
    ~TStrEditDlg() override;

    TDataSource DataSource;
    TOpenDialog* OpenDialog = nullptr;
    TSaveDialog* SaveDialog = nullptr;
    TFormStorage* FormStorage = nullptr;

    // The line counter: "1 Строка", else "<n> Строк".
    void UpdateStatus();
    void MemoChange(TComponent* sender);
    void DataSourceDataChange(TDataSource& sender, TField* field);
    void PlainTextCheckClick(TComponent* sender);
    // "&Загрузить...": a text file replaces the editor's text.
    void FileOpen(TComponent* sender);
    // "&Сохранить как...": the editor's text into a file.
    void SaveBtnClick(TComponent* sender);
    void OkBtnClick(TComponent* sender);

protected:
    void FormCreate() override;
    void FormShow() override;
    // Esc in the editor (MemoKeyDown).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Loading and OK only where the field can take the text.
    void UpdateWriting();

    QString lineWord_;
    QString linesWord_;
};

namespace tools {

// Shows the memo field of the dataset's current record; true when the
// dialog was closed with "OK". A name the dataset lacks raises
// "Не найдено поле '<name>'".
bool EditMemoField(TDataSet& dataSet, const QString& fieldName);

}  // namespace tools
