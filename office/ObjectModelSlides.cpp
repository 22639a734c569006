// The object model: designs and masters, slides, notes pages and colour schemes.
#include "ObjectModel.h"

#include <algorithm>
#include <cctype>

#include "ModelMembers.h"

namespace tavelo::office {

using detail::Handle;
using namespace members;

namespace {

// Lowers the text byte by byte. The cast to unsigned char keeps bytes above 127 from reaching
// std::tolower as negative values.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::shared_ptr<ShapeData> NewBackground(const MasterData* master) {
  // A master background is copied when one exists; otherwise a default ShapeData is made. Either
  // way the result is named "Background".
  auto background = master && master->background ? CopyShape(*master->background) : std::make_shared<ShapeData>();
  background->name = "Background";
  return background;
}

int NextSlideId(const DeckData& deck) {
  // Slide ids start above 255. The first slide of an empty deck gets 256, and later slides get one
  // past the highest id present, so ids 256 and 300 give 301. Deleting the highest slide lets its
  // id be issued again.
  int id = 255;
  for (const auto& slide : deck.slides) id = std::max(id, slide->slideId);
  return id + 1;
}

}  // namespace

// ---- Designs and masters ----

int Designs::Count() const {
  Enter(h_, "Designs.Count");
  return static_cast<int>(Deck(h_).designs.size());
}
office::Design Designs::Item(int index) const {
  Enter(h_, "Designs.Item");
  CheckIndex("Designs.Item", index, static_cast<int>(Deck(h_).designs.size()));
  // A design handle stores only its 1-based index, and DesignOf looks the design up in the deck on
  // each call.
  Handle h = With(h_);
  h.index = index;
  return Make<office::Design>(std::move(h));
}

namespace {
// No bounds check here: the index was validated when Designs.Item made the handle.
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
  // Design.HasTitleMaster lets callers test for a title master before this call fails.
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
  // As with group members, the aliasing pointer keeps the master alive while its shape list is in
  // use.
  return Make<office::Shapes>(ForList(h_, std::shared_ptr<ShapeList>(h_.master, &h_.master->shapes)));
}
office::Shape Master::Background() const {
  Enter(h_, "Master.Background");
  // Created lazily, with no master to copy from, and stored on the master so that later calls
  // return the same background shape.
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
  // Returns the slide's 1-based position, or 0 when the deck no longer holds it. CheckSlide relies
  // on that 0.
  auto at = std::find(deck.slides.begin(), deck.slides.end(), slide);
  return at == deck.slides.end() ? 0 : static_cast<int>(at - deck.slides.begin()) + 1;
}

Handle ForSlide(const Handle& base, std::shared_ptr<SlideData> slide) {
  // Slide, NotesPage and ColorScheme handles are all built here, so each one refers to the same
  // SlideData.
  Handle h = With(base);
  h.slide = std::move(slide);
  return h;
}

// A slide handle whose slide was deleted fails like the program's.
void CheckSlide(const Handle& h, std::string_view member) {
  // Searches the deck on every call, so a handle to a deleted slide fails on its next use.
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
  // The bound is count + 1, so a slide can be appended after the last one.
  CheckIndex("Slides.Add", index, static_cast<int>(deck.slides.size()) + 1);
  if (layout < 1 || layout > 36) Fail("Slides.Add", "not a slide layout");
  auto slide = std::make_shared<SlideData>();
  // The id is drawn before insertion, and the name follows it: id 256 gives "Slide256".
  slide->slideId = NextSlideId(deck);
  slide->name = "Slide" + std::to_string(slide->slideId);
  slide->layout = layout;
  // A new slide takes the design of the slide before it (of the first slide when it comes first).
  if (!deck.slides.empty())
    slide->designIndex = deck.slides[static_cast<std::size_t>(index > 1 ? index - 2 : 0)]->designIndex;
  // For the design inheritance above, index 1 reads slides[0] and index 3 reads slides[1]; an
  // empty deck keeps SlideData's default. Both the kind and the design must be set before
  // MasterOf, which picks the master from them.
  slide->master = layout == ppLayoutTitle ? MasterKind::Title : MasterKind::Slide;
  const auto& master = MasterOf(deck, *slide);
  slide->background = NewBackground(master.get());
  // The scheme is assigned by value, so later edits to the master's scheme do not reach this
  // slide.
  if (master) slide->colorScheme = master->colorScheme;
  // Insertion comes last so that the design lookup above sees the positions before they shift.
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
  // While the slide follows its master, each call has just replaced the slide's background with a
  // fresh one. Any earlier edits to it are therefore lost.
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
  // Turning following off gives the slide its own copy of the master's current background. Turning
  // it on leaves the background alone, because Background rebuilds it anyway.
  if (h_.slide->followMasterBackground == msoTrue && follow == msoFalse)
    h_.slide->background = NewBackground(MasterOf(Deck(h_), *h_.slide).get());
  h_.slide->followMasterBackground = follow;
}
office::Master Slide::Master() const {
  Enter(h_, "Slide.Master");
  CheckSlide(h_, "Slide.Master");
  const auto& master = MasterOf(Deck(h_), *h_.slide);
  // Fails when MasterOf finds no master for the slide's design and kind.
  if (!master) Fail("Slide.Master", "the slide has no master");
  Handle h = With(h_);
  h.master = master;
  return Make<office::Master>(std::move(h));
}
office::NotesPage Slide::NotesPage() const {
  Enter(h_, "Slide.NotesPage");
  CheckSlide(h_, "Slide.NotesPage");
  // The notes page shares the slide handle. Its Shapes reads the slide's notes shapes and does not
  // check again for deletion.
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
  // The filter name is compared case-insensitively, so "JPG", "Jpeg" and "PNG" all pass. png gives
  // a PNG file and the others give JPEG.
  std::string filter = Lower(filterName);
  if (filter != "jpg" && filter != "jpeg" && filter != "png") Fail("Slide.Export", "the filter is not installed");
  const ImageType type = filter == "png" ? ImageType::Png : ImageType::Jpeg;
  if (fileName.empty()) Fail("Slide.Export", "no file name");
  const PageSetupData& page = Deck(h_).pageSetup;
  // Slides always export at the page-setup slide size, scaled by PictureSize.
  const auto size = PictureSize(page.slideWidth, page.slideHeight, scaleWidth, scaleHeight);
  CheckPictureSize("Slide.Export", size);
  const int w = size.first, h = size.second;
  Produce("Slide.Export", [&] { h_.session->backend->GetRenderer().RenderSlide(Deck(h_), *h_.slide, fileName, w, h, type); });
}
void Slide::Delete() {
  Enter(h_, "Slide.Delete");
  CheckSlide(h_, "Slide.Delete");
  auto& slides = Deck(h_).slides;
  // CheckSlide has confirmed the slide is present, and remove-erase drops every entry that points
  // at it.
  slides.erase(std::remove(slides.begin(), slides.end(), h_.slide), slides.end());
}

office::Shapes NotesPage::Shapes() const {
  Enter(h_, "NotesPage.Shapes");
  return Make<office::Shapes>(ForList(h_, std::shared_ptr<ShapeList>(h_.slide, &h_.slide->notesShapes)));
}

// ---- Colour schemes ----

namespace {
// A handle with a slide reads that slide's own scheme; any other handle reads the master's scheme.
ColorSchemeData& SchemeOf(const Handle& h) { return h.slide ? h.slide->colorScheme : h.master->colorScheme; }
}  // namespace

int ColorScheme::Count() const {
  Enter(h_, "ColorScheme.Count");
  return static_cast<int>(SchemeOf(h_).colors.size());
}
office::RGBColor ColorScheme::Colors(int schemeColor) const {
  Enter(h_, "ColorScheme.Colors");
  // The scheme colour index is 1-based and is checked only here. RGB and SetRGB use the stored
  // index without checking it.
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
  // Only the low 24 bits are kept, so 0x01FF0000 is stored as 0xFF0000.
  SchemeOf(h_).colors[static_cast<std::size_t>(h_.index) - 1] = color & 0xFFFFFF;
}

}  // namespace tavelo::office
