#include "ConversionDriver.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include <pugixml.hpp>

#include "exportctl/ExportFolder.h"
#include "platform/FileSystem.h"
#include "player/PresentationServer.h"
#include "OutputFiles.h"
#include "documents/PlayerSettings.h"
#include "exportctl/StructureDocument.h"
#include "StructureWalk.h"
#include "WalkerValues.h"

namespace fs = std::filesystem;
namespace folder = tavelo::exportfolder;

namespace {

const char kErrorsOccurred[] = "Errors occurred. Please contact Tavelo support.";
using builder::CannotCreateMessage;

// The structure file of a folder, whatever the letter case of its name; the usual name when
// there is none.
std::string FindStructureFile(const std::string& outputFolder, const char* usualName) {
  const std::string found = FindStructureXml(outputFolder);
  return found.empty() ? outputFolder + usualName : found;
}

// The size of a file, 0 when there is none: where the export control's log stood before a call.
std::uintmax_t SizeOrZero(const std::string& path) {
  std::error_code ec;
  const std::uintmax_t size = fs::file_size(path, ec);
  return ec ? 0 : size;
}

// The lines a log gained past offset, without blank ones; at most a few kilobytes of them.
std::vector<std::string> LinesAddedTo(const std::string& path, std::uintmax_t offset) {
  std::vector<std::string> lines;
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(path, ec))) return lines;
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(offset));
  std::string text(4096, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (!line.empty()) lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Why nothing can be written in a folder, as one line; "" when a file can be made there.
std::string UnwritableFolderCause(const std::string& folder) {
  std::string probe = WithTrailingSlash(folder) + ".tavelo-write-XXXXXX";
  const int fd = ::mkstemp(probe.data());
  if (fd >= 0) {
    ::close(fd);
    ::unlink(probe.c_str());
    return "";
  }
  return "The destination folder '" + folder + "' cannot be written to: " + std::strerror(errno) + "\n";
}

}  // namespace

bool IsPresentationFileName(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".ppt" || ext == ".pptx" || ext == ".odp";
}

std::string ForwardingPageText(const std::string& baseName) {
  const std::string target = tavelo::player::UrlPathEscape(baseName) + "/index.html";
  return "<HTML><HEAD><TITLE>Presentation</TITLE></HEAD><BODY bgcolor='#000000' leftmargin='0' topmargin='0' "
         "marginwidth='0'><A HREF='" + target + "'></A><script>document.location='" + target +
         "';</script></BODY></HTML>";
}

CConversionDriver::CConversionDriver(CConversionPort& port, CExportControlPort& exportControl)
    : m_strProgramFolder(ProgramFolder()),
      m_compileScript(builder::CompileScript),
      m_writeFile([](const std::string& path, std::string_view bytes) { return ReplaceFileContent(path, bytes); }),
      m_copyFile(CopyFileReplacing),
      m_port(port),
      m_exportControl(exportControl) {}

void CConversionDriver::OnConvert() {
  if (!m_bBatchMode) {
    Convert();
    return;
  }
  std::vector<fs::path> files;
  std::error_code ec;
  for (fs::directory_iterator it(m_strSourceFolder, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec) && IsPresentationFileName(it->path().string())) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  m_failedConversions = 0;
  for (const auto& file : files) {
    m_strSourceFile = file.string();
    Convert();
    if (m_outcome != Outcome::Succeeded) ++m_failedConversions;
  }
  m_port.ShowMessage("Conversions successfully completed.");
}

void CConversionDriver::Stop(Outcome outcome, const std::string& message, bool showInFolderRun,
                             const std::string& cause) {
  m_failureCause = cause;
  if (!message.empty() && (showInFolderRun || !m_bBatchMode)) m_port.ShowFailure(cause, message);
  m_outcome = outcome;
}

namespace {

// What stands at a path that is no regular file, for a message: "a folder", "a pipe" ...
std::string KindOf(const fs::file_status& status) {
  switch (status.type()) {
    case fs::file_type::directory:
      return "a folder";
    case fs::file_type::fifo:
      return "a pipe";
    case fs::file_type::socket:
      return "a socket";
    case fs::file_type::block:
    case fs::file_type::character:
      return "a device";
    default:
      return "not a file";
  }
}

const char kStructureMissing[] =
    "' does not exist. Possible causes:\n1. PowerPoint failed to initialize.\n2. Exporting XML structure from "
    "PowerPoint presentation failed.\n3. You do not have the proper rights for that file. Please contact your "
    "system administrator.\n4. File does not exist.\n\nPlease retry conversion process. If the problem persists, "
    "please contact Tavelo support.";

}  // namespace

void CConversionDriver::Convert() {
  m_port.SetProgressPosition(0);
  m_outcome = Outcome::NotRun;
  m_failureCause.clear();
  m_failedCompiles.clear();
  m_failedSounds.clear();
  m_encodedSounds.clear();
  const bool exportedFolderMode = !m_strCommandLine.empty();
  std::string structurePath;
  std::string baseName;
  std::string pageFolder;  // where the forwarding page goes: beside the output folder

  // A conversion that does not succeed leaves nothing behind that it made: the levels of the
  // destination it created (while empty), and, once it holds the output folder, the output folder,
  // the forwarding page and the control's log beside them. A run refused because another holds the
  // folder removes nothing of that other run.
  using Made = MadePath;
  std::vector<std::string> madeDestination;
  std::vector<Made> made;
  FolderLock lock;
  struct RemoveOnFailure {
    CConversionDriver& driver;
    std::vector<std::string>& destination;
    std::vector<Made>& made;
    ~RemoveOnFailure() {
      if (driver.m_outcome == Outcome::Succeeded) return;
      std::error_code ec;
      for (const Made& m : made)
        if (!m.existed) fs::remove_all(m.path, ec);
      for (auto it = destination.rbegin(); it != destination.rend(); ++it) fs::remove(*it, ec);
    }
  } removeOnFailure{*this, madeDestination, made};
  const auto existed = [](const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
  };

  if (exportedFolderMode) {
    m_outputFolder = WithTrailingSlash(m_strCommandLine);
    // The page takes the folder's own name and lies beside it, as in the normal mode. The folder
    // is made absolute first: "Demo" or "." name no folder above them.
    std::error_code ec;
    fs::path outputPath = fs::absolute(fs::path(m_outputFolder), ec).lexically_normal();
    if (!outputPath.has_filename()) outputPath = outputPath.parent_path();
    baseName = outputPath.filename().string();
    pageFolder = WithTrailingSlash(outputPath.parent_path().string());
    // Another conversion of this folder at the same time is refused; a missing folder is left to
    // the structure's absence to tell.
    if (fs::is_directory(m_outputFolder, ec) && !HoldOutputFolder(lock, made)) return;
    RemoveConversionFiles(m_outputFolder, false);
    structurePath = FindStructureFile(m_outputFolder, folder::kExportedStructureFileName);
  } else {
    if (m_strSourceFile.empty()) return Stop(Outcome::Stopped, "Select PowerPoint file");
    const std::string destinationProblem = CreateFolderPath(m_strDestination, &madeDestination);
    if (!destinationProblem.empty())
      return Stop(Outcome::Stopped, "Incorrect directory", true,
                  "The destination folder '" + m_strDestination + "' cannot be created: " + destinationProblem + ".");
    std::error_code ec;
    const fs::file_status source = fs::status(m_strSourceFile, ec);
    if (!fs::is_regular_file(source))
      return Stop(Outcome::Stopped, "Selected file '" + m_strSourceFile + "' does not exist.", true,
                  fs::exists(source) ? "'" + m_strSourceFile + "' is " + KindOf(source) + ", not a presentation file."
                                     : "");
    m_strDestination = WithTrailingSlash(m_strDestination);
    baseName = folder::PresentationBaseName(m_strSourceFile);
    m_outputFolder = folder::ExportFolderPath(m_strDestination, m_strSourceFile);
    pageFolder = m_strDestination;
    if (!m_bBatchMode && fs::is_directory(m_outputFolder, ec)) {
      const std::string question =
          "Directory '" + m_outputFolder +
          "' already exist. \nAll files within this directory will be deleted. Are you sure you want to proceed? "
          "\n\nNote: This situation may be possible if you are trying to convert a presentation that has been "
          "previously selected.\nClick OK to delete the previous convertion.";
      if (!m_port.AskYesNo(question)) return Stop(Outcome::Stopped, "");
    }
    m_strStatus = "Converting... Please wait.";
    m_port.SetStatusText(m_strStatus);
    m_port.EnableConvertButtons(false);
    structurePath = m_outputFolder + folder::kStructureFileName;
    if (!HoldOutputFolder(lock, made)) {
      m_port.EnableConvertButtons(true);
      return;
    }
    for (const std::string& path : {pageFolder + baseName + ".html", m_strDestination + folder::kLogFileName})
      made.push_back({path, existed(path)});
    // What an earlier conversion wrote goes; the user's own files stay.
    RemoveConversionFiles(m_outputFolder, !m_bSkipConverting);
  }

  // The default slide duration, read in every mode.
  m_slideDuration = tavelo::ReadSlideDuration(m_strProgramFolder + tavelo::kInterfaceFileName);

  if (!exportedFolderMode && !m_bSkipConverting) {
    // What the control logs during its calls says why a presentation could not be converted when
    // the control itself cannot tell.
    const std::string logs[] = {m_strDestination + folder::kLogFileName, m_outputFolder + folder::kLogFileName};
    const std::uintmax_t logSizes[] = {SizeOrZero(logs[0]), SizeOrZero(logs[1])};
    const auto failed = [&](const std::string& message) {
      std::string cause = m_exportControl.exportNotes();
      if (cause.empty())
        for (int k = 0; k < 2; ++k)
          for (const std::string& line : LinesAddedTo(logs[k], logSizes[k])) cause += (cause.empty() ? "" : "; ") + line;
      // Nothing logged: what keeps the control from writing in the destination, if anything does.
      if (cause.empty()) cause = UnwritableFolderCause(m_strDestination);
      Stop(Outcome::Failed, message, false,
           "The presentation '" + m_strSourceFile + "' could not be converted" + (cause.empty() ? "." : ": " + cause));
      m_port.EnableConvertButtons(true);
    };
    std::string source = m_strSourceFile;
    std::string destination = m_strDestination;
    std::string templateType = m_bTemplatesToImages ? "true" : "false";
    std::string step;
    try {
      step = "Could not initializate Powerpoint. \nMake sure that you have PowerPoint installed on your computer and "
             "Tavelo is well installed";
      m_exportControl.initPowerPoint(destination);
      step = "Could not open selected presentation.\nMake sure that you have PowerPoint installed on your computer "
             "and Tavelo is well installed";
      m_exportControl.openPresentation(source);
      step = "Could not export XML file generated from selected PowerPoint file.";
      m_exportControl.exportXML(source, destination, templateType);
      step = "Error while tring to close presentation.";
      m_exportControl.closePresentation();
      m_exportControl.quitPowerPoint();
    } catch (const std::exception&) {
      return failed(step);
    }
    // Exactly the file this export wrote: an earlier one in another letter case was removed above
    // and is never read in its place.
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(structurePath, ec)))
      return failed("XML file '" + structurePath + kStructureMissing);
    // What the export had to change to go through (groups nested too deep ...) is said.
    const std::string notice = m_exportControl.exportNotes();
    if (!notice.empty() && !m_bBatchMode) m_port.ShowMessage(notice);
  }

  if (!LoadAndWalk(structurePath)) {
    m_port.EnableConvertButtons(true);
    return;
  }
  if (!WriteFiles(baseName, pageFolder)) {
    m_port.EnableConvertButtons(true);
    return;
  }
  if (!CopyPlayerFiles()) {
    m_port.EnableConvertButtons(true);
    return;
  }
  m_strStatus.clear();
  m_port.SetStatusText(m_strStatus);
  m_port.EnableConvertButtons(true);
  m_outcome = Outcome::Succeeded;

  CleanUp();

  if (!m_bBatchMode) {
    if (!m_failedCompiles.empty()) {
      std::string text = "The script of these movies did not compile; they show nothing:";
      for (const auto& name : m_failedCompiles) text += "\n" + name;
      m_port.ShowMessage(text);
    }
    if (!m_failedSounds.empty()) {
      std::string text = "These sounds could not be converted to MP3; their slides play without them:";
      for (const auto& sound : m_failedSounds) text += "\n" + sound;
      m_port.ShowMessage(text);
    }
    if (!m_uncompressedMovies.empty()) {
      std::string text = "These movies could not be compressed and were kept uncompressed:";
      for (const auto& name : m_uncompressedMovies) text += "\n" + name;
      m_port.ShowMessage(text);
    }
    const std::string flashSize = std::to_string(OutputSize(m_outputFolder));
    std::string report =
        exportedFolderMode
            ? "Conversion successfully completed. \nPresentation Flash size: " + flashSize + " bytes."
            : "Conversion successfully completed.\nPresentation PowerPoint size: " +
                  std::to_string(FileSize(m_strSourceFile)) + " bytes.\nPresentation Flash size: " + flashSize +
                  " bytes.";
    report += m_bCreateExecutable ? "\n\nDo you want to run the executable presentation now?"
                                  : "\n\nDo you want to run the web presentation now?";
    if (m_port.AskYesNo(report))
      m_port.OpenPresentation(m_outputFolder + (m_bCreateExecutable ? "TaveloPresentation" : "index.html"));
    if (exportedFolderMode) m_port.CloseProgram();
  }
  m_port.SetProgressPosition(0);
}

bool CConversionDriver::HoldOutputFolder(FolderLock& lock, std::vector<MadePath>& made) {
  bool madeFolder = false;
  std::string error;
  switch (lock.Acquire(m_outputFolder, madeFolder, error)) {
    case FolderLock::Result::Held:
      made.insert(made.begin(), {m_outputFolder, !madeFolder});
      return true;
    case FolderLock::Result::Busy:
      Stop(Outcome::Stopped, "Another conversion is writing into '" + m_outputFolder +
                                 "'; this one was not started. Try again when it has finished.");
      return false;
    case FolderLock::Result::Failed:
      break;
  }
  // The Parts' word for an output that could not be written is the missing structure.
  Stop(Outcome::Failed, "XML file '" + m_outputFolder + folder::kStructureFileName + kStructureMissing, true,
       "The output folder '" + m_outputFolder + "' cannot be created: " + error + ".");
  return false;
}

bool CConversionDriver::LoadAndWalk(const std::string& structurePath) {
  pugi::xml_document document;
  if (!tavelo::structure::LoadStructure(structurePath, document)) {
    m_outcome = Outcome::Failed;  // the dialog shows nothing here; the outcome tells the console
    return false;
  }
  builder::WalkSettings settings;
  settings.outputFolder = m_outputFolder;
  settings.slideDuration = m_slideDuration;
  settings.exportedFolderMode = !m_strCommandLine.empty();
  settings.totalSlides = g_nTotalSlides;
  settings.port = &m_port;
  settings.compileScript = m_compileScript;
  settings.writeFile = m_writeFile;
  settings.mp3Duration = [this](std::string& fileName) { return m_exportControl.mp3Duration(fileName); };
  const builder::WalkResult walk = builder::WalkStructure(document.document_element(), settings);
  if (!walk.ok) {
    // A failure with words of its own (a full disk, a structure too large) says them too.
    Stop(Outcome::Failed, kErrorsOccurred, true, walk.error);
    return false;
  }
  for (const builder::WrittenMovie& movie : walk.movies)
    if (!movie.compiled) m_failedCompiles.push_back(movie.fileName);
  m_slidesXml = walk.slidesXml;
  m_uncompressedMovies = walk.uncompressedMovies;
  m_failedSounds = walk.failedSounds;
  m_encodedSounds = walk.encodedSounds;
  m_slideCount = walk.slideCount;
  return true;
}

bool CConversionDriver::WriteFiles(const std::string& baseName, const std::string& pageFolder) {
  const std::string slidesPath = m_outputFolder + "slides.xml";
  std::string error = m_writeFile(slidesPath, m_slidesXml);
  if (!error.empty()) {
    Stop(Outcome::Failed, CannotCreateMessage(slidesPath, error));
    return false;
  }
  const std::string pagePath = pageFolder + baseName + ".html";
  error = m_writeFile(pagePath, ForwardingPageText(baseName));
  if (!error.empty()) {
    Stop(Outcome::Failed, CannotCreateMessage(pagePath, error));
    return false;
  }
  const std::string programSettings = m_strProgramFolder + tavelo::kInterfaceFileName;
  std::error_code ec;
  if (!fs::exists(programSettings, ec) &&
      !m_writeFile(programSettings, std::string(tavelo::kDefaultInterfaceXml)).empty()) {
    // The program folder is often not writable: the output folder gets the default directly.
    const std::string outputSettings = m_outputFolder + tavelo::kInterfaceFileName;
    error = m_writeFile(outputSettings, std::string(tavelo::kDefaultInterfaceXml));
    if (!error.empty()) {
      Stop(Outcome::Failed, CannotCreateMessage(outputSettings, error));
      return false;
    }
  }
  return true;
}

bool CConversionDriver::CopyPlayerFiles() {
  std::vector<std::string> names = {tavelo::kInterfaceFileName, "main.swf", "index.html"};
  if (m_bCreateExecutable) names.push_back("TaveloPresentation");
  std::error_code ec;
  // A missing player file is not reported; one that cannot be copied is.
  for (const auto& name : names) {
    if (!fs::exists(m_strProgramFolder + name, ec)) continue;
    const std::string error = m_copyFile(m_strProgramFolder + name, m_outputFolder + name);
    if (!error.empty()) {
      Stop(Outcome::Failed, CannotCreateMessage(m_outputFolder + name, error));
      return false;
    }
  }
  // The emulator that index.html loads and the fonts the player draws with travel with the
  // player, into real folders.
  for (const char* folder : {"ruffle", "fonts"}) {
    if (!fs::is_directory(m_strProgramFolder + folder, ec)) continue;
    std::string failedPath;
    const std::string error = CopyFolderReplacing(m_strProgramFolder + folder, m_outputFolder + folder, failedPath);
    if (!error.empty()) {
      Stop(Outcome::Failed, CannotCreateMessage(failedPath, error));
      return false;
    }
  }
  return true;
}

void CConversionDriver::CleanUp() {
  // Only what this conversion wrote: the script dumps and the export control's log.
  std::error_code ec;
  std::vector<std::string> names = {"Script.txt", "TitleMasterScript.txt", folder::kLogFileName};
  for (int k = 1; k <= m_slideCount; ++k) names.push_back("movie" + std::to_string(k) + ".txt");
  for (const auto& name : names) fs::remove(m_outputFolder + name, ec);
  // A WAV goes only where its MP3 file was written; the walk encodes only the Sounds folder's own.
  for (const auto& sound : m_encodedSounds) fs::remove(sound, ec);
  DeleteStructureXml(m_outputFolder);
}
