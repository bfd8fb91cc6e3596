// The local connection's dialect: SQLite with the engine's own SQL
// functions (qg_like, qg_extract, qg_upper ...) where SQLite's own would
// fold only ASCII letters or know no dates.
#include "engine/Value.h"
#include "engine/local/VirtualTable.h"
#include "engine/sql/SqlDialect.h"
#include "rtl/FieldType.h"

namespace engine {
namespace {

// Holds no state: each method puts together text from operands that are already emitted SQL. Dates
// and times are handled as text of fixed layout, year first, and cast and addDays depend on the
// positions in that layout.
class Sqlite final : public SqlDialect {
public:
    // The placeholders carry numbers (index 0 gives ?1), so the order in which the translator
    // writes parameters into the SQL does not matter, and one parameter may stand in several
    // places.
    QString param(int index) const override { return QStringLiteral("?%1").arg(index + 1); }
    QString boolean(bool value) const override {
        return value ? QStringLiteral("1") : QStringLiteral("0");
    }
    QString date(const QDate& value) const override { return QuoteSqlString(DateToSql(value)); }
    QString time(const QTime& value) const override { return QuoteSqlString(TimeToSql(value)); }
    QString dateTime(const QDateTime& value) const override {
        return QuoteSqlString(DateTimeToSql(value));
    }

    QString like(const QString& value, const QString& pattern,
                 const QString& escape) const override {
        // The escape argument is written only when there is one, so qg_like has to accept two
        // arguments as well as three.
        QString sql = QStringLiteral("qg_like(%1, %2").arg(value, pattern);
        if (!escape.isEmpty()) sql += QStringLiteral(", ") + escape;
        return sql + u')';
    }
    QString extract(const QString& part, const SqlTerm& value) const override {
        return QStringLiteral("qg_extract('%1', %2)").arg(part, value.sql);
    }
    QString trim(const QString& how, const QString& value, const QString& chars) const override {
        const QString fn = how == QLatin1String("LEADING")    ? QStringLiteral("ltrim")
                           : how == QLatin1String("TRAILING") ? QStringLiteral("rtrim")
                                                              : QStringLiteral("trim");
        return QStringLiteral("%1(%2, %3)").arg(fn, value, chars);
    }
    QString substring(const SqlTerm& value, const QString& from,
                      const QString& count) const override {
        QString sql = QStringLiteral("substr(%1, %2").arg(value.sql, from);
        if (!count.isEmpty()) sql += QStringLiteral(", ") + count;
        return sql + u')';
    }
    QString caseFold(const QString& name, const QString& value) const override {
        return QStringLiteral("qg_%1(%2)").arg(name.toLower(), value);
    }
    QString aggregate(const QString& name, bool distinct, const SqlTerm& value) const override {
        // Only MIN and MAX of a text type go to the engine's own functions: MIN of a name becomes
        // qg_min(...), MIN of a number stays MIN(...), and COUNT of a name stays COUNT(...).
        const bool alphabetic = IsTextType(value.type) &&
                                (name == QLatin1String("MIN") || name == QLatin1String("MAX"));
        return QStringLiteral("%1(%2%3)")
            .arg(alphabetic ? QStringLiteral("qg_") + name.toLower() : name,
                 distinct ? QStringLiteral("DISTINCT ") : QString(), value.sql);
    }
    // The target type is tested first, then, for dates and times, the source type. Casting 1234567
    // to a string of size 5 gives '12345'; size 0 leaves the text whole.
    std::optional<QString> cast(const SqlTerm& a, TFieldType to, int size) const override {
        if (IsTextType(to)) {
            const QString text = QStringLiteral("CAST(%1 AS TEXT)").arg(a.sql);
            if (size > 0)
                return QStringLiteral("substr(%1, 1, %2)").arg(text, QString::number(size));
            return text;
        }
        if (IsIntegerType(to) || to == ftBoolean)
            return QStringLiteral("CAST(%1 AS INTEGER)").arg(a.sql);
        if (IsFloatType(to)) return QStringLiteral("CAST(%1 AS REAL)").arg(a.sql);
        if (to == ftDate && (a.type == ftDate || a.type == ftDateTime))
            return QStringLiteral("substr(%1, 1, 10)").arg(a.sql);
        // In a date-time the date fills characters 1 to 10 and a blank follows, so the time starts
        // at character 12.
        if (to == ftTime && (a.type == ftTime || a.type == ftDateTime))
            return a.type == ftTime ? a.sql : QStringLiteral("substr(%1, 12)").arg(a.sql);
        if (to == ftDateTime && (a.type == ftDate || a.type == ftDateTime))
            return a.type == ftDateTime ? a.sql
                                        : QStringLiteral("(%1 || ' 00:00:00.000')").arg(a.sql);
        return std::nullopt;
    }
    // SQLite divides two integers as integers; with the left side made REAL, 7 / 2 gives 3.5.
    QString divide(const QString& l, const QString& r) const override {
        return QStringLiteral("(CAST(%1 AS REAL) / %2)").arg(l, r);
    }
    QString untypedPlus(const QString& l, const QString& r) const override {
        return QStringLiteral("qg_plus(%1, %2)").arg(l, r);
    }
    QString textOrder() const override { return QStringLiteral(" COLLATE QGTEXT"); }
    QStringList recordKey(const TableSource&, const QString& alias) const override {
        return {QuoteIdentifier(alias) + QStringLiteral(".rowid")};
    }

protected:
    // The difference keeps its fraction: from midnight to noon of the same day is 0.5, which is
    // why the term is typed ftFloat.
    QString daysBetween(const SqlTerm& l, const SqlTerm& r) const override {
        return QStringLiteral("(julianday(%1) - julianday(%2))").arg(l.sql, r.sql);
    }
    // The result keeps the layout of its type, so it still compares with stored values as text. D
    // - 3 on a date becomes strftime('%Y-%m-%d', D, (-3) || ' days'). All pieces go into one arg
    // call, because a chain of calls could take percent signs in inserted text for placeholders.
    QString addDays(const SqlTerm& date, const QString& days, bool subtract) const override {
        const QString format =
            date.type == ftDate ? QStringLiteral("%Y-%m-%d") : QStringLiteral("%Y-%m-%d %H:%M:%f");
        return QStringLiteral("strftime('%1', %2, (%3%4) || ' days')")
            .arg(format, date.sql, subtract ? QStringLiteral("-") : QString(), days);
    }
};

}  // namespace

const SqlDialect& SqliteDialect() {
    // Built on the first call and shared by all callers, which works because the dialect has no
    // state.
    static const Sqlite kDialect;
    return kDialect;
}

}  // namespace engine
