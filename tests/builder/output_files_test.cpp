#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/TestFiles.h"
#include "builder/OutputFiles.h"
#include "swf/FlashControlTags.h"
#include "swf/FlashHeader.h"

namespace fs = std::filesystem;
using testfiles::ReadAll;
using testfiles::WriteAll;

namespace {

// A movie as the walker writes it, with a body large enough to span several blocks.
std::string Movie(size_t filler) {
  std::ostringstream body;
  FlashTagBackgroundColor(0, 0, 0).Write(body);
  for (size_t i = 0; i < filler; ++i) FlashTagShowFrame().Write(body);
  FlashTagEnd().Write(body);
  std::ostringstream movie;
  FlashHeader(5, static_cast<uint32_t>(body.str().size()), 14400, 10800, 12.0, 1).Write(movie);
  movie << body.str();
  return movie.str();
}

std::string Inflate(const std::string& data) {
  std::string out(1024 * 1024, '\0');
  uLongf size = out.size();
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()), data.size()), Z_OK);
  out.resize(size);
  return out;
}

class OutputFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(TAVELO_TEST_BINARY_DIR) / ("output-files-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  std::string Folder() const { return dir.string() + "/"; }
  fs::path dir;
};

TEST_F(OutputFolder, CompressedMovieKeepsLengthAndInflatesToTheBody) {
  for (size_t filler : {0, 40000}) {
    const std::string movie = Movie(filler);
    WriteAll(dir / "Slide1.swf", movie);
    ASSERT_EQ(CompressSwf((dir / "Slide1.swf").string()), "");
    const std::string packed = ReadAll(dir / "Slide1.swf");
    EXPECT_EQ(packed.substr(0, 4), std::string("CWS\x06"));
    EXPECT_EQ(packed.substr(4, 4), movie.substr(4, 4));
    EXPECT_EQ(Inflate(packed.substr(8)), movie.substr(8));
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 1) << "a temporary file was left behind";
}

TEST_F(OutputFolder, VersionSixMovieIsLeftAsItIs) {
  std::string movie = Movie(3);
  movie[3] = 6;
  WriteAll(dir / "Slide1.swf", movie);
  EXPECT_EQ(CompressSwf((dir / "Slide1.swf").string()), "");
  EXPECT_EQ(ReadAll(dir / "Slide1.swf"), movie);
}

TEST_F(OutputFolder, FailureKeepsTheUncompressedMovie) {
  EXPECT_FALSE(CompressSwf((dir / "missing.swf").string()).empty());
  // A full disk: the compressed copy of a movie that does not compress finds no room beside it.
  testfiles::SmallTmpfs disk("compress-full", 96);
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small file system here";
  const std::string movie = "FWS\x05" + std::string("\x00\xF0\x00\x00", 4) + testfiles::RandomBytes(60000);
  WriteAll(disk.Path() / "Slide1.swf", movie);
  ASSERT_EQ(ReadAll(disk.Path() / "Slide1.swf"), movie);
  const std::string error = CompressSwf((disk.Path() / "Slide1.swf").string());
  EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
  EXPECT_EQ(ReadAll(disk.Path() / "Slide1.swf"), movie);
  EXPECT_EQ(std::distance(fs::directory_iterator(disk.Path()), {}), 1) << "the partial copy was removed";
}

TEST_F(OutputFolder, CompressionNeverWritesThroughALinkBesideTheMovie) {
  const fs::path outside = dir.parent_path() / "outside-compress.txt";
  WriteAll(outside, "someone else's file");
  WriteAll(dir / "Slide1.swf", Movie(2));
  for (const char* planted : {"Slide1.swf.tavelo-tmp", "tavelo.tmp"}) fs::create_symlink(outside, dir / planted);
  EXPECT_EQ(CompressSwf((dir / "Slide1.swf").string()), "");
  EXPECT_EQ(ReadAll(dir / "Slide1.swf").substr(0, 3), "CWS");
  EXPECT_EQ(ReadAll(outside), "someone else's file");
  fs::remove(outside);
}

TEST_F(OutputFolder, AllMoviesOfTheConversionAreCompressedAndFailuresReported) {
  for (const char* name : {"SlideMaster1.swf", "TitleMaster1.swf", "Background1.swf", "SlideMaster2.swf",
                           "Background2.swf", "Slide1.swf", "Slide2.swf", "Slide3.swf", "Slide4.swf"})
    WriteAll(dir / name, Movie(1));
  WriteAll(dir / "Slide2.swf", "FW");  // too short to be a movie
  auto failed = CompressAllMovies(Folder(), {"SlideMaster1.swf", "TitleMaster1.swf", "Background1.swf",
                                             "SlideMaster2.swf", "Background2.swf", "Slide1.swf", "Slide2.swf",
                                             "Slide3.swf", "Missing.swf"});
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_NE(failed[0].find("Slide2.swf"), std::string::npos);
  for (const char* name : {"SlideMaster1.swf", "TitleMaster1.swf", "Background1.swf", "SlideMaster2.swf",
                           "Background2.swf", "Slide1.swf", "Slide3.swf"})
    EXPECT_EQ(ReadAll(dir / name).substr(0, 3), "CWS") << name;
  EXPECT_EQ(ReadAll(dir / "Slide4.swf").substr(0, 3), "FWS") << "not in the walk's list";
}

TEST_F(OutputFolder, DeletionAndSizes) {
  fs::create_directories(dir / "Sounds");
  fs::create_directories(dir / "Images");
  WriteAll(dir / "log.txt", "x");
  WriteAll(dir / "Slide1.TXT", "x");
  WriteAll(dir / "Structure.xml", "<a/>");
  WriteAll(dir / "keep.swf", std::string(1000, 'a'));
  WriteAll(dir / "Sounds" / "s.wav", std::string(10, 'a'));
  WriteAll(dir / "Images" / "p.jpg", std::string(20, 'a'));
  DeleteFilesByExtension(Folder(), "txt");
  DeleteStructureXml(Folder());
  EXPECT_FALSE(fs::exists(dir / "log.txt"));
  EXPECT_FALSE(fs::exists(dir / "Slide1.TXT"));
  EXPECT_FALSE(fs::exists(dir / "Structure.xml"));
  EXPECT_EQ(OutputSize(Folder()), 1030u);
  EXPECT_EQ(FileSize((dir / "keep.swf").string()), 1000u);
  EXPECT_EQ(FileSize(Folder() + "keep."), 0u);
  EXPECT_EQ(FileSize(Folder() + "missing"), 0u);
  DeleteFilesByExtension(Folder() + "nowhere/", "txt");  // a missing folder is no error
}

}  // namespace
