// tavelo-convert: the conversion driver from a terminal. It prints every message the dialog would
// show, answers its questions from the options, and exits non-zero when the conversion failed.
#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "builder/ConversionDriver.h"
#include "builder/ExportControl.h"
#include "platform/FileSystem.h"
#include "platform/KeyStore.h"
#include "player/PresentationServer.h"

namespace {

const char kAbout[] =
    "tavelo-convert turns presentations into Flash presentations that play in a web browser: a folder\n"
    "of small movies with the player (main.swf, index.html and the Ruffle emulator beside it).\n"
    "An exported folder is a folder in which the export step has written Structure.xml (the slides,\n"
    "their shapes, texts and notes) with the pictures and sounds it refers to; converting it writes\n"
    "the movies and the player into that same folder.\n\n";

const char kUsage[] =
    "usage: tavelo-convert [options] [--] EXPORTED_FOLDER\n"
    "       tavelo-convert [options] [--] PRESENTATION [DESTINATION]\n"
    "       tavelo-convert [options] --folder [--] SOURCE_FOLDER DESTINATION\n"
    "options (\"--\" ends them: later arguments are paths even when they begin with \"-\"):\n"
    "  --yes             answer Yes when asked to reuse an existing output folder\n"
    "  --no              answer No to that question (the default)\n"
    "  --open            answer Yes to the final question and open the presentation\n"
    "  --executable      copy the executable player into the presentation\n"
    "  --no-templates    do not convert templates to images\n";

class ConsolePort : public CConversionPort {
 public:
  bool yes = false;
  bool open = false;
  int shown = 0;
  void SetStatusText(const std::string&) override {}
  void SetProgressRange(int, int) override {}
  void SetProgressPosition(int) override {}
  bool folderRun = false;
  void ShowMessage(const std::string& text) override {
    // A folder run's closing line is said by main, which knows whether anything was converted.
    if (folderRun && text == "Conversions successfully completed.") return;
    ++shown;
    std::cout << text << "\n\n";
  }
  bool AskYesNo(const std::string& text) override {
    // The final question is the only one that opens something; --open answers it.
    const bool final = text.find("Do you want to run") != std::string::npos;
    const bool answer = final ? open : yes;
    std::cout << text << "\n[" << (answer ? "Yes" : "No") << "]\n\n";
    return answer;
  }
  void EnableConvertButtons(bool) override {}
  void OpenPresentation(const std::string& path) override {
    const tavelo::player::PlayResult shown = tavelo::player::PlayFinishedPresentation(path, ProgramFolder());
    if (!shown.started)
      std::cout << "Cannot open the presentation: " << shown.error << "\n";
    else if (!shown.browserOpened)
      std::cout << "No web browser could be started: open " << shown.url << " in one by hand.\n";
  }
};

}  // namespace

// Reaches the export control only when a conversion needs it, so that converting an exported
// folder works without one.
class LazyExportControl : public CExportControlPort {
 public:
  LazyExportControl(CComponentLayer& layer, CBuilderPort& port) : m_layer(layer), m_port(port) {}
  // The slide total goes to the driver's.
  bool Create(int& totalSlides, std::string* error) {
    if (!m_control) m_control = C_Vantrel67::Create(m_layer, m_port, totalSlides, error);
    return m_control != nullptr;
  }
  // Makes the control when a sound's duration is first asked for (an exported folder has none yet).
  std::function<bool()> createForDurations;
  void initPowerPoint(std::string& a) override { m_control->initPowerPoint(a); }
  void openPresentation(std::string& a) override { m_control->openPresentation(a); }
  void exportXML(std::string& a, std::string& b, std::string& c) override { m_control->exportXML(a, b, c); }
  void closePresentation() override { m_control->closePresentation(); }
  void quitPowerPoint() override { m_control->quitPowerPoint(); }
  // Durations need no presentation program, only the control. Without one every sound's slide
  // keeps the default duration.
  std::string mp3Duration(std::string& fileName) override {
    if (!m_control && !m_triedForDurations) {
      m_triedForDurations = true;
      if (!createForDurations || !createForDurations())
        std::cerr << "tavelo-convert: slides with sounds keep the default slide duration\n";
    }
    return m_control ? m_control->mp3Duration(fileName) : std::string("0");
  }
  std::string exportNotes() override { return m_control ? m_control->exportNotes() : std::string(); }

 private:
  CComponentLayer& m_layer;
  CBuilderPort& m_port;
  std::unique_ptr<C_Vantrel67> m_control;
  bool m_triedForDurations = false;
};

int main(int argc, char** argv) {
  ConsolePort port;
  // The settings store: a damaged or unwritable one is mentioned and the program goes on.
  CKeyStore store(CKeyStore::DefaultPath());
  if (!store.Problem().empty()) std::cerr << "tavelo-convert: " << store.Problem() << "\n";
  CComponentLayer layer(store);
  LazyExportControl exportControl(layer, port);
  CConversionDriver driver(port, exportControl);
  // Converting a presentation needs the export control: register the program folder's
  // components where they are not (or are registered from elsewhere), then create it.
  auto needControl = [&]() {
    const std::vector<std::string> problems = layer.EnsureRegistered(ProgramFolder(), kProgramComponents);
    if (!store.WriteProblem().empty()) std::cerr << "tavelo-convert: " << store.WriteProblem() << "\n";
    std::string error;
    if (exportControl.Create(driver.g_nTotalSlides, &error)) return true;
    std::cerr << "tavelo-convert: the export control cannot be created (" << error << ")";
    for (const std::string& problem : problems) std::cerr << "; " << problem;
    std::cerr << "\nPresentations cannot be converted; an exported folder still can.\n";
    return false;
  };
  exportControl.createForDurations = needControl;
  std::vector<std::string> args;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // After "--" every argument is a path, even one that begins with "-".
    if (optionsEnded) args.push_back(a);
    else if (a == "--") optionsEnded = true;
    else if (a == "--yes") port.yes = true;
    else if (a == "--no") port.yes = false;
    else if (a == "--open") port.open = true;
    else if (a == "--executable") driver.m_bCreateExecutable = true;
    else if (a == "--no-templates") driver.m_bTemplatesToImages = false;
    else if (a == "--folder") driver.m_bBatchMode = true;
    else if (a == "-h" || a == "--help") {
      std::cout << kAbout << kUsage;
      return 0;
    } else if (a.rfind("--", 0) == 0) {
      std::cerr << "tavelo-convert: unknown option " << a << "\n" << kUsage;
      return 2;
    } else {
      args.push_back(a);
    }
  }
  if (args.empty()) {
    std::cerr << kAbout << kUsage;
    return 2;
  }
  if (driver.m_bBatchMode) {
    if (args.size() != 2) {
      std::cerr << kUsage;
      return 2;
    }
    driver.m_strSourceFolder = WithTrailingSlash(args[0]);
    driver.m_strDestination = WithTrailingSlash(args[1]);
    port.folderRun = true;
    if (!needControl()) return 1;
    driver.OnConvert();
    if (driver.LastOutcome() == CConversionDriver::Outcome::NotRun) {
      std::cout << "No presentation (.ppt, .pptx, .odp) was found in " << driver.m_strSourceFolder
                << ": nothing was converted.\n";
      return 1;
    }
    if (driver.FailedConversions() > 0) {
      std::cout << driver.FailedConversions() << " of the presentations could not be converted.\n";
      return 1;
    }
    std::cout << "Conversions successfully completed.\n\n";
    return 0;
  }
  std::error_code ec;
  const std::filesystem::file_status given = std::filesystem::status(args.empty() ? "" : args[0], ec);
  if (args.size() == 1 && std::filesystem::exists(given) && !std::filesystem::is_directory(given)) {
    // A lone presentation file is converted into a folder beside it (a pipe or device named so is
    // refused there, with its kind).
    driver.m_strSourceFile = args[0];
    const std::filesystem::path parent = std::filesystem::absolute(args[0], ec).parent_path();
    driver.m_strDestination = WithTrailingSlash(parent.string());
    if (!needControl()) return 1;
  } else if (args.size() == 1) {
    driver.m_strCommandLine = args[0];
  } else if (args.size() == 2) {
    driver.m_strSourceFile = args[0];
    driver.m_strDestination = WithTrailingSlash(args[1]);
    if (!needControl()) return 1;
  } else {
    std::cerr << kUsage;
    return 2;
  }
  driver.OnConvert();
  if (driver.LastOutcome() == CConversionDriver::Outcome::Succeeded) return 0;
  // The dialog says nothing when the structure cannot be read; a terminal should say something.
  if (port.shown == 0 && driver.LastOutcome() == CConversionDriver::Outcome::Failed)
    std::cerr << "tavelo-convert: the structure file in " << driver.OutputFolder() << " could not be read\n";
  return 1;
}
