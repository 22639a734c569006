// The real presentation editing dialog under a display: "Modify existing presentation" in the main
// dialog opens it modally, it shows with its preview, browsing to a converted presentation fills
// its slide list and the preview jumps to the first slide (the player answers "setConvertedTavelo"),
// and Cancel closes it. A screenshot is kept in the test output folder.
#include <gtest/gtest.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "WindowTest.h"

#include "app/CustomPresentationFrame.h"
#include "app/DirDialog.h"
#include "app/VantrelFrame.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const fs::path kOutput = fs::path(TAVELO_TEST_BINARY_DIR) / "presentation_window";


void Click(wxWindow* window, int id) {
  wxWindow* button = window->FindWindow(id);
  ASSERT_NE(button, nullptr) << id;
  wxCommandEvent click(wxEVT_BUTTON, id);
  click.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(click);
}

CCustomPresentationFrame* OpenEditingDialog() {
  for (wxWindow* window : wxTopLevelWindows)
    if (window->GetName() == "CCustomPresentationDlg" && window->IsShownOnScreen())
      return dynamic_cast<CCustomPresentationFrame*>(window);
  return nullptr;
}

class PresentationWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::StartWx(kOutput)); }
};

TEST_F(PresentationWindow, ModifyExistingPresentationOpensTheEditingDialog) {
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

  // The dialog runs modally inside the click; the checks run from its own event loop.
  bool shown = false, filled = false;
  std::vector<std::pair<std::string, std::string>> commands;
  std::string title, folder;
  std::vector<std::string> entries;
  std::vector<std::pair<std::string, std::string>> sent;
  const auto patience = Clock::now() + std::chrono::seconds(180);
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    CCustomPresentationFrame* dialog = OpenEditingDialog();
    if (!dialog) {
      if (Clock::now() > patience) timer.Stop();
      return;
    }
    if (!shown) {
      shown = true;
      EXPECT_EQ(dialog->GetTitle(), "Modify existing presentation");
      EXPECT_FALSE(dialog->FindWindow(wxID_OK)->IsEnabled()) << "nothing to save before a folder is chosen";
      EXPECT_EQ(dialog->FindWindow(wxID_OK)->GetLabel(), "Save presentation");
      Click(dialog, cpd::kBrowseFolder);
      filled = true;
      title = static_cast<wxTextCtrl*>(dialog->FindWindow(cpd::kPresTitle))->GetValue().utf8_string();
      folder = static_cast<wxTextCtrl*>(dialog->FindWindow(cpd::kFolder))->GetValue().utf8_string();
      for (const wxString& s : dialog->SlideList()->GetStrings()) entries.push_back(s.utf8_string());
      sent = dialog->VariablesSent();
      EXPECT_TRUE(dialog->FindWindow(wxID_OK)->IsEnabled());
    }
    // The jump to the first slide comes back from the player.
    commands = dialog->CommandsReceived();
    if (!commands.empty() || Clock::now() > patience) {
      timer.Stop();
      dialog->Update();
      wxTheApp->Yield(true);
      EXPECT_TRUE(windowtest::Screenshot(kOutput / "editing_dialog.png").IsOk());
      Click(dialog, wxID_CANCEL);
    }
  });
  timer.Start(50);
  Click(frame, dlg::kModify);
  timer.Stop();
  CDirDialog::SetBrowser(nullptr);

  EXPECT_TRUE(shown) << "the editing dialog never showed";
  EXPECT_TRUE(filled);
  ASSERT_FALSE(commands.empty()) << "the player never answered the jump";
  EXPECT_EQ(commands[0].first, "setConvertedTavelo");
  EXPECT_TRUE(commands[0].second.ends_with("/Slide1.swf")) << commands[0].second;
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(title, "Presentation");
  EXPECT_EQ(folder, deck.string() + "/");
  EXPECT_EQ(entries, (std::vector<std::string>{"Welcome", "Second", "Slide3"}));
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].first, "interfaceObj.all");
  EXPECT_EQ(sent[1], std::make_pair(std::string("_root.jumpFromExt"), deck.string() + "/Slide1.swf"));
  EXPECT_EQ(OpenEditingDialog(), nullptr) << "Cancel closed it";
  frame->Destroy();
  wxTheApp->ProcessPendingEvents();
}

}  // namespace
