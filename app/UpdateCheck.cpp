/*
 * Fetches update files with libcurl. Transfer makes one bounded GET and streams the body through
 * Receive into a Sink, stopping at a byte cap. FetchUpdateFile collects the body in memory, while
 * DownloadInto writes it to a new temporary file under descriptors opened for each folder, syncs
 * it and renames it into place. The list readers find <n> and <v> tags by plain text search, and
 * ConfinedPath splits a name into checked segments that are used for both the address and the
 * local path.
 */
#include "UpdateCheck.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <utility>


namespace {

// Takes the body piece by piece; false ends the transfer.
using Sink = std::function<bool(const char* data, std::size_t size)>;

// State shared between Transfer and each Receive call: cap is the byte limit, taken is the count
// so far, and the flags tell why a transfer stopped.
struct Receiver {
  Sink sink;
  std::size_t cap;
  std::size_t taken = 0;
  bool overflow = false;
  bool failed = false;
};

size_t Receive(char* data, size_t size, size_t count, void* user) {
  auto* receiver = static_cast<Receiver*>(user);
  const size_t n = size * count;
  // The check comes before the sink, so a chunk that would pass the cap is never written: with cap
  // 100 and taken 90, a 20-byte chunk sets overflow.
  if (receiver->taken + n > receiver->cap) {
    receiver->overflow = true;
    // Returning fewer bytes than were given makes curl end the transfer with a write error.
    return 0;  // ends the transfer
  }
  if (!receiver->sink(data, n)) {
    receiver->failed = true;
    return 0;
  }
  receiver->taken += n;
  return n;
}

// One GET of an http or https address (no redirect, no other scheme), with the time and size limits.
HttpAnswer Transfer(const std::string& url, long connectTimeoutMs, long totalTimeoutMs, std::size_t cap,
                    const Sink& sink) {
  static std::once_flag once;
  // call_once runs the global init a single time, even when several threads reach it.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  HttpAnswer answer;
  CURL* curl = curl_easy_init();
  if (!curl) {
    answer.errorCode = CURLE_FAILED_INIT;
    answer.errorText = curl_easy_strerror(CURLE_FAILED_INIT);
    return answer;
  }
  Receiver receiver{sink, cap};
  char errorBuffer[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are not followed, so only the given address is ever fetched.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "GetWebFile/1.0");
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, connectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, totalTimeoutMs);
  // Timeouts then work without signals, as libcurl needs in a threaded program.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // curl refuses early when the announced length is too large; Receive still counts bodies that
  // come without a length.
  curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(cap));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, Receive);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &receiver);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  const CURLcode result = curl_easy_perform(curl);
  long status = 0;
  // The status is read even after a failure; it stays 0 when no answer arrived.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  answer.status = static_cast<int>(status);
  if (result != CURLE_OK) {
    answer.errorCode = result;
    // A cap overflow also looks like a write error to curl, so the flags are checked before curl's
    // own text, and the detailed buffer is used before the generic message.
    if (receiver.overflow || result == CURLE_FILESIZE_EXCEEDED)
      answer.errorText = "The server's answer is larger than " + std::to_string(cap) + " bytes.";
    else if (receiver.failed)
      answer.errorText = "The answer cannot be written.";
    else
      answer.errorText = errorBuffer[0] ? errorBuffer : curl_easy_strerror(result);
  }
  curl_easy_cleanup(curl);
  return answer;
}

// A descriptor that closes itself.
class Fd {
 public:
  explicit Fd(int fd = -1) : m_fd(fd) {}
  ~Fd() {
    if (m_fd >= 0) ::close(m_fd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  // Swapping passes the old descriptor to the source, which closes it when it is destroyed;
  // DownloadInto relies on this when it steps down through folders.
  Fd& operator=(Fd&& other) noexcept {
    std::swap(m_fd, other.m_fd);
    return *this;
  }
  int get() const { return m_fd; }
  // Gives up ownership so the caller can close the descriptor itself and check the result.
  int release() { return std::exchange(m_fd, -1); }

 private:
  int m_fd;
};

// Opens a folder inside `parent` (or the path itself when parent is AT_FDCWD), making it when
// missing; a link or anything but a folder at the name fails.
int OpenFolder(int parent, const std::string& name, std::string& error) {
  // With O_NOFOLLOW a link at the name fails with ELOOP, and a file fails with ENOTDIR.
  const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::openat(parent, name.c_str(), flags);
  // The folder is created only when nothing exists at the name, and is then opened again with the
  // same checks.
  if (fd < 0 && errno == ENOENT && ::mkdirat(parent, name.c_str(), 0755) == 0) fd = ::openat(parent, name.c_str(), flags);
  if (fd < 0)
    error = "'" + name + "': " + (errno == ELOOP || errno == ENOTDIR ? std::string("a link or a file stands where a folder belongs")
                                                                    : std::string(std::strerror(errno)));
  return fd;
}

}  // namespace

HttpAnswer FetchUpdateFile(const UpdateServerSettings& settings) {
  std::string body;
  HttpAnswer answer = Transfer(settings.address, settings.connectTimeoutMs, settings.totalTimeoutMs,
                               settings.maxBodyBytes, [&](const char* data, std::size_t n) {
                                 body.append(data, n);
                                 return true;
                               });
  // A failed transfer leaves the body empty, even when part of it arrived.
  if (answer.errorCode == 0) answer.body = std::move(body);
  return answer;
}

// Keeps the text up to and including the first </lastVersion>: "<a></lastVersion>rest" gives
// "<a></lastVersion>".
std::string InstalledVersionText(const std::string& localFile) {
  static const std::string tag = "</lastVersion>";
  const size_t at = localFile.find(tag);
  if (at == std::string::npos) return localFile.substr(0, 13);
  return localFile.substr(0, at + tag.size());
}

std::string UpdateErrorText(const HttpAnswer& answer) {
  // Code 7 with the text "x" gives "Error: ( 7 ) x" followed by CRLF.
  return "Error: ( " + std::to_string(answer.errorCode) + " ) " + answer.errorText + "\r\n";
}

std::string UpdateServerFolder(const UpdateServerSettings& settings) {
  const size_t slash = settings.address.rfind('/');
  return (slash == std::string::npos ? settings.address + "/" : settings.address.substr(0, slash + 1)) + "update/";
}

namespace {
// The text between `open` and `close` from `from` on; `from` moves past `close`.
std::optional<std::string_view> Between(std::string_view text, std::string_view open, std::string_view close,
                                        size_t& from) {
  const size_t start = text.find(open, from);
  if (start == std::string_view::npos) return std::nullopt;
  const size_t end = text.find(close, start + open.size());
  if (end == std::string_view::npos) return std::nullopt;
  // Moving from past the closing tag lets repeated calls walk forward through the text.
  from = end + close.size();
  return text.substr(start + open.size(), end - start - open.size());
}
}  // namespace

std::vector<UpdateEntry> ReadUpdateEntries(std::string_view text) {
  std::vector<UpdateEntry> entries;
  size_t at = 0;
  // The number of entries read stops at kMaxUpdateEntries, whatever the text holds.
  while (entries.size() < kMaxUpdateEntries) {
    const auto name = Between(text, "<n>", "</n>", at);
    if (!name) break;
    // The entry's version is the one before the next name; an entry without one has none.
    size_t after = at;
    // The version search runs on a copy of at, and at moves past the version only when it is kept.
    auto version = Between(text, "<v>", "</v>", after);
    const size_t nextName = text.find("<n>", at);
    // A <v> that lies after the next <n> belongs to a later entry: "<n>a</n><n>b</n><v>2</v>"
    // gives a with "" and b with "2".
    if (version && nextName != std::string_view::npos && text.find("<v>", at) > nextName) version.reset();
    if (version) at = after;
    entries.push_back({std::string(*name), version ? std::string(*version) : std::string()});
  }
  return entries;
}

std::optional<std::string> InstalledVersionOf(std::string_view installed, std::string_view name) {
  // The name must match the whole "<n>name</n>"; the version is the first <v>…</v> anywhere after
  // it.
  const std::string entry = "<n>" + std::string(name) + "</n>";
  const size_t at = installed.find(entry);
  if (at == std::string_view::npos) return std::nullopt;
  size_t from = at + entry.size();
  const auto version = Between(installed, "<v>", "</v>", from);
  // A name with no version after it gives "", which is different from no value for a missing name.
  return version ? std::string(*version) : std::string();
}

std::optional<std::vector<std::string>> ConfinedPath(std::string_view name) {
  // Rejects empty names, names over 1024 bytes and absolute paths.
  if (name.empty() || name.size() > 1024 || name.front() == '/') return std::nullopt;
  std::vector<std::string> segments;
  size_t start = 0;
  // The "<=" lets the last segment be handled; a trailing "/" or "a//b" yields an empty segment,
  // which is rejected.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    const std::string_view segment = name.substr(start, end - start);
    if (segment.empty() || segment == "." || segment == ".." || segment.size() > 255) return std::nullopt;
    // Control characters, DEL and backslash are refused in any segment.
    for (unsigned char c : segment)
      if (c < 0x20 || c == 0x7F || c == '\\') return std::nullopt;
    segments.emplace_back(segment);
    // A name with more than 32 segments is refused.
    if (segments.size() > 32) return std::nullopt;
    start = end + 1;
  }
  return segments;
}

std::string DownloadInto(const UpdateServerSettings& settings, const std::string& url, const std::string& folder,
                         const std::vector<std::string>& segments) {
  if (segments.empty()) return "no file name";
  std::string error;
  // The update folder itself and every folder on the way are opened without following a link.
  std::string top = folder;
  while (top.size() > 1 && top.back() == '/') top.pop_back();
  // AT_FDCWD resolves a relative folder against the current directory.
  Fd dir(OpenFolder(AT_FDCWD, top, error));
  if (dir.get() < 0) return error;
  // Every segment but the last is a folder, created when missing, so "a/b/c" writes c inside a/b.
  for (size_t i = 0; i + 1 < segments.size(); ++i) {
    Fd next(OpenFolder(dir.get(), segments[i], error));
    if (next.get() < 0) return error;
    dir = std::move(next);
  }
  const std::string& name = segments.back();

  // A new file of a name of our own beside the place; never one that exists, never through a link.
  static std::mt19937_64 random(std::random_device{}());
  std::string part;
  Fd file;
  // A name that already exists is retried, up to 16 times; any other error stops at once.
  for (int attempt = 0; attempt < 16 && file.get() < 0; ++attempt) {
    char suffix[20];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
    part = ".tavelo-" + std::string(suffix) + ".part";
    file = Fd(::openat(dir.get(), part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (file.get() < 0 && errno != EEXIST) return "'" + name + "': " + std::strerror(errno);
  }
  if (file.get() < 0) return "'" + name + "': no name for the file being downloaded";

  // Uses the per-file timeout and size cap, which are separate from the list's limits.
  const HttpAnswer answer = Transfer(url, settings.connectTimeoutMs, settings.fileTimeoutMs, settings.maxFileBytes,
                                     [&](const char* data, std::size_t n) {
                                       while (n > 0) {
                                         // write may take only part of the data, so the loop
                                         // continues; 0 or -1 fails the sink, and Receive then
                                         // sets failed.
                                         const ssize_t written = ::write(file.get(), data, n);
                                         if (written <= 0) return false;
                                         data += written;
                                         n -= static_cast<size_t>(written);
                                       }
                                       return true;
                                     });
  // Every failure from here on removes the partial file before reporting.
  const auto discard = [&](std::string cause) {
    ::unlinkat(dir.get(), part.c_str(), 0);
    return "'" + name + "': " + cause;
  };
  if (answer.errorCode != 0) return discard(answer.errorText);
  // An answer that is not 200, such as a 404 page, is written to disk and then discarded.
  if (answer.status != 200) return discard("the server answered " + std::to_string(answer.status));
  // fsync comes before the rename so the data is on disk before the name points to it; release
  // lets the close result be checked.
  if (::fsync(file.get()) != 0 || ::close(file.release()) != 0) return discard(std::strerror(errno));
  // The rename replaces a link standing at the name, never what it points to.
  if (::renameat(dir.get(), part.c_str(), dir.get(), name.c_str()) != 0) return discard(std::strerror(errno));
  // An empty string means success.
  return "";
}
