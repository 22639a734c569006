// A stand-in for the presentation editing dialog's window: controls as texts, the list box, the
// messages, pickers and preview variables recorded. Typing and clicking call the dialog's handlers
// as the window would.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/CustomPresentationDlg.h"

class FakePresentationWindow : public CCustomPresentationView, public CPresentationPreview {
 public:
  explicit FakePresentationWindow(const std::string& programFolder) : dlg(*this, *this, programFolder) {}

  CCustomPresentationDlg dlg;
  std::map<int, std::string> text;  // the bound text controls by id
  std::vector<std::string> titles;  // the list box
  int selection = -1;
  std::map<int, bool> enabled;
  std::vector<std::string> messages;
  std::vector<std::string> pickerAsked;
  std::optional<std::string> picked;
  std::vector<std::string> preview;  // "movie <path>" and "<name>=<value>", in order
  int ended = 0;                     // the result EndDialog was given
  int refreshes = 0;
  // A window whose controls report the changes a refresh makes (as the framework's edits do).
  bool notifyOnRefresh = true;

  // The user's own edits and clicks.
  void Type(int id, const std::string& value) {
    text[id] = value;
    if (id == cpd::kSlideTitle) dlg.OnChangeSlideTitle();
    if (id == cpd::kPresTitle) dlg.OnChangePresentationTitle();
  }
  void Select(int index) {
    selection = index;
    dlg.OnSelectSlide();
  }
  bool Enabled(int id) const {
    auto it = enabled.find(id);
    return it == enabled.end() || it->second;
  }

  void UpdateData(bool save) override {
    std::string* members[] = {&dlg.m_strFolder,   &dlg.m_strPresTitle, &dlg.m_strTemplatePath, &dlg.m_strSlideTitle,
                              &dlg.m_strDuration, &dlg.m_strNotes,     &dlg.m_strSwfPath};
    const int ids[] = {cpd::kFolder,   cpd::kPresTitle, cpd::kTemplatePath, cpd::kSlideTitle,
                       cpd::kDuration, cpd::kNotes,     cpd::kSwfPath};
    if (save) {
      for (int i = 0; i < 7; ++i) *members[i] = text[ids[i]];
      return;
    }
    ++refreshes;
    for (int i = 0; i < 7; ++i) {
      const bool changed = text[ids[i]] != *members[i];
      text[ids[i]] = *members[i];
      if (changed && notifyOnRefresh && ids[i] == cpd::kSlideTitle) dlg.OnChangeSlideTitle();
      if (changed && notifyOnRefresh && ids[i] == cpd::kPresTitle) dlg.OnChangePresentationTitle();
    }
  }
  void EnableControl(int id, bool enable) override { enabled[id] = enable; }
  void SetSlideTitles(const std::vector<std::string>& t) override {
    titles = t;
    selection = -1;
  }
  void SetSlideSelection(int index) override { selection = index; }
  int GetSlideSelection() override { return selection; }
  void MessageBox(const std::string& message) override { messages.push_back(message); }
  std::optional<std::string> PickFile(const std::string& filterName, const std::string& pattern,
                                      const std::string& title, const std::string& initial) override {
    pickerAsked.push_back(filterName + "|" + pattern + "|" + title + "|" + initial);
    return picked;
  }
  void EndDialog(int result) override { ended = result; }
  void SetMovie(const std::string& path) override { preview.push_back("movie " + path); }
  void SetVariable(const std::string& name, const std::string& value) override {
    preview.push_back(name + "=" + value);
  }
};
