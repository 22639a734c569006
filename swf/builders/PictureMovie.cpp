#include "swf/builders/PictureMovie.h"

#include <algorithm>
#include <sstream>

#include "swf/FlashControlTags.h"
#include "swf/FlashDisplayListTags.h"
#include "swf/FlashHeader.h"
#include "swf/FlashIO.h"
#include "swf/FlashMovie.h"
#include "swf/FlashShapes.h"
#include "swf/FlashTagCodes.h"

namespace {

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);
constexpr int kTwips = 20;
// An edge record holds at most 65535 twips a step.
constexpr int32_t kLongestStep = 65535;

uint32_t Byte(std::string_view s, size_t at) { return static_cast<uint8_t>(s[at]); }
uint32_t U16(std::string_view s, size_t at) { return Byte(s, at) << 8 | Byte(s, at + 1); }
uint32_t U32(std::string_view s, size_t at) { return U16(s, at) << 16 | U16(s, at + 2); }

std::string PngSize(std::string_view png, PictureSize& size) {
  // signature, then the IHDR chunk: length 13, type, width, height
  if (png.size() < 8 + 8 + 13 || png.substr(12, 4) != "IHDR" || U32(png, 8) != 13) return "the PNG has no header";
  size = {U32(png, 16), U32(png, 20)};
  return "";
}

std::string JpegSize(std::string_view jpeg, PictureSize& size) {
  size_t at = 2;  // after the start of image
  for (;;) {
    while (at < jpeg.size() && Byte(jpeg, at) == 0xFF && at + 1 < jpeg.size() && Byte(jpeg, at + 1) == 0xFF) ++at;
    if (at + 4 > jpeg.size() || Byte(jpeg, at) != 0xFF) return "the JPEG has no frame header";
    const uint32_t marker = Byte(jpeg, at + 1);
    // markers without a length
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return "the JPEG has no frame header";
    const uint32_t length = U16(jpeg, at + 2);
    if (length < 2 || at + 2 + length > jpeg.size()) return "the JPEG is cut short";
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (length < 8) return "the JPEG's frame header is cut short";
      size = {U16(jpeg, at + 7), U16(jpeg, at + 5)};
      return "";
    }
    at += 2 + length;
  }
}

// A rectangle's edge as steps an edge record can hold.
void AddEdge(FlashShape& shape, int32_t dx, int32_t dy) {
  while (dx != 0 || dy != 0) {
    const int32_t sx = std::clamp(dx, -kLongestStep, kLongestStep), sy = std::clamp(dy, -kLongestStep, kLongestStep);
    shape.AddStraightEdge(sx, sy);
    dx -= sx, dy -= sy;
  }
}

}  // namespace

std::string ReadPictureSize(std::string_view picture, PictureSize& size) {
  size = {};
  std::string error;
  if (picture.substr(0, kPngSignature.size()) == kPngSignature)
    error = PngSize(picture, size);
  else if (picture.size() >= 2 && Byte(picture, 0) == 0xFF && Byte(picture, 1) == 0xD8)
    error = JpegSize(picture, size);
  else
    return "the picture is neither a JPEG nor a PNG";
  if (error.empty() && (size.width == 0 || size.height == 0 || size.width > kMaxPictureSide ||
                        size.height > kMaxPictureSide))
    error = "the picture's size " + std::to_string(size.width) + " x " + std::to_string(size.height) +
            " is none a movie is made for";
  if (!error.empty()) size = {};
  return error;
}

std::string MakePictureMovie(std::string_view picture, std::string& movie) {
  movie.clear();
  PictureSize size;
  if (std::string error = ReadPictureSize(picture, size); !error.empty()) return error;
  const int32_t w = static_cast<int32_t>(size.width) * kTwips, h = static_cast<int32_t>(size.height) * kTwips;

  std::ostringstream tags;
  // The picture's bytes as they are: a player of version 8 reads a PNG here as well as a JPEG. The
  // library's DefineBitsJPEG2 tag wraps its data in the markers of a stored JPEG, which a PNG must not get.
  std::ostringstream bitmap;
  swfio::PutU16(bitmap, 1);
  swfio::PutBytes(bitmap, picture.data(), picture.size());
  WriteTagBody(tags, kTagDefineBitsJPEG2, bitmap);

  // One pixel of the picture to one pixel of the stage, sampled smoothed and not repeated.
  FlashShapeWithStyle rect;
  const FlashFixed scale = FlashFixed::FromDouble(kTwips);
  rect.fills.push_back(FlashFillStyle::Bitmap(1, FlashMatrix(1, scale, scale, 0, {}, {}, 0, 0), false));
  FlashStyleChangeRecord start(0, 0);
  start.SetFillStyle0(1);
  rect.shape.AddStyleChange(start);
  AddEdge(rect.shape, w, 0);
  AddEdge(rect.shape, 0, h);
  AddEdge(rect.shape, -w, 0);
  AddEdge(rect.shape, 0, -h);
  // The shape's bounds are the picture's own, so that the clip measures the picture's size.
  std::ostringstream shape;
  swfio::PutU16(shape, 2);
  Write(shape, FlashRect(0, 0, w, h));
  Write(shape, rect, 1);
  WriteTagBody(tags, kTagDefineShape, shape);

  PlaceObject2 place;
  place.hasCharacter = 1;
  place.characterId = 2;
  place.depth = 1;
  place.Write(tags);
  FlashTagShowFrame().Write(tags);
  FlashTagEnd().Write(tags);
  if (!tags) return "the picture's movie could not be written";

  std::ostringstream out;
  if (std::string error = WriteMovie(out, MovieSettings(8, w, h, 12, 1), tags.str()); !error.empty()) return error;
  movie = out.str();
  return "";
}
