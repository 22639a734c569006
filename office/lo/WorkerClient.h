// The parent side of the office worker: starts tavelo-office-worker with a private profile folder,
// sends it one request at a time and waits for the reply within a time limit. A worker that does
// not answer in time is killed by its pid; stop() always leaves no worker and no profile behind.
// The worker dies with the thread that started it (and when its pipe closes), so start it on the
// thread that goes on using it.
#pragma once

#include "WireNode.h"

#include <string>
#include <sys/types.h>

namespace tavelo::office::lo {

struct WorkerReply {
    bool ok = false;
    WireNode node;      // the reply when ok
    std::string kind;   // "missing", "notPresentation", "corrupt", "password", "timeout", "crash" ...
    std::string error;  // what went wrong, for a message
};

class WorkerClient {
public:
    // workerProgram: path of tavelo-office-worker; empty means beside the running program.
    explicit WorkerClient(std::string workerProgram = {});
    ~WorkerClient();
    WorkerClient(const WorkerClient&) = delete;
    WorkerClient& operator=(const WorkerClient&) = delete;

    // Starts the worker and waits for its office to be ready.
    WorkerReply start(int timeoutMs = 60000);
    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    const std::string& profileFolder() const { return profile_; }

    // One request and its reply. An error reply from the worker keeps the worker; a timeout, a
    // crash or a broken pipe ends it (kind "timeout" or "crash").
    WorkerReply call(const WireNode& request, int timeoutMs);

    // Asks the worker to end, kills it by its pid when it does not, and removes the profile.
    void stop();

private:
    void closePipes();
    void kill();
    // Reaps a worker whose pipe broke and says how it ended.
    std::string ended();
    WorkerReply receive(int timeoutMs);

    std::string program_;
    unsigned long memoryMb_ = 0;
    std::string profile_;
    pid_t pid_ = -1;
    int toWorker_ = -1;
    int fromWorker_ = -1;
};

// How a process ended, from its wait status: "killed by signal 9", "exit status 3".
std::string describeEnd(int status);
// A time limit for a message: "60 s", "1500 ms".
std::string describeLimit(int timeoutMs);

// The address space an office worker may use unless TAVELO_OFFICE_MEMORY_MB says otherwise (0:
// unbounded): well above what the office takes for real presentations, far below what a hostile
// file would make it take.
constexpr unsigned long kDefaultWorkerMemoryMb = 4096;
unsigned long workerMemoryLimitMb();

// The worker program beside the running program.
std::string defaultWorkerProgram();

}  // namespace tavelo::office::lo
