// Walks a structure.xml into a folder of movies and slides.xml, as a conversion does, for the
// browser and SWF-parser tests.
//   walk_structure structure.xml output-folder/
#include <fstream>
#include <iostream>

#include <pugixml.hpp>

#include "builder/StructureWalk.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: walk_structure structure.xml output-folder/\n";
    return 2;
  }
  pugi::xml_document doc;
  if (!doc.load_file(argv[1])) {
    std::cerr << "cannot load " << argv[1] << "\n";
    return 1;
  }
  builder::WalkSettings settings;
  settings.outputFolder = argv[2];
  // the fonts as the structure names them, whatever this machine's fonts: the tests' texts are fixed
  settings.fontFamily = [](const std::string&) { return std::string(); };
  const builder::WalkResult walk = builder::WalkStructure(doc.document_element(), settings);
  if (!walk.ok) {
    std::cerr << "the walk failed" << (walk.error.empty() ? "" : ": " + walk.error) << "\n";
    return 1;
  }
  std::ofstream(std::string(argv[2]) + "slides.xml", std::ios::binary) << walk.slidesXml;
  return 0;
}
