// Captures what is printed on the console stream while it lives.
#pragma once

#include <iostream>
#include <sstream>
#include <string>

namespace testfiles {

class ConsoleCapture {
 public:
  ConsoleCapture() : old(std::cout.rdbuf(text.rdbuf())) {}
  ~ConsoleCapture() { std::cout.rdbuf(old); }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;
  std::string Text() const { return text.str(); }

 private:
  std::ostringstream text;
  std::streambuf* old;
};

}  // namespace testfiles
