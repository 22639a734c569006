// The presentation editing dialog's wx view: the controls, the data exchange with
// CCustomPresentationDlg, the ports and the Flash preview.
#pragma once

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <string>
#include <utility>
#include <vector>

#include "app/CustomPresentationDlg.h"
#include "app/ShockwaveFlash.h"

// Serves as both the view and the preview for m_dlg, which it constructs with itself in both
// roles; wx events reach m_dlg through bindings made in the constructor.
class CCustomPresentationFrame : public wxDialog, public CCustomPresentationView, public CPresentationPreview {
 public:
  CCustomPresentationFrame(wxWindow* parent, const std::string& programFolder);

  // Accessors for code outside the dialog; the references stay valid while the dialog exists.
  CCustomPresentationDlg& Logic() { return m_dlg; }
  CShockwaveFlash* Preview() { return m_preview; }
  wxListBox* SlideList() { return m_slides; }
  // Every variable handed to the preview, in order (for the window test).
  const std::vector<std::pair<std::string, std::string>>& VariablesSent() const { return m_sent; }
  // Every command the preview's movie sent, in order.
  const std::vector<std::pair<std::string, std::string>>& CommandsReceived() const { return m_received; }

  // CCustomPresentationView
  void UpdateData(bool saveAndValidate) override;
  void EnableControl(int id, bool enable) override;
  void SetSlideTitles(const std::vector<std::string>& titles) override;
  void SetSlideSelection(int index) override;
  int GetSlideSelection() override;
  void MessageBox(const std::string& text) override;
  std::optional<std::string> PickFile(const std::string& filterName, const std::string& pattern,
                                      const std::string& title, const std::string& initial) override;
  void EndDialog(int result) override;

  // CPresentationPreview
  void SetMovie(const std::string& path) override;
  void SetVariable(const std::string& name, const std::string& value) override;

 private:
  // Creates a button under parent whose click calls handler on m_dlg.
  wxButton* AddButton(wxWindow* parent, int id, const char* label, void (CCustomPresentationDlg::*handler)());
  // Creates a text control with the given window name; style 0 gives a single-line editable field.
  wxTextCtrl* AddText(wxWindow* parent, int id, const char* name, long style = 0);

  // Declared before the control pointers, so it is constructed first, while none of the controls
  // exist yet.
  CCustomPresentationDlg m_dlg;
  CShockwaveFlash* m_preview = nullptr;
  wxTextCtrl* m_folder = nullptr;
  wxTextCtrl* m_presTitle = nullptr;
  wxTextCtrl* m_templatePath = nullptr;
  wxTextCtrl* m_slideTitle = nullptr;
  wxTextCtrl* m_duration = nullptr;
  wxTextCtrl* m_notes = nullptr;
  wxTextCtrl* m_swfPath = nullptr;
  wxListBox* m_slides = nullptr;
  wxSpinButton* m_position = nullptr;
  // Append-only logs kept for the dialog's whole life; nothing here clears them.
  std::vector<std::pair<std::string, std::string>> m_sent;
  std::vector<std::pair<std::string, std::string>> m_received;
};
