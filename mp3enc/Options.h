#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <lame/lame.h>

#include "mp3enc/Settings.h"

namespace mp3enc {

// Table of the valid MP3 sample rates and bitrates of every MPEG version.
void DisplayBitrates(FILE* stream);
// "MP3 encoder version ..." with the library's version and web address.
void PrintVersionBanner(FILE* stream);
void PrintShortUsage(FILE* stream, const char* program);
void PrintHelp(FILE* stream, const char* program);
// moreMode: wait for Enter between sections when standard input is a terminal.
void PrintLongHelp(FILE* stream, const char* program, bool moreMode);

void PrintPresetHelp(FILE* stream, const char* program);
void PrintBasicPresetTable(FILE* stream);
void PrintAltPresetHelp(FILE* stream, const char* program);

// Applies "basic-<name>" (or a bare basic name), an alt- preset or "r3mix"; 0 when applied,
// 1 when only help was printed, -1 for an unknown name (message printed).
int ApplyPreset(lame_t gf, FrontEndSettings& settings, const std::string& name, const char* program, FILE* stream);

// MPEG input formats by the name's last four characters, else Unknown.
InputFormat FileKindFromName(const std::string& name);

// Reads command-line options into the library's settings and the front end's. Results: 0 parsed
// (inputPath and outputPath set; with --nogap every name is in noGapInputs), 1 help or version text
// printed and nothing to encode, -1 a bad command line (message printed).
int ParseArguments(lame_t gf, FrontEndSettings& settings, const std::vector<std::string>& args,
                   std::string& inputPath, std::string& outputPath, std::vector<std::string>* noGapInputs,
                   FILE* stream);

}  // namespace mp3enc
