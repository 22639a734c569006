/*
 * Implements the main dialog's logic against the CVantrelView and CConversionPort interfaces, with
 * no widget code of its own. Start-up reads the command line and the key store and hosts the
 * export control, whose calls ExportControl forwards to whichever control is current. Button
 * handlers copy control values in with UpdateData(true), change the members, then push them back
 * with UpdateData(false). OnConvert copies the chosen settings into m_driver, runs it, and takes
 * back its source and status. The driver then reports progress, messages and the finished
 * presentation through the port methods below.
 */
#include "VantrelDlg.h"

#include "DirDialog.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "builder/ActionCompiler.h"
#include "builder/ExportControl.h"
#include "corvane/Corvane.h"
#include "platform/Component.h"
#include "platform/FileSystem.h"
#include "platform/KeyStore.h"
#include "platform/RegKey.h"
#include "swf/FlashAction.h"
#include "swf/FlashControlTags.h"
#include "swf/FlashMovie.h"

namespace {

// Keeps the trailing slash so a file name can be appended directly: "/a/b.ppt" gives "/a/", and a
// bare "b.ppt" gives "".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The start modes' extension test: the text from the last "." on, at most 4 characters.
bool IsPowerPointArgument(const std::string& arg) {
  // With no dot the whole argument is sliced instead. "deck.pptx" cuts to ".ppt" and counts, while
  // "deck.Ppt" matches neither case here.
  const size_t dot = arg.rfind('.');
  const std::string ext = arg.substr(dot == std::string::npos ? 0 : dot, 4);
  return ext == ".ppt" || ext == ".PPT";
}

// An argument is taken for what it is: a folder is an exported folder whatever its name, a file of
// a kind the program converts (.odp and .pptx too, in any letter case) is the source.
bool IsSourceArgument(const std::string& arg) {
  // The error_code overload keeps a missing or unreadable path from throwing; such a path is then
  // judged by its name alone.
  std::error_code ec;
  if (std::filesystem::is_directory(arg, ec)) return false;
  return IsPowerPointArgument(arg) || IsPresentationFileName(arg);
}

// Fails only when the file cannot be opened or the stream reports badbit; an empty file succeeds
// with empty bytes.
bool ReadFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  bytes = text.str();
  return !in.bad();
}

}  // namespace

// Forwards the driver's calls to the control of the moment: the hosted one, or a test's.
class CVantrelDlg::ExportControl : public CExportControlPort {
 public:
  // Holds the dialog rather than a control, so each forwarded call asks Export() again and a later
  // SetExportControl redirects calls already wired into the driver.
  explicit ExportControl(CVantrelDlg& dlg) : m_dlg(dlg) {}
  void initPowerPoint(std::string& a) override { m_dlg.Export().initPowerPoint(a); }
  void openPresentation(std::string& a) override { m_dlg.Export().openPresentation(a); }
  void exportXML(std::string& a, std::string& b, std::string& c) override { m_dlg.Export().exportXML(a, b, c); }
  void closePresentation() override { m_dlg.Export().closePresentation(); }
  void quitPowerPoint() override { m_dlg.Export().quitPowerPoint(); }
  std::string mp3Duration(std::string& a) override { return m_dlg.Export().mp3Duration(a); }
  std::string exportNotes() override { return m_dlg.Export().exportNotes(); }
  std::unique_ptr<C_Vantrel67> hosted;

 private:
  CVantrelDlg& m_dlg;
};

// m_export is declared before m_driver, so it already exists when the driver is handed a reference
// to it; reordering those members would pass a dangling reference.
CVantrelDlg::CVantrelDlg(CVantrelView& view, CComponentLayer* layer, std::string programFolder)
    : m_view(view),
      m_layer(layer),
      m_strProgramFolder(WithTrailingSlash(std::move(programFolder))),
      m_export(std::make_unique<ExportControl>(*this)),
      m_driver(*this, *m_export) {
  // The trailing slash added above lets both dialog and driver build file paths as folder + name.
  m_driver.m_strProgramFolder = m_strProgramFolder;
}

CVantrelDlg::~CVantrelDlg() = default;

// An override set through SetExportControl wins, then the hosted control. Otherwise one shared
// CMissingExportControl answers, so callers never get a null reference.
CExportControlPort& CVantrelDlg::Export() {
  static CMissingExportControl missing;
  if (m_exportOverride) return *m_exportOverride;
  if (m_export->hosted) return *m_export->hosted;
  return missing;
}

bool CVantrelDlg::CreateControls(std::string* error) {
  // Without a component layer there is nothing to host, which counts as success.
  if (!m_layer) return true;
  // Registration problems are not fatal by themselves; they are only reported when a control then
  // fails to be created.
  const std::vector<std::string> problems = m_layer->EnsureRegistered(m_strProgramFolder, kProgramComponents);
  std::string reason;
  m_export->hosted = C_Vantrel67::Create(*m_layer, *this, m_driver.g_nTotalSlides, &reason);
  // m_corvane is attempted only after the export control exists, and both calls share `reason`, so
  // the message names whichever failed last.
  if (m_export->hosted) m_corvane = m_layer->CreateObject(kCorvaneClassId, &reason);
  if (m_export->hosted && m_corvane) return true;
  if (error) {
    *error = reason;
    for (const std::string& problem : problems) *error += "\n" + problem;
  }
  return false;
}

bool CVantrelDlg::OnInitDialog(const std::vector<std::string>& args, CKeyStore* store) {
  // A recognised source file sets the source and destination and clears the command line. Any
  // other argument, such as a folder, stays in m_strCommandLine and switches the dialog to the
  // command-line mode below.
  if (args.size() > 1) {
    m_strCommandLine = args[1];
    if (IsSourceArgument(args[1])) {
      m_strSourceFile = args[1];
      m_strDestination = FolderOf(args[1]);
      m_strCommandLine.clear();
      m_view.UpdateData(false);
    }
  }
  const std::string programPath = args.empty() ? m_strProgramFolder + "tavelo" : args[0];
  std::string fullPath = programPath;
  std::error_code ec;
  // The link /proc/self/exe gives the running executable's real path; where it cannot be read,
  // args[0] (or the folder's default name) stands.
  if (const auto self = std::filesystem::read_symlink("/proc/self/exe", ec); !ec) fullPath = self.string();
  m_view.SetPreviewMovie(m_strProgramFolder + "presentation.swf");
  // Key-store and control failures are swallowed so that start-up still finishes and the dialog
  // opens.
  try {
    if (store) {
      ClsRegKey key(*store);
      if (!key.Open("HKEY_CURRENT_USER", "Software\\Tavelo")) key.Create("HKEY_CURRENT_USER", "Software\\Tavelo");
      key.SetStringValue("PathApp", fullPath);
      key.SetStringValue("BMPPath", m_strProgramFolder + "tavelo.bmp");
      // The update server is the user's setting; the program's default stands when none is set.
      const std::string server = key.GetStringValue("UpdateServer", "");
      if (!server.empty()) m_updateServer.address = server;
      key.Close();
    }
    if (m_corvane) {
      DispArgs hostArgs{CVariant::Text(fullPath)};
      m_corvane->Invoke(corvane::kSetHostPath, hostArgs);
    }
  } catch (const std::exception&) {
  }
  // In command-line mode the pickers are disabled and the source field shows a hint instead of a
  // path.
  if (!m_strCommandLine.empty()) {
    m_view.EnableControl(dlg::kSelectSourceFile, false);
    m_view.EnableControl(dlg::kSelectDestination, false);
    m_strSourceFile = kCommandLineHint;
    m_view.UpdateData(false);
  }
  m_bBatchMode = false;
  m_bTemplatesToImages = true;
  m_view.UpdateData(false);
  return true;
}

void CVantrelDlg::OnSelectSourceFile() {
  // Copies the typed source first so the picker starts from what is in the field now.
  m_view.UpdateData(true);
  const auto chosen = m_view.PickFile("Presentations", kPresentationPatterns, "Select Source File", m_strSourceFile);
  if (!chosen) return;
  m_strSourceFile = *chosen;
  m_view.UpdateData(false);
  // An existing destination is kept; only an empty one follows the chosen file.
  if (m_strDestination.empty()) m_strDestination = FolderOf(*chosen);
  m_bBatchMode = false;
  m_strSourceFolder.clear();
  m_view.UpdateData(false);
}

// The chosen folder with its trailing "/" (a root answers with one already), or nothing on Cancel.
std::optional<std::string> CVantrelDlg::BrowseFolder(const char* title, const char* windowTitle) {
  // Pulls the typed destination so the browser opens there.
  m_view.UpdateData(true);
  CDirDialog dialog;
  dialog.m_strTitle = title;
  dialog.m_strWindowTitle = windowTitle;
  dialog.m_strInitDir = m_strDestination;
  if (!dialog.DoBrowse()) return std::nullopt;
  std::string folder = dialog.m_strPath;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

void CVantrelDlg::OnSelectDestination() {
  const auto folder = BrowseFolder("Select the presentasion directory", "Select directory");
  if (!folder) return;
  m_strDestination = *folder;
  m_view.UpdateData(false);
}

void CVantrelDlg::OnSelectSourceFolder() {
  const auto folder = BrowseFolder("Select the source folder", "Select Source Folder");
  if (!folder) return;
  m_strSourceFile.clear();
  m_strSourceFolder = *folder;
  // Batch mode writes the output beside the sources, so the destination is overwritten with the
  // source folder.
  m_strDestination = m_strSourceFolder;
  m_bBatchMode = true;
  m_view.UpdateData(false);
}

void CVantrelDlg::OnConvert() {
  // The window keeps handling clicks while a conversion runs; CONVERT is not disabled in every
  // mode, so a second press must not start a conversion inside the first.
  if (m_converting) return;
  m_converting = true;
  // A typed relative source resolves against the working directory: "deck.ppt" run from "/home/u"
  // sets the destination to "/home/u/".
  m_view.UpdateData(true);
  // A typed source gets the destination a chosen one gets: its folder.
  if (m_strDestination.empty() && !m_strSourceFile.empty() && m_strCommandLine.empty() && !m_bBatchMode) {
    std::error_code ec;
    const std::filesystem::path source = std::filesystem::absolute(m_strSourceFile, ec);
    if (!ec) m_strDestination = FolderOf(source.string());
    m_view.UpdateData(false);
  }
  // The driver has its own copies of these settings, so they must be copied in on every press
  // before it runs.
  m_driver.m_strSourceFile = m_strSourceFile;
  m_driver.m_strDestination = m_strDestination;
  m_driver.m_strSourceFolder = m_strSourceFolder;
  m_driver.m_bBatchMode = m_bBatchMode;
  m_driver.m_bTemplatesToImages = m_bTemplatesToImages;
  m_driver.m_bCreateExecutable = m_bCreateExecutable;
  m_driver.m_bSkipConverting = m_bSkipConverting;
  m_driver.m_strCommandLine = m_strCommandLine;
  bool failed = false;
  try {
    m_driver.OnConvert();
    // A run that returns without throwing can still have failed; the driver's outcome decides.
    failed = m_driver.LastOutcome() == CConversionDriver::Outcome::Failed;
  } catch (const std::exception& e) {
    // The driver may have disabled the buttons before throwing, so they are turned back on here.
    EnableConvertButtons(true);
    m_view.MessageBox(std::string("Errors occurred. Please contact Tavelo support.\n") + e.what());
    failed = true;
  }
  // The driver may rewrite the source path and the status during the run, so both are read back.
  m_strSourceFile = m_driver.m_strSourceFile;
  m_strStatus = m_driver.m_strStatus;
  // A failure says so and empties the bar, so that neither looks like work going on or done.
  if (failed) {
    m_strStatus = kConversionFailedStatus;
    SetProgressPosition(0);
  }
  m_view.UpdateData(false);
  // Cleared last, after the final UpdateData, so IsConverting stays true for the whole handler;
  // the frame's deferred close depends on that.
  m_converting = false;
}

// The control's support call, then what the user sees of it: the product's support page.
void CVantrelDlg::OnSupport() {
  // When the control's call throws, its message is shown and the web page is not opened.
  if (m_corvane) {
    try {
      DispArgs none;
      m_corvane->Invoke(corvane::kSupport, none);
    } catch (const std::exception& e) {
      m_view.MessageBox(e.what());
      return;
    }
  }
  OpenWebPage(kSupportWebPage, "Tavelo support");
}

void CVantrelDlg::OpenWebPage(const std::string& address, const std::string& what) {
  // The address is shown in the message so the user can still reach the page without a browser.
  if (m_view.ShellOpen(address)) return;
  m_view.MessageBox(what + " is at " + address + "\nNo web browser could be started: open that address in one by hand.");
}

void CVantrelDlg::OnOpenHelp() {
  const std::string help = m_strProgramFolder + "tavelo.chm";
  std::error_code ec;
  // Checked before opening, so a missing file and a missing viewer give different messages.
  if (!std::filesystem::is_regular_file(help, ec)) {
    m_view.MessageBox("No help is installed: the help file '" + help + "' is missing.");
    return;
  }
  if (!m_view.ShellOpen(help))
    m_view.MessageBox("The help file '" + help + "' cannot be opened: no program to show it is installed.");
}

void CVantrelDlg::CheckForUpdate() {
  const HttpAnswer answer = FetchUpdateFile(m_updateServer);
  // A transfer error is reported. A completed answer with a status other than 200 ends the check
  // without any message.
  if (answer.errorCode != 0) {
    m_view.UpdateData(false);
    m_view.MessageBox(UpdateErrorText(answer));
    return;
  }
  if (answer.status != 200) return;
  std::string local;
  if (!ReadFile(m_strProgramFolder + "update.xml", local)) {
    m_view.MessageBox("The installed version is not known: '" + m_strProgramFolder + "update.xml' cannot be read.");
    return;
  }
  // Compares the server's whole body byte for byte with the installed text, so any difference,
  // even whitespace, counts as an older version.
  if (answer.body != InstalledVersionText(local)) {
    m_view.MessageBox(kNotLatestMessage);
    OpenWebPage(kProductWebPage, "The Tavelo web site");
  } else {
    m_view.MessageBox(kLatestMessage);
  }
}

void CVantrelDlg::OnExportStatusChange(int progressValue, int progressMaxim, const std::string& status) {
  // The range is set before the position so the new position is clamped against the new upper
  // bound.
  SetProgressRange(0, progressMaxim);
  SetProgressPosition(progressValue);
  SetStatusText(status);
}

void CVantrelDlg::SetStatusText(const std::string& text) {
  m_strStatus = text;
  m_view.UpdateData(false);
  m_view.Yield();
}

// A range of 0 (the exported-folder mode knows no slide total) is widened to one step.
void CVantrelDlg::SetProgressRange(int lower, int upper) {
  // A range of 0..0 becomes 0..1, so a position of 0 shows an empty bar instead of an invalid
  // range.
  if (upper <= lower) upper = lower + 1;
  m_progressUpper = upper;
  m_view.SetProgressRange(lower, upper);
}

void CVantrelDlg::SetProgressPosition(int position) {
  // Clamps to 0..m_progressUpper: with an upper bound of 100, 150 shows as 100 and -3 as 0. Yield
  // lets the bar repaint during a long conversion.
  m_view.SetProgressPosition(std::max(0, std::min(position, m_progressUpper)));
  m_view.Yield();
}

void CVantrelDlg::EnableConvertButtons(bool enable) {
  m_view.EnableControl(dlg::kConvert, enable);
  m_view.EnableControl(dlg::kUpdate, enable);
}

void CVantrelDlg::OpenPresentation(const std::string& path) {
  // Two failures are told apart: nothing could be started, or the presentation is served but no
  // browser opened, in which case its address is given.
  const tavelo::player::PlayResult shown = m_view.PlayPresentation(path);
  if (!shown.started)
    m_view.MessageBox("The presentation cannot be shown: " + shown.error);
  else if (!shown.browserOpened)
    m_view.MessageBox("No web browser could be started to show the presentation.\nOpen this address in a web browser "
                      "by hand:\n" + shown.url);
}

void CVantrelDlg::TestActionScript() {
  const auto chosen = m_view.PickFile("TextFile", "*.txt", "Select Source File", m_strSourceFile);
  if (!chosen) return;
  std::string bytes;
  if (!ReadFile(*chosen, bytes)) return;
  // Frame size comes from m_nSlideWidth and m_nSlideHeight, the builder's slide size, not from the
  // chosen file.
  const std::string message = RunScriptTest(bytes, FolderOf(*chosen), m_nSlideWidth, m_nSlideHeight);
  if (!message.empty()) m_view.MessageBox(message);
}

std::string RunScriptTest(const std::string& fileBytes, const std::string& folder, int slideWidth, int slideHeight) {
  std::string script;
  // Line breaks are dropped, joining the file into one line; the loop stops one byte short of the
  // end, so the last byte is never copied.
  for (size_t i = 0; i + 1 < fileBytes.size(); ++i)
    if (fileBytes[i] != '\r' && fileBytes[i] != '\n') script += fileBytes[i];
  script += ' ';
  const std::string moviePath = folder + "script.swf";
  bool fault = false;
  std::string errorText;
  while (true) {
    if (script.empty()) {
      WriteWholeFile(moviePath, "");
      return "";
    }
    std::ostringstream body;
    CActionCompiler compiler;
    compiler.SetTargetVersion(5);
    // Every test movie starts with a frame that only stops, followed by the frame holding the
    // script under test.
    const ActionCompileResult stop = compiler.Compile("stop();\n");
    body << stop.tag;
    FlashTagShowFrame().Write(body);
    // The compiler's own answer decides: a script that did not compile is never reported as one that did.
    const ActionCompileResult test = compiler.Compile(script);
    body << test.tag;
    const bool compiled = stop.compiled && test.compiled;
    FlashTagEnd().Write(body);
    if (compiled) {
      const std::string error =
          WriteMovieFile(moviePath, MovieSettings(5, slideWidth * 20, slideHeight * 20, 15.8, 1), body.view());
      if (!error.empty()) return "Cannot create the following file: '" + moviePath + "'";
      break;
    }
    fault = true;
    while (!script.empty() && (script.back() == ' ' || script.back() == ';')) script.pop_back();
    const size_t last = script.rfind(';');
    // A script with no ';' left to cut back to ends the test with this text and the remaining
    // script.
    if (last == std::string::npos || last == 0) return "Nu trebuia ajuns aici. Scriptul este:\n" + script;
    const std::string before = script;
    script.erase(last + 1);
    errorText = before.size() > last + 2 ? before.substr(last + 2) : std::string();
  }
  // When a cut was needed, the longest prefix that compiled is saved to ScriptOK.txt and the last
  // removed statement is reported.
  if (!fault) return "Fara erori!";
  const std::string okPath = folder + "ScriptOK.txt";
  if (!WriteWholeFile(okPath, script)) return "Cannot create the following file: '" + okPath + "'";
  return "S-a petrecut o eroare. Vezi '" + folder + "ScriptOK.txt' pt ultimul script care este OK.\nEroarea este:\n" +
         errorText;
}
