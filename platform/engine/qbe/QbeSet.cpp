// Set queries: a SET row defines a set, the values its example element
// takes in the records that meet the row's conditions (and those of the SET
// rows it is linked to by other elements); "only", "no",
// "every" and "exactly" in another row compare each group of that row's
// records with the set. A group is the records that agree on the row's
// checked, CheckGroup and linked fields. The comparisons become NOT EXISTS
// and counting subqueries correlated with the group, the set an IN list
// read once; blanks are members of no set.
#include <algorithm>

#include "engine/qbe/QbeTranslatorImpl.h"
#include "rtl/Exceptions.h"

namespace engine::qbe {
namespace {

// The select's condition gains the part.
void Also(Select& s, ExprPtr part) {
    std::vector<ExprPtr> all;
    all.push_back(std::move(s.where));
    all.push_back(std::move(part));
    s.where = Fold(std::move(all), "AND");
}

bool UsesElements(const Term& t) {
    return t.kind == Term::Kind::Element ||
           std::any_of(t.args.begin(), t.args.end(), [](const Term& a) { return UsesElements(a); });
}

}  // namespace

void Translator::bindSets() {
    for (size_t i = 0; i < instances_.size(); ++i) {
        const Instance& in = instances_[i];
        if (!in.set()) continue;
        bool defines = false;
        for (size_t f = 0; f < in.cells.size(); ++f) {
            const Cell& cell = in.cells[f];
            const QString& field = in.skeleton->fields[f];
            if (cell.check != Check::None)
                FailLine(in.line, QStringLiteral("field %1: a SET row defines a set and checks no "
                                                 "field")
                                      .arg(field));
            if (!cell.calcs.empty() || !cell.groupConditions.empty() || !cell.sets.empty() ||
                cell.changes || cell.outer)
                Unsupported(in.line, QStringLiteral("field %1: CALC, summaries, set comparisons, "
                                                    "CHANGETO or \"!\" in a SET row")
                                         .arg(field));
            for (const auto& alt : cell.alternatives) {
                for (const Condition& c : alt) {
                    if (UsesElements(c.value))
                        Unsupported(in.line,
                                    QStringLiteral("field %1: example elements in the conditions "
                                                   "of a SET row")
                                        .arg(field));
                }
            }
            for (const QString& e : cell.elements) {
                defines = true;
                const QString key = e.toLower();
                if (bindings_.count(key))
                    Unsupported(in.line, QStringLiteral("the example element %1 both in a SET row "
                                                        "and in another row")
                                             .arg(e));
                const auto [it, added] = setBindings_.emplace(key, Binding{i, f});
                if (!added) {
                    // The same element again: the set is over a join.
                    setLinks_.push_back({i, f, it->second});
                    unite(i, it->second.instance);
                }
            }
        }
        if (!defines)
            FailLine(in.line, QStringLiteral("the SET row defines no set (write an example "
                                             "element in the field whose values make the set)"));
    }
    // Every set is compared with somewhere, and only through a comparison.
    std::map<QString, bool> used;
    for (const Instance& in : instances_) {
        if (in.set()) continue;
        if (in.changes() && in.compares())
            Unsupported(in.line, QStringLiteral("set queries that change a table"));
        for (const Cell& cell : in.cells) {
            for (const SetComparison& c : cell.sets) {
                setBinding(c.element, in.line);
                used[c.element.toLower()] = true;
            }
        }
    }
    // Each group of linked SET rows defines at least one set that is used.
    std::map<size_t, bool> compared;
    for (const auto& [element, b] : setBindings_)
        compared[root(b.instance)] = compared[root(b.instance)] || used.count(element) > 0;
    for (const auto& [element, b] : setBindings_) {
        if (!compared[root(b.instance)])
            FailLine(instances_[b.instance].line,
                     QStringLiteral("the set of the example element %1 is compared with nowhere "
                                    "(write ONLY, NO, EVERY or EXACTLY %1 in another row)")
                         .arg(element));
    }
}

const Binding& Translator::setBinding(const QString& element, int line) const {
    const auto it = setBindings_.find(element.toLower());
    if (it == setBindings_.end())
        FailLine(line,
                 QStringLiteral("the example element %1 of a set comparison is defined by no SET "
                                "row")
                     .arg(element));
    return it->second;
}

QString Translator::freshCorrelation(const char* prefix) const {
    return QLatin1String(prefix) + QString::number(++subqueries_);
}

std::vector<size_t> Translator::groupFields(size_t i) const {
    std::vector<size_t> out;
    const Instance& in = instances_[i];
    for (size_t f = 0; f < in.cells.size(); ++f) {
        const Cell& cell = in.cells[f];
        if (cell.sets.empty() && (cell.check != Check::None || !cell.elements.empty()))
            out.push_back(f);
    }
    return out;
}

std::unique_ptr<Select> Translator::groupMembers(size_t i, QString& correlation,
                                                 unsigned blankKeys) const {
    const Instance& in = instances_[i];
    correlation = freshCorrelation("U");
    auto s = std::make_unique<Select>();
    s->from.push_back(fromItem(i));
    s->from.back().table->correlation = correlation;
    std::vector<ExprPtr> where;
    const std::vector<size_t> keys = groupFields(i);
    for (size_t k = 0; k < keys.size(); ++k) {
        const QString& field = in.skeleton->fields[keys[k]];
        if (blankKeys & (1u << k)) {
            where.push_back(IsBlank(ColumnRef(correlation, field)));
        } else {
            where.push_back(Binary(QStringLiteral("="), ColumnRef(correlation, field),
                                   ColumnRef(in.correlation, field)));
        }
    }
    for (auto& c : rowConditions(i, correlation)) where.push_back(std::move(c));
    s->where = Fold(std::move(where), "AND");
    return s;
}

std::unique_ptr<Select> Translator::setValues(const Binding& set, QString& correlation) const {
    auto s = std::make_unique<Select>();
    std::map<size_t, QString> names;  // the SET rows of the set and their correlations
    std::vector<ExprPtr> where;
    for (size_t i = 0; i < instances_.size(); ++i) {
        if (!instances_[i].set() || rootOf(i) != rootOf(set.instance)) continue;
        const QString& name = names[i] = freshCorrelation("S");
        s->from.push_back(fromItem(i));
        s->from.back().table->correlation = name;
        for (auto& c : rowConditions(i, name)) where.push_back(std::move(c));
    }
    for (const Link& l : setLinks_) {
        if (!names.count(l.instance)) continue;
        where.push_back(Binary(QStringLiteral("="),
                               ColumnRef(names[l.instance], fieldName({l.instance, l.field})),
                               ColumnRef(names[l.to.instance], fieldName(l.to))));
    }
    correlation = names[set.instance];
    where.push_back(IsBlank(ColumnRef(correlation, fieldName(set)), true));
    s->where = Fold(std::move(where), "AND");
    return s;
}

ExprPtr Translator::setConditions(size_t i) const {
    if (!instances_[i].compares()) return nullptr;
    const std::vector<size_t> keys = groupFields(i);
    // Blanks group with blanks, which "=" does not say, and an OR in the
    // subqueries would make them a scan of the table for every record. So
    // each way the group fields can be blank or filled has its own branch:
    // in it the filled fields are looked up by "=" and the blank ones are no
    // correlation at all.
    constexpr size_t kMaxKeys = 4;
    if (keys.size() > kMaxKeys)
        Unsupported(
            instances_[i].line,
            QStringLiteral("set comparisons in groups of more than %1 fields").arg(kMaxKeys));
    std::vector<ExprPtr> branches;
    for (unsigned blank = 0; blank < (1u << keys.size()); ++blank) {
        std::vector<ExprPtr> all;
        for (size_t k = 0; k < keys.size(); ++k) {
            const QString& field = instances_[i].skeleton->fields[keys[k]];
            all.push_back(
                IsBlank(ColumnRef(instances_[i].correlation, field), (blank & (1u << k)) == 0));
        }
        all.push_back(setComparisons(i, blank));
        branches.push_back(Fold(std::move(all), "AND"));
    }
    return Fold(std::move(branches), "OR");
}

ExprPtr Translator::setComparisons(size_t i, unsigned blankKeys) const {
    const Instance& in = instances_[i];
    // The set as "value IN (SELECT ...)": the subquery is not correlated, so
    // the engine reads the set once, not once per record.
    const auto inSet = [&](ExprPtr value, const Binding& set, bool negated) {
        QString v;
        auto values = setValues(set, v);
        SelectItem item;
        item.expr = ColumnRef(v, fieldName(set));
        values->items.push_back(std::move(item));
        auto e = Make(ExprKind::InSelect);
        e->args.push_back(std::move(value));
        e->select = std::move(values);
        e->negated = negated;
        return e;
    };
    const auto countDistinct = [](std::unique_ptr<Select> s, ExprPtr value) {
        auto count = Make(ExprKind::Function, QStringLiteral("COUNT"));
        count->distinct = true;
        count->args.push_back(std::move(value));
        SelectItem item;
        item.expr = std::move(count);
        s->items.push_back(std::move(item));
        auto e = Make(ExprKind::Subquery);
        e->select = std::move(s);
        return e;
    };
    std::vector<ExprPtr> all;
    for (size_t f = 0; f < in.cells.size(); ++f) {
        const QString& field = in.skeleton->fields[f];
        for (const SetComparison& c : in.cells[f].sets) {
            const Binding& set = setBinding(c.element, in.line);
            const bool only = c.op == SetOp::Only || c.op == SetOp::Exactly;
            const bool every = c.op == SetOp::Every || c.op == SetOp::Exactly;
            if (only || c.op == SetOp::No) {
                // No member of the group with a value outside (ONLY) or in
                // (NO) the set.
                QString u;
                auto members = groupMembers(i, u, blankKeys);
                if (only) Also(*members, IsBlank(ColumnRef(u, field), true));
                Also(*members, inSet(ColumnRef(u, field), set, only));
                all.push_back(Not(exists(std::move(members))));
            }
            if (every) {
                // As many of the set's values among the group's as the set has.
                QString u, v;
                auto members = groupMembers(i, u, blankKeys);
                Also(*members, inSet(ColumnRef(u, field), set, false));
                auto values = setValues(set, v);
                all.push_back(Binary(
                    QStringLiteral("="), countDistinct(std::move(members), ColumnRef(u, field)),
                    countDistinct(std::move(values), ColumnRef(v, fieldName(set)))));
            }
        }
    }
    return Fold(std::move(all), "AND");
}

}  // namespace engine::qbe
