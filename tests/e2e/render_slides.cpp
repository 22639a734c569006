// LibreOffice's own picture of every slide of a presentation, for comparison with ours:
//   render_slides PRESENTATION FOLDER WIDTH HEIGHT
// writes FOLDER/slide1.jpg ... through the office worker and prints the slide count.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "office/lo/WorkerClient.h"

namespace lo = tavelo::office::lo;
namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 5) {
    std::cerr << "usage: render_slides PRESENTATION FOLDER WIDTH HEIGHT\n";
    return 2;
  }
  // The deck path goes to the worker absolute and normalised, so it does not depend on this
  // program's working directory.
  const std::string deck = fs::absolute(argv[1]).lexically_normal().string();
  const fs::path folder = fs::absolute(argv[2]);
  const int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
  std::error_code ec;
  // The error_code overload is used so that a folder that already exists, or cannot be made, does
  // not throw here.
  fs::create_directories(folder, ec);
  lo::WorkerClient worker(std::string(TAVELO_PROGRAM_DIR) + "/tavelo-office-worker");
  lo::WorkerReply r = worker.start();
  if (!r.ok) {
    std::cerr << "render_slides: " << r.error << "\n";
    return 1;
  }
  lo::WireNode open("open");
  open.set("path", deck);
  // Opening the deck gets a larger time limit than each single render call below.
  r = worker.call(open, 120000);
  if (!r.ok) {
    std::cerr << "render_slides: " << deck << ": " << r.error << "\n";
    return 1;
  }
  const auto slides = r.node.integer("slides");
  for (std::int64_t i = 0; i < slides; ++i) {
    lo::WireNode render("render");
    // The index sent to the worker starts at 0, while the file names start at slide1.
    render.set("page", "slide").set("index", i);
    render.set("path", (folder / ("slide" + std::to_string(i + 1) + ".jpg")).string());
    render.set("pixelWidth", width).set("pixelHeight", height);
    r = worker.call(render, 60000);
    if (!r.ok) {
      std::cerr << "render_slides: slide " << i + 1 << ": " << r.error << "\n";
      return 1;
    }
  }
  // The worker is stopped only after every slide has rendered; any error returns earlier.
  worker.stop();
  std::cout << slides << "\n";
  return 0;
}
