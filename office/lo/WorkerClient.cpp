#include "WorkerClient.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tavelo::office::lo {

namespace fs = std::filesystem;

namespace {

WorkerReply failed(std::string kind, std::string error) {
    WorkerReply r;
    r.kind = std::move(kind);
    r.error = std::move(error);
    return r;
}

// Writing to a worker that has died must fail the call, not end our process with SIGPIPE: the
// signal is blocked in this thread for the write and a pending one is taken away afterwards.
bool writeAll(int fd, const std::string& bytes) {
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    bool ok = true;
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (!ok && !sigismember(&previous, SIGPIPE)) {
        timespec zero{0, 0};
        while (sigtimedwait(&pipeSignal, nullptr, &zero) == SIGPIPE) {
        }
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return ok;
}

using Clock = std::chrono::steady_clock;

// Reads exactly len bytes before the deadline: 1 done, 0 timed out, -1 closed or failed.
int readUntil(int fd, char* buf, std::size_t len, Clock::time_point deadline) {
    std::size_t done = 0;
    while (done < len) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return 0;
        pollfd p{fd, POLLIN, 0};
        int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000)));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        if (r == 0) continue;
        ssize_t n = ::read(fd, buf + done, len - done);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n <= 0) return -1;
        done += static_cast<std::size_t>(n);
    }
    return 1;
}

std::string logTail(const std::string& profile) {
    std::ifstream in(profile + "worker.log", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (all.size() > 400) all = all.substr(all.size() - 400);
    return all;
}

// Profiles left by a process that was killed (its worker dies with it, but cannot clean up):
// each names its owner's pid, and a folder whose owner is gone is removed.
void removeStaleProfiles(const std::string& base) {
    std::error_code ec;
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& dir = it->path();
        if (dir.filename().string().rfind("tavelo-office-", 0) != 0) continue;
        struct stat st {};
        if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
        std::ifstream in(dir / "owner");
        long owner = 0;
        if (!(in >> owner) || owner <= 0) continue;
        if (::kill(static_cast<pid_t>(owner), 0) == 0 || errno != ESRCH) continue;
        std::error_code rm;
        fs::remove_all(dir, rm);
    }
}

// Waits up to timeoutMs for the child to end and reaps it: its pid with its status, 0 while it
// still runs, -1 when it cannot be waited for. Its end wakes the wait at once where the system
// gives processes descriptors, else the wait looks every 10 ms.
pid_t reapWithin(pid_t pid, int timeoutMs, int& status) {
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    pid_t r = 0;
    for (;;) {
        r = ::waitpid(pid, &status, WNOHANG);
        if (r < 0 && errno == EINTR) continue;
        if (r != 0) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        if (pidfd >= 0) {
            pollfd p{pidfd, POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(left));
        } else {
            ::usleep(static_cast<useconds_t>(std::min<long long>(left, 10) * 1000));
        }
    }
    if (pidfd >= 0) ::close(pidfd);
    return r;
}

}  // namespace

std::string describeEnd(int status) {
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    if (WIFEXITED(status)) return "exit status " + std::to_string(WEXITSTATUS(status));
    return "status " + std::to_string(status);
}

std::string describeLimit(int timeoutMs) {
    if (timeoutMs % 1000 == 0) return std::to_string(timeoutMs / 1000) + " s";
    return std::to_string(timeoutMs) + " ms";
}

std::string defaultWorkerProgram() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return (ec ? fs::path(".") : exe.parent_path()) / "tavelo-office-worker";
}

unsigned long workerMemoryLimitMb() {
    // TAVELO_OFFICE_MEMORY_MB: digits only, 0 for no limit.
    const char* given = std::getenv("TAVELO_OFFICE_MEMORY_MB");
    if (given && *given && std::strlen(given) < 8 && std::strspn(given, "0123456789") == std::strlen(given))
        return std::strtoul(given, nullptr, 10);
    return kDefaultWorkerMemoryMb;
}

WorkerClient::WorkerClient(std::string workerProgram)
    : program_(workerProgram.empty() ? defaultWorkerProgram() : std::move(workerProgram)),
      memoryMb_(workerMemoryLimitMb()) {}

WorkerClient::~WorkerClient() { stop(); }

WorkerReply WorkerClient::start(int timeoutMs) {
    stop();
    if (::access(program_.c_str(), X_OK) != 0) return failed("start", "the office worker is missing: " + program_);

    // A private profile per worker: two conversions at once never share one.
    std::string base = fs::temp_directory_path().string();
    std::string tmpl = base + "/tavelo-office-XXXXXX";
    if (!::mkdtemp(tmpl.data())) return failed("start", std::string("cannot make a profile folder: ") + std::strerror(errno));
    profile_ = tmpl + "/";
    {
        std::ofstream owner(profile_ + "owner");
        owner << ::getpid() << "\n";
    }
    removeStaleProfiles(base);
    std::error_code ec;
    fs::create_directories(profile_ + "user", ec);
    fs::path seed = fs::path(program_).parent_path() / "office-profile.xcu";
    if (fs::exists(seed, ec)) fs::copy_file(seed, profile_ + "user/registrymodifications.xcu", ec);

    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return failed("start", "cannot make a pipe");
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return failed("start", "cannot make a pipe");
    }
    std::string log = profile_ + "worker.log";
    std::string parent = std::to_string(::getpid());
    std::string profileArg = profile_.substr(0, profile_.size() - 1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string memory = std::to_string(memoryMb_);
    const char* argv[] = {program_.c_str(), "--profile", profileArg.c_str(), "--parent", parent.c_str(),
                          "--memory", memory.c_str(), nullptr};
    // The office's temporary files go into the profile too, so that they go with it: the worker
    // ends with _exit, which leaves the office's own clean-up undone.
    fs::create_directories(profile_ + "tmp", ec);
    std::vector<std::string> env;
    std::string tunables = "GLIBC_TUNABLES=";
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "TMPDIR=", 7) == 0) continue;
        if (std::strncmp(*e, "GLIBC_TUNABLES=", 15) == 0) tunables = *e;
        else env.emplace_back(*e);
    }
    env.push_back("TMPDIR=" + profile_ + "tmp");
    // The office's import grows its heap by hundreds of megabytes a page at a time, and taking and
    // clearing those pages was over a tenth of the worker's time: its heap is asked for in huge
    // pages instead. A setting of the user's own is kept.
    if (tunables.find("glibc.malloc.hugetlb=") == std::string::npos)
        tunables += std::string(tunables.size() > 15 ? ":" : "") + "glibc.malloc.hugetlb=1";
    env.push_back(tunables);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, program_.c_str(), &actions, nullptr, const_cast<char**>(argv), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (rc != 0) {
        ::close(in[1]);
        ::close(out[0]);
        stop();
        return failed("start", std::string("cannot start the office worker: ") + std::strerror(rc));
    }
    pid_ = pid;
    toWorker_ = in[1];
    fromWorker_ = out[0];

    WorkerReply ready = receive(timeoutMs);
    if (!ready.ok || ready.node.tag != "ready") {
        std::string why = ready.ok ? "unexpected first message" : ready.error;
        std::string tail = logTail(profile_);
        stop();
        return failed("start", "the office did not start: " + why + (tail.empty() ? "" : " (" + tail + ")"));
    }
    return ready;
}

WorkerReply WorkerClient::receive(int timeoutMs) {
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    unsigned char header[4];
    int r = readUntil(fromWorker_, reinterpret_cast<char*>(header), 4, deadline);
    if (r == 1) {
        auto len = frameLength(header);
        if (!len) {
            kill();
            return failed("crash", "the office worker sent a message that is too long");
        }
        std::string body(*len, '\0');
        r = readUntil(fromWorker_, body.data(), body.size(), deadline);
        if (r == 1) {
            std::string why;
            auto node = decodeNode(body, &why);
            if (!node) {
                kill();
                return failed("crash", "the office worker sent a damaged message: " + why);
            }
            if (node->tag == "error") return failed(node->text("kind", "office"), node->text("message"));
            WorkerReply ok;
            ok.ok = true;
            ok.node = std::move(*node);
            return ok;
        }
    }
    if (r == 0) {
        kill();
        return failed("timeout", "the office did not answer within " + describeLimit(timeoutMs) +
                                     " and was ended");
    }
    return failed("crash", ended());
}

WorkerReply WorkerClient::call(const WireNode& request, int timeoutMs) {
    if (pid_ <= 0) return failed("crash", "the office is not running");
    if (!writeAll(toWorker_, frameMessage(request))) return failed("crash", ended());
    return receive(timeoutMs);
}

void WorkerClient::closePipes() {
    if (toWorker_ >= 0) ::close(toWorker_);
    if (fromWorker_ >= 0) ::close(fromWorker_);
    toWorker_ = fromWorker_ = -1;
}

std::string WorkerClient::ended() {
    closePipes();
    if (pid_ <= 0) return "the office process ended";
    // Its pipe closed: the process is gone or going. One that lingers is ended here.
    int status = 0;
    const pid_t r = reapWithin(pid_, 2000, status);
    if (r == 0) {
        kill();
        return "the office process closed its pipe and was ended";
    }
    pid_ = -1;
    if (r < 0) return "the office process ended";
    // An office that runs out of its bounded memory mostly aborts or crashes where it asked for it.
    const bool likelyMemory = memoryMb_ > 0 && WIFSIGNALED(status) &&
                              (WTERMSIG(status) == SIGABRT || WTERMSIG(status) == SIGSEGV || WTERMSIG(status) == SIGBUS);
    return "the office process ended (" + describeEnd(status) + ")" +
           (likelyMemory ? "; the presentation may need more than the " + std::to_string(memoryMb_) +
                               " MB of memory the office may use"
                         : "");
}

void WorkerClient::kill() {
    closePipes();
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    pid_ = -1;
}

void WorkerClient::stop() {
    if (pid_ > 0 && toWorker_ >= 0) {
        // A polite end first: the worker leaves at once.
        writeAll(toWorker_, frameMessage(WireNode("quit")));
        ::close(toWorker_);
        toWorker_ = -1;
        int status = 0;
        if (reapWithin(pid_, 2000, status) != 0) pid_ = -1;
    }
    kill();
    if (!profile_.empty()) {
        std::error_code ec;
        fs::remove_all(profile_, ec);
        profile_.clear();
    }
}

}  // namespace tavelo::office::lo
