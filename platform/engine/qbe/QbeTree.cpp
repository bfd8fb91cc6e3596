// The syntax-tree builders of the QBE translator.
#include "engine/qbe/QbeTree.h"

#include "rtl/Exceptions.h"

namespace engine::qbe {

// Assembles expression nodes straight from the translator's values, without going through SQL
// text, and raises the errors that name a line of the QBE text. Make is the base of the builders:
// Op adds an operator and its operands to what Make returns, and the operator helpers wrap Op.
// Operands are handed over as ExprPtr, so the returned root owns the whole subtree, and a piece
// needed in two places has to be built twice.
[[noreturn]] void FailLine(int line, const QString& what) {
    throw EDBEngineError(QStringLiteral("QBE text, line %1: %2").arg(line).arg(what));
}

[[noreturn]] void Unsupported(int line, const QString& construct) {
    FailLine(line, QStringLiteral("QBE construct not supported: %1").arg(construct));
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

ExprPtr Make(ExprKind kind, const QString& text) {
    // The position is 0 because these nodes come from no place in a statement text.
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

ExprPtr IsBlank(ExprPtr a, bool negated) {
    std::vector<ExprPtr> args;
    args.push_back(std::move(a));
    auto e = Op(ExprKind::IsNull, {}, std::move(args));
    e->negated = negated;
    return e;
}

ExprPtr Not(ExprPtr a) {
    std::vector<ExprPtr> args;
    args.push_back(std::move(a));
    return Op(ExprKind::Unary, QStringLiteral("NOT"), std::move(args));
}

namespace {

// Halves each time, so a query of thousands of rows or conditions stays a
// shallow tree (its text and every walk over it nest only log n deep).
ExprPtr FoldRange(std::vector<ExprPtr>& parts, size_t from, size_t to, const char* op) {
    if (to - from == 1) return std::move(parts[from]);
    // The left half takes the odd part: five parts split into three and two, with their order
    // kept. The range must hold at least one part; with from equal to to, mid would equal them too
    // and the recursion would not end.
    const size_t mid = from + (to - from + 1) / 2;
    return Binary(QLatin1String(op), FoldRange(parts, from, mid, op),
                  FoldRange(parts, mid, to, op));
}

}  // namespace

ExprPtr Fold(std::vector<ExprPtr> parts, const char* op) {
    // Null entries are dropped first, so a caller may pass conditions that turned out empty. A
    // single remaining part comes back as it is, with no operator around it.
    std::erase_if(parts, [](const ExprPtr& p) { return !p; });
    if (parts.empty()) return nullptr;
    return FoldRange(parts, 0, parts.size(), op);
}

// A single "." stays literal; only a pair becomes "%". For example A..b_@ gives A%b\__ with escape
// set, because the "_" of the text is marked while the one made from "@" is not.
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

QString LiteralPattern(const QString& text, bool& escape) {
    QString out;
    escape = false;
    for (const QChar c : text) {
        if (c == u'%' || c == u'_' || c == u'\\') {
            out += u'\\';
            escape = true;
        }
        out += c;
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
    // Average is the one summary whose SQL name is not its answer name in capitals. None gives an
    // empty string.
    return s == Summary::Average ? QStringLiteral("AVG") : SummaryName(s).toUpper();
}

}  // namespace engine::qbe
