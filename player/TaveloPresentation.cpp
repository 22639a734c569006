// The executable player: serves the presentation folder it lies in (or the one named) on
// 127.0.0.1 and opens the default browser at its index.html.
//   TaveloPresentation [--no-open] [--port N] [--idle-exit SECONDS] [--] [folder]
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "platform/FileSystem.h"
#include "player/PresentationServer.h"

namespace fs = std::filesystem;

namespace {

// Set by OnSignal and polled by the wait loop in main; atomic so that the store made in the signal
// handler is seen by the loop.
std::atomic<bool> g_stop{false};

void OnSignal(int) { g_stop = true; }

const char kUsage[] =
    "usage: TaveloPresentation [--no-open] [--port N] [--idle-exit SECONDS] [--] [folder]\n"
    "Serves the presentation folder (default: the folder of this program) on 127.0.0.1 and opens\n"
    "the browser at it. --no-open only prints the address. --idle-exit ends the program after that\n"
    "many seconds without a request from the page (default 180, 0: never).\n";

// Accepts only plain decimal digits, with no sign or spaces; nine digits at most keep std::stol
// from overflowing. For --port, "65536" parses but fails the upper bound and "0" fails the lower
// one, so a system-chosen port is reached only by leaving --port out.
bool ParseWhole(const std::string& text, long low, long high, long& value) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    value = std::stol(text);
    return value >= low && value <= high;
}


}  // namespace

int main(int argc, char** argv) {
    bool open = true;
    long port = 0;
    long idleExit = 180;
    fs::path folder;
    bool haveFolder = false;
    // Cleared by "--", after which every argument, even one starting with '-', is taken as the
    // folder.
    bool options = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (options && a == "--") {
            options = false;
        } else if (options && a == "--no-open") {
            open = false;
        } else if (options && (a == "--port" || a == "--idle-exit")) {
            long value = 0;
            if (i + 1 >= argc || !ParseWhole(argv[i + 1], a == "--port" ? 1 : 0, a == "--port" ? 65535 : 86400, value)) {
                std::cerr << "TaveloPresentation: " << a << " needs a whole number"
                          << (a == "--port" ? " from 1 to 65535" : " of seconds") << "\n" << kUsage;
                return 2;
            }
            (a == "--port" ? port : idleExit) = value;
            ++i;
        } else if (options && (a == "-h" || a == "--help")) {
            std::cout << kUsage;
            return 0;
        } else if (options && a.size() > 1 && a[0] == '-') {
            std::cerr << "TaveloPresentation: unknown option " << a << "\n" << kUsage;
            return 2;
        } else if (!haveFolder) {
            folder = a;
            haveFolder = true;
        } else {
            std::cerr << "TaveloPresentation: only one folder can be shown\n" << kUsage;
            return 2;
        }
    }
    if (!haveFolder) folder = ProgramFolder();

    std::error_code ec;
    // Checked before any port is bound; the error_code overload makes an unreadable folder count
    // as missing instead of throwing.
    if (!fs::is_regular_file(folder / "index.html", ec)) {
        std::cerr << "TaveloPresentation: no presentation in " << folder << " (index.html is missing)\n";
        return 1;
    }

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGHUP, OnSignal);
    // Ignoring SIGPIPE makes a write to a connection the browser has already closed fail with an
    // error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    tavelo::player::PresentationServer server(folder);
    try {
        server.Start(static_cast<int>(port));
    } catch (const std::exception& e) {
        std::cerr << "TaveloPresentation: " << e.what() << "\n";
        return 1;
    }
    // The address goes to standard output, flushed, before the browser is tried, so it is there
    // even with --no-open or when no browser starts.
    std::cout << server.Url() << std::endl;
    if (open && !tavelo::player::OpenInBrowser(server.Url())) {
        std::cerr << "TaveloPresentation: cannot open a browser; open " << server.Url() << " yourself\n";
    }
    // Ends on a signal, when the server stops running, or after idleExit seconds without a
    // request; with the default 180 and a page that never loads, that is just over 180 s after
    // Start, checked every 200 ms.
    while (!g_stop && server.IsRunning()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (idleExit > 0 && server.SecondsSinceLastRequest() > static_cast<double>(idleExit)) break;
    }
    server.Stop();
    return 0;
}
