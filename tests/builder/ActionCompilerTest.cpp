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

class CompileStep : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/tavelo-ascompile-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    const char* old = std::getenv("TMPDIR");
    hadTmp_ = old != nullptr;
    if (old) oldTmp_ = old;
    setenv("TMPDIR", folder_.c_str(), 1);
  }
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
  static std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

  std::string folder_;
  std::string oldTmp_;
  bool hadTmp_ = false;
};

TEST_F(CompileStep, ScriptThatCompilesGivesOneDoActionWithTheBytesAndActionEnd) {
  const char* script = "_root.initSlide(720,540);\nstop();\n";
  const std::vector<uint8_t> compiled = actionscript::Compile(script).bytes;
  ASSERT_FALSE(compiled.empty());
  ASSERT_LT(compiled.size() + 1, 63u);

  std::ostringstream stream;
  CActionCompiler compiler;
  EXPECT_TRUE(compiler.SetTargetVersion(5).Compile(script, stream));
  const uint16_t header = static_cast<uint16_t>((12 << 6) | (compiled.size() + 1));
  std::string expected;
  expected += static_cast<char>(header & 0xFF);
  expected += static_cast<char>(header >> 8);
  expected += Bytes(compiled);
  expected += '\0';
  EXPECT_EQ(stream.str(), expected);
  EXPECT_EQ(compiler.Log(), "");
}

TEST_F(CompileStep, LongScriptGetsTheLongTagHeader) {
  std::string script;
  for (int i = 0; i < 20; ++i) script += "_root.v" + std::to_string(i) + " = 'text';\n";
  const std::vector<uint8_t> compiled = actionscript::Compile(script).bytes;
  std::ostringstream stream;
  CActionCompiler compiler;
  compiler.SetTargetVersion(5);
  ASSERT_TRUE(compiler.Compile(script.c_str(), stream));
  const std::string out = stream.str();
  ASSERT_EQ(out.size(), 6 + compiled.size() + 1);
  EXPECT_EQ(static_cast<uint8_t>(out[0]), 0x3F);  // code 12, long form
  EXPECT_EQ(static_cast<uint8_t>(out[1]), 0x03);
  const uint32_t length = static_cast<uint8_t>(out[2]) | static_cast<uint8_t>(out[3]) << 8 |
                          static_cast<uint8_t>(out[4]) << 16 | static_cast<uint8_t>(out[5]) << 24;
  EXPECT_EQ(length, compiled.size() + 1);
  EXPECT_EQ(out.substr(6, compiled.size()), Bytes(compiled));
  EXPECT_EQ(out.back(), '\0');
}

TEST_F(CompileStep, SyntaxErrorStillWritesAnEmptyDoActionAndTheLogNamesTheLine) {
  std::ostringstream stream;
  CActionCompiler compiler;
  compiler.SetTargetVersion(5);
  EXPECT_FALSE(compiler.Compile("a = 1;\nb = (2;\n", stream));
  EXPECT_EQ(stream.str(), std::string("\x01\x03\x00", 3));  // DoAction, length 1, ActionEnd
  EXPECT_NE(compiler.Log().find("line 2"), std::string::npos) << compiler.Log();
}

TEST_F(CompileStep, TwoCompilesInARowLeaveTheSecondsDiagnostics) {
  CActionCompiler compiler;
  compiler.SetTargetVersion(5);
  std::ostringstream stream;
  EXPECT_FALSE(compiler.Compile("a = 1;\nb = 2;\nc = ;\n", stream));
  EXPECT_NE(compiler.Log().find("line 3"), std::string::npos);
  EXPECT_FALSE(compiler.Compile("x = 'open\n", stream));
  const std::string log = compiler.Log();
  EXPECT_NE(log.find("line 1"), std::string::npos) << log;
  EXPECT_EQ(log.find("line 3"), std::string::npos) << log;
  EXPECT_TRUE(compiler.Compile("stop();", stream));
  EXPECT_EQ(compiler.Log(), "");
  // three tags appended to the one stream
  EXPECT_EQ(stream.str(), std::string("\x01\x03\x00\x01\x03\x00\x02\x03\x07\x00", 10));
}

TEST_F(CompileStep, NoSharedLogFileIsWrittenAndALinkPlantedThereIsLeftAlone) {
  // Another user's link at the old shared name must not make a compile truncate its target.
  const std::string victim = folder_ + "/victim.txt";
  std::ofstream(victim) << "precious";
  std::filesystem::create_symlink(victim, folder_ + "/asoutput.log");
  CActionCompiler compiler;
  std::ostringstream stream;
  EXPECT_FALSE(compiler.SetTargetVersion(5).Compile("b = (2;\n", stream));
  EXPECT_EQ(ReadFile(victim), "precious");
  EXPECT_NE(compiler.Log().find("line 1"), std::string::npos);
}

TEST_F(CompileStep, AskedForLogFileIsCreatedFreshEachCompile) {
  const std::string victim = folder_ + "/victim.txt";
  std::ofstream(victim) << "precious";
  const std::string log = folder_ + "/compile.log";
  std::filesystem::create_symlink(victim, log);
  CActionCompiler compiler;
  compiler.SetTargetVersion(5).SetLogPath(log);
  std::ostringstream stream;
  EXPECT_FALSE(compiler.Compile("a = 1;\nb = (2;\n", stream));
  EXPECT_FALSE(std::filesystem::is_symlink(log));
  EXPECT_EQ(ReadFile(log), compiler.Log());
  EXPECT_NE(ReadFile(log).find("line 2"), std::string::npos);
  EXPECT_EQ(ReadFile(victim), "precious");
  EXPECT_TRUE(compiler.Compile("stop();", stream));
  EXPECT_EQ(ReadFile(log), "");
}

TEST_F(CompileStep, MissingLogFolderPrintsNothingAndStillCompiles) {
  CActionCompiler compiler;
  compiler.SetTargetVersion(5).SetLogPath(folder_ + "/does/not/exist/asoutput.log");
  std::ostringstream stream;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(compiler.Compile("stop();", stream));
  EXPECT_FALSE(compiler.Compile("stop(;", stream));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(stream.str(), std::string("\x02\x03\x07\x00\x01\x03\x00", 7));
}

TEST_F(CompileStep, TargetVersionFourSelectsTheFlash4Grammar) {
  CActionCompiler compiler;
  std::ostringstream four, five;
  EXPECT_TRUE(compiler.SetTargetVersion(4).Compile("x = 1;", four));
  EXPECT_TRUE(compiler.SetTargetVersion(5).Compile("x = 1;", five));
  EXPECT_EQ(four.str(), std::string("\x0B\x03\x96\x06\x00\x00x\x00\x00" "1\x00\x1D\x00", 13));
  EXPECT_EQ(five.str(), std::string("\x0D\x03\x96\x08\x00\x00x\x00\x07\x01\x00\x00\x00\x1D\x00", 15));
  // objects are outside the Flash 4 grammar
  EXPECT_FALSE(compiler.SetTargetVersion(4).Compile("o = new Object();", four));
}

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
