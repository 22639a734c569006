// Copies into fresh files: the bytes and permission bits of the source, whichever way the kernel
// lets them be copied (within one file system, across two, from /proc), and a full disk said.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/FileSystem.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

mode_t ModeOf(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool OnlyFile(const fs::path& folder, const std::string& name) {
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename() != name) return false;
  return true;
}

}  // namespace

TEST(CopyFileReplacing, CopiesBytesAndModeWithinAndAcrossFileSystems) {
  const fs::path here = testfiles::FreshFolder("platform", "copies");
  testfiles::SmallTmpfs other("copies", 16 * 1024);
  struct Case {
    std::size_t size;
    mode_t mode;
  } cases[] = {{0, 0644}, {1, 0600}, {65537, 0755}, {3u << 20, 0640}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string bytes = testfiles::RandomBytes(c.size, static_cast<unsigned>(c.size));
    const fs::path source = here / ("source" + std::to_string(c.size));
    testfiles::WriteAll(source, bytes);
    ASSERT_EQ(::chmod(source.c_str(), c.mode), 0);
    std::vector<fs::path> targets = {here / ("copy" + std::to_string(c.size))};
    if (other.Mounted()) targets.push_back(other.Path() / ("copy" + std::to_string(c.size)));
    for (const fs::path& target : targets) {
      // A link standing at the target is replaced, never written through.
      const fs::path victim = here / "victim";
      testfiles::WriteAll(victim, "keep");
      fs::create_symlink(victim, target);
      EXPECT_EQ(CopyFileReplacing(source.string(), target.string()), "");
      EXPECT_FALSE(fs::is_symlink(fs::symlink_status(target)));
      EXPECT_EQ(testfiles::ReadAll(target), bytes);
      EXPECT_EQ(ModeOf(target), c.mode);
      EXPECT_EQ(testfiles::ReadAll(victim), "keep");
    }
  }
  // A file whose size the system does not know still copies whole.
  const fs::path status = here / "status";
  EXPECT_EQ(CopyFileReplacing("/proc/self/status", status.string()), "");
  EXPECT_EQ(testfiles::ReadAll(status).rfind("Name:", 0), 0u);
}

TEST(CopyFileReplacing, AFullDiskIsSaidAndLeavesNothing) {
  testfiles::SmallTmpfs small("full", 256);
  if (!small.Mounted()) GTEST_SKIP() << "no right to mount a small file system";
  const fs::path source = testfiles::FreshFolder("platform", "full") / "big";
  testfiles::WriteAll(source, testfiles::RandomBytes(1u << 20));
  testfiles::WriteAll(small.Path() / "old", "old");
  EXPECT_EQ(CopyFileReplacing(source.string(), (small.Path() / "old").string()), "No space left on device");
  EXPECT_EQ(testfiles::ReadAll(small.Path() / "old"), "old");
  EXPECT_TRUE(OnlyFile(small.Path(), "old"));
  EXPECT_NE(CopyFileReplacing((small.Path() / "missing").string(), (small.Path() / "copy").string()), "");
  EXPECT_TRUE(OnlyFile(small.Path(), "old"));
}

// The temporary name does not grow with the file's name: names up to the system's limit of 255
// bytes are written, and nothing else is left beside them.
TEST(ReplaceFileContent, NamesUpToTheSystemsLimit) {
  const fs::path here = testfiles::FreshFolder("platform", "long_names");
  for (std::size_t length : {1u, 237u, 238u, 250u, 255u}) {
    SCOPED_TRACE(length);
    const fs::path file = here / std::string(length, 'n');
    EXPECT_EQ(ReplaceFileContent(file.string(), "bytes"), "");
    EXPECT_EQ(testfiles::ReadAll(file), "bytes");
    EXPECT_TRUE(OnlyFile(here, file.filename().string()));
    fs::remove(file);
  }
}
