// Writes a movie shaped like every generated one: header, black background, one DoAction of
// the given action bytes (hex), ShowFrame, End; with --compressed, as a compressed version 6 movie.
//   Usage: write_sample_movie [--compressed] out.swf [HEX]
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "swf/FlashAction.h"
#include "swf/FlashControlTags.h"
#include "swf/FlashMovie.h"

int main(int argc, char** argv) {
  const bool compressed = argc > 1 && std::string(argv[1]) == "--compressed";
  if (compressed) {
    --argc;
    ++argv;
  }
  if (argc < 2) {
    std::cerr << "usage: write_sample_movie [--compressed] out.swf [action bytes in hex]\n";
    return 2;
  }
  std::vector<uint8_t> code;
  const std::string hex = argc > 2 ? argv[2] : "";
  for (size_t i = 0; i + 1 < hex.size(); i += 2) code.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));

  std::ostringstream body;
  FlashTagBackgroundColor(0, 0, 0).Write(body);
  FlashTagDoAction(code).Write(body);
  FlashTagShowFrame().Write(body);
  FlashTagEnd().Write(body);

  const std::string error = WriteMovieFile(argv[1], MovieSettings(compressed ? 6 : 5, 550 * 20, 400 * 20, 12.0, 1, compressed), body.view());
  if (!error.empty()) std::cerr << "write_sample_movie: " << error << "\n";
  return error.empty() ? 0 : 1;
}
