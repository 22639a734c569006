#include "player/PresentationServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace tavelo::player {

namespace {

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::mutex g_openerMutex;
std::function<bool(const std::string&)> g_opener;

// What a spawned program came to.
struct Spawned {
    bool ok = false;
    std::string error;
    pid_t pid = 0;        // the program's process
    int stdoutFd = -1;    // its standard output, when asked for
    bool exited = false;  // it ended within the wait
    int status = 0;       // its exit status then
};

// One record on the channel from the intermediate child and the program to the caller.
struct SpawnNote {
    char kind;  // 'P' the program's pid, 'S' its exit status, 'E' the errno of a failed exec
    int value;
};

// Runs argv detached: a grandchild in its own session, reaped by the system, so nothing waits for
// it and no zombie stays. With `waitMs`, the intermediate child waits that long for it to end and
// reports how it ended; with `pipeStdout`, the caller reads what it writes.
Spawned Spawn(const std::vector<std::string>& args, int waitMs = 0, bool pipeStdout = false) {
    Spawned result;
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int notes[2];
    int out[2] = {-1, -1};
    if (pipe2(notes, O_CLOEXEC) != 0 || (pipeStdout && pipe2(out, O_CLOEXEC) != 0)) {
        result.error = std::string("pipe: ") + std::strerror(errno);
        return result;
    }
    const auto send = [&](char kind, int value) {
        const SpawnNote note{kind, value};
        (void)!write(notes[1], &note, sizeof note);
    };
    pid_t child = fork();
    if (child < 0) {
        result.error = std::string("fork: ") + std::strerror(errno);
        for (int fd : {notes[0], notes[1], out[0], out[1]}) if (fd >= 0) close(fd);
        return result;
    }
    if (child == 0) {
        close(notes[0]);
        setsid();
        pid_t grandchild = fork();
        if (grandchild == 0) {
            int devnull = open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                dup2(devnull, 0);
                dup2(pipeStdout ? out[1] : devnull, 1);
                dup2(devnull, 2);
            }
            execvp(argv[0], argv.data());
            send('E', errno);
            _exit(127);
        }
        if (grandchild < 0) _exit(1);
        send('P', grandchild);
        for (int waited = 0; waitMs > 0 && waited <= waitMs; waited += 20) {
            int status = 0;
            if (waitpid(grandchild, &status, WNOHANG) == grandchild) {
                send('S', WIFEXITED(status) ? WEXITSTATUS(status) : 128);
                break;
            }
            usleep(20000);
        }
        _exit(0);
    }
    close(notes[1]);
    if (out[1] >= 0) close(out[1]);
    int status = 0;
    waitpid(child, &status, 0);
    int execError = 0;
    SpawnNote note{};
    while (read(notes[0], &note, sizeof note) == static_cast<ssize_t>(sizeof note)) {
        if (note.kind == 'P') result.pid = note.value;
        if (note.kind == 'E') execError = note.value;
        if (note.kind == 'S') result.exited = true, result.status = note.value;
    }
    close(notes[0]);
    if (execError != 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || result.pid == 0) {
        result.error = execError != 0 ? "cannot run " + args[0] + ": " + std::strerror(execError)
                                      : "cannot start " + args[0];
        if (out[0] >= 0) close(out[0]);
        return result;
    }
    result.ok = true;
    result.stdoutFd = out[0];
    return result;
}

bool SpawnDetached(const std::vector<std::string>& args, std::string* error) {
    const Spawned spawned = Spawn(args);
    if (!spawned.ok && error) *error = spawned.error;
    return spawned.ok;
}

// The first line a program writes, waiting at most `waitMs`; "" when none came.
std::string FirstLine(int fd, int waitMs) {
    std::string line;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    while (line.find('\n') == std::string::npos && line.size() < 4096) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) return "";
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[512];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return "";
        line.append(buffer, static_cast<size_t>(n));
    }
    return line.substr(0, line.find('\n'));
}

}  // namespace

std::string ContentTypeFor(const fs::path& file) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html"},
        {".js", "text/javascript"},
        {".mjs", "text/javascript"},
        {".wasm", "application/wasm"},
        {".swf", "application/x-shockwave-flash"},
        {".xml", "text/xml"},
        {".json", "application/json"},
        {".map", "application/json"},
        {".css", "text/css"},
        {".txt", "text/plain"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".png", "image/png"},
        {".gif", "image/gif"},
        {".mp3", "audio/mpeg"},
        {".wav", "audio/wav"},
        {".flv", "video/x-flv"},
        {".mp4", "video/mp4"},
        {".mpg", "video/mpeg"},
        {".mpeg", "video/mpeg"},
        {".avi", "video/x-msvideo"},
        {".wmv", "video/x-ms-wmv"},
        {".asf", "video/x-ms-asf"},
        {".mov", "video/quicktime"},
    };
    const std::string ext = Lower(file.extension().string());
    for (const auto& [e, type] : kTypes) {
        if (ext == e) return type;
    }
    return "application/octet-stream";
}

std::optional<fs::path> ResolveRequestPath(const fs::path& root, const std::string& requestPath) {
    if (requestPath.empty() || requestPath[0] != '/' || requestPath.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    std::string rel = requestPath.substr(1);
    if (rel.empty()) rel = "index.html";
    // Every segment must be a plain name: no "..", no ".", no backslash tricks, no empty segments.
    size_t start = 0;
    while (start <= rel.size()) {
        size_t end = rel.find('/', start);
        if (end == std::string::npos) end = rel.size();
        std::string segment = rel.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == ".." || segment.find('\\') != std::string::npos) {
            return std::nullopt;
        }
        start = end + 1;
    }
    std::error_code ec;
    const fs::path base = fs::canonical(root, ec);
    if (ec) return std::nullopt;
    const fs::path full = fs::canonical(base / fs::path(rel), ec);
    if (ec) return std::nullopt;
    // Symbolic links may point anywhere: the resolved file must still lie below the folder.
    auto [rootEnd, fullIt] = std::mismatch(base.begin(), base.end(), full.begin(), full.end());
    if (rootEnd != base.end() || fullIt == full.end()) return std::nullopt;
    if (!fs::is_regular_file(full, ec)) return std::nullopt;
    return full;
}

std::string UrlPathEscape(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

ServedFiles::ServedFiles(fs::path root) : root_(std::move(root)) {}

namespace {
// A folder's path with its links resolved and no trailing separator.
fs::path PlainFolder(const fs::path& folder, std::error_code& ec) {
    fs::path plain = fs::weakly_canonical(folder, ec);
    if (!plain.has_filename() && plain != plain.root_path()) plain = plain.parent_path();
    return plain;
}
}  // namespace

std::optional<std::string> ServedFiles::UrlFor(const fs::path& file) {
    std::error_code ec;
    const fs::path full = fs::absolute(file, ec).lexically_normal();
    if (ec || !full.has_filename()) return std::nullopt;
    const std::string name = full.filename().string();
    const fs::path folder = PlainFolder(full.parent_path(), ec);
    if (ec) return std::nullopt;
    const fs::path root = PlainFolder(root_, ec);
    if (!ec) {
        auto [rootEnd, folderIt] = std::mismatch(root.begin(), root.end(), folder.begin(), folder.end());
        if (rootEnd == root.end()) {
            std::string url;
            for (; folderIt != folder.end(); ++folderIt) url += UrlPathEscape(folderIt->string()) + "/";
            return url + UrlPathEscape(name);
        }
    }
    const bool whole = fs::is_regular_file(folder / "slides.xml", ec);
    const Alias wanted{folder, whole ? std::string() : name};
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    while (n < aliases_.size() && (aliases_[n].folder != wanted.folder || aliases_[n].name != wanted.name)) ++n;
    if (n == aliases_.size()) aliases_.push_back(wanted);
    return "/~" + std::to_string(n + 1) + "/" + UrlPathEscape(name);
}

std::optional<fs::path> ServedFiles::Resolve(const std::string& requestPath) const {
    if (requestPath.rfind("/~", 0) != 0) return ResolveRequestPath(root_, requestPath);
    const size_t slash = requestPath.find('/', 2);
    const std::string number = requestPath.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
    if (slash == std::string::npos || number.empty() || number.size() > 6 || number[0] == '0' ||
        number.find_first_not_of("0123456789") != std::string::npos) {
        return ResolveRequestPath(root_, requestPath);
    }
    const size_t n = std::stoul(number);
    const std::string rest = requestPath.substr(slash);
    Alias alias;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (n > aliases_.size()) return std::nullopt;
        alias = aliases_[n - 1];
    }
    if (!alias.name.empty() && rest != "/" + alias.name) return std::nullopt;
    return ResolveRequestPath(alias.folder, rest);
}

bool IsOwnHost(const std::string& host, int port) {
    const std::string suffix = ":" + std::to_string(port);
    const std::string name = Lower(host);
    return name == "127.0.0.1" + suffix || name == "localhost" + suffix;
}

ByteRange ParseByteRange(const std::string& header, uint64_t size) {
    ByteRange whole;
    const std::string prefix = "bytes=";
    if (header.compare(0, prefix.size(), prefix) != 0) return whole;
    const std::string asked = header.substr(prefix.size());
    const size_t dash = asked.find('-');
    if (dash == std::string::npos || asked.find(',') != std::string::npos) return whole;
    // Digits only; a number too large for 64 bits saturates, which is past the end of any file.
    auto number = [](const std::string& text, uint64_t& value) {
        if (text.empty()) return false;
        value = 0;
        for (char c : text) {
            if (c < '0' || c > '9') return false;
            const uint64_t digit = static_cast<uint64_t>(c - '0');
            value = value > (UINT64_MAX - digit) / 10 ? UINT64_MAX : value * 10 + digit;
        }
        return true;
    };
    const std::string from = asked.substr(0, dash);
    const std::string to = asked.substr(dash + 1);
    uint64_t first = 0;
    uint64_t last = 0;
    ByteRange range;
    range.kind = ByteRange::Kind::Part;
    if (from.empty()) {
        if (!number(to, last)) return whole;
        if (last == 0 || size == 0) return {ByteRange::Kind::Unsatisfiable, 0, 0};
        range.first = last >= size ? 0 : size - last;
        range.last = size - 1;
        return range;
    }
    if (!number(from, first)) return whole;
    if (to.empty()) {
        last = UINT64_MAX;
    } else if (!number(to, last) || last < first) {
        return whole;
    }
    if (first >= size) return {ByteRange::Kind::Unsatisfiable, 0, 0};
    range.first = first;
    range.last = std::min(last, size - 1);
    return range;
}

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> UrlUnescape(std::string_view raw) {
    std::string path;
    path.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '%') {
            path += raw[i];
            continue;
        }
        if (i + 2 >= raw.size()) return std::nullopt;
        const int high = HexValue(raw[i + 1]);
        const int low = HexValue(raw[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return path;
}

namespace {

// The path of a request target with its %XX escapes decoded and the query left off.
std::optional<std::string> DecodeTargetPath(std::string_view target) {
    return UrlUnescape(target.substr(0, target.find('?')));
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

const std::string* RequestHead::Field(std::string_view name) const {
    for (const auto& [n, v] : fields) {
        if (n == name) return &v;
    }
    return nullptr;
}

std::optional<RequestHead> ReadRequestHead(std::string_view head) {
    RequestHead req;
    size_t lineEnd = head.find("\r\n");
    const std::string_view first = head.substr(0, lineEnd);
    const size_t sp1 = first.find(' ');
    const size_t sp2 = first.rfind(' ');
    if (sp1 == std::string_view::npos || sp2 == sp1) return std::nullopt;
    req.method = first.substr(0, sp1);
    req.version = first.substr(sp2 + 1);
    if (req.version != "HTTP/1.1" && req.version != "HTTP/1.0") return std::nullopt;
    std::optional<std::string> path = DecodeTargetPath(first.substr(sp1 + 1, sp2 - sp1 - 1));
    if (!path) return std::nullopt;
    req.path = std::move(*path);
    size_t start = lineEnd == std::string_view::npos ? head.size() : lineEnd + 2;
    while (start < head.size()) {
        lineEnd = head.find("\r\n", start);
        if (lineEnd == std::string_view::npos) lineEnd = head.size();
        const std::string_view line = head.substr(start, lineEnd - start);
        start = lineEnd + 2;
        if (line.empty()) break;
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) return std::nullopt;
        req.fields.emplace_back(Lower(std::string(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
    }
    return req;
}

namespace {

using Clock = std::chrono::steady_clock;

const size_t kMaxRequestHead = 16 * 1024;
const int kMaxRequestsPerConnection = 200;

struct Connection {
    int fd = -1;
    std::string pending;  // bytes read past the request being answered
    Clock::time_point deadline;
    int served = 0;
    // The response on its way out: bytes not yet sent, then `left` bytes of `file` from `offset`.
    std::string out;
    int file = -1;
    uint64_t offset = 0;
    uint64_t left = 0;
    bool closeAfter = false;  // the response ends the connection
    bool Sending() const { return !out.empty() || left > 0; }
};

void CloseConnection(Connection& c) {
    if (c.fd >= 0) close(c.fd);
    if (c.file >= 0) close(c.file);
    c.fd = c.file = -1;
    c.out.clear();
    c.left = 0;
}

enum class Flushed { Done, Blocked, Failed };

// Sends what the response still holds without waiting for the client, at most `budget` bytes of
// it: Blocked when the client is not taking more now (or the budget is spent).
Flushed Flush(Connection& c, uint64_t budget) {
    for (;;) {
        if (c.out.empty() && c.left > 0) {
            if (budget == 0) return Flushed::Blocked;
            std::string chunk(static_cast<size_t>(std::min<uint64_t>({c.left, budget, uint64_t{64 * 1024}})), '\0');
            const ssize_t n = pread(c.file, chunk.data(), chunk.size(), static_cast<off_t>(c.offset));
            if (n < 0 && errno == EINTR) continue;
            // A file cut short while it is sent: the promised length cannot be kept.
            if (n <= 0) return Flushed::Failed;
            chunk.resize(static_cast<size_t>(n));
            c.out = std::move(chunk);
            c.offset += static_cast<uint64_t>(n);
            c.left -= static_cast<uint64_t>(n);
            budget -= static_cast<uint64_t>(n);
        }
        if (c.out.empty()) break;
        const ssize_t n = send(c.fd, c.out.data(), c.out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            c.out.erase(0, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Flushed::Blocked;
        return Flushed::Failed;
    }
    if (c.file >= 0) close(c.file);
    c.file = -1;
    return Flushed::Done;
}

int MillisecondsUntil(Clock::time_point t) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
    return static_cast<int>(std::clamp<int64_t>(left, 0, 60000));
}

const char* ReasonFor(int status) {
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 416: return "Range Not Satisfiable";
    case 431: return "Request Header Fields Too Large";
    default: return "Error";
    }
}

}  // namespace

struct PresentationServer::Impl {
    fs::path folder;
    std::unique_ptr<ServedFiles> files;
    ServerLimits limits;
    int listenFd = -1;
    int wake[2] = {-1, -1};
    std::thread thread;
    int port = 0;
    std::atomic<bool> running{false};
    std::atomic<bool> stopping{false};
    std::atomic<int64_t> lastRequestMs{0};

    std::mutex mutex;
    std::condition_variable workersDone;
    int activeWorkers = 0;
    std::vector<int> busyFds;                 // connections a worker is answering
    std::vector<Connection> handedBack;       // kept-alive connections waiting for their next request

    static int64_t NowMs() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
    }

    void Wake() {
        const char c = 1;
        (void)!write(wake[1], &c, 1);
    }

    // The accepting loop gathers every request here, a little at a time, so a slow or silent client
    // costs no worker; a worker gets a connection only once its request head is complete.
    void Loop() {
        std::vector<Connection> waiting;
        std::vector<pollfd> fds;
        while (!stopping) {
            {
                std::lock_guard<std::mutex> lock(mutex);
                for (Connection& c : handedBack) waiting.push_back(std::move(c));
                handedBack.clear();
            }
            // Complete requests go to the workers, oldest first, as far as there are workers.
            for (Connection& c : waiting) {
                if (c.fd >= 0 && !c.Sending() && HasRequest(c) && !StartWorker(c)) break;
            }
            const Clock::time_point now = Clock::now();
            for (Connection& c : waiting) {
                if (c.fd >= 0 && c.deadline <= now) CloseConnection(c);
            }
            std::erase_if(waiting, [](const Connection& c) { return c.fd < 0; });

            fds.clear();
            fds.push_back({wake[0], POLLIN, 0});
            fds.push_back({listenFd, POLLIN, 0});
            Clock::time_point next = now + std::chrono::seconds(1);
            for (const Connection& c : waiting) {
                // A response on its way waits for the client to take it; a complete request waiting
                // for a worker is not read further.
                const short events = c.Sending() ? POLLOUT : HasRequest(c) ? 0 : POLLIN;
                fds.push_back({c.fd, events, 0});
                next = std::min(next, c.deadline);
            }
            if (poll(fds.data(), fds.size(), MillisecondsUntil(next) + 1) < 0 && errno != EINTR) break;
            if (fds[0].revents & POLLIN) {
                char drain[64];
                while (read(wake[0], drain, sizeof drain) > 0) {
                }
            }
            if (stopping) break;
            for (size_t i = 0; i < waiting.size(); ++i) {
                if (fds[i + 2].revents == 0) continue;
                if (waiting[i].Sending())
                    Send(waiting[i]);
                else
                    Gather(waiting[i]);
            }
            std::erase_if(waiting, [](const Connection& c) { return c.fd < 0; });
            if (fds[1].revents & POLLIN) Accept(waiting);
        }
        for (Connection& c : waiting) CloseConnection(c);
    }

    // Goes on with a response the client is ready for; a fair share at a time, so that one large
    // file does not hold up the others. A client that takes nothing for the stall time is let go.
    void Send(Connection& c) {
        switch (Flush(c, 1u << 20)) {
        case Flushed::Failed:
            CloseConnection(c);
            return;
        case Flushed::Blocked:
            c.deadline = Clock::now() + limits.stallTime;
            return;
        case Flushed::Done:
            if (c.closeAfter) {
                CloseConnection(c);
                return;
            }
            c.deadline = Clock::now() + (c.pending.empty() ? limits.idleTime : limits.requestTime);
            return;
        }
    }

    static bool HasRequest(const Connection& c) {
        return c.pending.find("\r\n\r\n") != std::string::npos || c.pending.size() > kMaxRequestHead;
    }

    // Reads what the client has sent so far; closes the connection when it went away.
    void Gather(Connection& c) {
        char chunk[4096];
        const ssize_t n = recv(c.fd, chunk, sizeof chunk, 0);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
        if (n <= 0) {
            CloseConnection(c);
            return;
        }
        // The first bytes of a request on a kept-alive connection start its time.
        if (c.pending.empty() && c.served > 0) c.deadline = Clock::now() + limits.requestTime;
        c.pending.append(chunk, static_cast<size_t>(n));
    }

    void Accept(std::vector<Connection>& waiting) {
        for (int i = 0; i < 64; ++i) {
            const int fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                // Out of descriptors: the longest-waiting connection makes room for the newer ones.
                if (errno == EMFILE || errno == ENFILE) {
                    if (!waiting.empty()) {
                        CloseConnection(waiting.front());
                        waiting.erase(waiting.begin());
                        continue;
                    }
                    // Nothing to give up: wait a little rather than spin on the ready listener.
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
                return;
            }
            if (static_cast<int>(waiting.size()) >= limits.connections) {
                CloseConnection(waiting.front());
                waiting.erase(waiting.begin());
            }
            Connection c;
            c.fd = fd;
            c.deadline = Clock::now() + limits.requestTime;
            waiting.push_back(std::move(c));
        }
    }

    // Hands a connection with a complete request to a worker thread; false when none is free.
    bool StartWorker(Connection& c) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (activeWorkers >= limits.workers) return false;
            ++activeWorkers;
            busyFds.push_back(c.fd);
        }
        try {
            std::thread([this, taken = std::move(c)]() mutable { Work(std::move(taken)); }).detach();
        } catch (const std::system_error&) {
            std::lock_guard<std::mutex> lock(mutex);
            std::erase(busyFds, c.fd);
            --activeWorkers;
            CloseConnection(c);
            return false;
        }
        c.fd = -1;
        return true;
    }

    // The worker's last touch of the server: everything under the lock, so that Stop, which waits for
    // the last worker, cannot free the server under it.
    void Release(Connection& c, bool keep) {
        std::lock_guard<std::mutex> lock(mutex);
        std::erase(busyFds, c.fd);
        if (keep && !stopping) {
            handedBack.push_back(std::move(c));
            c.fd = -1;
            const char byte = 1;
            (void)!write(wake[1], &byte, 1);
        } else {
            CloseConnection(c);
        }
        --activeWorkers;
        workersDone.notify_all();
    }

    // Answers the complete requests the connection holds, then hands it back to wait or closes it.
    // A worker never waits for a client to read: what the client does not take at once is left to
    // the accepting loop, so clients that never read cannot hold the workers.
    void Work(Connection c) {
        bool keep = true;
        while (keep && !stopping && HasRequest(c)) {
            const size_t end = c.pending.find("\r\n\r\n");
            if (end == std::string::npos || end + 4 > kMaxRequestHead) {
                keep = Answer(c, 431, false);
            } else {
                const std::string head = c.pending.substr(0, end + 2);
                c.pending.erase(0, end + 4);
                keep = Serve(c, head) && ++c.served < kMaxRequestsPerConnection;
            }
            const Flushed sent = Flush(c, UINT64_MAX);
            if (sent == Flushed::Failed) {
                keep = false;
                break;
            }
            if (sent == Flushed::Blocked) {
                c.closeAfter = !keep;
                c.deadline = Clock::now() + limits.stallTime;
                Release(c, !stopping);
                return;
            }
        }
        c.deadline = Clock::now() + (c.pending.empty() ? limits.idleTime : limits.requestTime);
        Release(c, keep && !stopping);
    }

    // Queues a short answer of its own; true when the connection may carry another request.
    bool Answer(Connection& c, int status, bool keepAlive, const std::string& extraHeaders = "") {
        const std::string body = std::string(ReasonFor(status)) + "\n";
        c.out += "HTTP/1.1 " + std::to_string(status) + " " + ReasonFor(status) + "\r\n" +
                 "Content-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" +
                 extraHeaders + (keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n") + "\r\n" +
                 body;
        return keepAlive;
    }

    // Queues the answer to one request; true when the connection may carry another.
    bool Serve(Connection& c, const std::string& head) {
        const std::optional<RequestHead> parsed = ReadRequestHead(head);
        if (!parsed) return Answer(c, 400, false);
        const RequestHead& req = *parsed;
        const std::string* connection = req.Field("connection");
        bool keepAlive = req.version == "HTTP/1.1";
        if (connection && Lower(*connection) == "close") keepAlive = false;
        if (connection && Lower(*connection) == "keep-alive") keepAlive = true;
        // Two Host fields leave open which one names the server; a proxy may have read the other.
        if (std::count_if(req.fields.begin(), req.fields.end(), [](const auto& f) { return f.first == "host"; }) > 1)
            return Answer(c, 400, false);
        const std::string* host = req.Field("host");
        if (!host || !IsOwnHost(*host, port)) return Answer(c, 403, false);
        // A body is never expected; one that came could not be told from the next request.
        const std::string* length = req.Field("content-length");
        if (req.Field("transfer-encoding") || (length && *length != "0")) return Answer(c, 400, false);
        if (req.method != "GET" && req.method != "HEAD") {
            return Answer(c, 405, keepAlive, "Allow: GET, HEAD\r\n");
        }
        lastRequestMs = NowMs();
        const std::optional<fs::path> file = files->Resolve(req.path);
        if (!file) return Answer(c, 404, keepAlive);
        const int in = open(file->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        struct stat st {};
        if (in < 0 || fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
            if (in >= 0) close(in);
            return Answer(c, 404, keepAlive);
        }
        const uint64_t size = static_cast<uint64_t>(st.st_size);
        const std::string* rangeHeader = req.Field("range");
        const ByteRange range = rangeHeader ? ParseByteRange(*rangeHeader, size) : ByteRange{};
        if (range.kind == ByteRange::Kind::Unsatisfiable) {
            close(in);
            return Answer(c, 416, keepAlive, "Content-Range: bytes */" + std::to_string(size) + "\r\n");
        }
        const bool part = range.kind == ByteRange::Kind::Part;
        const uint64_t first = part ? range.first : 0;
        const uint64_t count = part ? range.last - range.first + 1 : size;
        std::string out = part ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n";
        out += "Content-Type: " + ContentTypeFor(*file) + "\r\nContent-Length: " + std::to_string(count) + "\r\n";
        if (part) {
            out += "Content-Range: bytes " + std::to_string(range.first) + "-" + std::to_string(range.last) + "/" +
                   std::to_string(size) + "\r\n";
        }
        out += "Accept-Ranges: bytes\r\nCache-Control: no-cache\r\n";
        out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
        c.out += out;
        if (req.method == "GET" && count > 0) {
            c.file = in;
            c.offset = first;
            c.left = count;
        } else {
            close(in);
        }
        return keepAlive;
    }
};

PresentationServer::PresentationServer(fs::path folder, ServerLimits limits) : impl_(std::make_unique<Impl>()) {
    impl_->folder = std::move(folder);
    impl_->files = std::make_unique<ServedFiles>(impl_->folder);
    impl_->limits = limits;
    impl_->limits.workers = std::max(1, impl_->limits.workers);
    impl_->limits.connections = std::max(1, impl_->limits.connections);
}

PresentationServer::~PresentationServer() { Stop(); }

void PresentationServer::Start(int port) {
    if (impl_->running) return;
    std::error_code ec;
    if (!fs::is_directory(impl_->folder, ec)) {
        throw std::runtime_error("not a folder: " + impl_->folder.string());
    }
    if (port < 0 || port > 65535) throw std::runtime_error("port out of range: " + std::to_string(port));
    Impl* impl = impl_.get();
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) throw std::runtime_error(std::string("cannot open a socket: ") + std::strerror(errno));
    // SO_REUSEADDR only, never SO_REUSEPORT: another process must not share the port.
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 128) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(fd);
        throw std::runtime_error(port == 0 ? std::string("cannot listen on 127.0.0.1")
                                           : "cannot listen on 127.0.0.1:" + std::to_string(port));
    }
    if (pipe2(impl->wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        close(fd);
        throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
    }
    impl->listenFd = fd;
    impl->port = ntohs(addr.sin_port);
    impl->stopping = false;
    impl->lastRequestMs = Impl::NowMs();
    impl->running = true;
    impl->thread = std::thread([impl] {
        impl->Loop();
        impl->running = false;
    });
}

void PresentationServer::Stop() {
    if (!impl_ || impl_->listenFd < 0) return;
    Impl* impl = impl_.get();
    impl->stopping = true;
    impl->Wake();
    if (impl->thread.joinable()) impl->thread.join();
    {
        // Workers wake from their waits when their connections are shut down.
        std::unique_lock<std::mutex> lock(impl->mutex);
        for (int fd : impl->busyFds) shutdown(fd, SHUT_RDWR);
        impl->workersDone.wait(lock, [impl] { return impl->activeWorkers == 0; });
        for (Connection& c : impl->handedBack) CloseConnection(c);
        impl->handedBack.clear();
    }
    close(impl->listenFd);
    close(impl->wake[0]);
    close(impl->wake[1]);
    impl->listenFd = -1;
    impl->running = false;
}

bool PresentationServer::IsRunning() const { return impl_->running; }

int PresentationServer::Port() const { return impl_->port; }

std::string PresentationServer::Url() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + "/index.html";
}

double PresentationServer::SecondsSinceLastRequest() const {
    return static_cast<double>(Impl::NowMs() - impl_->lastRequestMs) / 1000.0;
}

ServedFiles& PresentationServer::Files() { return *impl_->files; }

void SetBrowserOpener(std::function<bool(const std::string&)> opener) {
    std::lock_guard<std::mutex> lock(g_openerMutex);
    g_opener = std::move(opener);
}

bool OpenInBrowser(const std::string& url) {
    std::function<bool(const std::string&)> opener;
    {
        std::lock_guard<std::mutex> lock(g_openerMutex);
        opener = g_opener;
    }
    if (opener) return opener(url);
    // The opener's exit status says whether it found a browser: it fails at once when there is
    // none. One still running after a while has started a browser that stays in front of it.
    const Spawned spawned = Spawn({"xdg-open", url}, 3000);
    return spawned.ok && (!spawned.exited || spawned.status == 0);
}

bool LaunchPresentationPlayer(const fs::path& executable, const fs::path& folder, std::string* error) {
    std::error_code ec;
    if (!fs::is_regular_file(executable, ec)) {
        if (error) *error = "no executable player at " + executable.string();
        return false;
    }
    if (!fs::is_directory(folder, ec)) {
        if (error) *error = "not a folder: " + folder.string();
        return false;
    }
    return SpawnDetached({executable.string(), "--", folder.string()}, error);
}

PlayResult PlayFinishedPresentation(const std::filesystem::path& target, const std::filesystem::path& programFolder) {
    PlayResult result;
    // Browsers load the player only over http, so the executable player serves the folder. It
    // tells its address, and the browser is started here, so that a missing one can be told.
    const fs::path player = target.filename() == "TaveloPresentation" ? target : programFolder / "TaveloPresentation";
    const fs::path folder = target.parent_path();
    std::error_code ec;
    if (!fs::is_regular_file(player, ec)) {
        result.error = "no executable player at " + player.string();
        return result;
    }
    if (!fs::is_directory(folder, ec)) {
        result.error = "not a folder: " + folder.string();
        return result;
    }
    // Time enough to open the address by hand when no browser comes.
    Spawned spawned = Spawn({player.string(), "--no-open", "--idle-exit", "600", "--", folder.string()}, 0, true);
    if (!spawned.ok) {
        result.error = spawned.error;
        return result;
    }
    result.pid = spawned.pid;
    result.url = FirstLine(spawned.stdoutFd, 20000);
    close(spawned.stdoutFd);
    if (result.url.rfind("http://", 0) != 0) {
        result.error = "the player " + player.string() + " did not start serving " + folder.string();
        result.url.clear();
        return result;
    }
    result.started = true;
    result.browserOpened = OpenInBrowser(result.url);
    return result;
}

}  // namespace tavelo::player
