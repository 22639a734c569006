// Writes the movies that peers check: each defines and places characters of one kind, shows
// them for a frame, then traces "drawn" and stops in a second frame.
//   write_probe_movies FOLDER JPEG   (writes shape, sound, button, bitmap, text, morph and sprite
//   movies into FOLDER; JPEG is a small blue picture)
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "swf/FlashBitmapTags.h"
#include "swf/FlashButtonTags.h"
#include "swf/FlashControlTags.h"
#include "swf/FlashDisplayListTags.h"
#include "swf/FlashFontTags.h"
#include "swf/FlashMorphShape.h"
#include "swf/FlashMovie.h"
#include "swf/FlashShapes.h"
#include "swf/FlashSoundTags.h"
#include "swf/FlashSpriteTags.h"
#include "swf/FlashTextTags.h"

namespace {

// Frame 2: trace("drawn"); stop();
void TraceDrawnAndStop(std::ostream& tags) {
  static const char kActions[] = "\x96\x07\x00\x00" "drawn" "\x00" "\x26" "\x07" "\x00";
  WriteTagBody(tags, 12, std::string_view(kActions, sizeof kActions - 1));
  FlashTagShowFrame().Write(tags);
  FlashTagEnd().Write(tags);
}

void Place(std::ostream& tags, uint16_t id, uint16_t depth, int16_t x, int16_t y) {
  PlaceObject2 place;
  place.hasCharacter = place.hasMatrix = 1;
  place.characterId = id;
  place.depth = depth;
  place.matrix.translateX = x;
  place.matrix.translateY = y;
  place.Write(tags);
}

// A square path of `side` twips from (0, 0), drawn with fill style 0 (and line 1 when outlined);
// an end shape of a morph (`styled` false) has edges only.
void Square(FlashShape& shape, int32_t side, bool outlined, bool styled = true) {
  FlashStyleChangeRecord start(0, 0);
  if (styled) start.SetFillStyle0(1);
  if (outlined) start.SetLineStyle(1);
  shape.AddStyleChange(start);
  shape.AddStraightEdge(side, 0);
  shape.AddStraightEdge(0, side);
  shape.AddStraightEdge(-side, 0);
  shape.AddStraightEdge(0, -side);
}

// Shape 1 a red square, shape 2 a green one, 100 pixels each.
void DefineSquares(std::ostream& tags) {
  for (uint16_t id : {1, 2}) {
    FlashTagDefineShape3 square;
    square.SetCharacterId(id);
    square.shape.fills = {FlashFillStyle::Solid(id == 1 ? FlashRGBA(255, 0, 0, 255) : FlashRGBA(0, 255, 0, 255))};
    Square(square.shape.shape, 2000, false);
    square.Write(tags);
  }
}

// A red square outlined in black at (100, 100) pixels, 100 pixels wide, and a square with a
// left-to-right gradient from blue to green at (300, 100).
std::string ShapeMovie() {
  std::ostringstream tags;
  FlashTagBackgroundColor(255, 255, 255).Write(tags);
  FlashTagDefineShape3 square;
  square.SetCharacterId(1);
  square.shape.fills = {FlashFillStyle::Solid(FlashRGBA(255, 0, 0, 255))};
  square.shape.lines = {FlashLineStyle{40, FlashRGBA(0, 0, 0, 255)}};
  Square(square.shape.shape, 2000, true);
  square.Write(tags);

  // The gradient square spans -16384..16384 in gradient space: scale 2000 / 32768.
  FlashTagDefineShape2 gradient;
  gradient.SetCharacterId(2);
  FlashMatrix g(1, FlashFixed::FromDouble(2000.0 / 32768), FlashFixed::FromDouble(2000.0 / 32768), 0, {}, {}, 1000,
                1000);
  gradient.shape.fills = {FlashFillStyle::Gradient(FlashFillStyle::kLinearGradient, g,
                                                   {{0, FlashRGBA(0, 0, 255)}, {255, FlashRGBA(0, 255, 0)}})};
  Square(gradient.shape.shape, 2000, false);
  gradient.Write(tags);

  Place(tags, 1, 1, 2000, 2000);
  Place(tags, 2, 2, 6000, 2000);
  FlashTagShowFrame().Write(tags);
  TraceDrawnAndStop(tags);
  return tags.str();
}

// A button whose up state is a red square and whose over and down states are a green one.
std::string ButtonMovie() {
  std::ostringstream tags;
  FlashTagBackgroundColor(255, 255, 255).Write(tags);
  DefineSquares(tags);
  FlashTagDefineButton2 button;
  button.SetCharacterId(3);
  FlashButtonRecord up, overDown, hit;
  up.flags = 0x01, up.characterId = 1, up.depth = 1;
  overDown.flags = 0x06, overDown.characterId = 2, overDown.depth = 2;
  hit.flags = 0x08, hit.characterId = 1, hit.depth = 3;
  for (const FlashButtonRecord& r : {up, overDown, hit}) button.AddButtonRecord(r);
  button.Write(tags);
  Place(tags, 3, 1, 2000, 2000);
  FlashTagShowFrame().Write(tags);
  TraceDrawnAndStop(tags);
  return tags.str();
}

// A square of `side` twips filled with bitmap `id` scaled by `scale` twips a pixel.
void BitmapSquare(std::ostream& tags, uint16_t shapeId, uint16_t bitmapId, double scale, int32_t side) {
  FlashTagDefineShape3 square;
  square.SetCharacterId(shapeId);
  const FlashFixed s = FlashFixed::FromDouble(scale);
  square.shape.fills = {FlashFillStyle::Bitmap(bitmapId, FlashMatrix(1, s, s, 0, {}, {}, 0, 0), false)};
  Square(square.shape.shape, side, false);
  square.Write(tags);
}

// A 16-pixel blue JPEG and a 100-pixel lossless bitmap whose left half is opaque red and whose
// right half is transparent, each filling a 100-pixel square.
std::string BitmapMovie(const std::vector<uint8_t>& jpegFile) {
  std::ostringstream tags;
  FlashTagBackgroundColor(255, 255, 255).Write(tags);
  FlashTagDefineBitsJPEG2 jpeg;
  jpeg.SetCharacterId(1);
  jpeg.data = jpegFile;
  jpeg.Write(tags);
  BitmapSquare(tags, 2, 1, 2000.0 / 16, 2000);

  FlashTagDefineBitsLossless2 lossless;
  lossless.SetCharacterId(3);
  lossless.width = lossless.height = 100;
  lossless.pixels.assign(lossless.PixelBytes(), 0);
  for (size_t y = 0; y < 100; ++y)
    for (size_t x = 0; x < 50; ++x) {
      uint8_t* p = &lossless.pixels[y * lossless.RowBytes() + x * 4];
      p[0] = p[1] = 0xFF;  // premultiplied alpha, red, green, blue
    }
  lossless.Write(tags);
  BitmapSquare(tags, 4, 3, 20, 2000);

  Place(tags, 2, 1, 2000, 5000);
  Place(tags, 4, 2, 6000, 5000);
  FlashTagShowFrame().Write(tags);
  TraceDrawnAndStop(tags);
  return tags.str();
}

// One green glyph, a square filling the em square above the baseline, set 100 pixels high at
// (100, 100) pixels in a font of our own.
std::string TextMovie() {
  std::ostringstream tags;
  FlashTagBackgroundColor(255, 255, 255).Write(tags);
  FlashTagDefineFont2 font;
  font.SetCharacterId(1);
  font.name = "Probe";
  FlashShape glyph;
  FlashStyleChangeRecord start(0, -1024);
  start.SetFillStyle0(1);
  glyph.AddStyleChange(start);
  glyph.AddStraightEdge(1024, 0);
  glyph.AddStraightEdge(0, 1024);
  glyph.AddStraightEdge(-1024, 0);
  glyph.AddStraightEdge(0, -1024);
  font.glyphs = {glyph};
  font.codes = {'X'};
  font.Write(tags);

  FlashTagDefineText2 text;
  text.SetCharacterId(2);
  text.bounds = FlashRect(0, 0, 2000, 2000);
  FlashTextStyleRecord style;
  style.hasFont = style.hasColor = style.hasY = 1;
  style.fontId = 1;
  style.height = 2000;
  style.color = FlashRGBA(0, 255, 0, 255);
  style.y = 2000;
  FlashTextGlyphRecord glyphs;
  glyphs.AddGlyphEntry(0, 2000);
  text.AddRecord(style);
  text.AddRecord(glyphs);
  text.Write(tags);
  Place(tags, 2, 1, 2000, 2000);
  FlashTagShowFrame().Write(tags);
  TraceDrawnAndStop(tags);
  return tags.str();
}

// A morph from a red square to a blue one, shown at its midpoint.
std::string MorphMovie() {
  std::ostringstream tags;
  FlashTagBackgroundColor(255, 255, 255).Write(tags);
  FlashTagDefineMorphShape morph;
  morph.SetCharacterId(1);
  FlashMorphFillStyle fill;
  fill.startColor = FlashRGBA(255, 0, 0, 255);
  fill.endColor = FlashRGBA(0, 0, 255, 255);
  morph.fills = {fill};
  Square(morph.startShape, 2000, false);
  Square(morph.endShape, 2000, false, false);
  morph.Write(tags);
  PlaceObject2 place;
  place.hasCharacter = place.hasMatrix = place.hasRatio = 1;
  place.characterId = 1;
  place.depth = 1;
  place.matrix.translateX = place.matrix.translateY = 2000;
  place.ratio = 32768;
  place.Write(tags);
  FlashTagShowFrame().Write(tags);
  TraceDrawnAndStop(tags);
  return tags.str();
}

// A sprite whose first frame shows a red square and whose second a green one, then stops. The
// main timeline waits a frame longer before it says "drawn".
std::string SpriteMovie() {
  std::ostringstream tags;
  FlashTagBackgroundColor(255, 255, 255).Write(tags);
  DefineSquares(tags);
  FlashTagSprite sprite;
  sprite.SetCharacterId(3);
  auto red = std::make_unique<PlaceObject2>();
  red->hasCharacter = red->hasMatrix = 1;
  red->characterId = 1;
  red->depth = 1;
  sprite.AddTag(std::move(red), true);
  sprite.AddTag(std::make_unique<FlashTagShowFrame>(), true);
  auto gone = std::make_unique<RemoveObject2>();
  gone->depth = 1;
  sprite.AddTag(std::move(gone), true);
  auto green = std::make_unique<PlaceObject2>();
  green->hasCharacter = green->hasMatrix = 1;
  green->characterId = 2;
  green->depth = 2;
  sprite.AddTag(std::move(green), true);
  sprite.AddTag(std::make_unique<FlashTagRaw>(12, std::string("\x07\x00", 2)), true);  // stop()
  sprite.AddTag(std::make_unique<FlashTagShowFrame>(), true);
  sprite.Write(tags);
  Place(tags, 3, 1, 2000, 2000);
  FlashTagShowFrame().Write(tags);
  FlashTagShowFrame().Write(tags);
  TraceDrawnAndStop(tags);
  return tags.str();
}

// An event sound started in the first frame and a stream of one block.
std::string SoundMovie() {
  std::ostringstream tags;
  FlashTagBackgroundColor(255, 255, 255).Write(tags);
  std::vector<uint8_t> samples(2 * 441);  // 10 ms of 16-bit mono at 44 kHz, a quiet ramp
  for (size_t i = 0; i < samples.size(); i += 2) samples[i] = static_cast<uint8_t>(i);
  FlashTagDefineSound sound(0x0E, 441, samples);
  sound.SetCharacterId(1);
  sound.Write(tags);
  FlashTagStartSound start;
  start.soundId = 1;
  start.info.flags = 0x04;
  start.info.loopCount = 2;
  start.Write(tags);
  FlashTagSoundStreamHead2(3, 1, 0, 3, 3, 1, 0, 3675).Write(tags);
  FlashTagSoundStreamBlock(std::vector<uint8_t>(3675 * 2, 0)).Write(tags);
  FlashTagShowFrame().Write(tags);
  TraceDrawnAndStop(tags);
  return tags.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: write_probe_movies FOLDER JPEG\n";
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  std::ifstream jpegIn(argv[2], std::ios::binary);
  const std::vector<uint8_t> jpegFile((std::istreambuf_iterator<char>(jpegIn)), std::istreambuf_iterator<char>());
  if (jpegFile.size() < 4) {
    std::cerr << "write_probe_movies: cannot read the JPEG " << argv[2] << "\n";
    return 1;
  }
  for (const auto& [name, tags] : {std::pair{"shape.swf", ShapeMovie()}, std::pair{"sound.swf", SoundMovie()},
                                    std::pair{"button.swf", ButtonMovie()},
                                    std::pair{"bitmap.swf", BitmapMovie(jpegFile)},
                                    std::pair{"text.swf", TextMovie()},
                                    std::pair{"morph.swf", MorphMovie()},
                                    std::pair{"sprite.swf", SpriteMovie()}}) {
    const uint16_t frames = std::string(name) == "sprite.swf" ? 3 : 2;
    const std::string error =
        WriteMovieFile(folder + name, MovieSettings(6, 550 * 20, 400 * 20, 12.0, frames, true), tags);
    if (!error.empty()) {
      std::cerr << "write_probe_movies: " << error << "\n";
      return 1;
    }
  }
  return 0;
}
