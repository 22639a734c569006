// CCustomPresentationDlg: the presentation editing dialog's logic, without any widget. The wx view
// (or a test) implements CCustomPresentationView: data exchange, control states, the slide list box,
// message boxes and pickers; the Flash preview is a CPresentationPreview.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "documents/PlayerSettings.h"
#include "documents/SlideList.h"

// Control identifiers of the presentation editing dialog.
namespace cpd {
inline constexpr int kSave = 1;
inline constexpr int kCancel = 2;
inline constexpr int kBrowseFolder = 1000;
inline constexpr int kAddSwf = 1001;
inline constexpr int kFolder = 1002;
inline constexpr int kSlideTitle = 1003;
inline constexpr int kDuration = 1004;
inline constexpr int kBrowseSwf = 1005;
inline constexpr int kSwfPath = 1006;
inline constexpr int kPresTitle = 1007;
inline constexpr int kTemplatePath = 1008;
inline constexpr int kDeleteSlide = 1009;
inline constexpr int kBrowseTemplate = 1010;
inline constexpr int kRestoreTemplate = 1011;
inline constexpr int kNotes = 1027;
inline constexpr int kPreview = 1039;
inline constexpr int kSlides = 1064;
inline constexpr int kPosition = 1065;
}  // namespace cpd

inline constexpr char kNoPresentationsMessage[] = "There are no presentations in this folder.";
inline constexpr char kLastSlideMessage[] = "The presentation must have at least one slide!";
inline constexpr char kNoSwfChosenMessage[] = "Please select the swf file to add first.";
inline constexpr char kPresentationUnchanged[] = "The presentation has not been changed.";

class CCustomPresentationView {
 public:
  virtual ~CCustomPresentationView() = default;
  // Data exchange: true copies the controls into the dialog's members, false the other way.
  virtual void UpdateData(bool saveAndValidate) = 0;
  virtual void EnableControl(int id, bool enable) = 0;
  // The slide list box (1064): its entries, and its selection (-1 for none).
  virtual void SetSlideTitles(const std::vector<std::string>& titles) = 0;
  virtual void SetSlideSelection(int index) = 0;
  virtual int GetSlideSelection() = 0;
  virtual void MessageBox(const std::string& text) = 0;
  // An open-file dialog; nothing on Cancel.
  virtual std::optional<std::string> PickFile(const std::string& filterName, const std::string& pattern,
                                              const std::string& title, const std::string& initial) = 0;
  virtual void EndDialog(int result) = 0;
};

// The Flash control of the preview (1039). Its FSCommand event reaches OnFSCommand.
class CPresentationPreview {
 public:
  virtual ~CPresentationPreview() = default;
  virtual void SetMovie(const std::string& path) = 0;
  virtual void SetVariable(const std::string& name, const std::string& value) = 0;
};

// The file operations a save is made of, replaceable so that tests can make any one of them fail.
// Errors are the cause text, "" on success.
class CPresentationFiles {
 public:
  enum class Kind { None, File, Link, Folder, Other };
  virtual ~CPresentationFiles() = default;
  // A new, empty folder inside `folder` for the staged files; nothing when it cannot be made.
  virtual std::optional<std::string> MakeStagingFolder(const std::string& folder, std::string& error);
  virtual std::string MakeFolder(const std::string& path);
  // A fresh copy at `to` (never written through a link standing there).
  virtual std::string Copy(const std::string& from, const std::string& to);
  virtual std::string Write(const std::string& path, const std::string& bytes);
  virtual std::string Rename(const std::string& from, const std::string& to);
  virtual void RemoveAll(const std::string& path);
  // The entry itself, a link not followed.
  virtual Kind KindOf(const std::string& path);
  // Whether the path leads to a regular file, a link followed.
  virtual bool IsFileFollowingLinks(const std::string& path);
  virtual std::vector<std::string> Names(const std::string& folder);
};

// What a save writes into a presentation folder: slides.xml of the list, the movies renumbered to
// the list's order, and, when `templatePath` is not empty, that file as interface.xml.
struct PresentationSave {
  std::string folder;  // with its trailing "/"
  tavelo::SlideList list;
  std::string templatePath;
};

// Stages the new set in a folder beside the old files, then swaps it in. Any failure puts back
// every old file and returns the message to show; "" when the presentation was saved.
std::string SavePresentation(const PresentationSave& save, CPresentationFiles& files);

// Whether a file name is one of the numbered slide movies a save renumbers: "Slide", one to three
// digits, ".swf" (so "SlideMaster1.swf" and "Slide1000.swf" are never taken for one).
bool IsNumberedSlideMovie(const std::string& name);

class CCustomPresentationDlg {
 public:
  CCustomPresentationDlg(CCustomPresentationView& view, CPresentationPreview& preview, std::string programFolder);

  // The save's file operations; tests hand in failing ones.
  void SetFiles(CPresentationFiles* files) { m_files = files; }

  void OnShowWindow();
  void OnBrowseFolder();
  void OnBrowseTemplate();
  void OnRestoreTemplate();
  void OnSelectSlide();
  void OnChangeSlideTitle();
  void OnChangePresentationTitle();
  // The up-down control's change; a negative step moves the slide up.
  void OnSlidePosition(int step);
  void OnDeleteSlide();
  void OnBrowseSwf();
  void OnAddSwf();
  void OnFSCommand(const std::string& command, const std::string& args);
  // "Save presentation": true when the presentation was saved and the dialog closed.
  bool SaveSlidesXml();

  const tavelo::SlideList& Slides() const { return m_list; }
  int CurrentIndex() const { return m_current; }
  const tavelo::PlayerSettings& PreviewSettings() const { return m_previewSettings; }
  const std::string& ProgramFolder() const { return m_strProgramFolder; }

  // Members bound to controls.
  std::string m_strFolder;        // 1002, with its trailing "/"
  std::string m_strPresTitle;     // 1007
  std::string m_strTemplatePath;  // 1008
  std::string m_strSlideTitle;    // 1003
  std::string m_strDuration;      // 1004
  std::string m_strNotes;         // 1027
  std::string m_strSwfPath;       // 1006

 private:
  void RefreshMembers();
  void RefreshControls();
  void LoadPreviewMovie();
  bool LoadSlidesXml();
  void LoadPreviewSettings(bool useTemplateTitle);
  void FillSlideList(int index);
  void JumpPreviewToSlide(int index);
  void StoreCurrentSlide();
  void EnableEditing(bool enable);
  bool HasSlide(int index) const { return index >= 0 && index < static_cast<int>(m_list.slides.size()); }

  CCustomPresentationView& m_view;
  CPresentationPreview& m_preview;
  CPresentationFiles m_ownFiles;
  CPresentationFiles* m_files = &m_ownFiles;
  std::string m_strProgramFolder;
  bool m_refreshing = false;

  tavelo::SlideList m_list;  // the slide records and the presentation title as last read
  bool m_listLoaded = false;
  int m_current = 0;
  tavelo::PlayerSettings m_previewSettings;
};
