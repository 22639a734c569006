// Compile throughput of the ActionScript compiler.
//   actionscript_bench [player source files...]
// For a 1 MB and a 10 MB script of builder-style statements (and of the player sources repeated,
// when given) prints the best time of several runs, MB/s, ms per MB, instructions and page faults
// per MB, and the ratio of the 10 MB time to the 1 MB time: close to 10 when nothing is quadratic.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#ifdef __linux__
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include "actionscript/ActionScriptCompiler.h"

namespace {

// Statements in the forms the presentation builder writes for a slide.
std::string BuilderScript(size_t bytes) {
    // The script starts with three set-up statements and ends with a TryToCreateAnimation call
    // added after the loop. The loop stops only once the size reaches or passes `bytes`, and it
    // always adds a whole group of statements, so the result is somewhat longer than asked.
    std::string s = "_root.convertedWithTavelo = 'yes';\n_root.initSlide(720,540);\nanimations = new Array();\n";
    int n = 0;
    // Each pass adds one full group for object n. The 1 MB and 10 MB scripts therefore overshoot
    // their targets by different small amounts, which is why Report works out the linear ratio
    // from the real sizes.
    while (s.size() < bytes) {
        ++n;
        // n numbers the names, depths and texts, so that each group differs a little from the
        // others.
        std::string i = std::to_string(n);
        s += "mc = _root.createObject('','obj" + i + "'," + i + ",12.5,40);\n";
        s += "wordsArray = new Array();\n";
        s += "word = {pFont:'Arial',pSize:'24',pBold:'0',pItalic:'0',pUnderline:'0',pColorRGB:'0x000000',"
             "pHyperlink:'False',pContent:'Word number " + i + " of the slide text'};\n";
        s += "wordsArray.push(word);\n";
        s += "paragraph1 = {pIndent:'1',pAlignment:'left',pSpaceBefore:'0',pSpaceWithin:'1',pSpaceAfter:'0',"
             "words:wordsArray,pBullet:{bType:'ppBulletUnnumbered',bStyle:'ppBulletTradChinPeriod',"
             "bCharacter:'8226',bRelativeSize:'1',bStartValue:'1',bFont:'Arial',bColor:'0x00CC9'}};\n";
        s += "paragraphs = new Array();\nparagraphs.push(paragraph1);\n";
        s += "ruler = new Array();\nruler.push({rFirstMargin:0,rLeftMargin:0});\n";
        s += "tabStopLeft = new Array();\ntabStopLeft.push(36);\n";
        s += "_root.createText('','Text " + i + "'," + i + ",'36','" + i + "','648','72.5','1','0',ruler,tabStopLeft,paragraphs);\n";
        s += "background = {Type:'FillSolid',BackgroundColor:'0x3366FF'};\n";
        s += "_root.createAutoShape('','Rectangle " + i + "','" + i + "','10','20','300','200','0','Rectangle',"
             "background,100,'true','Solid','0x00000','1','true','','0:0');\n";
        s += "mc._visible = false;\nanimation" + i + " = {mc:mc,AnimationOrder:" + i +
             ",AdvanceMode:'ppAdvanceOnTime',EntryEffect:'ppEffectFlyFromLeft',AfterEffect:'ppAfterEffectNothing',"
             "AnimateBackground:'',TextLevelEffect:'ppAnimateLevelNone',AdvanceTime:'0'};\n";
        // The four backslashes in the C++ literal put two into the script, and the script's string
        // literal reads them as one escaped backslash.
        s += "_root.createImage('','Picture " + i + "'," + i + ",'Images\\\\image" + i + ".jpg',10,20,300,200);\n";
    }
    s += "_root.TryToCreateAnimation(animations,true);\n";
    return s;
}

// Instructions retired by this thread, where the machine counts them (not in many VMs).
class InstructionCounter {
public:
    // With pid 0 and cpu -1, perf_event_open counts only the calling thread, on any processor. The
    // counter starts disabled and counts user-space instructions only. If the call fails, fd_ is
    // negative, Available is false and Stop returns 0.
    InstructionCounter() {
#ifdef __linux__
        perf_event_attr attr;
        std::memset(&attr, 0, sizeof attr);
        attr.type = PERF_TYPE_HARDWARE;
        attr.size = sizeof attr;
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.disabled = 1;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        fd_ = static_cast<int>(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
#endif
    }
    ~InstructionCounter() {
#ifdef __linux__
        if (fd_ >= 0) close(fd_);
#endif
    }
    bool Available() const { return fd_ >= 0; }
    void Start() {
#ifdef __linux__
        if (fd_ < 0) return;
        // Resetting before enabling makes each Start–Stop pair count from zero.
        ioctl(fd_, PERF_EVENT_IOC_RESET, 0);
        ioctl(fd_, PERF_EVENT_IOC_ENABLE, 0);
#endif
    }
    uint64_t Stop() {
        uint64_t count = 0;
#ifdef __linux__
        if (fd_ < 0) return 0;
        ioctl(fd_, PERF_EVENT_IOC_DISABLE, 0);
        // A short read leaves count at 0, the same value as having no counter, so callers treat 0
        // as unknown.
        if (read(fd_, &count, sizeof count) != static_cast<ssize_t>(sizeof count)) count = 0;
#endif
        return count;
    }

private:
    int fd_ = -1;
};

// Counts the minor page faults of the whole process so far. The difference taken around a compile
// shows how many fresh pages that compile touched.
long MinorFaults() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

struct Measure {
    // It starts at 1e9 so that the first run always replaces it.
    double seconds = 1e9;     // best run
    // 0 means no count has been recorded yet.
    uint64_t instructions = 0;  // fewest
    // This is taken from the run with the best time, not from the run with the fewest faults.
    long faults = 0;          // of the best run
    // It turns false after any failed run and never goes back to true.
    bool ok = true;
};

// Runs of the two scripts alternate, so that a busy machine slows both alike; each keeps its best.
void TimePair(const std::string& small, const std::string& large, int runs, InstructionCounter& counter,
              Measure& m1, Measure& m10) {
    for (int run = 0; run < runs; ++run) {
        // Within each run the small script goes first, then the large one.
        for (Measure* m : {&m1, &m10}) {
            const std::string& script = m == &m1 ? small : large;
            const long faults = MinorFaults();
            counter.Start();
            const auto start = std::chrono::steady_clock::now();
            // A failed compile is still timed and recorded. MeasureAndReport then throws away the
            // whole result because ok is false.
            actionscript::Result r = actionscript::Compile(script);
            const auto end = std::chrono::steady_clock::now();
            const uint64_t instructions = counter.Stop();
            const long faulted = MinorFaults() - faults;
            if (!r.ok) {
                m->ok = false;
                // Only the first diagnostic is printed, once for each failing run.
                if (!r.diagnostics.empty())
                    std::fprintf(stderr, "%s\n", actionscript::FormatDiagnostic(r.diagnostics[0]).c_str());
            }
            const double seconds = std::chrono::duration<double>(end - start).count();
            if (seconds < m->seconds) {
                m->seconds = seconds;
                m->faults = faulted;
            }
            // Zero counts are skipped so they can never win the minimum. For example, runs
            // counting 0, 5e8 and 4e8 leave 4e8.
            if (instructions && (!m->instructions || instructions < m->instructions)) m->instructions = instructions;
        }
    }
}

void Report(const char* what, const std::string& small, const std::string& large, const Measure& m1,
            const Measure& m10) {
    // The sizes come from the actual string lengths, in units of 2^20 bytes.
    const double mb1 = small.size() / 1048576.0, mb10 = large.size() / 1048576.0;
    for (int i = 0; i < 2; ++i) {
        const Measure& m = i ? m10 : m1;
        const double mb = i ? mb10 : mb1;
        // ms/MB is 1000 divided by MB/s. For example, 1.0 MB in 0.05 s gives 20 MB/s and 50 ms/MB.
        std::printf("%-20s %6.2f MB  %8.4f s  %7.1f MB/s  %6.2f ms/MB", what, mb, m.seconds, mb / m.seconds,
                    1000 * m.seconds / mb);
        if (m.instructions) std::printf("  %7.1f M instr/MB", m.instructions / 1e6 / mb);
        std::printf("  %6.0f faults/MB\n", m.faults / mb);
    }
    // The linear value is the real size ratio. A time ratio well above it shows a cost that grows
    // faster than the input.
    std::printf("%-20s time(10 MB) / time(1 MB) = %.2f (linear: %.2f)", what, m10.seconds / m1.seconds, mb10 / mb1);
    if (m1.instructions && m10.instructions)
        std::printf(", instructions %.2f", static_cast<double>(m10.instructions) / m1.instructions);
    std::printf("\n");
}

std::string Repeated(const std::string& text, size_t bytes) {
    std::string out;
    // The last whole copy can push the size past `bytes` by up to text.size(), so the reservation
    // includes that much.
    out.reserve(bytes + text.size());
    while (out.size() < bytes && !text.empty()) out += text;
    return out;
}

}  // namespace

// Times both sizes and prints the comparison; false when a script did not compile.
bool MeasureAndReport(const char* what, const std::string& small, const std::string& large, int runs,
                      InstructionCounter& counter) {
    Measure m1, m10;
    TimePair(small, large, runs, counter, m1, m10);
    if (!m1.ok || !m10.ok) {
        std::fprintf(stderr, "the %s did not compile\n", what);
        return false;
    }
    Report(what, small, large, m1, m10);
    return true;
}

int main(int argc, char** argv) {
    constexpr int kRuns = 7;
    // A single counter is opened once and shared by both measurements.
    InstructionCounter counter;
    {
        // The block scope frees the roughly 11 MB of builder scripts before the player sources are
        // read.
        const std::string small = BuilderScript(1 << 20);
        const std::string large = BuilderScript(10 << 20);
        if (!MeasureAndReport("builder statements", small, large, kRuns, counter)) return 1;
    }

    if (argc > 1) {
        std::string all;
        for (int i = 1; i < argc; ++i) {
            // Files are read in binary mode and each is followed by a newline. This keeps a file
            // without a final newline from running its last line into the next file's first line.
            std::ifstream in(argv[i], std::ios::binary);
            if (!in) {
                std::fprintf(stderr, "cannot read %s\n", argv[i]);
                // Exit code 2 means an input file could not be read; 1 means a script did not
                // compile.
                return 2;
            }
            std::ostringstream text;
            text << in.rdbuf();
            all += text.str();
            all += '\n';
        }
        // the sources repeated to about 1 MB and 10 MB, so that the times are measurable
        const std::string small = Repeated(all, 1 << 20), large = Repeated(all, 10 << 20);
        if (!MeasureAndReport("player sources", small, large, kRuns, counter)) return 1;
    }
    // When there is no counter, the instruction figures are left out of each row, so this line
    // explains their absence.
    if (!counter.Available()) std::printf("(instruction counts: no hardware counter on this machine)\n");
    return 0;
}
