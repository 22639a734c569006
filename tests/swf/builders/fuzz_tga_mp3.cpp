// libFuzzer target: any bytes as a TGA image, as an MP3 file made into sound tags and as a picture
// made into a movie of its own. The readers must answer without crashing, hanging or reading past
// what they were given.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "swf/builders/FlashMP3.h"
#include "swf/builders/PictureMovie.h"
#include "swf/builders/TgaImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  TgaImage image;
  if (ReadTga(bytes, "fuzz.tga", image).empty() &&
      image.pixels.size() != size_t{image.width} * image.height * image.bytesPerPixel)
    __builtin_trap();

  std::istringstream in(bytes);
  FlashMP3File file(in, "fuzz.mp3", 12);
  std::ostringstream out;
  file.WriteDefineSound(out);
  file.WriteStreamHead(out);
  for (int blocks = 0; file.WriteStreamBlock(out); ++blocks)
    if (blocks > 100000) __builtin_trap();

  std::string movie;
  if (MakePictureMovie(bytes, movie).empty() == movie.empty()) __builtin_trap();
  return 0;
}
