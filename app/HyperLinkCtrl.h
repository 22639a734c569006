// The wx view of CHyperLink: a static text with the link's colours, font, cursor and tooltip.
#pragma once

#include <wx/stattext.h>

#include "app/HyperLink.h"

class CHyperLinkCtrl : public wxStaticText {
 public:
  CHyperLinkCtrl(wxWindow* parent, wxWindowID id, const wxString& text, const std::string& address = "");
  CHyperLink& Logic() { return m_link; }

 private:
  void Refresh();
  CHyperLink m_link;
};
