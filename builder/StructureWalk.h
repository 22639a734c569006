// The builder's walk over structure.xml as one call: settings in; the movies written, slides.xml
// and the error out. One SWF movie is written per slide master, master background, title master
// and slide, each compressed, into the output folder.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "ActionCompiler.h"
#include "BuilderPort.h"

namespace builder {

// Compiles one script into one DoAction tag.
using ScriptCompiler = std::function<ActionCompileResult(const std::string& script)>;
// Writes one whole file of the output folder; "" on success, else the cause.
using FileWriter = std::function<std::string(const std::string& path, std::string_view bytes)>;
// Encodes a sound file into an MP3 file; EncodeSoundFile's results (0 encoded).
using SoundEncoder = std::function<int(const std::string& inputPath, const std::string& outputPath)>;
// The export control's mp3Duration: an MP3 file's duration in seconds as text, "0" when unread.
using Mp3DurationQuery = std::function<std::string(std::string& fileName)>;
// The family the system's fonts draw a font name with (fontconfig's match, as the office's own
// slide pictures use it); "" when unknown.
using FontFamilyQuery = std::function<std::string(const std::string& fontName)>;

struct WalkSettings {
  std::string outputFolder;          // ends with "/"; every movie and script dump is written here
  std::string slideDuration = "10";  // a slide's duration in slides.xml when it has no sound
  bool exportedFolderMode = false;   // references are read from an element's first child node
  int totalSlides = 0;               // the progress range; 0: the structure's own Slide elements
  CBuilderPort* port = nullptr;      // status and progress; none shows nothing
  bool keepScripts = false;          // each movie's script in the result (tests and tools)
  ScriptCompiler compileScript;      // unset: CompileScript
  FileWriter writeFile;              // unset: each file created fresh beside its name (FreshFile)
  SoundEncoder encodeSound;          // unset: EncodeSoundFile
  Mp3DurationQuery mp3Duration;      // unset: no control to ask, every duration is "0"
  FontFamilyQuery fontFamily;        // unset: MatchFontFamily (fontconfig)
};

struct WrittenMovie {
  std::string fileName;
  bool compiled = true;  // every script of the movie compiled; a movie that did not shows nothing
  std::string script;    // the script compiled after its frame, with keepScripts
};

struct WalkResult {
  bool ok = false;
  // The user's words for what ended the walk (a file that cannot be written, a structure too deep
  // or too large); "" when the error has none.
  std::string error;
  std::vector<WrittenMovie> movies;  // in writing order
  // Movies written uncompressed because compressing them failed, each with the reason.
  std::vector<std::string> uncompressedMovies;
  std::string slidesXml;  // the whole slides.xml when ok; else as far as the walk came
  int slideCount = 0;     // slides begun; their script dumps are "movie<k>.txt"
  // WAV files whose MP3 file was written beside them: the clean-up may delete these.
  std::vector<std::string> encodedSounds;
  // Sounds left out because no MP3 file could be made of them, each with the reason.
  std::vector<std::string> failedSounds;
};

// Elements nested deeper than this end the walk with an error rather than the stack.
inline constexpr int kMaxElementDepth = 200;

// Walks the document whose element is `root`. Movies, and the script dumps "movie<k>.txt",
// "Script.txt" and "TitleMasterScript.txt", are written into the output folder as the walk goes;
// when an error ends it, what was written stays and the last slide's movie is not written.
WalkResult WalkStructure(pugi::xml_node root, const WalkSettings& settings);

}  // namespace builder
