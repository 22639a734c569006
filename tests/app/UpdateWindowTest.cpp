// The real update dialog under a display, against an HTTP server on 127.0.0.1: it opens with the
// comparison's answer, "Start Updating" brings the changed files into the local update folder and
// closes it. Nothing in the program opens this dialog, so the test does. Screenshots are kept in the
// test output folder.
#include <gtest/gtest.h>
#include <httplib.h>
#include <wx/button.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <thread>

#include "app/LsUpdateFrame.h"
#include "support/TestFiles.h"
#include "WindowTest.h"

namespace fs = std::filesystem;
using windowtest::RunUntil;

namespace {

const fs::path kOutput = fs::path(TAVELO_TEST_BINARY_DIR) / "update_window";

class UpdateWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(windowtest::StartWx(kOutput)); }
};

TEST_F(UpdateWindow, ShowsTheComparisonAndDownloadsTheChangedFiles) {
  const fs::path program = kOutput / "program";
  fs::create_directories(program);
  testfiles::WriteAll(program / "update.xml", "<lastVersion>2.4.4</lastVersion><n>main.swf</n><v>1</v>");
  // Read by the server's thread only while a request of this thread waits for it.
  std::string list = "<lastVersion>2.5.0</lastVersion><n>main.swf</n><v>2</v><n>../escape</n><v>1</v>";
  httplib::Server server;
  server.Get("/update/update.xml", [&](const httplib::Request&, httplib::Response& r) { r.set_content(list, "text/xml"); });
  server.Get("/update/main.swf", [](const httplib::Request&, httplib::Response& r) {
    r.set_content("new player", "application/x-shockwave-flash");
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread serving([&] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::yield();

  UpdateServerSettings settings;
  settings.address = "http://127.0.0.1:" + std::to_string(port) + "/update.xml";
  auto* dialog = new CLsUpdateFrame(nullptr, program.string(), settings);
  dialog->Move(0, 0);
  dialog->Show();
  auto* status = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(updatedlg::kStatus));
  wxWindow* start = dialog->FindWindow(updatedlg::kStartUpdating);
  ASSERT_TRUE(status && start);
  EXPECT_EQ(dialog->GetTitle(), "Update Tavelo");
  EXPECT_EQ(start->GetLabel(), "Start Updating");
  EXPECT_TRUE(RunUntil([&] { return start->IsEnabled(); })) << status->GetValue();
  EXPECT_EQ(status->GetValue(), kNotLatestStatus);
  windowtest::SettledScreenshot(kOutput / "update_dialog.png", dialog->GetScreenRect());

  // The hostile name is refused, the good file arrives, and the dialog stays open to say so.
  windowtest::Press(start);
  EXPECT_EQ(testfiles::ReadAll(program / "update/main.swf"), "new player");
  EXPECT_FALSE(fs::exists(program / "escape"));
  EXPECT_FALSE(fs::exists(kOutput / "escape"));
  EXPECT_EQ(status->GetValue().utf8_string().rfind(std::string(kUpdateErrorStatus) + "\n'../escape'", 0), 0u)
      << status->GetValue();
  EXPECT_TRUE(dialog->IsShown());
  windowtest::SettledScreenshot(kOutput / "update_dialog_error.png", dialog->GetScreenRect());

  // Without the hostile entry every file comes: the dialog closes.
  list = "<lastVersion>2.5.0</lastVersion><n>main.swf</n><v>2</v>";
  windowtest::Press(start);
  EXPECT_FALSE(dialog->IsShown());
  dialog->Destroy();
  wxTheApp->ProcessPendingEvents();
  server.stop();
  serving.join();
}

}  // namespace
