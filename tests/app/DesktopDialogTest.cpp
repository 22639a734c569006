// The main dialog's logic driven without a display: start modes, buttons, the conversion's
// messages, questions and progress, and the update check against a server on 127.0.0.1.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/mount.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <thread>

#include "app/DirDialog.h"
#include "app/VantrelDlg.h"
#include "platform/Component.h"
#include "platform/KeyStore.h"
#include "platform/RegKey.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;

namespace {

// Stands in for the window: every call the dialog makes is appended in order to a public
// container, and each question, file pick, shell open or play is answered from a field that the
// test sets beforehand, so the dialog logic runs with no display.
class RecordingView : public CVantrelView {
 public:
  // Ignored because the tests write the dialog's fields directly, so nothing has to move between
  // fields and controls.
  void UpdateData(bool) override {}
  // The map keeps only the latest state for each control id, so a disable followed by an enable
  // reads as enabled.
  void EnableControl(int id, bool enable) override { enabled[id] = enable; }
  void SetProgressRange(int lower, int upper) override { ranges.push_back({lower, upper}); }
  void SetProgressPosition(int position) override { positions.push_back(position); }
  void MessageBox(const std::string& text) override { messages.push_back(text); }
  // Returns `answer`, which starts false, so a test must set it to true to follow the "Yes"
  // branch, as the exported-folder test does.
  bool AskYesNo(const std::string& text) override {
    questions.push_back(text);
    return answer;
  }
  // The four arguments are joined with '|' into one entry, so one string comparison checks the
  // whole request; an empty `initial` leaves a trailing '|'.
  std::optional<std::string> PickFile(const std::string& filterName, const std::string& pattern,
                                      const std::string& title, const std::string& initial) override {
    pickerAsked.push_back(filterName + "|" + pattern + "|" + title + "|" + initial);
    // An empty `picked` means Cancel.
    return picked;
  }
  // Set `canOpen` to false to drive the dialog's messages for a target that cannot be opened.
  bool ShellOpen(const std::string& target) override {
    opened.push_back(target);
    return canOpen;
  }
  tavelo::player::PlayResult PlayPresentation(const std::string& path) override {
    played.push_back(path);
    return playResult;
  }
  void SetPreviewMovie(const std::string& path) override { movie = path; }
  void RunAboutBox() override { ++aboutBoxes; }
  void RunSideDialog(int id) override { sideDialogs.push_back(id); }
  // Counts the turns the dialog gives the event loop during a conversion; the exported-folder test
  // requires at least one.
  void Yield() override { ++yields; }
  void EndDialog(int) override { ++ended; }

  std::map<int, bool> enabled;
  std::vector<std::pair<int, int>> ranges;
  std::vector<int> positions;
  std::vector<std::string> messages, questions, pickerAsked, opened, played;
  std::optional<std::string> picked;
  std::string movie;
  bool answer = false;
  bool canOpen = true;
  // The play result returned to tests that do not replace it.
  tavelo::player::PlayResult playResult{true, "http://127.0.0.1:1/index.html", true, "", 0};
  int aboutBoxes = 0, yields = 0, ended = 0;
  std::vector<int> sideDialogs;
};

// A control that EnableControl never touched counts as enabled, so a "given back" check passes
// both when the dialog re-enabled the control and when it never disabled it.
bool Enabled(const RecordingView& view, int id) {
  auto it = view.enabled.find(id);
  return it == view.enabled.end() || it->second;
}

// One table row: the single command-line argument, the three field values expected after
// OnInitDialog, and whether both select buttons stay enabled.
struct StartCase {
  std::string arg;  // empty: no argument
  std::string source, destination, commandLine;
  bool selectEnabled;
};

class StartModes : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartModes, FieldsAndButtonsFollowTheArgument) {
  const StartCase& c = GetParam();
  RecordingView view;
  // No component layer is given, so only the dialog's own logic is exercised.
  CVantrelDlg dlg(view, nullptr, "/opt/tavelo");
  std::vector<std::string> args{"/opt/tavelo/tavelo"};
  if (!c.arg.empty()) args.push_back(c.arg);
  // A null key store must be accepted here; the key store test below passes a real one.
  ASSERT_TRUE(dlg.OnInitDialog(args, nullptr));
  EXPECT_EQ(dlg.m_strSourceFile, c.source);
  EXPECT_EQ(dlg.m_strDestination, c.destination);
  EXPECT_EQ(dlg.m_strCommandLine, c.commandLine);
  EXPECT_EQ(Enabled(view, dlg::kSelectSourceFile), c.selectEnabled);
  EXPECT_EQ(Enabled(view, dlg::kSelectDestination), c.selectEnabled);
  EXPECT_TRUE(dlg.m_bTemplatesToImages);
  EXPECT_FALSE(dlg.m_bCreateExecutable);
  EXPECT_FALSE(dlg.m_bBatchMode);
  // The program folder "/opt/tavelo" has no trailing slash, yet exactly one slash is expected
  // before the file name; the key store test passes "/opt/tavelo/" and also gets a single slash.
  EXPECT_EQ(view.movie, "/opt/tavelo/presentation.swf");
}

// A presentation argument fills the source and puts its folder in the destination, so
// "/talks/deck.ppt" gives "/talks/". Any other argument goes to the command line, the source shows
// kCommandLineHint and both select buttons are disabled. A bare "deck.ppt" has no folder part, so
// its destination stays empty.
INSTANTIATE_TEST_SUITE_P(
    Table, StartModes,
    ::testing::Values(StartCase{"", "", "", "", true},
                      StartCase{"/talks/deck.ppt", "/talks/deck.ppt", "/talks/", "", true},
                      StartCase{"/talks/DECK.PPT", "/talks/DECK.PPT", "/talks/", "", true},
                      // Every kind the program converts is taken for a presentation, in any letter case.
                      StartCase{"/talks/deck.Ppt", "/talks/deck.Ppt", "/talks/", "", true},
                      StartCase{"/talks/deck.pptx", "/talks/deck.pptx", "/talks/", "", true},
                      StartCase{"/talks/deck.odp", "/talks/deck.odp", "/talks/", "", true},
                      StartCase{"/talks/DECK.ODP", "/talks/DECK.ODP", "/talks/", "", true},
                      StartCase{"/talks/notes.txt", kCommandLineHint, "", "/talks/notes.txt", false},
                      StartCase{"/out/deck", kCommandLineHint, "", "/out/deck", false},
                      StartCase{"deck.ppt", "deck.ppt", "", "", true}));

// A folder is an exported folder, whatever its name says.
TEST(StartUp, AFolderNamedLikeAPresentationIsAnExportedFolder) {
  // The path is created as a directory, so a check of the extension alone would take it for a
  // presentation; the expected fields show that the directory test wins.
  const fs::path folder = testfiles::FreshFolder("desktop", "start_folder") / "talk.ppt";
  fs::create_directories(folder);
  RecordingView view;
  CVantrelDlg dlg(view, nullptr, "/opt/tavelo");
  dlg.OnInitDialog({"tavelo", folder.string()}, nullptr);
  EXPECT_EQ(dlg.m_strCommandLine, folder.string());
  EXPECT_EQ(dlg.m_strSourceFile, kCommandLineHint);
}

// The key store is backed by a file inside a fresh test folder, so the run writes nothing outside
// it.
TEST(StartUp, WritesTheProgramPathsIntoTheKeyStore) {
  const fs::path folder = testfiles::FreshFolder("desktop", "keystore");
  CKeyStore store((folder / "registry").string());
  RecordingView view;
  CVantrelDlg dlg(view, nullptr, "/opt/tavelo/");
  dlg.OnInitDialog({"/opt/tavelo/tavelo"}, &store);
  ClsRegKey key(store);
  ASSERT_TRUE(key.Open("HKEY_CURRENT_USER", "Software\\Tavelo"));
  // PathApp is only required to be non-empty, while BMPPath must be exactly the program folder
  // plus tavelo.bmp.
  EXPECT_FALSE(key.GetStringValue("PathApp", "").empty());
  EXPECT_EQ(key.GetStringValue("BMPPath", ""), "/opt/tavelo/tavelo.bmp");
}

// Three picks in a row: the first clears the folder run and fills the empty destination, the
// second leaves the destination it already has, and the third is a Cancel that changes nothing.
TEST(Buttons, SourceFileFillsAnEmptyDestinationAndClearsTheFolderRun) {
  RecordingView view;
  CVantrelDlg dlg(view, nullptr, "/opt/tavelo/");
  dlg.m_bBatchMode = true;
  dlg.m_strSourceFolder = "/in/";
  view.picked = "/talks/demo.ppt";
  dlg.OnSelectSourceFile();
  // The fields are filter name, pattern, title and initial path, and the initial path is empty
  // here.
  EXPECT_EQ(view.pickerAsked.at(0), "Presentations|*.ppt;*.pptx;*.odp|Select Source File|");
  EXPECT_EQ(dlg.m_strSourceFile, "/talks/demo.ppt");
  EXPECT_EQ(dlg.m_strDestination, "/talks/");
  EXPECT_FALSE(dlg.m_bBatchMode);
  EXPECT_EQ(dlg.m_strSourceFolder, "");
  view.picked = "/other/x.ppt";
  dlg.OnSelectSourceFile();
  EXPECT_EQ(dlg.m_strDestination, "/talks/");  // kept once set
  view.picked.reset();
  dlg.OnSelectSourceFile();
  EXPECT_EQ(dlg.m_strSourceFile, "/other/x.ppt");  // Cancel changes nothing
}

// The browser hook is static and shared, so the test removes it again at its end to keep it away
// from later tests.
TEST(Buttons, FolderBrowsersAddTheTrailingSlashAndSetTheFolderRun) {
  RecordingView view;
  CVantrelDlg dlg(view, nullptr, "/opt/tavelo/");
  std::vector<CDirDialog::Request> asked;
  std::optional<std::string> answer = "/out";
  CDirDialog::SetBrowser([&](const CDirDialog::Request& r) {
    asked.push_back(r);
    return answer;
  });
  // The trailing space and slash are both removed before asking: "/start/ " becomes initDir
  // "/start".
  dlg.m_strDestination = "/start/ ";
  dlg.OnSelectDestination();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, "Select the presentasion directory");
  EXPECT_EQ(asked[0].windowTitle, "Select directory");
  EXPECT_EQ(asked[0].initDir, "/start");
  EXPECT_EQ(dlg.m_strDestination, "/out/");
  // The root "/" already ends in a slash, so no second slash is added.
  answer = "/";
  dlg.OnSelectDestination();
  EXPECT_EQ(dlg.m_strDestination, "/");
  answer = "/in";
  // Picking a source folder mirrors picking a source file: it fills the folder and the
  // destination, turns the folder run on and clears the single source file.
  dlg.OnSelectSourceFolder();
  EXPECT_EQ(asked[2].title, "Select the source folder");
  EXPECT_EQ(asked[2].windowTitle, "Select Source Folder");
  EXPECT_EQ(dlg.m_strSourceFolder, "/in/");
  EXPECT_EQ(dlg.m_strDestination, "/in/");
  EXPECT_TRUE(dlg.m_bBatchMode);
  EXPECT_EQ(dlg.m_strSourceFile, "");
  // A Cancel in the browser keeps the destination; `asked[2]` above is the third request, after
  // the two destination picks.
  answer.reset();
  dlg.OnSelectDestination();
  EXPECT_EQ(dlg.m_strDestination, "/in/");
  CDirDialog::SetBrowser(nullptr);
}

// The side dialogs are recorded by id in the order they were opened, and none of these buttons
// produces a message.
TEST(Buttons, HelpAboutAndSideDialogs) {
  RecordingView view;
  CVantrelDlg dlg(view, nullptr, "/opt/tavelo/");
  dlg.OnAbout();
  EXPECT_EQ(view.aboutBoxes, 1);
  dlg.OnCustomizePlayer();
  dlg.OnModifyPresentation();
  EXPECT_EQ(view.sideDialogs, (std::vector<int>{dlg::kCustomize, dlg::kModify}));
  EXPECT_TRUE(view.messages.empty());
}

// Help and Support each show something or say why not.
TEST(Buttons, HelpAndSupportAlwaysAnswer) {
  // The program folder is fresh and empty, so the first press finds no help file.
  const fs::path program = testfiles::FreshFolder("desktop", "help");
  RecordingView view;
  CVantrelDlg dlg(view, nullptr, program.string());
  dlg.OnOpenHelp();
  EXPECT_TRUE(view.opened.empty());
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0], "No help is installed: the help file '" + program.string() + "/tavelo.chm' is missing.");
  testfiles::WriteAll(program / "tavelo.chm", "help");
  // With the file present but unopenable, only the start of the message is fixed; rfind(..., 0) ==
  // 0 is a prefix test throughout this file.
  view.canOpen = false;
  dlg.OnOpenHelp();
  EXPECT_EQ(view.opened, std::vector<std::string>{program.string() + "/tavelo.chm"});
  EXPECT_EQ(view.messages.at(1).rfind("The help file '" + program.string() + "/tavelo.chm' cannot be opened", 0), 0u);

  view.opened.clear();
  view.canOpen = true;
  // A successful open adds no message, so the count stays at two.
  dlg.OnSupport();
  EXPECT_EQ(view.opened, std::vector<std::string>{kSupportWebPage});
  EXPECT_EQ(view.messages.size(), 2u);
  view.canOpen = false;
  dlg.OnSupport();
  ASSERT_EQ(view.messages.size(), 3u);
  EXPECT_EQ(view.messages[2], std::string("Tavelo support is at ") + kSupportWebPage +
                                  "\nNo web browser could be started: open that address in one by hand.");
}

// With no source, the only effect expected is the one message.
TEST(Conversion, MissingSourceAndFailingExportControlGiveTheirMessages) {
  RecordingView view;
  CVantrelDlg dlg(view, nullptr, "/opt/tavelo/");
  dlg.OnConvert();
  EXPECT_EQ(view.messages, std::vector<std::string>{"Select PowerPoint file"});

  // initPowerPoint throws, and exportNotes supplies the cause text that the dialog places ahead of
  // its own message.
  struct Throwing : CMissingExportControl {
    void initPowerPoint(std::string&) override { throw CDispatchError("no office"); }
    std::string exportNotes() override { return "the office is not installed"; }
  } control;
  dlg.SetExportControl(&control);
  const fs::path folder = testfiles::FreshFolder("desktop", "failing");
  testfiles::WriteAll(folder / "deck.ppt", "x");
  dlg.m_strSourceFile = (folder / "deck.ppt").string();
  // The "out" folder is not created here, and the conversion is expected to stop at the office
  // step anyway.
  dlg.m_strDestination = (folder / "out").string() + "/";
  view.messages.clear();
  dlg.OnConvert();
  // The control's cause first, then the step's own text.
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].rfind("The presentation '" + dlg.m_strSourceFile +
                                       "' could not be converted: the office is not installed\n\n"
                                       "Could not initializate Powerpoint.",
                                   0),
            0u)
      << view.messages[0];
  // After the failure the Convert and Update buttons are enabled again and the dialog reports that
  // it is no longer converting.
  EXPECT_FALSE(Enabled(view, dlg::kConvert) == false);  // given back
  EXPECT_TRUE(Enabled(view, dlg::kUpdate));
  EXPECT_FALSE(dlg.IsConverting());
}

// What the user types is taken as what the pickers give: a typed source fills the empty destination
// with its folder, and the conversion runs.
TEST(Conversion, ATypedSourceGetsItsFolderAsTheDestination) {
  const fs::path folder = testfiles::FreshFolder("desktop", "typed_source");
  testfiles::WriteAll(folder / "deck.odp", "x");
  struct Exporting : CMissingExportControl {
    void exportXML(std::string&, std::string& destination, std::string&) override { seen = destination; }
    std::string seen;
  } control;
  RecordingView view;
  // The program folder does not exist; the test only looks at the destination and the messages.
  CVantrelDlg dlg(view, nullptr, (folder / "program").string());
  dlg.SetExportControl(&control);
  // The destination is left empty, as when a user types only a source.
  dlg.m_strSourceFile = (folder / "deck.odp").string();
  dlg.OnConvert();
  EXPECT_EQ(dlg.m_strDestination, folder.string() + "/");
  EXPECT_EQ(control.seen, folder.string() + "/");
  ASSERT_FALSE(view.messages.empty());
  // Messages may follow, because this control writes no output, but none of them may be the
  // complaint about the directory.
  EXPECT_EQ(view.messages[0].find("Incorrect directory"), std::string::npos) << view.messages[0];
}

// A failed conversion says so in the status line and empties the bar; the message names the real
// cause first, then the fixed text.
TEST(Conversion, AFailureShowsItselfWithItsCauseFirst) {
  const fs::path folder = testfiles::FreshFolder("desktop", "failure_cause");
  testfiles::WriteAll(folder / "deck.ppt", "not a presentation");
  fs::create_directories(folder / "out");
  // The control logs what went wrong, as the real one does, and writes nothing else.
  struct Logging : CMissingExportControl {
    // Writes its line into out/log.txt, and the expected message shows that text as the cause.
    void openPresentation(std::string&) override {
      testfiles::WriteAll(log, "openPresentation: the file is not a presentation\n");
      ++opened;
    }
    std::string log;
    int opened = 0;
  } control;
  control.log = (folder / "out/log.txt").string();
  RecordingView view;
  CVantrelDlg dlg(view, nullptr, (folder / "program").string());
  dlg.SetExportControl(&control);
  dlg.m_strSourceFile = (folder / "deck.ppt").string();
  dlg.m_strDestination = (folder / "out").string() + "/";
  // The bar is first set to 6 of 6, so that the later position 0 proves the failure emptied it.
  dlg.OnExportStatusChange(6, 6, "Preparing slides");
  dlg.OnConvert();
  ASSERT_EQ(view.messages.size(), 1u);
  const std::string& message = view.messages[0];
  const std::string cause = "The presentation '" + dlg.m_strSourceFile +
                            "' could not be converted: openPresentation: the file is not a presentation\n\nXML file '";
  EXPECT_EQ(message.rfind(cause, 0), 0u) << message;
  EXPECT_NE(message.find("' does not exist. Possible causes:\n1. PowerPoint failed to initialize."), std::string::npos);
  EXPECT_EQ(dlg.m_strStatus, kConversionFailedStatus);
  EXPECT_EQ(view.positions.back(), 0);
  EXPECT_TRUE(Enabled(view, dlg::kConvert));
}

// Two ways to make the destination unwritable: root ignores permission bits, so a read-only memory
// file system is mounted instead; any other user gets a folder with no write bit.
TEST(Conversion, AnUnwritableDestinationIsNamedAsTheCause) {
  const fs::path folder = testfiles::FreshFolder("desktop", "unwritable");
  testfiles::WriteAll(folder / "deck.ppt", "x");
  const bool root = ::geteuid() == 0;
  std::optional<testfiles::SmallTmpfs> mount;
  fs::path destination = folder / "out";
  if (root) {
    mount.emplace("desktop_unwritable", 64);
    // Mounting can fail even as root, for example without the needed privileges in a container, so
    // the test is skipped.
    if (!mount->Mounted()) GTEST_SKIP() << "cannot mount a memory file system";
    destination = mount->Path();
    // The fresh mount is remounted read-only, so creating anything in it fails.
    ASSERT_EQ(::mount("tmpfs", destination.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
  } else {
    fs::create_directories(destination);
    fs::permissions(destination, fs::perms::owner_read | fs::perms::owner_exec);
  }
  RecordingView view;
  CMissingExportControl control;
  CVantrelDlg dlg(view, nullptr, (folder / "program").string());
  dlg.SetExportControl(&control);
  dlg.m_strSourceFile = (folder / "deck.ppt").string();
  dlg.m_strDestination = destination.string() + "/";
  dlg.OnConvert();
  // Write permission comes back before any ASSERT can end the test early.
  if (!root) fs::permissions(destination, fs::perms::owner_all);
  ASSERT_EQ(view.messages.size(), 1u);
  // found before the office is asked: the output folder cannot be made in it
  const std::string cause = "The output folder '" + destination.string() + "/deck/' cannot be created: ";
  EXPECT_EQ(view.messages[0].rfind(cause, 0), 0u) << view.messages[0];
  EXPECT_NE(view.messages[0].find("\n\nXML file '"), std::string::npos);
  EXPECT_EQ(dlg.m_strStatus, kConversionFailedStatus);
}

// "Yes" to the final question without a browser gives the address to open by hand.
TEST(Conversion, WithoutABrowserTheAddressIsGiven) {
  // Both branches of OpenPresentation: a served presentation with no browser gives its address,
  // and a failed play gives the player's reason after a fixed opening.
  RecordingView view;
  CVantrelDlg dlg(view, nullptr, "/opt/tavelo/");
  view.playResult = {true, "http://127.0.0.1:4321/index.html", false, "", 0};
  dlg.OpenPresentation("/talks/deck/index.html");
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0], "No web browser could be started to show the presentation.\nOpen this address in a web "
                              "browser by hand:\nhttp://127.0.0.1:4321/index.html");
  view.playResult = {false, "", false, "no executable player at /opt/tavelo/TaveloPresentation", 0};
  dlg.OpenPresentation("/talks/deck/index.html");
  EXPECT_EQ(view.messages.at(1),
            "The presentation cannot be shown: no executable player at /opt/tavelo/TaveloPresentation");
}

// The fixture is copied and its structure.xml is renamed to Structure.xml before the run, and the
// run from that folder is expected to build, ask, play and close.
TEST(Conversion, ExportedFolderBuildsAsksAndClosesWithProgressAndAClampedRange) {
  const fs::path work = testfiles::FreshFolder("desktop", "exported");
  fs::copy(fs::path(TAVELO_SOURCE_DIR) / "tests/fixtures/structure/basic", work / "deck",
           fs::copy_options::recursive);
  fs::rename(work / "deck/structure.xml", work / "deck/Structure.xml");
  fs::create_directories(work / "program");
  RecordingView view;
  // "Yes" to the final question is what leads to the played entry and the ended dialog checked
  // below.
  view.answer = true;
  CVantrelDlg dlg(view, nullptr, (work / "program").string());
  dlg.OnInitDialog({"tavelo", (work / "deck").string()}, nullptr);
  dlg.OnConvert();
  EXPECT_TRUE(fs::exists(work / "deck/slides.xml"));
  EXPECT_TRUE(fs::exists(work / "deck/Slide1.swf"));
  ASSERT_EQ(view.questions.size(), 1u);
  EXPECT_EQ(view.questions[0].rfind("Conversion successfully completed. \nPresentation Flash size: ", 0), 0u);
  EXPECT_NE(view.questions[0].find("Do you want to run the web presentation now?"), std::string::npos);
  EXPECT_EQ(view.played, std::vector<std::string>{(work / "deck").string() + "/index.html"});
  EXPECT_EQ(view.ended, 1);
  ASSERT_FALSE(view.ranges.empty());
  // No range may be empty or reversed, even when an event reports a total of zero.
  for (auto [lower, upper] : view.ranges) EXPECT_LT(lower, upper);
  int highest = 0;
  for (int p : view.positions) highest = std::max(highest, p);
  EXPECT_GT(highest, 0);
  EXPECT_GT(view.yields, 0);  // the window got its turns
}

// A total of zero is clamped: the event (5, 0) gives the range 0 to 1 and the position 1, so the
// position never leaves the range.
TEST(Conversion, ExportEventsSetProgressAndStatus) {
  RecordingView view;
  CVantrelDlg dlg(view, nullptr, "/opt/tavelo/");
  dlg.OnExportStatusChange(3, 10, "Slide 3");
  EXPECT_EQ(view.ranges.back(), (std::pair<int, int>{0, 10}));
  EXPECT_EQ(view.positions.back(), 3);
  EXPECT_EQ(dlg.m_strStatus, "Slide 3");
  dlg.OnExportStatusChange(5, 0, "");
  EXPECT_EQ(view.ranges.back(), (std::pair<int, int>{0, 1}));
  EXPECT_EQ(view.positions.back(), 1);
}

// A server on 127.0.0.1 that answers every request with one canned response, or never.
class CannedServer {
 public:
  explicit CannedServer(std::string response, bool silent = false) : m_response(std::move(response)), m_silent(silent) {
    m_fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port stays zero from the value initialisation, so the system picks a free port, and
    // getsockname reads it back.
    bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    listen(m_fd, 4);
    m_thread = std::thread([this] {
      while (true) {
        int client = accept(m_fd, nullptr, nullptr);
        // The destructor either sets m_stop or makes accept fail, and both end the thread.
        if (client < 0 || m_stop) {
          if (client >= 0) close(client);
          return;
        }
        char buffer[4096];
        (void)!read(client, buffer, sizeof buffer);
        if (!m_silent) {
          size_t sent = 0;
          // send can write only part of the data, so the loop continues from `sent`; MSG_NOSIGNAL
          // keeps a client that hung up from raising SIGPIPE.
          while (sent < m_response.size()) {
            ssize_t n = send(client, m_response.data() + sent, m_response.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
          }
        } else {
          (void)!read(client, buffer, sizeof buffer);  // until the client gives up
        }
        close(client);
      }
    });
  }
  // The order matters: m_stop is set first, then shutdown wakes the blocked accept, and only then
  // is the thread joined.
  ~CannedServer() {
    m_stop = true;
    shutdown(m_fd, SHUT_RDWR);
    close(m_fd);
    m_thread.join();
  }
  // The server ignores the path, so "/update.xml" only makes the address look like the real one.
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/update.xml"; }

 private:
  std::string m_response;
  bool m_silent;
  int m_fd = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

// Content-Length is the exact body size, so a 32-byte body gives "Content-Length: 32".
std::string Ok(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// The installed update file, whose first line is the text that the server's answer is compared
// with.
const char kInstalled[] = "<lastVersion>2.4.4</lastVersion>\n<files></files>\n";

struct UpdateCase {
  const char* name;
  std::string response;
  bool silent;
  std::vector<std::string> messages;  // exact, or a prefix ending in "*"
  bool pageOpened;
};

// Named by its case in test listings, not by its bytes.
void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.name; }

class UpdateChecks : public ::testing::TestWithParam<UpdateCase> {};

// Each case gets its own program folder, its installed file and its own server, and the dialog is
// pointed at that server with a 1500 ms total timeout and a 4096-byte body limit.
TEST_P(UpdateChecks, AnswerAndMessage) {
  const UpdateCase& c = GetParam();
  const fs::path program = testfiles::FreshFolder("desktop", std::string("update_") + c.name);
  testfiles::WriteAll(program / "update.xml", kInstalled);
  CannedServer server(c.response, c.silent);
  RecordingView view;
  CVantrelDlg dlg(view, nullptr, program.string());
  dlg.m_updateServer.address = server.Address();
  dlg.m_updateServer.totalTimeoutMs = 1500;
  dlg.m_updateServer.maxBodyBytes = 4096;
  dlg.CheckForUpdate();
  ASSERT_EQ(view.messages.size(), c.messages.size());
  for (size_t i = 0; i < c.messages.size(); ++i) {
    const std::string& want = c.messages[i];
    // A trailing '*' makes the expected text a prefix.
    if (!want.empty() && want.back() == '*')
      EXPECT_EQ(view.messages[i].rfind(want.substr(0, want.size() - 1), 0), 0u) << view.messages[i];
    else
      EXPECT_EQ(view.messages[i], want);
  }
  EXPECT_EQ(!view.opened.empty(), c.pageOpened);
}

// The text is compared exactly, not as a version number: "line_break" differs from the installed
// text only by its trailing newline and is still reported as not the latest. A 404 gives no
// message at all, 100000 bytes exceed the 4096 limit, and the silent server runs into the timeout.
INSTANTIATE_TEST_SUITE_P(
    Server, UpdateChecks,
    ::testing::Values(
        UpdateCase{"same", Ok("<lastVersion>2.4.4</lastVersion>"), false, {kLatestMessage}, false},
        UpdateCase{"newer", Ok("<lastVersion>2.5.0</lastVersion>"), false, {kNotLatestMessage}, true},
        UpdateCase{"line_break", Ok("<lastVersion>2.4.4</lastVersion>\n"), false, {kNotLatestMessage}, true},
        UpdateCase{"not_found", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", false, {},
                   false},
        UpdateCase{"huge", Ok(std::string(100000, 'x')), false, {"Error: ( *"}, false},
        UpdateCase{"timeout", "", true, {"Error: ( 28 ) *"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UpdateCheck, ServerDownIsAnErrorMessage) {
  const fs::path program = testfiles::FreshFolder("desktop", "update_down");
  testfiles::WriteAll(program / "update.xml", kInstalled);
  std::string address;
  { CannedServer gone(""); address = gone.Address(); }  // closed again: nobody listens there
  RecordingView view;
  CVantrelDlg dlg(view, nullptr, program.string());
  dlg.m_updateServer.address = address;
  dlg.CheckForUpdate();
  ASSERT_EQ(view.messages.size(), 1u);
  EXPECT_EQ(view.messages[0].rfind("Error: ( 7 ) ", 0), 0u) << view.messages[0];
  // The error message ends in "\r\n".
  EXPECT_EQ(view.messages[0].substr(view.messages[0].size() - 2), "\r\n");
}

// The three cases fix the results: the installed file gives its first line, a text without the tag
// is cut to its first 13 characters ("no tag in thi"), and empty text stays empty.
TEST(UpdateCheck, InstalledVersionText) {
  EXPECT_EQ(InstalledVersionText(kInstalled), "<lastVersion>2.4.4</lastVersion>");
  EXPECT_EQ(InstalledVersionText("no tag in this file"), "no tag in thi");
  EXPECT_EQ(InstalledVersionText(""), "");
}

// A non-HTTP scheme must give a non-zero error code and no body.
TEST(UpdateCheck, OnlyHttpAndHttpsAreFetched) {
  UpdateServerSettings settings;
  settings.address = "file:///etc/passwd";
  const HttpAnswer answer = FetchUpdateFile(settings);
  EXPECT_NE(answer.errorCode, 0);
  EXPECT_TRUE(answer.body.empty());
}

TEST(UpdateCheck, TheDefaultServerIsHttps) { EXPECT_EQ(UpdateServerSettings{}.address.rfind("https://", 0), 0u); }

}  // namespace

namespace {
// The component layer reads an empty key store, so CreateControls fails and must fill in a reason.
TEST(StartUp, AMissingComponentIsReportedWithItsReason) {
  const fs::path folder = testfiles::FreshFolder("desktop", "no_components");
  CKeyStore store((folder / "registry").string());
  CComponentLayer layer(store);
  RecordingView view;
  CVantrelDlg dlg(view, &layer, (folder / "program").string());
  std::string error;
  EXPECT_FALSE(dlg.CreateControls(&error));
  EXPECT_FALSE(error.empty());
}
}  // namespace

namespace {
struct ScriptCase {
  const char* name;
  std::string file;
  std::string message;   // a prefix
  std::string scriptOk;  // empty: no ScriptOK.txt
  bool movie;            // a movie that parses is written
};

class LogButton : public ::testing::TestWithParam<ScriptCase> {};

// The message is checked by prefix. ScriptOK.txt exists only when the row expects content and then
// holds exactly that content. A movie must start with "FWS", the signature of an uncompressed SWF
// file.
TEST_P(LogButton, CompilesTheScriptOrCutsItBack) {
  const ScriptCase& c = GetParam();
  const std::string folder = testfiles::FreshFolder("desktop", std::string("log_") + c.name).string() + "/";
  const std::string message = RunScriptTest(c.file, folder, 720, 540);
  EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
  EXPECT_EQ(fs::exists(folder + "ScriptOK.txt"), !c.scriptOk.empty());
  if (!c.scriptOk.empty()) {
    EXPECT_EQ(testfiles::ReadAll(folder + "ScriptOK.txt"), c.scriptOk);
  }
  if (c.movie) {
    EXPECT_EQ(testfiles::ReadAll(folder + "script.swf").substr(0, 3), "FWS");
  }
}

// "good" leaves no ScriptOK.txt and writes a movie. "fault" keeps the statements before the broken
// one in ScriptOK.txt. "no_semicolon" writes no movie at all.
INSTANTIATE_TEST_SUITE_P(
    Table, LogButton,
    ::testing::Values(ScriptCase{"good", "a = 1;\r\nb = a + 2;\n", "Fara erori!", "", true},
                      ScriptCase{"fault", "x = 1; y = 2; z = (;\n",
                                 "S-a petrecut o eroare. Vezi '", "x = 1; y = 2;", true},
                      ScriptCase{"no_semicolon", "z = (\n", "Nu trebuia ajuns aici. Scriptul este:\nz = (", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The error text is what follows the last good statement, with its ";\n" dropped: "x = 1; y = 2; z
// = (;\n" gives "z = (".
TEST(LogButton, TheErrorTextIsTheRestAfterTheLastGoodStatement) {
  const std::string folder = testfiles::FreshFolder("desktop", "log_error_text").string() + "/";
  const std::string message = RunScriptTest("x = 1; y = 2; z = (;\n", folder, 720, 540);
  EXPECT_EQ(message, "S-a petrecut o eroare. Vezi '" + folder + "ScriptOK.txt' pt ultimul script care este OK.\nEroarea este:\nz = (");
}
}  // namespace
