// The text export writer: column widths by field type, the cell rule, the
// line start and separators of each layout, and the file written beside
// its target.
#include "storage/TextExport.h"

#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <vector>

#include "db/CursorWalk.h"
#include "db/Field.h"
#include "rtl/CodePage.h"
#include "rtl/Convert.h"
#include "rtl/DateTime.h"
#include "rtl/Exceptions.h"
#include "rtl/FormatFloat.h"

namespace storage {
namespace {

constexpr qint64 kProgressStep = 4096;
constexpr qsizetype kFlushBytes = 1 << 16;

enum class CellKind { Plain, Integer, Float };

struct Column {
    TField* field = nullptr;
    int width = 0;
    CellKind kind = CellKind::Plain;
};

// The longest of the texts a pattern gives over a year's months, so that a
// format with month names or unpadded numbers is measured at its widest.
int WidestText(const std::function<QString(TDateTime)>& text, TDateTime time) {
    int widest = 0;
    for (int month = 1; month <= 12; ++month)
        widest =
            std::max(widest, static_cast<int>(text(EncodeDate(2000, month, 28) + time).size()));
    return widest;
}

// A value's text on one line: a line break becomes a blank.
QString OneLine(QString text) {
    if (!text.contains(u'\r') && !text.contains(u'\n')) return text;
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

// A float whose general text is wider than its cell, with as many
// significant digits as fit.
QString FittedFloat(const TField& field, QString text, int width) {
    if (text.size() <= width || field.IsNull()) return text;
    const double value = field.AsFloat();
    for (int precision = 14; precision >= 1 && text.size() > width; --precision)
        text = FloatToStrF(value, ffGeneral, precision, 0);
    return text;
}

// The value's text; fitted to its cell's width for the fixed layout.
QString CellText(const Column& c, bool fit) {
    QString text = OneLine(c.field->AsString());
    if (fit && c.kind == CellKind::Float) text = FittedFloat(*c.field, std::move(text), c.width);
    return text;
}

// Writes the lines of one export, each piece in its code page: labels and
// values in OEM, the separator as typed (ANSI), blanks and line ends as
// they are.
class LineWriter {
public:
    LineWriter(const QString& path, const TextLayout& layout)
        : file_(path), sepAnsi_(rtl::ToAnsi(layout.separator, &lost_)), layout_(layout) {
        if (!file_.open(QIODevice::WriteOnly))
            throw EFCreateError(
                QStringLiteral("Не могу создать файл %1: %2").arg(path, file_.errorString()));
    }

    // One line: the line start, the cells with the separators between them
    // (blanks on each side when padded), the closing separator, CR LF.
    template <class Cell>
    void Line(size_t cells, bool padded, const Cell& cell) {
        if (layout_.lineStart) {
            line_ += sepAnsi_;
            if (padded) line_ += ' ';
        }
        for (size_t i = 0; i < cells; ++i) {
            if (i > 0) Separator(padded);
            cell(i);
        }
        if (layout_.lineEnd && cells > 0) Separator(padded);
        line_ += "\r\n";
        if (line_.size() >= kFlushBytes) Flush();
    }

    // Text in a cell of width W: cut to W unless whole is asked for,
    // padded with blanks to W, on the left for the widths 10 and 15.
    void Cell(const QString& text, int width, bool whole) {
        const qsizetype shown = whole ? text.size() : std::min<qsizetype>(text.size(), width);
        const qsizetype pad = std::max<qsizetype>(0, width - shown);
        const bool right = width == 10 || width == 15;
        if (right) line_.append(pad, ' ');
        Oem(QStringView(text).left(shown));
        if (!right) line_.append(pad, ' ');
    }
    void Blanks(int width) { line_.append(width, ' '); }
    void Oem(QStringView text) {
        bool lost = false;
        line_ += rtl::EncodeCodePage(text, rtl::kOemCodePage, &lost);
        lost_ = lost_ || lost;
    }

    void Commit() {
        Flush();
        if (!file_.commit())
            throw EFileError(QStringLiteral("Ошибка записи файла %1: %2")
                                 .arg(file_.fileName(), file_.errorString()));
    }
    bool Lost() const { return lost_; }

private:
    void Separator(bool padded) {
        if (padded) line_ += ' ';
        line_ += sepAnsi_;
        if (padded) line_ += ' ';
    }
    void Flush() {
        if (file_.write(line_) != line_.size())
            throw EFileError(QStringLiteral("Ошибка записи файла %1: %2")
                                 .arg(file_.fileName(), file_.errorString()));
        line_.clear();
    }

    QSaveFile file_;
    bool lost_ = false;
    QByteArray sepAnsi_;
    const TextLayout& layout_;
    QByteArray line_;
};

// The widths that come from the values: the longest one-line text, at
// least 1, read in one pass over the records.
void MeasureUnsized(TDataSet& data, std::vector<Column>& columns) {
    std::vector<Column*> unsized;
    for (Column& c : columns)
        if (c.width == 0) unsized.push_back(&c);
    if (unsized.empty()) return;
    for (Column* c : unsized) c->width = 1;
    for (data.First(); !data.Eof(); data.Next())
        for (Column* c : unsized)
            c->width = std::max(c->width, static_cast<int>(CellText(*c, false).size()));
}

}  // namespace

int FixedCellWidth(const TField& field) {
    switch (field.DataType()) {
        case ftString:
        case ftBytes:
        case ftVarBytes:
            return field.Size();
        case ftSmallint:
        case ftWord:
            return 5;
        case ftInteger:
        case ftAutoInc:
            return 10;
        case ftBoolean:
            return 1;
        case ftFloat:
        case ftCurrency:
        case ftBCD:
            return 15;
        case ftDate:
            // The date keeps its whole year: as wide as the short date text.
            return WidestText([](TDateTime d) { return DateToStr(d); }, 0);
        case ftTime:
            return std::max(
                8, WidestText([](TDateTime t) { return TimeToStr(t); }, EncodeTime(22, 59, 59, 0)));
        case ftDateTime:
            return std::max(20, WidestText([](TDateTime t) { return DateTimeToStr(t); },
                                           EncodeTime(22, 59, 59, 0)));
        default:
            return 0;
    }
}

TextExportOutcome ExportText(TDataSet& data, const QStringList& columnNames, const QString& path,
                             const TextLayout& layout, const ExportProgress& progress) {
    std::vector<Column> columns;
    for (const QString& name : columnNames) {
        Column c;
        c.field = &data.FieldByName(name);
        c.width = FixedCellWidth(*c.field);
        const TFieldType type = c.field->DataType();
        c.kind = IsIntegerType(type) ? CellKind::Integer
                 : IsFloatType(type) ? CellKind::Float
                                     : CellKind::Plain;
        columns.push_back(c);
    }
    const db::CursorWalk walk(data);
    if (layout.headers || !layout.byLength) MeasureUnsized(data, columns);

    LineWriter out(path, layout);
    if (layout.headers) {
        out.Line(columns.size(), true, [&](size_t i) {
            out.Cell(OneLine(columns[i].field->DisplayLabel()), columns[i].width, false);
        });
        out.Line(columns.size(), true, [&](size_t i) { out.Blanks(columns[i].width); });
    }
    // A number is never cut: an integer wider than its cell goes whole, a
    // float has lost digits already.
    const bool padded = !layout.byLength || layout.qbeResult;
    TextExportOutcome outcome;
    for (data.First(); !data.Eof(); data.Next()) {
        out.Line(columns.size(), padded, [&](size_t i) {
            const Column& c = columns[i];
            const QString text = CellText(c, !layout.byLength);
            if (layout.byLength)
                out.Oem(text);
            else
                out.Cell(text, c.width, c.kind != CellKind::Plain);
        });
        if (++outcome.records % kProgressStep == 0 && progress) progress(outcome.records);
    }
    if (progress) progress(outcome.records);
    out.Commit();
    outcome.charactersLost = out.Lost();
    return outcome;
}

}  // namespace storage
