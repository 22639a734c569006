// Shows a finished presentation folder in the browser: a loopback HTTP server over the folder
// (browsers load Ruffle's WebAssembly only over http) and the desktop's "open" for its address.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavelo::player {

// Content type sent for a file, by its extension (case-insensitive); application/octet-stream otherwise.
std::string ContentTypeFor(const std::filesystem::path& file);

// The file that a decoded request path names inside root, or nothing when the path is malformed, leaves
// root (dot segments, symbolic links) or names no regular file. "/" names root's index.html.
std::optional<std::filesystem::path> ResolveRequestPath(const std::filesystem::path& root,
                                                         const std::string& requestPath);

// A text with its %XX escapes decoded; nothing when an escape is broken.
std::optional<std::string> UrlUnescape(std::string_view text);

// A text as one URL path segment: every byte but letters, digits and "-._~" written as %XX.
std::string UrlPathEscape(std::string_view text);

// The files a server answers for: its folder at "/", and what the desktop's previews show from other
// folders, each under an alias "/~<n>/". A presentation folder (one holding slides.xml) is served whole,
// as the executable player serves one, because its slide movies load their masters, pictures and sounds
// from beside them; any other file is served alone. Every file goes through ResolveRequestPath of its
// folder. Safe to use from several threads.
class ServedFiles {
public:
    explicit ServedFiles(std::filesystem::path root);
    // The URL path that answers for `file`: relative and escaped inside the folder, "/~<n>/<name>"
    // outside it (adding the alias the first time). Nothing when the path names no file.
    std::optional<std::string> UrlFor(const std::filesystem::path& file);
    // The file a decoded request path names, or nothing.
    std::optional<std::filesystem::path> Resolve(const std::string& requestPath) const;
    const std::filesystem::path& Root() const { return root_; }

private:
    struct Alias {
        std::filesystem::path folder;
        std::string name;  // the one file served, or empty for the whole folder
    };
    std::filesystem::path root_;
    mutable std::mutex mutex_;
    std::vector<Alias> aliases_;
};

// One request head as a client sent it, up to its blank line: the method, the path with its %XX
// escapes decoded and its query left off, the version, and the header fields (names in lower case).
struct RequestHead {
    std::string method;
    std::string path;
    std::string version;
    std::vector<std::pair<std::string, std::string>> fields;
    // The value of the first field of that name (lower case), or nothing.
    const std::string* Field(std::string_view name) const;
};
// Nothing when the head is malformed (no request line, an unknown version, a field without a name,
// a broken escape).
std::optional<RequestHead> ReadRequestHead(std::string_view head);

// True when a request's Host header names this server: 127.0.0.1:<port> or localhost:<port>. Any other
// name may be a domain that an outside page has rebound to the loopback address.
bool IsOwnHost(const std::string& host, int port);

// What a Range header asks of a file of `size` bytes. Multiple or malformed ranges are ignored (the
// whole file is sent); a range that starts at or beyond the end cannot be met.
struct ByteRange {
    enum class Kind { Whole, Part, Unsatisfiable };
    Kind kind = Kind::Whole;
    uint64_t first = 0;
    uint64_t last = 0;  // inclusive
};
ByteRange ParseByteRange(const std::string& header, uint64_t size);

// How much a client may hold of the server: connections served at once, the time to send one request
// (all of it, however slowly it trickles in), the time a kept-alive connection may idle, and the time a
// response may stall before the connection is dropped.
struct ServerLimits {
    int workers = 16;
    int connections = 512;
    std::chrono::milliseconds requestTime{10000};
    std::chrono::milliseconds idleTime{5000};
    std::chrono::milliseconds stallTime{30000};
};

// Serves one folder on 127.0.0.1 from a background thread. Only GET and HEAD of files inside the folder.
class PresentationServer {
public:
    explicit PresentationServer(std::filesystem::path folder, ServerLimits limits = {});
    ~PresentationServer();
    PresentationServer(const PresentationServer&) = delete;
    PresentationServer& operator=(const PresentationServer&) = delete;

    // Binds 127.0.0.1 on `port` (0: a free port chosen by the system) and starts serving.
    // Throws std::runtime_error when the folder is missing or the port cannot be bound.
    void Start(int port = 0);
    void Stop();
    bool IsRunning() const;
    int Port() const;
    // The page that plays the presentation: http://127.0.0.1:<port>/index.html
    std::string Url() const;
    // Seconds since the last request (or since Start when none came yet).
    double SecondsSinceLastRequest() const;
    // What the server answers for: see ServedFiles.
    ServedFiles& Files();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Opens a URL with the desktop's default browser. False when no browser could be started.
bool OpenInBrowser(const std::string& url);

// Replaces what OpenInBrowser runs (tests); an empty function restores xdg-open.
void SetBrowserOpener(std::function<bool(const std::string&)> opener);

// Starts the executable player on a presentation folder as a process of its own, detached from the
// caller, so that the presentation keeps playing after the caller ends. False when it cannot start.
bool LaunchPresentationPlayer(const std::filesystem::path& executable, const std::filesystem::path& folder,
                              std::string* error = nullptr);

// What showing a finished presentation came to.
struct PlayResult {
    bool started = false;        // the executable player serves the presentation
    std::string url;             // at this address
    bool browserOpened = false;  // a browser was started on it
    std::string error;           // why nothing started
    int pid = 0;                 // the executable player's process
};

// Shows a finished presentation: `target` is its executable player, or its index.html, which the
// executable player of `programFolder` then serves (detached, so it outlives the caller); then the
// browser is started on the address.
PlayResult PlayFinishedPresentation(const std::filesystem::path& target, const std::filesystem::path& programFolder);

}  // namespace tavelo::player
