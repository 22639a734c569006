// What the object model's members are made of: entering a member (and failing it), the handles
// of the objects it answers, and what several families share (pictures, files, text frames, colours).
#pragma once

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <string_view>
#include <utility>

#include "ModelState.h"

namespace tavelo::office::members {

using detail::Access;
using detail::Handle;

inline std::string_view OwnerOf(const Handle& h) {
  if (h.shape) return h.shape->name;
  if (h.slide) return h.slide->name;
  return {};
}

// Every member starts here: an unset object, a program that has quit or a closed presentation
// fail, and the backend may make the member fail.
inline void Enter(const Handle& h, std::string_view member) {
  if (!h.session) throw OfficeError(member, "object variable not set");
  h.session->backend->Enter(member, OwnerOf(h));
  if (h.session->quit) throw OfficeError(member, "the presentation program has quit");
  if (h.deck && h.deck->closed) throw OfficeError(member, "the presentation is closed");
}

[[noreturn]] inline void Fail(std::string_view member, std::string_view reason) { throw OfficeError(member, reason); }

inline void CheckIndex(std::string_view member, int index, int count) {
  if (index < 1 || index > count) Fail(member, "the index is out of range");
}

template <class T>
T Make(Handle h) {
  return Access::Make<T>(std::move(h));
}

inline Handle With(const Handle& base) {
  Handle h;
  h.session = base.session;
  h.deck = base.deck;
  return h;
}

inline Handle ForShape(const Handle& base, std::shared_ptr<ShapeList> list, std::shared_ptr<ShapeData> shape) {
  Handle h = With(base);
  h.list = std::move(list);
  h.shape = std::move(shape);
  h.slide = base.slide;
  h.master = base.master;
  return h;
}

inline Handle ForList(const Handle& base, std::shared_ptr<ShapeList> list) {
  Handle h = With(base);
  h.list = std::move(list);
  h.slide = base.slide;
  h.master = base.master;
  return h;
}

// Sub-objects of a shape keep the shape.
inline Handle Part(const Handle& base) {
  Handle h = With(base);
  h.shape = base.shape;
  h.slide = base.slide;
  h.master = base.master;
  h.list = base.list;
  return h;
}

inline Handle ForBackground(const Handle& base, const std::shared_ptr<ShapeData>& background) {
  Handle h = ForShape(base, nullptr, background);
  h.flag = true;
  return h;
}

inline DeckData& Deck(const Handle& h) { return *h.deck->data; }

inline int ToPixels(float points) {
  return static_cast<int>(std::clamp(std::lround(points * 96.0 / 72.0), 1L, 1L << 30));
}

// Scale 0 takes the object's own size; one scale alone keeps the proportions.
inline std::pair<int, int> PictureSize(float width, float height, int scaleWidth, int scaleHeight) {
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
inline constexpr int kLargestPicture = 10000;
inline void CheckPictureSize(std::string_view member, std::pair<int, int> size) {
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

inline TextFrameData& FrameOf(const Handle& h, std::string_view member) {
  if (!h.shape->textFrame) Fail(member, "the shape has no text frame");
  return *h.shape->textFrame;
}

inline ColorFormat MakeColor(const Handle& base, std::shared_ptr<const detail::ColorSlot> slot) {
  Handle h = Part(base);
  h.color = std::move(slot);
  return Make<ColorFormat>(std::move(h));
}

}  // namespace tavelo::office::members
