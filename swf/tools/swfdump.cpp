// swfdump: prints a movie, compressed or not, record by record.
//   swfdump FILE
// A movie that cannot be read whole is printed up to the fault, then the reason goes to the
// error stream and the exit status is 1; a usage or file error exits with 2.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "swf/FlashTagDump.h"

namespace {

// Well beyond any movie of ours, and low enough that a small compressed file cannot make the
// dump inflate gigabytes.
constexpr uint32_t kMaxMovieLength = 256u << 20;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '\0') {
    std::cerr << "usage: swfdump FILE\n";
    return 2;
  }
  const std::string path = argv[1];
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    std::cerr << "swfdump: " << path << " is a folder, not a movie\n";
    return 2;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "swfdump: cannot read " << path << ": " << std::strerror(errno) << "\n";
    return 2;
  }
  FlashTagDumper dumper(std::cout);
  const std::string error = ReadMovieTags(in, dumper, kMaxMovieLength);
  std::cout.flush();
  if (!error.empty()) {
    std::cerr << "swfdump: " << path << ": " << error << "\n";
    return 1;
  }
  if (!std::cout) {
    std::cerr << "swfdump: cannot write the dump\n";
    return 2;
  }
  return 0;
}
