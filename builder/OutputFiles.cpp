#include "builder/OutputFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>


namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

}  // namespace

void DeleteFilesByExtension(const std::string& folder, const std::string& extension) {
  std::error_code ec;
  const std::string wanted = "." + Lower(extension);
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    if (Lower(it->path().extension().string()) == wanted) {
      std::error_code removeError;
      fs::remove(it->path(), removeError);
    }
  }
}

std::string FindStructureXml(const std::string& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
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
  if (path.empty() || path.back() == '.') return 0;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return 0;
  uint64_t size = fs::file_size(path, ec);
  return ec ? 0 : size;
}

uint64_t OutputSize(const std::string& outputFolder) {
  uint64_t total = 0;
  for (const char* sub : {"", "Sounds/", "Images/", "Video/"}) {
    std::error_code ec;
    for (fs::directory_iterator it(outputFolder + sub, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->is_regular_file(ec)) total += FileSize(it->path().string());
    }
  }
  return total;
}
