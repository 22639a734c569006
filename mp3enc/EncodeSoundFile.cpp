/*
 * Encodes one sound file to MP3 through libmp3lame. EncodeSoundFileWith creates the encoder, opens
 * the input and the output, and lets lame_init_params fix the settings. EncodeSoundLoop then reads
 * frames from SoundInput, encodes them and writes the bytes until the input reports its end, and
 * then flushes the encoder. Afterwards the LAME tag is written into the output, both files are
 * closed, and any failure removes the output file. Progress and the bitrate histogram are drawn on
 * the console only when silentLevel is below 1.
 */
#include "mp3enc/EncodeSoundFile.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include <lame/lame.h>

#include "mp3enc/Encoder.h"
#include "mp3enc/Options.h"
#include "mp3enc/Progress.h"
#include "mp3enc/SoundInput.h"

namespace mp3enc {
namespace {

// Room for the bytes that one encode or flush call may return; lame reports -1 when they do not
// fit.
constexpr int kMp3BufferSize = 16384;

// Same text, or two names of one existing file (a link, "./x" beside "x"): opening the output
// would truncate the input.
bool SameFile(const char* inputPath, const char* outputPath) {
  // If stat fails on either path, as it does for an output not yet made, the two are not the same
  // file.
  if (std::strcmp(inputPath, outputPath) == 0) return true;
  struct stat in, out;
  return stat(inputPath, &in) == 0 && stat(outputPath, &out) == 0 && in.st_dev == out.st_dev &&
         in.st_ino == out.st_ino;
}

// The output stream, standard output for "-".
FILE* OpenOutputFile(const char* path) {
  if (std::strcmp(path, "-") == 0) return stdout;
  // "wb+" opens the file for update, so lame_mp3_tags_fid can go back over what was written once
  // encoding ends.
  return std::fopen(path, "wb+");
}

// An output that did not come to its end is no sound: it goes, so nothing takes it for one.
void RemoveUnfinished(const char* path) {
  if (std::strcmp(path, "-") != 0) std::remove(path);
}

// Closes the output; false when data could not be written out.
bool CloseOutputFile(FILE* f) {
  // Standard output is only flushed, never closed, since the process keeps using it.
  if (f == stdout) return std::fflush(f) == 0;
  return std::fclose(f) == 0;
}

bool OpenSoundFiles(lame_t gf, const FrontEndSettings& settings, const char* inputPath, const char* outputPath,
                    SoundInput& input, FILE*& output, FILE* console) {
  if (std::strcmp(outputPath, "-") != 0 && SameFile(inputPath, outputPath)) {
    std::fprintf(console, "Input file and Output file are the same. Abort.\n");
    return false;
  }
  if (!input.OpenInputFile(gf, inputPath, settings.inputFormat)) return false;
  output = OpenOutputFile(outputPath);
  if (!output) {
    std::fprintf(console, "Can't init outfile '%s'\n", outputPath);
    input.CloseInputFile();
    return false;
  }
  return true;
}

const char* ModeName(lame_t gf) {
  static const char* const plain[4] = {"stereo", "j-stereo", "dual-ch", "single-ch"};
  static const char* const forcedMs[4] = {"stereo", "force-ms", "dual-ch", "single-ch"};
  const int mode = lame_get_mode(gf);
  // A mode outside 0 to 3 gives an empty name.
  if (mode < 0 || mode > 3) return "";
  return lame_get_force_ms(gf) ? forcedMs[mode] : plain[mode];
}

void PrintEncodingLines(lame_t gf, const char* inputPath, const char* outputPath, Console& console) {
  const char* inName = std::strcmp(inputPath, "-") == 0 ? "<stdin>" : inputPath;
  const char* outName = std::strcmp(outputPath, "-") == 0 ? "<stdout>" : outputPath;
  // When the two names together take 66 characters or more, "to" goes on its own indented line.
  const char* separator = std::strlen(inName) + std::strlen(outName) < 66 ? "" : "\n     ";
  console.Print("Encoding %s%s to %s\n", inName, separator, outName);

  const int outRate = lame_get_out_samplerate(gf);
  console.Print("Encoding as %g kHz ", outRate * 0.001);
  const char* prefix = "";
  switch (lame_get_VBR(gf)) {
    case vbr_rh:
    case vbr_mt:
    case vbr_mtrh:
      console.Print("VBR(q=%i)", lame_get_VBR_q(gf));
      prefix = "ca. ";
      break;
    case vbr_abr:
      console.Print("average %d kbps", lame_get_VBR_mean_bitrate_kbps(gf));
      break;
    default:
      console.Print("%3d kbps", lame_get_brate(gf));
      break;
  }
  // The ratio is rounded to one decimal: 11.03 gives int(110.8) = 110, which is printed as 11.
  const double ratio = int(lame_get_compression_ratio(gf) * 10.0 + 0.5) * 0.1;
  // Two minus lame's version gives 1 for MPEG-1 and 2 for MPEG-2. Below 16000 Hz the ".5" makes it
  // MPEG-2.5, as for 8000 Hz.
  console.Print(" %s MPEG-%u%s Layer III (%s%gx) qval=%i\n", ModeName(gf), unsigned(2 - lame_get_version(gf)),
                outRate < 16000 ? ".5" : "", prefix, ratio, lame_get_quality(gf));
}

struct Displays {
  Console& console;
  ProgressDisplay& progress;
  BitrateHistogram& histogram;
  bool showHistogram;
};

void ShowProgressRow(lame_t gf, Displays& d) {
  d.histogram.JumpBack();
  d.progress.ShowTimeStatus(lame_get_out_samplerate(gf), lame_get_frameNum(gf), lame_get_totalframes(gf),
                            lame_get_framesize(gf));
  if (d.showHistogram) d.histogram.Display(gf);
}

// Non-negative codes are byte counts. -1 means kMp3BufferSize was too small, and other negative
// values are lame's own error codes.
bool EncoderFailed(int code, Console& console) {
  if (code >= 0) return false;
  if (code == -1)
    console.Print("mp3 buffer is not big enough... \n");
  else
    console.Print("mp3 internal error:  error code=%i\n", code);
  console.Flush();
  return true;
}

bool WriteAll(const unsigned char* data, int size, FILE* output) {
  // A count of zero writes nothing and counts as success.
  return size <= 0 || std::fwrite(data, 1, size_t(size), output) == size_t(size);
}

int EncodeSoundLoop(lame_t gf, FILE* output, bool /*noGap*/, const char* inputPath, const char* outputPath,
                    const FrontEndSettings& settings, SoundInput& input, Displays& d) {
  Console& console = d.console;
  // Below silentLevel 10 the configuration and encoding lines are printed, and at -10 or lower
  // lame's internals as well.
  if (settings.silentLevel < 10) {
    console.Flush();
    lame_print_config(gf);
    PrintEncodingLines(gf, inputPath, outputPath, console);
    if (settings.silentLevel <= -10) {
      console.Flush();
      lame_print_internals(gf);
    }
    console.Flush();
  }

  int left[kMaxFrameSamples];
  int right[kMaxFrameSamples];
  unsigned char mp3[kMp3BufferSize];
  for (;;) {
    const int samples = input.ReadSamples(gf, left, right);
    // A negative count is a read error. Zero means the input is done, but that pass is still
    // encoded and written before the loop ends.
    if (samples < 0) return 1;
    const int frame = lame_get_frameNum(gf);
    if (settings.silentLevel < 1) {
      if (settings.progressInterval > 0)
        d.progress.EncodeProgress(gf, settings.silentLevel, settings.progressInterval, d.histogram, d.showHistogram);
      else if (frame % 50 == 0)
        ShowProgressRow(gf, d);
    }
    const int bytes = lame_encode_buffer_int(gf, left, right, samples, mp3, kMp3BufferSize);
    if (EncoderFailed(bytes, console)) return 1;
    if (!WriteAll(mp3, bytes, output)) {
      console.Print("Error writing mp3 output \n");
      console.Flush();
      return 1;
    }
    if (samples == 0) break;
  }

  const int bytes = lame_encode_flush(gf, mp3, kMp3BufferSize);
  if (EncoderFailed(bytes, console)) return 1;
  if (settings.silentLevel < 1) {
    ShowProgressRow(gf, d);
    d.histogram.Totals(gf);
    d.progress.EndProgressLine();
  }
  if (!WriteAll(mp3, bytes, output)) {
    console.Print("Error writing mp3 output \n");
    console.Flush();
    return 1;
  }
  return 0;
}

}  // namespace

int EncodeSoundFileWith(const FrontEndSettings& settings, const char* inputPath, const char* outputPath,
                        FILE* consoleStream) {
  if (!inputPath || !outputPath) return -1;
  Console console(consoleStream);
  lame_t gf = lame_init();
  if (!gf) {
    std::fprintf(consoleStream, "fatal error during initialization\n");
    return 1;
  }

  SoundInput input(consoleStream, settings.raw);
  FILE* output = nullptr;
  if (!OpenSoundFiles(gf, settings, inputPath, outputPath, input, output, consoleStream)) {
    lame_close(gf);
    return -1;
  }

  // The input is opened with gf before lame_init_params fixes the encoder's parameters. On failure
  // the half-made output is removed, and a code of -1 also lists the bitrates on the console.
  const int init = lame_init_params(gf);
  if (init < 0) {
    if (init == -1) DisplayBitrates(consoleStream);
    std::fprintf(consoleStream, "fatal error during initialization\n");
    CloseOutputFile(output);
    RemoveUnfinished(outputPath);
    input.CloseInputFile();
    lame_close(gf);
    return init;
  }

  // The histogram is shown only for VBR output at a silentLevel below 1, and is dropped when its
  // Init fails.
  bool showHistogram = settings.histogram && settings.silentLevel < 1 && lame_get_VBR(gf) != vbr_off;
  ProgressDisplay progress(console);
  BitrateHistogram histogram(console);
  if (showHistogram) {
    if (histogram.Init(gf, lame_get_VBR_min_bitrate_kbps(gf), lame_get_VBR_max_bitrate_kbps(gf)) != 0)
      showHistogram = false;
  } else {
    // The histogram is set up even when hidden, because ShowProgressRow and the end of the loop
    // call JumpBack and Totals on it.
    histogram.Init(gf, 128, 128);
  }

  Displays displays{console, progress, histogram, showHistogram};
  int result = EncodeSoundLoop(gf, output, false, inputPath, outputPath, settings, input, displays);

  // The tag is written whatever the loop returned. A failed loop, an output that fails to close or
  // an input that fails to close each give 1 and remove the output.
  lame_mp3_tags_fid(gf, output);
  if (!CloseOutputFile(output)) {
    console.Print("Error writing mp3 output \n");
    result = 1;
  }
  if (!input.CloseInputFile()) result = 1;
  if (result != 0) RemoveUnfinished(outputPath);
  console.Flush();
  lame_close(gf);
  return result;
}

}  // namespace mp3enc

int EncodeSoundFile(const char* inputPath, const char* outputPath) {
  return mp3enc::EncodeSoundFileWith(mp3enc::FrontEndSettings{}, inputPath, outputPath, stderr);
}
