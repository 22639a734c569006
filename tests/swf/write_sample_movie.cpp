// Writes a movie shaped like every generated one: header, black background, one DoAction of
// the given action bytes (hex), ShowFrame, End.  Usage: write_sample_movie out.swf [HEX]
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "swf/FlashAction.h"
#include "swf/FlashControlTags.h"
#include "swf/FlashHeader.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: write_sample_movie out.swf [action bytes in hex]\n";
    return 2;
  }
  std::vector<uint8_t> code;
  const std::string hex = argc > 2 ? argv[2] : "";
  for (size_t i = 0; i + 1 < hex.size(); i += 2) code.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));

  // Already encoded actions pass through as one record without a header of its own.
  struct Raw : FlashActionRecord {
    std::vector<uint8_t> bytes;
    std::ostream& Write(std::ostream& out) override {
      return out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
  } raw;
  raw.bytes = code;

  std::ostringstream body;
  FlashTagBackgroundColor(0, 0, 0).Write(body);
  FlashTagDoAction doAction;
  doAction.AddAction(&raw);
  doAction.Write(body);
  FlashTagShowFrame().Write(body);
  FlashTagEnd().Write(body);

  std::ofstream out(argv[1], std::ios::binary);
  const std::string b = body.str();
  FlashHeader(5, static_cast<uint32_t>(b.size()), 550 * 20, 400 * 20, 12.0, 1).Write(out);
  out.write(b.data(), static_cast<std::streamsize>(b.size()));
  return out ? 0 : 1;
}
