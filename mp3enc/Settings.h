#pragma once

namespace mp3enc {

// Which reader takes the input; header parsing settles Unknown into RawPcm, Wav or Aiff.
enum class InputFormat { Unknown = 0, RawPcm = 1, Wav = 2, Aiff = 3, Mp1 = 4, Mp2 = 5, Mp3 = 6, Ogg = 7 };

// Choices for headerless input.
struct RawInputSettings {
  bool swapBytes = false;  // raw PCM is big-endian unless this is set
  int bitWidth = 16;
  bool unsignedSamples = false;  // accepted by the option parser; 8-bit samples are always unsigned
};

// The front end's own settings beside the library's. EncodeSoundFile uses these defaults;
// the option parser fills a copy of its own.
struct FrontEndSettings {
  int silentLevel = 0;           // <10: configuration and "Encoding" lines; <1: progress; <=-10: internals
  float progressInterval = 0.0f; // >0: progress rows by elapsed seconds; 0: every 50 frames
  bool histogram = false;        // bitrate histogram (VBR only)
  RawInputSettings raw;
  InputFormat inputFormat = InputFormat::Unknown;  // an input format named on the command line
};

}  // namespace mp3enc
