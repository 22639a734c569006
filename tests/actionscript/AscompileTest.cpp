// The ascompile program: the movie it writes and its failures (what it adds to the compile is
// measured by build/bench/ascompile_bench).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/TestFiles.h"
#include "actionscript/ActionScriptCompiler.h"

namespace fs = std::filesystem;

namespace {

const std::string kAscompile = std::string(TAVELO_PROGRAM_DIR) + "/ascompile";

// Runs ascompile with its messages discarded; its exit status (-1 when it did not exit). A file size
// limit makes its writes fail as on a full disk.
int Ascompile(const std::vector<std::string>& args, rlim_t fileSizeLimit = RLIM_INFINITY) {
    // execv takes non-const pointers; the strings outlive the exec in the child.
    std::vector<char*> argv{const_cast<char*>(kAscompile.c_str())};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Exit 126 means stderr could not be redirected and 127 that execv failed, so neither case
        // passes for one of ascompile's own statuses.
        if (!freopen("/dev/null", "w", stderr)) _exit(126);
        if (fileSizeLimit != RLIM_INFINITY) {
            const rlimit limit{fileSizeLimit, fileSizeLimit};
            // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing
            // the process, so ascompile still exits with a status.
            signal(SIGXFSZ, SIG_IGN);
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    // A death by signal or a failed waitpid gives -1.
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// SWF stores its integers little-endian.
uint32_t Le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

TEST(Ascompile, WritesHeaderBackgroundActionsShowFrameAndEnd) {
    const fs::path dir = testfiles::FreshFolder("ascompile", "movie");
    const std::string script = "trace('hello');\nvar x = 1 + 2;\n";
    testfiles::WriteAll(dir / "in.as", script);
    ASSERT_EQ(Ascompile({"--swf-version", "6", "--size", "320x240", (dir / "in.as").string(), (dir / "out.swf").string()}),
              0);
    const std::string movie = testfiles::ReadAll(dir / "out.swf");
    actionscript::Options options;
    options.utf8Strings = true;
    const actionscript::Result compiled = actionscript::Compile(script, options);
    ASSERT_TRUE(compiled.ok);
    const std::string actions(compiled.bytes.begin(), compiled.bytes.end());
    ASSERT_GT(movie.size(), 21u);
    EXPECT_EQ(movie.substr(0, 4), std::string("FWS\x06", 4));
    // The length field in header bytes 4 to 7 must equal the file's whole size.
    EXPECT_EQ(Le32(movie, 4), movie.size());
    // 320 x 240 pixels in twips: 14-bit fields (8 bytes of rectangle), rate 12.0, one frame
    ASSERT_EQ(uint8_t(movie[8]) >> 3, 14);
    const size_t body = 8 + 8 + 4;
    // The rate is 8.8 fixed point, little-endian (0x0C00 is 12.0), followed by a frame count of 1.
    EXPECT_EQ(movie.substr(body - 4, 4), std::string("\x00\x0C\x01\x00", 4));
    // SetBackgroundColor, tag code 9, with length 3: 9 << 6 | 3 = 0x0243, stored as 43 02, then
    // red, green and blue of 0.
    EXPECT_EQ(movie.substr(body, 5), std::string("\x43\x02\x00\x00\x00", 5));  // black background
    const std::string doAction = movie.substr(body + 5);
    const uint32_t length = uint32_t(actions.size() + 1);
    // The length counts the action bytes plus the zero byte that closes them. The short form packs
    // code 12 and the length into one little-endian 16-bit word, so the high byte is 12 >> 2 = 3.
    const std::string header = length < 63 ? std::string{char(12 << 6 | length), char(12 >> 2)}
                                           : std::string{char(0x3F), char(0x03)} + std::string(4, '\0');
    // The 4 extra bytes are ShowFrame (40 00) and End (00 00).
    ASSERT_EQ(doAction.size(), header.size() + length + 4);
    EXPECT_EQ(doAction.substr(header.size(), actions.size()), actions);
    EXPECT_EQ(doAction.substr(header.size() + actions.size()), std::string("\x00\x40\x00\x00\x00", 5));
}

TEST(Ascompile, FailuresWriteNoMovie) {
    const fs::path dir = testfiles::FreshFolder("ascompile", "failures");
    testfiles::WriteAll(dir / "bad.as", "var = ;\n");
    // A script that does not compile exits 1; a missing input exits 2.
    EXPECT_EQ(Ascompile({(dir / "bad.as").string(), (dir / "bad.swf").string()}), 1);
    EXPECT_FALSE(fs::exists(dir / "bad.swf"));
    EXPECT_EQ(Ascompile({(dir / "none.as").string(), (dir / "none.swf").string()}), 2);
    EXPECT_FALSE(fs::exists(dir / "none.swf"));
    testfiles::WriteAll(dir / "good.as", "trace(1);\n");
    // An output folder that does not exist exits 2.
    EXPECT_EQ(Ascompile({(dir / "good.as").string(), (dir / "no/such/folder/good.swf").string()}), 2);
    std::string large;
    for (int i = 0; i < 2000; ++i) large += "trace('line " + std::to_string(i) + "');\n";
    testfiles::WriteAll(dir / "large.as", large);
    // The 2000-line script's movie is larger than 4096 bytes, so its write fails as it would on a
    // full disk.
    EXPECT_EQ(Ascompile({(dir / "large.as").string(), (dir / "full.swf").string()}, 4096), 2);
    EXPECT_FALSE(fs::exists(dir / "full.swf")) << "a movie cut short is left behind";
}

}  // namespace
