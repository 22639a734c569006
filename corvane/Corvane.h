// Our stand-in for the maker's Corvane control: file-exists test, file name, folder creation,
// file copy, the host's path and the support action, by dispatch identifier.
#pragma once

#include <string>

#include "platform/Component.h"

inline constexpr char kCorvaneClassId[] = "{DCAA4F0E-80CB-4E06-861E-2E9FB34EB902}";
inline constexpr char kCorvaneProgId[] = "Tavelo.Corvane";

namespace corvane {
inline constexpr DISPID kFileName = 32;
inline constexpr DISPID kFileExists = 33;
inline constexpr DISPID kCreateFolder = 35;
inline constexpr DISPID kCopyFile = 36;
inline constexpr DISPID kSetHostPath = 38;
inline constexpr DISPID kSupport = 39;

// 1 when the path names a file (links followed), else 0.
int FileExists(const std::string& path);
// The name after the last "/".
std::string FileName(const std::string& path);
// Creates every missing level; throws when the folder does not exist afterwards.
void CreateFolder(const std::string& folder);
// Copies source to destinationStem + the source's extension, replacing what was there (a link
// planted there is replaced, never written through); answers the new path. Throws on failure.
std::string CopyWithExtension(const std::string& source, const std::string& destinationStem);
}  // namespace corvane

class CCorvaneControl : public CDispatchObject {
 public:
  CCorvaneControl();
  const std::string& HostPath() const { return m_hostPath; }

 private:
  std::string m_hostPath;
};
