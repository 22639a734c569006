// Every script the walker generates for the fixtures compiles without a diagnostic, through our
// ActionScript compiler and through the compile step the walker uses.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "builder/ActionCompiler.h"
#include "actionscript/ActionScriptCompiler.h"
#include "WalkerSupport.h"

// Runs once for each fixture name given to INSTANTIATE_TEST_SUITE_P below.
class GeneratedScriptsCompile : public testing::TestWithParam<const char*> {};

// Each walked movie's script is compiled twice. The first compile goes straight through
// actionscript::Compile at target 5, with the formatted diagnostics and the script printed on
// failure. The second goes through builder::CompileScript.
TEST_P(GeneratedScriptsCompile, WithoutDiagnostics) {
  const WalkResult r = WalkFixture(GetParam());
  ASSERT_FALSE(r.error);
  ASSERT_FALSE(r.movies.empty());
  for (const auto& [movie, script] : r.movies) {
    actionscript::Options options;
    options.targetVersion = 5;
    const actionscript::Result result = actionscript::Compile(script, options);
    std::string diagnostics;
    for (const auto& d : result.diagnostics) diagnostics += actionscript::FormatDiagnostic(d) + "\n";
    EXPECT_TRUE(result.ok) << movie << ":\n" << diagnostics << script;
    EXPECT_TRUE(builder::CompileScript(script).compiled) << movie;
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GeneratedScriptsCompile,
                         testing::Values("one_master", "two_masters", "no_slide_master", "no_title_master",
                                         "no_slide_width", "elements", "escaping"));

// One slide holds a 200,000-byte word, which the generated literal must split into pieces, and 600
// animated objects. The script is compiled with default options.
TEST(GeneratedScriptsCompile, LongRunAndManyAnimations) {
  std::string xml = "<Slides><Slide><Name>big</Name><Object name='obj1'><Text><Paragraph><Content><Word><ContentWord>" +
                    std::string(200000, 'y') + "</ContentWord></Word></Content></Paragraph></Text></Object>";
  for (int i = 0; i < 600; ++i) xml += "<Object name='a" + std::to_string(i) + "'><Animation/></Object>";
  xml += "</Slide></Slides>";
  const WalkResult r = WalkXml(xml);
  ASSERT_FALSE(r.error);
  const actionscript::Result result = actionscript::Compile(ScriptOf(r, "Slide1.swf"));
  std::string diagnostics;
  for (const auto& d : result.diagnostics) diagnostics += actionscript::FormatDiagnostic(d) + "\n";
  EXPECT_TRUE(result.ok) << diagnostics;
}

// The run puts the \x41 escape exactly at the 16,000-byte split point.
TEST(GeneratedScriptsCompile, AVeryLongRunCompilesWhole) {
  // 7 MB in one run is some 440 pieces joined by '+': the slide's other shapes must not be lost.
  const std::string run = std::string(15998, 'a') + "\\x41" + std::string(7 * 1024 * 1024, 'z');
  const std::string xml = "<Slides><Slide><Name>big</Name><Object name='obj1'><Text><Paragraph><Content><Word><ContentWord>" +
                          run + "</ContentWord></Word></Content></Paragraph></Text></Object>"
                          "<Object name='obj2'><AutoShape><Name>after</Name></AutoShape></Object></Slide></Slides>";
  const WalkResult r = WalkXml(xml);
  ASSERT_FALSE(r.error);
  const actionscript::Result result = actionscript::Compile(ScriptOf(r, "Slide1.swf"));
  ASSERT_TRUE(result.ok) << (result.diagnostics.empty() ? "" : actionscript::FormatDiagnostic(result.diagnostics[0]));
  const std::string bytes(result.bytes.begin(), result.bytes.end());
  // The escape split at 16,000 bytes still decodes: the first piece ends "...aA".
  EXPECT_NE(bytes.find(std::string(15998, 'a') + "A" + std::string(1, '\0')), std::string::npos);
  // The later shape's name appears in the output, so the long run did not swallow the rest of the
  // slide.
  EXPECT_NE(bytes.find(std::string("after") + std::string(1, '\0')), std::string::npos);
}
