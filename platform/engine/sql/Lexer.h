// The lexer of the local SQL dialect: one statement's text into tokens, each
// with its place in the text so that errors can say where they are.
#pragma once

#include <QString>
#include <vector>

namespace engine {

enum class TokenKind {
    Identifier,  // bare name or keyword; keywords are told apart by the parser
    Quoted,      // "text": a table, a column or a string value, by position
    String,      // 'text'
    Integer,
    Float,
    Parameter,  // :name; text holds the name without the colon
    Symbol,     // operators and punctuation; text holds the symbol
    End,
};

struct Token {
    TokenKind kind = TokenKind::End;
    QString text;
    int pos = 0;  // offset of the first character
    int end = 0;  // offset after the last character
};

// Splits the text; raises EDBEngineError for a character that starts no
// token, an unterminated quote, or a colon that starts no parameter.
std::vector<Token> Tokenize(const QString& text);

// Characters that can stand in a bare name or a parameter name: letters of
// any script, digits and the underscore.
bool IsNameChar(QChar c);

// The token as the user wrote it, for messages.
QString DescribeToken(const Token& token);

}  // namespace engine
