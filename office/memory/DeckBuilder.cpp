/*
 * Free functions build ShapeData values from Base, with Drawn adding a picture colour and hidden
 * fill and line, while Text and Run build the text they hold. DeckBuilder owns one deck made by
 * NewDeck. Add and SetNotes place shapes into it and number their ids from the single counter
 * nextId_, so ids stay distinct across slides, masters and notes pages. Shapes from the free
 * functions carry no id until added, and a group's members are numbered only when the group itself
 * is added.
 */
#include "DeckBuilder.h"

#include <algorithm>

namespace tavelo::office::memory {

// Splits at each '\r' into one paragraph holding one run: "a\rb" gives "a" and "b", "a\r" gives
// "a" and an empty paragraph, and "" still gives one paragraph with an empty run.
TextFrameData Text(const std::string& text, const FontData& font) {
  TextFrameData frame;
  std::size_t from = 0;
  while (true) {
    std::size_t mark = text.find('\r', from);
    ParagraphData paragraph;
    // When no '\r' remains, npos as the length takes the rest of the string.
    paragraph.runs.push_back(Run(text.substr(from, mark == std::string::npos ? std::string::npos : mark - from), font));
    frame.paragraphs.push_back(std::move(paragraph));
    if (mark == std::string::npos) break;
    from = mark + 1;
  }
  return frame;
}

RunData Run(const std::string& text, const FontData& font) {
  RunData run;
  run.text = text;
  run.font = font;
  return run;
}

namespace {
ShapeData Base(const std::string& name, int type, float left, float top, float width, float height) {
  ShapeData shape;
  shape.name = name;
  shape.type = type;
  shape.left = left;
  shape.top = top;
  shape.width = width;
  shape.height = height;
  return shape;
}

// Shapes shown as a flat colour: the colour goes on the picture, and fill and line are hidden.
ShapeData Drawn(const std::string& name, int type, float left, float top, float width, float height, OleColor color) {
  ShapeData shape = Base(name, type, left, top, width, height);
  shape.picture.color = color;
  shape.fill.visible = msoFalse;
  shape.line.visible = msoFalse;
  return shape;
}

// Preorder numbering: with next at 5, a group of two members gets 5, its members 6 and 7, and next
// ends at 8.
void Renumber(ShapeData& shape, int& next) {
  shape.id = next++;
  for (auto& member : shape.groupItems) Renumber(*member, next);
}
}  // namespace

ShapeData AutoShape(const std::string& name, float left, float top, float width, float height, int autoShapeType) {
  ShapeData shape = Base(name, msoAutoShape, left, top, width, height);
  shape.autoShapeType = autoShapeType;
  // Only rounded rectangles get an adjustment value; other types keep the default.
  if (autoShapeType == msoShapeRoundedRectangle) shape.adjustments = {0.16667f};
  shape.fill.foreColor = RGB(0, 102, 204);
  // An empty text frame with centred anchors, so text added later sits in the middle of the shape.
  shape.textFrame = Text("");
  shape.textFrame->horizontalAnchor = msoAnchorCenter;
  shape.textFrame->verticalAnchor = msoAnchorMiddle;
  return shape;
}

ShapeData TextBox(const std::string& name, float left, float top, float width, float height, const std::string& text) {
  ShapeData shape = Base(name, msoTextBox, left, top, width, height);
  shape.fill.visible = msoFalse;
  shape.line.visible = msoFalse;
  shape.textFrame = Text(text);
  return shape;
}

ShapeData Placeholder(int placeholderType, const std::string& name, float left, float top, float width, float height,
                      const std::string& text) {
  ShapeData shape = Base(name, msoPlaceholder, left, top, width, height);
  shape.placeholderType = placeholderType;
  shape.fill.visible = msoFalse;
  shape.line.visible = msoFalse;
  shape.textFrame = Text(text);
  return shape;
}

ShapeData Picture(const std::string& name, float left, float top, float width, float height, OleColor color) {
  return Drawn(name, msoPicture, left, top, width, height, color);
}

ShapeData LineShape(const std::string& name, float left, float top, float width, float height) {
  ShapeData shape = Base(name, msoLine, left, top, width, height);
  shape.autoShapeType = msoShapeMixed;
  // The fill is hidden but the line stays visible, since the line is all that is drawn.
  shape.fill.visible = msoFalse;
  return shape;
}

ShapeData Connector(const std::string& name, float left, float top, float width, float height, int connectorType) {
  ShapeData shape = Base(name, msoAutoShape, left, top, width, height);
  shape.autoShapeType = msoShapeMixed;
  shape.connector = msoTrue;
  shape.connectorType = connectorType;
  shape.fill.visible = msoFalse;
  return shape;
}

ShapeData SoundShape(const std::string& name, float left, float top, double seconds, const std::string& sourceFullName,
                     int soundType) {
  // Sound shapes have a fixed 32 by 32 size, whatever the length of the sound.
  ShapeData shape = Drawn(name, msoMedia, left, top, 32, 32, RGB(255, 204, 0));
  shape.mediaType = ppMediaTypeSound;
  SoundData sound;
  sound.type = soundType;
  sound.sourceFullName = sourceFullName;
  sound.seconds = seconds;
  shape.sound = sound;
  return shape;
}

ShapeData MovieShape(const std::string& name, float left, float top, float width, float height,
                     const std::string& linkSource) {
  ShapeData shape = Drawn(name, msoMedia, left, top, width, height, RGB(32, 32, 32));
  shape.mediaType = ppMediaTypeMovie;
  shape.linkSource = linkSource;
  return shape;
}

ShapeData ObjectShape(const std::string& name, int type, float left, float top, float width, float height,
                      OleColor color) {
  return Drawn(name, type, left, top, width, height, color);
}

// Members keep their own slide coordinates; only the group's box is derived from them.
ShapeData Group(const std::string& name, std::vector<ShapeData> members, int type) {
  float left = 0, top = 0, right = 0, bottom = 0;
  for (std::size_t i = 0; i < members.size(); ++i) {
    const ShapeData& m = members[i];
    // The first member seeds the box and later ones widen it: members at (10,20) 30x40 and (50,5)
    // 10x10 give left 10, top 5, right 60, bottom 60, so a 50x55 group. No members leave a zero
    // box at the origin.
    left = i == 0 ? m.left : std::min(left, m.left);
    top = i == 0 ? m.top : std::min(top, m.top);
    right = i == 0 ? m.left + m.width : std::max(right, m.left + m.width);
    bottom = i == 0 ? m.top + m.height : std::max(bottom, m.top + m.height);
  }
  ShapeData group = Base(name, type, left, top, right - left, bottom - top);
  group.autoShapeType = msoShapeMixed;
  group.fill.visible = msoFalse;
  group.line.visible = msoFalse;
  // Members are moved into shared pointers in order and get ids only when the group passes through
  // Add.
  for (auto& member : members) group.groupItems.push_back(std::make_shared<ShapeData>(std::move(member)));
  return group;
}

DeckBuilder::DeckBuilder(const std::string& fullName) : deck_(NewDeck()) { deck_->fullName = fullName; }

DeckBuilder& DeckBuilder::PageSize(float width, float height) {
  deck_->pageSetup.slideWidth = width;
  deck_->pageSetup.slideHeight = height;
  // Any explicit size marks the page as custom.
  deck_->pageSetup.slideSize = ppSlideSizeCustom;
  return *this;
}

// Requires the deck to have at least one design with a slide master; front() on no designs is
// undefined.
MasterData& DeckBuilder::SlideMaster() { return *deck_->designs.front().slideMaster; }

MasterData& DeckBuilder::TitleMaster() {
  DesignData& design = deck_->designs.front();
  // Made on the first call only, so later calls return the same master and keep its shapes.
  if (!design.titleMaster) {
    design.titleMaster = std::make_shared<MasterData>();
    design.titleMaster->name = "TitleMaster";
    design.titleMaster->background = CopyShape(*design.slideMaster->background);
    design.titleMaster->colorScheme = design.slideMaster->colorScheme;
  }
  return *design.titleMaster;
}

SlideData& DeckBuilder::AddSlide(int layout) {
  auto slide = std::make_shared<SlideData>();
  // Numbers follow the slide count: the first slide is "Slide1" with slideId 256, the second
  // "Slide2" with 257.
  int number = static_cast<int>(deck_->slides.size()) + 1;
  slide->slideId = 255 + number;
  slide->name = "Slide" + std::to_string(number);
  slide->layout = layout;
  slide->master = layout == ppLayoutTitle ? MasterKind::Title : MasterKind::Slide;
  // The background and colour scheme are taken from the master at the time the slide is added.
  const auto& master = MasterOf(*deck_, *slide);
  slide->background = CopyShape(*master->background);
  slide->colorScheme = master->colorScheme;
  deck_->slides.push_back(slide);
  return *slide;
}

ShapeData& DeckBuilder::Add(SlideData& slide, ShapeData shape) {
  // Ids are assigned before the shape is stored. The returned reference stays valid as the vector
  // grows, because the shape lives behind a shared pointer.
  Renumber(shape, nextId_);
  slide.shapes.push_back(std::make_shared<ShapeData>(std::move(shape)));
  return *slide.shapes.back();
}

ShapeData& DeckBuilder::Add(MasterData& master, ShapeData shape) {
  Renumber(shape, nextId_);
  master.shapes.push_back(std::make_shared<ShapeData>(std::move(shape)));
  return *master.shapes.back();
}

void DeckBuilder::SetNotes(SlideData& slide, const std::string& notes) {
  // For a 720x540 slide the image is 360x270 at (90,54) and the body is 576x150 at (72,360).
  float width = deck_->pageSetup.slideWidth, height = deck_->pageSetup.slideHeight;
  ShapeData image = Base("Slide Image Placeholder", msoPlaceholder, 90, 54, width / 2, height / 2);
  image.placeholderType = ppPlaceholderTitle;
  ShapeData body = Placeholder(ppPlaceholderBody, "Notes Placeholder", 72, height / 2 + 90, width - 144,
                               height / 2 - 120, notes);
  // Earlier notes shapes are dropped, yet each call uses two fresh ids.
  slide.notesShapes.clear();
  // Image then body, so the image gets the lower id and comes first.
  for (ShapeData* shape : {&image, &body}) {
    Renumber(*shape, nextId_);
    slide.notesShapes.push_back(std::make_shared<ShapeData>(std::move(*shape)));
  }
}

// The builder keeps its own deck, so it can go on changing after a Build.
DeckData DeckBuilder::Build() const { return *CopyDeck(*deck_); }

}  // namespace tavelo::office::memory
