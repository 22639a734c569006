// The JPEG, PNG and WAV files the in-memory renderer writes.
#include <algorithm>
#include <csetjmp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numbers>
#include <stdexcept>

#include <jpeglib.h>
#include <zlib.h>

#include "MemoryBackend.h"

namespace tavelo::office::memory {

namespace {
// manager must stay the first member: libjpeg hands back a pointer to it, which OnJpegError turns
// into the whole struct.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// Replaces libjpeg's exiting error handler with a jump back to the setjmp in CompressJpeg.
void OnJpegError(j_common_ptr info) {
  auto* error = reinterpret_cast<JpegError*>(info->err);
  std::longjmp(error->jump, 1);
}

// libjpeg reports errors by jumping back here, so nothing in this frame has a destructor.
bool CompressJpeg(const unsigned char* rgb, int width, int height, int quality, unsigned char** out,
                  unsigned long* size) {
  jpeg_compress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = OnJpegError;
  // A nonzero return means libjpeg failed and jumped back: the compressor is destroyed and failure
  // reported.
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  // libjpeg allocates the output buffer here; the caller must release it with free.
  jpeg_mem_dest(&info, out, size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // Rows are packed 3 bytes per pixel with no padding, so row y starts at y times width times 3.
    JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<std::size_t>(info.next_scanline) * width * 3);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

void WriteFile(const std::string& path, const char* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot create " + path);
  out.write(data, static_cast<std::streamsize>(size));
  out.close();
  // Checked again after close, so a failed write or flush is also reported.
  if (!out) throw std::runtime_error("cannot write " + path);
}

// Little-endian, as WAV needs: 0x12345678 through Put32 gives bytes 78 56 34 12.
void Put16(std::string& out, unsigned value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}
void Put32(std::string& out, unsigned long value) {
  Put16(out, static_cast<unsigned>(value & 0xFFFF));
  Put16(out, static_cast<unsigned>((value >> 16) & 0xFFFF));
}
}  // namespace

void WriteJpeg(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb, int quality) {
  // Both sides are at most 65500, and the pixels must be exactly width times height times 3 bytes:
  // a 4x2 picture needs 24.
  if (width < 1 || height < 1 || width > 65500 || height > 65500 ||
      rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3)
    throw std::invalid_argument("picture size does not match its pixels");
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // Quality is clamped to 1 through 100 before libjpeg sees it.
  bool done = CompressJpeg(rgb.data(), width, height, std::clamp(quality, 1, 100), &buffer, &size);
  // The buffer is freed on every path: failed compression, a failed write and success.
  if (!done || !buffer) {
    std::free(buffer);
    throw std::runtime_error("the picture could not be compressed");
  }
  try {
    WriteFile(path, reinterpret_cast<const char*>(buffer), size);
  } catch (...) {
    std::free(buffer);
    throw;
  }
  std::free(buffer);
}

namespace {
// Big-endian, as PNG needs for lengths, sizes and CRCs.
void PutBig32(std::string& out, unsigned long value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}
void PngChunk(std::string& out, const char* type, const std::string& body) {
  // The length counts only the body, while the CRC covers the type and the body.
  PutBig32(out, body.size());
  const std::string typed = std::string(type, 4) + body;
  out += typed;
  PutBig32(out, crc32(0L, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())));
}
}  // namespace

void WritePng(const std::string& path, int width, int height, const std::vector<unsigned char>& rgb) {
  if (width < 1 || height < 1 || width > 65500 || height > 65500 ||
      rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3)
    throw std::invalid_argument("picture size does not match its pixels");
  // Each row behind its filter byte (0: none).
  std::string raw;
  const std::size_t row = static_cast<std::size_t>(width) * 3;
  // For width 2 and height 3 each row is 6 bytes plus its filter byte, 21 bytes in all.
  raw.reserve((row + 1) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    raw += '\0';
    raw.append(reinterpret_cast<const char*>(rgb.data()) + row * static_cast<std::size_t>(y), row);
  }
  // compressBound gives the worst case; compress2 sets packedSize to the real size, which the
  // resize then keeps.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                static_cast<uLong>(raw.size()), 6) != Z_OK)
    throw std::runtime_error("the picture could not be compressed");
  packed.resize(packedSize);
  std::string header;
  PutBig32(header, static_cast<unsigned long>(width));
  PutBig32(header, static_cast<unsigned long>(height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter choice, no interlace
  // A fixed 8-byte signature, then the IHDR, IDAT and IEND chunks in that order.
  std::string out("\x89PNG\r\n\x1a\n", 8);
  PngChunk(out, "IHDR", header);
  PngChunk(out, "IDAT", packed);
  PngChunk(out, "IEND", std::string());
  WriteFile(path, out.data(), out.size());
}

void WriteToneWav(const std::string& path, double seconds, double toneHz, int sampleRate) {
  sampleRate = std::clamp(sampleRate, 8000, 48000);
  // Negative, zero and NaN lengths become 0, and lengths are capped at 600 seconds; a tone at or
  // above half the sample rate falls back to 440 Hz.
  if (!(seconds > 0)) seconds = 0;
  seconds = std::min(seconds, 600.0);
  if (!(toneHz > 0 && toneHz < sampleRate / 2.0)) toneHz = 440;
  auto frames = static_cast<unsigned long>(std::lround(seconds * sampleRate));
  // Mono 16-bit samples take 2 bytes per frame; at 48000 Hz and 600 seconds that is 57,600,000
  // bytes, which still fits the 32-bit size fields.
  unsigned long dataBytes = frames * 2;
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The RIFF size is the file length minus 8: a 44-byte header plus data, less those 8 bytes.
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, static_cast<unsigned long>(sampleRate));
  // Byte rate and block align follow from 2 bytes per mono frame.
  Put32(out, static_cast<unsigned long>(sampleRate) * 2);
  Put16(out, 2);
  Put16(out, 16);
  out += "data";
  Put32(out, dataBytes);
  // A short fade at both ends keeps the tone free of clicks.
  double fade = std::min(0.01 * sampleRate, frames / 2.0);
  for (unsigned long i = 0; i < frames; ++i) {
    double gain = 0.5;
    if (fade > 0) gain *= std::min({1.0, i / fade, (frames - 1 - i) / fade});
    double sample = gain * std::sin(2 * std::numbers::pi * toneHz * static_cast<double>(i) / sampleRate);
    // Scaled to 16 bits and masked, so negative samples are stored in two's complement.
    Put16(out, static_cast<unsigned>(static_cast<int>(std::lround(sample * 32767)) & 0xFFFF));
  }
  WriteFile(path, out.data(), out.size());
}

}  // namespace tavelo::office::memory
