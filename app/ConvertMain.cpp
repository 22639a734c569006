// tavelo-convert: the conversion driver from a terminal. It prints every message the dialog would
// show, answers its questions from the options, and exits non-zero when the conversion failed.
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "builder/ConversionDriver.h"
#include "builder/ExportControl.h"
#include "platform/FileSystem.h"
#include "platform/KeyStore.h"
#include "player/PresentationServer.h"

namespace {

const char kUsage[] =
    "usage: tavelo-convert [options] EXPORTED_FOLDER\n"
    "       tavelo-convert [options] PRESENTATION DESTINATION\n"
    "       tavelo-convert [options] --folder SOURCE_FOLDER DESTINATION\n"
    "options:\n"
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
  void ShowMessage(const std::string& text) override {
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
  // Browsers load the player only over http, so the executable player serves the folder.
  void OpenPresentation(const std::string& path) override {
    const std::filesystem::path target(path);
    const std::filesystem::path player = target.filename() == "TaveloPresentation"
                                             ? target
                                             : std::filesystem::path(ProgramFolder()) / "TaveloPresentation";
    std::string error;
    if (!tavelo::player::LaunchPresentationPlayer(player, target.parent_path(), &error))
      std::cout << "Cannot open the presentation: " << error << "\n";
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
  void initPowerPoint(std::string& a) override { m_control->initPowerPoint(a); }
  void openPresentation(std::string& a) override { m_control->openPresentation(a); }
  void exportXML(std::string& a, std::string& b, std::string& c) override { m_control->exportXML(a, b, c); }
  void closePresentation() override { m_control->closePresentation(); }
  void quitPowerPoint() override { m_control->quitPowerPoint(); }

 private:
  CComponentLayer& m_layer;
  CBuilderPort& m_port;
  std::unique_ptr<C_Vantrel67> m_control;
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
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--yes") port.yes = true;
    else if (a == "--no") port.yes = false;
    else if (a == "--open") port.open = true;
    else if (a == "--executable") driver.m_bCreateExecutable = true;
    else if (a == "--no-templates") driver.m_bTemplatesToImages = false;
    else if (a == "--folder") driver.m_bBatchMode = true;
    else if (a == "-h" || a == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (a.rfind("--", 0) == 0) {
      std::cerr << "tavelo-convert: unknown option " << a << "\n" << kUsage;
      return 2;
    } else {
      args.push_back(a);
    }
  }
  if (driver.m_bBatchMode) {
    if (args.size() != 2) {
      std::cerr << kUsage;
      return 2;
    }
    driver.m_strSourceFolder = WithTrailingSlash(args[0]);
    driver.m_strDestination = WithTrailingSlash(args[1]);
    if (!needControl()) return 1;
    driver.OnConvert();
    return driver.FailedConversions() == 0 ? 0 : 1;
  }
  if (args.size() == 1) {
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
