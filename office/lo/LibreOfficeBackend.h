// The presentation program on Linux: LibreOffice in a worker process of its own, behind the object
// model's backend and renderer. Each backend owns one worker and one private profile; Quit (or the
// backend's end) ends the worker by its pid, so no office outlives its user.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "DeckMapping.h"
#include "office/Backend.h"
#include "swf/builders/FontAdvances.h"
#include "WorkerClient.h"

namespace tavelo::office::lo {

struct LibreOfficeOptions {
    std::string workerProgram;  // empty: tavelo-office-worker beside the running program
    int startTimeoutMs = 60000;
    int openTimeoutMs = 120000;
    int readTimeoutMs = 120000;
    int renderTimeoutMs = 60000;
};

// Bounds every office call by the given number of seconds (1 to 86400), for tests and for slow
// machines; false, and the options unchanged, when the text is no such number.
bool LimitCallTimes(LibreOfficeOptions& options, const std::string& seconds);

// Timings of the last calls, for benchmarks and reports (milliseconds, as the worker measured).
struct LibreOfficeTimings {
    double startMs = 0;
    double loadMs = 0;
    double readMs = 0;
    int slides = 0;
    int picturesDrawn = 0;   // renders the office drew
    int picturesCopied = 0;  // renders answered with a copy of the same drawing made before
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
    // Once the office has died or stopped answering, every member but Application.Quit fails with
    // the reason: the work in hand cannot go on. Load starts another office.
    void Enter(std::string_view member, std::string_view owner) override;

    pid_t WorkerPid() const { return worker_.pid(); }
    LibreOfficeTimings Timings() const { return timings_; }

private:
    void RenderSlide(const DeckData& deck, const SlideData& slide, const std::string& path, int widthPx,
                     int heightPx, ImageType type) override;
    void RenderShape(const DeckData& deck, const ShapeData& shape, const std::string& path, int widthPx,
                     int heightPx) override;
    void ExportSound(const SoundData& sound, const std::string& path) override;

    void EnsureRunning(const char* member);
    // The reply of a call, remembering why the office was lost when it was.
    WorkerReply Call(const WireNode& request, int timeoutMs);
    void EnsureOpen(const std::string& file, const char* member);
    struct RenderOptions {
        ImageType type = ImageType::Jpeg;
        bool withoutText = false;  // a shape's drawing alone, its text left out
        bool fillOnly = false;     // a shape's fill alone: no line, shadow or text
        // Its attributes go with the request: a page drawn with a background of its own.
        WireNode cover;
    };
    void Render(const std::string& key, const std::string& path, int widthPx, int heightPx, const char* member,
                const RenderOptions& options);
    // What an added slide's own background asks of the render of its master (nothing when it
    // follows the master); file is the master's presentation file.
    WireNode OwnBackground(const SlideData& slide, const std::string& file) const;

    LibreOfficeOptions options_;
    WorkerClient worker_;
    std::string openFile_;
    LibreOfficeTimings timings_;
    bool quit_ = false;
    std::string lost_;  // why the office ended in the middle of the work, empty while it answers
    // The last read of the open file, with what identified the file then: opening the same,
    // unchanged file again maps it anew without loading and reading it once more.
    struct FileStamp {
        std::uint64_t device = 0, inode = 0, size = 0;
        std::int64_t modifiedNs = 0;
        bool operator==(const FileStamp&) const = default;
    };
    static std::optional<FileStamp> StampOf(const std::string& file);
    // The deck of a read of `file`, its text measured in the fonts the office draws it with.
    std::shared_ptr<DeckData> MapRead(const WireNode& read, const std::string& file);
    FontAdvances advances_;  // the fonts measured so far, kept for every later deck
    std::optional<FileStamp> readStamp_;
    std::optional<WireNode> lastRead_;
    // The pictures drawn from the open file so far, by what was asked of the office (all but where
    // to write it): the same drawing asked again is a copy of the file, while that file is as written.
    struct DrawnPicture {
        std::string path;
        FileStamp stamp;
    };
    std::map<std::string, DrawnPicture> drawn_;
    // The same by the number the office gave the drawing, which a shape alike is answered with.
    std::map<std::string, DrawnPicture> alike_;
    // The background pictures written so far, by the picture's path: where each came from.
    std::map<std::string, ObjectKey> writtenBackgrounds_;
    std::mutex mutex_;
};

// Makes LibreOffice the program that new applications run on, unless a factory was chosen.
void UseLibreOfficeByDefault(LibreOfficeOptions options = {});

}  // namespace tavelo::office::lo
