// How wide characters are in the font the system draws a font name with (fontconfig's match, read
// by FreeType): the widths the office lays a slide's text out with.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

class FontAdvances {
 public:
  FontAdvances();
  ~FontAdvances();
  FontAdvances(const FontAdvances&) = delete;
  FontAdvances& operator=(const FontAdvances&) = delete;

  // The advance of character `c` in ems; negative when no font for the name can be read.
  double Em(const std::string& family, bool bold, bool italic, char32_t c);

  // The advances of the characters of `text` in the face's own units, each with the kerning of the
  // face's kern table toward the next one, and the face's units per em; empty when no font for the
  // name can be read or the face lacks a character.
  std::vector<long> Units(const std::string& family, bool bold, bool italic, std::u32string_view text,
                          int& unitsPerEm);

 private:
  struct Face;
  Face* Open(const std::string& family, bool bold, bool italic);
  void* library_ = nullptr;  // FT_Library, started on first use
  bool started_ = false;
  // looked up by a borrowed name: a character's width copies no string
  std::map<std::tuple<std::string, bool, bool>, std::unique_ptr<Face>, std::less<>> faces_;
};
