// The cell parser: commas join conditions, "or" gives alternatives, a
// check mark may lead the cell, and values become terms.
#include "engine/qbe/QbeCell.h"

#include <QRegularExpression>

#include "engine/qbe/QbeReader.h"
#include "rtl/Exceptions.h"

namespace engine::qbe {
namespace {

// Syntax errors found by this parser end here. Being noreturn, it lets callers go on without a
// return value. The Cell under construction is local to ParseCell, so a failure leaves no
// half-read cell behind.
[[noreturn]] void Fail(const QString& what) {
    throw EDBEngineError(what);
}

// Needs at least one word character after the "~". The Unicode option makes \w accept letters
// beyond ASCII, so names in other scripts work.
bool IsVariableName(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^~\\w+$"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re.match(s).hasMatch();
}

bool IsElementName(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^_\\w+$"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re.match(s).hasMatch();
}

// The text with its surrounding quotes taken off and escapes undone; empty
// optional when it is not one quoted string.
std::optional<QString> Unquote(const QString& s) {
    // The length test keeps a lone quote from serving as both the opening and the closing one.
    if (s.size() < 2 || !s.startsWith(u'"') || !s.endsWith(u'"')) return std::nullopt;
    QString out;
    for (qsizetype i = 1; i + 1 < s.size(); ++i) {
        QChar c = s[i];
        if (c == u'\\' && i + 2 < s.size()) {
            c = s[++i];
        } else if (c == u'"') {
            return std::nullopt;  // two strings, not one
        }
        out += c;
    }
    return out;
}

// The places where the word stands alone (between blanks) outside quotes.
std::vector<qsizetype> WordPlaces(const QString& text, const QString& word) {
    std::vector<qsizetype> places;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Steps over the escaped character, so that \" does not end the quoted piece.
        if (quoted && c == u'\\') {
            ++i;
            continue;
        }
        if (c == u'"') quoted = !quoted;
        // The start of the text does not count as a blank. Callers that want a word found there
        // put a blank in front, as TakeAs and SplitOr do.
        if (quoted || i == 0 || !text[i - 1].isSpace()) continue;
        if (text.mid(i, word.size()).compare(word, Qt::CaseInsensitive) != 0) continue;
        const qsizetype after = i + word.size();
        if (after < text.size() && !text[after].isSpace()) continue;
        places.push_back(i);
    }
    return places;
}

// The first word and the rest, when text starts with word (any case)
// followed by a blank or the end.
std::optional<QString> AfterWord(const QString& text, const char* word) {
    const QLatin1String w(word);
    if (!text.startsWith(w, Qt::CaseInsensitive)) return std::nullopt;
    // Keeps "nothing" from being read as "not". Callers must tell no value (another word) from an
    // empty string (the word with nothing after it), which several of them report as an error.
    if (text.size() > w.size() && !text[w.size()].isSpace()) return std::nullopt;
    return text.mid(w.size()).trimmed();
}

// None stands for a word that is no summary. ParseCalc then reads an expression, and
// ParseGroupCondition may leave the part to the other rules.
Summary SummaryOf(const QString& word) {
    const QString w = word.toLower();
    if (w == QLatin1String("sum")) return Summary::Sum;
    if (w == QLatin1String("average")) return Summary::Average;
    if (w == QLatin1String("count")) return Summary::Count;
    if (w == QLatin1String("min")) return Summary::Min;
    if (w == QLatin1String("max")) return Summary::Max;
    return Summary::None;
}

// ---- expressions ------------------------------------------------------------

class ExprParser {
public:
    // Tokens are all made up front; the parse methods only move at_ forward through them. An
    // object therefore serves for one parse.
    explicit ExprParser(const QString& text) : text_(text) { tokenize(); }

    // Recursive descent from the loosest binding to the tightest: sum, product, unary, primary.
    // Tokens left over are an error, as in "_a _b", where _a is already a whole expression.
    Term parse() {
        if (tokens_.empty()) Fail(QStringLiteral("QBE: an expression is missing"));
        Term t = sum();
        if (at_ < tokens_.size())
            Fail(QStringLiteral("QBE: unexpected \"%1\" in expression \"%2\"")
                     .arg(tokens_[at_], text_));
        return t;
    }

private:
    // Quoted texts (a backslash escapes the next character), example
    // elements, numbers with fraction and exponent, words, and any other
    // character alone. One pass: a cell may be long.
    void tokenize() {
        const qsizetype n = text_.size();
        // Answers false past the end, so callers may look ahead without a bounds check. Marks
        // count so that a letter followed by a combining accent stays one word.
        const auto isWord = [&](qsizetype j) {
            if (j >= n) return false;
            const QChar c = text_[j];
            return c.isLetterOrNumber() || c.isMark() || c == u'_';
        };
        const auto isDigit = [&](qsizetype j) { return j < n && text_[j].isDigit(); };
        qsizetype i = 0;
        for (;;) {
            while (i < n && text_[i].isSpace()) ++i;
            if (i >= n) break;
            const qsizetype start = i;
            const QChar c = text_[i];
            if (c == u'"') {
                // A backslash and the character after it are passed together, so \" does not close
                // the text. The token keeps its quotes, by which primary recognises it.
                qsizetype j = i + 1;
                while (j < n && text_[j] != u'"') j += text_[j] == u'\\' && j + 1 < n ? 2 : 1;
                i = j < n ? j + 1 : i + 1;  // an unclosed quote stands alone
            } else if (c == u'_' && isWord(i + 1)) {
                for (i += 2; isWord(i);) ++i;
            } else if (c.isDigit()) {
                while (isDigit(i)) ++i;
                if (i < n && text_[i] == u'.')
                    for (++i; isDigit(i);) ++i;
                if (i < n && (text_[i] == u'e' || text_[i] == u'E')) {
                    const qsizetype sign =
                        i + 1 < n && (text_[i + 1] == u'+' || text_[i + 1] == u'-');
                    // The exponent is taken only when a digit follows the optional sign: "2e-3" is
                    // one token, while "2e" becomes "2" and "e".
                    if (isDigit(i + 1 + sign))
                        for (i += 1 + sign; isDigit(i);) ++i;
                }
            } else if (isWord(i)) {
                while (isWord(i)) ++i;
            } else {
                // Keeps a surrogate pair together, so that a token shown in an error message is
                // not half a character. Every branch moves i by at least one, which the outer loop
                // needs to end.
                i += c.isHighSurrogate() && i + 1 < n && text_[i + 1].isLowSurrogate() ? 2 : 1;
            }
            tokens_ << text_.mid(start, i - start);
        }
    }
    // Consumes the next token only when it matches, so callers can try one operator after another.
    // A quoted "+" keeps its quotes in its token and is not mistaken for the operator.
    bool take(const char* t) {
        if (at_ < tokens_.size() && tokens_[at_] == QLatin1String(t)) {
            ++at_;
            return true;
        }
        return false;
    }
    // Bounded so that the translation stays within what the dialect's
    // parser reads and nothing recurses without end on a hostile text.
    static constexpr int kMaxDepth = 100;
    void checkDepth(int depth) const {
        if (depth > kMaxDepth)
            Fail(QStringLiteral("QBE: the expression \"%1\" is nested more than %2 levels deep")
                     .arg(text_.left(40) + (text_.size() > 40 ? QStringLiteral("...") : QString()))
                     .arg(kMaxDepth));
    }
    // Lowers the counter when the scope ends, by return or by exception.
    struct Nest {
        int& n;
        ~Nest() { --n; }
    };
    // The result must be held in a named variable for as long as the recursion lasts; a discarded
    // one would lower the counter at once.
    [[nodiscard]] Nest enter() {
        checkDepth(++nesting_);
        return Nest{nesting_};
    }
    Term binary(QChar op, Term a, Term b) {
        Term t;
        t.kind = Term::Kind::Binary;
        t.op = op;
        // A chain such as 1+2+3 is read by a loop and adds nothing to nesting_, yet its tree leans
        // left and deepens with each operator. That is why the depth of the term is limited as
        // well.
        t.depth = std::max(a.depth, b.depth) + 1;
        checkDepth(t.depth);
        t.args.push_back(std::move(a));
        t.args.push_back(std::move(b));
        return t;
    }
    // The loop makes operators group from the left: 10-4-3 is (10-4)-3, which is 3, where
    // recursion on the right side would give 9.
    Term sum() {
        Term t = product();
        for (;;) {
            if (take("+")) {
                t = binary(u'+', std::move(t), product());
            } else if (take("-")) {
                t = binary(u'-', std::move(t), product());
            } else {
                return t;
            }
        }
    }
    // Reads its operands one level below sum, so * and / bind tighter than + and -: 2+3*4 adds 2
    // to the product.
    Term product() {
        Term t = unary();
        for (;;) {
            if (take("*")) {
                t = binary(u'*', std::move(t), unary());
            } else if (take("/")) {
                t = binary(u'/', std::move(t), unary());
            } else {
                return t;
            }
        }
    }
    Term unary() {
        if (take("-")) {
            // Repeated minus signs recurse without passing through a parenthesis, so they have to
            // be counted here too.
            const Nest nest = enter();
            Term t;
            t.kind = Term::Kind::Negate;
            t.args.push_back(unary());
            t.depth = t.args[0].depth + 1;
            checkDepth(t.depth);
            return t;
        }
        // A plus sign leaves no trace in the term. One is accepted, and an operand must follow it
        // directly.
        take("+");
        return primary();
    }
    Term primary() {
        if (at_ >= tokens_.size())
            Fail(QStringLiteral("QBE: expression \"%1\" ends too early").arg(text_));
        const QString tok = tokens_[at_++];
        Term t;
        if (tok == QLatin1String("(")) {
            const Nest nest = enter();
            t = sum();
            if (!take(")")) Fail(QStringLiteral("QBE: \")\" missing in \"%1\"").arg(text_));
            // Parentheses make no term of their own; they only shape the tree. The nesting still
            // counts while the inner sum is read.
            return t;
        }
        if (IsElementName(tok)) {
            t.kind = Term::Kind::Element;
            t.text = tok;
        } else if (tok == QLatin1String("~") && at_ < tokens_.size() &&
                   IsVariableName(u'~' + tokens_[at_])) {
            // tokenize leaves "~" as a token of its own, so the name is put together again for the
            // test. The text is stored without the "~", the same form ParseValue produces.
            t.kind = Term::Kind::Variable;
            t.text = tokens_[at_++];
        } else if (tok[0].isDigit()) {
            t.kind = Term::Kind::Number;
            t.text = tok;
        } else if (const auto s = Unquote(tok)) {
            t.kind = Term::Kind::Text;
            t.text = *s;
        } else if (tok.compare(QLatin1String("today"), Qt::CaseInsensitive) == 0) {
            t.kind = Term::Kind::Today;
        } else {
            Fail(QStringLiteral("QBE: \"%1\" in expression \"%2\" is no example element, number "
                                "or quoted text")
                     .arg(tok, text_));
        }
        return t;
    }

    // Kept whole for the error messages; parsing itself reads only the tokens.
    QString text_;
    QStringList tokens_;
    // Index of the next unread token.
    qsizetype at_ = 0;
    // Parentheses and minus signs open at this moment, counted by enter and Nest.
    int nesting_ = 0;
};

// Decides whether a value is an expression at all. "today-30" and "10*_p" are; "a_b" is not,
// because its underscore follows a word character, and neither is "3/4", which stays plain text.
bool UsesElementsOrToday(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral("(^|[^\\w\"])(_\\w|~\\w|today\\b)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    // Blanks take the place of quoted characters, so that an underscore or the word today inside a
    // quoted text does not count.
    QString unquoted;  // quoted pieces blanked out
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"') quoted = !quoted;
        unquoted += quoted || c == u'"' ? QChar(u' ') : c;
    }
    return re.match(unquoted).hasMatch();
}

// ---- conditions ---------------------------------------------------------------

Condition ParseCondition(const QString& text);

// Works on its own copy and returns the opposite condition; text serves only the error message.
// Since it flips whatever it gets, "not not blank" is Blank again.
Condition Negate(Condition c, const QString& text) {
    switch (c.kind) {
        case CondKind::Blank:
            c.kind = CondKind::NotBlank;
            break;
        case CondKind::NotBlank:
            c.kind = CondKind::Blank;
            break;
        case CondKind::Pattern:
        // These have no opposite operator, so the condition carries a flag, which a second "not"
        // clears.
        case CondKind::Like:
            c.negated = !c.negated;
            break;
        case CondKind::Compare: {
            static const std::pair<const char*, const char*> inverse[] = {
                {"=", "<>"}, {"<>", "="}, {"<", ">="}, {">=", "<"}, {">", "<="}, {"<=", ">"}};
            for (const auto& [op, inv] : inverse) {
                if (c.op == QLatin1String(op)) {
                    c.op = QLatin1String(inv);
                    return c;
                }
            }
            Fail(QStringLiteral("QBE: cannot negate \"%1\"").arg(text));
        }
    }
    return c;
}

// The tests run from the most specific form to the plain value, and the first that fits wins. Only
// unquoted words are recognised: "blank" in quotes goes on to ParseValue and is an ordinary text.
Condition ParseCondition(const QString& text) {
    Condition c;
    if (text.compare(QLatin1String("blank"), Qt::CaseInsensitive) == 0) {
        c.kind = CondKind::Blank;
        return c;
    }
    if (const auto rest = AfterWord(text, "not")) {
        if (rest->isEmpty()) Fail(QStringLiteral("QBE: \"not\" without a value"));
        // The rest is a full condition of its own, so "not like A" gives a negated Like and "not >
        // 5" gives "<= 5".
        return Negate(ParseCondition(*rest), text);
    }
    if (const auto rest = AfterWord(text, "like")) {
        if (rest->isEmpty()) Fail(QStringLiteral("QBE: \"like\" without a value"));
        c.kind = CondKind::Like;
        if (const auto quoted = Unquote(*rest)) {
            // Quoted, the value is matched as it stands, wildcards and all.
            c.value.text = *quoted;
        } else if (UsesElementsOrToday(*rest)) {
            Fail(QStringLiteral("QBE: \"like\" takes a value with wildcards, not an expression, "
                                "in \"%1\"")
                     .arg(text));
        } else {
            // Unquoted, the value goes to pattern, while the quoted form above goes to value.text;
            // whoever reads a Like condition has to consider both.
            c.pattern = *rest;
        }
        return c;
    }
    // The two-character operators come first. With "<" ahead of them, "<=5" would be read as less
    // than "=5".
    static const char* const ops[] = {"<=", ">=", "<>", "=", "<", ">"};
    for (const char* op : ops) {
        if (text.startsWith(QLatin1String(op))) {
            const QString rest = text.mid(qsizetype(qstrlen(op))).trimmed();
            if (rest.isEmpty())
                Fail(QStringLiteral("QBE: the comparison \"%1\" has no value").arg(text));
            c.op = QLatin1String(op);
            c.value = ParseValue(rest);
            if (c.value.kind == Term::Kind::Blank) {
                // "= blank" asks for a blank field, "<> blank" for a filled one.
                if (c.op != QLatin1String("=") && c.op != QLatin1String("<>"))
                    Fail(QStringLiteral("QBE: \"%1\" compares with blank").arg(text));
                c.kind = c.op == QLatin1String("=") ? CondKind::Blank : CondKind::NotBlank;
            }
            return c;
        }
    }
    // Reached only without an operator: "Sm.." is a pattern, but in "= Sm.." the dots are ordinary
    // characters of the value. A leading quote also keeps them literal.
    if (!text.startsWith(u'"') && (text.contains(QLatin1String("..")) || text.contains(u'@'))) {
        c.kind = CondKind::Pattern;
        c.pattern = text;
        return c;
    }
    c.value = ParseValue(text);
    return c;
}

// Takes a trailing "as name" off text: the name (unquoted), empty when the
// word has none; no value when text has no "as".
std::optional<QString> TakeAs(QString& text) {
    // The added blank lets an "as" at the very start be found.
    const auto places = WordPlaces(u' ' + text, QStringLiteral("as"));
    if (places.empty()) return std::nullopt;
    // The last "as" wins, so earlier ones stay in the text. In "sum as Total" the word is at 5 in
    // the padded string and at 4 in text, which leaves "sum" and the name "Total".
    const qsizetype at = places.back() - 1;  // in text
    const QString name = text.mid(at + 2).trimmed();
    // Shortens the caller's string, so the name has to be copied out first.
    text = text.left(at).trimmed();
    return Unquote(name).value_or(name);
}

void ParseCalc(const QString& text, Cell& cell) {
    Calc calc;
    QString body = text;
    // The name comes off first; otherwise "as" and the name would be taken for extra words of the
    // summary or stray tokens of the expression.
    if (const auto name = TakeAs(body)) {
        if (name->isEmpty())
            Fail(QStringLiteral("QBE: \"as\" without a name in \"calc %1\"").arg(text));
        calc.as = *name;
    }
    if (body.isEmpty()) Fail(QStringLiteral("QBE: \"calc\" without an expression"));
    const QStringList words = body.split(QRegularExpression(QStringLiteral("\\s+")));
    calc.summary = SummaryOf(words.front());
    if (calc.summary != Summary::None) {
        // A count looks at distinct values unless "all" is given, the other summaries at all
        // values unless "unique" is. ParseGroupCondition applies the same defaults, and the two
        // should stay in step.
        calc.unique = calc.summary == Summary::Count;
        if (words.size() > 1) {
            const QString w = words[1].toLower();
            if (w == QLatin1String("unique")) {
                calc.unique = true;
            } else if (w == QLatin1String("all")) {
                calc.unique = false;
            } else {
                Fail(QStringLiteral("QBE: expected ALL or UNIQUE after \"%1\"").arg(words.front()));
            }
        }
        if (words.size() > 2)
            Fail(
                QStringLiteral("QBE: unexpected \"%1\" after \"calc %2\"").arg(words[2], words[0]));
    } else {
        // Anything that does not begin with a summary word must be an expression. A bare word
        // other than today is refused there, so a text has to be quoted.
        calc.expr = ExprParser(body).parse();
    }
    cell.calcs.push_back(std::move(calc));
}

struct CheckWord {
    const char* word;
    Check check;
};
// The order is free: AfterWord wants a blank or the end after the word, so "check" does not match
// "checkplus".
const CheckWord kChecks[] = {{"checkdescending", Check::Descending},
                             {"checkplus", Check::Plus},
                             {"checkgroup", Check::Group},
                             {"check", Check::Plain}};

// Takes a leading check mark off part; true when it was one.
bool TakeCheck(QString& part, Cell& cell) {
    for (const auto& [word, check] : kChecks) {
        if (const auto rest = AfterWord(part, word)) {
            // The cell is shared by all its comma-separated parts, so this also catches a second
            // mark in a later part.
            if (cell.check != Check::None) Fail(QStringLiteral("QBE: two check marks in one cell"));
            cell.check = check;
            // The caller goes on with what follows the mark: "check > 5" leaves "> 5" to be read
            // as a condition.
            part = *rest;
            // The "as" of a CALC in the same part names the CALC field.
            if (AfterWord(part, "calc")) return true;
            if (const auto name = TakeAs(part)) {
                if (name->isEmpty()) Fail(QStringLiteral("QBE: \"as\" without a name"));
                cell.as = *name;
            }
            return true;
        }
    }
    return false;
}

// "only _p" and the like: true when part is a set comparison.
bool TakeSetComparison(const QString& part, Cell& cell) {
    static const std::pair<const char*, SetOp> kOps[] = {{"only", SetOp::Only},
                                                         {"no", SetOp::No},
                                                         {"every", SetOp::Every},
                                                         {"exactly", SetOp::Exactly}};
    for (const auto& [word, op] : kOps) {
        const auto rest = AfterWord(part, word);
        if (!rest || rest->isEmpty()) continue;  // the word alone is a value
        // Once one of these words is followed by anything, it must be an element name: "no _p" is
        // a set comparison, "no sugar" an error unless quoted.
        if (!IsElementName(*rest))
            Fail(QStringLiteral("QBE: expected the example element of a SET row after \"%1\" in "
                                "\"%2\" (quote a text that begins with the word)")
                     .arg(QString::fromLatin1(word).toUpper(), part));
        cell.sets.push_back({op, *rest});
        return true;
    }
    return false;
}

// The alternatives of a condition joined by the word "or".
QStringList SplitOr(const QString& text) {
    QStringList out;
    // Padding makes an "or" at either edge count as a word. It then yields an empty alternative,
    // which ParsePart reports.
    const QString padded = u' ' + text + u' ';
    qsizetype from = 0;
    for (const qsizetype at : WordPlaces(padded, QStringLiteral("or"))) {
        out << padded.mid(from, at - from).trimmed();
        // Skips the two letters of "or". For "A or B" the padded text has it at 3, so the pieces
        // are " A " and " B ", trimmed to "A" and "B".
        from = at + 2;
    }
    out << padded.mid(from).trimmed();
    return out;
}

// "count > 1", "sum unique >= 100": a condition on the summary of a group.
bool ParseGroupCondition(const QString& part, Cell& cell) {
    // The longer operators stand first in the alternation, so that "<=5" does not match as "<"
    // with the value "=5".
    static const QRegularExpression re(
        QStringLiteral("^(\\w+)(?:\\s+(all|unique))?\\s*(<=|>=|<>|=|<|>)\\s*(.+)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    const QString word = part.section(u' ', 0, 0);
    // A first word that is a summary on its own commits the part to this form, so "Count Dracula"
    // fails unless quoted. "count>1" has no blank after the word and is recognised by the
    // expression instead; "Countess" is neither and returns false.
    if (SummaryOf(word) == Summary::None) {
        const auto m = re.match(part);
        if (!m.hasMatch() || SummaryOf(m.captured(1)) == Summary::None) return false;
    }
    const auto m = re.match(part);
    if (!m.hasMatch())
        Fail(QStringLiteral("QBE: expected a comparison after \"%1\" in \"%2\" (quote a text that "
                            "reads like a summary)")
                 .arg(word, part));
    GroupCondition g;
    g.summary = SummaryOf(m.captured(1));
    // Without a word in between, only count is taken over distinct values: "count > 1" is unique,
    // "count all > 1" and "sum > 1" are not.
    g.unique = m.captured(2).isEmpty()
                   ? g.summary == Summary::Count
                   : m.captured(2).compare(QLatin1String("unique"), Qt::CaseInsensitive) == 0;
    g.op = m.captured(3);
    g.value = ParseValue(m.captured(4).trimmed());
    cell.groupConditions.push_back(std::move(g));
    return true;
}

// Handles one comma-separated part. Most results go straight into cell, while conditions are
// collected in ands for ParseCell to combine. Special forms are tried before conditions, because
// ParseCondition accepts nearly any text as a value and would take "count > 1" or "_p" for one.
void ParsePart(QString part, Cell& cell, std::vector<std::vector<Condition>>& ands) {
    TakeCheck(part, cell);
    // A part that was only a check mark, or empty from the start, adds no condition.
    if (part.isEmpty()) return;
    if (const auto rest = AfterWord(part, "calc")) return ParseCalc(*rest, cell);
    if (const auto rest = AfterWord(part, "changeto")) {
        if (cell.changes) Fail(QStringLiteral("QBE: two CHANGETO in one cell"));
        if (rest->isEmpty()) Fail(QStringLiteral("QBE: \"changeto\" without a value"));
        cell.changes = true;
        cell.changeTo = ParseValue(*rest);
        return;
    }
    if (TakeSetComparison(part, cell)) return;
    if (ParseGroupCondition(part, cell)) return;
    // A copy is tested, so a text such as "Stop!" keeps its exclamation mark when it turns out to
    // be no element.
    QString element = part;
    const bool outer = element.endsWith(u'!');
    if (outer) element.chop(1);
    if (IsElementName(element)) {
        cell.elements.push_back(element);
        // Once one element of the cell carries the "!", the whole cell stays outer.
        cell.outer = cell.outer || outer;
        return;
    }
    std::vector<Condition> alternatives;
    for (const QString& alt : SplitOr(part)) {
        if (alt.isEmpty())
            Fail(QStringLiteral("QBE: \"or\" without a condition in \"%1\"").arg(part));
        alternatives.push_back(ParseCondition(alt));
    }
    ands.push_back(std::move(alternatives));
}

}  // namespace

Term ParseValue(const QString& text) {
    Term t;
    // Quotes are looked at first, so that "blank", "today" or "12" in quotes remain texts.
    if (const auto q = Unquote(text)) {
        t.text = *q;
        return t;
    }
    if (text.compare(QLatin1String("blank"), Qt::CaseInsensitive) == 0) {
        t.kind = Term::Kind::Blank;
        return t;
    }
    if (IsVariableName(text)) {
        t.kind = Term::Kind::Variable;
        t.text = text.mid(1);
        return t;
    }
    // Arithmetic is read only when the value holds an element, a variable or today. Without one,
    // "2+3" stays a text.
    if (UsesElementsOrToday(text)) return ExprParser(text).parse();
    if (text.startsWith(u'"'))
        Fail(QStringLiteral("QBE: a quote is not closed in \"%1\"").arg(text));
    bool number = false;
    text.toDouble(&number);
    t.kind = number ? Term::Kind::Number : Term::Kind::Text;
    t.text = text;
    return t;
}

Cell ParseCell(const QString& text) {
    Cell cell;
    // Each part is a list of alternatives; the cell holds when every part does.
    std::vector<std::vector<Condition>> ands;
    for (const QString& part : SplitOutsideQuotes(text, u',', true)) ParsePart(part, cell, ands);
    if (!ands.empty()) {
        // Every "or" multiplies the alternatives; a few dozen are plenty for
        // a person, millions would never finish.
        constexpr size_t kMaxAlternatives = 256;
        // One empty alternative is the starting point that each part extends. Starting with none
        // would leave nothing to combine with.
        cell.alternatives = {{}};
        for (auto& part : ands) {
            // A part without "or" adds its condition to every alternative and does not change
            // their number, so it needs no limit.
            if (part.size() == 1) {
                for (auto& alt : cell.alternatives) alt.push_back(part.front());
                continue;
            }
            // Tested before the lists are built. Eight parts of two choices reach 256 and pass; a
            // ninth would make 512 and fails.
            if (cell.alternatives.size() * part.size() > kMaxAlternatives)
                Fail(
                    QStringLiteral("QBE: the conditions of the cell make more than %1 alternatives "
                                   "(write them in separate rows)")
                        .arg(kMaxAlternatives));
            // Builds every pairing of old alternatives with this part's conditions: "A or B, C or
            // D" gives A with C, A with D, B with C and B with D.
            std::vector<std::vector<Condition>> next;
            for (const auto& alt : cell.alternatives) {
                for (const Condition& c : part) {
                    // Copied, since the same alternative is extended once for each condition of
                    // the part.
                    auto combined = alt;
                    combined.push_back(c);
                    next.push_back(std::move(combined));
                }
            }
            cell.alternatives = std::move(next);
        }
    }
    return cell;
}

}  // namespace engine::qbe
