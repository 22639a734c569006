// The object model: shape collections and shapes with their small parts (adjustments, connector,
// placeholder and link formats).
#include "ObjectModel.h"

#include <algorithm>
#include <cmath>

#include "ModelMembers.h"

namespace tavelo::office {

using detail::Handle;
using namespace members;

// ---- Shape collections ----

namespace {
// Collects, in list order, every shape whose placeholder type is set. Placeholders rebuilds this
// on each Count and Item call, so its 1-based indices count placeholders only and follow the list
// as it stands at the time of the call.
std::vector<std::shared_ptr<ShapeData>> PlaceholdersIn(const ShapeList& list) {
  std::vector<std::shared_ptr<ShapeData>> found;
  for (const auto& shape : list)
    if (shape->placeholderType) found.push_back(shape);
  return found;
}

// True only for a placeholder of title or centre-title type. HasTitle and Title both test with it,
// so Title returns the first such shape in list order.
bool IsTitle(const ShapeData& shape) {
  return shape.placeholderType &&
         (*shape.placeholderType == ppPlaceholderTitle || *shape.placeholderType == ppPlaceholderCenterTitle);
}
}  // namespace

int Shapes::Count() const {
  Enter(h_, "Shapes.Count");
  return static_cast<int>(h_.list->size());
}
// Indices are 1-based: CheckIndex validates against the list size, then the index is shifted down
// by one to address the vector.
office::Shape Shapes::Item(int index) const {
  Enter(h_, "Shapes.Item");
  CheckIndex("Shapes.Item", index, static_cast<int>(h_.list->size()));
  return Make<office::Shape>(ForShape(h_, h_.list, (*h_.list)[static_cast<std::size_t>(index) - 1]));
}
// Appends every clipboard shape to the end of this list and returns a handle to the first one
// appended. The clipboard itself is left as it was, so the same content can be pasted again.
office::Shape Shapes::Paste() {
  Enter(h_, "Shapes.Paste");
  const ShapeList& clipboard = h_.session->clipboard;
  if (clipboard.empty()) Fail("Shapes.Paste", "the clipboard is empty");
  std::shared_ptr<ShapeData> first;
  // New ids continue after the highest id already in this list. With ids 3 and 7 and two clipboard
  // shapes, the pasted shapes get 8 and 9; on an empty list they get 1 and 2.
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
// Reports msoTrue or msoFalse rather than a bool, like the other yes/no members.
int Shapes::HasTitle() const {
  Enter(h_, "Shapes.HasTitle");
  return std::any_of(h_.list->begin(), h_.list->end(), [](const auto& s) { return IsTitle(*s); }) ? msoTrue
                                                                                                   : msoFalse;
}
office::Shape Shapes::Title() const {
  Enter(h_, "Shapes.Title");
  for (const auto& shape : *h_.list)
    if (IsTitle(*shape)) return Make<office::Shape>(ForShape(h_, h_.list, shape));
  // Fail is the only way out when no title shape is found, so no value is returned on this path.
  Fail("Shapes.Title", "the slide has no title");
}
// The returned collection views the same list as this one, with the handle's flag set.
// Placeholders members filter the list themselves on every call.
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

// Same access pattern as Shapes, but the list here is a group's member list handed out by
// Shape::GroupItems.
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
// Tables count as groups for GroupItems, while Ungroup accepts msoGroup alone.
bool IsGroup(const ShapeData& shape) { return shape.type == msoGroup || shape.type == msoTable; }

// Moving or sizing a group moves and scales its members with it.
void MoveBounds(ShapeData& shape, float dx, float dy) {
  // Cached bounds, when present, are shifted rather than reset, because a plain move keeps the
  // drawn extent the same size.
  if (shape.bounds) {
    shape.bounds->left += dx;
    shape.bounds->top += dy;
  }
}
// Recurses so that members of nested groups move too, and each member's own cached bounds move
// with it.
void MoveMembers(ShapeData& shape, float dx, float dy) {
  for (auto& member : shape.groupItems) {
    member->left += dx;
    member->top += dy;
    MoveBounds(*member, dx, dy);
    MoveMembers(*member, dx, dy);
  }
}
// A resized shape's drawing is no longer where the backend last saw it.
void ScaleMembers(ShapeData& shape, float originX, float originY, float sx, float sy) {
  // Sizing clears cached bounds instead of shifting them, and the recursive call clears each
  // member's bounds as well. Members are scaled about the given origin. For example, with origin
  // left 100, a member at left 150 and sx 2, the new left is 100 + 50 × 2 = 200 and the member's
  // width doubles.
  shape.bounds.reset();
  for (auto& member : shape.groupItems) {
    member->left = originX + (member->left - originX) * sx;
    member->top = originY + (member->top - originY) * sy;
    member->width *= sx;
    member->height *= sy;
    ScaleMembers(*member, originX, originY, sx, sy);
  }
}

// Rejects NaN, infinities, negatives and anything above 169056. Zero is accepted.
void CheckSize(std::string_view member, float value) {
  if (!std::isfinite(value) || value < 0 || value > 169056.0f) Fail(member, "the value is out of range");
}
void CheckPosition(std::string_view member, float value) {
  // Positions may be negative, but their magnitude is held to the same limit as sizes.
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
  // The offset is taken from the old left, so members and bounds must move before left is
  // overwritten. Setting left 100 to 130 moves everything by 30; after the assignment the offset
  // would be 0.
  MoveMembers(*h_.shape, value - h_.shape->left, 0);
  MoveBounds(*h_.shape, value - h_.shape->left, 0);
  h_.shape->left = value;
}
float Shape::Top() const {
  Enter(h_, "Shape.Top");
  return h_.shape->top;
}
void Shape::SetTop(float value) {
  Enter(h_, "Shape.Top");
  CheckPosition("Shape.Top", value);
  // Same order as SetLeft: members and cached bounds move by the vertical offset before top is
  // stored.
  MoveMembers(*h_.shape, 0, value - h_.shape->top);
  MoveBounds(*h_.shape, 0, value - h_.shape->top);
  h_.shape->top = value;
}
float Shape::Width() const {
  Enter(h_, "Shape.Width");
  return h_.shape->width;
}
void Shape::SetWidth(float value) {
  Enter(h_, "Shape.Width");
  CheckSize("Shape.Width", value);
  // Members are scaled horizontally about the shape's top-left by new width / old width. With an
  // old width of 0 there is no ratio, so members are left alone and only the cached bounds are
  // reset.
  if (h_.shape->width > 0) ScaleMembers(*h_.shape, h_.shape->left, h_.shape->top, value / h_.shape->width, 1);
  h_.shape->bounds.reset();
  h_.shape->width = value;
}
float Shape::Height() const {
  Enter(h_, "Shape.Height");
  return h_.shape->height;
}
void Shape::SetHeight(float value) {
  Enter(h_, "Shape.Height");
  CheckSize("Shape.Height", value);
  // Vertical counterpart of SetWidth: the ratio is new height / old height, and scaling is skipped
  // when the old height is 0.
  if (h_.shape->height > 0) ScaleMembers(*h_.shape, h_.shape->left, h_.shape->top, 1, value / h_.shape->height);
  h_.shape->bounds.reset();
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
  // Only a shape whose connector value equals msoTrue gets a format; any other value fails.
  if (h_.shape->connector != msoTrue) Fail("Shape.ConnectorFormat", "the shape is not a connector");
  return Make<office::ConnectorFormat>(Part(h_));
}
office::GroupItems Shape::GroupItems() const {
  Enter(h_, "Shape.GroupItems");
  if (!IsGroup(*h_.shape)) Fail("Shape.GroupItems", "the shape is not a group");
  // The aliasing shared_ptr shares ownership of the shape while pointing at its member list, so
  // the collection keeps the group alive for as long as it is held.
  return Make<office::GroupItems>(ForList(h_, std::shared_ptr<ShapeList>(h_.shape, &h_.shape->groupItems)));
}
void Shape::Ungroup() {
  Enter(h_, "Shape.Ungroup");
  // Requires a true group held in a list. Tables are refused, and a handle without a list cannot
  // be ungrouped.
  if (h_.shape->type != msoGroup || !h_.list) Fail("Shape.Ungroup", "the shape is not a group");
  ShapeList& list = *h_.list;
  auto at = std::find(list.begin(), list.end(), h_.shape);
  // The handle can outlive its shape's place in the list, so the shape is searched for first.
  if (at == list.end()) Fail("Shape.Ungroup", "the shape was deleted");
  // The members are moved out and the group's list is cleared, which leaves the removed group
  // empty and in a known state.
  ShapeList members = std::move(h_.shape->groupItems);
  h_.shape->groupItems.clear();
  // erase returns the position after the group, so the members are inserted exactly where it
  // stood: [A, G{x, y}, B] becomes [A, x, y, B]. The members' positions on the slide are not
  // changed.
  at = list.erase(at);
  list.insert(at, members.begin(), members.end());
}
void Shape::Copy() const {
  Enter(h_, "Shape.Copy");
  // A set flag or a missing list marks a background handle, and such a handle is refused.
  if (h_.flag || !h_.list) Fail("Shape.Copy", "a background cannot be copied");
  // The clipboard is replaced by a single shape rather than added to.
  h_.session->clipboard = {CopyShape(*h_.shape)};
}
void Shape::Delete() {
  Enter(h_, "Shape.Delete");
  if (h_.flag || !h_.list) Fail("Shape.Delete", "a background cannot be deleted");
  ShapeList& list = *h_.list;
  // Fails if the shape is no longer in the list, for example after it was deleted through another
  // handle.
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
  // Called only for its check on the shape's text frame; the returned frame is not used here.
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
office::ShadowFormat Shape::Shadow() const {
  Enter(h_, "Shape.Shadow");
  return Make<office::ShadowFormat>(Part(h_));
}
office::GlowFormat Shape::Glow() const {
  Enter(h_, "Shape.Glow");
  return Make<office::GlowFormat>(Part(h_));
}
office::AnimationSettings Shape::AnimationSettings() const {
  Enter(h_, "Shape.AnimationSettings");
  return Make<office::AnimationSettings>(Part(h_));
}
office::SoundFormat Shape::SoundFormat() const {
  Enter(h_, "Shape.SoundFormat");
  // Being a media shape is not enough; sound data must also be present.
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
office::PictureFormat Shape::PictureFormat() const {
  Enter(h_, "Shape.PictureFormat");
  if (h_.shape->type != msoPicture) Fail("Shape.PictureFormat", "the shape is not a picture");
  return Make<office::PictureFormat>(Part(h_));
}
namespace {
BoundsData BoundsOf(const ShapeData& shape) {
  // Cached bounds win. Otherwise the axis-aligned box of the frame turned about its centre is
  // computed. Example: width 100, height 50 and rotation 90 give c 0 and s 1, so w is 50 and h is
  // 100, centred on left + 50, top + 25. fabs keeps both sizes positive in every quadrant.
  if (shape.bounds) return *shape.bounds;
  // The frame turned about its centre.
  const double a = shape.rotation * 3.14159265358979323846 / 180.0;
  const double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
  const double w = shape.width * c + shape.height * s, h = shape.width * s + shape.height * c;
  const double cx = shape.left + shape.width / 2.0, cy = shape.top + shape.height / 2.0;
  return {static_cast<float>(cx - w / 2), static_cast<float>(cy - h / 2), static_cast<float>(w), static_cast<float>(h)};
}
}  // namespace
float Shape::BoundLeft() const {
  Enter(h_, "Shape.BoundLeft");
  return BoundsOf(*h_.shape).left;
}
float Shape::BoundTop() const {
  Enter(h_, "Shape.BoundTop");
  return BoundsOf(*h_.shape).top;
}
float Shape::BoundWidth() const {
  Enter(h_, "Shape.BoundWidth");
  return BoundsOf(*h_.shape).width;
}
float Shape::BoundHeight() const {
  Enter(h_, "Shape.BoundHeight");
  return BoundsOf(*h_.shape).height;
}
int PictureFormat::TransparentBackground() const {
  Enter(h_, "PictureFormat.TransparentBackground");
  return h_.shape->picture.transparent ? msoTrue : msoFalse;
}
void Shape::Export(const std::string& fileName, int filter, int scaleWidth, int scaleHeight) {
  Enter(h_, "Shape.Export");
  // JPG is the only filter accepted here.
  if (filter != ppShapeFormatJPG) Fail("Shape.Export", "the filter is not installed");
  if (fileName.empty()) Fail("Shape.Export", "no file name");
  float width = h_.shape->width, height = h_.shape->height;
  // A background handle, or a shape with no width or height, is exported at the slide size from
  // the page setup.
  if (h_.flag || width <= 0 || height <= 0) {
    width = Deck(h_).pageSetup.slideWidth;
    height = Deck(h_).pageSetup.slideHeight;
  }
  // PictureSize derives the pixel size from the point size and the requested scales, and
  // CheckPictureSize vets it before anything is rendered.
  const auto size = PictureSize(width, height, scaleWidth, scaleHeight);
  CheckPictureSize("Shape.Export", size);
  const int w = size.first, h = size.second;
  // The lambda captures by reference and runs inside Produce, while w, h and fileName are still in
  // scope.
  Produce("Shape.Export", [&] { h_.session->backend->GetRenderer().RenderShape(Deck(h_), *h_.shape, fileName, w, h); });
}

int Adjustments::Count() const {
  Enter(h_, "Adjustments.Count");
  return static_cast<int>(h_.shape->adjustments.size());
}
// 1-based, like the other collections.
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
  // Falls back to ppPlaceholderMixed when the shape has no placeholder type.
  return h_.shape->placeholderType.value_or(ppPlaceholderMixed);
}
std::string LinkFormat::SourceFullName() const {
  Enter(h_, "LinkFormat.SourceFullName");
  // An unlinked shape yields an empty string.
  return h_.shape->linkSource.value_or(std::string());
}

}  // namespace tavelo::office
