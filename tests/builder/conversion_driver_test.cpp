// The conversion driver over fixture folders, with a recording user interface and a fake export
// control that writes a fixture structure.xml or fails at a chosen call.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/TestFiles.h"
#include "builder/ConversionDriver.h"
#include "builder/StructureWalk.h"
#include "platform/FileSystem.h"

namespace fs = std::filesystem;
using testfiles::ReadAll;
using testfiles::WriteAll;

namespace {

// Root of the fixture folders. Each subfolder (such as basic or no-slidewidth) holds what one
// export writes, and the fake control copies it whole into the output folder.
const fs::path kFixtures = fs::path(TAVELO_SOURCE_DIR) / "tests/fixtures/structure";

// Records what the driver shows the user. Every yes/no question gets the same answer, and
// disabledTimes counts each disabling, so tests can check both that the buttons went off and that
// they came back on.
struct RecordingPort : CConversionPort {
  std::vector<std::string> messages, questions, ranges;
  bool answer = true;
  bool buttonsEnabled = true;
  int disabledTimes = 0;
  std::string opened;
  bool closed = false;
  void SetStatusText(const std::string&) override {}
  // Each range is kept as "lower upper", so one vector comparison checks every call and its order.
  void SetProgressRange(int lower, int upper) override {
    ranges.push_back(std::to_string(lower) + " " + std::to_string(upper));
  }
  void SetProgressPosition(int) override {}
  void ShowMessage(const std::string& t) override { messages.push_back(t); }
  // Tests set answer to false to decline opening the finished presentation or to decline reusing
  // an existing output folder.
  bool AskYesNo(const std::string& t) override {
    questions.push_back(t);
    return answer;
  }
  // Only the last state is kept. Every test expects it to be true once OnConvert returns, failures
  // included.
  void EnableConvertButtons(bool e) override {
    buttonsEnabled = e;
    if (!e) ++disabledTimes;
  }
  void OpenPresentation(const std::string& p) override { opened = p; }
  void CloseProgram() override { closed = true; }
};

// Exports a fixture into destination + base name, as the control does, or fails at one call.
struct FakeExportControl : CExportControlPort {
  // Subfolder of kFixtures that exportXML copies. When it is empty nothing is copied, so the
  // output folder lacks structure.xml and the run fails on the missing structure.
  std::string fixture = "basic";
  std::string failAt;                       // name of the call that raises a dispatch error
  std::function<bool(const std::string&)> failFor;  // per source file, for folder runs
  // Each call that goes through Call is recorded in order, the throwing one included, so tests can
  // compare the exact sequence.
  std::vector<std::string> calls;
  // The path last given to openPresentation. failFor reads it during exportXML to decide per file
  // in folder runs.
  std::string source;
  // onOpen runs before openPresentation is recorded. onExport runs after the export folder exists
  // but before the fixture is copied, so a hook can write a log into it or start a second
  // conversion partway through.
  std::function<void()> onOpen, onExport;
  std::string notes;  // what exportNotes answers
  // The call is recorded first and then may throw CDispatchError carrying its name: when it equals
  // failAt, or for exportXML when failFor accepts the current source. exportNotes and mp3Duration
  // do not pass through here, so they never throw.
  void Call(const std::string& name) {
    calls.push_back(name);
    if (name == failAt || (name == "exportXML" && failFor && failFor(source))) throw CDispatchError(name);
  }
  void initPowerPoint(std::string&) override { Call("initPowerPoint"); }
  // source is set before the hook and before the possible throw, so failFor and the hooks see the
  // file even when opening fails.
  void openPresentation(std::string& s) override {
    source = s;
    if (onOpen) onOpen();
    Call("openPresentation");
  }
  // Call runs first, so a failing export creates no folder. The folder is destination joined with
  // the source stem: destination ".../out/" and source ".../in/talk.ppt" give ".../out/talk", the
  // same folder Out() names.
  void exportXML(std::string& s, std::string& destination, std::string&) override {
    Call("exportXML");
    const fs::path out = fs::path(destination) / fs::path(s).stem();
    fs::create_directories(out);
    if (onExport) onExport();
    // overwrite_existing lets the fixture land in a folder that already holds files from an
    // earlier run.
    if (!fixture.empty())
      fs::copy(kFixtures / fixture, out, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  // Returns notes unchanged; the default is empty.
  std::string exportNotes() override { return notes; }
  void closePresentation() override { Call("closePresentation"); }
  void quitPowerPoint() override { Call("quitPowerPoint"); }
  // Every MP3 file asked for, and the one answer given.
  std::vector<std::string> durationsAsked;
  // Answered for every file, whichever one is asked about. The default is "0".
  std::string duration = "0";
  std::string mp3Duration(std::string& fileName) override {
    durationsAsked.push_back(fileName);
    return duration;
  }
};

// Each test works in its own folder named after the test under the test binary directory. SetUp
// removes that folder first, so files from a previous run of the same test never leak in.
class Driver : public ::testing::Test {
 public:
  void SetUp() override {
    root = fs::path(TAVELO_TEST_BINARY_DIR) /
           ("driver-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root);
    fs::create_directories(root / "program");
    fs::create_directories(root / "in");
    // The driver is expected to copy these program files into every output folder. The tests
    // compare their contents byte for byte.
    WriteAll(root / "program/main.swf", "player stand-in");
    WriteAll(root / "program/index.html", "page stand-in");
    // A source of exactly 1234 bytes, so the size line of the success report can be checked
    // exactly.
    WriteAll(root / "in/talk.ppt", std::string(1234, 'p'));
    // The folder paths end in "/", the form every test here gives the driver.
    driver.m_strProgramFolder = (root / "program").string() + "/";
    driver.m_strSourceFile = (root / "in/talk.ppt").string();
    driver.m_strDestination = (root / "out").string() + "/";
  }
  // Where a single-file run writes: the destination joined with the source stem "talk".
  fs::path Out() const { return root / "out/talk"; }

  fs::path root;
  // port and control are declared before driver, so they are already constructed when driver is
  // built from them.
  RecordingPort port;
  FakeExportControl control;
  CConversionDriver driver{port, control};
};

TEST_F(Driver, ConvertsAPresentationCompletely) {
  port.answer = false;  // do not open it at the end
  driver.OnConvert();
  // ASSERT stops here, because every check below reads files that only a successful run writes.
  ASSERT_EQ(driver.LastOutcome(), CConversionDriver::Outcome::Succeeded);
  // The five control calls must happen in exactly this order.
  EXPECT_EQ(control.calls, (std::vector<std::string>{"initPowerPoint", "openPresentation", "exportXML",
                                                     "closePresentation", "quitPowerPoint"}));
  // Every movie made from the basic fixture must start with the same four-byte header.
  for (const char* movie : {"SlideMaster1.swf", "Background1.swf", "TitleMaster1.swf", "Slide1.swf", "Slide2.swf",
                            "Slide3.swf"})
    EXPECT_EQ(ReadAll(Out() / movie).substr(0, 4), std::string("CWS\x06")) << movie;
  EXPECT_EQ(ReadAll(Out() / "main.swf"), "player stand-in");
  EXPECT_EQ(ReadAll(Out() / "index.html"), "page stand-in");
  // With no settings file in the program folder, the output receives the default one at its
  // expected size. The default is also written into the program folder.
  EXPECT_EQ(ReadAll(Out() / "interface.xml").size(), 359u);
  EXPECT_TRUE(fs::exists(root / "program/interface.xml")) << "the default is written into the program folder";
  // The forwarding page sits beside the output folder, is named after the stem, and redirects into
  // it.
  EXPECT_NE(ReadAll(root / "out/talk.html").find("document.location='talk/index.html'"), std::string::npos);
  EXPECT_EQ(ReadAll(Out() / "slides.xml").find("<?xml version='1.0' encoding='ISO-8859-1' ?>\n<Slides faces=\""), 0u);
  // No export leftovers may remain: no .txt or .$wf files, no structure.xml, and no name
  // containing "tmp".
  for (const auto& entry : fs::directory_iterator(Out())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(entry.path().extension() != ".txt" && entry.path().extension() != ".$wf" &&
                name != "structure.xml" && name.find("tmp") == std::string::npos)
        << name << " was left behind";
  }
  ASSERT_EQ(port.questions.size(), 1u);
  // The report begins with the source size from SetUp. The Flash size depends on the produced
  // movies, so only the text before it is compared.
  const std::string report = "Conversion successfully completed.\nPresentation PowerPoint size: 1234 bytes.\n"
                             "Presentation Flash size: ";
  EXPECT_EQ(port.questions[0].substr(0, report.size()), report);
  EXPECT_NE(port.questions[0].find("\n\nDo you want to run the web presentation now?"), std::string::npos);
  EXPECT_TRUE(port.buttonsEnabled);
}

// A table of failures. Each case starts from a fresh port, control and output folder, and then
// arrange changes one thing.
TEST_F(Driver, FailuresStopWithTheirMessageAndLeaveWhatTheyShould) {
  struct Case {
    std::string name;
    std::function<void(Driver&)> arrange;
    std::string message;  // "" for none
    // Whether Out() must still exist after the failure. It is true only where arrange created the
    // output folder itself.
    bool outputFolderExists;
  };
  const std::string missingStructure = "' does not exist. Possible causes:\n1. PowerPoint failed to initialize.";
  const std::vector<Case> cases = {
      {"no source", [](Driver& t) { t.driver.m_strSourceFile.clear(); }, "Select PowerPoint file", false},
      {"bad destination",
       [](Driver& t) {
         // A regular file named as the destination with "/" after it, so it cannot be used as a
         // folder.
         WriteAll(t.root / "file", "x");
         t.driver.m_strDestination = (t.root / "file").string() + "/";
       },
       "Incorrect directory", false},
      {"missing source", [](Driver& t) { t.driver.m_strSourceFile = (t.root / "in/none.ppt").string(); },
       "Selected file '", false},
      {"init fails", [](Driver& t) { t.control.failAt = "initPowerPoint"; },
       "Could not initializate Powerpoint. \nMake sure that you have PowerPoint installed on your computer and "
       "Tavelo is well installed",
       false},
      {"open fails", [](Driver& t) { t.control.failAt = "openPresentation"; }, "Could not open selected presentation.",
       false},
      {"export fails", [](Driver& t) { t.control.failAt = "exportXML"; },
       "Could not export XML file generated from selected PowerPoint file.", false},
      {"close fails", [](Driver& t) { t.control.failAt = "closePresentation"; },
       "Error while tring to close presentation.", false},
      {"quit fails", [](Driver& t) { t.control.failAt = "quitPowerPoint"; }, "Error while tring to close presentation.",
       false},
      {"structure missing", [](Driver& t) { t.control.fixture.clear(); }, "XML file '", false},
      {"structure unreadable",
       [](Driver& t) {
         // An unclosed structure.xml is placed straight into Out(). The case expects no message at
         // all, only an outcome other than success.
         fs::create_directories(t.root / "bad");
         WriteAll(t.root / "bad/structure.xml", "<Slides><Slide>");
         t.control.fixture.clear();
         fs::create_directories(t.root / "out/talk");
         fs::copy_file(t.root / "bad/structure.xml", t.root / "out/talk/structure.xml");
         // With skip set, the run reads the structure already in Out() rather than one from an
         // export.
         t.driver.m_bSkipConverting = true;
       },
       "", true},
      {"walk error",
       [](Driver& t) {
         fs::create_directories(t.root / "out/talk");
         // A structure that makes the walk fail, which leads to the support message.
         WriteAll(t.root / "out/talk/structure.xml", "<Slides><Slide><Object/><Object name='obj1'/></Slide></Slides>");
         t.driver.m_bSkipConverting = true;
       },
       "Errors occurred. Please contact Tavelo support.", true},
      {"slides.xml cannot be created",
       [](Driver& t) {
         t.control.failFor = nullptr;
         // A folder occupies the name slides.xml, so the file cannot be created there.
         fs::create_directories(t.root / "out/talk/slides.xml");
         t.port.answer = true;
       },
       "Cannot create the following file: '", true},
  };
  // The driver reports into these same port and control objects, so they are reset by assignment.
  // The driver fields are restored before arrange runs, so whatever arrange sets wins.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root / "out");
    fs::remove_all(root / "program/interface.xml");
    port = RecordingPort();
    control = FakeExportControl();
    driver.m_bSkipConverting = false;
    driver.m_strSourceFile = (root / "in/talk.ppt").string();
    driver.m_strDestination = (root / "out").string() + "/";
    c.arrange(*this);
    driver.OnConvert();
    EXPECT_NE(driver.LastOutcome(), CConversionDriver::Outcome::Succeeded);
    if (c.message.empty()) {
      EXPECT_TRUE(port.messages.empty()) << port.messages[0];
    } else {
      ASSERT_EQ(port.messages.size(), 1u);
      // After the cause, where one is known.
      const std::string& cause = driver.FailureCause();
      const std::string shown = cause.empty() ? port.messages[0] : port.messages[0].substr(cause.size() + 2);
      EXPECT_EQ(shown.substr(0, c.message.size()), c.message) << port.messages[0];
    }
    EXPECT_TRUE(port.buttonsEnabled);
    EXPECT_EQ(fs::exists(Out()), c.outputFolderExists);
    // No forwarding page or copied player may exist after any failure.
    EXPECT_FALSE(fs::exists(root / "out/talk.html")) << "no forwarding page after a failure";
    EXPECT_FALSE(fs::exists(Out() / "main.swf"));
  }
}

// The control logs why it failed, into the destination (opening) or the export folder (exporting);
// the message names the presentation and carries those lines, and nothing it made is left.
TEST_F(Driver, FailedExportSaysWhyFromTheControlsLogAndLeavesNothing) {
  fs::create_directories(root / "out");
  // A line from an earlier run, with CRLF, already in the destination log. It must survive and
  // must not show up in the cause.
  WriteAll(root / "out/log.txt", "an earlier conversion's line\r\n");
  control.fixture.clear();
  // Appends the opening failure to the destination log, as the control does while opening.
  control.onOpen = [this] {
    std::ofstream(root / "out/log.txt", std::ios::app) << "openPresentation strFilename=talk.ppt - it is damaged\r\n";
  };
  // Writes the export-time line into the export folder's log.
  control.onExport = [this] { WriteAll(Out() / "log.txt", "exportXML strFilename=talk.ppt\r\n"); };
  driver.OnConvert();
  EXPECT_EQ(driver.LastOutcome(), CConversionDriver::Outcome::Failed);
  ASSERT_EQ(port.messages.size(), 1u);
  const std::string& m = port.messages[0];
  // The cause joins the run's new log lines from both logs with "; " and without their CRLF. The
  // trailing +9 covers "XML file ", the start of the usual message.
  const std::string cause = "The presentation '" + driver.m_strSourceFile +
                            "' could not be converted: openPresentation strFilename=talk.ppt - it is damaged; "
                            "exportXML strFilename=talk.ppt\n\n";
  EXPECT_EQ(m.substr(0, cause.size() + 9), cause + "XML file ");
  // FailureCause holds the cause without the blank line that separates it from the usual message.
  EXPECT_EQ(driver.FailureCause() + "\n\n", cause);
  // The export folder the run created is removed again.
  EXPECT_FALSE(fs::exists(Out()));
  // The first 28 characters are exactly the earlier line's text.
  EXPECT_EQ(ReadAll(root / "out/log.txt").substr(0, 28), "an earlier conversion's line") << "a log it found is kept";
}

TEST_F(Driver, ExistingOutputFolderIsReusedOnlyWhenTheUserSaysYes) {
  // Out() already exists with a user file in it, so the driver asks before writing there.
  fs::create_directories(Out());
  WriteAll(Out() / "mine.txt", "keep");
  port.answer = false;
  // Declining stops the run before any control call and before the buttons are ever disabled.
  driver.OnConvert();
  ASSERT_EQ(port.questions.size(), 1u);
  EXPECT_EQ(port.questions[0].substr(0, 9), "Directory");
  EXPECT_TRUE(control.calls.empty());
  EXPECT_EQ(port.disabledTimes, 0);
  port.answer = true;
  // The same driver runs again, and this time the question is answered yes.
  driver.OnConvert();
  EXPECT_EQ(driver.LastOutcome(), CConversionDriver::Outcome::Succeeded);
  EXPECT_EQ(ReadAll(Out() / "mine.txt"), "keep") << "clean-up removes only what the conversion wrote";
}

TEST_F(Driver, FolderRunGoesOnAfterAFailingFile) {
  // The upper-case extension must still count as a presentation. failFor below makes only this
  // file fail.
  WriteAll(root / "in/another.PPT", "b");
  WriteAll(root / "in/notes.txt", "not a presentation");
  driver.m_bBatchMode = true;
  driver.m_strSourceFolder = (root / "in").string() + "/";
  control.failFor = [](const std::string& source) { return source.find("another") != std::string::npos; };
  driver.OnConvert();
  // A folder run ends with one summary message and never asks to open a result. The single failure
  // shows only in FailedConversions.
  EXPECT_EQ(port.messages, std::vector<std::string>{"Conversions successfully completed."});
  EXPECT_TRUE(port.questions.empty());
  EXPECT_EQ(driver.FailedConversions(), 1);
  EXPECT_TRUE(fs::exists(Out() / "Slide1.swf"));
  // The failing file's export threw before its folder was created, so no slides exist for it.
  EXPECT_FALSE(fs::exists(root / "out/another/Slide1.swf"));
}

TEST_F(Driver, DefaultSlideDurationComesFromTheProgramFolder) {
  // A given slideDuration becomes each slide's sound value. An empty one falls back to 10.
  for (auto [settings, expected] : std::vector<std::pair<std::string, std::string>>{
           {"<interface><slideDuration>5</slideDuration></interface>", "<sound>5</sound>"},
           {"<interface><slideDuration></slideDuration></interface>", "<sound>10</sound>"}}) {
    fs::remove_all(root / "out");
    WriteAll(root / "program/interface.xml", settings);
    port = RecordingPort();
    port.answer = false;
    // port is recreated each round so answer stays false, declining to open the result.
    driver.OnConvert();
    const std::string slides = ReadAll(Out() / "slides.xml");
    EXPECT_NE(slides.find(expected), std::string::npos) << slides;
    // The program folder's settings file is copied unchanged into the output.
    EXPECT_EQ(ReadAll(Out() / "interface.xml"), settings) << "the program folder's file is copied as it is";
  }
}

TEST_F(Driver, StructureWithoutSlides) {
  control.fixture.clear();
  fs::create_directories(Out());
  // A structure with page setup but no slide. skip makes the run read it in place of an export.
  WriteAll(Out() / "structure.xml", "<Slides><PageSetup><SlideWidth>720</SlideWidth></PageSetup></Slides>");
  driver.m_bSkipConverting = true;
  driver.OnConvert();
  ASSERT_EQ(driver.LastOutcome(), CConversionDriver::Outcome::Succeeded);
  // Only the header and the fonts attribute are written, followed by the closing tag.
  EXPECT_EQ(ReadAll(Out() / "slides.xml"), "<?xml version='1.0' encoding='ISO-8859-1' ?>\n"
                                           "<Slides faces=\"LiberationSans-Bold LiberationSans-Regular\">\n</Slides>\n");
  EXPECT_FALSE(fs::exists(Out() / "Slide1.swf"));
}

TEST_F(Driver, ExportedFolderModeNamesThePageAfterTheFolder) {
  // A folder name with spaces and single quotes, to check how the page name and link are formed.
  const fs::path exported = root / "My talk's 'deck'";
  fs::copy(kFixtures / "basic", exported, fs::copy_options::recursive);
  // The exported folder's structure file uses a capital S. The run must find it and then remove
  // it.
  fs::rename(exported / "structure.xml", exported / "Structure.xml");
  WriteAll(exported / "notes.txt", "the user's own file");
  WriteAll(root / "program/interface.xml", "<interface><slideDuration>7</slideDuration></interface>");
  // A command line naming a folder switches the driver to converting that exported folder in
  // place, with no control calls.
  driver.m_strCommandLine = exported.string();
  port.answer = true;
  driver.OnConvert();
  ASSERT_EQ(driver.LastOutcome(), CConversionDriver::Outcome::Succeeded);
  EXPECT_TRUE(control.calls.empty());
  const std::string page = ReadAll(root / "My talk's 'deck'.html");
  // The page takes the folder's name and percent-encodes its link: "My talk's 'deck'" becomes
  // "My%20talk%27s%20%27deck%27".
  EXPECT_NE(page.find("document.location='My%20talk%27s%20%27deck%27/index.html'"), std::string::npos) << page;
  EXPECT_FALSE(fs::exists(exported / ".html"));
  EXPECT_NE(ReadAll(exported / "slides.xml").find("<sound>7</sound>"), std::string::npos);
  EXPECT_FALSE(fs::exists(exported / "Structure.xml"));
  EXPECT_TRUE(fs::exists(exported / "notes.txt"));
  ASSERT_EQ(port.questions.size(), 1u);
  // This report lacks the PowerPoint size line that a single-file run shows. The 61 characters run
  // through "size: ".
  EXPECT_EQ(port.questions[0].substr(0, 61), "Conversion successfully completed. \nPresentation Flash size: ");
  // Answering yes opens the folder's index.html and then closes the program.
  EXPECT_EQ(port.opened, exported.string() + "/index.html");
  EXPECT_TRUE(port.closed);
}

// Sounds of an exported folder: the control answers the duration of the MP3 file written for a
// WAV; a WAV that gives no MP3 is named at the end and stays, as does a WAV no slide uses.
TEST_F(Driver, ExportedFolderSoundsAreTimedByTheControlAndOnlyEncodedWavsGo) {
  const fs::path exported = root / "deck";
  const fs::path sounds = exported / "Sounds";
  fs::create_directories(sounds);
  // sox writes a 1.5-second mono 16-bit sine WAV. The test needs sox and fails if it exits
  // non-zero.
  ASSERT_EQ(std::system(("sox -D -n -r 22050 -c 1 -b 16 '" + (sounds / "sound1.wav").string() +
                         "' synth 1.5 sine 440 >/dev/null 2>&1").c_str()),
            0);
  // A WAV header announcing samples with none after it: the encoder refuses it.
  const std::string whole = ReadAll(sounds / "sound1.wav");
  ASSERT_NE(whole.find("data"), std::string::npos);
  // Keeps everything up to the "data" tag and its 4-byte size field, so the header announces
  // samples that never follow.
  WriteAll(sounds / "sound2.wav", whole.substr(0, whole.find("data") + 8));
  // A complete WAV that no slide refers to. It must stay.
  WriteAll(sounds / "unused.wav", whole);
  // The Sound src prefix; each slide appends "1.wav" or "2.wav" to it.
  const std::string sound = "<Object name=\"obj1\"><Sound src=\"" + sounds.string() + "/sound";
  WriteAll(exported / "Structure.xml",
           "<Slides><Slide><Name>a</Name>" + sound + "1.wav\"><Name>one</Name></Sound></Object></Slide>"
           "<Slide><Name>b</Name>" + sound + "2.wav\"><Name>two</Name></Sound></Object></Slide></Slides>");
  // Every MP3 the control is asked about lasts "4".
  control.duration = "4";
  driver.m_strCommandLine = exported.string();
  port.answer = false;
  driver.OnConvert();
  ASSERT_EQ(driver.LastOutcome(), CConversionDriver::Outcome::Succeeded);
  EXPECT_TRUE(control.calls.empty()) << "no presentation program is needed for durations";
  // Only the MP3 made from sound1.wav is timed, because sound2.wav produced none.
  EXPECT_EQ(control.durationsAsked, std::vector<std::string>{exported.string() + "/Sounds/sound1.mp3"});
  const std::string slides = ReadAll(exported / "slides.xml");
  // The slide whose sound was encoded gets the control's duration. The other slide falls back to
  // 10.
  EXPECT_NE(slides.find("<title>a</title>\n<sound>4</sound>"), std::string::npos) << slides;
  EXPECT_NE(slides.find("<title>b</title>\n<sound>10</sound>"), std::string::npos) << slides;
  EXPECT_TRUE(fs::is_regular_file(sounds / "sound1.mp3"));
  // The WAV that became an MP3 is removed. The one that failed stays beside no MP3.
  EXPECT_FALSE(fs::exists(sounds / "sound1.wav"));
  EXPECT_FALSE(fs::exists(sounds / "sound2.mp3"));
  EXPECT_TRUE(fs::exists(sounds / "sound2.wav"));
  EXPECT_TRUE(fs::exists(sounds / "unused.wav"));
  ASSERT_FALSE(port.messages.empty());
  const std::string& message = port.messages.front();
  // rfind(…, 0) == 0 checks that the message begins with this text.
  EXPECT_EQ(message.rfind("These sounds could not be converted to MP3; their slides play without them:\n", 0), 0u);
  EXPECT_NE(message.find(sounds.string() + "/sound2.wav: "), std::string::npos) << message;
  EXPECT_EQ(message.find("sound1.wav"), std::string::npos) << message;
}

TEST_F(Driver, MoviesThatDidNotCompileAreNamedAndTheConversionGoesOn) {
  // A compiler that rejects the script of the slide with "Hello world" on it.
  driver.m_compileScript = [](const std::string& script) {
    const bool ok = script.find("Hello world") == std::string::npos;
    ActionCompileResult result = builder::CompileScript(ok ? script : "");
    result.compiled = result.compiled && ok;
    return result;
  };
  port.answer = false;
  driver.OnConvert();
  ASSERT_EQ(driver.LastOutcome(), CConversionDriver::Outcome::Succeeded);
  ASSERT_EQ(port.messages.size(), 1u);
  // Only the slide movie whose script holds that text is named, and the other movies are still
  // written.
  EXPECT_EQ(port.messages[0], "The script of these movies did not compile; they show nothing:\nSlide1.swf");
  EXPECT_TRUE(fs::exists(Out() / "Slide2.swf"));
  EXPECT_EQ(port.questions.size(), 1u) << "the report still follows";
}

TEST_F(Driver, UnwritableProgramFolderStillGivesTheOutputASettingsFile) {
  // A link into a missing folder: the settings file is absent and cannot be created, even as root.
  fs::create_symlink(root / "nowhere/interface.xml", root / "program/interface.xml");
  port.answer = false;
  driver.OnConvert();
  ASSERT_EQ(driver.LastOutcome(), CConversionDriver::Outcome::Succeeded);
  // The output still receives the default settings file at its expected size.
  EXPECT_EQ(ReadAll(Out() / "interface.xml").size(), 359u);
}

// Runs the exported-folder mode on a copy of the basic fixture in `folder`.
void ExportedFolder(const fs::path& folder) {
  // Only copies the basic fixture. Callers then set m_strCommandLine and call OnConvert.
  fs::create_directories(folder);
  fs::copy(kFixtures / "basic", folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

TEST_F(Driver, LinksInTheOutputFolderAreReplacedNeverFollowed) {
  const fs::path outside = root / "outside";
  fs::create_directories(outside / "emulator");
  WriteAll(outside / "victim", "someone else's file");
  fs::create_directories(root / "program/ruffle/sub");
  WriteAll(root / "program/ruffle/ruffle.js", "emulator");
  WriteAll(root / "program/ruffle/sub/core.wasm", "core");
  const fs::path exported = root / "deck";
  ExportedFolder(exported);
  // Every name the run writes, removes or uses as a temporary file in the folder is planted as a
  // link to the same outside file.
  for (const char* name : {"Slide1.swf", "Slide3.swf", "SlideMaster1.swf", "Background1.swf", "TitleMaster1.swf",
                           "slides.xml", "index.html", "main.swf", "interface.xml", "Script.txt", "movie1.txt",
                           "TitleMasterScript.txt", "Slide1.swf.tavelo-tmp"})
    fs::create_symlink(outside / "victim", exported / name);
  fs::create_symlink(outside / "victim", root / "deck.html");
  // The ruffle folder in the output is a link to an outside folder, while the program folder has a
  // real ruffle tree with a subfolder.
  fs::create_symlink(outside / "emulator", exported / "ruffle");
  driver.m_strCommandLine = exported.string();
  port.answer = false;
  driver.OnConvert();
  ASSERT_EQ(driver.LastOutcome(), CConversionDriver::Outcome::Succeeded) << (port.messages.empty() ? "" : port.messages[0]);
  // The outside file and folder stay as they were. The links are replaced by real files and a real
  // folder holding the copied tree.
  EXPECT_EQ(ReadAll(outside / "victim"), "someone else's file");
  EXPECT_TRUE(fs::is_empty(outside / "emulator")) << "the emulator went into the planted folder";
  EXPECT_FALSE(fs::is_symlink(exported / "ruffle"));
  EXPECT_EQ(ReadAll(exported / "ruffle/ruffle.js"), "emulator");
  EXPECT_EQ(ReadAll(exported / "ruffle/sub/core.wasm"), "core");
  for (const char* name : {"Slide1.swf", "slides.xml", "index.html", "main.swf", "interface.xml"})
    EXPECT_FALSE(fs::is_symlink(exported / name)) << name;
  EXPECT_EQ(ReadAll(exported / "Slide1.swf").substr(0, 3), "CWS");
  EXPECT_EQ(ReadAll(exported / "main.swf"), "player stand-in");
  EXPECT_NE(ReadAll(root / "deck.html").find("deck/index.html"), std::string::npos);
}

TEST_F(Driver, AOneSegmentRelativeFolderGetsItsPageBesideIt) {
  const fs::path previous = fs::current_path();
  // Three relative forms of the same folder. For "." the working directory is the folder itself;
  // otherwise it is its parent.
  for (const char* given : {"Demo", ".", "Demo/"}) {
    SCOPED_TRACE(given);
    fs::remove_all(root / "work");
    ExportedFolder(root / "work/Demo");
    fs::current_path(std::string(given) == "." ? root / "work/Demo" : root / "work");
    port = RecordingPort();
    port.answer = false;
    driver.m_strCommandLine = given;
    driver.OnConvert();
    // The working directory is restored before any ASSERT can return, so a failing case does not
    // change it for later tests.
    fs::current_path(previous);
    ASSERT_EQ(driver.LastOutcome(), CConversionDriver::Outcome::Succeeded)
        << (port.messages.empty() ? "" : port.messages[0]);
    EXPECT_NE(ReadAll(root / "work/Demo.html").find("document.location='Demo/index.html'"), std::string::npos);
    // The page goes beside the folder, never into the filesystem root.
    EXPECT_FALSE(fs::exists("/Demo.html"));
  }
}

TEST_F(Driver, AFailedWriteOrCopyNamesTheFileAndTheConversionFails) {
  const fs::path exported = root / "deck";
  // Each round makes exactly one output name fail, whether the file is written or copied.
  for (const std::string failing : {"slides.xml", "deck.html", "Slide2.swf", "main.swf", "index.html"}) {
    SCOPED_TRACE(failing);
    fs::remove_all(exported);
    ExportedFolder(exported);
    port = RecordingPort();
    // Matches on the file name alone, wherever in the tree the path lies.
    const auto fails = [failing](const std::string& path) { return fs::path(path).filename() == failing; };
    // Both hooks fail for the same name and otherwise do the real write or copy. The case
    // therefore holds whichever hook the driver uses for that file.
    driver.m_writeFile = [fails](const std::string& path, std::string_view bytes) -> std::string {
      return fails(path) ? "No space left on device" : ReplaceFileContent(path, bytes);
    };
    driver.m_copyFile = [fails](const std::string& from, const std::string& to) -> std::string {
      return fails(to) ? "No space left on device" : CopyFileReplacing(from, to);
    };
    driver.m_strCommandLine = exported.string();
    driver.OnConvert();
    EXPECT_EQ(driver.LastOutcome(), CConversionDriver::Outcome::Failed);
    ASSERT_EQ(port.messages.size(), 1u);
    // The message ends the file's quoted path and puts the error text on the next line.
    EXPECT_NE(port.messages[0].find(failing + "'\nNo space left on device"), std::string::npos) << port.messages[0];
    EXPECT_TRUE(port.questions.empty()) << "no success report";
  }
}

TEST_F(Driver, AFullDiskIsReportedAsAFailure) {
  // A small tmpfs that cannot hold the large file below. The test is skipped where mounting is not
  // allowed.
  testfiles::SmallTmpfs disk("driver-full", 256);
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a small file system here";
  ExportedFolder(disk.Path() / "deck");
  fs::create_directories(root / "program/ruffle");
  // A ruffle.wasm of 400000 random bytes, too large for the small file system. The copy fails with
  // the device-full error.
  WriteAll(root / "program/ruffle/ruffle.wasm", testfiles::RandomBytes(400000));
  driver.m_strCommandLine = (disk.Path() / "deck").string();
  driver.OnConvert();
  EXPECT_EQ(driver.LastOutcome(), CConversionDriver::Outcome::Failed);
  ASSERT_EQ(port.messages.size(), 1u);
  EXPECT_NE(port.messages[0].find("ruffle.wasm'\nNo space left on device"), std::string::npos) << port.messages[0];
  EXPECT_TRUE(port.questions.empty());
}

TEST_F(Driver, TitleMastersBeyondTheSlideMasterCountAreCompressed) {
  fs::create_directories(Out());
  // One slide master and two title masters. Each title master gets its own movie, and no message
  // is shown.
  WriteAll(Out() / "structure.xml",
           "<Slides><SlideMaster/><TitleMaster/><TitleMaster/><Slide><Name>one</Name></Slide></Slides>");
  driver.m_bSkipConverting = true;
  driver.OnConvert();
  ASSERT_EQ(driver.LastOutcome(), CConversionDriver::Outcome::Succeeded);
  for (const char* movie : {"SlideMaster1.swf", "Background1.swf", "TitleMaster1.swf", "TitleMaster2.swf", "Slide1.swf"})
    EXPECT_EQ(ReadAll(Out() / movie).substr(0, 4), std::string("CWS\x06")) << movie;
  EXPECT_TRUE(port.messages.empty());
}

TEST_F(Driver, TheProgressRangeIsTheStructuresSlideCountWhenTheControlGaveNone) {
  const fs::path exported = root / "deck";
  ExportedFolder(exported);
  driver.m_strCommandLine = exported.string();
  port.answer = false;
  driver.OnConvert();
  ASSERT_EQ(driver.LastOutcome(), CConversionDriver::Outcome::Succeeded);
  // The progress range is set three times, each time from 0 to the basic fixture's three slides.
  EXPECT_EQ(port.ranges, (std::vector<std::string>{"0 3", "0 3", "0 3"}));
}

TEST_F(Driver, ASlideTooLargeForAMovieIsReported) {
  fs::create_directories(Out());
  WriteAll(Out() / "structure.xml",
           "<Slides><PageSetup><SlideWidth>1073741824</SlideWidth></PageSetup><Slide><Name>one</Name></Slide></Slides>");
  driver.m_bSkipConverting = true;
  driver.OnConvert();
  EXPECT_EQ(driver.LastOutcome(), CConversionDriver::Outcome::Failed);
  ASSERT_EQ(port.messages.size(), 1u);
  // The message starts with the width and the height 540 and ends with the support line. No slide
  // movie is written.
  EXPECT_EQ(port.messages[0].rfind("The slide size 1073741824 x 540", 0), 0u) << port.messages[0];
  EXPECT_NE(port.messages[0].find("\n\nErrors occurred. Please contact Tavelo support."), std::string::npos);
  EXPECT_FALSE(fs::exists(Out() / "Slide1.swf"));
}

// Failures whose message alone does not say why: the cause goes first, on a line of its own, then
// the usual message; a destination the run created for nothing is removed again.
TEST_F(Driver, FailuresSayTheirCauseFirst) {
  struct Case {
    std::string name;
    std::function<void(Driver&)> arrange;
    std::string cause;    // the first line begins so
    std::string message;  // and the usual message follows it
  };
  const std::vector<Case> cases = {
      {"destination is a file",
       [](Driver& t) {
         WriteAll(t.root / "file", "x");
         // The destination's parent is a regular file, so the folder cannot be made.
         t.driver.m_strDestination = (t.root / "file/sub").string() + "/";
       },
       "The destination folder '", "Incorrect directory"},
      {"deck is a folder", [](Driver& t) { fs::create_directories(t.root / "in/folder.ppt"); },
       "' is a folder, not a presentation file.", "Selected file '"},
      {"deck is a pipe", [](Driver& t) { ASSERT_EQ(::mkfifo((t.root / "in/pipe.ppt").c_str(), 0600), 0); },
       "' is a pipe, not a presentation file.", "Selected file '"},
      {"the control tells why",
       [](Driver& t) {
         t.control.fixture.clear();
         // The control's notes text must appear in the cause.
         t.control.notes = "the presentation is protected by a password";
       },
       "The presentation '", "XML file '"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root / "out");
    fs::remove_all(root / "file");
    port = RecordingPort();
    control = FakeExportControl();
    driver.m_strSourceFile = (root / "in/talk.ppt").string();
    // A destination two levels deep that does not exist yet. The run creates it, and after the
    // failure no part of out may remain.
    driver.m_strDestination = (root / "out/new/deeper").string() + "/";
    c.arrange(*this);
    // The folder and the pipe exist only after arrange, so the source is pointed at them here.
    if (c.name == "deck is a folder") driver.m_strSourceFile = (root / "in/folder.ppt").string();
    if (c.name == "deck is a pipe") driver.m_strSourceFile = (root / "in/pipe.ppt").string();
    driver.OnConvert();
    EXPECT_NE(driver.LastOutcome(), CConversionDriver::Outcome::Succeeded);
    ASSERT_EQ(port.messages.size(), 1u);
    const std::string& m = port.messages[0];
    // The first "\n\n" splits the cause from the usual message. The part before it must equal
    // FailureCause exactly.
    const size_t split = m.find("\n\n");
    ASSERT_NE(split, std::string::npos) << m;
    EXPECT_NE(m.substr(0, split).find(c.cause), std::string::npos) << m;
    EXPECT_EQ(m.substr(0, split), driver.FailureCause());
    EXPECT_EQ(m.substr(split + 2, c.message.size()), c.message) << m;
    if (!control.notes.empty()) {
      EXPECT_NE(m.find(control.notes), std::string::npos) << m;
    }
    EXPECT_FALSE(fs::exists(root / "out")) << "the destination made for a failed run stays";
  }
  // Removes the pipe so later runs do not list it among the inputs.
  fs::remove(root / "in/pipe.ppt");
}

TEST_F(Driver, AReadOnlyDestinationSaysSo) {
  testfiles::SmallTmpfs disk("driver-readonly", 256);
  // Remounting read-only needs privileges. Without them the test is skipped.
  if (!disk.Mounted() || ::mount(nullptr, disk.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
    GTEST_SKIP() << "cannot mount a read-only file system here";
  driver.m_strDestination = disk.Path().string() + "/";
  driver.OnConvert();
  EXPECT_EQ(driver.LastOutcome(), CConversionDriver::Outcome::Failed);
  ASSERT_EQ(port.messages.size(), 1u);
  // The message names the output folder with a trailing "/", gives the system's read-only error
  // text, and then the missing-structure message.
  EXPECT_EQ(port.messages[0].rfind("The output folder '" + disk.Path().string() + "/talk/' cannot be created: " +
                                       std::strerror(EROFS) + ".\n\nXML file '",
                                   0),
            0u)
      << port.messages[0];
  // The destination check stops the run before any control call.
  EXPECT_TRUE(control.calls.empty());
}

// A second conversion into a folder that another is writing is refused, and removes nothing of it;
// the first finishes whole.
TEST_F(Driver, ASecondConversionIntoTheSameFolderIsRefused) {
  RecordingPort secondPort;
  FakeExportControl secondControl;
  // A second driver with its own port and control, but the same program folder, source and
  // destination.
  CConversionDriver second{secondPort, secondControl};
  second.m_strProgramFolder = driver.m_strProgramFolder;
  second.m_strSourceFile = driver.m_strSourceFile;
  second.m_strDestination = driver.m_strDestination;
  // The second run starts while the first is exporting, after the output folder exists.
  control.onExport = [&] { second.OnConvert(); };
  port.answer = false;
  driver.OnConvert();
  EXPECT_EQ(second.LastOutcome(), CConversionDriver::Outcome::Stopped);
  ASSERT_EQ(secondPort.messages.size(), 1u);
  EXPECT_NE(secondPort.messages[0].find("Another conversion is writing into '" + Out().string() + "/'"),
            std::string::npos)
      << secondPort.messages[0];
  EXPECT_TRUE(secondControl.calls.empty());
  // The second run may or may not ask about the existing folder before it is refused.
  EXPECT_TRUE(secondPort.questions.size() <= 1u);
  ASSERT_EQ(driver.LastOutcome(), CConversionDriver::Outcome::Succeeded) << (port.messages.empty() ? "" : port.messages[0]);
  for (const char* file : {"Slide1.swf", "Slide3.swf", "slides.xml", "main.swf", "index.html"})
    EXPECT_TRUE(fs::exists(Out() / file)) << file;
  EXPECT_TRUE(fs::exists(root / "out/talk.html"));
  // Once the first has finished, the folder is free again.
  secondPort.answer = true;
  secondPort.questions.clear();
  second.OnConvert();
  EXPECT_EQ(second.LastOutcome(), CConversionDriver::Outcome::Succeeded);
}

// Reconverting: what an earlier conversion wrote goes (more slides and masters than now, an export
// that a killed run left, the pictures' movies, the office's temporary files), the user's own files
// stay, and only the structure this export writes is read.
TEST_F(Driver, ReconversionRemovesWhatConversionsWroteAndKeepsTheUsersFiles) {
  // A fixture with one slide and one master, fewer than the stale files below describe.
  control.fixture = "no-slidewidth";  // one slide, one master
  fs::create_directories(Out() / "Images");
  fs::create_directories(Out() / "Sounds");
  // Names an earlier conversion produces: extra slides and masters, export logs and structures,
  // temporary and partial files, picture movies, and encoded sounds.
  const std::vector<std::string> stale = {"Slide2.swf", "Slide3.swf", "SlideMaster2.swf", "SlideMaster3.swf",
                                          "Background2.swf", "Background3.swf", "TitleMaster2.swf", "movie3.txt",
                                          "Structure.xml", "log.txt", "Slide1.swf.$wf", ".tavelo-a1b2c3d4e5",
                                          "Images/lu2318x9k.tmp", "Images/imag7.jpg", "Images/master12.jpg",
                                          "Images/imag7.jpg.swf", "Images/master13.PNG.swf", "Sounds/sound4.mp3",
                                          "Sounds/.sound.mp3.Ab12Cd"};
  // Close neighbours that must stay: a suffix after the slide number, an image movie with no image
  // extension, .tmp not at the end, a subfolder, and a sound not named like an encoded one.
  const std::vector<std::string> users = {"mine.txt", "Slide2-notes.swf", "Images/photo.jpg", "Images/lunch.tmp.bak",
                                          "Images/photo.swf", "Sounds/theme.mp3", "notes/Slide2.swf"};
  for (const auto& name : stale) WriteAll(Out() / name, "stale");
  for (const auto& name : users) {
    fs::create_directories((Out() / name).parent_path());
    WriteAll(Out() / name, "the user's");
  }
  port.answer = true;
  driver.OnConvert();
  ASSERT_EQ(driver.LastOutcome(), CConversionDriver::Outcome::Succeeded) << (port.messages.empty() ? "" : port.messages[0]);
  for (const auto& name : stale) EXPECT_FALSE(fs::exists(Out() / name)) << name;
  for (const auto& name : users) EXPECT_EQ(ReadAll(Out() / name), "the user's") << name;
  EXPECT_TRUE(fs::exists(Out() / "Slide1.swf"));
  // A stale structure in another letter case is never read in place of the one this export wrote.
  WriteAll(Out() / "Structure.xml", "<Slides><Slide><Name>stale</Name></Slide></Slides>");
  control.fixture.clear();
  // A fresh port answers yes, accepting reuse of the existing folder.
  port = RecordingPort();
  driver.OnConvert();
  EXPECT_EQ(driver.LastOutcome(), CConversionDriver::Outcome::Failed);
  ASSERT_FALSE(port.messages.empty());
  EXPECT_NE(port.messages[0].find("XML file '" + Out().string() + "/structure.xml' does not exist."), std::string::npos)
      << port.messages[0];
}

// An output folder that is a link planted elsewhere is replaced by a real folder; what it pointed
// to is not touched.
TEST_F(Driver, AnOutputFolderThatIsALinkIsReplaced) {
  fs::create_directories(root / "elsewhere");
  WriteAll(root / "elsewhere/theirs.txt", "keep");
  fs::create_directories(root / "out");
  // Out() is a directory link into another folder that holds one file.
  fs::create_directory_symlink(root / "elsewhere", Out());
  port.answer = true;
  driver.OnConvert();
  ASSERT_EQ(driver.LastOutcome(), CConversionDriver::Outcome::Succeeded) << (port.messages.empty() ? "" : port.messages[0]);
  EXPECT_FALSE(fs::is_symlink(Out()));
  EXPECT_TRUE(fs::exists(Out() / "Slide1.swf"));
  // The linked-to folder keeps exactly its one file, untouched.
  EXPECT_EQ(std::distance(fs::directory_iterator(root / "elsewhere"), fs::directory_iterator()), 1);
  EXPECT_EQ(ReadAll(root / "elsewhere/theirs.txt"), "keep");
}

}  // namespace
