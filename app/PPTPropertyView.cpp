/*
 * Builds a panel sized from the page's twip dimensions and places a widget for each entry of
 * CPPTPropertyPage::Controls(). "txtPPTdirectory" becomes a text field, names starting with "cmd"
 * become buttons, and everything else becomes static text, each named after its place. Edits go to
 * OnChangePPTdirectory, and a button click calls OnClickSelectDir and then ShowPage.
 */
#include "PPTPropertyView.h"

#include <wx/stattext.h>

namespace {
// The page's layout is in twips: 15 to a pixel at 96 dots per inch.
wxPoint At(const CPPTPropertyPage::Place& p) { return wxPoint(p.x / 15, p.y / 15); }
// Integer division truncates: 1500 twips gives 100 pixels, and 1510 also gives 100.
wxSize Sized(const CPPTPropertyPage::Place& p) { return wxSize(p.width / 15, p.height / 15); }
}  // namespace

CPPTPropertyView::CPPTPropertyView(wxWindow* parent, CPPTPropertyPage& page)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition,
              wxSize(CPPTPropertyPage::kWidth / 15, CPPTPropertyPage::kHeight / 15)),
      m_page(page) {
  SetName("PPT");
  for (const CPPTPropertyPage::Place& place : CPPTPropertyPage::Controls()) {
    const std::string name = place.name;
    wxWindow* control = nullptr;
    if (name == "txtPPTdirectory") {
      m_directory = new wxTextCtrl(this, wxID_ANY, "", At(place), Sized(place));
      // Only the user's edits raise wxEVT_TEXT: ShowPage writes with ChangeValue.
      m_directory->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        m_page.OnChangePPTdirectory(m_directory->GetValue().utf8_string());
      });
      control = m_directory;
    } else if (name.rfind("cmd", 0) == 0) {
      auto* button = new wxButton(this, wxID_ANY, wxString::FromUTF8(place.caption), At(place), Sized(place));
      button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_page.OnClickSelectDir();
        ShowPage();
      });
      control = button;
    } else {
      control = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(place.caption), At(place), Sized(place));
    }
    control->SetName(wxString::FromUTF8(place.name));
  }
  // ShowPage uses m_directory, so Controls() must include a place named txtPPTdirectory.
  ShowPage();
}

void CPPTPropertyView::ShowPage() { m_directory->ChangeValue(wxString::FromUTF8(m_page.txtPPTdirectory)); }
