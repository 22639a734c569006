// The player customisation dialog's logic driven without a display: every handler, the exact
// Flash variables sent to the preview, and the interface.xml written, byte for byte.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

#include "documents/TestFiles.h"
#include "app/CustomPlayerDlg.h"

namespace fs = std::filesystem;
using Sent = std::vector<std::pair<std::string, std::string>>;

namespace {

// The controls as a window holds them. A refresh that changes an edit's text raises its change
// notification, as the platform's edit controls do; the dialog must take it for no user edit.
class FakeView : public CCustomPlayerView {
 public:
  // What the window's controls show; tests change these fields to act as the user, and the dialog
  // reads them through UpdateData(true).
  struct Controls {
    std::string title, duration, menuHex, backHex;
    bool player = false, audio = false, notes = false, autoPlay = false, presentationOnly = false;
    // Menu R, G, B then background R, G, B; Slide indexes this array by id - kSlider1_R.
    int sliders[6] = {};
  };

  // true copies controls into the dialog's members; false copies members into the controls,
  // clamping each slider to a track bar's 0 to 100, counts a refresh, then raises the change
  // notification of each edit whose text changed, after all controls are updated.
  void UpdateData(bool saveAndValidate) override {
    CCustomPlayerDlg& d = *dlg;
    // Same order as Controls::sliders, so index i pairs one control with one member in both
    // directions.
    int* members[6] = {&d.m_slider1_R, &d.m_slider1_G, &d.m_slider1_B, &d.m_slider2_R, &d.m_slider2_G, &d.m_slider2_B};
    if (saveAndValidate) {
      d.m_strTitle = c.title, d.m_strDuration = c.duration, d.m_strMenuHex = c.menuHex, d.m_strBackHex = c.backHex;
      d.m_bPlayer = c.player, d.m_bAudio = c.audio, d.m_bNotes = c.notes, d.m_bAuto = c.autoPlay;
      d.m_bPresentationOnly = c.presentationOnly;
      for (int i = 0; i < 6; ++i) *members[i] = c.sliders[i];
      return;
    }
    // Kept so only an edit whose text really changed raises its notification, as with the
    // platform's controls.
    const Controls before = c;
    c.title = d.m_strTitle, c.duration = d.m_strDuration, c.menuHex = d.m_strMenuHex, c.backHex = d.m_strBackHex;
    c.player = d.m_bPlayer, c.audio = d.m_bAudio, c.notes = d.m_bNotes, c.autoPlay = d.m_bAuto;
    c.presentationOnly = d.m_bPresentationOnly;
    // e.g. a member of 250 shows as 100 and -7 as 0, as the out_of_range reading case expects.
    for (int i = 0; i < 6; ++i) c.sliders[i] = std::clamp(*members[i], 0, 100);
    ++refreshes;
    if (c.title != before.title) d.OnChangeTitle();
    if (c.menuHex != before.menuHex) d.OnChangeMenuHex();
    if (c.backHex != before.backHex) d.OnChangeBackgroundHex();
  }
  void SetPreviewMovie(const std::string& path) override { movie = path; }
  // Logged in order, so tests compare the full sequence of Flash variables the preview received.
  void SetVariable(const std::string& name, const std::string& value) override { sent.emplace_back(name, value); }
  void MessageBox(const std::string& text) override { messages.push_back(text); }
  // Logs the request as "open|filter|pattern|title|initial" and answers openAnswer; an empty
  // optional acts as the user's Cancel.
  std::optional<std::string> PickFile(const std::string& filterName, const std::string& pattern,
                                      const std::string& title, const std::string& initial) override {
    asked.push_back("open|" + filterName + "|" + pattern + "|" + title + "|" + initial);
    return openAnswer;
  }
  // Same log form with a "save" prefix; an empty saveAnswer acts as Cancel.
  std::optional<std::string> PickSaveFile(const std::string& filterName, const std::string& pattern,
                                          const std::string& title, const std::string& initial) override {
    asked.push_back("save|" + filterName + "|" + pattern + "|" + title + "|" + initial);
    return saveAnswer;
  }
  // Records each result, so a test can tell the dialog closed and with which button.
  void EndDialog(int result) override { ended.push_back(result); }

  // The user's own acts.
  void Type(int id, const std::string& text) {
    // Sets the edit's text then raises its change handler, as a keystroke would; the duration edit
    // has no handler, and any other id fails the test.
    switch (id) {
      case customdlg::kTitle: c.title = text; return dlg->OnChangeTitle();
      case customdlg::kMenuHex: c.menuHex = text; return dlg->OnChangeMenuHex();
      case customdlg::kBackHex: c.backHex = text; return dlg->OnChangeBackgroundHex();
      case customdlg::kDuration: c.duration = text; return;
    }
    FAIL() << id;
  }
  // Moves the bar first, so the handler reads the new position; the handler must return 0.
  void Slide(int id, int position) {
    c.sliders[id - customdlg::kSlider1_R] = position;
    EXPECT_EQ(dlg->OnSlider(id), 0);
  }
  // Returns the box by reference so Click toggles it in place; any id not listed falls to the
  // presentation-only box.
  bool& Check(int id) {
    switch (id) {
      case customdlg::kPlayer: return c.player;
      case customdlg::kAudio: return c.audio;
      case customdlg::kNotes: return c.notes;
      case customdlg::kAuto: return c.autoPlay;
      default: return c.presentationOnly;
    }
  }
  // Toggles before calling the handler, so the handler sees the state after the click.
  void Click(int id) {
    Check(id) = !Check(id);
    switch (id) {
      case customdlg::kPlayer: return dlg->OnCheckPlayer();
      case customdlg::kAudio: return dlg->OnCheckAudio();
      case customdlg::kNotes: return dlg->OnCheckNotes();
      case customdlg::kAuto: return dlg->OnCheckAuto();
      case customdlg::kPresentationOnly: return dlg->OnCheckPresentationOnly();
    }
  }
  // Returns everything sent so far and empties the log, so a test sees only what its next action
  // sends.
  Sent TakeSent() { return std::exchange(sent, {}); }

  // Set by Opened once the dialog exists; UpdateData and the user acts reach the dialog through
  // it.
  CCustomPlayerDlg* dlg = nullptr;
  Controls c;
  std::string movie;
  Sent sent;
  std::vector<std::string> messages, asked;
  std::vector<int> ended;
  // Both start empty, so an unset answer acts as Cancel.
  std::optional<std::string> openAnswer, saveAnswer;
  // Counts UpdateData(false) calls, the refreshes that push members into controls.
  int refreshes = 0;
};

// An ".all" value is colon-joined: a title, six slider values and four flags; the first holds the
// defaults, the second the values of dialog_interface.xml.
const std::string kDefaultsAll = "Presentation:28:33:39:0:0:0:true:true:true:false";
const std::string kTalkAll = "My Talk:50:25:75:10:20:30:true:false:true:false";

// Each case of a table runs in its own process under ctest -j: the folder carries the case's name.
std::string ProgramFolder(const std::string& name) {
  // A parameterised case is named "Test/param", and '/' would make a subfolder, so it becomes '_';
  // e.g. the read case builders_copy gets
  // custom_player_read_ValuesFollowTheReadingRules_builders_copy.
  std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  for (char& c : test) {
    if (c == '/') c = '_';
  }
  return testfiles::FreshFolder("custom_player_" + name + "_" + test);
}

// Sorted because directory_iterator gives no order.
std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A dialog over a program folder, shown.
struct Opened {
  // view is declared before dlg, so it is built first and can be passed to the dialog; its back
  // pointer is set before OnShowWindow, the first call that reaches the view.
  explicit Opened(const std::string& folder) : dlg(view, folder) {
    view.dlg = &dlg;
    dlg.OnShowWindow();
  }
  FakeView view;
  CCustomPlayerDlg dlg;
};

// From the defaults, the user's way to the values of dialog_interface.xml.
void EnterTalk(FakeView& view) {
  // Each step goes through the handler a user's act would reach; the two clicks turn audio and
  // automatic play off from their default of on.
  view.Type(customdlg::kTitle, "My Talk");
  const std::pair<int, int> positions[] = {{customdlg::kSlider1_R, 50}, {customdlg::kSlider1_G, 25},
                                           {customdlg::kSlider1_B, 75}, {customdlg::kSlider2_R, 10},
                                           {customdlg::kSlider2_G, 20}, {customdlg::kSlider2_B, 30}};
  for (auto [id, position] : positions) view.Slide(id, position);
  view.Click(customdlg::kAudio);
  view.Click(customdlg::kAuto);
  view.Type(customdlg::kDuration, "7");
}

}  // namespace

// Before OnShowWindow nothing is read: every value is empty, zero or false, and the program folder
// gains a trailing slash.
TEST(CustomPlayerDlg, ConstructorClearsEverything) {
  FakeView view;
  CCustomPlayerDlg dlg(view, "/opt/tavelo");
  EXPECT_EQ(dlg.Values(), (tavelo::PlayerSettings{"", 0, 0, 0, 0, 0, 0, false, false, false, false, false, ""}));
  EXPECT_EQ(dlg.m_strMenuHex + dlg.m_strBackHex + dlg.m_strInterfacePath, "");
  EXPECT_EQ(dlg.ProgramFolder(), "/opt/tavelo/");
}

// With no interface.xml the defaults are sent twice, as current and as first-time values, the
// controls show them, and no file appears.
TEST(CustomPlayerDlg, WithoutInterfaceXmlTheDefaultsAreShownAndSentAndNothingIsWritten) {
  const std::string folder = ProgramFolder("no_file");
  Opened o(folder);
  EXPECT_EQ(o.view.movie, folder + "main.swf");
  EXPECT_EQ(o.dlg.m_strInterfacePath, folder + "interface.xml");
  EXPECT_EQ(o.view.sent, (Sent{{"interfaceObj.all", kDefaultsAll}, {"firstTime.all", kDefaultsAll},
                               {"valFullScreen", "false"}}));
  EXPECT_EQ(o.view.c.title, "Presentation");
  EXPECT_EQ(o.view.c.duration, "10");
  EXPECT_EQ(o.view.c.menuHex, "475463");
  EXPECT_EQ(o.view.c.backHex, "000000");
  EXPECT_TRUE(o.view.c.player && o.view.c.audio && o.view.c.notes && o.view.c.autoPlay);
  EXPECT_FALSE(o.view.c.presentationOnly);
  EXPECT_TRUE(o.view.asked.empty());
  EXPECT_TRUE(FilesIn(folder).empty());

  // Save as asks nothing (there is no program folder file to start from) and writes that file only.
  o.view.TakeSent();
  o.dlg.OnSaveAs();
  EXPECT_TRUE(o.view.asked.empty());
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"interface.xml"});
  EXPECT_EQ(testfiles::ReadAll(folder + "interface.xml"), testfiles::Golden("dialog_default_interface.xml"));
  EXPECT_EQ(o.view.ended, std::vector<int>{customdlg::kSaveAs});
  EXPECT_TRUE(o.view.sent.empty());
  EXPECT_TRUE(o.view.messages.empty());
}

// With a file present only the first-time values and the full-screen flag are sent, without an
// interfaceObj.all.
TEST(CustomPlayerDlg, OpeningReadsTheProgramFoldersFileAndSendsItOnce) {
  const std::string folder = ProgramFolder("with_file");
  testfiles::WriteAll(folder + "interface.xml", testfiles::Golden("dialog_interface.xml"));
  Opened o(folder);
  EXPECT_EQ(o.view.sent, (Sent{{"firstTime.all", kTalkAll}, {"valFullScreen", "false"}}));
  EXPECT_EQ(o.view.c.title, "My Talk");
  EXPECT_EQ(o.view.c.menuHex, "7F3FBF");
  EXPECT_EQ(o.view.c.backHex, "19334C");
  EXPECT_FALSE(o.view.c.audio);
  EXPECT_FALSE(o.view.c.autoPlay);
  EXPECT_EQ(o.view.c.duration, "7");
  // Apply writes back exactly what it read.
  o.dlg.OnApply();
  EXPECT_EQ(testfiles::ReadAll(folder + "interface.xml"), testfiles::Golden("dialog_interface.xml"));
  EXPECT_TRUE(o.view.ended.empty());
}

// One file's content and what opening it must give: the first-time string, the automatic-play
// member and the duration shown.
struct ReadCase {
  const char* name;
  std::string file;
  std::string firstAll;  // what "firstTime.all" carries
  bool autoPlay;
  std::string duration;
};

class OpeningFiles : public ::testing::TestWithParam<ReadCase> {};

// Every case must open without a message and leave the file exactly as written.
TEST_P(OpeningFiles, ValuesFollowTheReadingRules) {
  const ReadCase& c = GetParam();
  const std::string folder = ProgramFolder("read");
  testfiles::WriteAll(folder + "interface.xml", c.file);
  Opened o(folder);
  EXPECT_EQ(o.view.sent, (Sent{{"firstTime.all", c.firstAll}, {"valFullScreen", "false"}}));
  EXPECT_EQ(o.dlg.m_bAuto, c.autoPlay);
  EXPECT_EQ(o.view.c.duration, c.duration);
  EXPECT_TRUE(o.view.messages.empty());
  EXPECT_EQ(testfiles::ReadAll(folder + "interface.xml"), c.file);  // reading writes nothing
}

INSTANTIATE_TEST_SUITE_P(
    Table, OpeningFiles,
    ::testing::Values(
        // The builder's copy has no duration: the field shows the one the builder then uses, so that
        // a save never writes an empty duration.
        ReadCase{"builders_copy", testfiles::Golden("default_interface.xml"), kDefaultsAll, true, "10"},
        // Without checkAuto, automatic play reads as on.
        ReadCase{"no_auto", "<interface><titleBar>T</titleBar><checkNotes>False</checkNotes></interface>",
                 "T:0:0:0:0:0:0:false:false:true:false", true, "10"},
        // A track bar holds 0 to 100: what a file says beyond is shown, sent and saved as the bar holds it.
        ReadCase{"out_of_range", "<interface><slider1_R>250</slider1_R><slider2_B>-7</slider2_B></interface>",
                 ":100:0:0:0:0:0:false:false:false:false", true, "10"},
        // Tenths of a per cent are the exact colours of typed hex; more decimals are cut to one.
        ReadCase{"tenths", "<interface><slider1_R>66.7</slider1_R><slider1_G>13.37</slider1_G></interface>",
                 ":66.7:13.3:0:0:0:0:false:false:false:false", true, "10"},
        // A file that does not load leaves the values as they were, without a message.
        ReadCase{"broken", "<interface><titleBar>a<b</titleBar>", ":0:0:0:0:0:0:false:false:false:false", true, "10"},
        ReadCase{"title_with_colon", "<interface><titleBar>Q&amp;A: one</titleBar><slideDuration>3</slideDuration>"
                                     "<checkFullScreen>yes</checkFullScreen></interface>",
                 "Q&A: one:0:0:0:0:0:0:false:false:false:true", true, "3"}),
    [](const auto& info) { return std::string(info.param.name); });

// One typed colour: the edit it goes to, the whole positions the bars show, and the values sent.
struct HexCase {
  int id;
  std::string typed;
  int red, green, blue;  // what the track bars show
  std::string sent;      // the colour sent: the bytes typed, as percentages to a tenth
};

class TypingHex : public ::testing::TestWithParam<HexCase> {};

// The sent values replace the menu or background part of the defaults string; e.g. menu 475463: 47
// is 71 of 255, 27.84 per cent, shown as 27 and sent as 27.9.
TEST_P(TypingHex, SetsTheSlidersAndSendsEverything) {
  const HexCase& c = GetParam();
  Opened o(ProgramFolder("hex"));
  o.view.TakeSent();
  o.view.Type(c.id, c.typed);
  const bool menu = c.id == customdlg::kMenuHex;
  // Background bars are the last three of the six.
  const int* sliders = o.view.c.sliders + (menu ? 0 : 3);
  EXPECT_EQ(sliders[0], c.red);
  EXPECT_EQ(sliders[1], c.green);
  EXPECT_EQ(sliders[2], c.blue);
  const std::string all = "Presentation:" + (menu ? c.sent + ":0:0:0" : "28:33:39:" + c.sent) + ":true:true:true:false";
  EXPECT_EQ(o.view.sent, (Sent{{"interfaceObj.all", all}}));
  // The text stays as typed.
  EXPECT_EQ(menu ? o.view.c.menuHex : o.view.c.backHex, c.typed);
}

// Short text counts from the right ('ff' is blue only), eight digits keep the last six, and
// prefixed or non-hex text gives black.
INSTANTIATE_TEST_SUITE_P(Table, TypingHex,
                         ::testing::Values(HexCase{customdlg::kMenuHex, "0x7F0000", 0, 0, 0, "0:0:0"},
                                           HexCase{customdlg::kMenuHex, "475463", 27, 32, 38, "27.9:33:38.9"},
                                           HexCase{customdlg::kMenuHex, "7F0000", 49, 0, 0, "49.9:0:0"},
                                           HexCase{customdlg::kMenuHex, "AA2200", 66, 13, 0, "66.7:13.4:0"},
                                           HexCase{customdlg::kMenuHex, "", 0, 0, 0, "0:0:0"},
                                           HexCase{customdlg::kBackHex, "ff", 0, 0, 100, "0:0:100"},
                                           HexCase{customdlg::kBackHex, "FFFFFF12", 100, 100, 7, "100:100:7.1"},
                                           HexCase{customdlg::kBackHex, "g00000", 0, 0, 0, "0:0:0"}));

// Moving one bar sends only that bar's name and position and rewrites its edit from all three
// bars: 50 becomes 7F while the other default menu values stay 47, 54 and 63.
TEST(CustomPlayerDlg, EachTrackBarSendsOnlyItsOwnPositionAndShowsTheHex) {
  struct Case {
    int id;
    const char* sent;
    const char* menuHex;
    const char* backHex;
  } cases[] = {
      {customdlg::kSlider1_R, "m_slider1_R:50", "7F5463", "000000"},
      {customdlg::kSlider1_G, "m_slider1_G:50", "477F63", "000000"},
      {customdlg::kSlider1_B, "m_slider1_B:50", "47547F", "000000"},
      {customdlg::kSlider2_R, "m_slider2_R:50", "475463", "7F0000"},
      {customdlg::kSlider2_G, "m_slider2_G:50", "475463", "007F00"},
      {customdlg::kSlider2_B, "m_slider2_B:50", "475463", "00007F"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    Opened o(ProgramFolder("slider"));
    o.view.TakeSent();
    o.view.Slide(c.id, 50);
    EXPECT_EQ(o.view.sent, (Sent{{"interfaceObj.val", c.sent}}));  // no interfaceObj.all follows
    EXPECT_EQ(o.view.c.menuHex, c.menuHex);
    EXPECT_EQ(o.view.c.backHex, c.backHex);
  }
  Opened o(ProgramFolder("slider"));
  o.view.TakeSent();
  // An id that is not a track bar returns 0 and sends nothing.
  EXPECT_EQ(o.dlg.OnSlider(customdlg::kTitle), 0);  // not a track bar
  EXPECT_TRUE(o.view.sent.empty());
}

// A click on one box: whether presentation-only was on before, and exactly what must be sent.
struct CheckCase {
  const char* name;
  int id;
  bool presentationOnlyBefore;
  Sent sent;
};

class CheckBoxes : public ::testing::TestWithParam<CheckCase> {};

// Any of the four boxes clears presentation-only in control and member; if it was on, its change
// is sent before the box's own.
TEST_P(CheckBoxes, SendTheirStateAndLeavePresentationOnly) {
  const CheckCase& c = GetParam();
  Opened o(ProgramFolder("checks"));
  o.view.c.presentationOnly = c.presentationOnlyBefore;
  o.view.TakeSent();
  o.view.Click(c.id);
  EXPECT_EQ(o.view.sent, c.sent);
  EXPECT_FALSE(o.view.c.presentationOnly);
  EXPECT_FALSE(o.dlg.m_bPresentationOnly);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CheckBoxes,
    ::testing::Values(
        CheckCase{"player_off", customdlg::kPlayer, false, {{"interfaceObj.val", "checkPlayer:false"}}},
        CheckCase{"notes_off", customdlg::kNotes, false, {{"interfaceObj.val", "checkNotes:false"}}},
        CheckCase{"audio_off", customdlg::kAudio, false, {{"interfaceObj.val", "checkAudio:false"}}},
        CheckCase{"auto_off_sends_nothing", customdlg::kAuto, false, {}},
        CheckCase{"player_leaves_presentation_only",
                  customdlg::kPlayer,
                  true,
                  {{"interfaceObj.val", "checkFullScreen:false"}, {"interfaceObj.val", "checkPlayer:false"}}},
        CheckCase{"auto_leaves_presentation_only", customdlg::kAuto, true, {{"interfaceObj.val", "checkFullScreen:false"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Presentation-only clears the four boxes but sends just its own flag; turning it off leaves them
// off.
TEST(CustomPlayerDlg, PresentationOnlyClearsTheFourBoxesAndSendsOneChange) {
  Opened o(ProgramFolder("presentation_only"));
  o.view.TakeSent();
  o.view.Click(customdlg::kPresentationOnly);
  EXPECT_EQ(o.view.sent, (Sent{{"interfaceObj.val", "checkFullScreen:true"}}));
  EXPECT_FALSE(o.view.c.player || o.view.c.audio || o.view.c.notes || o.view.c.autoPlay);
  EXPECT_TRUE(o.view.c.presentationOnly);
  o.view.TakeSent();
  o.view.Click(customdlg::kPresentationOnly);
  EXPECT_EQ(o.view.sent, (Sent{{"interfaceObj.val", "checkFullScreen:false"}}));
  EXPECT_FALSE(o.view.c.player);  // nothing comes back by itself
}

// The title goes out whole, colons, ampersand, angle brackets and 80 characters included, one
// variable per edit.
TEST(CustomPlayerDlg, TitleEditsAreSentWholeAndRefreshesSendNothing) {
  Opened o(ProgramFolder("title"));
  o.view.TakeSent();
  const std::string longTitle(80, 'T');
  o.view.Type(customdlg::kTitle, "Sales: 2024 & <more>");
  o.view.Type(customdlg::kTitle, longTitle);
  EXPECT_EQ(o.view.sent, (Sent{{"interfaceObj.val", "titleBar:Sales: 2024 & <more>"},
                               {"interfaceObj.val", "titleBar:" + longTitle}}));
  // The duration has no handler: typing it sends nothing.
  o.view.TakeSent();
  o.view.Type(customdlg::kDuration, "4");
  EXPECT_TRUE(o.view.sent.empty());
}

// Defaults replace the loaded values in the controls and go out as one interfaceObj.all, while the
// file is left as is.
TEST(CustomPlayerDlg, DefaultSettingsShowAndSendTheDefaults) {
  const std::string folder = ProgramFolder("defaults");
  testfiles::WriteAll(folder + "interface.xml", testfiles::Golden("dialog_interface.xml"));
  Opened o(folder);
  o.view.TakeSent();
  o.dlg.OnDefaultSettings();
  EXPECT_EQ(o.view.sent, (Sent{{"interfaceObj.all", kDefaultsAll}}));
  EXPECT_EQ(o.view.c.menuHex, "475463");
  EXPECT_EQ(o.view.c.backHex, "000000");
  EXPECT_EQ(o.view.c.duration, "10");
  EXPECT_TRUE(o.view.c.autoPlay);
  // Nothing is written until Apply.
  EXPECT_EQ(testfiles::ReadAll(folder + "interface.xml"), testfiles::Golden("dialog_interface.xml"));
  // Apply then writes exactly the default golden file.
  o.dlg.OnApply();
  EXPECT_EQ(testfiles::ReadAll(folder + "interface.xml"), testfiles::Golden("dialog_default_interface.xml"));
}

// The values reached through EnterTalk give the same bytes as dialog_interface.xml; Apply sends
// nothing, keeps the dialog open and adds no other file.
TEST(CustomPlayerDlg, ApplyWritesTheControlsValues) {
  const std::string folder = ProgramFolder("apply");
  Opened o(folder);
  EnterTalk(o.view);
  o.view.TakeSent();
  o.dlg.OnApply();
  EXPECT_EQ(testfiles::ReadAll(folder + "interface.xml"), testfiles::Golden("dialog_interface.xml"));
  EXPECT_TRUE(o.view.sent.empty());
  EXPECT_TRUE(o.view.ended.empty());
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"interface.xml"});
}

// A Save as choice and the name expected in themes.
struct SaveAsCase {
  const char* name;
  std::optional<std::string> answer;  // relative to the program folder
  std::string written;                // "" when only the program folder's file is written
};

class SavingAs : public ::testing::TestWithParam<SaveAsCase> {};

// The save dialog opens at the program folder's file; the chosen file and then that file get the
// same bytes, the dialog ends with kSaveAs, and the program folder's file is current again.
TEST_P(SavingAs, WritesTheChosenFileThenTheProgramFoldersAndCloses) {
  const SaveAsCase& c = GetParam();
  const std::string folder = ProgramFolder("save_as");
  fs::create_directory(folder + "themes");
  testfiles::WriteAll(folder + "interface.xml", testfiles::Golden("dialog_default_interface.xml"));
  Opened o(folder);
  EnterTalk(o.view);
  if (c.answer) o.view.saveAnswer = folder + *c.answer;
  o.dlg.OnSaveAs();
  EXPECT_EQ(o.view.asked, std::vector<std::string>{"save|Interface File|*.xml|Save the Interface File|" + folder +
                                                   "interface.xml"});
  const std::string golden = testfiles::Golden("dialog_interface.xml");
  EXPECT_EQ(testfiles::ReadAll(folder + "interface.xml"), golden);
  std::vector<std::string> expected{"interface.xml", "themes"};
  // A nonempty name must be the only file in themes; otherwise themes stays empty.
  if (!c.written.empty()) {
    EXPECT_EQ(testfiles::ReadAll(folder + "themes/" + c.written), golden);
    EXPECT_EQ(FilesIn(folder + "themes"), std::vector<std::string>{c.written});
  } else {
    EXPECT_TRUE(FilesIn(folder + "themes").empty());
  }
  EXPECT_EQ(FilesIn(folder), expected);
  EXPECT_EQ(o.view.ended, std::vector<int>{customdlg::kSaveAs});
  EXPECT_TRUE(o.view.messages.empty());
  // Last written: the program folder's file.
  EXPECT_EQ(o.dlg.m_strInterfacePath, folder + "interface.xml");
}

INSTANTIATE_TEST_SUITE_P(Table, SavingAs,
                         ::testing::Values(SaveAsCase{"no_extension", "themes/talk", "talk.xml"},
                                           SaveAsCase{"with_extension", "themes/talk.xml", "talk.xml"},
                                           SaveAsCase{"upper_case_extension", "themes/talk.XML", "talk.XML"},
                                           SaveAsCase{"other_extension", "themes/talk.txt", "talk.txt.xml"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Cancel (or Escape) in the save-file dialog is the user's no: nothing is written, not even the
// program folder's file, and the dialog stays open with the edits.
TEST(CustomPlayerDlg, CancelInTheSaveDialogWritesNothingAndStaysOpen) {
  const std::string folder = ProgramFolder("save_as_cancel");
  const std::string before = testfiles::Golden("dialog_default_interface.xml");
  testfiles::WriteAll(folder + "interface.xml", before);
  Opened o(folder);
  EnterTalk(o.view);
  // An empty answer acts as Cancel; the file dialog is still asked once.
  o.view.saveAnswer.reset();
  o.dlg.OnSaveAs();
  EXPECT_EQ(o.view.asked.size(), 1u);
  EXPECT_EQ(testfiles::ReadAll(folder + "interface.xml"), before);
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"interface.xml"});
  EXPECT_TRUE(o.view.ended.empty());
  EXPECT_TRUE(o.view.messages.empty());
  EXPECT_EQ(o.view.c.title, "My Talk");
  // The edits are all still there: a second Save as with a name writes them.
  o.view.saveAnswer = folder + "talk.xml";
  // The second Save as with a name writes the kept edits and only then closes.
  o.dlg.OnSaveAs();
  EXPECT_EQ(testfiles::ReadAll(folder + "interface.xml"), testfiles::Golden("dialog_interface.xml"));
  EXPECT_EQ(o.view.ended, std::vector<int>{customdlg::kSaveAs});
}

// What the settings file cannot hold is refused, naming the field, and nothing is written; what it
// can hold is written as typed.
struct TypedCase {
  const char* name;
  int id;
  std::string typed;
  std::string message;  // a prefix; "" when the value is taken
  std::string written;  // what the file then holds for it
};

class TypedValues : public ::testing::TestWithParam<TypedCase> {};

// Each case runs through Apply and through Save as; a refusal is one message that precedes any
// file dialog and leaves the folder as it was.
TEST_P(TypedValues, AreCheckedBeforeAnythingIsWritten) {
  const TypedCase& c = GetParam();
  const std::string folder = ProgramFolder("typed");
  const std::string before = testfiles::Golden("dialog_default_interface.xml");
  testfiles::WriteAll(folder + "interface.xml", before);
  for (bool saveAs : {false, true}) {
    SCOPED_TRACE(saveAs ? "Save as" : "Apply");
    // Rewritten on each pass so the Apply pass cannot leave its result for the Save as pass.
    testfiles::WriteAll(folder + "interface.xml", before);
    Opened o(folder);
    o.view.Type(c.id, c.typed);
    o.view.saveAnswer = folder + "copy.xml";
    if (saveAs) o.dlg.OnSaveAs();
    else o.dlg.OnApply();
    if (c.message.empty()) {
      // gtest evaluates the streamed at(0) only on failure, when a message exists to show.
      EXPECT_TRUE(o.view.messages.empty()) << o.view.messages.at(0);
      EXPECT_NE(testfiles::ReadAll(folder + "interface.xml").find(c.written), std::string::npos)
          << testfiles::ReadAll(folder + "interface.xml");
      continue;
    }
    ASSERT_EQ(o.view.messages.size(), 1u);
    // rfind from position 0 tests a prefix: it returns 0 only when the message starts with the
    // expected text.
    EXPECT_EQ(o.view.messages[0].rfind(c.message, 0), 0u) << o.view.messages[0];
    EXPECT_EQ(testfiles::ReadAll(folder + "interface.xml"), before);
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"interface.xml"});
    EXPECT_TRUE(o.view.asked.empty()) << "refused before any file dialog";
    EXPECT_TRUE(o.view.ended.empty());
  }
}

// A duration must be a positive number that fits, with outer spaces trimmed; a colour with
// letters, five digits, a 0x or # prefix is refused, while lower-case hex is written as tenths of
// a per cent.
INSTANTIATE_TEST_SUITE_P(
    Table, TypedValues,
    ::testing::Values(
        TypedCase{"duration_word", customdlg::kDuration, "abc", "Slide Duration: 'abc' is not a number of seconds", ""},
        TypedCase{"duration_empty", customdlg::kDuration, "", "Slide Duration: '' is not", ""},
        TypedCase{"duration_zero", customdlg::kDuration, "0", "Slide Duration: '0' is not", ""},
        TypedCase{"duration_negative", customdlg::kDuration, "-5", "Slide Duration: '-5' is not", ""},
        TypedCase{"duration_markup", customdlg::kDuration, "5</slideDuration>", "Slide Duration:", ""},
        TypedCase{"duration_huge", customdlg::kDuration, "12345678", "Slide Duration:", ""},
        TypedCase{"duration_whole", customdlg::kDuration, "15", "", "<slideDuration>15</slideDuration>"},
        TypedCase{"duration_decimal", customdlg::kDuration, " 7.5 ", "", "<slideDuration>7.5</slideDuration>"},
        TypedCase{"menu_letters", customdlg::kMenuHex, "ZZZ", "Menu color: 'ZZZ' is not a colour", ""},
        TypedCase{"menu_short", customdlg::kMenuHex, "12345", "Menu color: '12345' is not a colour", ""},
        TypedCase{"back_prefixed", customdlg::kBackHex, "0x1A2B3C", "Background color: '0x1A2B3C' is not", ""},
        TypedCase{"back_hash", customdlg::kBackHex, "#1A2B3C", "Background color:", ""},
        TypedCase{"menu_lower_case", customdlg::kMenuHex, "aa2200", "",
                  "<slider1_R>66.7</slider1_R><slider1_G>13.4</slider1_G><slider1_B>0</slider1_B>"}),
    [](const auto& info) { return std::string(info.param.name); });

// A colour typed is the colour kept: through the file and a new opening, and through a move of
// another colour's track bar.
TEST(CustomPlayerDlg, TypedColoursComeBackAsTyped) {
  const std::string folder = ProgramFolder("colours_kept");
  {
    Opened o(folder);
    // AA2200 shows bars of 66, 13 and 0, yet the edit keeps AA and 22 when blue is moved to 50
    // (7F).
    o.view.Type(customdlg::kMenuHex, "AA2200");
    o.view.Type(customdlg::kBackHex, "6A1B9A");
    o.view.Slide(customdlg::kSlider1_B, 50);  // moves blue only
    EXPECT_EQ(o.view.c.menuHex, "AA227F");
    o.dlg.OnApply();
    EXPECT_TRUE(o.view.messages.empty());
  }
  Opened again(folder);
  EXPECT_EQ(again.view.c.menuHex, "AA227F");
  EXPECT_EQ(again.view.c.backHex, "6A1B9A");
  // The reopened file gives tenths: 6A is 106 of 255, 41.57 per cent, sent as 41.6.
  EXPECT_EQ(again.view.sent.at(0).second, "Presentation:66.7:13.4:50:41.6:10.6:60.4:true:true:true:false");
  // A track bar moved with the keyboard raises nothing, yet what it shows is what is saved.
  again.view.c.sliders[3] = 20;
  // Apply reads the controls through UpdateData(true), so the bar set to 20 is written though no
  // handler ran, and green keeps its tenths.
  again.dlg.OnApply();
  EXPECT_NE(testfiles::ReadAll(folder + "interface.xml").find("<slider2_R>20</slider2_R><slider2_G>10.6</slider2_G>"),
            std::string::npos);
}

// The open dialog starts at the current file; the chosen file becomes current and its values go
// out as one interfaceObj.all.
TEST(CustomPlayerDlg, OpenTemplateLoadsTheChosenFileAndCancelReloadsTheCurrentOne) {
  const std::string folder = ProgramFolder("template");
  testfiles::WriteAll(folder + "interface.xml", testfiles::Golden("dialog_default_interface.xml"));
  testfiles::WriteAll(folder + "talk.xml", testfiles::Golden("dialog_interface.xml"));
  Opened o(folder);
  o.view.TakeSent();
  o.view.openAnswer = folder + "talk.xml";
  o.dlg.OnOpenTemplate();
  EXPECT_EQ(o.view.asked, std::vector<std::string>{"open|Template file|*.xml|Select a template file|" + folder +
                                                   "interface.xml"});
  EXPECT_EQ(o.dlg.m_strInterfacePath, folder + "talk.xml");
  EXPECT_EQ(o.view.sent, (Sent{{"interfaceObj.all", kTalkAll}}));
  EXPECT_EQ(o.view.c.menuHex, "7F3FBF");
  EXPECT_FALSE(o.view.c.autoPlay);

  // Cancel: the edits since are dropped for the current file's values.
  o.view.Type(customdlg::kTitle, "Edited");
  o.view.TakeSent();
  o.view.asked.clear();
  o.view.openAnswer.reset();
  // Cancel reloads the current file, now talk.xml, discarding the title edit, and writes nothing.
  o.dlg.OnOpenTemplate();
  EXPECT_EQ(o.view.asked.at(0), "open|Template file|*.xml|Select a template file|" + folder + "talk.xml");
  EXPECT_EQ(o.view.sent, (Sent{{"interfaceObj.all", kTalkAll}}));
  EXPECT_EQ(o.view.c.title, "My Talk");
  EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"interface.xml", "talk.xml"}));
}

TEST(CustomPlayerDlg, RefreshNotificationsAreIgnored) {
  // Every refresh of the opening changed the fake edits, and each raised its notification: had one
  // been taken, more than the three opening variables would have been sent.
  Opened o(ProgramFolder("refresh"));
  // More than two refreshes shows the fake did raise notifications while opening.
  EXPECT_GT(o.view.refreshes, 2);
  EXPECT_EQ(o.view.sent.size(), 3u);
}

// Failures to write: the message, the old file as it was, the dialog open.
TEST(CustomPlayerDlg, AFolderPlantedAtTheNameGivesTheMessage) {
  const std::string folder = ProgramFolder("planted");
  // A directory with content at the file's name cannot become a file; the message names the full
  // path and the directory survives.
  fs::create_directories(folder + "interface.xml/inner");
  Opened o(folder);
  o.view.TakeSent();
  o.dlg.OnSaveAs();
  EXPECT_EQ(o.view.messages,
            std::vector<std::string>{"Can not create the following file: '" + folder + "interface.xml'"});
  EXPECT_TRUE(fs::is_directory(folder + "interface.xml/inner"));
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"interface.xml"});
  EXPECT_TRUE(o.view.ended.empty());
  EXPECT_TRUE(o.view.sent.empty());
}

TEST(CustomPlayerDlg, AFailedSaveAsLeavesTheChosenNameAndStaysOpen) {
  const std::string folder = ProgramFolder("planted_save_as");
  testfiles::WriteAll(folder + "interface.xml", testfiles::Golden("dialog_default_interface.xml"));
  fs::create_directories(folder + "talk.xml");
  Opened o(folder);
  // Given without an extension, so the message's talk.xml shows '.xml' was added before the write.
  o.view.saveAnswer = folder + "talk";
  o.view.Type(customdlg::kDuration, "7");
  o.dlg.OnSaveAs();
  EXPECT_EQ(o.view.messages, std::vector<std::string>{"Can not create the following file: '" + folder + "talk.xml'"});
  EXPECT_TRUE(fs::is_directory(folder + "talk.xml"));
  // The program folder's file is still written, and the dialog stays open so nothing is lost.
  std::string expected = testfiles::Golden("dialog_default_interface.xml");
  // The default golden file with its duration of 10 replaced by the typed 7.
  expected.replace(expected.find(">10<"), 4, ">7<");
  EXPECT_EQ(testfiles::ReadAll(folder + "interface.xml"), expected);
  EXPECT_TRUE(o.view.ended.empty());
  EXPECT_EQ(o.dlg.m_strInterfacePath, folder + "interface.xml");
}

TEST(CustomPlayerDlg, AReadOnlyProgramFolderKeepsTheOldFile) {
  const std::string old = testfiles::Golden("dialog_interface.xml");
  const bool root = ::geteuid() == 0;
  // Root writes through permission bits: a read-only mount stops it.
  std::optional<testfiles::SmallTmpfs> mount;
  std::string folder;
  if (root) {
    mount.emplace("custom_player_read_only", 256);
    if (!mount->Mounted()) GTEST_SKIP() << "cannot mount a memory file system";
    folder = mount->Path().string() + "/";
    testfiles::WriteAll(folder + "interface.xml", old);
    // The file is written before the remount, since no write succeeds afterwards.
    ASSERT_EQ(::mount("tmpfs", mount->Path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=256k"), 0);
  } else {
    folder = ProgramFolder("read_only");
    testfiles::WriteAll(folder + "interface.xml", old);
    ::chmod(folder.c_str(), 0555);
  }
  {
    Opened o(folder);
    o.view.Type(customdlg::kTitle, "New");
    o.dlg.OnApply();
    o.view.saveAnswer = folder + "copy";
    o.dlg.OnSaveAs();
    const std::string message = "Can not create the following file: '";
    // Three failures in order: Apply's write, Save as's chosen file, then the program folder's
    // file, which Save as still tries after the first failure.
    EXPECT_EQ(o.view.messages, (std::vector<std::string>{message + folder + "interface.xml'",
                                                         message + folder + "copy.xml'",
                                                         message + folder + "interface.xml'"}));
    EXPECT_TRUE(o.view.ended.empty());
    EXPECT_EQ(o.dlg.m_strInterfacePath, folder + "interface.xml");
  }
  // The old file is intact and no other entry was left in the folder.
  EXPECT_EQ(testfiles::ReadAll(folder + "interface.xml"), old);
  EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"interface.xml"});
  // Gives the folder its write permission back once the checks are done.
  if (!root) ::chmod(folder.c_str(), 0755);
}

// A link at interface.xml points outside the folder: Apply must replace the link with a regular
// file and leave the target's bytes as they were.
TEST(CustomPlayerDlg, ALinkPlantedAtTheNameIsReplacedNotWrittenThrough) {
  const std::string folder = ProgramFolder("link");
  const std::string outside = testfiles::FreshFolder("custom_player_link_target") + "victim.txt";
  const std::string victim = testfiles::Golden("dialog_default_interface.xml");
  testfiles::WriteAll(outside, victim);
  fs::create_symlink(outside, folder + "interface.xml");
  Opened o(folder);
  o.view.Type(customdlg::kTitle, "Other");
  o.dlg.OnApply();
  // The text written differs from the link's target, so a write through the link would show.
  std::string written = victim;
  // 14 is the length of ">Presentation<".
  written.replace(written.find(">Presentation<"), 14, ">Other<");
  EXPECT_EQ(testfiles::ReadAll(outside), victim);
  EXPECT_FALSE(fs::is_symlink(folder + "interface.xml"));
  EXPECT_EQ(testfiles::ReadAll(folder + "interface.xml"), written);
}
