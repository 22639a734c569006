// The tags that place characters on the display list and take them off: PlaceObject,
// PlaceObject2, RemoveObject and RemoveObject2. A sprite may hold all four.
#pragma once
#include <cstdint>
#include <string>

#include "swf/FlashHeader.h"
#include "swf/FlashPrimitives.h"

class PlaceObject : public FlashControlTag {
 public:
  PlaceObject() = default;
  PlaceObject(uint16_t depth_, uint16_t characterId_, const FlashMatrix& matrix_)
      : characterId(characterId_), depth(depth_), matrix(matrix_) {}
  PlaceObject(uint16_t depth_, uint16_t characterId_, const FlashMatrix& matrix_, const FlashColorTransform& cx)
      : characterId(characterId_), depth(depth_), matrix(matrix_), hasColorTransform(1), colorTransform(cx) {}
  std::ostream& Write(std::ostream& out) override;
  // The colour transform is there when the body goes on after the matrix.
  std::istream& Read(std::istream& in) override;

  uint16_t characterId = 0;
  uint16_t depth = 0;
  FlashMatrix matrix;
  uint8_t hasColorTransform = 0;
  FlashColorTransform colorTransform;  // without alpha terms
};

class PlaceObject2 : public FlashControlTag {
 public:
  std::ostream& Write(std::ostream& out) override;
  // Clip actions are not supported: a body that has them is read up to them.
  std::istream& Read(std::istream& in) override;

  uint8_t hasName = 0, hasCharacter = 0, move = 0, hasMatrix = 0, hasColorTransform = 0, hasRatio = 0,
          hasClipDepth = 0;
  uint16_t depth = 0;
  std::string name;
  uint16_t characterId = 0;
  FlashMatrix matrix;
  FlashColorTransform colorTransform;  // with alpha terms
  uint16_t ratio = 0;
  uint16_t clipDepth = 0;
};

class RemoveObject : public FlashControlTag {
 public:
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;
  uint16_t characterId = 0;
  uint16_t depth = 0;
};

class RemoveObject2 : public FlashControlTag {
 public:
  std::ostream& Write(std::ostream& out) override;
  std::istream& Read(std::istream& in) override;
  uint16_t depth = 0;
};
