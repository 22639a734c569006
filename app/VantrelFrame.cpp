/*
 * Implements CVantrelView with wxWidgets: builds the main dialog's layout, binds each button to a
 * CVantrelDlg handler, and moves values between the controls and the dialog's members. Message
 * boxes, file and folder pickers, the shell opener and the presentation player go through
 * DesktopPorts' static function hooks. UseWx fills those hooks with wx implementations, and a hook
 * left empty makes its call do nothing or answer no or cancel. Closing while a conversion runs is
 * deferred: OnClose and EndDialog set a flag, and the button wrapper ends the dialog once the
 * handler that started the conversion returns.
 */
#include "VantrelFrame.h"

#include <wx/app.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "CustomPlayerFrame.h"
#include "CustomPresentationFrame.h"
#include "DirDialog.h"
#include "HyperLink.h"
#include "WxText.h"
#include "platform/FileSystem.h"
#include "player/PresentationServer.h"

namespace {
using wxtext::S;
using wxtext::W;

// "name (pattern)|pattern". The desktop's file chooser matches patterns case-sensitively: each
// pattern is matched in upper case too, so DECK.PPT shows beside deck.ppt.
std::string FileFilter(const std::string& name, const std::string& pattern) {
  // "Presentations" with "*.ppt" gives "Presentations (*.ppt)|*.ppt;*.PPT"; a pattern already in
  // upper case is not listed twice.
  std::string upper = pattern;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  return name + " (" + pattern + ")|" + pattern + (upper != pattern ? ";" + upper : "");
}
}  // namespace

// The hooks start empty; a test can set them instead of calling UseWx.
std::function<int(const std::string&, const std::string&, long)> DesktopPorts::messageBox;
std::function<std::optional<std::string>(wxWindow*, const std::string&, const std::string&, const std::string&)>
    DesktopPorts::pickFile;
std::function<std::optional<std::string>(wxWindow*, const std::string&, const std::string&, const std::string&)>
    DesktopPorts::pickSaveFile;
std::function<bool(const std::string&)> DesktopPorts::shellOpen;
std::function<tavelo::player::PlayResult(const std::string&)> DesktopPorts::playPresentation;

std::optional<std::string> DesktopPorts::PickOpen(wxWindow* parent, const std::string& filterName,
                                                  const std::string& pattern, const std::string& title,
                                                  const std::string& initial) {
  // An unset hook behaves as a cancelled dialog.
  if (!pickFile) return std::nullopt;
  return pickFile(parent, FileFilter(filterName, pattern), title, initial);
}

std::optional<std::string> DesktopPorts::PickSave(wxWindow* parent, const std::string& filterName,
                                                  const std::string& pattern, const std::string& title,
                                                  const std::string& initial) {
  if (!pickSaveFile) return std::nullopt;
  return pickSaveFile(parent, FileFilter(filterName, pattern), title, initial);
}

void DesktopPorts::Tell(const std::string& text) {
  // Without a hook the text is dropped and nothing is shown.
  if (messageBox) messageBox(text, "Tavelo (TM)", wxOK);
}

void DesktopPorts::UseWx() {
  messageBox = [](const std::string& text, const std::string& caption, long style) {
    return wxMessageBox(W(text), W(caption), style);
  };
  pickFile = [](wxWindow* parent, const std::string& filter, const std::string& title, const std::string& initial) {
    wxFileDialog dialog(parent, W(title), W(initial), "", W(filter), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return std::optional<std::string>();
    return std::optional<std::string>(S(dialog.GetPath()));
  };
  pickSaveFile = [](wxWindow* parent, const std::string& filter, const std::string& title, const std::string& initial) {
    // The start path is split so the dialog opens in its folder with its file name filled in.
    const std::filesystem::path start(initial);
    wxFileDialog dialog(parent, W(title), W(start.parent_path().string()), W(start.filename().string()), W(filter),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return std::optional<std::string>();
    return std::optional<std::string>(S(dialog.GetPath()));
  };
  // A web address goes to the opener that can tell when no browser is there.
  shellOpen = [](const std::string& target) {
    // rfind(prefix, 0) == 0 is a prefix test: only http and https addresses go to the browser
    // opener, and anything else goes to the desktop's default application.
    if (target.rfind("https://", 0) == 0 || target.rfind("http://", 0) == 0) return tavelo::player::OpenInBrowser(target);
    return wxLaunchDefaultApplication(W(target));
  };
  playPresentation = [](const std::string& path) {
    return tavelo::player::PlayFinishedPresentation(path, ProgramFolder());
  };
  // The link's shell "open", then the desktop's browser; codes above 32 mean success.
  CHyperLink::SetOpeners([](const std::string& a) { return wxLaunchDefaultApplication(W(a)) ? 33 : 31; },
                         [](const std::string& a) { return wxLaunchDefaultBrowser(W(a)) ? 33 : 31; });
  CDirDialog::SetBrowser([](const CDirDialog::Request& request) -> std::optional<std::string> {
    // With no application object there is no top window, so the folder dialog gets no parent.
    wxDirDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, W(request.title), W(request.initDir),
                       wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (!request.windowTitle.empty()) dialog.SetTitle(W(request.windowTitle));
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return S(dialog.GetPath());
  });
}

CVantrelFrame::CVantrelFrame(CComponentLayer* layer, const std::string& programFolder)
    : wxDialog(nullptr, wxID_ANY, "Tavelo (TM)", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
      m_dlg(*this, layer, programFolder) {
  // The names given to the window and each control match the CVantrelDlg member each one is bound
  // to.
  SetName("CVantrelDlg");
  auto* top = new wxBoxSizer(wxVERTICAL);

  auto* previewBox = new wxStaticBoxSizer(wxVERTICAL, this, "Presentation");
  m_preview = new CShockwaveFlash(previewBox->GetStaticBox(), dlg::kPreview, wxSize(400, 300));
  m_preview->SetName("m_ctlPreview");
  previewBox->Add(m_preview, 1, wxEXPAND | wxALL, 4);
  top->Add(previewBox, 0, wxEXPAND | wxALL, 6);

  auto* createBox = new wxStaticBoxSizer(wxVERTICAL, this, "Create Presentation");
  wxWindow* box = createBox->GetStaticBox();
  auto* grid = new wxFlexGridSizer(2, 4, 6);
  grid->AddGrowableCol(1);
  // Button handlers are bound through AddButton so that each click also applies a close deferred
  // during a conversion.
  grid->Add(AddButton(box, dlg::kSelectSourceFile, "Select Source File", &CVantrelDlg::OnSelectSourceFile), 0, wxEXPAND);
  m_sourceFile = new wxTextCtrl(box, dlg::kSourceFile);
  m_sourceFile->SetName("m_strSourceFile");
  grid->Add(m_sourceFile, 1, wxEXPAND);
  grid->Add(AddButton(box, dlg::kSelectDestination, "Select the destination directory", &CVantrelDlg::OnSelectDestination),
            0, wxEXPAND);
  // Typed as the source is: a folder can be written faster than browsed to.
  m_destination = new wxTextCtrl(box, dlg::kDestination);
  m_destination->SetName("m_strDestination");
  grid->Add(m_destination, 1, wxEXPAND);
  // The source-folder row, the Log button and the skip checkbox are created but hidden; FindWindow
  // and UpdateData still reach them by id.
  wxButton* sourceFolder = AddButton(box, dlg::kSelectSourceFolder, "Select Source Folder", &CVantrelDlg::OnSelectSourceFolder);
  sourceFolder->Hide();
  m_sourceFolder = new wxTextCtrl(box, 1005, "", wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
  m_sourceFolder->SetName("m_strSourceFolder");
  m_sourceFolder->Hide();
  createBox->Add(grid, 0, wxEXPAND | wxALL, 4);
  createBox->Add(AddButton(box, dlg::kCustomize, "Customize the player interface", &CVantrelDlg::OnCustomizePlayer), 0,
                 wxALL, 4);
  m_templatesToImages = new wxCheckBox(box, dlg::kTemplatesToImages, "Convert templates to images");
  m_templatesToImages->SetName("m_bTemplatesToImages");
  createBox->Add(m_templatesToImages, 0, wxALL, 4);
  m_createExecutable = new wxCheckBox(box, dlg::kCreateExecutable, "Create executable presentation");
  m_createExecutable->SetName("m_bCreateExecutable");
  createBox->Add(m_createExecutable, 0, wxALL, 4);
  m_skipConverting = new wxCheckBox(box, dlg::kSkipConverting, "Skip Converting");
  m_skipConverting->SetName("m_bSkipConverting");
  m_skipConverting->Hide();
  // CONVERT uses wxID_OK instead of dlg::kConvert, which is why EnableControl maps that id. Its
  // own binding handles the click, so the dialog's default OK handling, which would end the
  // dialog, does not run.
  wxButton* convert = AddButton(box, wxID_OK, "CONVERT", &CVantrelDlg::OnConvert);
  convert->SetDefault();
  createBox->Add(convert, 0, wxALIGN_CENTER | wxALL, 4);
  AddButton(box, dlg::kLog, "Log", &CVantrelDlg::TestActionScript)->Hide();
  // Starts with a range of 100, the same default as the dialog's m_progressUpper.
  m_progress = new wxGauge(box, dlg::kProgress, 100);
  m_progress->SetName("m_progress");
  createBox->Add(m_progress, 0, wxEXPAND | wxALL, 4);
  m_status = new wxTextCtrl(box, dlg::kStatus, "", wxDefaultPosition, wxDefaultSize,
                            wxTE_READONLY | wxTE_RIGHT | wxBORDER_NONE);
  m_status->SetName("m_strStatus");
  createBox->Add(m_status, 0, wxEXPAND | wxALL, 4);
  top->Add(createBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);

  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(AddButton(this, dlg::kModify, "Modify existing presentation", &CVantrelDlg::OnModifyPresentation), 0, wxALL, 3);
  row->Add(AddButton(this, dlg::kSupport, "Support", &CVantrelDlg::OnSupport), 0, wxALL, 3);
  row->Add(AddButton(this, dlg::kUpdate, "Update", &CVantrelDlg::CheckForUpdate), 0, wxALL, 3);
  row->Add(AddButton(this, dlg::kHelp, "Help", &CVantrelDlg::OnOpenHelp), 0, wxALL, 3);
  // GTK gives the window no system menu: the About box has a button of its own.
  row->Add(AddButton(this, wxID_ABOUT, "&About Tavelo...", &CVantrelDlg::OnAbout), 0, wxALL, 3);
  top->Add(row, 0, wxALIGN_CENTER | wxALL, 6);

  SetSizerAndFit(top);
  Bind(wxEVT_CLOSE_WINDOW, &CVantrelFrame::OnClose, this);
  // Escape ends the dialog as the close box does; Enter presses CONVERT.
  SetEscapeId(wxID_CANCEL);
  // Escape sends a wxID_CANCEL button event; routing it to Close() sends it through OnClose, so a
  // running conversion defers it like the close box.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); }, wxID_CANCEL);
}

CVantrelFrame::~CVantrelFrame() = default;

wxButton* CVantrelFrame::AddButton(wxWindow* parent, int id, const char* label, void (CVantrelDlg::*handler)()) {
  auto* button = new wxButton(parent, id, label);
  // Runs the handler as a pointer-to-member on m_dlg, so any CVantrelDlg method with no arguments
  // can be bound.
  button->Bind(wxEVT_BUTTON, [this, handler](wxCommandEvent&) {
    (m_dlg.*handler)();
    // A close asked for while the conversion ran takes effect now that it is over.
    if (m_closeAfterConversion && !m_dlg.IsConverting()) {
      m_closeAfterConversion = false;
      EndDialog(m_endResult);
    }
  });
  return button;
}

void CVantrelFrame::OnClose(wxCloseEvent& event) {
  // The conversion runs inside a handler further down the stack: end when it returns.
  if (m_dlg.IsConverting() && event.CanVeto()) {
    m_closeAfterConversion = true;
    event.Veto();
    return;
  }
  EndDialog(wxID_CANCEL);
}

void CVantrelFrame::UpdateData(bool saveAndValidate) {
  // Both directions handle the same seven controls, so a control bound one way must be bound the
  // other way too.
  if (saveAndValidate) {
    m_dlg.m_strSourceFile = S(m_sourceFile->GetValue());
    m_dlg.m_strDestination = S(m_destination->GetValue());
    m_dlg.m_strStatus = S(m_status->GetValue());
    m_dlg.m_strSourceFolder = S(m_sourceFolder->GetValue());
    m_dlg.m_bTemplatesToImages = m_templatesToImages->GetValue();
    m_dlg.m_bCreateExecutable = m_createExecutable->GetValue();
    m_dlg.m_bSkipConverting = m_skipConverting->GetValue();
  } else {
    // ChangeValue, unlike SetValue, sends no text-change event, so pushing values out triggers no
    // handler.
    m_sourceFile->ChangeValue(W(m_dlg.m_strSourceFile));
    m_destination->ChangeValue(W(m_dlg.m_strDestination));
    m_status->ChangeValue(W(m_dlg.m_strStatus));
    m_sourceFolder->ChangeValue(W(m_dlg.m_strSourceFolder));
    m_templatesToImages->SetValue(m_dlg.m_bTemplatesToImages);
    m_createExecutable->SetValue(m_dlg.m_bCreateExecutable);
    m_skipConverting->SetValue(m_dlg.m_bSkipConverting);
  }
}

void CVantrelFrame::EnableControl(int id, bool enable) {
  // GTK shows a button enabled again only once it is redrawn.
  if (wxWindow* control = FindWindow(id == dlg::kConvert ? wxID_OK : id)) {
    control->Enable(enable);
    control->Refresh();
  }
}

void CVantrelFrame::SetProgressRange(int lower, int upper) {
  // The gauge holds only the span, upper minus lower; positions are shown as given, with no offset
  // by lower.
  m_progress->SetRange(upper - lower);
  // A shrunken range pulls the current value down so it never exceeds the range.
  if (m_progress->GetValue() > m_progress->GetRange()) m_progress->SetValue(m_progress->GetRange());
}

void CVantrelFrame::SetProgressPosition(int position) {
  m_progress->SetValue(std::min(position, m_progress->GetRange()));
  // Each value actually shown, after the clamp, is recorded in m_progressSeen.
  m_progressSeen.push_back(m_progress->GetValue());
}

void CVantrelFrame::MessageBox(const std::string& text) {
  DesktopPorts::Tell(text);
}

bool CVantrelFrame::AskYesNo(const std::string& text) {
  // Answers no when no message-box hook is set.
  return DesktopPorts::messageBox && DesktopPorts::messageBox(text, "Tavelo (TM)", wxYES_NO) == wxYES;
}

std::optional<std::string> CVantrelFrame::PickFile(const std::string& filterName, const std::string& pattern,
                                                   const std::string& title, const std::string& initial) {
  return DesktopPorts::PickOpen(this, filterName, pattern, title, initial);
}

bool CVantrelFrame::ShellOpen(const std::string& target) {
  return DesktopPorts::shellOpen && DesktopPorts::shellOpen(target);
}

tavelo::player::PlayResult CVantrelFrame::PlayPresentation(const std::string& path) {
  if (DesktopPorts::playPresentation) return DesktopPorts::playPresentation(path);
  // Without a player hook the result only carries this error text, which OpenPresentation then
  // shows.
  tavelo::player::PlayResult none;
  none.error = "nothing can show it";
  return none;
}

void CVantrelFrame::SetPreviewMovie(const std::string& path) { m_preview->SetMovie(path); }

void CVantrelFrame::RunAboutBox() {
  wxDialog about(this, wxID_ANY, "About Tavelo");
  about.SetName("CAboutDlg");
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxStaticText(&about, wxID_ANY, "Tavelo Version 2.4.4"), 0, wxALL, 8);
  sizer->Add(new wxStaticText(&about, wxID_ANY, "Copyright (C) Tavelo. All rights reserved."), 0, wxLEFT | wxRIGHT, 8);
  sizer->Add(new wxStaticText(&about, wxID_ANY, "https://www.tavelo.com/"), 0, wxALL, 8);
  sizer->Add(about.CreateButtonSizer(wxOK), 0, wxALIGN_CENTER | wxALL, 8);
  about.SetSizerAndFit(sizer);
  about.ShowModal();
}

void CVantrelFrame::RunSideDialog(int buttonId) {
  // Only the two side-dialog ids open anything; any other id does nothing.
  if (buttonId == dlg::kCustomize) {
    CCustomPlayerFrame dialog(this, m_dlg.ProgramFolder());
    dialog.ShowModal();
  }
  if (buttonId == dlg::kModify) {
    CCustomPresentationFrame dialog(this, m_dlg.ProgramFolder());
    dialog.ShowModal();
  }
}

// wxYieldIfNeeded skips the yield when one is already in progress, so nested progress updates do
// not re-enter it.
void CVantrelFrame::Yield() { wxYieldIfNeeded(); }

void CVantrelFrame::EndDialog(int result) {
  // The result is stored first so that a deferred close ends the dialog with it.
  m_endResult = result;
  if (m_dlg.IsConverting()) {
    m_closeAfterConversion = true;
    return;
  }
  // A frame shown modelessly is hidden instead, since EndModal applies only to a modal dialog.
  if (IsModal()) EndModal(result);
  else Hide();
}
