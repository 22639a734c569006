/*
 * Converts text between UTF-8 and code page 1252 by hand, with no use of the process locale. A
 * small table gives the code points of bytes 0x80 to 0x9F, while every other byte equals its
 * Unicode code point, and the lookup in the other direction searches the same table. DecodeUtf8
 * checks each sequence fully and skips just one byte when a sequence is bad, so every converter
 * moves forward and picks up again at the next byte. MixedCp1252ToUtf8 keeps well-formed
 * multi-byte UTF-8 and reads every other byte as code page 1252.
 */
#include "CodePage.h"

#include <array>

namespace tavelo {

namespace {

// Characters of bytes 0x80 to 0x9F; the rest of the code page equals Latin-1.
constexpr std::array<unsigned short, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

unsigned long ByteToCodePoint(unsigned char b) {
  return (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : b;
}

int CodePointToByte(unsigned long cp) {
  // ASCII and U+00A0 to U+00FF map to the same byte; everything else needs the table, and a code
  // point found nowhere gives -1.
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (std::size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == cp) return static_cast<int>(0x80 + i);
  return -1;
}

}  // namespace

long DecodeUtf8(std::string_view bytes, std::size_t& pos) {
  // The caller must ensure pos < bytes.size(), because the lead byte is read without a check.
  const auto b0 = static_cast<unsigned char>(bytes[pos]);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  int len;
  unsigned long cp;
  unsigned long min;
  // Lead bytes 0xC0, 0xC1 and 0xF5 and above are rejected here, because they can only start
  // overlong sequences or values above U+10FFFF.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++pos;
    return -1;
  }
  // A sequence cut short by the end of the input counts as malformed.
  if (bytes.size() - pos < static_cast<std::size_t>(len)) {
    ++pos;
    return -1;
  }
  for (int i = 1; i < len; ++i) {
    const auto b = static_cast<unsigned char>(bytes[pos + i]);
    if ((b & 0xC0) != 0x80) {
      ++pos;
      return -1;
    }
    // Six payload bits are added per continuation byte: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    cp = (cp << 6) | (b & 0x3F);
  }
  // This rejects overlong forms (for example E0 80 80 encoding 0), values past U+10FFFF and UTF-16
  // surrogates.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++pos;
    return -1;
  }
  pos += len;
  return static_cast<long>(cp);
}

void AppendUtf8(std::string& out, unsigned long cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string Utf8ToCp1252(std::string_view utf8, Unmappable unmappable) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::size_t start = pos;
    const long cp = DecodeUtf8(utf8, pos);
    const int b = cp < 0 ? -1 : CodePointToByte(static_cast<unsigned long>(cp));
    // Malformed input always becomes "?", even under KeepUtf8; only a well-formed character the
    // code page cannot hold keeps its original bytes.
    if (b >= 0)
      out += static_cast<char>(b);
    else if (cp >= 0 && unmappable == Unmappable::KeepUtf8)
      out.append(utf8.substr(start, pos - start));
    else
      out += '?';
  }
  return out;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (char c : bytes) AppendUtf8(out, ByteToCodePoint(static_cast<unsigned char>(c)));
  return out;
}

std::string MixedCp1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const std::size_t start = pos;
    const long cp = DecodeUtf8(bytes, pos);
    // Only valid sequences of two or more bytes decode to 0x80 or above; ASCII and malformed bytes
    // take the other branch, which reads one byte as code page 1252. For example E9 41 is not
    // valid UTF-8, so E9 becomes U+00E9 (bytes C3 A9) and the 41 is then read as "A".
    if (cp >= 0x80) {
      out.append(bytes.substr(start, pos - start));
    } else {
      // Moves forward by exactly one byte, so the bytes after a bad lead byte are looked at again
      // on their own.
      pos = start + 1;
      AppendUtf8(out, ByteToCodePoint(static_cast<unsigned char>(bytes[start])));
    }
  }
  return out;
}

}  // namespace tavelo
