// The SQL functions registered on every engine database.
#include "engine/Functions.h"

#include <vector>

#include "engine/SqlValue.h"

namespace engine {

bool LikeMatch(const QString& value, const QString& pattern, QChar escape) {
    // The pattern as tokens: 0 = "%", 1 = "_", 2 = a literal character.
    struct Item {
        int kind;
        QChar c;
    };
    std::vector<Item> items;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (!escape.isNull() && c == escape && i + 1 < pattern.size()) {
            items.push_back({2, pattern[++i]});
        } else if (c == u'%') {
            items.push_back({0, c});
        } else if (c == u'_') {
            items.push_back({1, c});
        } else {
            items.push_back({2, c});
        }
    }
    // Greedy matching with one backtrack point: the last "%" seen.
    size_t p = 0, v = 0, starP = SIZE_MAX, starV = 0;
    const size_t n = static_cast<size_t>(value.size());
    while (v < n) {
        if (p < items.size() && items[p].kind == 0) {
            starP = p++;
            starV = v;
        } else if (p < items.size() &&
                   (items[p].kind == 1 || items[p].c == value[static_cast<qsizetype>(v)])) {
            ++p;
            ++v;
        } else if (starP != SIZE_MAX) {
            p = starP + 1;
            v = ++starV;
        } else {
            return false;
        }
    }
    while (p < items.size() && items[p].kind == 0) ++p;
    return p == items.size();
}

namespace {

QString TextArg(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                             sqlite3_value_bytes(v));
}

void ResultText(sqlite3_context* context, const QString& text) {
    SetSqliteResult(context, Value{text});
}

void Like(sqlite3_context* context, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
    }
    QChar escape;
    if (argc == 3) {
        const QString e = TextArg(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e[0];
    }
    sqlite3_result_int(context, LikeMatch(TextArg(argv[0]), TextArg(argv[1]), escape) ? 1 : 0);
}

void Upper(sqlite3_context* context, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(context);
    ResultText(context, TextArg(argv[0]).toUpper());
}

void Lower(sqlite3_context* context, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return sqlite3_result_null(context);
    ResultText(context, TextArg(argv[0]).toLower());
}

// EXTRACT(part FROM x) over the stored forms: "yyyy-MM-dd", "HH:mm:ss.zzz"
// and the two joined by a blank.
void Extract(sqlite3_context* context, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[1]) != SQLITE_TEXT) return sqlite3_result_null(context);
    const QString part = TextArg(argv[0]);
    const QString text = TextArg(argv[1]);
    const QDate date = DateFromSql(text.left(10));
    QTime time;
    if (date.isValid()) {
        time = text.size() > 11 ? TimeFromSql(text.mid(11)) : QTime(0, 0);
    } else {
        time = TimeFromSql(text);
    }
    const bool datePart = part == QLatin1String("YEAR") || part == QLatin1String("MONTH") ||
                          part == QLatin1String("DAY");
    if (datePart ? !date.isValid() : !time.isValid()) return sqlite3_result_null(context);
    int result = 0;
    if (part == QLatin1String("YEAR")) result = date.year();
    if (part == QLatin1String("MONTH")) result = date.month();
    if (part == QLatin1String("DAY")) result = date.day();
    if (part == QLatin1String("HOUR")) result = time.hour();
    if (part == QLatin1String("MINUTE")) result = time.minute();
    if (part == QLatin1String("SECOND")) result = time.second();
    sqlite3_result_int(context, result);
}

// "+" whose operands' kinds are known only at run time: strings join,
// anything else adds as numbers.
void Plus(sqlite3_context* context, int, sqlite3_value** argv) {
    const int a = sqlite3_value_type(argv[0]);
    const int b = sqlite3_value_type(argv[1]);
    if (a == SQLITE_NULL || b == SQLITE_NULL) return sqlite3_result_null(context);
    if (a == SQLITE_TEXT || b == SQLITE_TEXT) {
        ResultText(context, TextArg(argv[0]) + TextArg(argv[1]));
    } else if (a == SQLITE_INTEGER && b == SQLITE_INTEGER) {
        sqlite3_result_int64(context, sqlite3_value_int64(argv[0]) + sqlite3_value_int64(argv[1]));
    } else {
        sqlite3_result_double(context,
                              sqlite3_value_double(argv[0]) + sqlite3_value_double(argv[1]));
    }
}

void Register(SqliteDatabase& db, const char* name, int args,
              void (*fn)(sqlite3_context*, int, sqlite3_value**)) {
    CheckSqlite(db.handle(), sqlite3_create_function_v2(db.handle(), name, args,
                                                        SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                                        fn, nullptr, nullptr, nullptr));
}

}  // namespace

void RegisterFunctions(SqliteDatabase& db) {
    Register(db, "qg_like", 2, Like);
    Register(db, "qg_like", 3, Like);
    Register(db, "qg_upper", 1, Upper);
    Register(db, "qg_lower", 1, Lower);
    Register(db, "qg_extract", 2, Extract);
    Register(db, "qg_plus", 2, Plus);
}

}  // namespace engine
