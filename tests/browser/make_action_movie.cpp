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

struct RawAction {
  uint8_t code;
  std::vector<uint8_t> payload;
};

// Splits the bytes into records: a code byte, and from 0x80 on a 16-bit length and its payload.
std::vector<RawAction> SplitActions(const std::vector<uint8_t>& bytes) {
  std::vector<RawAction> actions;
  size_t pos = 0;
  while (pos < bytes.size()) {
    RawAction a{bytes[pos++], {}};
    if (a.code >= 0x80) {
      if (bytes.size() - pos < 2) throw std::runtime_error("action length cut short");
      size_t length = bytes[pos] | (bytes[pos + 1] << 8);
      pos += 2;
      if (bytes.size() - pos < length) throw std::runtime_error("action payload shorter than its length");
      a.payload.assign(bytes.begin() + static_cast<std::ptrdiff_t>(pos),
                       bytes.begin() + static_cast<std::ptrdiff_t>(pos + length));
      pos += length;
    }
    actions.push_back(std::move(a));
  }
  return actions;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: make_action_movie out.swf HEX...\n";
    return 2;
  }
  std::string hex;
  for (int i = 2; i < argc; ++i) hex += std::string(argv[i]) + " ";

  std::vector<RawAction> raw;
  try {
    raw = SplitActions(ParseHex(hex));
  } catch (const std::exception& e) {
    std::cerr << "make_action_movie: " << e.what() << "\n";
    return 2;
  }

  std::vector<std::unique_ptr<FlashActionRecord>> records;
  FlashTagDoAction doAction;
  for (const RawAction& a : raw) {
    auto record = std::make_unique<FlashActionRecord>();
    record->SetActionCode(a.code);
    record->SetLength(static_cast<uint16_t>(a.payload.size()));
    record->SetRawData(a.payload.empty() ? nullptr : a.payload.data());
    doAction.AddAction(record.get());
    records.push_back(std::move(record));
  }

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
