// CVantrelDlg: the main dialog's logic, without any widget. The wx view (or a test) implements
// CVantrelView: data exchange, control states, message boxes, pickers, the shell and the preview.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/UpdateCheck.h"
#include "builder/ConversionDriver.h"
#include "player/PresentationServer.h"

class CComponentLayer;
class CDispatchObject;
class CKeyStore;

// Control identifiers of the main dialog.
namespace dlg {
inline constexpr int kConvert = 1;
inline constexpr int kSelectSourceFile = 1000;
inline constexpr int kSelectDestination = 1001;
inline constexpr int kSourceFile = 1002;
inline constexpr int kDestination = 1003;
inline constexpr int kSelectSourceFolder = 1004;
inline constexpr int kStatus = 1027;
inline constexpr int kPreview = 1039;
inline constexpr int kLog = 1042;
inline constexpr int kSkipConverting = 1043;
inline constexpr int kProgress = 1044;
inline constexpr int kCreateExecutable = 1045;
inline constexpr int kSupport = 1046;
inline constexpr int kUpdate = 1047;
inline constexpr int kHelp = 1048;
inline constexpr int kTemplatesToImages = 1049;
inline constexpr int kCustomize = 1051;
inline constexpr int kModify = 1052;
}  // namespace dlg

inline constexpr char kCommandLineHint[] = "Click on the CONVERT button to create presentation";
inline constexpr char kConversionFailedStatus[] = "The conversion failed.";
inline constexpr char kSupportWebPage[] = "https://www.tavelo.com/support/";

class CVantrelDlg;

class CVantrelView {
 public:
  virtual ~CVantrelView() = default;
  // Data exchange: true copies the controls into the dialog's members, false the other way.
  virtual void UpdateData(bool saveAndValidate) = 0;
  virtual void EnableControl(int id, bool enable) = 0;
  virtual void SetProgressRange(int lower, int upper) = 0;
  virtual void SetProgressPosition(int position) = 0;
  virtual void MessageBox(const std::string& text) = 0;
  virtual bool AskYesNo(const std::string& text) = 0;
  // An open-file dialog; nothing on Cancel.
  virtual std::optional<std::string> PickFile(const std::string& filterName, const std::string& pattern,
                                              const std::string& title, const std::string& initial) = 0;
  // The shell's "open" on a file or web address; false when nothing could be started.
  virtual bool ShellOpen(const std::string& target) = 0;
  // Shows a finished presentation: its executable player or its index.html.
  virtual tavelo::player::PlayResult PlayPresentation(const std::string& path) = 0;
  // The preview's Movie property.
  virtual void SetPreviewMovie(const std::string& path) = 0;
  virtual void RunAboutBox() = 0;
  // The player customisation (1051) and presentation editing (1052) dialogs.
  virtual void RunSideDialog(int buttonId) = 0;
  // Lets the window handle its messages (repaints, clicks) in the middle of a conversion.
  virtual void Yield() = 0;
  virtual void EndDialog(int result) = 0;
};

class CVantrelDlg : public CConversionPort {
 public:
  // The export control and the Corvane control come from the component layer; tests may hand in
  // an export control of their own through SetExportControl.
  CVantrelDlg(CVantrelView& view, CComponentLayer* layer, std::string programFolder);
  ~CVantrelDlg() override;

  // Creates the hosted controls. False with the reason when one cannot be created: the program
  // then says so and ends.
  bool CreateControls(std::string* error);
  void SetExportControl(CExportControlPort* control) { m_exportOverride = control; }

  // Start-up: args as main received them (args[0] the program).
  bool OnInitDialog(const std::vector<std::string>& args, CKeyStore* store);

  void OnSelectSourceFile();
  void OnSelectDestination();
  void OnSelectSourceFolder();
  void OnConvert();
  void OnCustomizePlayer() { m_view.RunSideDialog(dlg::kCustomize); }
  void OnModifyPresentation() { m_view.RunSideDialog(dlg::kModify); }
  void OnSupport();
  void CheckForUpdate();
  void OnOpenHelp();
  void OnAbout() { m_view.RunAboutBox(); }
  // The hidden "Log" button: compiles a script file into a test movie beside it.
  void TestActionScript();
  void OnExportStatusChange(int progressValue, int progressMaxim, const std::string& status);
  void OnExportTotalSlides(int totalSlides) { m_driver.g_nTotalSlides = totalSlides; }

  bool IsConverting() const { return m_converting; }
  const std::string& ProgramFolder() const { return m_strProgramFolder; }

  // Members bound to controls.
  std::string m_strDestination;
  std::string m_strSourceFile;
  std::string m_strStatus;
  bool m_bSkipConverting = false;
  bool m_bCreateExecutable = false;
  bool m_bTemplatesToImages = true;
  std::string m_strSourceFolder;
  std::string m_strCommandLine;
  bool m_bBatchMode = false;
  UpdateServerSettings m_updateServer;
  // Frame size of the test movie of the Log button (the builder's slide size).
  int m_nSlideWidth = 720;
  int m_nSlideHeight = 540;

  // CConversionPort
  void SetStatusText(const std::string& text) override;
  void SetProgressRange(int lower, int upper) override;
  void SetProgressPosition(int position) override;
  void ShowMessage(const std::string& text) override { m_view.MessageBox(text); }
  bool AskYesNo(const std::string& text) override { return m_view.AskYesNo(text); }
  void EnableConvertButtons(bool enable) override;
  void OpenPresentation(const std::string& path) override;
  void CloseProgram() override { m_view.EndDialog(0); }

 private:
  class ExportControl;
  CExportControlPort& Export();
  std::optional<std::string> BrowseFolder(const char* title, const char* windowTitle);
  // Opens a web page; without a browser the user is given the address.
  void OpenWebPage(const std::string& address, const std::string& what);

  CVantrelView& m_view;
  CComponentLayer* m_layer;
  std::string m_strProgramFolder;
  std::unique_ptr<ExportControl> m_export;
  CExportControlPort* m_exportOverride = nullptr;
  std::unique_ptr<CDispatchObject> m_corvane;
  CConversionDriver m_driver;
  bool m_converting = false;
  int m_progressUpper = 100;
};


// What the Log button's test did with a script file's bytes: the test movie is written to
// folder + "script.swf"; the message is empty when there is nothing to say.
std::string RunScriptTest(const std::string& fileBytes, const std::string& folder, int slideWidth, int slideHeight);
