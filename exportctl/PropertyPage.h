// The control's design-time property page PPT (a text box for "PPTdirectory" and a SelectDir
// button) as logic without widgets, and the module's folder helpers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"

inline constexpr char kPPTClassId[] = "{8B5793A4-C59D-4FE8-9DBE-FC0FFFC71C89}";

// "" when the text has two characters or fewer; else without one trailing "/".
std::string stripTrailingBackslash(const std::string& text);

// The folder picker the module's browser runs: title in, the chosen folder out ("" when cancelled).
using FolderPicker = std::function<std::string(const std::string& title)>;
// The picked folder without a trailing "/" when longer than one character, cut at its first NUL;
// "" when cancelled or when there is no picker.
std::string browseForFolder(const FolderPicker& picker, const std::string& title);

bool makeFolder(const std::string& path);
bool folderExists(const std::string& path);

class CPPTPropertyPage : public CDispatchObject {
 public:
  // Layout of the page in twips, for a view to place its widgets.
  struct Place {
    const char* name;
    const char* caption;
    int x, y, width, height;
  };
  static constexpr int kWidth = 5925, kHeight = 3495;
  static const std::vector<Place>& Controls();

  explicit CPPTPropertyPage(FolderPicker picker = {}) : m_picker(std::move(picker)) {}

  std::string txtPPTdirectory;
  bool changed = false;

  void OnChangePPTdirectory(const std::string& text);
  void OnClickSelectDir();
  // The selected controls, the first one counting. Their "PPTdirectory" property is read or
  // written by name; a control without it leaves the page as it was.
  void OnSelectionChanged(const std::vector<CDispatchObject*>& selected);
  void OnApplyChanges(const std::vector<CDispatchObject*>& selected);

 private:
  FolderPicker m_picker;
};
