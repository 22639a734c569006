/*
 * Stands in for the presentation program. Load hands out decks registered with AddDeck, as a fresh
 * copy on each open, or with ShareDeck, as the same object every time. Enter records every member
 * call and throws OfficeError when a registered Failure matches it, while Quit and NoteStart track
 * whether an application is running. One mutex guards this state, so tests may read Calls,
 * CallCount, HasQuit and Starts while calls go on. MemoryRenderer paints slides and shapes onto a
 * white RGB Canvas and passes the pixels to WriteJpeg or WritePng. UseMemoryBackend installs a
 * factory that returns this backend and counts each start.
 */
#include "MemoryBackend.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "office/OfficeError.h"

namespace tavelo::office::memory {

namespace {

struct Color {
  double r, g, b;
};

// The low byte is red, the next green, the third blue, and the top byte is ignored; for example
// 0x0000FF gives r=255, g=0, b=0.
Color FromOle(OleColor color) {
  return {static_cast<double>(color & 0xFF), static_cast<double>((color >> 8) & 0xFF),
          static_cast<double>((color >> 16) & 0xFF)};
}

// A picture in memory and the points-to-pixels mapping of what is drawn on it.
class Canvas {
 public:
  // Pixels are stored row by row with 3 bytes (R, G, B) each and start at 255, so an empty canvas
  // is white; a point p maps to pixel (p - origin) * scale on each axis.
  Canvas(int width, int height, double originX, double originY, double scaleX, double scaleY)
      : width_(width), height_(height), ox_(originX), oy_(originY), sx_(scaleX), sy_(scaleY),
        pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 255) {}

  const std::vector<unsigned char>& Pixels() const { return pixels_; }

  // Fills the area of a shape (in points); an oval fills its ellipse; alpha 0 .. 1.
  void FillArea(double left, double top, double width, double height, bool oval, const Color& top_color,
                const Color& bottom_color, double alpha) {
    // Both edges are rounded separately, so a box covers pixels x0 up to but not including x1, and
    // a width under half a pixel can round to nothing.
    int x0 = ToX(left), x1 = ToX(left + width), y0 = ToY(top), y1 = ToY(top + height);
    if (x1 <= x0 || y1 <= y0) return;
    // Rows and columns are clipped to the canvas, but t and the oval centre still use the
    // unclipped box, so a shape partly off the picture keeps its gradient and shape.
    for (int y = std::max(y0, 0); y < std::min(y1, height_); ++y) {
      // t runs from 0 on the first row of the box to 1 on its last: with y0=10 and y1=20, row 10
      // gets the top colour and row 19 the bottom colour. A one-row box gets t=0, which avoids
      // dividing by zero.
      double t = y1 - y0 > 1 ? static_cast<double>(y - y0) / (y1 - y0 - 1) : 0;
      Color c{top_color.r + (bottom_color.r - top_color.r) * t, top_color.g + (bottom_color.g - top_color.g) * t,
              top_color.b + (bottom_color.b - top_color.b) * t};
      for (int x = std::max(x0, 0); x < std::min(x1, width_); ++x) {
        if (oval) {
          // The pixel centre is scaled by the half-width and half-height, so the ellipse becomes
          // the unit circle and any pixel with dx²+dy² above 1 lies outside it.
          double dx = (x + 0.5 - (x0 + x1) / 2.0) / ((x1 - x0) / 2.0);
          double dy = (y + 0.5 - (y0 + y1) / 2.0) / ((y1 - y0) / 2.0);
          if (dx * dx + dy * dy > 1) continue;
        }
        Blend(x, y, c, alpha);
      }
    }
  }

  void Outline(double left, double top, double width, double height, double weight, const Color& c, double alpha) {
    // The weight is in points; it is raised to at least one pixel's width (1/sx_) so a thin border
    // stays visible. The 1e-9 floor keeps the division finite when the scale is zero.
    double w = std::max(weight, 1.0 / std::max(sx_, 1e-9));
    // Four bands (top, bottom, left, right) are drawn inside the box, so the corners are blended
    // twice and come out stronger when alpha is below 1.
    FillArea(left, top, width, w, false, c, c, alpha);
    FillArea(left, top + height - w, width, w, false, c, c, alpha);
    FillArea(left, top, w, height, false, c, c, alpha);
    FillArea(left + width - w, top, w, height, false, c, c, alpha);
  }

  // A straight line across the shape's box, from its top left to its bottom right.
  void Stroke(double left, double top, double width, double height, double weight, const Color& c) {
    // Roughly one step per pixel of the diagonal's length on the canvas, so neighbouring dots
    // touch; a box that is a point still gets one step, drawn as two dots at the same place.
    int steps = std::max(1, static_cast<int>(std::hypot(width * sx_, height * sy_)));
    // The half-thickness uses the horizontal scale for both axes and is at least half a pixel, so
    // each dot covers at least one pixel.
    double half = std::max(weight * sx_ / 2, 0.5);
    for (int i = 0; i <= steps; ++i) {
      // The points of the diagonal are interpolated in slide points and then mapped to pixels
      // without rounding; the square around each one is painted at full opacity.
      double px = (left + width * i / steps - ox_) * sx_, py = (top + height * i / steps - oy_) * sy_;
      for (int y = static_cast<int>(py - half); y <= static_cast<int>(py + half); ++y)
        for (int x = static_cast<int>(px - half); x <= static_cast<int>(px + half); ++x)
          if (x >= 0 && y >= 0 && x < width_ && y < height_) Blend(x, y, c, 1);
    }
  }

 private:
  // With a 720-point slide drawn 1280 pixels wide the scale is 1280/720, so a point at 360 maps to
  // pixel 640.
  int ToX(double points) const { return static_cast<int>(std::lround((points - ox_) * sx_)); }
  int ToY(double points) const { return static_cast<int>(std::lround((points - oy_) * sy_)); }
  // Alpha 1 replaces the pixel and 0 leaves it unchanged; halfway between 255 and 0 gives 127.5,
  // which lround makes 128. The caller must pass x and y inside the canvas.
  void Blend(int x, int y, const Color& c, double alpha) {
    unsigned char* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 3];
    p[0] = static_cast<unsigned char>(std::lround(p[0] + (c.r - p[0]) * alpha));
    p[1] = static_cast<unsigned char>(std::lround(p[1] + (c.g - p[1]) * alpha));
    p[2] = static_cast<unsigned char>(std::lround(p[2] + (c.b - p[2]) * alpha));
  }

  int width_, height_;
  // The origin is in points and the scale in pixels per point, as set by the caller.
  double ox_, oy_, sx_, sy_;
  std::vector<unsigned char> pixels_;
};

// These shape types have no fill of their own to draw; they are shown as a solid block of
// picture.color.
bool Shows(const ShapeData& shape) { return shape.type == msoPicture || shape.type == msoEmbeddedOLEObject ||
                                            shape.type == msoDiagram || shape.type == msoMedia ||
                                            shape.type == msoLinkedPicture || shape.type == msoChart; }

void DrawFill(Canvas& canvas, const FillData& fill, double left, double top, double width, double height, bool oval) {
  if (fill.visible != msoTrue) return;
  // Transparency 0.25 gives alpha 0.75; values outside 0 to 1 are clamped.
  double alpha = std::clamp(1.0 - fill.transparency, 0.0, 1.0);
  Color fore = FromOle(fill.foreColor);
  // Only a gradient fill blends into backColor from top to bottom; any other fill type draws a
  // single flat foreColor.
  Color back = fill.type == msoFillGradient ? FromOle(fill.backColor) : fore;
  canvas.FillArea(left, top, width, height, oval, fore, back, alpha);
}

// Shapes are painted in the order given, so later ones cover earlier ones. A group draws only its
// members, not a fill or outline of its own.
void Draw(Canvas& canvas, const ShapeData& shape, int depth = 0) {
  if (depth > 64) return;  // deeper groups than any presentation holds
  if (!shape.groupItems.empty()) {
    for (const auto& member : shape.groupItems) Draw(canvas, *member, depth + 1);
    return;
  }
  if (Shows(shape)) {
    Color c = FromOle(shape.picture.color);
    canvas.FillArea(shape.left, shape.top, shape.width, shape.height, false, c, c, 1);
    return;
  }
  // Lines and connectors get only their stroke, from the top-left to the bottom-right of the box,
  // and never a fill.
  if (shape.type == msoLine || shape.connector == msoTrue) {
    if (shape.line.visible == msoTrue)
      canvas.Stroke(shape.left, shape.top, shape.width, shape.height, shape.line.weight, FromOle(shape.line.foreColor));
    return;
  }
  bool oval = shape.autoShapeType == msoShapeOval;
  DrawFill(canvas, shape.fill, shape.left, shape.top, shape.width, shape.height, oval);
  // Ovals get a fill but no outline, because Outline draws only rectangles.
  if (shape.line.visible == msoTrue && !oval)
    canvas.Outline(shape.left, shape.top, shape.width, shape.height, shape.line.weight, FromOle(shape.line.foreColor),
                   std::clamp(1.0 - shape.line.transparency, 0.0, 1.0));
}

class MemoryRenderer : public Renderer {
 public:
  void RenderSlide(const DeckData& deck, const SlideData& slide, const std::string& path, int widthPx,
                   int heightPx, ImageType type) override {
    const PageSetupData& page = deck.pageSetup;
    // The scale is pixels per point on each axis, for example 960 pixels over a 720-point slide
    // gives 1.333. The floor of 1 point avoids dividing by zero when the page size is missing.
    Canvas canvas(widthPx, heightPx, 0, 0, widthPx / std::max(page.slideWidth, 1.0f),
                  heightPx / std::max(page.slideHeight, 1.0f));
    const auto& master = MasterOf(deck, slide);
    const ShapeData* background = slide.background.get();
    // The slide's own background is used unless it follows the master and the master has one.
    if (slide.followMasterBackground == msoTrue && master && master->background) background = master->background.get();
    if (background) DrawFill(canvas, background->fill, 0, 0, page.slideWidth, page.slideHeight, false);
    // The master's shapes go under the slide's shapes because they are painted first.
    if (slide.displayMasterShapes == msoTrue && master)
      for (const auto& shape : master->shapes) Draw(canvas, *shape);
    for (const auto& shape : slide.shapes) Draw(canvas, *shape);
    if (type == ImageType::Png) WritePng(path, widthPx, heightPx, canvas.Pixels());
    else WriteJpeg(path, widthPx, heightPx, canvas.Pixels());
  }

  void RenderShape(const DeckData&, const ShapeData& shape, const std::string& path, int widthPx,
                   int heightPx) override {
    // A shape with no positive size is treated as a background range: its fill is forced visible
    // and covers the whole picture. Its coordinates are then given in pixels, with scale 1.
    if (shape.width <= 0 || shape.height <= 0) {
      // A background range: its fill over the whole picture.
      Canvas canvas(widthPx, heightPx, 0, 0, 1, 1);
      FillData fill = shape.fill;
      fill.visible = msoTrue;
      DrawFill(canvas, fill, 0, 0, widthPx, heightPx, false);
      WriteJpeg(path, widthPx, heightPx, canvas.Pixels());
      return;
    }
    // The origin is the shape's top-left corner and each axis is scaled on its own, so the shape's
    // box fills the whole picture even if this changes its aspect ratio.
    Canvas canvas(widthPx, heightPx, shape.left, shape.top, widthPx / shape.width, heightPx / shape.height);
    Draw(canvas, shape);
    WriteJpeg(path, widthPx, heightPx, canvas.Pixels());
  }

  // A sound with a file of its own (an MP3 a test made, say) exports that file; else a tone.
  void ExportSound(const SoundData& sound, const std::string& path) override {
    if (sound.mediaFile.empty()) {
      WriteToneWav(path, sound.seconds, sound.toneHz, sound.sampleRate);
      return;
    }
    // The filesystem copy throws std::filesystem_error on failure and replaces any file already at
    // path.
    std::filesystem::copy_file(sound.mediaFile, path, std::filesystem::copy_options::overwrite_existing);
  }
};

}  // namespace

MemoryBackend::MemoryBackend() : renderer_(std::make_unique<MemoryRenderer>()) {}
MemoryBackend::~MemoryBackend() = default;

void MemoryBackend::AddDeck(const std::string& path, const DeckData& deck) {
  std::lock_guard lock(mutex_);
  // The deck is stored by value; Load copies it again on each open, so changes made through one
  // open never reach the stored deck or later opens.
  decks_[path] = deck;
}

void MemoryBackend::ShareDeck(const std::string& path, std::shared_ptr<DeckData> deck) {
  std::lock_guard lock(mutex_);
  sharedDecks_[path] = std::move(deck);
}

void MemoryBackend::Fail(Failure failure) {
  std::lock_guard lock(mutex_);
  failures_.push_back(std::move(failure));
  // matches_ runs in step with failures_: the counter at index i belongs to failure i, and both
  // are cleared together.
  matches_.push_back(0);
}

void MemoryBackend::Fail(const std::string& member, int occurrence) {
  Failure failure;
  failure.member = member;
  failure.occurrence = occurrence;
  Fail(std::move(failure));
}

void MemoryBackend::ClearFailures() {
  std::lock_guard lock(mutex_);
  failures_.clear();
  matches_.clear();
}

std::vector<std::string> MemoryBackend::Calls() const {
  std::lock_guard lock(mutex_);
  // Returns a copy taken under the lock, so the caller can read it while other calls append.
  return calls_;
}

int MemoryBackend::CallCount(std::string_view member) const {
  std::lock_guard lock(mutex_);
  // Counts only exact matches of the full "Object.Member" text.
  return static_cast<int>(std::count(calls_.begin(), calls_.end(), member));
}

bool MemoryBackend::HasQuit() const {
  std::lock_guard lock(mutex_);
  return quit_;
}

int MemoryBackend::Starts() const {
  std::lock_guard lock(mutex_);
  return starts_;
}

void MemoryBackend::NoteStart() {
  std::lock_guard lock(mutex_);
  ++starts_;
  // A fresh start counts as running again, so HasQuit reports only a Quit after the latest start.
  quit_ = false;
}

std::shared_ptr<DeckData> MemoryBackend::Load(const std::string& path) {
  std::lock_guard lock(mutex_);
  // A shared deck is returned as the same object each time and its fullName is left untouched;
  // only copies of stored decks get the path written in.
  if (auto shared = sharedDecks_.find(path); shared != sharedDecks_.end()) return shared->second;
  auto found = decks_.find(path);
  // The error is raised as if Presentations.Open had failed, which is how a missing file shows up
  // to callers.
  if (found == decks_.end()) throw OfficeError("Presentations.Open", "the file " + path + " was not found");
  auto deck = CopyDeck(found->second);
  deck->fullName = path;
  return deck;
}

Renderer& MemoryBackend::GetRenderer() { return *renderer_; }

void MemoryBackend::Quit() {
  std::lock_guard lock(mutex_);
  quit_ = true;
}

void MemoryBackend::Enter(std::string_view member, std::string_view owner) {
  std::lock_guard lock(mutex_);
  // The call is recorded before the failures are checked, so calls that throw still appear in
  // Calls and CallCount.
  calls_.emplace_back(member);
  for (std::size_t i = 0; i < failures_.size(); ++i) {
    const Failure& failure = failures_[i];
    // A failure matches when its member is this one or "*" and its owner is empty or equal to
    // owner; all other failures are skipped without counting.
    if ((failure.member != member && failure.member != "*") || (!failure.owner.empty() && failure.owner != owner))
      continue;
    // Each matching failure counts its own calls. With occurrence 2, the first match passes and
    // the second throws; with 0, every match throws. Once one failure throws, failures later in
    // the list do not count this call.
    int seen = ++matches_[i];
    if (failure.occurrence == 0 || failure.occurrence == seen) throw OfficeError(member, failure.reason);
  }
}

UseMemoryBackend::UseMemoryBackend(std::shared_ptr<MemoryBackend> backend)
    : previous_(SetBackendFactory([backend]() -> std::shared_ptr<Backend> {
        backend->NoteStart();
        return backend;
      })) {}

// Restores whatever factory was installed before, so nested scopes unwind in reverse order.
UseMemoryBackend::~UseMemoryBackend() { SetBackendFactory(std::move(previous_)); }

}  // namespace tavelo::office::memory
