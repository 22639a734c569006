// Whole conversions of real presentations against LibreOffice's own PDF export of the same files,
// in the same run: `tavelo-convert DECK DEST` (start-up, export, build, compression) and
// `soffice --headless --convert-to pdf DECK` with a warmed profile of its own.
//   deck_bench [DECKS_FOLDER_OR_FILES...]     (default: ../shared/decks beside the source tree)
// Prints both times per deck, their ratio (goal: at most 0.5) and the totals.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;
namespace fs = std::filesystem;

namespace {

// Runs a program with its output thrown away; the wall time in seconds, or -1 when it failed.
double Timed(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

bool IsDeck(const fs::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext == ".ppt" || ext == ".pptx" || ext == ".odp";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> decks;
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) inputs.emplace_back(argv[i]);
  if (inputs.empty()) inputs.emplace_back(TAVELO_DECKS_DIR);
  for (const fs::path& in : inputs) {
    std::error_code ec;
    if (fs::is_directory(in, ec)) {
      for (const auto& e : fs::directory_iterator(in, ec))
        if (e.is_regular_file() && IsDeck(e.path())) decks.push_back(e.path());
    } else if (fs::is_regular_file(in, ec)) {
      decks.push_back(in);
    }
  }
  std::sort(decks.begin(), decks.end());
  if (decks.empty()) {
    std::fprintf(stderr, "deck_bench: no presentations found\n");
    return 1;
  }
  const fs::path convert = fs::path(TAVELO_PROGRAM_DIR) / "tavelo-convert";
  const fs::path work = fs::temp_directory_path() / ("tavelo-deck-bench-" + std::to_string(getpid()));
  fs::create_directories(work / "config");
  setenv("XDG_CONFIG_HOME", (work / "config").c_str(), 1);
  const std::string profile = "-env:UserInstallation=file://" + (work / "soffice-profile").string();
  const auto soffice = [&](const fs::path& deck) {
    return Timed({"soffice", profile, "--headless", "--norestore", "--convert-to", "pdf", "--outdir",
                  (work / "pdf").string(), deck.string()});
  };
  const auto ours = [&](const fs::path& deck, int run) {
    return Timed({convert.string(), "--yes", deck.string(), (work / ("out" + std::to_string(run))).string()});
  };
  // Warm-up: both profiles made, the files in the page cache, our components registered.
  soffice(decks.front());
  ours(decks.front(), 0);

  std::printf("%-28s %12s %12s %8s\n", "presentation", "tavelo s", "soffice s", "ratio");
  double totalOurs = 0, totalTheirs = 0;
  int failed = 0;
  for (const fs::path& deck : decks) {
    // The better of two runs of each, alternating, so that neither gets a quieter machine.
    double a = -1, b = -1;
    for (int run = 1; run <= 2; ++run) {
      const double x = ours(deck, run), y = soffice(deck);
      if (x >= 0) a = a < 0 ? x : std::min(a, x);
      if (y >= 0) b = b < 0 ? y : std::min(b, y);
    }
    if (a < 0 || b < 0) {
      const auto seconds = [](double t) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f", t);
        return t < 0 ? std::string("failed") : std::string(text);
      };
      std::printf("%-28s %12s %12s %8s\n", deck.filename().c_str(), seconds(a).c_str(), seconds(b).c_str(), "-");
      ++failed;
      continue;
    }
    totalOurs += a;
    totalTheirs += b;
    std::printf("%-28s %12.3f %12.3f %8.2f\n", deck.filename().c_str(), a, b, a / b);
  }
  if (totalTheirs > 0)
    std::printf("%-28s %12.3f %12.3f %8.2f   (goal: at most 0.50)\n", "total", totalOurs, totalTheirs,
                totalOurs / totalTheirs);
  std::error_code ec;
  fs::remove_all(work, ec);
  return failed == 0 ? 0 : 1;
}
