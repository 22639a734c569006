/*
 * Tests the file record and its array against real files written into a folder of each test's own
 * under the test binary directory. Covered are path splitting, size and write time read from disk,
 * and the word checksum and CRC digests. The digests can be computed in limited steps and resumed,
 * and can be cancelled. Sorted insertion modes and recursive directory scanning by mask are also
 * checked. The fixture empties the folder before each test and removes it afterwards, so no test
 * sees another's files.
 */
#include "app/FileInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tavelo {
namespace {

namespace fs = std::filesystem;

class FileInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the running test; removing it first clears files left by a run
    // that stopped before TearDown.
    dir_ = fs::path(TAVELO_TEST_BINARY_DIR) /
           ("fileinfo_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::string& bytes) {
    const fs::path p = dir_ / name;
    // Creates parent folders so names like "sub/deck.final.swf" can be written.
    fs::create_directories(p.parent_path());
    // Binary mode keeps NUL and high bytes unchanged; the temporary stream is closed, and so
    // flushed, before the path is returned, so Create sees the full file.
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  // The trailing slash matches the form GetFileDir returns, e.g. Folder() + "sub/".
  std::string Folder() const { return dir_.string() + "/"; }

  fs::path dir_;
};

TEST_F(FileInfoTest, PathPartsAndRecordFromDisk) {
  const std::string path = Write("sub/deck.final.swf", "12345");
  CFileInfo info;
  ASSERT_TRUE(info.Create(path, 7));
  EXPECT_EQ(info.userValue, 7u);
  EXPECT_EQ(info.size, 5u);
  EXPECT_FALSE(info.IsDirectory());
  EXPECT_TRUE(info.lastWritten.has_value());
  EXPECT_EQ(info.GetFileDir(), Folder() + "sub/");
  EXPECT_EQ(info.GetFileTitle(), "deck.final");
  EXPECT_EQ(info.GetFileExt(), ".swf");
  EXPECT_EQ(info.GetFileDrive(), "");
  // A path that does not exist makes Create return false.
  EXPECT_FALSE(CFileInfo().Create(Folder() + "missing", 0));
}

// The dot in "/a.d/" belongs to the directory, a hidden name's leading dot stays in the title, and
// a trailing dot alone becomes the extension ".".
TEST(FileInfoPathParts, TitleAndExtensionSplitAtTheNamesLastDot) {
  struct Case {
    const char* path;
    const char* dir;
    const char* title;
    const char* ext;
  } cases[] = {
      {"/a/deck.final.swf", "/a/", "deck.final", ".swf"},
      {"/a.d/readme", "/a.d/", "readme", ""},
      {"/a/.hidden", "/a/", ".hidden", ""},
      {"/a/.hidden.xml", "/a/", ".hidden", ".xml"},
      {"/a/trailing.", "/a/", "trailing", "."},
      {"bare.txt", "", "bare", ".txt"},
  };
  for (const Case& c : cases) {
    CFileInfo info;
    // Only the path string is set, without Create, so these paths need not exist on disk.
    info.path = c.path;
    EXPECT_EQ(info.GetFileDir(), c.dir) << c.path;
    EXPECT_EQ(info.GetFileTitle(), c.title) << c.path;
    EXPECT_EQ(info.GetFileExt(), c.ext) << c.path;
  }
}

// For "abcde" the words are 'a','b','c','d' read as 0x64636261, then 'e' alone as 0x65; in the
// last case 0xFFFFFFFF + 2 wraps modulo 2^32 to 1.
struct DigestCase {
  std::string bytes;
  std::uint32_t checksum;
};

// Little-endian words; a last partial word has zero high bytes.
const DigestCase kDigests[] = {
    {"", 0},
    {std::string("\x01\0\0\0\x02\0\0\0", 8), 3},
    {"abcde", 0x64636261u + 0x65u},
    {std::string("\xFF\xFF\xFF\xFF\x02\0\0\0", 8), 1},  // wraps
};

TEST_F(FileInfoTest, ChecksumOfWords) {
  for (const auto& c : kDigests) {
    CFileInfo info;
    // Each case rewrites the same file name, and Create reads its new size.
    ASSERT_TRUE(info.Create(Write("f.bin", c.bytes), 0));
    EXPECT_EQ(info.GetChecksum(), c.checksum) << c.bytes.size();
  }
}

TEST_F(FileInfoTest, CrcOfZeroWordIsTheTableStepComplemented) {
  CFileInfo info;
  ASSERT_TRUE(info.Create(Write("z.bin", std::string(4, '\0')), 0));
  EXPECT_EQ(info.GetCrc(), 0xD202EF8Du);  // ~(T[255] ^ 0x00FFFFFF), T[255] = 0x2D02EF8D
  CFileInfo empty;
  ASSERT_TRUE(empty.Create(Write("e.bin", ""), 0));
  // An empty file gives a CRC of 0.
  EXPECT_EQ(empty.GetCrc(), 0u);
}

TEST_F(FileInfoTest, DigestsResumeAcrossLimitsAndCountProgress) {
  std::string bytes(40000, '\0');
  // Varied bytes make a partial digest differ from the whole one; 40000 is a whole number of
  // words.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + 7);
  CFileInfo whole;
  ASSERT_TRUE(whole.Create(Write("big.bin", bytes), 0));
  const std::uint32_t sum = whole.GetChecksum();
  const std::uint32_t crc = whole.GetCrc();

  CFileInfo part = whole;
  std::atomic<std::uint64_t> progress{0};
  // The second argument true starts again from the file's beginning, dropping the finished state
  // copied from whole; a limit of 17 is read as whole words, so 20 bytes.
  const std::uint32_t firstCrc = part.GetCrc(17, true, nullptr, &progress);
  EXPECT_EQ(part.crcOffset, 20u);  // limit rounded up to whole words
  EXPECT_NE(firstCrc, crc);
  EXPECT_EQ(part.GetCrc(20000, false, nullptr, &progress), part.crc);  // not final yet: not complemented
  // A limit of 0 reads to the end, and the resumed steps give the same CRC as one pass.
  EXPECT_EQ(part.GetCrc(0, false, nullptr, &progress), crc);
  // Progress adds the bytes read by each of the three calls, and no byte is counted twice, so the
  // total is the file size.
  EXPECT_EQ(progress.load(), bytes.size());
  EXPECT_EQ(part.GetCrc(0, false), crc);  // nothing left to read: same final value

  // Restarting with a 1000-byte limit; the follow-up call with the same limit reads nothing more.
  const std::uint32_t firstSum = part.GetChecksum(1000);
  EXPECT_EQ(part.GetChecksum(1000, false), firstSum);  // limit reached: nothing more read
  EXPECT_EQ(part.GetChecksum(0, false), sum);
}

TEST_F(FileInfoTest, CancelledDigestReadsNothing) {
  CFileInfo info;
  ASSERT_TRUE(info.Create(Write("c.bin", "abcdefgh"), 0));
  std::atomic<bool> cancel{true};
  // With cancel already set nothing is read: the result is 0 and the offset stays at 0.
  EXPECT_EQ(info.GetChecksum(0, true, &cancel), 0u);
  EXPECT_EQ(info.checksumOffset, 0u);
}

TEST_F(FileInfoTest, DigestOfVanishedFileKeepsTheCurrentValue) {
  CFileInfo info;
  ASSERT_TRUE(info.Create(Write("v.bin", "abcdefgh"), 0));
  fs::remove(info.path);
  // The file is gone before any digest step, so the checksum stays at its starting value of 0.
  EXPECT_EQ(info.GetChecksum(), 0u);
}

// Builds an entry without touching disk; sorting uses only path and size.
CFileInfo Record(const std::string& path, std::uint64_t size) {
  CFileInfo info;
  info.path = path;
  info.size = size;
  return info;
}

TEST(FileInfoArrayTest, SortedAddModes) {
  struct Case {
    int mode;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {CFileInfoArray::SizeAscending, {"c", "a", "b"}},
      {CFileInfoArray::SizeDescending, {"b", "a", "c"}},
      {CFileInfoArray::PathAscending, {"B", "a", "b", "c"}},
      {CFileInfoArray::PathDescending, {"c", "b", "a", "B"}},
      {CFileInfoArray::AddLast, {"b", "a", "c"}},
  };
  for (const auto& c : cases) {
    CFileInfoArray list;
    // Insertion order is b, a, c; AddLast keeps that order.
    list.SortedAdd(Record("b", 30), c.mode);
    list.SortedAdd(Record("a", 20), c.mode);
    list.SortedAdd(Record("c", 10), c.mode);
    if (c.mode == CFileInfoArray::PathAscending || c.mode == CFileInfoArray::PathDescending)
      list.SortedAdd(Record("B", 0), c.mode);  // case-sensitive: "B" before "a"
    std::vector<std::string> order;
    for (std::size_t i = 0; i < list.GetSize(); ++i) order.push_back(list[i].path);
    EXPECT_EQ(order, c.order) << c.mode;
  }
}

TEST_F(FileInfoTest, AddDirWalksTheTreeByMaskWithoutFollowingLinks) {
  Write("a.swf", "1");
  Write("b.txt", "22");
  Write("sub/c.swf", "333");
  Write("sub/deeper/d.swf", "4444");
  // If the walk followed this link it would loop back to the top; the count of 5 below shows it is
  // neither entered nor listed.
  fs::create_directory_symlink(dir_, dir_ / "sub" / "loop");  // a planted link back to the top

  CFileInfoArray flat;
  EXPECT_EQ(flat.AddDir(Folder(), "*.swf", false, CFileInfoArray::PathAscending, false), 1u);
  EXPECT_EQ(flat[0].path, Folder() + "a.swf");

  CFileInfoArray tree;
  std::atomic<std::uint64_t> counter{0};
  // With the fifth argument true, folders are added as entries that the mask does not filter
  // ("sub", "sub/deeper"), while b.txt is left out; the counter counts each entry added.
  EXPECT_EQ(tree.AddDir(Folder(), "*.swf", true, CFileInfoArray::SizeDescending, true, nullptr, &counter), 5u);
  EXPECT_EQ(counter.load(), 5u);
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < tree.GetSize(); ++i) paths.push_back(tree[i].path);
  // Entry order is checked by size below, so paths are sorted here before comparing.
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{Folder() + "a.swf", Folder() + "sub", Folder() + "sub/c.swf",
                                             Folder() + "sub/deeper", Folder() + "sub/deeper/d.swf"}));
  for (std::size_t i = 1; i < tree.GetSize(); ++i) EXPECT_GE(tree[i - 1].size, tree[i].size);

  std::atomic<bool> cancel{true};
  CFileInfoArray none;
  // Cancelled before the walk starts, so nothing is added; a missing folder also adds nothing.
  EXPECT_EQ(none.AddDir(Folder(), "*", true, 0, true, &cancel), 0u);
  EXPECT_EQ(none.AddDir(Folder() + "missing/", "*", true, 0, true), 0u);

  CFileInfoArray files;
  // AddFile returns the new entry's index, 0 for the first, and an empty optional for a missing
  // file.
  EXPECT_EQ(files.AddFile(Folder() + "b.txt", 9), 0u);
  EXPECT_EQ(files[0].userValue, 9u);
  EXPECT_FALSE(files.AddFile(Folder() + "missing", 0).has_value());
}

}  // namespace
}  // namespace tavelo
