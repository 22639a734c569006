#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testfiles {

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string Golden(const std::string& name) {
  return ReadAll(std::string(TAVELO_SOURCE_DIR) + "/tests/app/golden/" + name);
}

// A fresh folder under the test binary folder, with a trailing separator.
inline std::string FreshFolder(const std::string& name) {
  const std::filesystem::path p = std::filesystem::path(TAVELO_TEST_BINARY_DIR) / "app_files" / name;
  std::filesystem::remove_all(p);
  std::filesystem::create_directories(p);
  return p.string() + "/";
}

}  // namespace testfiles
