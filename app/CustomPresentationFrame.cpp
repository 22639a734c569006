/*
 * Builds the wx dialog that serves as both view and Flash preview for the CCustomPresentationDlg
 * held in m_dlg. The constructor lays out the controls and binds button clicks, text edits, list
 * selection, spin presses, show, close and movie commands to handlers on m_dlg. Data moves through
 * UpdateData: true copies the controls into m_dlg's m_str fields, and false copies them back. The
 * logic drives the window through the view methods below, which address controls by cpd ids. Every
 * variable sent to the preview and every command it sends back is logged in order.
 */
#include "CustomPresentationFrame.h"

#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/valtext.h>

#include "VantrelFrame.h"
#include "WxText.h"

namespace {
using wxtext::S;
using wxtext::ShowText;
using wxtext::W;

// The dialog holds notes with "\r\n" line breaks (tavelo::NotesWithCrLf); the text control with "\n".
std::string WithoutCr(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

// The static text is a child of parent, which owns and destroys it; callers only place it in a
// sizer.
wxStaticText* Label(wxWindow* parent, const char* text) { return new wxStaticText(parent, wxID_ANY, text); }

// The Save and Cancel buttons are created with wxID_OK and wxID_CANCEL rather than the cpd ids, so
// those two ids must be translated before FindWindow; any other id is taken as the control's own.
int WxId(int id) {
  if (id == cpd::kSave) return wxID_OK;
  if (id == cpd::kCancel) return wxID_CANCEL;
  return id;
}

constexpr int kSpinMiddle = 0;
}  // namespace

// m_dlg receives this dialog as its view and its preview before any control exists; the control
// pointers are set only in the body below.
CCustomPresentationFrame::CCustomPresentationFrame(wxWindow* parent, const std::string& programFolder)
    : wxDialog(parent, wxID_ANY, "Modify existing presentation", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_dlg(*this, *this, programFolder) {
  SetName("CCustomPresentationDlg");
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  auto* left = new wxBoxSizer(wxVERTICAL);
  auto* right = new wxBoxSizer(wxVERTICAL);

  left->Add(Label(this, "Select the presentation folder"), 0, wxTOP | wxLEFT, 4);
  auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
  // Each text control's name matches the m_dlg field it exchanges with in UpdateData. The
  // read-only ones (folder, template, swf path) cannot be typed into and change through
  // UpdateData(false).
  m_folder = AddText(this, cpd::kFolder, "m_strFolder", wxTE_READONLY);
  m_folder->SetMinSize(wxSize(260, -1));
  folderRow->Add(m_folder, 1, wxEXPAND | wxRIGHT, 4);
  folderRow->Add(AddButton(this, cpd::kBrowseFolder, "Browse", &CCustomPresentationDlg::OnBrowseFolder));
  left->Add(folderRow, 0, wxEXPAND | wxALL, 4);

  left->Add(Label(this, "Presentation title"), 0, wxLEFT, 4);
  m_presTitle = AddText(this, cpd::kPresTitle, "m_strPresTitle");
  m_presTitle->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { m_dlg.OnChangePresentationTitle(); });
  left->Add(m_presTitle, 0, wxEXPAND | wxALL, 4);

  left->Add(Label(this, "Select template"), 0, wxLEFT, 4);
  auto* templateRow = new wxBoxSizer(wxHORIZONTAL);
  m_templatePath = AddText(this, cpd::kTemplatePath, "m_strTemplatePath", wxTE_READONLY);
  m_templatePath->SetMinSize(wxSize(180, -1));
  templateRow->Add(m_templatePath, 1, wxEXPAND | wxRIGHT, 4);
  templateRow->Add(AddButton(this, cpd::kBrowseTemplate, "Browse", &CCustomPresentationDlg::OnBrowseTemplate), 0,
                   wxRIGHT, 4);
  templateRow->Add(AddButton(this, cpd::kRestoreTemplate, "Restore", &CCustomPresentationDlg::OnRestoreTemplate));
  left->Add(templateRow, 0, wxEXPAND | wxALL, 4);

  left->Add(Label(this, "Presentation Slides"), 0, wxLEFT, 4);
  m_slides = new wxListBox(this, cpd::kSlides, wxDefaultPosition, wxSize(-1, 140), 0, nullptr, wxLB_SINGLE);
  m_slides->SetName("m_lstSlides");
  // wxLB_SINGLE allows at most one selected slide, which GetSlideSelection reports.
  m_slides->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { m_dlg.OnSelectSlide(); });
  left->Add(m_slides, 1, wxEXPAND | wxALL, 4);

  auto* properties = new wxStaticBoxSizer(wxVERTICAL, this, "Slide Properties");
  // Controls shown inside the box are created as children of its static box rather than of the
  // dialog, as wxStaticBoxSizer expects.
  wxWindow* box = properties->GetStaticBox();
  // Two columns, label then field; column 1 grows so the fields take any extra width.
  auto* grid = new wxFlexGridSizer(2, 4, 6);
  grid->AddGrowableCol(1);
  grid->Add(Label(box, "Title"), 0, wxALIGN_CENTER_VERTICAL);
  m_slideTitle = AddText(box, cpd::kSlideTitle, "m_strSlideTitle");
  m_slideTitle->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { m_dlg.OnChangeSlideTitle(); });
  grid->Add(m_slideTitle, 1, wxEXPAND);
  grid->Add(Label(box, "Position"), 0, wxALIGN_CENTER_VERTICAL);
  m_position = new wxSpinButton(box, cpd::kPosition, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
  m_position->SetName("m_spinPosition");
  // The arrows only give a direction: the value goes back to the middle after each press.
  m_position->SetRange(-1000000, 1000000);
  m_position->SetValue(kSpinMiddle);
  // The upper arrow moves the slide towards the start of the list.
  m_position->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent&) {
    m_position->SetValue(kSpinMiddle);
    // Each press passes exactly one step, -1 here and +1 below, whatever value the button had
    // reached.
    m_dlg.OnSlidePosition(-1);
  });
  // The lower arrow moves the slide one place towards the end of the list.
  m_position->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent&) {
    m_position->SetValue(kSpinMiddle);
    m_dlg.OnSlidePosition(1);
  });
  grid->Add(m_position, 0);
  grid->Add(Label(box, "Duration (in seconds)"), 0, wxALIGN_CENTER_VERTICAL);
  m_duration = AddText(box, cpd::kDuration, "m_strDuration");
  // Only digits can be typed, so the duration never holds a sign or a decimal point, though it may
  // still be empty.
  m_duration->SetValidator(wxTextValidator(wxFILTER_DIGITS));
  grid->Add(m_duration, 1, wxEXPAND);
  properties->Add(grid, 0, wxEXPAND | wxALL, 4);
  properties->Add(AddButton(box, cpd::kDeleteSlide, "Delete this Slide", &CCustomPresentationDlg::OnDeleteSlide), 0,
                  wxALL, 4);
  properties->Add(Label(box, "Notes"), 0, wxLEFT, 4);
  m_notes = AddText(box, cpd::kNotes, "m_strNotes", wxTE_MULTILINE | wxVSCROLL);
  m_notes->SetMinSize(wxSize(-1, 90));
  properties->Add(m_notes, 1, wxEXPAND | wxALL, 4);
  left->Add(properties, 0, wxEXPAND | wxALL, 4);

  right->Add(Label(this, "Preview"), 0, wxTOP | wxLEFT, 4);
  m_preview = new CShockwaveFlash(this, cpd::kPreview, wxSize(400, 300));
  m_preview->SetName("m_ctlPreview");
  // Each command is appended to m_received first and only then passed to m_dlg.OnFSCommand, so the
  // log keeps arrival order.
  m_preview->FSCommand = [this](const std::string& command, const std::string& args) {
    m_received.emplace_back(command, args);
    m_dlg.OnFSCommand(command, args);
  };
  right->Add(m_preview, 1, wxEXPAND | wxALL, 4);

  auto* addBox = new wxStaticBoxSizer(wxVERTICAL, this, "Add a swf slide");
  wxWindow* add = addBox->GetStaticBox();
  auto* hint = new wxStaticText(add, wxID_ANY,
                                "To add your own swf to the presentation, please select the swf file then enter his "
                                "name and duration.");
  hint->Wrap(380);
  addBox->Add(hint, 0, wxALL, 4);
  addBox->Add(Label(add, "Select the swf file"), 0, wxLEFT, 4);
  auto* swfRow = new wxBoxSizer(wxHORIZONTAL);
  m_swfPath = AddText(add, cpd::kSwfPath, "m_strSwfPath", wxTE_READONLY);
  swfRow->Add(m_swfPath, 1, wxEXPAND | wxRIGHT, 4);
  swfRow->Add(AddButton(add, cpd::kBrowseSwf, "Browse", &CCustomPresentationDlg::OnBrowseSwf));
  addBox->Add(swfRow, 0, wxEXPAND | wxALL, 4);
  addBox->Add(AddButton(add, cpd::kAddSwf, "Add the swf", &CCustomPresentationDlg::OnAddSwf), 0, wxALL, 4);
  right->Add(addBox, 0, wxEXPAND | wxALL, 4);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* save = new wxButton(this, wxID_OK, "Save presentation");
  save->SetDefault();
  // The handler does not call Skip, so the dialog's default wxID_OK handling does not run and the
  // press does not end the dialog by itself; only SaveSlidesXml runs.
  save->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { m_dlg.SaveSlidesXml(); });
  auto* cancel = new wxButton(this, wxID_CANCEL, "Cancel");
  // Cancel goes through EndDialog, which ends a modal run or hides a modeless dialog.
  cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndDialog(wxID_CANCEL); });
  buttons->Add(save, 0, wxRIGHT, 6);
  buttons->Add(cancel);
  right->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 6);

  top->Add(left, 0, wxEXPAND | wxALL, 4);
  top->Add(right, 1, wxEXPAND | wxALL, 4);
  // Sizes the dialog to the minimum the sizers need; the style has no resize border, so that size
  // stays.
  SetSizerAndFit(top);
  // Esc acts as a press of the wxID_CANCEL button, whose handler calls EndDialog.
  SetEscapeId(wxID_CANCEL);
  Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
    // Skip lets wx finish its own show handling; OnShowWindow runs on showing only, not on hiding.
    event.Skip();
    if (event.IsShown()) m_dlg.OnShowWindow();
  });
  // The close box ends the dialog the same way as Cancel; the event is not skipped, so the window
  // is hidden or ended rather than destroyed.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { EndDialog(wxID_CANCEL); });
}

wxButton* CCustomPresentationFrame::AddButton(wxWindow* parent, int id, const char* label,
                                              void (CCustomPresentationDlg::*handler)()) {
  auto* button = new wxButton(parent, id, label);
  // The member-function pointer is captured by value, so each button calls its own no-argument
  // handler on m_dlg.
  button->Bind(wxEVT_BUTTON, [this, handler](wxCommandEvent&) { (m_dlg.*handler)(); });
  return button;
}

wxTextCtrl* CCustomPresentationFrame::AddText(wxWindow* parent, int id, const char* name, long style) {
  auto* text = new wxTextCtrl(parent, id, "", wxDefaultPosition, wxDefaultSize, style);
  text->SetName(name);
  return text;
}

// The notes pass through NotesWithCrLf on the way into m_dlg and through WithoutCr on the way
// back; the other six fields are copied as they stand.
void CCustomPresentationFrame::UpdateData(bool saveAndValidate) {
  if (saveAndValidate) {
    m_dlg.m_strFolder = S(m_folder->GetValue());
    m_dlg.m_strPresTitle = S(m_presTitle->GetValue());
    m_dlg.m_strTemplatePath = S(m_templatePath->GetValue());
    m_dlg.m_strSlideTitle = S(m_slideTitle->GetValue());
    m_dlg.m_strDuration = S(m_duration->GetValue());
    m_dlg.m_strNotes = tavelo::NotesWithCrLf(S(m_notes->GetValue()));
    m_dlg.m_strSwfPath = S(m_swfPath->GetValue());
  } else {
    ShowText(m_folder, m_dlg.m_strFolder);
    ShowText(m_presTitle, m_dlg.m_strPresTitle);
    ShowText(m_templatePath, m_dlg.m_strTemplatePath);
    ShowText(m_slideTitle, m_dlg.m_strSlideTitle);
    ShowText(m_duration, m_dlg.m_strDuration);
    ShowText(m_notes, WithoutCr(m_dlg.m_strNotes));
    ShowText(m_swfPath, m_dlg.m_strSwfPath);
  }
}

void CCustomPresentationFrame::EnableControl(int id, bool enable) {
  // An id with no window does nothing; FindWindow searches all descendants, so the controls inside
  // the static boxes are reached too.
  if (wxWindow* control = FindWindow(WxId(id))) control->Enable(enable);
}

void CCustomPresentationFrame::SetSlideTitles(const std::vector<std::string>& titles) {
  wxArrayString items;
  for (const std::string& title : titles) items.Add(W(title));
  // Set replaces every item at once, so the list shows exactly titles, in order.
  m_slides->Set(items);
}

void CCustomPresentationFrame::SetSlideSelection(int index) {
  // Out-of-range indexes, -1 included, are ignored and the current selection stays.
  if (index >= 0 && index < static_cast<int>(m_slides->GetCount())) m_slides->SetSelection(index);
}

int CCustomPresentationFrame::GetSlideSelection() {
  const int selection = m_slides->GetSelection();
  // No selection always gives -1, whatever value wxNOT_FOUND has.
  return selection == wxNOT_FOUND ? -1 : selection;
}

void CCustomPresentationFrame::MessageBox(const std::string& text) {
  DesktopPorts::Tell(text);
}

std::optional<std::string> CCustomPresentationFrame::PickFile(const std::string& filterName, const std::string& pattern,
                                                              const std::string& title, const std::string& initial) {
  return DesktopPorts::PickOpen(this, filterName, pattern, title, initial);
}

void CCustomPresentationFrame::EndDialog(int result) {
  // cpd::kSave becomes wxID_OK; any other value is passed on as it is.
  const int code = result == cpd::kSave ? wxID_OK : result;
  // EndModal applies only during ShowModal; a dialog shown modeless is hidden instead and kept.
  if (IsModal()) EndModal(code);
  else Hide();
}

void CCustomPresentationFrame::SetMovie(const std::string& path) { m_preview->SetMovie(path); }

void CCustomPresentationFrame::SetVariable(const std::string& name, const std::string& value) {
  // Each variable is logged before it reaches the movie, in call order.
  m_sent.emplace_back(name, value);
  m_preview->SetVariable(name, value);
}
