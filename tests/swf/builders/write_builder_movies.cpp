// Movies made with the builders, for Ruffle to draw and play.
//   write_builder_movies text OUT.swf            two texts in Liberation Sans and DejaVu Sans
//   write_builder_movies sound IN.mp3 OUT.swf    the MP3 as an event sound, played once
//   write_builder_movies stream IN.mp3 OUT.swf   the MP3 as a sound stream, a block a frame
//   write_builder_movies encode IN.wav OUT.mp3   our own encoder's MP3 of a sound file
#include <iostream>
#include <sstream>
#include <string>

#include "actionscript/ActionScriptCompiler.h"
#include "mp3enc/EncodeSoundFile.h"
#include "swf/FlashAction.h"
#include "swf/FlashControlTags.h"
#include "swf/FlashMovie.h"
#include "swf/builders/FlashGlyphs.h"
#include "swf/builders/FlashMP3.h"

namespace {

constexpr double kFrameRate = 12;

bool Actions(std::ostream& tags, const std::string& script) {
  const actionscript::Result r = actionscript::Compile(script);
  if (!r.ok) {
    for (const auto& d : r.diagnostics) std::cerr << actionscript::FormatDiagnostic(d) << "\n";
    return false;
  }
  FlashTagDoAction(r.bytes).Write(tags);
  return true;
}

int Text(const std::string& out) {
  std::ostringstream tags;
  FlashTagBackgroundColor(255, 255, 255).Write(tags);
  int depth = 1;
  for (const auto& [face, y] : {std::pair{"Liberation Sans", 20 * 20}, std::pair{"DejaVu Sans", 200 * 20}}) {
    FlashTextOptions o;
    o.faceName = face;
    o.x = 40 * 20, o.y = y, o.size = 60, o.depth = static_cast<uint16_t>(depth++);
    o.color = FlashRGBA(0, 0, 0);
    const FlashTextResult r = AddTextAsGlyphsEx(tags, "HOI", o);
    if (r.characterId == 0) {
      std::cerr << "write_builder_movies: " << r.error << "\n";
      return 1;
    }
  }
  FlashTagShowFrame().Write(tags);
  if (!Actions(tags, "trace(\"drawn\"); stop();")) return 1;
  FlashTagShowFrame().Write(tags);
  FlashTagEnd().Write(tags);
  const std::string e = WriteMovieFile(out, MovieSettings(6, 550 * 20, 400 * 20, kFrameRate, 2), tags.str());
  if (!e.empty()) std::cerr << "write_builder_movies: " << e << "\n";
  return e.empty() ? 0 : 1;
}

int Sound(const std::string& mp3, const std::string& out, bool stream) {
  FlashMP3File file(mp3, static_cast<int>(kFrameRate));
  if (!file.GetError().empty()) {
    std::cerr << "write_builder_movies: " << file.GetError() << "\n";
    return 1;
  }
  std::ostringstream tags;
  FlashTagBackgroundColor(255, 255, 255).Write(tags);
  uint16_t frames = 0;
  if (stream) {
    // Each frame carries its block; the last frame says how long the timeline took.
    file.WriteStreamHead(tags);
    if (!Actions(tags, "_root.t0 = getTimer(); trace(\"started\");")) return 1;
    while (file.WriteStreamBlock(tags)) {
      FlashTagShowFrame().Write(tags);
      ++frames;
    }
    if (!Actions(tags, "trace(\"ended \" + (getTimer() - _root.t0)); stop();")) return 1;
    FlashTagShowFrame().Write(tags);
    ++frames;
  } else {
    const uint16_t id = file.WriteDefineSound(tags);
    FlashTagExportAssets exports;
    exports.AddAsset("snd", id);
    exports.Write(tags);
    if (!Actions(tags,
                 "var s = new Sound(); s.attachSound(\"snd\");"
                 "s.onSoundComplete = function () { trace(\"complete \" + (getTimer() - _root.t0)); };"
                 "_root.t0 = getTimer(); s.start(); trace(\"duration \" + s.duration); stop();"))
      return 1;
    FlashTagShowFrame().Write(tags);
    frames = 1;
  }
  FlashTagEnd().Write(tags);
  const std::string e = WriteMovieFile(out, MovieSettings(6, 550 * 20, 400 * 20, kFrameRate, frames), tags.str());
  if (!e.empty()) std::cerr << "write_builder_movies: " << e << "\n";
  return e.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc > 1 ? argv[1] : "";
  if (kind == "text" && argc == 3) return Text(argv[2]);
  if ((kind == "sound" || kind == "stream") && argc == 4) return Sound(argv[2], argv[3], kind == "stream");
  if (kind == "encode" && argc == 4) return EncodeSoundFile(argv[2], argv[3]) == 0 ? 0 : 1;
  std::cerr << "usage: write_builder_movies text OUT.swf | sound IN.mp3 OUT.swf | stream IN.mp3 OUT.swf | encode IN.wav OUT.mp3\n";
  return 2;
}
