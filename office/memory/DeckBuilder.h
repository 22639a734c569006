// Decks built in code for the in-memory backend: shapes as the program would describe them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "office/DeckData.h"

namespace tavelo::office::memory {

// A text frame holding text: paragraphs split at "\r", line breaks "\v", one run each in font.
TextFrameData Text(const std::string& text, const FontData& font = {});
// A run of its own format, to build paragraphs of several runs.
RunData Run(const std::string& text, const FontData& font = {});

ShapeData AutoShape(const std::string& name, float left, float top, float width, float height,
                    int autoShapeType = msoShapeRectangle);
ShapeData TextBox(const std::string& name, float left, float top, float width, float height,
                  const std::string& text);
ShapeData Placeholder(int placeholderType, const std::string& name, float left, float top,
                      float width, float height, const std::string& text);
ShapeData Picture(const std::string& name, float left, float top, float width, float height,
                  OleColor color);
ShapeData LineShape(const std::string& name, float left, float top, float width, float height);
ShapeData Connector(const std::string& name, float left, float top, float width, float height,
                    int connectorType = msoConnectorStraight);
// A media shape with an embedded WAV (or MIDI) sound of the given length.
ShapeData SoundShape(const std::string& name, float left, float top, double seconds,
                     const std::string& sourceFullName = {}, int soundType = ppSoundWAV);
// A media shape with a linked movie file.
ShapeData MovieShape(const std::string& name, float left, float top, float width, float height,
                     const std::string& linkSource);
// An embedded object (msoEmbeddedOLEObject) or other shape drawn as a picture of this colour.
ShapeData ObjectShape(const std::string& name, int type, float left, float top, float width,
                      float height, OleColor color);
// A group (or, with type msoTable, a table) of members placed on the slide.
ShapeData Group(const std::string& name, std::vector<ShapeData> members, int type = msoGroup);

class DeckBuilder {
 public:
  explicit DeckBuilder(const std::string& fullName = "/presentations/deck.ppt");

  DeckBuilder& PageSize(float width, float height);
  MasterData& SlideMaster();
  // The first design's title master, made on first use.
  MasterData& TitleMaster();
  // A slide named "Slide" + its number; a title layout shows the title master where there is one.
  SlideData& AddSlide(int layout = ppLayoutText);
  // Adds a shape (numbering its id) and answers it where it now lives.
  ShapeData& Add(SlideData& slide, ShapeData shape);
  ShapeData& Add(MasterData& master, ShapeData shape);
  // A notes page body placeholder with this text (and the slide image placeholder before it).
  void SetNotes(SlideData& slide, const std::string& notes);

  DeckData& Data() { return *deck_; }
  // A copy of the deck as built so far.
  DeckData Build() const;

 private:
  std::shared_ptr<DeckData> deck_;
  int nextId_ = 1;
};

}  // namespace tavelo::office::memory
