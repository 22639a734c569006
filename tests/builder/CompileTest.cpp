// Every script the walker generates for the fixtures compiles without a diagnostic, through our
// ActionScript compiler and through the compile step the walker uses.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ActionCompiler.h"
#include "actionscript/ActionScriptCompiler.h"
#include "WalkerSupport.h"

class GeneratedScriptsCompile : public testing::TestWithParam<const char*> {};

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
    std::ostringstream stream;
    CActionCompiler compiler;
    compiler.SetTargetVersion(5);
    EXPECT_TRUE(compiler.Compile(script.c_str(), stream)) << movie;
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GeneratedScriptsCompile,
                         testing::Values("one_master", "two_masters", "no_slide_master", "no_title_master",
                                         "no_slide_width", "elements", "escaping"));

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
