// The QBE translator. Every row of every skeleton is one instance of its
// table; rows that share example elements form one question (a SELECT whose
// FROM lists their instances and whose WHERE joins them); several questions
// with the same answer fields are joined by UNION, as Paradox answers rows
// of a table that are not linked as alternatives.
#include "engine/QbeTranslator.h"

#include <map>
#include <numeric>

#include "engine/Connection.h"
#include "engine/QbeCell.h"
#include "engine/QbeReader.h"
#include "engine/QbeSqlText.h"
#include "rtl/Exceptions.h"

namespace engine::qbe {
namespace {

[[noreturn]] void FailLine(int line, const QString& what) {
    throw EDBEngineError(QStringLiteral("QBE text, line %1: %2").arg(line).arg(what));
}

[[noreturn]] void Unsupported(int line, const QString& construct) {
    FailLine(line, QStringLiteral("QBE construct not supported: %1").arg(construct));
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// ---- syntax tree pieces -------------------------------------------------------

ExprPtr Make(ExprKind kind, const QString& text = {}) {
    auto e = std::make_unique<Expr>(kind, 0);
    e->text = text;
    return e;
}

ExprPtr ColumnRef(const QString& correlation, const QString& field) {
    auto e = Make(ExprKind::Column, field);
    e->qualifier = correlation;
    e->quotedName = true;
    return e;
}

ExprPtr Op(ExprKind kind, const QString& op, std::vector<ExprPtr> args) {
    auto e = Make(kind);
    e->op = op;
    e->args = std::move(args);
    return e;
}

ExprPtr Binary(const QString& op, ExprPtr a, ExprPtr b) {
    std::vector<ExprPtr> args;
    args.push_back(std::move(a));
    args.push_back(std::move(b));
    return Op(ExprKind::Binary, op, std::move(args));
}

ExprPtr Upper(ExprPtr a) {
    auto e = Make(ExprKind::Function, QStringLiteral("UPPER"));
    e->args.push_back(std::move(a));
    return e;
}

// Joins the parts with op; null for no parts.
ExprPtr Fold(std::vector<ExprPtr> parts, const char* op) {
    ExprPtr out;
    for (auto& p : parts) {
        if (!p) continue;
        out = out ? Binary(QLatin1String(op), std::move(out), std::move(p)) : std::move(p);
    }
    return out;
}

// Paradox's ".." and "@" as a LIKE pattern; escape tells whether "\" marks
// literal "%", "_" or "\" in it.
QString LikePattern(const QString& pattern, bool& escape) {
    QString out;
    escape = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'.' && i + 1 < pattern.size() && pattern[i + 1] == u'.') {
            out += u'%';
            ++i;
        } else if (c == u'@') {
            out += u'_';
        } else if (c == u'%' || c == u'_' || c == u'\\') {
            out += u'\\';
            out += c;
            escape = true;
        } else {
            out += c;
        }
    }
    return out;
}

QString SummaryName(Summary s) {
    switch (s) {
        case Summary::Sum:
            return QStringLiteral("Sum");
        case Summary::Average:
            return QStringLiteral("Average");
        case Summary::Count:
            return QStringLiteral("Count");
        case Summary::Min:
            return QStringLiteral("Min");
        case Summary::Max:
            return QStringLiteral("Max");
        case Summary::None:
            break;
    }
    return {};
}

QString SummaryFunction(Summary s) {
    return s == Summary::Average ? QStringLiteral("AVG") : SummaryName(s).toUpper();
}

// Consecutive skeletons of one table with the same rows continue each other:
// that is how a skeleton too wide for one line is written.
std::vector<Skeleton> MergeContinued(const std::vector<Skeleton>& tables) {
    std::vector<Skeleton> out;
    for (const Skeleton& s : tables) {
        if (!out.empty()) {
            Skeleton& last = out.back();
            bool continues = SameName(last.table, s.table) && last.rows.size() == s.rows.size();
            for (size_t r = 0; continues && r < s.rows.size(); ++r)
                continues = s.rows[r].op == RowOp::None || s.rows[r].op == last.rows[r].op;
            for (const QString& f : s.fields) {
                for (const QString& g : last.fields) continues = continues && !SameName(f, g);
            }
            if (continues) {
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

struct Instance {
    const Skeleton* skeleton = nullptr;
    RowOp op = RowOp::None;
    int line = 0;
    QString correlation;
    std::vector<Cell> cells;

    bool changes() const {
        return op == RowOp::Insert || op == RowOp::Delete ||
               std::any_of(cells.begin(), cells.end(), [](const Cell& c) { return c.changes; });
    }
};

struct Binding {
    size_t instance = 0;
    size_t field = 0;
};

// An example element met again after its binding: the two fields are equal.
struct Link {
    size_t instance = 0;
    size_t field = 0;
    Binding to;
};

struct AnswerColumn {
    QString name;
    QString table;  // empty for CALC fields
    QString field;
    bool descending = false;
    ExprPtr expr;
};

class Translator {
public:
    Translator(const QbeText& text, const TranslateOptions& options)
        : text_(text), options_(options), skeletons_(MergeContinued(text.tables)) {
        for (const Skeleton& s : skeletons_) {
            for (const Row& row : s.rows) {
                Instance in;
                in.skeleton = &s;
                in.op = row.op;
                in.line = row.line;
                in.correlation = QStringLiteral("T%1").arg(instances_.size() + 1);
                for (size_t f = 0; f < row.cells.size(); ++f) {
                    try {
                        in.cells.push_back(ParseCell(row.cells[f]));
                    } catch (const EDBEngineError& e) {
                        FailLine(row.line,
                                 QStringLiteral("field %1: %2").arg(s.fields[f], e.Message()));
                    }
                }
                if (in.op == RowOp::Set) Unsupported(in.line, QStringLiteral("SET row"));
                instances_.push_back(std::move(in));
            }
        }
        parent_.resize(instances_.size());
        std::iota(parent_.begin(), parent_.end(), size_t{0});
        bind();
    }

    Translated run() {
        Translated out;
        const bool change = std::any_of(instances_.begin(), instances_.end(),
                                        [](const Instance& i) { return i.changes(); });
        out.statement = change ? changeStatement() : selectStatement();
        out.sql = StatementText(out.statement);
        return out;
    }

private:
    // ---- example elements -----------------------------------------------------

    size_t root(size_t i) {
        while (parent_[i] != i) i = parent_[i] = parent_[parent_[i]];
        return i;
    }
    void unite(size_t a, size_t b) { parent_[root(a)] = root(b); }

    void bind() {
        // An INSERT row takes its values from the rows that bind the
        // elements; it binds none itself.
        for (size_t i = 0; i < instances_.size(); ++i) {
            if (instances_[i].op == RowOp::Insert) continue;
            for (size_t f = 0; f < instances_[i].cells.size(); ++f) {
                const Cell& cell = instances_[i].cells[f];
                for (const QString& e : cell.elements) {
                    const auto [it, added] = bindings_.emplace(e.toLower(), Binding{i, f});
                    if (!added) {
                        links_.push_back({i, f, it->second});
                        unite(i, it->second.instance);
                    }
                }
            }
        }
        // Elements used in values link their row to the one that binds them.
        for (size_t i = 0; i < instances_.size(); ++i) {
            for (const Cell& cell : instances_[i].cells) {
                if (instances_[i].op == RowOp::Insert) {
                    for (const QString& e : cell.elements)
                        unite(i, binding(e, instances_[i].line).instance);
                }
                for (const auto& alt : cell.alternatives) {
                    for (const Condition& c : alt) linkTerm(c.value, i);
                }
                for (const Calc& c : cell.calcs) linkTerm(c.expr, i);
                if (cell.changes) linkTerm(cell.changeTo, i);
            }
        }
    }
    void linkTerm(const Term& t, size_t i) {
        if (t.kind == Term::Kind::Element) unite(i, binding(t.text, instances_[i].line).instance);
        for (const Term& a : t.args) linkTerm(a, i);
    }
    const Binding& binding(const QString& element, int line) const {
        const auto it = bindings_.find(element.toLower());
        if (it == bindings_.end())
            FailLine(line,
                     QStringLiteral("the example element %1 is not bound to a field (write it "
                                    "alone in a field's cell)")
                         .arg(element));
        return it->second;
    }
    const QString& fieldName(const Binding& b) const {
        return instances_[b.instance].skeleton->fields[b.field];
    }
    ExprPtr column(const Binding& b) const {
        return ColumnRef(instances_[b.instance].correlation, fieldName(b));
    }

    // ---- values and conditions ------------------------------------------------

    // Constants compared with or assigned to a field go as quoted text, which
    // the engine reads in the field's type; inside arithmetic they are numbers.
    ExprPtr term(const Term& t, int line, bool constantAsText) const {
        switch (t.kind) {
            case Term::Kind::Element:
                return column(binding(t.text, line));
            case Term::Kind::Number:
                if (constantAsText) return Make(ExprKind::String, t.text);
                return Make(t.text.contains(u'.') || t.text.contains(u'e', Qt::CaseInsensitive)
                                ? ExprKind::Float
                                : ExprKind::Integer,
                            t.text);
            case Term::Kind::Text:
                return Make(ExprKind::String, t.text);
            case Term::Kind::Today: {
                auto e = Make(ExprKind::Cast);
                e->castType = ftDate;
                e->args.push_back(
                    Make(ExprKind::String, options_.today.toString(QStringLiteral("yyyy-MM-dd"))));
                return e;
            }
            case Term::Kind::Negate: {
                std::vector<ExprPtr> args;
                args.push_back(term(t.args[0], line, false));
                return Op(ExprKind::Unary, QStringLiteral("-"), std::move(args));
            }
            case Term::Kind::Binary:
                return Binary(QString(t.op), term(t.args[0], line, false),
                              term(t.args[1], line, false));
        }
        return nullptr;
    }

    QString termName(const Term& t, int line) const {
        switch (t.kind) {
            case Term::Kind::Element:
                return fieldName(binding(t.text, line));
            case Term::Kind::Number:
            case Term::Kind::Text:
                return t.text;
            case Term::Kind::Today:
                return QStringLiteral("Today");
            case Term::Kind::Negate:
                return u'-' + termName(t.args[0], line);
            case Term::Kind::Binary:
                return termName(t.args[0], line) + u' ' + t.op + u' ' + termName(t.args[1], line);
        }
        return {};
    }

    ExprPtr condition(const Condition& c, ExprPtr field, int line) const {
        switch (c.kind) {
            case CondKind::Compare:
                return Binary(c.op, std::move(field), term(c.value, line, true));
            case CondKind::Pattern: {
                bool escape = false;
                std::vector<ExprPtr> args;
                args.push_back(Upper(std::move(field)));
                args.push_back(Upper(Make(ExprKind::String, LikePattern(c.pattern, escape))));
                if (escape) args.push_back(Make(ExprKind::String, QStringLiteral("\\")));
                auto e = Op(ExprKind::Like, {}, std::move(args));
                e->negated = c.negated;
                return e;
            }
            case CondKind::Blank:
            case CondKind::NotBlank: {
                std::vector<ExprPtr> args;
                args.push_back(std::move(field));
                auto e = Op(ExprKind::IsNull, {}, std::move(args));
                e->negated = c.kind == CondKind::NotBlank;
                return e;
            }
            case CondKind::Like:
                Unsupported(line, QStringLiteral("\"like\" (similar spelling)"));
        }
        return nullptr;
    }

    // What the row's cells ask of its fields, joined by AND.
    std::vector<ExprPtr> rowConditions(size_t i) const {
        const Instance& in = instances_[i];
        std::vector<ExprPtr> out;
        for (size_t f = 0; f < in.cells.size(); ++f) {
            const Cell& cell = in.cells[f];
            std::vector<ExprPtr> alternatives;
            for (const auto& alt : cell.alternatives) {
                std::vector<ExprPtr> all;
                for (const Condition& c : alt)
                    all.push_back(
                        condition(c, ColumnRef(in.correlation, in.skeleton->fields[f]), in.line));
                alternatives.push_back(Fold(std::move(all), "AND"));
            }
            if (!alternatives.empty()) out.push_back(Fold(std::move(alternatives), "OR"));
        }
        return out;
    }

    // ---- selection ----------------------------------------------------------------

    std::vector<std::vector<size_t>> components() {
        std::vector<std::vector<size_t>> out;
        std::map<size_t, size_t> index;
        for (size_t i = 0; i < instances_.size(); ++i) {
            const auto [it, added] = index.emplace(root(i), out.size());
            if (added) out.emplace_back();
            out[it->second].push_back(i);
        }
        return out;
    }

    bool anyPlus() const {
        for (const Instance& in : instances_) {
            for (const Cell& c : in.cells) {
                if (c.check == Check::Plus) return true;
            }
        }
        return false;
    }

    static ExprPtr aggregate(Summary summary, bool unique, const QString& correlation,
                             const QString& field) {
        auto e = Make(ExprKind::Function, SummaryFunction(summary));
        e->distinct = unique;
        e->args.push_back(ColumnRef(correlation, field));
        return e;
    }

    static bool hasOuter(const Instance& in) {
        return std::any_of(in.cells.begin(), in.cells.end(), [](const Cell& c) { return c.outer; });
    }

    FromItem fromItem(size_t i) const {
        FromItem item;
        item.table = std::make_unique<TableRef>();
        item.table->name = instances_[i].skeleton->table;
        item.table->correlation = instances_[i].correlation;
        return item;
    }

    // The equalities of the elements the row meets again after their binding.
    std::vector<ExprPtr> linksOf(size_t i) const {
        std::vector<ExprPtr> out;
        for (const Link& l : links_) {
            if (l.instance == i)
                out.push_back(
                    Binary(QStringLiteral("="), column({l.instance, l.field}), column(l.to)));
        }
        return out;
    }

    // "!" keeps every record of its row's table: that table LEFT JOIN the
    // other, whose links and conditions go into ON. Two tables at most.
    void outerJoin(Select& s, const std::vector<size_t>& comp, size_t kept) const {
        const int line = instances_[kept].line;
        if (comp.size() < 2)
            FailLine(line, QStringLiteral("the outer join \"!\" links no other row"));
        if (comp.size() > 2)
            Unsupported(line, QStringLiteral("outer join \"!\" over more than two tables"));
        const size_t other = comp[0] == kept ? comp[1] : comp[0];
        if (hasOuter(instances_[other]))
            Unsupported(line, QStringLiteral("outer join \"!\" on both sides"));
        s.from.push_back(fromItem(kept));
        FromItem joined = fromItem(other);
        joined.join = JoinKind::Left;
        std::vector<ExprPtr> on = linksOf(kept);
        for (auto& c : linksOf(other)) on.push_back(std::move(c));
        for (auto& c : rowConditions(other)) on.push_back(std::move(c));
        joined.on = Fold(std::move(on), "AND");
        s.from.push_back(std::move(joined));
        s.where = Fold(rowConditions(kept), "AND");
    }

    std::unique_ptr<Select> question(const std::vector<size_t>& comp, bool plus,
                                     std::vector<AnswerColumn>& columns) {
        auto s = std::make_unique<Select>();
        const auto outer = std::find_if(comp.begin(), comp.end(),
                                        [&](size_t i) { return hasOuter(instances_[i]); });
        if (outer != comp.end()) {
            outerJoin(*s, comp, *outer);
        } else {
            std::vector<ExprPtr> where;
            for (const size_t i : comp) {
                s->from.push_back(fromItem(i));
                for (auto& c : linksOf(i)) where.push_back(std::move(c));
                for (auto& c : rowConditions(i)) where.push_back(std::move(c));
            }
            s->where = Fold(std::move(where), "AND");
        }

        // Checked fields first in the order of the skeletons, then CALC fields.
        std::vector<AnswerColumn> calcs;
        std::vector<ExprPtr> having;
        bool summary = false;
        bool expression = false;
        int firstLine = instances_[comp.front()].line;
        for (const size_t i : comp) {
            const Instance& in = instances_[i];
            for (size_t f = 0; f < in.cells.size(); ++f) {
                const Cell& cell = in.cells[f];
                const QString& field = in.skeleton->fields[f];
                if (cell.check == Check::Group)
                    Unsupported(in.line, QStringLiteral("CheckGroup outside a SET query"));
                if (cell.check != Check::None) {
                    AnswerColumn a;
                    a.name = cell.as.isEmpty() ? field : cell.as;
                    a.table = in.skeleton->table;
                    a.field = field;
                    a.descending = cell.check == Check::Descending;
                    a.expr = ColumnRef(in.correlation, field);
                    columns.push_back(std::move(a));
                }
                for (const GroupCondition& g : cell.groupConditions) {
                    summary = true;
                    having.push_back(Binary(g.op,
                                            aggregate(g.summary, g.unique, in.correlation, field),
                                            term(g.value, in.line, true)));
                }
                for (const Calc& c : cell.calcs) {
                    AnswerColumn a;
                    if (c.summary != Summary::None) {
                        summary = true;
                        a.name = SummaryName(c.summary) + QStringLiteral(" of ") + field;
                        a.expr = aggregate(c.summary, c.unique, in.correlation, field);
                    } else {
                        expression = true;
                        a.name = termName(c.expr, in.line);
                        a.expr = term(c.expr, in.line, false);
                    }
                    if (!c.as.isEmpty()) a.name = c.as;
                    calcs.push_back(std::move(a));
                }
            }
        }
        if (summary && expression)
            Unsupported(firstLine, QStringLiteral("CALC expressions together with summaries"));
        if (columns.empty() && calcs.empty())
            FailLine(firstLine,
                     QStringLiteral("the row checks no field and is linked to no row that does"));
        s->having = Fold(std::move(having), "AND");
        if (summary) {
            for (const AnswerColumn& a : columns)
                s->groupBy.push_back(ColumnRef(a.expr->qualifier, a.field));
        }
        for (auto& c : calcs) columns.push_back(std::move(c));
        s->distinct = !plus && !summary;
        applyFieldOrder(columns);
        for (const AnswerColumn& a : columns) {
            SelectItem item;
            item.expr = clone(*a.expr);
            if (a.name != a.field || a.table.isEmpty()) item.alias = a.name;
            s->items.push_back(std::move(item));
        }
        return s;
    }

    static ExprPtr clone(const Expr& e) {
        auto c = std::make_unique<Expr>(e.kind, e.pos);
        c->text = e.text;
        c->qualifier = e.qualifier;
        c->quotedName = e.quotedName;
        c->op = e.op;
        c->negated = e.negated;
        c->distinct = e.distinct;
        c->castType = e.castType;
        for (const auto& a : e.args) c->args.push_back(clone(*a));
        return c;
    }

    static qsizetype findColumn(const std::vector<AnswerColumn>& columns, const FieldRef& ref) {
        if (ref.position > 0)
            return ref.position <= static_cast<int>(columns.size()) ? ref.position - 1 : -1;
        for (size_t k = 0; k < columns.size(); ++k) {
            if (!columns[k].table.isEmpty() && SameName(columns[k].table, ref.table) &&
                SameName(columns[k].field, ref.field))
                return static_cast<qsizetype>(k);
        }
        return -1;
    }

    static QString refText(const FieldRef& ref) {
        return ref.position > 0 ? QString::number(ref.position)
                                : QStringLiteral("%1->\"%2\"").arg(ref.table, ref.field);
    }

    void applyFieldOrder(std::vector<AnswerColumn>& columns) const {
        if (text_.fieldOrder.empty()) return;
        std::vector<AnswerColumn> ordered;
        std::vector<bool> taken(columns.size(), false);
        for (const FieldRef& ref : text_.fieldOrder) {
            const qsizetype k = findColumn(columns, ref);
            if (k < 0 || taken[static_cast<size_t>(k)])
                throw EDBEngineError(
                    QStringLiteral("QBE text: FIELDORDER names %1, which is no answer field")
                        .arg(refText(ref)));
            taken[static_cast<size_t>(k)] = true;
            ordered.push_back(std::move(columns[static_cast<size_t>(k)]));
        }
        for (size_t k = 0; k < columns.size(); ++k) {
            if (!taken[k]) ordered.push_back(std::move(columns[k]));
        }
        columns = std::move(ordered);
    }

    bool anySummary() const {
        for (const Instance& in : instances_) {
            for (const Cell& c : in.cells) {
                if (!c.groupConditions.empty()) return true;
                for (const Calc& k : c.calcs) {
                    if (k.summary != Summary::None) return true;
                }
            }
        }
        return false;
    }

    static QStringList itemsText(const Select& s) {
        QStringList out;
        for (const SelectItem& item : s.items)
            out << ExpressionText(*item.expr) + u' ' + item.alias;
        return out;
    }

    [[noreturn]] void otherFields(const std::vector<std::vector<size_t>>& comps, size_t k) const {
        FailLine(instances_[comps[k].front()].line,
                 QStringLiteral("the row asks for other answer fields than line %1; rows that are "
                                "not linked by example elements must check the same fields")
                     .arg(instances_[comps.front().front()].line));
    }

    Statement selectStatement() {
        const bool plus = anyPlus();
        const auto comps = components();
        Statement st;
        st.kind = StatementKind::Select;
        std::vector<AnswerColumn> first;
        const bool oneTable =
            std::all_of(comps.begin(), comps.end(), [&](const std::vector<size_t>& c) {
                return c.size() == 1 &&
                       instances_[c.front()].skeleton == instances_[comps.front().front()].skeleton;
            });
        if (oneTable) {
            // Rows of one table that are alternatives: one instance, their
            // conditions joined by OR, so that each record answers once.
            for (const auto& c : comps) instances_[c.front()].correlation = QStringLiteral("T1");
            std::vector<ExprPtr> wheres;
            bool everything = false;
            QStringList items;
            for (size_t k = 0; k < comps.size(); ++k) {
                std::vector<AnswerColumn> columns;
                auto s = question(comps[k], plus, columns);
                everything = everything || !s->where;
                wheres.push_back(std::move(s->where));
                if (k == 0) {
                    items = itemsText(*s);
                    first = std::move(columns);
                    st.select = std::move(s);
                } else if (itemsText(*s) != items) {
                    otherFields(comps, k);
                }
            }
            st.select->where = everything ? nullptr : Fold(std::move(wheres), "OR");
        } else {
            // Alternatives over several tables: a UNION of the questions.
            if (comps.size() > 1 && plus)
                Unsupported(instances_[comps[1].front()].line,
                            QStringLiteral("CheckPlus in alternative rows over several tables"));
            if (comps.size() > 1 && anySummary())
                Unsupported(instances_[comps[1].front()].line,
                            QStringLiteral("summaries in alternative rows over several tables"));
            Select* last = nullptr;
            for (size_t k = 0; k < comps.size(); ++k) {
                std::vector<AnswerColumn> columns;
                auto s = question(comps[k], plus, columns);
                if (!last) {
                    first = std::move(columns);
                    st.select = std::move(s);
                    last = st.select.get();
                    continue;
                }
                bool same = columns.size() == first.size();
                for (size_t c = 0; same && c < columns.size(); ++c)
                    same = SameName(columns[c].name, first[c].name);
                if (!same) otherFields(comps, k);
                last->unionNext = std::move(s);
                last = last->unionNext.get();
            }
        }
        order(*st.select, first, plus);
        return st;
    }

    // The SORT line, else every answer field left to right (a CheckPlus
    // answer keeps the order of the records).
    void order(Select& s, const std::vector<AnswerColumn>& columns, bool plus) const {
        std::vector<std::pair<size_t, bool>> keys;
        if (!text_.sort.empty()) {
            for (const FieldRef& ref : text_.sort) {
                const qsizetype k = findColumn(columns, ref);
                if (k < 0)
                    throw EDBEngineError(
                        QStringLiteral("QBE text: SORT names %1, which is no answer field")
                            .arg(refText(ref)));
                keys.emplace_back(static_cast<size_t>(k),
                                  columns[static_cast<size_t>(k)].descending);
            }
        } else if (!plus) {
            for (size_t k = 0; k < columns.size(); ++k) keys.emplace_back(k, columns[k].descending);
        }
        for (const auto& [k, descending] : keys) {
            OrderItem o;
            o.expr = Make(ExprKind::Integer, QString::number(k + 1));
            o.descending = descending;
            s.orderBy.push_back(std::move(o));
        }
    }

    // ---- changes ------------------------------------------------------------------

    // The links and conditions of a change row's linked rows: a SELECT over
    // them, correlated with the changed row.
    std::unique_ptr<Select> linkedRows(const std::vector<size_t>& others) const {
        auto s = std::make_unique<Select>();
        const auto isOther = [&](size_t i) {
            return std::find(others.begin(), others.end(), i) != others.end();
        };
        std::vector<ExprPtr> where;
        for (const size_t i : others) {
            s->from.push_back(fromItem(i));
            for (auto& c : rowConditions(i)) where.push_back(std::move(c));
        }
        for (const Link& l : links_) {
            if (isOther(l.instance) || isOther(l.to.instance))
                where.push_back(
                    Binary(QStringLiteral("="), column({l.instance, l.field}), column(l.to)));
        }
        s->where = Fold(std::move(where), "AND");
        return s;
    }

    static ExprPtr exists(std::unique_ptr<Select> s) {
        SelectItem one;
        one.expr = Make(ExprKind::Integer, QStringLiteral("1"));
        s->items.push_back(std::move(one));
        auto e = Make(ExprKind::Exists);
        e->select = std::move(s);
        return e;
    }

    // What must hold of a changed row: its own cells and, when other rows are
    // linked to it, that they have a match.
    ExprPtr changedRowCondition(size_t i, const std::vector<size_t>& others) const {
        std::vector<ExprPtr> all = rowConditions(i);
        for (const Link& l : links_) {
            if (l.instance == i && l.to.instance == i)
                all.push_back(
                    Binary(QStringLiteral("="), column({l.instance, l.field}), column(l.to)));
        }
        if (!others.empty()) all.push_back(exists(linkedRows(others)));
        return Fold(std::move(all), "AND");
    }

    bool usesOthers(const Term& t, size_t i, int line) const {
        if (t.kind == Term::Kind::Element && binding(t.text, line).instance != i) return true;
        return std::any_of(t.args.begin(), t.args.end(),
                           [&](const Term& a) { return usesOthers(a, i, line); });
    }

    Statement changeStatement() {
        std::vector<size_t> changed;
        for (size_t i = 0; i < instances_.size(); ++i) {
            const Instance& in = instances_[i];
            for (const Cell& c : in.cells) {
                if (c.check != Check::None)
                    FailLine(in.line,
                             QStringLiteral("a query that changes a table checks no field"));
                if (!c.groupConditions.empty() || !c.calcs.empty())
                    Unsupported(in.line, QStringLiteral(
                                             "summaries and CALC in a query that changes a table"));
            }
            if (hasOuter(in))
                Unsupported(in.line,
                            QStringLiteral("outer join \"!\" in a query that changes a table"));
            if (!in.changes()) continue;
            if (!changed.empty() && instances_[changed.front()].skeleton != in.skeleton)
                Unsupported(in.line, QStringLiteral("changes to several tables in one query"));
            changed.push_back(i);
        }
        // Each change row with the rows linked to it.
        std::vector<std::vector<size_t>> others(instances_.size());
        for (const auto& comp : components()) {
            std::vector<size_t> inComp;
            for (const size_t i : comp) {
                if (instances_[i].changes()) inComp.push_back(i);
            }
            if (inComp.empty())
                FailLine(instances_[comp.front()].line,
                         QStringLiteral("the row is linked to no row that changes the table"));
            if (inComp.size() > 1)
                Unsupported(instances_[inComp[1]].line,
                            QStringLiteral("change rows linked to each other by example elements"));
            for (const size_t i : comp) {
                if (i != inComp.front()) others[inComp.front()].push_back(i);
            }
        }
        const Instance& first = instances_[changed.front()];
        const auto kindOf = [](const Instance& in) {
            return in.op == RowOp::Insert   ? StatementKind::Insert
                   : in.op == RowOp::Delete ? StatementKind::Delete
                                            : StatementKind::Update;
        };
        Statement st;
        st.kind = kindOf(first);
        for (const size_t i : changed) {
            if (kindOf(instances_[i]) != st.kind)
                Unsupported(instances_[i].line,
                            QStringLiteral("several kinds of change in one query"));
        }
        auto target = std::make_unique<TableRef>();
        target->name = first.skeleton->table;
        if (st.kind != StatementKind::Insert) {
            // One target: every change row's fields are the target's.
            // A linked row that was first in the text gives its name up.
            target->correlation = QStringLiteral("T1");
            for (Instance& in : instances_) {
                if (in.correlation == target->correlation) in.correlation = QStringLiteral("T0");
            }
            for (const size_t i : changed) instances_[i].correlation = target->correlation;
        }
        st.targets.push_back(std::move(target));
        if (st.kind == StatementKind::Insert) {
            insertRows(st, changed, others);
        } else if (st.kind == StatementKind::Delete) {
            std::vector<ExprPtr> rows;
            bool everything = false;
            for (const size_t i : changed) {
                auto cond = changedRowCondition(i, others[i]);
                everything = everything || !cond;
                rows.push_back(std::move(cond));
            }
            if (!everything) st.where = Fold(std::move(rows), "OR");
        } else {
            if (changed.size() > 1)
                Unsupported(instances_[changed[1]].line,
                            QStringLiteral("CHANGETO in several rows"));
            const size_t i = changed.front();
            const Instance& in = instances_[i];
            for (size_t f = 0; f < in.cells.size(); ++f) {
                if (!in.cells[f].changes) continue;
                SetItem set;
                set.column = ColumnRef(in.correlation, in.skeleton->fields[f]);
                set.value = term(in.cells[f].changeTo, in.line, true);
                if (usesOthers(in.cells[f].changeTo, i, in.line)) {
                    // The new value comes from the linked rows' match.
                    auto sub = linkedRows(others[i]);
                    SelectItem item;
                    item.expr = std::move(set.value);
                    sub->items.push_back(std::move(item));
                    set.value = Make(ExprKind::Subquery);
                    set.value->select = std::move(sub);
                }
                st.sets.push_back(std::move(set));
            }
            st.where = changedRowCondition(i, others[i]);
        }
        return st;
    }

    // A cell of an INSERT row: a constant, or one example element that
    // brings the value from a linked row.
    ExprPtr insertValue(const Cell& c, const QString& field, int line) const {
        if (c.elements.size() == 1 && c.alternatives.empty() && c.calcs.empty() && !c.changes)
            return column(binding(c.elements.front(), line));
        const bool plain = c.elements.empty() && c.calcs.empty() && !c.changes &&
                           c.alternatives.size() == 1 && c.alternatives.front().size() == 1 &&
                           c.alternatives.front().front().kind == CondKind::Compare &&
                           c.alternatives.front().front().op == QLatin1String("=");
        if (!plain)
            FailLine(line, QStringLiteral("field %1: an INSERT row holds a value or one example "
                                          "element in each field")
                               .arg(field));
        return term(c.alternatives.front().front().value, line, true);
    }

    void insertRows(Statement& st, const std::vector<size_t>& rows,
                    const std::vector<std::vector<size_t>>& others) const {
        const Skeleton& s = *instances_[rows.front()].skeleton;
        std::vector<size_t> fields;
        for (size_t f = 0; f < s.fields.size(); ++f) {
            for (const size_t i : rows) {
                if (!instances_[i].cells[f].empty()) {
                    fields.push_back(f);
                    break;
                }
            }
        }
        if (fields.empty())
            FailLine(instances_[rows.front()].line,
                     QStringLiteral("the INSERT row holds no value"));
        for (const size_t f : fields) st.insertColumns.push_back(ColumnRef({}, s.fields[f]));
        for (const size_t i : rows) {
            const Instance& in = instances_[i];
            std::vector<ExprPtr> values;
            for (const size_t f : fields) {
                const Cell& c = in.cells[f];
                values.push_back(c.empty() ? Make(ExprKind::Null)
                                           : insertValue(c, s.fields[f], in.line));
            }
            if (others[i].empty()) {
                st.insertRows.push_back(std::move(values));
                continue;
            }
            // Values from linked rows: INSERT ... SELECT, one record per match.
            if (rows.size() > 1)
                Unsupported(instances_[rows[1]].line,
                            QStringLiteral("several INSERT rows with values from other rows"));
            st.select = linkedRows(others[i]);
            st.select->distinct = true;
            for (auto& v : values) {
                SelectItem item;
                item.expr = std::move(v);
                st.select->items.push_back(std::move(item));
            }
        }
    }

    const QbeText& text_;
    const TranslateOptions& options_;
    std::vector<Skeleton> skeletons_;
    std::vector<Instance> instances_;
    std::map<QString, Binding> bindings_;
    std::vector<Link> links_;
    std::vector<size_t> parent_;
};

}  // namespace

Translated ToStatement(const QbeText& text, const TranslateOptions& options) {
    return Translator(text, options).run();
}

std::unique_ptr<Query> PrepareQbe(Connection& connection, QByteArrayView oem, const QString& folder,
                                  const TranslateOptions& options) {
    const Translated t = ToStatement(ReadQbe(oem, folder), options);
    return connection.prepare(t.sql);
}

}  // namespace engine::qbe
