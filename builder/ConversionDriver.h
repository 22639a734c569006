// One whole conversion, as the CONVERT button runs it: checks, the export control's five calls,
// the walk of structure.xml, the last slide, slides.xml, the forwarding page, the player files,
// compression, clean-up and the final report. The dialog and the console front plug in through
// the two ports below.
#pragma once

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "BuilderPort.h"
#include "platform/FileSystem.h"
#include "StructureWalk.h"

// What the driver asks of the user interface besides status and progress.
class CConversionPort : public CBuilderPort {
 public:
  virtual void ShowMessage(const std::string& text) = 0;
  // A failure: its real cause, when one is known, as a line of its own before the usual message.
  virtual void ShowFailure(const std::string& cause, const std::string& message) {
    ShowMessage(cause.empty() ? message : cause + "\n\n" + message);
  }
  virtual bool AskYesNo(const std::string& text) = 0;
  // CONVERT and Update.
  virtual void EnableConvertButtons(bool enable) = 0;
  // The final question's Yes: show the finished presentation (its index.html or executable player).
  virtual void OpenPresentation(const std::string& path) = 0;
  // Exported-folder mode ends the program after the report.
  virtual void CloseProgram() {}
};

// A call into the export control that failed at the dispatch level.
class CDispatchError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The export control's five calls and its MP3 durations; texts go by reference, as the control
// may rewrite them.
class CExportControlPort {
 public:
  virtual ~CExportControlPort() = default;
  virtual void initPowerPoint(std::string& strExportPath) = 0;
  virtual void openPresentation(std::string& strPresentationPath) = 0;
  virtual void exportXML(std::string& strPresentationPath, std::string& strExportPath, std::string& templateType) = 0;
  virtual void closePresentation() = 0;
  virtual void quitPowerPoint() = 0;
  // The duration of an MP3 file in seconds as text; "0" when it cannot be read.
  virtual std::string mp3Duration(std::string& FileName) = 0;
  // What the last calls could not do, or had to change to go through, one line each: why a
  // presentation was not exported, or that groups nested too deep were flattened. "" when all
  // went as asked (and from a control that cannot tell).
  virtual std::string exportNotes() { return ""; }
};

// Answers as a control that is not there: nothing is exported.
class CMissingExportControl : public CExportControlPort {
 public:
  void initPowerPoint(std::string&) override {}
  void openPresentation(std::string&) override {}
  void exportXML(std::string&, std::string&, std::string&) override {}
  void closePresentation() override {}
  void quitPowerPoint() override {}
  std::string mp3Duration(std::string&) override { return "0"; }
};

class CConversionDriver {
 public:
  enum class Outcome { NotRun, Stopped, Failed, Succeeded };

  CConversionDriver(CConversionPort& port, CExportControlPort& exportControl);

  void OnConvert();
  void Convert();

  // Inputs, copied from the dialog's controls before OnConvert.
  std::string m_strSourceFile;
  std::string m_strDestination;   // ends with "/"
  std::string m_strSourceFolder;  // folder run, ends with "/"
  bool m_bBatchMode = false;
  bool m_bTemplatesToImages = true;
  bool m_bCreateExecutable = false;
  bool m_bSkipConverting = false;
  std::string m_strCommandLine;   // exported-folder mode: the folder given on the command line
  std::string m_strStatus;
  std::string m_strProgramFolder;  // where the player files and interface.xml are; ends with "/"

  // The slide total the export control reported (OnTotalSlides), for the walker's progress.
  int g_nTotalSlides = 0;

  // The script compiler the walk uses (ours unless a test sets another).
  builder::ScriptCompiler m_compileScript;
  // Every file the conversion writes into the output folder goes through these: "" on success,
  // else the cause. Each is created fresh (see FreshFile).
  std::function<std::string(const std::string& path, std::string_view bytes)> m_writeFile;
  std::function<std::string(const std::string& from, const std::string& to)> m_copyFile;

  // How the last Convert ended, and the output folder it worked on.
  Outcome LastOutcome() const { return m_outcome; }
  // Why the last Convert failed, as the line shown before its message; "" when no more is known
  // than the message says.
  const std::string& FailureCause() const { return m_failureCause; }
  const std::string& OutputFolder() const { return m_outputFolder; }
  // Conversions of the last folder run that did not succeed.
  int FailedConversions() const { return m_failedConversions; }

 private:
  // A path the conversion may have made, and whether it was there before.
  struct MadePath {
    std::string path;
    bool existed;
  };
  void Stop(Outcome outcome, const std::string& message, bool showInFolderRun = true, const std::string& cause = "");
  // Makes the output folder a real folder held by this conversion; false when another holds it or
  // it cannot be made (said).
  bool HoldOutputFolder(FolderLock& lock, std::vector<MadePath>& made);
  bool LoadAndWalk(const std::string& structurePath);
  bool WriteFiles(const std::string& baseName, const std::string& pageFolder);
  bool CopyPlayerFiles();
  void CleanUp();

  CConversionPort& m_port;
  CExportControlPort& m_exportControl;
  Outcome m_outcome = Outcome::NotRun;
  std::string m_failureCause;
  std::string m_outputFolder;
  std::string m_slidesXml;
  std::string m_slideDuration = "10";
  std::vector<std::string> m_failedCompiles;
  std::vector<std::string> m_uncompressedMovies;  // movies the walk could not compress, with the reason
  std::vector<std::string> m_failedSounds;        // sounds left out, with the reason
  std::vector<std::string> m_encodedSounds;       // WAV files whose MP3 file was written
  int m_slideCount = 0;
  int m_failedConversions = 0;
};

// The kinds of presentation a conversion reads (the office opens them), by the extension of the
// file's name in any letter case; the pattern a file dialog offers them with.
bool IsPresentationFileName(const std::string& path);
inline constexpr char kPresentationPatterns[] = "*.ppt;*.pptx;*.odp";

// The forwarding page that lies beside the output folder and sends the browser into it.
std::string ForwardingPageText(const std::string& baseName);
