/*
 * Turns ActionScript source bytes into tokens on demand. Each Next call skips whitespace and
 * comments, notes whether a line break was crossed, then reads one name or keyword, number, string
 * or punctuator and advances pos_. The helpers share pos_ and line_ with Next. A string value
 * without escapes is a slice of the source, while an escaped one is decoded into scratch_ and then
 * passed to the arena. Every malformed token throws SyntaxError with the current line.
 */
#include "actionscript/Lexer.h"

#include <charconv>
#include <cstdio>
#include <cstring>

namespace actionscript {

namespace {

// Any byte 0x80 or above starts or continues a name, so each byte of a multi-byte UTF-8 character
// counts as a name byte and never reaches the unexpected-character error.
bool IsIdentStart(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$' || c >= 0x80;
}
bool IsIdentPart(unsigned char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// Returns -1 for a non-hex character; callers stop reading digits on a negative result.
int HexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Keyword {
    const char* text;
    T kind;
};

// Keywords are case-sensitive. The word forms and, or, not, add, eq and the rest map to operator
// kinds, and every name listed as T::Reserved is rejected by the parser as unsupported.
constexpr Keyword kKeywords[] = {
    {"break", T::Break}, {"continue", T::Continue}, {"delete", T::Delete}, {"do", T::Do},
    {"else", T::Else}, {"for", T::For}, {"function", T::Function}, {"if", T::If}, {"in", T::In},
    {"new", T::New}, {"return", T::Return}, {"this", T::This}, {"typeof", T::Typeof},
    {"var", T::Var}, {"void", T::Void}, {"while", T::While}, {"with", T::With},
    {"true", T::True}, {"false", T::False}, {"null", T::Null}, {"undefined", T::Undefined},
    {"newline", T::Newline}, {"tellTarget", T::TellTarget}, {"ifFrameLoaded", T::IfFrameLoaded},
    {"and", T::And}, {"or", T::Or}, {"not", T::Not}, {"add", T::Add}, {"eq", T::Eq},
    {"ne", T::Ne}, {"lt", T::Lt}, {"gt", T::Gt}, {"le", T::Le}, {"ge", T::Ge},
    {"instanceof", T::Instanceof},
    {"switch", T::Reserved}, {"case", T::Reserved}, {"default", T::Reserved},
    {"try", T::Reserved}, {"catch", T::Reserved}, {"finally", T::Reserved},
    {"throw", T::Reserved}, {"class", T::Reserved}, {"extends", T::Reserved},
    {"implements", T::Reserved}, {"interface", T::Reserved}, {"import", T::Reserved},
};

// A quick reject comes first: every keyword is 2 to 13 bytes long and starts with a lowercase
// letter from a to w. So 'x' or 'TellTarget' returns Ident without a scan; otherwise the first
// byte, the length and all bytes must match an entry.
T KeywordKind(std::string_view word) {
    if (word.size() < 2 || word.size() > 13 || word[0] < 'a' || word[0] > 'w') return T::Ident;
    for (const Keyword& k : kKeywords) {
        if (k.text[0] == word[0] && std::strlen(k.text) == word.size() &&
            std::memcmp(k.text, word.data(), word.size()) == 0)
            return k.kind;
    }
    return T::Ident;
}

// Unicode code points 0x80-0x9F of Windows-1252, by byte.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013,
    0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

}  // namespace

const char* TokenName(T kind) {
    switch (kind) {
    case T::End: return "end of script";
    case T::Ident: return "identifier";
    case T::Number: return "number";
    case T::String: return "string";
    case T::LBrace: return "'{'";
    case T::RBrace: return "'}'";
    case T::LParen: return "'('";
    case T::RParen: return "')'";
    case T::LBracket: return "'['";
    case T::RBracket: return "']'";
    case T::Semi: return "';'";
    case T::Comma: return "','";
    case T::Dot: return "'.'";
    case T::Question: return "'?'";
    case T::Colon: return "':'";
    default: break;
    }
    // Keywords are named by the first table entry with their kind; the other operators fall back
    // to the generic word.
    for (const Keyword& k : kKeywords)
        if (k.kind == kind) return k.text;
    return "operator";
}

void Lexer::Fail(const std::string& message) const { throw SyntaxError{line_, message}; }

// Stops at the first byte that is neither whitespace nor part of a comment. newline is set
// whenever a line break is crossed, even inside a block comment, and the parser uses it to end a
// statement without ';'. A line comment stops before its '\n', which the next pass counts.
void Lexer::SkipSpaceAndComments(bool& newline) {
    while (pos_ < src_.size()) {
        unsigned char c = static_cast<unsigned char>(src_[pos_]);
        if (c == '\n') {
            ++line_;
            newline = true;
            ++pos_;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
            ++pos_;
        } else if (c == '/' && pos_ + 1 < src_.size() && src_[pos_ + 1] == '/') {
            pos_ += 2;
            while (pos_ < src_.size() && src_[pos_] != '\n') ++pos_;
        } else if (c == '/' && pos_ + 1 < src_.size() && src_[pos_ + 1] == '*') {
            int startLine = line_;
            pos_ += 2;
            for (;;) {
                // An unclosed block comment is reported at the line where it began.
                if (pos_ + 1 >= src_.size()) throw SyntaxError{startLine, "unterminated comment"};
                if (src_[pos_] == '*' && src_[pos_ + 1] == '/') {
                    pos_ += 2;
                    break;
                }
                if (src_[pos_] == '\n') {
                    ++line_;
                    newline = true;
                }
                ++pos_;
            }
        } else {
            return;
        }
    }
}

Token Lexer::Next() {
    Token token;
    bool newline = false;
    SkipSpaceAndComments(newline);
    // These are captured before the token is read, so that newlineBefore and line describe where
    // this token starts.
    token.newlineBefore = newline;
    token.line = line_;
    if (pos_ >= src_.size()) {
        token.kind = T::End;
        return token;
    }
    const char* s = src_.data();
    const size_t n = src_.size();
    unsigned char c = static_cast<unsigned char>(s[pos_]);

    if (IsIdentStart(c)) {
        size_t start = pos_++;
        while (pos_ < n && IsIdentPart(static_cast<unsigned char>(s[pos_]))) ++pos_;
        token.text = src_.substr(start, pos_ - start);
        token.kind = KeywordKind(token.text);
        return token;
    }
    // A '.' followed by a digit starts a number, so '.5' is a Number while 'a.b' stays a Dot.
    if (IsDigit(c) || (c == '.' && pos_ + 1 < n && IsDigit(static_cast<unsigned char>(s[pos_ + 1])))) {
        LexNumber(token);
        return token;
    }
    if (c == '"' || c == '\'') {
        LexString(token, static_cast<char>(c));
        return token;
    }

    // at returns '\0' past the end, so the look-ahead tests below never read beyond the source.
    auto at = [&](size_t k) -> char { return pos_ + k < n ? s[pos_ + k] : '\0'; };
    auto take = [&](T kind, size_t len) {
        token.kind = kind;
        pos_ += len;
        return token;
    };
    // Each case takes the longest operator that matches. For example, '>>>=' checks at(1), at(2)
    // and at(3) and becomes UshrAssign of length 4, while '>>x' becomes Shr of length 2.
    switch (c) {
    case '{': return take(T::LBrace, 1);
    case '}': return take(T::RBrace, 1);
    case '(': return take(T::LParen, 1);
    case ')': return take(T::RParen, 1);
    case '[': return take(T::LBracket, 1);
    case ']': return take(T::RBracket, 1);
    case ';': return take(T::Semi, 1);
    case ',': return take(T::Comma, 1);
    case '.': return take(T::Dot, 1);
    case '?': return take(T::Question, 1);
    case ':': return take(T::Colon, 1);
    case '~': return take(T::Tilde, 1);
    case '=':
        if (at(1) == '=') return at(2) == '=' ? take(T::StrictEq, 3) : take(T::EqEq, 2);
        return take(T::Assign, 1);
    case '!':
        if (at(1) == '=') return at(2) == '=' ? take(T::StrictNotEq, 3) : take(T::NotEq, 2);
        return take(T::Bang, 1);
    case '<':
        if (at(1) == '<') return at(2) == '=' ? take(T::ShlAssign, 3) : take(T::Shl, 2);
        return at(1) == '=' ? take(T::LessEq, 2) : take(T::Less, 1);
    case '>':
        if (at(1) == '>') {
            if (at(2) == '>') return at(3) == '=' ? take(T::UshrAssign, 4) : take(T::Ushr, 3);
            return at(2) == '=' ? take(T::ShrAssign, 3) : take(T::Shr, 2);
        }
        return at(1) == '=' ? take(T::GreaterEq, 2) : take(T::Greater, 1);
    case '+':
        if (at(1) == '+') return take(T::PlusPlus, 2);
        return at(1) == '=' ? take(T::PlusAssign, 2) : take(T::Plus, 1);
    case '-':
        if (at(1) == '-') return take(T::MinusMinus, 2);
        return at(1) == '=' ? take(T::MinusAssign, 2) : take(T::Minus, 1);
    case '*': return at(1) == '=' ? take(T::StarAssign, 2) : take(T::Star, 1);
    case '/': return at(1) == '=' ? take(T::SlashAssign, 2) : take(T::Slash, 1);
    case '%': return at(1) == '=' ? take(T::PercentAssign, 2) : take(T::Percent, 1);
    case '^': return at(1) == '=' ? take(T::CaretAssign, 2) : take(T::Caret, 1);
    case '&':
        if (at(1) == '&') return take(T::AndAnd, 2);
        return at(1) == '=' ? take(T::AmpAssign, 2) : take(T::Amp, 1);
    case '|':
        if (at(1) == '|') return take(T::OrOr, 2);
        return at(1) == '=' ? take(T::PipeAssign, 2) : take(T::Pipe, 1);
    default: break;
    }
    char buffer[48];
    // Only control bytes that are not skipped as whitespace, and 0x7F, reach the hex form, because
    // bytes 0x80 and above start names.
    if (c >= 0x20 && c < 0x7F)
        std::snprintf(buffer, sizeof buffer, "unexpected character '%c'", c);
    else
        std::snprintf(buffer, sizeof buffer, "unexpected character 0x%02X", c);
    Fail(buffer);
}

// Numbers are never negative here, because a minus sign is its own token. Hex literals take digits
// only, with no fraction or exponent, and accumulate straight into a double. A decimal literal is
// scanned for its extent first and then converted by std::from_chars.
void Lexer::LexNumber(Token& token) {
    const char* s = src_.data();
    const size_t n = src_.size();
    size_t start = pos_;
    token.kind = T::Number;
    if (s[pos_] == '0' && pos_ + 1 < n && (s[pos_ + 1] == 'x' || s[pos_ + 1] == 'X')) {
        pos_ += 2;
        double value = 0;
        size_t digits = 0;
        while (pos_ < n && HexValue(static_cast<unsigned char>(s[pos_])) >= 0) {
            value = value * 16 + HexValue(static_cast<unsigned char>(s[pos_]));
            ++pos_;
            ++digits;
        }
        if (digits == 0) Fail("hexadecimal number without digits");
        token.number = value;
    } else {
        while (pos_ < n && IsDigit(static_cast<unsigned char>(s[pos_]))) ++pos_;
        if (pos_ < n && s[pos_] == '.') {
            ++pos_;
            while (pos_ < n && IsDigit(static_cast<unsigned char>(s[pos_]))) ++pos_;
        }
        if (pos_ < n && (s[pos_] == 'e' || s[pos_] == 'E')) {
            size_t mark = pos_;
            ++pos_;
            if (pos_ < n && (s[pos_] == '+' || s[pos_] == '-')) ++pos_;
            if (pos_ < n && IsDigit(static_cast<unsigned char>(s[pos_]))) {
                while (pos_ < n && IsDigit(static_cast<unsigned char>(s[pos_]))) ++pos_;
            } else {
                pos_ = mark;
                Fail("exponent without digits");
            }
        }
        double value = 0;
        auto result = std::from_chars(s + start, s + pos_, value);
        // For example, '1e999' becomes infinity and '1e-999' becomes 0; __builtin_huge_val is the
        // compiler builtin for positive infinity.
        if (result.ec == std::errc::result_out_of_range) {
            // from_chars leaves the value alone on overflow; decide by the exponent's sign
            bool tiny = false;
            for (size_t i = start; i < pos_; ++i)
                if ((s[i] == 'e' || s[i] == 'E') && i + 1 < pos_ && s[i + 1] == '-') tiny = true;
            value = tiny ? 0.0 : __builtin_huge_val();
        } else if (result.ec != std::errc()) {
            Fail("malformed number");
        }
        token.number = value;
    }
    // Rejects text such as '3px' or '0x1g', where a name is glued to the number.
    if (pos_ < n && IsIdentStart(static_cast<unsigned char>(s[pos_])))
        Fail("a name cannot start right after a number");
}

void Lexer::AppendCodePoint(std::string& out, uint32_t code) {
    if (utf8_) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        return;
    }
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
        out += static_cast<char>(code);
        return;
    }
    for (int i = 0; i < 32; ++i) {
        // The code != 0 test keeps the table's zero entries from ever matching.
        if (kCp1252High[i] == code && code != 0) {
            out += static_cast<char>(0x80 + i);
            return;
        }
    }
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "character U+%04X cannot be written in a Windows-1252 string",
                  static_cast<unsigned>(code));
    Fail(buffer);
}

// Called with pos_ on the opening quote; either quote character may open a string, and only the
// same character closes it.
void Lexer::LexString(Token& token, char quote) {
    const char* s = src_.data();
    const size_t n = src_.size();
    token.kind = T::String;
    size_t start = ++pos_;
    // Fast path: no escapes, the value is a slice of the script.
    while (pos_ < n && s[pos_] != quote && s[pos_] != '\\' && s[pos_] != '\n' && s[pos_] != '\0') ++pos_;
    // No escape was met, so the token text points into the source and nothing is copied.
    if (pos_ < n && s[pos_] == quote) {
        token.text = src_.substr(start, pos_ - start);
        ++pos_;
        return;
    }
    // Otherwise decoding continues in scratch_, starting from the bytes already scanned.
    scratch_.assign(s + start, pos_ - start);
    for (;;) {
        if (pos_ >= n || s[pos_] == '\n') Fail("unterminated string");
        char c = s[pos_];
        if (c == quote) {
            ++pos_;
            break;
        }
        if (c == '\0') Fail("a string cannot hold a zero character");
        if (c != '\\') {
            scratch_ += c;
            ++pos_;
            continue;
        }
        ++pos_;
        if (pos_ >= n) Fail("unterminated string");
        // An unknown escape keeps the escaped character itself, so \q gives q and \' gives the
        // quote.
        char e = s[pos_++];
        switch (e) {
        case 'n': scratch_ += '\n'; break;
        case 't': scratch_ += '\t'; break;
        case 'r': scratch_ += '\r'; break;
        case 'b': scratch_ += '\b'; break;
        case 'f': scratch_ += '\f'; break;
        // \x needs two hex digits and appends their value as one raw byte, without going through
        // AppendCodePoint. With fewer digits it appends a plain 'x' and leaves the following
        // characters to be read as ordinary text.
        case 'x': {
            int hi = pos_ + 1 < n ? HexValue(static_cast<unsigned char>(s[pos_])) : -1;
            int lo = hi >= 0 ? HexValue(static_cast<unsigned char>(s[pos_ + 1])) : -1;
            if (lo < 0) {
                scratch_ += 'x';
                break;
            }
            if (hi == 0 && lo == 0) Fail("a string cannot hold a zero character");
            scratch_ += static_cast<char>(hi * 16 + lo);
            pos_ += 2;
            break;
        }
        case 'u': {
            uint32_t code = 0;
            bool good = pos_ + 4 <= n;
            for (int i = 0; good && i < 4; ++i) {
                int v = HexValue(static_cast<unsigned char>(s[pos_ + i]));
                if (v < 0) good = false;
                else code = code * 16 + static_cast<uint32_t>(v);
            }
            if (!good) {
                scratch_ += 'u';
                break;
            }
            if (code == 0) Fail("a string cannot hold a zero character");
            AppendCodePoint(scratch_, code);
            pos_ += 4;
            break;
        }
        // A backslash before a line break or a zero byte is rejected just like those bytes without
        // one.
        case '\n': Fail("unterminated string");
        case '\0': Fail("a string cannot hold a zero character");
        default: scratch_ += e; break;
        }
    }
    // scratch_ is reused by the next escaped string, so the decoded value is handed to the arena
    // before the token keeps it.
    token.text = arena_.Copy(scratch_);
}

}  // namespace actionscript
