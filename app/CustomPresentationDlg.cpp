/*
 * Implements the presentation editing dialog's logic and the save it ends with. SavePresentation
 * checks every source movie, stages the renumbered movies, slides.xml and an optional template in
 * a hidden folder inside the presentation folder, then renames the old numbered movies aside and
 * the new files in, logging each rename in a SwapJournal so a failure can be undone in reverse.
 * CCustomPresentationDlg keeps its control-bound members and the view in step through UpdateData:
 * RefreshMembers reads the controls, and RefreshControls writes them while m_refreshing is set. A
 * folder must be loaded by LoadSlidesXml before slides can be edited or saved.
 */
#include "CustomPresentationDlg.h"

#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "DirDialog.h"
#include "platform/FileSystem.h"

namespace fs = std::filesystem;
using tavelo::SlideRecord;

namespace {

constexpr size_t kLongestPresentationTitle = 25;

// Characters, not bytes: the title is held as UTF-8.
size_t CharacterCount(const std::string& text) {
  size_t count = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

std::string NumberedMovie(size_t number) { return "Slide" + std::to_string(number) + ".swf"; }

std::string CannotCreate(const std::string& path, const std::string& cause) {
  return "Can not create the following file: '" + path + "'\n" + cause + "\n" + kPresentationUnchanged;
}

std::string CannotRead(const std::string& path, const std::string& cause) {
  return "Can not read the following file: '" + path + "'\n" + cause + "\n" + kPresentationUnchanged;
}

}  // namespace

// ---- The save's file operations ----

std::optional<std::string> CPresentationFiles::MakeStagingFolder(const std::string& folder, std::string& error) {
  // `folder` ends with "/", so the staging folder is a hidden entry inside it; mkdtemp replaces
  // the six X's in place in the string's buffer.
  std::string name = folder + ".tavelo-save-XXXXXX";
  if (!::mkdtemp(name.data())) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  return name + "/";
}

std::string CPresentationFiles::MakeFolder(const std::string& path) {
  std::error_code ec;
  // create_directory returns false without an error when the folder is already there, which is
  // reported as its own cause.
  if (!fs::create_directory(path, ec)) return ec ? ec.message() : std::string("the folder exists already");
  return "";
}

std::string CPresentationFiles::Copy(const std::string& from, const std::string& to) {
  return CopyFileReplacing(from, to);
}

std::string CPresentationFiles::Write(const std::string& path, const std::string& bytes) {
  return ReplaceFileContent(path, bytes);
}

std::string CPresentationFiles::Rename(const std::string& from, const std::string& to) {
  if (std::rename(from.c_str(), to.c_str()) != 0) return std::strerror(errno);
  return "";
}

void CPresentationFiles::RemoveAll(const std::string& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
}

// Uses symlink_status, so a link is reported as Link, even when it dangles, and never as the kind
// of its target.
CPresentationFiles::Kind CPresentationFiles::KindOf(const std::string& path) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  if (ec || !fs::exists(status)) return Kind::None;
  if (fs::is_symlink(status)) return Kind::Link;
  if (fs::is_regular_file(status)) return Kind::File;
  if (fs::is_directory(status)) return Kind::Folder;
  return Kind::Other;
}

bool CPresentationFiles::IsFileFollowingLinks(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// An error stops the listing silently, so the result may be partial, or empty when the folder
// cannot be opened.
std::vector<std::string> CPresentationFiles::Names(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  return names;
}

bool IsNumberedSlideMovie(const std::string& name) {
  constexpr size_t kPrefix = 5, kSuffix = 4;  // "Slide", ".swf"
  // The length must be 10 to 12: "Slide" plus one to three characters plus ".swf". For example,
  // "Slide.swf" (9) and "Slide1000.swf" (13) are rejected, while "Slide12.swf" (11) passes on to
  // the checks below.
  if (name.size() <= kPrefix + kSuffix || name.size() > kPrefix + 3 + kSuffix) return false;
  if (name.compare(0, kPrefix, "Slide") != 0 || name.compare(name.size() - kSuffix, kSuffix, ".swf") != 0) return false;
  for (size_t i = kPrefix; i < name.size() - kSuffix; ++i)
    if (name[i] < '0' || name[i] > '9') return false;
  return true;
}

namespace {

// The renames of a swap, so that a failure can undo them in reverse.
class SwapJournal {
 public:
  explicit SwapJournal(CPresentationFiles& files) : m_files(files) {}
  // Only a rename that succeeded is logged, so Undo never tries to reverse a move that did not
  // happen.
  std::string Move(const std::string& from, const std::string& to) {
    std::string error = m_files.Rename(from, to);
    if (error.empty()) m_done.emplace_back(from, to);
    return error;
  }
  // True when every rename was undone.
  bool Undo() {
    bool all = true;
    // Undoes in reverse order and carries on past a failed rename, so as many files as possible
    // are put back.
    for (auto it = m_done.rbegin(); it != m_done.rend(); ++it)
      if (!m_files.Rename(it->second, it->first).empty()) all = false;
    m_done.clear();
    return all;
  }

 private:
  CPresentationFiles& m_files;
  std::vector<std::pair<std::string, std::string>> m_done;
};

// Only plain files and links are moved aside; folders and other entries at a slide's name are left
// where they are.
bool Replaceable(CPresentationFiles::Kind kind) {
  return kind == CPresentationFiles::Kind::File || kind == CPresentationFiles::Kind::Link;
}

}  // namespace

std::string SavePresentation(const PresentationSave& save, CPresentationFiles& files) {
  const std::string& folder = save.folder;
  const std::vector<SlideRecord>& slides = save.list.slides;

  // Every movie must be there to be copied; one of the folder's own is never read through a link.
  for (const SlideRecord& r : slides) {
    const std::string source = r.folder + r.movie;
    // An empty movie name is never readable. A movie in the target folder must itself be a plain
    // file, while one from elsewhere may be reached through links.
    const bool readable = r.movie.empty() ? false
                          : r.folder == folder ? files.KindOf(source) == CPresentationFiles::Kind::File
                                               : files.IsFileFollowingLinks(source);
    if (!readable) return CannotRead(source, "It is missing or is not a plain file.");
  }

  // The new set, staged beside the old one.
  std::string error;
  const std::optional<std::string> staging = files.MakeStagingFolder(folder, error);
  // A staging failure is reported against the first movie's path, since no file has been written
  // yet.
  if (!staging) return CannotCreate(folder + NumberedMovie(1), error);
  const std::string old = *staging + "old/";
  // Deletes the whole staging folder, old/ included, so it is only used while old/ holds none of
  // the presentation's files.
  auto fail = [&](std::string message) {
    files.RemoveAll(*staging);
    return message;
  };
  for (size_t i = 0; i < slides.size(); ++i) {
    // Slide i of the list becomes Slide(i+1).swf; for example, the third record is copied as
    // Slide3.swf, whatever its movie was called.
    error = files.Copy(slides[i].folder + slides[i].movie, *staging + NumberedMovie(i + 1));
    if (!error.empty()) return fail(CannotCreate(folder + NumberedMovie(i + 1), error));
  }
  std::vector<std::string> documents{tavelo::kSlidesFileName};
  error = files.Write(*staging + tavelo::kSlidesFileName, tavelo::SlideListText(save.list));
  if (!error.empty()) return fail(CannotCreate(folder + tavelo::kSlidesFileName, error));
  if (!save.templatePath.empty()) {
    documents.push_back(tavelo::kInterfaceFileName);
    error = files.Copy(save.templatePath, *staging + tavelo::kInterfaceFileName);
    if (!error.empty()) return fail(CannotCreate(folder + tavelo::kInterfaceFileName, error));
  }
  error = files.MakeFolder(old);
  if (!error.empty()) return fail(CannotCreate(old, error));

  // The old numbered movies go aside (links moved as links), the new set and documents come in.
  std::vector<std::string> aside;
  for (const std::string& name : files.Names(folder))
    if (IsNumberedSlideMovie(name) && Replaceable(files.KindOf(folder + name))) aside.push_back(name);
  for (size_t i = 1; i <= slides.size(); ++i) {
    const std::string name = NumberedMovie(i);
    // From i = 1000 on, NumberedMovie gives four digits, which IsNumberedSlideMovie rejects. Such
    // an existing target is added here, and the opposite conditions keep any name from being added
    // twice.
    if (!IsNumberedSlideMovie(name) && Replaceable(files.KindOf(folder + name))) aside.push_back(name);
  }
  SwapJournal journal(files);
  std::string failedPath;
  for (const std::string& name : aside) {
    error = journal.Move(folder + name, old + name);
    if (!error.empty()) {
      failedPath = folder + name;
      break;
    }
  }
  // The error.empty() guard skips every move-in once a move-aside has failed.
  for (size_t i = 1; error.empty() && i <= slides.size(); ++i) {
    error = journal.Move(*staging + NumberedMovie(i), folder + NumberedMovie(i));
    if (!error.empty()) failedPath = folder + NumberedMovie(i);
  }
  for (const std::string& name : documents) {
    if (!error.empty()) break;
    // An existing document is moved into old/ first, so the undo can restore it.
    if (Replaceable(files.KindOf(folder + name))) error = journal.Move(folder + name, old + name);
    if (error.empty()) error = journal.Move(*staging + name, folder + name);
    if (!error.empty()) failedPath = folder + name;
  }
  if (error.empty()) {
    // The success path also deletes old/ and the old movies that were moved into it.
    files.RemoveAll(*staging);
    return "";
  }
  // When the undo is incomplete, the staging folder is kept rather than removed through fail, so
  // the old files left in old/ survive.
  if (!journal.Undo())
    return "Can not create the following file: '" + failedPath + "'\n" + error +
           "\nThe presentation could not be put back as it was; its old files are kept in '" + old + "'.";
  return fail(CannotCreate(failedPath, error));
}

// ---- The dialog ----

CCustomPresentationDlg::CCustomPresentationDlg(CCustomPresentationView& view, CPresentationPreview& preview,
                                               std::string programFolder)
    : m_view(view), m_preview(preview), m_strProgramFolder(WithTrailingSlash(std::move(programFolder))) {}

void CCustomPresentationDlg::RefreshMembers() { m_view.UpdateData(true); }

// The controls' own change notifications, raised while they are written, are not the user's edits.
void CCustomPresentationDlg::RefreshControls() {
  // Saves the outer value so that nested refreshes do not clear the flag early.
  const bool outer = m_refreshing;
  m_refreshing = true;
  m_view.UpdateData(false);
  m_refreshing = outer;
}

void CCustomPresentationDlg::EnableEditing(bool enable) {
  // kRestoreTemplate is not in this set; it is enabled only while another template is chosen.
  for (int id : {cpd::kBrowseSwf, cpd::kDeleteSlide, cpd::kAddSwf, cpd::kPosition, cpd::kBrowseTemplate, cpd::kSave})
    m_view.EnableControl(id, enable);
}

void CCustomPresentationDlg::OnShowWindow() {
  EnableEditing(false);
  m_view.EnableControl(cpd::kRestoreTemplate, false);
  RefreshControls();
  std::error_code ec;
  // A missing or unset folder falls back to the program folder, whose main.swf then loads into the
  // preview.
  if (m_strFolder.empty() || !fs::exists(m_strFolder, ec)) m_strFolder = m_strProgramFolder;
  LoadPreviewMovie();
}

// m_strFolder must end with "/" for this path to be right.
void CCustomPresentationDlg::LoadPreviewMovie() { m_preview.SetMovie(m_strFolder + "main.swf"); }

void CCustomPresentationDlg::OnBrowseFolder() {
  // Reads the controls first, so that the refreshes below do not overwrite what the user typed.
  RefreshMembers();
  CDirDialog dialog;
  dialog.m_strTitle = "Select the presentation folder";
  dialog.m_strWindowTitle = "Select folder";
  dialog.m_strInitDir = m_strFolder;
  if (!dialog.DoBrowse()) return;
  // A folder that holds no presentation leaves the dialog on the one it had.
  const std::string previous = m_strFolder;
  m_strFolder = WithTrailingSlash(dialog.m_strPath);
  RefreshControls();
  if (!LoadSlidesXml()) {
    m_strFolder = previous;
    RefreshControls();
  }
}

bool CCustomPresentationDlg::LoadSlidesXml() {
  RefreshMembers();
  tavelo::SlideList read;
  // The list is read into a local, so a failed read leaves the loaded list and the current index
  // as they were.
  const tavelo::SlideListStatus status = tavelo::ReadSlideList(m_strFolder, read);
  if (status == tavelo::SlideListStatus::Missing) {
    m_view.MessageBox(kNoPresentationsMessage);
    return false;
  }
  // Statuses other than Missing and Loaded fail without a message here.
  if (status != tavelo::SlideListStatus::Loaded) return false;
  EnableEditing(true);
  m_list = std::move(read);
  m_listLoaded = true;
  m_current = 0;
  m_strPresTitle = m_list.title;
  m_strTemplatePath = m_strFolder + tavelo::kInterfaceFileName;
  // A folder without its own interface.xml gets the program's copy; the copy's result is not
  // checked.
  if (m_files->KindOf(m_strTemplatePath) == CPresentationFiles::Kind::None)
    m_files->Copy(m_strProgramFolder + tavelo::kInterfaceFileName, m_strTemplatePath);
  RefreshControls();
  // An empty title becomes "Presentation", and the preview shows the template's title bar instead.
  if (m_strPresTitle.empty()) {
    m_strPresTitle = "Presentation";
    LoadPreviewSettings(true);
  } else {
    LoadPreviewSettings(false);
  }
  FillSlideList(0);
  return true;
}

void CCustomPresentationDlg::LoadPreviewSettings(bool useTemplateTitle) {
  // Reads into a copy, so an unreadable template keeps the previous settings and leaves the
  // preview unchanged.
  tavelo::PlayerSettings read = m_previewSettings;
  const tavelo::PlayerSettingsReadResult result =
      tavelo::ReadPlayerSettings(m_strTemplatePath, read, tavelo::kAllPlayerSettings & ~tavelo::kCheckAuto);
  if (!result.loaded) return;
  // The template's duration is its default for slides without sound: it never replaces the
  // duration of the slide being edited.
  m_previewSettings = read;
  m_preview.SetVariable("interfaceObj.all", (useTemplateTitle ? read.titleBar : m_strPresTitle) +
                                                tavelo::PreviewSettingsSuffix(m_previewSettings));
}

void CCustomPresentationDlg::FillSlideList(int index) {
  std::vector<std::string> titles;
  titles.reserve(m_list.slides.size());
  for (const SlideRecord& r : m_list.slides) titles.push_back(r.title);
  m_view.SetSlideTitles(titles);
  // Rewrites the whole list box, then selects index; with an empty list the jump does nothing.
  JumpPreviewToSlide(index);
}

void CCustomPresentationDlg::JumpPreviewToSlide(int index) {
  if (!HasSlide(index)) return;
  m_current = index;
  const SlideRecord& r = m_list.slides[index];
  m_strSlideTitle = r.title;
  m_strDuration = r.duration;
  m_strNotes = r.notes;
  m_view.SetSlideSelection(index);
  // The preview is sent the slide's full movie path, its folder followed by its file name.
  m_preview.SetVariable("_root.jumpFromExt", r.folder + r.movie);
  RefreshControls();
}

// Must run before m_current changes, because JumpPreviewToSlide overwrites the bound members with
// another slide's fields.
void CCustomPresentationDlg::StoreCurrentSlide() {
  RefreshMembers();
  if (!HasSlide(m_current)) return;
  SlideRecord& r = m_list.slides[m_current];
  r.title = m_strSlideTitle;
  r.notes = m_strNotes;
  r.duration = m_strDuration;
}

void CCustomPresentationDlg::OnSelectSlide() {
  const int index = m_view.GetSlideSelection();
  if (!HasSlide(index)) return;
  StoreCurrentSlide();
  JumpPreviewToSlide(index);
}

void CCustomPresentationDlg::OnChangeSlideTitle() {
  // Ignores the echo of RefreshControls and any edit made before a list is loaded; the list box is
  // refilled so that it shows the new title.
  if (m_refreshing || !m_listLoaded) return;
  StoreCurrentSlide();
  FillSlideList(m_current);
}

void CCustomPresentationDlg::OnChangePresentationTitle() {
  if (m_refreshing) return;
  const std::string old = m_strPresTitle;
  RefreshMembers();
  // For example, a 26-character title restores the previous one and writes it back to the control;
  // the preview is updated either way.
  if (CharacterCount(m_strPresTitle) > kLongestPresentationTitle) {
    m_strPresTitle = old;
    RefreshControls();
  }
  m_preview.SetVariable("interfaceObj.all", m_strPresTitle + tavelo::PreviewSettingsSuffix(m_previewSettings));
}

void CCustomPresentationDlg::OnSlidePosition(int step) {
  StoreCurrentSlide();
  const int index = m_view.GetSlideSelection();
  if (!HasSlide(index)) return;
  const int count = static_cast<int>(m_list.slides.size());
  int to = index;
  // The selected slide swaps places with its neighbour. At either end, for example index 2 of 3
  // with a positive step, `to` stays equal to index and nothing changes.
  if (step > 0 && index < count - 1) to = index + 1;
  else if (step < 0 && index >= 1) to = index - 1;
  if (to == index) return;
  std::swap(m_list.slides[index], m_list.slides[to]);
  FillSlideList(to);
}

void CCustomPresentationDlg::OnDeleteSlide() {
  const int count = static_cast<int>(m_list.slides.size());
  if (count < 2) {
    m_view.MessageBox(kLastSlideMessage);
    return;
  }
  const int index = m_view.GetSlideSelection();
  if (!HasSlide(index)) return;
  m_list.slides.erase(m_list.slides.begin() + index);
  // The same position is selected, which now holds the next slide; deleting the last slide, for
  // example index 2 of 3, selects index 1.
  FillSlideList(index < count - 1 ? index : index - 1);
}

void CCustomPresentationDlg::OnBrowseSwf() {
  RefreshMembers();
  const auto chosen = m_view.PickFile("Flash File", "*.swf", "Select a Flash File", m_strSwfPath);
  if (!chosen) return;
  m_strSwfPath = *chosen;
  RefreshControls();
}

void CCustomPresentationDlg::OnAddSwf() {
  if (!m_listLoaded) return;
  RefreshMembers();
  if (m_strSwfPath.empty()) {
    m_view.MessageBox(kNoSwfChosenMessage);
    return;
  }
  if (!m_files->IsFileFollowingLinks(m_strSwfPath)) {
    m_view.MessageBox("Can not read the following file: '" + m_strSwfPath + "'");
    return;
  }
  StoreCurrentSlide();
  // Splits at the last '/', keeping the slash on the folder: "/a/b/x.swf" gives folder "/a/b/" and
  // movie "x.swf".
  const size_t slash = m_strSwfPath.rfind('/');
  SlideRecord added;
  // The title numbers the new slide by its position, for example "Slide 2" when it is inserted
  // after slide 0.
  added.title = "Slide " + std::to_string(m_current + 2);
  added.duration = "10";
  added.folder = slash == std::string::npos ? std::string() : m_strSwfPath.substr(0, slash + 1);
  added.movie = slash == std::string::npos ? m_strSwfPath : m_strSwfPath.substr(slash + 1);
  // Inserted after the current slide, or at the front when there is none.
  const int at = HasSlide(m_current) ? m_current + 1 : 0;
  m_list.slides.insert(m_list.slides.begin() + at, std::move(added));
  m_strSwfPath.clear();
  RefreshControls();
  FillSlideList(at);
}

void CCustomPresentationDlg::OnBrowseTemplate() {
  RefreshMembers();
  const auto chosen = m_view.PickFile("Template file", "*.xml", "Select a Template file", m_strTemplatePath);
  // Choosing the template already in use changes nothing, and leaves Restore disabled.
  if (!chosen || *chosen == m_strTemplatePath) return;
  m_strTemplatePath = *chosen;
  m_view.EnableControl(cpd::kRestoreTemplate, true);
  RefreshControls();
  LoadPreviewSettings(false);
}

void CCustomPresentationDlg::OnRestoreTemplate() {
  // What the user typed into the slide's fields stays: the refresh below writes the members back.
  RefreshMembers();
  m_strTemplatePath = m_strFolder + tavelo::kInterfaceFileName;
  m_view.EnableControl(cpd::kRestoreTemplate, false);
  RefreshControls();
  LoadPreviewSettings(false);
}

void CCustomPresentationDlg::OnFSCommand(const std::string& command, const std::string& args) {
  // Any other command is ignored.
  if (command == "setConvertedTavelo") RefreshControls();
  else if (command == "msg") m_view.MessageBox(args);
}

bool CCustomPresentationDlg::SaveSlidesXml() {
  StoreCurrentSlide();
  if (!m_listLoaded) {
    m_view.MessageBox(kNoPresentationsMessage);
    return false;
  }
  PresentationSave save;
  save.folder = m_strFolder;
  save.list.title = m_strPresTitle;
  save.list.slides = m_list.slides;
  save.list.fallbackFaces = m_list.fallbackFaces;
  // The folder's own interface.xml is already in place, so a template is passed only when a
  // different file was chosen.
  if (m_strTemplatePath != m_strFolder + tavelo::kInterfaceFileName) save.templatePath = m_strTemplatePath;
  const std::string error = SavePresentation(save, *m_files);
  if (!error.empty()) {
    // The edits stay, so that the user can try again or cancel.
    m_view.MessageBox(error);
    return false;
  }
  // After a successful save the dialog forgets the list, so further edits need a new load.
  m_list = {};
  m_listLoaded = false;
  m_current = 0;
  RefreshMembers();
  m_view.EndDialog(cpd::kSave);
  return true;
}
