/*
 * Serialises the DefineMorphShape tag as a character id, the bounds of the start and end shapes,
 * an offset, the morph fill and line styles, and then the start and end shape records. WriteStyles
 * and ReadStyles handle the style arrays, where each style holds a start value and an end value
 * and every colour carries alpha. Write builds the styles and the start shape in a separate buffer
 * so that their length can be stored as the offset. Read later uses that offset to seek straight
 * to the end shape.
 */
#include "swf/FlashMorphShape.h"

#include <sstream>

#include "swf/FlashIO.h"
#include "swf/FlashTagCodes.h"

namespace {

// Every colour in the morph styles is stored with its alpha byte, on both writing and reading.
constexpr FlashColorForm kRgba = FlashColorForm::Rgba;

bool IsGradient(uint8_t type) {
  return type == FlashFillStyle::kLinearGradient || type == FlashFillStyle::kRadialGradient;
}
bool IsBitmap(uint8_t type) { return type == FlashFillStyle::kRepeatingBitmap || type == FlashFillStyle::kClippedBitmap; }

// Morph style counts always may take the extended form.
constexpr uint32_t kCountVersion = 3;

void WriteStyles(std::ostream& out, const std::vector<FlashMorphFillStyle>& fills,
                 const std::vector<FlashMorphLineStyle>& lines) {
  WriteStyleCount(out, fills.size(), kCountVersion);
  for (const FlashMorphFillStyle& f : fills) {
    swfio::PutU8(out, f.type);
    if (IsGradient(f.type)) {
      Write(out, f.startMatrix);
      Write(out, f.endMatrix);
      // The entry count has a single byte, so more than 255 entries mark the stream failed. The
      // tag writer checks that state and refuses the tag.
      if (f.gradient.size() > 255) out.setstate(std::ios::failbit);
      swfio::PutU8(out, static_cast<uint8_t>(f.gradient.size()));
      for (const FlashMorphGradientEntry& g : f.gradient) {
        swfio::PutU8(out, g.startRatio);
        Write(out, g.startColor, kRgba);
        swfio::PutU8(out, g.endRatio);
        Write(out, g.endColor, kRgba);
      }
    } else if (IsBitmap(f.type)) {
      swfio::PutU16(out, f.bitmapId);
      Write(out, f.startMatrix);
      Write(out, f.endMatrix);
    } else {
      Write(out, f.startColor, kRgba);
      Write(out, f.endColor, kRgba);
    }
  }
  WriteStyleCount(out, lines.size(), kCountVersion);
  for (const FlashMorphLineStyle& l : lines) {
    swfio::PutU16(out, l.startWidth);
    swfio::PutU16(out, l.endWidth);
    Write(out, l.startColor, kRgba);
    Write(out, l.endColor, kRgba);
  }
}

// Both outputs are cleared first. A style that fails partway through is dropped, and the loops
// stop at the first stream failure, so the vectors hold only the styles read completely before a
// fault.
void ReadStyles(std::istream& in, std::vector<FlashMorphFillStyle>& fills, std::vector<FlashMorphLineStyle>& lines) {
  fills.clear();
  lines.clear();
  const size_t fillCount = ReadStyleCount(in, kCountVersion);
  for (size_t i = 0; i < fillCount && in; ++i) {
    FlashMorphFillStyle f;
    f.type = swfio::GetU8(in);
    if (IsGradient(f.type)) {
      Read(in, f.startMatrix);
      Read(in, f.endMatrix);
      const uint8_t entries = swfio::GetU8(in);
      for (uint8_t k = 0; k < entries && in; ++k) {
        FlashMorphGradientEntry g;
        g.startRatio = swfio::GetU8(in);
        Read(in, g.startColor, kRgba);
        g.endRatio = swfio::GetU8(in);
        Read(in, g.endColor, kRgba);
        f.gradient.push_back(g);
      }
    } else if (IsBitmap(f.type)) {
      f.bitmapId = swfio::GetU16(in);
      Read(in, f.startMatrix);
      Read(in, f.endMatrix);
    } else if (f.type == FlashFillStyle::kSolid) {
      Read(in, f.startColor, kRgba);
      Read(in, f.endColor, kRgba);
    } else {
      // An unknown fill type stops the whole read, because the width of the style that follows
      // cannot be known.
      in.setstate(std::ios::failbit);  // the rest of the style cannot be told apart
      return;
    }
    if (in) fills.push_back(std::move(f));
  }
  const size_t lineCount = ReadStyleCount(in, kCountVersion);
  for (size_t i = 0; i < lineCount && in; ++i) {
    FlashMorphLineStyle l;
    l.startWidth = swfio::GetU16(in);
    l.endWidth = swfio::GetU16(in);
    Read(in, l.startColor, kRgba);
    Read(in, l.endColor, kRgba);
    if (in) lines.push_back(l);
  }
}

}  // namespace

// Bounds are recomputed from the two shapes rather than taken from startBounds and endBounds. Both
// shapes are written with index widths derived from the style counts, so their style indices refer
// to the same fill and line arrays.
std::ostream& FlashTagDefineMorphShape::Write(std::ostream& out) {
  const uint32_t fillBits = IndexBitCount(fills.size()), lineBits = IndexBitCount(lines.size());
  // The styles and start shape go into their own buffer first, because the offset field that
  // precedes them must hold their byte length.
  std::ostringstream styledStart;
  WriteStyles(styledStart, fills, lines);
  WriteShapeRecords(styledStart, startShape, 3, fillBits, lineBits);
  std::ostringstream body;
  swfio::PutU16(body, GetCharacterId());
  ::Write(body, ComputeShapeBounds(startShape));
  ::Write(body, ComputeShapeBounds(endShape));
  // The offset counts from behind its own field to the end shape.
  swfio::PutU32(body, static_cast<uint32_t>(styledStart.view().size()));
  swfio::PutBytes(body, styledStart.view().data(), styledStart.view().size());
  WriteShapeRecords(body, endShape, 3, fillBits, lineBits);
  // A failure in either buffer, such as an oversized gradient, fails the output stream and writes
  // nothing to it.
  if (!styledStart || !body) {
    out.setstate(std::ios::failbit);
    return out;
  }
  return WriteTagBody(out, kTagDefineMorphShape, body.view());
}

std::istream& FlashTagDefineMorphShape::Read(std::istream& in) {
  SetCharacterId(swfio::GetU16(in));
  ::Read(in, startBounds);
  ::Read(in, endBounds);
  // The offset must fit within the bytes that are left. A tellg result of -1 means the stream
  // cannot report its position, and then the seek below could not work either.
  const uint32_t offset = swfio::GetU32(in);
  const std::streampos afterOffset = in.tellg();
  const int64_t left = swfio::Remaining(in);
  if (!in || afterOffset < 0 || left < 0 || offset > static_cast<uint64_t>(left)) {
    in.setstate(std::ios::failbit);
    return in;
  }
  ReadStyles(in, fills, lines);
  ReadShapeRecords(in, startShape, 3);
  if (!in) return in;
  // The end shape is found by the stored offset, not by the position reached after the start
  // shape, so any bytes between the two are skipped.
  in.seekg(afterOffset + static_cast<std::streamoff>(offset));
  ReadShapeRecords(in, endShape, 3);
  return in;
}
