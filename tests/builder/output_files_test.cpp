/*
 * Exercises the output-folder helpers against real files on disk: deleting by extension, removing
 * the structure XML, and measuring single files and whole folders. Each test gets its own folder,
 * emptied in SetUp, so nothing from an earlier run can change the counts.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/TestFiles.h"
#include "builder/OutputFiles.h"

namespace fs = std::filesystem;
using testfiles::WriteAll;

namespace {

class OutputFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the running test, and remove_all before create_directories leaves
    // it empty even after a failed earlier run.
    dir = fs::path(TAVELO_TEST_BINARY_DIR) / ("output-files-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  // The helpers take folder text with a trailing slash and append names to it, as in Folder() +
  // "keep.".
  std::string Folder() const { return dir.string() + "/"; }
  fs::path dir;
};

TEST_F(OutputFolder, DeletionAndSizes) {
  fs::create_directories(dir / "Sounds");
  fs::create_directories(dir / "Images");
  WriteAll(dir / "log.txt", "x");
  WriteAll(dir / "Slide1.TXT", "x");
  WriteAll(dir / "Structure.xml", "<a/>");
  WriteAll(dir / "keep.swf", std::string(1000, 'a'));
  WriteAll(dir / "Sounds" / "s.wav", std::string(10, 'a'));
  WriteAll(dir / "Images" / "p.jpg", std::string(20, 'a'));
  // The extension match ignores case: Slide1.TXT goes as well as log.txt.
  DeleteFilesByExtension(Folder(), "txt");
  DeleteStructureXml(Folder());
  EXPECT_FALSE(fs::exists(dir / "log.txt"));
  EXPECT_FALSE(fs::exists(dir / "Slide1.TXT"));
  EXPECT_FALSE(fs::exists(dir / "Structure.xml"));
  // 1030 is keep.swf (1000) plus Sounds/s.wav (10) plus Images/p.jpg (20), so files in subfolders
  // count and the deleted files do not.
  EXPECT_EQ(OutputSize(Folder()), 1030u);
  EXPECT_EQ(FileSize((dir / "keep.swf").string()), 1000u);
  EXPECT_EQ(FileSize(Folder() + "keep."), 0u);
  EXPECT_EQ(FileSize(Folder() + "missing"), 0u);
  DeleteFilesByExtension(Folder() + "nowhere/", "txt");  // a missing folder is no error
}

}  // namespace
