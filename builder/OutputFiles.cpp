/*
 * Cleans and measures output folders with std::filesystem through error codes, so a missing or
 * unreadable entry ends a loop or is skipped instead of throwing. Paths are built by plain
 * concatenation, so every folder argument must end with "/". Names are compared case-folded. The
 * classifiers BuiltFile, Temporary, PictureMovie and ExportedFile decide, one name at a time, what
 * RemoveConversionFiles treats as a conversion's own in the top folder and in its Images, Sounds
 * and Video folders.
 */
#include "builder/OutputFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/FileSystem.h"


namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
  // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values,
  // which would be undefined behaviour.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

void DeleteFilesByExtension(const std::string& folder, const std::string& extension) {
  std::error_code ec;
  const std::string wanted = "." + Lower(extension);
  // A folder that cannot be opened, or a failed step, sets ec and ends the loop quietly: a missing
  // folder deletes nothing.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    if (Lower(it->path().extension().string()) == wanted) {
      std::error_code removeError;
      // A file that cannot be removed is left in place without a report.
      fs::remove(it->path(), removeError);
    }
  }
}

std::string FindStructureXml(const std::string& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    // The first match is returned, in the file's own letter case: "Structure.XML" gives folder +
    // "Structure.XML".
    if (Lower(it->path().filename().string()) == "structure.xml" && it->is_regular_file(ec))
      return folder + it->path().filename().string();
  }
  return "";
}

void DeleteStructureXml(const std::string& outputFolder) {
  const std::string path = FindStructureXml(outputFolder);
  std::error_code ec;
  if (!path.empty()) fs::remove(path, ec);
}

uint64_t FileSize(const std::string& path) {
  // A path ending in "." (such as "Images/.") names a folder entry rather than a file, so it
  // counts as 0 without a look at the disk.
  if (path.empty() || path.back() == '.') return 0;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return 0;
  uint64_t size = fs::file_size(path, ec);
  return ec ? 0 : size;
}

uint64_t OutputSize(const std::string& outputFolder) {
  uint64_t total = 0;
  // Only these four levels are summed; folders below them are not entered.
  for (const char* sub : {"", "Sounds/", "Images/", "Video/"}) {
    std::error_code ec;
    for (fs::directory_iterator it(outputFolder + sub, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->is_regular_file(ec)) total += FileSize(it->path().string());
    }
  }
  return total;
}

namespace {

// `name` is `stem`, one or more digits, then `tail` (letter case of the stem ignored).
bool Numbered(std::string_view name, std::string_view stem, std::string_view tail) {
  // At least one digit is required: "Slide.swf" with stem "Slide" and tail ".swf" has 9
  // characters, exactly 5 + 4, so it is rejected.
  if (name.size() <= stem.size() + tail.size()) return false;
  if (Lower(std::string(name.substr(0, stem.size()))) != Lower(std::string(stem))) return false;
  if (name.substr(name.size() - tail.size()) != tail) return false;
  const std::string_view digits = name.substr(stem.size(), name.size() - stem.size() - tail.size());
  // "Slide12.swf" leaves the digits "12" and matches; "Slide1a.swf" leaves "1a" and does not. The
  // tail is compared with its letter case.
  return std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); });
}

// A temporary file of the office ("lu" and letters and digits, ".tmp"), of the MP3 step, or ours.
bool Temporary(std::string_view name) {
  if (name.rfind(kTemporaryPrefix, 0) == 0 || name.rfind(".sound.mp3.", 0) == 0) return true;
  // The shortest match is 7 characters, "lu", one letter or digit and ".tmp": in "luA1.tmp" the
  // middle "A1" is checked.
  if (name.size() < 7 || name.rfind("lu", 0) != 0 || name.substr(name.size() - 4) != ".tmp") return false;
  const std::string_view middle = name.substr(2, name.size() - 6);
  return std::all_of(middle.begin(), middle.end(), [](unsigned char c) { return std::isalnum(c); });
}

bool BuiltFile(std::string_view name) {
  // Because the stem's case is ignored, "slide3.swf" counts as well. "SlideMaster2.swf" fails the
  // stem "Slide", since "Master2" is not all digits, but matches "SlideMaster".
  for (const char* stem : {"Slide", "SlideMaster", "TitleMaster", "Background"})
    if (Numbered(name, stem, ".swf")) return true;
  const std::string lower = Lower(std::string(name));
  return Numbered(name, "movie", ".txt") || lower == "script.txt" || lower == "titlemasterscript.txt" ||
         lower == "slides.xml" || lower == "tavelo.tmp" || Lower(fs::path(lower).extension().string()) == ".$wf" ||
         Temporary(name);
}

// A movie the builder made of a picture of the Images folder: the picture's name and ".swf".
bool PictureMovie(std::string_view name) {
  const std::string lower = Lower(std::string(name));
  for (const std::string_view tail : {".jpg.swf", ".jpeg.swf", ".png.swf"})
    if (lower.size() > tail.size() && lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0) return true;
  return false;
}

bool ExportedFile(std::string_view folder, std::string_view name) {
  const std::string lower = Lower(std::string(name));
  if (folder.empty()) return lower == "structure.xml" || lower == "log.txt";
  if (Temporary(name)) return true;
  if (folder == "Images/")
    return Numbered(name, "imag", ".jpg") || Numbered(name, "template", ".jpg") ||
           Numbered(name, "imagTmp", ".jpg") || Numbered(name, "image", ".jpg") || Numbered(name, "master", ".jpg");
  if (folder == "Sounds/") return Numbered(name, "sound", ".wav") || Numbered(name, "sound", ".mp3");
  // Video<N> with the movie's own extension, and its page.
  const std::size_t dot = name.find('.');
  // Only the part before the first dot is tested: in "Video3.avi.html" it is "Video3", which
  // matches. A name with no dot does not match.
  return dot != std::string_view::npos && Numbered(name.substr(0, dot), "Video", "");
}

}  // namespace

std::vector<std::string> RemoveConversionFiles(const std::string& outputFolder, bool exported) {
  std::vector<std::string> kept;
  for (const char* sub : {"", "Images/", "Sounds/", "Video/"}) {
    std::error_code ec;
    const std::string folder = outputFolder + sub;
    // A link planted at a media folder is no folder of ours: not looked into.
    if (*sub && !fs::is_directory(fs::symlink_status(folder.substr(0, folder.size() - 1), ec))) continue;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      std::error_code kind;
      // Real subfolders are passed over. A link to a folder is not, so it is judged by its name,
      // and removing it removes only the link.
      if (it->is_directory(kind) && !it->is_symlink(kind)) continue;
      // Each rule depends on the folder: built files in the top folder only, temporary files in
      // the media folders, picture movies only in Images, and export output only when exported is
      // set.
      const bool ours = (*sub == '\0' && BuiltFile(name)) || (*sub != '\0' && Temporary(name)) ||
                        (std::string_view(sub) == "Images/" && PictureMovie(name)) ||
                        (exported && ExportedFile(sub, name));
      std::error_code removeError;
      // remove answers false both when the file had already vanished (no error) and when removal
      // failed; only the second case is reported back as kept.
      if (ours && !fs::remove(it->path(), removeError) && removeError) kept.push_back(it->path().string());
    }
  }
  return kept;
}
