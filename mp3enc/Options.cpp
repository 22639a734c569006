/*
 * Parses the encoder's command line into calls on the encoder library handle and into
 * FrontEndSettings fields, and prints the help, preset and bitrate texts. ParseArguments walks the
 * arguments once. Long options are looked up first among deprecated preset names, then in a map of
 * value-less handlers, then in a map of handlers that consume the following argument. Short
 * options may be clustered, and the remaining words become file names. Presets go through
 * ApplyPreset, which prints a help text, fills the handle from the basic preset table, or hands
 * named and numeric presets to the library. All handlers share one return rule: 0 continues, 1
 * follows informational output, negative is an error, and any nonzero value stops parsing.
 */
#include "mp3enc/Options.h"

#include <unistd.h>

#include <charconv>
#include <cstring>
#include <functional>
#include <map>

namespace mp3enc {
namespace {

// Standard MPEG audio layer III bitrates, MPEG-1 row and MPEG-2/2.5 row.
constexpr int kBitrates[2][14] = {
    {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};

// One row of the basic preset table. ApplyPreset copies each nonzero frequency into the handle as
// hertz and leaves zero ones at whatever the handle already holds, while kbps, noShort and mode
// are always written.
struct BasicPreset {
  const char* name;
  // Constant bitrate in kbps; applying the row also switches VBR off.
  int kbps;
  double resampleKhz;  // 0: keep
  double highpassKhz;  // 0: none
  double lowpassKhz;   // 0: library's choice
  // Lowpass transition width in kHz; 0 leaves the width unset.
  double lowpassWidthKhz;
  // True turns short blocks off; false explicitly turns them back on, so a preset given after
  // --noshort undoes it.
  bool noShort;
  // Written with lame_set_mode and shown in the table through ModeFlag.
  MPEG_mode mode;
  // Only these three strings change the quality, to 2, 3 and 7 respectively; the empty string
  // keeps whatever quality is already set.
  const char* quality;  // "-h", "-q3", "-f" or ""
};

// Searched in order by exact name. Entries are in kHz: phone resamples to 8 kHz, which ApplyPreset
// turns into 8000 Hz, and its 0.125 kHz highpass becomes int(125.5) = 125 Hz.
constexpr BasicPreset kBasicPresets[13] = {
    {"phone", 16, 8, 0.125, 3.4, 0, true, MONO, "-f"},
    {"phon+", 24, 11.025, 0.1, 4, 0, true, MONO, "-f"},
    {"lw", 24, 11.025, 0, 4.2, 0, true, MONO, "-f"},
    {"mw-eu", 40, 11.025, 0, 5.3, 0, false, MONO, ""},
    {"mw-us", 40, 16, 0, 7, 0, false, MONO, ""},
    {"sw", 24, 11.025, 0, 4.8, 0, true, MONO, "-f"},
    {"voice", 56, 24, 0.1, 8, 0, true, MONO, ""},
    {"fm", 112, 32, 0, 15, 0, false, JOINT_STEREO, ""},
    {"radio", 112, 0, 0, 15, 0, false, JOINT_STEREO, ""},
    {"tape", 112, 0, 0, 18, 0.9, false, JOINT_STEREO, ""},
    {"hifi", 160, 0, 0, 20, 0.9, false, JOINT_STEREO, "-q3"},
    {"cd", 192, 0, 0, 0, 0, false, STEREO, "-h"},
    {"studio", 256, 0, 0, 0, 0, false, STEREO, "-h"},
};

// Returns the short option spelling shown in the basic preset table's mode column; every mode
// other than STEREO and JOINT_STEREO, such as MONO, prints as -mm.
const char* ModeFlag(MPEG_mode mode) {
  switch (mode) {
    case STEREO: return "-ms";
    case JOINT_STEREO: return "-mj";
    default: return "-mm";
  }
}

// Numbers on the command line are read without the locale.
bool ToInt(const std::string& text, int& value) {
  // from_chars skips no whitespace and accepts no leading plus sign, so " 5" and "+5" both fail.
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, value);
  // Success needs a clean parse that consumed every character: "128" gives 128, "128k" stops early
  // and fails, a value beyond int range reports an error, and an empty string is rejected
  // explicitly.
  return ec == std::errc() && p == end && !text.empty();
}

// Same whole-string rule for floating point; from_chars accepts forms such as "44.1" and "1e3" and
// ignores the C locale, so a comma decimal separator never applies.
bool ToDouble(const std::string& text, double& value) {
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && p == end && !text.empty();
}

// Paging pause for the long help. With moreMode off nothing happens. Otherwise pending output is
// flushed so everything printed so far is visible, and a prompt appears only when standard input
// is a terminal, so piped or redirected input never blocks.
void Pause(FILE* stream, bool moreMode) {
  if (!moreMode) return;
  std::fflush(stream);
  if (isatty(STDIN_FILENO) != 1) return;
  std::fprintf(stream, "-- press Enter to continue --");
  std::fflush(stream);
  int c;
  // Discards characters up to the newline or end of input, so one Enter continues and a closed
  // stdin does not loop forever.
  while ((c = std::getchar()) != '\n' && c != EOF) {
  }
}

}  // namespace

// Prints one block per MPEG version, deriving the sample rates by dividing the MPEG-1 rates:
// version 2 gives 16, 24 and 22.05 kHz, and version 2.5 gives 8, 12 and 11.025 kHz.
void DisplayBitrates(FILE* stream) {
  static const char* const versions[3] = {"1", "2", "2.5"};
  static const int divisors[3] = {1, 2, 4};
  for (int v = 0; v < 3; ++v) {
    const int d = divisors[v];
    std::fprintf(stream, "\nMPEG-%-3s layer III sample frequencies (kHz):  %2d  %2d  %g\nbitrates (kbps):",
                 versions[v], 32 / d, 48 / d, 44.1 / d);
    // Versions 2 and 2.5 share the second bitrate row, so both list 8 to 160 kbps.
    for (int i = 0; i < 14; ++i) std::fprintf(stream, " %2i", kBitrates[v == 0 ? 0 : 1][i]);
    std::fprintf(stream, "\n");
  }
  std::fprintf(stream, "\n");
  std::fflush(stream);
}

void PrintVersionBanner(FILE* stream) {
  const char* version = get_lame_version();
  const char* url = get_lame_url();
  // The fixed text counts 23 characters, so the banner stays on one line when the version and URL
  // together are at most 57 characters.
  const size_t oneLine = std::strlen("MP3 encoder version  ()") + std::strlen(version) + std::strlen(url);
  // Otherwise the URL moves to a second line indented 20 spaces, the width of the "MP3 encoder
  // version " prefix.
  if (oneLine <= 80)
    std::fprintf(stream, "MP3 encoder version %s (%s)\n\n", version, url);
  else
    std::fprintf(stream, "MP3 encoder version %s\n%*s(%s)\n\n", version, 20, "", url);
}

// Printed when no input name is given; the format takes the program name five times.
void PrintShortUsage(FILE* stream, const char* program) {
  PrintVersionBanner(stream);
  std::fprintf(stream,
               "usage: %s [options] <infile> [outfile]\n"
               "\n"
               "    <infile> and/or <outfile> can be \"-\", which means stdin/stdout.\n"
               "\n"
               "Try:\n"
               "     \"%s --help\"           for general usage information\n"
               " or:\n"
               "     \"%s --preset help\"    for information on suggested predefined settings\n"
               " or:\n"
               "     \"%s --longhelp\"\n"
               "  or \"%s -?\"              for a complete options list\n\n",
               program, program, program, program, program);
}

// Short help for --help and --usage; the format takes the program name twice.
void PrintHelp(FILE* stream, const char* program) {
  PrintVersionBanner(stream);
  std::fprintf(stream,
               "usage: %s [options] <infile> [outfile]\n"
               "\n"
               "    <infile> and/or <outfile> can be \"-\", which means stdin/stdout.\n"
               "\n"
               "RECOMMENDED:\n"
               "    %s -V2 input.wav output.mp3\n"
               "\n"
               "OPTIONS:\n"
               "    -b bitrate      set the bitrate, default 128 kbps\n"
               "    -h              higher quality, but a little slower\n"
               "    -f              fast mode (lower quality)\n"
               "    -V n            quality setting for VBR, default n=4\n"
               "                    0=high quality,bigger files. 9=smaller files\n"
               "    --preset type   type must be \"medium\", \"standard\", \"extreme\", \"insane\",\n"
               "                    or a value for an average desired bitrate and depending\n"
               "                    on the value specified, appropriate quality settings will\n"
               "                    be used.\n"
               "                    \"--preset help\" gives more info on these\n"
               "\n"
               "    --help id3      ID3 tagging related options\n"
               "\n"
               "    --longhelp      full list of options\n"
               "\n"
               "    --license       print License information\n\n",
               program, program);
}

// Full option list printed in sections. With moreMode set, as it is for -?, Pause runs between
// sections so a terminal user can page through; --longhelp passes false and prints straight
// through. The bitrate tables close the listing.
void PrintLongHelp(FILE* stream, const char* program, bool moreMode) {
  PrintVersionBanner(stream);
  std::fprintf(stream,
               "usage: %s [options] <infile> [outfile]\n"
               "\n"
               "    <infile> and/or <outfile> can be \"-\", which means stdin/stdout.\n"
               "\n"
               "RECOMMENDED:\n"
               "    %s -V2 input.wav output.mp3\n"
               "\n",
               program, program);
  std::fprintf(stream,
               "OPTIONS:\n"
               "  Input options:\n"
               "    -r              input is raw pcm\n"
               "    -x              force byte-swapping of input\n"
               "    -s sfreq        sampling frequency of input file (kHz) - default 44.1 kHz\n"
               "    --bitwidth w    input bit width is w (default 16)\n"
               "    --signed        input is signed (default)\n"
               "    --unsigned      input is unsigned\n"
               "    --little-endian input is little-endian\n"
               "    --big-endian    input is big-endian (default for raw input)\n"
               "    --mp1input      input file is a MPEG Layer I   file\n"
               "    --mp2input      input file is a MPEG Layer II  file\n"
               "    --mp3input      input file is a MPEG Layer III file\n"
               "    --ogginput      input file is an Ogg Vorbis file\n"
               "    --nogap <file1> <file2> <...>\n"
               "                    gapless encoding for a set of contiguous files\n"
               "    --nogapout <dir>\n"
               "                    output dir for gapless encoding (must precede --nogap)\n");
  Pause(stream, moreMode);
  std::fprintf(stream,
               "  Operational options:\n"
               "    -a              downmix from stereo to mono file for mono encoding\n"
               "    -m <mode>       (j)oint, (s)imple, (f)orce, (d)dual-mono, (m)ono\n"
               "                    default is (j) or (s) depending on bitrate\n"
               "    -d              allow channels to have different blocktypes\n"
               "    --disptime <arg>print progress report every arg seconds\n"
               "    --ogg           encode to Ogg Vorbis instead of MP3\n"
               "    --freeformat    produce a free format bitstream\n"
               "    --decode        input=mp3 file, output=wav\n"
               "    --decode-mp3delay <n>  decoder delay in samples\n"
               "    -t              disable writing wav header when using --decode\n"
               "    --comp  <arg>   choose bitrate to achive a compression ratio of <arg>\n"
               "    --scale <arg>   scale input (multiply PCM data) by <arg>\n"
               "    --scale-l <arg> scale channel 0 (left) input (multiply PCM data) by <arg>\n"
               "    --scale-r <arg> scale channel 1 (right) input (multiply PCM data) by <arg>\n"
               "    --resample sfreq  sampling frequency of output file(kHz)- default=automatic\n"
               "    --tune <arg>    tune the quantization\n");
  Pause(stream, moreMode);
  std::fprintf(stream,
               "  Verbosity:\n"
               "    --disptime <arg>print progress report every arg seconds\n"
               "    -S              don't print progress report, VBR histograms\n"
               "    --nohist        disable VBR histogram display\n"
               "    --silent        don't print anything on screen\n"
               "    --quiet         don't print anything on screen\n"
               "    --verbose       print a lot of useful information\n"
               "\n");
  Pause(stream, moreMode);
  std::fprintf(stream,
               "  CBR (constant bitrate, the default) options:\n"
               "    -h              higher quality, but a little slower.  Recommended.\n"
               "    -f              fast mode (lower quality)\n"
               "    -q <arg>        <arg> = 0...9.  Default  -q 5\n"
               "    -b <bitrate>    set the bitrate in kbps, default 128 kbps\n"
               "    --cbr           enforce use of constant bitrate\n"
               "\n"
               "  ABR options:\n"
               "    --abr <bitrate> specify average bitrate desired (instead of quality)\n"
               "\n"
               "  VBR options:\n"
               "    -v              use variable bitrate (VBR)\n"
               "    --vbr-old       use old variable bitrate (VBR) routine\n"
               "    --vbr-new       use new variable bitrate (VBR) routine\n"
               "    --vbr-mtrh      a mixture of the two\n"
               "    -V n            quality setting for VBR.  default n=4\n"
               "    -b <bitrate>    specify minimum allowed bitrate, default  32 kbps\n"
               "    -B <bitrate>    specify maximum allowed bitrate, default 320 kbps\n"
               "    -F              strictly enforce the -b option, for use with players that\n"
               "                    do not support low bitrate mp3\n"
               "    -t              disable writing LAME Tag\n"
               "\n");
  Pause(stream, moreMode);
  std::fprintf(stream,
               "  ATH related:\n"
               "    --noath         turns ATH down to a flat noise floor\n"
               "    --athshort      ignore GPSYCHO for short blocks, use ATH only\n"
               "    --athonly       ignore GPSYCHO completely, use ATH only\n"
               "    --athtype n     selects between different ATH types [0-4]\n"
               "    --athlower x    lowers ATH by x dB\n"
               "    --athaa-type n  ATH auto adjust types 1-3, else no adjustment\n"
               "    --athaa-loudapprox n   n=1 total energy or n=2 equal loudness curve\n"
               "    --athaa-sensitivity x  activation offset in -/+ dB for ATH auto-adjustment\n"
               "\n");
  Pause(stream, moreMode);
  std::fprintf(stream,
               "  PSY related:\n"
               "    --short         use short blocks when appropriate\n"
               "    --noshort       do not use short blocks\n"
               "    --allshort      use only short blocks\n"
               "    --temporal-masking x   x=0 disables, x=1 enables temporal masking effect\n"
               "    --nssafejoint   M/S switching criterion\n"
               "    --nsmsfix <arg> M/S switching tuning [effective 0-3.5]\n"
               "    --interch x     adjust inter-channel masking ratio\n"
               "    --ns-bass x     adjust masking for sfbs  0 -  6 (long)  0 -  5 (short)\n"
               "    --ns-alto x     adjust masking for sfbs  7 - 13 (long)  6 - 10 (short)\n"
               "    --ns-treble x   adjust masking for sfbs 14 - 21 (long) 11 - 12 (short)\n"
               "    --ns-sfb21 x    change ns-treble by x dB for sfb21\n"
               "\n"
               "  experimental switches:\n"
               "    -X n            selects between different noise measurements\n"
               "    -Y              lets LAME ignore noise in sfb21, like in CBR\n"
               "    -Z [n]          currently no effects\n"
               "    --noasm <instructions> disable assembly optimizations (mmx/3dnow/sse)\n"
               "\n");
  Pause(stream, moreMode);
  // The filter text contains %% because it passes through fprintf as a format string; each prints
  // as a single percent sign.
  std::fprintf(stream,
               "  MP3 header/stream options:\n"
               "    -e <emp>        de-emphasis n/5/c  (obsolete)\n"
               "    -c              mark as copyright\n"
               "    -o              mark as non-original\n"
               "    -p              error protection.  adds 16 bit checksum to every frame\n"
               "                    (the checksum is computed correctly)\n"
               "    --nores         disable the bit reservoir\n"
               "    --strictly-enforce-ISO   comply as much as possible to the ISO MPEG standard\n"
               "\n"
               "  Filter options:\n"
               "  --lowpass <freq>        frequency(kHz), lowpass filter cutoff above freq\n"
               "  --lowpass-width <freq>  frequency(kHz) - default 15%% of lowpass freq\n"
               "  --highpass <freq>       frequency(kHz), highpass filter cutoff below freq\n"
               "  --highpass-width <freq> frequency(kHz) - default 15%% of highpass freq\n"
               "\n");
  Pause(stream, moreMode);
  std::fprintf(stream,
               "  ID3 tag options:\n"
               "    --tt <title>    audio/song title (max 30 chars for version 1 tag)\n"
               "    --ta <artist>   audio/song artist (max 30 chars for version 1 tag)\n"
               "    --tl <album>    audio/song album (max 30 chars for version 1 tag)\n"
               "    --ty <year>     audio/song year of issue (1 to 9999)\n"
               "    --tc <comment>  user-defined text (max 30 chars for v1 tag, 28 for v1.1)\n"
               "    --tn <track>    audio/song track number (1 to 255, creates v1.1 tag)\n"
               "    --tg <genre>    audio/song genre (name or number in list)\n"
               "    --add-id3v2     force addition of version 2 tag\n"
               "    --id3v1-only    add only a version 1 tag\n"
               "    --id3v2-only    add only a version 2 tag\n"
               "    --space-id3v1   pad version 1 tag with spaces instead of nulls\n"
               "    --pad-id3v2     pad version 2 tag with extra 128 bytes\n"
               "    --genre-list    print alphabetically sorted ID3 genre list and exit\n"
               "\n");
  DisplayBitrates(stream);
}

// Reached through --preset help; ApplyPreset then returns 1, so parsing stops after the text.
void PrintPresetHelp(FILE* stream, const char* program) {
  std::fprintf(stream,
               "\n"
               "The --preset switches are designed to provide the highest possible quality.\n"
               "\n"
               "Two collections of presets exist:\n"
               "\n"
               "   --preset basic-<name>   fixed bitrates for common targets (\"%s --preset basic-help\"\n"
               "                           lists them)\n"
               "   --alt-preset <name>     quality oriented VBR and ABR settings\n"
               "                           (\"%s --alt-preset help\" explains them)\n"
               "   --r3mix                 a VBR setting tuned for music\n"
               "\n",
               program, program);
}

// Lists kBasicPresets with a dash wherever a frequency is zero; the cd row, for example, shows
// dashes in all four frequency columns.
void PrintBasicPresetTable(FILE* stream) {
  std::fprintf(stream, "\nBasic presets:\n\n");
  std::fprintf(stream, "%5s %-8s %6s %6s %6s %6s %-5s %-5s %-5s\n", "kbps", "name", "resamp", "highp", "lowp",
               "lp-w", "nosh", "mode", "qual");
  for (const BasicPreset& p : kBasicPresets) {
    char kbps[16];
    // The bitrate is formatted to text first so it lines up in the same %5s column as the header.
    std::snprintf(kbps, sizeof kbps, "%d", p.kbps);
    std::fprintf(stream, "%5s ", kbps);
    std::fprintf(stream, "%-8s", p.name);
    // %6.3g keeps at most three significant digits, so 11.025 prints as 11 while 0.125 stays
    // 0.125.
    for (double khz : {p.resampleKhz, p.highpassKhz, p.lowpassKhz, p.lowpassWidthKhz}) {
      if (khz > 0)
        std::fprintf(stream, " %6.3g", khz);
      else
        std::fprintf(stream, " %6s", "-");
    }
    std::fprintf(stream, " %-5s", p.noShort ? "yes" : "no");
    std::fprintf(stream, " %-5s", ModeFlag(p.mode));
    std::fprintf(stream, " %-5s\n", p.quality);
  }
  std::fprintf(stream, "\n");
}

// Reached through --alt-preset help, which ParseArguments checks before it would call ApplyPreset.
void PrintAltPresetHelp(FILE* stream, const char* program) {
  std::fprintf(stream,
               "\n"
               "The alt- presets:\n"
               "\n"
               "   \"--alt-preset standard\"  VBR, transparent for most music on most material\n"
               "   \"--alt-preset extreme\"   VBR, for those with extremely good hearing\n"
               "   \"--alt-preset insane\"    320 kbps CBR, the highest quality possible\n"
               "   \"--alt-preset <kbps>\"    ABR near the given bitrate (8 to 320)\n"
               "   \"--alt-preset cbr <kbps>\" CBR at the given bitrate\n"
               "\n"
               "   for example: \"%s --alt-preset standard input.wav output.mp3\"\n"
               "\n",
               program);
}

// Applies a preset by name to the handle. Returns 1 after printing a help text, 0 once a preset is
// applied, and -1 for an unknown name or a failed r3mix setup. The error message is printed here,
// which is why the caller suppresses its own bad-value message for presets.
int ApplyPreset(lame_t gf, FrontEndSettings& settings, const std::string& name, const char* program,
                FILE* stream) {
  (void)settings;
  std::string preset = name;
  if (preset == "help") {
    PrintPresetHelp(stream, program);
    return 1;
  }
  // basic-help is checked before the basic- prefix is stripped, so it prints the table instead of
  // searching for a preset named help.
  if (preset == "basic-help") {
    PrintBasicPresetTable(stream);
    return 1;
  }
  // The basic- prefix is optional, so "basic-fm" and "fm" select the same row.
  if (preset.rfind("basic-", 0) == 0) preset = preset.substr(6);
  for (const BasicPreset& p : kBasicPresets) {
    if (preset != p.name) continue;
    lame_set_VBR(gf, vbr_off);
    lame_set_brate(gf, p.kbps);
    // Kilohertz become rounded hertz: 11.025 gives int(11025.5) = 11025.
    if (p.resampleKhz > 0) lame_set_out_samplerate(gf, int(p.resampleKhz * 1000 + 0.5));
    if (p.highpassKhz > 0) lame_set_highpassfreq(gf, int(p.highpassKhz * 1000 + 0.5));
    if (p.lowpassKhz > 0) lame_set_lowpassfreq(gf, int(p.lowpassKhz * 1000 + 0.5));
    if (p.lowpassWidthKhz > 0) lame_set_lowpasswidth(gf, int(p.lowpassWidthKhz * 1000 + 0.5));
    lame_set_no_short_blocks(gf, p.noShort ? 1 : 0);
    lame_set_mode(gf, p.mode);
    // The quality strings mirror the -h, -q 3 and -f short options.
    if (std::strcmp(p.quality, "-h") == 0) lame_set_quality(gf, 2);
    if (std::strcmp(p.quality, "-q3") == 0) lame_set_quality(gf, 3);
    if (std::strcmp(p.quality, "-f") == 0) lame_set_quality(gf, 7);
    return 0;
  }
  // r3mix counts as applied only when the library call itself returns R3MIX.
  if (preset == "r3mix") return lame_set_preset(gf, R3MIX) == R3MIX ? 0 : -1;
  // The alt- prefix is stripped only after the basic table was searched, so "alt-fm" never reaches
  // the fm row and ends in the unknown-profile error.
  if (preset.rfind("alt-", 0) == 0) preset = preset.substr(4);
  // The named presets ignore the library's return value and always report success.
  if (preset == "standard") return lame_set_preset(gf, STANDARD), 0;
  if (preset == "extreme") return lame_set_preset(gf, EXTREME), 0;
  if (preset == "insane") return lame_set_preset(gf, INSANE), 0;
  if (preset == "medium") return lame_set_preset(gf, MEDIUM), 0;
  int kbps = 0;
  // Any whole number from 8 to 320 is passed as the preset value itself: "128" calls
  // lame_set_preset(gf, 128), while "400" or "128kbps" fall through to the error.
  if (ToInt(preset, kbps) && kbps >= 8 && kbps <= 320) {
    lame_set_preset(gf, kbps);
    return 0;
  }
  // The message quotes the name as given, including any basic- or alt- prefix.
  std::fprintf(stream, "ERROR, unknown --preset profile: %s\n", name.c_str());
  return -1;
}

// Guesses the input kind from the last four characters only, matched case-sensitively: "clip.mpg"
// gives Mp1 and "a.mp3" gives Mp3, while "SONG.MP3" or a name shorter than four characters gives
// Unknown.
InputFormat FileKindFromName(const std::string& name) {
  if (name.size() < 4) return InputFormat::Unknown;
  const std::string tail = name.substr(name.size() - 4);
  if (tail == ".mpg" || tail == ".mp1") return InputFormat::Mp1;
  if (tail == ".mp2") return InputFormat::Mp2;
  if (tail == ".mp3") return InputFormat::Mp3;
  return InputFormat::Unknown;
}

namespace {

// Callback for id3tag_genre_list; the cookie carries the output stream handed to that call.
void PrintGenre(int number, const char* genre, void* cookie) {
  std::fprintf(static_cast<FILE*>(cookie), "%3d %s\n", number, genre);
}

}  // namespace

// Walks args once, taking args[0] as the program name, and applies options in command-line order,
// so a later option overrides an earlier one on the same setting. File names are collected and
// resolved into inputPath and outputPath at the end. Returns 0 on success, 1 after informational
// output and negative on errors; noGapInputs may be null.
int ParseArguments(lame_t gf, FrontEndSettings& settings, const std::vector<std::string>& args,
                   std::string& inputPath, std::string& outputPath, std::vector<std::string>* noGapInputs,
                   FILE* stream) {
  // With an empty vector the messages still name a program, and the loop below reads nothing.
  const std::string programText = args.empty() ? std::string("mp3enc") : args[0];
  const char* program = programText.c_str();
  bool id3Started = false;
  // ID3 setters need id3tag_init on the handle first; this runs it exactly once, just before the
  // first tag option.
  auto id3 = [&]() {
    if (!id3Started) id3tag_init(gf);
    id3Started = true;
  };
  bool noGap = false;
  // Only changes the extension of a derived output name; the --decode handler tells the handle
  // separately.
  bool decode = false;
  std::vector<std::string> names;

  // Long options without a value.
  const std::map<std::string, std::function<int()>> flags = {
      {"vbr-old", [&] { return lame_set_VBR(gf, vbr_rh), 0; }},
      {"vbr-new", [&] { return lame_set_VBR(gf, vbr_mtrh), 0; }},
      {"vbr-mtrh", [&] { return lame_set_VBR(gf, vbr_mtrh), 0; }},
      {"cbr", [&] { return lame_set_VBR(gf, vbr_off), 0; }},
      {"r3mix", [&] { return ApplyPreset(gf, settings, "r3mix", program, stream); }},
      {"signed", [&] { return settings.raw.unsignedSamples = false, 0; }},
      {"unsigned", [&] { return settings.raw.unsignedSamples = true, 0; }},
      {"little-endian", [&] { return settings.raw.swapBytes = true, 0; }},
      {"big-endian", [&] { return settings.raw.swapBytes = false, 0; }},
      {"mp1input", [&] { return settings.inputFormat = InputFormat::Mp1, 0; }},
      {"mp2input", [&] { return settings.inputFormat = InputFormat::Mp2, 0; }},
      {"mp3input", [&] { return settings.inputFormat = InputFormat::Mp3, 0; }},
      {"ogginput", [&] { return settings.inputFormat = InputFormat::Ogg, 0; }},
      {"ogg", [&] { return std::fprintf(stream, "Encoder not compiled with libvorbis support.\n"), -1; }},
      {"noshort", [&] { return lame_set_no_short_blocks(gf, 1), 0; }},
      {"short", [&] { return lame_set_no_short_blocks(gf, 0), 0; }},
      {"allshort", [&] { return lame_set_force_short_blocks(gf, 1), 0; }},
      {"decode", [&] { return decode = true, lame_set_decode_only(gf, 1), 0; }},
      {"noath", [&] { return lame_set_noATH(gf, 1), 0; }},
      {"nores", [&] { return lame_set_disable_reservoir(gf, 1), 0; }},
      {"strictly-enforce-ISO", [&] { return lame_set_strict_ISO(gf, 1), 0; }},
      {"athonly", [&] { return lame_set_ATHonly(gf, 1), 0; }},
      {"athshort", [&] { return lame_set_ATHshort(gf, 1), 0; }},
      {"noasm", [&] { return 0; }},
      {"mmx", [&] { return lame_set_asm_optimizations(gf, MMX, 1), 0; }},
      {"3dnow", [&] { return lame_set_asm_optimizations(gf, AMD_3DNOW, 1), 0; }},
      {"sse", [&] { return lame_set_asm_optimizations(gf, SSE, 1), 0; }},
      {"freeformat", [&] { return lame_set_free_format(gf, 1), 0; }},
      {"nohist", [&] { return settings.histogram = false, 0; }},
      {"add-id3v2", [&] { return id3(), id3tag_add_v2(gf), 0; }},
      {"id3v1-only", [&] { return id3(), id3tag_v1_only(gf), 0; }},
      {"id3v2-only", [&] { return id3(), id3tag_v2_only(gf), 0; }},
      {"space-id3v1", [&] { return id3(), id3tag_space_v1(gf), 0; }},
      {"pad-id3v2", [&] { return id3(), id3tag_pad_v2(gf), 0; }},
      {"genre-list", [&] { return id3tag_genre_list(PrintGenre, stream), 1; }},
      {"no-preset-tune", [&] { return 0; }},
      {"notemp", [&] { return lame_set_useTemporal(gf, 0), 0; }},
      {"nspsytune", [&] { return 0; }},
      {"nspsytune2", [&] { return 0; }},
      {"nssafejoint", [&] { return lame_set_exp_nspsytune(gf, lame_get_exp_nspsytune(gf) | 2), 0; }},
      {"quiet", [&] { return settings.silentLevel = 10, 0; }},
      {"silent", [&] { return settings.silentLevel = 10, 0; }},
      {"verbose", [&] { return settings.silentLevel = -10, 0; }},
      {"version", [&] { return PrintVersionBanner(stream), 1; }},
      {"license", [&] { return PrintVersionBanner(stream), 1; }},
      {"help", [&] { return PrintHelp(stream, program), 1; }},
      {"usage", [&] { return PrintHelp(stream, program), 1; }},
      {"longhelp", [&] { return PrintLongHelp(stream, program, false), 1; }},
      {"nogap", [&] { return noGap = true, 0; }},
  };
  // Long options that take the next argument.
  auto kbps = [](const std::string& v, int& out) { return ToInt(v, out) && out > 0; };
  // Each handler receives the following argument and returns -1 when it does not parse. Small
  // values are read as kHz: --resample 44.1 sets 44100 and --resample 48000 keeps 48000, --lowpass
  // treats values under 50 as kHz and --highpass values under 16. --abr also rejects 0 or negative
  // values through kbps.
  const std::map<std::string, std::function<int(const std::string&)>> valued = {
      {"resample", [&](const std::string& v) { double k; return ToDouble(v, k) ? (lame_set_out_samplerate(gf, int(k < 1000 ? k * 1000 + 0.5 : k)), 0) : -1; }},
      {"tune", [&](const std::string& v) { double t; return ToDouble(v, t) ? 0 : -1; }},
      {"abr", [&](const std::string& v) { int b; return kbps(v, b) ? (lame_set_VBR(gf, vbr_abr), lame_set_VBR_mean_bitrate_kbps(gf, b), 0) : -1; }},
      {"bitwidth", [&](const std::string& v) { int w; return ToInt(v, w) ? (settings.raw.bitWidth = w, 0) : -1; }},
      {"decode-mp3delay", [&](const std::string& v) { int d; return ToInt(v, d) ? 0 : -1; }},
      {"athlower", [&](const std::string& v) { double d; return ToDouble(v, d) ? (lame_set_ATHlower(gf, float(d)), 0) : -1; }},
      {"athtype", [&](const std::string& v) { int t; return ToInt(v, t) ? (lame_set_ATHtype(gf, t), 0) : -1; }},
      {"athaa-type", [&](const std::string& v) { int t; return ToInt(v, t) ? (lame_set_athaa_type(gf, t), 0) : -1; }},
      {"athaa-loudapprox", [&](const std::string& v) { int t; return ToInt(v, t) ? 0 : -1; }},
      {"athaa-sensitivity", [&](const std::string& v) { double d; return ToDouble(v, d) ? (lame_set_athaa_sensitivity(gf, float(d)), 0) : -1; }},
      {"scale", [&](const std::string& v) { double d; return ToDouble(v, d) ? (lame_set_scale(gf, float(d)), 0) : -1; }},
      {"scale-l", [&](const std::string& v) { double d; return ToDouble(v, d) ? (lame_set_scale_left(gf, float(d)), 0) : -1; }},
      {"scale-r", [&](const std::string& v) { double d; return ToDouble(v, d) ? (lame_set_scale_right(gf, float(d)), 0) : -1; }},
      {"lowpass", [&](const std::string& v) { double d; return ToDouble(v, d) ? (lame_set_lowpassfreq(gf, int(d < 50 ? d * 1000 + 0.5 : d)), 0) : -1; }},
      {"lowpass-width", [&](const std::string& v) { double d; return ToDouble(v, d) ? (lame_set_lowpasswidth(gf, int(d * 1000 + 0.5)), 0) : -1; }},
      {"highpass", [&](const std::string& v) { double d; return ToDouble(v, d) ? (lame_set_highpassfreq(gf, int(d < 16 ? d * 1000 + 0.5 : d)), 0) : -1; }},
      {"highpass-width", [&](const std::string& v) { double d; return ToDouble(v, d) ? (lame_set_highpasswidth(gf, int(d * 1000 + 0.5)), 0) : -1; }},
      {"cwlimit", [&](const std::string& v) { double d; return ToDouble(v, d) ? 0 : -1; }},
      {"comp", [&](const std::string& v) { double d; return ToDouble(v, d) ? (lame_set_compression_ratio(gf, float(d)), 0) : -1; }},
      {"interch", [&](const std::string& v) { double d; return ToDouble(v, d) ? (lame_set_interChRatio(gf, float(d)), 0) : -1; }},
      {"temporal-masking", [&](const std::string& v) { int t; return ToInt(v, t) ? (lame_set_useTemporal(gf, t ? 1 : 0), 0) : -1; }},
      {"nsmsfix", [&](const std::string& v) { double d; return ToDouble(v, d) ? (lame_set_msfix(gf, d), 0) : -1; }},
      {"ns-bass", [&](const std::string& v) { double d; return ToDouble(v, d) ? 0 : -1; }},
      {"ns-alto", [&](const std::string& v) { double d; return ToDouble(v, d) ? 0 : -1; }},
      {"ns-treble", [&](const std::string& v) { double d; return ToDouble(v, d) ? 0 : -1; }},
      {"ns-sfb21", [&](const std::string& v) { double d; return ToDouble(v, d) ? 0 : -1; }},
      {"preset", [&](const std::string& v) { return ApplyPreset(gf, settings, v, program, stream); }},
      {"alt-preset", [&](const std::string& v) {
         // Other values get the alt- prefix, so "--alt-preset standard" reaches ApplyPreset as
         // "alt-standard" and "--alt-preset 128" as "alt-128".
         if (v == "help") return PrintAltPresetHelp(stream, program), 1;
         return ApplyPreset(gf, settings, "alt-" + v, program, stream);
       }},
      {"disptime", [&](const std::string& v) { double d; return ToDouble(v, d) ? (settings.progressInterval = float(d), 0) : -1; }},
      {"nogapout", [&](const std::string&) { return 0; }},
      {"tt", [&](const std::string& v) { return id3(), id3tag_set_title(gf, v.c_str()), 0; }},
      {"ta", [&](const std::string& v) { return id3(), id3tag_set_artist(gf, v.c_str()), 0; }},
      {"tl", [&](const std::string& v) { return id3(), id3tag_set_album(gf, v.c_str()), 0; }},
      {"ty", [&](const std::string& v) { return id3(), id3tag_set_year(gf, v.c_str()), 0; }},
      {"tc", [&](const std::string& v) { return id3(), id3tag_set_comment(gf, v.c_str()), 0; }},
      {"tn", [&](const std::string& v) { return id3(), id3tag_set_track(gf, v.c_str()) == 0 ? 0 : -1; }},
      {"tg", [&](const std::string& v) { return id3(), id3tag_set_genre(gf, v.c_str()) == 0 ? 0 : -1; }},
  };
  // Each of these bare names is also a basic preset. Used as --name, it goes straight to
  // ApplyPreset with a warning, and this check runs before both maps.
  static const char* const kDeprecatedPresets[] = {"phone", "voice", "radio", "tape", "cd", "studio"};

  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Only arguments longer than two characters count as long options, so a lone "--" falls to the
    // short-option branch and is rejected as option '-'.
    if (arg.size() > 2 && arg[0] == '-' && arg[1] == '-') {
      const std::string name = arg.substr(2);
      int rc;
      bool deprecated = false;
      for (const char* d : kDeprecatedPresets) deprecated = deprecated || name == d;
      if (deprecated) {
        std::fprintf(stream, "Warning: --%s is deprecated, use --preset %s instead!\n", name.c_str(), name.c_str());
        rc = ApplyPreset(gf, settings, name, program, stream);
      } else if (auto f = flags.find(name); f != flags.end()) {
        rc = f->second();
      } else if (auto v = valued.find(name); v != valued.end()) {
        // A valued option in the last position is an error rather than a read past the end.
        if (i + 1 >= args.size()) {
          std::fprintf(stream, "%s: missing argument for --%s\n", program, name.c_str());
          return -1;
        }
        // The value is consumed by advancing i, so it is never re-read as an option or file name
        // even if it starts with a dash: "--tt -x" sets the title to "-x".
        rc = v->second(args[++i]);
        // preset and alt-preset are excluded because ApplyPreset has already printed its own
        // error.
        if (rc < 0 && name != "preset" && name != "alt-preset")
          std::fprintf(stream, "%s: bad value for --%s: %s\n", program, name.c_str(), args[i].c_str());
      } else {
        std::fprintf(stream, "%s: unrec option --%s\n", program, name.c_str());
        return -1;
      }
      // A 1 from help, version or genre output also ends parsing here and reaches the caller
      // unchanged.
      if (rc != 0) return rc;
      continue;
    }
    // Short options may be clustered: "-hcp" applies h, c and p in turn. A lone "-" is not an
    // option and falls through to the file names, where it stands for stdin or stdout.
    if (arg.size() > 1 && arg[0] == '-') {
      for (size_t k = 1; k < arg.size(); ++k) {
        const char c = arg[k];
        // Fetches an option's value from the rest of the cluster ("-b128"), or else from the next
        // argument ("-b 128" or "-hb 128"). It then moves k to the end, so no characters after the
        // option letter are read as further options.
        auto value = [&](std::string& out) {
          if (k + 1 < arg.size()) {
            out = arg.substr(k + 1);
          } else if (i + 1 < args.size()) {
            out = args[++i];
          } else {
            return false;
          }
          k = arg.size();
          return true;
        };
        std::string v;
        int n = 0;
        double d = 0;
        switch (c) {
          case 'a': lame_set_mode(gf, MONO); lame_set_num_channels(gf, 2); break;
          case 'c': lame_set_copyright(gf, 1); break;
          case 'd': lame_set_allow_diff_short(gf, 1); break;
          case 'f': lame_set_quality(gf, 7); break;
          case 'F': lame_set_VBR_hard_min(gf, 1); break;
          case 'h': lame_set_quality(gf, 2); break;
          case 'k': lame_set_lowpassfreq(gf, -1); lame_set_highpassfreq(gf, -1); break;
          case 'o': lame_set_original(gf, 0); break;
          case 'p': lame_set_error_protection(gf, 1); break;
          // -r marks the input raw outright; the extension guess after the loop applies only while
          // the format is still Unknown.
          case 'r': settings.inputFormat = InputFormat::RawPcm; break;
          // Level 1 lies between the 10 set by --quiet or --silent and the -10 set by --verbose.
          case 'S': settings.silentLevel = 1; break;
          case 't': lame_set_bWriteVbrTag(gf, 0); break;
          case 'v': lame_set_VBR(gf, vbr_rh); break;
          case 'x': settings.raw.swapBytes = true; break;
          case 'Y': lame_set_experimentalY(gf, 1); break;
          // -? pages the long help and stops parsing with 1.
          case '?': PrintLongHelp(stream, program, true); return 1;
          case 'b':
          case 'B':
          case 'e':
          case 'm':
          case 'q':
          case 's':
          case 'V':
          case 'X':
          case 'Z':
            if (!value(v)) {
              std::fprintf(stream, "%s: missing argument for option %c\n", program, c);
              return -1;
            }
            // f selects joint stereo like j and also forces mid/side through lame_set_force_ms;
            // any other text, including a multi-letter value such as "-mjs" giving "js", is
            // rejected.
            if (c == 'm') {
              const MPEG_mode m = v == "s" ? STEREO : v == "j" ? JOINT_STEREO : v == "d" ? DUAL_CHANNEL
                                  : v == "m" ? MONO : v == "f" ? JOINT_STEREO : NOT_SET;
              if (m == NOT_SET) {
                std::fprintf(stream, "%s: -m mode must be s/d/j/f/m not %s\n", program, v.c_str());
                return -1;
              }
              lame_set_mode(gf, m);
              if (v == "f") lame_set_force_ms(gf, 1);
            } else if (c == 'e') {
              // n, 5 and c map to codes 0, 1 and 3; no letter here selects code 2.
              const int e = v == "n" ? 0 : v == "5" ? 1 : v == "c" ? 3 : -1;
              if (e < 0) {
                std::fprintf(stream, "%s: -e emp must be n/5/c not %s\n", program, v.c_str());
                return -1;
              }
              lame_set_emphasis(gf, e);
            } else if (c == 's') {
              if (!ToDouble(v, d)) return std::fprintf(stream, "%s: bad sample rate %s\n", program, v.c_str()), -1;
              // As with --resample, values under 1000 are read as kHz: -s 44.1 gives 44100, and -s
              // 22050 stays 22050.
              lame_set_in_samplerate(gf, int(d < 1000 ? d * 1000 + 0.5 : d));
            } else {
              // The remaining letters take whole numbers only, with no range check here: -b 128
              // and -V 2 parse, but -V 2.5 is rejected.
              if (!ToInt(v, n)) return std::fprintf(stream, "%s: bad value for option %c: %s\n", program, c, v.c_str()), -1;
              switch (c) {
                // -b sets both the constant bitrate and the VBR minimum, so it takes effect in
                // either mode.
                case 'b': lame_set_brate(gf, n); lame_set_VBR_min_bitrate_kbps(gf, n); break;
                case 'B': lame_set_VBR_max_bitrate_kbps(gf, n); break;
                case 'q': lame_set_quality(gf, n); break;
                // -V also switches VBR on in the vbr_rh mode, overriding an earlier --cbr or
                // --abr.
                case 'V': lame_set_VBR(gf, vbr_rh); lame_set_VBR_q(gf, n); break;
                case 'X': lame_set_experimentalX(gf, n); break;
                case 'Z': lame_set_experimentalZ(gf, n); break;
              }
            }
            break;
          default:
            std::fprintf(stream, "%s: unrec option %c\n", program, c);
            return -1;
        }
      }
      continue;
    }
    // Anything not starting with a dash, plus a lone "-", is a file name.
    names.push_back(arg);
  }

  // In gapless mode every name is an input. All are copied to noGapInputs when it is given, the
  // first becomes inputPath and outputPath is left empty. There is no extension-based format guess
  // and no limit on the count.
  if (noGap) {
    if (noGapInputs) *noGapInputs = names;
    if (names.empty()) {
      PrintShortUsage(stream, program);
      return -1;
    }
    inputPath = names.front();
    outputPath.clear();
    return 0;
  }
  // Otherwise at most an input and an output name are allowed; the error names the third.
  if (names.size() > 2) {
    std::fprintf(stream, "%s: excess arg %s\n", program, names[2].c_str());
    return -1;
  }
  if (names.empty()) {
    PrintShortUsage(stream, program);
    return -1;
  }
  inputPath = names[0];
  // Runs after the loop, so an explicit --mp3input or -r wins regardless of where it appeared.
  if (settings.inputFormat == InputFormat::Unknown) settings.inputFormat = FileKindFromName(inputPath);
  if (names.size() == 2) {
    outputPath = names[1];
  } else if (inputPath == "-") {
    outputPath = "-";
  } else {
    // The input's name with its extension replaced.
    const size_t slash = inputPath.find_last_of('/');
    const size_t dot = inputPath.find_last_of('.');
    // The extension is removed only when the last dot follows the last slash: "song.wav" gives
    // "song.mp3", while "dir.v1/track" keeps its whole name and becomes "dir.v1/track.mp3".
    const std::string stem =
        dot != std::string::npos && (slash == std::string::npos || dot > slash) ? inputPath.substr(0, dot) : inputPath;
    // With --decode the derived name ends in .wav instead, so "song.mp3" gives "song.wav".
    outputPath = stem + (decode ? ".wav" : ".mp3");
  }
  return 0;
}

}  // namespace mp3enc
