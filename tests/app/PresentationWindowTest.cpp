// The real presentation editing dialog under a display: "Modify existing presentation" in the main
// dialog opens it modally, it shows with its preview, browsing to a converted presentation fills
// its slide list and the preview shows the first slide drawn with its master (the player answers
// "setConvertedTavelo"), choosing another slide shows that one with its picture, and Cancel closes
// it. Screenshots are kept in the test output folder.
#include <gtest/gtest.h>
#include <wx/listbox.h>
#include <wx/timer.h>

#include <cstdlib>
#include <filesystem>

#include "WindowTest.h"

#include "app/CustomPresentationFrame.h"
#include "app/DirDialog.h"
#include "app/VantrelFrame.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;
using windowtest::CountColour;
using windowtest::Click;
using windowtest::RunUntil;

namespace {

const fs::path kOutput = fs::path(TAVELO_TEST_BINARY_DIR) / "presentation_window";

CCustomPresentationFrame* OpenEditingDialog() {
  for (wxWindow* window : wxTopLevelWindows)
    if (window->GetName() == "CCustomPresentationDlg" && window->IsShownOnScreen())
      return dynamic_cast<CCustomPresentationFrame*>(window);
  return nullptr;
}

// What the preview shows of the basic fixture's slides, counted on a screenshot of the preview.
struct Shown {
  long red = 0;      // slide 1's rectangle
  long blue = 0;     // the slide master's bar
  long yellow = 0;   // slide 2's background
  long magenta = 0;  // slide 2's picture, loaded from beside the slide
};

Shown Probe(CShockwaveFlash* preview, const std::string& name) {
  const wxImage image = windowtest::Screenshot(kOutput / (name + ".png"));
  const wxRect rect = preview->GetScreenRect();
  return {CountColour(image, rect, 255, 0, 0), CountColour(image, rect, 0, 0, 255),
          CountColour(image, rect, 255, 255, 0), CountColour(image, rect, 255, 0, 255)};
}

bool Traced(CShockwaveFlash* preview, const std::string& line) {
  const std::vector<std::string> lines = windowtest::PageTraces(preview->WebView());
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::string Traces(CShockwaveFlash* preview) {
  std::string all;
  for (const std::string& line : windowtest::PageTraces(preview->WebView())) all += line + "\n";
  return all;
}

// The player answers a jump once the slide's own script has drawn; Ruffle paints it a frame later,
// and WebKit's frame reaches the screen through this process's event loop later still, so the
// screenshots go on until the slide shows. The masters come after the slide has drawn.
void ExpectShows(CShockwaveFlash* preview, int slide, const std::string& name, bool (*check)(const Shown&)) {
  const std::string complete = "tavelo: slide " + std::to_string(slide) + " complete";
  EXPECT_TRUE(RunUntil([&] { return Traced(preview, complete); })) << "the player never said \"" << complete << "\"\n"
                                                                    << Traces(preview);
  Shown shown;
  EXPECT_TRUE(RunUntil(
      [&] {
        shown = Probe(preview, name);
        return check(shown);
      }))
      << "slide " << slide << ": red " << shown.red << ", blue " << shown.blue << ", yellow " << shown.yellow
      << ", magenta " << shown.magenta << "\n"
      << Traces(preview);
}

class PresentationWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::StartWx(kOutput)); }
};

struct Seen {
  std::string title, folder;
  std::vector<std::string> entries;
  std::vector<std::pair<std::string, std::string>> sent, commands;
  std::string swfFilter;
};

// What the test does inside the dialog, run from the dialog's own modal loop.
void BrowseAndJump(CCustomPresentationFrame* dialog, Seen& seen) {
  EXPECT_EQ(dialog->GetTitle(), "Modify existing presentation");
  EXPECT_FALSE(dialog->FindWindow(wxID_OK)->IsEnabled()) << "nothing to save before a folder is chosen";
  EXPECT_EQ(dialog->FindWindow(wxID_OK)->GetLabel(), "Save presentation");
  Click(dialog, cpd::kBrowseFolder);
  seen.title = static_cast<wxTextCtrl*>(dialog->FindWindow(cpd::kPresTitle))->GetValue().utf8_string();
  seen.folder = static_cast<wxTextCtrl*>(dialog->FindWindow(cpd::kFolder))->GetValue().utf8_string();
  for (const wxString& s : dialog->SlideList()->GetStrings()) seen.entries.push_back(s.utf8_string());
  seen.sent = dialog->VariablesSent();
  EXPECT_TRUE(dialog->FindWindow(wxID_OK)->IsEnabled());

  // The jump to the first slide comes back from the player, and the slide shows with its master.
  CShockwaveFlash* preview = dialog->Preview();
  EXPECT_TRUE(RunUntil([&] { return !dialog->CommandsReceived().empty(); }))
      << "the player never answered the jump\n" << Traces(preview);
  ExpectShows(preview, 1, "editing_dialog", [](const Shown& s) { return s.red > 2000 && s.blue > 2000; });

  // Choosing the second slide shows it, its picture loaded from its own folder.
  dialog->SlideList()->SetSelection(1);
  wxCommandEvent select(wxEVT_LISTBOX, cpd::kSlides);
  select.SetEventObject(dialog->SlideList());
  select.SetInt(1);
  dialog->SlideList()->GetEventHandler()->ProcessEvent(select);
  EXPECT_TRUE(RunUntil([&] { return dialog->CommandsReceived().size() >= 2; }))
      << "the player never answered the choice of the second slide\n" << Traces(preview);
  ExpectShows(preview, 2, "second_slide",
              [](const Shown& s) { return s.yellow > 10000 && s.magenta > 500 && s.red < 100; });
  seen.commands = dialog->CommandsReceived();

  // The swf picker asks for Flash files; its Cancel adds nothing.
  DesktopPorts::pickFile = [&](wxWindow*, const std::string& filter, const std::string&, const std::string&) {
    seen.swfFilter = filter;
    return std::optional<std::string>();
  };
  Click(dialog, cpd::kBrowseSwf);
  DesktopPorts::pickFile = nullptr;
}

TEST_F(PresentationWindow, ModifyExistingPresentationShowsTheChosenSlides) {
  const fs::path deck = kOutput / "deck";
  fs::copy(fs::path(TAVELO_SOURCE_DIR) / "tests/fixtures/structure/basic", deck, fs::copy_options::recursive);
  const std::string convert = std::string(TAVELO_CONVERT) + " --yes '" + deck.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(convert.c_str()), 0);
  ASSERT_TRUE(fs::exists(deck / "slides.xml"));

  std::vector<std::string> messages;
  DesktopPorts::messageBox = [&](const std::string& text, const std::string&, long) {
    messages.push_back(text);
    return wxOK;
  };
  CDirDialog::SetBrowser([&](const CDirDialog::Request& request) {
    EXPECT_EQ(request.title, "Select the presentation folder");
    EXPECT_EQ(request.windowTitle, "Select folder");
    return std::optional<std::string>(deck.string());
  });

  auto* frame = new CVantrelFrame(nullptr, TAVELO_PROGRAM_DIR);
  frame->Move(0, 0);
  frame->Show();

  // The dialog runs modally inside the click; the test runs once from its own event loop, with the
  // timer stopped (a wait inside a re-entered handler would hold every event, WebKit's frames too).
  bool ran = false;
  Seen seen;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    CCustomPresentationFrame* dialog = OpenEditingDialog();
    if (ran || !dialog) return;
    ran = true;
    timer.Stop();
    BrowseAndJump(dialog, seen);
    Click(dialog, wxID_CANCEL);
  });
  timer.Start(50);
  Click(frame, dlg::kModify);
  timer.Stop();
  CDirDialog::SetBrowser(nullptr);

  EXPECT_TRUE(ran) << "the editing dialog never showed";
  ASSERT_EQ(seen.commands.size(), 2u) << "the player answers each jump once";
  EXPECT_EQ(seen.commands[0].first, "setConvertedTavelo");
  EXPECT_TRUE(seen.commands[0].second.ends_with("/Slide1.swf")) << seen.commands[0].second;
  EXPECT_EQ(seen.commands[1].first, "setConvertedTavelo");
  EXPECT_TRUE(seen.commands[1].second.ends_with("/Slide2.swf")) << seen.commands[1].second;
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(seen.title, "Presentation");
  EXPECT_EQ(seen.folder, deck.string() + "/");
  EXPECT_EQ(seen.entries, (std::vector<std::string>{"Welcome", "Second", "Slide3"}));
  ASSERT_EQ(seen.sent.size(), 2u);
  EXPECT_EQ(seen.sent[0].first, "interfaceObj.all");
  EXPECT_EQ(seen.sent[1], std::make_pair(std::string("_root.jumpFromExt"), deck.string() + "/Slide1.swf"));
  EXPECT_EQ(seen.swfFilter, "Flash File (*.swf)|*.swf;*.SWF");
  EXPECT_EQ(OpenEditingDialog(), nullptr) << "Cancel closed it";
  frame->Destroy();
  wxTheApp->ProcessPendingEvents();
}

}  // namespace
