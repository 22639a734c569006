/*
 * Wraps zlib deflate and inflate around std::string buffers. Each round grows the output by up to
 * 64 KiB and then trims it to what zlib produced. Input is offered in slices of at most UINT_MAX/2
 * bytes, because zlib counts the bytes available in a uInt. Errors carry zlib's own message when
 * it gives one, otherwise a fixed reason, prefixed "zlib: ".
 */
#include "swf/FlashZlib.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

namespace swfzlib {

namespace {
constexpr size_t kBlock = 64 * 1024;
std::string Reason(const z_stream& z, const char* what) { return std::string("zlib: ") + (z.msg ? z.msg : what); }
}  // namespace

bool Compress(std::span<const std::string_view> parts, std::string& out, std::string& error) {
  z_stream z{};
  if (deflateInit(&z, 9) != Z_OK) {
    error = Reason(z, "cannot start compressing");
    return false;
  }
  bool ok = true;
  size_t part = 0, offered = 0;  // the part being offered and how much of it
  int rc = Z_OK;
  do {
    // Empty parts are stepped over, and a part longer than one slice is offered in several steps.
    while (z.avail_in == 0 && part < parts.size()) {
      const std::string_view data = parts[part];
      if (offered == data.size()) {
        ++part;
        offered = 0;
        continue;
      }
      const size_t step = std::min<size_t>(data.size() - offered, UINT_MAX / 2);
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + offered));
      z.avail_in = static_cast<uInt>(step);
      offered += step;
    }
    // `last` is true once every byte of every part has been handed to zlib, and with no parts at
    // all it is true at once. Z_FINISH is then repeated each round until Z_STREAM_END, since a
    // full output block can stop deflate first.
    const bool last = part == parts.size() || (part + 1 == parts.size() && offered == parts[part].size());
    const int flush = last ? Z_FINISH : Z_NO_FLUSH;
    const size_t at = out.size();
    out.resize(at + kBlock);
    z.next_out = reinterpret_cast<Bytef*>(out.data() + at);
    z.avail_out = kBlock;
    rc = deflate(&z, flush);
    // The output is trimmed to what deflate wrote. It is appended after anything `out` already
    // held.
    out.resize(at + kBlock - z.avail_out);
    if (rc == Z_STREAM_ERROR) {
      error = Reason(z, "compression failed");
      ok = false;
      break;
    }
  } while (rc != Z_STREAM_END);
  deflateEnd(&z);
  return ok;
}

bool Inflate(std::string_view data, std::string& out, size_t limit, std::string& error, size_t* used) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) {
    error = Reason(z, "cannot start decompressing");
    return false;
  }
  size_t offered = 0;
  size_t produced = 0;
  int rc = Z_OK;
  bool ok = false;
  for (;;) {
    if (z.avail_in == 0 && offered < data.size()) {
      const size_t step = std::min<size_t>(data.size() - offered, UINT_MAX / 2);
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + offered));
      z.avail_in = static_cast<uInt>(step);
      offered += step;
    }
    // One byte of room past the limit tells a stream that is too long from one that fits exactly.
    const size_t room = limit - produced < kBlock ? limit - produced + 1 : kBlock;
    const size_t at = out.size();
    out.resize(at + room);
    z.next_out = reinterpret_cast<Bytef*>(out.data() + at);
    z.avail_out = static_cast<uInt>(room);
    rc = inflate(&z, Z_NO_FLUSH);
    const size_t got = room - z.avail_out;
    out.resize(at + got);
    produced += got;
    // For example, with a limit of 100 the room is 101. A stream of exactly 100 bytes fits, while
    // a 101st byte reports the overflow; `out` keeps the bytes already appended.
    if (produced > limit) {
      error = "the compressed data holds more than the expected " + std::to_string(limit) + " bytes";
      break;
    }
    if (rc == Z_STREAM_END) {
      ok = true;
      // The input taken is what was offered minus what zlib left unread, so any bytes after the
      // stream lie past this count.
      if (used) *used = offered - z.avail_in;
      break;
    }
    // Z_BUF_ERROR otherwise only means no progress this round. It counts as a cut stream once all
    // input has been offered and consumed.
    if (rc == Z_BUF_ERROR && z.avail_in == 0 && offered == data.size()) {
      error = "the compressed data is cut short";
      break;
    }
    if (rc != Z_OK && rc != Z_BUF_ERROR) {
      error = Reason(z, "malformed compressed data");
      break;
    }
  }
  inflateEnd(&z);
  return ok;
}

}  // namespace swfzlib
