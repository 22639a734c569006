// The player customisation dialog's wx view: the controls, the data exchange with
// CCustomPlayerDlg, the preview and the ports.
#pragma once

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/slider.h>
#include <wx/textctrl.h>

#include <string>

#include "app/CustomPlayerDlg.h"
#include "app/ShockwaveFlash.h"

// Both the wx dialog and the CCustomPlayerView that the owned m_dlg drives, so the logic object
// lives exactly as long as its widgets.
class CCustomPlayerFrame : public wxDialog, public CCustomPlayerView {
 public:
  CCustomPlayerFrame(wxWindow* parent, const std::string& programFolder);

  // The reference stays valid only while this frame exists, since m_dlg is held by value.
  CCustomPlayerDlg& Logic() { return m_dlg; }
  // A raw pointer that stays null until something assigns m_preview, so callers must check it.
  CShockwaveFlash* Preview() { return m_preview; }

  // CCustomPlayerView
  void UpdateData(bool saveAndValidate) override;
  void SetPreviewMovie(const std::string& path) override;
  void SetVariable(const std::string& name, const std::string& value) override;
  void MessageBox(const std::string& text) override;
  std::optional<std::string> PickFile(const std::string& filterName, const std::string& pattern,
                                      const std::string& title, const std::string& initial) override;
  std::optional<std::string> PickSaveFile(const std::string& filterName, const std::string& pattern,
                                          const std::string& title, const std::string& initial) override;
  void EndDialog(int result) override;

 private:
  // The handler is a CCustomPlayerDlg member pointer, which can only be called on a
  // CCustomPlayerDlg object such as m_dlg.
  wxCheckBox* AddCheck(wxWindow* parent, int id, const char* label, const char* name, void (CCustomPlayerDlg::*handler)());
  wxTextCtrl* AddEdit(wxWindow* parent, int id, const char* name, void (CCustomPlayerDlg::*handler)());
  wxSlider* AddSlider(wxWindow* parent, int id, const char* name);
  void AddButton(wxWindow* parent, wxSizer* sizer, int id, const char* label, void (CCustomPlayerDlg::*handler)());

  CCustomPlayerDlg m_dlg;
  // Every widget pointer below starts null and is meaningful only once the control has been
  // created.
  CShockwaveFlash* m_preview = nullptr;
  wxTextCtrl* m_title = nullptr;
  wxTextCtrl* m_duration = nullptr;
  wxTextCtrl* m_menuHex = nullptr;
  wxTextCtrl* m_backHex = nullptr;
  wxCheckBox* m_player = nullptr;
  wxCheckBox* m_audio = nullptr;
  wxCheckBox* m_notes = nullptr;
  wxCheckBox* m_auto = nullptr;
  wxCheckBox* m_presentationOnly = nullptr;
  // m_slider1_* and m_slider2_* are two separate sets of three sliders.
  wxSlider* m_slider1_R = nullptr;
  wxSlider* m_slider1_G = nullptr;
  wxSlider* m_slider1_B = nullptr;
  wxSlider* m_slider2_R = nullptr;
  wxSlider* m_slider2_G = nullptr;
  wxSlider* m_slider2_B = nullptr;
};
