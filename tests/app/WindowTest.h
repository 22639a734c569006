// What the window tests share: wx started on the test's display, screenshots as the X server holds
// the screen, and waiting for the program's own state.
#pragma once

#include <wx/app.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace windowtest {

// A fresh output folder, its own configuration folder, and wx on the display.
inline bool StartWx(const std::filesystem::path& output) {
  std::filesystem::remove_all(output);
  std::filesystem::create_directories(output / "config");
  setenv("XDG_CONFIG_HOME", (output / "config").c_str(), 1);
  static int argc = 1;
  static char name[] = "tavelo";
  static char* argv[] = {name, nullptr};
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv)) return false;
  wxTheApp->CallOnInit();
  wxInitAllImageHandlers();
  return true;
}

// The screen as the X server holds it (WebKit draws in a process of its own, so only the server's
// picture shows what the user sees), kept in `file`.
inline wxImage Screenshot(const std::filesystem::path& file) {
  const std::string command = "import -window root '" + file.string() + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return wxImage();
  return wxImage(file.string(), wxBITMAP_TYPE_PNG);
}

// Lets the window and the web view work until `done` holds or the patience runs out.
template <class F>
bool RunUntil(F done, std::chrono::seconds patience) {
  const auto end = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < end) {
    wxTheApp->Yield(true);
    if (done()) return true;
    wxMilliSleep(50);
  }
  return done();
}

}  // namespace windowtest
