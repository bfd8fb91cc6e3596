// Selection queries: each group of linked rows becomes a SELECT of its
// checked and CALC fields, a record per group when summaries or CheckGroup
// fields (grouped by, not shown) ask for groups, and with the conditions of
// its set comparisons; alternative rows of one table are joined by OR,
// alternatives over several tables by UNION; FIELDORDER and SORT give the
// answer's field order and sort order.
#include <algorithm>
#include <functional>

#include "engine/qbe/QbeSqlText.h"
#include "engine/qbe/QbeTranslatorImpl.h"
#include "rtl/Exceptions.h"

namespace engine::qbe {

// The marked row is the preserved side: its table goes first in FROM and the other is attached
// with LEFT, so a record of the marked table survives without a partner. Raises for a row linked
// to nothing, for a group of more than two rows and for marks on both rows.
void Translator::outerJoin(Select& s, const std::vector<size_t>& comp, size_t kept) const {
    const int line = instances_[kept].line;
    if (comp.size() < 2) FailLine(line, QStringLiteral("the outer join \"!\" links no other row"));
    if (comp.size() > 2)
        Unsupported(line, QStringLiteral("outer join \"!\" over more than two tables"));
    // The size checks above leave exactly two entries, so the one that is not kept is the other.
    const size_t other = comp[0] == kept ? comp[1] : comp[0];
    if (hasOuter(instances_[other]))
        Unsupported(line, QStringLiteral("outer join \"!\" on both sides"));
    s.from.push_back(fromItem(kept));
    FromItem joined = fromItem(other);
    joined.join = JoinKind::Left;
    // Links and the other row's own conditions must sit in ON. In WHERE they would be tested after
    // the join, where an unmatched record has blanks in the joined fields, and would drop the very
    // records the outer join keeps.
    std::vector<ExprPtr> on = linksOf(kept);
    for (auto& c : linksOf(other)) on.push_back(std::move(c));
    for (auto& c : rowConditions(other)) on.push_back(std::move(c));
    joined.on = Fold(std::move(on), "AND");
    s.from.push_back(std::move(joined));
    // The kept row's conditions belong in WHERE: in ON they would merely blank the joined side and
    // let through kept records that fail them.
    s.where = Fold(rowConditions(kept), "AND");
}

// Builds the SELECT for one group of linked rows. The columns come back in final answer order and
// with final names; selectStatement compares them between alternatives and hands the first set to
// order().
std::unique_ptr<Select> Translator::question(const std::vector<size_t>& comp, bool plus,
                                             std::vector<AnswerColumn>& columns) {
    auto s = std::make_unique<Select>();
    const auto outer =
        std::find_if(comp.begin(), comp.end(), [&](size_t i) { return hasOuter(instances_[i]); });
    if (outer != comp.end()) {
        for (const size_t i : comp) {
            if (instances_[i].compares())
                Unsupported(instances_[i].line,
                            QStringLiteral("set comparisons together with the outer join \"!\""));
        }
        outerJoin(*s, comp, *outer);
    } else {
        std::vector<ExprPtr> where;
        for (const size_t i : comp) {
            s->from.push_back(fromItem(i));
            for (auto& c : linksOf(i)) where.push_back(std::move(c));
            for (auto& c : rowConditions(i)) where.push_back(std::move(c));
            where.push_back(setConditions(i));
        }
        // setConditions gives nullptr for a row without set comparisons, so the list can hold null
        // entries here. A result of null means the question has no condition at all, which
        // selectStatement tests for.
        s->where = Fold(std::move(where), "AND");
    }

    // Checked fields first in the order of the skeletons, then CALC fields.
    std::vector<AnswerColumn> calcs;
    std::vector<ExprPtr> groups;  // CheckGroup: grouped by, not shown
    std::vector<ExprPtr> having;
    bool summary = false;
    // The pointers lead into the cells of instances_, so those must not be changed or moved before
    // the check further down has run.
    std::vector<std::pair<const Term*, int>> expressions;  // CALC expressions and their lines
    int firstLine = instances_[comp.front()].line;
    for (const size_t i : comp) {
        const Instance& in = instances_[i];
        for (size_t f = 0; f < in.cells.size(); ++f) {
            const Cell& cell = in.cells[f];
            const QString& field = in.skeleton->fields[f];
            if (cell.check != Check::None && !cell.sets.empty())
                FailLine(in.line, QStringLiteral("field %1: a field compared with a set is no "
                                                 "answer field and no group field")
                                      .arg(field));
            if (cell.check == Check::Group) {
                groups.push_back(ColumnRef(in.correlation, field));
            } else if (cell.check != Check::None) {
                AnswerColumn a;
                a.name = cell.as.isEmpty() ? field : cell.as;
                a.table = in.skeleton->table;
                a.field = field;
                a.descending = cell.check == Check::Descending;
                a.expr = ColumnRef(in.correlation, field);
                columns.push_back(std::move(a));
            }
            // A condition on a summary makes this a grouped query even when no summary is shown:
            // the flag leads to GROUP BY and turns DISTINCT off.
            for (const GroupCondition& g : cell.groupConditions) {
                summary = true;
                having.push_back(Binary(g.op, aggregate(g.summary, g.unique, in, f),
                                        term(g.value, in.line, true)));
            }
            for (const Calc& c : cell.calcs) {
                AnswerColumn a;
                if (c.summary != Summary::None) {
                    summary = true;
                    a.name = SummaryName(c.summary) + QStringLiteral(" of ") + field;
                    a.expr = aggregate(c.summary, c.unique, in, f);
                } else {
                    expressions.emplace_back(&c.expr, in.line);
                    a.name = termName(c.expr, in.line);
                    a.expr = term(c.expr, in.line, false, true);
                }
                // A name given in the query wins over the generated one, whether for a summary or
                // an expression.
                if (!c.as.isEmpty()) a.name = c.as;
                calcs.push_back(std::move(a));
            }
        }
    }
    // CheckGroup fields do not count here: a row that has nothing else fails, since there would be
    // no field to show.
    if (columns.empty() && calcs.empty())
        FailLine(firstLine,
                 QStringLiteral("the row checks no field and is linked to no row that does"));
    // Tested after the loop over all rows because a CALC expression may use an element bound in
    // another row, whose checked and CheckGroup fields must have been collected first.
    if (summary || !groups.empty()) {
        // Grouped, a CALC expression is one value per group only when its
        // fields are grouped fields.
        const auto grouped = [&](const Binding& b) {
            const QString& correlation = instances_[b.instance].correlation;
            const auto same = [&](const Expr& e) {
                return e.qualifier == correlation && SameName(e.text, fieldName(b));
            };
            return std::any_of(columns.begin(), columns.end(),
                               [&](const AnswerColumn& a) { return same(*a.expr); }) ||
                   std::any_of(groups.begin(), groups.end(),
                               [&](const ExprPtr& g) { return same(*g); });
        };
        // A std::function rather than a plain lambda because it calls itself for the arguments, so
        // an ungrouped element is found however deeply it is nested.
        const std::function<void(const Term&, int)> check = [&](const Term& t, int line) {
            if (t.kind == Term::Kind::Element && !grouped(binding(t.text, line)))
                Unsupported(line, QStringLiteral("a CALC expression on %1, which is no checked or "
                                                 "CheckGroup field, together with summaries or "
                                                 "CheckGroup")
                                      .arg(t.text));
            for (const Term& a : t.args) check(a, line);
        };
        for (const auto& [t, line] : expressions) check(*t, line);
    }
    s->having = Fold(std::move(having), "AND");
    // A record per group: of the checked fields, and of the CheckGroup
    // fields, which are not shown.
    if (summary || !groups.empty()) {
        // Must run while columns holds the checked fields alone; the CALC columns are appended
        // below. With City checked and a sum on Qty, this groups by City and the sum stays out of
        // GROUP BY. The field name is used, not the answer name.
        for (const AnswerColumn& a : columns)
            s->groupBy.push_back(ColumnRef(a.expr->qualifier, a.field));
        for (auto& g : groups) s->groupBy.push_back(std::move(g));
    }
    for (auto& c : calcs) columns.push_back(std::move(c));
    // Duplicates are removed just for a plain question without CheckPlus. Grouping already yields
    // a record per group, and two groups that show the same values must both remain.
    s->distinct = !plus && !summary && s->groupBy.empty();
    // Has to precede the renaming below, because which of two equal names gets the suffix depends
    // on the final positions.
    applyFieldOrder(columns);
    // An answer field per name: a repeated name gets _1, _2 ...
    for (size_t k = 0; k < columns.size(); ++k) {
        // Looks at the columns before k, whose names are settled. Name, Name, Name_1 becomes Name,
        // Name_1, Name_1_1: the second takes the first free suffix, and the third then finds its
        // own name in use.
        const auto taken = [&](const QString& name) {
            for (size_t j = 0; j < k; ++j) {
                if (SameName(columns[j].name, name)) return true;
            }
            return false;
        };
        if (!taken(columns[k].name)) continue;
        int n = 1;
        while (taken(columns[k].name + u'_' + QString::number(n))) ++n;
        columns[k].name += u'_' + QString::number(n);
    }
    // The expressions are cloned, not moved, so that the columns handed back to the caller stay
    // whole.
    for (const AnswerColumn& a : columns) {
        SelectItem item;
        item.expr = clone(*a.expr);
        // A checked field shown under its own name gets no alias. CALC columns have no table and
        // so are given one.
        if (a.name != a.field || a.table.isEmpty()) item.alias = a.name;
        s->items.push_back(std::move(item));
    }
    return s;
}

// Copies the arguments recursively, so that the copy and the source own separate argument nodes.
ExprPtr Translator::clone(const Expr& e) {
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

// Returns a zero-based index, or -1 when nothing fits. Positions in the query count from 1: with
// three columns, 2 gives index 1 and 4 gives -1. By name the first match wins, and CALC columns,
// having no table, can be reached by position alone.
qsizetype Translator::findColumn(const std::vector<AnswerColumn>& columns, const FieldRef& ref) {
    if (ref.position > 0)
        return ref.position <= static_cast<int>(columns.size()) ? ref.position - 1 : -1;
    for (size_t k = 0; k < columns.size(); ++k) {
        if (!columns[k].table.isEmpty() && SameName(columns[k].table, ref.table) &&
            SameName(columns[k].field, ref.field))
            return static_cast<qsizetype>(k);
    }
    return -1;
}

QString Translator::refText(const FieldRef& ref) {
    return ref.position > 0 ? QString::number(ref.position)
                            : QStringLiteral("%1->\"%2\"").arg(ref.table, ref.field);
}

// Named fields come first in the order given and the rest follow in their former order: A, B, C
// with FIELDORDER on C gives C, A, B. Positions refer to the order before this rearrangement.
void Translator::applyFieldOrder(std::vector<AnswerColumn>& columns) const {
    if (text_.fieldOrder.empty()) return;
    std::vector<AnswerColumn> ordered;
    std::vector<bool> taken(columns.size(), false);
    for (const FieldRef& ref : text_.fieldOrder) {
        const qsizetype k = findColumn(columns, ref);
        // A taken column has been moved from, so a position given twice must fail here instead of
        // delivering an emptied column.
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

// Looks through all rows, not one group of linked rows, and counts summary conditions as well as
// CALC summaries.
bool Translator::anySummary() const {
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

// A textual fingerprint of what a question shows and groups by. Two questions can be compared this
// way because selectStatement first gives the alternative rows the same correlation; otherwise the
// qualifiers would differ.
QStringList Translator::itemsText(const Select& s) {
    QStringList out;
    for (const SelectItem& item : s.items) out << ExpressionText(*item.expr) + u' ' + item.alias;
    // Rows grouped otherwise ask another question, though they show the same.
    for (const auto& g : s.groupBy) out << QStringLiteral("GROUP BY ") + ExpressionText(*g);
    return out;
}

void Translator::otherFields(const std::vector<std::vector<size_t>>& comps, size_t k) const {
    FailLine(instances_[comps[k].front()].line,
             QStringLiteral("the row asks for other answer fields than line %1; rows that are "
                            "not linked by example elements must check the same fields")
                 .arg(instances_[comps.front().front()].line));
}

Statement Translator::selectStatement() {
    const bool plus = anyPlus();
    const auto comps = components();
    Statement st;
    st.kind = StatementKind::Select;
    std::vector<AnswerColumn> first;
    // Holds when no row is linked to another and all rows belong to the same skeleton, so a query
    // of one single row takes this path too.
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
        // One alternative without conditions accepts all records, and OR with the others cannot
        // narrow that. The WHERE is then dropped altogether, whatever the remaining rows ask.
        bool everything = false;
        QStringList items;
        for (size_t k = 0; k < comps.size(); ++k) {
            std::vector<AnswerColumn> columns;
            auto s = question(comps[k], plus, columns);
            everything = everything || !s->where;
            // The condition is taken out before the first question is stored; its select receives
            // the combined condition after the loop.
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
        // Points at the tail of the unionNext chain. st.select owns the head and each select owns
        // its successor, so this pointer owns nothing.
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
            // The count is compared first, and a mismatch keeps the loop from indexing past the
            // end of first.
            bool same = columns.size() == first.size();
            for (size_t c = 0; same && c < columns.size(); ++c)
                same = SameName(columns[c].name, first[c].name);
            if (!same) otherFields(comps, k);
            last->unionNext = std::move(s);
            last = last->unionNext.get();
        }
    }
    // Sorting is attached to the first select and worked out from the first question's columns, so
    // sort directions marked in later alternatives have no effect.
    order(*st.select, first, plus);
    return st;
}

// SORT fields become the keys if given. Otherwise the answer is sorted by all its columns from
// left to right, except with CheckPlus, where no ORDER BY is written.
void Translator::order(Select& s, const std::vector<AnswerColumn>& columns, bool plus) const {
    std::vector<std::pair<size_t, bool>> keys;
    if (!text_.sort.empty()) {
        for (const FieldRef& ref : text_.sort) {
            // The columns have been through FIELDORDER by now, so a position in SORT counts in the
            // rearranged answer: after C, A, B, position 1 is C.
            const qsizetype k = findColumn(columns, ref);
            if (k < 0)
                throw EDBEngineError(
                    QStringLiteral("QBE text: SORT names %1, which is no answer field")
                        .arg(refText(ref)));
            keys.emplace_back(static_cast<size_t>(k), columns[static_cast<size_t>(k)].descending);
        }
    } else if (!plus) {
        for (size_t k = 0; k < columns.size(); ++k) keys.emplace_back(k, columns[k].descending);
    }
    for (const auto& [k, descending] : keys) {
        OrderItem o;
        // Keys are written as column numbers counting from 1, so index 0 becomes 1. This also
        // serves CALC columns, which have no table field to name.
        o.expr = Make(ExprKind::Integer, QString::number(k + 1));
        o.descending = descending;
        s.orderBy.push_back(std::move(o));
    }
}

}  // namespace engine::qbe
