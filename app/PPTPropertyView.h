// The export control's property page as a wx panel over CPPTPropertyPage: the widgets sit where
// the page's layout puts them, and their events go to the page's logic.
#pragma once

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

#include "exportctl/PropertyPage.h"

class CPPTPropertyView : public wxPanel {
 public:
  CPPTPropertyView(wxWindow* parent, CPPTPropertyPage& page);

  // Shows the page's text again (after the logic changed it).
  void ShowPage();
  wxTextCtrl* Directory() { return m_directory; }

 private:
  CPPTPropertyPage& m_page;
  wxTextCtrl* m_directory = nullptr;
};
