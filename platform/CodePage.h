// Windows-1252 ("ANSI") text and UTF-8, converted explicitly, never through the process locale.
#pragma once

#include <string>
#include <string_view>

namespace tavelo {

// What Utf8ToCp1252 does with a character that code page 1252 cannot hold.
enum class Unmappable {
  Question,  // becomes "?"
  KeepUtf8,  // keeps its UTF-8 bytes, which the player and MixedCp1252ToUtf8 read back as the character
};

// UTF-8 to code page 1252. The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) stand for U+0081, U+008D, U+008F, U+0090, U+009D. Malformed UTF-8 bytes become "?".
std::string Utf8ToCp1252(std::string_view utf8, Unmappable unmappable = Unmappable::Question);

// Code page 1252 to UTF-8, byte by byte; every byte has a character.
std::string Cp1252ToUtf8(std::string_view bytes);

// Text whose bytes are code page 1252 except where a well-formed UTF-8 sequence of two or more
// bytes stands (how non-ASCII characters reach the builder from the export control) to UTF-8.
std::string MixedCp1252ToUtf8(std::string_view bytes);

// The code point of one UTF-8 character at bytes[pos]; advances pos. A malformed or truncated
// sequence gives -1 and advances by one byte.
long DecodeUtf8(std::string_view bytes, std::size_t& pos);

// Appends the UTF-8 form of code point cp.
void AppendUtf8(std::string& out, unsigned long cp);

}  // namespace tavelo
