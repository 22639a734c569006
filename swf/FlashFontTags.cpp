/*
 * Encodes and decodes the three font tags. Outlines writes every glyph's shape records into one
 * string and notes where each one starts. The writers then add the size of the offset table in
 * front to turn those starts into stored offsets. The readers read the stored offsets and discard
 * them, then parse the outlines one after another, so they rely on glyphs sitting back to back in
 * order. Writers compose into an ostringstream and fail it when a value does not fit its field,
 * and WriteTagBody then writes nothing. Readers check counts against bodyLength before they loop.
 */
#include "swf/FlashFontTags.h"

#include <sstream>

#include "swf/FlashIO.h"
#include "swf/FlashTagCodes.h"

namespace {

// Each glyph's outline; the offsets are where each starts in the result.
std::string Outlines(const std::vector<FlashShape>& glyphs, std::vector<uint64_t>& offsets) {
  std::ostringstream out;
  offsets.clear();
  for (const FlashShape& g : glyphs) {
    // Each start is taken before its glyph is written, so the first is 0. Glyphs of 10 and 6 bytes
    // give starts 0 and 10.
    offsets.push_back(out.view().size());
    WriteShapeRecords(out, g, 1);
  }
  return out.str();
}

void ReadOutlines(std::istream& in, size_t count, std::vector<FlashShape>& glyphs) {
  glyphs.clear();
  for (size_t i = 0; i < count && in; ++i) {
    FlashShape g;
    ReadShapeRecords(in, g, 1);
    glyphs.push_back(std::move(g));
  }
}

std::ostream& PutName(std::ostream& out, const std::string& name) {
  // A name over 255 bytes fails the body stream. WriteTagBody then drops the whole tag, so the
  // bytes written after this do not matter.
  if (name.size() > 255) out.setstate(std::ios::failbit);
  swfio::PutU8(out, static_cast<uint8_t>(name.size()));
  return swfio::PutBytes(out, name.data(), std::min<size_t>(name.size(), 255));
}

void GetName(std::istream& in, std::string& name) {
  std::vector<uint8_t> bytes;
  // The length comes from a single byte, so a name is at most 255 bytes, and GetBytes fails the
  // stream if fewer bytes arrive.
  swfio::GetBytes(in, bytes, swfio::GetU8(in));
  name.assign(bytes.begin(), bytes.end());
}

}  // namespace

int FlashTagDefineFont::AddGlyph(const FlashShape& outline) {
  glyphs.push_back(outline);
  // The index is the glyph's position in `glyphs`, and the codes map refers to glyphs by that
  // index.
  return static_cast<int>(glyphs.size() - 1);
}

int FlashTagDefineFont::AddGlyph(const FlashShape& outline, uint16_t code) {
  const int index = AddGlyph(outline);
  // A code that is already mapped is pointed at the new glyph. The earlier glyph stays in
  // `glyphs`.
  codes[code] = index;
  return index;
}

int FlashTagDefineFont::FindGlyph(uint16_t code) const {
  auto it = codes.find(code);
  return it == codes.end() ? -1 : it->second;
}

std::ostream& FlashTagDefineFont::Write(std::ostream& out) {
  std::vector<uint64_t> offsets;
  const std::string outlines = Outlines(glyphs, offsets);
  std::ostringstream body;
  swfio::PutU16(body, GetCharacterId());
  // Offsets count from the start of the offset table and must fit 16 bits.
  const uint64_t table = 2 * uint64_t(glyphs.size());
  // Capping the count at 32767 keeps the table itself within 16 bits (a 65534-byte table). The
  // second test fails bodies whose table plus outlines pass 65536 bytes.
  if (glyphs.size() > UINT16_MAX / 2 || table + outlines.size() > UINT16_MAX + 1ull) body.setstate(std::ios::failbit);
  for (uint64_t o : offsets) swfio::PutU16(body, static_cast<uint16_t>(o + table));
  swfio::PutBytes(body, outlines.data(), outlines.size());
  return WriteTagBody(out, kTagDefineFont, body);
}

std::istream& FlashTagDefineFont::Read(std::istream& in) {
  glyphs.clear();
  codes.clear();
  SetCharacterId(swfio::GetU16(in));
  // A body holding only the 2-byte id is read as a font without glyphs.
  if (bodyLength <= 2) return in;  // a font without glyphs
  const uint16_t first = swfio::GetU16(in);
  // The first offset equals the size of the table, so half of it is the glyph count: 6 means 3
  // glyphs.
  const size_t count = first / 2;
  // A zero or odd first offset, or one past the body, cannot be a table size and is rejected.
  if (count == 0 || first % 2 != 0 || uint64_t(first) > bodyLength - 2) {
    in.setstate(std::ios::failbit);
    return in;
  }
  // The remaining offsets are read and discarded, since the outlines are parsed in sequence.
  for (size_t i = 1; i < count && in; ++i) swfio::GetU16(in);
  ReadOutlines(in, count, glyphs);
  return in;
}

std::ostream& FlashTagDefineFontInfo::Write(std::ostream& out) {
  std::ostringstream body;
  swfio::PutU16(body, fontId);
  PutName(body, name);
  swfio::PutU8(body, flags);
  // Flags bit 0 decides, for every code, whether it takes 2 bytes or 1.
  for (uint16_t c : codes) {
    if (flags & 1) {
      swfio::PutU16(body, c);
    } else {
      if (c > 255) body.setstate(std::ios::failbit);
      swfio::PutU8(body, static_cast<uint8_t>(c));
    }
  }
  return WriteTagBody(out, kTagDefineFontInfo, body);
}

std::istream& FlashTagDefineFontInfo::Read(std::istream& in) {
  codes.clear();
  fontId = swfio::GetU16(in);
  GetName(in, name);
  flags = swfio::GetU8(in);
  // 4 is the font id (2), the name length byte (1) and the flags (1). With a 5-byte name the fixed
  // part is 9, so a 19-byte body leaves 10 bytes: 10 narrow codes or 5 wide ones.
  const uint64_t fixedPart = 4 + uint64_t(name.size());
  if (!in || fixedPart > bodyLength) {
    in.setstate(std::ios::failbit);
    return in;
  }
  const uint64_t rest = bodyLength - fixedPart;
  const bool wide = flags & 1;
  if (wide && rest % 2 != 0) {
    in.setstate(std::ios::failbit);
    return in;
  }
  // The loop count comes from bodyLength, not from a count stored in the input.
  for (uint64_t i = 0; i < (wide ? rest / 2 : rest) && in; ++i) codes.push_back(wide ? swfio::GetU16(in) : swfio::GetU8(in));
  return in;
}

std::ostream& FlashTagDefineFont2::Write(std::ostream& out) {
  std::ostringstream body;
  const size_t n = glyphs.size();
  // When the counts disagree, `out` itself fails and no tag is written.
  if (n > UINT16_MAX || codes.size() != n ||
      (hasLayout && (layout.advances.size() != n || layout.bounds.size() != n || layout.kerning.size() > UINT16_MAX))) {
    out.setstate(std::ios::failbit);
    return out;
  }
  std::vector<uint64_t> offsets;
  const std::string outlines = Outlines(glyphs, offsets);
  // Offsets count from the start of the offset table, behind which stands the code table offset.
  const bool wideOffsets = 2 * uint64_t(n) + 2 + outlines.size() > UINT16_MAX;
  const uint64_t table = (wideOffsets ? 4 : 2) * uint64_t(n) + (wideOffsets ? 4 : 2);
  if (table + outlines.size() > UINT32_MAX) body.setstate(std::ios::failbit);
  swfio::PutU16(body, GetCharacterId());
  // 0x04 is always set because codes are always written 16 bits wide. Masking otherFlags with 0x73
  // keeps it from touching the layout, wide-offset and wide-code bits.
  swfio::PutU8(body, static_cast<uint8_t>((hasLayout ? 0x80 : 0) | (wideOffsets ? 0x08 : 0) | 0x04 | (otherFlags & 0x73)));
  swfio::PutU8(body, languageCode);
  PutName(body, name);
  swfio::PutU16(body, static_cast<uint16_t>(n));
  auto offset = [&](uint64_t v) {
    if (wideOffsets)
      swfio::PutU32(body, static_cast<uint32_t>(v));
    else
      swfio::PutU16(body, static_cast<uint16_t>(v));
  };
  for (uint64_t o : offsets) offset(o + table);
  // The extra offset after the glyph offsets points just past the outlines, where the code table
  // starts.
  offset(table + outlines.size());
  swfio::PutBytes(body, outlines.data(), outlines.size());
  for (uint16_t c : codes) swfio::PutU16(body, c);
  if (hasLayout) {
    // Signed metrics are written as their 16-bit two's-complement patterns, and Read casts them
    // back.
    swfio::PutU16(body, static_cast<uint16_t>(layout.ascent));
    swfio::PutU16(body, static_cast<uint16_t>(layout.descent));
    swfio::PutU16(body, static_cast<uint16_t>(layout.leading));
    for (int16_t a : layout.advances) swfio::PutU16(body, static_cast<uint16_t>(a));
    for (const FlashRect& r : layout.bounds) ::Write(body, r);
    swfio::PutU16(body, static_cast<uint16_t>(layout.kerning.size()));
    for (const FlashKerningRecord& k : layout.kerning) {
      swfio::PutU16(body, k.firstCode);
      swfio::PutU16(body, k.secondCode);
      swfio::PutU16(body, static_cast<uint16_t>(k.adjustment));
    }
  }
  return WriteTagBody(out, kTagDefineFont2, body);
}

std::istream& FlashTagDefineFont2::Read(std::istream& in) {
  codes.clear();
  glyphs.clear();
  // Resetting the layout stops advances, bounds and kerning from a previous read from staying
  // behind.
  layout = FlashFontLayout();
  SetCharacterId(swfio::GetU16(in));
  const uint8_t flags = swfio::GetU8(in);
  hasLayout = flags & 0x80 ? 1 : 0;
  const bool wideOffsets = flags & 0x08, wideCodes = flags & 0x04;
  otherFlags = flags & 0x73;
  languageCode = swfio::GetU8(in);
  GetName(in, name);
  const uint16_t n = swfio::GetU16(in);
  // Every glyph takes at least an offset and a code: a count the body cannot hold is a lie.
  const uint64_t least = uint64_t(n) * ((wideOffsets ? 4 : 2) + (wideCodes ? 2 : 1));
  if (!in || least > bodyLength) {
    in.setstate(std::ios::failbit);
    return in;
  }
  // `i <= n` reads n glyph offsets plus the code table offset, and all of them are discarded.
  for (uint32_t i = 0; i <= n && in; ++i) wideOffsets ? swfio::GetU32(in) : swfio::GetU16(in);
  ReadOutlines(in, n, glyphs);
  for (uint32_t i = 0; i < n && in; ++i) codes.push_back(wideCodes ? swfio::GetU16(in) : swfio::GetU8(in));
  if (hasLayout && in) {
    layout.ascent = static_cast<int16_t>(swfio::GetU16(in));
    layout.descent = static_cast<int16_t>(swfio::GetU16(in));
    layout.leading = static_cast<int16_t>(swfio::GetU16(in));
    for (uint32_t i = 0; i < n && in; ++i) layout.advances.push_back(static_cast<int16_t>(swfio::GetU16(in)));
    for (uint32_t i = 0; i < n && in; ++i) {
      FlashRect r;
      ::Read(in, r);
      layout.bounds.push_back(r);
    }
    const uint16_t pairs = swfio::GetU16(in);
    for (uint32_t i = 0; i < pairs && in; ++i) {
      FlashKerningRecord k;
      k.firstCode = wideCodes ? swfio::GetU16(in) : swfio::GetU8(in);
      k.secondCode = wideCodes ? swfio::GetU16(in) : swfio::GetU8(in);
      k.adjustment = static_cast<int16_t>(swfio::GetU16(in));
      // A pair cut short by the end of the body is not kept.
      if (in) layout.kerning.push_back(k);
    }
  }
  return in;
}
