/*
 * Makes deep copies of the deck tree and the empty deck the program starts with. Each copy
 * function copy-constructs its node, then replaces every shared_ptr child with a fresh copy
 * through CopyList and CopyShape, so edits to a copy never reach the original. A slide or master
 * missing its background gets a new white one. MasterOf and FrameText read a deck without changing
 * it.
 */
#include "DeckData.h"

namespace tavelo::office {

namespace {
ShapeList CopyList(const ShapeList& list) {
  ShapeList copy;
  copy.reserve(list.size());
  for (const auto& shape : list) copy.push_back(CopyShape(*shape));
  return copy;
}

std::shared_ptr<ShapeData> NewBackground(OleColor color) {
  auto background = std::make_shared<ShapeData>();
  background->name = "Background";
  background->type = msoAutoShape;
  background->fill.foreColor = color;
  background->line.visible = msoFalse;
  return background;
}
}  // namespace

std::shared_ptr<ShapeData> CopyShape(const ShapeData& shape) {
  // Copy construction shares the group's member pointers, so they are replaced; a text frame comes
  // across without its flat text cache, whose copy constructor starts empty.
  auto copy = std::make_shared<ShapeData>(shape);
  copy->groupItems = CopyList(shape.groupItems);
  return copy;
}

std::shared_ptr<SlideData> CopySlide(const SlideData& slide) {
  auto copy = std::make_shared<SlideData>(slide);
  copy->shapes = CopyList(slide.shapes);
  copy->notesShapes = CopyList(slide.notesShapes);
  // Keeps the copied slide's background non-null even when the source had none.
  copy->background = slide.background ? CopyShape(*slide.background) : NewBackground(RGB(255, 255, 255));
  return copy;
}

std::shared_ptr<MasterData> CopyMaster(const MasterData& master) {
  auto copy = std::make_shared<MasterData>(master);
  copy->shapes = CopyList(master.shapes);
  copy->background = master.background ? CopyShape(*master.background) : NewBackground(RGB(255, 255, 255));
  return copy;
}

std::shared_ptr<DeckData> CopyDeck(const DeckData& deck) {
  auto copy = std::make_shared<DeckData>();
  copy->fullName = deck.fullName;
  copy->pageSetup = deck.pageSetup;
  copy->backendKey = deck.backendKey;
  copy->importNotes = deck.importNotes;
  for (const auto& design : deck.designs) {
    // Masters are deep-copied only where present, so an absent title master stays null in the
    // copy.
    DesignData d;
    d.name = design.name;
    if (design.slideMaster) d.slideMaster = CopyMaster(*design.slideMaster);
    if (design.titleMaster) d.titleMaster = CopyMaster(*design.titleMaster);
    copy->designs.push_back(std::move(d));
  }
  for (const auto& slide : deck.slides) copy->slides.push_back(CopySlide(*slide));
  return copy;
}

std::shared_ptr<DeckData> NewDeck() {
  auto deck = std::make_shared<DeckData>();
  DesignData design;
  design.name = "Default Design";
  design.slideMaster = std::make_shared<MasterData>();
  design.slideMaster->name = "SlideMaster";
  design.slideMaster->background = NewBackground(RGB(255, 255, 255));
  deck->designs.push_back(std::move(design));
  return deck;
}

const std::shared_ptr<MasterData>& MasterOf(const DeckData& deck, const SlideData& slide) {
  // The result is returned by reference, so the empty answer must be a static that outlives the
  // call.
  static const std::shared_ptr<MasterData> none;
  if (deck.designs.empty()) return none;
  // A designIndex outside the list falls back to the first design: with two designs, both 2 and -1
  // pick designs[0].
  std::size_t index = slide.designIndex >= 0 && static_cast<std::size_t>(slide.designIndex) < deck.designs.size()
                          ? static_cast<std::size_t>(slide.designIndex)
                          : 0;
  const DesignData& design = deck.designs[index];
  if (slide.master == MasterKind::Title && design.titleMaster) return design.titleMaster;
  return design.slideMaster;
}

std::string FrameText(const TextFrameData& frame) {
  std::string text;
  for (std::size_t p = 0; p < frame.paragraphs.size(); ++p) {
    // Paragraphs "a" and "b" give "a\rb"; a frame with no paragraphs gives an empty string.
    if (p > 0) text += '\r';
    for (const auto& run : frame.paragraphs[p].runs) text += run.text;
  }
  return text;
}

}  // namespace tavelo::office
