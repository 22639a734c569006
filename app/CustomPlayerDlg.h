// CCustomPlayerDlg: the player customisation dialog's logic, without any widget. The wx view (or a
// test) implements CCustomPlayerView: data exchange, the preview, message boxes and pickers.
#pragma once

#include <optional>
#include <string>

#include "documents/PlayerSettings.h"

// Control identifiers of the customisation dialog.
namespace customdlg {
inline constexpr int kSaveAs = 1;
inline constexpr int kCancel = 2;
inline constexpr int kOpenTemplate = 1000;
inline constexpr int kDefaultSettings = 1001;
inline constexpr int kMenuHex = 1002;
inline constexpr int kTitle = 1003;
inline constexpr int kDuration = 1004;
inline constexpr int kBackHex = 1005;
inline constexpr int kApply = 1006;
inline constexpr int kNotes = 1043;
inline constexpr int kAuto = 1044;
inline constexpr int kAudio = 1045;
inline constexpr int kPreview = 1052;
inline constexpr int kSlider1_R = 1054;
inline constexpr int kSlider1_G = 1055;
inline constexpr int kSlider1_B = 1056;
inline constexpr int kSlider2_R = 1057;
inline constexpr int kSlider2_G = 1058;
inline constexpr int kSlider2_B = 1059;
inline constexpr int kPresentationOnly = 1060;
inline constexpr int kPlayer = 1062;
}  // namespace customdlg

class CCustomPlayerView {
 public:
  virtual ~CCustomPlayerView() = default;
  // Data exchange: true copies the controls into the dialog's members, false the other way.
  virtual void UpdateData(bool saveAndValidate) = 0;
  // The preview's Movie property and its Flash variables.
  virtual void SetPreviewMovie(const std::string& path) = 0;
  virtual void SetVariable(const std::string& name, const std::string& value) = 0;
  virtual void MessageBox(const std::string& text) = 0;
  // Open- and save-file dialogs; nothing on Cancel.
  virtual std::optional<std::string> PickFile(const std::string& filterName, const std::string& pattern,
                                              const std::string& title, const std::string& initial) = 0;
  virtual std::optional<std::string> PickSaveFile(const std::string& filterName, const std::string& pattern,
                                                  const std::string& title, const std::string& initial) = 0;
  virtual void EndDialog(int result) = 0;
};

class CCustomPlayerDlg {
 public:
  CCustomPlayerDlg(CCustomPlayerView& view, std::string programFolder);

  // Handlers.
  void OnShowWindow();
  void OnSaveAs();
  void OnCheckPlayer();
  void OnCheckNotes();
  void OnCheckAudio();
  void OnCheckAuto();
  void OnCheckPresentationOnly();
  // The release of a track bar (one of customdlg::kSlider1_R .. kSlider2_B); the result is 0.
  int OnSlider(int sliderId);
  void OnChangeTitle();
  void OnChangeMenuHex();
  void OnChangeBackgroundHex();
  void OnDefaultSettings();
  void OnOpenTemplate();
  void OnApply();

  // Own operations.
  void ApplyPlayerSettings(const tavelo::PlayerSettings& settings);
  void SendSettingsToPreview(bool firstTime);
  void LoadInterfaceXml(bool firstTime);
  // How the save-file step of "Save as" ended: a file written, no question asked (the program
  // folder has no settings file yet), the user's Cancel, or a file that could not be written (the
  // user was told).
  enum class SaveAsResult { Saved, NotAsked, Cancelled, Failed };
  SaveAsResult SaveInterfaceAs();
  void SlidersToHexText();

  // The thirteen values as the members hold them.
  tavelo::PlayerSettings Values() const;
  // False, with a message naming the field, when a value typed cannot go into the settings file.
  bool CheckValues();
  const std::string& ProgramFolder() const { return m_strProgramFolder; }

  // Members bound to controls.
  std::string m_strTitle;
  bool m_bPlayer = false;
  bool m_bAudio = false;
  bool m_bNotes = false;
  bool m_bAuto = false;
  bool m_bPresentationOnly = false;
  std::string m_strDuration;
  std::string m_strMenuHex;
  int m_slider1_R = 0, m_slider1_G = 0, m_slider1_B = 0;
  std::string m_strBackHex;
  int m_slider2_R = 0, m_slider2_G = 0, m_slider2_B = 0;
  // The colours as kept: the track bars show whole percentages, a typed hex colour needs tenths.
  // Menu red, green, blue, then background.
  tavelo::Percentage m_colours[6];
  // The settings file last read or written.
  std::string m_strInterfacePath;

 private:
  void RefreshMembers() { Exchange(true); }
  void RefreshControls() { Exchange(false); }
  void Exchange(bool saveAndValidate);
  bool Apply();
  void SetValues(const tavelo::PlayerSettings& settings);
  void SendChange(const std::string& change);
  void LeavePresentationOnly();
  void OnCheckShown(const char* name, bool CCustomPlayerDlg::*state);
  // `hexText` and the percentages are members: the controls are read into them first.
  void OnChangeHex(const std::string& hexText, int first);
  bool SaveTo(const std::string& path);

  CCustomPlayerView& m_view;
  std::string m_strProgramFolder;
  // Set while the members and controls are exchanged: change notifications then come from the
  // refresh, not from the user.
  bool m_exchanging = false;
};

// Writes the settings file's text as the whole file at `path`; false when it cannot be written.
bool SaveInterfaceXml(const std::string& path, const tavelo::PlayerSettings& settings);
