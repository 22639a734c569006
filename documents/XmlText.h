// Text in and out of the program's small XML files (interface.xml, slides.xml).
#pragma once

#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace tavelo {

// How a text handed to a file writer is held.
enum class TextForm {
  // Characters as the user sees them (UTF-8; stray code-page bytes are read as code page 1252).
  Plain,
  // As the builder holds names and notes: code-page-1252 bytes in which non-ASCII characters may
  // stand as their UTF-8 bytes, and "&", "<", ">" may already be written as entities.
  Builder,
};

// Element text that any XML reader reads back as the original characters: "&", "<", ">" escaped
// (in Builder form an "&" that already starts an entity or character reference stays), every
// non-ASCII character written as a decimal character reference so the bytes are plain ASCII,
// and control characters that XML cannot carry dropped.
std::string EscapeXmlText(std::string_view text, TextForm form = TextForm::Plain);

// Parses a file's bytes. Bytes that are not UTF-8 are read as code page 1252, whatever the
// declaration says, so files from either writer give the same characters. Whitespace-only text
// nodes are dropped. False when the text is not well-formed.
bool ParseXmlBytes(std::string_view bytes, pugi::xml_document& doc);

// Reads a whole file; false when it cannot be opened or read.
bool ReadFileBytes(const std::string& path, std::string& bytes);

// Writes bytes as the whole content of a file (created or truncated); false on failure.
bool WriteFileBytes(const std::string& path, std::string_view bytes);

}  // namespace tavelo
