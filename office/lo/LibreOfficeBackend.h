// The presentation program on Linux: LibreOffice in a worker process of its own, behind the object
// model's backend and renderer. Each backend owns one worker and one private profile; Quit (or the
// backend's end) ends the worker by its pid, so no office outlives its user.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "office/Backend.h"
#include "WorkerClient.h"

namespace tavelo::office::lo {

struct LibreOfficeOptions {
    std::string workerProgram;  // empty: tavelo-office-worker beside the running program
    int startTimeoutMs = 60000;
    int openTimeoutMs = 120000;
    int readTimeoutMs = 120000;
    int renderTimeoutMs = 60000;
};

// Timings of the last calls, for benchmarks and reports (milliseconds, as the worker measured).
struct LibreOfficeTimings {
    double startMs = 0;
    double loadMs = 0;
    double readMs = 0;
    int slides = 0;
};

class LibreOfficeBackend : public Backend, private Renderer {
public:
    // Starts the office; throws OfficeError("Application", why) when it cannot.
    explicit LibreOfficeBackend(LibreOfficeOptions options = {});
    ~LibreOfficeBackend() override;

    // Throws OfficeError("Presentations.Open", "<file>: <why>") for a file the office cannot open
    // as a presentation: missing, not a presentation, damaged, protected by a password.
    std::shared_ptr<DeckData> Load(const std::string& path) override;
    Renderer& GetRenderer() override { return *this; }
    void Quit() override;

    pid_t WorkerPid() const { return worker_.pid(); }
    LibreOfficeTimings Timings() const { return timings_; }

private:
    void RenderSlide(const DeckData& deck, const SlideData& slide, const std::string& path, int widthPx,
                     int heightPx) override;
    void RenderShape(const DeckData& deck, const ShapeData& shape, const std::string& path, int widthPx,
                     int heightPx) override;
    void ExportSound(const SoundData& sound, const std::string& path) override;

    void EnsureRunning(const char* member);
    void EnsureOpen(const std::string& file, const char* member);
    // backgroundColor (0xRRGGBB, -1 for none) draws a page with a solid background of its own.
    void Render(const std::string& key, const std::string& path, int widthPx, int heightPx, const char* member,
                std::int64_t backgroundColor = -1);

    LibreOfficeOptions options_;
    WorkerClient worker_;
    std::string openFile_;
    LibreOfficeTimings timings_;
    bool quit_ = false;
    std::mutex mutex_;
};

// Makes LibreOffice the program that new applications run on, unless a factory was chosen.
void UseLibreOfficeByDefault(LibreOfficeOptions options = {});

}  // namespace tavelo::office::lo
