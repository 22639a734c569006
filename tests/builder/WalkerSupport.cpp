#include "WalkerSupport.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace fs = std::filesystem;

std::string FixturePath(const std::string& name) {
  return std::string(TAVELO_SOURCE_DIR) + "/tests/builder/fixtures/" + name + "/structure.xml";
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::string();
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string ScratchFolder(const std::string& name) {
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  std::string test = info ? std::string(info->test_suite_name()) + "." + info->name() : "walk";
  for (char& c : test)
    if (c == '/') c = '_';
  const fs::path folder = fs::path(TAVELO_TEST_BINARY_DIR) / "builder_scratch" / test / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder.string() + "/";
}

WalkResult WalkXml(const std::string& xml, const WalkOptions& options) {
  pugi::xml_document doc;
  if (!doc.load_string(xml.c_str())) throw std::runtime_error("fixture does not parse");
  WalkResult result;
  result.folder = ScratchFolder("out");
  RecordingPort port;
  CPresentationBuilder b(&port);
  b.g_strOutputFolder = result.folder;
  b.m_strCommandLine = options.commandLine;
  b.g_nTotalSlides = options.totalSlides;
  if (options.writer) b.SetFileWriter(options.writer);
  bool walking = true;
  b.SetMovieObserver([&](const std::string& file, const std::string& script) {
    result.movies.emplace_back(file, script);
    if (!walking) result.moviesAfterWalk.push_back(file);
  });
  b.BeginConversion(doc.document_element());
  result.error = !b.WalkStructure();
  walking = false;
  if (!result.error && options.finish) b.FinishLastSlide();
  result.errorText = b.ErrorText();
  result.writtenMovies = b.WrittenMovies();
  result.slidesXml = b.SlidesXmlText();
  result.portEvents = port.events;
  return result;
}

WalkResult WalkFixture(const std::string& name, const WalkOptions& options) {
  const std::string xml = ReadFile(FixturePath(name));
  if (xml.empty()) throw std::runtime_error("missing fixture " + name);
  return WalkXml(xml, options);
}

std::string ScriptOf(const WalkResult& result, const std::string& movie) {
  for (const auto& [file, script] : result.movies)
    if (file == movie) return script;
  return "<none>";
}

MovieFile ReadMovie(const std::string& path) {
  const std::string bytes = ReadFile(path);
  MovieFile m;
  if (bytes.size() < 21) return m;
  const auto u8 = [&](std::size_t i) { return static_cast<uint8_t>(bytes.at(i)); };
  m.version = u8(3);
  m.fileLength = u8(4) | u8(5) << 8 | u8(6) << 16 | uint32_t(u8(7)) << 24;
  // Frame rectangle: 5-bit field size, then xmin, xmax, ymin, ymax.
  std::size_t bit = 8 * 8;
  const auto bits = [&](int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i, ++bit) v = v << 1 | ((u8(bit / 8) >> (7 - bit % 8)) & 1);
    return v;
  };
  const int nbits = static_cast<int>(bits(5));
  const auto sbits = [&](int n) {
    uint32_t v = bits(n);
    if (n > 0 && (v >> (n - 1)) & 1) v |= ~uint32_t(0) << n;
    return static_cast<int32_t>(v);
  };
  const int32_t xmin = sbits(nbits), xmax = sbits(nbits), ymin = sbits(nbits), ymax = sbits(nbits);
  m.width = xmax - xmin;
  m.height = ymax - ymin;
  std::size_t pos = (bit + 7) / 8;
  m.rate = u8(pos) | u8(pos + 1) << 8;
  m.frameCount = u8(pos + 2) | u8(pos + 3) << 8;
  pos += 4;
  while (pos + 2 <= bytes.size()) {
    const uint16_t head = u8(pos) | u8(pos + 1) << 8;
    pos += 2;
    uint32_t length = head & 0x3F;
    if (length == 0x3F) {
      if (pos + 4 > bytes.size()) break;
      length = u8(pos) | u8(pos + 1) << 8 | u8(pos + 2) << 16 | uint32_t(u8(pos + 3)) << 24;
      pos += 4;
    }
    m.tags.push_back(head >> 6);
    pos += length;
  }
  return m;
}
