// Texts between the program's UTF-8 strings and the wx controls of the desktop views.
#pragma once

#include <wx/textctrl.h>

#include <string>

namespace wxtext {

inline wxString W(const std::string& text) { return wxString::FromUTF8(text); }
inline std::string S(const wxString& text) { return text.utf8_string(); }

// Writes a text only when it differs, so a refresh while the user types keeps the caret. ChangeValue
// raises no wxEVT_TEXT: only the user's edits reach the handlers.
inline void ShowText(wxTextCtrl* edit, const std::string& text) {
  const wxString value = W(text);
  if (edit->GetValue() != value) edit->ChangeValue(value);
}

}  // namespace wxtext
