// Vector shapes: fill and line styles, the style arrays, shape records, the SHAPE encoding of
// glyphs and morph shapes, the SHAPEWITHSTYLE encoding of DefineShape, and the DefineShape tags.
// Colours and style counts depend on the shape version (1, 2 or 3) that the writer and the
// reader are both given.
#pragma once
#include <cstdint>
#include <istream>
#include <ostream>
#include <variant>
#include <vector>

#include "swf/FlashHeader.h"
#include "swf/FlashPrimitives.h"
#include "swf/FlashTagCodes.h"

// Colours of a shape of this version carry alpha from version 3 on.
inline FlashColorForm ShapeColorForm(uint32_t version) {
  return version >= 3 ? FlashColorForm::Rgba : FlashColorForm::Rgb;
}

struct FlashGradientEntry {
  uint8_t ratio = 0;
  FlashRGBA color;
  bool operator==(const FlashGradientEntry&) const = default;
};

// One fill style; the fill type decides which fields it has.
struct FlashFillStyle {
  static constexpr uint8_t kSolid = 0x00, kLinearGradient = 0x10, kRadialGradient = 0x12, kRepeatingBitmap = 0x40,
                           kClippedBitmap = 0x41;
  static FlashFillStyle Solid(const FlashRGBA& color);
  static FlashFillStyle Gradient(uint8_t type, const FlashMatrix& matrix, std::vector<FlashGradientEntry> entries);
  static FlashFillStyle Bitmap(uint16_t bitmapId, const FlashMatrix& matrix, bool repeat);
  bool IsGradient() const { return type == kLinearGradient || type == kRadialGradient; }
  bool IsBitmap() const { return type == kRepeatingBitmap || type == kClippedBitmap; }
  bool operator==(const FlashFillStyle&) const = default;

  uint8_t type = kSolid;
  FlashRGBA color;                           // solid
  FlashMatrix matrix;                        // gradient and bitmap
  std::vector<FlashGradientEntry> gradient;  // gradient
  uint16_t bitmapId = 0;                     // bitmap
};

struct FlashLineStyle {
  uint16_t width = 0;  // twips
  FlashRGBA color;
  bool operator==(const FlashLineStyle&) const = default;
};

using FlashFillStyleArray = std::vector<FlashFillStyle>;
using FlashLineStyleArray = std::vector<FlashLineStyle>;

// A style count: one byte, or from version 2 on, for 255 or more, 0xFF and 16 bits. A count the
// version cannot state fails the stream.
std::ostream& WriteStyleCount(std::ostream& out, size_t count, uint32_t version);
size_t ReadStyleCount(std::istream& in, uint32_t version);

// Bits of a style index into the array: 0 styles 0, 1 style 1, 2 and 3 styles 2.
uint32_t IndexBitCount(size_t styles);

// A count of 255 or more takes the extended form, which the format has from version 2 on; a
// version 1 array of more than 255 styles fails the stream rather than write a wrong count.
// An unknown fill type read is consumed and gives no style.
std::ostream& Write(std::ostream& out, const FlashFillStyleArray& styles, uint32_t version);
std::istream& Read(std::istream& in, FlashFillStyleArray& styles, uint32_t version);
std::ostream& Write(std::ostream& out, const FlashLineStyleArray& styles, uint32_t version);
std::istream& Read(std::istream& in, FlashLineStyleArray& styles, uint32_t version);

struct FlashStyleChangeRecord {
  FlashStyleChangeRecord() = default;
  FlashStyleChangeRecord(int32_t x, int32_t y) : hasMoveTo(1), moveX(x), moveY(y) {}
  void SetFillStyle0(uint16_t i) { fillStyle0 = i, hasFillStyle0 = 1; }
  void SetFillStyle1(uint16_t i) { fillStyle1 = i, hasFillStyle1 = 1; }
  void SetLineStyle(uint16_t i) { lineStyle = i, hasLineStyle = 1; }
  void SetNewStyles(FlashFillStyleArray fills, FlashLineStyleArray lines) {
    newFillStyles = std::move(fills), newLineStyles = std::move(lines), hasNewStyles = 1;
  }
  bool operator==(const FlashStyleChangeRecord&) const = default;

  uint8_t hasNewStyles = 0, hasLineStyle = 0, hasFillStyle1 = 0, hasFillStyle0 = 0, hasMoveTo = 0;
  uint16_t fillStyle0 = 0, fillStyle1 = 0, lineStyle = 0;
  int32_t moveX = 0, moveY = 0;  // absolute, twips
  FlashFillStyleArray newFillStyles;
  FlashLineStyleArray newLineStyles;
};

// Relative to the current point, twips. An edge field holds at most 17 bits with the sign, so
// the writer clamps larger steps to +-65535.
struct FlashStraightEdgeRecord {
  int32_t dx = 0, dy = 0;
  bool operator==(const FlashStraightEdgeRecord&) const = default;
};

struct FlashCurvedEdgeRecord {
  int32_t controlDx = 0, controlDy = 0, anchorDx = 0, anchorDy = 0;
  bool operator==(const FlashCurvedEdgeRecord&) const = default;
};

using FlashShapeRecord = std::variant<FlashStyleChangeRecord, FlashStraightEdgeRecord, FlashCurvedEdgeRecord>;

// The records in drawing order; the end record is never stored, the writers add it.
class FlashShape {
 public:
  void AddStyleChange(const FlashStyleChangeRecord& r) { records.push_back(r); }
  void AddStraightEdge(int32_t dx, int32_t dy) { records.push_back(FlashStraightEdgeRecord{dx, dy}); }
  void AddCurvedEdge(int32_t controlDx, int32_t controlDy, int32_t anchorDx, int32_t anchorDy) {
    records.push_back(FlashCurvedEdgeRecord{controlDx, controlDy, anchorDx, anchorDy});
  }
  bool operator==(const FlashShape&) const = default;
  std::vector<FlashShapeRecord> records;
};

struct FlashShapeWithStyle {
  FlashShape shape;
  FlashFillStyleArray fills;
  FlashLineStyleArray lines;
  bool operator==(const FlashShapeWithStyle&) const = default;
};

// SHAPE (glyphs, morph shapes): the index bit counts (one and one for a glyph; a morph shape's
// those of its style arrays), the records, the end record.
std::ostream& WriteShapeRecords(std::ostream& out, const FlashShape& shape, uint32_t version, uint32_t fillBits = 1,
                                uint32_t lineBits = 1);
std::istream& ReadShapeRecords(std::istream& in, FlashShape& shape, uint32_t version);
// SHAPEWITHSTYLE (DefineShape): the style arrays, then the records.
std::ostream& Write(std::ostream& out, const FlashShapeWithStyle& shape, uint32_t version);
std::istream& Read(std::istream& in, FlashShapeWithStyle& shape, uint32_t version);

// The smallest rectangle around every point the records reach, widened by 100 twips on each side.
FlashRect ComputeShapeBounds(const FlashShape& shape);

class FlashTagDefineShapeBase : public FlashTag, public FlashCharacterIdHolder {
 public:
  // Written with the bounds of the shape itself; `bounds` holds what a reader found.
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;
  uint32_t GetShapeVersion() const { return shapeVersion; }

  FlashRect bounds;
  FlashShapeWithStyle shape;

 protected:
  FlashTagDefineShapeBase(uint16_t code, uint32_t version) : tagCode(code), shapeVersion(version) {}

 private:
  uint16_t tagCode;
  uint32_t shapeVersion;
};

class FlashTagDefineShape1 : public FlashTagDefineShapeBase {
 public:
  FlashTagDefineShape1() : FlashTagDefineShapeBase(kTagDefineShape, 1) {}
};
class FlashTagDefineShape2 : public FlashTagDefineShapeBase {
 public:
  FlashTagDefineShape2() : FlashTagDefineShapeBase(kTagDefineShape2, 2) {}
};
class FlashTagDefineShape3 : public FlashTagDefineShapeBase {
 public:
  FlashTagDefineShape3() : FlashTagDefineShapeBase(kTagDefineShape3, 3) {}
};
