// The presentation editing dialog's logic driven without a display: every handler, the preview's
// variables, the messages, and the files a save writes, compared byte for byte; a save that fails
// at any step leaves every old file as it was.
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <filesystem>
#include <map>
#include <tuple>

#include "PresentationDlgFake.h"
#include "documents/TestFiles.h"
#include "app/DirDialog.h"
#include "documents/PlayerSettings.h"
#include "documents/SlideList.h"

namespace fs = std::filesystem;

namespace {

using Entry = std::tuple<std::string, std::string, std::string>;  // title, notes, duration

// The text the dialog writes for a title and its slides.
std::string DialogText(const std::string& title, const std::vector<Entry>& slides) {
  // The exact header the dialog writes: an ISO-8859-1 declaration, the Slides root and the
  // presentation title. Saved files are compared to this byte for byte, so any change to spacing
  // or quotes here breaks every save test.
  std::string text = "<?xml version='1.0' encoding='ISO-8859-1' ?>\n<Slides>\n<title>" + title + "</title>\n";
  for (const auto& [t, n, d] : slides)
    text += "<slide>\n<title>" + t + "</title>\n<notes>" + n + "</notes>\n<sound>" + d + "</sound>\n</slide>\n";
  // The closing tag carries no trailing newline, matching what a save writes.
  return text + "</Slides>";
}

// Each index gives different bytes, so after a move or delete the content of SlideN.swf shows
// which old movie was renumbered into it; for example, Movie(3) found in Slide2.swf means slide 3
// moved up.
std::string Movie(int i) { return "movie " + std::to_string(i) + " bytes"; }

// A program folder with its settings file and player movie, one per test (CTest runs them side by side).
std::string ProgramFolder() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  // Parameterised suites are named like "PresentationDlg/Saves", so the slash is replaced below to
  // keep the folder a single path component.
  std::string name = std::string("presentation_dlg_program_") + test->test_suite_name() + "_" + test->name();
  for (char& c : name)
    if (c == '/') c = '_';
  // A fresh folder per test keeps tests that CTest runs in parallel from sharing the program's
  // interface.xml.
  const std::string dir = testfiles::FreshFolder(name);
  testfiles::WriteAll(dir + "interface.xml", std::string(tavelo::kDefaultInterfaceXml));
  testfiles::WriteAll(dir + "main.swf", "player");
  return dir;
}

// A converted presentation of n slides as the builder leaves it: slides.xml without a title, the
// numbered movies, a master movie; interface.xml only when asked.
std::string MakePresentation(const std::string& name, int n, bool withInterface = false) {
  const std::string dir = testfiles::FreshFolder(name);
  std::vector<tavelo::BuilderSlide> slides;
  for (int i = 1; i <= n; ++i) {
    // Durations are ten times the index, so slide 3 reads "30"; the notes field is a list with one
    // entry.
    slides.push_back({"Title " + std::to_string(i), {"Notes " + std::to_string(i)}, std::to_string(i * 10)});
    testfiles::WriteAll(dir + "Slide" + std::to_string(i) + ".swf", Movie(i));
  }
  // The builder's list has no title, so opening it shows the default title "Presentation".
  testfiles::WriteAll(dir + "slides.xml", tavelo::BuilderSlideListText(slides));
  testfiles::WriteAll(dir + "SlideMaster1.swf", "master");
  // This template's slider1_R of 50 later appears as the first number after the title in the
  // preview variable.
  if (withInterface)
    testfiles::WriteAll(dir + "interface.xml", "<interface><titleBar>Own</titleBar><slider1_R>50</slider1_R></interface>");
  return dir;
}

// Every entry of a folder: files with their bytes, links with their targets, folders by name.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
  std::map<std::string, std::string> entries;
  // Non-recursive: a subfolder is recorded only as "folder", so a staging folder left behind shows
  // up as an extra entry rather than as its contents.
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    // The link test runs first because directory_entry::is_directory follows links; a link is
    // recorded by its target and never read through.
    if (e.is_symlink()) entries[name] = "link " + fs::read_symlink(e.path()).string();
    else if (e.is_directory()) entries[name] = "folder";
    else entries[name] = testfiles::ReadAll(e.path());
  }
  return entries;
}

std::string NoSlash(std::string folder) {
  // The size check keeps a lone "/" as the root.
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// Browses to `folder` (the browser answers without the trailing separator).
void Browse(FakePresentationWindow& w, const std::string& folder) {
  // The browser answers with the folder lacking its trailing separator, so the dialog must append
  // it itself; tests then compare against the form with the slash.
  CDirDialog::SetBrowser([folder](const CDirDialog::Request&) { return std::optional<std::string>(NoSlash(folder)); });
  w.dlg.OnBrowseFolder();
  // Clearing the browser stops a later dialog in the same process from reusing this answer.
  CDirDialog::SetBrowser(nullptr);
}

// Opens the dialog and browses to `folder`.
void Open(FakePresentationWindow& w, const std::string& folder) {
  // The dialog starts with editing disabled, so a browse is needed before any slide handler has a
  // list to act on.
  w.dlg.OnShowWindow();
  Browse(w, folder);
}

// The default template's settings as they follow the title in the preview variable; later tests
// show the first number following slider1_R (50) and the fourth following slider2_R (100).
const std::string kDefaultSuffix = ":28:33:39:0:0:0:true:true:true:false";

}  // namespace

TEST(PresentationDlg, ShowWindowDisablesEditingAndPlaysTheProgramFoldersPlayer) {
  const std::string program = ProgramFolder();
  FakePresentationWindow w(program);
  w.dlg.OnShowWindow();
  // Every editing control starts disabled; Restore is among them because no other template has
  // been chosen yet.
  for (int id : {cpd::kBrowseSwf, cpd::kDeleteSlide, cpd::kAddSwf, cpd::kPosition, cpd::kBrowseTemplate,
                 cpd::kRestoreTemplate, cpd::kSave})
    EXPECT_FALSE(w.Enabled(id)) << id;
  EXPECT_TRUE(w.Enabled(cpd::kBrowseFolder));
  // The fake records each preview command as text: "movie <path>" for a load, "name=value" for a
  // variable.
  EXPECT_EQ(w.preview, std::vector<std::string>{"movie " + program + "main.swf"});
  // With nothing browsed yet, the dialog's folder is the program folder it was built with.
  EXPECT_EQ(w.dlg.m_strFolder, program);
}

TEST(PresentationDlg, BrowsingAFolderReadsItsSlidesAndShowsTheFirst) {
  const std::string program = ProgramFolder();
  const std::string dir = MakePresentation("presentation_dlg_open", 3);
  FakePresentationWindow w(program);
  Open(w, dir);
  EXPECT_TRUE(w.messages.empty());
  EXPECT_EQ(w.text[cpd::kFolder], dir);
  EXPECT_EQ(w.text[cpd::kPresTitle], "Presentation");
  // A presentation's template is always its own interface.xml, even when the program's file was
  // just copied in to make it.
  EXPECT_EQ(w.text[cpd::kTemplatePath], dir + "interface.xml");
  // The presentation had no settings file: the program's is copied in.
  EXPECT_EQ(testfiles::ReadAll(dir + "interface.xml"), tavelo::kDefaultInterfaceXml);
  EXPECT_EQ(w.titles, (std::vector<std::string>{"Title 1", "Title 2", "Title 3"}));
  EXPECT_EQ(w.selection, 0);
  EXPECT_EQ(w.text[cpd::kSlideTitle], "Title 1");
  EXPECT_EQ(w.text[cpd::kNotes], "Notes 1");
  EXPECT_EQ(w.text[cpd::kDuration], "10");
  for (int id : {cpd::kBrowseSwf, cpd::kDeleteSlide, cpd::kAddSwf, cpd::kPosition, cpd::kBrowseTemplate, cpd::kSave})
    EXPECT_TRUE(w.Enabled(id)) << id;
  // Restore stays disabled until a template other than the folder's own has been chosen.
  EXPECT_FALSE(w.Enabled(cpd::kRestoreTemplate));
  // The order matters: the player loads first, then gets the title and settings, then jumps to the
  // selected slide's movie.
  const std::vector<std::string> preview = {"movie " + program + "main.swf",
                                            "interfaceObj.all=Presentation" + kDefaultSuffix,
                                            "_root.jumpFromExt=" + dir + "Slide1.swf"};
  EXPECT_EQ(w.preview, preview);
}

TEST(PresentationDlg, AFolderWithATitleSendsItWithTheTemplatesColours) {
  const std::string dir = MakePresentation("presentation_dlg_titled", 2, true);
  tavelo::SlideList list;
  ASSERT_EQ(tavelo::ReadSlideList(dir, list), tavelo::SlideListStatus::Loaded);
  // The ampersand and angle brackets check that the title round-trips through the XML escaping of
  // WriteSlideList.
  list.title = "Course & <more>";
  ASSERT_TRUE(tavelo::WriteSlideList(dir + "slides.xml", list));
  FakePresentationWindow w(ProgramFolder());
  Open(w, dir);
  EXPECT_EQ(w.text[cpd::kPresTitle], "Course & <more>");
  ASSERT_GE(w.preview.size(), 2u);
  // The preview gets the raw title, not escaped, with 50 from the folder's own slider1_R in place
  // of the default 28.
  EXPECT_EQ(w.preview[1], "interfaceObj.all=Course & <more>:50:33:39:0:0:0:true:true:true:false");
}

// A folder switch that fails leaves the dialog on the presentation it had.
TEST(PresentationDlg, AFolderWithoutAPresentationLeavesTheDialogAsItWas) {
  const std::string dir = MakePresentation("presentation_dlg_first", 2);
  const std::string empty = testfiles::FreshFolder("presentation_dlg_empty");
  const std::string broken = testfiles::FreshFolder("presentation_dlg_broken");
  testfiles::WriteAll(broken + "slides.xml", "<Slides><slide>");
  FakePresentationWindow w(ProgramFolder());
  Open(w, dir);
  // Selecting slide 2 first makes the kept state differ from a freshly opened one.
  w.Select(1);
  const auto text = w.text;
  const auto titles = w.titles;
  const auto enabled = w.enabled;
  const size_t sent = w.preview.size();
  // An empty folder has no slides.xml, which yields the one message.
  Browse(w, empty);
  EXPECT_EQ(w.messages, std::vector<std::string>{"There are no presentations in this folder."});
  // A slides.xml that does not parse is refused silently, so the message count stays at one.
  Browse(w, broken);
  EXPECT_EQ(w.messages.size(), 1u) << "a slide list that does not parse shows no message";
  EXPECT_EQ(w.text, text);
  EXPECT_EQ(w.titles, titles);
  EXPECT_EQ(w.dlg.m_strFolder, dir);
  EXPECT_EQ(w.enabled, enabled);
  // No preview command was sent for either failed folder.
  EXPECT_EQ(w.preview.size(), sent);
  // A refused folder does not get the program's interface.xml copied in.
  EXPECT_FALSE(fs::exists(empty + "interface.xml"));
  // Saving still saves the first presentation.
  ASSERT_TRUE(w.dlg.SaveSlidesXml());
  EXPECT_FALSE(fs::exists(empty + "slides.xml"));
  EXPECT_EQ(testfiles::ReadAll(dir + "slides.xml"),
            DialogText("Presentation", {{"Title 1", "Notes 1", "10"}, {"Title 2", "Notes 2", "20"}}));
}

TEST(PresentationDlg, EditsAreStoredWhenAnotherSlideIsChosen) {
  const std::string dir = MakePresentation("presentation_dlg_edit", 3);
  FakePresentationWindow w(ProgramFolder());
  Open(w, dir);
  // Notes and duration are put straight into the fields; they reach slide 1's record only when
  // another slide is chosen.
  w.text[cpd::kNotes] = "line one\r\nline two";
  w.text[cpd::kDuration] = "42";
  // Type, unlike a plain field assignment, runs the dialog's change handling, which renames the
  // list entry at once.
  w.Type(cpd::kSlideTitle, "Opening");
  EXPECT_EQ(w.titles[0], "Opening") << "the list follows the title as it is typed";
  // Choosing slide 3 (index 2) stores slide 1's fields and loads slide 3's into them.
  w.Select(2);
  EXPECT_EQ(w.text[cpd::kSlideTitle], "Title 3");
  EXPECT_EQ(w.preview.back(), "_root.jumpFromExt=" + dir + "Slide3.swf");
  w.text[cpd::kNotes] = "third";
  // Coming back to slide 1 stores "third" into slide 3 and shows slide 1's stored edits, proving
  // both directions.
  w.Select(0);
  EXPECT_EQ(w.text[cpd::kNotes], "line one\r\nline two");
  EXPECT_EQ(w.text[cpd::kDuration], "42");
  ASSERT_TRUE(w.dlg.SaveSlidesXml());
  // A successful save ends the dialog with the Save button's id.
  EXPECT_EQ(w.ended, cpd::kSave);
  EXPECT_EQ(testfiles::ReadAll(dir + "slides.xml"),
            DialogText("Presentation", {{"Opening", "line one\r\nline two", "42"},
                                        {"Title 2", "Notes 2", "20"},
                                        {"Title 3", "third", "30"}}));
  // The order did not change, so every movie keeps its own number and bytes.
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(testfiles::ReadAll(dir + "Slide" + std::to_string(i) + ".swf"), Movie(i));
  // The file reads back to what was saved, line breaks included.
  tavelo::SlideList back;
  ASSERT_EQ(tavelo::ReadSlideList(dir, back), tavelo::SlideListStatus::Loaded);
  // The CR LF pair survives writing and reading back.
  EXPECT_EQ(back.slides[0].notes, "line one\r\nline two");
}

TEST(PresentationDlg, PresentationTitleOfMoreThan25CharactersIsRefused) {
  const std::string dir = MakePresentation("presentation_dlg_title", 1);
  FakePresentationWindow w(ProgramFolder());
  Open(w, dir);
  w.preview.clear();
  // The preview was cleared, so only commands sent by these edits are checked below.
  w.Type(cpd::kPresTitle, "Quarterly results");
  // At 34 characters this exceeds the 25-character limit, so the field falls back to the last
  // accepted title.
  w.Type(cpd::kPresTitle, "Quarterly results of 2026 and more");
  EXPECT_EQ(w.text[cpd::kPresTitle], "Quarterly results");
  // Exactly 25 characters, but more than 25 bytes in UTF-8: the limit counts characters, so this
  // is accepted.
  w.Type(cpd::kPresTitle, "Ça coûte 5 €, señor ÿÿÿÿÿ");  // 25 characters, more bytes
  EXPECT_EQ(w.text[cpd::kPresTitle], "Ça coûte 5 €, señor ÿÿÿÿÿ");
  // The refused title still sends one preview update, repeating the title the field fell back to,
  // hence two identical entries.
  const std::vector<std::string> preview = {"interfaceObj.all=Quarterly results" + kDefaultSuffix,
                                            "interfaceObj.all=Quarterly results" + kDefaultSuffix,
                                            "interfaceObj.all=Ça coûte 5 €, señor ÿÿÿÿÿ" + kDefaultSuffix};
  EXPECT_EQ(w.preview, preview);
  ASSERT_TRUE(w.dlg.SaveSlidesXml());
  // Characters outside ASCII are saved as numeric character references using their code points,
  // for example € as &#8364; and ñ as &#241;.
  EXPECT_EQ(testfiles::ReadAll(dir + "slides.xml"),
            DialogText("&#199;a co&#251;te 5 &#8364;, se&#241;or &#255;&#255;&#255;&#255;&#255;",
                       {{"Title 1", "Notes 1", "10"}}));
}

// The edge cases of a save: movies renumbered to the new order, nothing else of the folder touched.
struct SaveCase {
  const char* name;
  int slides;
  // Runs between opening and saving; it receives the path of a movie outside the presentation,
  // which only the add case uses.
  void (*edit)(FakePresentationWindow&, const std::string& swf);
  // The slides expected in slides.xml after the save, already escaped as written.
  std::vector<Entry> written;
  // Index i holds the expected bytes of Slide(i+1).swf after renumbering.
  std::vector<std::string> movies;  // the bytes of Slide1.swf, Slide2.swf ...
};

class Saves : public ::testing::TestWithParam<SaveCase> {};

TEST_P(Saves, WriteTheListAndRenumberTheMovies) {
  const SaveCase& c = GetParam();
  // Each case gets its own presentation folder named after the case.
  const std::string dir = MakePresentation(std::string("presentation_dlg_") + c.name, c.slides);
  // Files that only look like slide movies, and one numbered beyond three digits.
  for (const char* other : {"Slide1000.swf", "Slide.swf", "slide1.swf", "Slide1.swf.bak", "Slide1a.swf", "TitleMaster1.swf"})
    testfiles::WriteAll(dir + other, std::string("keep ") + other);
  // The added movie lives outside the presentation; it is copied in, never moved.
  const std::string outside = testfiles::FreshFolder(std::string("presentation_dlg_own_") + c.name);
  testfiles::WriteAll(outside + "own.swf", "own movie");
  FakePresentationWindow w(ProgramFolder());
  Open(w, dir);
  c.edit(w, outside + "own.swf");
  // On failure the last message, if any, is printed to explain it.
  ASSERT_TRUE(w.dlg.SaveSlidesXml()) << (w.messages.empty() ? "" : w.messages.back());
  EXPECT_TRUE(w.messages.empty());
  EXPECT_EQ(testfiles::ReadAll(dir + "slides.xml"), DialogText("Presentation", c.written));
  std::map<std::string, std::string> expected = {{"slides.xml", DialogText("Presentation", c.written)},
                                                 {"interface.xml", std::string(tavelo::kDefaultInterfaceXml)},
                                                 {"SlideMaster1.swf", "master"}};
  for (const char* other : {"Slide1000.swf", "Slide.swf", "slide1.swf", "Slide1.swf.bak", "Slide1a.swf", "TitleMaster1.swf"})
    expected[other] = std::string("keep ") + other;
  for (size_t i = 0; i < c.movies.size(); ++i) expected["Slide" + std::to_string(i + 1) + ".swf"] = c.movies[i];
  // Whole-folder equality also proves no staging folder, backup or extra movie was left behind.
  EXPECT_EQ(Snapshot(dir), expected);
  // The source of an added movie is read, not consumed.
  EXPECT_EQ(testfiles::ReadAll(outside + "own.swf"), "own movie");
}

INSTANTIATE_TEST_SUITE_P(
    PresentationDlg, Saves,
    ::testing::Values(
        SaveCase{"move_3_of_5_up", 5,
                 [](FakePresentationWindow& w, const std::string&) {
                   // Index 2 is the third slide; moving it up by one swaps it with slide 2 and
                   // keeps it selected at index 1.
                   w.Select(2);
                   w.dlg.OnSlidePosition(-1);
                   EXPECT_EQ(w.selection, 1);
                   EXPECT_EQ(w.text[cpd::kSlideTitle], "Title 3");
                 },
                 {{"Title 1", "Notes 1", "10"}, {"Title 3", "Notes 3", "30"}, {"Title 2", "Notes 2", "20"},
                  {"Title 4", "Notes 4", "40"}, {"Title 5", "Notes 5", "50"}},
                 {Movie(1), Movie(3), Movie(2), Movie(4), Movie(5)}},
        SaveCase{"move_down_and_past_the_ends", 3,
                 [](FakePresentationWindow& w, const std::string&) {
                   // Opening selects index 0, so a move up from there changes nothing.
                   w.dlg.OnSlidePosition(-1);  // the first cannot go up
                   w.dlg.OnSlidePosition(1);
                   w.dlg.OnSlidePosition(1);
                   // Two moves down carry slide 1 to index 2, the end; the third does nothing.
                   w.dlg.OnSlidePosition(1);  // the last cannot go down
                   EXPECT_EQ(w.selection, 2);
                 },
                 {{"Title 2", "Notes 2", "20"}, {"Title 3", "Notes 3", "30"}, {"Title 1", "Notes 1", "10"}},
                 {Movie(2), Movie(3), Movie(1)}},
        SaveCase{"delete_2_of_3", 3,
                 [](FakePresentationWindow& w, const std::string&) {
                   w.Select(1);
                   // Deleting index 1 leaves the selection at index 1, which is now the old slide
                   // 3.
                   w.dlg.OnDeleteSlide();
                   EXPECT_EQ(w.selection, 1);
                   EXPECT_EQ(w.text[cpd::kSlideTitle], "Title 3");
                 },
                 {{"Title 1", "Notes 1", "10"}, {"Title 3", "Notes 3", "30"}},
                 {Movie(1), Movie(3)}},
        SaveCase{"delete_the_last", 3,
                 [](FakePresentationWindow& w, const std::string&) {
                   w.Select(2);
                   // Deleting the last slide moves the selection back to the new last one, index
                   // 1.
                   w.dlg.OnDeleteSlide();
                   EXPECT_EQ(w.selection, 1);
                 },
                 {{"Title 1", "Notes 1", "10"}, {"Title 2", "Notes 2", "20"}},
                 {Movie(1), Movie(2)}},
        SaveCase{"add_a_swf_after_slide_1", 3,
                 [](FakePresentationWindow& w, const std::string& swf) {
                   // With nothing picked the picker acts as cancelled and the path field stays
                   // empty.
                   w.dlg.OnBrowseSwf();  // Cancel
                   EXPECT_EQ(w.text[cpd::kSwfPath], "");
                   w.picked = swf;
                   w.dlg.OnBrowseSwf();
                   // The picker request holds filter text and start folder joined by '|'; the
                   // start folder is empty here.
                   EXPECT_EQ(w.pickerAsked.back(), "Flash File|*.swf|Select a Flash File|");
                   EXPECT_EQ(w.text[cpd::kSwfPath], swf);
                   // The movie is inserted after the selected slide (index 0), becoming index 1
                   // and selected.
                   w.dlg.OnAddSwf();
                   EXPECT_EQ(w.text[cpd::kSwfPath], "");
                   EXPECT_EQ(w.selection, 1);
                   // A new slide is titled by its position, "Slide 2", with duration "10" and
                   // empty notes.
                   EXPECT_EQ(w.text[cpd::kSlideTitle], "Slide 2");
                   EXPECT_EQ(w.text[cpd::kDuration], "10");
                   EXPECT_EQ(w.preview.back(), "_root.jumpFromExt=" + swf);
                 },
                 {{"Title 1", "Notes 1", "10"}, {"Slide 2", "", "10"}, {"Title 2", "Notes 2", "20"},
                  {"Title 3", "Notes 3", "30"}},
                 {Movie(1), "own movie", Movie(2), Movie(3)}},
        SaveCase{"titles_with_markup", 1,
                 [](FakePresentationWindow& w, const std::string&) {
                   w.Type(cpd::kSlideTitle, "Q&A <live> & more");
                   // The notes are put straight into the field; the save stores the selected
                   // slide's fields before writing.
                   w.text[cpd::kNotes] = "a < b\r\n& c > d";
                 },
                 {{"Q&amp;A &lt;live&gt; &amp; more", "a &lt; b\r\n&amp; c &gt; d", "10"}},
                 {Movie(1)}}),
    [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

TEST(PresentationDlg, AMovieNumberedBeyondThreeDigitsIsReplacedOnlyByTheSlideOfItsNumber) {
  const std::string dir = MakePresentation("presentation_dlg_thousand", 1);
  // Four digits fall outside the numbered-movie pattern, so this file is neither moved aside nor
  // renumbered.
  testfiles::WriteAll(dir + "Slide1000.swf", "old thousand");
  FakePresentationWindow w(ProgramFolder());
  Open(w, dir);
  ASSERT_TRUE(w.dlg.SaveSlidesXml());
  EXPECT_EQ(testfiles::ReadAll(dir + "Slide1000.swf"), "old thousand");
}

TEST(PresentationDlg, TemplatesAreChosenRestoredAndCopiedOnSave) {
  const std::string dir = MakePresentation("presentation_dlg_template", 2);
  const std::string other = testfiles::FreshFolder("presentation_dlg_templates");
  const std::string chosen =
      "<interface><titleBar>Theirs</titleBar><slider2_R>100</slider2_R><checkNotes>false</checkNotes>"
      "<checkAuto>false</checkAuto><slideDuration>7</slideDuration></interface>";
  testfiles::WriteAll(other + "dark.xml", chosen);
  FakePresentationWindow w(ProgramFolder());
  Open(w, dir);
  // Cleared so the next check sees only what choosing a template sends.
  w.preview.clear();
  w.picked = other + "dark.xml";
  w.dlg.OnBrowseTemplate();
  // The picker opens on the presentation's current template file.
  EXPECT_EQ(w.pickerAsked.back(), "Template file|*.xml|Select a Template file|" + dir + "interface.xml");
  EXPECT_TRUE(w.Enabled(cpd::kRestoreTemplate));
  EXPECT_EQ(w.text[cpd::kTemplatePath], other + "dark.xml");
  // Only the settings change: slider2_R gives the fourth number 100 and checkNotes false turns the
  // third boolean false.
  EXPECT_EQ(w.preview, std::vector<std::string>{"interfaceObj.all=Presentation:28:33:39:100:0:0:true:true:false:false"});
  // Choosing a template never changes the slide's duration, though the template has its own
  // slideDuration.
  EXPECT_EQ(w.dlg.m_strDuration, "10") << "the template's duration is no slide's";
  // checkAuto in the template is not read, so the preview settings keep automatic play on.
  EXPECT_TRUE(w.dlg.PreviewSettings().checkAuto) << "automatic play is not read";

  // Restore returns to the folder's own interface.xml and sends its settings again.
  w.dlg.OnRestoreTemplate();
  EXPECT_FALSE(w.Enabled(cpd::kRestoreTemplate));
  EXPECT_EQ(w.text[cpd::kTemplatePath], dir + "interface.xml");
  ASSERT_EQ(w.preview.size(), 2u);
  EXPECT_EQ(w.preview[1], "interfaceObj.all=Presentation" + kDefaultSuffix);

  // picked still holds dark.xml, so this chooses it again without the fake's picker being set
  // anew.
  w.dlg.OnBrowseTemplate();
  ASSERT_TRUE(w.dlg.SaveSlidesXml());
  // The chosen template is copied over the presentation's interface.xml on save; the source file
  // is not touched.
  EXPECT_EQ(testfiles::ReadAll(dir + "interface.xml"), chosen);
  EXPECT_EQ(testfiles::ReadAll(other + "dark.xml"), chosen);
}

// Restore takes the template back and leaves the slide alone: the duration typed (or read) stays,
// however empty the templates' own defaults are, and the save writes it.
TEST(PresentationDlg, RestoringTheTemplateKeepsTheSlidesDuration) {
  const std::string dir = MakePresentation("presentation_dlg_restore", 2, true);
  const std::string other = testfiles::FreshFolder("presentation_dlg_restore_templates");
  // Overwrites the folder's own template so both templates have an empty slideDuration.
  testfiles::WriteAll(dir + "interface.xml", "<interface><titleBar>Own</titleBar><slideDuration></slideDuration></interface>");
  testfiles::WriteAll(other + "empty.xml", "<interface><titleBar>E</titleBar><slideDuration></slideDuration></interface>");
  FakePresentationWindow w(ProgramFolder());
  Open(w, dir);
  // The slide's "10" comes from slides.xml, not from the template's empty default.
  EXPECT_EQ(w.text[cpd::kDuration], "10");
  w.dlg.OnRestoreTemplate();
  EXPECT_EQ(w.text[cpd::kDuration], "10");
  // A typed duration must also outlive choosing and restoring a template.
  w.text[cpd::kDuration] = "25";
  w.picked = other + "empty.xml";
  w.dlg.OnBrowseTemplate();
  w.dlg.OnRestoreTemplate();
  EXPECT_EQ(w.text[cpd::kDuration], "25");
  ASSERT_TRUE(w.dlg.SaveSlidesXml());
  // Only slide 1 changes; slide 2 keeps its "20".
  EXPECT_EQ(testfiles::ReadAll(dir + "slides.xml"),
            DialogText("Presentation", {{"Title 1", "Notes 1", "25"}, {"Title 2", "Notes 2", "20"}}));
}

TEST(PresentationDlg, FSCommands) {
  const std::string dir = MakePresentation("presentation_dlg_fscommand", 1);
  FakePresentationWindow w(ProgramFolder());
  Open(w, dir);
  // Opening already refreshed the window some number of times; only the change from here is
  // counted.
  const int refreshes = w.refreshes;
  // This command refreshes the window, whatever its argument.
  w.dlg.OnFSCommand("setConvertedTavelo", "whatever");
  EXPECT_EQ(w.refreshes, refreshes + 1);
  w.dlg.OnFSCommand("msg", "Hello from the player");
  // "msg" shows its argument as a message; "quit" has no visible effect, so the counts stay as
  // they were.
  w.dlg.OnFSCommand("quit", "");
  EXPECT_EQ(w.messages, std::vector<std::string>{"Hello from the player"});
  EXPECT_EQ(w.refreshes, refreshes + 1);
}

TEST(PresentationDlg, DeletingTheOnlySlideIsRefused) {
  const std::string dir = MakePresentation("presentation_dlg_only", 1);
  FakePresentationWindow w(ProgramFolder());
  Open(w, dir);
  // With a single slide the delete is refused and a message explains why.
  w.dlg.OnDeleteSlide();
  EXPECT_EQ(w.messages, std::vector<std::string>{"The presentation must have at least one slide!"});
  EXPECT_EQ(w.titles.size(), 1u);
}

TEST(PresentationDlg, AddTheSwfWithoutAFileDoesNothingAndSaysWhy) {
  const std::string dir = MakePresentation("presentation_dlg_no_swf", 2);
  FakePresentationWindow w(ProgramFolder());
  Open(w, dir);
  // An empty path field gives the first message; a path to a missing file gives the second.
  w.dlg.OnAddSwf();
  w.text[cpd::kSwfPath] = dir + "gone.swf";
  w.dlg.OnAddSwf();
  const std::vector<std::string> messages = {"Please select the swf file to add first.",
                                             "Can not read the following file: '" + dir + "gone.swf'"};
  EXPECT_EQ(w.messages, messages);
  EXPECT_EQ(w.titles.size(), 2u);
  // Neither the list shown nor the dialog's records gained a slide.
  EXPECT_EQ(w.dlg.Slides().slides.size(), 2u);
}

// Without a list every handler is harmless; nothing is written.
TEST(PresentationDlg, HandlersWithoutAListLoadedAreHarmless) {
  const std::string program = ProgramFolder();
  const auto before = Snapshot(program);
  FakePresentationWindow w(program);
  // No folder was browsed, so no list is loaded and editing stays disabled.
  w.dlg.OnShowWindow();
  w.Type(cpd::kSlideTitle, "typed");
  w.Type(cpd::kPresTitle, "typed");
  w.text[cpd::kNotes] = "notes";
  w.Select(0);
  w.Select(-1);
  w.dlg.OnSlidePosition(1);
  w.dlg.OnSlidePosition(-1);
  // A real, readable movie, so refusal cannot come from a missing file.
  w.text[cpd::kSwfPath] = program + "main.swf";
  w.dlg.OnAddSwf();
  w.dlg.OnDeleteSlide();
  w.dlg.OnRestoreTemplate();
  // A save with no list fails, does not end the dialog (ended stays 0) and writes nothing to the
  // program folder.
  EXPECT_FALSE(w.dlg.SaveSlidesXml());
  EXPECT_EQ(w.ended, 0);
  EXPECT_TRUE(w.dlg.Slides().slides.empty());
  EXPECT_EQ(Snapshot(program), before);
}

// A selection the list does not have (none) touches no record.
TEST(PresentationDlg, NoSelectionMeansNothingMoves) {
  const std::string dir = MakePresentation("presentation_dlg_no_selection", 3);
  FakePresentationWindow w(ProgramFolder());
  Open(w, dir);
  const auto slides = w.dlg.Slides().slides;
  // -1 means no selection, and 7 lies past the three slides; each handler must check the index
  // before touching a record.
  w.selection = -1;
  w.dlg.OnSlidePosition(1);
  w.dlg.OnDeleteSlide();
  w.dlg.OnSelectSlide();
  w.selection = 7;
  w.dlg.OnSlidePosition(-1);
  w.dlg.OnDeleteSlide();
  w.dlg.OnSelectSlide();
  // Compared by value against the copy taken after opening.
  EXPECT_EQ(w.dlg.Slides().slides, slides);
}

// The window reports its own refreshes as text changes; the dialog does not take them for edits.
TEST(PresentationDlg, ChangesRaisedByARefreshAreIgnored) {
  const std::string dir = MakePresentation("presentation_dlg_refresh", 3);
  FakePresentationWindow w(ProgramFolder());
  Open(w, dir);
  w.text[cpd::kNotes] = "edited";
  // Choosing a slide may send exactly one preview command, its jump.
  const size_t sent = w.preview.size();
  w.Select(1);  // the refresh writes slide 2's title into the field before its notes
  EXPECT_EQ(w.preview.size(), sent + 1) << "one jump, no refill of the list from the refresh";
  EXPECT_EQ(w.dlg.Slides().slides[0].notes, "edited") << "stored by choosing another slide";
  EXPECT_EQ(w.dlg.Slides().slides[1].notes, "Notes 2");
  EXPECT_EQ(w.text[cpd::kNotes], "Notes 2");
}

TEST(PresentationDlg, NumberedSlideMovies) {
  // Accepted: "Slide", one to three digits (leading zeros allowed), then ".swf" in lower case.
  for (const char* yes : {"Slide1.swf", "Slide12.swf", "Slide999.swf", "Slide01.swf"})
    EXPECT_TRUE(IsNumberedSlideMovie(yes)) << yes;
  // Rejected: four digits, no digits, other prefixes, any case change, extra suffixes, letters
  // after the number, a sign, and the empty name.
  for (const char* no : {"Slide1000.swf", "Slide.swf", "SlideMaster1.swf", "slide1.swf", "Slide1.SWF", "Slide1.swf.bak",
                         "newSlide1.swf", "Slide1a.swf", "Slide-1.swf", "TitleMaster1.swf", ""})
    EXPECT_FALSE(IsNumberedSlideMovie(no)) << no;
}

// ---- Saves that fail ----

namespace {

// The real file operations, of which the n-th (and, when asked, every later one) fails.
class FailingFiles : public CPresentationFiles {
 public:
  // Counting is 1-based; with failAt 3 the third file operation fails.
  int failAt = 0;  // 0: none
  bool failLater = false;
  // Counts every call, failing or not, so a full run gives the number of steps a save takes.
  int calls = 0;

  // Each override consults Fails before doing anything, so the failed step has no effect on disk.
  std::optional<std::string> MakeStagingFolder(const std::string& folder, std::string& error) override {
    if (Fails()) {
      error = kInjected;
      // A failed staging folder is reported through the error argument and an empty result; the
      // other operations return the error text.
      return std::nullopt;
    }
    // Otherwise the real operation runs, so a save with failAt 0 writes real files.
    return CPresentationFiles::MakeStagingFolder(folder, error);
  }
  std::string MakeFolder(const std::string& path) override {
    return Fails() ? kInjected : CPresentationFiles::MakeFolder(path);
  }
  std::string Copy(const std::string& from, const std::string& to) override {
    return Fails() ? kInjected : CPresentationFiles::Copy(from, to);
  }
  std::string Write(const std::string& path, const std::string& bytes) override {
    return Fails() ? kInjected : CPresentationFiles::Write(path, bytes);
  }
  std::string Rename(const std::string& from, const std::string& to) override {
    return Fails() ? kInjected : CPresentationFiles::Rename(from, to);
  }

 private:
  // Later tests look for this text in the dialog's message to confirm the failure came from here.
  static constexpr char kInjected[] = "Injected failure";
  bool Fails() {
    ++calls;
    // With failAt 3: only call 3 fails; with failLater also set, calls 3, 4, 5 and on all fail,
    // which makes any undo after it fail as well.
    return failAt > 0 && (calls == failAt || (failLater && calls > failAt));
  }
};

// Moves, deletes, adds a movie and chooses a template: every kind of step a save has.
void EditEverything(FakePresentationWindow& w, const std::string& swf, const std::string& templateFile) {
  // Starting from four slides: moving index 2 up gives 1, 3, 2, 4, then deleting index 0 gives 3,
  // 2, 4.
  w.Select(2);
  w.dlg.OnSlidePosition(-1);
  w.Select(0);
  w.dlg.OnDeleteSlide();
  w.picked = swf;
  w.dlg.OnBrowseSwf();
  // The movie is added after the selected first slide, giving 3, new, 2, 4; the notes typed next
  // belong to the new slide.
  w.dlg.OnAddSwf();
  w.text[cpd::kNotes] = "added";
  w.picked = templateFile;
  w.dlg.OnBrowseTemplate();
}

// Exactly what EditEverything's edits should save, traced from a four-slide presentation; the new
// slide keeps the default duration "10".
const std::vector<Entry> kEverythingWritten = {
    {"Title 3", "Notes 3", "30"}, {"Slide 2", "added", "10"}, {"Title 2", "Notes 2", "20"}, {"Title 4", "Notes 4", "40"}};

}  // namespace

TEST(PresentationDlgFailure, AFailureAtAnyStepLeavesEveryOldFileAndSaysSo) {
  const std::string extra = testfiles::FreshFolder("presentation_dlg_fail_extra");
  testfiles::WriteAll(extra + "own.swf", "own movie");
  testfiles::WriteAll(extra + "look.xml", "<interface><titleBar>Look</titleBar></interface>");
  const std::string program = ProgramFolder();

  // How many steps a save has.
  int steps = 0;
  {
    const std::string dir = MakePresentation("presentation_dlg_fail_count", 4, true);
    FakePresentationWindow w(program);
    Open(w, dir);
    FailingFiles files;
    w.dlg.SetFiles(&files);
    EditEverything(w, extra + "own.swf", extra + "look.xml");
    ASSERT_TRUE(w.dlg.SaveSlidesXml());
    // The counter is read before files leaves the scope.
    steps = files.calls;
  }
  // Guards against a counting run so short that the loop would test only a few steps.
  ASSERT_GT(steps, 10);
  for (int failAt = 1; failAt <= steps; ++failAt) {
    SCOPED_TRACE("step " + std::to_string(failAt));
    // MakePresentation gives a fresh folder each round, so one round's leftovers cannot reach the
    // next.
    const std::string dir = MakePresentation("presentation_dlg_fail", 4, true);
    const auto before = Snapshot(dir);
    FakePresentationWindow w(program);
    Open(w, dir);
    FailingFiles files;
    files.failAt = failAt;
    w.dlg.SetFiles(&files);
    EditEverything(w, extra + "own.swf", extra + "look.xml");
    EXPECT_FALSE(w.dlg.SaveSlidesXml());
    // Whatever step failed, the folder matches its snapshot byte for byte: nothing is left
    // half-saved.
    EXPECT_EQ(Snapshot(dir), before);
    ASSERT_EQ(w.messages.size(), 1u);
    // rfind with position 0 tests that the message starts with this prefix.
    EXPECT_EQ(w.messages[0].rfind("Can not create the following file: '" + dir, 0), 0u) << w.messages[0];
    EXPECT_NE(w.messages[0].find("Injected failure\nThe presentation has not been changed."), std::string::npos)
        << w.messages[0];
    EXPECT_EQ(w.ended, 0) << "the dialog stays open with the edits";
    // The edits are still there: saving again saves them.
    files.failAt = 0;
    ASSERT_TRUE(w.dlg.SaveSlidesXml()) << w.messages.back();
    EXPECT_EQ(testfiles::ReadAll(dir + "slides.xml"), DialogText("Presentation", kEverythingWritten));
    // The added movie sits second in the saved order, so it becomes Slide2.swf.
    EXPECT_EQ(testfiles::ReadAll(dir + "Slide2.swf"), "own movie");
    // The template chosen during the edits reaches interface.xml on the retried save.
    EXPECT_EQ(testfiles::ReadAll(dir + "interface.xml"), testfiles::ReadAll(extra + "look.xml"));
  }
}

// When even putting back fails, the message says where the old files are, and none is lost.
TEST(PresentationDlgFailure, AnUndoThatFailsKeepsTheOldFilesAside) {
  const std::string program = ProgramFolder();
  const std::string dir = MakePresentation("presentation_dlg_undo_fails", 3, true);
  const auto before = Snapshot(dir);
  FakePresentationWindow w(program);
  Open(w, dir);
  w.Select(1);
  // Moving slide 2 down changes the order, so the save must rename movies.
  w.dlg.OnSlidePosition(1);
  FailingFiles files;
  // Staging folder, 3 copies, slides.xml, the old folder, 3 movies aside, then the fourth rename.
  files.failAt = 1 + 3 + 1 + 1 + 3 + 1;
  files.failLater = true;
  w.dlg.SetFiles(&files);
  EXPECT_FALSE(w.dlg.SaveSlidesXml());
  ASSERT_EQ(w.messages.size(), 1u);
  const std::string& message = w.messages[0];
  // The message must name the folder where the old files remain.
  const size_t at = message.find("its old files are kept in '");
  ASSERT_NE(at, std::string::npos) << message;
  // 27 is the length of "its old files are kept in '"; the path runs from there up to the two
  // characters that end the message.
  const std::string kept = message.substr(at + 27, message.size() - at - 27 - 2);
  for (int i = 1; i <= 3; ++i) {
    const std::string name = "Slide" + std::to_string(i) + ".swf";
    // Every old movie, with its original bytes, is in the kept folder, so none is lost.
    EXPECT_EQ(testfiles::ReadAll(kept + name), before.at(name)) << name;
  }
  // slides.xml itself still holds the old list.
  EXPECT_EQ(testfiles::ReadAll(dir + "slides.xml"), before.at("slides.xml"));
}

// A folder planted where the save puts its fourth movie: three new movies are in place when it
// fails, and all is put back.
TEST(PresentationDlgFailure, AFolderPlantedAtAMoviesNameFailsHalfWayAndPutsAllBack) {
  const std::string dir = MakePresentation("presentation_dlg_planted", 3);
  // Three slides plus the one added below make four, so the save tries to put its fourth movie at
  // this name.
  fs::create_directory(dir + "Slide4.swf");
  // Non-empty, so the folder cannot be simply replaced; its content must survive.
  testfiles::WriteAll(dir + "Slide4.swf/inside", "theirs");
  const std::string extra = testfiles::FreshFolder("presentation_dlg_planted_extra");
  testfiles::WriteAll(extra + "own.swf", "own movie");
  FakePresentationWindow w(ProgramFolder());
  Open(w, dir);
  const auto before = Snapshot(dir);
  w.picked = extra + "own.swf";
  w.dlg.OnBrowseSwf();
  w.dlg.OnAddSwf();
  EXPECT_FALSE(w.dlg.SaveSlidesXml());
  // The snapshot includes the planted folder, recorded as "folder".
  EXPECT_EQ(Snapshot(dir), before);
  EXPECT_EQ(testfiles::ReadAll(dir + "Slide4.swf/inside"), "theirs");
  ASSERT_EQ(w.messages.size(), 1u);
  // The message starts with the exact path that could not be created, followed by a newline.
  EXPECT_EQ(w.messages[0].rfind("Can not create the following file: '" + dir + "Slide4.swf'\n", 0), 0u) << w.messages[0];
  EXPECT_NE(w.messages[0].find("The presentation has not been changed."), std::string::npos);
}

// A link planted in the folder is never read through.
TEST(PresentationDlgFailure, AMovieThatIsALinkIsNotFollowed) {
  const std::string dir = MakePresentation("presentation_dlg_link", 3);
  // A file outside the presentation that must never be read or changed.
  const std::string secret = testfiles::FreshFolder("presentation_dlg_link_secret") + "secret";
  testfiles::WriteAll(secret, "secret bytes");
  fs::remove(dir + "Slide2.swf");
  // Slide2.swf becomes a link to that file while its old bytes are gone.
  fs::create_symlink(secret, dir + "Slide2.swf");
  FakePresentationWindow w(ProgramFolder());
  Open(w, dir);
  const auto before = Snapshot(dir);
  // The save refuses to read through the link and changes nothing.
  EXPECT_FALSE(w.dlg.SaveSlidesXml());
  EXPECT_EQ(Snapshot(dir), before);
  ASSERT_EQ(w.messages.size(), 1u);
  EXPECT_EQ(w.messages[0].rfind("Can not read the following file: '" + dir + "Slide2.swf'", 0), 0u) << w.messages[0];
  EXPECT_EQ(testfiles::ReadAll(secret), "secret bytes");

  // A link the new list does not use is moved away with the old movies; its target stays.
  fs::remove(dir + "Slide2.swf");
  // Slide2.swf is an ordinary movie again, so the list's own movies can be saved.
  testfiles::WriteAll(dir + "Slide2.swf", Movie(2));
  // Slide9.swf matches the numbered pattern but the list has only three slides, so this link is
  // one of the old movies moved away.
  fs::create_symlink(secret, dir + "Slide9.swf");
  FakePresentationWindow again(ProgramFolder());
  Open(again, dir);
  ASSERT_TRUE(again.dlg.SaveSlidesXml());
  // symlink_status looks at the link itself; plain exists would follow it to the secret file,
  // which still exists.
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir + "Slide9.swf")));
  EXPECT_EQ(testfiles::ReadAll(secret), "secret bytes");
}

// A folder that has become read-only (a file system remounted read-only) keeps the presentation.
TEST(PresentationDlgFailure, AReadOnlyFolderKeepsThePresentation) {
  testfiles::SmallTmpfs disk("presentation_dlg_readonly", 1024);
  // Mounting needs privileges the test may lack, so it skips rather than fails.
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a file system here";
  const std::string source = MakePresentation("presentation_dlg_readonly_source", 3, true);
  const std::string dir = disk.Path().string() + "/";
  // Copied in while the file system is still writable.
  for (const auto& e : fs::directory_iterator(source)) fs::copy(e.path(), dir + e.path().filename().string());
  FakePresentationWindow w(ProgramFolder());
  Open(w, dir);
  // Made read-only only after opening, so opening works and only the save meets the read-only
  // folder.
  ASSERT_EQ(::mount("tmpfs", disk.Path().c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr), 0);
  const auto before = Snapshot(dir);
  w.Select(2);
  w.dlg.OnSlidePosition(-1);
  EXPECT_FALSE(w.dlg.SaveSlidesXml());
  EXPECT_EQ(Snapshot(dir), before);
  ASSERT_EQ(w.messages.size(), 1u);
  // The operating system's error text reaches the message, followed by the assurance that nothing
  // changed.
  EXPECT_NE(w.messages[0].find("Read-only file system\nThe presentation has not been changed."), std::string::npos)
      << w.messages[0];
}

// A full disk: the movies do not fit twice, so staging fails and nothing changes.
TEST(PresentationDlgFailure, AFullDiskKeepsThePresentation) {
  // A small file system, per its comment too small to hold the movies twice.
  testfiles::SmallTmpfs disk("presentation_dlg_full", 256);
  if (!disk.Mounted()) GTEST_SKIP() << "cannot mount a file system here";
  const std::string dir = disk.Path().string() + "/";
  std::vector<tavelo::BuilderSlide> slides;
  for (int i = 1; i <= 3; ++i) {
    slides.push_back({"Title " + std::to_string(i), {""}, "10"});
    // Three movies of 60*1024 bytes, 184320 in all; staging a second copy would need 368640.
    testfiles::WriteAll(dir + "Slide" + std::to_string(i) + ".swf", testfiles::RandomBytes(60 * 1024, i));
  }
  testfiles::WriteAll(dir + "slides.xml", tavelo::BuilderSlideListText(slides));
  testfiles::WriteAll(dir + "interface.xml", std::string(tavelo::kDefaultInterfaceXml));
  FakePresentationWindow w(ProgramFolder());
  Open(w, dir);
  const auto before = Snapshot(dir);
  // Moving the first slide down forces the save to stage new copies of the movies.
  w.dlg.OnSlidePosition(1);
  EXPECT_FALSE(w.dlg.SaveSlidesXml());
  EXPECT_EQ(Snapshot(dir), before);
  ASSERT_EQ(w.messages.size(), 1u);
  // The message carries the system's out-of-space error text.
  EXPECT_NE(w.messages[0].find("No space left on device"), std::string::npos) << w.messages[0];
}

// A save killed part way leaves its staging folder (the new set and the old movies aside) inside
// the presentation. The next save neither takes it for slides nor touches it.
TEST(PresentationDlgFailure, AStagingFolderLeftByAKilledSaveIsLeftAlone) {
  const std::string dir = MakePresentation("presentation_dlg_killed", 2);
  // dir ends with a separator, so this folder is inside the presentation.
  const std::string left = dir + ".tavelo-save-KILLED/";
  fs::create_directories(left + "old");
  testfiles::WriteAll(left + "Slide1.swf", "staged");
  testfiles::WriteAll(left + "old/Slide2.swf", "aside");
  FakePresentationWindow w(ProgramFolder());
  Open(w, dir);
  // Slide 1 moves down, so the save renumbers both movies.
  w.dlg.OnSlidePosition(1);
  ASSERT_TRUE(w.dlg.SaveSlidesXml()) << (w.messages.empty() ? "" : w.messages.back());
  const std::string written = DialogText("Presentation", {{"Title 2", "Notes 2", "20"}, {"Title 1", "Notes 1", "10"}});
  const std::map<std::string, std::string> expected = {{"slides.xml", written},
                                                       {"interface.xml", std::string(tavelo::kDefaultInterfaceXml)},
                                                       {"SlideMaster1.swf", "master"},
                                                       {"Slide1.swf", Movie(2)},
                                                       {"Slide2.swf", Movie(1)},
                                                       {".tavelo-save-KILLED", "folder"}};
  // The leftover folder stays as it was, and neither of its files became a slide.
  EXPECT_EQ(Snapshot(dir), expected);
  // Its own contents, including the old subfolder, are untouched by the new save.
  EXPECT_EQ(Snapshot(left), (std::map<std::string, std::string>{{"Slide1.swf", "staged"}, {"old", "folder"}}));
  EXPECT_EQ(testfiles::ReadAll(left + "old/Slide2.swf"), "aside");
}
