/*
 * Builds the player customisation dialog's widgets and acts as the CCustomPlayerView for the
 * CCustomPlayerDlg it owns as m_dlg. Each widget gets an id from customdlg and the name of the
 * dialog member it mirrors. Its events call a CCustomPlayerDlg handler through a member-function
 * pointer. UpdateData copies values between the widgets and m_dlg's public members in either
 * direction. The view's other calls go to the Flash preview or to DesktopPorts. When the dialog is
 * shown, m_dlg's OnShowWindow loads the settings.
 */
#include "CustomPlayerFrame.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <memory>

#include "VantrelFrame.h"
#include "WxText.h"

namespace {
using wxtext::S;
using wxtext::ShowText;

constexpr char kCaption[] = "Customize the player interface";
}  // namespace

CCustomPlayerFrame::CCustomPlayerFrame(wxWindow* parent, const std::string& programFolder)
    : wxDialog(parent, wxID_ANY, kCaption, wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_dlg(*this, programFolder) {
  SetName("CCustomPlayerDlg");
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* upper = new wxBoxSizer(wxHORIZONTAL);

  // The preview is fixed at 480x360 and is not stretched by the sizer (proportion 0).
  m_preview = new CShockwaveFlash(this, customdlg::kPreview, wxSize(480, 360));
  m_preview->SetName("m_ctlPreview");
  upper->Add(m_preview, 0, wxALL, 6);

  auto* settings = new wxBoxSizer(wxVERTICAL);
  settings->Add(new wxStaticText(this, wxID_ANY, "Presentation title"), 0, wxTOP, 4);
  // Each user edit of the title reaches OnChangeTitle, which sends the title to the preview.
  m_title = AddEdit(this, customdlg::kTitle, "m_strTitle", &CCustomPlayerDlg::OnChangeTitle);
  settings->Add(m_title, 0, wxEXPAND | wxBOTTOM, 6);
  m_player = AddCheck(this, customdlg::kPlayer, "Enable Player controls", "m_bPlayer", &CCustomPlayerDlg::OnCheckPlayer);
  m_audio = AddCheck(this, customdlg::kAudio, "Enable Audio controls", "m_bAudio", &CCustomPlayerDlg::OnCheckAudio);
  m_notes = AddCheck(this, customdlg::kNotes, "Enable Notes", "m_bNotes", &CCustomPlayerDlg::OnCheckNotes);
  m_auto = AddCheck(this, customdlg::kAuto, "Play automatically", "m_bAuto", &CCustomPlayerDlg::OnCheckAuto);
  m_presentationOnly = AddCheck(this, customdlg::kPresentationOnly, "Presentation only", "m_bPresentationOnly",
                                &CCustomPlayerDlg::OnCheckPresentationOnly);
  for (wxCheckBox* check : {m_player, m_audio, m_notes, m_auto, m_presentationOnly}) settings->Add(check, 0, wxBOTTOM, 4);
  settings->Add(new wxStaticText(this, wxID_ANY, "Slide Duration"), 0, wxTOP, 6);
  // The duration box has no handler. Its text is read only when data is exchanged and is checked
  // by CheckValues on Apply or Save as.
  m_duration = AddEdit(this, customdlg::kDuration, "m_strDuration", nullptr);
  settings->Add(m_duration, 0, wxEXPAND);
  upper->Add(settings, 1, wxEXPAND | wxALL, 6);
  top->Add(upper, 0, wxEXPAND);

  // One colour group: the hex text and the three track bars.
  auto colourGroup = [&](const char* caption, int hexId, const char* hexName, void (CCustomPlayerDlg::*onHex)(),
                         wxTextCtrl*& hex, const int (&ids)[3], const char* const (&names)[3], wxSlider* (&sliders)[3]) {
    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, caption);
    wxWindow* box = group->GetStaticBox();
    // Two columns, 4 pixels between rows and 6 between columns. Column 1 grows, so the edit and
    // the bars take the group's width.
    auto* grid = new wxFlexGridSizer(2, 4, 6);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(box, wxID_ANY, "Hex"), 0, wxALIGN_CENTER_VERTICAL);
    // The edit and track bars are children of the group's static box, as wxStaticBoxSizer contents
    // need to be.
    hex = AddEdit(box, hexId, hexName, onHex);
    grid->Add(hex, 1, wxEXPAND);
    static const char* const kLabels[] = {"R", "G", "B"};
    for (int i = 0; i < 3; ++i) {
      grid->Add(new wxStaticText(box, wxID_ANY, kLabels[i]), 0, wxALIGN_CENTER_VERTICAL);
      sliders[i] = AddSlider(box, ids[i], names[i]);
      grid->Add(sliders[i], 1, wxEXPAND);
    }
    group->Add(grid, 1, wxEXPAND | wxALL, 4);
    return group;
  };
  auto* colours = new wxBoxSizer(wxHORIZONTAL);
  // Filled by the two colourGroup calls and then copied to the members, since the lambda takes
  // arrays rather than the six separate members.
  wxSlider* menu[3];
  wxSlider* back[3];
  colours->Add(colourGroup("Menu color", customdlg::kMenuHex, "m_strMenuHex", &CCustomPlayerDlg::OnChangeMenuHex,
                           m_menuHex, {customdlg::kSlider1_R, customdlg::kSlider1_G, customdlg::kSlider1_B},
                           {"m_slider1_R", "m_slider1_G", "m_slider1_B"}, menu),
               1, wxEXPAND | wxALL, 6);
  colours->Add(colourGroup("Background color", customdlg::kBackHex, "m_strBackHex",
                           &CCustomPlayerDlg::OnChangeBackgroundHex, m_backHex,
                           {customdlg::kSlider2_R, customdlg::kSlider2_G, customdlg::kSlider2_B},
                           {"m_slider2_R", "m_slider2_G", "m_slider2_B"}, back),
               1, wxEXPAND | wxALL, 6);
  m_slider1_R = menu[0], m_slider1_G = menu[1], m_slider1_B = menu[2];
  m_slider2_R = back[0], m_slider2_G = back[1], m_slider2_B = back[2];
  top->Add(colours, 0, wxEXPAND);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  AddButton(this, buttons, customdlg::kOpenTemplate, "Open template", &CCustomPlayerDlg::OnOpenTemplate);
  AddButton(this, buttons, customdlg::kDefaultSettings, "Default settings", &CCustomPlayerDlg::OnDefaultSettings);
  AddButton(this, buttons, customdlg::kApply, "Apply", &CCustomPlayerDlg::OnApply);
  buttons->AddStretchSpacer();
  // The handler does not skip the event, so the dialog's standard OK handling does not close it.
  // The dialog ends only through EndDialog, once Save as has written and applied the settings.
  AddButton(this, buttons, wxID_OK, "Save as", &CCustomPlayerDlg::OnSaveAs);
  // Cancel has no handler of its own; the dialog's standard wxID_CANCEL handling closes it, and
  // Escape does the same through SetEscapeId.
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 3);
  // FindWindow(wxID_OK) finds the Save as button, so Enter presses it.
  static_cast<wxButton*>(FindWindow(wxID_OK))->SetDefault();
  top->Add(buttons, 0, wxEXPAND | wxALL, 6);

  SetSizerAndFit(top);
  SetEscapeId(wxID_CANCEL);
  // Skip lets the base dialog handle the show too. The settings are loaded each time the dialog
  // becomes visible, not when it hides.
  Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
    event.Skip();
    if (event.IsShown()) m_dlg.OnShowWindow();
  });
}

wxCheckBox* CCustomPlayerFrame::AddCheck(wxWindow* parent, int id, const char* label, const char* name,
                                         void (CCustomPlayerDlg::*handler)()) {
  auto* check = new wxCheckBox(parent, id, label);
  check->SetName(name);
  // The handler receives no value. It reads the boxes itself through the data exchange.
  check->Bind(wxEVT_CHECKBOX, [this, handler](wxCommandEvent&) { (m_dlg.*handler)(); });
  return check;
}

wxTextCtrl* CCustomPlayerFrame::AddEdit(wxWindow* parent, int id, const char* name, void (CCustomPlayerDlg::*handler)()) {
  auto* edit = new wxTextCtrl(parent, id);
  edit->SetName(name);
  // Only the user's edits raise wxEVT_TEXT: the refresh writes with ChangeValue.
  if (handler) edit->Bind(wxEVT_TEXT, [this, handler](wxCommandEvent&) { (m_dlg.*handler)(); });
  return edit;
}

// A track bar tells the dialog when the mouse lets go of it (after a drag or a click on the track);
// a keyboard move tells nothing, as the track bar's release of capture never comes for it.
wxSlider* CCustomPlayerFrame::AddSlider(wxWindow* parent, int id, const char* name) {
  // The range 0 to 100 matches the whole percentages the dialog keeps in its slider members.
  auto* slider = new wxSlider(parent, id, 0, 0, 100, wxDefaultPosition, wxSize(160, -1));
  slider->SetName(name);
  // One flag per track bar, shared by its two handlers and kept alive by them after this function
  // returns.
  auto pressed = std::make_shared<bool>(false);
  slider->Bind(wxEVT_LEFT_DOWN, [pressed](wxMouseEvent& event) {
    *pressed = true;
    event.Skip();
  });
  slider->Bind(wxEVT_LEFT_UP, [this, pressed, id](wxMouseEvent& event) {
    // Skip lets the track bar handle the release itself.
    event.Skip();
    // A release whose press began outside this track bar does not count as a move of it.
    if (!*pressed) return;
    *pressed = false;
    // After the track bar has taken the release and settled on its position.
    CallAfter([this, id] { m_dlg.OnSlider(id); });
  });
  return slider;
}

void CCustomPlayerFrame::AddButton(wxWindow* parent, wxSizer* sizer, int id, const char* label,
                                   void (CCustomPlayerDlg::*handler)()) {
  auto* button = new wxButton(parent, id, label);
  // Every button added here goes to a dialog handler; the event is not skipped.
  button->Bind(wxEVT_BUTTON, [this, handler](wxCommandEvent&) { (m_dlg.*handler)(); });
  sizer->Add(button, 0, wxALL, 3);
}

void CCustomPlayerFrame::UpdateData(bool saveAndValidate) {
  CCustomPlayerDlg& d = m_dlg;
  // Reading the controls: the track bars give whole numbers 0 to 100, which the dialog compares
  // with their previous values to see which bar the user moved.
  if (saveAndValidate) {
    d.m_strTitle = S(m_title->GetValue());
    d.m_strDuration = S(m_duration->GetValue());
    d.m_strMenuHex = S(m_menuHex->GetValue());
    d.m_strBackHex = S(m_backHex->GetValue());
    d.m_bPlayer = m_player->GetValue();
    d.m_bAudio = m_audio->GetValue();
    d.m_bNotes = m_notes->GetValue();
    d.m_bAuto = m_auto->GetValue();
    d.m_bPresentationOnly = m_presentationOnly->GetValue();
    d.m_slider1_R = m_slider1_R->GetValue(), d.m_slider1_G = m_slider1_G->GetValue();
    d.m_slider1_B = m_slider1_B->GetValue();
    d.m_slider2_R = m_slider2_R->GetValue(), d.m_slider2_G = m_slider2_G->GetValue();
    d.m_slider2_B = m_slider2_B->GetValue();
  } else {
    // Writing the controls: ShowText fills the edits without raising their change handlers.
    ShowText(m_title, d.m_strTitle);
    ShowText(m_duration, d.m_strDuration);
    ShowText(m_menuHex, d.m_strMenuHex);
    ShowText(m_backHex, d.m_strBackHex);
    m_player->SetValue(d.m_bPlayer);
    m_audio->SetValue(d.m_bAudio);
    m_notes->SetValue(d.m_bNotes);
    m_auto->SetValue(d.m_bAuto);
    m_presentationOnly->SetValue(d.m_bPresentationOnly);
    // Setting a track bar's position here never reaches OnSlider, which is called only after a
    // left-button release on the bar.
    m_slider1_R->SetValue(d.m_slider1_R), m_slider1_G->SetValue(d.m_slider1_G), m_slider1_B->SetValue(d.m_slider1_B);
    m_slider2_R->SetValue(d.m_slider2_R), m_slider2_G->SetValue(d.m_slider2_G), m_slider2_B->SetValue(d.m_slider2_B);
  }
}

void CCustomPlayerFrame::SetPreviewMovie(const std::string& path) { m_preview->SetMovie(path); }

void CCustomPlayerFrame::SetVariable(const std::string& name, const std::string& value) {
  m_preview->SetVariable(name, value);
}

void CCustomPlayerFrame::MessageBox(const std::string& text) {
  DesktopPorts::Tell(text);
}

std::optional<std::string> CCustomPlayerFrame::PickFile(const std::string& filterName, const std::string& pattern,
                                                        const std::string& title, const std::string& initial) {
  // The dialog is the parent of the file picker; Cancel gives an empty optional.
  return DesktopPorts::PickOpen(this, filterName, pattern, title, initial);
}

std::optional<std::string> CCustomPlayerFrame::PickSaveFile(const std::string& filterName, const std::string& pattern,
                                                            const std::string& title, const std::string& initial) {
  return DesktopPorts::PickSave(this, filterName, pattern, title, initial);
}

void CCustomPlayerFrame::EndDialog(int result) {
  // kSaveAs ends the dialog with wxID_OK and any other result with wxID_CANCEL. A dialog that is
  // not modal is hidden instead.
  const int code = result == customdlg::kSaveAs ? wxID_OK : wxID_CANCEL;
  if (IsModal()) EndModal(code);
  else Hide();
}
