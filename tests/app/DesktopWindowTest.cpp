// The real main dialog under a display: the preview draws presentation.swf through Ruffle inside
// the wxWebView, CONVERT on an exported folder builds the presentation, and CONVERT on a real
// presentation goes through LibreOffice while the progress bar moves. Screenshots are kept in the
// test output folder.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <httplib.h>
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "app/DirDialog.h"
#include "app/PPTPropertyView.h"
#include "app/ShockwaveFlash.h"
#include "app/VantrelFrame.h"
#include "player/PresentationServer.h"
#include "platform/Component.h"
#include "platform/KeyStore.h"
#include "support/TestFiles.h"
#include "WindowTest.h"

using windowtest::Click;
using windowtest::RunUntil;

namespace fs = std::filesystem;

namespace {

const fs::path kOutput = fs::path(TAVELO_TEST_BINARY_DIR) / "desktop_window";

wxImage Screenshot(const std::string& name) { return windowtest::Screenshot(kOutput / (name + ".png")); }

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

// Runs a real event loop (so the program's own yields during a conversion repaint the window)
// until `done` holds or the test's patience runs out; `tick` is called on every check.
template <class F, class T>
bool LoopUntil(F done, T tick) {
  wxGUIEventLoop loop;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    tick();
    if ((done() || testpatience::Left().count() == 0) && loop.IsRunning()) loop.ScheduleExit();
  });
  timer.Start(50);
  loop.Run();
  timer.Stop();
  return done();
}

class DesktopWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::StartWx(kOutput)); }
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
  DesktopPorts::playPresentation = [&](const std::string&) {
    ADD_FAILURE() << "nothing is opened on No";
    return tavelo::player::PlayResult{};
  };

  CKeyStore store(CKeyStore::DefaultPath());
  CComponentLayer layer(store);
  layer.messagePump = [] { wxYieldIfNeeded(); };
  frame = new CVantrelFrame(&layer, TAVELO_PROGRAM_DIR);
  std::string error;
  ASSERT_TRUE(frame->Logic().CreateControls(&error)) << error;
  frame->Logic().OnInitDialog({"tavelo", deck.string()}, &store);
  frame->Move(0, 0);
  frame->Show();

  ASSERT_TRUE(RunUntil([&] { return frame->Preview()->IsLoaded(); }))
      << "the preview page never loaded";
  const wxRect previewRect = frame->Preview()->GetScreenRect();
  Probe probe;
  const bool drawn = RunUntil(
      [&] {
        probe = ProbeRect(Screenshot("main_dialog"), previewRect);
        return probe.white > 2000 && probe.blue > 500;
      });
  EXPECT_TRUE(drawn) << "the preview never drew the start movie: white " << probe.white << ", blue " << probe.blue;

  wxWindow* convert = frame->FindWindow(wxID_OK);
  ASSERT_NE(convert, nullptr);
  EXPECT_EQ(convert->GetLabel(), "CONVERT");
  EXPECT_EQ(static_cast<wxWindow*>(frame->FindWindow(dlg::kSourceFile))->GetLabel(), "");
  windowtest::Press(convert);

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

// A user's whole way with a real presentation of each kind: chosen in the file dialog (which offers
// every kind the program converts), converted through LibreOffice while the bar moves, and "Yes" to
// the final question on a machine without a browser, which gives the address to open by hand.
struct DeckCase {
  const char* file;
};

class RealPresentations : public DesktopWindow, public ::testing::WithParamInterface<DeckCase> {};

TEST_P(RealPresentations, ChosenInTheFileDialogConvertAndGiveTheirAddress) {
#if !TAVELO_HAVE_LIBREOFFICE
  GTEST_SKIP() << "LibreOffice is not installed";
#endif
  const std::string file = GetParam().file;
  const fs::path work = kOutput / ("deck_" + fs::path(file).extension().string().substr(1));
  const fs::path source = work / "source" / file;
  const fs::path destination = work / "destination";
  fs::remove_all(work);
  fs::create_directories(source.parent_path());
  fs::create_directories(destination);
  fs::copy_file(fs::path(TAVELO_SOURCE_DIR) / "samples" / file, source);

  std::vector<std::string> messages;
  std::vector<std::string> questions;
  DesktopPorts::messageBox = [&](const std::string& text, const std::string&, long style) {
    if (!(style & wxYES_NO)) {
      messages.push_back(text);
      return wxOK;
    }
    questions.push_back(text);
    Screenshot(work.filename().string() + "_final_question");
    return wxYES;
  };
  std::string filter;
  DesktopPorts::pickFile = [&](wxWindow*, const std::string& wanted, const std::string&, const std::string&) {
    filter = wanted;
    return std::optional<std::string>(source.string());
  };
  CDirDialog::SetBrowser([&](const CDirDialog::Request&) { return std::optional<std::string>(destination.string()); });
  // The real player serves the result; no browser can be started.
  std::vector<std::string> browsed;
  tavelo::player::SetBrowserOpener([&](const std::string& url) {
    browsed.push_back(url);
    return false;
  });
  std::vector<int> players;
  DesktopPorts::playPresentation = [&](const std::string& path) {
    tavelo::player::PlayResult shown = tavelo::player::PlayFinishedPresentation(path, TAVELO_PROGRAM_DIR);
    if (shown.pid > 0) players.push_back(shown.pid);
    return shown;
  };

  CKeyStore store(CKeyStore::DefaultPath());
  CComponentLayer layer(store);
  layer.messagePump = [] { wxYieldIfNeeded(); };
  auto* frame = new CVantrelFrame(&layer, TAVELO_PROGRAM_DIR);
  std::string error;
  ASSERT_TRUE(frame->Logic().CreateControls(&error)) << error;
  frame->Logic().OnInitDialog({"tavelo"}, &store);
  frame->Move(0, 0);
  frame->Show();

  Click(frame, dlg::kSelectSourceFile);
  EXPECT_EQ(filter, "Presentations (*.ppt;*.pptx;*.odp)|*.ppt;*.pptx;*.odp;*.PPT;*.PPTX;*.ODP");
  Click(frame, dlg::kSelectDestination);
  CDirDialog::SetBrowser(nullptr);
  EXPECT_EQ(static_cast<wxTextCtrl*>(frame->FindWindow(dlg::kSourceFile))->GetValue(), source.string());
  EXPECT_EQ(static_cast<wxTextCtrl*>(frame->FindWindow(dlg::kDestination))->GetValue(), destination.string() + "/");

  // CONVERT is pressed from inside the loop, as a user's click arrives.
  wxWindow* convert = frame->FindWindow(wxID_OK);
  ASSERT_NE(convert, nullptr);
  auto* click = new wxCommandEvent(wxEVT_BUTTON, wxID_OK);
  click->SetEventObject(convert);
  wxQueueEvent(convert->GetEventHandler(), click);
  bool started = false;
  bool midShot = false;
  const bool ended = LoopUntil(
      [&] { return started && !frame->Logic().IsConverting(); },
      [&] {
        if (frame->Logic().IsConverting()) started = true;
        // One picture of the bar part way.
        if (!midShot && frame->Progress()->GetValue() > 0 && frame->Progress()->GetValue() < frame->Progress()->GetRange()) {
          midShot = true;
          Screenshot(work.filename().string() + "_converting");
        }
      });
  ASSERT_TRUE(ended) << "the conversion did not end";

  ASSERT_EQ(questions.size(), 1u) << (messages.empty() ? "" : messages[0]);
  EXPECT_EQ(questions[0].rfind("Conversion successfully completed.\nPresentation PowerPoint size: ", 0), 0u)
      << questions[0];
  EXPECT_NE(questions[0].find("\n\nDo you want to run the web presentation now?"), std::string::npos) << questions[0];
  const fs::path presentation = destination / "sample";
  for (const char* name : {"main.swf", "slides.xml", "Slide1.swf", "Slide3.swf"})
    EXPECT_TRUE(fs::is_regular_file(presentation / name)) << name;
  const std::set<int> positions(frame->ProgressSeen().begin(), frame->ProgressSeen().end());
  EXPECT_GE(positions.size(), 3u) << "the progress bar hardly moved";
  // Yes without a browser: the player serves the presentation and the user is given its address.
  ASSERT_EQ(browsed.size(), 1u);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "No web browser could be started to show the presentation.\nOpen this address in a web "
                         "browser by hand:\n" + browsed[0]);
  httplib::Client client("127.0.0.1", std::stoi(browsed[0].substr(browsed[0].rfind(':') + 1)));
  const auto page = client.Get("/slides.xml");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->body, testfiles::ReadAll(presentation / "slides.xml"));
  for (int pid : players) ::kill(pid, SIGTERM);
  // A presentation chosen in the window leaves the window open, its status line clear.
  EXPECT_TRUE(frame->IsShown());
  EXPECT_EQ(static_cast<wxTextCtrl*>(frame->FindWindow(dlg::kStatus))->GetValue(), "");
  tavelo::player::SetBrowserOpener(nullptr);
  DesktopPorts::playPresentation = nullptr;
  frame->Destroy();
  wxTheApp->ProcessPendingEvents();
}

INSTANTIATE_TEST_SUITE_P(Samples, RealPresentations, ::testing::Values(DeckCase{"sample.pptx"}, DeckCase{"sample.odp"}),
                         [](const auto& info) { return fs::path(info.param.file).extension().string().substr(1); });

// The fields take what the user types: a destination typed in the window is the one converted
// into, and a failed conversion says so in the status line and empties the bar.
TEST_F(DesktopWindow, TypedFieldsAreTakenAndAFailureShowsInTheStatusLine) {
  const fs::path work = kOutput / "typed";
  fs::remove_all(work);
  fs::create_directories(work / "typed_destination");
  testfiles::WriteAll(work / "deck.ppt", "x");
  std::vector<std::string> messages;
  DesktopPorts::messageBox = [&](const std::string& text, const std::string&, long style) {
    messages.push_back(text);
    return (style & wxYES_NO) ? wxNO : wxOK;
  };
  // The export control writes nothing: the conversion fails as a presentation that cannot be read does.
  CMissingExportControl control;
  auto* frame = new CVantrelFrame(nullptr, TAVELO_PROGRAM_DIR);
  frame->Logic().SetExportControl(&control);
  frame->Logic().OnInitDialog({"tavelo"}, nullptr);
  frame->Move(0, 0);
  frame->Show();
  auto* source = static_cast<wxTextCtrl*>(frame->FindWindow(dlg::kSourceFile));
  auto* destination = static_cast<wxTextCtrl*>(frame->FindWindow(dlg::kDestination));
  ASSERT_TRUE(RunUntil([&] { return destination->IsShownOnScreen(); }));
  wxUIActionSimulator input;
  for (auto [field, text] : {std::pair{source, (work / "deck.ppt").string()},
                             std::pair{destination, (work / "typed_destination").string()}}) {
    field->SetFocus();
    ASSERT_TRUE(RunUntil([&] { return field->HasFocus(); }));
    input.Text(text.c_str());
    EXPECT_TRUE(RunUntil([&] { return field->GetValue() == text; }))
        << "typed into the field: '" << field->GetValue() << "'";
  }
  windowtest::SettledScreenshot(kOutput / "main_dialog_typed.png", frame->GetScreenRect());
  windowtest::Press(frame->FindWindow(wxID_OK));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("XML file '" + (work / "typed_destination/deck/structure.xml").string() + "' does not exist"),
            std::string::npos)
      << messages[0];
  EXPECT_EQ(static_cast<wxTextCtrl*>(frame->FindWindow(dlg::kStatus))->GetValue(), kConversionFailedStatus);
  EXPECT_EQ(frame->Progress()->GetValue(), 0);
  windowtest::SettledScreenshot(kOutput / "main_dialog_failed.png", frame->GetScreenRect());
  frame->Destroy();
  wxTheApp->ProcessPendingEvents();
}

// The export control's property page: typing sets the page's folder, SelectDir shows the picked one.
TEST_F(DesktopWindow, PropertyPageEditsTheFolder) {
  std::vector<std::string> titles;
  CPPTPropertyPage page([&](const std::string& title) {
    titles.push_back(title);
    return std::string("/home/user/decks/");
  });
  auto* frame = new wxFrame(nullptr, wxID_ANY, "PPT");
  auto* view = new CPPTPropertyView(frame, page);
  frame->SetClientSize(view->GetSize());
  frame->Move(0, 0);
  frame->Show();
  ASSERT_TRUE(RunUntil([&] { return view->IsShownOnScreen(); })) << "the property page was never shown";

  for (const char* name : {"lblPPTdirectory", "txtPPTdirectory", "cmdSelectDir"})
    EXPECT_NE(view->FindWindowByName(name, view), nullptr) << name;
  EXPECT_EQ(view->FindWindowByName("lblPPTdirectory", view)->GetLabel(), "PPTdirectory:");

  view->Directory()->SetValue("/tmp/typed");
  EXPECT_EQ(page.txtPPTdirectory, "/tmp/typed");
  EXPECT_TRUE(page.changed);

  wxWindow* select = view->FindWindowByName("cmdSelectDir", view);
  ASSERT_NE(select, nullptr);
  EXPECT_EQ(select->GetLabel(), "SelectDir");
  windowtest::Press(select);
  EXPECT_EQ(titles, std::vector<std::string>{"Select your directory"});
  EXPECT_EQ(page.txtPPTdirectory, "/home/user/decks");
  EXPECT_EQ(view->Directory()->GetValue(), "/home/user/decks");
  frame->Update();
  wxTheApp->Yield(true);
  Screenshot("property_page");
  frame->Destroy();
  wxTheApp->ProcessPendingEvents();
}

// The preview as the dialogs use it: variables set before the movie is ready wait for it, the
// player redraws in their colours, and a jump to a slide of another folder comes back as the
// player's "setConvertedTavelo".
TEST_F(DesktopWindow, PreviewTakesVariablesAndSendsCommands) {
  const fs::path deck = kOutput / "preview_deck";
  fs::copy(fs::path(TAVELO_SOURCE_DIR) / "tests/fixtures/structure/basic", deck, fs::copy_options::recursive);
  const std::string command = "'" + (fs::path(TAVELO_PROGRAM_DIR) / "tavelo-convert").string() + "' --yes '" +
                              deck.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);

  auto* frame = new wxFrame(nullptr, wxID_ANY, "Preview", wxPoint(0, 0), wxSize(480, 400));
  auto* preview = new CShockwaveFlash(frame, wxID_ANY, wxSize(480, 360));
  std::vector<std::pair<std::string, std::string>> commands;
  int readies = 0;
  preview->FSCommand = [&](const std::string& name, const std::string& args) { commands.emplace_back(name, args); };
  preview->OnReady = [&] { ++readies; };
  preview->SetVariable("firstTime.all", "Red:100:0:0:0:0:100:true:true:true:false");
  preview->SetVariable("valFullScreen", "false");
  preview->SetMovie((fs::path(TAVELO_PROGRAM_DIR) / "main.swf").string());
  frame->Show();
  ASSERT_TRUE(RunUntil([&] { return preview->IsMovieReady(); }))
      << "the movie never said it was ready";
  EXPECT_EQ(readies, 1);

  const wxRect rect = preview->GetScreenRect();
  long red = 0;
  const bool drawn = RunUntil(
      [&] {
        red = windowtest::CountColour(Screenshot("preview_settings"), rect, 255, 0, 0, 55);
        return red > 3000;
      });
  EXPECT_TRUE(drawn) << "the player never redrew in the red of its settings: red pixels " << red;

  preview->SetVariable("_root.jumpFromExt", (deck / "Slide2.swf").string());
  ASSERT_TRUE(RunUntil([&] { return !commands.empty(); }))
      << "no command came from the movie";
  EXPECT_EQ(commands[0].first, "setConvertedTavelo");
  EXPECT_EQ(commands[0].second, "/~1/Slide2.swf");
  frame->Destroy();
  wxTheApp->ProcessPendingEvents();
}

}  // namespace
