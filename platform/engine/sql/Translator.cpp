// Name resolution and SQLite emission of the local SQL dialect.
#include "engine/sql/Translator.h"

#include <QSet>
#include <cmath>
#include <map>
#include <optional>

#include "engine/local/VirtualTable.h"
#include "engine/sql/SqlDialect.h"
#include "rtl/Exceptions.h"
#include "rtl/FieldType.h"

namespace engine {

namespace {

// Positions are counted from 0 in the tree and from 1 in the message, so pos 0 reads "at position
// 1". Being noreturn, it may end a function that has a result without a return after it.
[[noreturn]] void Fail(const QString& message, int pos) {
    throw EDBEngineError(
        QStringLiteral("%1 at position %2").arg(message, QString::number(pos + 1)));
}

// The comparison regards case, so the tree has to hold function names in capitals.
bool IsAggregate(const Expr& e) {
    static const QSet<QString> kNames = {QStringLiteral("COUNT"), QStringLiteral("SUM"),
                                         QStringLiteral("AVG"), QStringLiteral("MIN"),
                                         QStringLiteral("MAX")};
    return e.kind == ExprKind::Function && kNames.contains(e.text);
}

// Looks through the arguments but not into a sub-select: an aggregate inside a scalar subquery
// belongs to that subquery and does not make the outer statement a grouped one.
bool ContainsAggregate(const Expr& e) {
    if (IsAggregate(e)) return true;
    for (const auto& a : e.args)
        if (ContainsAggregate(*a)) return true;
    return false;
}

using Out = SqlTerm;

// A table as one FROM clause sees it. The ref belongs to the syntax tree and outlives the scope;
// the columns are kept in the table's order, and their positions are the column numbers used
// throughout the translator.
struct ScopeTable {
    TableRef* ref;
    std::vector<ColumnDef> columns;
};

// The tables of one SELECT or change statement. The parent is the scope of the enclosing SELECT,
// through which a correlated sub-select reaches outer fields; it is null at the top.
struct Scope {
    std::vector<ScopeTable> tables;
    const Scope* parent = nullptr;
};

// Where a name was found. The table points into the vector of a Scope, so it holds only while that
// scope lives and gets no further tables.
struct Found {
    const ScopeTable* table = nullptr;
    int column = -1;
};

// Field names match without regard to case; the result is -1 when the table has no such field.
int ColumnIndex(const ScopeTable& t, const QString& name) {
    for (size_t i = 0; i < t.columns.size(); ++i)
        if (t.columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

// Walks the syntax tree once, resolving names and writing SQL in the same pass. Resolution is also
// stored in the tree (table, column and type of an expression), and later steps such as the
// grouping check read it from there, so they must come after the expression was emitted. What the
// caller needs besides the SQL gathers in result_: tables, used columns, parameter types and the
// data for a live result.
class Translator {
public:
    Translator(const QString& text, TableCatalog& catalog, const FormatRules& rules,
               const TableNamer& namer, int paramCount, bool live, const SqlDialect& dialect)
        : text_(text),
          catalog_(catalog),
          rules_(rules),
          namer_(namer),
          dialect_(dialect),
          live_(live) {
        // Sized beforehand so that a parameter's index can be used directly. A parameter that
        // meets no typed operand stays ftUnknown.
        result_.paramContext.assign(static_cast<size_t>(paramCount), ftUnknown);
    }

    // Good for one call only, since the result is moved out at the end.
    Translation run(Statement& st) {
        switch (st.kind) {
            case StatementKind::Select:
                // Handing over the address of result_.fields also marks this as the top SELECT;
                // select compares against it before it offers a live result.
                result_.sql = select(*st.select, nullptr, &result_.fields);
                break;
            case StatementKind::Update:
                update(st);
                break;
            case StatementKind::Delete:
                remove(st);
                break;
            case StatementKind::Insert:
                insert(st);
                break;
            // Other kinds of statement produce no SQL here and leave the result's text empty.
            default:
                break;
        }
        return std::move(result_);
    }

private:
    // The source text is needed for more than messages: a computed result column without an alias
    // is named by its own piece of it. Like the other references here, it must outlive the
    // translator.
    const QString& text_;
    TableCatalog& catalog_;
    const FormatRules& rules_;
    const TableNamer& namer_;
    const SqlDialect& dialect_;
    Translation result_;
    // Runs on through the whole statement and is not reset for a sub-select, so the generated
    // aliases of inner and outer tables differ.
    int aliasCounter_ = 0;
    bool live_ = false;  // the top SELECT should give a live result when it can

    // ---- tables ---------------------------------------------------------

    ScopeTable open(TableRef& ref) {
        // A table named twice, as in a self join, shares one entry of result_.tables if the
        // catalog returns the same source again. The two uses are still told apart by their
        // aliases.
        auto source = catalog_.openTable(ref.name);
        int index = -1;
        for (size_t i = 0; i < result_.tables.size(); ++i)
            if (result_.tables[i] == source) index = static_cast<int>(i);
        if (index < 0) {
            index = static_cast<int>(result_.tables.size());
            result_.tables.push_back(source);
            // Keeps usedColumns parallel to tables: both are indexed by TableRef::source.
            result_.usedColumns.emplace_back();
        }
        ref.source = index;
        // Without a correlation name the table gets qg_a1, qg_a2 and so on. Each field is then
        // written with an alias in front, so equal field names in two tables cannot be confused in
        // the SQL.
        ref.alias = ref.correlation.isEmpty() ? QStringLiteral("qg_a%1").arg(++aliasCounter_)
                                              : ref.correlation;
        return {&ref, source->columns()};
    }

    QString tableSql(const TableRef& ref) const {
        return namer_(result_.tables[static_cast<size_t>(ref.source)]) + QStringLiteral(" AS ") +
               QuoteIdentifier(ref.alias);
    }

    void addToScope(Scope& scope, TableRef& ref) {
        // Only correlation names have to differ. The same table may stand twice without one, and
        // find refuses a qualifier that then fits both.
        for (const auto& t : scope.tables) {
            if (!ref.correlation.isEmpty() &&
                t.ref->correlation.compare(ref.correlation, Qt::CaseInsensitive) == 0)
                Fail(QStringLiteral("Duplicate correlation name %1").arg(ref.correlation), ref.pos);
        }
        scope.tables.push_back(open(ref));
    }

    // ---- names ----------------------------------------------------------

    static bool Names(const ScopeTable& t, const QString& qualifier) {
        // A correlation name replaces the table name: after FROM ORDERS O, the qualifier O is
        // known and ORDERS is not.
        if (!t.ref->correlation.isEmpty())
            return t.ref->correlation.compare(qualifier, Qt::CaseInsensitive) == 0;
        return t.ref->name.compare(qualifier, Qt::CaseInsensitive) == 0;
    }

    // Searches from the innermost SELECT outwards, and the first level that has the name wins. A
    // qualified name is either found or raises an error; only an unqualified one can come back as
    // nullopt, which lets the caller decide between an error, a string and the name of a result
    // column.
    std::optional<Found> find(const Scope& scope, const Expr& e) const {
        for (const Scope* s = &scope; s != nullptr; s = s->parent) {
            if (!e.qualifier.isEmpty()) {
                const ScopeTable* table = nullptr;
                for (const auto& t : s->tables) {
                    if (!Names(t, e.qualifier)) continue;
                    if (table != nullptr)
                        Fail(QStringLiteral("Ambiguous table name %1").arg(e.qualifier), e.pos);
                    table = &t;
                }
                if (table == nullptr) continue;
                // Once the qualifier has matched, the search ends at this level. A field that this
                // table lacks is an error even if an outer table of the same name has it.
                const int column = ColumnIndex(*table, e.text);
                if (column < 0)
                    Fail(QStringLiteral("Field not found: %1.%2").arg(e.qualifier, e.text), e.pos);
                return Found{table, column};
            }
            std::optional<Found> found;
            for (const auto& t : s->tables) {
                const int column = ColumnIndex(t, e.text);
                if (column < 0) continue;
                // Two tables of one level with the same field name are an error, but a field of an
                // inner level hides one of an outer level without complaint.
                if (found) Fail(QStringLiteral("Ambiguous field name %1").arg(e.text), e.pos);
                found = Found{&t, column};
            }
            if (found) return found;
        }
        if (!e.qualifier.isEmpty())
            Fail(QStringLiteral("Unknown table or correlation name %1").arg(e.qualifier), e.pos);
        return std::nullopt;
    }

    // A column is listed once per use, so the list may hold repeats. Fields of an outer SELECT
    // named in a sub-select are recorded in the same way.
    void use(const TableRef& ref, int column) {
        result_.usedColumns[static_cast<size_t>(ref.source)].push_back(column);
    }

    // Records the resolution in the tree as well as returning the SQL. select and checkGrouped
    // rely on e.table being set for real fields; a quoted text that turned out to be a string does
    // not pass through here.
    Out column(Expr& e, const Found& f) {
        e.table = f.table->ref;
        e.column = f.column;
        use(*f.table->ref, f.column);
        const ColumnDef& def = f.table->columns[static_cast<size_t>(f.column)];
        e.type = def.type;
        e.size = def.size;
        return {QuoteIdentifier(f.table->ref->alias) + u'.' + QuoteIdentifier(def.name), def.type,
                def.size};
    }

    // A double-quoted text outside a value position names a column when one
    // of the statement's tables has it, and is a string otherwise.
    bool isStringValue(const Scope& scope, const Expr& e) const {
        if (e.kind == ExprKind::String) return true;
        return e.kind == ExprKind::Quoted && !find(scope, e);
    }

    // ---- values ---------------------------------------------------------

    QString literal(const QString& value, TFieldType type, int pos) const {
        // Texts, values of unknown type and blobs are taken as they stand, empty ones included.
        if (IsTextType(type) || type == ftUnknown || StorageClassOf(type) == StorageClass::Blob)
            return QuoteSqlString(value);
        // For the remaining types an empty text means no value, so DUE = "" on a date field
        // compares with NULL.
        if (value.isEmpty()) return QStringLiteral("NULL");
        // Ends in Fail, which throws, so the code after each check that calls it is reached only
        // with a value that could be read.
        const auto mismatch = [&](const char* what) {
            Fail(QStringLiteral("Type mismatch in expression: \"%1\" is no valid %2")
                     .arg(value, QLatin1String(what)),
                 pos);
        };
        if (IsNumberType(type)) {
            const auto d = rules_.readNumber(value);
            if (!d) mismatch("number");
            // A whole number for an integer field is written without exponent or decimal point.
            // The bound of 9e18 lies below the largest 64-bit integer, about 9.22e18, so the
            // conversion cannot overflow. "1.5" against an integer field is not rounded but goes
            // on as 1.5.
            if (IsIntegerType(type) && std::floor(*d) == *d && std::fabs(*d) < 9e18)
                return QString::number(static_cast<qint64>(*d));
            // 17 significant digits are enough to read the same double back.
            return QString::number(*d, 'g', 17);
        }
        if (type == ftBoolean) {
            const auto b = ReadBoolean(value);
            if (!b) mismatch("logical value");
            return dialect_.boolean(*b);
        }
        if (type == ftDate) {
            auto d = rules_.readDate(value);
            // The user's format is tried first, so it decides what an ambiguous text means; the
            // SQL form is only the second choice. The length test lets through just a bare date of
            // ten characters, such as 2024-03-05, and no text with a time after it.
            if (!d) {
                const QDate iso = DateFromSql(value.trimmed());
                if (iso.isValid() && value.trimmed().size() == 10) d = iso;
            }
            if (!d) mismatch("date");
            return dialect_.date(*d);
        }
        if (type == ftTime) {
            const auto t = rules_.readTime(value);
            if (!t) mismatch("time");
            return dialect_.time(*t);
        }
        if (type == ftDateTime) {
            const auto dt = rules_.readDateTime(value);
            if (!dt) mismatch("date and time");
            return dialect_.dateTime(*dt);
        }
        return QuoteSqlString(value);
    }

    // An operand that the other side's type governs: a quoted value is
    // converted to that type, a parameter learns it.
    Out operand(const Scope& scope, Expr& e, TFieldType type) {
        // For a quoted text this asks find, so a name that is also a field is treated as the field
        // and is not converted.
        if (isStringValue(scope, e)) {
            e.type = type == ftUnknown ? ftString : type;
            return {literal(e.text, type, e.pos), e.type, 0};
        }
        if (e.kind == ExprKind::Parameter) {
            // A parameter used in several typed places keeps the type of the last one translated.
            result_.paramContext[static_cast<size_t>(e.paramIndex)] = type;
            e.type = type;
            return {dialect_.param(e.paramIndex), type, 0};
        }
        return expr(scope, e);
    }

    // The operands that have no type of their own. Numbers written in the statement are not among
    // them: they come with a type and can give it to the other side.
    bool isValueLike(const Scope& scope, const Expr& e) const {
        return isStringValue(scope, e) || e.kind == ExprKind::Parameter;
    }

    // Both sides of a comparison: the one that is a plain value takes the
    // other's type.
    std::pair<Out, Out> pair(const Scope& scope, Expr& a, Expr& b) {
        // The side with a type is translated first whatever its place, because the plain value
        // needs that type; the pair is still returned in the order written. With an integer field
        // ID and no field called 12, ID = "12" and "12" = ID both compare with the number 12.
        if (isValueLike(scope, b) && !isValueLike(scope, a)) {
            Out l = expr(scope, a);
            Out r = operand(scope, b, l.type);
            return {l, r};
        }
        if (isValueLike(scope, a) && !isValueLike(scope, b)) {
            Out r = expr(scope, b);
            Out l = operand(scope, a, r.type);
            return {l, r};
        }
        // Two plain values, or two typed sides, do not influence each other: "10" = "9" compares
        // texts.
        return {expr(scope, a), expr(scope, b)};
    }

    // ---- expressions ----------------------------------------------------

    Out expr(const Scope& scope, Expr& e) {
        // The type is written back into the tree for each expression that passes here, in addition
        // to being returned.
        Out out = exprInner(scope, e);
        e.type = out.type;
        return out;
    }

    Out exprInner(const Scope& scope, Expr& e) {
        switch (e.kind) {
            case ExprKind::Column: {
                const auto f = find(scope, e);
                if (!f) Fail(QStringLiteral("Field not found: %1").arg(e.text), e.pos);
                return column(e, *f);
            }
            case ExprKind::Quoted: {
                // A field takes precedence over a string: "NAME" is the column where a table in
                // scope has one, and the text NAME otherwise.
                if (const auto f = find(scope, e)) return column(e, *f);
                return {QuoteSqlString(e.text), ftString, static_cast<int>(e.text.size())};
            }
            case ExprKind::String:
                return {QuoteSqlString(e.text), ftString, static_cast<int>(e.text.size())};
            case ExprKind::Integer: {
                bool ok = false;
                e.text.toLongLong(&ok);
                // Digits that do not fit into 64 bits go on as a floating number:
                // 9223372036854775808 is written 9223372036854775808.0.
                if (!ok) return {e.text + QStringLiteral(".0"), ftFloat, 0};
                return {e.text, ftInteger, 0};
            }
            case ExprKind::Float:
                return {e.text, ftFloat, 0};
            case ExprKind::Null:
                return {QStringLiteral("NULL"), ftUnknown, 0};
            // Reached where no typed operand stands opposite. The type is whatever an earlier use
            // of the parameter has recorded, or ftUnknown.
            case ExprKind::Parameter:
                return {dialect_.param(e.paramIndex),
                        result_.paramContext[static_cast<size_t>(e.paramIndex)], 0};
            case ExprKind::Star:
                Fail(QStringLiteral("\"*\" is allowed only in a select list and COUNT(*)"), e.pos);
            case ExprKind::Unary: {
                const Out a = expr(scope, *e.args[0]);
                if (e.op == QLatin1String("NOT"))
                    return {QStringLiteral("(NOT %1)").arg(a.sql), ftBoolean, 0};
                return {QStringLiteral("(%1%2)").arg(e.op, a.sql), a.type, 0};
            }
            case ExprKind::Binary:
                return binary(scope, e);
            case ExprKind::Like: {
                // Asking for ftString keeps a quoted pattern as text and types a parameter as a
                // string. A field operand still brings its own type.
                const Out v = operand(scope, *e.args[0], ftString);
                const Out p = operand(scope, *e.args[1], ftString);
                const QString escape =
                    e.args.size() == 3 ? operand(scope, *e.args[2], ftString).sql : QString();
                QString sql = dialect_.like(v.sql, p.sql, escape);
                // The negation goes around the whole term because a dialect may write LIKE as a
                // function call, which has no NOT form of its own.
                if (e.negated) sql = QStringLiteral("(NOT ") + sql + u')';
                return {sql, ftBoolean, 0};
            }
            case ExprKind::Between: {
                // The tested value sets the type of both bounds, so quoted bounds on a date field
                // are read as dates and written in the dialect's form.
                const Out v = expr(scope, *e.args[0]);
                const Out lo = operand(scope, *e.args[1], v.type);
                const Out hi = operand(scope, *e.args[2], v.type);
                return {
                    QStringLiteral("(%1 %2BETWEEN %3 AND %4)")
                        .arg(v.sql, e.negated ? QStringLiteral("NOT ") : QString(), lo.sql, hi.sql),
                    ftBoolean, 0};
            }
            case ExprKind::InList: {
                const Out v = expr(scope, *e.args[0]);
                QStringList items;
                // Argument 0 is the tested value and the list starts at 1. On an integer field
                // STATUS, STATUS IN ("1", 2) becomes IN (1, 2).
                for (size_t i = 1; i < e.args.size(); ++i)
                    items << operand(scope, *e.args[i], v.type).sql;
                return {QStringLiteral("(%1 %2IN (%3))")
                            .arg(v.sql, e.negated ? QStringLiteral("NOT ") : QString(),
                                 items.join(QStringLiteral(", "))),
                        ftBoolean, 0};
            }
            case ExprKind::InSelect: {
                const Out v = expr(scope, *e.args[0]);
                // The current scope goes along as the parent, so the sub-select may name fields of
                // this statement. No fields are asked for, since the comparison's own type is
                // always boolean.
                const QString sub = select(*e.select, &scope, nullptr);
                return {QStringLiteral("(%1 %2IN (%3))")
                            .arg(v.sql, e.negated ? QStringLiteral("NOT ") : QString(), sub),
                        ftBoolean, 0};
            }
            case ExprKind::Exists:
                return {QStringLiteral("EXISTS (%1)").arg(select(*e.select, &scope, nullptr)),
                        ftBoolean, 0};
            case ExprKind::Subquery: {
                // The subquery takes the type of its first column. In D = (SELECT ...) or "..." =
                // (SELECT MAX(D) ...) it therefore counts as the typed side, and a quoted text
                // opposite is converted to it.
                std::vector<ResultField> fields;
                const QString sub = select(*e.select, &scope, &fields);
                return {u'(' + sub + u')', fields.empty() ? ftUnknown : fields[0].type,
                        fields.empty() ? 0 : fields[0].size};
            }
            case ExprKind::IsNull: {
                const Out v = expr(scope, *e.args[0]);
                return {QStringLiteral("(%1 IS %2NULL)")
                            .arg(v.sql, e.negated ? QStringLiteral("NOT ") : QString()),
                        ftBoolean, 0};
            }
            case ExprKind::Function:
                return function(scope, e);
            case ExprKind::Extract: {
                const Out v = expr(scope, *e.args[0]);
                return {dialect_.extract(e.text, v), ftInteger, 0};
            }
            case ExprKind::Trim: {
                const Out v = operand(scope, *e.args[0], ftString);
                // Without characters of its own, TRIM removes blanks.
                const QString chars = e.args.size() > 1 ? operand(scope, *e.args[1], ftString).sql
                                                        : QStringLiteral("' '");
                return {dialect_.trim(e.text, v.sql, chars), ftString, v.size};
            }
            case ExprKind::Substring: {
                const Out v = operand(scope, *e.args[0], ftString);
                // Start and count are asked for as integers, so a quoted "2" is written as 2 and a
                // parameter learns that it is a whole number.
                const QString from = operand(scope, *e.args[1], ftInteger).sql;
                const QString count =
                    e.args.size() > 2 ? operand(scope, *e.args[2], ftInteger).sql : QString();
                return {dialect_.substring(v, from, count), ftString, v.size};
            }
            case ExprKind::Cast:
                return cast(scope, e);
        }
        Fail(QStringLiteral("Unsupported expression"), e.pos);
    }

    Out binary(const Scope& scope, Expr& e) {
        const QString& op = e.op;
        if (op == QLatin1String("AND") || op == QLatin1String("OR")) {
            const Out l = expr(scope, *e.args[0]);
            const Out r = expr(scope, *e.args[1]);
            return {QStringLiteral("(%1 %2 %3)").arg(l.sql, op, r.sql), ftBoolean, 0};
        }
        static const QSet<QString> kComparisons = {QStringLiteral("="),  QStringLiteral("<>"),
                                                   QStringLiteral("<"),  QStringLiteral(">"),
                                                   QStringLiteral("<="), QStringLiteral(">=")};
        if (kComparisons.contains(op)) {
            const auto [l, r] = pair(scope, *e.args[0], *e.args[1]);
            return {QStringLiteral("(%1 %2 %3)").arg(l.sql, op, r.sql), ftBoolean, 0};
        }
        // Arithmetic does not convert quoted text to the other side's type as comparisons do. Both
        // sides are translated on their own, and their types then decide what the operator means.
        const Out l = expr(scope, *e.args[0]);
        const Out r = expr(scope, *e.args[1]);
        if (op == QLatin1String("||"))
            return {QStringLiteral("(%1 || %2)").arg(l.sql, r.sql), ftString, l.size + r.size};
        if (op == QLatin1String("+")) {
            // One text side is enough to turn a plus into joining. The sizes add up: fields of 10
            // and 5 characters give a result of 15.
            if (IsTextType(l.type) || IsTextType(r.type))
                return {QStringLiteral("(%1 || %2)").arg(l.sql, r.sql), ftString, l.size + r.size};
            // With one side untyped, a number on the other settles it as addition: QTY + :P adds,
            // and its result is typed as float. If neither side is a number, the dialect's
            // untypedPlus gets the operands.
            if (l.type == ftUnknown || r.type == ftUnknown) {
                if (IsNumberType(l.type) || IsNumberType(r.type))
                    return {QStringLiteral("(%1 + %2)").arg(l.sql, r.sql), ftFloat, 0};
                return {dialect_.untypedPlus(l.sql, r.sql), ftUnknown, 0};
            }
        }
        if (op == QLatin1String("+") || op == QLatin1String("-")) {
            // Without a date among the operands the dialect returns nullopt, and the term goes on
            // to plain arithmetic below.
            if (const auto dated = dialect_.dateArithmetic(op, l, r)) return *dated;
        }
        // Typed as float even for two integers, in keeping with a division that keeps its
        // fraction.
        if (op == QLatin1String("/")) return {dialect_.divide(l.sql, r.sql), ftFloat, 0};
        return {QStringLiteral("(%1 %2 %3)").arg(l.sql, op, r.sql), arithmeticType(l.type, r.type),
                0};
    }

    // The order of the tests is the ranking. Float and BCD outweigh currency, and currency
    // outweighs integers and unknown types: currency times integer is currency, currency times
    // float is float. An integer with an unknown type stays unknown.
    static TFieldType arithmeticType(TFieldType a, TFieldType b) {
        if (a == ftFloat || b == ftFloat || a == ftBCD || b == ftBCD) return ftFloat;
        if (a == ftCurrency || b == ftCurrency) return ftCurrency;
        if (IsIntegerType(a) && IsIntegerType(b)) return ftInteger;
        if (a == ftUnknown || b == ftUnknown) return ftUnknown;
        return ftFloat;
    }

    Out function(const Scope& scope, Expr& e) {
        const QString& name = e.text;
        if (IsAggregate(e)) {
            if (e.args.size() != 1) Fail(QStringLiteral("%1 takes one argument").arg(name), e.pos);
            if (e.args[0]->kind == ExprKind::Star)
                return {QStringLiteral("COUNT(*)"), ftInteger, 0};
            const Out a = expr(scope, *e.args[0]);
            const QString sql = dialect_.aggregate(name, e.distinct, a);
            if (name == QLatin1String("COUNT")) return {sql, ftInteger, 0};
            if (name == QLatin1String("AVG")) return {sql, ftFloat, 0};
            if (name == QLatin1String("SUM")) {
                // A sum of integers stays an integer and a sum of currency stays currency; the
                // rest, unknown types included, become float.
                const TFieldType t = IsIntegerType(a.type)  ? ftInteger
                                     : a.type == ftCurrency ? ftCurrency
                                                            : ftFloat;
                return {sql, t, 0};
            }
            // What is left is MIN and MAX, whose result is one of the values, so the argument's
            // type and size carry over.
            return {sql, a.type, a.size};
        }
        if (name == QLatin1String("COALESCE")) {
            if (e.args.size() < 2)
                Fail(QStringLiteral("COALESCE takes two or more arguments"), e.pos);
            QStringList args;
            // The first argument alone decides the type of the result; the others are translated
            // without regard to it.
            Out first = expr(scope, *e.args[0]);
            args << first.sql;
            for (size_t i = 1; i < e.args.size(); ++i) args << expr(scope, *e.args[i]).sql;
            first.sql = QStringLiteral("COALESCE(%1)").arg(args.join(QStringLiteral(", ")));
            return first;
        }
        if (name == QLatin1String("UPPER") || name == QLatin1String("LOWER")) {
            if (e.args.size() != 1) Fail(QStringLiteral("%1 takes one argument").arg(name), e.pos);
            const Out a = operand(scope, *e.args[0], ftString);
            return {dialect_.caseFold(name, a.sql), ftString, a.size};
        }
        // The functions above are the whole list. A name that is not handled there is refused here
        // instead of being passed on, so a new function needs its own branch.
        Fail(QStringLiteral("Unknown function %1").arg(name), e.pos);
    }

    Out cast(const Scope& scope, Expr& e) {
        Expr& arg = *e.args[0];
        const TFieldType to = e.castType;
        // A quoted text is converted here by the same rules as in a comparison, and the SQL holds
        // the finished literal without a CAST: CAST("12" AS INTEGER) is written as 12.
        if (isStringValue(scope, arg)) return {literal(arg.text, to, arg.pos), to, e.castSize};
        const Out a = expr(scope, arg);
        // The dialect returns nullopt for a pair of types it cannot convert, which becomes the
        // error below. Only text types keep the size given in the statement.
        if (const auto sql = dialect_.cast(a, to, e.castSize))
            return {*sql, to, IsTextType(to) ? e.castSize : 0};
        Fail(QStringLiteral("Cannot convert this value with CAST"), e.pos);
    }

    // ---- SELECT ---------------------------------------------------------

    QString from(Select& s, Scope& scope) {
        QString sql;
        // All tables are opened before the first ON condition is translated. The scope's vector no
        // longer grows from then on, so pointers into it that find returns stay valid.
        for (auto& item : s.from) addToScope(scope, *item.table);
        for (size_t i = 0; i < s.from.size(); ++i) {
            auto& item = s.from[i];
            const QString table = tableSql(*item.table);
            if (i == 0) {
                sql = table;
                continue;
            }
            // In JoinKind order.
            static const char* const kJoins[] = {", ",           " JOIN ",      " LEFT JOIN ",
                                                 " RIGHT JOIN ", " FULL JOIN ", " CROSS JOIN "};
            // The enum value is the index into the words above, so a new kind of join needs its
            // entry at the same place.
            sql += QLatin1String(kJoins[static_cast<int>(item.join)]) + table;
            if (item.on) sql += QStringLiteral(" ON ") + expr(scope, *item.on).sql;
        }
        return sql;
    }

    // Translates one SELECT and, by recursion, the parts of a UNION after it. FROM comes first
    // because every other clause needs its scope; the select list comes before GROUP BY and ORDER
    // BY because those may name result columns. fields receives the result columns when the caller
    // wants them, and may be null.
    QString select(Select& s, const Scope* parent, std::vector<ResultField>* fields) {
        Scope scope;
        scope.parent = parent;
        const QString fromSql = from(s, scope);

        QStringList items;
        std::vector<ResultField> out;
        // The field behind each result column, where it is a plain field.
        std::vector<std::pair<const TableRef*, int>> sources;
        for (auto& item : s.items) {
            Expr& e = *item.expr;
            // A star is written out as the single fields of this SELECT's own tables, or of the
            // tables its qualifier names. That gives each result column its type and marks each
            // field as used.
            if (e.kind == ExprKind::Star) {
                bool matched = false;
                for (const auto& t : scope.tables) {
                    if (!e.qualifier.isEmpty() && !Names(t, e.qualifier)) continue;
                    matched = true;
                    for (const auto& c : t.columns) {
                        items << QuoteIdentifier(t.ref->alias) + u'.' + QuoteIdentifier(c.name) +
                                     QStringLiteral(" AS ") + QuoteIdentifier(c.name);
                        out.push_back({c.name, c.type, c.size, -1});
                        // The distance from the start of the vector is the column number; it
                        // requires c to be a reference to the element, not a copy.
                        sources.emplace_back(t.ref, static_cast<int>(&c - t.columns.data()));
                        use(*t.ref, sources.back().second);
                    }
                }
                if (!matched)
                    Fail(QStringLiteral("Unknown table or correlation name %1").arg(e.qualifier),
                         e.pos);
                continue;
            }
            const Out o = expr(scope, e);
            QString name = item.alias;
            if (name.isEmpty()) {
                // The test of e.table leaves out a quoted text that turned out to be a string. A
                // real field takes the table's own spelling, so name gives NAME if the table
                // writes it so; an expression such as A + B is called by its source text.
                if (e.table != nullptr &&
                    (e.kind == ExprKind::Column || e.kind == ExprKind::Quoted))
                    name = scope.tables.empty() ? e.text : columnName(scope, e);
                else
                    name = text_.mid(e.pos, e.end - e.pos).trimmed();
            }
            items << o.sql + QStringLiteral(" AS ") + QuoteIdentifier(name);
            // A column that is nothing but a parameter carries that parameter's index; the others
            // have -1.
            out.push_back(
                {name, o.type, o.size, e.kind == ExprKind::Parameter ? e.paramIndex : -1});
            // One entry for each entry of out, in the same order, with null where the column is
            // not a plain field. The UNION sorting and the live columns below rely on the two
            // running in step.
            sources.emplace_back(
                e.kind == ExprKind::Column || e.kind == ExprKind::Quoted ? e.table : nullptr,
                e.column);
        }
        // The comparison of fields admits the outermost SELECT only: the second part of a UNION
        // has no parent either, and the SELECT of an INSERT passes no fields.
        const TableRef* liveRef =
            live_ && parent == nullptr && fields == &result_.fields && Updatable(s)
                ? scope.tables[0].ref
                : nullptr;
        const QStringList key =
            liveRef ? dialect_.recordKey(*result_.tables[static_cast<size_t>(liveRef->source)],
                                         liveRef->alias)
                    : QStringList();
        // An empty key means that the table cannot name its records; the result is then an
        // ordinary one. The key is not added to out, so positions in ORDER BY and the reported
        // fields stay as the statement wrote them.
        if (!key.isEmpty()) {
            // What names the record rides along after the result's own columns.
            items << key;
            result_.liveKeyColumns = static_cast<int>(key.size());
            result_.liveTable = liveRef->source;
            // Maps each result column to its column in the table, or -1 for a computed one. With
            // ID and NAME as columns 0 and 1, SELECT ID, A + B, NAME gives 0, -1, 1.
            for (const auto& [ref, col] : sources)
                result_.liveColumns.push_back(ref == liveRef ? col : -1);
        }

        QString sql = QStringLiteral("SELECT ");
        if (s.distinct) sql += QStringLiteral("DISTINCT ");
        sql += items.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + fromSql;
        if (s.where) sql += QStringLiteral(" WHERE ") + expr(scope, *s.where).sql;
        if (!s.groupBy.empty()) {
            QStringList groups;
            // Besides giving the SQL, this resolves the grouped fields in the tree, which
            // checkGrouping compares with the select list.
            for (auto& g : s.groupBy) groups << orderTerm(scope, *g, out).sql;
            sql += QStringLiteral(" GROUP BY ") + groups.join(QStringLiteral(", "));
        }
        if (s.having) sql += QStringLiteral(" HAVING ") + expr(scope, *s.having).sql;
        // Has to wait until the select list, GROUP BY and HAVING are translated, since it reads
        // the tables and columns they left in the tree.
        checkGrouping(s, scope);
        if (s.unionNext) {
            sql += s.unionAll ? QStringLiteral(" UNION ALL ") : QStringLiteral(" UNION ");
            std::vector<ResultField> next;
            // Further parts follow by recursion, each checked against the one before it. The names
            // and types of the whole result are those of the first part.
            sql += select(*s.unionNext, parent, &next);
            if (next.size() != out.size())
                Fail(QStringLiteral("The parts of a UNION have different numbers of columns"),
                     s.unionNext->pos);
        }
        if (!s.orderBy.empty()) {
            QStringList terms;
            for (auto& o : s.orderBy) {
                if (o.expr->kind == ExprKind::Integer) {
                    // A number too large for an int reads as 0 and is refused as out of range too.
                    const int n = o.expr->text.toInt();
                    if (n < 1 || n > static_cast<int>(out.size()))
                        Fail(QStringLiteral("ORDER BY position %1 is out of range").arg(n),
                             o.expr->pos);
                }
                // A compound statement sorts by its result columns only, so a
                // field of the first part stands for its place.
                Out term;
                // In SELECT NAME, CITY ... UNION ... ORDER BY CITY the field is the second source,
                // so the term becomes 2. A field that is not in the select list leaves the term
                // empty and goes through orderTerm.
                if (s.unionNext &&
                    (o.expr->kind == ExprKind::Column || o.expr->kind == ExprKind::Quoted)) {
                    if (const auto f = find(scope, *o.expr)) {
                        for (size_t k = 0; k < sources.size() && term.sql.isEmpty(); ++k)
                            if (sources[k].first == f->table->ref && sources[k].second == f->column)
                                term = {QString::number(k + 1), out[k].type, 0};
                    }
                }
                if (term.sql.isEmpty()) term = orderTerm(scope, *o.expr, out);
                // Texts sort alphabetically; comparisons elsewhere keep
                // comparing by code point.
                if (IsTextType(term.type)) term.sql += dialect_.textOrder();
                terms << term.sql +
                             (o.descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
            }
            sql += QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
            // Comes after the terms are translated, because checkGrouped needs their resolved
            // fields.
            if (!s.unionNext && Grouped(s))
                for (const auto& o : s.orderBy) checkGrouped(*o.expr, s, scope);
        }
        // Moved out only at the end, since GROUP BY, the UNION check and ORDER BY all read it.
        if (fields != nullptr) *fields = std::move(out);
        return sql;
    }

    // Expects a resolved field: e.table has to be set, and its source is the index into
    // result_.tables.
    QString columnName(const Scope&, const Expr& e) const {
        for (const auto& c : result_.tables[static_cast<size_t>(e.table->source)]->columns())
            if (c.name.compare(e.text, Qt::CaseInsensitive) == 0) return c.name;
        return e.text;
    }

    // ORDER BY and GROUP BY: a bare name may be a result column's name, a
    // number a result column's place.
    Out orderTerm(const Scope& scope, Expr& e, const std::vector<ResultField>& out) {
        // The type of the column in that place is returned with the number, so that ORDER BY 1 on
        // a text column also gets the alphabetic order. A number out of range is passed on
        // untyped; ORDER BY has already refused it by then.
        if (e.kind == ExprKind::Integer) {
            const int n = e.text.toInt();
            const bool inRange = n >= 1 && n <= static_cast<int>(out.size());
            return {e.text, inRange ? out[static_cast<size_t>(n - 1)].type : ftUnknown, 0};
        }
        // A field of the tables wins over a result column of the same name. With SELECT A AS B
        // from a table that also has a field B, ORDER BY B sorts by the field. A quoted name that
        // is neither is an error here, not a constant text.
        if ((e.kind == ExprKind::Column || e.kind == ExprKind::Quoted) && e.qualifier.isEmpty() &&
            !find(scope, e)) {
            for (const auto& f : out)
                if (f.name.compare(e.text, Qt::CaseInsensitive) == 0)
                    return {QuoteIdentifier(f.name), f.type, f.size};
            Fail(QStringLiteral("Field not found: %1").arg(e.text), e.pos);
        }
        return expr(scope, e);
    }

    // What the old engine gave a live result for: one table, each record of
    // the result one record of the table.
    static bool Updatable(const Select& s) {
        // WHERE and ORDER BY are not tested, as they only choose and arrange records and leave
        // each one recognisable.
        return s.from.size() == 1 && !s.distinct && !s.unionNext && !s.having && !Grouped(s);
    }

    // A grouped statement names only grouped fields outside aggregates, as
    // the desktop engine required; SQLite would take any.
    static bool Grouped(const Select& s) {
        // An aggregate in the select list makes the statement grouped even without GROUP BY, so
        // SELECT COUNT(*), NAME FROM T is refused for NAME.
        bool aggregated = !s.groupBy.empty();
        for (const auto& item : s.items)
            if (ContainsAggregate(*item.expr)) aggregated = true;
        return aggregated;
    }

    void checkGrouping(const Select& s, const Scope& scope) const {
        if (!Grouped(s)) return;
        for (const auto& item : s.items) {
            // A star would name fields that are not grouped, and it carries no resolved field that
            // checkGrouped could test.
            if (item.expr->kind == ExprKind::Star)
                Fail(QStringLiteral("\"*\" cannot be used with aggregates or GROUP BY"),
                     item.expr->pos);
            checkGrouped(*item.expr, s, scope);
        }
        if (s.having) checkGrouped(*s.having, s, scope);
    }

    void checkGrouped(const Expr& e, const Select& s, const Scope& scope) const {
        // Below an aggregate every field is allowed, so the walk stops here.
        if (IsAggregate(e)) return;
        if (e.table != nullptr) {
            bool local = false;
            // A field of an outer SELECT has one value while the sub-select runs and therefore
            // needs no grouping.
            for (const auto& t : scope.tables) local = local || t.ref == e.table;
            if (!local) return;
            // Compares the resolved table and column, not the spelling, so NAME and T.NAME count
            // as the same field.
            for (const auto& g : s.groupBy)
                if (g->table == e.table && g->column == e.column) return;
            Fail(QStringLiteral("Field %1 must be in GROUP BY or inside an aggregate")
                     .arg(text_.mid(e.pos, e.end - e.pos).trimmed()),
                 e.pos);
        }
        // Expressions are judged by the fields in them: with GROUP BY NAME, UPPER(NAME) passes
        // because its argument does. Literals and parameters have neither table nor arguments and
        // pass as well.
        for (const auto& a : e.args) checkGrouped(*a, s, scope);
    }

    // ---- changes --------------------------------------------------------

    ScopeTable& target(Statement& st, Scope& scope, const char* what) {
        // The statement must name at least one target, as the first is used without a test. The
        // reference returned points into the caller's scope, which must not get more tables while
        // it is in use.
        if (st.targets.size() > 1)
            Fail(QStringLiteral("%1 of more than one table is not supported")
                     .arg(QLatin1String(what)),
                 st.targets[1]->pos);
        addToScope(scope, *st.targets[0]);
        result_.target = st.targets[0]->source;
        return scope.tables[0];
    }

    int targetColumn(const Scope& scope, Expr& c) const {
        // A quoted name works as a field name here too. The column is looked up without use(), so
        // being assigned to does not put it among the used columns.
        const auto f = find(scope, c);
        if (!f) Fail(QStringLiteral("Field not found: %1").arg(c.text), c.pos);
        return f->column;
    }

    void update(Statement& st) {
        Scope scope;
        const ScopeTable& t = target(st, scope, "UPDATE");
        // A field set twice takes the last value.
        std::map<int, QString> values;
        std::vector<int> order;
        for (auto& item : st.sets) {
            const int col = targetColumn(scope, *item.column);
            // The value sees the table's fields, so SET A = B + 1 works, and a quoted text or a
            // parameter takes the type of the field it is assigned to.
            const QString v =
                operand(scope, *item.value, t.columns[static_cast<size_t>(col)].type).sql;
            // The field keeps the place of its first mention: SET A = 1, B = 2, A = 3 gives A = 3,
            // B = 2.
            if (!values.count(col)) order.push_back(col);
            values[col] = v;
        }
        QStringList sets;
        for (const int col : order)
            sets << QuoteIdentifier(t.columns[static_cast<size_t>(col)].name) +
                        QStringLiteral(" = ") + values[col];
        result_.sql = QStringLiteral("UPDATE ") + tableSql(*t.ref) + QStringLiteral(" SET ") +
                      sets.join(QStringLiteral(", "));
        // Without a WHERE the change covers every record of the table.
        if (st.where) result_.sql += QStringLiteral(" WHERE ") + expr(scope, *st.where).sql;
    }

    void remove(Statement& st) {
        Scope scope;
        const ScopeTable& t = target(st, scope, "DELETE");
        // The alias is written here as well, because the fields in the condition are qualified
        // with it.
        result_.sql = QStringLiteral("DELETE FROM ") + tableSql(*t.ref);
        if (st.where) result_.sql += QStringLiteral(" WHERE ") + expr(scope, *st.where).sql;
    }

    void insert(Statement& st) {
        Scope scope;
        const ScopeTable& t = target(st, scope, "INSERT");
        std::vector<int> cols;
        for (auto& c : st.insertColumns) cols.push_back(targetColumn(scope, *c));
        // Without a list of fields the values belong to all fields of the table, in the table's
        // order.
        if (cols.empty())
            for (size_t i = 0; i < t.columns.size(); ++i) cols.push_back(static_cast<int>(i));
        QStringList names;
        for (const int c : cols) names << QuoteIdentifier(t.columns[static_cast<size_t>(c)].name);
        result_.sql = QStringLiteral("INSERT INTO ") +
                      namer_(result_.tables[static_cast<size_t>(result_.target)]) +
                      QStringLiteral(" (") + names.join(QStringLiteral(", ")) + u')';
        if (st.select) {
            // Translated without a parent, so the target's fields are not visible in it. If it
            // reads the same table, that table is opened again under another alias.
            result_.sql += u' ' + select(*st.select, nullptr, nullptr);
            return;
        }
        QStringList rows;
        // A bare name in VALUES is therefore reported as not found, and a quoted one is always a
        // string, even if the table has a field of that name.
        Scope empty;  // VALUES see no table columns
        for (auto& row : st.insertRows) {
            // Checked before the loop below, which uses the position of a value to index cols. A
            // row without values has no position of its own, so the error points to the start of
            // the statement.
            if (row.size() != cols.size())
                Fail(QStringLiteral("%1 values for %2 fields").arg(row.size()).arg(cols.size()),
                     row.empty() ? 0 : row[0]->pos);
            QStringList values;
            // Each value takes the type of the field it goes into, so "12" for an integer field is
            // written as 12.
            for (size_t i = 0; i < row.size(); ++i)
                values << operand(empty, *row[i], t.columns[static_cast<size_t>(cols[i])].type).sql;
            rows << u'(' + values.join(QStringLiteral(", ")) + u')';
        }
        result_.sql += QStringLiteral(" VALUES ") + rows.join(QStringLiteral(", "));
    }
};

}  // namespace

// Each call has its own Translator, so nothing carries over between statements. The syntax tree is
// changed on the way: aliases, sources, resolved fields and types are written into it.
Translation Translate(Statement& statement, const QString& text, TableCatalog& catalog,
                      const FormatRules& rules, const TableNamer& namer, bool live,
                      const SqlDialect& dialect) {
    return Translator(text, catalog, rules, namer, statement.paramCount, live, dialect)
        .run(statement);
}

}  // namespace engine
