// DefineMorphShape: a shape the player blends from a start shape to an end shape, with styles
// that carry a start and an end value each. Every colour has alpha.
#pragma once
#include <cstdint>
#include <vector>

#include "swf/FlashHeader.h"
#include "swf/FlashShapes.h"

struct FlashMorphGradientEntry {
  uint8_t startRatio = 0;
  FlashRGBA startColor;
  uint8_t endRatio = 0;
  FlashRGBA endColor;
  bool operator==(const FlashMorphGradientEntry&) const = default;
};

// The fill type decides the fields, as for FlashFillStyle.
struct FlashMorphFillStyle {
  uint8_t type = FlashFillStyle::kSolid;
  FlashRGBA startColor, endColor;                   // solid
  FlashMatrix startMatrix, endMatrix;               // gradient and bitmap
  std::vector<FlashMorphGradientEntry> gradient;    // gradient
  uint16_t bitmapId = 0;                            // bitmap
  bool operator==(const FlashMorphFillStyle&) const = default;
};

struct FlashMorphLineStyle {
  uint16_t startWidth = 0, endWidth = 0;
  FlashRGBA startColor, endColor;
  bool operator==(const FlashMorphLineStyle&) const = default;
};

// The start shape's style indices refer to the morph styles; the end shape has the same edges,
// in the same order, at their end positions.
class FlashTagDefineMorphShape : public FlashTag, public FlashCharacterIdHolder {
 public:
  // Written with the bounds of the two shapes; the bounds fields hold what a reader found.
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;

  FlashRect startBounds, endBounds;
  std::vector<FlashMorphFillStyle> fills;
  std::vector<FlashMorphLineStyle> lines;
  FlashShape startShape, endShape;
};
