// The pieces of SQL in which the engines a statement of the local dialect
// runs on differ. The resolver (Translator.cpp) decides what a statement
// means, its names and types; a dialect only writes the result down, so
// SQLite and PostgreSQL get the same meaning in their own words.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>

#include "rtl/FieldType.h"

namespace engine {

class TableSource;

// An emitted piece of SQL and the type of its value.
struct SqlTerm {
    QString sql;
    TFieldType type = ftUnknown;
    int size = 0;
};

class SqlDialect {
public:
    virtual ~SqlDialect() = default;

    // The place of the parameter with the 0-based index.
    virtual QString param(int index) const = 0;
    virtual QString boolean(bool value) const = 0;
    virtual QString date(const QDate& value) const = 0;
    virtual QString time(const QTime& value) const = 0;
    virtual QString dateTime(const QDateTime& value) const = 0;

    // LIKE compares with regard to case; escape is empty when none is given.
    virtual QString like(const QString& value, const QString& pattern,
                         const QString& escape) const = 0;
    // part: YEAR, MONTH, DAY, HOUR, MINUTE or SECOND; a whole number.
    virtual QString extract(const QString& part, const SqlTerm& value) const = 0;
    // how: LEADING, TRAILING or BOTH.
    virtual QString trim(const QString& how, const QString& value, const QString& chars) const = 0;
    // count is empty for the rest of the text.
    virtual QString substring(const SqlTerm& value, const QString& from,
                              const QString& count) const = 0;
    // name: UPPER or LOWER; Cyrillic letters too.
    virtual QString caseFold(const QString& name, const QString& value) const = 0;
    // COUNT, SUM, AVG, MIN or MAX of a value; the MIN and MAX of texts
    // follow the alphabet, as their sorting does.
    virtual QString aggregate(const QString& name, bool distinct, const SqlTerm& value) const = 0;
    // CAST to a field type (size: of a string, 0 for none); nullopt when
    // the value cannot be converted so.
    virtual std::optional<QString> cast(const SqlTerm& value, TFieldType to, int size) const = 0;
    // Division is never integer division.
    virtual QString divide(const QString& left, const QString& right) const = 0;
    // "+" where neither side's type is known: numbers add, texts join.
    virtual QString untypedPlus(const QString& left, const QString& right) const = 0;
    // A date (or date-time) plus or minus a number of days, or the days
    // between two dates; nullopt when the operands are no such pair.
    virtual std::optional<SqlTerm> dateArithmetic(const QString& op, const SqlTerm& left,
                                                  const SqlTerm& right) const;
    // What follows a text term of ORDER BY so that texts sort alphabetically.
    virtual QString textOrder() const = 0;
    // The columns that name a record of the table in a live result, written
    // after the result's own; empty when the table has no such columns and
    // its results cannot be live.
    virtual QStringList recordKey(const TableSource& table, const QString& alias) const = 0;

protected:
    // The building blocks of dateArithmetic, which dialects fill in.
    virtual QString daysBetween(const SqlTerm& left, const SqlTerm& right) const = 0;
    virtual QString addDays(const SqlTerm& date, const QString& days, bool subtract) const = 0;
};

// The dialect of the local connection.
const SqlDialect& SqliteDialect();

// A text as a string literal, single quotes doubled; both engines read it
// so (PostgreSQL with standard conforming strings, which the driver sets).
QString QuoteSqlString(const QString& text);

}  // namespace engine
