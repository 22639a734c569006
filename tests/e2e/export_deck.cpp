// The export alone, as tavelo-convert runs it but keeping structure.xml for the checks:
//   export_deck PRESENTATION DESTINATION
// runs the export control's five calls from the program folder and prints the export folder.
#include <iostream>
#include <string>

#include "builder/ExportControl.h"
#include "exportctl/ExportFolder.h"
#include "platform/FileSystem.h"
#include "platform/KeyStore.h"

namespace {
struct QuietPort : CBuilderPort {
  void SetStatusText(const std::string&) override {}
  void SetProgressRange(int, int) override {}
  void SetProgressPosition(int) override {}
};
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: export_deck PRESENTATION DESTINATION\n";
    return 2;
  }
  CKeyStore store(CKeyStore::DefaultPath());
  CComponentLayer layer(store);
  for (const std::string& problem : layer.EnsureRegistered(std::string(TAVELO_PROGRAM_DIR) + "/", kProgramComponents))
    std::cerr << "export_deck: " << problem << "\n";
  QuietPort port;
  int totalSlides = 0;
  std::string error;
  auto control = C_Vantrel67::Create(layer, port, totalSlides, &error);
  if (!control) {
    std::cerr << "export_deck: " << error << "\n";
    return 1;
  }
  std::string source = argv[1], destination = WithTrailingSlash(argv[2]), templates = "true";
  std::string exportPath = destination;
  control->initPowerPoint(destination);
  control->openPresentation(source);
  control->exportXML(source, exportPath, templates);
  control->closePresentation();
  control->quitPowerPoint();
  std::cout << tavelo::exportfolder::ExportFolderPath(WithTrailingSlash(argv[2]), source) << "\n";
  return 0;
}
