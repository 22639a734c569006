// Whole SWF movies: the header, the tags, and "CWS" compression, written and read in one place.
#pragma once
#include <cstdint>
#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "swf/FlashPrimitives.h"

struct FlashMovieSettings {
  uint8_t version = 5;
  FlashRect frame;            // twips; (0, 0, width, height) for every movie we write
  FlashFixed8 frameRate;      // frames a second
  uint16_t frameCount = 1;
  // "CWS": everything after the file length is one zlib stream. The format has it from
  // version 6 on.
  bool compressed = false;
  bool operator==(const FlashMovieSettings&) const = default;
};

// Settings of a movie of width x height twips at `rate` frames a second.
FlashMovieSettings MovieSettings(uint8_t version, int32_t width, int32_t height, double rate, uint16_t frameCount,
                                 bool compressed = false);

// Writes the header and then `tags`, the tag records as written by the tags' writers (End
// included). Answers "" or the reason the movie could not be written. The tags may come in parts
// (say, compiled action bytes between the tag bytes around them), used as they are, not joined.
std::string WriteMovie(std::ostream& out, const FlashMovieSettings& settings, std::string_view tags);
std::string WriteMovie(std::ostream& out, const FlashMovieSettings& settings, std::span<const std::string_view> tags);

// Reads a whole movie: its settings and the tag records after the header (decompressed).
// Answers "" or the reason the bytes are no movie; when the fault lies after the header, `tags`
// holds the bytes that arrived before it.
std::string ReadMovie(std::istream& in, FlashMovieSettings& settings, std::string& tags);

// Writes the movie to `path`, created fresh: the bytes go to a new file beside it, which then
// replaces what stood at `path` (a link is replaced, never followed), so a failure leaves no
// half-written movie. A device, a pipe or a folder at `path`, or a link to one, is refused.
// Answers "" or a message naming the file and the cause.
std::string WriteMovieFile(const std::string& path, const FlashMovieSettings& settings, std::string_view tags);
std::string WriteMovieFile(const std::string& path, const FlashMovieSettings& settings,
                           std::span<const std::string_view> tags);

// One tag record of a movie's tags.
struct FlashTagRecord {
  uint16_t code = 0;
  std::string_view body;
};

// Splits tag records up to and including End (or the end of the bytes). Answers "" or the
// reason the records are malformed; the records before the fault are kept.
std::string SplitTags(std::string_view tags, std::vector<FlashTagRecord>& records);
