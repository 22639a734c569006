#pragma once

#include "support/TestFiles.h"

namespace testfiles {

inline std::string Golden(const std::string& name) {
  return ReadAll(std::string(TAVELO_SOURCE_DIR) + "/tests/app/golden/" + name);
}

// A fresh folder under the test binary folder, with a trailing separator.
inline std::string FreshFolder(const std::string& name) { return FreshFolder("app_files", name).string() + "/"; }

}  // namespace testfiles
