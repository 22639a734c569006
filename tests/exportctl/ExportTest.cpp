// exportXML over in-memory decks: structure.xml byte for byte against golden files, the export
// folder, the progress events, the failure regimes and the locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "corvane/Corvane.h"
#include "office/memory/DeckBuilder.h"
#include "exportctl/ExportFolder.h"
#include "exportctl/ExportMembers.h"
#include "office/memory/MemoryBackend.h"
#include "exportctl/StructureDocument.h"
#include "TestControl.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;
namespace office = tavelo::office;
namespace memory = tavelo::office::memory;

namespace {

using testfiles::ReadAll;

office::OleColor Rgb(int r, int g, int b) { return office::RGB(r, g, b); }

void SetSolid(office::FillData& fill, office::OleColor colour) {
  fill.type = office::msoFillSolid;
  fill.foreColor = colour;
}

// Slide master red with a title master green; slide 1 shows the master and has a title, notes and
// an own background that follows the master; slide 2 hides the master on blue; slide 3 a
// gradient; slide 4 a picture fill.
memory::DeckBuilder Backgrounds(const std::string& path) {
  memory::DeckBuilder deck(path);
  SetSolid(deck.SlideMaster().background->fill, Rgb(255, 0, 0));
  SetSolid(deck.TitleMaster().background->fill, Rgb(0, 255, 0));
  office::SlideData& one = deck.AddSlide(office::ppLayoutTitle);
  deck.Add(one, memory::Placeholder(office::ppPlaceholderCenterTitle, "Title 1", 50, 50, 620, 100, "Q&A <now>"));
  deck.SetNotes(one, "Say \"hello\" & wave");
  office::SlideData& two = deck.AddSlide(office::ppLayoutBlank);
  two.followMasterBackground = office::msoFalse;
  two.displayMasterShapes = office::msoFalse;
  SetSolid(two.background->fill, Rgb(0, 0, 255));
  office::SlideData& three = deck.AddSlide(office::ppLayoutBlank);
  three.followMasterBackground = office::msoFalse;
  three.background->fill.type = office::msoFillGradient;
  three.background->fill.foreColor = Rgb(255, 255, 255);
  three.background->fill.backColor = Rgb(192, 192, 192);
  three.background->fill.gradientColorType = office::msoGradientTwoColors;
  three.background->fill.gradientStyle = office::msoGradientVertical;
  three.background->fill.presetGradientType = 6;
  office::SlideData& four = deck.AddSlide(office::ppLayoutBlank);
  four.followMasterBackground = office::msoFalse;
  four.displayMasterShapes = office::msoFalse;
  four.background->fill.type = office::msoFillPicture;
  four.background->fill.foreColor = Rgb(204, 204, 204);
  return deck;
}

struct Case {
  const char* name;
  const char* fileName;   // the presentation's file name
  const char* templateType;
  std::function<memory::DeckBuilder(const std::string&)> deck;
  std::vector<std::string> failures;  // members that fail on every call
  bool structureWritten = true;
  std::vector<std::string> logs;  // exactly, with {file} and {folder} for the paths
};

memory::DeckBuilder NoSlides(const std::string& path) {
  memory::DeckBuilder deck(path);
  SetSolid(deck.SlideMaster().background->fill, Rgb(0, 0, 128));
  return deck;
}

memory::DeckBuilder Untitled(const std::string& path) {
  memory::DeckBuilder deck(path);
  deck.PageSize(720.5f, 405.25f);
  deck.AddSlide(office::ppLayoutBlank);
  office::SlideData& two = deck.AddSlide(office::ppLayoutText);
  // An empty title placeholder, which the slide does not show, leaves the slide its number; a
  // number-like title stays as typed.
  deck.Add(two, memory::Placeholder(office::ppPlaceholderTitle, "Title 1", 10, 10, 600, 80, ""));
  office::SlideData& three = deck.AddSlide(office::ppLayoutText);
  deck.Add(three, memory::Placeholder(office::ppPlaceholderTitle, "Title 1", 10, 10, 600, 80, "2,000 \xE2\x80\x93 1,5"));
  return deck;
}

memory::DeckBuilder Scripts(const std::string& path) {
  memory::DeckBuilder deck(path);
  office::SlideData& one = deck.AddSlide(office::ppLayoutText);
  deck.Add(one, memory::Placeholder(office::ppPlaceholderTitle, "Title 1", 10, 10, 600, 80,
                                    "été Ωμέγα Привет 中文 😀 ’quoted’ C:\\temp"));
  deck.SetNotes(one, "line one\vline two\ttab… “done”");
  // A title's tabs and line breaks show as spaces in one-line places; quotes and dashes as typed.
  office::SlideData& two = deck.AddSlide(office::ppLayoutText);
  deck.Add(two, memory::Placeholder(office::ppPlaceholderTitle, "Title 1", 10, 10, 600, 80,
                                    "\vPart\t1 \xE2\x80\x93 \xE2\x80\x9Cwhy\xE2\x80\x9D\vand `how`\t"));
  return deck;
}

std::string Expand(std::string text, const std::string& file, const std::string& folder) {
  for (auto [key, value] : {std::pair{"{file}", file}, {"{folder}", folder}}) {
    for (std::size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, std::string(key).size(), value);
  }
  return text;
}

class Export : public ::testing::Test {
 protected:
  // Runs exportXML on the deck as the converter does after opening it; answers the export folder.
  std::string Run(TestControl& control, const Case& c, const std::string& destination) {
    const std::string source = destination + "in/" + c.fileName;
    fs::create_directories(destination + "in");
    testfiles::WriteAll(source, "presentation");
    backend->AddDeck(source, c.deck(source).Build());
    control.pptApplication = office::CreateApplication();
    control.pptApplication.Presentations().Open(source);
    for (const std::string& member : c.failures) backend->Fail(member);
    std::string file = source, folder = destination + "out/", type = c.templateType;
    control.exportXML(file, folder, type);
    backend->ClearFailures();
    sourcePath = source;
    return folder;
  }

  std::shared_ptr<memory::MemoryBackend> backend = std::make_shared<memory::MemoryBackend>();
  memory::UseMemoryBackend use{backend};
  std::string sourcePath;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"normal", "talk.ppt", "false", Backgrounds},
      {"template", "talk.ppt", "true", Backgrounds},
      {"template_capital_false", "talk.ppt", "False", Backgrounds},
      {"no_slides", "empty.ppt", "false", NoSlides},
      {"untitled", "untitled.pptx", "false", Untitled},
      {"odd_name", " My talk .v2.ppt", "false", Untitled},
      {"scripts", "scripts.ppt", "false", Scripts},
      // Before the first slide's name a failure ends the export with its log line.
      {"fails_before_name",
       "talk.ppt",
       "false",
       Backgrounds,
       {"PageSetup.SlideHeight"},
       false,
       {"exportXML End Folder structure, strFilename={file} strExportPath={folder}"}},
      // After it, failing steps are skipped: here every slide's notes.
      {"fails_after_name", "talk.ppt", "false", Backgrounds, {"Slide.NotesPage"}},
  };
  return cases;
}

TEST_F(Export, GoldenStructures) {
  const fs::path golden = fs::path(TAVELO_SOURCE_DIR) / "tests/exportctl/golden";
  const bool update = std::getenv("TAVELO_UPDATE_GOLDEN") != nullptr;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const fs::path dir = testfiles::FreshFolder("export", c.name);
    TestControl control;
    const std::string folder = Run(control, c, dir.string() + "/");
    EXPECT_EQ(folder, dir.string() + "/out/" + tavelo::exportfolder::PresentationBaseName(c.fileName) + "/");
    for (const char* sub : {"Images", "Sounds", "Video"}) EXPECT_TRUE(fs::is_directory(folder + sub)) << sub;
    std::vector<std::string> logs;
    for (const std::string& line : c.logs) logs.push_back(Expand(line, sourcePath, folder));
    EXPECT_EQ(control.logs, logs);
    const fs::path written = fs::path(folder) / "structure.xml";
    const fs::path expected = golden / (std::string("export_") + c.name + ".xml");
    if (!c.structureWritten) {
      EXPECT_FALSE(fs::exists(written));
      continue;
    }
    ASSERT_TRUE(fs::exists(written));
    if (update) fs::copy_file(written, expected, fs::copy_options::overwrite_existing);
    EXPECT_EQ(ReadAll(written), ReadAll(expected)) << expected;
    pugi::xml_document doc;
    EXPECT_TRUE(tavelo::structure::LoadStructure(written.string(), doc));
  }
}

// A decimal comma in the user's locale changes no byte.
TEST_F(Export, TheLocaleChangesNothing) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  const std::string saved = old ? old : "C";
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no locale with a decimal comma";
  ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
  const fs::path golden = fs::path(TAVELO_SOURCE_DIR) / "tests/exportctl/golden";
  for (const Case& c : Cases()) {
    if (!c.structureWritten) continue;
    SCOPED_TRACE(c.name);
    const fs::path dir = testfiles::FreshFolder("export_locale", c.name);
    TestControl control;
    const std::string folder = Run(control, c, dir.string() + "/");
    EXPECT_EQ(ReadAll(fs::path(folder) / "structure.xml"), ReadAll(golden / (std::string("export_") + c.name + ".xml")));
  }
  std::setlocale(LC_ALL, saved.c_str());
}

TEST_F(Export, ProgressEventsInOrder) {
  TestControl control;
  const fs::path dir = testfiles::FreshFolder("export", "events");
  Run(control, {"events", "talk.ppt", "false", [](const std::string& p) {
                  memory::DeckBuilder d(p);
                  d.TitleMaster();
                  d.AddSlide();
                  d.AddSlide();
                  return d;
                }},
      dir.string() + "/");
  const std::string images = " Preparing images for export", rendering = " Exporting images",
                    slides = " Preparing slides for export", exporting = " Exporting all presentation slides";
  EXPECT_EQ(control.events,
            (std::vector<std::string>{"total 2",       "0/2" + images,    "1/2" + images,    "1/2" + images,
                                      "2/2" + images,  "0/2" + rendering, "1/2" + rendering, "1/2" + rendering,
                                      "2/2" + rendering, "0/6" + slides,  "1/6" + slides,    "2/6" + slides,
                                      "3/6" + slides,  "4/6" + slides,    "5/6" + slides,    "6/6" + slides,
                                      "3/6" + slides,  "4/6" + slides,    "5/6" + slides,    "6/6" + slides,
                                      "0/2" + exporting, "1/2" + exporting, "1/2" + exporting, "2/2" + exporting}));
}

// The object, auto-shape, sound and picture counters start again with every export; the text, line
// and movie counters run on over the control's life.
TEST_F(Export, CountersBehindGeneratedNames) {
  TestControl control;
  control.objectCounter = 9;
  control.autoShapeCounter = 8;
  control.soundCounter = 7;
  control.pictureFillCounter = 6;
  control.textCounter = 5;
  control.lineCounter = 4;
  control.videoCounter = 3;
  const fs::path dir = testfiles::FreshFolder("export", "counters");
  Run(control, Cases().front(), dir.string() + "/");
  EXPECT_EQ(control.objectCounter, 0);
  EXPECT_EQ(control.autoShapeCounter, 0);
  EXPECT_EQ(control.soundCounter, 0);
  EXPECT_EQ(control.pictureFillCounter, 1);  // the picture background of slide 4
  EXPECT_EQ(control.textCounter, 5);
  EXPECT_EQ(control.lineCounter, 4);
  EXPECT_EQ(control.videoCounter, 3);
}

// A JPEG file's width and height, or -1 and -1.
std::pair<int, int> JpegSize(const fs::path& path) {
  const std::string bytes = ReadAll(path);
  for (std::size_t i = 2; i + 8 < bytes.size();) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    if (b(i) != 0xFF) return std::pair{-1, -1};
    if (b(i + 1) == 0xC0 || b(i + 1) == 0xC2) return std::pair{b(i + 7) * 256 + b(i + 8), b(i + 5) * 256 + b(i + 6)};
    i += 2 + b(i + 2) * 256 + b(i + 3);
  }
  return std::pair{-1, -1};
}

// Pictures are rendered at 72 points or more on their smaller side (96 pixels an inch); the ones no
// element uses are deleted before the save.
TEST_F(Export, RenderSizesAndUnusedPictures) {
  TestControl control;
  control.usedPictures = {0, 2};
  const fs::path dir = testfiles::FreshFolder("export", "pictures");
  const std::string folder =
      Run(control, {"pictures", "pics.ppt", "false", [](const std::string& p) {
                      memory::DeckBuilder d(p);
                      d.Add(d.SlideMaster(), memory::Picture("Logo", 0, 0, 720, 540, office::RGB(255, 0, 0)));
                      office::SlideData& s = d.AddSlide();
                      d.Add(s, memory::Picture("Thin", 10, 10, 36, 144, office::RGB(0, 255, 0)));
                      d.Add(s, memory::Picture("Small", 10, 10, 18, 9, office::RGB(0, 0, 255)));
                      return d;
                    }},
          dir.string() + "/");
  ASSERT_EQ(control.renderedPictures.size(), 3u);
  EXPECT_EQ(control.renderedPictures[1].shapeName, "Thin");
  EXPECT_EQ(control.renderedPictures[1].picturePath, "Images\\imag2.jpg");
  EXPECT_EQ(JpegSize(folder + "Images/imag1.jpg"), (std::pair{960, 720}));
  EXPECT_FALSE(fs::exists(folder + "Images/imag2.jpg"));
  EXPECT_EQ(JpegSize(folder + "Images/imag3.jpg"), (std::pair{192, 96}));  // 144 x 72 points
  EXPECT_TRUE(fs::exists(folder + "structure.xml"));
}

// A template picture is twice as large as the slide stands on the stage, two pixels a point,
// whatever size the office gives a slide's picture of its own accord.
TEST_F(Export, TemplatePicturesComeAtTheStagesSize) {
  TestControl control;
  const fs::path dir = testfiles::FreshFolder("export", "templates");
  const std::string folder = Run(control, {"templates", "wide.pptx", "true", [](const std::string& p) {
                                             memory::DeckBuilder d(p);
                                             d.PageSize(720.4f, 405.25f);
                                             d.AddSlide(office::ppLayoutBlank);
                                             return d;
                                           }},
                                 dir.string() + "/");
  EXPECT_EQ(JpegSize(folder + "Images/template1.jpg"), (std::pair{1440, 810}));
}

// A program that stops answering ends the export at any point: a clear line in the log, and no
// structure that the builder could take for a whole presentation.
TEST_F(Export, ALostProgramLeavesNoStructure) {
  for (const std::string at : {"0/3 Exporting all presentation slides", "1/3 Exporting all presentation slides",
                               "3/3 Exporting all presentation slides"}) {
    SCOPED_TRACE(at);
    TestControl control;
    const fs::path dir = testfiles::FreshFolder("export_lost", at.substr(0, 1));
    fs::create_directories(dir / "out/talk");
    testfiles::WriteAll((dir / "out/talk/structure.xml").string(), "<Slides/>");  // an earlier export's
    control.onEvent = [&](const std::string& event) {
      if (event == at) backend->Fail("*");
    };
    const std::string folder =
        Run(control, {"lost", "talk.ppt", "false", [](const std::string& p) {
                        memory::DeckBuilder d(p);
                        for (int i = 0; i < 3; ++i) d.AddSlide();
                        return d;
                      }},
            dir.string() + "/");
    EXPECT_FALSE(fs::exists(folder + "structure.xml"));
    ASSERT_EQ(control.logs.size(), 1u);
    EXPECT_NE(control.logs[0].find("the presentation program no longer answers"), std::string::npos) << control.logs[0];
  }
}

// A title of 100,000 characters is exported whole.
TEST_F(Export, LongTextsAreWhole) {
  TestControl control;
  const fs::path dir = testfiles::FreshFolder("export", "long");
  const std::string title(100000, 'x');
  const std::string folder = Run(control, {"long", "long.ppt", "false", [&](const std::string& p) {
                                             memory::DeckBuilder d(p);
                                             office::SlideData& s = d.AddSlide();
                                             d.Add(s, memory::Placeholder(office::ppPlaceholderTitle, "Title 1", 0, 0,
                                                                          100, 100, title + "é"));
                                             return d;
                                           }},
                                 dir.string() + "/");
  pugi::xml_document doc;
  ASSERT_TRUE(tavelo::structure::LoadStructure(folder + "structure.xml", doc));
  EXPECT_EQ(std::string(doc.child("Slides").child("Slide").child_value("Name")), title + "Ã©");
}

}  // namespace
