// The main dialog's wx view: the controls, the data exchange with CVantrelDlg, and the ports.
#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/textctrl.h>

#include <functional>
#include <optional>
#include <string>

#include "app/ShockwaveFlash.h"
#include "app/VantrelDlg.h"

// Replaceable user-interface functions: the program uses wx's own, tests answer them.
struct DesktopPorts {
  // wxOK or wxYES_NO style; answers wxOK, wxYES or wxNO.
  static std::function<int(const std::string& text, const std::string& caption, long style)> messageBox;
  static std::function<std::optional<std::string>(wxWindow*, const std::string& filter, const std::string& title,
                                                  const std::string& initial)>
      pickFile;
  // A save-file dialog (asks before replacing a file); nothing on Cancel.
  static std::function<std::optional<std::string>(wxWindow*, const std::string& filter, const std::string& title,
                                                  const std::string& initial)>
      pickSaveFile;
  // The pickers for one kind of file: the filter shows "name (pattern)" and matches the pattern.
  static std::optional<std::string> PickOpen(wxWindow* parent, const std::string& filterName,
                                             const std::string& pattern, const std::string& title,
                                             const std::string& initial);
  static std::optional<std::string> PickSave(wxWindow* parent, const std::string& filterName,
                                             const std::string& pattern, const std::string& title,
                                             const std::string& initial);
  // The program's message box with only OK.
  static void Tell(const std::string& text);
  static std::function<bool(const std::string& target)> shellOpen;
  static std::function<tavelo::player::PlayResult(const std::string& path)> playPresentation;
  // Installs the wx pickers and openers.
  static void UseWx();
};

class CVantrelFrame : public wxDialog, public CVantrelView {
 public:
  CVantrelFrame(CComponentLayer* layer, const std::string& programFolder);
  ~CVantrelFrame() override;

  CVantrelDlg& Logic() { return m_dlg; }
  CShockwaveFlash* Preview() { return m_preview; }
  wxGauge* Progress() { return m_progress; }
  // Every position the progress bar showed (for the window test).
  const std::vector<int>& ProgressSeen() const { return m_progressSeen; }

  // CVantrelView
  void UpdateData(bool saveAndValidate) override;
  void EnableControl(int id, bool enable) override;
  void SetProgressRange(int lower, int upper) override;
  void SetProgressPosition(int position) override;
  void MessageBox(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  std::optional<std::string> PickFile(const std::string& filterName, const std::string& pattern,
                                      const std::string& title, const std::string& initial) override;
  bool ShellOpen(const std::string& target) override;
  tavelo::player::PlayResult PlayPresentation(const std::string& path) override;
  void SetPreviewMovie(const std::string& path) override;
  void RunAboutBox() override;
  void RunSideDialog(int buttonId) override;
  void Yield() override;
  void EndDialog(int result) override;

 private:
  wxButton* AddButton(wxWindow* parent, int id, const char* label, void (CVantrelDlg::*handler)());
  void OnClose(wxCloseEvent& event);

  CVantrelDlg m_dlg;
  CShockwaveFlash* m_preview = nullptr;
  wxTextCtrl* m_sourceFile = nullptr;
  wxTextCtrl* m_destination = nullptr;
  wxTextCtrl* m_status = nullptr;
  wxTextCtrl* m_sourceFolder = nullptr;
  wxCheckBox* m_templatesToImages = nullptr;
  wxCheckBox* m_createExecutable = nullptr;
  wxCheckBox* m_skipConverting = nullptr;
  wxGauge* m_progress = nullptr;
  std::vector<int> m_progressSeen;
  bool m_closeAfterConversion = false;
  int m_endResult = -1;
};
