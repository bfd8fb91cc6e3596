// The result grid's presentation commands: the popup a double click opens
// and its enabling by field type, titles, alignments, fonts, display
// formats, the two width fits, the colouring of rows by a field and the
// memo view of a field. None of it is stored in the working file: it
// lasts until the result is opened again. Deleting the records the
// result came from is in GlvDelete.cpp.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <cmath>
#include <vector>

#include "vcl/Application.h"
#include "vcl/Dialogs.h"
#include "workspace/AlignmentPrompt.h"
#include "workspace/BusyCursor.h"
#include "workspace/Glv.h"

namespace {

// The kinds whose values the report can sum and the colouring can read.
bool IsSummable(TFieldType type) {
    switch (type) {
        case ftSmallint:
        case ftInteger:
        case ftWord:
        case ftFloat:
        case ftCurrency:
        case ftBCD:
        case ftBytes:
        case ftVarBytes:
        case ftAutoInc:
            return true;
        default:
            return false;
    }
}

bool IsNumber(TFieldType type) {
    return IsSummable(type) && type != ftBytes && type != ftVarBytes;
}

bool IsDateTime(TFieldType type) {
    return type == ftDate || type == ftTime || type == ftDateTime;
}

// The whole size in points, also of a font sized in pixels.
int PointSize(const QFont& font, const QWidget& widget) {
    const double points = font.pointSizeF() > 0
                              ? font.pointSizeF()
                              : font.pixelSize() * 72.0 / std::max(1, widget.logicalDpiY());
    return std::max(1, static_cast<int>(std::lround(points)));
}

// The column width from the longest value's length by its field's type;
// none for the kinds whose width stays.
std::optional<int> ContentWidth(TFieldType type, int size, int longest) {
    switch (type) {
        case ftCurrency:
            return size * (longest + 4);
        case ftDate:
        case ftTime:
        case ftDateTime:
            return size * longest - 20;
        case ftUnknown:
        case ftBlob:
        case ftMemo:
        case ftGraphic:
        case ftParadoxOle:
        case ftDBaseOle:
            return std::nullopt;
        default:
            return size * longest;
    }
}

// Lets the window repaint now and then during a long loop; what the user
// does meanwhile waits until the command is over.
class KeepPainted {
public:
    KeepPainted() { clock_.start(); }
    void operator()() {
        if (clock_.elapsed() < 100) return;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        clock_.restart();
    }

private:
    QElapsedTimer clock_;
};

// The width of a text in a font as the sum of its characters' advances,
// each measured once: close enough to pick the widest of a million values
// at the cost of a table lookup per character.
class TextWidths {
public:
    explicit TextWidths(const QFont& font) : metrics_(font), widths_(0x10000, -1) {}
    int operator()(const QString& text) {
        int width = 0;
        for (const QChar c : text) {
            int& advance = widths_[c.unicode()];
            if (advance < 0) advance = metrics_.horizontalAdvance(c);
            width += advance;
        }
        return width;
    }

private:
    QFontMetrics metrics_;
    std::vector<int> widths_;
};

// The grid stops following the dataset, and follows it again whatever
// ends the command.
struct ControlsDetached {
    explicit ControlsDetached(TDataSet& dataSet) : dataSet(dataSet) { dataSet.DisableControls(); }
    ~ControlsDetached() { dataSet.EnableControls(); }
    ControlsDetached(const ControlsDetached&) = delete;
    ControlsDetached& operator=(const ControlsDetached&) = delete;
    TDataSet& dataSet;
};

}  // namespace

void TForm1::BindGridCommands() {
    // Space opens the field viewers (GlvViewers.cpp).
    DBGrid1->OnKeyPress = [this](TComponent* sender, QChar& key) { DBGrid1KeyPress(sender, key); };
    DBGrid1->OnDblClick = [this](TComponent* sender) { DBGrid1DblClick(sender); };
    const TNotifyEvent popup = [this](TComponent* sender) { PopupMenu1Popup(sender); };
    PopupMenu1->OnPopup = popup;
    AbortQueryMenu->OnPopup = popup;
    const std::pair<TMenuItem*, void (TForm1::*)(TComponent*)> commands[] = {
        {N45, &TForm1::N45Click}, {N46, &TForm1::N46Click}, {N1, &TForm1::N1Click},
        {N3, &TForm1::N3Click},   {N6, &TForm1::N6Click},   {N4, &TForm1::N4Click},
        {N5, &TForm1::N5Click},   {N39, &TForm1::N39Click}, {N7, &TForm1::N7Click},
        {N14, &TForm1::N14Click}, {N20, &TForm1::N20Click}};
    for (const auto& [item, handler] : commands)
        item->OnClick = [this, handler](TComponent* sender) { (this->*handler)(sender); };
}

namespace {

bool IsResultOf(const TForm1& f, const TDataSet* dataSet) {
    return dataSet && (dataSet == f.Query1.get() || dataSet == f.QBEQuery1.get());
}

// The selected column's field in the open result the grid shows; none
// when the grid shows no such result.
TField* SelectedResultField(const TForm1& f) {
    const TDataSet* dataSet = f.DataSource1->DataSet();
    if (!IsResultOf(f, dataSet) || !dataSet->Active()) return nullptr;
    const TField* selected = f.DBGrid1->SelectedField();
    return selected ? dataSet->FindField(selected->FieldName()) : nullptr;
}

TColumn* SelectedColumn(const TForm1& f) {
    const TDBGridColumns& columns = f.DBGrid1->Columns();
    const int index = f.DBGrid1->SelectedIndex();
    return index >= 0 && index < columns.Count() ? columns.Items(index) : nullptr;
}

// The grid shows what the field's settings changed.
void ShowFieldChange(const TForm1& f) {
    if (const TColumn* column = SelectedColumn(f)) column->Changed();
}

}  // namespace

void TForm1::DBGrid1DblClick(TComponent*) {
    CurrentDataSet = DataSource1->DataSet();
    if (!IsResultOf(*this, CurrentDataSet) || !CurrentDataSet->Active() ||
        CurrentDataSet->RecordCount() <= 0)
        return;
    PopupMenu1->Popup(vcl::CursorPos());
}

void TForm1::PopupMenu1Popup(TComponent*) {
    CurrentDataSet = DataSource1->DataSet();
    if (!IsResultOf(*this, CurrentDataSet)) return;
    const TField* field = SelectedResultField(*this);
    const bool summable = field && IsSummable(field->DataType());
    for (TMenuItem* item : {N39, N40, N41, N42, N43}) item->SetEnabled(summable);
}

void TForm1::N1Click(TComponent*) {
    TField* field = SelectedResultField(*this);
    if (!field) return;
    QString title;
    if (!InputQuery(field->DisplayLabel(), QStringLiteral("Введите новое название."), title))
        return;
    field->SetDisplayLabel(title);
    ShowFieldChange(*this);
}

void TForm1::N3Click(TComponent*) {
    TField* field = SelectedResultField(*this);
    if (!field) return;
    TAlignment alignment = field->Alignment();
    if (!workspace::AskAlignment(QStringLiteral("Заголовок выравнен"), alignment)) return;
    field->SetAlignment(alignment);
    ShowFieldChange(*this);
}

void TForm1::N6Click(TComponent*) {
    TColumn* column = SelectedColumn(*this);
    if (!column) return;
    TAlignment alignment = column->Title().Alignment();
    if (!workspace::AskAlignment(QStringLiteral("Заголовок выравнен"), alignment)) return;
    column->Title().SetAlignment(alignment);
}

void TForm1::N4Click(TComponent*) {
    if (FontDialog1->Execute()) DBGrid1->SetFont(FontDialog1->Font);
}

void TForm1::N5Click(TComponent*) {
    if (FontDialog1->Execute()) DBGrid1->SetTitleFont(FontDialog1->Font);
}

void TForm1::N7Click(TComponent*) {
    const TField* selected = DBGrid1->SelectedField();
    if (!selected) return;
    TField* field = nullptr;
    if (QBEQuery1->Active())
        field = QBEQuery1->FindField(selected->FieldName());
    else if (Query1->Active())
        field = Query1->FindField(selected->FieldName());
    if (!field || !(IsNumber(field->DataType()) || IsDateTime(field->DataType()))) return;
    QString format = QStringLiteral("#.## кг");
    if (!InputQuery(selected->DisplayLabel(),
                    QStringLiteral("Введите строку для форматирования поля"), format))
        return;
    field->SetDisplayFormat(format);
    ShowFieldChange(*this);
}

// ---- colouring the rows by a field

void TForm1::N39Click(TComponent*) {
    const TField* field = SelectedResultField(*this);
    if (!field) return;
    ColorField = field->FieldName();
    DBGrid1->OnGetCellParams = [this](TComponent* sender, TField* cell, TCellFont& font,
                                      QColor& background, bool highlight) {
        DBGrid1GetCellParams(sender, cell, font, background, highlight);
    };
    DBGrid1->viewport()->update();
}

void TForm1::DBGrid1GetCellParams(TComponent*, TField*, TCellFont& font, QColor& background,
                                  bool highlight) {
    if (ColorField.isEmpty()) return;
    const TDataSet* dataSet = DBGrid1->DataSet();
    // Another statement may have run since: without its field the rows
    // keep their colours.
    const TField* colour = dataSet ? dataSet->FindField(ColorField) : nullptr;
    if (!colour) return;
    double value = 0;
    try {
        value = colour->AsFloat();
    } catch (const std::exception&) {
        return;  // a value that reads as no number colours nothing
    }
    if (value > 0)
        background = QColor(0, 255, 0);
    else if (value < 0)
        font.Color = QColor(255, 0, 0);
    else
        font.Color = QColor(0, 0, 255);
    if (highlight) {
        font.Color = DBGrid1->palette().color(QPalette::HighlightedText);
        background = DBGrid1->palette().color(QPalette::Highlight);
    }
}

// ---- widths

void TForm1::N45Click(TComponent*) {
    CurrentDataSet = DataSource1->DataSet();
    if (!IsResultOf(*this, CurrentDataSet) || !CurrentDataSet->Active()) return;
    TDataSet& dataSet = *CurrentDataSet;
    const workspace::BusyCursor busy;
    const TDBGridColumns& columns = DBGrid1->Columns();
    const int count = columns.Count();
    std::vector<TField*> fields(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        fields[static_cast<size_t>(i)] = dataSet.FindField(columns.Items(i)->FieldName());
    // Per column: the longest plain text in characters, for the widths of
    // the rule, and the row of the widest one, whose shown text is then
    // measured: the fonts here are not the ones the rule was made for.
    const QFont font = DBGrid1->Font();
    TextWidths textWidth(font);
    std::vector<int> longest(fields.size(), 0);
    std::vector<int> widest(fields.size(), -1);
    std::vector<qint64> widestRow(fields.size(), -1);
    {
        const ControlsDetached detached(dataSet);
        const qint64 rows = dataSet.RowCount();
        if (rows > 0)
            for (TField* field : fields)
                if (field) field->SetTag(1);
        KeepPainted keepPainted;
        for (qint64 row = 0; row < rows; ++row) {
            dataSet.ReadRow(row, [&] {
                for (size_t i = 0; i < fields.size(); ++i) {
                    if (!fields[i]) continue;
                    const QString text = fields[i]->AsString();
                    longest[i] = std::max(longest[i], static_cast<int>(text.size()));
                    if (const int width = textWidth(text); width > widest[i]) {
                        widest[i] = width;
                        widestRow[i] = row;
                    }
                }
            });
            if ((row & 0xFFF) == 0) keepPainted();
        }
        dataSet.First();
    }
    const int size = PointSize(font, *DBGrid1);
    for (int i = 0; i < count; ++i) {
        const size_t at = static_cast<size_t>(i);
        const TField* field = fields[at];
        const std::optional<int> width =
            ContentWidth(field ? field->DataType() : ftUnknown, size, longest[at]);
        if (!width) continue;
        QString shown;
        dataSet.ReadRow(widestRow[at], [&] { shown = field->DisplayText(); });
        columns.Items(i)->SetWidth(std::max(*width, DBGrid1->TextColumnWidth(shown, font)));
    }
}

void TForm1::N46Click(TComponent*) {
    const TDBGridColumns& columns = DBGrid1->Columns();
    for (int i = 0; i < columns.Count(); ++i) {
        TColumn& column = *columns.Items(i);
        const QString title = column.Title().Caption();
        const QFont font = column.Title().Font();
        const auto length = static_cast<int>(title.size());
        const int size = PointSize(font, *DBGrid1);
        // The default rounding goes to the even number on a half.
        const auto threshold = static_cast<int>(std::nearbyint(length * size * 0.84));
        int width = column.Width();
        if (width < threshold) width = length >= 5 ? threshold : length * size;
        width = std::max(width, DBGrid1->TextColumnWidth(title, font));
        if (width > column.Width()) column.SetWidth(width);
    }
}

// ---- the memo view

void TForm1::N14Click(TComponent*) {
    const TField* field = DBGrid1->SelectedField();
    if (!field) return;
    DBMemo1->SetDataField(field->FieldName());
    DBMemo1->SetVisible(true);
    DBMemo1->raise();
}
