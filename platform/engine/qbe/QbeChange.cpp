// Change queries: DELETE and CHANGETO rows with conditions from the rows
// linked to them (EXISTS and correlated subqueries), INSERT rows of constants
// or of values from linked rows (INSERT ... SELECT).
#include <algorithm>

#include "engine/qbe/QbeTranslatorImpl.h"
#include "rtl/Exceptions.h"

namespace engine::qbe {

// Turns a query with INSERT, DELETE or CHANGETO rows into one Statement. changeStatement first
// refuses what a change query can't hold, then assigns each linked row to the single change row of
// its component and settles the target's correlation name; conditions and values are built only
// after that, because they carry the name. DELETE and CHANGETO take their WHERE from
// changedRowCondition, which wraps the linked rows in EXISTS. INSERT goes through insertRows, as
// constants or as a SELECT over the linked rows.
std::unique_ptr<Select> Translator::linkedRows(const std::vector<size_t>& others) const {
    auto s = std::make_unique<Select>();
    const auto isOther = [&](size_t i) {
        return std::find(others.begin(), others.end(), i) != others.end();
    };
    std::vector<ExprPtr> where;
    for (const size_t i : others) {
        s->from.push_back(fromItem(i));
        for (auto& c : rowConditions(i)) where.push_back(std::move(c));
    }
    // A link with one end in the changed row is taken too. That row is not in this FROM, so its
    // column refers to the outer statement and makes the subquery correlated. A link with both
    // ends in the changed row is left to changedRowCondition.
    for (const Link& l : links_) {
        if (isOther(l.instance) || isOther(l.to.instance))
            where.push_back(
                Binary(QStringLiteral("="), column({l.instance, l.field}), column(l.to)));
    }
    s->where = Fold(std::move(where), "AND");
    return s;
}

// Takes ownership of the select and gives it the constant 1 as its only item: EXISTS asks whether
// a record is found, not what it holds.
ExprPtr Translator::exists(std::unique_ptr<Select> s) {
    SelectItem one;
    one.expr = Make(ExprKind::Integer, QStringLiteral("1"));
    s->items.push_back(std::move(one));
    auto e = Make(ExprKind::Exists);
    e->select = std::move(s);
    return e;
}

// The row's own conditions, its links to itself and one EXISTS over all its linked rows, joined by
// AND. With none of these the result is null, which the DELETE branch reads as "every record".
ExprPtr Translator::changedRowCondition(size_t i, const std::vector<size_t>& others) const {
    std::vector<ExprPtr> all = rowConditions(i);
    for (const Link& l : links_) {
        // One example element in two fields of the same row: _x in A and B gives T1.A = T1.B.
        if (l.instance == i && l.to.instance == i)
            all.push_back(Binary(QStringLiteral("="), column({l.instance, l.field}), column(l.to)));
    }
    if (!others.empty()) all.push_back(exists(linkedRows(others)));
    return Fold(std::move(all), "AND");
}

// Searches the whole expression tree: in _p * 2 the element is an argument of the Binary term. An
// element bound in row i itself doesn't count.
bool Translator::usesOthers(const Term& t, size_t i, int line) const {
    if (t.kind == Term::Kind::Element && binding(t.text, line).instance != i) return true;
    return std::any_of(t.args.begin(), t.args.end(),
                       [&](const Term& a) { return usesOthers(a, i, line); });
}

// Not const: it renames the correlations in instances_ on the way.
Statement Translator::changeStatement() {
    std::vector<size_t> changed;
    for (size_t i = 0; i < instances_.size(); ++i) {
        const Instance& in = instances_[i];
        // These checks come before the test for a change, so they hold for the linked rows as
        // well.
        if (in.set() || in.compares())
            Unsupported(in.line, QStringLiteral("set queries that change a table"));
        for (const Cell& c : in.cells) {
            if (c.check != Check::None)
                FailLine(in.line, QStringLiteral("a query that changes a table checks no field"));
            if (!c.groupConditions.empty() || !c.calcs.empty())
                Unsupported(in.line,
                            QStringLiteral("summaries and CALC in a query that changes a table"));
        }
        if (hasOuter(in))
            Unsupported(in.line,
                        QStringLiteral("outer join \"!\" in a query that changes a table"));
        if (!in.changes()) continue;
        // Compares the skeletons themselves, not the table names in them.
        if (!changed.empty() && instances_[changed.front()].skeleton != in.skeleton)
            Unsupported(in.line, QStringLiteral("changes to several tables in one query"));
        changed.push_back(i);
    }
    // Each change row with the rows linked to it.
    std::vector<std::vector<size_t>> others(instances_.size());
    // Afterwards others[i] is filled only for a change row i. With rows 0 (DELETE) and 1 linked,
    // others[0] is {1} and others[1] stays empty.
    for (const auto& comp : components()) {
        std::vector<size_t> inComp;
        for (const size_t i : comp) {
            if (instances_[i].changes()) inComp.push_back(i);
        }
        // Such a row would have no place in the statement, since linked rows enter it only through
        // their change row.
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
    // changed has an entry for each component by now, as a component without a change row has
    // raised.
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
            Unsupported(instances_[i].line, QStringLiteral("several kinds of change in one query"));
    }
    auto target = std::make_unique<TableRef>();
    target->name = first.skeleton->table;
    // An INSERT target keeps no correlation; its columns are named bare in insertRows.
    if (st.kind != StatementKind::Insert) {
        // One target: every change row's fields are the target's.
        // A linked row that was first in the text gives its name up.
        target->correlation = QStringLiteral("T1");
        // Must run before the changed rows take the name, or they would be renamed as well. With a
        // linked row T1 and a DELETE row T2, the first becomes T0 and the second T1.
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
            // Several DELETE rows are alternatives, so one row without a condition already takes
            // in every record. The WHERE is then left out, and the null entries in rows never
            // reach Fold.
            everything = everything || !cond;
            rows.push_back(std::move(cond));
        }
        if (!everything) st.where = Fold(std::move(rows), "OR");
    } else {
        if (changed.size() > 1)
            Unsupported(instances_[changed[1]].line, QStringLiteral("CHANGETO in several rows"));
        const size_t i = changed.front();
        const Instance& in = instances_[i];
        for (size_t f = 0; f < in.cells.size(); ++f) {
            if (!in.cells[f].changes) continue;
            SetItem set;
            set.column = ColumnRef(in.correlation, in.skeleton->fields[f]);
            set.value = term(in.cells[f].changeTo, in.line, true);
            // For _p * 2 with _p in a linked row, the product becomes the one item of a subquery
            // over the linked rows. An element of the changed row itself needs none.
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
        // The EXISTS in this condition also keeps records without a match out of the update; their
        // subquery would yield NULL. It builds its own linkedRows, as those above were moved into
        // the set items.
        st.where = changedRowCondition(i, others[i]);
    }
    return st;
}

// Tries a bare element, then blank, then an "=" constant or expression; anything else raises with
// the field's name.
ExprPtr Translator::insertValue(const Cell& c, const QString& field, int line) const {
    if (c.elements.size() == 1 && c.alternatives.empty() && c.calcs.empty() && !c.changes)
        return column(binding(c.elements.front(), line));
    // "5 or 6" makes two alternatives and so is not single.
    const bool single = c.elements.empty() && c.calcs.empty() && c.groupConditions.empty() &&
                        !c.changes && c.alternatives.size() == 1 &&
                        c.alternatives.front().size() == 1;
    if (single && c.alternatives.front().front().kind == CondKind::Blank)
        return Make(ExprKind::Null);
    // single has to be tested first: only then are both front() calls known to have an element. A
    // cell such as > 5 fails on its operator.
    const bool plain = single && c.alternatives.front().front().kind == CondKind::Compare &&
                       c.alternatives.front().front().op == QLatin1String("=");
    if (!plain)
        FailLine(line, QStringLiteral("field %1: an INSERT row holds a value or one example "
                                      "element in each field")
                           .arg(field));
    return term(c.alternatives.front().front().value, line, true);
}

void Translator::insertRows(Statement& st, const std::vector<size_t>& rows,
                            const std::vector<std::vector<size_t>>& others) const {
    const Skeleton& s = *instances_[rows.front()].skeleton;
    std::vector<size_t> fields;
    // The columns are the union over all INSERT rows, in skeleton order: one row filling A and C
    // and another filling B give A, B, C.
    for (size_t f = 0; f < s.fields.size(); ++f) {
        for (const size_t i : rows) {
            if (!instances_[i].cells[f].empty()) {
                fields.push_back(f);
                break;
            }
        }
    }
    if (fields.empty())
        FailLine(instances_[rows.front()].line, QStringLiteral("the INSERT row holds no value"));
    for (const size_t f : fields) st.insertColumns.push_back(ColumnRef({}, s.fields[f]));
    for (const size_t i : rows) {
        const Instance& in = instances_[i];
        std::vector<ExprPtr> values;
        // Walks the same list as insertColumns, so values and columns stay in step; a field this
        // row leaves empty gets NULL.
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
        // Matches that yield equal values in every column insert one record, not several.
        st.select->distinct = true;
        for (auto& v : values) {
            SelectItem item;
            item.expr = std::move(v);
            st.select->items.push_back(std::move(item));
        }
    }
}

}  // namespace engine::qbe
