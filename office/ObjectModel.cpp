// The object model: every object made from its handle; the application, its presentations and their
// page setup. The other families are in ObjectModel<Family>.cpp.
#include "ObjectModel.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "ModelMembers.h"

namespace tavelo::office {

using detail::Handle;
using namespace members;

// Every object class gets the same constructor: it keeps the handle, from which all its members
// read session, deck, slide and shape.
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
TAVELO_OFFICE_CONSTRUCTOR(PictureFormat)
TAVELO_OFFICE_CONSTRUCTOR(ShadowFormat)
TAVELO_OFFICE_CONSTRUCTOR(GlowFormat)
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
TAVELO_OFFICE_CONSTRUCTOR(HTMLProject)
TAVELO_OFFICE_CONSTRUCTOR(HTMLProjectItems)
TAVELO_OFFICE_CONSTRUCTOR(HTMLProjectItem)
#undef TAVELO_OFFICE_CONSTRUCTOR

// ---- Application ----

Application StartApplication(std::shared_ptr<Backend> backend) {
  if (!backend) Fail("Application", "no presentation program");
  Handle h;
  // Each start gets its own session, so presentations, clipboard and quit state are never shared
  // between applications.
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
  // Only the three window states are accepted; any other value fails before the state changes.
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
  // Any nonzero value is stored as msoTrue (-1), so Visible reads back -1 after SetVisible(1).
  h_.session->visible = visible ? msoTrue : msoFalse;
}
office::Presentations Application::Presentations() const {
  Enter(h_, "Application.Presentations");
  return Make<office::Presentations>(With(h_));
}
void Application::Quit() {
  Enter(h_, "Application.Quit");
  // Every open deck is marked closed so handles the caller still holds fail in Enter; the list and
  // clipboard are then emptied, and the quit flag makes every later member fail with "has quit".
  for (auto& deck : h_.session->presentations) deck->closed = true;
  h_.session->presentations.clear();
  h_.session->clipboard.clear();
  h_.session->quit = true;
  h_.session->backend->Quit();
}

// ---- Presentations ----

namespace {
// Registers the deck with the session, so Count and Item see it, and returns a handle bound to the
// same state object that Close and Quit later mark.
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
  // Items are numbered from 1, so index 1 is presentations[0]; CheckIndex has already refused 0
  // and anything past the count.
  h.deck = h_.session->presentations[static_cast<std::size_t>(index) - 1];
  return Make<office::Presentation>(std::move(h));
}
// readOnly and untitled are accepted but not used.
office::Presentation Presentations::Open(const std::string& fileName, int /*readOnly*/, int /*untitled*/,
                                         int withWindow) {
  Enter(h_, "Presentations.Open");
  std::shared_ptr<DeckData> data;
  // Produce lets OfficeError through and turns any other exception from Load into an OfficeError
  // named for this member.
  Produce("Presentations.Open", [&] { data = h_.session->backend->Load(fileName); });
  if (!data) Fail("Presentations.Open", "the file could not be opened");
  // SlideMaster and other members read designs.front().slideMaster without checking it, so a deck
  // lacking it is refused here.
  if (data->designs.empty() || !data->designs.front().slideMaster) Fail("Presentations.Open", "the file has no master");
  // A backend that leaves fullName empty gets the path as the caller gave it.
  if (data->fullName.empty()) data->fullName = fileName;
  return Opened(h_, std::move(data), withWindow);
}
office::Presentation Presentations::Add(int withWindow) {
  Enter(h_, "Presentations.Add");
  std::shared_ptr<DeckData> data;
  Produce("Presentations.Add", [&] { data = h_.session->backend->Create(); });
  // Unlike Open, a missing or masterless deck is replaced with NewDeck instead of failing; an
  // exception from Create still fails through Produce.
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
  // A deck with no path is "Presentation1"; otherwise the part after the last '/', so
  // "/docs/talk.odp" gives "talk.odp", and a path without '/' is returned whole.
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
  // Only the first design's masters are reached from the presentation.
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
office::HTMLProject Presentation::HTMLProject() const {
  Enter(h_, "Presentation.HTMLProject");
  return Make<office::HTMLProject>(With(h_));
}
void Presentation::Close() {
  Enter(h_, "Presentation.Close");
  auto& open = h_.session->presentations;
  // Removing the deck drops it from Count and Item; the closed flag then makes this handle and
  // every copy of it fail in Enter, a second Close included.
  open.erase(std::remove(open.begin(), open.end(), h_.deck), open.end());
  h_.deck->closed = true;
}

// ---- HTMLProject ----

office::HTMLProjectItems HTMLProject::HTMLProjectItems() const {
  Enter(h_, "HTMLProject.HTMLProjectItems");
  return Make<office::HTMLProjectItems>(With(h_));
}
int HTMLProjectItems::Count() const {
  Enter(h_, "HTMLProjectItems.Count");
  return static_cast<int>(Deck(h_).slides.size());
}
office::HTMLProjectItem HTMLProjectItems::Item(const std::string& name) const {
  Enter(h_, "HTMLProjectItems.Item");
  const int count = static_cast<int>(Deck(h_).slides.size());
  // Names are "Slide1" to "SlideN" by position; "Slide0", "Slide01" or a number past the count
  // matches none and fails below.
  for (int n = 1; n <= count; ++n) {
    if (name != "Slide" + std::to_string(n)) continue;
    Handle h = With(h_);
    // Only the position is kept, not the slide, so Text checks it again against the slides as they
    // are when it runs.
    h.index = n;
    return Make<office::HTMLProjectItem>(std::move(h));
  }
  Fail("HTMLProjectItems.Item", "there is no item of that name");
}
std::string HTMLProjectItem::Name() const {
  Enter(h_, "HTMLProjectItem.Name");
  return "Slide" + std::to_string(h_.index);
}

namespace {
// Writes one v:shape per shape, nesting group members inside their group's element. pictures is
// shared across the recursion, so numbering runs on through groups: the third picture on slide 2,
// format "png", is named "slide0002_image003.png".
void AppendVmlShapes(const ShapeList& shapes, const std::string& slide, int& pictures, std::string& text) {
  for (const auto& shape : shapes) {
    text += "<v:shape id=\"_x0000_s" + std::to_string(shape->id) + "\">";
    if (shape->type == msoPicture) {
      char name[40];
      std::snprintf(name, sizeof name, "%s_image%03d", slide.c_str(), ++pictures);
      const std::string& format = shape->picture.format;
      text += "<v:imagedata src=\"" + std::string(name) + (format.empty() ? "" : "." + format) + "\" o:title=\"\"/>";
    }
    AppendVmlShapes(shape->groupItems, slide, pictures, text);
    text += "</v:shape>\n";
  }
}
}  // namespace

std::string HTMLProjectItem::Text() const {
  Enter(h_, "HTMLProjectItem.Text");
  const auto& slides = Deck(h_).slides;
  // The item can outlive its slide; an index past the current count fails rather than reading out
  // of range.
  if (h_.index < 1 || h_.index > static_cast<int>(slides.size())) Fail("HTMLProjectItem.Text", "the slide was deleted");
  char slide[16];
  // Four digits, zero-padded: index 12 becomes "slide0012".
  std::snprintf(slide, sizeof slide, "slide%04d", h_.index);
  std::string text =
      "<html xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\">\n<body>\n";
  int pictures = 0;
  AppendVmlShapes(slides[static_cast<std::size_t>(h_.index) - 1]->shapes, slide, pictures, text);
  return text + "</body>\n</html>\n";
}

// ---- PageSetup ----

namespace {
// At 72 points to the inch the limits are 72 and 4032 points; the test is negated so a NaN, which
// fails every comparison, is refused too.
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
  // Any change to a side makes the slide size custom.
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
  // Only the codes 1 to 7 are accepted, and width and height are left as they are.
  if (size < 1 || size > 7) Fail("PageSetup.SlideSize", "not a slide size");
  Deck(h_).pageSetup.slideSize = size;
}

}  // namespace tavelo::office
