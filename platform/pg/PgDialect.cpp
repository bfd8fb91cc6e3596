// PostgreSQL's words for the local dialect.
#include "pg/PgDialect.h"

#include "engine/local/VirtualTable.h"
#include "pg/PgTables.h"
#include "pg/PgTypes.h"
#include "rtl/FieldType.h"

namespace engine {
namespace {

// Writes each construct of the local dialect as a piece of PostgreSQL SQL text. The methods are
// const and the class has no members, so one shared object serves every caller. Operands arrive
// already written as SQL and are only wrapped in casts, functions and operators; where the server
// treats types differently, as in date arithmetic, the operand's field type picks the form. Only
// recordKey looks further, at the table's own description.
QString Typed(const char* type, const Value& value) {
    // The type word in front makes the server read the quoted text as that type instead of
    // guessing one from its surroundings.
    return QLatin1String(type) + u' ' + QuoteSqlString(QString::fromUtf8(ParamText(value).data));
}

// Text functions and LIKE take texts only; a number or date is shown as
// its text first, as the local engine does.
QString AsText(const SqlTerm& term) {
    return IsTextType(term.type) ? term.sql : QStringLiteral("CAST(%1 AS text)").arg(term.sql);
}

class Postgres final : public SqlDialect {
public:
    // The index counts from 0 but the server's places count from 1, so index 0 becomes $1.
    QString param(int index) const override { return QStringLiteral("$%1").arg(index + 1); }
    QString boolean(bool value) const override {
        return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    }
    QString date(const QDate& value) const override { return Typed("DATE", Value{value}); }
    QString time(const QTime& value) const override { return Typed("TIME", Value{value}); }
    QString dateTime(const QDateTime& value) const override {
        return Typed("TIMESTAMP", Value{value});
    }

    // The operands go in through a single arg call. One of them may itself hold text such as '%1',
    // which chained calls would take for a placeholder and replace.
    QString like(const QString& value, const QString& pattern,
                 const QString& escape) const override {
        // Without ESCAPE the server would take a backslash as one; the
        // dialect has none unless it is asked for.
        return QStringLiteral("(CAST(%1 AS text) LIKE %2 ESCAPE %3)")
            .arg(value, pattern, escape.isEmpty() ? QStringLiteral("''") : escape);
    }
    // The floor is needed because a cast to integer rounds: 59.7 seconds would become 60, where
    // floor gives 59.
    QString extract(const QString& part, const SqlTerm& value) const override {
        // Seconds come with their fraction; the dialect counts whole ones.
        if (part == QLatin1String("SECOND"))
            return QStringLiteral("CAST(floor(EXTRACT(SECOND FROM %1)) AS integer)").arg(value.sql);
        return QStringLiteral("CAST(EXTRACT(%1 FROM %2) AS integer)").arg(part, value.sql);
    }
    // Anything but LEADING or TRAILING trims both ends. The server takes chars as a set of
    // characters, not as a word: btrim('xyabyx', 'xy') gives 'ab'.
    QString trim(const QString& how, const QString& value, const QString& chars) const override {
        const QString fn = how == QLatin1String("LEADING")    ? QStringLiteral("ltrim")
                           : how == QLatin1String("TRAILING") ? QStringLiteral("rtrim")
                                                              : QStringLiteral("btrim");
        return QStringLiteral("%1(%2, %3)").arg(fn, value, chars);
    }
    // An empty count leaves the third argument out, and substr then runs to the end of the text:
    // substr('abcdef', 3) gives 'cdef'.
    QString substring(const SqlTerm& value, const QString& from,
                      const QString& count) const override {
        QString sql = QStringLiteral("substr(%1, %2").arg(AsText(value), from);
        if (!count.isEmpty()) sql += QStringLiteral(", ") + count;
        return sql + u')';
    }
    QString caseFold(const QString& name, const QString& value) const override {
        return QStringLiteral("%1(%2)").arg(name.toLower(), value);
    }
    QString aggregate(const QString& name, bool distinct, const SqlTerm& value) const override {
        return QStringLiteral("%1(%2%3)")
            .arg(name, distinct ? QStringLiteral("DISTINCT ") : QString(), value.sql);
    }
    // A type without a counterpart here gives nullopt, so the caller must be ready to get no cast.
    // The size matters for text types only: 20 gives varchar(20), and such an explicit cast cuts
    // longer text without an error, while 0 gives text of any length.
    std::optional<QString> cast(const SqlTerm& a, TFieldType to, int size) const override {
        const auto as = [&a](const QString& type) {
            return QStringLiteral("CAST(%1 AS %2)").arg(a.sql, type);
        };
        if (IsTextType(to))
            return size > 0 ? as(QStringLiteral("varchar(%1)").arg(size))
                            : as(QStringLiteral("text"));
        switch (to) {
            case ftSmallint:
                return as(QStringLiteral("smallint"));
            case ftInteger:
            case ftWord:
            case ftAutoInc:
                return as(QStringLiteral("integer"));
            case ftBoolean:
                return as(QStringLiteral("boolean"));
            case ftFloat:
                return as(QStringLiteral("double precision"));
            // No precision or scale is named, so the cast does not round the value.
            case ftCurrency:
            case ftBCD:
                return as(QStringLiteral("numeric"));
            case ftDate:
                return as(QStringLiteral("date"));
            case ftTime:
                return as(QStringLiteral("time"));
            case ftDateTime:
                return as(QStringLiteral("timestamp"));
            case ftBlob:
            case ftBytes:
            case ftVarBytes:
            case ftGraphic:
                return as(QStringLiteral("bytea"));
            default:
                return std::nullopt;
        }
    }
    // The server divides integers to an integer, 7 / 2 giving 3; with the left side cast the
    // result is 3.5.
    QString divide(const QString& l, const QString& r) const override {
        return QStringLiteral("(CAST(%1 AS double precision) / %2)").arg(l, r);
    }
    QString untypedPlus(const QString& l, const QString& r) const override {
        return QStringLiteral("(%1 + %2)").arg(l, r);
    }
    // Texts sort by the database's own collation.
    QString textOrder() const override { return {}; }
    // Gives the columns that name one record, such as "t"."id", in key order; info().key holds
    // indexes into info().columns. The list is empty for a table that is not a PgTableSource or
    // has no primary key.
    QStringList recordKey(const TableSource& table, const QString& alias) const override {
        const auto* server = dynamic_cast<const PgTableSource*>(&table);
        QStringList key;
        if (server == nullptr) return key;
        const auto& columns = server->info().columns;
        for (const int c : server->info().key)
            key << QuoteIdentifier(alias) + u'.' +
                       QuoteIdentifier(columns[static_cast<size_t>(c)].name);
        return key;
    }

protected:
    // Two dates subtract to a whole number of days on the server. In the other cases the
    // difference of two timestamps is an interval, so its seconds are divided by the 86400 of a
    // day: 36 hours give 1.5.
    QString daysBetween(const SqlTerm& l, const SqlTerm& r) const override {
        if (l.type == ftDate && r.type == ftDate)
            return QStringLiteral("(%1 - %2)").arg(l.sql, r.sql);
        return QStringLiteral(
                   "(EXTRACT(EPOCH FROM (CAST(%1 AS timestamp) - CAST(%2 AS timestamp))) / 86400)")
            .arg(l.sql, r.sql);
    }
    // A date takes whole days only, so the count is floored and the result stays a date: 1.5 moves
    // it by 1 day. Other types add a multiple of an interval, where 1.5 moves the value by 36
    // hours.
    QString addDays(const SqlTerm& date, const QString& days, bool subtract) const override {
        const QString op = subtract ? QStringLiteral("-") : QStringLiteral("+");
        if (date.type == ftDate)
            return QStringLiteral("(%1 %2 CAST(floor(CAST(%3 AS double precision)) AS integer))")
                .arg(date.sql, op, days);
        return QStringLiteral("(%1 %2 (%3) * INTERVAL '1 day')").arg(date.sql, op, days);
    }
};

}  // namespace

// Built on the first call and kept until the program ends, so the reference may be held for as
// long as needed.
const SqlDialect& PostgresDialect() {
    static const Postgres kDialect;
    return kDialect;
}

}  // namespace engine
