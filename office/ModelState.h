// What the object model's handles share: the application's session and each open presentation.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "Backend.h"
#include "ObjectModel.h"

namespace tavelo::office::detail {

struct DeckState {
  std::shared_ptr<DeckData> data;
  int withWindow = msoTrue;
  int saved = msoFalse;
  bool closed = false;
};

struct Session {
  std::shared_ptr<Backend> backend;
  std::vector<std::shared_ptr<DeckState>> presentations;
  ShapeList clipboard;
  int windowState = ppWindowNormal;
  int visible = msoFalse;
  bool quit = false;
};

// A colour that a ColorFormat reads and writes.
struct ColorSlot {
  virtual ~ColorSlot() = default;
  virtual OleColor Get() const = 0;
  virtual void Set(OleColor color) const = 0;
};

struct Access {
  template <class T>
  static T Make(Handle handle) {
    return T(std::move(handle));
  }
};

}  // namespace tavelo::office::detail
