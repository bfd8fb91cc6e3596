// The QBE translator: the rows read into instances, the example elements
// bound and linked, values and conditions as expressions; and the road from
// OEM text to a prepared query.
#include "engine/qbe/QbeTranslator.h"

#include <map>
#include <numeric>

#include "engine/DriverConnection.h"
#include "engine/qbe/QbeCell.h"
#include "engine/qbe/QbeReader.h"
#include "engine/qbe/QbeSqlText.h"
#include "engine/qbe/QbeTranslatorImpl.h"
#include "rtl/Exceptions.h"
#include "rtl/FieldType.h"

namespace engine::qbe {
namespace {

// Consecutive skeletons of one table with the same rows continue each other:
// that is how a skeleton too wide for one line is written.
std::vector<Skeleton> MergeContinued(const std::vector<Skeleton>& tables) {
    // Compares with the last skeleton already in the result, so a table split over three or more
    // lines grows piece by piece. Orders with fields No and Date, followed by Orders with Total,
    // becomes one skeleton of three fields.
    std::vector<Skeleton> out;
    for (const Skeleton& s : tables) {
        if (!out.empty()) {
            Skeleton& last = out.back();
            // The row counts are compared first; the loop below relies on that when it indexes the
            // rows of both skeletons. A continuing row may leave its operation out or repeat it,
            // but a different one makes it a separate use of the table.
            bool continues = SameName(last.table, s.table) && last.rows.size() == s.rows.size();
            for (size_t r = 0; continues && r < s.rows.size(); ++r)
                continues = s.rows[r].op == RowOp::None || s.rows[r].op == last.rows[r].op;
            // A field that appears in both skeletons means that the table is used a second time,
            // as in a join with itself, so the two stay apart.
            for (const QString& f : s.fields) {
                for (const QString& g : last.fields) continues = continues && !SameName(f, g);
            }
            if (continues) {
                // Fields and cells must grow together and in the same order: later code finds the
                // field of cells[f] at fields[f].
                last.fields.insert(last.fields.end(), s.fields.begin(), s.fields.end());
                for (size_t r = 0; r < s.rows.size(); ++r)
                    last.rows[r].cells.insert(last.rows[r].cells.end(), s.rows[r].cells.begin(),
                                              s.rows[r].cells.end());
                continue;
            }
        }
        out.push_back(s);
    }
    return out;
}

// Said in the words of the query, before the statement would say it in its
// own ("T1.Nosuch at position 17").
void CheckFields(const std::vector<Skeleton>& skeletons, const FieldTypeLookup& fieldType) {
    // Without a lookup there is nothing to check against, and the names go through as written.
    if (!fieldType) return;
    for (const Skeleton& s : skeletons) {
        for (const QString& f : s.fields) {
            std::optional<TFieldType> type;
            try {
                type = fieldType(s.table, f);
            } catch (const EDBEngineError& e) {
                // The lookup raises for a table that does not exist; its message is raised again
                // with the line of the query. A missing field is the empty result handled below,
                // while a field of unknown type passes.
                FailLine(s.line, e.Message());
            }
            if (!type)
                FailLine(s.line, QStringLiteral("the table %1 has no field %2").arg(s.table, f));
        }
    }
}

}  // namespace

// Turns each row into an instance of its table with a correlation of its own, so two rows under
// one skeleton read the table twice, as T1 and T2. Field names are checked before the cells are
// parsed, so a wrong name is reported ahead of a wrong cell.
Translator::Translator(const QbeText& text, const TranslateOptions& options)
    : text_(text), options_(options), skeletons_(MergeContinued(text.tables)) {
    CheckFields(skeletons_, options_.fieldType);
    for (const Skeleton& s : skeletons_) {
        for (const Row& row : s.rows) {
            Instance in;
            // Points into skeletons_, which must therefore not be changed or reallocated while the
            // instances are in use.
            in.skeleton = &s;
            in.op = row.op;
            in.line = row.line;
            // Numbered over all skeletons together, so a correlation is unique in the whole query.
            in.correlation = QStringLiteral("T%1").arg(instances_.size() + 1);
            for (size_t f = 0; f < row.cells.size(); ++f) {
                try {
                    in.cells.push_back(ParseCell(row.cells[f]));
                } catch (const EDBEngineError& e) {
                    FailLine(row.line,
                             QStringLiteral("field %1: %2").arg(s.fields[f], e.Message()));
                }
            }
            instances_.push_back(std::move(in));
        }
    }
    // At first each instance is the root of its own group. This has to follow the loop, which
    // settles the number of instances, and come before bind(), which unites the groups.
    parent_.resize(instances_.size());
    std::iota(parent_.begin(), parent_.end(), size_t{0});
    bind();
}

Translated Translator::run() {
    Translated out;
    // One changing row is enough to make the whole query a change; the other rows then serve to
    // choose or supply data.
    const bool change = std::any_of(instances_.begin(), instances_.end(),
                                    [](const Instance& i) { return i.changes(); });
    out.statement = change ? changeStatement() : selectStatement();
    out.sql = StatementText(out.statement);
    return out;
}

// Works in three passes, and their order matters: plain elements are bound first, then the sets,
// and last the uses of elements in values. A value may thus use an element that is bound in a
// later row.
void Translator::bind() {
    // An INSERT row takes its values from the rows that bind the
    // elements; it binds none itself.
    for (size_t i = 0; i < instances_.size(); ++i) {
        if (instances_[i].op == RowOp::Insert || instances_[i].set()) continue;
        for (size_t f = 0; f < instances_[i].cells.size(); ++f) {
            const Cell& cell = instances_[i].cells[f];
            for (const QString& e : cell.elements) {
                // The first cell to hold an element binds it, and emplace leaves that entry alone
                // on later finds. If x stands in T1.No and then in T2.No, the second find records
                // a link from T2.No back to T1.No and puts both rows in one group. Lower-cased
                // keys make X and x the same element.
                const auto [it, added] = bindings_.emplace(e.toLower(), Binding{i, f});
                if (!added) {
                    links_.push_back({i, f, it->second});
                    unite(i, it->second.instance);
                }
            }
        }
    }
    bindSets();
    // Elements used in values link their row to the one that binds them.
    for (size_t i = 0; i < instances_.size(); ++i) {
        if (instances_[i].set()) continue;
        for (const Cell& cell : instances_[i].cells) {
            if (instances_[i].op == RowOp::Insert) {
                // An INSERT row binds nothing, so the elements in its cells must come from other
                // rows; binding() raises an error for one that does not. Uniting puts the new row
                // in the group of its sources.
                for (const QString& e : cell.elements)
                    unite(i, binding(e, instances_[i].line).instance);
            }
            for (const auto& alt : cell.alternatives) {
                // Besides grouping the rows, this finds unbound elements in conditions,
                // calculations and new values before a statement is built.
                for (const Condition& c : alt) linkTerm(c.value, i);
            }
            for (const Calc& c : cell.calcs) linkTerm(c.expr, i);
            if (cell.changes) linkTerm(cell.changeTo, i);
        }
    }
}

// Walks the whole term, so for x * (y + 1) the row is united with the rows that bind x and y.
void Translator::linkTerm(const Term& t, size_t i) {
    if (t.kind == Term::Kind::Element) unite(i, binding(t.text, instances_[i].line).instance);
    for (const Term& a : t.args) linkTerm(a, i);
}

// Looks the element up regardless of case. One that is known just as a set gets its own message,
// since it does exist but cannot be used as a single value.
const Binding& Translator::binding(const QString& element, int line) const {
    const auto it = bindings_.find(element.toLower());
    if (it == bindings_.end() && setBindings_.count(element.toLower()))
        FailLine(line, QStringLiteral("the example element %1 of a SET row stands for its set, "
                                      "which only ONLY, NO, EVERY and EXACTLY compare with")
                           .arg(element));
    if (it == bindings_.end())
        FailLine(line, QStringLiteral("the example element %1 is not bound to a field (write it "
                                      "alone in a field's cell)")
                           .arg(element));
    return it->second;
}

const QString& Translator::fieldName(const Binding& b) const {
    return instances_[b.instance].skeleton->fields[b.field];
}

// Qualifies by the row's correlation and not by the table name, which would be ambiguous when a
// table is used twice.
ExprPtr Translator::column(const Binding& b) const {
    return ColumnRef(instances_[b.instance].correlation, fieldName(b));
}

// Without a lookup, or for a field it does not find, the answer is no, and zeroBlank then leaves
// the column as it is.
bool Translator::isNumberField(const QString& table, const QString& field) const {
    if (!options_.fieldType) return false;
    const std::optional<TFieldType> type = options_.fieldType(table, field);
    return type && IsNumberType(*type);
}

ExprPtr Translator::zeroBlank(ExprPtr column, const Binding& b) const {
    if (!options_.blankAsZero ||
        !isNumberField(instances_[b.instance].skeleton->table, fieldName(b)))
        return column;
    auto e = Make(ExprKind::Function, QStringLiteral("COALESCE"));
    e->args.push_back(std::move(column));
    e->args.push_back(Make(ExprKind::Integer, QStringLiteral("0")));
    return e;
}

// constantAsText writes a number as a quoted string; zeroBlanks lets number columns count blank as
// 0. Both apply to the top of the term: operands of arithmetic are built with false and true,
// whatever the caller passed. A field compared with a bare element therefore keeps its blanks,
// while one inside a calculation may not.
ExprPtr Translator::term(const Term& t, int line, bool constantAsText, bool zeroBlanks) const {
    switch (t.kind) {
        case Term::Kind::Element: {
            const Binding& b = binding(t.text, line);
            return zeroBlanks ? zeroBlank(column(b), b) : column(b);
        }
        case Term::Kind::Variable: {
            // Checked here so that the error names the variable and its line; otherwise it would
            // surface later as a parameter without a value. The parameter keeps the spelling used
            // in the query.
            const bool known = std::any_of(options_.variables.begin(), options_.variables.end(),
                                           [&](const QString& v) { return SameName(v, t.text); });
            if (!known)
                FailLine(line, QStringLiteral("the tilde variable ~%1 has no value (no program "
                                              "variable or query parameter of that name)")
                                   .arg(t.text));
            return Make(ExprKind::Parameter, t.text);
        }
        case Term::Kind::Number:
            if (constantAsText) return Make(ExprKind::String, t.text);
            // A decimal point or an exponent makes the number a float, so 2.5 and 1e3 are floats
            // and 12 is an integer.
            return Make(t.text.contains(u'.') || t.text.contains(u'e', Qt::CaseInsensitive)
                            ? ExprKind::Float
                            : ExprKind::Integer,
                        t.text);
        case Term::Kind::Text:
            return Make(ExprKind::String, t.text);
        case Term::Kind::Blank:
            return Make(ExprKind::Null);
        // The day comes from the options and not from the clock, so several uses in one query
        // agree even when it is translated around midnight.
        case Term::Kind::Today: {
            auto e = Make(ExprKind::Cast);
            e->castType = ftDate;
            e->args.push_back(
                Make(ExprKind::String, options_.today.toString(QStringLiteral("yyyy-MM-dd"))));
            return e;
        }
        case Term::Kind::Negate: {
            std::vector<ExprPtr> args;
            args.push_back(term(t.args[0], line, false, true));
            return Op(ExprKind::Unary, QStringLiteral("-"), std::move(args));
        }
        case Term::Kind::Binary:
            return Binary(QString(t.op), term(t.args[0], line, false, true),
                          term(t.args[1], line, false, true));
    }
    return nullptr;
}

// Builds a readable name such as Price * ~rate, with an element replaced by the name of its field.
// Nested operations get no parentheses, so the result is a name and not an expression to read
// back.
QString Translator::termName(const Term& t, int line) const {
    switch (t.kind) {
        case Term::Kind::Element:
            return fieldName(binding(t.text, line));
        case Term::Kind::Number:
        case Term::Kind::Text:
            return t.text;
        case Term::Kind::Today:
            return QStringLiteral("Today");
        case Term::Kind::Variable:
            return u'~' + t.text;
        case Term::Kind::Blank:
            return QStringLiteral("Blank");
        case Term::Kind::Negate:
            return u'-' + termName(t.args[0], line);
        case Term::Kind::Binary:
            return termName(t.args[0], line) + u' ' + t.op + u' ' + termName(t.args[1], line);
    }
    return {};
}

// Takes over the field expression and moves it into the result, so a caller with several
// conditions on one field has to build a new column for each.
ExprPtr Translator::condition(const Condition& c, ExprPtr field, const QString& table,
                              int line) const {
    switch (c.kind) {
        case CondKind::Compare:
            return Binary(c.op, std::move(field), term(c.value, line, true));
        case CondKind::Pattern:
        case CondKind::Like: {
            // The engine matches a date as its stored text, not as the
            // pattern's reader wrote it.
            if (options_.fieldType) {
                // An unknown field gives an empty optional, which equals none of the three types,
                // and so passes.
                const std::optional<TFieldType> type = options_.fieldType(table, field->text);
                if (type == ftDate || type == ftTime || type == ftDateTime)
                    Unsupported(line,
                                QStringLiteral("%1 on the date or time field %2")
                                    .arg(c.kind == CondKind::Like ? QStringLiteral("\"like\"")
                                                                  : QStringLiteral("wildcards"),
                                         field->text));
            }
            bool escape = false;
            // A quoted "like" value has no wildcards: each character stands
            // for itself.
            const QString pattern = c.kind == CondKind::Like && c.pattern.isEmpty()
                                        ? LiteralPattern(c.value.text, escape)
                                        : LikePattern(c.pattern, escape);
            std::vector<ExprPtr> args;
            // Both sides are put in upper case, which makes the match ignore case. The field is
            // moved away here, so the type check above has to read its name first.
            args.push_back(Upper(std::move(field)));
            args.push_back(Upper(Make(ExprKind::String, pattern)));
            // Added when building the pattern has set the escape flag; without it the statement
            // gets no ESCAPE clause.
            if (escape) args.push_back(Make(ExprKind::String, QStringLiteral("\\")));
            auto e = Op(ExprKind::Like, {}, std::move(args));
            e->negated = c.negated;
            return e;
        }
        case CondKind::Blank:
        case CondKind::NotBlank:
            return IsBlank(std::move(field), c.kind == CondKind::NotBlank);
    }
    return nullptr;
}

// Gives one expression for each cell that has conditions, leaving the caller to join them.
// Conditions within an alternative are joined by AND, the alternatives by OR: [>5, <10] and [=20]
// on F become (F > '5' AND F < '10') OR F = '20'. A row without conditions gives an empty list.
std::vector<ExprPtr> Translator::rowConditions(size_t i, const QString& correlation) const {
    const Instance& in = instances_[i];
    // An empty correlation stands for the row's own; another name lets the same conditions be
    // written against a second use of the table.
    const QString& name = correlation.isEmpty() ? in.correlation : correlation;
    std::vector<ExprPtr> out;
    for (size_t f = 0; f < in.cells.size(); ++f) {
        const Cell& cell = in.cells[f];
        std::vector<ExprPtr> alternatives;
        for (const auto& alt : cell.alternatives) {
            std::vector<ExprPtr> all;
            for (const Condition& c : alt)
                all.push_back(condition(c, ColumnRef(name, in.skeleton->fields[f]),
                                        in.skeleton->table, in.line));
            alternatives.push_back(Fold(std::move(all), "AND"));
        }
        if (!alternatives.empty()) out.push_back(Fold(std::move(alternatives), "OR"));
    }
    return out;
}

// Collects the rows that are linked directly or through others. With rows 0, 1 and 2, of which 0
// and 2 are linked, the result is {0, 2} and {1}: groups stand in the order of their first row,
// and rows keep their order within them.
std::vector<std::vector<size_t>> Translator::components() {
    std::vector<std::vector<size_t>> out;
    std::map<size_t, size_t> index;
    for (size_t i = 0; i < instances_.size(); ++i) {
        if (instances_[i].set()) continue;  // a SET row only defines its sets
        // The size of out before the insertion is the position the new group will get, so the map
        // leads from a root to its group.
        const auto [it, added] = index.emplace(root(i), out.size());
        if (added) out.emplace_back();
        out[it->second].push_back(i);
    }
    return out;
}

bool Translator::anyPlus() const {
    for (const Instance& in : instances_) {
        for (const Cell& c : in.cells) {
            if (c.check == Check::Plus) return true;
        }
    }
    return false;
}

ExprPtr Translator::aggregate(Summary summary, bool unique, const Instance& in,
                              size_t field) const {
    auto e = Make(ExprKind::Function, SummaryFunction(summary));
    e->distinct = unique;
    // The index comes from the address, so the instance passed in must be an element of instances_
    // itself; a copy would give a meaningless number.
    const size_t i = static_cast<size_t>(&in - instances_.data());
    // Blanks are replaced inside the summary, so with blankAsZero a blank number counts as a 0 in
    // an average and is not skipped.
    e->args.push_back(zeroBlank(ColumnRef(in.correlation, in.skeleton->fields[field]), {i, field}));
    return e;
}

bool Translator::hasOuter(const Instance& in) {
    return std::any_of(in.cells.begin(), in.cells.end(), [](const Cell& c) { return c.outer; });
}

// Fills in the table and its correlation, the same one column() uses as qualifier. Join kind and
// condition stay at their defaults for the caller to set.
FromItem Translator::fromItem(size_t i) const {
    FromItem item;
    item.table = std::make_unique<TableRef>();
    item.table->name = instances_[i].skeleton->table;
    item.table->correlation = instances_[i].correlation;
    return item;
}

// A link is stored with the row that repeats an element, so asking for the row that bound it does
// not return that link, and no equality is written twice. An element repeated within one row gives
// a condition between two fields of that row.
std::vector<ExprPtr> Translator::linksOf(size_t i) const {
    std::vector<ExprPtr> out;
    for (const Link& l : links_) {
        if (l.instance == i)
            out.push_back(Binary(QStringLiteral("="), column({l.instance, l.field}), column(l.to)));
    }
    return out;
}

// The translator lives just for this call, so the tree it returns has to own its parts.
Translated ToStatement(const QbeText& text, const TranslateOptions& options) {
    return Translator(text, options).run();
}

namespace {

using ColumnsOf = std::function<std::vector<ColumnDef>(const QString& table)>;

// Several conditions on one table's fields ask for its columns once.
FieldTypeLookup CachedLookup(ColumnsOf columnsOf) {
    // Held by a shared pointer because the lookup is copied along with the options; the copies
    // then share one cache. Names are kept as spelled, so Orders and orders are read separately.
    auto known = std::make_shared<std::map<QString, std::vector<ColumnDef>>>();
    return [known, columnsOf = std::move(columnsOf)](const QString& table, const QString& field) {
        auto it = known->find(table);
        // When reading the columns raises an error, nothing is stored and the next call tries
        // again. What has been stored stays for the life of the lookup, so a table altered
        // meanwhile still shows its former fields.
        if (it == known->end()) it = known->emplace(table, columnsOf(table)).first;
        for (const ColumnDef& c : it->second) {
            if (SameName(c.name, field)) return std::optional<TFieldType>(c.type);
        }
        return std::optional<TFieldType>();
    };
}

}  // namespace

// Keeps a reference to the catalogue, which must outlive the lookup and its copies. The same holds
// for the connection in the overload below.
FieldTypeLookup FieldTypesOf(TableCatalog& catalog) {
    return CachedLookup(
        [&catalog](const QString& table) { return catalog.openTable(table)->columns(); });
}

FieldTypeLookup FieldTypesOf(DriverConnection& connection) {
    return CachedLookup(
        [&connection](const QString& table) { return connection.tableColumns(table); });
}

QString QbeStatementText(DriverConnection& connection, QByteArrayView oem, const QString& folder,
                         TranslateOptions options) {
    // A lookup given by the caller takes precedence. The options are a copy, so the one set here
    // does not reach the caller's and ends with this call, before the connection can go away.
    if (!options.fieldType) options.fieldType = FieldTypesOf(connection);
    return ToStatement(ReadQbe(oem, folder), options).sql;
}

std::unique_ptr<PreparedQuery> PrepareQbe(DriverConnection& connection, QByteArrayView oem,
                                          const QString& folder, const TranslateOptions& options) {
    // Tilde variables are still :name parameters in the prepared text; their values are no part of
    // the translation.
    return connection.prepare(QbeStatementText(connection, oem, folder, options));
}

}  // namespace engine::qbe
