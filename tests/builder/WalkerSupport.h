// Runs the walker over a structure document into a scratch folder and keeps what it produced.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "builder/BuilderPort.h"
#include "builder/StructureWalk.h"

struct RecordingPort : CBuilderPort {
  std::vector<std::string> events;
  void SetStatusText(const std::string& text) override { events.push_back("status " + text); }
  void SetProgressRange(int lower, int upper) override {
    events.push_back("range " + std::to_string(lower) + " " + std::to_string(upper));
  }
  void SetProgressPosition(int position) override { events.push_back("position " + std::to_string(position)); }
};

struct WalkResult {
  std::string folder;                                        // the output folder, with its separator
  std::vector<std::pair<std::string, std::string>> movies;   // file name and script, in writing order
  std::string slidesXml;
  bool error = false;
  std::string errorText;  // the builder's words for the error, when it has some
  std::vector<std::string> writtenMovies;
  std::vector<std::string> portEvents;
  std::vector<std::string> encodedSounds, failedSounds;
};

struct WalkOptions {
  bool exportedFolderMode = false;
  int totalSlides = 0;
  builder::FileWriter writer = nullptr;  // unset: files on disk
  // Runs on the empty output folder before the walk; "@OUT@" in the document names that folder.
  std::function<void(const std::string& folder)> prepare;
  builder::SoundEncoder encodeSound;
  builder::Mp3DurationQuery mp3Duration;
  // unset: no system match, every font name reaches the player as written
  builder::FontFamilyQuery fontFamily;
};

std::string FixturePath(const std::string& name);
std::string ReadFile(const std::string& path);
// A fresh, empty scratch folder named after the current test.
std::string ScratchFolder(const std::string& name);

WalkResult WalkXml(const std::string& xml, const WalkOptions& options = {});
WalkResult WalkFixture(const std::string& name, const WalkOptions& options = {});

// The script of a movie, or "<none>".
std::string ScriptOf(const WalkResult& result, const std::string& movie);

// A written movie file read back (its stated length checked against the decompressed movie): its
// header, its frame rectangle in twips and its tag codes. Empty when the file is no movie.
struct MovieFile {
  uint8_t version = 0;
  bool compressed = false;
  int32_t width = 0, height = 0;
  uint16_t rate = 0, frameCount = 0;
  std::vector<int> tags;
};
MovieFile ReadMovie(const std::string& path);
