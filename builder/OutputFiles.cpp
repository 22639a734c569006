#include "builder/OutputFiles.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "FileSystem.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kBlock = 32000;

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string Deflate(std::ifstream& in, FreshFile& out) {
  z_stream z{};
  if (deflateInit(&z, 9) != Z_OK) return std::string("Zlib error: ") + (z.msg ? z.msg : "init");
  std::vector<unsigned char> input(kBlock), output(kBlock);
  std::string error;
  int flush = Z_NO_FLUSH;
  do {
    in.read(reinterpret_cast<char*>(input.data()), kBlock);
    z.avail_in = static_cast<uInt>(in.gcount());
    z.next_in = input.data();
    if (in.bad()) {
      error = "cannot read the movie";
      break;
    }
    flush = in.eof() ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.avail_out = kBlock;
      z.next_out = output.data();
      int rc = deflate(&z, flush);
      if (rc == Z_STREAM_ERROR) {
        error = std::string("Zlib error: ") + (z.msg ? z.msg : "deflate");
        break;
      }
      if (!out.Write(output.data(), kBlock - z.avail_out)) {
        error = "cannot write the compressed movie: " + out.Error();
        break;
      }
    } while (z.avail_out == 0);
  } while (error.empty() && flush != Z_FINISH);
  if (deflateEnd(&z) != Z_OK && error.empty()) error = "Zlib error: end of stream";
  return error;
}

}  // namespace

std::string CompressSwf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "cannot open " + path;
  char head[8];
  in.read(head, 4);
  if (in.gcount() < 4) return "not a movie: " + path;
  if (head[3] == 6) return "";
  in.read(head + 4, 4);
  if (in.gcount() < 4) return "not a movie: " + path;

  // Written beside the movie and moved over it in one step.
  FreshFile out(path);
  if (!out.Error().empty()) return "Couldn't create file: " + path + ": " + out.Error();
  out.Write("CWS\x06", 4);
  out.Write(head + 4, 4);
  std::string error = Deflate(in, out);
  in.close();
  if (error.empty()) {
    const std::string cause = out.Commit();
    if (!cause.empty()) error = "cannot replace " + path + ": " + cause;
  }
  return error;
}

std::vector<std::string> CompressAllMovies(const std::string& outputFolder, const std::vector<std::string>& movies) {
  std::vector<std::string> failed;
  auto compress = [&](const std::string& name) {
    std::error_code ec;
    const std::string path = outputFolder + name;
    if (!fs::is_regular_file(path, ec)) return;
    std::string error = CompressSwf(path);
    if (!error.empty()) failed.push_back(name + ": " + error);
  };
  for (const std::string& name : movies) compress(name);
  return failed;
}

void DeleteFilesByExtension(const std::string& folder, const std::string& extension) {
  std::error_code ec;
  const std::string wanted = "." + Lower(extension);
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    if (Lower(it->path().extension().string()) == wanted) {
      std::error_code removeError;
      fs::remove(it->path(), removeError);
    }
  }
}

std::string FindStructureXml(const std::string& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (Lower(it->path().filename().string()) == "structure.xml" && it->is_regular_file(ec))
      return folder + it->path().filename().string();
  }
  return "";
}

void DeleteStructureXml(const std::string& outputFolder) {
  const std::string path = FindStructureXml(outputFolder);
  std::error_code ec;
  if (!path.empty()) fs::remove(path, ec);
}

uint64_t FileSize(const std::string& path) {
  if (path.empty() || path.back() == '.') return 0;
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return 0;
  uint64_t size = fs::file_size(path, ec);
  return ec ? 0 : size;
}

uint64_t OutputSize(const std::string& outputFolder) {
  uint64_t total = 0;
  for (const char* sub : {"", "Sounds/", "Images/", "Video/"}) {
    std::error_code ec;
    for (fs::directory_iterator it(outputFolder + sub, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->is_regular_file(ec)) total += FileSize(it->path().string());
    }
  }
  return total;
}
