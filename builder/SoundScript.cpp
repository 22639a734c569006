// Sound elements: the player is given MP3 files only, so a WAV sound becomes an MP3 file beside it;
// the MP3's duration becomes the slide's, and one statement has the slide play it.
#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "PresentationBuilder.h"
#include "ScriptText.h"
#include "exportctl/StructureSchema.h"
#include "WalkerValues.h"

namespace fs = std::filesystem;
using builder::EscapeScriptText;
using namespace tavelo::structure;

namespace {

constexpr char kSoundsFolder[] = "Sounds";

// The texts one sound path gives. Separators are "/" (a "\" is taken as one too, as exported
// folders written elsewhere carry it).
struct SoundNames {
  std::string extension;  // the last three characters of the path
  std::string stem;       // the file name without its last extension
  std::string folder;     // up to and including the last separator

  explicit SoundNames(std::string_view path) {
    extension = std::string(path.size() < 3 ? path : path.substr(path.size() - 3));
    const std::size_t separator = path.find_last_of("/\\");
    const std::size_t nameStart = separator == std::string_view::npos ? 0 : separator + 1;
    folder = std::string(path.substr(0, nameStart));
    std::string_view name = path.substr(nameStart);
    const std::size_t point = name.rfind('.');
    stem = std::string(point == std::string_view::npos ? name : name.substr(0, point));
  }
};

// A file there, links followed; a folder or a device is no sound.
bool SoundFileExists(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

std::string EncoderProblem(int result) {
  switch (result) {
    case 1:
      return "the sound could not be encoded or the MP3 file could not be written";
    case -1:
      return "the sound file cannot be read or is of a kind that cannot be encoded";
    default:
      return "the MP3 encoder refused its settings (" + std::to_string(result) + ")";
  }
}

}  // namespace

void CPresentationBuilder::OnSound(pugi::xml_node node, const std::string& ownerPath, const std::string& objectIndex) {
  const std::string soundPath = Reference(node);
  if (!SoundFileExists(soundPath)) return;
  const SoundNames names(soundPath);
  // The player finds every sound in the output folder's Sounds folder, where the duration is read.
  const std::string durationPath = g_strOutputFolder + kSoundsFolder + "/" + names.stem + ".mp3";

  if (names.extension == "wav") {
    const std::string problem = EncodeBeside(soundPath, names.folder, names.stem);
    if (!problem.empty()) {
      // No statement for an MP3 file that is not there; the user hears of it at the end.
      m_result.failedSounds.push_back(soundPath + ": " + problem);
      return;
    }
    m_result.encodedSounds.push_back(soundPath);
  }

  std::string fileName = durationPath;
  m_strSoundDuration = m_mp3Duration(fileName);

  std::string name;
  builder::ReadNamedValues(node, {{kName, &name}});
  m_strScript += "_root.createSound('" + EscapeScriptText(ownerPath) + "','" + EscapeScriptText(name) + "'," +
                 objectIndex + ",'" + EscapeScriptText(std::string(kSoundsFolder) + "\\" + names.stem + ".mp3") +
                 "');\n";
}

std::string CPresentationBuilder::EncodeBeside(const std::string& soundPath, const std::string& folder,
                                               const std::string& stem) {
  // The structure names the file; only the output folder's own sounds are written beside, so a
  // structure cannot have MP3 files written anywhere else.
  std::error_code ec;
  const std::string soundsFolder = g_strOutputFolder + kSoundsFolder;
  if (folder.empty() || !fs::equivalent(fs::path(folder), fs::path(soundsFolder), ec))
    return "the sound lies outside the folder " + soundsFolder + "/";
  // Nor through a Sounds folder that is a link planted elsewhere.
  if (fs::is_symlink(fs::path(soundsFolder), ec)) return "the folder " + soundsFolder + " is a link";
  const std::string mp3Path = folder + stem + ".mp3";
  // Written under a new name and moved over the MP3 path when complete: a link planted there is
  // replaced, never written through, and an encoding cut short leaves no MP3 file behind.
  std::string temporary = folder + ".sound.mp3.XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return std::string("the MP3 file cannot be created: ") + std::strerror(errno);
  // As any new file would be: readable by whoever may read the folder's other files.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  close(fd);
  const int result = m_encodeSound(soundPath, temporary);
  if (result != 0) {
    std::remove(temporary.c_str());
    return EncoderProblem(result);
  }
  if (std::rename(temporary.c_str(), mp3Path.c_str()) != 0) {
    const std::string cause = std::strerror(errno);
    std::remove(temporary.c_str());
    return "the MP3 file cannot be written: " + cause;
  }
  return std::string();
}
