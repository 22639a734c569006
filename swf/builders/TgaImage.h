// Uncompressed truecolour Truevision TGA files read into memory, the raw material of a lossless
// bitmap.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TgaImage {
  uint16_t width = 0;
  uint16_t height = 0;
  std::string fileName;  // set before ReadTga
  // 3 (blue, green, red) or 4 (blue, green, red, alpha), as the file stores them.
  uint8_t bytesPerPixel = 3;
  // Rows stay in file order: bottom-up unless the descriptor says the first row is the top.
  bool topDown = false;
  std::vector<uint8_t> pixels;  // width x height x bytesPerPixel

  // Fills the image from `fileName`. Answers "" or why the file is no image we can read; the
  // image is left empty then.
  std::string ReadTga();
};

// The same from bytes in memory; `name` only names the file in messages.
std::string ReadTga(std::string_view bytes, const std::string& name, TgaImage& image);
