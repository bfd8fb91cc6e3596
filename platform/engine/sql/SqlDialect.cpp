// What every dialect shares: string literals and the rules of date
// arithmetic.
#include "engine/sql/SqlDialect.h"

#include "rtl/FieldType.h"

namespace engine {

QString QuoteSqlString(const QString& text) {
    QString escaped = text;
    // O'Brien comes out as 'O''Brien'.
    escaped.replace(u'\'', QStringLiteral("''"));
    return u'\'' + escaped + u'\'';
}

std::optional<SqlTerm> SqlDialect::dateArithmetic(const QString& op, const SqlTerm& l,
                                                  const SqlTerm& r) const {
    const bool lDate = l.type == ftDate || l.type == ftDateTime;
    const bool rDate = r.type == ftDate || r.type == ftDateTime;
    const bool minus = op == QLatin1String("-");
    if (lDate && rDate && minus) return SqlTerm{daysBetween(l, r), ftFloat, 0};
    // A minus takes a date on its left only: D - 5 and 5 + D are dates, while 5 - D gives nullopt.
    // Two dates joined by a plus pass here with the right one as the days, and the number test
    // below turns them down.
    const SqlTerm* date = lDate ? &l : (rDate && !minus) ? &r : nullptr;
    if (date == nullptr) return std::nullopt;
    const SqlTerm& days = date == &l ? r : l;
    // An operand of unknown type, such as a parameter, is taken as a number of days.
    if (!IsNumberType(days.type) && days.type != ftUnknown) return std::nullopt;
    return SqlTerm{addDays(*date, days.sql, minus), date->type, 0};
}

}  // namespace engine
