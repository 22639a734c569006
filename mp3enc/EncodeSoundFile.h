#pragma once

// Encodes one sound file (RIFF WAVE, AIFF/AIFC, anything else as raw PCM) into an MP3 file with
// libmp3lame's default settings. "-" names standard input or output. Messages go to standard error.
// Results: 0 encoded; 1 the encoder could not be created, or reading, encoding or writing failed;
// -1 input and output are the same file, the input cannot be opened or is unsupported, or the output
// cannot be created; another negative value: the library rejected its settings (its own code).
int EncodeSoundFile(const char* inputPath, const char* outputPath);
