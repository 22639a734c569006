/*
 * Puts CHyperLink's state into a wx static text. The constructor passes the label and address to
 * the logic, then sets font, size, cursor and tooltip from the logic's style flags, and sends
 * mouse, focus and key events into the logic. After the logic's state changes, each handler calls
 * Refresh, which copies the logic's current text colour into the control before repainting.
 */
#include "HyperLinkCtrl.h"

#include <wx/msgdlg.h>
#include <wx/utils.h>

CHyperLinkCtrl::CHyperLinkCtrl(wxWindow* parent, wxWindowID id, const wxString& text, const std::string& address)
    : wxStaticText(parent, id, text) {
  m_link.SetAddress(address);
  // Attach takes the text by reference, and the label is set from what Attach leaves in it, so the
  // control shows the logic's version of the text.
  std::string windowText = text.utf8_string();
  m_link.Attach(windowText);
  SetLabel(wxString::FromUTF8(windowText));
  wxFont font = parent->GetFont();
  font.SetUnderlined((m_link.Style() & CHyperLink::kUnderline) != 0);
  SetFont(font);
  if (m_link.Style() & CHyperLink::kAutoSize) SetSize(GetBestSize());
  if (!(m_link.Style() & CHyperLink::kNoHandCursor)) SetCursor(wxCursor(wxCURSOR_HAND));
  SetToolTip(wxString::FromUTF8(m_link.Address()));
  // The logic's errors are shown as a bell and a modal box owned by this control.
  m_link.ShowError = [this](const std::string& message) {
    wxBell();
    wxMessageBox(wxString::FromUTF8(message), "Tavelo (TM)", wxOK | wxICON_EXCLAMATION, this);
  };
  Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent&) { if (m_link.OnMouseMove(true)) Refresh(); });
  Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) { if (m_link.OnMouseMove(false)) Refresh(); });
  Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
    if (m_link.OnLButtonDown()) SetFocus();
    Refresh();
  });
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) {
    m_link.OnLButtonUp();
    Refresh();
  });
  // Skip lets wx's own focus handling run as well.
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) { m_link.OnSetFocus(); Refresh(); e.Skip(); });
  Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) { m_link.OnKillFocus(); Refresh(); e.Skip(); });
  Bind(wxEVT_CHAR, [this](wxKeyEvent& e) {
    // Keys the logic does not take are skipped, so they pass on to the parent.
    if (m_link.OnKey(e.GetKeyCode())) Refresh();
    else e.Skip();
  });
  Refresh();
}

// Hides the base Refresh for the handlers above: the colour is read from the logic each time, so a
// repaint always matches its current state.
void CHyperLinkCtrl::Refresh() {
  const LinkColour c = m_link.TextColour();
  SetForegroundColour(wxColour(c.red, c.green, c.blue));
  wxStaticText::Refresh();
}
