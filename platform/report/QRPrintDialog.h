// The print dialog of the preview: an installed printer or a PDF file
// (always offered, so a machine without printers still prints), the pages
// and the copies. OK checks the choice and keeps the dialog open with a
// message when it cannot be printed so.
#pragma once

#include "report/QRPrinter.h"
#include "vcl/Buttons.h"
#include "vcl/Form.h"
#include "vcl/ListControls.h"
#include "vcl/StdCtrls.h"

class TQRPrintDialog : public TForm {
    Q_OBJECT
public:
    // PageCount: the pages of the report; Title names the default file.
    TQRPrintDialog(int pageCount, const QString& title, TComponent* owner = nullptr);

    // The printer list's last item, the PDF file.
    static QString PdfItem();
    bool PdfChosen() const;
    // What the user chose; meaningful after OK.
    report::PrintSettings Settings() const;

    TLabel* PrinterLabel = nullptr;
    TComboBox* PrinterBox = nullptr;
    TLabel* FileLabel = nullptr;
    TEdit* FileEdit = nullptr;
    TButton* BrowseBtn = nullptr;
    TLabel* PagesLabel = nullptr;
    TEdit* FromEdit = nullptr;
    TLabel* ToLabel = nullptr;
    TEdit* ToEdit = nullptr;
    TLabel* CopiesLabel = nullptr;
    TEdit* CopiesEdit = nullptr;
    TButton* OKBtn = nullptr;
    TButton* CancelBtn = nullptr;

private:
    void PrinterBoxChange();
    void BrowseBtnClick();
    void OKBtnClick();
    // The file name made absolute (a bare name goes to the home folder).
    QString PdfPath() const;

    int pageCount_;
    // The file the browse dialog already asked to replace.
    QString confirmedPath_;
};
