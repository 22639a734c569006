/*
 * Moves text between the program's strings and its small XML files. EscapeXmlText converts the
 * input to UTF-8 with MixedCp1252ToUtf8, then walks it a character at a time: markup characters
 * become entities, non-ASCII characters become decimal references, and characters XML cannot carry
 * are dropped; in Builder form ReferenceLength lets references already in the text through.
 * ParseXmlBytes applies the same code-page conversion to anything without a UTF-16 byte-order mark
 * before pugixml sees it.
 */
#include "XmlText.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/CodePage.h"
#include "platform/FileSystem.h"

namespace tavelo {

namespace {

// The XML 1.0 character range: tab, line feed and return below space, then everything except
// surrogates, U+FFFE, U+FFFF and values beyond U+10FFFF.
bool IsXmlChar(unsigned long cp) {
  if (cp < 0x20) return cp == 0x09 || cp == 0x0A || cp == 0x0D;
  if (cp >= 0xD800 && cp <= 0xDFFF) return false;
  return cp != 0xFFFE && cp != 0xFFFF && cp <= 0x10FFFF;
}

// Length of the entity or character reference that starts at text[pos] ("&"), 0 when none.
std::size_t ReferenceLength(std::string_view text, std::size_t pos) {
  // No reference is longer than 12 characters: the search for its ";" stops there, so a text of
  // many "&" is escaped in linear time.
  constexpr std::size_t kLongestReference = 12;
  // The ";" can sit at most 12 characters after the "&": in "&amp;x" it is found at 4, giving a
  // length of 5.
  const std::size_t semi = text.substr(0, std::min(text.size(), pos + kLongestReference + 1)).find(';', pos + 1);
  if (semi == std::string_view::npos) return 0;
  const std::string_view body = text.substr(pos + 1, semi - pos - 1);
  if (body == "amp" || body == "lt" || body == "gt" || body == "quot" || body == "apos")
    return semi - pos + 1;
  if (body.size() < 2 || body[0] != '#') return 0;
  const bool hex = body[1] == 'x';
  const std::string_view digits = body.substr(hex ? 2 : 1);
  if (digits.empty()) return 0;
  unsigned long cp = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return 0;
    cp = cp * (hex ? 16 : 10) + d;
    // Out of range as soon as it passes U+10FFFF, so "&#x110000;" is no reference and gets its "&"
    // escaped.
    if (cp > 0x10FFFF) return 0;
  }
  return IsXmlChar(cp) ? semi - pos + 1 : 0;
}

}  // namespace

std::string EscapeXmlText(std::string_view text, TextForm form) {
  const std::string utf8 = MixedCp1252ToUtf8(text);
  std::string out;
  out.reserve(utf8.size() + 16);
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const char c = utf8[pos];
    if (c == '&') {
      // Plain text keeps no references: "&amp;" comes out as "&amp;amp;", so a reader gets the
      // five characters back.
      const std::size_t ref = form == TextForm::Builder ? ReferenceLength(utf8, pos) : 0;
      if (ref > 0) {
        out.append(utf8, pos, ref);
        pos += ref;
      } else {
        out += "&amp;";
        ++pos;
      }
      continue;
    }
    if (c == '<') {
      out += "&lt;";
      ++pos;
      continue;
    }
    if (c == '>') {
      out += "&gt;";
      ++pos;
      continue;
    }
    // The loop relies on DecodeUtf8 moving pos past the character; "é" becomes "&#233;", and a
    // byte 0x01 is dropped.
    const long cp = DecodeUtf8(utf8, pos);  // always well-formed after the conversion above
    if (cp < 0 || !IsXmlChar(static_cast<unsigned long>(cp))) continue;
    if (cp < 0x80)
      out += static_cast<char>(cp);
    else
      out += "&#" + std::to_string(cp) + ";";
  }
  return out;
}

bool ParseXmlBytes(std::string_view bytes, pugi::xml_document& doc) {
  doc.reset();
  const auto b = [&](std::size_t i) { return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0; };
  pugi::xml_parse_result result;
  // A UTF-16 mark leaves encoding detection to pugixml; everything else is converted first, so its
  // declaration does not decide the encoding.
  if ((b(0) == 0xFF && b(1) == 0xFE) || (b(0) == 0xFE && b(1) == 0xFF)) {
    result = doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto);
  } else {
    const std::string utf8 = MixedCp1252ToUtf8(bytes);
    result = doc.load_buffer(utf8.data(), utf8.size(), pugi::parse_default, pugi::encoding_utf8);
  }
  // A text without a root element fails too; the reset leaves no partial tree behind.
  if (!result || !doc.document_element()) {
    doc.reset();
    return false;
  }
  return true;
}

// Only regular files: a folder at the name throws from the stream's read, and a pipe would block.
bool ReadFileBytes(const std::string& path, std::string& bytes) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  try {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reading to the end sets eof and fail, so only bad marks a failed read.
    return !in.bad();
  } catch (const std::exception&) {
    return false;
  }
}

bool WriteFileBytes(const std::string& path, std::string_view bytes) {
  // An empty message from ReplaceFileContent is success.
  return ReplaceFileContent(path, bytes).empty();
}

}  // namespace tavelo
