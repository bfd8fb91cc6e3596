// The print dialog.
#include "report/QRPrintDialog.h"

#include <QDir>
#include <QFileInfo>

#include "vcl/Dialogs.h"

namespace {

// A whole number in Low..High typed into Edit, or none.
std::optional<int> NumberIn(const TEdit& edit, int low, int high) {
    // toInt fails on an empty field, on letters after the digits ("12a") and on a number too big
    // for int, so each of these gives none, just as a value out of range does.
    bool ok = false;
    const int value = edit.Text().trimmed().toInt(&ok);
    if (!ok || value < low || value > high) return std::nullopt;
    return value;
}

}  // namespace

// The page count is raised to at least 1, so the range 1..pageCount_ that the page fields are
// checked against is never empty.
TQRPrintDialog::TQRPrintDialog(int pageCount, const QString& title, TComponent* owner)
    : TForm(owner), pageCount_(std::max(1, pageCount)) {
    SetName(QStringLiteral("QRPrintDialog"));
    SetCaption(QStringLiteral("Печать"));
    SetPosition(poScreenCenter);
    SetClientSize(420, 176);
    SetBorderStyle(bsDialog);  // keeps the size set before it
    // Creates one control as a component of the dialog, names it, puts it in the window and stores
    // it in the field passed by reference. All the calls come before the layout below, because
    // some labels take a control created after them as their focus control.
    const auto make = [this]<class T>(T*& control, const char* name) {
        control = NewComponent<T>(*this);
        control->SetName(QString::fromLatin1(name));
        control->SetParent(this);
    };
    make(PrinterLabel, "PrinterLabel");
    make(PrinterBox, "PrinterBox");
    make(FileLabel, "FileLabel");
    make(FileEdit, "FileEdit");
    make(BrowseBtn, "BrowseBtn");
    make(PagesLabel, "PagesLabel");
    make(FromEdit, "FromEdit");
    make(ToLabel, "ToLabel");
    make(ToEdit, "ToEdit");
    make(CopiesLabel, "CopiesLabel");
    make(CopiesEdit, "CopiesEdit");
    make(OKBtn, "OKBtn");
    make(CancelBtn, "CancelBtn");

    PrinterLabel->SetCaption(QStringLiteral("&Принтер:"));
    PrinterLabel->SetBounds(12, 14, 90, 18);
    PrinterLabel->SetFocusControl(PrinterBox);
    PrinterBox->SetStyle(csDropDownList);
    PrinterBox->SetBounds(104, 10, 304, 24);
    const QStringList printers = report::PrinterNames();
    for (const QString& printer : printers) PrinterBox->Items().Add(printer);
    // The PDF item has to stay last: PdfChosen knows it by its position, not by its text.
    PrinterBox->Items().Add(PdfItem());
    // With printers A and B and B as the default this gives 1. With no default, or one missing
    // from the list, indexOf gives -1 and the PDF item is selected instead.
    const int byDefault = static_cast<int>(printers.indexOf(report::DefaultPrinterName()));
    PrinterBox->SetItemIndex(byDefault >= 0 ? byDefault : PrinterBox->Items().Count() - 1);
    PrinterBox->OnChange = [this](TComponent*) { PrinterBoxChange(); };

    FileLabel->SetCaption(QStringLiteral("&Файл:"));
    FileLabel->SetBounds(12, 46, 90, 18);
    FileLabel->SetFocusControl(FileEdit);
    FileEdit->SetBounds(104, 42, 270, 24);
    // A report titled "Sales" starts with Sales.pdf in the home folder, an untitled one with
    // report.pdf.
    FileEdit->SetText(QDir::home().filePath((title.isEmpty() ? QStringLiteral("report") : title) +
                                            QStringLiteral(".pdf")));
    BrowseBtn->SetCaption(QStringLiteral("..."));
    BrowseBtn->SetBounds(378, 42, 30, 24);
    BrowseBtn->OnClick = [this](TComponent*) { BrowseBtnClick(); };

    PagesLabel->SetCaption(QStringLiteral("Страницы &с:"));
    PagesLabel->SetBounds(12, 78, 90, 18);
    PagesLabel->SetFocusControl(FromEdit);
    FromEdit->SetBounds(104, 74, 80, 24);
    FromEdit->SetText(QStringLiteral("1"));
    ToLabel->SetCaption(QStringLiteral("по:"));
    ToLabel->SetBounds(192, 78, 30, 18);
    ToEdit->SetBounds(224, 74, 80, 24);
    ToEdit->SetText(QString::number(pageCount_));
    CopiesLabel->SetCaption(QStringLiteral("&Копии:"));
    CopiesLabel->SetBounds(12, 110, 90, 18);
    CopiesLabel->SetFocusControl(CopiesEdit);
    CopiesEdit->SetBounds(104, 106, 80, 24);
    CopiesEdit->SetText(QStringLiteral("1"));

    OKBtn->SetCaption(QStringLiteral("Печать"));
    OKBtn->SetDefault(true);
    OKBtn->SetBounds(244, 142, 80, 26);
    // OK gets no modal result of its own, unlike Cancel: OKBtnClick sets it, and only once all the
    // checks have passed.
    OKBtn->OnClick = [this](TComponent*) { OKBtnClick(); };
    CancelBtn->SetCaption(QStringLiteral("Отмена"));
    CancelBtn->SetModalResult(mrCancel);
    CancelBtn->SetCancel(true);
    CancelBtn->SetBounds(328, 142, 80, 26);
    // The selection was made before OnChange was attached, so the fields are brought in line with
    // it here.
    PrinterBoxChange();
    Loaded();
}

QString TQRPrintDialog::PdfItem() {
    return QStringLiteral("Файл PDF");
}

// No selection (index -1) counts as PDF too, so Settings never indexes the printer list with a
// negative number.
bool TQRPrintDialog::PdfChosen() const {
    const int index = PrinterBox->ItemIndex();
    return index < 0 || index == PrinterBox->Items().Count() - 1;
}

void TQRPrintDialog::PrinterBoxChange() {
    const bool pdf = PdfChosen();
    FileEdit->SetEnabled(pdf);
    BrowseBtn->SetEnabled(pdf);
    CopiesEdit->SetEnabled(!pdf);
}

// An empty name stays empty so that OKBtnClick can ask for one; joined to the home folder it would
// name the folder itself.
QString TQRPrintDialog::PdfPath() const {
    const QString typed = FileEdit->Text().trimmed();
    if (typed.isEmpty()) return {};
    return QFileInfo(typed).isAbsolute() ? typed : QDir::home().filePath(typed);
}

void TQRPrintDialog::BrowseBtnClick() {
    TSaveDialog dialog;
    dialog.Title = QStringLiteral("Печать в файл");
    dialog.Filter = QStringLiteral("Файлы PDF (*.pdf)|*.pdf");
    dialog.DefaultExt = QStringLiteral("pdf");
    // The save dialog asks about replacing a file itself, which is why its answer is remembered in
    // confirmedPath_ below.
    dialog.Options = TOpenOptions{ofOverwritePrompt, ofNoChangeDir};
    const QFileInfo current(PdfPath());
    dialog.InitialDir = current.absolutePath();
    dialog.FileName = current.fileName();
    // Cancelling leaves both the typed name and the earlier confirmation as they were.
    if (!dialog.Execute()) return;
    FileEdit->SetText(dialog.FileName);
    confirmedPath_ = dialog.FileName;
}

// Reads the fields again and puts a default in place of whatever does not parse, so it gives
// usable values even without a passed check. In a 10-page report, from "4" and to "2" give pages 4
// to 10.
report::PrintSettings TQRPrintDialog::Settings() const {
    report::PrintSettings settings;
    if (PdfChosen())
        settings.pdfFile = PdfPath();
    else
        settings.printerName = PrinterBox->Items()[PrinterBox->ItemIndex()];
    settings.fromPage = NumberIn(*FromEdit, 1, pageCount_).value_or(1);
    settings.toPage = NumberIn(*ToEdit, settings.fromPage, pageCount_).value_or(pageCount_);
    settings.copies = NumberIn(*CopiesEdit, 1, 999).value_or(1);
    return settings;
}

// Each failed check shows its message and returns without a modal result, which leaves the dialog
// open for another try.
void TQRPrintDialog::OKBtnClick() {
    const std::optional<int> from = NumberIn(*FromEdit, 1, pageCount_);
    // The lower bound of the second field is the first one's value, so 5 to 3 is refused while 5
    // to 5 prints a single page.
    if (!from || !NumberIn(*ToEdit, *from, pageCount_)) {
        ShowMessage(QStringLiteral("Укажите страницы от 1 до %1.").arg(pageCount_));
        return;
    }
    // For a PDF the copies field is disabled, so a bad number left in it must not block OK: the
    // user could not correct it.
    if (!PdfChosen() && !NumberIn(*CopiesEdit, 1, 999)) {
        ShowMessage(QStringLiteral("Укажите число копий от 1 до 999."));
        return;
    }
    if (PdfChosen()) {
        const QString path = PdfPath();
        if (path.isEmpty()) {
            ShowMessage(QStringLiteral("Укажите имя файла PDF."));
            return;
        }
        if (!QFileInfo(path).absoluteDir().exists()) {
            ShowMessage(QStringLiteral("Нет папки %1.").arg(QFileInfo(path).absolutePath()));
            return;
        }
        // The question is skipped only for exactly the path confirmed in the browse dialog; a name
        // edited afterwards is asked about again. "No" is the default button, and any answer but
        // "Yes" keeps the dialog open.
        if (QFileInfo::exists(path) && path != confirmedPath_ &&
            MessageDlg(QStringLiteral("Файл %1 уже есть. Заменить его?").arg(path), mtConfirmation,
                       TMsgDlgButtons{mbYes, mbNo}, 0, mbNo) != mrYes)
            return;
    }
    SetModalResult(mrOk);
}
