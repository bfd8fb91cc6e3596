// TPictEditDlg, the picture viewer: the picture of a graphic field of the
// current record, stretched or not, with loading from and saving to bitmap
// files, cut, copy, paste and clear on its popup, and the record navigator.
// A changed picture goes into the caller's dataset on "OK"; the dialog
// never posts the record.
#pragma once

#include "db/DataSource.h"
#include "ui_EditPict.h"
#include "vcl/Dialogs.h"
#include "vcl/Form.h"
#include "vcl/Menus.h"

class TFormPlacement;

class TPictEditDlg : public TForm, public Ui::PictEditDlg {
    Q_OBJECT
public:
    explicit TPictEditDlg(TComponent* owner);
    ~TPictEditDlg() override;

    TDataSource DataSource;
    TOpenDialog* OpenDialog = nullptr;
    TSaveDialog* SaveDialog = nullptr;
    TPopupMenu* PopupMenu = nullptr;
    TMenuItem *Cut1 = nullptr, *Copy1 = nullptr, *Paste1 = nullptr, *Clear1 = nullptr;
    TFormPlacement* FormPlacement = nullptr;

    void StretchBoxClick(TComponent* sender);
    // "&Загрузить...": a picture file replaces the picture.
    void FileOpen(TComponent* sender);
    // "&Сохранить как...": the picture into a file (a bitmap unless the
    // name says another format).
    void SaveBtnClick(TComponent* sender);
    // By the item's Tag: 1 cut, 2 copy, 3 paste, 4 clear.
    void MenuClick(TComponent* sender);
    void OkBtnClick(TComponent* sender);

protected:
    void FormCreate() override;
    void FormShow() override { UpdateWriting(); }

private:
    // Loading, cutting, pasting, clearing and OK only where the field can
    // take a picture.
    void UpdateWriting();
};

namespace tools {

// Shows the graphic field of the dataset's current record; true when the
// dialog was closed with "OK". A name the dataset lacks raises
// "Не найдено поле '<name>'".
bool EditPictureField(TDataSet& dataSet, const QString& fieldName);

}  // namespace tools
