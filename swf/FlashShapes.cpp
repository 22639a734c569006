/*
 * Encodes and decodes vector shapes: fill and line style arrays, then a bit-packed stream of
 * style-change, straight-edge and curved-edge records closed by a six-bit end record. WriteRecords
 * and ReadRecords are the shared core. The SHAPE and SHAPEWITHSTYLE entry points differ only in
 * what comes before the four-bit fill and line index widths they pass in. Those widths are state
 * carried through the record loop: a style change with new styles replaces them, so every later
 * index is written and read at the new width. ComputeShapeBounds walks the same records to give
 * the rectangle that DefineShape writes ahead of its styles.
 */
#include "swf/FlashShapes.h"

#include <algorithm>
#include <sstream>

#include "swf/FlashIO.h"

namespace {

// Widths the format can state: a move-to field in 5 bits, an edge field as n + 2 with n in 4 bits.
constexpr int32_t kMaxMove = (1 << 30) - 1;
// Clamping to these before counting bits keeps each width within its field: the move width within
// 5 bits and the edge n within 4 bits.
constexpr int32_t kMaxEdge = (1 << 16) - 1;
int32_t Move(int32_t v) { return std::clamp(v, -kMaxMove, kMaxMove); }
int32_t Edge(int32_t v) { return std::clamp(v, -kMaxEdge, kMaxEdge); }

// Writes the low n bits of v's encoded form; the caller picks an n wide enough for every value
// that shares the field width.
void PutSigned(FlashBitBuffer& bits, int32_t v, uint32_t n) { bits.WriteBits(EncodeSigned(v), n); }

int32_t GetSigned(FlashBitReader& r, uint32_t n) {
  uint32_t v = 0;
  r.ReadBits(v, n);
  // With a width of zero nothing is read and the value is 0, rather than sign-extending an empty
  // field.
  return n ? SignExtend(v, static_cast<int>(n)) : 0;
}

uint32_t GetUnsigned(FlashBitReader& r, uint32_t n) {
  uint32_t v = 0;
  r.ReadBits(v, n);
  return v;
}

// The index widths in force for fill and line style indices; both start at 1 and are replaced from
// the stream or by new styles.
struct BitCounts {
  uint32_t fill = 1, line = 1;
};

// Counts is taken by value, so a new-styles record changes the widths only for the rest of this
// shape.
void WriteRecords(FlashBitBuffer& bits, const FlashShape& shape, uint32_t version, BitCounts counts) {
  for (const FlashShapeRecord& record : shape.records) {
    if (auto* sc = std::get_if<FlashStyleChangeRecord>(&record)) {
      // Type bit 0 marks a style change; the five flags follow in the order new styles, line, fill
      // 1, fill 0, move, which ReadRecords unpacks from the high bit down.
      bits.WriteBits(0, 1);
      for (uint8_t flag : {sc->hasNewStyles, sc->hasLineStyle, sc->hasFillStyle1, sc->hasFillStyle0, sc->hasMoveTo})
        bits.WriteBits(flag ? 1 : 0, 1);
      if (sc->hasMoveTo) {
        const int32_t x = Move(sc->moveX), y = Move(sc->moveY);
        // Both coordinates share one width, the wider of the two, stored in five bits.
        const uint32_t m = std::max(SignedBitCount(x), SignedBitCount(y));
        bits.WriteBits(m, 5);
        PutSigned(bits, x, m);
        PutSigned(bits, y, m);
      }
      // Indices take the current widths, so each must fit within the style array in force.
      if (sc->hasFillStyle0) bits.WriteBits(sc->fillStyle0, counts.fill);
      if (sc->hasFillStyle1) bits.WriteBits(sc->fillStyle1, counts.fill);
      if (sc->hasLineStyle) bits.WriteBits(sc->lineStyle, counts.line);
      if (sc->hasNewStyles) {
        // The new arrays are built as whole bytes. The count byte after them holds the new fill
        // width in the high nibble and the line width in the low one: 3 fills and 1 line give
        // widths 2 and 1, and the byte 0x21.
        std::ostringstream styles;
        Write(styles, sc->newFillStyles, version);
        Write(styles, sc->newLineStyles, version);
        // The widths change here, so indices in the records that follow use the sizes of these new
        // arrays.
        counts = {IndexBitCount(sc->newFillStyles.size()), IndexBitCount(sc->newLineStyles.size())};
        swfio::PutU8(styles, static_cast<uint8_t>(counts.fill << 4 | counts.line));
        // The arrays start on a byte boundary; ReadRecords drops the rest of its current byte with
        // Finish to match.
        bits.AlignToByte();
        const std::string bytes = styles.str();
        bits.AppendBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      }
    } else if (auto* e = std::get_if<FlashStraightEdgeRecord>(&record)) {
      const int32_t dx = Edge(e->dx), dy = Edge(e->dy);
      // n is stored as width minus 2 and is never below 1. With a widest count of 5, n is 3 and
      // each field takes 5 bits; a widest count under 3 still gives an n of 1.
      const uint32_t n = std::max<uint32_t>(std::max(SignedBitCount(dx), SignedBitCount(dy)), 3) - 2;
      // Bits 1,1 mark a straight edge.
      bits.WriteBits(1, 1);
      bits.WriteBits(1, 1);
      bits.WriteBits(n, 4);
      // A general line carries both deltas. Otherwise one flag bit chooses horizontal (0) or
      // vertical (1) and only that delta is written; a zero-length edge is written as vertical
      // with dy 0.
      if (dx != 0 && dy != 0) {
        bits.WriteBits(1, 1);
        PutSigned(bits, dx, n + 2);
        PutSigned(bits, dy, n + 2);
      } else if (dx != 0) {
        bits.WriteBits(0, 2);
        PutSigned(bits, dx, n + 2);
      } else {
        bits.WriteBits(1, 2);  // 0 (not general), 1 (vertical)
        PutSigned(bits, dy, n + 2);
      }
    } else {
      // Bits 1,0 mark a curve; all four deltas share one width, found as for straight edges.
      const auto& c = std::get<FlashCurvedEdgeRecord>(record);
      const int32_t v[4] = {Edge(c.controlDx), Edge(c.controlDy), Edge(c.anchorDx), Edge(c.anchorDy)};
      uint32_t widest = 3;
      for (int32_t x : v) widest = std::max(widest, SignedBitCount(x));
      const uint32_t n = widest - 2;
      bits.WriteBits(1, 1);
      bits.WriteBits(0, 1);
      bits.WriteBits(n, 4);
      for (int32_t x : v) PutSigned(bits, x, n + 2);
    }
  }
  // Six zero bits form a type 0 record with no flags, which ReadRecords takes as the end.
  bits.WriteBits(0, 6);  // the end record
}

// Replaces shape.records with what it decodes. It stops at the end record or when the stream
// fails, and an edge cut short by a failure is not kept. Finish then drops the unread bits of the
// last byte.
void ReadRecords(std::istream& in, FlashBitReader& r, FlashShape& shape, uint32_t version, BitCounts counts) {
  shape.records.clear();
  while (in) {
    // The first bit picks a style change (or the end); after a 1, the next bit picks straight (1)
    // or curved (0).
    if (GetUnsigned(r, 1) == 0) {
      const uint32_t flags = GetUnsigned(r, 5);
      // Also stops if the stream failed while reading the flags.
      if (flags == 0 || !in) break;
      FlashStyleChangeRecord sc;
      sc.hasNewStyles = (flags >> 4) & 1;
      sc.hasLineStyle = (flags >> 3) & 1;
      sc.hasFillStyle1 = (flags >> 2) & 1;
      sc.hasFillStyle0 = (flags >> 1) & 1;
      sc.hasMoveTo = flags & 1;
      if (sc.hasMoveTo) {
        const uint32_t m = GetUnsigned(r, 5);
        sc.moveX = GetSigned(r, m);
        sc.moveY = GetSigned(r, m);
      }
      if (sc.hasFillStyle0) sc.fillStyle0 = static_cast<uint16_t>(GetUnsigned(r, counts.fill));
      if (sc.hasFillStyle1) sc.fillStyle1 = static_cast<uint16_t>(GetUnsigned(r, counts.fill));
      if (sc.hasLineStyle) sc.lineStyle = static_cast<uint16_t>(GetUnsigned(r, counts.line));
      // Finish drops leftover bits so the arrays are read from the byte boundary the writer
      // aligned to; the width nibbles that follow come from the count byte the writer put after
      // them.
      if (sc.hasNewStyles) {
        r.Finish();
        Read(in, sc.newFillStyles, version);
        Read(in, sc.newLineStyles, version);
        counts.fill = GetUnsigned(r, 4);
        counts.line = GetUnsigned(r, 4);
      }
      shape.records.push_back(std::move(sc));
    } else if (GetUnsigned(r, 1) == 1) {
      const uint32_t n = GetUnsigned(r, 4) + 2;
      FlashStraightEdgeRecord e;
      // The general flag reads both deltas; otherwise the vertical flag picks dy or dx, and the
      // other delta stays 0.
      if (GetUnsigned(r, 1)) {
        e.dx = GetSigned(r, n);
        e.dy = GetSigned(r, n);
      } else if (GetUnsigned(r, 1)) {
        e.dy = GetSigned(r, n);
      } else {
        e.dx = GetSigned(r, n);
      }
      if (in) shape.records.push_back(e);
    } else {
      const uint32_t n = GetUnsigned(r, 4) + 2;
      FlashCurvedEdgeRecord c;
      c.controlDx = GetSigned(r, n);
      c.controlDy = GetSigned(r, n);
      c.anchorDx = GetSigned(r, n);
      c.anchorDy = GetSigned(r, n);
      if (in) shape.records.push_back(c);
    }
  }
  r.Finish();
}

}  // namespace

std::ostream& WriteStyleCount(std::ostream& out, size_t count, uint32_t version) {
  // For example, 300 at version 2 writes 0xFF and then 300 in 16 bits, while at version 1 it fails
  // the stream after writing its low byte. 255 at version 1 is a plain byte 0xFF, which
  // ReadStyleCount at version 1 reads back as 255.
  if (count >= 255 && version > 1) {
    swfio::PutU8(out, 0xFF);
    if (count > UINT16_MAX) out.setstate(std::ios::failbit);
    return swfio::PutU16(out, static_cast<uint16_t>(count));
  }
  if (count > 255) out.setstate(std::ios::failbit);
  return swfio::PutU8(out, static_cast<uint8_t>(count));
}

size_t ReadStyleCount(std::istream& in, uint32_t version) {
  size_t count = swfio::GetU8(in);
  if (count == 0xFF && version > 1) count = swfio::GetU16(in);
  return count;
}

FlashFillStyle FlashFillStyle::Solid(const FlashRGBA& color) {
  FlashFillStyle s;
  s.type = kSolid;
  s.color = color;
  return s;
}

FlashFillStyle FlashFillStyle::Gradient(uint8_t type, const FlashMatrix& matrix, std::vector<FlashGradientEntry> entries) {
  FlashFillStyle s;
  s.type = type;
  s.matrix = matrix;
  s.gradient = std::move(entries);
  return s;
}

FlashFillStyle FlashFillStyle::Bitmap(uint16_t bitmapId, const FlashMatrix& matrix, bool repeat) {
  FlashFillStyle s;
  s.type = repeat ? kRepeatingBitmap : kClippedBitmap;
  s.bitmapId = bitmapId;
  s.matrix = matrix;
  return s;
}

// Counts above INT32_MAX are held at INT32_MAX, so the cast to int32_t cannot go negative.
uint32_t IndexBitCount(size_t styles) { return UnsignedBitCount(static_cast<int32_t>(std::min<size_t>(styles, INT32_MAX))); }

std::ostream& Write(std::ostream& out, const FlashFillStyleArray& styles, uint32_t version) {
  WriteStyleCount(out, styles.size(), version);
  const FlashColorForm form = ShapeColorForm(version);
  for (const FlashFillStyle& s : styles) {
    swfio::PutU8(out, s.type);
    // A gradient writes its matrix, a one-byte entry count, then a ratio and colour per entry. A
    // bitmap writes its id and then its matrix. Any other type, unknown ones included, writes only
    // the colour.
    if (s.IsGradient()) {
      Write(out, s.matrix);
      if (s.gradient.size() > 255) out.setstate(std::ios::failbit);
      swfio::PutU8(out, static_cast<uint8_t>(s.gradient.size()));
      for (const FlashGradientEntry& g : s.gradient) {
        swfio::PutU8(out, g.ratio);
        Write(out, g.color, form);
      }
    } else if (s.IsBitmap()) {
      swfio::PutU16(out, s.bitmapId);
      Write(out, s.matrix);
    } else {
      Write(out, s.color, form);
    }
  }
  return out;
}

// Clears styles first and stops once the stream fails; a style whose fields failed is not
// appended, so styles can end up shorter than the count.
std::istream& Read(std::istream& in, FlashFillStyleArray& styles, uint32_t version) {
  styles.clear();
  const FlashColorForm form = ShapeColorForm(version);
  const size_t count = ReadStyleCount(in, version);
  for (size_t i = 0; i < count && in; ++i) {
    FlashFillStyle s;
    s.type = swfio::GetU8(in);
    if (s.IsGradient()) {
      Read(in, s.matrix);
      const uint8_t entries = swfio::GetU8(in);
      for (uint8_t k = 0; k < entries && in; ++k) {
        FlashGradientEntry g;
        g.ratio = swfio::GetU8(in);
        Read(in, g.color, form);
        s.gradient.push_back(g);
      }
    } else if (s.IsBitmap()) {
      s.bitmapId = swfio::GetU16(in);
      Read(in, s.matrix);
    } else if (s.type == FlashFillStyle::kSolid) {
      Read(in, s.color, form);
    } else {
      continue;  // a fill type this library does not know: consumed, no style
    }
    if (in) styles.push_back(std::move(s));
  }
  return in;
}

std::ostream& Write(std::ostream& out, const FlashLineStyleArray& styles, uint32_t version) {
  WriteStyleCount(out, styles.size(), version);
  for (const FlashLineStyle& s : styles) {
    swfio::PutU16(out, s.width);
    Write(out, s.color, ShapeColorForm(version));
  }
  return out;
}

std::istream& Read(std::istream& in, FlashLineStyleArray& styles, uint32_t version) {
  styles.clear();
  const size_t count = ReadStyleCount(in, version);
  for (size_t i = 0; i < count && in; ++i) {
    FlashLineStyle s;
    s.width = swfio::GetU16(in);
    Read(in, s.color, ShapeColorForm(version));
    if (in) styles.push_back(s);
  }
  return in;
}

// fillBits and lineBits open the bit stream and set the index widths of the records; nothing here
// checks them against any style array.
std::ostream& WriteShapeRecords(std::ostream& out, const FlashShape& shape, uint32_t version, uint32_t fillBits,
                                uint32_t lineBits) {
  FlashBitBuffer bits;
  bits.WriteBits(fillBits, 4);
  bits.WriteBits(lineBits, 4);
  WriteRecords(bits, shape, version, BitCounts{fillBits, lineBits});
  return bits.Flush(out);
}

std::istream& ReadShapeRecords(std::istream& in, FlashShape& shape, uint32_t version) {
  FlashBitReader r(in);
  BitCounts counts;
  counts.fill = GetUnsigned(r, 4);
  counts.line = GetUnsigned(r, 4);
  ReadRecords(in, r, shape, version, counts);
  return in;
}

// The index widths come from the sizes of the arrays just written; 5 fills and 2 lines give widths
// 3 and 2.
std::ostream& Write(std::ostream& out, const FlashShapeWithStyle& s, uint32_t version) {
  Write(out, s.fills, version);
  Write(out, s.lines, version);
  const BitCounts counts{IndexBitCount(s.fills.size()), IndexBitCount(s.lines.size())};
  FlashBitBuffer bits;
  bits.WriteBits(counts.fill, 4);
  bits.WriteBits(counts.line, 4);
  WriteRecords(bits, s.shape, version, counts);
  return bits.Flush(out);
}

std::istream& Read(std::istream& in, FlashShapeWithStyle& s, uint32_t version) {
  Read(in, s.fills, version);
  Read(in, s.lines, version);
  FlashBitReader r(in);
  BitCounts counts;
  counts.fill = GetUnsigned(r, 4);
  counts.line = GetUnsigned(r, 4);
  ReadRecords(in, r, s.shape, version, counts);
  return in;
}

// The current point starts at (0,0); a move sets it and edges add to it. Every point reached, each
// curve's control point included, widens the box, so a curve's box can be larger than the curve.
// With no points reached the result is (-100,-100,100,100).
FlashRect ComputeShapeBounds(const FlashShape& shape) {
  int64_t x = 0, y = 0;
  bool any = false;
  int64_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  auto point = [&] {
    if (!any) x1 = x2 = x, y1 = y2 = y;
    x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = std::max(y2, y);
    any = true;
  };
  for (const FlashShapeRecord& record : shape.records) {
    if (auto* sc = std::get_if<FlashStyleChangeRecord>(&record)) {
      if (!sc->hasMoveTo) continue;
      x = sc->moveX, y = sc->moveY;
      point();
    } else if (auto* e = std::get_if<FlashStraightEdgeRecord>(&record)) {
      x += e->dx, y += e->dy;
      point();
    } else {
      const auto& c = std::get<FlashCurvedEdgeRecord>(record);
      x += c.controlDx, y += c.controlDy;
      point();
      x += c.anchorDx, y += c.anchorDy;
      point();
    }
  }
  // Coordinates are taken as 16-bit values, as the glyph-space and bounds margins rely on.
  auto s16 = [](int64_t v) { return static_cast<int32_t>(static_cast<int16_t>(v)); };
  // For example, points (0,0) and (200,-50) give (-100,-150,300,50).
  return FlashRect(s16(x1) - 100, s16(y1) - 100, s16(x2) + 100, s16(y2) + 100);
}

// The body is built in memory so WriteTagBody gets its full length: the id, the computed bounds,
// then styles and records at this tag's shape version.
std::ostream& FlashTagDefineShapeBase::Write(std::ostream& out) {
  std::ostringstream body;
  swfio::PutU16(body, GetCharacterId());
  ::Write(body, ComputeShapeBounds(shape.shape));
  ::Write(body, shape, shapeVersion);
  return WriteTagBody(out, tagCode, body);
}

// Reads in the same order; the bounds go to the bounds field, which Write does not consult.
std::istream& FlashTagDefineShapeBase::Read(std::istream& in) {
  SetCharacterId(swfio::GetU16(in));
  ::Read(in, bounds);
  ::Read(in, shape, shapeVersion);
  return in;
}
