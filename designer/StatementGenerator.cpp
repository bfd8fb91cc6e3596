// The statement generator: the walk over pages, groups and rows, the
// calculated fields, the join condition and the statement's assembly.
//
// The statement is built by plain concatenation of fixed pieces that carry
// their own blanks (" From ", " Where (", " AND ((") and its parentheses
// grow with every page; stored statements keep exactly this form, and the
// grid's record deletion looks for its " From ".
#include "designer/StatementGenerator.h"

#include <QRegularExpression>

#include "designer/OperatorTexts.h"
#include "designer/ParameterRefs.h"
#include "workspace/FieldTypeNames.h"
#include "workspace/TextHelpers.h"

namespace designer {

// Gathers the statement in separate fragments and joins them at the end. The pages supply the
// table list, the chosen columns, the conditions and the replacement values; the calculated fields
// come next, because the column list and GROUP BY depend on both. Links are turned into the join
// condition before Assemble puts everything together. Parameter references are replaced as each
// text is taken in, all into one list of used parameters. Bad input is reported by throwing
// EGenerateError, which carries the position of the control to focus, and then no query is
// returned.
const char* const kNoColumnsMessage = "Вы не выбрали какие поля Вам показать !?";

QString CalcNameMissingMessage(int row) {
    return QStringLiteral("Не задано имя Вычисляемого поля ") + QString::number(row) + u'.';
}

QString CalcExpressionMissingMessage(int row) {
    return QStringLiteral("Не задано Выражение Вычисляемого поля ") + QString::number(row) + u'.';
}

namespace {

using Control = GenerateFocus::Control;
using Display = EGenerateError::Display;

// A field value containing this mark is treated as unquoted text; the mark itself is removed
// wherever it stands.
const QString kRaw = QStringLiteral("||");

// A call of an aggregate function, however it is spelt; a longer name that
// merely contains one (ADMIN, DISCOUNT) is none.
bool HasAggregate(const QString& text) {
    // Static, so the pattern is compiled once. Blanks before the parenthesis are allowed: "Sum
    // (A.X)" counts as a call, while "DISCOUNT(A.X)" does not, because a letter stands before
    // COUNT.
    static const QRegularExpression call(
        QStringLiteral("(?<![\\p{L}\\p{N}_])(SUM|MIN|MAX|COUNT|AVG)\\s*\\("),
        QRegularExpression::CaseInsensitiveOption);
    return call.match(text).hasMatch();
}

void RequireStorable(const QString& text, const GenerateFocus& focus) {
    if (const QString c = UnstorableCharacter(text); !c.isEmpty())
        throw EGenerateError(UnstorableMessage(c), Display::Message, focus);
}

// Serves one input: the fragments only grow and Make moves the result out, so a second Make on the
// same object would start from leftovers.
class Generator {
public:
    explicit Generator(const GeneratorInput& input) : in_(input) {}

    GeneratedQuery Make() {
        for (size_t p = 0; p < in_.pages.size(); ++p) Page(static_cast<int>(p));
        CalculatedFields();
        ColumnsAndGroupBy();
        Links();
        Assemble();
        return std::move(q_);
    }

private:
    void Page(int p) {
        const PageInput& page = in_.pages[p];
        // With the quote character ", table ORDERS and page caption A, the entry is "ORDERS" A,
        // and the caption is the alias that Column puts before field names.
        const QString entry = in_.quoteChar + page.table + in_.quoteChar + u' ' + page.clone;
        from_ += (from_.isEmpty() ? QStringLiteral(" ") : QStringLiteral(", ")) + entry;
        QString pageText;
        const int groups = static_cast<int>(page.groups.size());
        for (int g = 0; g < groups; ++g) {
            const GroupInput& group = page.groups[g];
            QString rows;
            // Rows count from 1, as in the names of the controls, so a focus can be built from r
            // directly; the arrays are read at r - 1.
            for (size_t r = 1; r <= page.fields.size(); ++r)
                FieldRow(p, g, static_cast<int>(r), rows);
            // The rows go in before the general condition, which has to know whether its group
            // already has some.
            AddGroupRows(pageText, rows, g, groups, group.orConnector);
            AddGeneralRow(p, g, pageText, !rows.isEmpty(), groups);
        }
        // Every page encloses everything before it once more.
        if (where_.isEmpty()) {
            if (!pageText.isEmpty() && pageText.trimmed() != QLatin1String("()"))
                where_ = u'(' + pageText + u')';
        } else if (!pageText.isEmpty()) {
            where_ += QStringLiteral(" AND (") + pageText + u')';
        }
        // Runs for pages without conditions too, once there is some text. If page one gives P and
        // page two gives Q, where_ is ((P)) after the first and (((P)) AND (Q)) after the second.
        if (!where_.isEmpty()) where_ = u'(' + where_ + u')';
    }

    QString Column(const PageInput& page, const FieldInfo& field) const {
        return page.clone + u'.' + in_.quoteChar + field.name + in_.quoteChar;
    }

    static RowControls RowOf(const GroupInput& group, size_t i) {
        // A group may hold fewer rows than the table has fields; the missing ones read as default
        // controls.
        return i < group.rows.size() ? group.rows[i] : RowControls{};
    }

    void FieldRow(int p, int g, int r, QString& rows) {
        const PageInput& page = in_.pages[p];
        const FieldInfo& field = page.fields[r - 1];
        const RowControls row = RowOf(page.groups[g], r - 1);
        const QString column = Column(page, field);
        // Handled before the exits below, so a ticked column is shown even when its row has no
        // condition.
        if (row.checked) {
            q_.chosenColumns << column;
            columns_ += (columns_.isEmpty() ? QStringLiteral(" ") : QStringLiteral(", ")) + column;
        }
        const bool nullTest = row.op == opIsNull || row.op == opIsNotNull;
        // An operator number outside the table means that the row sets no condition.
        if (row.op < 1 || row.op >= kOperatorCount) return;
        if (!row.valueShown && !nullTest) return;
        if (row.value.isEmpty() && !nullTest) return;

        const GenerateFocus focus{p, g, r, Control::Value};
        QString value = row.value;
        bool quoted = true;
        // The two null tests take no value, so there is nothing to check, unmark or search for
        // parameters.
        if (!nullTest) {
            RequireStorable(value, focus);
            // "||A.X+1" goes on as A.X+1 with quoted off, so it can act as an expression rather
            // than a literal.
            if (Contains(value, kRaw)) {
                DeleteAll(value, kRaw);
                quoted = false;
            }
            const ReferencePlace place{ReferencePlace::Form::FieldRow, FieldTypeName(field.type),
                                       row.op};
            // A replaced reference must stay outside quotes, or the engine would read the
            // parameter as literal text.
            if (Replace(value, place, focus)) quoted = false;
        }
        OperatorSql sql;
        try {
            // Failures in building the operator text are thrown again with the position of the
            // row, so the window can lead the user to the value.
            sql = OperatorText(row.op, value, quoted, column, field.type);
        } catch (const Exception& e) {
            throw EGenerateError(e.Message(), Display::Error, focus);
        }

        // Reached only by rows that passed the tests above, so a replacement value takes effect
        // together with a condition on the same field.
        if (const auto it = page.replace.find(r); it != page.replace.end()) {
            RequireStorable(it->second, {p, g, r, Control::Replace});
            const QString item = column + QStringLiteral(" = ") + QuotedValue(it->second);
            set_ += (set_.isEmpty() ? QString() : QStringLiteral(", ")) + item;
        }

        // The first row opens the text and later rows bring their own AND with a double pair:
        // conditions c1 and c2 give " (c1) AND ((c2))".
        if (rows.isEmpty())
            // A chain of ranges is closed by the inner pair, as on later rows.
            rows = sql.chain ? QStringLiteral(" ((") + column + sql.text + QStringLiteral("))")
                             : QStringLiteral(" (") + column + sql.text + u')';
        else
            rows += QStringLiteral(" AND ((") + column + u' ' + sql.text + QStringLiteral("))");
    }

    // Leaves its parenthesis open; the caller adds the text and the closing one.
    static QString Connector(bool orConnector) {
        return orConnector ? QStringLiteral(" OR (") : QStringLiteral(" AND (");
    }

    static void AddGroupRows(QString& pageText, const QString& rows, int g, int groups,
                             bool orConnector) {
        // A single group needs no parentheses of its own. With several, rows R1 and R2 joined by
        // OR become (R1) OR (R2). A first group without rows leaves the text empty, and the next
        // one then starts it without a connector.
        if (groups == 1) {
            pageText = pageText.isEmpty() ? rows : pageText + QStringLiteral(" AND ") + rows;
        } else if (g == 0) {
            pageText = rows.isEmpty() ? QString() : u'(' + rows + u')';
        } else if (!rows.isEmpty()) {
            pageText = pageText.isEmpty() ? u'(' + rows + u')'
                                          : pageText + Connector(orConnector) + rows + u')';
        }
    }

    void AddGeneralRow(int p, int g, QString& pageText, bool groupHasRows, int groups) {
        const PageInput& page = in_.pages[p];
        // The general condition sits in the row after the last field: with 5 fields it is index 5
        // here and row 6 for the focus.
        const size_t general = page.fields.size();
        QString text = RowOf(page.groups[g], general).value;
        if (text.isEmpty()) return;
        const GenerateFocus focus{p, g, static_cast<int>(general) + 1, Control::Value};
        RequireStorable(text, focus);
        // This text is never quoted, so the mark has no effect here and is just dropped.
        DeleteAll(text, kRaw);
        Replace(text, {ReferencePlace::Form::GeneralRow, QString(), 0}, focus);
        // Tested again because a text of nothing but "||" is empty by now.
        if (text.isEmpty()) return;
        if (groups == 1) {
            pageText = pageText.isEmpty() ? text : pageText + QStringLiteral(" AND ") + text;
        } else if (pageText.isEmpty()) {
            pageText = u'(' + text + u')';
        } else {
            // The general condition belongs to its own group: with rows of
            // its own it narrows them, alone it is the group.
            const bool own = g == 0 || groupHasRows;
            // With rows R2 and a general condition G in the second group, the text is (R1) OR (R2)
            // AND (G); AND binds tighter than OR in SQL, so G narrows R2 alone. Without R2 it is
            // (R1) OR (G).
            pageText += (own ? QStringLiteral(" AND (") : Connector(page.groups[g].orConnector)) +
                        text + u')';
        }
    }

    // Returns whether a reference was replaced, and turns a conflict between parameters into an
    // error that points at the control. The same q_.usedParams is passed for every text, so uses
    // on different pages meet in one list.
    bool Replace(QString& text, const ReferencePlace& place, const GenerateFocus& focus) {
        try {
            return ReplaceParameterRefs(text, in_.declaredParams, q_.usedParams, place);
        } catch (const EParameterConflict& e) {
            throw EGenerateError(e.Message(), Display::Message, focus);
        }
    }

    void CalculatedFields() {
        for (size_t i = 0; i < in_.calculated.size(); ++i) {
            const int n = static_cast<int>(i) + 1;
            const QString name = in_.calculated[i].name.trimmed();
            const QString expression = in_.calculated[i].expression.trimmed();
            // A page of -1 in the focus stands for the calculated fields' page, and n is the row
            // counted from 1.
            if (name.isEmpty())
                throw EGenerateError(CalcNameMissingMessage(n), Display::Error,
                                     {-1, 0, n, Control::CalcName});
            if (expression.isEmpty())
                throw EGenerateError(CalcExpressionMissingMessage(n), Display::Error,
                                     {-1, 0, n, Control::CalcExpression});
            RequireStorable(name, {-1, 0, n, Control::CalcName});
            RequireStorable(expression, {-1, 0, n, Control::CalcExpression});
            // Name TOTAL with expression A.X*2 gives "A.X*2 as TOTAL"; the name alone goes into
            // the chosen columns.
            const QString item = expression + QStringLiteral(" as ") + name;
            calc_ += (calc_.isEmpty() ? QString() : QStringLiteral(",")) + item;
            Replace(calc_, {ReferencePlace::Form::Calculated, QString(), 0},
                    {-1, 0, n, Control::CalcExpression});
            q_.chosenColumns << name;
        }
    }

    void ColumnsAndGroupBy() {
        // With no column ticked, the calculated fields stand alone. If there are none either, one
        // page falls back to "* ", while several pages are an error.
        if (columns_.isEmpty()) {
            if (!calc_.isEmpty())
                columns_ = u' ' + calc_ + u' ';
            else if (in_.pages.size() <= 1)
                columns_ = QStringLiteral("* ");
            else
                throw EGenerateError(QString::fromUtf8(kNoColumnsMessage), Display::Message, {});
        } else if (!calc_.isEmpty()) {
            // Taken before the calculated fields are appended, so GROUP BY lists the plain columns
            // only. Ticked A.X beside SUM(A.Y) as S groups by A.X; an aggregate without ticked
            // columns needs no GROUP BY and does not get here.
            if (HasAggregate(calc_)) q_.groupBy = columns_;
            columns_ += QStringLiteral(" , ") + calc_;
        }
    }

    void Links() {
        for (const QString& line : in_.links) {
            const QString left = TextBefore(line, QStringLiteral(","));
            // The right side starts after the last comma: "A.ID,B.REF" becomes (A.ID=B.REF), and
            // further links follow with AND.
            const QString right = line.mid(line.lastIndexOf(u',') + 1);
            q_.linkText +=
                (q_.linkText.isEmpty() ? QStringLiteral("(") : QStringLiteral(" AND (")) + left +
                u'=' + right + u')';
        }
    }

    void Assemble() {
        // One replacement value is enough to make the statement an UPDATE.
        q_.update = !set_.isEmpty();
        q_.distinct = in_.distinct;
        const QString head =
            (in_.distinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ")) +
            columns_;
        const QString fromPart = q_.update ? from_ : QStringLiteral(" From ") + from_;
        QString wherePart;
        // With conditions W and links L the clause is " Where (W AND L)". If one of them is empty,
        // plain joining in the other branch leaves just the one present, and with neither there is
        // no clause.
        if (!where_.isEmpty() && !q_.linkText.isEmpty())
            wherePart =
                QStringLiteral(" Where (") + where_ + QStringLiteral(" AND ") + q_.linkText + u')';
        else if (!where_.isEmpty() || !q_.linkText.isEmpty())
            wherePart = QStringLiteral(" Where (") + where_ + q_.linkText + u')';

        q_.select = head + fromPart + wherePart;
        if (!q_.groupBy.isEmpty()) q_.select += QStringLiteral(" GROUP BY ") + q_.groupBy;
        q_.stored = q_.update ? QStringLiteral("UPDATE ") + from_ + QStringLiteral(" SET ") + set_ +
                                    wherePart
                              : head + fromPart + wherePart;
        // The sort items already carry their direction. ORDER BY is appended after GROUP BY, as
        // SQL requires, and to the select text alone.
        q_.orderBy = in_.sort.join(u',');
        if (!q_.orderBy.isEmpty()) q_.select += QStringLiteral(" ORDER BY ") + q_.orderBy;
    }

    // Held by reference, so the input must live until Make returns.
    const GeneratorInput& in_;
    QString from_;
    QString columns_;
    // Empty until a page yields a condition, which is how Page tells the first condition from
    // later ones.
    QString where_;
    QString set_;
    QString calc_;
    GeneratedQuery q_;
};

}  // namespace

// Each call works on a fresh generator, so nothing carries over from an earlier run, not even from
// one that ended in an error.
GeneratedQuery Generate(const GeneratorInput& input) {
    return Generator(input).Make();
}

}  // namespace designer
