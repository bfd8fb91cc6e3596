// Grouped statements answered from the column arrays: the shape found at
// prepare, then filters, a hash join, group codes and aggregates over the
// decoded columns at run, each step as SQLite would take it.
#include "engine/local/ArrayQuery.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "engine/Value.h"
#include "engine/local/Functions.h"
#include "rtl/Exceptions.h"
#include "rtl/FieldType.h"

namespace engine {

namespace {

std::atomic<bool> g_enabled{true};
std::atomic<long> g_answered{0};

enum class Op { Eq, Ne, Lt, Le, Gt, Ge };

struct Constant {
    enum class Kind { Int, Real, Text, Day } kind = Kind::Int;
    std::int64_t i = 0;  // Int, Day
    double d = 0;
    std::string text;
};

// A field of one of the plan's tables compared with a constant.
struct Term {
    int table = 0;
    int column = 0;
    Op op = Op::Eq;
    Constant value;
};

// Equal fields of the two tables: column[0] of the first, column[1] of the
// second.
struct Link {
    int column[2] = {0, 0};
};

enum class Agg { Key, CountStar, Count, Sum, Min, Max, Avg };

struct Item {
    Agg agg = Agg::Key;
    int table = 0;
    int column = -1;
    TFieldType type = ftUnknown;  // the result field's
};

struct OrderKey {
    size_t item = 0;
    bool descending = false;
};

struct Field {
    int table = 0;
    int column = 0;
    bool operator==(const Field&) const = default;
};

// Dates of year 1 to 9999: SQLite's texts of them sort as the days do, and
// an earlier day reads as no date.
constexpr std::int64_t kFirstDay = 1721426;

}  // namespace

struct ArrayPlan {
    std::vector<int> tables;     // among the translation's tables, in FROM order
    std::vector<QString> names;  // the tables' names in the emitted SQL
    std::vector<Term> terms;
    std::vector<Link> links;
    std::vector<Field> groupBy;
    std::vector<Item> items;
    std::vector<OrderKey> order;
};

namespace {

// ---- the shape, at prepare ------------------------------------------------

class Planner {
public:
    Planner(const Select& s, const Translation& translation, const FormatRules& rules,
            const SqliteDatabase& db)
        : s_(s), translation_(translation), rules_(rules), db_(db) {}

    std::shared_ptr<const ArrayPlan> plan() {
        if (s_.from.empty() || s_.from.size() > 2 || s_.distinct || s_.having || s_.unionNext)
            return nullptr;
        for (const FromItem& f : s_.from) {
            if (f.join != JoinKind::Comma && f.join != JoinKind::Inner && f.join != JoinKind::Cross)
                return nullptr;
            if (f.table->source < 0) return nullptr;
            plan_.tables.push_back(f.table->source);
            plan_.names.push_back(f.table->alias);
        }
        for (const ExprPtr& g : s_.groupBy) {
            const auto f = field(*g);
            if (!f) return nullptr;
            plan_.groupBy.push_back(*f);
        }
        if (s_.items.size() != translation_.fields.size()) return nullptr;
        bool aggregated = !s_.groupBy.empty();
        for (size_t i = 0; i < s_.items.size(); ++i) {
            const auto it = item(*s_.items[i].expr, translation_.fields[i].type);
            if (!it) return nullptr;
            if (it->agg != Agg::Key) aggregated = true;
            plan_.items.push_back(*it);
        }
        if (!aggregated) return nullptr;
        // The terms last: a number among them is read by SQLite.
        std::vector<const Expr*> terms;
        if (s_.where) And(*s_.where, terms);
        for (const FromItem& f : s_.from)
            if (f.on) And(*f.on, terms);
        for (const Expr* t : terms)
            if (!term(*t)) return nullptr;
        if (plan_.tables.size() == 2 && plan_.links.empty()) return nullptr;
        if (!orderBy()) return nullptr;
        return std::make_shared<const ArrayPlan>(std::move(plan_));
    }

private:
    static void And(const Expr& e, std::vector<const Expr*>& out) {
        if (e.kind == ExprKind::Binary && e.op == QLatin1String("AND")) {
            And(*e.args[0], out);
            And(*e.args[1], out);
        } else {
            out.push_back(&e);
        }
    }

    std::optional<Field> field(const Expr& e) const {
        if ((e.kind != ExprKind::Column && e.kind != ExprKind::Quoted) || !e.table || e.column < 0)
            return std::nullopt;
        for (size_t t = 0; t < s_.from.size(); ++t)
            if (s_.from[t].table.get() == e.table) return Field{static_cast<int>(t), e.column};
        return std::nullopt;
    }

    TFieldType typeOf(const Field& f) const {
        const auto& source = translation_.tables[static_cast<size_t>(plan_.tables[f.table])];
        return source->columns()[static_cast<size_t>(f.column)].type;
    }

    // A number as SQLite reads the emitted constant.
    std::optional<Constant> number(const Expr& e) const {
        const auto sqlOf = [](const Expr& x, const auto& self) -> std::optional<QString> {
            if (x.kind == ExprKind::Integer) {
                bool ok = false;
                x.text.toLongLong(&ok);
                return ok ? x.text : x.text + QStringLiteral(".0");
            }
            if (x.kind == ExprKind::Float) return x.text;
            if (x.kind == ExprKind::Unary && x.args.size() == 1 &&
                (x.op == QLatin1String("-") || x.op == QLatin1String("+"))) {
                const auto inner = self(*x.args[0], self);
                if (inner) return x.op + QStringLiteral("(") + *inner + QStringLiteral(")");
            }
            return std::nullopt;
        };
        const auto sql = sqlOf(e, sqlOf);
        if (!sql) return std::nullopt;
        try {
            return evaluate(*sql);
        } catch (const EDBEngineError&) {
            return std::nullopt;
        }
    }

    std::optional<Constant> evaluate(const QString& sql) const {
        SqliteStatement value(db_, QStringLiteral("SELECT ") + sql);
        if (!value.step()) return std::nullopt;
        Constant c;
        if (value.columnType(0) == SQLITE_INTEGER) {
            c.kind = Constant::Kind::Int;
            c.i = value.columnInt(0);
        } else if (value.columnType(0) == SQLITE_FLOAT) {
            c.kind = Constant::Kind::Real;
            c.d = value.columnDouble(0);
            if (std::isnan(c.d)) return std::nullopt;
        } else {
            return std::nullopt;
        }
        return c;
    }

    // The constant a field of the type is compared with, as the emitted
    // SQL holds it.
    std::optional<Constant> constant(const Expr& e, TFieldType type) const {
        const bool stringValue =
            e.kind == ExprKind::String || (e.kind == ExprKind::Quoted && e.table == nullptr);
        if (IsNumberType(type)) return stringValue ? std::nullopt : number(e);
        if (!stringValue) return std::nullopt;
        Constant c;
        if (IsTextType(type)) {
            c.kind = Constant::Kind::Text;
            c.text = e.text.toStdString();
            return c;
        }
        if (type == ftDate) {
            auto d = rules_.readDate(e.text);
            if (!d) {
                const QDate iso = DateFromSql(e.text.trimmed());
                if (iso.isValid() && e.text.trimmed().size() == 10) d = iso;
            }
            if (!d || d->year() < 1 || d->year() > 9999) return std::nullopt;
            c.kind = Constant::Kind::Day;
            c.i = d->toJulianDay();
            return c;
        }
        return std::nullopt;
    }

    bool term(const Expr& e) {
        if (e.kind != ExprKind::Binary || e.args.size() != 2) return false;
        static const QString kOps[] = {QStringLiteral("="), QStringLiteral("<>"),
                                       QStringLiteral("<"), QStringLiteral("<="),
                                       QStringLiteral(">"), QStringLiteral(">=")};
        int op = -1;
        for (int k = 0; k < 6; ++k)
            if (e.op == kOps[k]) op = k;
        if (op < 0) return false;
        const auto left = field(*e.args[0]);
        const auto right = field(*e.args[1]);
        if (left && right) {
            if (op != 0 || left->table == right->table) return false;
            Link link;
            link.column[left->table] = left->column;
            link.column[right->table] = right->column;
            plan_.links.push_back(link);
            return true;
        }
        // The constant on the left: the comparison turned round.
        static const Op kFlipped[] = {Op::Eq, Op::Ne, Op::Gt, Op::Ge, Op::Lt, Op::Le};
        const auto f = left ? left : right;
        if (!f) return false;
        const auto value = constant(left ? *e.args[1] : *e.args[0], typeOf(*f));
        if (!value) return false;
        plan_.terms.push_back(
            {f->table, f->column, left ? static_cast<Op>(op) : kFlipped[op], *value});
        return true;
    }

    std::optional<Item> item(const Expr& e, TFieldType type) const {
        if (type == ftUnknown) return std::nullopt;
        if (const auto f = field(e)) {
            if (std::find(plan_.groupBy.begin(), plan_.groupBy.end(), *f) == plan_.groupBy.end())
                return std::nullopt;
            return Item{Agg::Key, f->table, f->column, type};
        }
        if (e.kind != ExprKind::Function || e.distinct || e.args.size() != 1) return std::nullopt;
        if (e.text == QLatin1String("COUNT") && e.args[0]->kind == ExprKind::Star &&
            e.args[0]->qualifier.isEmpty())
            return Item{Agg::CountStar, 0, -1, type};
        const auto f = field(*e.args[0]);
        if (!f) return std::nullopt;
        static const std::pair<const char*, Agg> kAggs[] = {{"COUNT", Agg::Count},
                                                            {"SUM", Agg::Sum},
                                                            {"MIN", Agg::Min},
                                                            {"MAX", Agg::Max},
                                                            {"AVG", Agg::Avg}};
        for (const auto& [name, agg] : kAggs)
            if (e.text == QLatin1String(name)) return Item{agg, f->table, f->column, type};
        return std::nullopt;
    }

    // ORDER BY over result columns, taken where the keys tell every group
    // from every other (each grouped field among them), so that no tie is
    // left for SQLite's sorter to settle.
    bool orderBy() {
        for (const OrderItem& o : s_.orderBy) {
            const Expr& e = *o.expr;
            std::optional<size_t> at;
            if (e.kind == ExprKind::Integer) {
                const int n = e.text.toInt();
                if (n >= 1 && n <= static_cast<int>(plan_.items.size()))
                    at = static_cast<size_t>(n - 1);
            } else if (const auto f = field(e)) {
                for (size_t i = 0; i < plan_.items.size() && !at; ++i)
                    if (plan_.items[i].agg == Agg::Key && plan_.items[i].table == f->table &&
                        plan_.items[i].column == f->column)
                        at = i;
            } else if ((e.kind == ExprKind::Column || e.kind == ExprKind::Quoted) &&
                       e.qualifier.isEmpty() && !e.table) {
                for (size_t i = 0; i < translation_.fields.size() && !at; ++i)
                    if (translation_.fields[i].name.compare(e.text, Qt::CaseInsensitive) == 0)
                        at = i;
            }
            if (!at) return false;
            plan_.order.push_back({*at, o.descending});
        }
        if (plan_.order.empty()) return true;
        for (const Field& g : plan_.groupBy) {
            bool keyed = false;
            for (const OrderKey& k : plan_.order) {
                const Item& it = plan_.items[k.item];
                keyed =
                    keyed || (it.agg == Agg::Key && it.table == g.table && it.column == g.column);
            }
            if (!keyed) return false;
        }
        return true;
    }

    const Select& s_;
    const Translation& translation_;
    const FormatRules& rules_;
    const SqliteDatabase& db_;
    ArrayPlan plan_;
};

// ---- the run ----------------------------------------------------------------

bool Holds(Op op, int cmp) {
    switch (op) {
        case Op::Eq:
            return cmp == 0;
        case Op::Ne:
            return cmp != 0;
        case Op::Lt:
            return cmp < 0;
        case Op::Le:
            return cmp <= 0;
        case Op::Gt:
            return cmp > 0;
        case Op::Ge:
            return cmp >= 0;
    }
    return false;
}

bool IsText(const TableColumn& col) {
    return col.holding == Holding::Span && col.storage == StorageClass::Text;
}

bool IsNumber(const TableColumn& col) {
    return col.storage == StorageClass::Number && (col.isInt() || col.holding == Holding::Real);
}

// Why a run gives up: a value only SQLite's way takes.
struct Unsupported {};

// Whether the row's cell meets the term, as SQLite compares them: a null
// never does.
bool Passes(const Term& term, const TableColumn& col, size_t row) {
    if (col.isNull(row)) return false;
    const Constant& c = term.value;
    int cmp = 0;
    switch (c.kind) {
        case Constant::Kind::Text: {
            const char* data = nullptr;
            std::uint32_t length = 0;
            col.spanAt(row, data, length);
            cmp = CompareBytes(data, length, c.text.data(), c.text.size());
            break;
        }
        case Constant::Kind::Day: {
            const std::int64_t day = col.dayAt(row);
            if (day < kFirstDay || day > kLastSqlDay) throw Unsupported{};
            cmp = ThreeWay<std::int64_t>(day, c.i);
            break;
        }
        case Constant::Kind::Int:
            if (col.holding == Holding::Real) {
                const double v = col.realAt(row);
                if (std::isnan(v) || !ExactInDouble(c.i))
                    throw Unsupported{};
                cmp = ThreeWay(v, static_cast<double>(c.i));
            } else {
                cmp = ThreeWay(col.intAt(row), c.i);
            }
            break;
        case Constant::Kind::Real:
            if (col.holding == Holding::Real) {
                const double v = col.realAt(row);
                if (std::isnan(v)) throw Unsupported{};
                cmp = ThreeWay(v, c.d);
            } else {
                const std::int64_t v = col.intAt(row);
                if (!ExactInDouble(v)) throw Unsupported{};
                cmp = ThreeWay(static_cast<double>(v), c.d);
            }
            break;
    }
    return Holds(term.op, cmp);
}

// Whether the column's form is one a term of the constant's kind reads.
bool Fits(const Term& term, const TableColumn& col) {
    switch (term.value.kind) {
        case Constant::Kind::Text:
            return IsText(col);
        case Constant::Kind::Day:
            return col.holding == Holding::Day;
        default:
            return IsNumber(col);
    }
}

// One result cell as the direct way makes it.
struct Cell {
    union {
        std::int64_t i = 0;  // Int, Day
        double d;            // Real
        const char* text;    // Text
    };
    std::uint32_t length = 0;  // Text
    enum class Kind : std::uint8_t { Null, Int, Real, Text, Day } kind = Kind::Null;
};

// A column's cell as a result cell of the field type, as SQLite hands the
// value over and the result store takes it.
Cell CellOf(const TableColumn& col, size_t row, TFieldType type) {
    Cell c;
    if (col.isNull(row)) return c;
    if (col.isInt() && IsIntegerType(type)) {
        c.kind = Cell::Kind::Int;
        c.i = col.intAt(row);
    } else if (col.holding == Holding::Real && IsFloatType(type)) {
        c.kind = Cell::Kind::Real;
        c.d = col.realAt(row);
        if (std::isnan(c.d)) throw Unsupported{};
    } else if (col.holding == Holding::Day && type == ftDate) {
        c.kind = Cell::Kind::Day;
        c.i = col.dayAt(row);
        if (c.i < kFirstDay || c.i > kLastSqlDay) throw Unsupported{};
    } else if (IsText(col) && IsTextType(type)) {
        c.kind = Cell::Kind::Text;
        col.spanAt(row, c.text, c.length);
    } else {
        throw Unsupported{};
    }
    return c;
}

// SQLite's order of a result column's cells: nulls first, texts of a text
// field alphabetically (the emitted collation), the rest by value.
int CompareCells(const Cell& a, const Cell& b, bool alphabetic) {
    if (a.kind == Cell::Kind::Null || b.kind == Cell::Kind::Null)
        return ThreeWay(a.kind != Cell::Kind::Null, b.kind != Cell::Kind::Null);
    switch (a.kind) {
        case Cell::Kind::Int:
        case Cell::Kind::Day:
            if (b.kind == Cell::Kind::Real) return ThreeWay(static_cast<double>(a.i), b.d);
            return ThreeWay(a.i, b.i);
        case Cell::Kind::Real:
            if (b.kind == Cell::Kind::Int) return ThreeWay(a.d, static_cast<double>(b.i));
            return ThreeWay(a.d, b.d);
        default:
            return alphabetic ? CompareText({a.text, a.length}, {b.text, b.length})
                              : CompareBytes(a.text, a.length, b.text, b.length);
    }
}

// A number cell as a key whose unsigned order is the cells' order (both
// zeros alike); false for a text.
bool NumberKey(const Cell& c, std::uint64_t& key) {
    constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
    switch (c.kind) {
        case Cell::Kind::Int:
        case Cell::Kind::Day:
            key = static_cast<std::uint64_t>(c.i) ^ kSign;
            return true;
        case Cell::Kind::Real: {
            const double d = c.d == 0 ? 0.0 : c.d;
            std::uint64_t bits = 0;
            std::memcpy(&bits, &d, sizeof bits);
            key = (bits & kSign) != 0 ? ~bits : bits | kSign;
            return true;
        }
        default:
            return false;
    }
}

// The records (width cells each) in ORDER BY's order. The keys tell every
// record from every other, so no tie is left to settle. A first key of
// numbers (or nulls) of one kind is sorted by as a plain number, the rest
// by comparing cells.
void SortRecords(const ArrayPlan& plan, const std::vector<Cell>& cells,
                 std::vector<size_t>& order) {
    const size_t width = plan.items.size();
    const auto compare = [&](size_t x, size_t y, size_t from) {
        for (size_t k = from; k < plan.order.size(); ++k) {
            const OrderKey& key = plan.order[k];
            const int c = CompareCells(cells[x * width + key.item], cells[y * width + key.item],
                                       IsTextType(plan.items[key.item].type));
            if (c != 0) return key.descending ? c > 0 : c < 0;
        }
        return false;
    };
    const OrderKey& first = plan.order.front();
    struct Keyed {
        std::uint64_t key;  // nulls first, as 0 with null set
        bool notNull;
        size_t record;
    };
    std::vector<Keyed> keyed(order.size());
    Cell::Kind kind = Cell::Kind::Null;
    for (size_t r = 0; r < order.size(); ++r) {
        const Cell& c = cells[order[r] * width + first.item];
        keyed[r] = {0, c.kind != Cell::Kind::Null, order[r]};
        if (c.kind == Cell::Kind::Null) continue;
        if (kind != Cell::Kind::Null && c.kind != kind) kind = Cell::Kind::Text;
        if (kind == Cell::Kind::Null) kind = c.kind;
        if (kind == Cell::Kind::Text || !NumberKey(c, keyed[r].key)) {
            kind = Cell::Kind::Text;
            break;
        }
    }
    if (kind == Cell::Kind::Text) {
        std::sort(order.begin(), order.end(), [&](size_t x, size_t y) { return compare(x, y, 0); });
        return;
    }
    std::sort(keyed.begin(), keyed.end(), [&](const Keyed& x, const Keyed& y) {
        if (x.notNull != y.notNull || x.key != y.key) {
            const bool less = x.notNull != y.notNull ? !x.notNull : x.key < y.key;
            return first.descending ? !less : less;
        }
        return compare(x.record, y.record, 1);
    });
    for (size_t r = 0; r < order.size(); ++r) order[r] = keyed[r].record;
}

// The rows of the statement's tables that meet, as parallel row lists (one
// per table) in the order SQLite's loops meet them.
struct Tuples {
    std::vector<std::uint32_t> rows[2];
    size_t size() const { return rows[0].size(); }
};

// Live rows of table t that pass its terms, in record order.
std::vector<std::uint32_t> FilteredRows(const ArrayPlan& plan, const TableData& data, int t) {
    std::vector<const Term*> terms;
    for (const Term& term : plan.terms) {
        if (term.table != t) continue;
        if (!Fits(term, data.cells(term.column))) throw Unsupported{};
        terms.push_back(&term);
    }
    std::vector<std::uint32_t> rows;
    rows.reserve(static_cast<size_t>(data.slotCount()));
    const auto n = static_cast<size_t>(data.slotCount());
    for (size_t row = 0; row < n; ++row) {
        if (!data.isLive(static_cast<qint64>(row))) continue;
        bool pass = true;
        for (const Term* term : terms)
            if (!Passes(*term, data.cells(term->column), row)) {
                pass = false;
                break;
            }
        if (pass) rows.push_back(static_cast<std::uint32_t>(row));
    }
    return rows;
}

// A real that is a whole number within the integers' range, as one.
bool WholeReal(double d, std::int64_t& i) {
    if (!(d >= -9.2e18 && d <= 9.2e18) || std::floor(d) != d) return false;
    i = static_cast<std::int64_t>(d);
    return true;
}

// A number cell's value as an integer; false for a fraction.
bool WholeAt(const TableColumn& col, size_t row, std::int64_t& v) {
    if (col.isInt()) {
        v = col.intAt(row);
        return true;
    }
    const double d = col.realAt(row);
    if (std::isnan(d)) throw Unsupported{};
    return WholeReal(d, v);
}

// A link's key of a cell: numbers by value (a whole real as the integer),
// days by their number, texts by their bytes.
std::uint64_t KeyHash(const TableColumn& col, size_t row) {
    if (IsText(col)) {
        const char* data = nullptr;
        std::uint32_t length = 0;
        col.spanAt(row, data, length);
        std::uint64_t h = 0xcbf29ce484222325ULL ^ length;
        size_t k = 0;
        for (; k + 8 <= length; k += 8) {
            std::uint64_t w = 0;
            std::memcpy(&w, data + k, 8);
            h = MixHash(h ^ w);
        }
        std::uint64_t tail = 0;
        std::memcpy(&tail, data + k, length - k);
        return MixHash(h ^ tail);
    }
    if (col.holding == Holding::Real) {
        const double d = col.realAt(row);
        if (std::isnan(d)) throw Unsupported{};
        std::int64_t i = 0;
        if (WholeReal(d, i)) return MixHash(static_cast<std::uint64_t>(i));
        std::uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        return MixHash(bits ^ 0x9e3779b97f4a7c15ULL);
    }
    return MixHash(
        static_cast<std::uint64_t>(col.holding == Holding::Day ? col.dayAt(row) : col.intAt(row)));
}

// Equal as SQLite compares the two cells (neither null).
bool SameKey(const TableColumn& a, size_t ra, const TableColumn& b, size_t rb) {
    if (IsText(a)) {
        const char *x = nullptr, *y = nullptr;
        std::uint32_t lx = 0, ly = 0;
        a.spanAt(ra, x, lx);
        b.spanAt(rb, y, ly);
        return lx == ly && std::memcmp(x, y, lx) == 0;
    }
    if (a.holding == Holding::Day) return a.dayAt(ra) == b.dayAt(rb);
    const bool realA = a.holding == Holding::Real;
    const bool realB = b.holding == Holding::Real;
    if (realA && realB) return a.realAt(ra) == b.realAt(rb);
    if (!realA && !realB) return a.intAt(ra) == b.intAt(rb);
    std::int64_t i = 0;
    return WholeReal(realA ? a.realAt(ra) : b.realAt(rb), i) &&
           i == (realA ? b.intAt(rb) : a.intAt(ra));
}

// The rows of one side of a join by the value of a linked field, each
// value's in record order; nulls left out, as they match nothing.
class JoinIndex {
public:
    JoinIndex(const TableColumn& key, const TableColumn& probe,
              const std::vector<std::uint32_t>& rows)
        : key_(key), probe_(probe) {
        // Whole numbers of a range not much wider than their count are
        // found by value in a table, anything else by its hash.
        if (IsNumber(key) && IsNumber(probe)) {
            bool any = false;
            bool whole = true;
            for (const std::uint32_t row : rows) {
                if (key.isNull(row)) continue;
                std::int64_t v = 0;
                if (!WholeAt(key, row, v)) {
                    whole = false;
                    break;
                }
                low_ = any ? std::min(low_, v) : v;
                high_ = any ? std::max(high_, v) : v;
                any = true;
            }
            direct_ = any && whole &&
                      static_cast<std::uint64_t>(high_) - static_cast<std::uint64_t>(low_) <
                          4 * static_cast<std::uint64_t>(rows.size()) + 1024;
        }
        size_t slotCount = 16;
        if (direct_) {
            slotCount = offset(high_) + 1;
        } else {
            while (slotCount < rows.size() * 2) slotCount *= 2;
            mask_ = slotCount - 1;
        }
        // The rows by slot, each slot's in record order.
        std::vector<std::uint32_t> slotOf;
        std::vector<std::uint64_t> hashes;
        slotOf.reserve(rows.size());
        std::vector<std::uint32_t> kept;
        kept.reserve(rows.size());
        for (const std::uint32_t row : rows) {
            if (key.isNull(row)) continue;
            std::int64_t v = 0;
            if (direct_) {
                WholeAt(key, row, v);
                slotOf.push_back(static_cast<std::uint32_t>(offset(v)));
            } else {
                hashes.push_back(KeyHash(key, row));
                slotOf.push_back(static_cast<std::uint32_t>(hashes.back() & mask_));
            }
            kept.push_back(row);
        }
        start_.assign(slotCount + 1, 0);
        for (const std::uint32_t slot : slotOf) ++start_[slot + 1];
        for (size_t k = 1; k <= slotCount; ++k) start_[k] += start_[k - 1];
        rows_.resize(kept.size());
        if (!direct_) hashes_.resize(kept.size());
        std::vector<std::uint32_t> next(start_.begin(), start_.end() - 1);
        for (size_t k = 0; k < kept.size(); ++k) {
            const std::uint32_t at = next[slotOf[k]]++;
            rows_[at] = kept[k];
            if (!direct_) hashes_[at] = hashes[k];
        }
    }

    // Calls f with each row whose value equals the probe side's at row
    // (not null), in record order.
    template <typename F>
    void forEach(std::uint32_t row, F&& f) const {
        if (direct_) {
            // A fraction equals none of the whole numbers.
            std::int64_t v = 0;
            if (!WholeAt(probe_, row, v) || v < low_ || v > high_) return;
            const size_t slot = offset(v);
            for (std::uint32_t k = start_[slot]; k < start_[slot + 1]; ++k) f(rows_[k]);
            return;
        }
        const std::uint64_t h = KeyHash(probe_, row);
        const size_t slot = h & mask_;
        for (std::uint32_t k = start_[slot]; k < start_[slot + 1]; ++k)
            if (hashes_[k] == h && SameKey(key_, rows_[k], probe_, row)) f(rows_[k]);
    }

private:
    size_t offset(std::int64_t v) const {
        return static_cast<size_t>(static_cast<std::uint64_t>(v) -
                                   static_cast<std::uint64_t>(low_));
    }

    const TableColumn& key_;
    const TableColumn& probe_;
    bool direct_ = false;
    std::int64_t low_ = 0;
    std::int64_t high_ = 0;
    size_t mask_ = 0;
    std::vector<std::uint32_t> start_;  // per slot: where its rows start; one more
    std::vector<std::uint32_t> rows_;
    std::vector<std::uint64_t> hashes_;  // hashed: per row its hash
};

// The pairs of rows of the two tables whose linked fields are equal (a null
// matches nothing), in SQLite's loop order: the outer table's rows in
// record order, each with its inner rows in record order (in any order for
// an outer of -1).
Tuples Join(const ArrayPlan& plan, const std::vector<const TableData*>& data, int outer) {
    for (const Link& link : plan.links) {
        const TableColumn& a = data[0]->cells(link.column[0]);
        const TableColumn& b = data[1]->cells(link.column[1]);
        const bool numbers = IsNumber(a) && IsNumber(b);
        const bool texts = IsText(a) && IsText(b);
        const bool days = a.holding == Holding::Day && b.holding == Holding::Day;
        if (!numbers && !texts && !days) throw Unsupported{};
    }
    std::vector<std::uint32_t> rows[2] = {FilteredRows(plan, *data[0], 0),
                                          FilteredRows(plan, *data[1], 1)};
    // SQLite's outer table probes, so that the pairs come in its order;
    // without one, the table with fewer rows is the one indexed.
    const int build = outer >= 0 ? 1 - outer : (rows[0].size() <= rows[1].size() ? 0 : 1);
    const int probe = 1 - build;
    const Link& first = plan.links.front();
    const JoinIndex index(data[build]->cells(first.column[build]),
                          data[probe]->cells(first.column[probe]), rows[build]);
    const TableColumn& probeKey = data[probe]->cells(first.column[probe]);
    Tuples out;
    // As many pairs as the larger side has rows, where each row of it has
    // its one match.
    const size_t expected = std::max(rows[0].size(), rows[1].size());
    out.rows[0].reserve(expected);
    out.rows[1].reserve(expected);
    for (const std::uint32_t row : rows[probe]) {
        if (probeKey.isNull(row)) continue;
        index.forEach(row, [&](std::uint32_t match) {
            for (size_t l = 1; l < plan.links.size(); ++l) {
                const TableColumn& bc = data[build]->cells(plan.links[l].column[build]);
                const TableColumn& pc = data[probe]->cells(plan.links[l].column[probe]);
                if (bc.isNull(match) || pc.isNull(row) || !SameKey(bc, match, pc, row)) return;
            }
            out.rows[build].push_back(match);
            out.rows[probe].push_back(row);
        });
    }
    return out;
}

// Which of the two tables SQLite's plan loops over outside: the first
// table its plan scans or searches.
int OuterTable(const ArrayPlan& plan, const SqliteDatabase& db, const QString& sql) {
    try {
        SqliteStatement eqp(db, QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        while (eqp.step()) {
            const QString detail = eqp.columnText(3);
            if (!detail.startsWith(QLatin1String("SCAN ")) &&
                !detail.startsWith(QLatin1String("SEARCH ")))
                continue;
            const QString name = detail.section(u' ', 1, 1);
            for (size_t t = 0; t < plan.names.size(); ++t)
                if (plan.names[t] == name) return static_cast<int>(t);
            break;
        }
    } catch (const EDBEngineError&) {
        // Left to SQLite, which reports the fault itself.
    }
    throw Unsupported{};
}

// The aggregates of one item over the groups, fed in SQLite's order.
struct Accumulator {
    std::vector<std::int64_t> count;
    std::vector<std::int64_t> isum;
    std::vector<double> rsum;
    std::vector<char> real;           // some value was no integer: the sum is a double
    std::vector<std::uint32_t> best;  // MIN, MAX: the row of the best value
};

constexpr std::uint32_t kNoRow = 0xffffffffU;

// True when the cell at a beats the best at b (strictly: SQLite keeps the
// first of equal values).
bool Beats(const TableColumn& col, size_t a, size_t b, Agg agg) {
    int cmp = 0;
    if (IsText(col)) {
        const char *x = nullptr, *y = nullptr;
        std::uint32_t lx = 0, ly = 0;
        col.spanAt(a, x, lx);
        col.spanAt(b, y, ly);
        cmp = CompareText({x, lx}, {y, ly});
    } else if (col.holding == Holding::Real) {
        cmp = ThreeWay(col.realAt(a), col.realAt(b));
    } else if (col.holding == Holding::Day) {
        cmp = ThreeWay(col.dayAt(a), col.dayAt(b));
    } else {
        cmp = ThreeWay(col.intAt(a), col.intAt(b));
    }
    return agg == Agg::Min ? cmp < 0 : cmp > 0;
}

// The codes of a grouped field's groups in SQLite's order (nulls first,
// texts by their bytes).
std::shared_ptr<const GroupCodes> GroupCodesOf(const Field& g,
                                               const std::vector<const TableData*>& data,
                                               const Tuples& tuples) {
    const TableData& d = *data[static_cast<size_t>(g.table)];
    const TableColumn& col = d.cells(g.column);
    if (col.holding == Holding::Real) {
        // Zeros of both signs share a group, whose key SQLite takes from
        // one of its rows, and SQLite holds no NaN: left to SQLite.
        for (const std::uint32_t row : tuples.rows[g.table]) {
            const double v = col.realAt(row);
            if (!col.isNull(row) && (std::isnan(v) || (v == 0 && std::signbit(v))))
                throw Unsupported{};
        }
    }
    return d.groupCodes({SortKey{g.column, false}});
}

// Every field the plan reads is decoded (the statement's own columns are).
void RequireLoaded(const ArrayPlan& plan, const std::vector<const TableData*>& data) {
    for (size_t t = 0; t < plan.tables.size(); ++t)
        if (!data[t] || !data[t]->rowsRead()) throw Unsupported{};
    const auto need = [&data](int table, int column) {
        if (column >= 0 && !data[static_cast<size_t>(table)]->loaded(column)) throw Unsupported{};
    };
    for (const Term& t : plan.terms) need(t.table, t.column);
    for (const Link& l : plan.links) {
        need(0, l.column[0]);
        need(1, l.column[1]);
    }
    for (const Field& g : plan.groupBy) need(g.table, g.column);
    for (const Item& it : plan.items) need(it.table, it.column);
}

void Run(const ArrayPlan& plan, const std::vector<const TableData*>& data, const SqliteDatabase& db,
         const QString& sql, const std::function<void()>& replan, Result& result,
         qint64& blobBytes) {
    RequireLoaded(plan, data);
    // ---- the rows that meet
    Tuples tuples;
    if (plan.tables.size() == 1) {
        tuples.rows[0] = FilteredRows(plan, *data[0], 0);
    } else {
        // Only sums and extremes of reals depend on the order values come in.
        bool ordered = false;
        for (const Item& it : plan.items)
            ordered =
                ordered || it.agg == Agg::Sum || it.agg == Agg::Avg ||
                ((it.agg == Agg::Min || it.agg == Agg::Max) &&
                 data[static_cast<size_t>(it.table)]->cells(it.column).holding == Holding::Real);
        // The plan SQLite makes now, for the statement prepared now: its
        // tables' planning state (row counts, indexes) is that of this run.
        int outer = -1;
        if (ordered) {
            replan();
            outer = OuterTable(plan, db, sql);
        }
        tuples = Join(plan, data, outer);
    }
    const size_t n = tuples.size();
    // ---- the groups, numbered in SQLite's order of their keys, from each
    // grouped field's codes
    std::vector<std::uint32_t> groupOf(n, 0);
    std::vector<std::uint32_t> firstTuple;  // per group: kNoRow for a group no row is in
    // One grouped field: per group a row of its table that holds the key.
    std::shared_ptr<const GroupCodes> keyCodes;
    if (plan.groupBy.size() == 1) {
        // One field: its codes are the groups.
        const Field& g = plan.groupBy.front();
        const auto codes = GroupCodesOf(g, data, tuples);
        const auto& rows = tuples.rows[g.table];
        for (size_t i = 0; i < n; ++i) groupOf[i] = codes->code[rows[i]];
        firstTuple.assign(codes->firstRow.size(), kNoRow);
        keyCodes = codes;
    } else if (!plan.groupBy.empty()) {
        // Several: one number of mixed radix for them all.
        std::vector<std::uint64_t> composite(n, 0);
        std::uint64_t radix = 1;
        for (size_t k = plan.groupBy.size(); k-- > 0;) {
            const Field& g = plan.groupBy[k];
            const auto codes = GroupCodesOf(g, data, tuples);
            const std::uint64_t count = std::max<std::uint64_t>(1, codes->firstRow.size());
            if (radix > (std::uint64_t{1} << 62) / count) throw Unsupported{};
            const auto& rows = tuples.rows[g.table];
            for (size_t i = 0; i < n; ++i) composite[i] += codes->code[rows[i]] * radix;
            radix *= count;
        }
        // Dense numbers for those that occur, in order: marked in a table
        // where they are few enough, sorted otherwise.
        std::vector<std::uint64_t> keys;
        if (radix <= (std::uint64_t{1} << 24)) {
            std::vector<std::uint32_t> dense(static_cast<size_t>(radix), 0);
            for (size_t i = 0; i < n; ++i) dense[static_cast<size_t>(composite[i])] = 1;
            std::uint32_t next = 0;
            for (size_t k = 0; k < dense.size(); ++k) {
                if (dense[k] == 0) continue;
                dense[k] = next++;
                keys.push_back(k);
            }
            for (size_t i = 0; i < n; ++i) groupOf[i] = dense[static_cast<size_t>(composite[i])];
        } else {
            keys = composite;
            std::sort(keys.begin(), keys.end());
            keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
            std::unordered_map<std::uint64_t, std::uint32_t> dense;
            for (size_t g = 0; g < keys.size(); ++g)
                dense.emplace(keys[g], static_cast<std::uint32_t>(g));
            for (size_t i = 0; i < n; ++i) groupOf[i] = dense[composite[i]];
        }
        firstTuple.assign(keys.size(), kNoRow);
    } else {
        firstTuple.assign(1, kNoRow);
    }
    for (size_t i = n; i-- > 0;) firstTuple[groupOf[i]] = static_cast<std::uint32_t>(i);
    const size_t groups = firstTuple.size();
    // ---- the aggregates
    std::vector<Accumulator> acc(plan.items.size());
    for (size_t k = 0; k < plan.items.size(); ++k) {
        const Item& it = plan.items[k];
        Accumulator& a = acc[k];
        if (it.agg == Agg::Key) continue;
        a.count.assign(groups, 0);
        if (it.agg == Agg::CountStar) {
            for (size_t i = 0; i < n; ++i) ++a.count[groupOf[i]];
            continue;
        }
        const TableColumn& col = data[static_cast<size_t>(it.table)]->cells(it.column);
        const auto& rows = tuples.rows[it.table];
        switch (it.agg) {
            case Agg::Count:
                for (size_t i = 0; i < n; ++i) {
                    if (col.isNull(rows[i])) continue;
                    // A NaN reaches SQLite as a null.
                    if (col.holding == Holding::Real && std::isnan(col.realAt(rows[i])))
                        throw Unsupported{};
                    ++a.count[groupOf[i]];
                }
                break;
            case Agg::Sum:
            case Agg::Avg:
                // SQLite's sum: a double added up value by value, and for
                // integers an exact sum that fails on overflow.
                a.rsum.assign(groups, 0.0);
                a.isum.assign(groups, 0);
                a.real.assign(groups, col.holding == Holding::Real ? 1 : 0);
                if (col.holding == Holding::Real) {
                    for (size_t i = 0; i < n; ++i) {
                        if (col.isNull(rows[i])) continue;
                        const double v = col.realAt(rows[i]);
                        if (std::isnan(v)) throw Unsupported{};
                        ++a.count[groupOf[i]];
                        a.rsum[groupOf[i]] += v;
                    }
                } else if (col.isInt()) {
                    for (size_t i = 0; i < n; ++i) {
                        if (col.isNull(rows[i])) continue;
                        const std::int64_t v = col.intAt(rows[i]);
                        const std::uint32_t g = groupOf[i];
                        ++a.count[g];
                        a.rsum[g] += static_cast<double>(v);
                        // The overflow is SQLite's own error, raised by its way.
                        if (__builtin_add_overflow(a.isum[g], v, &a.isum[g]) && it.agg == Agg::Sum)
                            throw Unsupported{};
                    }
                } else {
                    throw Unsupported{};
                }
                break;
            case Agg::Min:
            case Agg::Max:
                a.best.assign(groups, kNoRow);
                if (!IsText(col) && col.holding != Holding::Real && col.holding != Holding::Day &&
                    !col.isInt())
                    throw Unsupported{};
                for (size_t i = 0; i < n; ++i) {
                    const std::uint32_t row = rows[i];
                    if (col.isNull(row)) continue;
                    if (col.holding == Holding::Real &&
                        (std::isnan(col.realAt(row)) ||
                         (col.realAt(row) == 0 && std::signbit(col.realAt(row)))))
                        throw Unsupported{};
                    std::uint32_t& best = a.best[groupOf[i]];
                    if (best == kNoRow || Beats(col, row, best, it.agg)) best = row;
                }
                break;
            default:
                break;
        }
    }
    // ---- the result rows: groups in order, each item's cell
    const size_t width = plan.items.size();
    std::vector<Cell> cells;
    cells.reserve(groups * width);
    size_t records = 0;
    for (size_t g = 0; g < groups; ++g) {
        // Without GROUP BY the one group is there even without rows.
        if (!plan.groupBy.empty() && firstTuple[g] == kNoRow) continue;
        ++records;
        for (size_t k = 0; k < width; ++k) {
            const Item& it = plan.items[k];
            const Accumulator& a = acc[k];
            Cell c;
            switch (it.agg) {
                case Agg::Key: {
                    const TableColumn& col = data[static_cast<size_t>(it.table)]->cells(it.column);
                    c = CellOf(
                        col,
                        keyCodes ? keyCodes->firstRow[g] : tuples.rows[it.table][firstTuple[g]],
                        it.type);
                    break;
                }
                case Agg::CountStar:
                case Agg::Count:
                    if (!IsIntegerType(it.type)) throw Unsupported{};
                    c.kind = Cell::Kind::Int;
                    c.i = a.count[g];
                    break;
                case Agg::Sum:
                    if (a.count[g] == 0) break;
                    if (a.real[g]) {
                        if (!IsFloatType(it.type)) throw Unsupported{};
                        c.kind = Cell::Kind::Real;
                        c.d = a.rsum[g];
                    } else if (IsIntegerType(it.type)) {
                        c.kind = Cell::Kind::Int;
                        c.i = a.isum[g];
                    } else if (IsFloatType(it.type)) {
                        c.kind = Cell::Kind::Real;
                        c.d = static_cast<double>(a.isum[g]);
                    } else {
                        throw Unsupported{};
                    }
                    break;
                case Agg::Avg:
                    if (a.count[g] == 0) break;
                    if (!IsFloatType(it.type)) throw Unsupported{};
                    c.kind = Cell::Kind::Real;
                    c.d = a.rsum[g] / static_cast<double>(a.count[g]);
                    break;
                case Agg::Min:
                case Agg::Max:
                    if (a.best[g] == kNoRow) break;
                    c = CellOf(data[static_cast<size_t>(it.table)]->cells(it.column), a.best[g],
                               it.type);
                    break;
            }
            cells.push_back(c);
        }
    }
    // ---- ORDER BY
    std::vector<size_t> order(records);
    for (size_t r = 0; r < records; ++r) order[r] = r;
    if (!plan.order.empty()) SortRecords(plan, cells, order);
    RecordStore& store = result.store();
    for (const size_t r : order) {
        store.begin();
        for (size_t k = 0; k < width; ++k) {
            const Cell& c = cells[r * width + k];
            switch (c.kind) {
                case Cell::Kind::Null:
                    store.addNull();
                    break;
                case Cell::Kind::Int:
                    store.addInt(c.i);
                    break;
                case Cell::Kind::Real:
                    store.addDouble(c.d);
                    break;
                case Cell::Kind::Day:
                    store.addDate(c.i);
                    break;
                case Cell::Kind::Text:
                    store.addText(c.text, c.length);
                    if (plan.items[k].type != ftString) blobBytes += c.length;
                    break;
            }
        }
        store.finish();
    }
}

}  // namespace

std::shared_ptr<const ArrayPlan> PlanArrayQuery(const Statement& statement,
                                                const Translation& translation,
                                                const FormatRules& rules,
                                                const SqliteDatabase& db) {
    if (statement.kind != StatementKind::Select || !statement.select || statement.paramCount > 0 ||
        translation.liveTable >= 0 || translation.sql.isEmpty())
        return nullptr;
    return Planner(*statement.select, translation, rules, db).plan();
}

const std::vector<int>& ArrayPlanTables(const ArrayPlan& plan) {
    return plan.tables;
}

bool RunArrayQuery(const ArrayPlan& plan, const std::vector<const TableData*>& data,
                   const SqliteDatabase& db, const QString& sql,
                   const std::function<void()>& replan, Result& result, qint64& blobBytes) {
    if (!g_enabled.load(std::memory_order_relaxed)) return false;
    try {
        Run(plan, data, db, sql, replan, result, blobBytes);
        g_answered.fetch_add(1, std::memory_order_relaxed);
        return true;
    } catch (const Unsupported&) {
        return false;
    }
}

void SetArrayQueriesEnabled(bool enabled) {
    g_enabled.store(enabled, std::memory_order_relaxed);
}

bool ArrayQueriesEnabled() {
    return g_enabled.load(std::memory_order_relaxed);
}

long ArrayQueriesAnswered() {
    return g_answered.load(std::memory_order_relaxed);
}

}  // namespace engine
