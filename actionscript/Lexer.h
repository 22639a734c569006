// Tokens of ActionScript 1 (Flash 4 and Flash 5 syntax).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "actionscript/Ast.h"

namespace actionscript {

enum class T : uint8_t {
    End, Ident, Number, String,
    // keywords
    Break, Continue, Delete, Do, Else, For, Function, If, In, New, Return, This, Typeof, Var, Void,
    While, With, True, False, Null, Undefined, Newline, TellTarget, IfFrameLoaded,
    And, Or, Not, Add, Eq, Ne, Lt, Gt, Le, Ge, Instanceof, Reserved,
    // punctuators
    LBrace, RBrace, LParen, RParen, LBracket, RBracket, Semi, Comma, Dot, Question, Colon,
    Assign, PlusAssign, MinusAssign, StarAssign, SlashAssign, PercentAssign, AmpAssign,
    PipeAssign, CaretAssign, ShlAssign, ShrAssign, UshrAssign,
    EqEq, NotEq, StrictEq, StrictNotEq, Less, Greater, LessEq, GreaterEq,
    Plus, Minus, Star, Slash, Percent, PlusPlus, MinusMinus, Bang, Tilde, Amp, Pipe, Caret,
    Shl, Shr, Ushr, AndAnd, OrOr,
};

// Operators whose left-leaning chains (a + b + c ...) are compiled with a loop rather than by
// recursion, so that such a chain may be of any length: the arithmetic ones and 'add'.
inline bool IsChainedOperator(T op) {
    switch (op) {
    case T::Plus: case T::Minus: case T::Star: case T::Slash: case T::Percent: case T::Amp:
    case T::Pipe: case T::Caret: case T::Shl: case T::Shr: case T::Ushr: case T::Add: return true;
    default: return false;
    }
}

struct Token {
    T kind = T::End;
    bool newlineBefore = false;
    int line = 1;
    std::string_view text;  // identifier or keyword spelling; decoded string value
    double number = 0;
};

struct SyntaxError {
    int line;
    std::string message;
};

// Spelling of a token kind for diagnostics.
const char* TokenName(T kind);

class Lexer {
public:
    Lexer(std::string_view source, Arena& arena, bool utf8Strings)
        : src_(source), arena_(arena), utf8_(utf8Strings) {}

    // Throws SyntaxError on a malformed token.
    Token Next();

    // Bytes of the source read so far.
    size_t Position() const { return pos_; }

private:
    [[noreturn]] void Fail(const std::string& message) const;
    void SkipSpaceAndComments(bool& newline);
    void LexNumber(Token& token);
    void LexString(Token& token, char quote);
    void AppendCodePoint(std::string& out, uint32_t code);

    std::string_view src_;
    Arena& arena_;
    bool utf8_;
    size_t pos_ = 0;
    int line_ = 1;
    std::string scratch_;
};

}  // namespace actionscript
