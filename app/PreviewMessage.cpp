/*
 * Splits the text on "&" and unescapes each part. Only "ready" on its own or exactly three parts
 * led by "fscommand" give a message.
 */
#include "app/PreviewMessage.h"

#include <vector>

#include "player/PresentationServer.h"

std::optional<PreviewMessage> ReadPreviewMessage(std::string_view text) {
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    // For the last part end is npos, so substr takes the rest; empty text gives one empty part and
    // no message.
    const size_t end = text.find('&', start);
    std::optional<std::string> part = tavelo::player::UrlUnescape(text.substr(start, end - start));
    if (!part) return std::nullopt;
    parts.push_back(std::move(*part));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (parts.size() == 1 && parts[0] == "ready") return PreviewMessage{};
  if (parts.size() == 3 && parts[0] == "fscommand") {
    return PreviewMessage{PreviewMessage::Kind::FSCommand, std::move(parts[1]), std::move(parts[2])};
  }
  return std::nullopt;
}
