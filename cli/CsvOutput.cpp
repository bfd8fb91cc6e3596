// CSV text of values.
#include "CsvOutput.h"

#include <charconv>
#include <cmath>

namespace qgtool {

namespace {

// The fixed notation of a finite number into buffer (400 bytes hold the
// longest); answers its end.
char* FixedChars(char* buffer, double d) {
    // With no precision given, to_chars writes the fewest digits that read back as the same
    // double: 0.1 becomes "0.1" and 1e21 becomes a 1 with 21 zeros. It adds no terminating null,
    // so callers must use the returned end.
    char* end = std::to_chars(buffer, buffer + 400, d, std::chars_format::fixed).ptr;
    // Negative zero comes out as "-0" and is cut to "0". A number such as -0.5 is longer than two
    // characters and keeps its sign.
    if (end - buffer == 2 && buffer[0] == '-' && buffer[1] == '0') {
        buffer[0] = '0';
        --end;
    }
    return end;
}

QString Fixed(double d) {
    // FixedChars takes finite numbers only, so infinities and NaN get Qt's own text. Packed
    // records holding one also end up here, because appendPacked refuses them.
    if (!std::isfinite(d)) return QString::number(d);
    char buffer[400];
    return QString::fromLatin1(buffer, FixedChars(buffer, d) - buffer);
}

constexpr qint64 kFirstCsvDay = 1721426;  // 1 January of year 1

// Fills the digits from the right and pads with zeros: 7 at width 2 gives "07". The width may be
// at most 4, and the value must be non-negative and fit it, since higher digits are dropped: 123
// at width 2 gives "23".
void AppendDigits(std::string& out, int value, int width) {
    char digits[4];
    for (int i = width - 1; i >= 0; --i, value /= 10) digits[i] = static_cast<char>('0' + value % 10);
    out.append(digits, static_cast<size_t>(width));
}

// Tests for the same four characters as CsvCell, and the two must stay in step or the packed and
// the plain way would quote differently. Looking at single bytes is enough in UTF-8, where every
// byte of a multi-byte character is 0x80 or above.
bool NeedsQuotes(const char* text, qsizetype length) {
    for (qsizetype i = 0; i < length; ++i)
        if (text[i] == ',' || text[i] == '"' || text[i] == '\n' || text[i] == '\r') return true;
    return false;
}

QString Two(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Leaves milliseconds out; the date-time case of CsvText adds them itself.
QString TimeText(const QTime& t) {
    return Two(t.hour()) + u':' + Two(t.minute()) + u':' + Two(t.second());
}

QString DateText(const QDate& d) {
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(Two(d.month()), Two(d.day()));
}

}  // namespace

// The visitor picks the text by the type the variant holds. A type added to engine::Value needs
// its own overload here, or it may slip through an implicit conversion to one of the others.
QString CsvText(const engine::Value& value) {
    struct Visitor {
        // Null and an empty string both end as an empty cell, since CsvCell does not quote empty
        // text.
        QString operator()(std::monostate) const { return {}; }
        QString operator()(bool b) const {
            return b ? QStringLiteral("true") : QStringLiteral("false");
        }
        QString operator()(qint64 i) const { return QString::number(i); }
        QString operator()(double d) const { return Fixed(d); }
        QString operator()(const QString& s) const { return s; }
        QString operator()(const QByteArray& b) const { return QString::fromLatin1(b.toHex()); }
        QString operator()(const QDate& d) const { return d.isValid() ? DateText(d) : QString(); }
        QString operator()(const QTime& t) const { return t.isValid() ? TimeText(t) : QString(); }
        QString operator()(const QDateTime& dt) const {
            if (!dt.isValid()) return {};
            QString text = DateText(dt.date()) + u' ' + TimeText(dt.time());
            // The fraction is padded to three digits, so 7 ms is written ".007" and not ".7".
            if (dt.time().msec() != 0)
                text += QStringLiteral(".%1").arg(dt.time().msec(), 3, 10, QLatin1Char('0'));
            return text;
        }
    };
    return std::visit(Visitor{}, value);
}

QString CsvCell(const QString& text) {
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer pair is added, so that the outer ones stay single:
    // a"b becomes "a""b".
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// Writes straight to out_, past bytes_. Packed records still waiting in bytes_ must be flushed
// first, or this line would come out ahead of them.
void CsvWriter::line(const QStringList& cells) {
    buffer_.clear();
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0) buffer_ += ',';
        buffer_ += CsvCell(cells[i]).toUtf8();
    }
    buffer_ += "\r\n";
    std::fwrite(buffer_.constData(), 1, static_cast<size_t>(buffer_.size()), out_);
}

void CsvWriter::record(const engine::Record& record) {
    QStringList cells;
    cells.reserve(static_cast<qsizetype>(record.size()));
    for (const auto& v : record) cells << CsvText(v);
    line(cells);
}

bool CsvWriter::appendPacked(const std::vector<engine::PackedValue>& values) {
    using Kind = engine::PackedValue::Kind;
    // Marks where this record begins, so that a refusal halfway removes its cells alone and keeps
    // the earlier records waiting in bytes_.
    const size_t start = bytes_.size();
    char buffer[400];
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) bytes_ += ',';
        const engine::PackedValue& v = values[i];
        switch (v.kind) {
            case Kind::Null:
                break;
            case Kind::False:
                bytes_ += "false";
                break;
            case Kind::True:
                bytes_ += "true";
                break;
            case Kind::Int:
                // A 64-bit integer takes at most 20 characters with its sign, so 24 are enough.
                bytes_.append(buffer, std::to_chars(buffer, buffer + 24, v.integer).ptr);
                break;
            case Kind::Double:
                if (!std::isfinite(v.real)) {
                    bytes_.resize(start);
                    return false;
                }
                bytes_.append(buffer, FixedChars(buffer, v.real));
                break;
            case Kind::Text:
                if (!NeedsQuotes(v.data, v.length)) {
                    bytes_.append(v.data, static_cast<size_t>(v.length));
                    break;
                }
                bytes_ += '"';
                for (qsizetype k = 0; k < v.length; ++k) {
                    if (v.data[k] == '"') bytes_ += '"';
                    bytes_ += v.data[k];
                }
                bytes_ += '"';
                break;
            case Kind::Bytes:
                for (qsizetype k = 0; k < v.length; ++k) {
                    // The byte must be unsigned: a negative char shifted right would index before
                    // the digit string. 0xAF gives "af".
                    const auto b = static_cast<unsigned char>(v.data[k]);
                    bytes_ += "0123456789abcdef"[b >> 4];
                    bytes_ += "0123456789abcdef"[b & 15];
                }
                break;
            case Kind::Date:
                // Years 1 to 9999 alone: QDate has no year 0 and writes the
                // years before it with a sign.
                if (v.integer < kFirstCsvDay || !engine::JulianDayToSqlChars(v.integer, buffer)) {
                    bytes_.resize(start);
                    return false;
                }
                bytes_.append(buffer, 10);
                break;
            case Kind::Time: {
                // Leaves only the switch: the cell stays empty, as CsvText writes an invalid time,
                // and the record goes on.
                if (v.msecs < 0 || v.msecs >= 86400000) break;  // not a valid time
                // Milliseconds are dropped, as in TimeText: 3723004 ms is 3723 seconds, written
                // 01:02:03.
                const int seconds = v.msecs / 1000;
                AppendDigits(bytes_, seconds / 3600, 2);
                bytes_ += ':';
                AppendDigits(bytes_, seconds / 60 % 60, 2);
                bytes_ += ':';
                AppendDigits(bytes_, seconds % 60, 2);
                break;
            }
            default:
                // Date-times go through QDateTime, whose local time rules
                // this way does not repeat.
                bytes_.resize(start);
                return false;
        }
    }
    bytes_ += "\r\n";
    return true;
}

void CsvWriter::flush() {
    std::fwrite(bytes_.data(), 1, bytes_.size(), out_);
    bytes_.clear();
}

// Takes the packed way for each record and falls back to record for one that appendPacked refuses.
// Both ways must give the same bytes, since one result can mix them.
void CsvWriter::records(const engine::Result& result) {
    std::vector<engine::PackedValue> values;
    for (qint64 i = 0; i < result.recordCount(); ++i) {
        result.packedRecord(i, values);
        if (!appendPacked(values)) {
            // The waiting records go out first, because record writes to the file directly and
            // would otherwise overtake them.
            flush();
            record(result.record(i));
        }
        // Checked after whole records, so the buffer can pass 1 MiB by the length of one record.
        if (bytes_.size() >= (1 << 20)) flush();
    }
    // Writes the rest and leaves bytes_ empty, so a later call of line keeps its place.
    flush();
}

}  // namespace qgtool
