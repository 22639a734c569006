// The symbol fonts' characters as the office draws them. A presentation keeps text and bullets of
// Symbol, Wingdings and their kin as the font's own codes, in the private-use area (U+F020 to
// U+F0FF) or as the plain codes 32 to 255; these fonts are seldom installed, and the office draws
// such a character as the Unicode character that its glyph shows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavelo::office::lo {

// Whether the font is one of the symbol fonts whose codes are read here.
bool IsSymbolFont(std::string_view fontName);

// The Unicode character that the font's code c stands for; nothing when the font is no symbol
// font or the code has no character.
std::optional<char32_t> SymbolCharacter(std::string_view fontName, char32_t c);

// UTF-8 text of a run in the font with every code of the font read as its character.
std::string SymbolText(std::string_view fontName, std::string_view text);

}  // namespace tavelo::office::lo
