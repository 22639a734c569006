/*
 * Implements CLsUpdateView as a wx dialog over CLsUpdateDlg. It builds a read-only status box and
 * the "Start Updating" and OK buttons, sends the button to the logic, and starts the server check
 * after the dialog is shown. The logic calls back through UpdateData, EnableControl, Yield and
 * EndDialog, and this class maps its ids onto the wx windows.
 */
#include "LsUpdateFrame.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>

#include "WxText.h"

CLsUpdateFrame::CLsUpdateFrame(wxWindow* parent, const std::string& programFolder, const UpdateServerSettings& server)
    : wxDialog(parent, wxID_ANY, "Update Tavelo", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_dlg(*this, programFolder, server) {
  SetName("CLsUpdateDlg");
  auto* top = new wxBoxSizer(wxVERTICAL);
  // Read-only; the lines below the first name what failed.
  m_status = new wxTextCtrl(this, updatedlg::kStatus, "", wxDefaultPosition, wxSize(460, 90),
                            wxTE_READONLY | wxTE_MULTILINE | wxTE_NO_VSCROLL);
  m_status->SetName("m_strStatus");
  top->Add(m_status, 1, wxEXPAND | wxALL, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* start = new wxButton(this, updatedlg::kStartUpdating, "Start Updating");
  // The button stays disabled until the check finds that the lists differ.
  start->Disable();
  start->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_dlg.OnStartUpdating(); });
  buttons->Add(start, 0, wxRIGHT, 8);
  auto* ok = new wxButton(this, wxID_OK, "OK");
  ok->SetDefault();
  buttons->Add(ok);
  top->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizerAndFit(top);
  SetEscapeId(wxID_CANCEL);
  // The comparison runs once the window is up, so the user sees the dialog while the server answers.
  Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
    event.Skip();
    // CallAfter runs the check after the show has been handled; the logic's own flag stops later
    // shows from repeating it.
    if (event.IsShown()) CallAfter([this] { m_dlg.OnShowWindow(); });
  });
}

void CLsUpdateFrame::UpdateData(bool saveAndValidate) {
  // Only the show direction is needed, because the status box is read-only.
  if (!saveAndValidate) wxtext::ShowText(m_status, m_dlg.m_strStatus);
}

void CLsUpdateFrame::EnableControl(int id, bool enable) {
  // The OK button was made with wxID_OK, so kOk maps to it; the other ids are the windows' own
  // ids.
  if (wxWindow* control = FindWindow(id == updatedlg::kOk ? wxID_OK : id)) {
    control->Enable(enable);
    control->Refresh();
  }
}

void CLsUpdateFrame::Yield() { wxYieldIfNeeded(); }

void CLsUpdateFrame::EndDialog(int result) {
  const int code = result == updatedlg::kOk ? wxID_OK : wxID_CANCEL;
  // A modal run ends with the mapped code, and a modeless one is hidden.
  if (IsModal()) EndModal(code);
  else Hide();
}
