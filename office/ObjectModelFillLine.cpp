// The object model: a shape's fill and line, and the colour formats they answer.
#include "ObjectModel.h"

#include "ModelMembers.h"

namespace tavelo::office {

using detail::Handle;
using namespace members;

namespace {

// A colour slot for a fill's fore or back colour. It holds the shape itself, so a ColorFormat
// taken from Fill stays tied to that shape's data. Set is const because it changes the shape, not
// the slot.
struct FillColorSlot : detail::ColorSlot {
  std::shared_ptr<ShapeData> shape;
  bool fore;
  FillColorSlot(std::shared_ptr<ShapeData> s, bool f) : shape(std::move(s)), fore(f) {}
  OleColor Get() const override { return fore ? shape->fill.foreColor : shape->fill.backColor; }
  void Set(OleColor color) const override {
    FillData& fill = shape->fill;
    // Setting the fore colour keeps a solid, patterned or gradient fill's type, turns any other
    // type (a picture fill, for one) into a solid fill, and always makes the fill visible; e.g. a
    // picture fill given 0x0000FF becomes a visible solid fill, with its pictureFile left as it
    // was.
    if (fore) {
      fill.foreColor = color;
      if (fill.type != msoFillSolid && fill.type != msoFillPatterned && fill.type != msoFillGradient)
        fill.type = msoFillSolid;
      fill.visible = msoTrue;
    } else {
      // The back colour is stored alone: type and visibility stay as they were.
      fill.backColor = color;
    }
  }
};

// Line colours are plain stores, unlike the fill's fore colour: setting one changes neither the
// line's style nor its visibility.
struct LineColorSlot : detail::ColorSlot {
  std::shared_ptr<ShapeData> shape;
  bool fore;
  LineColorSlot(std::shared_ptr<ShapeData> s, bool f) : shape(std::move(s)), fore(f) {}
  OleColor Get() const override { return fore ? shape->line.foreColor : shape->line.backColor; }
  void Set(OleColor color) const override { (fore ? shape->line.foreColor : shape->line.backColor) = color; }
};

// A shadow has one colour, so this slot needs no fore/back switch.
struct ShadowColorSlot : detail::ColorSlot {
  std::shared_ptr<ShapeData> shape;
  explicit ShadowColorSlot(std::shared_ptr<ShapeData> s) : shape(std::move(s)) {}
  OleColor Get() const override { return shape->shadow.foreColor; }
  void Set(OleColor color) const override { shape->shadow.foreColor = color; }
};

}  // namespace

// ---- Fill ----

namespace {
// Guards the gradient getters: it fails naming the given member, so they read their fields only
// while the fill is a gradient.
void CheckGradient(const Handle& h, std::string_view member) {
  if (h.shape->fill.type != msoFillGradient) Fail(member, "the fill is not a gradient");
}
// Sets only what both gradient kinds share. The colours and gradientDegree stay as they were, so a
// two-colour gradient keeps an old degree that GradientDegree then refuses to read.
void MakeGradient(FillData& fill, int colorType, int style, int variant) {
  fill.type = msoFillGradient;
  fill.visible = msoTrue;
  fill.gradientColorType = colorType;
  fill.gradientStyle = style;
  fill.gradientVariant = variant;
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
  // Any nonzero value becomes msoTrue, e.g. 1 is stored as -1, so Visible always reads back a
  // tri-state.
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
  // Two checks in turn: the fill must be a gradient, and that gradient must be of one colour; a
  // two-colour gradient fails here.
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
  // Only the type and visibility change; both colours are kept, so the fore colour already set
  // becomes the solid colour.
  h_.shape->fill.type = msoFillSolid;
  h_.shape->fill.visible = msoTrue;
}
void Fill::UserPicture(const std::string& pictureFile) {
  Enter(h_, "Fill.UserPicture");
  // Only an empty name is refused; the path is stored and the file is not opened here.
  if (pictureFile.empty()) Fail("Fill.UserPicture", "no picture file");
  h_.shape->fill.type = msoFillPicture;
  h_.shape->fill.visible = msoTrue;
  h_.shape->fill.pictureFile = pictureFile;
}
void Fill::OneColorGradient(int style, int variant, float degree) {
  Enter(h_, "Fill.OneColorGradient");
  // All values are checked before any change, so a failing call leaves the fill as it was. The
  // negated test also refuses a NaN degree, since NaN >= 0 is false. E.g. style 8, variant 0 or
  // degree 1.5 fail.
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
  // Only the low 24 bits are kept: 0x12345678 is stored as 0x345678. The slot decides where the
  // colour goes and what else changes.
  h_.color->Set(color & 0xFFFFFF);
}

// ---- Line ----

int Line::Visible() const {
  Enter(h_, "Line.Visible");
  return h_.shape->line.visible;
}
void Line::SetVisible(int visible) {
  // As in Fill::SetVisible, any nonzero value is stored as msoTrue.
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
  // Each call makes a new slot over the same shape, so two ColorFormat objects from here read and
  // write one colour.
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

// ---- Shadow ----

int ShadowFormat::Visible() const {
  Enter(h_, "ShadowFormat.Visible");
  return h_.shape->shadow.visible;
}
office::ColorFormat ShadowFormat::ForeColor() const {
  Enter(h_, "ShadowFormat.ForeColor");
  return MakeColor(h_, std::make_shared<ShadowColorSlot>(h_.shape));
}
float ShadowFormat::OffsetX() const {
  Enter(h_, "ShadowFormat.OffsetX");
  return h_.shape->shadow.offsetX;
}
float ShadowFormat::OffsetY() const {
  Enter(h_, "ShadowFormat.OffsetY");
  return h_.shape->shadow.offsetY;
}
float ShadowFormat::Transparency() const {
  Enter(h_, "ShadowFormat.Transparency");
  return h_.shape->shadow.transparency;
}
float ShadowFormat::Blur() const {
  Enter(h_, "ShadowFormat.Blur");
  return h_.shape->shadow.blur;
}

// ---- Glow ----

float GlowFormat::Radius() const {
  Enter(h_, "GlowFormat.Radius");
  // The glow is kept as a single radius field on the shape itself.
  return h_.shape->glowRadius;
}

}  // namespace tavelo::office
