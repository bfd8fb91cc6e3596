// Values as the tests' texts.
#include "support/ValueText.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>

namespace testsupport {

QString ValueText(const engine::Value& v, ValueForm form) {
    const bool exact = form == ValueForm::Exact;
    struct Visitor {
        bool exact;
        QString operator()(std::monostate) const {
            return exact ? QStringLiteral("<null>") : QString();
        }
        QString operator()(bool b) const {
            return b ? QStringLiteral("true") : QStringLiteral("false");
        }
        QString operator()(qint64 n) const { return QString::number(n); }
        QString operator()(double d) const { return QString::number(d, 'g', 15); }
        QString operator()(const QString& s) const { return s; }
        QString operator()(const QByteArray& b) const { return QString::fromLatin1(b.toHex()); }
        QString operator()(const QDate& d) const { return d.toString(Qt::ISODate); }
        QString operator()(const QTime& t) const {
            return exact ? t.toString(Qt::ISODateWithMs) : t.toString(QStringLiteral("HH:mm:ss"));
        }
        QString operator()(const QDateTime& t) const {
            return exact ? t.toString(Qt::ISODateWithMs)
                         : t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
    };
    return std::visit(Visitor{exact}, v);
}

QString RecordText(const engine::Record& record, ValueForm form) {
    QStringList cells;
    for (const engine::Value& v : record) cells << ValueText(v, form);
    return cells.join(u'|');
}

}  // namespace testsupport
