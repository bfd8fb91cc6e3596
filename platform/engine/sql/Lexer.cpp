// The lexer of the local SQL dialect.
#include "engine/sql/Lexer.h"

#include "rtl/Exceptions.h"

namespace engine {

// Cuts a statement's text into tokens from left to right, choosing the kind of each from its first
// character and leaving quoted runs and numbers to helpers. Each token carries its start and the
// offset after it, and the main loop goes on from that end, so a helper reporting a wrong end
// would lose or repeat text. The list closes with an End token, on which the parser relies to
// stop. Tokens hold positions from 0, while error messages count them from 1.
bool IsNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

QString DescribeToken(const Token& token) {
    switch (token.kind) {
        case TokenKind::End:
            return QStringLiteral("end of statement");
        case TokenKind::Quoted:
            return u'"' + token.text + u'"';
        case TokenKind::String:
            return u'\'' + token.text + u'\'';
        case TokenKind::Parameter:
            return u':' + token.text;
        default:
            return u'"' + token.text + u'"';
    }
}

namespace {

[[noreturn]] void LexError(const QString& what, int pos) {
    throw EDBEngineError(
        QStringLiteral("Invalid statement: %1 at position %2").arg(what).arg(pos + 1));
}

// Reads a quoted run that starts at text[pos]; a doubled quote inside
// stands for one quote character.
Token ReadQuoted(const QString& text, int pos, TokenKind kind) {
    // The opening character decides which quote closes the run, so the other kind may stand inside
    // undoubled. For 'it''s' at offset 0 the value is it's and the token's end is 7, just after
    // the closing quote.
    const QChar quote = text[pos];
    QString value;
    int i = pos + 1;
    for (;;) {
        if (i >= text.size()) LexError(QStringLiteral("unterminated quoted text"), pos);
        if (text[i] == quote) {
            if (i + 1 < text.size() && text[i + 1] == quote) {
                value += quote;
                i += 2;
                continue;
            }
            break;
        }
        value += text[i++];
    }
    return {kind, value, pos, i + 1};
}

Token ReadNumber(const QString& text, int pos) {
    int i = pos;
    const auto digits = [&] {
        while (i < text.size() && text[i].isDigit() && text[i].unicode() < 128) ++i;
    };
    digits();
    bool isFloat = false;
    if (i < text.size() && text[i] == u'.') {
        isFloat = true;
        ++i;
        digits();
    }
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        int j = i + 1;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-')) ++j;
        // The exponent is taken only when a digit follows the "e" and its optional sign. So 2e-3
        // is one Float, while in 2e the "e" is left over and fails below as a letter run into the
        // number.
        if (j < text.size() && text[j].isDigit()) {
            isFloat = true;
            i = j;
            digits();
        }
    }
    // A number run into letters (12abc) is no number and no name.
    if (i < text.size() && IsNameChar(text[i])) LexError(QStringLiteral("invalid number"), pos);
    return {isFloat ? TokenKind::Float : TokenKind::Integer, text.mid(pos, i - pos), pos, i};
}

}  // namespace

std::vector<Token> Tokenize(const QString& text) {
    std::vector<Token> tokens;
    int i = 0;
    const int n = static_cast<int>(text.size());
    while (i < n) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            tokens.push_back(
                ReadQuoted(text, i, c == u'"' ? TokenKind::Quoted : TokenKind::String));
        } else if (c.isDigit() && c.unicode() < 128) {
            tokens.push_back(ReadNumber(text, i));
        } else if (c == u'.' && i + 1 < n && text[i + 1].isDigit() &&
                   (tokens.empty() || tokens.back().kind == TokenKind::Symbol)) {
            // A leading point starts a number only at the start of the text or after a symbol, as
            // in =.5; after a name or a quoted text it stays a symbol, so that it can separate a
            // qualifier from its column.
            tokens.push_back(ReadNumber(text, i));
        } else if (IsNameChar(c)) {
            // ASCII digits were handled above, so a bare name cannot start with one, though it may
            // contain them.
            int j = i;
            while (j < n && IsNameChar(text[j])) ++j;
            tokens.push_back({TokenKind::Identifier, text.mid(i, j - i), i, j});
        } else if (c == u':') {
            int j = i + 1;
            while (j < n && IsNameChar(text[j])) ++j;
            if (j == i + 1) LexError(QStringLiteral("a colon that starts no parameter name"), i);
            tokens.push_back({TokenKind::Parameter, text.mid(i + 1, j - i - 1), i, j});
        } else {
            static const char* const kTwo[] = {"<>", "<=", ">=", "!=", "||"};
            QString symbol;
            for (const char* two : kTwo) {
                // Two-character symbols are tried before single ones, so "<=" is one token and not
                // "<" and "=". A lone "!" or "|" is in neither list and raises the error below.
                if (text.mid(i, 2) == QLatin1String(two)) symbol = QLatin1String(two);
            }
            if (symbol.isEmpty()) {
                if (!QStringLiteral("=<>+-*/(),.;").contains(c))
                    LexError(QStringLiteral("unexpected character \"%1\"").arg(c), i);
                symbol = c;
            }
            tokens.push_back({TokenKind::Symbol, symbol, i, i + static_cast<int>(symbol.size())});
        }
        i = tokens.back().end;
    }
    tokens.push_back({TokenKind::End, QString(), n, n});
    return tokens;
}

}  // namespace engine
