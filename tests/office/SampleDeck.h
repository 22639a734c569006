// The decks the object-model tests open, built with the in-memory backend's builder.
#pragma once

#include <memory>
#include <string>

#include "office/memory/DeckBuilder.h"
#include "office/memory/MemoryBackend.h"
#include "office/Office.h"

namespace officetest {

using namespace tavelo::office;
using namespace tavelo::office::memory;

inline const std::string kDeckPath = "/decks/sample.ppt";

// Slide master: a rectangle and the slide-number text box; a title master; slide 1 a title slide
// with a title, a red rectangle, a rounded rectangle and a small picture, and notes; slide 2 a
// group holding a group, a sound, a movie, a connector, a line and a text of two paragraphs.
inline DeckData SampleDeck() {
  DeckBuilder deck(kDeckPath);
  deck.SlideMaster().background->fill.foreColor = RGB(0, 0, 128);
  deck.Add(deck.SlideMaster(), AutoShape("Master Rect", 0, 500, 720, 40));
  deck.Add(deck.SlideMaster(), TextBox("Number", 650, 500, 60, 30, "\u2039#\u203A"));
  deck.TitleMaster().background->fill.foreColor = RGB(0, 128, 0);

  SlideData& first = deck.AddSlide(ppLayoutTitle);
  deck.Add(first, Placeholder(ppPlaceholderCenterTitle, "Title 1", 54, 40, 612, 90, "A & B"));
  ShapeData& red = deck.Add(first, AutoShape("Rect 2", 100, 200, 200, 100));
  red.fill.foreColor = RGB(255, 0, 0);
  red.fill.transparency = 0.25f;
  deck.Add(first, AutoShape("Rounded 3", 350, 200, 100, 100, msoShapeRoundedRectangle));
  deck.Add(first, Picture("Picture 4", 500, 200, 36, 144, RGB(0, 0, 255)));
  deck.SetNotes(first, "Speaker notes");

  SlideData& second = deck.AddSlide(ppLayoutBlank);
  second.followMasterBackground = msoFalse;
  second.background->fill.foreColor = RGB(255, 255, 0);
  deck.Add(second, Group("Group 1", {AutoShape("Inner A", 10, 10, 50, 50),
                                     Group("Group 2", {AutoShape("Inner B", 100, 10, 50, 50),
                                                       Picture("Inner Picture", 200, 10, 80, 60, RGB(0, 255, 0))})}));
  deck.Add(second, SoundShape("Sound 3", 600, 20, 1.5, "/media/ding.wav"));
  deck.Add(second, MovieShape("Movie 4", 300, 300, 160, 120, "/media/clip.avi"));
  deck.Add(second, Connector("Connector 5", 10, 400, 200, 50, msoConnectorElbow));
  deck.Add(second, LineShape("Line 6", 10, 470, 300, 0));

  ShapeData text = TextBox("Text 7", 400, 400, 300, 100, "");
  ParagraphData one;
  FontData plain;
  FontData redFont = plain;
  redFont.color = RGB(255, 0, 0);
  redFont.bold = msoTrue;
  RunData link = Run("site", plain);
  link.actions[0].action = ppActionHyperlink;
  link.actions[0].address = "http://example.org/";
  one.runs = {Run("one two ", plain), Run("three", redFont), Run(" ", plain), link};
  one.format.bullet.visible = msoTrue;
  one.format.bullet.type = ppBulletUnnumbered;
  ParagraphData two;
  two.format.alignment = ppAlignCenter;
  two.format.indentLevel = 2;
  two.runs = {Run("second\vline", plain)};
  text.textFrame->paragraphs = {one, two};
  text.textFrame->ruler.tabStops = {{ppTabStopLeft, 36}, {ppTabStopRight, 144}};
  text.textFrame->ruler.levels[1] = {18, 36};
  deck.Add(second, text);
  return deck.Build();
}

// An application on a fresh in-memory backend that knows the sample deck.
struct Program {
  std::shared_ptr<MemoryBackend> backend = std::make_shared<MemoryBackend>();
  Application app;
  Program() {
    backend->AddDeck(kDeckPath, SampleDeck());
    app = StartApplication(backend);
  }
  Presentation Open() { return app.Presentations().Open(kDeckPath, msoFalse, msoFalse, msoTrue); }
};

}  // namespace officetest
