// The parameter library window and its command on the main window.
#include "designer/SetPar.h"

#include <QApplication>
#include <QStyle>

#include "designer/SetParRecord.h"
#include "vcl/Dialogs.h"
#include "workspace/FieldTypeNames.h"
#include "workspace/Glv.h"
#include "workspace/WorkFile.h"

namespace {

// Edits the library in a grid and writes it back as a whole. Row 0 of the grid is the header, the
// parameters follow from row 1, and one empty row closes it; ParamRows relies on this shape, so
// adding and deleting both restore it. FormCreate fills the grid from the working file, and the
// edit fields serve as a form for one record that SpeedButton1Click checks and puts into the grid.
// The file's section changes when Button1Click erases and rewrites it.
const QString kSection = QStringLiteral("Parameters");
const QString kCount = QStringLiteral("ParamCount");

// Keys count from 0 while parameters in the grid count from row 1, so grid row 1 is stored as
// "Par0".
QString Key(int index) {
    return QStringLiteral("Par%1").arg(index);
}

// The type list in the order users know it, after an empty first item.
constexpr TFieldType kTypeOrder[] = {
    ftString, ftSmallint, ftInteger, ftWord,    ftFloat,      ftCurrency, ftDate,
    ftTime,   ftDateTime, ftAutoInc, ftBoolean, ftBCD,        ftBytes,    ftVarBytes,
    ftBlob,   ftMemo,     ftGraphic, ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary,
};

// Opens the working file on first use and leaves it in the main form, so later users share the
// same object.
TIniFile& WorkFileOf(TForm1& form) {
    if (!form.WorkFile) form.WorkFile = workspace::OpenWorkFileObject();
    return *form.WorkFile;
}

QIcon Glyph(QStyle::StandardPixmap pixmap) {
    return QApplication::style()->standardIcon(pixmap);
}

}  // namespace

namespace designer {

void SvinBtnClick(TForm1& form) {
    // The window has written the section by the time OK closes it.
    const auto window = MakeComponent<TFSetPar>(&form);
    window->ShowModal();
}

}  // namespace designer

TFSetPar::TFSetPar(TForm1* owner) : TForm(owner), workFile_(WorkFileOf(*owner)) {
    // Has to run before anything that touches the controls, because it creates them.
    setupUi(this);
    SetBorderIcons(false);
    SetPosition(poScreenCenter);
    Loaded();
}

void TFSetPar::FormCreate() {
    StringGrid1->SetColCount(4);
    StringGrid1->SetFixedCols(0);
    // Header plus empty last row: ParamRows is 0 before anything is loaded.
    StringGrid1->SetRowCount(2);
    StringGrid1->SetFixedRows(1);
    StringGrid1->SetOptions(
        {goFixedHorzLine, goFixedVertLine, goHorzLine, goVertLine, goRowSelect});
    for (const auto& [col, width] : {std::pair{0, 110}, {1, 150}, {2, 120}, {3, 160}})
        StringGrid1->SetColWidths(col, width);
    PutRow(0, {QStringLiteral("Имя параметра"), QStringLiteral("Описание"),
               QStringLiteral("Значение по умолчанию"), QStringLiteral("Тип параметра")});

    ComboBox1->Items().Add(QString());
    for (const TFieldType type : kTypeOrder) ComboBox1->Items().Add(FieldTypeName(type));
    ComboBox1->SetItemIndex(-1);

    // Stays disabled until Edit1Change sees a name that is more than blanks.
    SpeedButton1->SetEnabled(false);
    SpeedButton1->SetGlyph(Glyph(QStyle::SP_DialogApplyButton));
    SpeedButton1->SetHint(
        QStringLiteral("Занести в таблицу параметр для хранения.\n\n"
                       "Параметр - это свободное значение которое можно подставлять\n"
                       "во время выполнения запроса.  \n"
                       "Для его использования надо подставить параметр в построителе выражений."));
    SpeedButton2->SetGlyph(Glyph(QStyle::SP_FileIcon));
    SpeedButton2->SetHint(QStringLiteral("Новый параметр"));
    SpeedButton3->SetGlyph(Glyph(QStyle::SP_TrashIcon));
    SpeedButton3->SetHint(QStringLiteral("Удалить из таблицы"));
    ComboBox1->SetHint(
        QStringLiteral("Тип переменной или тип поля где будет применятся переменная.\n"
                       "Если вы не знаете где будет применятся переменная то ничего не выбирайте.\n"
                       "Такую переменную нельзя применять только в условиях для группы, а \n"
                       "в остальных случаях срабатывает автоопределение типа переменной."));

    Edit1->OnChange = [this](TComponent* s) { Edit1Change(s); };
    SpeedButton1->OnClick = [this](TComponent* s) { SpeedButton1Click(s); };
    SpeedButton2->OnClick = [this](TComponent* s) { SpeedButton2Click(s); };
    SpeedButton3->OnClick = [this](TComponent* s) { SpeedButton3Click(s); };
    StringGrid1->OnClick = [this](TComponent* s) { StringGrid1Click(s); };
    Button1->OnClick = [this](TComponent* s) { Button1Click(s); };

    // A damaged count cannot make more rows than the section has keys.
    const int count = workFile_.ReadInteger(kSection, kCount, 0);
    if (count <= 0) return;
    TStringList lines;
    workFile_.ReadSectionValues(kSection, lines);
    // The line count includes the ParamCount line itself, so the limit may be one too high and the
    // empty-record test ends the loop. With a count of 100 and two records there are three lines;
    // i = 2 looks up "Par2", finds nothing and stops. A gap in the keys ends the load in the same
    // way.
    for (int i = 0; i < std::min(count, lines.Count()); ++i) {
        const QString record = lines.Values(Key(i));
        if (record.isEmpty()) break;
        // The record takes over the former empty row and the new row becomes the empty one. For i
        // = 0 the grid grows from 2 to 3 rows, the record goes to row 1 and row 2 is blanked.
        StringGrid1->SetRowCount(StringGrid1->RowCount() + 1);
        PutRow(i + 1, designer::ReadLibraryRecord(record));
        PutRow(i + 2, {});
    }
}

// The column order here must agree with the header, with the Cell calls that rebuild a record, and
// with the member order of LibraryParam, which is filled by position.
void TFSetPar::PutRow(int row, const designer::LibraryParam& param) {
    StringGrid1->SetCells(0, row, param.name);
    StringGrid1->SetCells(1, row, param.description);
    StringGrid1->SetCells(2, row, param.defaultValue);
    StringGrid1->SetCells(3, row, param.type);
}

void TFSetPar::Edit1Change(TComponent*) {
    SpeedButton1->SetEnabled(!Edit1->Text().trimmed().isEmpty());
}

// An empty type matches the empty first item and gives 0; -1 is left for a text that is not in the
// list.
int TFSetPar::TypeIndex(const QString& type) const {
    for (int i = 0; i < ComboBox1->Items().Count(); ++i)
        if (ComboBox1->Items()[i].compare(type, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// A type outside the list is kept as typed, without the blanks around it.
QString TFSetPar::ChosenType() const {
    const QString typed = ComboBox1->Text().trimmed();
    const int index = TypeIndex(typed);
    return index < 0 ? typed : ComboBox1->Items()[index];
}

void TFSetPar::SpeedButton1Click(TComponent*) {
    // The name alone is trimmed; blanks around the description and the default value are kept.
    designer::LibraryParam param{Edit1->Text().trimmed(), Edit2->Text(), Edit3->Text(),
                                 ChosenType()};
    if (param.name.isEmpty()) {
        ShowMessage(QStringLiteral(
            "Дайте мне(параметру) имя человечье, если такая напряженка с фантазией."));
        return;
    }
    // Checked before the grid is touched, so a record that would not read back correctly does not
    // get as far as Button1Click.
    if (const QString refusal = designer::LibraryRefusal(param); !refusal.isEmpty()) {
        ShowMessage(refusal);
        return;
    }
    if (param.description.isEmpty()) param.description = QStringLiteral(" ");
    bool found = false;
    // A name already in the table is updated in place instead of being added twice. The comparison
    // is case-sensitive, so "Year" and "year" are two parameters.
    for (int row = 1; row <= ParamRows(); ++row) {
        if (Cell(0, row) != param.name) continue;
        PutRow(row, param);
        found = true;
    }
    if (found) return;
    // The last row is the empty one and receives the new record. With one parameter there are 3
    // rows: row is 2, the grid grows to 4, row 2 is filled and row 3 is blanked.
    const int row = StringGrid1->RowCount() - 1;
    StringGrid1->SetRowCount(row + 2);
    PutRow(row, param);
    PutRow(row + 1, {});
}

void TFSetPar::SpeedButton2Click(TComponent*) {
    Edit1->Clear();
    Edit3->Clear();
    Edit2->Clear();
    ComboBox1->SetText(QString());
    Edit1->SetFocus();
}

void TFSetPar::SpeedButton3Click(TComponent*) {
    const int selected = StringGrid1->Row();
    // The header and the empty row cannot be deleted. Past this test the grid has at least 3 rows,
    // so it does not shrink below header and empty row.
    if (!IsParamRow(selected)) return;
    const int last = StringGrid1->RowCount() - 1;
    // Moves every later row up by one, the empty one included. With two parameters and row 1
    // selected, row 2 goes to row 1, the empty row 3 goes to row 2, and the grid is cut to 3 rows.
    for (int row = selected; row < last; ++row)
        PutRow(row, {Cell(0, row + 1), Cell(1, row + 1), Cell(2, row + 1), Cell(3, row + 1)});
    PutRow(last, {});
    StringGrid1->SetRowCount(last);
}

void TFSetPar::StringGrid1Click(TComponent*) {
    const int row = StringGrid1->Row();
    // A click on the header or the empty row leaves what is being typed in the edit fields alone.
    if (!IsParamRow(row)) return;
    Edit1->SetText(Cell(0, row));
    Edit2->SetText(Cell(1, row));
    Edit3->SetText(Cell(2, row));
    ComboBox1->SetItemIndex(TypeIndex(Cell(3, row)));
}

void TFSetPar::Button1Click(TComponent*) {
    try {
        // Erasing first removes the keys of deleted parameters: after going from three records to
        // two, "Par2" would otherwise stay in the section.
        workFile_.EraseSection(kSection);
        workFile_.WriteInteger(kSection, kCount, ParamRows());
        for (int row = 1; row <= ParamRows(); ++row)
            workFile_.WriteString(
                kSection, Key(row - 1),
                designer::LibraryRecord({Cell(0, row), Cell(1, row), Cell(2, row), Cell(3, row)}));
    } catch (const Exception&) {
        // The table still holds the whole library: the user may try again
        // or give up with Cancel, but the window does not close over a
        // section written in part.
        SetModalResult(mrNone);
        // Passed on so that the failure is still reported to the user.
        throw;
    }
}
