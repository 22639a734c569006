#include "CustomPlayerDlg.h"

#include <algorithm>
#include <filesystem>

#include "platform/FileSystem.h"

using tavelo::PlayerSettings;

namespace {

const char* TrueFalse(bool b) { return b ? "true" : "false"; }

bool IsFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// ".xml" in any letter case counts as the extension: "Theme.XML" is not made "Theme.XML.xml".
bool HasXmlExtension(const std::string& path) {
  if (path.size() < 4) return false;
  std::string last = path.substr(path.size() - 4);
  std::transform(last.begin(), last.end(), last.begin(), [](unsigned char c) { return std::tolower(c); });
  return last == ".xml";
}

// The six track bars, in the order of the colours they show.
constexpr int CCustomPlayerDlg::*kSliders[6] = {&CCustomPlayerDlg::m_slider1_R, &CCustomPlayerDlg::m_slider1_G,
                                                &CCustomPlayerDlg::m_slider1_B, &CCustomPlayerDlg::m_slider2_R,
                                                &CCustomPlayerDlg::m_slider2_G, &CCustomPlayerDlg::m_slider2_B};

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

CCustomPlayerDlg::CCustomPlayerDlg(CCustomPlayerView& view, std::string programFolder)
    : m_view(view), m_strProgramFolder(WithTrailingSlash(std::move(programFolder))) {}

void CCustomPlayerDlg::Exchange(bool saveAndValidate) {
  const bool outer = m_exchanging;
  m_exchanging = true;
  int before[6];
  for (int i = 0; i < 6; ++i) before[i] = this->*kSliders[i];
  m_view.UpdateData(saveAndValidate);
  // A track bar the user moved (by mouse or keyboard) gives its colour its whole percentage; one
  // left alone keeps the colour's tenths.
  if (saveAndValidate)
    for (int i = 0; i < 6; ++i)
      if (this->*kSliders[i] != before[i]) m_colours[i] = std::clamp(this->*kSliders[i], 0, 100);
  m_exchanging = outer;
}

PlayerSettings CCustomPlayerDlg::Values() const {
  PlayerSettings s;
  s.titleBar = m_strTitle;
  s.slider1_R = m_colours[0], s.slider1_G = m_colours[1], s.slider1_B = m_colours[2];
  s.slider2_R = m_colours[3], s.slider2_G = m_colours[4], s.slider2_B = m_colours[5];
  s.checkPlayer = m_bPlayer;
  s.checkAudio = m_bAudio;
  s.checkNotes = m_bNotes;
  s.checkAuto = m_bAuto;
  s.checkFullScreen = m_bPresentationOnly;
  s.slideDuration = m_strDuration;
  return s;
}

void CCustomPlayerDlg::SetValues(const PlayerSettings& s) {
  m_strTitle = s.titleBar;
  // A track bar holds 0 to 100 whatever a file says, so what is shown, sent and saved agree.
  const tavelo::Percentage colours[6] = {s.slider1_R, s.slider1_G, s.slider1_B, s.slider2_R, s.slider2_G, s.slider2_B};
  for (int i = 0; i < 6; ++i) {
    m_colours[i] = colours[i].Clamped();
    this->*kSliders[i] = m_colours[i].Whole();
  }
  m_bPlayer = s.checkPlayer;
  m_bAudio = s.checkAudio;
  m_bNotes = s.checkNotes;
  m_bAuto = s.checkAuto;
  m_bPresentationOnly = s.checkFullScreen;
  m_strDuration = s.slideDuration;
}

void CCustomPlayerDlg::SendChange(const std::string& change) { m_view.SetVariable("interfaceObj.val", change); }

void CCustomPlayerDlg::OnShowWindow() {
  m_view.SetPreviewMovie(m_strProgramFolder + "main.swf");
  m_strInterfacePath = m_strProgramFolder + tavelo::kInterfaceFileName;
  RefreshControls();
  LoadInterfaceXml(true);
}

void CCustomPlayerDlg::LoadInterfaceXml(bool firstTime) {
  if (!IsFile(m_strInterfacePath)) {
    ApplyPlayerSettings(PlayerSettings{});
    SaveInterfaceAs();
  }
  m_bAuto = true;
  PlayerSettings read = Values();
  tavelo::ReadPlayerSettings(m_strInterfacePath, read);
  // A file without a duration (the builder's copy) leaves the slides the builder's default: the
  // field shows it, rather than an empty text that would be saved as an empty duration.
  if (read.slideDuration.empty()) read.slideDuration = PlayerSettings{}.slideDuration;
  SetValues(read);
  RefreshControls();
  SlidersToHexText();
  SendSettingsToPreview(firstTime);
}

void CCustomPlayerDlg::ApplyPlayerSettings(const PlayerSettings& settings) {
  SetValues(settings);
  RefreshControls();
  SendSettingsToPreview(false);
}

void CCustomPlayerDlg::SendSettingsToPreview(bool firstTime) {
  const std::string all = m_strTitle + tavelo::PreviewSettingsSuffix(Values());
  if (firstTime) {
    m_view.SetVariable("firstTime.all", all);
    m_view.SetVariable("valFullScreen", "false");
  } else {
    m_view.SetVariable("interfaceObj.all", all);
  }
}

// Any other box the user clicks ends presentation only.
void CCustomPlayerDlg::LeavePresentationOnly() {
  RefreshMembers();
  if (!m_bPresentationOnly) return;
  m_bPresentationOnly = false;
  RefreshControls();
  SendChange("checkFullScreen:false");
}

void CCustomPlayerDlg::OnCheckShown(const char* name, bool CCustomPlayerDlg::*state) {
  LeavePresentationOnly();
  SendChange(std::string(name) + ":" + TrueFalse(this->*state));
}

void CCustomPlayerDlg::OnCheckPlayer() { OnCheckShown("checkPlayer", &CCustomPlayerDlg::m_bPlayer); }

void CCustomPlayerDlg::OnCheckNotes() { OnCheckShown("checkNotes", &CCustomPlayerDlg::m_bNotes); }

void CCustomPlayerDlg::OnCheckAudio() { OnCheckShown("checkAudio", &CCustomPlayerDlg::m_bAudio); }

// The preview does not show automatic play: only leaving presentation only is sent.
void CCustomPlayerDlg::OnCheckAuto() { LeavePresentationOnly(); }

void CCustomPlayerDlg::OnCheckPresentationOnly() {
  RefreshMembers();
  if (m_bPresentationOnly) {
    m_bPlayer = m_bAudio = m_bNotes = m_bAuto = false;
    RefreshControls();
    SendChange("checkFullScreen:true");
  } else {
    SendChange("checkFullScreen:false");
  }
}

int CCustomPlayerDlg::OnSlider(int sliderId) {
  struct Slider {
    int id;
    const char* name;
  };
  // In the order of the colours.
  static constexpr Slider kSliderNames[] = {
      {customdlg::kSlider1_R, "m_slider1_R"}, {customdlg::kSlider1_G, "m_slider1_G"},
      {customdlg::kSlider1_B, "m_slider1_B"}, {customdlg::kSlider2_R, "m_slider2_R"},
      {customdlg::kSlider2_G, "m_slider2_G"}, {customdlg::kSlider2_B, "m_slider2_B"},
  };
  const auto slider = std::find_if(std::begin(kSliderNames), std::end(kSliderNames),
                                   [&](const Slider& s) { return s.id == sliderId; });
  if (slider == std::end(kSliderNames)) return 0;
  RefreshMembers();
  SendChange(std::string(slider->name) + ":" + m_colours[slider - std::begin(kSliderNames)].Text());
  SlidersToHexText();
  return 0;
}

void CCustomPlayerDlg::SlidersToHexText() {
  m_strMenuHex = tavelo::PercentagesToHexText(m_colours[0], m_colours[1], m_colours[2]);
  m_strBackHex = tavelo::PercentagesToHexText(m_colours[3], m_colours[4], m_colours[5]);
  RefreshControls();
}

// `hexText` is a member: the controls are read into it first. The track bars show the whole
// percentages; the colour keeps the bytes typed.
void CCustomPlayerDlg::OnChangeHex(const std::string& hexText, int first) {
  if (m_exchanging) return;
  RefreshMembers();
  const tavelo::ColourPercentages shown = tavelo::HexTextToPercentages(hexText);
  const tavelo::ExactColour kept = tavelo::HexTextToColour(hexText);
  this->*kSliders[first] = shown.red, this->*kSliders[first + 1] = shown.green, this->*kSliders[first + 2] = shown.blue;
  m_colours[first] = kept.red, m_colours[first + 1] = kept.green, m_colours[first + 2] = kept.blue;
  RefreshControls();
  SendSettingsToPreview(false);
}

void CCustomPlayerDlg::OnChangeMenuHex() { OnChangeHex(m_strMenuHex, 0); }

void CCustomPlayerDlg::OnChangeBackgroundHex() { OnChangeHex(m_strBackHex, 3); }

void CCustomPlayerDlg::OnChangeTitle() {
  if (m_exchanging) return;
  RefreshMembers();
  // Sent whole, however long: the player takes the same title whole from the full settings.
  SendChange("titleBar:" + m_strTitle);
}

void CCustomPlayerDlg::OnDefaultSettings() {
  ApplyPlayerSettings(PlayerSettings{});
  SlidersToHexText();
}

void CCustomPlayerDlg::OnOpenTemplate() {
  RefreshMembers();
  if (const auto chosen = m_view.PickFile("Template file", "*.xml", "Select a template file", m_strInterfacePath)) {
    m_strInterfacePath = *chosen;
    RefreshControls();
  }
  LoadInterfaceXml(false);
}

bool CCustomPlayerDlg::SaveTo(const std::string& path) {
  if (SaveInterfaceXml(path, Values())) return true;
  m_view.MessageBox("Can not create the following file: '" + path + "'");
  return false;
}

bool CCustomPlayerDlg::CheckValues() {
  RefreshMembers();
  m_strDuration = Trimmed(m_strDuration);
  RefreshControls();
  if (!tavelo::IsSlideDuration(m_strDuration)) {
    m_view.MessageBox("Slide Duration: '" + m_strDuration +
                      "' is not a number of seconds. Type the seconds a slide without sound is shown, such as 10 "
                      "or 7.5.");
    return false;
  }
  const std::pair<const char*, const std::string*> colours[] = {{"Menu color", &m_strMenuHex},
                                                                {"Background color", &m_strBackHex}};
  for (const auto& [field, hex] : colours) {
    if (tavelo::IsHexColour(*hex)) continue;
    m_view.MessageBox(std::string(field) + ": '" + *hex +
                      "' is not a colour. Type six hexadecimal digits for red, green and blue, such as 475463.");
    return false;
  }
  return true;
}

void CCustomPlayerDlg::OnApply() {
  if (CheckValues()) Apply();
}

bool CCustomPlayerDlg::Apply() {
  RefreshMembers();
  const std::string path = m_strProgramFolder + tavelo::kInterfaceFileName;
  // A failed write leaves the path the dialog reads from as it was.
  if (!SaveTo(path)) return false;
  m_strInterfacePath = path;
  return true;
}

CCustomPlayerDlg::SaveAsResult CCustomPlayerDlg::SaveInterfaceAs() {
  RefreshMembers();
  const std::string before = m_strInterfacePath;
  m_strInterfacePath = m_strProgramFolder + tavelo::kInterfaceFileName;
  if (!IsFile(m_strInterfacePath)) return SaveAsResult::NotAsked;
  auto chosen = m_view.PickSaveFile("Interface File", "*.xml", "Save the Interface File", m_strInterfacePath);
  if (!chosen || chosen->empty()) {
    m_strInterfacePath = before;
    return SaveAsResult::Cancelled;
  }
  std::string path = *chosen;
  if (!HasXmlExtension(path)) path += ".xml";
  m_strInterfacePath = path;
  RefreshControls();
  if (SaveTo(path)) return SaveAsResult::Saved;
  m_strInterfacePath = before;
  return SaveAsResult::Failed;
}

void CCustomPlayerDlg::OnSaveAs() {
  if (!CheckValues()) return;
  const SaveAsResult saved = SaveInterfaceAs();
  // Cancel in the file dialog is the user's no: nothing is written and the dialog stays open.
  if (saved == SaveAsResult::Cancelled) return;
  const bool applied = Apply();
  // The user was told what could not be written; the dialog stays open so nothing is lost.
  if (saved == SaveAsResult::Failed || !applied) return;
  RefreshMembers();
  m_view.EndDialog(customdlg::kSaveAs);
}

bool SaveInterfaceXml(const std::string& path, const PlayerSettings& settings) {
  return tavelo::WritePlayerSettings(path, settings);
}
