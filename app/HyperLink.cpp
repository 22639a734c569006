/*
 * Keeps the state of a link control and opens its address through two process-wide replaceable
 * openers, the shell first and the browser as fallback. Mouse, focus and key handlers update the
 * hover and active flags that TextColour reads, and a successful Open marks the link visited.
 */
#include "HyperLink.h"

namespace {
CHyperLink::Opener& ShellOpener() {
  static CHyperLink::Opener opener;
  return opener;
}
CHyperLink::Opener& BrowserOpener() {
  static CHyperLink::Opener opener;
  return opener;
}
}  // namespace

// Shared by all links; a change shows in every link the next time its TextColour is read.
LinkColour CHyperLink::s_link{0, 0, 255};
LinkColour CHyperLink::s_active{0, 128, 128};
LinkColour CHyperLink::s_visited{128, 0, 128};
LinkColour CHyperLink::s_hover{255, 0, 0};

void CHyperLink::SetOpeners(Opener shell, Opener browser) {
  ShellOpener() = std::move(shell);
  BrowserOpener() = std::move(browser);
}

void CHyperLink::Attach(std::string& windowText) {
  if (m_address.empty()) m_address = windowText;
  if (windowText.empty()) windowText = m_address;
}

LinkColour CHyperLink::TextColour() const {
  // Hover takes priority only with kUseHover; active, set by a press or by focus, applies only
  // without kNoActiveColour; otherwise the colour is visited or plain.
  if (m_over && (m_style & kUseHover)) return s_hover;
  if (m_active && !(m_style & kNoActiveColour)) return s_active;
  return m_visited ? s_visited : s_link;
}

bool CHyperLink::OnMouseMove(bool insideClient) {
  // Answers true only when the pointer crosses in or out, so repeated moves inside cause no
  // redraw.
  if (insideClient == m_over) return false;
  m_over = insideClient;
  return true;
}

bool CHyperLink::OnLButtonDown() {
  // With kDownClick the press opens the link; otherwise the release does, provided m_active was
  // set by the press or by focus.
  if (m_style & kDownClick) Open();
  m_active = true;
  return (m_style & kGetFocusOnClick) != 0;
}

void CHyperLink::OnLButtonUp() {
  if (m_active && !(m_style & kDownClick)) Open();
}

bool CHyperLink::OnKey(int key) {
  if (key != ' ') return false;
  Open();
  return true;
}

bool CHyperLink::Open() {
  int result = ShellOpener() ? ShellOpener()(m_address) : 0;
  // The browser is tried only if the shell opener is unset or answered 32 or less; with neither
  // set, result stays 0.
  if (result <= 32 && BrowserOpener()) result = BrowserOpener()(m_address);
  if (result > 32) {
    m_visited = true;
    return true;
  }
  // With ShowError unset, a failure shows nothing and only the false result tells.
  if (ShowError) ShowError("Can't open link:\n\n" + HyperLinkErrorText(result));
  return false;
}

// Codes 0 to 32 that are not listed, and any code above 32, get the numbered text: 7 gives
// "Unknown Error (7) occurred."
std::string HyperLinkErrorText(int code) {
  switch (code) {
    case 0: return "The operating system is out\nof memory or resources.";
    case 2: return "The specified file was not found.";
    case 3: return "The specified path was not found.";
    case 5: return "The operating system denied\naccess to the specified file.";
    case 8: return "There was not enough memory to complete the operation.";
    case 11: return "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).";
    case 26: return "A sharing violation occurred. ";
    case 27: return "The filename association is\nincomplete or invalid.";
    case 28: return "The DDE transaction could not\nbe completed because the request timed out.";
    case 29: return "The DDE transaction failed.";
    case 30: return "The DDE transaction could not\nbe completed because other DDE transactions\nwere being processed.";
    case 31: return "There is no application associated\nwith the given filename extension.";
    case 32: return "The specified dynamic-link library was not found.";
    default: return "Unknown Error (" + std::to_string(code) + ") occurred.";
  }
}
