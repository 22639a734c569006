// Writes a one-frame movie shaped like every generated movie (black background, one DoAction,
// ShowFrame, End) whose DoAction holds the action bytes given in hex.
//   make_action_movie out.swf HEX...
// The hex (arguments are joined; spaces, commas and colons are ignored) is a sequence of action
// records without the closing ActionEnd, which the DoAction tag adds.
#include <cctype>
#include <cstdint>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "swf/FlashAction.h"
#include "swf/FlashControlTags.h"
#include "swf/FlashMovie.h"

namespace {

std::vector<uint8_t> ParseHex(const std::string& text) {
  std::vector<uint8_t> bytes;
  int high = -1;
  for (char c : text) {
    if (c == ' ' || c == ',' || c == ':' || c == '\t' || c == '\n') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) throw std::runtime_error(std::string("not a hex digit: ") + c);
    int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
    if (high < 0) {
      high = v;
    } else {
      bytes.push_back(static_cast<uint8_t>(high * 16 + v));
      high = -1;
    }
  }
  if (high >= 0) throw std::runtime_error("odd number of hex digits");
  return bytes;
}

// The bytes must be whole action records, as the reader takes them.
void CheckActions(const std::vector<uint8_t>& bytes) {
  if (bytes.size() > 0xFFFF) throw std::runtime_error("more than 65535 action bytes");
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  std::vector<FlashActionRecord*> ordered, owned;
  const bool whole = FlashActionReader().ParseActionBlock(in, ordered, owned, static_cast<uint16_t>(bytes.size())) &&
                     in.tellg() == std::streampos(static_cast<std::streamoff>(bytes.size()));
  for (FlashActionRecord* action : owned) delete action;
  if (!whole) throw std::runtime_error("the bytes are not whole action records");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: make_action_movie out.swf HEX...\n";
    return 2;
  }
  std::string hex;
  for (int i = 2; i < argc; ++i) hex += std::string(argv[i]) + " ";

  std::vector<uint8_t> bytes;
  try {
    bytes = ParseHex(hex);
    CheckActions(bytes);
  } catch (const std::exception& e) {
    std::cerr << "make_action_movie: " << e.what() << "\n";
    return 2;
  }

  FlashTagDoAction doAction(bytes);
  std::ostringstream body(std::ios::binary);
  FlashTagBackgroundColor(0, 0, 0).Write(body);
  doAction.Write(body);
  FlashTagShowFrame().Write(body);
  FlashTagEnd().Write(body);
  const std::string error = WriteMovieFile(argv[1], MovieSettings(5, 550 * 20, 400 * 20, 12.0, 1), body.view());
  if (!error.empty()) {
    std::cerr << "make_action_movie: " << error << "\n";
    return 1;
  }
  return 0;
}
