// What the ascompile program adds to its compiler: reading the script and writing the movie.
//   ascompile_bench [ascompile]
// Writes a 24 MB script of builder statements into a temporary folder, compiles
// it in this process and runs ascompile on it, three times each, and prints the processor time of
// the better run of each and their ratio (goal: under 2; copies through streams once made it 4).
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "actionscript/ActionScriptCompiler.h"

namespace fs = std::filesystem;

namespace {

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Runs the program with its messages discarded; the processor time it used, or a negative number
// when it failed.
double RunSeconds(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (!freopen("/dev/null", "w", stderr)) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::string BuilderScript(size_t bytes) {
    std::string script;
    for (int i = 0; script.size() < bytes; ++i) {
        const std::string n = std::to_string(i);
        script += "mc = _root.createObject('','obj" + n + "'," + n + ",12.5,40);\n"
                  "_root.createAutoShape('','Rectangle " + n + "','" + n + "','10','20','300','200','0',"
                  "'Rectangle',background,100,'true','Solid','0x00000','1','true','','0:0');\n";
    }
    return script;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string ascompile = argc > 1 ? argv[1] : std::string(TAVELO_PROGRAM_DIR) + "/ascompile";
    std::error_code ec;
    const fs::path folder = fs::temp_directory_path() / ("ascompile_bench." + std::to_string(getpid()));
    fs::create_directories(folder, ec);
    const fs::path in = folder / "big.as", out = folder / "big.swf";
    const std::string script = BuilderScript(24u << 20);
    {
        std::ofstream file(in, std::ios::binary);
        file << script;
        if (!file.flush()) {
            std::fprintf(stderr, "cannot write %s\n", in.c_str());
            fs::remove_all(folder, ec);
            return 2;
        }
    }
    actionscript::Options options;
    options.utf8Strings = true;
    double compile = 1e9, program = 1e9;
    for (int round = 0; round < 3; ++round) {
        const double start = ThreadCpuSeconds();
        const actionscript::Result r = actionscript::Compile(script, options);
        compile = std::min(compile, ThreadCpuSeconds() - start);
        const double run = r.ok ? RunSeconds({ascompile, "--swf-version", "6", in.string(), out.string()}) : -1;
        if (run < 0) {
            std::fprintf(stderr, r.ok ? "%s failed on the script\n" : "the script did not compile\n", ascompile.c_str());
            fs::remove_all(folder, ec);
            return 1;
        }
        program = std::min(program, run);
    }
    std::printf("script            %6.1f MB\n", script.size() / 1048576.0);
    std::printf("compile alone     %8.3f s processor time (best of 3)\n", compile);
    std::printf("ascompile         %8.3f s processor time (best of 3)\n", program);
    std::printf("ratio             %8.2f (goal: under 2)\n", program / compile);
    fs::remove_all(folder, ec);
    return 0;
}
