#include "swf/FlashMovie.h"

#include <sys/stat.h>

#include <cerrno>
#include <sstream>
#include <vector>

#include "platform/FileSystem.h"
#include "swf/FlashHeader.h"
#include "swf/FlashIO.h"
#include "swf/FlashZlib.h"

namespace {

// Signature, version and file length: the part of the header that is never compressed.
constexpr uint32_t kLeadSize = 8;

std::string HeaderTail(const FlashMovieSettings& s) {
  std::ostringstream out;
  WriteHeaderTail(out, s.frame, s.frameRate, s.frameCount);
  return out.str();
}


}  // namespace

FlashMovieSettings MovieSettings(uint8_t version, int32_t width, int32_t height, double rate, uint16_t frameCount,
                                 bool compressed) {
  FlashMovieSettings s;
  s.version = version;
  s.frame = FlashRect(0, 0, width, height);
  s.frameRate = FlashFixed8::FromDouble(rate);
  s.frameCount = frameCount;
  s.compressed = compressed;
  return s;
}

namespace {

// The movie as pieces to write in order: the header (and, compressed, everything else) composed
// in `storage`, the caller's tag parts referenced as they are. Answers "" or why it cannot be.
std::string Compose(const FlashMovieSettings& s, std::span<const std::string_view> tags,
                    std::vector<std::string_view>& pieces, std::string& storage) {
  if (s.compressed && s.version < 6) return "a compressed movie needs version 6 or later";
  const std::string tail = HeaderTail(s);
  uint64_t fileLength = uint64_t(kLeadSize) + tail.size();
  for (std::string_view part : tags) fileLength += part.size();
  if (fileLength > UINT32_MAX) return "the movie is larger than the 4 GB its header can state";
  std::ostringstream lead;
  swfio::PutBytes(lead, s.compressed ? "CWS" : "FWS", 3);
  swfio::PutU8(lead, s.version);
  swfio::PutU32(lead, static_cast<uint32_t>(fileLength));
  storage = lead.str();
  pieces.clear();
  if (!s.compressed) {
    storage += tail;
    pieces.push_back(storage);
    pieces.insert(pieces.end(), tags.begin(), tags.end());
    return "";
  }
  std::vector<std::string_view> plain{tail};
  plain.insert(plain.end(), tags.begin(), tags.end());
  std::string error;
  if (!swfzlib::Compress(plain, storage, error)) return error;
  pieces.push_back(storage);
  return "";
}

}  // namespace

std::string WriteMovie(std::ostream& out, const FlashMovieSettings& s, std::span<const std::string_view> tags) {
  std::vector<std::string_view> pieces;
  std::string storage;
  std::string error = Compose(s, tags, pieces, storage);
  if (!error.empty()) return error;
  for (std::string_view piece : pieces) swfio::PutBytes(out, piece.data(), piece.size());
  return out ? "" : "the movie could not be written";
}

std::string WriteMovie(std::ostream& out, const FlashMovieSettings& s, std::string_view tags) {
  return WriteMovie(out, s, std::span<const std::string_view>(&tags, 1));
}

std::string ReadMovie(std::istream& in, FlashMovieSettings& s, std::string& tags) {
  tags.clear();
  char signature[3] = {0, 0, 0};
  for (char& c : signature) c = static_cast<char>(swfio::GetU8(in));
  s.version = swfio::GetU8(in);
  const uint32_t fileLength = swfio::GetU32(in);
  if (!in) return "the movie is shorter than its header";
  const bool compressed = signature[0] == 'C';
  if ((signature[0] != 'F' && !compressed) || signature[1] != 'W' || signature[2] != 'S')
    return "not a SWF movie (no FWS or CWS signature)";
  if (fileLength < kLeadSize) return "the movie's stated length is shorter than its header";
  s.compressed = compressed;
  // A movie cut short or damaged keeps what arrived before the fault in `tags`.
  std::string rest, error;
  if (compressed) {
    const std::streampos start = in.tellg();
    std::ostringstream all;
    all << in.rdbuf();
    size_t used = 0;
    if (swfzlib::Inflate(all.view(), rest, fileLength - kLeadSize, error, &used) && start >= 0) {
      // Whatever follows the compressed stream is not the movie's: leave it in the stream.
      in.clear();
      in.seekg(start + static_cast<std::streamoff>(used));
    }
  } else {
    std::vector<uint8_t> bytes;
    if (!swfio::GetBytes(in, bytes, fileLength - kLeadSize)) error = "the movie ends before its stated length";
    rest.assign(bytes.begin(), bytes.end());
  }
  if (error.empty() && rest.size() != fileLength - kLeadSize) error = "the movie ends before its stated length";
  std::istringstream head(rest);
  ReadHeaderTail(head, s.frame, s.frameRate, s.frameCount);
  if (!head) return error.empty() ? "the movie is shorter than its header" : error;
  tags = rest.substr(static_cast<size_t>(head.tellg()));
  return error;
}

std::string WriteMovieFile(const std::string& path, const FlashMovieSettings& settings,
                           std::span<const std::string_view> tags) {
  // What stands at the path is replaced, never written through: a regular file, or a link to one
  // or to nothing. A device, a pipe, a folder or a link to one of them is left alone.
  struct stat at;
  if (lstat(path.c_str(), &at) == 0 && !S_ISREG(at.st_mode)) {
    struct stat target;
    const bool replaceable =
        S_ISLNK(at.st_mode) && (stat(path.c_str(), &target) != 0 ? errno == ENOENT : S_ISREG(target.st_mode));
    if (!replaceable) return "cannot write " + path + ": it is not a regular file";
  }
  std::vector<std::string_view> pieces;
  std::string storage;
  std::string error = Compose(settings, tags, pieces, storage);
  if (!error.empty()) return path + ": " + error;

  // No fsync: a conversion writes thousands of movies, and a killed process loses nothing the
  // kernel already holds.
  FreshFile file(path);
  for (std::string_view piece : pieces) file.Write(piece.data(), piece.size());
  const std::string cause = file.Commit();
  return cause.empty() ? "" : "cannot write " + path + ": " + cause;
}

std::string WriteMovieFile(const std::string& path, const FlashMovieSettings& settings, std::string_view tags) {
  return WriteMovieFile(path, settings, std::span<const std::string_view>(&tags, 1));
}

std::string SplitTags(std::string_view tags, std::vector<FlashTagRecord>& records) {
  records.clear();
  size_t at = 0;
  while (at < tags.size()) {
    if (tags.size() - at < 2) return "a tag header is cut short";
    const uint16_t word = static_cast<uint16_t>(uint8_t(tags[at]) | uint8_t(tags[at + 1]) << 8);
    at += 2;
    uint64_t length = word & 63;
    if (length == 63) {
      if (tags.size() - at < 4) return "a tag header is cut short";
      length = uint32_t(uint8_t(tags[at])) | uint32_t(uint8_t(tags[at + 1])) << 8 |
               uint32_t(uint8_t(tags[at + 2])) << 16 | uint32_t(uint8_t(tags[at + 3])) << 24;
      at += 4;
    }
    if (length > tags.size() - at) return "a tag's body runs past the end of the movie";
    records.push_back({static_cast<uint16_t>(word >> 6), tags.substr(at, static_cast<size_t>(length))});
    at += static_cast<size_t>(length);
    if (records.back().code == 0) break;
  }
  return "";
}
