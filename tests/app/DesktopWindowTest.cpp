// The real main dialog under a display: the preview draws presentation.swf through Ruffle inside
// the wxWebView, and CONVERT on an exported folder builds the presentation while the progress bar
// moves. Screenshots are kept in the test output folder.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "app/VantrelFrame.h"
#include "platform/Component.h"
#include "platform/KeyStore.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

const fs::path kOutput = fs::path(TAVELO_TEST_BINARY_DIR) / "desktop_window";

// The screen as the X server holds it (WebKit draws in a process of its own, so only the server's
// picture shows what the user sees).
wxImage Screenshot(const std::string& name) {
  const fs::path file = kOutput / (name + ".png");
  const std::string command = "import -window root '" + file.string() + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return wxImage();
  return wxImage(file.string(), wxBITMAP_TYPE_PNG);
}

struct Probe {
  long white = 0;
  long blue = 0;  // the slide's title band
};

Probe ProbeRect(const wxImage& image, const wxRect& rect) {
  Probe probe;
  if (!image.IsOk()) return probe;
  for (int y = std::max(0, rect.y); y < std::min(image.GetHeight(), rect.GetBottom()); ++y)
    for (int x = std::max(0, rect.x); x < std::min(image.GetWidth(), rect.GetRight()); ++x) {
      const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
      if (r > 235 && g > 235 && b > 235) ++probe.white;
      if (r < 80 && g > 40 && g < 100 && b > 160) ++probe.blue;
    }
  return probe;
}

// Lets the window and the web view work until `done` holds or the patience runs out.
template <class F>
bool RunUntil(F done, std::chrono::seconds patience) {
  const auto end = Clock::now() + patience;
  while (Clock::now() < end) {
    wxTheApp->Yield(true);
    if (done()) return true;
    wxMilliSleep(50);
  }
  return done();
}

class DesktopWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fs::remove_all(kOutput);
    fs::create_directories(kOutput / "config");
    setenv("XDG_CONFIG_HOME", (kOutput / "config").c_str(), 1);
    static int argc = 1;
    static char name[] = "tavelo";
    static char* argv[] = {name, nullptr};
    wxApp::SetInstance(new wxApp);
    ASSERT_TRUE(wxEntryStart(argc, argv));
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();
  }
};

TEST_F(DesktopWindow, PreviewDrawsAndConvertBuildsTheExportedFolder) {
  const fs::path deck = kOutput / "deck";
  fs::copy(fs::path(TAVELO_SOURCE_DIR) / "tests/fixtures/structure/basic", deck, fs::copy_options::recursive);
  fs::rename(deck / "structure.xml", deck / "Structure.xml");

  std::vector<std::string> messages;
  CVantrelFrame* frame = nullptr;
  DesktopPorts::messageBox = [&](const std::string& text, const std::string&, long style) {
    messages.push_back(text);
    if (style & wxYES_NO) Screenshot("main_dialog_final_question");
    return (style & wxYES_NO) ? wxNO : wxOK;
  };
  DesktopPorts::playPresentation = [&](const std::string&) { ADD_FAILURE() << "nothing is opened on No"; };

  CKeyStore store(CKeyStore::DefaultPath());
  CComponentLayer layer(store);
  layer.messagePump = [] { wxYieldIfNeeded(); };
  frame = new CVantrelFrame(&layer, TAVELO_PROGRAM_DIR);
  std::string error;
  ASSERT_TRUE(frame->Logic().CreateControls(&error)) << error;
  frame->Logic().OnInitDialog({"tavelo", deck.string()}, &store);
  frame->Move(0, 0);
  frame->Show();

  ASSERT_TRUE(RunUntil([&] { return frame->Preview()->IsLoaded(); }, std::chrono::seconds(120)))
      << "the preview page never loaded";
  const wxRect previewRect = frame->Preview()->GetScreenRect();
  Probe probe;
  const bool drawn = RunUntil(
      [&] {
        probe = ProbeRect(Screenshot("main_dialog"), previewRect);
        return probe.white > 2000 && probe.blue > 500;
      },
      std::chrono::seconds(180));
  EXPECT_TRUE(drawn) << "white " << probe.white << ", blue " << probe.blue;

  wxWindow* convert = frame->FindWindow(wxID_OK);
  ASSERT_NE(convert, nullptr);
  EXPECT_EQ(convert->GetLabel(), "CONVERT");
  EXPECT_EQ(static_cast<wxWindow*>(frame->FindWindow(dlg::kSourceFile))->GetLabel(), "");
  wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
  click.SetEventObject(convert);
  convert->GetEventHandler()->ProcessEvent(click);

  EXPECT_TRUE(fs::exists(deck / "slides.xml"));
  EXPECT_TRUE(fs::exists(deck / "Slide1.swf"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Conversion successfully completed. \nPresentation Flash size: ", 0), 0u) << messages[0];
  int highest = 0;
  for (int position : frame->ProgressSeen()) highest = std::max(highest, position);
  EXPECT_GT(highest, 0) << "the progress bar never moved";
  // The exported-folder mode ends the program after its question.
  EXPECT_FALSE(frame->IsShown());
  frame->Destroy();
  wxTheApp->ProcessPendingEvents();
}

}  // namespace
