#include "ScriptText.h"

namespace builder {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view Trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Escapes the compiler rejects because they make a zero character.
bool StartsZeroEscape(std::string_view text, std::size_t pos) {
  if (pos + 1 >= text.size()) return false;
  if (text[pos + 1] == 'x') return text.substr(pos + 2, 2) == "00";
  if (text[pos + 1] == 'u') return text.substr(pos + 2, 4) == "0000";
  return false;
}

bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Length of the escape sequence at text[pos] (a backslash) as the compiler reads it: \xHH and
// \uHHHH take their digits, any other escape one character.
std::size_t EscapeLength(std::string_view text, std::size_t pos) {
  const auto hexDigits = [&](std::size_t from, std::size_t count) {
    if (from + count > text.size()) return false;
    for (std::size_t k = 0; k < count; ++k)
      if (!IsHexDigit(text[from + k])) return false;
    return true;
  };
  if (text[pos + 1] == 'x' && hexDigits(pos + 2, 2)) return 4;
  if (text[pos + 1] == 'u' && hexDigits(pos + 2, 4)) return 6;
  return 2;
}

// A SWF action holds at most 65,535 bytes, so a longer literal is written as a concatenation of
// pieces: "'+'" closes one piece and opens the next, which works wherever a quoted value stands.
constexpr std::size_t kPieceLength = 16000;

void SplitLongLiteral(std::string& out, std::size_t& pieceStart) {
  if (out.size() - pieceStart >= kPieceLength) {
    out += "'+'";
    pieceStart = out.size();
  }
}

}  // namespace

std::string EscapeScriptText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  std::size_t pieceStart = 0;
  for (char c : text) {
    SplitLongLiteral(out, pieceStart);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\'': out += "\\'"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c; break;
    }
  }
  return out;
}

std::string MendScriptText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  std::size_t i = 0;
  std::size_t pieceStart = 0;
  while (i < text.size()) {
    SplitLongLiteral(out, pieceStart);
    const char c = text[i];
    if (c == '\\') {
      const bool escapesSomething =
          i + 1 < text.size() && text[i + 1] != '\n' && text[i + 1] != '\r' && !StartsZeroEscape(text, i);
      if (escapesSomething) {
        // The whole sequence stays in one piece: split, its digits would be read as plain text.
        const std::size_t length = EscapeLength(text, i);
        out.append(text.substr(i, length));
        i += length;
      } else {
        out += "\\\\";
        ++i;
      }
      continue;
    }
    if (c == '\r' || c == '\n') {
      out += "\\n";
      i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      continue;
    }
    if (c == '\'') {
      out += "\\'";
    } else {
      out += c;
    }
    ++i;
  }
  return out;
}

bool IsScriptNumber(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  if (i < n && text[i] == '-') ++i;
  std::size_t digits = 0;
  while (i < n && IsDigit(text[i])) ++i, ++digits;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t expDigits = 0;
    while (i < n && IsDigit(text[i])) ++i, ++expDigits;
    if (expDigits == 0) return false;
  }
  return i == n;
}

std::string ScriptNumber(std::string_view text, std::string_view fallback) {
  const std::string_view trimmed = Trim(text);
  return std::string(IsScriptNumber(trimmed) ? trimmed : fallback);
}

std::string ScriptNameNumber(std::string_view text, std::string_view fallback) {
  const std::string_view trimmed = Trim(text);
  bool digits = !trimmed.empty();
  for (char c : trimmed) digits = digits && IsDigit(c);
  return std::string(digits ? trimmed : fallback);
}

}  // namespace builder
