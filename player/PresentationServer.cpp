#include "player/PresentationServer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include <httplib.h>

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

// Runs argv detached: a grandchild in its own session, so nothing waits for it and no zombie stays.
bool SpawnDetached(const std::vector<std::string>& args, std::string* error) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        if (error) *error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    pid_t child = fork();
    if (child < 0) {
        if (error) *error = std::string("fork: ") + std::strerror(errno);
        close(pipeFds[0]);
        close(pipeFds[1]);
        return false;
    }
    if (child == 0) {
        close(pipeFds[0]);
        setsid();
        pid_t grandchild = fork();
        if (grandchild != 0) _exit(grandchild < 0 ? 1 : 0);
        int devnull = open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        execvp(argv[0], argv.data());
        int err = errno;
        (void)!write(pipeFds[1], &err, sizeof err);
        _exit(127);
    }
    close(pipeFds[1]);
    int status = 0;
    waitpid(child, &status, 0);
    int err = 0;
    ssize_t n = read(pipeFds[0], &err, sizeof err);
    close(pipeFds[0]);
    if (n == static_cast<ssize_t>(sizeof err)) {
        if (error) *error = "cannot run " + args[0] + ": " + std::strerror(err);
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (error) *error = "cannot start " + args[0];
        return false;
    }
    return true;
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

struct PresentationServer::Impl {
    fs::path folder;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::atomic<bool> running{false};
    std::atomic<int64_t> lastRequestMs{0};

    static int64_t NowMs() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    void Serve(const httplib::Request& req, httplib::Response& res) {
        lastRequestMs = NowMs();
        std::optional<fs::path> file = ResolveRequestPath(folder, req.path);
        if (!file) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        std::error_code ec;
        const uintmax_t size = fs::file_size(*file, ec);
        auto in = std::make_shared<std::ifstream>(*file, std::ios::binary);
        if (ec || !*in) {
            res.status = 404;
            res.set_content("not found", "text/plain");
            return;
        }
        res.set_header("Cache-Control", "no-cache");
        res.set_content_provider(
            static_cast<size_t>(size), ContentTypeFor(*file),
            [in](size_t offset, size_t length, httplib::DataSink& sink) {
                std::vector<char> buffer(std::min<size_t>(length, 64 * 1024));
                in->seekg(static_cast<std::streamoff>(offset));
                in->read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
                std::streamsize got = in->gcount();
                if (got <= 0) return false;
                return sink.write(buffer.data(), static_cast<size_t>(got));
            });
    }
};

PresentationServer::PresentationServer(fs::path folder) : impl_(std::make_unique<Impl>()) {
    impl_->folder = std::move(folder);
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
    impl->server.Get(".*", [impl](const httplib::Request& req, httplib::Response& res) { impl->Serve(req, res); });
    impl->server.set_keep_alive_timeout(2);
    // Not the library's default (which adds SO_REUSEPORT): another process must not share the port.
    impl->server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const void*>(&yes), sizeof yes);
    });
    if (port == 0) {
        impl->port = impl->server.bind_to_any_port("127.0.0.1");
        if (impl->port <= 0) throw std::runtime_error("cannot listen on 127.0.0.1");
    } else {
        if (!impl->server.bind_to_port("127.0.0.1", port)) {
            throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(port));
        }
        impl->port = port;
    }
    impl->lastRequestMs = Impl::NowMs();
    impl->running = true;
    impl->thread = std::thread([impl] {
        impl->server.listen_after_bind();
        impl->running = false;
    });
    // A stop before the loop runs would be lost: return once it serves.
    for (int i = 0; i < 500 && !impl->server.is_running() && impl->running; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void PresentationServer::Stop() {
    if (!impl_) return;
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
    impl_->running = false;
}

bool PresentationServer::IsRunning() const { return impl_->running; }

int PresentationServer::Port() const { return impl_->port; }

std::string PresentationServer::Url() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + "/index.html";
}

double PresentationServer::SecondsSinceLastRequest() const {
    return static_cast<double>(Impl::NowMs() - impl_->lastRequestMs) / 1000.0;
}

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
    return SpawnDetached({"xdg-open", url}, nullptr);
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

}  // namespace tavelo::player
