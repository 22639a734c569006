#include "ObjectModel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>

#include "ModelState.h"
#include "TextModel.h"

namespace tavelo::office {

using detail::Access;
using detail::Handle;

#define TAVELO_OFFICE_CONSTRUCTOR(Class) \
  Class::Class(detail::Handle handle) : h_(std::move(handle)) {}
TAVELO_OFFICE_CONSTRUCTOR(Application)
TAVELO_OFFICE_CONSTRUCTOR(Presentations)
TAVELO_OFFICE_CONSTRUCTOR(Presentation)
TAVELO_OFFICE_CONSTRUCTOR(PageSetup)
TAVELO_OFFICE_CONSTRUCTOR(Designs)
TAVELO_OFFICE_CONSTRUCTOR(Design)
TAVELO_OFFICE_CONSTRUCTOR(Master)
TAVELO_OFFICE_CONSTRUCTOR(Slides)
TAVELO_OFFICE_CONSTRUCTOR(Slide)
TAVELO_OFFICE_CONSTRUCTOR(NotesPage)
TAVELO_OFFICE_CONSTRUCTOR(ColorScheme)
TAVELO_OFFICE_CONSTRUCTOR(RGBColor)
TAVELO_OFFICE_CONSTRUCTOR(Shapes)
TAVELO_OFFICE_CONSTRUCTOR(Placeholders)
TAVELO_OFFICE_CONSTRUCTOR(GroupItems)
TAVELO_OFFICE_CONSTRUCTOR(Shape)
TAVELO_OFFICE_CONSTRUCTOR(Adjustments)
TAVELO_OFFICE_CONSTRUCTOR(ConnectorFormat)
TAVELO_OFFICE_CONSTRUCTOR(PlaceholderFormat)
TAVELO_OFFICE_CONSTRUCTOR(LinkFormat)
TAVELO_OFFICE_CONSTRUCTOR(Fill)
TAVELO_OFFICE_CONSTRUCTOR(ColorFormat)
TAVELO_OFFICE_CONSTRUCTOR(Line)
TAVELO_OFFICE_CONSTRUCTOR(TextFrame)
TAVELO_OFFICE_CONSTRUCTOR(TextRange)
TAVELO_OFFICE_CONSTRUCTOR(ParagraphFormat)
TAVELO_OFFICE_CONSTRUCTOR(BulletFormat)
TAVELO_OFFICE_CONSTRUCTOR(Font)
TAVELO_OFFICE_CONSTRUCTOR(ActionSettings)
TAVELO_OFFICE_CONSTRUCTOR(ActionSetting)
TAVELO_OFFICE_CONSTRUCTOR(Hyperlink)
TAVELO_OFFICE_CONSTRUCTOR(Ruler)
TAVELO_OFFICE_CONSTRUCTOR(RulerLevels)
TAVELO_OFFICE_CONSTRUCTOR(RulerLevel)
TAVELO_OFFICE_CONSTRUCTOR(TabStops)
TAVELO_OFFICE_CONSTRUCTOR(TabStop)
TAVELO_OFFICE_CONSTRUCTOR(AnimationSettings)
TAVELO_OFFICE_CONSTRUCTOR(PlaySettings)
TAVELO_OFFICE_CONSTRUCTOR(SoundFormat)
#undef TAVELO_OFFICE_CONSTRUCTOR

namespace {

// Text ranges count what they were asked for.
enum Unit { kWhole = 0, kCharacters = 1, kParagraphs = 2 };

std::string_view OwnerOf(const Handle& h) {
  if (h.shape) return h.shape->name;
  if (h.slide) return h.slide->name;
  return {};
}

// Every member starts here: an unset object, a program that has quit or a closed presentation
// fail, and the backend may make the member fail.
void Enter(const Handle& h, std::string_view member) {
  if (!h.session) throw OfficeError(member, "object variable not set");
  h.session->backend->Enter(member, OwnerOf(h));
  if (h.session->quit) throw OfficeError(member, "the presentation program has quit");
  if (h.deck && h.deck->closed) throw OfficeError(member, "the presentation is closed");
}

[[noreturn]] void Fail(std::string_view member, std::string_view reason) { throw OfficeError(member, reason); }

void CheckIndex(std::string_view member, int index, int count) {
  if (index < 1 || index > count) Fail(member, "the index is out of range");
}

template <class T>
T Make(Handle h) {
  return Access::Make<T>(std::move(h));
}

Handle With(const Handle& base) {
  Handle h;
  h.session = base.session;
  h.deck = base.deck;
  return h;
}

Handle ForShape(const Handle& base, std::shared_ptr<ShapeList> list, std::shared_ptr<ShapeData> shape) {
  Handle h = With(base);
  h.list = std::move(list);
  h.shape = std::move(shape);
  h.slide = base.slide;
  h.master = base.master;
  return h;
}

Handle ForList(const Handle& base, std::shared_ptr<ShapeList> list) {
  Handle h = With(base);
  h.list = std::move(list);
  h.slide = base.slide;
  h.master = base.master;
  return h;
}

// Sub-objects of a shape keep the shape.
Handle Part(const Handle& base) {
  Handle h = With(base);
  h.shape = base.shape;
  h.slide = base.slide;
  h.master = base.master;
  h.list = base.list;
  return h;
}

Handle ForBackground(const Handle& base, const std::shared_ptr<ShapeData>& background) {
  Handle h = ForShape(base, nullptr, background);
  h.flag = true;
  return h;
}

DeckData& Deck(const Handle& h) { return *h.deck->data; }

int ToPixels(float points) {
  return static_cast<int>(std::clamp(std::lround(points * 96.0 / 72.0), 1L, 1L << 30));
}

// Scale 0 takes the object's own size; one scale alone keeps the proportions.
std::pair<int, int> PictureSize(float width, float height, int scaleWidth, int scaleHeight) {
  if (width <= 0) width = 1;
  if (height <= 0) height = 1;
  int w = scaleWidth > 0 ? scaleWidth : 0;
  int h = scaleHeight > 0 ? scaleHeight : 0;
  if (w == 0 && h == 0) return {ToPixels(width), ToPixels(height)};
  if (w == 0) w = static_cast<int>(std::min(std::lround(h * width / height), 1L << 30));
  if (h == 0) h = static_cast<int>(std::min(std::lround(w * height / width), 1L << 30));
  return {std::max(w, 1), std::max(h, 1)};
}

// The program refuses pictures larger than this on either side.
constexpr int kLargestPicture = 10000;
void CheckPictureSize(std::string_view member, std::pair<int, int> size) {
  if (size.first > kLargestPicture || size.second > kLargestPicture) Fail(member, "the picture is too large");
}

template <class Call>
void Produce(std::string_view member, Call&& call) {
  try {
    call();
  } catch (const OfficeError&) {
    throw;
  } catch (const std::exception& e) {
    Fail(member, e.what());
  } catch (...) {
    Fail(member, "the file could not be written");
  }
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::shared_ptr<ShapeData> NewBackground(const MasterData* master) {
  auto background = master && master->background ? CopyShape(*master->background) : std::make_shared<ShapeData>();
  background->name = "Background";
  return background;
}

int NextSlideId(const DeckData& deck) {
  int id = 255;
  for (const auto& slide : deck.slides) id = std::max(id, slide->slideId);
  return id + 1;
}

struct FillColorSlot : detail::ColorSlot {
  std::shared_ptr<ShapeData> shape;
  bool fore;
  FillColorSlot(std::shared_ptr<ShapeData> s, bool f) : shape(std::move(s)), fore(f) {}
  OleColor Get() const override { return fore ? shape->fill.foreColor : shape->fill.backColor; }
  void Set(OleColor color) const override {
    FillData& fill = shape->fill;
    if (fore) {
      fill.foreColor = color;
      if (fill.type != msoFillSolid && fill.type != msoFillPatterned && fill.type != msoFillGradient)
        fill.type = msoFillSolid;
      fill.visible = msoTrue;
    } else {
      fill.backColor = color;
    }
  }
};

struct LineColorSlot : detail::ColorSlot {
  std::shared_ptr<ShapeData> shape;
  bool fore;
  LineColorSlot(std::shared_ptr<ShapeData> s, bool f) : shape(std::move(s)), fore(f) {}
  OleColor Get() const override { return fore ? shape->line.foreColor : shape->line.backColor; }
  void Set(OleColor color) const override { (fore ? shape->line.foreColor : shape->line.backColor) = color; }
};

TextFrameData& FrameOf(const Handle& h, std::string_view member) {
  if (!h.shape->textFrame) Fail(member, "the shape has no text frame");
  return *h.shape->textFrame;
}

// The whole-range defaults of a text range (start and length of -1) resolved inside its parent.
struct Span {
  int start;
  int length;
};

struct TextColorSlot : detail::ColorSlot {
  std::shared_ptr<ShapeData> shape;
  int start, length;
  bool bullet;
  TextColorSlot(std::shared_ptr<ShapeData> s, int st, int len, bool b)
      : shape(std::move(s)), start(st), length(len), bullet(b) {}
  OleColor Get() const override {
    if (!shape->textFrame) return 0;
    detail::FlatText flat = detail::Flatten(*shape->textFrame);
    if (bullet) {
      auto [first, last] = flat.ParagraphsOf(start, length);
      (void)last;
      return flat.paragraphFormat[static_cast<std::size_t>(first)]->bullet.font.color;
    }
    return flat.RunsOf(start, length).front()->font.color;
  }
  void Set(OleColor color) const override {
    if (!shape->textFrame) return;
    TextFrameData& frame = *shape->textFrame;
    if (bullet) {
      detail::FlatText flat = detail::Flatten(frame);
      auto [first, last] = flat.ParagraphsOf(start, length);
      for (int p = first; p <= last; ++p)
        frame.paragraphs[static_cast<std::size_t>(p)].format.bullet.font.color = color;
      return;
    }
    detail::RestyleText(frame, start, length, [color](RunData& run) { run.font.color = color; });
  }
};

}  // namespace

// ---- Application ----

Application StartApplication(std::shared_ptr<Backend> backend) {
  if (!backend) Fail("Application", "no presentation program");
  Handle h;
  h.session = std::make_shared<detail::Session>();
  h.session->backend = std::move(backend);
  return Make<Application>(std::move(h));
}

int Application::WindowState() const {
  Enter(h_, "Application.WindowState");
  return h_.session->windowState;
}
void Application::SetWindowState(int state) {
  Enter(h_, "Application.WindowState");
  if (state != ppWindowNormal && state != ppWindowMinimized && state != ppWindowMaximized)
    Fail("Application.WindowState", "not a window state");
  h_.session->windowState = state;
}
int Application::Visible() const {
  Enter(h_, "Application.Visible");
  return h_.session->visible;
}
void Application::SetVisible(int visible) {
  Enter(h_, "Application.Visible");
  h_.session->visible = visible ? msoTrue : msoFalse;
}
office::Presentations Application::Presentations() const {
  Enter(h_, "Application.Presentations");
  return Make<office::Presentations>(With(h_));
}
void Application::Quit() {
  Enter(h_, "Application.Quit");
  for (auto& deck : h_.session->presentations) deck->closed = true;
  h_.session->presentations.clear();
  h_.session->clipboard.clear();
  h_.session->quit = true;
  h_.session->backend->Quit();
}

// ---- Presentations ----

namespace {
office::Presentation Opened(const Handle& base, std::shared_ptr<DeckData> data, int withWindow) {
  auto state = std::make_shared<detail::DeckState>();
  state->data = std::move(data);
  state->withWindow = withWindow ? msoTrue : msoFalse;
  base.session->presentations.push_back(state);
  Handle h = With(base);
  h.deck = std::move(state);
  return Make<office::Presentation>(std::move(h));
}
}  // namespace

int Presentations::Count() const {
  Enter(h_, "Presentations.Count");
  return static_cast<int>(h_.session->presentations.size());
}
office::Presentation Presentations::Item(int index) const {
  Enter(h_, "Presentations.Item");
  CheckIndex("Presentations.Item", index, static_cast<int>(h_.session->presentations.size()));
  Handle h = With(h_);
  h.deck = h_.session->presentations[static_cast<std::size_t>(index) - 1];
  return Make<office::Presentation>(std::move(h));
}
office::Presentation Presentations::Open(const std::string& fileName, int /*readOnly*/, int /*untitled*/,
                                         int withWindow) {
  Enter(h_, "Presentations.Open");
  std::shared_ptr<DeckData> data;
  Produce("Presentations.Open", [&] { data = h_.session->backend->Load(fileName); });
  if (!data) Fail("Presentations.Open", "the file could not be opened");
  if (data->designs.empty() || !data->designs.front().slideMaster) Fail("Presentations.Open", "the file has no master");
  if (data->fullName.empty()) data->fullName = fileName;
  return Opened(h_, std::move(data), withWindow);
}
office::Presentation Presentations::Add(int withWindow) {
  Enter(h_, "Presentations.Add");
  std::shared_ptr<DeckData> data;
  Produce("Presentations.Add", [&] { data = h_.session->backend->Create(); });
  if (!data || data->designs.empty() || !data->designs.front().slideMaster) data = NewDeck();
  return Opened(h_, std::move(data), withWindow);
}

// ---- Presentation ----

std::string Presentation::FullName() const {
  Enter(h_, "Presentation.FullName");
  return Deck(h_).fullName;
}
std::vector<std::string> Presentation::ImportNotes() const {
  Enter(h_, "Presentation.ImportNotes");
  return Deck(h_).importNotes;
}
std::string Presentation::Name() const {
  Enter(h_, "Presentation.Name");
  const std::string& full = Deck(h_).fullName;
  if (full.empty()) return "Presentation1";
  auto slash = full.find_last_of('/');
  return slash == std::string::npos ? full : full.substr(slash + 1);
}
office::Slides Presentation::Slides() const {
  Enter(h_, "Presentation.Slides");
  return Make<office::Slides>(With(h_));
}
office::PageSetup Presentation::PageSetup() const {
  Enter(h_, "Presentation.PageSetup");
  return Make<office::PageSetup>(With(h_));
}
office::Master Presentation::SlideMaster() const {
  Enter(h_, "Presentation.SlideMaster");
  Handle h = With(h_);
  h.master = Deck(h_).designs.front().slideMaster;
  return Make<office::Master>(std::move(h));
}
office::Master Presentation::TitleMaster() const {
  Enter(h_, "Presentation.TitleMaster");
  const auto& title = Deck(h_).designs.front().titleMaster;
  if (!title) Fail("Presentation.TitleMaster", "the presentation has no title master");
  Handle h = With(h_);
  h.master = title;
  return Make<office::Master>(std::move(h));
}
int Presentation::HasTitleMaster() const {
  Enter(h_, "Presentation.HasTitleMaster");
  return Deck(h_).designs.front().titleMaster ? msoTrue : msoFalse;
}
office::Designs Presentation::Designs() const {
  Enter(h_, "Presentation.Designs");
  return Make<office::Designs>(With(h_));
}
int Presentation::Saved() const {
  Enter(h_, "Presentation.Saved");
  return h_.deck->saved;
}
void Presentation::SetSaved(int saved) {
  Enter(h_, "Presentation.Saved");
  h_.deck->saved = saved ? msoTrue : msoFalse;
}
void Presentation::Close() {
  Enter(h_, "Presentation.Close");
  auto& open = h_.session->presentations;
  open.erase(std::remove(open.begin(), open.end(), h_.deck), open.end());
  h_.deck->closed = true;
}

// ---- PageSetup ----

namespace {
void CheckPageSize(std::string_view member, float value) {
  // The program takes slide sides from 1 to 56 inches.
  if (!(value >= 72.0f && value <= 4032.0f)) Fail(member, "the value is out of range");
}
}  // namespace

float PageSetup::SlideWidth() const {
  Enter(h_, "PageSetup.SlideWidth");
  return Deck(h_).pageSetup.slideWidth;
}
void PageSetup::SetSlideWidth(float width) {
  Enter(h_, "PageSetup.SlideWidth");
  CheckPageSize("PageSetup.SlideWidth", width);
  Deck(h_).pageSetup.slideWidth = width;
  Deck(h_).pageSetup.slideSize = ppSlideSizeCustom;
}
float PageSetup::SlideHeight() const {
  Enter(h_, "PageSetup.SlideHeight");
  return Deck(h_).pageSetup.slideHeight;
}
void PageSetup::SetSlideHeight(float height) {
  Enter(h_, "PageSetup.SlideHeight");
  CheckPageSize("PageSetup.SlideHeight", height);
  Deck(h_).pageSetup.slideHeight = height;
  Deck(h_).pageSetup.slideSize = ppSlideSizeCustom;
}
int PageSetup::SlideSize() const {
  Enter(h_, "PageSetup.SlideSize");
  return Deck(h_).pageSetup.slideSize;
}
void PageSetup::SetSlideSize(int size) {
  Enter(h_, "PageSetup.SlideSize");
  if (size < 1 || size > 7) Fail("PageSetup.SlideSize", "not a slide size");
  Deck(h_).pageSetup.slideSize = size;
}

// ---- Designs and masters ----

int Designs::Count() const {
  Enter(h_, "Designs.Count");
  return static_cast<int>(Deck(h_).designs.size());
}
office::Design Designs::Item(int index) const {
  Enter(h_, "Designs.Item");
  CheckIndex("Designs.Item", index, static_cast<int>(Deck(h_).designs.size()));
  Handle h = With(h_);
  h.index = index;
  return Make<office::Design>(std::move(h));
}

namespace {
const DesignData& DesignOf(const Handle& h) { return Deck(h).designs[static_cast<std::size_t>(h.index) - 1]; }
}  // namespace

std::string Design::Name() const {
  Enter(h_, "Design.Name");
  return DesignOf(h_).name;
}
office::Master Design::SlideMaster() const {
  Enter(h_, "Design.SlideMaster");
  Handle h = With(h_);
  h.master = DesignOf(h_).slideMaster;
  return Make<office::Master>(std::move(h));
}
office::Master Design::TitleMaster() const {
  Enter(h_, "Design.TitleMaster");
  if (!DesignOf(h_).titleMaster) Fail("Design.TitleMaster", "the design has no title master");
  Handle h = With(h_);
  h.master = DesignOf(h_).titleMaster;
  return Make<office::Master>(std::move(h));
}
int Design::HasTitleMaster() const {
  Enter(h_, "Design.HasTitleMaster");
  return DesignOf(h_).titleMaster ? msoTrue : msoFalse;
}

std::string Master::Name() const {
  Enter(h_, "Master.Name");
  return h_.master->name;
}
office::Shapes Master::Shapes() const {
  Enter(h_, "Master.Shapes");
  return Make<office::Shapes>(ForList(h_, std::shared_ptr<ShapeList>(h_.master, &h_.master->shapes)));
}
office::Shape Master::Background() const {
  Enter(h_, "Master.Background");
  if (!h_.master->background) h_.master->background = NewBackground(nullptr);
  return Make<office::Shape>(ForBackground(h_, h_.master->background));
}
office::ColorScheme Master::ColorScheme() const {
  Enter(h_, "Master.ColorScheme");
  Handle h = With(h_);
  h.master = h_.master;
  return Make<office::ColorScheme>(std::move(h));
}

// ---- Slides ----

namespace {
int IndexOf(const DeckData& deck, const std::shared_ptr<SlideData>& slide) {
  auto at = std::find(deck.slides.begin(), deck.slides.end(), slide);
  return at == deck.slides.end() ? 0 : static_cast<int>(at - deck.slides.begin()) + 1;
}

Handle ForSlide(const Handle& base, std::shared_ptr<SlideData> slide) {
  Handle h = With(base);
  h.slide = std::move(slide);
  return h;
}

// A slide handle whose slide was deleted fails like the program's.
void CheckSlide(const Handle& h, std::string_view member) {
  if (IndexOf(Deck(h), h.slide) == 0) Fail(member, "the slide was deleted");
}
}  // namespace

int Slides::Count() const {
  Enter(h_, "Slides.Count");
  return static_cast<int>(Deck(h_).slides.size());
}
office::Slide Slides::Item(int index) const {
  Enter(h_, "Slides.Item");
  CheckIndex("Slides.Item", index, static_cast<int>(Deck(h_).slides.size()));
  return Make<office::Slide>(ForSlide(h_, Deck(h_).slides[static_cast<std::size_t>(index) - 1]));
}
office::Slide Slides::Add(int index, int layout) {
  Enter(h_, "Slides.Add");
  DeckData& deck = Deck(h_);
  CheckIndex("Slides.Add", index, static_cast<int>(deck.slides.size()) + 1);
  if (layout < 1 || layout > 36) Fail("Slides.Add", "not a slide layout");
  auto slide = std::make_shared<SlideData>();
  slide->slideId = NextSlideId(deck);
  slide->name = "Slide" + std::to_string(slide->slideId);
  slide->layout = layout;
  slide->master = layout == ppLayoutTitle ? MasterKind::Title : MasterKind::Slide;
  const auto& master = MasterOf(deck, *slide);
  slide->background = NewBackground(master.get());
  if (master) slide->colorScheme = master->colorScheme;
  deck.slides.insert(deck.slides.begin() + (index - 1), slide);
  return Make<office::Slide>(ForSlide(h_, std::move(slide)));
}

// ---- Slide ----

std::string Slide::Name() const {
  Enter(h_, "Slide.Name");
  CheckSlide(h_, "Slide.Name");
  return h_.slide->name;
}
int Slide::SlideIndex() const {
  Enter(h_, "Slide.SlideIndex");
  CheckSlide(h_, "Slide.SlideIndex");
  return IndexOf(Deck(h_), h_.slide);
}
int Slide::SlideID() const {
  Enter(h_, "Slide.SlideID");
  CheckSlide(h_, "Slide.SlideID");
  return h_.slide->slideId;
}
int Slide::Layout() const {
  Enter(h_, "Slide.Layout");
  CheckSlide(h_, "Slide.Layout");
  return h_.slide->layout;
}
office::Shapes Slide::Shapes() const {
  Enter(h_, "Slide.Shapes");
  CheckSlide(h_, "Slide.Shapes");
  return Make<office::Shapes>(ForList(h_, std::shared_ptr<ShapeList>(h_.slide, &h_.slide->shapes)));
}
office::Shape Slide::Background() const {
  Enter(h_, "Slide.Background");
  CheckSlide(h_, "Slide.Background");
  // A slide that follows its master shows the master's background as its own.
  if (!h_.slide->background || h_.slide->followMasterBackground == msoTrue)
    h_.slide->background = NewBackground(MasterOf(Deck(h_), *h_.slide).get());
  return Make<office::Shape>(ForBackground(h_, h_.slide->background));
}
int Slide::DisplayMasterShapes() const {
  Enter(h_, "Slide.DisplayMasterShapes");
  CheckSlide(h_, "Slide.DisplayMasterShapes");
  return h_.slide->displayMasterShapes;
}
void Slide::SetDisplayMasterShapes(int value) {
  Enter(h_, "Slide.DisplayMasterShapes");
  CheckSlide(h_, "Slide.DisplayMasterShapes");
  h_.slide->displayMasterShapes = value ? msoTrue : msoFalse;
}
int Slide::FollowMasterBackground() const {
  Enter(h_, "Slide.FollowMasterBackground");
  CheckSlide(h_, "Slide.FollowMasterBackground");
  return h_.slide->followMasterBackground;
}
void Slide::SetFollowMasterBackground(int value) {
  Enter(h_, "Slide.FollowMasterBackground");
  CheckSlide(h_, "Slide.FollowMasterBackground");
  int follow = value ? msoTrue : msoFalse;
  if (h_.slide->followMasterBackground == msoTrue && follow == msoFalse)
    h_.slide->background = NewBackground(MasterOf(Deck(h_), *h_.slide).get());
  h_.slide->followMasterBackground = follow;
}
office::Master Slide::Master() const {
  Enter(h_, "Slide.Master");
  CheckSlide(h_, "Slide.Master");
  const auto& master = MasterOf(Deck(h_), *h_.slide);
  if (!master) Fail("Slide.Master", "the slide has no master");
  Handle h = With(h_);
  h.master = master;
  return Make<office::Master>(std::move(h));
}
office::NotesPage Slide::NotesPage() const {
  Enter(h_, "Slide.NotesPage");
  CheckSlide(h_, "Slide.NotesPage");
  return Make<office::NotesPage>(ForSlide(h_, h_.slide));
}
office::ColorScheme Slide::ColorScheme() const {
  Enter(h_, "Slide.ColorScheme");
  CheckSlide(h_, "Slide.ColorScheme");
  return Make<office::ColorScheme>(ForSlide(h_, h_.slide));
}
void Slide::Export(const std::string& fileName, const std::string& filterName, int scaleWidth, int scaleHeight) {
  Enter(h_, "Slide.Export");
  CheckSlide(h_, "Slide.Export");
  std::string filter = Lower(filterName);
  if (filter != "jpg" && filter != "jpeg") Fail("Slide.Export", "the filter is not installed");
  if (fileName.empty()) Fail("Slide.Export", "no file name");
  const PageSetupData& page = Deck(h_).pageSetup;
  const auto size = PictureSize(page.slideWidth, page.slideHeight, scaleWidth, scaleHeight);
  CheckPictureSize("Slide.Export", size);
  const int w = size.first, h = size.second;
  Produce("Slide.Export", [&] { h_.session->backend->GetRenderer().RenderSlide(Deck(h_), *h_.slide, fileName, w, h); });
}
void Slide::Delete() {
  Enter(h_, "Slide.Delete");
  CheckSlide(h_, "Slide.Delete");
  auto& slides = Deck(h_).slides;
  slides.erase(std::remove(slides.begin(), slides.end(), h_.slide), slides.end());
}

office::Shapes NotesPage::Shapes() const {
  Enter(h_, "NotesPage.Shapes");
  return Make<office::Shapes>(ForList(h_, std::shared_ptr<ShapeList>(h_.slide, &h_.slide->notesShapes)));
}

// ---- Colour schemes ----

namespace {
ColorSchemeData& SchemeOf(const Handle& h) { return h.slide ? h.slide->colorScheme : h.master->colorScheme; }
}  // namespace

int ColorScheme::Count() const {
  Enter(h_, "ColorScheme.Count");
  return static_cast<int>(SchemeOf(h_).colors.size());
}
office::RGBColor ColorScheme::Colors(int schemeColor) const {
  Enter(h_, "ColorScheme.Colors");
  CheckIndex("ColorScheme.Colors", schemeColor, static_cast<int>(SchemeOf(h_).colors.size()));
  Handle h = With(h_);
  h.slide = h_.slide;
  h.master = h_.master;
  h.index = schemeColor;
  return Make<office::RGBColor>(std::move(h));
}
OleColor RGBColor::RGB() const {
  Enter(h_, "RGBColor.RGB");
  return SchemeOf(h_).colors[static_cast<std::size_t>(h_.index) - 1];
}
void RGBColor::SetRGB(OleColor color) {
  Enter(h_, "RGBColor.RGB");
  SchemeOf(h_).colors[static_cast<std::size_t>(h_.index) - 1] = color & 0xFFFFFF;
}

// ---- Shape collections ----

namespace {
std::vector<std::shared_ptr<ShapeData>> PlaceholdersIn(const ShapeList& list) {
  std::vector<std::shared_ptr<ShapeData>> found;
  for (const auto& shape : list)
    if (shape->placeholderType) found.push_back(shape);
  return found;
}

bool IsTitle(const ShapeData& shape) {
  return shape.placeholderType &&
         (*shape.placeholderType == ppPlaceholderTitle || *shape.placeholderType == ppPlaceholderCenterTitle);
}
}  // namespace

int Shapes::Count() const {
  Enter(h_, "Shapes.Count");
  return static_cast<int>(h_.list->size());
}
office::Shape Shapes::Item(int index) const {
  Enter(h_, "Shapes.Item");
  CheckIndex("Shapes.Item", index, static_cast<int>(h_.list->size()));
  return Make<office::Shape>(ForShape(h_, h_.list, (*h_.list)[static_cast<std::size_t>(index) - 1]));
}
office::Shape Shapes::Paste() {
  Enter(h_, "Shapes.Paste");
  const ShapeList& clipboard = h_.session->clipboard;
  if (clipboard.empty()) Fail("Shapes.Paste", "the clipboard is empty");
  std::shared_ptr<ShapeData> first;
  int id = 0;
  for (const auto& shape : *h_.list) id = std::max(id, shape->id);
  for (const auto& shape : clipboard) {
    auto copy = CopyShape(*shape);
    copy->id = ++id;
    if (!first) first = copy;
    h_.list->push_back(std::move(copy));
  }
  return Make<office::Shape>(ForShape(h_, h_.list, first));
}
int Shapes::HasTitle() const {
  Enter(h_, "Shapes.HasTitle");
  return std::any_of(h_.list->begin(), h_.list->end(), [](const auto& s) { return IsTitle(*s); }) ? msoTrue
                                                                                                   : msoFalse;
}
office::Shape Shapes::Title() const {
  Enter(h_, "Shapes.Title");
  for (const auto& shape : *h_.list)
    if (IsTitle(*shape)) return Make<office::Shape>(ForShape(h_, h_.list, shape));
  Fail("Shapes.Title", "the slide has no title");
}
office::Placeholders Shapes::Placeholders() const {
  Enter(h_, "Shapes.Placeholders");
  Handle h = ForList(h_, h_.list);
  h.flag = true;
  return Make<office::Placeholders>(std::move(h));
}

int Placeholders::Count() const {
  Enter(h_, "Placeholders.Count");
  return static_cast<int>(PlaceholdersIn(*h_.list).size());
}
office::Shape Placeholders::Item(int index) const {
  Enter(h_, "Placeholders.Item");
  auto found = PlaceholdersIn(*h_.list);
  CheckIndex("Placeholders.Item", index, static_cast<int>(found.size()));
  return Make<office::Shape>(ForShape(h_, h_.list, found[static_cast<std::size_t>(index) - 1]));
}

int GroupItems::Count() const {
  Enter(h_, "GroupItems.Count");
  return static_cast<int>(h_.list->size());
}
office::Shape GroupItems::Item(int index) const {
  Enter(h_, "GroupItems.Item");
  CheckIndex("GroupItems.Item", index, static_cast<int>(h_.list->size()));
  return Make<office::Shape>(ForShape(h_, h_.list, (*h_.list)[static_cast<std::size_t>(index) - 1]));
}

// ---- Shape ----

namespace {
bool IsGroup(const ShapeData& shape) { return shape.type == msoGroup || shape.type == msoTable; }

// Moving or sizing a group moves and scales its members with it.
void MoveMembers(ShapeData& shape, float dx, float dy) {
  for (auto& member : shape.groupItems) {
    member->left += dx;
    member->top += dy;
    MoveMembers(*member, dx, dy);
  }
}
void ScaleMembers(ShapeData& shape, float originX, float originY, float sx, float sy) {
  for (auto& member : shape.groupItems) {
    member->left = originX + (member->left - originX) * sx;
    member->top = originY + (member->top - originY) * sy;
    member->width *= sx;
    member->height *= sy;
    ScaleMembers(*member, originX, originY, sx, sy);
  }
}

void CheckSize(std::string_view member, float value) {
  if (!std::isfinite(value) || value < 0 || value > 169056.0f) Fail(member, "the value is out of range");
}
void CheckPosition(std::string_view member, float value) {
  if (!std::isfinite(value) || std::fabs(value) > 169056.0f) Fail(member, "the value is out of range");
}
}  // namespace

int Shape::Type() const {
  Enter(h_, "Shape.Type");
  return h_.shape->type;
}
std::string Shape::Name() const {
  Enter(h_, "Shape.Name");
  return h_.shape->name;
}
void Shape::SetName(const std::string& name) {
  Enter(h_, "Shape.Name");
  if (name.empty()) Fail("Shape.Name", "a shape needs a name");
  h_.shape->name = name;
}
int Shape::Id() const {
  Enter(h_, "Shape.Id");
  return h_.shape->id;
}
float Shape::Left() const {
  Enter(h_, "Shape.Left");
  return h_.shape->left;
}
void Shape::SetLeft(float value) {
  Enter(h_, "Shape.Left");
  CheckPosition("Shape.Left", value);
  MoveMembers(*h_.shape, value - h_.shape->left, 0);
  h_.shape->left = value;
}
float Shape::Top() const {
  Enter(h_, "Shape.Top");
  return h_.shape->top;
}
void Shape::SetTop(float value) {
  Enter(h_, "Shape.Top");
  CheckPosition("Shape.Top", value);
  MoveMembers(*h_.shape, 0, value - h_.shape->top);
  h_.shape->top = value;
}
float Shape::Width() const {
  Enter(h_, "Shape.Width");
  return h_.shape->width;
}
void Shape::SetWidth(float value) {
  Enter(h_, "Shape.Width");
  CheckSize("Shape.Width", value);
  if (h_.shape->width > 0) ScaleMembers(*h_.shape, h_.shape->left, h_.shape->top, value / h_.shape->width, 1);
  h_.shape->width = value;
}
float Shape::Height() const {
  Enter(h_, "Shape.Height");
  return h_.shape->height;
}
void Shape::SetHeight(float value) {
  Enter(h_, "Shape.Height");
  CheckSize("Shape.Height", value);
  if (h_.shape->height > 0) ScaleMembers(*h_.shape, h_.shape->left, h_.shape->top, 1, value / h_.shape->height);
  h_.shape->height = value;
}
float Shape::Rotation() const {
  Enter(h_, "Shape.Rotation");
  return h_.shape->rotation;
}
int Shape::HorizontalFlip() const {
  Enter(h_, "Shape.HorizontalFlip");
  return h_.shape->horizontalFlip;
}
int Shape::VerticalFlip() const {
  Enter(h_, "Shape.VerticalFlip");
  return h_.shape->verticalFlip;
}
office::Adjustments Shape::Adjustments() const {
  Enter(h_, "Shape.Adjustments");
  return Make<office::Adjustments>(Part(h_));
}
int Shape::AutoShapeType() const {
  Enter(h_, "Shape.AutoShapeType");
  return h_.shape->autoShapeType;
}
int Shape::Connector() const {
  Enter(h_, "Shape.Connector");
  return h_.shape->connector;
}
office::ConnectorFormat Shape::ConnectorFormat() const {
  Enter(h_, "Shape.ConnectorFormat");
  if (h_.shape->connector != msoTrue) Fail("Shape.ConnectorFormat", "the shape is not a connector");
  return Make<office::ConnectorFormat>(Part(h_));
}
office::GroupItems Shape::GroupItems() const {
  Enter(h_, "Shape.GroupItems");
  if (!IsGroup(*h_.shape)) Fail("Shape.GroupItems", "the shape is not a group");
  return Make<office::GroupItems>(ForList(h_, std::shared_ptr<ShapeList>(h_.shape, &h_.shape->groupItems)));
}
void Shape::Ungroup() {
  Enter(h_, "Shape.Ungroup");
  if (h_.shape->type != msoGroup || !h_.list) Fail("Shape.Ungroup", "the shape is not a group");
  ShapeList& list = *h_.list;
  auto at = std::find(list.begin(), list.end(), h_.shape);
  if (at == list.end()) Fail("Shape.Ungroup", "the shape was deleted");
  ShapeList members = std::move(h_.shape->groupItems);
  h_.shape->groupItems.clear();
  at = list.erase(at);
  list.insert(at, members.begin(), members.end());
}
void Shape::Copy() const {
  Enter(h_, "Shape.Copy");
  if (h_.flag || !h_.list) Fail("Shape.Copy", "a background cannot be copied");
  h_.session->clipboard = {CopyShape(*h_.shape)};
}
void Shape::Delete() {
  Enter(h_, "Shape.Delete");
  if (h_.flag || !h_.list) Fail("Shape.Delete", "a background cannot be deleted");
  ShapeList& list = *h_.list;
  auto at = std::find(list.begin(), list.end(), h_.shape);
  if (at == list.end()) Fail("Shape.Delete", "the shape was deleted");
  list.erase(at);
}
int Shape::HasTextFrame() const {
  Enter(h_, "Shape.HasTextFrame");
  return h_.shape->textFrame ? msoTrue : msoFalse;
}
office::TextFrame Shape::TextFrame() const {
  Enter(h_, "Shape.TextFrame");
  FrameOf(h_, "Shape.TextFrame");
  return Make<office::TextFrame>(Part(h_));
}
office::Fill Shape::Fill() const {
  Enter(h_, "Shape.Fill");
  return Make<office::Fill>(Part(h_));
}
office::Line Shape::Line() const {
  Enter(h_, "Shape.Line");
  return Make<office::Line>(Part(h_));
}
office::AnimationSettings Shape::AnimationSettings() const {
  Enter(h_, "Shape.AnimationSettings");
  return Make<office::AnimationSettings>(Part(h_));
}
office::SoundFormat Shape::SoundFormat() const {
  Enter(h_, "Shape.SoundFormat");
  if (h_.shape->type != msoMedia || !h_.shape->sound) Fail("Shape.SoundFormat", "the shape holds no sound");
  return Make<office::SoundFormat>(Part(h_));
}
int Shape::MediaType() const {
  Enter(h_, "Shape.MediaType");
  if (h_.shape->type != msoMedia) Fail("Shape.MediaType", "the shape is not a media object");
  return h_.shape->mediaType;
}
office::LinkFormat Shape::LinkFormat() const {
  Enter(h_, "Shape.LinkFormat");
  if (!h_.shape->linkSource) Fail("Shape.LinkFormat", "the shape is not linked");
  return Make<office::LinkFormat>(Part(h_));
}
office::PlaceholderFormat Shape::PlaceholderFormat() const {
  Enter(h_, "Shape.PlaceholderFormat");
  if (!h_.shape->placeholderType) Fail("Shape.PlaceholderFormat", "the shape is not a placeholder");
  return Make<office::PlaceholderFormat>(Part(h_));
}
void Shape::Export(const std::string& fileName, int filter, int scaleWidth, int scaleHeight) {
  Enter(h_, "Shape.Export");
  if (filter != ppShapeFormatJPG) Fail("Shape.Export", "the filter is not installed");
  if (fileName.empty()) Fail("Shape.Export", "no file name");
  float width = h_.shape->width, height = h_.shape->height;
  if (h_.flag || width <= 0 || height <= 0) {
    width = Deck(h_).pageSetup.slideWidth;
    height = Deck(h_).pageSetup.slideHeight;
  }
  const auto size = PictureSize(width, height, scaleWidth, scaleHeight);
  CheckPictureSize("Shape.Export", size);
  const int w = size.first, h = size.second;
  Produce("Shape.Export", [&] { h_.session->backend->GetRenderer().RenderShape(Deck(h_), *h_.shape, fileName, w, h); });
}

int Adjustments::Count() const {
  Enter(h_, "Adjustments.Count");
  return static_cast<int>(h_.shape->adjustments.size());
}
float Adjustments::Item(int index) const {
  Enter(h_, "Adjustments.Item");
  CheckIndex("Adjustments.Item", index, static_cast<int>(h_.shape->adjustments.size()));
  return h_.shape->adjustments[static_cast<std::size_t>(index) - 1];
}
int ConnectorFormat::Type() const {
  Enter(h_, "ConnectorFormat.Type");
  return h_.shape->connectorType;
}
int PlaceholderFormat::Type() const {
  Enter(h_, "PlaceholderFormat.Type");
  return h_.shape->placeholderType.value_or(ppPlaceholderMixed);
}
std::string LinkFormat::SourceFullName() const {
  Enter(h_, "LinkFormat.SourceFullName");
  return h_.shape->linkSource.value_or(std::string());
}

// ---- Fill ----

namespace {
void CheckGradient(const Handle& h, std::string_view member) {
  if (h.shape->fill.type != msoFillGradient) Fail(member, "the fill is not a gradient");
}
void MakeGradient(FillData& fill, int colorType, int style, int variant) {
  fill.type = msoFillGradient;
  fill.visible = msoTrue;
  fill.gradientColorType = colorType;
  fill.gradientStyle = style;
  fill.gradientVariant = variant;
}
ColorFormat MakeColor(const Handle& base, std::shared_ptr<const detail::ColorSlot> slot) {
  Handle h = Part(base);
  h.color = std::move(slot);
  return Make<ColorFormat>(std::move(h));
}
}  // namespace

int Fill::Type() const {
  Enter(h_, "Fill.Type");
  return h_.shape->fill.type;
}
int Fill::Visible() const {
  Enter(h_, "Fill.Visible");
  return h_.shape->fill.visible;
}
void Fill::SetVisible(int visible) {
  Enter(h_, "Fill.Visible");
  h_.shape->fill.visible = visible ? msoTrue : msoFalse;
}
float Fill::Transparency() const {
  Enter(h_, "Fill.Transparency");
  return h_.shape->fill.transparency;
}
office::ColorFormat Fill::ForeColor() const {
  Enter(h_, "Fill.ForeColor");
  return MakeColor(h_, std::make_shared<FillColorSlot>(h_.shape, true));
}
office::ColorFormat Fill::BackColor() const {
  Enter(h_, "Fill.BackColor");
  return MakeColor(h_, std::make_shared<FillColorSlot>(h_.shape, false));
}
int Fill::GradientColorType() const {
  Enter(h_, "Fill.GradientColorType");
  CheckGradient(h_, "Fill.GradientColorType");
  return h_.shape->fill.gradientColorType;
}
int Fill::GradientStyle() const {
  Enter(h_, "Fill.GradientStyle");
  CheckGradient(h_, "Fill.GradientStyle");
  return h_.shape->fill.gradientStyle;
}
int Fill::GradientVariant() const {
  Enter(h_, "Fill.GradientVariant");
  CheckGradient(h_, "Fill.GradientVariant");
  return h_.shape->fill.gradientVariant;
}
float Fill::GradientDegree() const {
  Enter(h_, "Fill.GradientDegree");
  CheckGradient(h_, "Fill.GradientDegree");
  if (h_.shape->fill.gradientColorType != msoGradientOneColor)
    Fail("Fill.GradientDegree", "the gradient is not of one colour");
  return h_.shape->fill.gradientDegree;
}
int Fill::PresetGradientType() const {
  Enter(h_, "Fill.PresetGradientType");
  return h_.shape->fill.presetGradientType;
}
void Fill::Solid() {
  Enter(h_, "Fill.Solid");
  h_.shape->fill.type = msoFillSolid;
  h_.shape->fill.visible = msoTrue;
}
void Fill::UserPicture(const std::string& pictureFile) {
  Enter(h_, "Fill.UserPicture");
  if (pictureFile.empty()) Fail("Fill.UserPicture", "no picture file");
  h_.shape->fill.type = msoFillPicture;
  h_.shape->fill.visible = msoTrue;
  h_.shape->fill.pictureFile = pictureFile;
}
void Fill::OneColorGradient(int style, int variant, float degree) {
  Enter(h_, "Fill.OneColorGradient");
  if (style < 1 || style > 7 || variant < 1 || variant > 4 || !(degree >= 0 && degree <= 1))
    Fail("Fill.OneColorGradient", "the value is out of range");
  MakeGradient(h_.shape->fill, msoGradientOneColor, style, variant);
  h_.shape->fill.gradientDegree = degree;
}
void Fill::TwoColorGradient(int style, int variant) {
  Enter(h_, "Fill.TwoColorGradient");
  if (style < 1 || style > 7 || variant < 1 || variant > 4) Fail("Fill.TwoColorGradient", "the value is out of range");
  MakeGradient(h_.shape->fill, msoGradientTwoColors, style, variant);
}

OleColor ColorFormat::RGB() const {
  Enter(h_, "ColorFormat.RGB");
  return h_.color->Get();
}
void ColorFormat::SetRGB(OleColor color) {
  Enter(h_, "ColorFormat.RGB");
  h_.color->Set(color & 0xFFFFFF);
}

// ---- Line ----

int Line::Visible() const {
  Enter(h_, "Line.Visible");
  return h_.shape->line.visible;
}
void Line::SetVisible(int visible) {
  Enter(h_, "Line.Visible");
  h_.shape->line.visible = visible ? msoTrue : msoFalse;
}
float Line::Weight() const {
  Enter(h_, "Line.Weight");
  return h_.shape->line.weight;
}
int Line::DashStyle() const {
  Enter(h_, "Line.DashStyle");
  return h_.shape->line.dashStyle;
}
int Line::Style() const {
  Enter(h_, "Line.Style");
  return h_.shape->line.style;
}
int Line::Pattern() const {
  Enter(h_, "Line.Pattern");
  return h_.shape->line.pattern;
}
float Line::Transparency() const {
  Enter(h_, "Line.Transparency");
  return h_.shape->line.transparency;
}
office::ColorFormat Line::ForeColor() const {
  Enter(h_, "Line.ForeColor");
  return MakeColor(h_, std::make_shared<LineColorSlot>(h_.shape, true));
}
office::ColorFormat Line::BackColor() const {
  Enter(h_, "Line.BackColor");
  return MakeColor(h_, std::make_shared<LineColorSlot>(h_.shape, false));
}
int Line::BeginArrowheadLength() const {
  Enter(h_, "Line.BeginArrowheadLength");
  return h_.shape->line.beginArrowheadLength;
}
int Line::BeginArrowheadStyle() const {
  Enter(h_, "Line.BeginArrowheadStyle");
  return h_.shape->line.beginArrowheadStyle;
}
int Line::BeginArrowheadWidth() const {
  Enter(h_, "Line.BeginArrowheadWidth");
  return h_.shape->line.beginArrowheadWidth;
}
int Line::EndArrowheadLength() const {
  Enter(h_, "Line.EndArrowheadLength");
  return h_.shape->line.endArrowheadLength;
}
int Line::EndArrowheadStyle() const {
  Enter(h_, "Line.EndArrowheadStyle");
  return h_.shape->line.endArrowheadStyle;
}
int Line::EndArrowheadWidth() const {
  Enter(h_, "Line.EndArrowheadWidth");
  return h_.shape->line.endArrowheadWidth;
}

// ---- TextFrame ----

float TextFrame::MarginLeft() const {
  Enter(h_, "TextFrame.MarginLeft");
  return FrameOf(h_, "TextFrame.MarginLeft").marginLeft;
}
float TextFrame::MarginRight() const {
  Enter(h_, "TextFrame.MarginRight");
  return FrameOf(h_, "TextFrame.MarginRight").marginRight;
}
float TextFrame::MarginTop() const {
  Enter(h_, "TextFrame.MarginTop");
  return FrameOf(h_, "TextFrame.MarginTop").marginTop;
}
float TextFrame::MarginBottom() const {
  Enter(h_, "TextFrame.MarginBottom");
  return FrameOf(h_, "TextFrame.MarginBottom").marginBottom;
}
int TextFrame::HorizontalAnchor() const {
  Enter(h_, "TextFrame.HorizontalAnchor");
  return FrameOf(h_, "TextFrame.HorizontalAnchor").horizontalAnchor;
}
int TextFrame::VerticalAnchor() const {
  Enter(h_, "TextFrame.VerticalAnchor");
  return FrameOf(h_, "TextFrame.VerticalAnchor").verticalAnchor;
}
int TextFrame::WordWrap() const {
  Enter(h_, "TextFrame.WordWrap");
  return FrameOf(h_, "TextFrame.WordWrap").wordWrap;
}
int TextFrame::HasText() const {
  Enter(h_, "TextFrame.HasText");
  return detail::Flatten(FrameOf(h_, "TextFrame.HasText")).Length() > 0 ? msoTrue : msoFalse;
}
office::TextRange TextFrame::TextRange() const {
  Enter(h_, "TextFrame.TextRange");
  Handle h = Part(h_);
  h.start = 1;
  h.length = detail::Flatten(FrameOf(h_, "TextFrame.TextRange")).Length();
  h.unit = kWhole;
  return Make<office::TextRange>(std::move(h));
}
office::Ruler TextFrame::Ruler() const {
  Enter(h_, "TextFrame.Ruler");
  FrameOf(h_, "TextFrame.Ruler");
  return Make<office::Ruler>(Part(h_));
}

// ---- TextRange ----

namespace {
// A range handle's span, kept inside the text as it stands now.
Span Clamp(const Handle& h, const detail::FlatText& flat) {
  int start = std::clamp(h.start, 1, flat.Length() + 1);
  int length = std::clamp(h.length, 0, flat.Length() + 1 - start);
  return {start, length};
}

Handle SubRange(const Handle& base, int start, int length, int unit) {
  Handle h = Part(base);
  h.start = start;
  h.length = length;
  h.unit = unit;
  return h;
}

template <class T, class Get>
T Shared(const std::vector<const RunData*>& runs, Get get, T mixed) {
  T value = get(*runs.front());
  for (const RunData* run : runs)
    if (!(get(*run) == value)) return mixed;
  return value;
}

template <class T, class Get>
T SharedFormat(const detail::FlatText& flat, std::pair<int, int> paragraphs, Get get, T mixed) {
  T value = get(*flat.paragraphFormat[static_cast<std::size_t>(paragraphs.first)]);
  for (int p = paragraphs.first; p <= paragraphs.second; ++p)
    if (!(get(*flat.paragraphFormat[static_cast<std::size_t>(p)]) == value)) return mixed;
  return value;
}
}  // namespace

std::string TextRange::Text() const {
  Enter(h_, "TextRange.Text");
  detail::FlatText flat = detail::Flatten(FrameOf(h_, "TextRange.Text"));
  Span span = Clamp(h_, flat);
  return flat.TextOf(span.start, span.length);
}
void TextRange::SetText(const std::string& text) {
  Enter(h_, "TextRange.Text");
  TextFrameData& frame = FrameOf(h_, "TextRange.Text");
  detail::FlatText flat = detail::Flatten(frame);
  Span span = Clamp(h_, flat);
  // Only what changes is replaced, so the characters kept keep their format.
  std::vector<std::string> now = detail::CodePoints(text);
  int keepFront = 0, keepBack = 0;
  int oldLength = span.length, newLength = static_cast<int>(now.size());
  auto oldAt = [&](int i) -> const std::string& { return flat.chars[static_cast<std::size_t>(span.start - 1 + i)].ch; };
  while (keepFront < oldLength && keepFront < newLength && oldAt(keepFront) == now[static_cast<std::size_t>(keepFront)])
    ++keepFront;
  while (keepBack < oldLength - keepFront && keepBack < newLength - keepFront &&
         oldAt(oldLength - 1 - keepBack) == now[static_cast<std::size_t>(newLength - 1 - keepBack)])
    ++keepBack;
  std::string middle;
  for (int i = keepFront; i < newLength - keepBack; ++i) middle += now[static_cast<std::size_t>(i)];
  detail::ReplaceText(frame, span.start + keepFront, oldLength - keepFront - keepBack, middle);
  h_.length = newLength;
  h_.start = span.start;
  // The program lays the new text out again.
  frame.boundWidth.reset();
  frame.boundHeight.reset();
}
int TextRange::Start() const {
  Enter(h_, "TextRange.Start");
  return Clamp(h_, detail::Flatten(FrameOf(h_, "TextRange.Start"))).start;
}
int TextRange::Length() const {
  Enter(h_, "TextRange.Length");
  return Clamp(h_, detail::Flatten(FrameOf(h_, "TextRange.Length"))).length;
}
int TextRange::Count() const {
  Enter(h_, "TextRange.Count");
  detail::FlatText flat = detail::Flatten(FrameOf(h_, "TextRange.Count"));
  Span span = Clamp(h_, flat);
  if (h_.unit == kCharacters) return span.length;
  if (h_.unit == kParagraphs) {
    auto [first, last] = flat.ParagraphsOf(span.start, span.length);
    return last - first + 1;
  }
  return 1;
}
office::TextRange TextRange::Characters(int start, int length) const {
  Enter(h_, "TextRange.Characters");
  detail::FlatText flat = detail::Flatten(FrameOf(h_, "TextRange.Characters"));
  Span span = Clamp(h_, flat);
  if (start == -1) return Make<office::TextRange>(SubRange(h_, span.start, span.length, kCharacters));
  if (start < 1 || length < -1) Fail("TextRange.Characters", "the value is out of range");
  int from = std::min(start, span.length + 1);
  int count = length == -1 ? span.length + 1 - from : std::min(length, span.length + 1 - from);
  return Make<office::TextRange>(SubRange(h_, span.start + from - 1, count, kCharacters));
}
office::TextRange TextRange::Paragraphs(int start, int length) const {
  Enter(h_, "TextRange.Paragraphs");
  detail::FlatText flat = detail::Flatten(FrameOf(h_, "TextRange.Paragraphs"));
  Span span = Clamp(h_, flat);
  auto [first, last] = flat.ParagraphsOf(span.start, span.length);
  int count = last - first + 1;
  int end = span.start + span.length;  // one past the range
  if (start == -1) return Make<office::TextRange>(SubRange(h_, span.start, span.length, kParagraphs));
  if (start < 1 || length < -1) Fail("TextRange.Paragraphs", "the value is out of range");
  if (start > count) return Make<office::TextRange>(SubRange(h_, end, 0, kParagraphs));
  int p = first + start - 1;
  int from = std::max(flat.paragraphStart[static_cast<std::size_t>(p)] + 1, span.start);
  if (length == 0) return Make<office::TextRange>(SubRange(h_, from, 0, kParagraphs));
  int lastWanted = length == -1 ? last : std::min(last, p + length - 1);
  int to = std::min(flat.ParagraphEnd(lastWanted) + 1, end);  // one past, counting from 1
  return Make<office::TextRange>(SubRange(h_, from, std::max(0, to - from), kParagraphs));
}
office::ParagraphFormat TextRange::ParagraphFormat() const {
  Enter(h_, "TextRange.ParagraphFormat");
  FrameOf(h_, "TextRange.ParagraphFormat");
  return Make<office::ParagraphFormat>(SubRange(h_, h_.start, h_.length, h_.unit));
}
office::Font TextRange::Font() const {
  Enter(h_, "TextRange.Font");
  FrameOf(h_, "TextRange.Font");
  return Make<office::Font>(SubRange(h_, h_.start, h_.length, h_.unit));
}
int TextRange::IndentLevel() const {
  Enter(h_, "TextRange.IndentLevel");
  detail::FlatText flat = detail::Flatten(FrameOf(h_, "TextRange.IndentLevel"));
  Span span = Clamp(h_, flat);
  return SharedFormat(flat, flat.ParagraphsOf(span.start, span.length),
                      [](const ParagraphFormatData& f) { return f.indentLevel; }, -2);
}
float TextRange::BoundLeft() const {
  Enter(h_, "TextRange.BoundLeft");
  return h_.shape->left + FrameOf(h_, "TextRange.BoundLeft").marginLeft;
}
float TextRange::BoundTop() const {
  Enter(h_, "TextRange.BoundTop");
  return h_.shape->top + FrameOf(h_, "TextRange.BoundTop").marginTop;
}
float TextRange::BoundWidth() const {
  Enter(h_, "TextRange.BoundWidth");
  const TextFrameData& frame = FrameOf(h_, "TextRange.BoundWidth");
  detail::FlatText flat = detail::Flatten(frame);
  Span span = Clamp(h_, flat);
  if (frame.boundWidth && span.start == 1 && span.length == flat.Length()) return *frame.boundWidth;
  return detail::EstimateBounds(flat, span.start, span.length).first;
}
float TextRange::BoundHeight() const {
  Enter(h_, "TextRange.BoundHeight");
  const TextFrameData& frame = FrameOf(h_, "TextRange.BoundHeight");
  detail::FlatText flat = detail::Flatten(frame);
  Span span = Clamp(h_, flat);
  if (frame.boundHeight && span.start == 1 && span.length == flat.Length()) return *frame.boundHeight;
  return detail::EstimateBounds(flat, span.start, span.length).second;
}
office::ActionSettings TextRange::ActionSettings() const {
  Enter(h_, "TextRange.ActionSettings");
  FrameOf(h_, "TextRange.ActionSettings");
  return Make<office::ActionSettings>(SubRange(h_, h_.start, h_.length, h_.unit));
}

// ---- ParagraphFormat and bullets ----

namespace {
template <class T, class Get>
T ParagraphValue(const Handle& h, std::string_view member, Get get, T mixed) {
  detail::FlatText flat = detail::Flatten(FrameOf(h, member));
  Span span = Clamp(h, flat);
  return SharedFormat(flat, flat.ParagraphsOf(span.start, span.length), get, mixed);
}
}  // namespace

int ParagraphFormat::Alignment() const {
  Enter(h_, "ParagraphFormat.Alignment");
  return ParagraphValue(h_, "ParagraphFormat.Alignment", [](const ParagraphFormatData& f) { return f.alignment; },
                        ppAlignmentMixed);
}
float ParagraphFormat::SpaceBefore() const {
  Enter(h_, "ParagraphFormat.SpaceBefore");
  return ParagraphValue(h_, "ParagraphFormat.SpaceBefore",
                        [](const ParagraphFormatData& f) { return f.spaceBefore; }, -2.0f);
}
float ParagraphFormat::SpaceWithin() const {
  Enter(h_, "ParagraphFormat.SpaceWithin");
  return ParagraphValue(h_, "ParagraphFormat.SpaceWithin",
                        [](const ParagraphFormatData& f) { return f.spaceWithin; }, -2.0f);
}
float ParagraphFormat::SpaceAfter() const {
  Enter(h_, "ParagraphFormat.SpaceAfter");
  return ParagraphValue(h_, "ParagraphFormat.SpaceAfter",
                        [](const ParagraphFormatData& f) { return f.spaceAfter; }, -2.0f);
}
office::BulletFormat ParagraphFormat::Bullet() const {
  Enter(h_, "ParagraphFormat.Bullet");
  return Make<office::BulletFormat>(SubRange(h_, h_.start, h_.length, h_.unit));
}

int BulletFormat::Visible() const {
  Enter(h_, "BulletFormat.Visible");
  return ParagraphValue(h_, "BulletFormat.Visible", [](const ParagraphFormatData& f) { return f.bullet.visible; },
                        msoTriStateMixed);
}
int BulletFormat::Type() const {
  Enter(h_, "BulletFormat.Type");
  return ParagraphValue(h_, "BulletFormat.Type", [](const ParagraphFormatData& f) { return f.bullet.type; },
                        ppBulletMixed);
}
int BulletFormat::Style() const {
  Enter(h_, "BulletFormat.Style");
  return ParagraphValue(h_, "BulletFormat.Style", [](const ParagraphFormatData& f) { return f.bullet.style; },
                        ppBulletStyleMixed);
}
int BulletFormat::Character() const {
  Enter(h_, "BulletFormat.Character");
  return ParagraphValue(h_, "BulletFormat.Character",
                        [](const ParagraphFormatData& f) { return f.bullet.character; }, -2);
}
float BulletFormat::RelativeSize() const {
  Enter(h_, "BulletFormat.RelativeSize");
  return ParagraphValue(h_, "BulletFormat.RelativeSize",
                        [](const ParagraphFormatData& f) { return f.bullet.relativeSize; }, -2.0f);
}
int BulletFormat::StartValue() const {
  Enter(h_, "BulletFormat.StartValue");
  return ParagraphValue(h_, "BulletFormat.StartValue",
                        [](const ParagraphFormatData& f) { return f.bullet.startValue; }, -2);
}
office::Font BulletFormat::Font() const {
  Enter(h_, "BulletFormat.Font");
  Handle h = SubRange(h_, h_.start, h_.length, h_.unit);
  h.flag = true;
  return Make<office::Font>(std::move(h));
}

// ---- Font ----

namespace {
template <class T, class Get>
T FontValue(const Handle& h, std::string_view member, Get get, T mixed) {
  detail::FlatText flat = detail::Flatten(FrameOf(h, member));
  Span span = Clamp(h, flat);
  if (h.flag)
    return SharedFormat(flat, flat.ParagraphsOf(span.start, span.length),
                        [&](const ParagraphFormatData& f) { return get(f.bullet.font); }, mixed);
  return Shared(flat.RunsOf(span.start, span.length), [&](const RunData& r) { return get(r.font); }, mixed);
}
}  // namespace

std::string Font::Name() const {
  Enter(h_, "Font.Name");
  return FontValue(h_, "Font.Name", [](const FontData& f) { return f.name; }, std::string());
}
float Font::Size() const {
  Enter(h_, "Font.Size");
  return FontValue(h_, "Font.Size", [](const FontData& f) { return f.size; }, -2.0f);
}
int Font::Bold() const {
  Enter(h_, "Font.Bold");
  return FontValue(h_, "Font.Bold", [](const FontData& f) { return f.bold; }, msoTriStateMixed);
}
int Font::Italic() const {
  Enter(h_, "Font.Italic");
  return FontValue(h_, "Font.Italic", [](const FontData& f) { return f.italic; }, msoTriStateMixed);
}
int Font::Underline() const {
  Enter(h_, "Font.Underline");
  return FontValue(h_, "Font.Underline", [](const FontData& f) { return f.underline; }, msoTriStateMixed);
}
office::ColorFormat Font::Color() const {
  Enter(h_, "Font.Color");
  detail::FlatText flat = detail::Flatten(FrameOf(h_, "Font.Color"));
  Span span = Clamp(h_, flat);
  return MakeColor(h_, std::make_shared<TextColorSlot>(h_.shape, span.start, span.length, h_.flag));
}

// ---- Actions ----

int ActionSettings::Count() const {
  Enter(h_, "ActionSettings.Count");
  return 2;
}
office::ActionSetting ActionSettings::Item(int index) const {
  Enter(h_, "ActionSettings.Item");
  CheckIndex("ActionSettings.Item", index, 2);
  Handle h = SubRange(h_, h_.start, h_.length, h_.unit);
  h.index = index;
  return Make<office::ActionSetting>(std::move(h));
}

namespace {
ActionData ActionOf(const Handle& h, std::string_view member) {
  detail::FlatText flat = detail::Flatten(FrameOf(h, member));
  Span span = Clamp(h, flat);
  auto runs = flat.RunsOf(span.start, span.length);
  std::size_t which = static_cast<std::size_t>(h.index) - 1;
  ActionData action = runs.front()->actions[which];
  for (const RunData* run : runs)
    if (run->actions[which].action != action.action) action.action = ppActionMixed;
  return action;
}
}  // namespace

int ActionSetting::Action() const {
  Enter(h_, "ActionSetting.Action");
  return ActionOf(h_, "ActionSetting.Action").action;
}
office::Hyperlink ActionSetting::Hyperlink() const {
  Enter(h_, "ActionSetting.Hyperlink");
  return Make<office::Hyperlink>(SubRange(h_, h_.start, h_.length, h_.unit));
}
std::string Hyperlink::Address() const {
  Enter(h_, "Hyperlink.Address");
  Handle h = h_;
  if (h.index == 0) h.index = ppMouseClick;
  return ActionOf(h, "Hyperlink.Address").address;
}
std::string Hyperlink::SubAddress() const {
  Enter(h_, "Hyperlink.SubAddress");
  Handle h = h_;
  if (h.index == 0) h.index = ppMouseClick;
  return ActionOf(h, "Hyperlink.SubAddress").subAddress;
}

// ---- Ruler ----

office::RulerLevels Ruler::Levels() const {
  Enter(h_, "Ruler.Levels");
  return Make<office::RulerLevels>(Part(h_));
}
office::TabStops Ruler::TabStops() const {
  Enter(h_, "Ruler.TabStops");
  return Make<office::TabStops>(Part(h_));
}
int RulerLevels::Count() const {
  Enter(h_, "RulerLevels.Count");
  return static_cast<int>(FrameOf(h_, "RulerLevels.Count").ruler.levels.size());
}
office::RulerLevel RulerLevels::Item(int index) const {
  Enter(h_, "RulerLevels.Item");
  CheckIndex("RulerLevels.Item", index, static_cast<int>(FrameOf(h_, "RulerLevels.Item").ruler.levels.size()));
  Handle h = Part(h_);
  h.index = index;
  return Make<office::RulerLevel>(std::move(h));
}
float RulerLevel::FirstMargin() const {
  Enter(h_, "RulerLevel.FirstMargin");
  return FrameOf(h_, "RulerLevel.FirstMargin").ruler.levels[static_cast<std::size_t>(h_.index) - 1].firstMargin;
}
float RulerLevel::LeftMargin() const {
  Enter(h_, "RulerLevel.LeftMargin");
  return FrameOf(h_, "RulerLevel.LeftMargin").ruler.levels[static_cast<std::size_t>(h_.index) - 1].leftMargin;
}
int TabStops::Count() const {
  Enter(h_, "TabStops.Count");
  return static_cast<int>(FrameOf(h_, "TabStops.Count").ruler.tabStops.size());
}
office::TabStop TabStops::Item(int index) const {
  Enter(h_, "TabStops.Item");
  CheckIndex("TabStops.Item", index, static_cast<int>(FrameOf(h_, "TabStops.Item").ruler.tabStops.size()));
  Handle h = Part(h_);
  h.index = index;
  return Make<office::TabStop>(std::move(h));
}
float TabStops::DefaultSpacing() const {
  Enter(h_, "TabStops.DefaultSpacing");
  return FrameOf(h_, "TabStops.DefaultSpacing").ruler.defaultSpacing;
}

namespace {
const TabStopData& TabOf(const Handle& h, std::string_view member) {
  const auto& stops = FrameOf(h, member).ruler.tabStops;
  CheckIndex(member, h.index, static_cast<int>(stops.size()));  // a tab stop removed since
  return stops[static_cast<std::size_t>(h.index) - 1];
}
}  // namespace

int TabStop::Type() const {
  Enter(h_, "TabStop.Type");
  return TabOf(h_, "TabStop.Type").type;
}
float TabStop::Position() const {
  Enter(h_, "TabStop.Position");
  return TabOf(h_, "TabStop.Position").position;
}

// ---- Animation and sound ----

int AnimationSettings::Animate() const {
  Enter(h_, "AnimationSettings.Animate");
  return h_.shape->animation.animate;
}
int AnimationSettings::AnimationOrder() const {
  Enter(h_, "AnimationSettings.AnimationOrder");
  return h_.shape->animation.animationOrder;
}
int AnimationSettings::TextLevelEffect() const {
  Enter(h_, "AnimationSettings.TextLevelEffect");
  return h_.shape->animation.textLevelEffect;
}
int AnimationSettings::EntryEffect() const {
  Enter(h_, "AnimationSettings.EntryEffect");
  return h_.shape->animation.entryEffect;
}
int AnimationSettings::AfterEffect() const {
  Enter(h_, "AnimationSettings.AfterEffect");
  return h_.shape->animation.afterEffect;
}
int AnimationSettings::AdvanceMode() const {
  Enter(h_, "AnimationSettings.AdvanceMode");
  return h_.shape->animation.advanceMode;
}
float AnimationSettings::AdvanceTime() const {
  Enter(h_, "AnimationSettings.AdvanceTime");
  return h_.shape->animation.advanceTime;
}
int AnimationSettings::AnimateBackground() const {
  Enter(h_, "AnimationSettings.AnimateBackground");
  return h_.shape->animation.animateBackground;
}
office::PlaySettings AnimationSettings::PlaySettings() const {
  Enter(h_, "AnimationSettings.PlaySettings");
  return Make<office::PlaySettings>(Part(h_));
}

int PlaySettings::PlayOnEntry() const {
  Enter(h_, "PlaySettings.PlayOnEntry");
  return h_.shape->animation.playSettings.playOnEntry;
}
int PlaySettings::RewindMovie() const {
  Enter(h_, "PlaySettings.RewindMovie");
  return h_.shape->animation.playSettings.rewindMovie;
}
int PlaySettings::StopAfterSlides() const {
  Enter(h_, "PlaySettings.StopAfterSlides");
  return h_.shape->animation.playSettings.stopAfterSlides;
}
int PlaySettings::HideWhileNotPlaying() const {
  Enter(h_, "PlaySettings.HideWhileNotPlaying");
  return h_.shape->animation.playSettings.hideWhileNotPlaying;
}
int PlaySettings::LoopUntilStopped() const {
  Enter(h_, "PlaySettings.LoopUntilStopped");
  return h_.shape->animation.playSettings.loopUntilStopped;
}
int PlaySettings::PauseAnimation() const {
  Enter(h_, "PlaySettings.PauseAnimation");
  return h_.shape->animation.playSettings.pauseAnimation;
}

int SoundFormat::Type() const {
  Enter(h_, "SoundFormat.Type");
  return h_.shape->sound->type;
}
std::string SoundFormat::SourceFullName() const {
  Enter(h_, "SoundFormat.SourceFullName");
  return h_.shape->sound->sourceFullName;
}
void SoundFormat::Export(const std::string& fileName) {
  Enter(h_, "SoundFormat.Export");
  if (fileName.empty()) Fail("SoundFormat.Export", "no file name");
  Produce("SoundFormat.Export", [&] { h_.session->backend->GetRenderer().ExportSound(*h_.shape->sound, fileName); });
}

}  // namespace tavelo::office
