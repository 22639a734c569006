// The update dialog's wx view: the status line, "Start Updating" and OK over CLsUpdateDlg.
#pragma once

#include <wx/dialog.h>
#include <wx/textctrl.h>

#include <string>

#include "app/LsUpdateDlg.h"

class CLsUpdateFrame : public wxDialog, public CLsUpdateView {
 public:
  CLsUpdateFrame(wxWindow* parent, const std::string& programFolder, const UpdateServerSettings& server);

  CLsUpdateDlg& Logic() { return m_dlg; }

  // CLsUpdateView
  void UpdateData(bool saveAndValidate) override;
  void EnableControl(int id, bool enable) override;
  void Yield() override;
  void EndDialog(int result) override;

 private:
  CLsUpdateDlg m_dlg;
  wxTextCtrl* m_status = nullptr;
};
