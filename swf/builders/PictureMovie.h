// A picture file (JPEG or PNG) as a one-frame movie of its own that draws it at its own pixel size
// through a smoothed bitmap fill. A picture loaded as a file is drawn unsmoothed at any scale, its
// pixels showing as blocks; a bitmap fill says how the picture is to be sampled.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

struct PictureSize {
  uint32_t width = 0, height = 0;
};

// The largest picture side a movie is made for (a bitmap fill's shape holds far more, but the
// office draws no larger pictures).
inline constexpr uint32_t kMaxPictureSide = 16384;

// The size a PNG's header or a JPEG's frame header gives. Answers "" or why the bytes are no
// picture a movie can show (neither kind, cut short, a side of 0 or above kMaxPictureSide).
std::string ReadPictureSize(std::string_view picture, PictureSize& size);

// The movie (SWF version 8, its frame the picture's size, the bytes stored as they are) in `movie`.
// Answers "" or why it could not be made; `movie` is left empty then.
std::string MakePictureMovie(std::string_view picture, std::string& movie);
