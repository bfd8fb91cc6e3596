// CSV text of values.
#include "CsvOutput.h"

#include <charconv>
#include <cmath>

namespace qgtool {

namespace {

QString Fixed(double d) {
    if (!std::isfinite(d)) return QString::number(d);
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, r.ptr - buffer);
    if (text == QLatin1String("-0")) text = QStringLiteral("0");
    return text;
}

QString Two(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString TimeText(const QTime& t) {
    return Two(t.hour()) + u':' + Two(t.minute()) + u':' + Two(t.second());
}

QString DateText(const QDate& d) {
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(Two(d.month()), Two(d.day()));
}

}  // namespace

QString CsvText(const engine::Value& value) {
    struct Visitor {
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
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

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

}  // namespace qgtool
