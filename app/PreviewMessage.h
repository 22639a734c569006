// What the preview page (preview.html) tells the program: the movie takes variables now, or the
// movie sent an fscommand. Each part is URI-encoded and the parts are joined by "&".
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct PreviewMessage {
  enum class Kind { Ready, FSCommand };
  Kind kind = Kind::Ready;
  std::string command;
  std::string args;
};

// Nothing for a text the page does not send.
std::optional<PreviewMessage> ReadPreviewMessage(std::string_view text);
