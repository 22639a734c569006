// The export control as its host sees it: created by class identifier through the component
// layer from the program folder, called by dispatch identifier in the conversion's order over a
// deck of the in-memory presentation program, its events and its error log.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "office/memory/DeckBuilder.h"
#include "mp3enc/EncodeSoundFile.h"
#include "platform/KeyStore.h"
#include "office/memory/MemoryBackend.h"
#include "exportctl/PropertyPage.h"
#include "exportctl/Vantrel6.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;
namespace office = tavelo::office;
namespace memory = tavelo::office::memory;
using testfiles::ReadAll;
using testfiles::WriteAll;

namespace {

// This is the program folder with a trailing separator, where EnsureRegistered looks for the
// component libraries.
const std::string kProgram = std::string(TAVELO_PROGRAM_DIR) + "/";

// Records every event with the call under way when it arrived.
struct EventLog : CEventSink {
  // Call sets this before and after each invoke. Events raised during a call are tagged with its
  // name, and any that arrive later are tagged "after <name>".
  std::string call;
  std::vector<std::string> events;
  void OnEvent(DISPID id, DispArgs& args) override {
    std::string line = call + " " + std::to_string(id) + ":";
    // Text arguments are printed as text and every other argument as an I4 integer. For example,
    // "1: 0 100 Opening Presentation" is event 1 with two integers and a text.
    for (CVariant& a : args) line += " " + (a.Type() == VarType::TextRef ? a.TextValue() : std::to_string(a.I4Value()));
    events.push_back(line);
  }
};

class Control : public ::testing::Test {
 protected:
  // Each test gets a folder named after itself, with its own key store and component layer. SetUp
  // also makes a three-slide memory deck at the source path and a new control with the event log
  // advised.
  void SetUp() override {
    dir = testfiles::FreshFolder("control", ::testing::UnitTest::GetInstance()->current_test_info()->name());
    store = std::make_unique<CKeyStore>((dir / "config/tavelo/registry").string());
    layer = std::make_unique<CComponentLayer>(*store);
    // The host's message pump only counts how often the control runs it.
    layer->messagePump = [this] { ++pumped; };
    ASSERT_TRUE(layer->EnsureRegistered(kProgram, {"libCorvane.so", "libVantrel6.so"}).empty());

    source = (dir / "in/My talk.ppt").string();
    destination = (dir / "out").string() + "/";
    fs::create_directories(dir / "in");
    fs::create_directories(destination);
    // The file on disk and the memory deck share the path the control will be given.
    WriteAll(source, "presentation file");
    memory::DeckBuilder deck(source);
    for (int i = 0; i < 3; ++i) deck.AddSlide();
    backend->AddDeck(source, deck.Build());

    std::string error;
    control = layer->CreateObject(kVantrel6ClassId, &error);
    ASSERT_TRUE(control) << error;
    // The cookie is kept so that TearDown can unadvise the same sink.
    cookie = control->Events()->Advise(&events);
  }
  void TearDown() override {
    // If SetUp failed before creating the control, it is null and there is nothing to unadvise.
    if (control) control->Events()->Unadvise(cookie);
  }

  CVariant Call(const std::string& name, DispArgs args) {
    events.call = name;
    // The name is resolved to a dispatch id first. Arguments made with CVariant::Ref let the
    // control write back into the caller's strings, as exportXML does with the export path.
    CVariant result = control->Invoke(control->GetIDOfName(name), args);
    events.call = "after " + name;
    return result;
  }
  std::string exportFolder() const { return destination + "My talk/"; }
  // The conversion's five calls; answers the export path as exportXML left it.
  std::string RunConversion(const std::string& templateType = "true") {
    // Copies are made because the reference arguments can be rewritten by the control.
    std::string dest = destination, src = source, type = templateType;
    Call("initPowerPoint", {CVariant::Ref(dest)});
    Call("openPresentation", {CVariant::Ref(src)});
    Call("exportXML", {CVariant::Ref(src), CVariant::Ref(dest), CVariant::Ref(type)});
    Call("closePresentation", {});
    Call("quitPowerPoint", {});
    return dest;
  }

  fs::path dir;
  std::string source, destination;
  // The backend is declared before the UseMemoryBackend member. Members start in declaration
  // order, so the memory backend is in use before SetUp creates the control.
  std::shared_ptr<memory::MemoryBackend> backend = std::make_shared<memory::MemoryBackend>();
  memory::UseMemoryBackend use{backend};
  std::unique_ptr<CKeyStore> store;
  std::unique_ptr<CComponentLayer> layer;
  std::unique_ptr<CDispatchObject> control;
  EventLog events;
  uint32_t cookie = 0;
  int pumped = 0;
};

}  // namespace

TEST_F(Control, RunsTheConversionsCallsInOrder) {
  std::string dest = destination;
  // initPowerPoint answers a boolean 0 and leaves the destination string as it was.
  EXPECT_EQ(Call("initPowerPoint", {CVariant::Ref(dest)}).BoolValue(), 0);
  EXPECT_EQ(dest, destination);
  std::string src = source, type = "true";
  EXPECT_TRUE(Call("openPresentation", {CVariant::Ref(src)}).IsEmpty());
  EXPECT_TRUE(Call("exportXML", {CVariant::Ref(src), CVariant::Ref(dest), CVariant::Ref(type)}).IsEmpty());
  // The caller's export path now names the export folder.
  EXPECT_EQ(dest, exportFolder());
  EXPECT_EQ(src, source);
  EXPECT_TRUE(Call("closePresentation", {}).IsEmpty());
  EXPECT_TRUE(Call("quitPowerPoint", {}).IsEmpty());

  // Each event arrived inside the call that raised it (the export's progress is tested with the
  // export itself).
  std::vector<std::string> seen;
  // The export's own progress events (event 1 during exportXML) are dropped here, because their
  // number depends on the export's work.
  for (const std::string& e : events.events)
    if (e.rfind("exportXML 1:", 0) != 0) seen.push_back(e);
  // The lone value 3 of event 2 matches the three slides added in SetUp. quitPowerPoint raises two
  // events.
  EXPECT_EQ(seen, (std::vector<std::string>{
                               "initPowerPoint 1: 0 100 Initializating PowerPoint",
                               "openPresentation 1: 0 100 Opening Presentation",
                               "exportXML 2: 3",
                               "closePresentation 1: 0 100 Closing Presentation",
                               "quitPowerPoint 1: 0 100 Quiting Powerpoint",
                               "quitPowerPoint 1: 0 100 Converting presentation to Flash",
                           }));
  // The export folder is named after the presentation, without its extension, and holds three
  // subfolders.
  for (const char* sub : {"", "Images", "Sounds", "Video"}) EXPECT_TRUE(fs::is_directory(exportFolder() + sub)) << sub;
  EXPECT_TRUE(fs::exists(exportFolder() + "structure.xml"));
  // A clean run leaves no log, either in the export folder or in the folder given to
  // initPowerPoint.
  EXPECT_FALSE(fs::exists(exportFolder() + "log.txt"));
  EXPECT_FALSE(fs::exists(destination + "log.txt"));
  EXPECT_EQ(backend->Starts(), 1);
  EXPECT_TRUE(backend->HasQuit());
  // The open happens twice, once in openPresentation and once inside exportXML, as the failure
  // cases below show.
  EXPECT_EQ(backend->CallCount("Presentations.Open"), 2);
  EXPECT_EQ(backend->CallCount("Presentation.Close"), 2);
  EXPECT_GE(pumped, 6);  // the host's messages ran during every call
}

TEST_F(Control, CallsItCannotTakeAreDispatchErrors) {
  // The four cases are an unknown id, a missing argument, an integer where text is needed, and two
  // arguments where three are needed.
  const struct {
    DISPID id;
    DispArgs args;
    HRESULT code;
  } cases[] = {
      {0x60030004, {}, DISP_E_MEMBERNOTFOUND},
      {vantrel6::kInitPowerPoint, {}, DISP_E_BADPARAMCOUNT},
      {vantrel6::kMp3Duration, {CVariant::I4(3)}, DISP_E_TYPEMISMATCH},
      {vantrel6::kExportXML, {CVariant::Text("a"), CVariant::Text("b")}, DISP_E_BADPARAMCOUNT},
  };
  // Each call must throw a CDispatchException carrying the given code. Any answer counts as a
  // failure.
  for (auto c : cases) {
    try {
      control->Invoke(c.id, c.args);
      ADD_FAILURE() << std::hex << c.id << " answered";
    } catch (const CDispatchException& e) {
      EXPECT_EQ(e.Code(), c.code) << std::hex << c.id;
    }
  }
}

// Injected failures: the exact line, in the log of the folder the control knew at that time, and
// nothing thrown at the host.
TEST_F(Control, FailuresGoToTheLogAndNeverToTheHost) {
  // stripTrailingBackslash removes one trailing separator, so ".../out/" becomes ".../out", and
  // the separator is then added back.
  const std::string dest = stripTrailingBackslash(destination) + "/";
  struct Case {
    const char* member;
    int occurrence;
    std::vector<std::pair<std::string, std::string>> logs;  // file, whole text
  };
  // Each case names the presentation-program member to fail and which of its calls fails, counted
  // from 1. It then lists every log file expected with its whole text.
  const std::vector<Case> cases = {
      // Without the opened presentation the export has nothing to work on; a failure to open says why.
      {"Presentations.Open",
       1,
       {{dest + "log.txt", "openPresentation strFilename=" + source +
                               " - Presentations.Open: the presentation program refused the call\r\n"},
        {exportFolder() + "log.txt", "exportXML strFilename=" + source + " strExportPath=" + destination + "\r\n"}}},
      {"Slides.Count",
       1,
       {{dest + "log.txt",
         "openPresentation strFilename=" + source + " - Slides.Count: the presentation program refused the call\r\n"}}},
      {"Presentations.Open",
       2,
       {{exportFolder() + "log.txt", "exportXML strFilename=" + source + " strExportPath=" + destination + "\r\n"}}},
      {"Presentation.Close", 1, {{exportFolder() + "log.txt", "closePresentation\r\n"}}},
      {"Application.Quit", 1, {{exportFolder() + "log.txt", "quitPowerPoint\r\n"}}},
      // Before the log folder is known the line has nowhere to go.
      {"Application.SetVisible", 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " #" + std::to_string(c.occurrence));
    // The destination starts empty for each case, so the logs found belong to this case alone.
    fs::remove_all(destination);
    fs::create_directories(destination);
    backend->ClearFailures();
    backend->Fail(c.member, c.occurrence);
    // A new control, created by its program identifier this time, starts without the log folder
    // the previous case set.
    control = layer->CreateObject(kVantrel6ProgId);
    ASSERT_TRUE(control);
    EXPECT_NO_THROW(RunConversion());
    std::vector<std::string> logs;
    // Every log.txt anywhere under the destination is counted, so a line written to an unexpected
    // folder fails the size check.
    for (const auto& e : fs::recursive_directory_iterator(destination))
      if (e.path().filename() == "log.txt") logs.push_back(e.path().string());
    ASSERT_EQ(logs.size(), c.logs.size());
    for (const auto& [file, text] : c.logs) EXPECT_EQ(ReadAll(file), text);
  }
}

TEST_F(Control, TheLogGrowsAcrossConversions) {
  // Occurrence 0 is used here, unlike the 1-based occurrences in the table above.
  backend->Fail("Presentation.Close", 0);
  RunConversion();
  // A second control writes to the same export folder, and its line is appended after the first
  // control's, not written over it.
  control = layer->CreateObject(kVantrel6ClassId);
  RunConversion();
  EXPECT_EQ(ReadAll(exportFolder() + "log.txt"), "closePresentation\r\nclosePresentation\r\n");
}

TEST_F(Control, QuitWithoutAStartOnlyReports) {
  Call("quitPowerPoint", {});
  EXPECT_EQ(events.events, (std::vector<std::string>{"quitPowerPoint 1: 0 100 Quiting Powerpoint",
                                                     "quitPowerPoint 1: 0 100 Converting presentation to Flash"}));
  // Without a start, the presentation program is never started, yet both quit events are still
  // raised.
  EXPECT_EQ(backend->Starts(), 0);
}

TEST_F(Control, ASecondStartKeepsTheApplicationAndTheLogFolder) {
  std::string first = destination, second = (dir / "other").string() + "/";
  fs::create_directories(second);
  Call("initPowerPoint", {CVariant::Ref(first)});
  // The second start neither starts the application again nor moves the log folder. The failing
  // open below therefore logs to the first folder.
  Call("initPowerPoint", {CVariant::Ref(second)});
  EXPECT_EQ(backend->Starts(), 1);
  backend->Fail("Presentations.Open", 0);
  std::string src = source;
  Call("openPresentation", {CVariant::Ref(src)});
  EXPECT_TRUE(fs::exists(destination + "log.txt"));
  EXPECT_FALSE(fs::exists(second + "log.txt"));
}

TEST_F(Control, AMissingPresentationIsNotExported) {
  std::string dest = destination, src = (dir / "in/none.ppt").string(), type = "false";
  Call("initPowerPoint", {CVariant::Ref(dest)});
  Call("exportXML", {CVariant::Ref(src), CVariant::Ref(dest), CVariant::Ref(type)});
  // With no presentation file, the export path is handed back unchanged, no folder named after it
  // appears, and nothing is logged.
  EXPECT_EQ(dest, destination);
  EXPECT_FALSE(fs::exists(destination + "none"));
  EXPECT_FALSE(fs::exists(destination + "log.txt"));
}

// ---- the log writer itself

TEST(ControlLog, ShortTextsAndUnknownFoldersWriteNothing) {
  const fs::path dir = testfiles::FreshFolder("control", "log_writer");
  CKeyStore store((dir / "registry").string());
  CComponentLayer layer(store);
  ASSERT_TRUE(layer.EnsureRegistered(kProgram, {"libCorvane.so"}).empty());
  CVantrel6Ctrl control(layer);
  // No export folder is set yet, so this line is dropped.
  control.writeLog("lost: no folder yet");
  control.exportFolder = dir.string();
  // A text of one character writes nothing, while the two-character "ok" below is written.
  control.writeLog("x");
  EXPECT_FALSE(fs::exists(dir / "log.txt"));
  control.writeLog("ok");
  // Each line ends with CR LF and is appended to what is already there.
  EXPECT_EQ(ReadAll(dir / "log.txt"), "ok\r\n");
  control.writeLog("grows");
  EXPECT_EQ(ReadAll(dir / "log.txt"), "ok\r\ngrows\r\n");
  // Anything planted in place of the log is replaced by a fresh one, never written through (a
  // pipe would not even answer).
  const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> planted = {
      {"symbolic link", [](const fs::path& p) { fs::create_symlink(p.parent_path() / "elsewhere", p); }},
      {"hard link", [](const fs::path& p) { fs::create_hard_link(p.parent_path() / "elsewhere", p); }},
      {"pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
  };
  // Each case plants a different kind of file at the log path, pointing at or standing for
  // "elsewhere", before writing.
  for (const auto& [what, plant] : planted) {
    SCOPED_TRACE(what);
    fs::remove(dir / "log.txt");
    WriteAll(dir / "elsewhere", "keep");
    plant(dir / "log.txt");
    control.writeLog("not there");
    EXPECT_EQ(ReadAll(dir / "elsewhere"), "keep");
    // symlink_status checks the log path itself rather than whatever a link points to, so the
    // planted entry must have been replaced by a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "log.txt")));
    EXPECT_EQ(ReadAll(dir / "log.txt"), "not there\r\n");
  }
}

// ---- module helpers and the property page

TEST(PropertyPage, FolderHelpers) {
  const std::pair<std::string, std::string> strips[] = {
      {"", ""}, {"/", ""}, {"/a", ""}, {"/a/", "/a"}, {"/out/", "/out"}, {"/out", "/out"}, {"/out//", "/out/"}};
  for (const auto& [in, out] : strips) EXPECT_EQ(stripTrailingBackslash(in), out) << in;
  const std::pair<std::string, std::string> picks[] = {
      {"", ""}, {"/", "/"}, {"/media/usb/", "/media/usb"}, {"/tmp/x", "/tmp/x"}, {std::string("/a\0/b", 5), "/a"}};
  for (const auto& [answer, folder] : picks) {
    std::string title;
    EXPECT_EQ(browseForFolder([&](const std::string& t) { title = t; return answer; }, "T"), folder);
    EXPECT_EQ(title, "T");
  }
  // With no folder browser, the answer is an empty string.
  EXPECT_EQ(browseForFolder({}, "T"), "");
  const fs::path dir = testfiles::FreshFolder("control", "folders");
  // makeFolder creates a single level. It answers false when the folder already exists or when its
  // parent is missing.
  EXPECT_TRUE(makeFolder((dir / "new").string()));
  EXPECT_FALSE(makeFolder((dir / "new").string()));
  EXPECT_FALSE(makeFolder((dir / "a/b").string()));
  EXPECT_TRUE(folderExists((dir / "new").string()));
  EXPECT_FALSE(folderExists((dir / "none").string()));
}

TEST(PropertyPage, SelectDirFillsTheTextBoxAndTheControlHasNoSuchProperty) {
  std::string asked;
  CPPTPropertyPage page([&](const std::string& title) {
    asked = title;
    // The browser answers with a trailing separator, and the text box receives the path without
    // it.
    return std::string("/home/me/talks/");
  });
  page.OnClickSelectDir();
  EXPECT_EQ(asked, "Select your directory");
  EXPECT_EQ(page.txtPPTdirectory, "/home/me/talks");
  EXPECT_TRUE(page.changed);
  // An empty answer counts as cancelled: the text box and the changed flag stay as they were.
  CPPTPropertyPage cancelled([](const std::string&) { return std::string(); });
  cancelled.txtPPTdirectory = "kept";
  cancelled.OnClickSelectDir();
  EXPECT_EQ(cancelled.txtPPTdirectory, "kept");
  EXPECT_FALSE(cancelled.changed);
  // Reading and writing "PPTdirectory" of a control without it changes nothing.
  CPPTPropertyPage other;
  std::vector<CDispatchObject*> selected{&page};
  page.OnSelectionChanged(selected);
  page.OnApplyChanges(selected);
  EXPECT_EQ(page.txtPPTdirectory, "/home/me/talks");
  EXPECT_EQ(CPPTPropertyPage::Controls().size(), 3u);
}

// ---- MP3 durations

namespace {

// This is true only when the command exits with status 0.
bool Shell(const std::string& command) { return std::system(command.c_str()) == 0; }
// Single quotes keep a path with spaces as one shell word.
std::string Quote(const std::string& text) { return "'" + text + "'"; }

// ffprobe's duration, in whole seconds cut towards zero.
std::string ProbeSeconds(const std::string& path) {
  const std::string command =
      "ffprobe -v error -show_entries format=duration -of default=noprint_wrappers=1:nokey=1 " + Quote(path);
  FILE* pipe = ::popen(command.c_str(), "r");
  // "?" means ffprobe could not be run or printed nothing, and the callers refuse it.
  if (!pipe) return "?";
  char line[64] = {};
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  ::pclose(pipe);
  // The duration is floored, so for example 3.45 seconds gives "3".
  return read ? std::to_string(static_cast<long>(std::floor(std::strtod(line, nullptr)))) : "?";
}

}  // namespace

TEST_F(Control, Mp3DurationAgreesWithFfprobeAndWorksAfterQuitting) {
  const fs::path sounds = dir / "sounds";
  fs::create_directories(sounds);
  auto at = [&](const std::string& name) { return (sounds / name).string(); };
  const std::string tone = " -f lavfi -i sine=frequency=440:duration=";
  const std::string ffmpeg = "ffmpeg -v error -y";
  // Made by our own front end from sox's WAV files.
  ASSERT_TRUE(Shell("sox -D -n -r 44100 -c 2 -b 16 " + Quote(at("ours.wav")) + " synth 3.4 sine 440 gain -6"));
  ASSERT_EQ(EncodeSoundFile(at("ours.wav").c_str(), at("ours.mp3").c_str()), 0);
  ASSERT_TRUE(Shell("sox -D -n -r 8000 -c 1 -b 16 " + Quote(at("ours8k.wav")) + " synth 2.3 sine 300 gain -6"));
  ASSERT_EQ(EncodeSoundFile(at("ours8k.wav").c_str(), at("ours8k.mp3").c_str()), 0);
  // Made by ffmpeg.
  ASSERT_TRUE(Shell(ffmpeg + tone + "3.4 -ar 44100 -ac 2 -b:a 128k " + Quote(at("cbr.mp3"))));
  ASSERT_TRUE(Shell(ffmpeg + tone + "5.3 -ar 44100 -ac 2 -q:a 4 " + Quote(at("vbr.mp3"))));
  ASSERT_TRUE(Shell(ffmpeg + tone + "2.6 -ar 44100 -ac 2 -b:a 96k -id3v2_version 3 -metadata title=Tagged "
                    "-metadata artist=Someone " + Quote(at("id3v2.mp3"))));
  ASSERT_TRUE(Shell(ffmpeg + tone + "4.4 -ar 8000 -ac 1 -b:a 16k " + Quote(at("mono8k.mp3"))));
  ASSERT_TRUE(Shell(ffmpeg + tone + "6.2 -ar 48000 -ac 2 -b:a 192k " + Quote(at("stereo48k.mp3"))));
  ASSERT_TRUE(Shell(ffmpeg + tone + "7.3 -ar 44100 -ac 2 -b:a 128k -write_xing 0 " + Quote(at("noheader.mp3"))));
  // The tagged file must begin with its ID3 tag, so this case checks that durations are read past
  // a leading tag.
  ASSERT_NE(ReadAll(at("id3v2.mp3")).substr(0, 3), "Xin");
  ASSERT_EQ(ReadAll(at("id3v2.mp3")).substr(0, 3), "ID3");

  RunConversion();  // the presentation program is gone from here on
  ASSERT_TRUE(backend->HasQuit());
  // The events are cleared so that the check at the end sees only those raised by mp3Duration.
  events.events.clear();
  auto duration = [&](const std::string& path) {
    std::string file = path;
    // mp3Duration answers its duration as text.
    return Call("mp3Duration", {CVariant::Ref(file)}).AsText();
  };
  for (const char* name :
       {"ours.mp3", "ours8k.mp3", "cbr.mp3", "vbr.mp3", "id3v2.mp3", "mono8k.mp3", "stereo48k.mp3", "noheader.mp3"}) {
    const std::string expected = ProbeSeconds(at(name));
    // ffprobe must give a real, nonzero value, so the control's answer of "0" for a bad file
    // cannot match by chance.
    ASSERT_NE(expected, "?") << name;
    ASSERT_NE(expected, "0") << name;
    EXPECT_EQ(duration(at(name)), expected) << name;
  }

  // What is not a whole MP3 file answers "0".
  WriteAll(at("empty.mp3"), "");
  WriteAll(at("text.mp3"), "not a sound at all\n");
  std::string noise;
  // This fills 200000 bytes from a fixed seed, so the noise file is the same on every run.
  for (unsigned x = 12345, i = 0; i < 200000; ++i) noise += static_cast<char>((x = x * 1103515245 + 12345) >> 16);
  WriteAll(at("noise.mp3"), noise);
  for (const char* name : {"ours.mp3", "vbr.mp3"}) {
    const std::string whole = ReadAll(at(name));
    // Each of these files keeps only the first half of a valid MP3.
    WriteAll(at(std::string("half-") + name), whole.substr(0, whole.size() / 2));
  }
  ASSERT_EQ(::mkfifo(at("pipe.mp3").c_str(), 0600), 0);  // a pipe is not waited on
  // The list also includes a folder and an empty path. Each of them must answer "0" without
  // blocking or failing.
  for (const std::string& path : {at("pipe.mp3"), at("missing.mp3"), at("empty.mp3"), at("text.mp3"), at("noise.mp3"), at("ours.wav"),
                                  at("half-ours.mp3"), at("half-vbr.mp3"), sounds.string(), std::string()})
    EXPECT_EQ(duration(path), "0") << path;
  // No events, and no log line for any of them.
  EXPECT_TRUE(events.events.empty());
  // Failed duration reads write no log line, even after a conversion has set the export folder.
  EXPECT_FALSE(fs::exists(exportFolder() + "log.txt"));
}
