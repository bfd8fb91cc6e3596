// Cutting a stored SELECT at its own FROM keyword for the record deletion.
#include "workspace/DeleteStatement.h"

#include <vector>

namespace workspace {

namespace {

// Turns a SELECT into a DELETE and a matching COUNT by cutting the text, not by parsing it fully.
// TopLevelTokens reduces the text to the words and commas that belong to the outer statement, and
// PlanDelete walks them to find the FROM keyword, the end of the table list and a closing ORDER
// BY. The token positions index the original text, so the pieces are copied from it unchanged. A
// plan with a refusal has no statement to run.
const QString kNoSelect =
    QStringLiteral("Удалять записи можно только по запросу SELECT, а сохранённый запрос не такой.");
const QString kNoFrom = QStringLiteral("В сохранённом запросе нет FROM: не из чего удалять.");
const QString kSeveralTables = QStringLiteral(
    "Запрос берёт записи из нескольких таблиц, а удалять их можно только из одной. "
    "Ничего не удалено.");

// A word or a comma outside quotes, comments and parentheses.
struct Token {
    qsizetype pos;
    // Index just after the token, so end - pos is its length.
    qsizetype end;
    bool comma;
};

bool IsWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Index after the quoted text that opens at From; a doubled quote stands
// for itself. An unclosed quote runs to the end.
qsizetype SkipQuoted(const QString& text, qsizetype from) {
    const QChar quote = text[from];
    // For 'it''s' the quotes at 3 and 4 are a pair and are stepped over; the one at 6 closes, and
    // the result is 7.
    for (qsizetype i = from + 1; i < text.size(); ++i) {
        if (text[i] != quote) continue;
        if (i + 1 < text.size() && text[i + 1] == quote) {
            ++i;
            continue;
        }
        return i + 1;
    }
    return text.size();
}

// Quoted text yields no token at all, so a quoted table name must be taken from the raw text, as
// FirstTable does. Other characters merely separate words: t.name gives two tokens.
std::vector<Token> TopLevelTokens(const QString& text) {
    std::vector<Token> tokens;
    int depth = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'\'' || c == u'"') {
            i = SkipQuoted(text, i);
        } else if (c == u'-' && text.mid(i, 2) == QLatin1String("--")) {
            const qsizetype end = text.indexOf(u'\n', i);
            i = end < 0 ? text.size() : end + 1;
        } else if (c == u'/' && text.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? text.size() : end + 2;
        } else if (c == u'(') {
            ++depth;
            ++i;
        } else if (c == u')') {
            // A stray closing parenthesis must not push the depth below zero, or the words after
            // it would no longer count as top level.
            depth = std::max(0, depth - 1);
            ++i;
        } else if (IsWordChar(c)) {
            const qsizetype start = i;
            while (i < text.size() && IsWordChar(text[i])) ++i;
            if (depth == 0) tokens.push_back({start, i, false});
        } else {
            if (c == u',' && depth == 0) tokens.push_back({i, i + 1, true});
            ++i;
        }
    }
    return tokens;
}

bool IsWord(const QString& text, const Token& token, const char* word) {
    return !token.comma && QStringView(text)
                                   .sliced(token.pos, token.end - token.pos)
                                   .compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// The table the FROM part names first: a quoted name without its quotes,
// else the text up to the first blank.
QString FirstTable(const QString& fromList) {
    const QString list = fromList.trimmed();
    if (list.isEmpty()) return {};
    if (list[0] == u'"' || list[0] == u'\'') {
        const qsizetype end = SkipQuoted(list, 0);
        const QChar quote = list[0];
        // Drops both quotes: "a""b" ends at 6, so four characters are taken from index 1, and the
        // doubled quote then becomes single, giving a"b.
        QString name = list.mid(1, end - 2 < 1 ? 0 : end - 2);
        return name.replace(QString(2, quote), QString(quote));
    }
    return list.section(u' ', 0, 0);
}

}  // namespace

// Example: in "SELECT * FROM cust WHERE a=1 ORDER BY b" the rest starts at 13, the table list ends
// at 19 and the rest ends at 29. The table is cust and the statement "DELETE From cust WHERE a=1".
DeletePlan PlanDelete(const QString& select) {
    DeletePlan plan;
    const std::vector<Token> tokens = TopLevelTokens(select);
    if (tokens.empty() || !IsWord(select, tokens.front(), "SELECT")) {
        plan.refusal = kNoSelect;
        return plan;
    }
    // A FROM inside a parenthesised sub-query of the field list has no token, so the first one
    // found is the SELECT's own.
    size_t from = 1;
    while (from < tokens.size() && !IsWord(select, tokens[from], "FROM")) ++from;
    if (from == tokens.size()) {
        plan.refusal = kNoFrom;
        return plan;
    }
    const qsizetype restStart = tokens[from].end;
    qsizetype restEnd = select.size();
    // Negative while the table list is still open; the first clause keyword closes it.
    qsizetype listEnd = -1;
    for (size_t i = from + 1; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        // GROUP and ORDER count as clauses only when BY follows directly, so a lone word of that
        // spelling ends nothing.
        const bool by = i + 1 < tokens.size() && IsWord(select, tokens[i + 1], "BY");
        const bool group = by && IsWord(select, t, "GROUP");
        const bool order = by && IsWord(select, t, "ORDER");
        const bool endsList =
            IsWord(select, t, "WHERE") || group || order || IsWord(select, t, "HAVING");
        if (endsList && listEnd < 0) listEnd = t.pos;
        // Set operators refuse anywhere at top level, but a comma or JOIN only inside the table
        // list: commas in GROUP BY a, b are harmless.
        if (IsWord(select, t, "UNION") || IsWord(select, t, "INTERSECT") ||
            IsWord(select, t, "EXCEPT") ||
            (listEnd < 0 && (t.comma || IsWord(select, t, "JOIN")))) {
            plan.refusal = kSeveralTables;
            return plan;
        }
        // Grouping does not refuse the plan; it is only reported, and the decision is left to the
        // caller.
        if (group || IsWord(select, t, "HAVING")) plan.grouped = true;
        // The order of the records does not change which of them go.
        if (order && restEnd == select.size()) restEnd = t.pos;
    }
    if (listEnd < 0) listEnd = select.size();
    plan.table = FirstTable(select.mid(restStart, listEnd - restStart));
    if (plan.table.isEmpty()) {
        plan.refusal = kNoFrom;
        return plan;
    }
    // The text begins right after FROM and so brings its own separator, which is why "DELETE From"
    // is joined to it without a blank.
    QString rest = select.mid(restStart, restEnd - restStart);
    if (restEnd < select.size()) {
        while (!rest.isEmpty() && rest.back().isSpace()) rest.chop(1);
    }
    plan.statement = QStringLiteral("DELETE From") + rest;
    plan.count = QStringLiteral("SELECT COUNT(*) From") + rest;
    return plan;
}

}  // namespace workspace
