// What the window tests share: wx started on the test's display, screenshots as the X server holds
// the screen, and waiting for the program's own state.
#pragma once

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/webview.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/Patience.h"

namespace windowtest {

// A fresh output folder, its own configuration folder, and wx on the display; once per process,
// however many suites ask.
inline bool StartWx(const std::filesystem::path& output) {
  static bool started = false;
  if (started) return true;
  started = true;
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

// The screen once a window's pixels have settled: GTK hands its drawing to the X server after the
// loop has run, so a picture is kept once two in a row agree (or the patience runs out).
inline wxImage SettledScreenshot(const std::filesystem::path& file, const wxRect& rect,
                                 std::chrono::seconds patience = std::chrono::seconds(30)) {
  wxImage last;
  const auto end = std::chrono::steady_clock::now() + patience;
  while (true) {
    wxTheApp->Yield(true);
    wxImage shot = Screenshot(file);
    const bool same = last.IsOk() && shot.IsOk() && shot.GetSubImage(rect).IsOk() &&
                      std::equal(shot.GetSubImage(rect).GetData(),
                                 shot.GetSubImage(rect).GetData() + rect.width * rect.height * 3,
                                 last.GetSubImage(rect).GetData());
    if (same || std::chrono::steady_clock::now() > end) return shot;
    last = shot;
    wxMilliSleep(100);
  }
}

// Pixels of the rectangle within `tolerance` of a colour.
inline long CountColour(const wxImage& image, const wxRect& rect, unsigned char r, unsigned char g,
                        unsigned char b, int tolerance = 40) {
  long count = 0;
  if (!image.IsOk()) return count;
  for (int y = std::max(0, rect.y); y < std::min(image.GetHeight(), rect.GetBottom()); ++y)
    for (int x = std::max(0, rect.x); x < std::min(image.GetWidth(), rect.GetRight()); ++x)
      if (std::abs(image.GetRed(x, y) - r) <= tolerance && std::abs(image.GetGreen(x, y) - g) <= tolerance &&
          std::abs(image.GetBlue(x, y) - b) <= tolerance)
        ++count;
  return count;
}

// Lets the window and the web view work until `done` holds or the test's patience runs out (see
// support/Patience.h). Inside another yield nothing would run (WebKit's frames reach the screen
// through this process's loop too), so it does not wait there: it answers at once.
template <class F>
bool RunUntil(F done) {
  while (testpatience::Left().count() > 0) {
    if (!wxTheApp->Yield(true)) return done();
    if (done()) return true;
    wxMilliSleep(50);
  }
  return done();
}

// A press of a button as the user's click makes it; returns when its handler has (after a modal
// dialog it opened has ended).
inline void Press(wxWindow* button) {
  wxCommandEvent click(wxEVT_BUTTON, button->GetId());
  click.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(click);
}

// Presses the button `id` of a window.
inline void Click(wxWindow* window, int id) {
  wxWindow* button = window->FindWindow(id);
  ASSERT_NE(button, nullptr) << id;
  Press(button);
}

// What the movie in a preview page has traced so far.
inline std::vector<std::string> PageTraces(const wxWebView* web) {
  wxString joined;
  std::vector<std::string> lines;
  if (!web->RunScript("window.tavelo ? window.tavelo.events.join('\\n') : ''", &joined)) return lines;
  std::istringstream in(joined.utf8_string());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace windowtest
