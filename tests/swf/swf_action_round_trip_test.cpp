// Every action our compiler writes, and every DoAction of the player movies, reads back into
// records that write the same bytes again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "actionscript/ActionScriptCompiler.h"
#include "support/TestFiles.h"
#include "swf/FlashAction.h"
#include "swf/FlashActionRecords.h"
#include "swf/FlashHeader.h"
#include "swf/FlashMovie.h"
#include "swf/FlashTagCodes.h"

namespace {

// Tallies that Count and ParseAndWriteBack fill in. records includes actions nested in With and
// DefineFunction bodies. keptAsRead counts payload records whose payload did not fit their class.
// withoutClass counts records of the bare base type. ok stays false unless the parse succeeds.
struct RoundTrip {
  size_t records = 0;
  size_t keptAsRead = 0;
  size_t withoutClass = 0;
  std::string writtenBack;
  bool ok = false;
};

// Recurses into every body record, so the totals cover nested actions too, in the same order they
// are written.
void Count(const std::vector<FlashActionRecord*>& actions, RoundTrip& r) {
  for (FlashActionRecord* a : actions) {
    ++r.records;
    // Exact typeid comparison, so a subclass never counts here; only codes that CreateAction has
    // no class for do.
    if (typeid(*a) == typeid(FlashActionRecord)) ++r.withoutClass;
    if (auto* p = dynamic_cast<FlashActionPayloadRecord*>(a); p && p->IsKeptAsRead()) ++r.keptAsRead;
    if (auto* b = dynamic_cast<FlashActionBodyRecord*>(a)) Count(b->GetBody(), r);
  }
}

// Action bytes without ActionEnd.
RoundTrip ParseAndWriteBack(const std::string& bytes) {
  RoundTrip r;
  // Compiler output carries no ActionEnd, so a zero byte is appended for ParseActionsUntilEnd to
  // stop on.
  std::istringstream in(bytes + std::string(1, '\0'));
  std::vector<FlashActionRecord*> ordered, owned;
  // peek() == EOF requires the reader to stop right after the appended ActionEnd, with no byte
  // left unread.
  r.ok = FlashActionReader().ParseActionsUntilEnd(in, ordered, owned) && in.peek() == EOF;
  Count(ordered, r);
  std::ostringstream out;
  for (FlashActionRecord* a : ordered) a->Write(out);
  r.writtenBack = out.str();
  // Only the records listed in owned are deleted here; ordered is just the top-level sequence that
  // gets written back.
  for (FlashActionRecord* a : owned) delete a;
  return r;
}

// Each script covers a different group of statements, calls and literals; not every form compiles
// for version 4.
const char* const kScripts[] = {
    "_root.initSlide(720, 540); stop();",
    "function f(a, b) { var c = a + b; function g() { return c * 2; } return g(); } trace(f(1, 2));",
    "with (_root.mc) { _x = 10; gotoAndStop(3); } tellTarget (\"/mc\") { play(); }",
    "for (var i = 0; i < 10; i++) { if (i % 2 == 0) continue; else if (i > 7) break; trace(i); }",
    "var o = {a: 1, b: 'two', c: [1, 2, 3]}; for (var k in o) { delete o[k]; } trace(typeof o);",
    "getURL('http://127.0.0.1/x', '_blank'); getURL('a', 'b', 'POST'); loadMovieNum('m.swf', 1);",
    "ifFrameLoaded (5) { gotoAndPlay(5); } nextFrame(); prevFrame(); stopAllSounds(); toggleHighQuality();",
    "do { x--; } while (x > 0); while (y) { y = y >> 1 ^ 3 | 4 & 5; } z = x != y && !q || r >= s;",
    "startDrag('mc', true); stopDrag(); duplicateMovieClip('a', 'b', 2); removeMovieClip('b');",
    "s = 'abc'.length + chr(65) + ord('A') + substring('abcd', 1, 2) + mbsubstring('ab', 0, 1);",
    "x = new Date(); y = getTimer(); z = random(10); w = int(3.7) + Number('4') + String(5);",
    "setProperty('mc', _alpha, 50); a = getProperty('mc', _x); b = eval('a'); set('c', b);",
    "a = 1.5e300; b = -0.0; c = 0x7fffffff; d = 'quote \\' and \\n line'; e = null; f = undefined;",
};

class CompilerOutput : public ::testing::TestWithParam<int> {};

TEST_P(CompilerOutput, EveryActionReadsBackToTheSameBytes) {
  for (const char* script : kScripts) {
    SCOPED_TRACE(script);
    actionscript::Options options;
    options.targetVersion = GetParam();
    const actionscript::Result result = actionscript::Compile(script, options);
    // Version 5 must compile every script. Version 4 may reject some, and those are skipped below.
    if (GetParam() == 5) {
      ASSERT_TRUE(result.ok) << (result.diagnostics.empty() ? "" : result.diagnostics[0].message);
    }
    if (!result.ok) continue;  // some forms are Flash 5 only
    const std::string bytes(result.bytes.begin(), result.bytes.end());
    const RoundTrip r = ParseAndWriteBack(bytes);
    EXPECT_TRUE(r.ok);
    // Compiler output must map fully onto record classes; a payload kept as read would mean the
    // reader could not decode what the compiler wrote.
    EXPECT_EQ(r.keptAsRead, 0u);
    EXPECT_GT(r.records, 0u);
    EXPECT_TRUE(r.writtenBack == bytes);
  }
}

INSTANTIATE_TEST_SUITE_P(Swf, CompilerOutput, ::testing::Values(4, 5));

// Every DoAction of a movie, each read and written back; answers the number of actions read.
size_t CheckMovie(const std::filesystem::path& path) {
  // Returns the total actions counted through Count, nested ones included. An empty string from
  // ReadMovie or SplitTags means no error.
  SCOPED_TRACE(path.string());
  std::istringstream in(testfiles::ReadAll(path));
  FlashMovieSettings settings;
  std::string tags;
  EXPECT_EQ(ReadMovie(in, settings, tags), "");
  std::vector<FlashTagRecord> records;
  EXPECT_EQ(SplitTags(tags, records), "");
  size_t doActions = 0, actions = 0;
  for (const FlashTagRecord& record : records) {
    if (record.code != kTagDoAction) continue;
    ++doActions;
    std::ostringstream original;
    // The whole tag, header included, is rebuilt from the split record so that FlashTagDoAction
    // reads it as it would from a file. The written-back tag is then compared byte for byte,
    // header and all.
    WriteTagBody(original, record.code, record.body);
    std::istringstream recordIn(original.str());
    FlashTagDoAction tag;
    Read(recordIn, tag);
    EXPECT_FALSE(recordIn.fail());
    RoundTrip r;
    Count(tag.GetActions(), r);
    EXPECT_EQ(r.keptAsRead, 0u);
    actions += r.records;
    std::ostringstream back;
    tag.Write(back);
    EXPECT_TRUE(back.str() == original.str()) << "DoAction " << doActions;
  }
  // A movie without any DoAction would check nothing, so at least one is required.
  EXPECT_GT(doActions, 0u);
  return actions;
}

TEST(PlayerMovies, EveryDoActionReadsBackToTheSameBytes) {
  for (const char* name : {"main.swf", "presentation.swf"}) {
    const std::filesystem::path path = std::filesystem::path(TAVELO_PROGRAM_DIR) / name;
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    // Each player movie must yield more than 100 actions in total across its DoActions.
    EXPECT_GT(CheckMovie(path), 100u);
  }
}

// The slide, master and background movies the builder writes for every structure fixture.
TEST(BuilderMovies, EveryDoActionReadsBackToTheSameBytes) {
  const std::filesystem::path fixtures = std::filesystem::path(TAVELO_SOURCE_DIR) / "tests/builder/fixtures";
  size_t movies = 0;
  for (const auto& fixture : std::filesystem::directory_iterator(fixtures)) {
    // The walk_errors fixture is left out. The walker must exit with 0 for every other fixture.
    if (fixture.path().filename() == "walk_errors") continue;
    const std::filesystem::path out = testfiles::FreshFolder("action_round_trip", fixture.path().filename());
    // The paths are single-quoted for the shell, the output folder gets a trailing slash, and the
    // walker's stdout is discarded.
    const std::string command = std::string("'") + TAVELO_WALK_STRUCTURE + "' '" +
                                (fixture.path() / "structure.xml").string() + "' '" + out.string() + "/' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const auto& movie : std::filesystem::directory_iterator(out)) {
      if (movie.path().extension() != ".swf") continue;
      CheckMovie(movie.path());
      ++movies;
    }
  }
  // Across all fixtures, more than ten movies must have been checked.
  EXPECT_GT(movies, 10u);
}

}  // namespace
