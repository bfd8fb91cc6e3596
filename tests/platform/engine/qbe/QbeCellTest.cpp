// The cell language: each construct read into the cell model, the
// combinations of commas and "or", and constructs that are refused by name.
#include <gtest/gtest.h>

#include "engine/qbe/QbeCell.h"
#include "rtl/Exceptions.h"

namespace {

using namespace engine::qbe;

// A readable form of a term and of a cell, so that the table below states
// what each cell means.
QString TermText(const Term& t) {
    // A number gets # and a text gets quotes, so that 100 and a quoted "100" print differently. An
    // element prints bare, with the underscore that is part of its text, while a variable's text
    // lacks the ~ and has it put back. Operands are printed by recursion down to the leaves.
    switch (t.kind) {
        case Term::Kind::Element:
            return t.text;
        case Term::Kind::Number:
            return QStringLiteral("#") + t.text;
        case Term::Kind::Text:
            return u'\'' + t.text + u'\'';
        case Term::Kind::Blank:
            return QStringLiteral("null");
        case Term::Kind::Today:
            return QStringLiteral("today");
        case Term::Kind::Variable:
            return u'~' + t.text;
        case Term::Kind::Negate:
            return QStringLiteral("(-%1)").arg(TermText(t.args[0]));
        case Term::Kind::Binary:
            // The brackets show how the parser grouped the operators: _y*1.5+2 becomes
            // ((_y*#1.5)+#2). All three texts are filled in by one call, so a %1 inside an operand
            // is not taken for a placeholder.
            return QStringLiteral("(%1%2%3)").arg(TermText(t.args[0]), t.op, TermText(t.args[1]));
    }
    return {};
}

// Prints the parts in a fixed order, whatever their order in the cell, and leaves out those that
// are absent. So "Check _join1 as Id" gives "check; as Id; elem _join1", and an empty cell gives
// an empty text. The expected models below depend on this order.
QString CellText(const Cell& c) {
    QStringList out;
    // Looked up by the enumerator's integer value, so the strings must stay in the order of Check.
    // The tables for summaries and set comparisons below are tied to their enums in the same way.
    static const char* const checks[] = {"", "check", "check+", "check-", "checkgroup"};
    if (c.check != Check::None) out << QString::fromLatin1(checks[static_cast<int>(c.check)]);
    if (!c.as.isEmpty()) out << QStringLiteral("as ") + c.as;
    for (const QString& e : c.elements) out << QStringLiteral("elem ") + e;
    if (c.outer) out << QStringLiteral("outer");
    QStringList alts;
    // The outer list is joined by "or", printed as |, and the conditions within one alternative by
    // "and".
    for (const auto& alt : c.alternatives) {
        QStringList conds;
        for (const Condition& k : alt) {
            // Used for patterns and "like" only. A negated comparison arrives with its operator
            // already turned round, as "not >5" does with <=, and "not blank" has a kind of its
            // own.
            const QString no = k.negated ? QStringLiteral("not ") : QString();
            switch (k.kind) {
                case CondKind::Compare:
                    conds << k.op + TermText(k.value);
                    break;
                case CondKind::Pattern:
                    conds << no + QStringLiteral("pattern ") + k.pattern;
                    break;
                case CondKind::Blank:
                    conds << QStringLiteral("blank");
                    break;
                case CondKind::NotBlank:
                    conds << QStringLiteral("notblank");
                    break;
                case CondKind::Like:
                    // An unquoted operand, with or without wildcards, is found in pattern. A
                    // quoted one is found in value, so "a..b" in quotes prints as 'a..b' and its
                    // dots are plain characters.
                    conds << no + QStringLiteral("like ") +
                                 (k.pattern.isEmpty() ? TermText(k.value) : k.pattern);
                    break;
            }
        }
        alts << conds.join(QStringLiteral(" and "));
    }
    if (!alts.isEmpty()) out << QStringLiteral("where ") + alts.join(QStringLiteral(" | "));
    static const char* const sums[] = {"", "sum", "average", "count", "min", "max"};
    for (const Calc& k : c.calcs) {
        // With a summary, "unique" or "all" is printed even if the cell did not say it, which
        // exposes the defaults: "calc count" reads as unique, "calc sum" as all.
        QString s = k.summary == Summary::None
                        ? QStringLiteral("calc ") + TermText(k.expr)
                        : QStringLiteral("calc ") +
                              QString::fromLatin1(sums[static_cast<int>(k.summary)]) +
                              (k.unique ? QStringLiteral(" unique") : QStringLiteral(" all"));
        if (!k.as.isEmpty()) s += QStringLiteral(" as ") + k.as;
        out << s;
    }
    for (const GroupCondition& g : c.groupConditions)
        out << QStringLiteral("having ") + QString::fromLatin1(sums[static_cast<int>(g.summary)]) +
                   (g.unique ? QStringLiteral(" unique ") : QStringLiteral(" all ")) + g.op +
                   TermText(g.value);
    // Unlike the tables above, this one has no empty first entry: a set comparison is in the list
    // only if the cell has one.
    static const char* const setOps[] = {"only", "no", "every", "exactly"};
    for (const SetComparison& k : c.sets)
        out << QString::fromLatin1(setOps[static_cast<int>(k.op)]) + u' ' + k.element;
    // The flag decides, since the new value may itself be blank or an empty text: "changeto blank"
    // prints "changeto null", which differs from a cell without changeto.
    if (c.changes) out << QStringLiteral("changeto ") + TermText(c.changeTo);
    return out.join(QStringLiteral("; "));
}

TEST(QbeCell, ConstructsReadIntoTheModel) {
    struct Case {
        const char* cell;
        const char* model;
    };
    // Commas bind parts by "and", and an "or" inside one part is multiplied out over the others:
    // ">1, <3 or >8" becomes >1 and <3, or >1 and >8. Quotes take away special meaning, so
    // "blank", "Max" and "a..b" in quotes are plain values. Keywords are read in either case. A
    // text that merely resembles a number, such as 15.01.2024, stays a text.
    const Case cases[] = {
        {"", ""},
        {"Check", "check"},
        {"check", "check"},
        {"CheckPlus", "check+"},
        {"CheckDescending", "check-"},
        {"CheckGroup", "checkgroup"},
        {"Check as TipoCont", "check; as TipoCont"},
        {"Check as \"Client name\"", "check; as Client name"},
        {"Check _join1", "check; elem _join1"},
        {"Check _join1 as Id", "check; as Id; elem _join1"},
        {"_join1!", "elem _join1; outer"},
        {"Smith", "where ='Smith'"},
        {"New York", "where ='New York'"},
        {"15.01.2024", "where ='15.01.2024'"},
        {"100", "where =#100"},
        {"-2.5", "where =#-2.5"},
        {"\"blank\"", "where ='blank'"},
        {"\"a, b\"", "where ='a, b'"},
        {"\"say \\\"hi\\\"\"", "where ='say \"hi\"'"},
        {">100", "where >#100"},
        {">= 5, <= 10", "where >=#5 and <=#10"},
        {"<>0", "where <>#0"},
        {"not Smith", "where <>'Smith'"},
        {"not >5", "where <=#5"},
        {"5 or 7 or 9", "where =#5 | =#7 | =#9"},
        {">1, <3 or >8", "where >#1 and <#3 | >#1 and >#8"},
        {"Sm..", "where pattern Sm.."},
        {"not ..son", "where not pattern ..son"},
        {"J@n..", "where pattern J@n.."},
        {"\"a..b\"", "where ='a..b'"},
        {"blank", "where blank"},
        {"not blank", "where notblank"},
        {"BLANK", "where blank"},
        {"today", "where =today"},
        {"<today - 30", "where <(today-#30)"},
        {"like Smyth", "where like Smyth"},
        {"like sm..h", "where like sm..h"},
        {"not like \"a..b\"", "where not like 'a..b'"},
        {"like Ив or like Петр..", "where like Ив | like Петр.."},
        // ~variables, alone, after an operator, in arithmetic.
        {"~city", "where =~city"},
        {">=~From, <~to", "where >=~From and <~to"},
        {"_q, changeto _q*~rate", "elem _q; changeto (_q*~rate)"},
        {"calc _a+~б", "calc (_a+~б)"},
        // Set comparisons; a word that only begins like one is a value.
        {"only _p", "only _p"},
        {"NO _p", "no _p"},
        {"every _Изд", "every _Изд"},
        {">5, exactly _p", "where >#5; exactly _p"},
        {"Nobody", "where ='Nobody'"},
        {"\"no way\"", "where ='no way'"},
        {">_x", "where >_x"},
        {"_x, >_y*1.5+2", "elem _x; where >((_y*#1.5)+#2)"},
        {"Check _p, calc _p*_q as Total", "check; elem _p; calc (_p*_q) as Total"},
        {"calc (_a+_b)/2", "calc ((_a+_b)/#2)"},
        {"calc -_a", "calc (-_a)"},
        {"calc \"+\" as Pr", "calc '+' as Pr"},
        {"calc sum", "calc sum all"},
        {"calc sum unique as S", "calc sum unique as S"},
        {"calc count", "calc count unique"},
        {"calc count all", "calc count all"},
        {"calc average as Avg, calc max", "calc average all as Avg; calc max all"},
        {"Check calc \"+\" as Pr, calc \"-\" as Pr1", "check; calc '+' as Pr; calc '-' as Pr1"},
        {"count > 5", "having count unique >#5"},
        {"Check, sum all>=100, max < _m", "check; having sum all >=#100; having max all <_m"},
        {"\"Max\"", "where ='Max'"},
        {"changeto 5", "changeto #5"},
        {"changeto blank", "changeto null"},
        {"changeto \"blank\"", "changeto 'blank'"},
        {"= blank", "where blank"},
        {"<> BLANK", "where notblank"},
        {"Smith, changeto Jones", "where ='Smith'; changeto 'Jones'"},
        {"_n, changeto _n/_cc", "elem _n; changeto (_n/_cc)"},
        {"blank, changeto \"~\"", "where blank; changeto '~'"},
        {"changeto \"\"", "changeto ''"},
        {"Омск", "where ='Омск'"},
        {"Check _город, Ив..", "check; elem _город; where pattern Ив.."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        // The cells hold Cyrillic letters and are decoded as UTF-8. Both sides are compared as
        // std::string, which keeps a failure readable.
        EXPECT_EQ(CellText(ParseCell(QString::fromUtf8(c.cell))).toStdString(),
                  std::string(c.model));
    }
}

TEST(QbeCell, BrokenAndUnsupportedCellsAreRefusedByName) {
    struct Case {
        const char* cell;
        const char* message;
    };
    // Rows expecting "no error" mark the border of a rule: "exactly" or "~" alone is an ordinary
    // value, while "sum" and "Max" alone are refused, because a summary word outside calc has to
    // begin a comparison.
    const Case cases[] = {
        {"only x", "expected the example element of a SET row after \"ONLY\" in \"only x\""},
        {"no way", "expected the example element of a SET row after \"NO\""},
        {"every _x _y", "after \"EVERY\""},
        {"exactly", "no error"},  // the word alone is a value
        {"sum", "expected a comparison after \"sum\" in \"sum\""},
        {"Max", "quote a text that reads like a summary"},
        {"~", "no error"},  // a value
        {"calc ~", "\"~\" in expression \"~\" is no example element"},
        {"like _x", "\"like\" takes a value with wildcards, not an expression"},
        {"like", "\"like\" without a value"},
        {"Check, CheckPlus", "two check marks in one cell"},
        {">", "the comparison \">\" has no value"},
        {"not", "\"not\" without a value"},
        {"5 or", "\"or\" without a condition"},
        {"calc", "\"calc\" without an expression"},
        {"calc _a +", "ends too early"},
        {"calc (_a", "\")\" missing"},
        {"calc _a * price", "\"price\" in expression \"_a * price\" is no example element"},
        {"calc sum some", "expected ALL or UNIQUE after \"sum\""},
        {"calc _a as", "\"as\" without a name in \"calc _a as\""},
        {"changeto", "\"changeto\" without a value"},
        {"> blank", "\"> blank\" compares with blank"},
        {"changeto 1, changeto 2", "two CHANGETO in one cell"},
        {"Check as", "\"as\" without a name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        // Stays in place if the parser accepts the cell, so acceptance and refusal are checked by
        // the same comparison. A cell accepted by mistake fails because this text lacks the
        // expected message.
        QString message = QStringLiteral("no error");
        try {
            ParseCell(QString::fromUtf8(c.cell));
        } catch (const EDBEngineError& e) {
            message = e.Message();
        }
        // Rows may quote just the telling part of a message, so the wording around it can change
        // freely.
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << message.toStdString();
    }
}

}  // namespace

// Cells a program or a hostile file could write: long chains and deep
// nesting are bounded, "or" across many parts cannot multiply without end,
// and thousands of plain conditions still read.
TEST(QbeCell, LimitsOfNestingAndAlternatives) {
    const auto repeat = [](const char* s, int n) { return QString::fromUtf8(s).repeated(n); };
    struct Case {
        // A QString here, since the long cells are put together at run time.
        QString cell;
        const char* message;  // nullptr: reads
    };
    // The pairs sit on both sides of each limit. One operand with 99 additions makes 100 levels,
    // and one more is too many. Eight parts of two choices give 2 to the 8th, 256 alternatives;
    // nine would give 512. With 100000 brackets or 61 such parts the refusal has to come while
    // reading, before the recursion or the product grows out of hand. The 5000 comparisons joined
    // by commas form one alternative and meet neither limit.
    const Case cases[] = {
        {"calc " + repeat("(", 100) + "_a" + repeat(")", 100), nullptr},
        {"calc " + repeat("(", 101) + "_a" + repeat(")", 101), "nested more than 100 levels"},
        {"calc _a" + repeat("+1", 99), nullptr},
        {"calc _a" + repeat("+1", 100), "nested more than 100 levels"},
        {"calc " + repeat("-", 101) + "_a", "nested more than 100 levels"},
        {"calc " + repeat("(", 100000) + "_a", "nested more than 100 levels"},
        {"1 or 2" + repeat(", 1 or 2", 7), nullptr},  // 256 alternatives
        {"1 or 2" + repeat(", 1 or 2", 8), "more than 256 alternatives"},
        {"1 or 2" + repeat(", 1 or 2", 60), "more than 256 alternatives"},
        {">0" + repeat(", >0", 4999), nullptr},
    };
    for (const Case& c : cases) {
        // Cut short because one of the cells is over 100000 characters long.
        SCOPED_TRACE(c.cell.left(60).toStdString());
        QString message = QStringLiteral("no error");
        try {
            ParseCell(c.cell);
        } catch (const EDBEngineError& e) {
            message = e.Message();
        }
        // A cell that must read is compared for equality, so an unexpected refusal shows its
        // message in the failure.
        if (c.message)
            EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << message.toStdString();
        else
            EXPECT_EQ(message, QStringLiteral("no error"));
    }
}
