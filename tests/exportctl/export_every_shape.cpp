// Exports an in-memory deck holding every shape kind into <destination>/deck/ through exportXML,
// for the browser test that converts and plays it. Slide 1 (720 x 540 points):
//   red rectangle 40,40 160x100; blue line 40,200 to 340,200 (weight 6); green picture
//   400,40 200x120; text box 40,300 300x60 "Hello world"; magenta straight connector 400,300 to
//   600,400 (weight 6); yellow embedded object 400,440 100x60; a group of two grey squares at
//   40,420 and 120,420 (40x40); a sound; a movie (when a movie file is given).
// Prints the export folder; exits 1 when the export wrote no structure.xml.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "office/memory/DeckBuilder.h"
#include "office/memory/MemoryBackend.h"
#include "MemoryExporter.h"

using namespace tavelo::office;
using namespace tavelo::office::memory;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: export_every_shape destination [movie]\n");
    return 2;
  }
  const std::filesystem::path destination = argv[1];
  std::filesystem::create_directories(destination / "in");
  const std::string source = (destination / "in" / "deck.ppt").string();
  std::ofstream(source) << "presentation";

  DeckBuilder deck(source);
  SlideData& s = deck.AddSlide(ppLayoutBlank);
  ShapeData& red = deck.Add(s, AutoShape("Red", 40, 40, 160, 100));
  red.fill.foreColor = RGB(255, 0, 0);
  red.line.visible = msoFalse;
  ShapeData& line = deck.Add(s, LineShape("Line", 40, 200, 300, 0));
  line.line.foreColor = RGB(0, 0, 255);
  line.line.weight = 6;
  deck.Add(s, Picture("Picture", 400, 40, 200, 120, RGB(0, 255, 0)));
  ShapeData text = TextBox("Text", 40, 300, 300, 60, "Hello world");
  text.textFrame->paragraphs[0].runs[0].font.size = 28;
  deck.Add(s, text);
  ShapeData& connector = deck.Add(s, Connector("Connector", 400, 300, 200, 100));
  connector.line.foreColor = RGB(255, 0, 255);
  connector.line.weight = 6;
  deck.Add(s, ObjectShape("Object", msoEmbeddedOLEObject, 400, 440, 100, 60, RGB(255, 255, 0)));
  ShapeData a = AutoShape("Grey A", 40, 420, 40, 40);
  ShapeData b = AutoShape("Grey B", 120, 420, 40, 40);
  a.fill.foreColor = b.fill.foreColor = RGB(128, 128, 128);
  deck.Add(s, Group("Group", {a, b}));
  deck.Add(s, SoundShape("Sound", 680, 10, 0.3));
  if (argc > 2) deck.Add(s, MovieShape("Movie", 620, 200, 80, 60, argv[2]));

  auto backend = std::make_shared<MemoryBackend>();
  backend->AddDeck(source, deck.Build());
  exporttest::MemoryExporter control;
  control.pptApplication = StartApplication(backend);
  control.pptApplication.Presentations().Open(source, msoFalse, msoFalse, msoTrue);
  std::string file = source, folder = destination.string() + "/", type = "false";
  control.exportXML(file, folder, type);
  for (const std::string& line : control.logs) std::fprintf(stderr, "log: %s\n", line.c_str());
  std::printf("%s\n", folder.c_str());
  return std::filesystem::exists(folder + "structure.xml") ? 0 : 1;
}
