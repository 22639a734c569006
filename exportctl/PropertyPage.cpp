/*
 * Property page that edits the control's PPTdirectory through a text box and a folder-browse
 * button, with helpers for folder texts. A selection change reads the value from the first
 * selected object. Applying writes it back and clears the changed flag only when that write
 * succeeds.
 */
#include "PropertyPage.h"

#include <sys/stat.h>

#include <filesystem>

std::string stripTrailingBackslash(const std::string& text) {
  // Texts of two characters or fewer give "", and only one trailing "/" is removed.
  if (text.size() <= 2) return "";
  if (text.back() == '/') return text.substr(0, text.size() - 1);
  return text;
}

std::string browseForFolder(const FolderPicker& picker, const std::string& title) {
  if (!picker) return "";
  std::string folder = picker(title);
  // Anything from the first NUL character on is dropped.
  folder = folder.substr(0, folder.find('\0'));
  // A lone "/" is kept.
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

bool makeFolder(const std::string& path) { return !path.empty() && ::mkdir(path.c_str(), 0777) == 0; }

bool folderExists(const std::string& path) {
  std::error_code ec;
  // The error_code form makes a failing check answer false instead of throwing.
  return !path.empty() && std::filesystem::is_directory(path, ec);
}

const std::vector<CPPTPropertyPage::Place>& CPPTPropertyPage::Controls() {
  static const std::vector<Place> places = {
      {"lblPPTdirectory", "PPTdirectory:", 90, 120, 2700, 240},
      {"txtPPTdirectory", "", 90, 370, 2700, 330},
      {"cmdSelectDir", "SelectDir", 3120, 360, 855, 375},
  };
  return places;
}

void CPPTPropertyPage::OnChangePPTdirectory(const std::string& text) {
  txtPPTdirectory = text;
  changed = true;
}

void CPPTPropertyPage::OnClickSelectDir() {
  const std::string folder = browseForFolder(m_picker, "Select your directory");
  // A cancelled or empty pick leaves the text and the changed flag as they were.
  if (!folder.empty()) OnChangePPTdirectory(folder);
}

void CPPTPropertyPage::OnSelectionChanged(const std::vector<CDispatchObject*>& selected) {
  if (selected.empty() || !selected.front()) return;
  const DISPID id = selected.front()->GetIDOfName("PPTdirectory");
  if (id < 0) return;
  try {
    DispArgs none;
    txtPPTdirectory = selected.front()->Invoke(id, none).AsText();
  } catch (const CDispatchException&) {
  }
}

void CPPTPropertyPage::OnApplyChanges(const std::vector<CDispatchObject*>& selected) {
  if (selected.empty() || !selected.front()) return;
  const DISPID id = selected.front()->GetIDOfName("PPTdirectory");
  if (id < 0) return;
  try {
    DispArgs args{CVariant::Text(txtPPTdirectory)};
    selected.front()->Invoke(id, args);
    // Reached only when Invoke returns, so a failed write keeps changed set for a later apply.
    changed = false;
  } catch (const CDispatchException&) {
  }
}
