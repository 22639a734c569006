// The per-shape exporter through exportXML over in-memory decks: every shape kind's elements
// against goldens, and the faults it must not have (pictures taken from the wrong page, renders
// drawn from a stale clipboard, sounds saved under another format's name).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "office/memory/DeckBuilder.h"
#include "exportctl/ExportMembers.h"
#include "office/memory/MemoryBackend.h"
#include "MemoryExporter.h"
#include "exportctl/StructureDocument.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;
using namespace tavelo::office;
using namespace tavelo::office::memory;

namespace {

using Exporter = exporttest::MemoryExporter;

class ShapeExport : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = testfiles::FreshFolder("shape_export", ::testing::UnitTest::GetInstance()->current_test_info()->name());
    source = (dir / "in/deck.ppt").string();
    fs::create_directories(dir / "in");
    fs::create_directories(dir / "media");
    testfiles::WriteAll(source, "presentation");
  }

  // Exports deck and answers structure.xml as text, the export folder shown as $EXPORT/.
  std::string Export(const DeckData& deck) {
    backend->AddDeck(source, deck);
    control.pptApplication = StartApplication(backend);
    control.pptApplication.Presentations().Open(source, msoFalse, msoFalse, msoTrue);
    std::string file = source, destination = (dir / "out").string() + "/", type = "false";
    fs::create_directories(destination);
    control.exportXML(file, destination, type);
    exportFolder = destination;
    pugi::xml_document doc;
    if (!tavelo::structure::LoadStructure(exportFolder + "structure.xml", doc)) return "no structure.xml";
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_indent | pugi::format_no_declaration);
    std::string text = out.str();
    for (std::size_t at; (at = text.find(exportFolder)) != std::string::npos;)
      text.replace(at, exportFolder.size(), "$EXPORT/");
    return text;
  }

  std::string Media(const std::string& name, const std::string& bytes) {
    const std::string path = (dir / "media" / name).string();
    testfiles::WriteAll(path, bytes);
    return path;
  }

  // The colour of a picture's pixel, as ImageMagick reads it ("srgb(255,0,0)" and the like).
  static std::string PixelOf(const std::string& jpeg, int x, int y) {
    const std::string command = "convert '" + jpeg + "' -format '%[fx:int(255*p{" + std::to_string(x) + "," +
                                std::to_string(y) + "}.r)],%[fx:int(255*p{" + std::to_string(x) + "," +
                                std::to_string(y) + "}.g)],%[fx:int(255*p{" + std::to_string(x) + "," +
                                std::to_string(y) + "}.b)]' info:";
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return {};
    char buffer[64] = {};
    std::string text;
    while (std::fgets(buffer, sizeof buffer, p)) text += buffer;
    ::pclose(p);
    return text;
  }
  static bool Near(const std::string& rgb, int r, int g, int b) {
    int cr = -1, cg = -1, cb = -1;
    if (std::sscanf(rgb.c_str(), "%d,%d,%d", &cr, &cg, &cb) != 3) return false;
    return std::abs(cr - r) < 40 && std::abs(cg - g) < 40 && std::abs(cb - b) < 40;
  }

  fs::path dir;
  std::string source, exportFolder;
  std::shared_ptr<MemoryBackend> backend = std::make_shared<MemoryBackend>();
  Exporter control;
};

FontData Font(const std::string& name, float size, int bold, int italic, int underline, OleColor color) {
  FontData f;
  f.name = name;
  f.size = size;
  f.bold = bold;
  f.italic = italic;
  f.underline = underline;
  f.color = color;
  return f;
}

RunData Link(const std::string& text, const std::string& address, const std::string& subAddress = {}) {
  RunData run = Run(text);
  run.actions[0].action = ppActionHyperlink;
  run.actions[0].address = address;
  run.actions[0].subAddress = subAddress;
  return run;
}

ParagraphData Paragraph(std::vector<RunData> runs) {
  ParagraphData p;
  p.runs = std::move(runs);
  return p;
}

ShapeData TextWith(const std::string& name, std::vector<ParagraphData> paragraphs) {
  ShapeData shape = TextBox(name, 100, 100, 300, 120, "");
  shape.textFrame->paragraphs = std::move(paragraphs);
  shape.textFrame->boundWidth = 200;
  shape.textFrame->boundHeight = 40;
  return shape;
}

struct GoldenCase {
  const char* name;
  std::function<DeckData(ShapeExport&)> deck;
};

// The cases, each a small deck whose structure.xml is compared whole with its golden.
class Golden : public ShapeExport, public ::testing::WithParamInterface<GoldenCase> {
 public:
  std::string MediaPath(const std::string& name, const std::string& bytes) { return Media(name, bytes); }
};

const std::string kWav = std::string("RIFF\x24\0\0\0WAVEfmt ", 16);

const GoldenCase kCases[] = {
    // Object numbering and wrappers: master shapes stand alone, slide shapes wrapped; the text
    // wrapper's number is the next shape's Object name.
    {"numbering",
     [](ShapeExport&) {
       DeckBuilder deck("/in/deck.ppt");
       deck.Add(deck.SlideMaster(), AutoShape("Master Rect", 0, 500, 720, 40));
       deck.Add(deck.SlideMaster(), TextBox("Number", 650, 500, 60, 30, "\u2039#\u203A"));
       deck.Add(deck.SlideMaster(), TextBox("Footer", 10, 500, 200, 30, "Footer"));
       SlideData& s = deck.AddSlide(ppLayoutBlank);
       ShapeData& red = deck.Add(s, AutoShape("Red", 100, 200, 200, 100));
       red.fill.foreColor = RGB(255, 0, 0);
       red.fill.transparency = 0.25f;
       deck.Add(s, AutoShape("Oval", 400, 200, 100, 100, msoShapeOval));
       ShapeData& animated = deck.Add(s, AutoShape("Animated", 10, 10, 50, 50));
       animated.animation.animate = msoTrue;
       animated.animation.animationOrder = 2;
       animated.animation.entryEffect = 3329;  // ppEffectFlyFromLeft
       animated.animation.advanceMode = ppAdvanceOnTime;
       animated.animation.advanceTime = 2.5f;
       return deck.Build();
     }},
    // Groups and tables recurse, their members numbered on from the group's Object.
    {"groups",
     [](ShapeExport&) {
       DeckBuilder deck("/in/deck.ppt");
       SlideData& s = deck.AddSlide(ppLayoutBlank);
       deck.Add(s, Group("Group 1", {AutoShape("Inner A", 10, 10, 50, 50),
                                     Group("Group 2", {AutoShape("Inner B", 100, 10, 50, 50),
                                                       Picture("Inner Picture", 200, 10, 80, 60, RGB(0, 255, 0))})}));
       deck.Add(s, Group("Table 2", {TextBox("Cell 1", 10, 300, 100, 30, "a"), TextBox("Cell 2", 110, 300, 100, 30, "b")},
                         msoTable));
       return deck.Build();
     }},
    // Word runs with every font attribute, hyperlinks (address, sub-address), leading and double
    // spaces, an empty paragraph, a paragraph and a text ending in a line break (each keeps its
    // empty line: a space after the break), and spaces before an underlined run staying plain.
    {"words",
     [](ShapeExport&) {
       DeckBuilder deck("/in/deck.ppt");
       SlideData& s = deck.AddSlide(ppLayoutBlank);
       FontData plain;
       deck.Add(s, TextWith("Runs", {Paragraph({Run("one two ", plain), Run("three", Font("Arial", 18, 0, 0, 0, RGB(255, 0, 0)))}),
                                    Paragraph({Run("  lead  two", plain), Run(" big", Font("Times", 32, -1, -1, -1, RGB(0, 0, 255)))}),
                                    Paragraph({Run("", plain)}),
                                    Paragraph({Run("see ", plain), Link("site", "http://example.org/"), Run(" or ", plain),
                                               Link("slide", "http://x/", "5,5,Next")}),
                                    Paragraph({Run("broken\v", plain)}),
                                    Paragraph({Run("it's\tend\v", plain)}),
                                    Paragraph({Run("the book  ", plain), Run("Elements", Font("Arial", 18, 0, 0, -1, RGB(0, 0, 0)))})}));
       return deck.Build();
     }},
    // Bullets (symbol, number, picture) with each paragraph's own spacing, bullet type and direction.
    {"bullets",
     [](ShapeExport&) {
       DeckBuilder deck("/in/deck.ppt");
       SlideData& s = deck.AddSlide(ppLayoutBlank);
       ParagraphData symbol = Paragraph({Run("symbol")});
       symbol.format.bullet.visible = msoTrue;
       symbol.format.bullet.type = ppBulletUnnumbered;
       symbol.format.bullet.character = 8226;
       symbol.format.bullet.font.name = "Symbol";
       symbol.format.bullet.font.color = RGB(0, 128, 0);
       symbol.format.spaceBefore = 6;
       symbol.format.textDirection = ppDirectionRightToLeft;  // said on it alone
       ParagraphData number = Paragraph({Run("number")});
       number.format.bullet.visible = msoTrue;
       number.format.bullet.type = ppBulletNumbered;
       number.format.bullet.style = 7;  // ppBulletRomanUCPeriod
       number.format.bullet.startValue = 3;
       number.format.bullet.relativeSize = 0.75f;
       number.format.spaceWithin = 1.5f;
       number.format.alignment = ppAlignCenter;
       number.format.indentLevel = 2;
       ParagraphData picture = Paragraph({Run("picture")});
       picture.format.bullet.visible = msoTrue;
       picture.format.bullet.type = ppBulletPicture;
       picture.format.spaceAfter = 12;
       picture.format.alignment = 99;  // no word: keeps the previous paragraph's
       deck.Add(s, TextWith("Bullets", {symbol, number, picture}));
       return deck.Build();
     }},
    // Ruler levels, left tab stops (others left out) and the default spacing.
    {"tabs",
     [](ShapeExport&) {
       DeckBuilder deck("/in/deck.ppt");
       SlideData& s = deck.AddSlide(ppLayoutBlank);
       ShapeData text = TextWith("Tabs", {Paragraph({Run("a\tb")})});
       text.textFrame->ruler.levels[0] = {0, 18};
       text.textFrame->ruler.levels[1] = {18.5f, 36};
       text.textFrame->ruler.tabStops = {{ppTabStopLeft, 36}, {ppTabStopRight, 144}, {ppTabStopLeft, 200.25f}};
       text.textFrame->ruler.defaultSpacing = 54;
       deck.Add(s, text);
       return deck.Build();
     }},
    // Adjustments, flips, rotation, and a kind without a word written as its number; a shape that
    // casts a sharp shadow comes as the office's picture with its text above it; one whose shadow
    // has nothing to fall from (no fill, no line) or is blurred, as the player draws it, the blurred
    // one with its shadow's colour, offsets, transparency and blur.
    {"adjustments",
     [](ShapeExport&) {
       DeckBuilder deck("/in/deck.ppt");
       SlideData& s = deck.AddSlide(ppLayoutBlank);
       ShapeData& rounded = deck.Add(s, AutoShape("Rounded", 10, 10, 100, 50, msoShapeRoundedRectangle));
       rounded.adjustments = {0.25f};
       ShapeData& arrow = deck.Add(s, AutoShape("Arrow", 150, 10, 100, 50, msoShapeRightArrow));
       arrow.adjustments = {0.5f, 0.375f};
       arrow.horizontalFlip = msoTrue;
       arrow.rotation = 30;
       ShapeData& odd = deck.Add(s, AutoShape("Odd", 300, 10, 100, 50, 150));
       odd.verticalFlip = msoTrue;
       ShapeData& dashed = deck.Add(s, AutoShape("Dashed", 450, 10, 100, 50));
       dashed.line.dashStyle = msoLineDash;
       dashed.line.weight = 2.5f;
       dashed.fill.visible = msoFalse;
       dashed.line.visible = msoFalse;
       dashed.shadow.visible = msoTrue;
       deck.Add(s, AutoShape("Shadowed", 600, 10, 100, 50)).shadow.visible = msoTrue;
       ShapeData& blurred = deck.Add(s, AutoShape("Blurred", 600, 100, 100, 50));
       blurred.shadow.visible = msoTrue;
       blurred.shadow.blur = 4;
       blurred.shadow.foreColor = RGB(0, 0, 0x80);
       blurred.shadow.offsetX = -1.5f;
       blurred.shadow.offsetY = 3;
       blurred.shadow.transparency = 0.25f;
       return deck.Build();
     }},
    // Connectors with their ends, lines with arrowheads and dashes, an invisible line.
    {"lines",
     [](ShapeExport&) {
       DeckBuilder deck("/in/deck.ppt");
       SlideData& s = deck.AddSlide(ppLayoutBlank);
       ShapeData& elbow = deck.Add(s, Connector("Elbow", 10, 400, 200, 50, msoConnectorElbow));
       elbow.line.endArrowheadStyle = msoArrowheadTriangle;
       elbow.line.endArrowheadLength = msoArrowheadLong;
       elbow.adjustments = {0.5f};
       deck.Add(s, Connector("Curve", 10, 300, 200, 50, msoConnectorCurve));
       ShapeData& line = deck.Add(s, LineShape("Line", 10, 470, 300, 0));
       line.line.dashStyle = msoLineLongDashDot;
       line.line.beginArrowheadStyle = msoArrowheadOval;
       line.line.beginArrowheadWidth = msoArrowheadNarrow;
       line.line.weight = 3;
       line.line.foreColor = RGB(0, 0, 255);
       line.verticalFlip = msoTrue;
       ShapeData& hidden = deck.Add(s, LineShape("Hidden", 10, 500, 300, 0));
       hidden.line.visible = msoFalse;
       return deck.Build();
     }},
    // Pictures rendered before the export, taken by page and id (two "Picture 2" on two slides),
    // and an embedded object rendered by the exporter.
    {"pictures",
     [](ShapeExport&) {
       DeckBuilder deck("/in/deck.ppt");
       deck.Add(deck.SlideMaster(), Picture("Logo", 600, 10, 100, 50, RGB(0, 0, 255)));
       SlideData& one = deck.AddSlide(ppLayoutBlank);
       deck.Add(one, Picture("Picture 2", 10, 10, 36, 144, RGB(255, 0, 0)));
       SlideData& two = deck.AddSlide(ppLayoutBlank);
       deck.Add(two, Picture("Picture 2", 20, 20, 100, 100, RGB(0, 255, 0)));
       deck.Add(two, ObjectShape("Object 3", msoEmbeddedOLEObject, 200, 200, 120, 90, RGB(255, 255, 0)));
       deck.Add(two, Placeholder(ppPlaceholderBody, "Picture Placeholder 4", 400, 200, 100, 80, ""));
       return deck.Build();
     }},
    // Sounds named by what they hold: a WAV, an MP3 called MIDI, a MIDI left out; movies with
    // and without their file.
    {"media",
     [](ShapeExport& t) {
       auto& g = static_cast<Golden&>(t);
       DeckBuilder deck("/in/deck.ppt");
       SlideData& s = deck.AddSlide(ppLayoutBlank);
       deck.Add(s, SoundShape("Wav", 600, 20, 0.2));
       ShapeData& mp3 = deck.Add(s, SoundShape("Mp3", 600, 60, 0.2, {}, ppSoundMIDI));
       mp3.sound->mediaFile = g.MediaPath("tune.mp3", std::string("ID3\x03\0\0\0\0\0\0", 10));
       ShapeData& midi = deck.Add(s, SoundShape("Midi", 600, 100, 0.2, {}, ppSoundMIDI));
       midi.sound->mediaFile = g.MediaPath("tune.mid", "MThd\0\0\0\x06");
       ShapeData& movie = deck.Add(s, MovieShape("Movie", 300, 300, 160, 120, g.MediaPath("clip.avi", "RIFF avi")));
       movie.animation.playSettings.playOnEntry = msoTrue;
       movie.animation.playSettings.loopUntilStopped = msoTrue;
       movie.animation.playSettings.stopAfterSlides = msoFalse;
       movie.animation.advanceMode = ppAdvanceOnTime;
       movie.animation.animate = msoTrue;
       deck.Add(s, MovieShape("Missing", 10, 300, 160, 120, "/nowhere/clip.avi"));
       return deck.Build();
     }},
    // A frame that wraps is as wide as its inside; one that does not wrap is as wide as its
    // longest line with room to spare, whether its shape is wider or narrower than the text.
    {"unwrapped",
     [](ShapeExport&) {
       DeckBuilder deck("/in/deck.ppt");
       SlideData& s = deck.AddSlide(ppLayoutBlank);
       deck.Add(s, TextWith("Wraps", {Paragraph({Run("wrapped at the frame")})}));
       ShapeData wide = TextWith("Wide", {Paragraph({Run("one line")})});
       wide.textFrame->wordWrap = msoFalse;
       deck.Add(s, wide);
       ShapeData narrow = TextWith("Narrow", {Paragraph({Run("one line past the frame")})});
       narrow.width = 100;
       narrow.textFrame->wordWrap = msoFalse;
       deck.Add(s, narrow);
       return deck.Build();
     }},
    // The hyperlink colour is the colour scheme's of the page exported: the master's on the master.
    {"hyperlinks",
     [](ShapeExport&) {
       DeckBuilder deck("/in/deck.ppt");
       deck.SlideMaster().colorScheme.colors[6] = RGB(0x11, 0x22, 0x33);
       deck.Add(deck.SlideMaster(), TextWith("Master link", {Paragraph({Link("home", "http://home/")})}));
       SlideData& s = deck.AddSlide(ppLayoutBlank);
       s.colorScheme.colors[6] = RGB(0x44, 0x55, 0x66);
       deck.Add(s, TextWith("Slide link", {Paragraph({Link("away", "http://away/")})}));
       return deck.Build();
     }},
};

TEST_P(Golden, StructureMatches) {
  const GoldenCase& c = GetParam();
  const std::string got = Export(c.deck(*this));
  const fs::path golden = fs::path(TAVELO_SOURCE_DIR) / "tests/exportctl/golden/shapes" / (std::string(c.name) + ".xml");
  if (std::getenv("TAVELO_UPDATE_GOLDEN")) {
    fs::create_directories(golden.parent_path());
    testfiles::WriteAll(golden, got);
  }
  EXPECT_EQ(got, testfiles::ReadAll(golden)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Shapes, Golden, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

// Each rendered picture shows its own shape: a group member is drawn from itself, not from
// whatever the last picture left on the clipboard.
TEST_F(ShapeExport, GroupMembersAreRenderedFromThemselves) {
  DeckBuilder deck("/in/deck.ppt");
  SlideData& s = deck.AddSlide(ppLayoutBlank);
  deck.Add(s, Picture("Blue", 10, 10, 100, 100, RGB(0, 0, 255)));
  deck.Add(s, Group("Group", {ObjectShape("Red object", msoEmbeddedOLEObject, 200, 200, 100, 100, RGB(255, 0, 0)),
                              AutoShape("Box", 400, 400, 10, 10)}));
  Export(deck.Build());
  ASSERT_TRUE(fs::exists(exportFolder + "Images/master3.png"));
  EXPECT_TRUE(Near(PixelOf(exportFolder + "Images/master3.png", 50, 50), 255, 0, 0))
      << PixelOf(exportFolder + "Images/master3.png", 50, 50);
  EXPECT_TRUE(Near(PixelOf(exportFolder + "Images/imag1.jpg", 50, 50), 0, 0, 255));
}

// The player scales pictures down unsmoothed, so an object drawn for it comes one pixel per point
// (as large as it stands on the stage); a picture keeps the office's own size.
TEST_F(ShapeExport, RenderedObjectsComeAtTheStagesScale) {
  DeckBuilder deck("/in/deck.ppt");
  SlideData& s = deck.AddSlide(ppLayoutBlank);
  deck.Add(s, Picture("Photo", 10, 10, 150, 90, RGB(0, 0, 255)));
  deck.Add(s, ObjectShape("Chart", msoEmbeddedOLEObject, 200, 200, 300, 120, RGB(255, 0, 0)));
  Export(deck.Build());
  const auto sizeOf = [](const std::string& png) {
    std::ifstream in(png, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    const auto at = [&](int i) { return (header[i] << 24) | (header[i + 1] << 16) | (header[i + 2] << 8) | header[i + 3]; };
    return std::to_string(at(16)) + "x" + std::to_string(at(20));
  };
  std::vector<std::string> objects;
  for (const auto& e : fs::directory_iterator(exportFolder + "Images"))
    if (e.path().filename().string().rfind("master", 0) == 0) objects.push_back(sizeOf(e.path().string()));
  EXPECT_EQ(objects, std::vector<std::string>{"300x120"});
}

// A render that fails writes no Image; the failure is logged and the rest is exported.
TEST_F(ShapeExport, AFailedRenderWritesNoImage) {
  DeckBuilder deck("/in/deck.ppt");
  SlideData& s = deck.AddSlide(ppLayoutBlank);
  deck.Add(s, AutoShape("First", 10, 10, 50, 50));
  deck.Add(s, ObjectShape("Object", msoEmbeddedOLEObject, 200, 200, 100, 100, RGB(255, 0, 0)));
  deck.Add(s, AutoShape("After", 300, 10, 50, 50));
  backend->Fail("Slide.Export");
  const std::string xml = Export(deck.Build());
  EXPECT_EQ(xml.find("<Image"), std::string::npos) << xml;
  EXPECT_NE(xml.find("autoshape3"), std::string::npos) << xml;
  EXPECT_EQ(control.logs, (std::vector<std::string>{"CreateObject CurrentShape=1"}));
  EXPECT_FALSE(fs::exists(exportFolder + "Images/master3.png"));
}

// A shape whose reads fail keeps the values read before, and logs only until the first auto shape.
TEST_F(ShapeExport, FailuresAreLoggedUntilTheFirstAutoShape) {
  DeckBuilder deck("/in/deck.ppt");
  SlideData& s = deck.AddSlide(ppLayoutBlank);
  deck.Add(s, SoundShape("Sound", 10, 10, 0.1, "/nowhere/ding.wav"));
  deck.Add(s, AutoShape("Box", 10, 10, 50, 50));
  deck.Add(s, AutoShape("Box 2", 10, 10, 50, 50));
  backend->Fail(Failure{"Shape.AnimationSettings", "Sound"});
  backend->Fail(Failure{"Shape.AnimationSettings", "Box 2"});
  const std::string xml = Export(deck.Build());
  // The sound's Animate could not be read: it counts as animated, and its nine failed reads are
  // logged; the second box's come after the first auto shape and are not.
  EXPECT_EQ(control.logs, (std::vector<std::string>(9, "CreateObject CurrentShape=0")));
  EXPECT_NE(xml.find("autoshape2"), std::string::npos);
}

// A long text is read through its frame flattened once for the whole export, whatever its length:
// the export's work grows with the text, not with its square. Every word reaches the structure.
TEST_F(ShapeExport, ALongTextIsFlattenedOnceForTheWholeExport) {
  for (const int words : {300, 3000}) {
    std::vector<ParagraphData> paragraphs;
    std::string expected;
    for (int w = 0; w < words; ++w) {
      if (w % 100 == 0) paragraphs.emplace_back();
      // A run of another format every seven words, so that the runs break often.
      const std::string word = "w" + std::to_string(w) + (w % 100 == 99 ? "" : " ");
      FontData font;
      font.bold = w % 7 == 0 ? msoTrue : msoFalse;
      paragraphs.back().runs.push_back(tavelo::office::memory::Run(word, font));
      expected += word;
    }
    DeckBuilder deck("/in/deck.ppt");
    deck.Add(deck.AddSlide(ppLayoutBlank), TextWith("Long", std::move(paragraphs)));
    const auto shared = std::make_shared<DeckData>(deck.Build());
    backend->ShareDeck(source, shared);
    const std::string xml = Export(*shared);
    EXPECT_EQ(shared->slides[0]->shapes[0]->textFrame->flat.builds, 1) << words << " words";
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.c_str()));
    std::string exported;
    for (const pugi::xpath_node& word : doc.select_nodes("//Text/Paragraph/Content/Word/ContentWord"))
      exported += word.node().text().get();
    EXPECT_EQ(exported, expected) << words << " words";
  }
}

// Line breaks are the slide's empty lines: those before a paragraph's first word and those where
// a run of another format begins all reach the structure (the writer drops a run's leading one).
// Spaces ending a paragraph in a format of their own are a run of their own, and so are spaces
// ending a line before its break whose underline is not the word's before them.
TEST_F(ShapeExport, LineBreaksBeforeAndBetweenRunsStay) {
  FontData bold, plain, underlined;
  bold.bold = msoTrue;
  underlined.underline = msoTrue;
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, FontData>> runs;
    std::vector<std::string> words;  // the ContentWord texts
  } cases[] = {
      {"empty lines above a heading, between runs", {{"\v\vHead\v\v", bold}, {"body\v\v", plain}, {"Next", bold}},
       {"\\n\\nHead", "\\n\\nbody", "\\n\\nNext"}},
      {"one break where the format changes", {{"Head\v", bold}, {"body", plain}}, {"Head", "\\nbody"}},
      {"spaces before the first word are dropped", {{"  Text", plain}}, {"Text"}},
      // the office sets the last line as high as its last spaces' font
      {"spaces ending the paragraph in another format", {{"Text", plain}, {"  ", bold}}, {"Text", "  "}},
      {"spaces ending the paragraph in its format", {{"Text", plain}, {"  ", plain}}, {"Text  "}},
      {"spaces in another format between words", {{"Text", plain}, {" ", bold}, {"more", plain}}, {"Text more"}},
      // the text's last break gets a space after it, so that it shows
      {"a text of one line break", {{"\v", plain}}, {"\\n "}},
      // the office underlines spaces that end a line as it underlines any other
      {"underlined spaces before a break", {{"Text", plain}, {"  \v", underlined}, {"more", plain}},
       {"Text", "  ", "\\nmore"}},
      {"underlined spaces before the text's last break", {{"Text", plain}, {" \v", underlined}}, {"Text", " ", "\\n "}},
      {"plain spaces before a break after an underlined word", {{"Text", underlined}, {"  \vmore", plain}},
       {"Text", "  ", "\\nmore"}},
      {"spaces in the word's format before a break", {{"Text  \vmore", underlined}}, {"Text  \\nmore"}},
  };
  for (const Case& c : cases) {
    std::vector<ParagraphData> paragraphs(1);
    for (const auto& [text, font] : c.runs) paragraphs[0].runs.push_back(tavelo::office::memory::Run(text, font));
    DeckBuilder deck("/in/deck.ppt");
    deck.Add(deck.AddSlide(ppLayoutBlank), TextWith("Breaks", std::move(paragraphs)));
    const std::string xml = Export(deck.Build());
    pugi::xml_document doc;
    // read as the builder reads it
    ASSERT_TRUE(tavelo::structure::LoadStructureFromString(xml, doc)) << c.what;
    std::vector<std::string> words;
    for (const pugi::xpath_node& word : doc.select_nodes("//Text/Paragraph/Content/Word/ContentWord"))
      words.push_back(word.node().text().get());
    EXPECT_EQ(words, c.words) << c.what;
  }
}

// A format that changes inside a word keeps to its own characters: an underline that ends before
// the word's punctuation does not reach over it, nor does a bold stem's weight over its ending.
TEST_F(ShapeExport, AFormatChangingInsideAWordKeepsToItsCharacters) {
  FontData plain, bold, underlined, red;
  bold.bold = msoTrue;
  underlined.underline = msoTrue;
  red.color = RGB(255, 0, 0);
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, FontData>> runs;
    std::vector<std::string> words;      // the ContentWord texts
    std::vector<std::string> underline;  // and their Underline
  } cases[] = {
      {"an underline ending before a colon", {{"Consider the macro-environment", underlined}, {": economic", plain}},
       {"Consider the macro-environment", ": economic"}, {"True", "False"}},
      {"after a quotation mark, before the paragraph's last character",
       // (the quotation mark as the structure writes it)
       {{"Who is your \u00ABmarket", underlined}, {"?", plain}}, {"Who is your \u00C2\u00ABmarket", "?"}, {"True", "False"}},
      {"a bold stem", {{"Bold", bold}, {"er text", plain}}, {"Bold", "er text"}, {"False", "False"}},
      {"a colour ending a word", {{"re", plain}, {"d", red}, {" go", plain}}, {"re", "d", " go"},
       {"False", "False", "False"}},
      {"runs of one format inside a word", {{"ab", underlined}, {"cd ef", underlined}}, {"abcd ef"}, {"True"}},
  };
  for (const Case& c : cases) {
    std::vector<ParagraphData> paragraphs(1);
    for (const auto& [text, font] : c.runs) paragraphs[0].runs.push_back(tavelo::office::memory::Run(text, font));
    DeckBuilder deck("/in/deck.ppt");
    deck.Add(deck.AddSlide(ppLayoutBlank), TextWith("Inside", std::move(paragraphs)));
    const std::string xml = Export(deck.Build());
    pugi::xml_document doc;
    ASSERT_TRUE(tavelo::structure::LoadStructureFromString(xml, doc)) << c.what;
    std::vector<std::string> words, underline;
    for (const pugi::xpath_node& word : doc.select_nodes("//Text/Paragraph/Content/Word")) {
      words.push_back(word.node().child("ContentWord").text().get());
      underline.push_back(word.node().child("Underline").text().get());
    }
    EXPECT_EQ(words, c.words) << c.what;
    EXPECT_EQ(underline, c.underline) << c.what;
  }
}

// Justified lines start at the frame's left margin, as left-aligned ones do; centred and
// right-aligned text stands where its own bounds do.
TEST_F(ShapeExport, JustifiedTextStartsInsideTheLeftMargin) {
  struct Case {
    int alignment;
    bool bulleted;
    const char* posX;
  } cases[] = {
      {ppAlignLeft, false, "110"},   {ppAlignJustify, false, "110"}, {ppAlignJustify, true, "110"},
      {ppAlignCenter, false, "150"}, {ppAlignRight, false, "190"},
  };
  for (const Case& c : cases) {
    ParagraphData para = Paragraph({tavelo::office::memory::Run("words of a line")});
    para.format.alignment = c.alignment;
    para.format.bullet.visible = c.bulleted ? msoTrue : msoFalse;
    ShapeData text = TextWith("Aligned", {para});
    text.textFrame->marginLeft = text.textFrame->marginRight = 10;
    DeckBuilder deck("/in/deck.ppt");
    deck.Add(deck.AddSlide(ppLayoutBlank), text);
    const std::string xml = Export(deck.Build());
    pugi::xml_document doc;
    ASSERT_TRUE(tavelo::structure::LoadStructureFromString(xml, doc)) << c.alignment;
    EXPECT_STREQ(doc.select_node("//Text/PosX").node().text().get(), c.posX) << c.alignment << " " << c.bulleted;
  }
}

// A shape or line off the whole points says its box with the fractions, which the player's thin
// outlines need; one on whole points says nothing more.
TEST_F(ShapeExport, ShapesOffWholePointsSayTheirExactBox) {
  DeckBuilder deck("/in/deck.ppt");
  SlideData& s = deck.AddSlide(ppLayoutBlank);
  deck.Add(s, AutoShape("Off", 6.19f, 227.004f, 98.2f, 152.68f));
  deck.Add(s, AutoShape("Whole", 10, 20, 30, 40));
  deck.Add(s, LineShape("Level", 10.5f, 300.25f, 200, 0));
  deck.Add(s, Connector("Joined", 10, 20.75f, 30, 40));
  const std::string xml = Export(deck.Build());
  pugi::xml_document doc;
  ASSERT_TRUE(tavelo::structure::LoadStructureFromString(xml, doc));
  const auto boxes = [&](const char* kind) {
    std::vector<std::string> out;
    for (const pugi::xpath_node& n : doc.select_nodes((std::string("//") + kind).c_str()))
      out.push_back(std::string(n.node().child_value("PosX")) + " " + n.node().child_value("ExactBox"));
    return out;
  };
  // a line comes as a Mixed auto shape too, which the player draws nothing for
  EXPECT_EQ(boxes("AutoShape"), (std::vector<std::string>{"6 6.19:227:98.2:152.68", "10 ", "10 10.5:300.25:200:0"}));
  EXPECT_EQ(boxes("Line"), (std::vector<std::string>{"10 10.5:300.25:200:0"}));
  EXPECT_EQ(boxes("Connector"), (std::vector<std::string>{"10 10:20.75:30:40"}));
}

// A frame whose first paragraph is centred comes as the box of its text's bounds, which says the side
// its frame sets the text from where that is not the middle; a left-aligned frame's box is the
// frame's width and says nothing. A left-aligned or bulleted paragraph below a centred one makes the
// box the frame's width, less the fiftieth the player adds to such a box (280 inside: 274).
TEST_F(ShapeExport, TextBoxesSayTheirAnchorAndWidenForLeftParagraphs) {
  struct Case {
    const char* what;
    int first, second;  // alignments; 0 for a frame of one paragraph
    bool bullet, wrap;
    int anchor;
    const char* posX;
    const char* width;
    const char* side;  // VerticalAnchor, or empty where there is none
  } cases[] = {
      {"centred from the top", ppAlignCenter, 0, false, true, msoAnchorTop, "150", "200", "msoAnchorTop"},
      {"centred in the middle", ppAlignCenter, 0, false, true, msoAnchorMiddle, "150", "200", ""},
      {"centred at the bottom", ppAlignCenter, 0, false, true, msoAnchorBottom, "150", "200", "msoAnchorBottom"},
      {"left-aligned from the top", ppAlignLeft, 0, false, true, msoAnchorTop, "110", "280", ""},
      {"a centred heading over points", ppAlignCenter, ppAlignLeft, true, true, msoAnchorTop, "113", "274", "msoAnchorTop"},
      {"a centred heading over a left line", ppAlignCenter, ppAlignLeft, false, true, msoAnchorMiddle, "113", "274", ""},
      {"centred lines", ppAlignCenter, ppAlignCenter, false, true, msoAnchorTop, "150", "200", "msoAnchorTop"},
      {"a heading over lines that do not wrap", ppAlignCenter, ppAlignLeft, false, false, msoAnchorTop, "150", "200",
       "msoAnchorTop"},
  };
  for (const Case& c : cases) {
    std::vector<ParagraphData> paragraphs{Paragraph({tavelo::office::memory::Run("Heading")})};
    paragraphs[0].format.alignment = c.first;
    if (c.second) {
      paragraphs.push_back(Paragraph({tavelo::office::memory::Run("A point")}));
      paragraphs[1].format.alignment = c.second;
      if (c.bullet) {
        paragraphs[1].format.bullet.visible = msoTrue;
        paragraphs[1].format.bullet.type = ppBulletUnnumbered;
      }
    }
    ShapeData shape = TextWith("Box", std::move(paragraphs));
    shape.textFrame->marginLeft = shape.textFrame->marginRight = 10;
    shape.textFrame->verticalAnchor = c.anchor;
    shape.textFrame->wordWrap = c.wrap ? msoTrue : msoFalse;
    DeckBuilder deck("/in/deck.ppt");
    deck.Add(deck.AddSlide(ppLayoutBlank), shape);
    pugi::xml_document doc;
    ASSERT_TRUE(tavelo::structure::LoadStructureFromString(Export(deck.Build()), doc)) << c.what;
    const pugi::xml_node text = doc.select_node("//Text").node();
    EXPECT_STREQ(text.child_value("PosX"), c.posX) << c.what;
    EXPECT_STREQ(text.child_value("Width"), c.width) << c.what;
    EXPECT_STREQ(text.child_value("VerticalAnchor"), c.side) << c.what;
  }
}

// Text that stands turned on the slide comes as the office's picture of its shape, text and all
// (the emulator shows no turned text in the player's faces); text turned back upright, or written
// down a shape turned a quarter back, stays text, laid out across the shape when turned within it.
TEST_F(ShapeExport, TurnedTextComesAsTheOfficesPicture) {
  struct Case {
    const char* what;
    float shapeTurn, ownTurn;
    std::vector<std::string> text;  // the Text's PosX, PosY, Width, Height; none for a picture
  } cases[] = {
      {"upright", 0, 0, {"107", "104", "286", "40"}},
      {"turned back upright inside its turned shape", 180, 180, {"107", "104", "286", "40"}},
      {"written down a shape turned a quarter back", 270, 90, {"197", "14", "106", "40"}},
      {"turned with its shape", 90, 0, {}},
      {"an axis label turned to read upwards", 270, 0, {}},
      {"written down the shape's height", 0, 90, {}},
  };
  for (const Case& c : cases) {
    ShapeData text = TextWith("Turned", {Paragraph({tavelo::office::memory::Run("turned", FontData{})})});
    text.rotation = c.shapeTurn;
    text.textFrame->rotation = c.ownTurn;
    DeckBuilder deck("/in/deck.ppt");
    deck.Add(deck.AddSlide(ppLayoutBlank), text);
    pugi::xml_document doc;
    ASSERT_TRUE(tavelo::structure::LoadStructureFromString(Export(deck.Build()), doc)) << c.what;
    std::vector<std::string> values;
    for (const char* name : {"PosX", "PosY", "Width", "Height"})
      if (pugi::xml_node v = doc.select_node("//Slide//Text").node().child(name)) values.push_back(v.text().get());
    EXPECT_EQ(values, c.text) << c.what;
    EXPECT_EQ(static_cast<bool>(doc.select_node("//Slide//Image")), c.text.empty()) << c.what;
  }
}

// The player draws no glow: a shape with one comes as the office's picture of its drawing, glow
// and all, the player drawing neither its fill nor its outline, with its text above it as text;
// without one the player draws the shape.
TEST_F(ShapeExport, AGlowingShapeComesAsTheOfficesPictureUnderItsText) {
  for (const float glow : {8.0f, 0.0f}) {
    ShapeData box = TextWith("Glowing", {Paragraph({tavelo::office::memory::Run("glows", FontData{})})});
    box.fill.visible = box.line.visible = msoTrue;
    box.glowRadius = glow;
    DeckBuilder deck("/in/deck.ppt");
    deck.Add(deck.AddSlide(ppLayoutBlank), box);
    pugi::xml_document doc;
    ASSERT_TRUE(tavelo::structure::LoadStructureFromString(Export(deck.Build()), doc)) << glow;
    const char* drawn = glow > 0 ? "false" : "true";
    EXPECT_EQ(static_cast<bool>(doc.select_node("//Slide//Image")), glow > 0) << glow;
    const pugi::xml_node shape = doc.select_node("//Slide//AutoShape").node();
    EXPECT_STREQ(shape.child_value("FillVisible"), drawn) << glow;
    EXPECT_STREQ(shape.child_value("LineVisible"), drawn) << glow;
    EXPECT_STREQ(doc.select_node("//Slide//Text//ContentWord").node().child_value(), "glows") << glow;
  }
}

// An export that runs past its time limit is abandoned at once, whatever it is doing, and says
// why; no structure.xml stands for it. The next export has its own time.
TEST_F(ShapeExport, AnExportPastItsTimeLimitIsAbandonedAtOnceAndSaysWhy) {
  DeckBuilder deck("/in/deck.ppt");
  for (int s = 0; s < 3; ++s) {
    SlideData& slide = deck.AddSlide(ppLayoutBlank);
    for (int k = 0; k < 20; ++k) deck.Add(slide, TextBox("Text", 10, 10, 100, 50, "a few words of text"));
  }
  // Every reading of the clock is a second after the one before.
  int readings = 0;
  const auto start = std::chrono::steady_clock::now();
  control.clock = [&] { return start + std::chrono::seconds(readings++); };
  control.exportTimeLimit = std::chrono::seconds(100);
  EXPECT_EQ(Export(deck.Build()), "no structure.xml");
  // The reading that set the limit, 100 within it, and the one past it: nothing ran after that.
  EXPECT_EQ(readings, 102);
  EXPECT_EQ(control.failureCause, "the export did not finish within its time limit of 100 seconds");
  ASSERT_FALSE(control.logs.empty());
  EXPECT_NE(control.logs.back().find("within its time limit of 100 seconds; the export was abandoned"),
            std::string::npos)
      << control.logs.back();

  control.clock = nullptr;
  EXPECT_NE(Export(deck.Build()), "no structure.xml");
}

}  // namespace
