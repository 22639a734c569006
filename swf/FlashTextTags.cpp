/*
 * Serialises the bodies of DefineText, DefineText2 and DefineEditText. A text body holds style
 * records, whose flag byte has its high bit set, and glyph records, which are a count byte
 * followed by bit-packed glyph index and advance pairs; a zero byte ends the list. Write builds
 * the body in a string stream and hands it to WriteTagBody. It first scans all glyph entries,
 * because one index width and one advance width serve the whole tag. Read works the other way,
 * choosing the record kind from the high bit of the next byte it peeks.
 */
#include "swf/FlashTextTags.h"

#include <algorithm>
#include <sstream>

#include "swf/FlashIO.h"

namespace {

// A glyph record's count byte must keep its high bit clear, because a set high bit marks a style
// record and a zero byte ends the list. One record therefore holds 1 to 127 entries.
constexpr size_t kMaxEntries = 127;

// The flag byte always carries 0x80 so that it reads back as a style record. Fields follow in the
// order font id, colour, x, y, height, which ReadStyle mirrors; the height goes out only together
// with the font id.
std::ostream& WriteStyle(std::ostream& out, const FlashTextStyleRecord& s, FlashColorForm form) {
  swfio::PutU8(out, static_cast<uint8_t>(0x80 | (s.hasFont ? 0x08 : 0) | (s.hasColor ? 0x04 : 0) | (s.hasY ? 0x02 : 0) |
                                         (s.hasX ? 0x01 : 0)));
  if (s.hasFont) swfio::PutU16(out, s.fontId);
  if (s.hasColor) Write(out, s.color, form);
  if (s.hasX) swfio::PutU16(out, static_cast<uint16_t>(s.x));
  if (s.hasY) swfio::PutU16(out, static_cast<uint16_t>(s.y));
  if (s.hasFont) swfio::PutU16(out, s.height);
  return out;
}

// A field whose flag is clear keeps the value it had in `s`.
void ReadStyle(std::istream& in, FlashTextStyleRecord& s, FlashColorForm form) {
  const uint8_t flags = swfio::GetU8(in);
  s.hasFont = (flags >> 3) & 1;
  s.hasColor = (flags >> 2) & 1;
  s.hasY = (flags >> 1) & 1;
  s.hasX = flags & 1;
  if (s.hasFont) s.fontId = swfio::GetU16(in);
  if (s.hasColor) Read(in, s.color, form);
  if (s.hasX) s.x = static_cast<int16_t>(swfio::GetU16(in));
  if (s.hasY) s.y = static_cast<int16_t>(swfio::GetU16(in));
  if (s.hasFont) s.height = swfio::GetU16(in);
}

// The caller keeps `n` between 1 and 127. Entries are packed at the tag-wide widths and the last
// byte is padded.
void WriteEntries(std::ostream& out, const FlashGlyphEntry* e, size_t n, uint32_t glyphBits, uint32_t advanceBits) {
  swfio::PutU8(out, static_cast<uint8_t>(n));
  FlashBitStreamWriter bits(out);
  for (size_t i = 0; i < n; ++i) {
    bits.WriteBits(e[i].index, glyphBits);
    bits.WriteBits(EncodeSigned(int32_t(e[i].advance)), advanceBits);
  }
  bits.PadToByte();
}

void ReadEntries(std::istream& in, FlashTextGlyphRecord& g, uint32_t glyphBits, uint32_t advanceBits) {
  const uint8_t n = swfio::GetU8(in);
  FlashBitReader bits(in);
  // The loop stops once the stream fails, so a cut record leaves a partial entry list that Read
  // then drops.
  for (uint8_t i = 0; i < n && in; ++i) {
    uint32_t index = 0, advance = 0;
    bits.ReadBits(index, glyphBits);
    bits.ReadBits(advance, advanceBits);
    // With an advance width of zero, zero bits are read and the advance is 0.
    g.entries.push_back({static_cast<uint16_t>(index),
                         static_cast<int16_t>(advanceBits ? SignExtend(advance, static_cast<int>(advanceBits)) : 0)});
  }
  bits.Finish();
}

}  // namespace

// The first pass finds the widest index and the widest advance over every glyph record, because
// both widths are written once in the body and used for every record.
std::ostream& FlashTagDefineTextBase::Write(std::ostream& out) {
  uint32_t glyphBits = 0, advanceBits = 0;
  for (const FlashTextRecord& r : records)
    if (auto* g = std::get_if<FlashTextGlyphRecord>(&r))
      for (const FlashGlyphEntry& e : g->entries) {
        glyphBits = std::max(glyphBits, UnsignedBitCount(int32_t(e.index)));
        advanceBits = std::max(advanceBits, SignedBitCount(int32_t(e.advance)));
      }
  std::ostringstream body;
  swfio::PutU16(body, GetCharacterId());
  ::Write(body, bounds);
  ::Write(body, matrix);
  swfio::PutU8(body, static_cast<uint8_t>(glyphBits));
  swfio::PutU8(body, static_cast<uint8_t>(advanceBits));
  bool afterGlyphs = false;
  for (const FlashTextRecord& r : records) {
    if (auto* s = std::get_if<FlashTextStyleRecord>(&r)) {
      WriteStyle(body, *s, colorForm);
      afterGlyphs = false;
      continue;
    }
    const auto& entries = std::get<FlashTextGlyphRecord>(r).entries;
    // For example, 300 entries go out as records of 127, 127 and 46 entries, the second and third
    // each after an empty style record.
    for (size_t at = 0; at < entries.size(); at += kMaxEntries) {
      // Glyphs follow a style record: players read each record as a style and its glyphs.
      if (afterGlyphs) WriteStyle(body, FlashTextStyleRecord(), colorForm);
      WriteEntries(body, entries.data() + at, std::min(kMaxEntries, entries.size() - at), glyphBits, advanceBits);
      afterGlyphs = true;
    }
  }
  // This zero byte ends the record list, and Read stops at it.
  swfio::PutU8(body, 0);
  return WriteTagBody(out, tagCode, body);
}

std::istream& FlashTagDefineTextBase::Read(std::istream& in) {
  records.clear();
  SetCharacterId(swfio::GetU16(in));
  ::Read(in, bounds);
  ::Read(in, matrix);
  const uint32_t glyphBits = swfio::GetU8(in);
  const uint32_t advanceBits = swfio::GetU8(in);
  // A width above 32 cannot fit the uint32_t values that ReadBits fills, so the tag is refused
  // before any record is read.
  if (glyphBits > 32 || advanceBits > 32) {
    in.setstate(std::ios::failbit);
    return in;
  }
  while (in) {
    // The reader sees this tag's body alone, so end of stream here means the body ended without
    // its closing zero byte.
    const int next = in.peek();
    if (next == std::char_traits<char>::eof()) {
      in.setstate(std::ios::failbit);  // no end of records
      break;
    }
    if (next == 0) {
      in.get();
      break;
    }
    // The peeked byte is left in place, because ReadStyle and ReadEntries each read it themselves,
    // as a flag byte or an entry count.
    if (next & 0x80) {
      FlashTextStyleRecord s;
      ReadStyle(in, s, colorForm);
      // A record is kept only when it was read whole.
      if (in) records.push_back(s);
    } else {
      FlashTextGlyphRecord g;
      ReadEntries(in, g, glyphBits, advanceBits);
      if (in) records.push_back(std::move(g));
    }
  }
  return in;
}

std::ostream& FlashTagDefineEditText::Write(std::ostream& out) {
  std::ostringstream body;
  swfio::PutU16(body, GetCharacterId());
  ::Write(body, bounds);
  // The two flag bytes go out high byte first, and Read joins them in the same order.
  swfio::PutU8(body, static_cast<uint8_t>(flags >> 8));
  swfio::PutU8(body, static_cast<uint8_t>(flags & 0xFF));
  if (flags & kHasFont) {
    swfio::PutU16(body, fontId);
    swfio::PutU16(body, fontHeight);
  }
  if (flags & kHasColor) ::Write(body, color, FlashColorForm::Rgba);
  if (flags & kHasMaxLength) swfio::PutU16(body, maxLength);
  if (flags & kHasLayout) {
    swfio::PutU8(body, align);
    swfio::PutU16(body, leftMargin);
    swfio::PutU16(body, rightMargin);
    swfio::PutU16(body, indent);
    swfio::PutU16(body, static_cast<uint16_t>(leading));
  }
  swfio::PutBytes(body, variableName.data(), variableName.size());
  swfio::PutU8(body, 0);
  if (flags & kHasText) {
    swfio::PutBytes(body, initialText.data(), initialText.size());
    swfio::PutU8(body, 0);
  }
  return WriteTagBody(out, kTagDefineEditText, body.view());
}

std::istream& FlashTagDefineEditText::Read(std::istream& in) {
  SetCharacterId(swfio::GetU16(in));
  ::Read(in, bounds);
  const uint8_t high = swfio::GetU8(in);
  flags = static_cast<uint16_t>(high << 8 | swfio::GetU8(in));
  if (flags & kHasFont) {
    fontId = swfio::GetU16(in);
    fontHeight = swfio::GetU16(in);
  }
  // Edit fields always carry their colour with alpha, whatever the text tags use.
  if (flags & kHasColor) ::Read(in, color, FlashColorForm::Rgba);
  if (flags & kHasMaxLength) maxLength = swfio::GetU16(in);
  if (flags & kHasLayout) {
    align = swfio::GetU8(in);
    leftMargin = swfio::GetU16(in);
    rightMargin = swfio::GetU16(in);
    indent = swfio::GetU16(in);
    leading = static_cast<int16_t>(swfio::GetU16(in));
  }
  swfio::GetZeroTerminated(in, variableName, bodyLength);
  // The initial text is cleared so that a tag without kHasText does not keep text from an earlier
  // Read. Other fields whose flag is clear keep their previous values.
  initialText.clear();
  if (flags & kHasText) swfio::GetZeroTerminated(in, initialText, bodyLength);
  return in;
}
