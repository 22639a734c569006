/*
 * Encodes and decodes the four display list tags. PlaceObject and PlaceObject2 build their bodies
 * in a memory stream first, so WriteTagBody can give the record header the exact length. The
 * RemoveObject tags write a fixed-length header and their fields straight to `out`. Each Read
 * expects only the tag body, as the tag-level Read in FlashHeader.cpp supplies it: a stream that
 * ends where the record ends. PlaceObject relies on that end to spot its optional colour
 * transform, and PlaceObject2 uses bodyLength to limit its name.
 */
#include "swf/FlashDisplayListTags.h"

#include <sstream>

#include "swf/FlashIO.h"
#include "swf/FlashTagCodes.h"

std::ostream& PlaceObject::Write(std::ostream& out) {
  std::ostringstream body;
  swfio::PutU16(body, characterId);
  swfio::PutU16(body, depth);
  ::Write(body, matrix);
  if (hasColorTransform) ::Write(body, colorTransform, FlashColorForm::Rgb);
  return WriteTagBody(out, kTagPlaceObject, body.view());
}

std::istream& PlaceObject::Read(std::istream& in) {
  characterId = swfio::GetU16(in);
  depth = swfio::GetU16(in);
  ::Read(in, matrix);
  hasColorTransform = 0;
  // The colour transform has no flag of its own, so any byte left after the matrix means one
  // follows. This works only because the body stream stops at the record's end.
  if (in && in.peek() != std::char_traits<char>::eof()) {
    hasColorTransform = 1;
    ::Read(in, colorTransform, FlashColorForm::Rgb);
  }
  return in;
}

std::ostream& PlaceObject2::Write(std::ostream& out) {
  std::ostringstream body;
  // Most significant bit first: clip actions (never written), clip depth, name, ratio, colour
  // transform, matrix, character, move.
  const uint8_t flags = static_cast<uint8_t>((hasClipDepth ? 0x40 : 0) | (hasName ? 0x20 : 0) | (hasRatio ? 0x10 : 0) |
                                             (hasColorTransform ? 0x08 : 0) | (hasMatrix ? 0x04 : 0) |
                                             (hasCharacter ? 0x02 : 0) | (move ? 0x01 : 0));
  // The flags byte comes before the depth and decides which optional fields follow, in this order.
  // Read tests the same bit positions.
  swfio::PutU8(body, flags);
  swfio::PutU16(body, depth);
  if (hasCharacter) swfio::PutU16(body, characterId);
  if (hasMatrix) ::Write(body, matrix);
  if (hasColorTransform) ::Write(body, colorTransform, FlashColorForm::Rgba);
  if (hasRatio) swfio::PutU16(body, ratio);
  if (hasName) {
    swfio::PutBytes(body, name.data(), name.size());
    swfio::PutU8(body, 0);
  }
  if (hasClipDepth) swfio::PutU16(body, clipDepth);
  return WriteTagBody(out, kTagPlaceObject2, body.view());
}

std::istream& PlaceObject2::Read(std::istream& in) {
  const uint8_t flags = swfio::GetU8(in);
  hasClipDepth = (flags >> 6) & 1;
  hasName = (flags >> 5) & 1;
  hasRatio = (flags >> 4) & 1;
  hasColorTransform = (flags >> 3) & 1;
  hasMatrix = (flags >> 2) & 1;
  hasCharacter = (flags >> 1) & 1;
  move = flags & 1;
  depth = swfio::GetU16(in);
  if (hasCharacter) characterId = swfio::GetU16(in);
  if (hasMatrix) ::Read(in, matrix);
  if (hasColorTransform) ::Read(in, colorTransform, FlashColorForm::Rgba);
  // Ratio falls back to 0 when it is absent, but characterId, matrix, colour transform and
  // clipDepth keep whatever values they held before.
  ratio = hasRatio ? swfio::GetU16(in) : 0;
  name.clear();
  // bodyLength caps the scan for the name. A name with no zero byte inside the body fails the
  // stream instead of reading on.
  if (hasName) swfio::GetZeroTerminated(in, name, bodyLength);
  if (hasClipDepth) clipDepth = swfio::GetU16(in);
  return in;
}

std::ostream& RemoveObject::Write(std::ostream& out) {
  // The length 4 is the two 16-bit fields written below. It must change if the fields do.
  WriteTagHeader(out, FlashTagHeader(kTagRemoveObject, 4));
  swfio::PutU16(out, characterId);
  return swfio::PutU16(out, depth);
}

std::istream& RemoveObject::Read(std::istream& in) {
  characterId = swfio::GetU16(in);
  depth = swfio::GetU16(in);
  return in;
}

std::ostream& RemoveObject2::Write(std::ostream& out) {
  WriteTagHeader(out, FlashTagHeader(kTagRemoveObject2, 2));
  return swfio::PutU16(out, depth);
}

std::istream& RemoveObject2::Read(std::istream& in) {
  depth = swfio::GetU16(in);
  return in;
}
