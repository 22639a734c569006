// Walks a structure.xml into a folder of movies and slides.xml, as a conversion does, for the
// browser and SWF-parser tests.
//   walk_structure structure.xml output-folder/
#include <fstream>
#include <iostream>

#include <pugixml.hpp>

#include "PresentationBuilder.h"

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
  CPresentationBuilder builder;
  builder.g_strOutputFolder = argv[2];
  builder.BeginConversion(doc.document_element());
  if (!builder.WalkStructure()) {
    std::cerr << "the walk failed\n";
    return 1;
  }
  try {
    builder.FinishLastSlide();
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  std::ofstream(std::string(argv[2]) + "slides.xml", std::ios::binary) << builder.SlidesXmlText();
  return 0;
}
