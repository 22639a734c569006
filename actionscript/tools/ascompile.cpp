// ascompile: compiles an ActionScript file into a one-frame SWF movie.
//   ascompile [--grammar 4|5] [--swf-version N] [--size WxH] [--rate R] input.as output.swf
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "actionscript/ActionScriptCompiler.h"
#include "swf/FlashControlTags.h"
#include "swf/FlashMovie.h"
#include "swf/FlashTagCodes.h"

namespace {

// The whole file in one read where it can be sized (a pipe or a device is read to its end).
bool ReadWholeFile(const std::string& path, std::string& text) {
  // Reads the file in one pass when fstat reports a regular file's size; a pipe, a device or a
  // file that reports no size starts with an empty buffer and grows as it is read.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  size_t size = 0;
  // Only a regular file's st_size is trusted. For other kinds the size stays 0, so the first pass
  // of the loop enlarges the buffer to 64 KiB.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) size = static_cast<size_t>(st.st_size);
  text.resize(size);
  size_t got = 0;
  for (;;) {
    // A full buffer doubles, to at least 64 KiB. For a 1000-byte regular file, the first read
    // fills all 1000 bytes. The buffer then grows to 65536, and the next read returns 0, which
    // confirms the end.
    if (got == text.size()) text.resize(std::max<size_t>(text.size() * 2, 64 * 1024));
    const ssize_t n = read(fd, text.data() + got, text.size() - got);
    // A read cut short by a signal is retried, not taken as a failure.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // errno is saved before close so the caller's strerror(errno) reports the read's error, not
      // close's. End of file (n == 0) returns true with the text cut to the bytes actually read.
      const int error = errno;
      close(fd);
      text.resize(got);
      errno = error;
      return n == 0;
    }
    got += static_cast<size_t>(n);
  }
}

int Usage(const char* message) {
  if (message) std::cerr << "ascompile: " << message << "\n";
  std::cerr << "usage: ascompile [--grammar 4|5] [--swf-version N] [--size WxH] [--rate R] input.as output.swf\n";
  return 2;
}

template <typename T>
bool ParseNumber(std::string_view text, T& value) {
  // Succeeds only when the whole text is one number. "12x" fails on the trailing character. An
  // empty text also fails, and that is what value() gives when the option is the last argument.
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
  int grammar = 5;
  int swfVersion = -1;
  int width = 720, height = 540;
  double rate = 12;
  std::string input, output;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Consumes the next argument as the option's value by advancing i, so the loop skips it.
    auto value = [&]() -> std::string_view {
      if (i + 1 >= argc) return {};
      return argv[++i];
    };
    if (arg == "--grammar") {
      std::string_view v = value();
      if (!ParseNumber(v, grammar) || (grammar != 4 && grammar != 5)) return Usage("--grammar takes 4 or 5");
    } else if (arg == "--swf-version") {
      std::string_view v = value();
      if (!ParseNumber(v, swfVersion) || swfVersion < 1 || swfVersion > 255)
        return Usage("--swf-version takes a number from 1 to 255");
    } else if (arg == "--size") {
      std::string_view v = value();
      // "640x480" splits at the first 'x' into "640" and "480". A second 'x', as in "640x480x2",
      // makes the height parse fail.
      size_t x = v.find('x');
      if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), width) ||
          !ParseNumber(v.substr(x + 1), height) || width < 1 || height < 1 || width > 8191 || height > 8191)
        return Usage("--size takes WIDTHxHEIGHT in pixels (1 to 8191)");
    } else if (arg == "--rate") {
      std::string_view v = value();
      // Written as !(rate > 0) so that a NaN, which from_chars accepts, is refused along with zero
      // and negatives.
      if (!ParseNumber(v, rate) || !(rate > 0) || rate >= 256) return Usage("--rate takes a frame rate below 256");
    } else if (arg == "--help" || arg == "-h") {
      Usage(nullptr);
      return 0;
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      return Usage(("unknown option " + std::string(arg)).c_str());
    } else if (input.empty()) {
      input = arg;
    } else if (output.empty()) {
      output = arg;
    } else {
      return Usage("too many arguments");
    }
  }
  if (input.empty() || output.empty()) return Usage("an input and an output file are needed");
  // Without --swf-version, the SWF version follows the grammar. "--grammar 4" alone writes a
  // version 4 movie.
  if (swfVersion < 0) swfVersion = grammar;

  std::string text;
  if (!ReadWholeFile(input, text)) {
    std::cerr << "ascompile: cannot read " << input << ": " << std::strerror(errno) << "\n";
    return 2;
  }

  actionscript::Options options;
  options.targetVersion = grammar;
  // Strings are compiled as UTF-8 only for SWF version 6 and later.
  options.utf8Strings = swfVersion >= 6;
  const actionscript::Result result = actionscript::Compile(text, options);
  // Releases the source text before the output is composed; it is no longer needed once compiled.
  text = std::string();
  if (!result.ok) {
    for (const actionscript::Diagnostic& d : result.diagnostics)
      std::cerr << input << ":" << d.line << ": error: " << d.message << "\n";
    return 1;
  }

  // The compiled actions go to the file as they are, without a copy: only the few bytes around
  // them are composed (the DoAction's header before, its ActionEnd and the closing tags after).
  if (result.bytes.size() >= UINT32_MAX - 64) {
    // The check keeps the DoAction length, which is the actions plus one ActionEnd byte, well
    // inside 32 bits before the cast below.
    std::cerr << "ascompile: the compiled movie of " << input << " is too large for a SWF file\n";
    return 1;
  }
  std::ostringstream before;
  FlashTagBackgroundColor(0, 0, 0).Write(before);
  // The length counts the ActionEnd byte that is written into `after`, not the actions alone.
  WriteTagHeader(before, FlashTagHeader(kTagDoAction, static_cast<uint32_t>(result.bytes.size() + 1)));
  std::ostringstream after;
  after.put(0);  // ActionEnd
  FlashTagShowFrame().Write(after);
  FlashTagEnd().Write(after);
  // Written in this order: the background and DoAction header, then the actions, then ActionEnd,
  // ShowFrame and End.
  const std::string_view tags[] = {
      before.view(),
      std::string_view(reinterpret_cast<const char*>(result.bytes.data()), result.bytes.size()),
      after.view(),
  };
  const std::string error = WriteMovieFile(
      output, MovieSettings(static_cast<uint8_t>(swfVersion), width * 20, height * 20, rate, 1), tags);
  if (!error.empty()) {
    std::cerr << "ascompile: " << error << "\n";
    // Exit codes: 2 for usage and file errors, 1 for compile errors or an oversized movie.
    return 2;
  }
  return 0;
}
