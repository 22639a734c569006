// The real player customisation dialog under a display: button 1051 of the main dialog opens it
// on the program folder, the preview runs main.swf through Ruffle, and changing the background
// and menu colours changes the preview's pixels. Screenshots are kept in the test output folder.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/webview.h>

#include <cstdlib>
#include <filesystem>

#include "app/CustomPlayerFrame.h"
#include "app/VantrelFrame.h"
#include "support/TestFiles.h"
#include "WindowTest.h"

using windowtest::CountColour;
using windowtest::RunUntil;

namespace fs = std::filesystem;

namespace {

const fs::path kOutput = fs::path(TAVELO_TEST_BINARY_DIR) / "custom_player_window";

wxImage Screenshot(const std::string& name) { return windowtest::Screenshot(kOutput / (name + ".png")); }

template <class T>
T* Find(wxWindow* parent, int id) {
  return dynamic_cast<T*>(parent->FindWindow(id));
}

class CustomPlayerWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::StartWx(kOutput)); }
};

// What the test does inside the dialog, run from the dialog's own modal loop.
void ChangeColoursAndProbe(CCustomPlayerFrame* dialog) {
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->GetTitle(), "Customize the player interface");
  ASSERT_TRUE(RunUntil([&] { return dialog->Preview()->IsMovieReady(); }))
      << "the preview's movie never said it was ready";
  const wxRect preview = dialog->Preview()->GetScreenRect();
  const long area = static_cast<long>(preview.width) * preview.height;

  // The program folder's settings at once, before anything changes: the empty slide page in white
  // on the black background, in the default menu colour's frame.
  long black = 0, white = 0, menu = 0;
  EXPECT_TRUE(RunUntil(
      [&] {
        const wxImage shot = Screenshot("opened");
        black = CountColour(shot, preview, 0, 0, 0, 8);
        white = CountColour(shot, preview, 255, 255, 255, 8);
        menu = CountColour(shot, preview, 0x47, 0x54, 0x63, 8);
        return black > area / 50 && white > area / 4 && menu > area / 20;
      }))
      << "the preview never drew the page on its black background in the menu colour: black " << black
      << ", white " << white << ", menu " << menu << " of " << area;

  // Nothing changes now: the preview sleeps and draws no frames until the user does something.
  wxWebView* web = dialog->Preview()->WebView();
  const auto frames = [&] {
    wxString count;
    return web->RunScript("String(pace.frames)", &count) ? std::stol(count.ToStdString()) : -1L;
  };
  const auto sleeping = [&] {
    wxString asleep;
    return web->RunScript("String(pace.sleeping)", &asleep) && asleep == "true";
  };
  ASSERT_TRUE(RunUntil(sleeping)) << "the still preview never went to sleep";
  const long asleep = frames();
  EXPECT_GT(asleep, 0);
  // A while of the page's own (a timer it sets), whatever its length, brings no frame.
  web->RunScript("window.taveloNap = false; setTimeout(function () { window.taveloNap = true; }, 1500);");
  EXPECT_TRUE(RunUntil(
      [&] {
        wxString nap;
        return web->RunScript("String(window.taveloNap)", &nap) && nap == "true";
      }));
  EXPECT_EQ(frames(), asleep) << "frames were drawn while nothing changed";
  EXPECT_TRUE(sleeping());

  // The user types a background colour: the preview turns red.
  auto* backHex = Find<wxTextCtrl>(dialog, customdlg::kBackHex);
  ASSERT_NE(backHex, nullptr);
  backHex->SetValue("FF0000");
  EXPECT_EQ(Find<wxSlider>(dialog, customdlg::kSlider2_R)->GetValue(), 100);
  long red = 0;
  EXPECT_TRUE(RunUntil(
      [&] {
        red = CountColour(Screenshot("background_red"), preview, 255, 0, 0);
        return red > area / 50;
      }))
      << "the preview's background did not turn red: " << red << " of " << area;
  EXPECT_GT(frames(), asleep) << "the change woke the preview";

  // The menu colour: its bars turn green.
  const long greenBefore = CountColour(Screenshot("before_menu"), preview, 0, 255, 0);
  Find<wxTextCtrl>(dialog, customdlg::kMenuHex)->SetValue("00FF00");
  long green = 0;
  EXPECT_TRUE(RunUntil(
      [&] {
        green = CountColour(Screenshot("menu_green"), preview, 0, 255, 0);
        return green > greenBefore + area / 50;
      }))
      << "the preview's menu did not turn green: " << green << " of " << area;
}

TEST_F(CustomPlayerWindow, Button1051OpensTheDialogWhosePreviewFollowsTheColours) {
  ASSERT_TRUE(fs::is_regular_file(fs::path(TAVELO_PROGRAM_DIR) / "main.swf"));
  const std::string settingsBefore = testfiles::ReadAll(fs::path(TAVELO_PROGRAM_DIR) / "interface.xml");
  std::vector<std::string> messages;
  DesktopPorts::messageBox = [&](const std::string& text, const std::string&, long) {
    messages.push_back(text);
    return wxOK;
  };
  auto* frame = new CVantrelFrame(nullptr, TAVELO_PROGRAM_DIR);
  frame->Move(0, 0);
  frame->Show();

  // Once the dialog runs modally, the test works inside its loop.
  bool ran = false;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    auto* dialog = dynamic_cast<CCustomPlayerFrame*>(wxWindow::FindWindowByName("CCustomPlayerDlg"));
    if (ran || !dialog || !dialog->IsModal()) return;
    ran = true;
    timer.Stop();
    dialog->Move(0, 0);
    ChangeColoursAndProbe(dialog);
    // Cancel writes nothing.
    dialog->EndModal(wxID_CANCEL);
  });
  timer.Start(100);
  windowtest::Click(frame, dlg::kCustomize);  // returns when the modal dialog has ended

  EXPECT_TRUE(ran);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(testfiles::ReadAll(fs::path(TAVELO_PROGRAM_DIR) / "interface.xml"), settingsBefore);
  frame->Destroy();
  wxTheApp->ProcessPendingEvents();
}

// A mouse click on a track bar is a release of capture: the dialog hears it and shows the hex.
TEST_F(CustomPlayerWindow, AMouseClickOnATrackBarReachesTheDialog) {
  const fs::path folder = testfiles::FreshFolder("custom_player_window", "program");
  auto* dialog = new CCustomPlayerFrame(nullptr, folder.string());
  dialog->Move(0, 0);
  dialog->Show();
  auto* slider = Find<wxSlider>(dialog, customdlg::kSlider1_R);
  auto* hex = Find<wxTextCtrl>(dialog, customdlg::kMenuHex);
  ASSERT_TRUE(slider && hex);
  ASSERT_TRUE(RunUntil([&] { return slider->IsShownOnScreen() && hex->GetValue() == "475463"; }))
      << "the dialog never showed its slider with the menu colour 475463: " << hex->GetValue();
  wxUIActionSimulator input;
  const wxRect bar = slider->GetScreenRect();
  input.MouseMove(bar.x + bar.width * 3 / 4, bar.y + bar.height / 2);
  input.MouseClick();
  EXPECT_TRUE(RunUntil([&] { return hex->GetValue() != "475463"; }))
      << "the click on the slider never changed the menu colour: slider at " << slider->GetValue();
  const int clicked = slider->GetValue();
  EXPECT_GT(clicked, 28);
  EXPECT_EQ(hex->GetValue(), tavelo::PercentagesToHexText(clicked, 33, 39));
  // A keyboard move raises no release: the hex keeps showing the clicked position.
  slider->SetFocus();
  input.Char(WXK_LEFT);
  EXPECT_TRUE(RunUntil([&] { return slider->GetValue() != clicked; })) << "the left key never moved the slider";
  // A release would have queued its call by now.
  wxTheApp->Yield(true);
  wxTheApp->ProcessPendingEvents();
  EXPECT_EQ(hex->GetValue(), tavelo::PercentagesToHexText(clicked, 33, 39));
  // Nothing was written by moving a track bar.
  EXPECT_TRUE(fs::is_empty(folder));
  dialog->Destroy();
  wxTheApp->ProcessPendingEvents();
}

}  // namespace
