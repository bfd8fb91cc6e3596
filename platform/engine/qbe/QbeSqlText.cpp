// The dialect writer for translated QBE: every name double-quoted, every
// value single-quoted, every compound expression in parentheses.
#include "engine/qbe/QbeSqlText.h"

#include <QStringList>

#include "rtl/Exceptions.h"

namespace engine::qbe {
namespace {

// Marked [[noreturn]] so that the default branches below can end a value-returning function with
// this call. An unsupported tree thus ends in an error and not in a partly written statement.
[[noreturn]] void Unwritable(const char* what) {
    throw EDBEngineError(QStringLiteral("QBE: cannot write %1").arg(QLatin1String(what)));
}

// A double quote inside a name is refused, not doubled as Str does for its own quote: the quoted
// name must end exactly where this function ends it.
QString Name(const QString& name) {
    if (name.contains(u'"'))
        throw EDBEngineError(QStringLiteral("QBE: the name %1 holds a double quote").arg(name));
    return u'"' + name + u'"';
}

// Doubles the single quotes inside the value, so O'Neil is written 'O''Neil' and the literal
// cannot end early.
QString Str(const QString& value) {
    QString out = value;
    out.replace(u'\'', QStringLiteral("''"));
    return u'\'' + out + u'\'';
}

QString CastTypeName(TFieldType type) {
    switch (type) {
        case ftDate:
            return QStringLiteral("DATE");
        case ftFloat:
            return QStringLiteral("FLOAT");
        case ftInteger:
            return QStringLiteral("INTEGER");
        default:
            Unwritable("a cast to this type");
    }
}

// Declared ahead because the two writers call each other: an expression may hold a select, and a
// select is made of expressions.
QString SelectText(const Select& s);

// Recurses over the tree. Operators bring their own parentheses, so the grouping of the tree
// survives whatever the precedence rules are: a product over a sum comes out as ((a + b) * c).
QString ExprText(const Expr& e) {
    switch (e.kind) {
        case ExprKind::Column:
            // The qualifier goes out bare, as the translator's correlations (T1, T2) need no
            // quoting; the field name is quoted, as in T1."Order No".
            return (e.qualifier.isEmpty() ? QString() : e.qualifier + u'.') + Name(e.text);
        case ExprKind::String:
            return Str(e.text);
        case ExprKind::Integer:
        case ExprKind::Float:
            // Numbers keep the spelling they have in the tree; a trip through a double could
            // change their digits.
            return e.text;
        case ExprKind::Null:
            return QStringLiteral("NULL");
        case ExprKind::Parameter:
            // A parameter name cannot be quoted, so it must consist of letters, digits and
            // underscores. A space or a sign would end the name early and leave the rest as stray
            // SQL.
            for (const QChar c : e.text) {
                if (!c.isLetterOrNumber() && c != u'_')
                    throw EDBEngineError(
                        QStringLiteral("QBE: the parameter name %1 holds a sign").arg(e.text));
            }
            return u':' + e.text;
        case ExprKind::Unary:
            // NOT needs the space before its operand, a minus does not. A doubled negation gives
            // (-(-x)), since the inner one brings its own parentheses.
            return QStringLiteral("(%1%2%3)")
                .arg(e.op, e.op == QLatin1String("NOT") ? QStringLiteral(" ") : QString(),
                     ExprText(*e.args[0]));
        case ExprKind::Binary:
            // The three texts go into one arg() call, which fills the markers in a single pass.
            // With chained calls, a literal such as '%2' in the first operand would be taken for a
            // marker.
            return QStringLiteral("(%1 %2 %3)")
                .arg(ExprText(*e.args[0]), e.op, ExprText(*e.args[1]));
        case ExprKind::Like: {
            QString s =
                QStringLiteral("(%1 %2LIKE %3")
                    .arg(ExprText(*e.args[0]), e.negated ? QStringLiteral("NOT ") : QString(),
                         ExprText(*e.args[1]));
            // The third argument is optional: the translator adds an escape character when the
            // pattern needs one.
            if (e.args.size() > 2) s += QStringLiteral(" ESCAPE ") + ExprText(*e.args[2]);
            return s + u')';
        }
        case ExprKind::IsNull:
            return QStringLiteral("(%1 IS %2NULL)")
                .arg(ExprText(*e.args[0]), e.negated ? QStringLiteral("NOT ") : QString());
        case ExprKind::Function: {
            QStringList args;
            for (const auto& a : e.args) args << ExprText(*a);
            // The function name is written unquoted; DISTINCT stands inside the parentheses, as in
            // COUNT(DISTINCT T1."City").
            return e.text + u'(' + (e.distinct ? QStringLiteral("DISTINCT ") : QString()) +
                   args.join(QStringLiteral(", ")) + u')';
        }
        case ExprKind::Exists:
            return QStringLiteral("EXISTS (%1)").arg(SelectText(*e.select));
        case ExprKind::InSelect:
            return QStringLiteral("(%1 %2IN (%3))")
                .arg(ExprText(*e.args[0]), e.negated ? QStringLiteral("NOT ") : QString(),
                     SelectText(*e.select));
        case ExprKind::Subquery:
            return QStringLiteral("(%1)").arg(SelectText(*e.select));
        case ExprKind::Cast:
            return QStringLiteral("CAST(%1 AS %2)")
                .arg(ExprText(*e.args[0]), CastTypeName(e.castType));
        default:
            Unwritable("this kind of expression");
    }
}

// Writes one part of a possible UNION. Its orderBy is left out here, because StatementText puts
// the ordering after the last part.
QString OneSelectText(const Select& s) {
    QStringList items;
    for (const SelectItem& item : s.items) {
        QString text = ExprText(*item.expr);
        if (!item.alias.isEmpty()) text += QStringLiteral(" AS ") + Name(item.alias);
        items << text;
    }
    QString from;
    for (const FromItem& f : s.from) {
        const QString table = Name(f.table->name) + u' ' + f.table->correlation;
        // The first table has nothing to its left, so its join kind and condition are not looked
        // at. Later ones extend the text in order, for example "A" T1, "B" T2 LEFT JOIN "C" T3 ON
        // (...). A left join without a condition is refused.
        if (from.isEmpty()) {
            from = table;
        } else if (f.join == JoinKind::Comma) {
            from += QStringLiteral(", ") + table;
        } else if (f.join == JoinKind::Left && f.on) {
            from +=
                QStringLiteral(" LEFT JOIN ") + table + QStringLiteral(" ON ") + ExprText(*f.on);
        } else {
            Unwritable("this kind of join");
        }
    }
    QString out = QStringLiteral("SELECT ") +
                  (s.distinct ? QStringLiteral("DISTINCT ") : QString()) +
                  items.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + from;
    if (s.where) out += QStringLiteral(" WHERE ") + ExprText(*s.where);
    if (!s.groupBy.empty()) {
        QStringList group;
        for (const auto& g : s.groupBy) group << ExprText(*g);
        out += QStringLiteral(" GROUP BY ") + group.join(QStringLiteral(", "));
    }
    if (s.having) out += QStringLiteral(" HAVING ") + ExprText(*s.having);
    return out;
}

// A loop over the parts: a query of many unlinked tables is a long chain.
QString SelectText(const Select& first) {
    // A part's unionAll tells how the next part is attached, not how the part itself was. The
    // parts are written without parentheses, in list order.
    QString out = OneSelectText(first);
    for (const Select* s = &first; s->unionNext; s = s->unionNext.get())
        out += (s->unionAll ? QStringLiteral(" UNION ALL ") : QStringLiteral(" UNION ")) +
               OneSelectText(*s->unionNext);
    return out;
}

// INSERT, UPDATE and DELETE share this: exactly one target table, whose correlation may be empty.
QString TargetText(const Statement& st) {
    if (st.targets.size() != 1) Unwritable("a statement of several tables");
    const TableRef& t = *st.targets.front();
    return Name(t.name) + (t.correlation.isEmpty() ? QString() : u' ' + t.correlation);
}

// A null condition gives an empty string, and the UPDATE or DELETE then covers the whole table.
QString WhereText(const Statement& st) {
    return st.where ? QStringLiteral(" WHERE ") + ExprText(*st.where) : QString();
}

}  // namespace

QString ExpressionText(const Expr& expr) {
    return ExprText(expr);
}

QString StatementText(const Statement& st) {
    switch (st.kind) {
        case StatementKind::Select: {
            QString out = SelectText(*st.select);
            // The order list is read from the first select and written behind the last UNION part,
            // where it sorts the combined result.
            QStringList order;
            for (const OrderItem& o : st.select->orderBy)
                order << ExprText(*o.expr) + (o.descending ? QStringLiteral(" DESC") : QString());
            if (!order.isEmpty())
                out += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
            return out;
        }
        case StatementKind::Insert: {
            QStringList columns;
            // Takes just the field name, without a qualifier, since the column list of an INSERT
            // names fields of its one target.
            for (const auto& c : st.insertColumns) columns << Name(c->text);
            QStringList rows;
            for (const auto& row : st.insertRows) {
                QStringList values;
                for (const auto& v : row) values << ExprText(*v);
                rows << u'(' + values.join(QStringLiteral(", ")) + u')';
            }
            const QString head = QStringLiteral("INSERT INTO %1 (%2) ")
                                     .arg(TargetText(st), columns.join(QStringLiteral(", ")));
            // A select, when there is one, supplies the rows and insertRows is ignored. Otherwise
            // two rows come out as VALUES (1, 'a'), (2, 'b').
            if (st.select) return head + SelectText(*st.select);
            return head + QStringLiteral("VALUES ") + rows.join(QStringLiteral(", "));
        }
        case StatementKind::Update: {
            QStringList sets;
            for (const SetItem& s : st.sets)
                sets << ExprText(*s.column) + QStringLiteral(" = ") + ExprText(*s.value);
            return QStringLiteral("UPDATE %1 SET %2")
                       .arg(TargetText(st), sets.join(QStringLiteral(", "))) +
                   WhereText(st);
        }
        case StatementKind::Delete:
            return QStringLiteral("DELETE FROM ") + TargetText(st) + WhereText(st);
        default:
            Unwritable("this kind of statement");
    }
}

}  // namespace engine::qbe
