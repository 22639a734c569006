#pragma once

#include "support/TestFiles.h"

namespace testfiles {

inline std::string Golden(const std::string& name) {
  return ReadAll(std::string(TAVELO_SOURCE_DIR) + "/tests/documents/golden/" + name);
}

// A fresh folder under the test binary folder, with a trailing separator.
inline std::string FreshFolder(const std::string& name) { return FreshFolder("document_files", name).string() + "/"; }

}  // namespace testfiles
