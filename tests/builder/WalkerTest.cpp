// The walk over structure documents: movie order and layouts, owner paths and object indexes,
// the exact statements of every element (golden scripts), slides.xml, errors and large inputs.
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "builder/PlayerFaces.h"
#include "platform/FileSystem.h"
#include "WalkerSupport.h"

namespace fs = std::filesystem;

namespace {

// Movie file names only, in the order the walk wrote them.
std::vector<std::string> Names(const WalkResult& r) {
  std::vector<std::string> names;
  for (const auto& m : r.movies) names.push_back(m.first);
  return names;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// SWF tag codes from the SWF file format.
constexpr int kEnd = 0, kShowFrame = 1, kDoAction = 12, kBackgroundColor = 9;

}  // namespace

struct OrderCase {
  const char* fixture;
  std::vector<std::string> duringWalk;
  // duringWalk lists movies written as later elements begin; afterWalk is appended to it to give
  // the full expected order.
  std::vector<std::string> afterWalk;  // the last slide, written once the walk is over
};

class MovieOrder : public testing::TestWithParam<OrderCase> {};

// Checks the name order and that each movie exists on disk. It also counts every .swf directly in
// the folder, so a stray or duplicate movie fails even when the name list matches.
TEST_P(MovieOrder, MoviesAppearWhenTheNextElementBegins) {
  const OrderCase& c = GetParam();
  const WalkResult r = WalkFixture(c.fixture);
  ASSERT_FALSE(r.error);
  std::vector<std::string> expected = c.duringWalk;
  expected.insert(expected.end(), c.afterWalk.begin(), c.afterWalk.end());
  EXPECT_EQ(Names(r), expected);
  for (const std::string& name : expected) EXPECT_TRUE(fs::exists(r.folder + name)) << name;
  // Nothing else of a movie's kind lies in the folder.
  int swfCount = 0;
  // The comparison adds 1 per .swf file; directory_iterator does not descend, so subfolders are
  // not counted.
  for (const auto& entry : fs::directory_iterator(r.folder)) swfCount += entry.path().extension() == ".swf";
  EXPECT_EQ(swfCount, static_cast<int>(expected.size()));
}

// The fixture name becomes the test name; ScratchFolder turns the suite's '/' into '_'.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, MovieOrder,
    testing::Values(
        OrderCase{"one_master", {"SlideMaster1.swf", "Background1.swf", "TitleMaster1.swf", "Slide1.swf", "Slide2.swf"},
                  {"Slide3.swf"}},
        OrderCase{"two_masters",
                  {"SlideMaster1.swf", "Background1.swf", "SlideMaster2.swf", "Background2.swf", "TitleMaster1.swf"},
                  {"Slide1.swf"}},
        OrderCase{"no_slide_master", {"Background1.swf", "TitleMaster1.swf"}, {"Slide1.swf"}},
        // Without a title-master element the first slide ends the slide masters.
        OrderCase{"no_title_master", {"SlideMaster1.swf", "Background1.swf", "Slide1.swf"}, {"Slide2.swf"}},
        OrderCase{"no_slide_width", {"SlideMaster1.swf", "Background1.swf", "TitleMaster1.swf"}, {"Slide1.swf"}}),
    [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.fixture); });

// 14400 x 10800 twips is 720 x 540 points at 20 twips per point. Masters and backgrounds have two
// frames, each with its own action, while a slide has one action and no ShowFrame before End.
TEST(MovieLayout, MasterBackgroundAndSlideMoviesHoldTheirTags) {
  const WalkResult r = WalkFixture("one_master");
  ASSERT_FALSE(r.error);
  const MovieFile master = ReadMovie(r.folder + "SlideMaster1.swf");
  EXPECT_EQ(master.version, 6);
  EXPECT_TRUE(master.compressed);
  EXPECT_EQ(master.width, 14400);
  EXPECT_EQ(master.height, 10800);
  // The raw value is SWF's 8.8 fixed-point rate, whole part in the high byte: 15 * 256 + 204.
  EXPECT_EQ(master.rate, 15 * 256 + 204);
  EXPECT_EQ(master.frameCount, 2);  // frame 1 stops, frame 2 draws
  EXPECT_EQ(master.tags, (std::vector<int>{kBackgroundColor, kDoAction, kShowFrame, kDoAction, kShowFrame, kEnd}));
  EXPECT_EQ(ReadMovie(r.folder + "Background1.swf").tags,
            (std::vector<int>{kBackgroundColor, kDoAction, kShowFrame, kDoAction, kShowFrame, kEnd}));
  EXPECT_EQ(ReadMovie(r.folder + "TitleMaster1.swf").tags,
            (std::vector<int>{kBackgroundColor, kDoAction, kShowFrame, kDoAction, kShowFrame, kEnd}));
  const MovieFile slide = ReadMovie(r.folder + "Slide3.swf");
  EXPECT_EQ(slide.tags, (std::vector<int>{kBackgroundColor, kDoAction, kEnd}));
  EXPECT_EQ(slide.frameCount, 1);
  EXPECT_TRUE(slide.compressed);
}

// Without a slide master the background keeps both frames, but only the first holds a DoAction.
TEST(MovieLayout, NoSlideMasterGivesABackgroundWithoutScript) {
  const WalkResult r = WalkFixture("no_slide_master");
  ASSERT_FALSE(r.error);
  EXPECT_EQ(ReadMovie(r.folder + "Background1.swf").tags,
            (std::vector<int>{kBackgroundColor, kDoAction, kShowFrame, kShowFrame, kEnd}));
  EXPECT_FALSE(fs::exists(r.folder + "SlideMaster1.swf"));
}

// 720 points gives 14400 twips; the height of 405 points gives 8100, and both reach the slide's
// initSlide call.
TEST(MovieLayout, PageSetupWithoutSlideWidthKeeps720) {
  const WalkResult r = WalkFixture("no_slide_width");
  ASSERT_FALSE(r.error);
  const MovieFile m = ReadMovie(r.folder + "Slide1.swf");
  EXPECT_EQ(m.width, 14400);
  EXPECT_EQ(m.height, 8100);
  EXPECT_TRUE(Contains(ScriptOf(r, "Slide1.swf"), "_root.initSlide(720,405);\n"));
}

// The writer counts writes by file name, then writes through ReplaceFileContent so the files still
// land on disk for ReadFile.
TEST(MovieLayout, ScriptDumpsOfSlidesAreWritten) {
  std::map<std::string, int> writes;
  WalkOptions options;
  options.writer = [&writes](const std::string& path, std::string_view bytes) {
    ++writes[fs::path(path).filename().string()];
    return ReplaceFileContent(path, bytes);
  };
  const WalkResult r = WalkFixture("one_master", options);
  // Script.txt must be written once over the whole walk, not once per slide.
  EXPECT_EQ(writes["Script.txt"], 1) << "written once, when the walk ends";
  EXPECT_EQ(writes["movie1.txt"], 1);
  EXPECT_EQ(ReadFile(r.folder + "movie1.txt"), ScriptOf(r, "Slide1.swf"));
  EXPECT_EQ(ReadFile(r.folder + "Script.txt"), ScriptOf(r, "Slide2.swf"));
  EXPECT_EQ(ReadFile(r.folder + "TitleMasterScript.txt"), ScriptOf(r, "TitleMaster1.swf"));
}

// Calls WalkStructure directly with default settings for everything but the folder. The output
// path lies under subfolders that do not exist, so the first write fails.
TEST(MovieLayout, AnUnwritableFolderFailsTheWalk) {
  pugi::xml_document doc;
  const std::string xml = ReadFile(FixturePath("one_master"));
  ASSERT_TRUE(doc.load_string(xml.c_str()));
  builder::WalkSettings settings;
  settings.outputFolder = ScratchFolder("missing") + "no/such/folder/";
  const builder::WalkResult r = builder::WalkStructure(doc.document_element(), settings);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.starts_with("Cannot create the following file: '" + settings.outputFolder)) << r.error;
}

// Master objects get their kind as owner ('SlideMaster', 'TitleMaster'). Elements inside nested
// objects get owner names joined by '.', such as 'obj8.obj9'.
TEST(OwnerPath, MastersPrefixTheirKindAndNestedObjectsJoinReferences) {
  const WalkResult r = WalkFixture("elements");
  ASSERT_FALSE(r.error);
  const std::string master = ScriptOf(r, "SlideMaster1.swf");
  EXPECT_TRUE(Contains(master, "mc = _root.createObject('SlideMaster','obj1',1,0,0);\n"));
  EXPECT_TRUE(Contains(master, "_root.createAutoShape('SlideMaster.obj1','autoshape1','0',"));
  EXPECT_TRUE(Contains(master, "mc = _root.createObject('SlideMaster','obj2',2,0,0);\n"));
  EXPECT_TRUE(Contains(ScriptOf(r, "TitleMaster1.swf"), "_root.createConnector('TitleMaster.obj3','autoshape2','0',"));
  const std::string slide = ScriptOf(r, "Slide1.swf");
  EXPECT_TRUE(Contains(slide, "mc = _root.createObject('','obj8',5,0,0);\n"));
  EXPECT_TRUE(Contains(slide, "mc = _root.createObject('obj8','obj9',1,0,0);\n"));
  EXPECT_TRUE(Contains(slide, "_root.createText('obj8.obj9','text2',0,"));
}

// The index argument counts the Object siblings before the element. The first Line gets '0';
// Object c, the third Object, gets 3. The Line inside c starts again at '0', and the Line after
// all three Objects gets '3'.
TEST(ObjectIndex, CountsObjectSiblingsUpToTheElement) {
  const WalkResult r = WalkXml(
      "<Slides><Slide><Name>x</Name><Line/><Object name='a'/><Object name='b'/><Object name='c'><Line/></Object>"
      "<Animation/><Line/></Slide></Slides>");
  ASSERT_FALSE(r.error);
  const std::string s = ScriptOf(r, "Slide1.swf");
  EXPECT_TRUE(Contains(s, "_root.createLine('','','0',"));  // before any Object
  EXPECT_TRUE(Contains(s, "mc = _root.createObject('','c',3,0,0);\n"));
  EXPECT_TRUE(Contains(s, "_root.createLine('c','','0',"));  // first child of an Object
  EXPECT_TRUE(Contains(s, "_root.createLine('','','3',"));   // after the third Object
}

// The third slide has no notes line, unlike the second slide's empty one; the fixture gives every
// slide a sound value of 10.
TEST(SlidesXml, TitlesNotesAndDurations) {
  const WalkResult r = WalkFixture("one_master");
  EXPECT_EQ(r.slidesXml,
            "<?xml version='1.0' encoding='ISO-8859-1' ?>\n<Slides faces=\"LiberationSans-Bold LiberationSans-Regular\">\n"
            "<slide>\n<title>One</title>\n<notes>first notes</notes>\n<sound>10</sound>\n</slide>\n"
            "<slide>\n<title>Two</title>\n<notes></notes>\n<sound>10</sound>\n</slide>\n"
            "<slide>\n<title>Three</title>\n<sound>10</sound>\n</slide>\n</Slides>\n");
}

// In slides.xml the characters appear as numeric character references. In the run, the two-byte
// sequence is written as one byte, and the other sequences pass through as given.
TEST(SlidesXml, CharactersOutsideTheCodePageReachTitlesNotesAndRuns) {
  const WalkResult r = WalkXml(
      "<Slides><Slide><Name>\xE4\xB8\xAD title</Name><Notes>\xE6\x96\x87 notes</Notes><Object name='o1'><Text>"
      "<Paragraph><Content><Word><ContentWord>\xE5\xAD\x97 \xC3\xA9 \xF0\x9F\x98\x80</ContentWord></Word></Content></Paragraph>"
      "</Text></Object></Slide></Slides>");
  ASSERT_FALSE(r.error) << r.errorText;
  EXPECT_TRUE(Contains(r.slidesXml, "<title>&#20013; title</title>\n<notes>&#25991; notes</notes>")) << r.slidesXml;
  std::string scripts;
  for (const auto& m : r.movies) scripts += m.second;
  // the run keeps the UTF-8 bytes of the character, which the player reads as that character
  EXPECT_TRUE(Contains(scripts, "pContent:'\xE5\xAD\x97 \xE9 \xF0\x9F\x98\x80'")) << scripts;
}

// slides.xml tells the page to load the player's fallback faces before the first slide when some
// text of the presentation needs them: other scripts, symbols beyond the faces' own.
TEST(SlidesXml, SaysWhenThePlayerNeedsItsFallbackFaces) {
  // Each case varies one of title, notes, run or bullet code; fallback is null when no fallback
  // face is needed.
  struct Case {
    const char* name;
    const char* notes;
    const char* run;
    const char* bullet;
    const char* fallback;  // the fallback face's file named, if any
  } cases[] = {
      {"Plain", "", "caf\xC3\xA9 \xE2\x80\x93 \xE2\x80\x9Cq\xE2\x80\x9D \xE2\x82\xAC", "8226", nullptr},
      {"Plain", "", "x", "61607", nullptr},  // a symbol font's own code: the player's look-alike
      {"\xCE\xA9mega", "", "x", "8226", nullptr},  // Greek: in the faces themselves
      {"\xD7\x90", "", "x", "8226", "DejaVuSans"},
      {"Plain", "\xD8\xB9", "x", "8226", "DejaVuSans"},
      {"Plain", "", "\xE4\xB8\xAD", "8226", "DroidSansFallbackFull"},
      {"Plain", "", "\xF0\x9F\x98\x80", "8226", "DroidSansFallbackFull"},
      {"Plain", "", "x", "9670", "DejaVuSans"},
  };
  // Every iteration reuses the same scratch folder, which WalkXml wipes first.
  for (const Case& c : cases) {
    const WalkResult r = WalkXml(std::string("<Slides><Slide><Name>") + c.name + "</Name><Notes>" + c.notes +
                                 "</Notes><Object name='o1'><Text><Paragraph><Content><Word><ContentWord>" + c.run +
                                 "</ContentWord></Word></Content><Bullet><BulletType>ppBulletUnnumbered</BulletType>"
                                 "<BulletCharacter>" + c.bullet + "</BulletCharacter></Bullet></Paragraph></Text>"
                                 "</Object></Slide></Slides>");
    ASSERT_FALSE(r.error) << r.errorText;
    // The fonts="fallback" attribute must appear exactly when a fallback face is expected.
    EXPECT_EQ(Contains(r.slidesXml, "<Slides fonts=\"fallback\" faces="), c.fallback != nullptr) << c.name << c.run << c.bullet;
    // the run's face and the bullet's (Times New Roman when none is given), and the fallback face
    const std::string faces = c.fallback ? std::string(c.fallback) + " " : "";
    // The listed faces stay the same in every case; only the fallback face file is put in front of
    // them.
    EXPECT_TRUE(Contains(r.slidesXml, "faces=\"" + faces + "LiberationSans-Bold LiberationSans-Regular "
                                      "LiberationSerif-Regular\">\n<slide>"))
        << c.name << c.run << c.bullet << r.slidesXml;
  }
}

// An empty Name, a missing Name, and a Name preceded by text in the Slide all give the title
// "Slide". Only the fourth slide keeps its own.
TEST(SlidesXml, TitleFallsBackToSlide) {
  const WalkResult r = WalkXml(
      "<Slides><Slide><Name/></Slide><Slide/><Slide>text<Name>t</Name></Slide><Slide><Name>ok</Name></Slide></Slides>");
  ASSERT_FALSE(r.error);
  EXPECT_TRUE(Contains(r.slidesXml, "<slide>\n<title>Slide</title>\n<sound>10</sound>\n</slide>\n"
                                    "<slide>\n<title>Slide</title>\n<sound>10</sound>\n</slide>\n"
                                    "<slide>\n<title>Slide</title>\n<sound>10</sound>\n</slide>\n"
                                    "<slide>\n<title>ok</title>\n"));
}

TEST(SlidesXml, NoSlidesGivesHeadAndEnd) {
  // Masters and page setup alone produce no slide entries.
  const WalkResult r = WalkXml("<Slides><PageSetup/><SlideMaster/><TitleMaster/></Slides>");
  // the player's own windows write in its sans face
  EXPECT_EQ(r.slidesXml, "<?xml version='1.0' encoding='ISO-8859-1' ?>\n"
                         "<Slides faces=\"LiberationSans-Bold LiberationSans-Regular\">\n</Slides>\n");
  EXPECT_EQ(ScriptOf(r, "Slide1.swf"), "<none>") << "no slide movie is written after the walk";
}

// Inside the first slide, the faulty object stops its parent: nothing inside it or after it on
// that slide is written. The error is still reported for the whole walk.
TEST(WalkErrors, ObjectWithoutAttributesEndsItsParentsWalk) {
  const WalkResult r = WalkFixture("walk_errors");
  EXPECT_TRUE(r.error);
  const std::string slide1 = ScriptOf(r, "Slide1.swf");
  EXPECT_TRUE(Contains(slide1, "'before'"));
  EXPECT_FALSE(Contains(slide1, "'inside'"));
  EXPECT_FALSE(Contains(slide1, "'after'"));
  // The levels above go on: the next slide is begun.
  EXPECT_TRUE(Contains(r.slidesXml, "<title>Next</title>"));
}

// In exported-folder mode, an Object without a name attribute is named by its Name child. An Image
// without src uses its Name both as its name and as its source, as in 'first','first'.
TEST(WalkErrors, ReferenceInTheExportedFolderMode) {
  const std::string xml =
      "<Slides><Slide><Name>x</Name><Object name='obj1'><Image src='Images\\\\a.jpg'><Name>pic</Name></Image></Object>"
      "<Object><Name>named</Name><Image><Name>first</Name></Image></Object></Slide></Slides>";
  // Designated initializers set just the mode and leave the other options at their defaults.
  const WalkResult r = WalkXml(xml, {.exportedFolderMode = true});
  ASSERT_FALSE(r.error);
  const std::string s = ScriptOf(r, "Slide1.swf");
  EXPECT_TRUE(Contains(s, "mc = _root.createObject('','obj1',1,0,0);\n"));
  EXPECT_TRUE(Contains(s, "_root.createImage('obj1','pic',0,'Images\\\\a.jpg',0,0,0,0);\n"));
  EXPECT_TRUE(Contains(s, "mc = _root.createObject('','named',2,0,0);\n"));
  EXPECT_TRUE(Contains(s, "_root.createImage('named','first',0,'first',0,0,0,0);\n"));
  // Outside that mode an element without attributes fails.
  EXPECT_TRUE(WalkXml(xml).error);
}

// With totalSlides set to 3, each of the three slides re-reports the range, then its own 1-based
// position, then the status text.
TEST(Progress, EachSlideReportsItsPositionAndStatus) {
  const WalkResult r = WalkFixture("one_master", {.totalSlides = 3});
  const std::vector<std::string> expected = {
      "range 0 3", "position 1", "status Creating Flash presentation", "range 0 3", "position 2",
      "status Creating Flash presentation", "range 0 3", "position 3", "status Creating Flash presentation"};
  EXPECT_EQ(r.portEvents, expected);
}

// The final statement is still emitted for a slide with no animations, with an empty array and no
// push calls.
TEST(Closing, SlideWithoutAnimationsStillTriesToCreateThem) {
  const WalkResult r = WalkFixture("one_master");
  const std::string s = ScriptOf(r, "Slide3.swf");
  // 45 is the exact length of "_root.TryToCreateAnimation(animations,true);\n", newline included.
  EXPECT_EQ(s.substr(s.size() - 45), "_root.TryToCreateAnimation(animations,true);\n");
  EXPECT_FALSE(Contains(s, "animations.push"));
}

// A 200000-character run and 600 animated Objects on one slide test the splitting of long literals
// and the numbering of animations.
TEST(LargeInput, LongRunAndManyAnimationsConvertIntact) {
  const std::string run(200000, 'x');
  std::string xml = "<Slides><Slide><Name>big</Name><Object name='obj1'><Text><Paragraph><Content><Word><ContentWord>" +
                    run + "</ContentWord></Word></Content></Paragraph></Text></Object>";
  for (int i = 0; i < 600; ++i) xml += "<Object name='a" + std::to_string(i) + "'><Animation/></Object>";
  xml += "</Slide></Slides>";
  const WalkResult r = WalkXml(xml);
  ASSERT_FALSE(r.error);
  const std::string s = ScriptOf(r, "Slide1.swf");
  // The run is one literal split into pieces a SWF action can hold.
  const std::size_t begin = s.find("pContent:'") + 10;
  std::string content = s.substr(begin, s.find("'};\n", begin) - begin);
  // The first piece holds exactly 16000 characters and is followed by a ' + ' join. 200000
  // characters give twelve full pieces and one of 8000, so there are twelve joins.
  EXPECT_EQ(content.substr(0, 16000), std::string(16000, 'x'));
  EXPECT_EQ(content.substr(16000, 3), "'+'");
  // With every join removed, the pieces must rebuild the run byte for byte.
  for (std::size_t p; (p = content.find("'+'")) != std::string::npos;) content.erase(p, 3);
  EXPECT_EQ(content, run);
  // Each Object's animation is numbered across the slide (up to animation600), while
  // AnimationOrder restarts at 1 inside each Object.
  EXPECT_TRUE(Contains(s, "animation600 = {mc:mc,AnimationOrder:1,"));
  EXPECT_TRUE(Contains(s, "animations.push(animation1);\n"));
  EXPECT_TRUE(Contains(s, "animations.push(animation600);\n_root.TryToCreateAnimation(animations,true);\n"));
}

// The writer fails only for Slide2.swf and hands back the cause. The error text joins the "Cannot
// create" line and that cause with a newline.
TEST(MovieLayout, AFailedWriteNamesTheFileAndItsCause) {
  WalkOptions options;
  options.writer = [](const std::string& path, std::string_view bytes) -> std::string {
    if (path.ends_with("/Slide2.swf")) return "No space left on device";
    return ReplaceFileContent(path, bytes);
  };
  const WalkResult r = WalkFixture("one_master", options);
  EXPECT_TRUE(r.error);
  EXPECT_EQ(r.errorText, "Cannot create the following file: '" + r.folder + "Slide2.swf'\nNo space left on device");
  // The failed movie is left out of writtenMovies, so the list ends at the last movie that was
  // written.
  EXPECT_EQ(r.writtenMovies.back(), "Slide1.swf");
}

// One Background follows the single slide master, and the second title master is written without
// one.
TEST(MovieLayout, EveryMovieWrittenIsListedForCompression) {
  // One slide master and two title masters: the title masters outnumber the slide masters.
  const WalkResult r = WalkXml(
      "<Slides><SlideMaster/><TitleMaster/><TitleMaster/><Slide><Name>one</Name></Slide></Slides>");
  ASSERT_FALSE(r.error);
  EXPECT_EQ(r.writtenMovies, (std::vector<std::string>{"SlideMaster1.swf", "Background1.swf", "TitleMaster1.swf",
                                                       "TitleMaster2.swf", "Slide1.swf"}));
}

struct SizeCase {
  const char* width;
  const char* height;
  // True when the size must fail the walk with "The slide size " in the text and no movies.
  bool refused;
};

class SlideSize : public testing::TestWithParam<SizeCase> {};

// A movie frame is the slide size in twips, and a SWF rectangle holds at most 2^30 - 1 of them.
TEST_P(SlideSize, SizesAMovieCannotHoldAreRefusedWithAMessage) {
  const SizeCase c = GetParam();
  const WalkResult r = WalkXml(std::string("<Slides><PageSetup><SlideWidth>") + c.width + "</SlideWidth><SlideHeight>" +
                               c.height + "</SlideHeight></PageSetup><Slide><Name>s</Name></Slide></Slides>");
  EXPECT_EQ(r.error, c.refused);
  if (c.refused) {
    EXPECT_TRUE(Contains(r.errorText, "The slide size ")) << r.errorText;
    EXPECT_TRUE(r.movies.empty());
  } else {
    const MovieFile m = ReadMovie(r.folder + "Slide1.swf");
    // Twenty twips per point: the largest accepted 53687091 gives 1073741820, just under 2^30 - 1
    // = 1073741823.
    EXPECT_EQ(m.width, 20 * std::stoll(c.width));
    EXPECT_EQ(m.height, 20 * std::stoll(c.height));
    EXPECT_EQ(m.frameCount, 1) << "the header reads back whole";
  }
}

// 53687092 gives 1073741840, over the limit, and its negative is refused the same way. 2^30
// points, 1e308, 2^63 and 1e999 are refused too, so oversized and out-of-range numbers fail rather
// than wrap.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlideSize,
    testing::Values(SizeCase{"53687091", "540", false}, SizeCase{"720", "53687091", false},
                    SizeCase{"53687092", "540", true}, SizeCase{"720", "-53687092", true},
                    SizeCase{"1073741824", "540", true}, SizeCase{"1e308", "540", true},
                    SizeCase{"720", "9223372036854775808", true}, SizeCase{"720", "1e999", true}));

// Builds open repeated depth times, then inner, then close repeated depth times; the reserve
// avoids regrowing a string of several hundred kilobytes.
std::string Nested(const std::string& open, const std::string& close, int depth, const std::string& inner = "") {
  std::string xml;
  xml.reserve((open.size() + close.size()) * depth + inner.size());
  for (int i = 0; i < depth; ++i) xml += open;
  xml += inner;
  for (int i = 0; i < depth; ++i) xml += close;
  return xml;
}

// 60000 nested elements exceed builder::kMaxElementDepth. The walk must report the limit in its
// message instead of overflowing the stack.
TEST(WalkLimits, DeepNestingEndsTheWalkWithAMessageNotACrash) {
  const WalkResult r = WalkXml("<Slides><Slide><Name>deep</Name>" + Nested("<a>", "</a>", 60000) + "</Slide></Slides>");
  EXPECT_TRUE(r.error);
  EXPECT_EQ(r.errorText, "The structure nests its elements more than " +
                             std::to_string(builder::kMaxElementDepth) + " levels deep.");
}

// 20000 nested Objects fail; 150 fit within the limit together with Slides and Slide.
TEST(WalkLimits, DeeplyNestedObjectsFailAndShallowOnesAreWalked) {
  const WalkResult deep =
      WalkXml("<Slides><Slide><Name>s</Name>" + Nested("<Object name='o'>", "</Object>", 20000) + "</Slide></Slides>");
  EXPECT_TRUE(deep.error);

  // Slides, Slide and 150 objects stay within the limit.
  const WalkResult shallow =
      WalkXml("<Slides><Slide><Name>s</Name>" + Nested("<Object name='o'>", "</Object>", 150) + "</Slide></Slides>");
  ASSERT_FALSE(shallow.error) << shallow.errorText;
  // The loop adds 148 ".o", so the owner has 149 names: those of the Objects around the innermost
  // one, which itself gets index 1.
  std::string owner = "o";
  for (int i = 1; i < 149; ++i) owner += ".o";
  EXPECT_TRUE(Contains(ScriptOf(shallow, "Slide1.swf"), "mc = _root.createObject('" + owner + "','o',1,0,0);\n"));
}

// A title buried under 100000 elements inside Name is still read whole.
TEST(WalkLimits, ADeeplyNestedTitleIsRead) {
  const WalkResult r =
      WalkXml("<Slides><Slide><Name>" + Nested("<b>", "</b>", 100000, "deep title") + "</Name></Slide></Slides>");
  EXPECT_TRUE(Contains(r.slidesXml, "<title>deep title</title>")) << r.slidesXml.substr(0, 200);
}

// Within one AutoShape, a later BackgroundStyle keeps the color from an earlier one, so both
// background lines carry 0xFF0000. The next AutoShape starts with an empty color. Both Tickness
// and Thickness set the dash, and without either it is Solid.
TEST(AutoShape, FillValuesLastThroughTheElementAndTheDashWordIsReadUnderBothNames) {
  const WalkResult r = WalkXml(
      "<Slides><Slide><Name>s</Name>"
      "<AutoShape><BackgroundStyle><Type>FillSolid</Type><BackgroundColor>0xFF0000</BackgroundColor></BackgroundStyle>"
      "<BackgroundStyle><Type>FillSolid</Type></BackgroundStyle><Tickness>Dash</Tickness></AutoShape>"
      "<AutoShape><BackgroundStyle><Type>FillSolid</Type></BackgroundStyle><Thickness>RoundDot</Thickness></AutoShape>"
      "<AutoShape/></Slide></Slides>");
  ASSERT_FALSE(r.error);
  const std::string s = ScriptOf(r, "Slide1.swf");
  EXPECT_TRUE(Contains(s, "background = {Type:'FillSolid',BackgroundColor:'0xFF0000'};\n"
                          "background = {Type:'FillSolid',BackgroundColor:'0xFF0000'};\n"
                          "_root.createAutoShape('','','0','0','0','0','0','0','Rectangle',background,100,'','Dash',"))
      << s;
  EXPECT_TRUE(Contains(s, "background = {Type:'FillSolid',BackgroundColor:''};\n"
                          "_root.createAutoShape('','','0','0','0','0','0','0','Rectangle',background,100,'','RoundDot',"))
      << s;
  EXPECT_TRUE(Contains(s, "background,100,'','Solid',")) << "the default";
}

// A picture of the Images folder is loaded through a movie of its own, made once however often it
// is shown; a path elsewhere, a link in a picture's place or a file that is no picture stays as named.
TEST(Pictures, EachPictureOfTheImagesFolderIsShownThroughAMovieMadeOnce) {
  // a PNG's signature and header: 4 x 3 pixels
  const std::string png("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x04\x00\x00\x00\x03\x08\x06\x00\x00\x00",
                        29);
  std::map<std::string, int> writes;
  WalkOptions options;
  // Pictures are placed before the walk. a.png, b.JPG and outside.png carry the picture bytes,
  // text.png does not, and link.png is a symlink to outside.png.
  options.prepare = [&](const std::string& folder) {
    std::filesystem::create_directories(folder + "Images");
    for (const char* name : {"Images/a.png", "Images/b.JPG", "outside.png"}) std::ofstream(folder + name) << png;
    std::ofstream(folder + "Images/text.png") << "not a picture";
    std::filesystem::create_symlink(folder + "outside.png", folder + "Images/link.png");
  };
  // Writes are counted by the last path segment, so a movie written under Images is counted by its
  // own file name.
  options.writer = [&](const std::string& path, std::string_view bytes) {
    ++writes[path.substr(path.rfind('/') + 1)];
    return ReplaceFileContent(path, bytes);
  };
  const auto image = [](const char* src) {
    return std::string("<Image src='") + src + "'><Name>p</Name><Width>8</Width><Height>6</Height></Image>";
  };
  // a.png is shown three times (two Images and one picture fill), so the walk must still write its
  // movie only once.
  const WalkResult r = WalkXml(
      "<Slides><Slide><Name>s</Name>" + image("Images\\\\a.png") + image("Images\\\\a.png") +
      "<AutoShape><BackgroundStyle><Type>FillPicture</Type><src>Images\\\\a.png</src></BackgroundStyle></AutoShape>" +
      image("Images\\\\b.JPG") + image("Images\\\\missing.png") + image("Images\\\\..\\\\outside.png") +
      image("outside.png") + image("Images\\\\link.png") + image("Images\\\\text.png") + "</Slide></Slides>",
      options);
  ASSERT_FALSE(r.error) << r.errorText;
  const std::string s = ScriptOf(r, "Slide1.swf");
  // Only a.png and b.JPG are shown through their .swf movies. The missing file, the path leaving
  // Images, the path outside Images, the link and the non-picture keep their names as given.
  for (const char* shown : {"'Images\\\\a.png.swf',0,0,8,6", "src:'Images\\\\a.png.swf'", "'Images\\\\b.JPG.swf'",
                            "'Images\\\\missing.png'", "'Images\\\\..\\\\outside.png'", "'outside.png'",
                            "'Images\\\\link.png'", "'Images\\\\text.png'"})
    EXPECT_TRUE(Contains(s, shown)) << shown << "\n" << s;
  EXPECT_EQ(writes["a.png.swf"], 1);
  EXPECT_EQ(writes["b.JPG.swf"], 1);
  for (const char* none : {"missing.png.swf", "outside.png.swf", "link.png.swf", "text.png.swf"})
    EXPECT_EQ(writes.count(none), 0u) << none;
  // A version-8 movie framed at the picture's 4 x 3 pixels, 20 twips each. Its tag codes define a
  // bitmap (21), a shape (2), place it (26), then show the frame and end.
  const MovieFile movie = ReadMovie(r.folder + "Images/a.png.swf");
  EXPECT_EQ(movie.version, 8);
  EXPECT_EQ(movie.width, 4 * 20);
  EXPECT_EQ(movie.height, 3 * 20);
  EXPECT_EQ(movie.tags, (std::vector<int>{21, 2, 26, 1, 0}));
}

// Every movie's script and slides.xml against the reviewed texts in golden/<fixture>/.
// TAVELO_UPDATE_GOLDEN=1 rewrites them.
class GoldenScripts : public testing::TestWithParam<const char*> {};

// Each movie's script is compared as <name>.as, where substr drops the four characters of ".swf".
// movies.txt keeps the writing order. With TAVELO_UPDATE_GOLDEN set, the files are rewritten
// before the comparison, so that run passes by construction.
TEST_P(GoldenScripts, MatchTheReviewedTexts) {
  const std::string fixture = GetParam();
  const WalkResult r = WalkFixture(fixture);
  ASSERT_FALSE(r.error);
  const std::string golden = std::string(TAVELO_SOURCE_DIR) + "/tests/builder/golden/" + fixture + "/";
  std::vector<std::pair<std::string, std::string>> files = {{"slides.xml", r.slidesXml}};
  std::string order;
  for (const auto& [movie, script] : r.movies) {
    files.emplace_back(movie.substr(0, movie.size() - 4) + ".as", script);
    order += movie + "\n";
  }
  files.emplace_back("movies.txt", order);
  if (std::getenv("TAVELO_UPDATE_GOLDEN")) {
    fs::create_directories(golden);
    for (const auto& [name, text] : files) std::ofstream(golden + name, std::ios::binary) << text;
  }
  for (const auto& [name, text] : files) EXPECT_EQ(text, ReadFile(golden + name)) << golden + name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GoldenScripts,
                         testing::Values("one_master", "two_masters", "no_slide_master", "no_title_master",
                                         "elements", "escaping"));

// A run's font reaches the player as the shipped face the system draws it with, else as written.
struct FontCase {
  const char* font;
  // Empty means the system finds no match for the font.
  const char* systemFamily;  // what the system's match answers
  const char* playerFont;
  bool fallbackFaces;  // the player loads its fallback faces for it
  const char* faceFile;  // the file of the face it is drawn with
};

class RunFonts : public testing::TestWithParam<FontCase> {};

// Both words name the same font, yet the query must run once, so answers are cached by font name
// within a walk.
TEST_P(RunFonts, FollowTheSystemsMatchWhereThePlayerShipsTheFace) {
  const FontCase c = GetParam();
  int asked = 0;
  WalkOptions options;
  options.fontFamily = [&](const std::string& font) {
    ++asked;
    return font == c.font ? std::string(c.systemFamily) : std::string();
  };
  const std::string word = std::string("<Word><Font>") + c.font + "</Font><ContentWord>x</ContentWord></Word>";
  const WalkResult r = WalkXml("<Slides><Slide><Name>s</Name><Text><Paragraph><Content>" + word + word +
                               "</Content></Paragraph></Text></Slide></Slides>",
                               options);
  ASSERT_FALSE(r.error);
  const std::string s = ScriptOf(r, "Slide1.swf");
  EXPECT_TRUE(Contains(s, std::string("word = {pFont:'") + c.playerFont + "',")) << s;
  EXPECT_EQ(asked, 1) << "each name is asked about once";
  EXPECT_EQ(Contains(r.slidesXml, "<Slides fonts=\"fallback\""), c.fallbackFaces) << r.slidesXml;
  const std::size_t head = r.slidesXml.find("faces=\"");
  ASSERT_NE(head, std::string::npos) << r.slidesXml;
  // Padding the faces list with spaces makes Contains match whole file names only. 7 is the length
  // of faces=".
  const std::string faces = " " + r.slidesXml.substr(head + 7, r.slidesXml.find('"', head + 7) - head - 7) + " ";
  EXPECT_TRUE(Contains(faces, std::string(" ") + c.faceFile + " ")) << faces;
}

// The player font becomes the system family only where the player ships that family's face.
// Otherwise, as with Gelasio or an empty answer, the written name stays and the player draws it
// with one of its own faces.
INSTANTIATE_TEST_SUITE_P(
    Table, RunFonts,
    testing::Values(FontCase{"Georgia", "DejaVu Serif", "DejaVu Serif", true, "DejaVuSerif"},
                    FontCase{"Luxi Sans", "DejaVu Sans", "DejaVu Sans", true, "DejaVuSans"},
                    FontCase{"Arial", "Liberation Sans", "Liberation Sans", false, "LiberationSans-Regular"},
                    FontCase{"Calibri", "Carlito", "Carlito", false, "TaveloSans-Regular"},
                    FontCase{"Arial Narrow", "Liberation Sans Narrow", "Liberation Sans Narrow", true,
                             "LiberationSansNarrow-Regular"},
                    // the system has a face the player does not ship: the player's own choice
                    FontCase{"Georgia", "Gelasio", "Georgia", false, "LiberationSerif-Regular"},
                    FontCase{"Tahoma", "", "Tahoma", false, "LiberationSans-Regular"},
                    FontCase{"Consolas", "", "Consolas", false, "LiberationMono-Regular"},
                    FontCase{"Cambria Math", "", "Cambria Math", false, "TaveloSerif-Regular"}));

// The office's widths: a 600-dpi layout, the font's height rounded to hundredths of a millimetre and
// then to whole pixels, each advance (kerning included) to whole pixels. LibreOffice 7.4 sets forty
// "m"s of Liberation Sans (1706 of 2048 units) at 10 points 40 x 69 pixels wide (276.0 points), where
// their exact advances make 333.2. The player sets them 16 times larger, in whole pixels there.
TEST(OfficeWidths, RunsInWholePixelsOfTheOfficesLayoutAndOfThePlayers) {
  struct Case {
    // Advance widths in font units, one per character, kerning already applied.
    std::vector<long> units;
    int unitsPerEm;
    double points;
    // Expected widths in points: office ones in 600-dpi pixels of 0.12 point (72 / 600), player
    // ones in sixteenths of a point.
    double office;
    double player;
  } cases[] = {
      {{1706}, 2048, 10, 69 * 0.12, 133 / 16.0},         // 353 hundredths, 83 pixels; 160 pixels
      {{1139}, 2048, 14, 65 * 0.12, 125 / 16.0},         // 494 hundredths, 117 pixels; 224 pixels
      {{1706}, 2048, 44, 306 * 0.12, 586 / 16.0},        // 1552 hundredths, 367 pixels; 704 pixels
      {{1024}, 2048, 13.5, 56 * 0.12, 108 / 16.0},       // 476 hundredths, 112 pixels; 216 pixels
      {{1366 - 152, 1366}, 2048, 18, (89 + 100) * 0.12, (171 + 192) / 16.0},  // a kerned pair
      {{569, 569}, 2048, 12, (28 + 28) * 0.12, (53 + 53) / 16.0},
      {{}, 2048, 12, 0, 0},
      {{1000}, 0, 12, 0, 0},
      {{1000}, 2048, 0, 0, 0},
      {{1000}, 2048, -12, 0, 0},
      {{1000}, 2048, std::numeric_limits<double>::quiet_NaN(), 0, 0},
  };
  // First case: 10 points is 352.8 hundredths of a millimetre, rounded to 353, which is 83 pixels
  // at 600 dpi. The advance, 1706 / 2048 x 83 = 69.1, becomes 69, giving 8.28 points. The player's
  // 160 pixels give 133.3, rounded to 133, so 133 / 16. Empty runs, zero units per em, and zero,
  // negative or NaN sizes give 0.
  for (const Case& c : cases) {
    EXPECT_NEAR(builder::OfficeRunWidth(c.units, c.unitsPerEm, c.points), c.office, 1e-9)
        << c.points << " points, " << c.units.size() << " characters";
    EXPECT_NEAR(builder::PlayerRunWidth(c.units, c.unitsPerEm, c.points), c.player, 1e-9)
        << c.points << " points, " << c.units.size() << " characters";
  }
}

// A paragraph says how many times as wide as the player's the office sets its runs in the faces the
// player ships (read from the system); runs in other faces, or with characters a fallback face
// draws, count for nothing.
TEST(OfficeWidths, ParagraphsSayHowMuchWiderTheOfficeSetsThem) {
  // Every run is 14 points so the widths match the worked numbers of the first case.
  const auto run = [](const char* font, const char* content) {
    return std::string("<Word><Font>") + font + "</Font><Size>14</Size><ContentWord>" + content + "</ContentWord></Word>";
  };
  // pWiden is the office width over the player's: 62.64 / 62.375 = 1.00425 for "sceptical?".
  struct Case {
    std::string words;
    const char* widen;  // nullptr: none
  } cases[] = {
      // 14-point "sceptical?" in Liberation Sans: 522 pixels of 600 dpi (62.64 points), 998 of the
      // player's sixteenths (62.375)
      {run("Arial", "sceptical?"), ",pWiden:1.00425};"},
      {run("Arial", "scep\\n\\ttical?"), ",pWiden:1.00425};"},  // breaks and tabs draw nothing
      {run("Tahoma", "longer text in a face the player does not ship") + run("Arial", "sceptical?"), ",pWiden:1.00425};"},
      {run("Arial", "sceptical \xE4\xB8\xAD"), nullptr},
      {run("Tahoma", "sceptical?"), nullptr},
  };
  // Only Arial maps to a shipped face (Liberation Sans). Tahoma runs do not count, and adding one
  // leaves the ratio unchanged.
  for (const Case& c : cases) {
    WalkOptions options;
    options.fontFamily = [](const std::string& font) {
      return font == "Arial" ? std::string("Liberation Sans") : std::string();
    };
    const WalkResult r = WalkXml("<Slides><Slide><Name>s</Name><Text><Paragraph><Content>" + c.words +
                                     "</Content></Paragraph></Text></Slide></Slides>",
                                 options);
    ASSERT_FALSE(r.error) << r.errorText;
    const std::string s = ScriptOf(r, "Slide1.swf");
    // With no countable run, as with a fallback character or only Tahoma, pWiden is left out.
    if (c.widen) EXPECT_TRUE(Contains(s, c.widen)) << c.words << "\n" << s;
    else EXPECT_FALSE(Contains(s, "pWiden")) << c.words << "\n" << s;
  }
}

// The player lays a Text's lines out at the frame's exact width where the Text gives one beside its
// whole-point Width; one that is not a number, or is not that Width rounded, is left aside.
TEST(OfficeWidths, TextsGiveThePlayerTheFramesExactWidth) {
  // ExactWidth is used only when it is a number that rounds to Width, in either element order.
  // 619.4701 rounds to 619 and is kept, while 620.2 and -619 fall back to Width. A non-numeric
  // Width is passed as written.
  struct Case {
    const char* values;
    const char* width;  // as createText gets it
  } cases[] = {
      {"<Width>619</Width><ExactWidth>619.4701</ExactWidth>", "'619.4701'"},
      {"<ExactWidth>428.91</ExactWidth><Width>429</Width>", "'428.91'"},
      {"<Width>619</Width>", "'619'"},
      {"<Width>619</Width><ExactWidth>wide</ExactWidth>", "'619'"},
      {"<Width>619</Width><ExactWidth>620.2</ExactWidth>", "'619'"},
      {"<Width>619</Width><ExactWidth>-619</ExactWidth>", "'619'"},
      {"<Width>narrow</Width><ExactWidth>619.4</ExactWidth>", "'narrow'"},
  };
  for (const Case& c : cases) {
    const WalkResult r = WalkXml(std::string("<Slides><Slide><Name>s</Name><Text><Name>t</Name><PosX>1</PosX><PosY>2</PosY>") +
                                 c.values + "<Height>40</Height></Text></Slide></Slides>");
    ASSERT_FALSE(r.error) << r.errorText;
    const std::string s = ScriptOf(r, "Slide1.swf");
    EXPECT_TRUE(Contains(s, std::string("_root.createText('','t',0,'1','2',") + c.width + ",'40',")) << c.values << "\n" << s;
  }
}

// The player sets a Text's lines from the side of its box the frame anchors them to: the top or the
// bottom where the Text says so, its middle otherwise (no word given, or one it does not know).
TEST(OfficeWidths, TextsGiveThePlayerTheSideTheirLinesStartFrom) {
  // Only msoAnchorTop and msoAnchorBottom add a side argument. Middle, a missing anchor or any
  // other text, including quote-bearing text, leave createText's arguments ending at paragraphs.
  struct Case {
    const char* values;
    const char* tail;  // how createText's arguments end
  } cases[] = {
      {"<VerticalAnchor>msoAnchorTop</VerticalAnchor>", "paragraphs,'top');"},
      {"<ExactWidth>619.4</ExactWidth><VerticalAnchor>msoAnchorBottom</VerticalAnchor>", "paragraphs,'bottom');"},
      {"", "paragraphs);"},
      {"<VerticalAnchor>msoAnchorMiddle</VerticalAnchor>", "paragraphs);"},
      {"<VerticalAnchor>');evil('</VerticalAnchor>", "paragraphs);"},
  };
  for (const Case& c : cases) {
    const WalkResult r = WalkXml(std::string("<Slides><Slide><Name>s</Name><Text><Name>t</Name><PosX>1</PosX><PosY>2</PosY>"
                                             "<Width>619</Width><Height>40</Height><SpaceWithin>1</SpaceWithin>") +
                                 c.values + "</Text></Slide></Slides>");
    ASSERT_FALSE(r.error) << r.errorText;
    const std::string s = ScriptOf(r, "Slide1.swf");
    EXPECT_TRUE(Contains(s, std::string("ruler,tabStopLeft,") + c.tail)) << c.values << "\n" << s;
  }
}

// slides.xml names the files of the faces the player draws a presentation's text with, for the
// page to load only those: the runs' faces at their weights and slants, the faces of bullets and
// page numbers, and the player's own sans face for its windows.
TEST(SlidesXml, NamesTheFacesItsTextIsDrawnWith) {
  // Bold and Italic take the word as written; the cases show "True", "-1", "1" and "true" all read
  // as set.
  const auto run = [](const char* font, const char* bold, const char* italic) {
    return std::string("<Word><Font>") + font + "</Font><Bold>" + bold + "</Bold><Italic>" + italic +
           "</Italic><ContentWord>x</ContentWord></Word>";
  };
  // Each bullet uses the character code 8226; only its type and font vary.
  const auto bullet = [](const char* type, const char* font) {
    return std::string("<Bullet><BulletType>") + type + "</BulletType><BulletCharacter>8226</BulletCharacter><BulletFont>" +
           font + "</BulletFont></Bullet>";
  };
  // faces is the exact list slides.xml must carry, in name order.
  struct Case {
    const char* name;
    std::string slide;
    const char* faces;
  } cases[] = {
      {"runs", "<Object name='o'><Text><Paragraph><Content>" + run("Times New Roman", "True", "False") + run("Courier New", "-1", "1") +
                   run("Verdana", "False", "true") + "</Content></Paragraph></Text></Object>",
       "LiberationMono-BoldItalic LiberationSans-Bold LiberationSans-Italic "
       "LiberationSans-Regular LiberationSerif-Bold TaveloSerif-Regular"},
      {"a number in its paragraph's first face",
       "<Object name='o'><Text><Paragraph><Content>" + run("Cambria", "True", "True") + run("Arial", "False", "False") + "</Content>" +
           bullet("ppBulletNumbered", "Courier New") + "</Paragraph></Text></Object>",
       "LiberationSans-Bold LiberationSans-Regular TaveloSerif-BoldItalic TaveloSerif-Regular"},
      {"a symbol in its own face, a symbol font's as a look-alike",
       "<Object name='o'><Text><Paragraph><Content>" + run("Calibri", "True", "False") + "</Content>" +
           bullet("ppBulletUnnumbered", "Courier New") + "</Paragraph><Paragraph><Content>" +
           run("Calibri", "True", "False") + "</Content>" + bullet("ppBulletUnnumbered", "Wingdings") +
           "</Paragraph></Text></Object>",
       "LiberationMono-Regular LiberationSans-Bold LiberationSans-Regular TaveloSans-Bold "
       "TaveloSerif-Regular"},
      {"a page number", "<PageNumber-temp><Font>Georgia</Font><Bold>1</Bold><Italic>0</Italic></PageNumber-temp>",
       "LiberationSans-Bold LiberationSans-Regular LiberationSerif-Bold TaveloSerif-Regular"},
  };
  // Each case adds a second slide after one that shows the slide master. The list must therefore
  // contain the faces of the master's Caladea run as well as the case's own.
  for (const Case& c : cases) {
    WalkOptions options;
    options.fontFamily = [](const std::string&) { return std::string(); };
    // a face used only on the master (Caladea) counts too
    const WalkResult r = WalkXml("<Slides><SlideMaster><Object name='m'><Text><Paragraph><Content>" +
                                     run("Caladea", "False", "False") + "</Content></Paragraph></Text></Object>"
                                     "</SlideMaster><Slide><Name>s</Name><DisplayMaster>SlideMaster1</DisplayMaster>"
                                     "</Slide><Slide><Name>t</Name>" + c.slide + "</Slide></Slides>",
                                 options);
    ASSERT_FALSE(r.error) << r.errorText;
    EXPECT_TRUE(Contains(r.slidesXml, std::string("<Slides faces=\"") + c.faces + "\">")) << c.name << "\n" << r.slidesXml;
  }
}
