/*
 * Test helpers that run the structure walker on a document in a fresh per-test scratch folder and
 * collect what it produced. WalkFixture reads a fixture's structure.xml and hands it to WalkXml.
 * WalkXml fills in the folder, builds the walk settings from WalkOptions and copies the walker's
 * movies, error, slides.xml, sound lists and port events into one WalkResult. ReadMovie reads a
 * written movie back into its header fields and tag codes.
 */
#include "WalkerSupport.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "swf/FlashMovie.h"

namespace fs = std::filesystem;

// TAVELO_SOURCE_DIR is fixed at build time, so fixtures are read from the source tree and never
// from a copy.
std::string FixturePath(const std::string& name) {
  return std::string(TAVELO_SOURCE_DIR) + "/tests/builder/fixtures/" + name + "/structure.xml";
}

// An unopenable file yields an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string();
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Parameterized suites have names such as "Fixtures/MovieOrder"; the '/' would nest folders, so it
// becomes '_'. Outside a running test the name is "walk".
std::string ScratchFolder(const std::string& name) {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string test = info ? std::string(info->test_suite_name()) + "." + info->name() : "walk";
  for (char& c : test)
    if (c == '/') c = '_';
  const fs::path folder = fs::path(TAVELO_TEST_BINARY_DIR) / "builder_scratch" / test / name;
  // Each call wipes the folder first. Two walks in one test with the same name therefore share the
  // folder, and the second walk erases the first one's files.
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder.string() + "/";
}

WalkResult WalkXml(const std::string& text, const WalkOptions& options) {
  WalkResult result;
  result.folder = ScratchFolder("out");
  // prepare runs before "@OUT@" is replaced, so files it creates are in place when the document
  // first names the folder.
  if (options.prepare) options.prepare(result.folder);
  std::string xml = text;
  for (std::size_t at = xml.find("@OUT@"); at != std::string::npos; at = xml.find("@OUT@", at))
    xml.replace(at, 5, result.folder);
  pugi::xml_document doc;
  if (!doc.load_string(xml.c_str())) throw std::runtime_error("fixture does not parse");
  RecordingPort port;
  builder::WalkSettings settings;
  settings.outputFolder = result.folder;
  settings.exportedFolderMode = options.exportedFolderMode;
  settings.totalSlides = options.totalSlides;
  settings.port = &port;
  // Scripts are kept so that ScriptOf and the golden files can read each movie's text.
  settings.keepScripts = true;
  settings.writeFile = options.writer;
  settings.encodeSound = options.encodeSound;
  settings.mp3Duration = options.mp3Duration;
  // An unset query answers every font with an empty family, so no system match applies.
  settings.fontFamily = options.fontFamily ? options.fontFamily : [](const std::string&) { return std::string(); };
  const builder::WalkResult walk = builder::WalkStructure(doc.document_element(), settings);
  for (const builder::WrittenMovie& movie : walk.movies) {
    result.movies.emplace_back(movie.fileName, movie.script);
    result.writtenMovies.push_back(movie.fileName);
  }
  result.error = !walk.ok;
  result.errorText = walk.error;
  result.slidesXml = walk.slidesXml;
  result.portEvents = port.events;
  result.encodedSounds = walk.encodedSounds;
  result.failedSounds = walk.failedSounds;
  return result;
}

WalkResult WalkFixture(const std::string& name, const WalkOptions& options) {
  const std::string xml = ReadFile(FixturePath(name));
  // An existing but empty structure.xml is treated as missing too.
  if (xml.empty()) throw std::runtime_error("missing fixture " + name);
  return WalkXml(xml, options);
}

std::string ScriptOf(const WalkResult& result, const std::string& movie) {
  for (const auto& [file, script] : result.movies)
    if (file == movie) return script;
  return "<none>";
}

MovieFile ReadMovie(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  MovieFile m;
  FlashMovieSettings settings;
  std::string tags;
  // The stream overload returns a non-empty string on failure, and a default MovieFile (all zeros,
  // no tags) is returned then.
  if (!in || !ReadMovie(in, settings, tags).empty()) return m;
  m.version = settings.version;
  m.compressed = settings.compressed;
  // The frame rectangle is in twips, so a 720-point slide gives 14400.
  m.width = settings.frame.x2 - settings.frame.x1;
  m.height = settings.frame.y2 - settings.frame.y1;
  m.rate = static_cast<uint16_t>(settings.frameRate.GetRaw());
  m.frameCount = settings.frameCount;
  std::vector<FlashTagRecord> records;
  SplitTags(tags, records);
  for (const FlashTagRecord& r : records) m.tags.push_back(r.code);
  return m;
}
