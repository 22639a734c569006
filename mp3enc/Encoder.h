#pragma once

#include <cstdio>

#include "mp3enc/Settings.h"

namespace mp3enc {

// EncodeSoundFile with the front end's settings given; messages go to console (standard error
// for EncodeSoundFile). Same results as EncodeSoundFile.
int EncodeSoundFileWith(const FrontEndSettings& settings, const char* inputPath, const char* outputPath,
                        FILE* console);

}  // namespace mp3enc
