// The compile step: one DoAction tag per compile, the compiler log, the target version.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "actionscript/ActionScriptCompiler.h"
#include "builder/ActionCompiler.h"

namespace {

// Each test gets a fresh folder from mkdtemp and points TMPDIR at it. Anything the compiler puts
// in the temp folder therefore lands there and is removed in TearDown.
class CompileStep : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tavelo-ascompile-XXXXXX";
    // If mkdtemp fails, the fatal failure ends SetUp and the test body does not run.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    const char* old = std::getenv("TMPDIR");
    hadTmp_ = old != nullptr;
    if (old) oldTmp_ = old;
    setenv("TMPDIR", folder_.c_str(), 1);
  }
  // Restores TMPDIR to its earlier value, or unsets it if there was none. Later tests then see the
  // environment they started with.
  void TearDown() override {
    if (hadTmp_) setenv("TMPDIR", oldTmp_.c_str(), 1);
    else unsetenv("TMPDIR");
    std::filesystem::remove_all(folder_);
  }
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Turns compiler output bytes into a string, so they can be compared with a tag string.
  static std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

  std::string folder_;
  std::string oldTmp_;
  bool hadTmp_ = false;
};

// The short tag header packs code 12 and the length into one little-endian word. The length counts
// the compiled bytes plus one for ActionEnd. For example, 20 compiled bytes give (12<<6)|21 =
// 0x0315, written as 0x15 then 0x03.
TEST_F(CompileStep, ScriptThatCompilesGivesOneDoActionWithTheBytesAndActionEnd) {
  const char* script = "_root.initSlide(720,540);\nstop();\n";
  const std::vector<uint8_t> compiled = actionscript::Compile(script).bytes;
  ASSERT_FALSE(compiled.empty());
  // The short header can hold only lengths below 63, so this makes sure the expected header below
  // is the short form.
  ASSERT_LT(compiled.size() + 1, 63u);

  CActionCompiler compiler;
  const ActionCompileResult result = compiler.SetTargetVersion(5).Compile(script);
  EXPECT_TRUE(result.compiled);
  const uint16_t header = static_cast<uint16_t>((12 << 6) | (compiled.size() + 1));
  std::string expected;
  expected += static_cast<char>(header & 0xFF);
  expected += static_cast<char>(header >> 8);
  expected += Bytes(compiled);
  expected += '\0';
  EXPECT_EQ(result.tag, expected);
  EXPECT_EQ(result.log, "");
}

// Twenty assignments push the body past 62 bytes. The header's low six bits are then all set, and
// a 32-bit little-endian length follows, so the tag is 2 + 4 + body + 1 bytes.
TEST_F(CompileStep, LongScriptGetsTheLongTagHeader) {
  std::string script;
  for (int i = 0; i < 20; ++i) script += "_root.v" + std::to_string(i) + " = 'text';\n";
  const std::vector<uint8_t> compiled = actionscript::Compile(script).bytes;
  CActionCompiler compiler;
  compiler.SetTargetVersion(5);
  const ActionCompileResult result = compiler.Compile(script);
  ASSERT_TRUE(result.compiled);
  const std::string& out = result.tag;
  ASSERT_EQ(out.size(), 6 + compiled.size() + 1);
  EXPECT_EQ(static_cast<uint8_t>(out[0]), 0x3F);  // code 12, long form
  EXPECT_EQ(static_cast<uint8_t>(out[1]), 0x03);
  const uint32_t length = static_cast<uint8_t>(out[2]) | static_cast<uint8_t>(out[3]) << 8 |
                          static_cast<uint8_t>(out[4]) << 16 | static_cast<uint8_t>(out[5]) << 24;
  EXPECT_EQ(length, compiled.size() + 1);
  EXPECT_EQ(out.substr(6, compiled.size()), Bytes(compiled));
  EXPECT_EQ(out.back(), '\0');
}

// A failed compile still gives a tag: header (12<<6)|1 and then the ActionEnd byte alone.
TEST_F(CompileStep, SyntaxErrorStillWritesAnEmptyDoActionAndTheLogNamesTheLine) {
  CActionCompiler compiler;
  compiler.SetTargetVersion(5);
  const ActionCompileResult result = compiler.Compile("a = 1;\nb = (2;\n");
  EXPECT_FALSE(result.compiled);
  EXPECT_EQ(result.tag, std::string("\x01\x03\x00", 3));  // DoAction, length 1, ActionEnd
  EXPECT_NE(result.log.find("line 2"), std::string::npos) << result.log;
}

TEST_F(CompileStep, EachCompileAnswersItsOwnDiagnostics) {
  CActionCompiler compiler;
  compiler.SetTargetVersion(5);
  const ActionCompileResult first = compiler.Compile("a = 1;\nb = 2;\nc = ;\n");
  const ActionCompileResult second = compiler.Compile("x = 'open\n");
  const ActionCompileResult third = compiler.Compile("stop();");
  EXPECT_FALSE(first.compiled);
  EXPECT_NE(first.log.find("line 3"), std::string::npos);
  EXPECT_FALSE(second.compiled);
  EXPECT_NE(second.log.find("line 1"), std::string::npos) << second.log;
  EXPECT_EQ(second.log.find("line 3"), std::string::npos) << second.log;
  EXPECT_TRUE(third.compiled);
  EXPECT_EQ(third.log, "");
  // The three tags are length-1, length-1 and length-2 DoActions. The last holds one action byte
  // before ActionEnd.
  EXPECT_EQ(first.tag + second.tag + third.tag, std::string("\x01\x03\x00\x01\x03\x00\x02\x03\x07\x00", 10));
}

// With no log path set, the compile must not write to asoutput.log in TMPDIR. The planted link's
// target keeps its contents.
TEST_F(CompileStep, NoSharedLogFileIsWrittenAndALinkPlantedThereIsLeftAlone) {
  // Another user's link at the old shared name must not make a compile truncate its target.
  const std::string victim = folder_ + "/victim.txt";
  std::ofstream(victim) << "precious";
  std::filesystem::create_symlink(victim, folder_ + "/asoutput.log");
  CActionCompiler compiler;
  const ActionCompileResult result = compiler.SetTargetVersion(5).Compile("b = (2;\n");
  EXPECT_FALSE(result.compiled);
  EXPECT_EQ(ReadFile(victim), "precious");
  EXPECT_NE(result.log.find("line 1"), std::string::npos);
}

// When a log path is given and a link sits there, the link is replaced by a regular file holding
// this compile's log. A later clean compile leaves that file empty.
TEST_F(CompileStep, AskedForLogFileIsCreatedFreshEachCompile) {
  const std::string victim = folder_ + "/victim.txt";
  std::ofstream(victim) << "precious";
  const std::string log = folder_ + "/compile.log";
  std::filesystem::create_symlink(victim, log);
  CActionCompiler compiler;
  compiler.SetTargetVersion(5).SetLogPath(log);
  const ActionCompileResult result = compiler.Compile("a = 1;\nb = (2;\n");
  EXPECT_FALSE(result.compiled);
  EXPECT_FALSE(std::filesystem::is_symlink(log));
  EXPECT_EQ(ReadFile(log), result.log);
  EXPECT_NE(ReadFile(log).find("line 2"), std::string::npos);
  EXPECT_EQ(ReadFile(victim), "precious");
  EXPECT_TRUE(compiler.Compile("stop();").compiled);
  EXPECT_EQ(ReadFile(log), "");
}

// An unreachable log path is ignored: nothing is printed and the tags are the same as with no log.
TEST_F(CompileStep, MissingLogFolderPrintsNothingAndStillCompiles) {
  CActionCompiler compiler;
  compiler.SetTargetVersion(5).SetLogPath(folder_ + "/does/not/exist/asoutput.log");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const ActionCompileResult good = compiler.Compile("stop();");
  const ActionCompileResult bad = compiler.Compile("stop(;");
  EXPECT_TRUE(good.compiled);
  EXPECT_FALSE(bad.compiled);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(good.tag + bad.tag, std::string("\x02\x03\x07\x00\x01\x03\x00", 7));
}

// The same assignment gives different bytes for each version: the header lengths are 11 and 13.
// Only the version-5 grammar accepts new Object().
TEST_F(CompileStep, TargetVersionFourSelectsTheFlash4Grammar) {
  CActionCompiler compiler;
  const ActionCompileResult four = compiler.SetTargetVersion(4).Compile("x = 1;");
  const ActionCompileResult five = compiler.SetTargetVersion(5).Compile("x = 1;");
  EXPECT_TRUE(four.compiled && five.compiled);
  EXPECT_EQ(four.tag, std::string("\x0B\x03\x96\x06\x00\x00x\x00\x00" "1\x00\x1D\x00", 13));
  EXPECT_EQ(five.tag, std::string("\x0D\x03\x96\x08\x00\x00x\x00\x07\x01\x00\x00\x00\x1D\x00", 15));
  // objects are outside the Flash 4 grammar
  EXPECT_FALSE(compiler.SetTargetVersion(4).Compile("o = new Object();").compiled);
}

// Read must leave the stream where it was, so tellg stays 0 after reading from "abc".
TEST(RawActionRecord, WritesItsBytesUnchangedAndReadsNothing) {
  const uint8_t bytes[] = {0x96, 0x02, 0x00, 0x08, 0x01, 0x07};
  RawActionRecord record(bytes, sizeof bytes);
  std::ostringstream out;
  record.Write(out);
  EXPECT_EQ(out.str(), std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
  std::istringstream in("abc");
  record.Read(in);
  EXPECT_EQ(in.tellg(), 0);
}

}  // namespace
