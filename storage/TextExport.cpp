// The text export writer: column widths by field type, the cell rule, the
// line start and separators of each layout, and the file written beside
// its target.
#include "storage/TextExport.h"

#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/CursorWalk.h"
#include "db/Field.h"
#include "rtl/CodePage.h"
#include "rtl/Convert.h"
#include "rtl/DateTime.h"
#include "rtl/Exceptions.h"
#include "rtl/FormatFloat.h"
#include "rtl/FormatSettings.h"

namespace storage {
namespace {

constexpr qint64 kProgressStep = 4096;
constexpr size_t kFlushBytes = 1 << 16;
constexpr size_t kMostDatesKept = 1 << 16;

enum class CellKind { Plain, Text, Integer, Float, Date };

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

// Text to the OEM code page, one byte per UTF-16 unit, "?" for what it
// lacks (the same as rtl::EncodeCodePage, without a buffer per call).
class OemEncoder {
public:
    OemEncoder() : bytes_(0x10000, -1) {
        QByteArray all(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b) all[b] = static_cast<char>(b);
        const QString chars = rtl::DecodeCodePage(all, rtl::kOemCodePage);
        for (int b = 255; b >= 0; --b) bytes_[chars[b].unicode()] = static_cast<qint16>(b);
    }
    // Line breaks become blanks when asked (a CR LF pair one blank).
    void Append(QStringView text, std::string& out, bool& lost, bool oneLine = false) const {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (oneLine && (c == u'\r' || c == u'\n')) {
                if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
                out += ' ';
                continue;
            }
            const qint16 b = c < 0x80 ? static_cast<qint16>(c) : bytes_[c];
            if (b < 0) lost = true;
            out += b < 0 ? '?' : static_cast<char>(b);
        }
    }

private:
    std::vector<qint16> bytes_;
};

const OemEncoder& Oem() {
    static const OemEncoder encoder;
    return encoder;
}

// Writes the lines of one export, each piece in its code page: labels and
// values in OEM, the separator as typed (ANSI), blanks and line ends as
// they are.
class LineWriter {
public:
    LineWriter(const QString& path, const TextLayout& layout)
        : file_(path),
          sepAnsi_(rtl::ToAnsi(layout.separator, &lost_).toStdString()),
          layout_(layout) {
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

    // The cell's bytes, formed in Cell() first: cut to W unless whole is
    // asked for, padded with blanks to W, on the left for the widths 10 and 15.
    std::string& Scratch() {
        cell_.clear();
        return cell_;
    }
    void Cell(int width, bool whole) {
        const size_t w = static_cast<size_t>(width);
        const size_t shown = whole ? cell_.size() : std::min(cell_.size(), w);
        const size_t pad = w > shown ? w - shown : 0;
        const bool right = width == 10 || width == 15;
        if (right) line_.append(pad, ' ');
        line_.append(cell_, 0, shown);
        if (!right) line_.append(pad, ' ');
    }
    void Value() { line_ += cell_; }
    void Blanks(int width) { line_.append(static_cast<size_t>(width), ' '); }
    bool& Lost() { return lost_; }

    void Commit() {
        Flush();
        if (!file_.commit())
            throw EFileError(QStringLiteral("Ошибка записи файла %1: %2")
                                 .arg(file_.fileName(), file_.errorString()));
    }

private:
    void Separator(bool padded) {
        if (padded) line_ += ' ';
        line_ += sepAnsi_;
        if (padded) line_ += ' ';
    }
    void Flush() {
        const auto size = static_cast<qint64>(line_.size());
        if (file_.write(line_.data(), size) != size)
            throw EFileError(QStringLiteral("Ошибка записи файла %1: %2")
                                 .arg(file_.fileName(), file_.errorString()));
        line_.clear();
    }

    QSaveFile file_;
    bool lost_ = false;
    std::string sepAnsi_;
    const TextLayout& layout_;
    std::string line_;
    std::string cell_;
};

// FloatToStr's text of a number from 0.001 up to 10^15 whose shortest
// exact text has at most 15 significant digits: that text itself, in
// fixed notation. False for the others, which go the long way.
bool ShortFloat(double value, char separator, std::string& out) {
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-3 && magnitude < 1e15)) return false;
    char text[48];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
    int significant = 0;
    bool leading = true;
    for (const char* p = text; p != end; ++p) {
        if (*p < '0' || *p > '9') continue;
        if (leading && *p == '0') continue;
        leading = false;
        ++significant;
    }
    if (significant > 15) return false;
    for (const char* p = text; p != end; ++p) out += *p == '.' ? separator : *p;
    return true;
}

// The bytes of each record's cells. The common kinds skip the field's
// text: an integer is written from its number, a date once per day seen.
class CellFormer {
public:
    CellFormer(bool fit, bool& lost)
        : fit_(fit),
          lost_(lost),
          separator_(static_cast<char>(rtl::DefaultFormatSettings().DecimalSeparator.toLatin1())) {}

    void Form(const Column& c, std::string& out) {
        const engine::Value& v = c.field->Value();
        if (c.kind == CellKind::Integer) {
            if (const auto* n = std::get_if<qint64>(&v)) {
                char digits[24];
                const auto end = std::to_chars(digits, digits + sizeof digits, *n).ptr;
                out.append(digits, end);
                return;
            }
        } else if (c.kind == CellKind::Text) {
            if (const auto* text = std::get_if<QString>(&v)) {
                Oem().Append(*text, out, lost_, true);
                return;
            }
        } else if (c.kind == CellKind::Float) {
            if (const auto* d = std::get_if<double>(&v)) {
                const size_t before = out.size();
                if (ShortFloat(*d, separator_, out) &&
                    (!fit_ || out.size() - before <= static_cast<size_t>(c.width)))
                    return;
                out.resize(before);
            }
        } else if (c.kind == CellKind::Date) {
            if (const auto* d = std::get_if<QDate>(&v)) {
                auto [at, added] = dates_.try_emplace(d->toJulianDay());
                if (added) {
                    if (dates_.size() > kMostDatesKept) {
                        dates_.clear();
                        at = dates_.try_emplace(d->toJulianDay()).first;
                    }
                    Oem().Append(c.field->AsString(), at->second, lost_);
                }
                out += at->second;
                return;
            }
        }
        Oem().Append(CellText(c, fit_), out, lost_);
    }

private:
    bool fit_;
    bool& lost_;
    char separator_;
    std::unordered_map<qint64, std::string> dates_;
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
                 : type == ftString  ? CellKind::Text
                 : type == ftDate    ? CellKind::Date
                                     : CellKind::Plain;
        columns.push_back(c);
    }
    const db::CursorWalk walk(data);
    if (layout.headers || !layout.byLength) MeasureUnsized(data, columns);

    LineWriter out(path, layout);
    if (layout.headers) {
        out.Line(columns.size(), true, [&](size_t i) {
            Oem().Append(columns[i].field->DisplayLabel(), out.Scratch(), out.Lost(), true);
            out.Cell(columns[i].width, false);
        });
        out.Line(columns.size(), true, [&](size_t i) { out.Blanks(columns[i].width); });
    }
    // A number is never cut: an integer wider than its cell goes whole, a
    // float has lost digits already.
    const bool padded = !layout.byLength || layout.qbeResult;
    TextExportOutcome outcome;
    CellFormer former(!layout.byLength, out.Lost());
    for (data.First(); !data.Eof(); data.Next()) {
        out.Line(columns.size(), padded, [&](size_t i) {
            const Column& c = columns[i];
            former.Form(c, out.Scratch());
            if (layout.byLength)
                out.Value();
            else
                out.Cell(c.width, c.kind == CellKind::Integer || c.kind == CellKind::Float);
        });
        if (++outcome.records % kProgressStep == 0 && progress) progress(outcome.records);
    }
    if (progress) progress(outcome.records);
    out.Commit();
    outcome.charactersLost = out.Lost();
    return outcome;
}

}  // namespace storage
