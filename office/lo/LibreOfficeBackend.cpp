#include "LibreOfficeBackend.h"

#include <filesystem>
#include <sys/stat.h>
#include <system_error>

#include "DeckMapping.h"
#include "office/OfficeError.h"
#include "platform/FileSystem.h"

namespace tavelo::office::lo {

namespace fs = std::filesystem;

LibreOfficeBackend::LibreOfficeBackend(LibreOfficeOptions options)
    : options_(std::move(options)), worker_(options_.workerProgram) {
    EnsureRunning("Application");
}

LibreOfficeBackend::~LibreOfficeBackend() { worker_.stop(); }

bool LimitCallTimes(LibreOfficeOptions& options, const std::string& seconds) {
    if (seconds.empty() || seconds.size() > 5 || seconds.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int value = std::stoi(seconds);
    if (value < 1 || value > 86400) return false;
    const int ms = value * 1000;
    options.startTimeoutMs = options.openTimeoutMs = options.readTimeoutMs = options.renderTimeoutMs = ms;
    return true;
}

WorkerReply LibreOfficeBackend::Call(const WireNode& request, int timeoutMs) {
    WorkerReply r = worker_.call(request, timeoutMs);
    if (!r.ok && !worker_.running()) {
        openFile_.clear();
        lost_ = r.error;
    }
    return r;
}

void LibreOfficeBackend::Enter(std::string_view member, std::string_view) {
    if (member == "Application.Quit") return;
    std::lock_guard lock(mutex_);
    if (!lost_.empty()) throw OfficeError(member, lost_);
}

void LibreOfficeBackend::EnsureRunning(const char* member) {
    if (quit_) throw OfficeError(member, "the presentation program has quit");
    if (worker_.running()) return;
    openFile_.clear();
    WorkerReply r = worker_.start(options_.startTimeoutMs);
    if (!r.ok) throw OfficeError(member, r.error);
    timings_.startMs = r.node.number("startMs");
}

void LibreOfficeBackend::EnsureOpen(const std::string& file, const char* member) {
    EnsureRunning(member);
    if (openFile_ == file) return;
    openFile_.clear();
    WireNode req("open");
    req.set("path", file);
    WorkerReply r = Call(req, options_.openTimeoutMs);
    if (!r.ok) throw OfficeError(member, file + ": " + r.error);
    openFile_ = file;
    drawn_.clear();
    alike_.clear();
    timings_.loadMs = r.node.number("loadMs");
    timings_.slides = static_cast<int>(r.node.integer("slides"));
}

std::shared_ptr<DeckData> LibreOfficeBackend::Load(const std::string& path) {
    std::lock_guard lock(mutex_);
    const char* member = "Presentations.Open";
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec || path.empty()) throw OfficeError(member, path + ": the file does not exist");
    std::string file = absolute.lexically_normal().string();
    // An explicit open starts another office where the last one was lost.
    lost_.clear();
    // Every open gives the caller a deck of its own, mapped from a read of the file as it is now.
    const auto stamp = StampOf(file);
    if (worker_.running() && openFile_ == file && stamp && readStamp_ == stamp && lastRead_)
        return MapRead(*lastRead_, file);
    openFile_.clear();
    lastRead_.reset();
    readStamp_.reset();
    EnsureOpen(file, member);
    WorkerReply r = Call(WireNode("read"), options_.readTimeoutMs);
    if (!r.ok) {
        openFile_.clear();
        throw OfficeError(member, file + ": " + r.error);
    }
    timings_.readMs = r.node.number("readMs");
    // Changed while it was loaded: not kept, so that the next open loads it again. A large deck's
    // read is megabytes of nodes: kept by moving it, not by copying it while the office waits.
    if (stamp && StampOf(file) == stamp) {
        readStamp_ = stamp;
        lastRead_ = std::move(r.node);
        return MapRead(*lastRead_, file);
    }
    return MapRead(r.node, file);
}

std::shared_ptr<DeckData> LibreOfficeBackend::MapRead(const WireNode& read, const std::string& file) {
    // text is measured in the fonts the office draws it with
    return MapDeck(read, file, [this](const FontData& font, char32_t c) {
        return advances_.Em(font.name, font.bold == msoTrue, font.italic == msoTrue, c);
    });
}

std::optional<LibreOfficeBackend::FileStamp> LibreOfficeBackend::StampOf(const std::string& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    FileStamp s;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = static_cast<std::uint64_t>(st.st_size);
    s.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

static std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    fs::path target = fs::absolute(path, ec);
    return target.lexically_normal().string();
}

void LibreOfficeBackend::Render(const std::string& keyText, const std::string& path, int widthPx, int heightPx,
                                const char* member, const RenderOptions& options) {
    auto key = ParseObjectKey(keyText);
    if (!key) throw OfficeError(member, "the object does not come from a presentation file");
    EnsureOpen(key->file, member);
    WireNode req("render");
    req.set("page", key->pageKind).set("index", key->pageIndex);
    // A background range gives its picture, or its page where it is no picture.
    req.set("shape", key->shapePath);
    if (options.type == ImageType::Png) req.set("format", "png");
    if (options.withoutText) req.set("withoutText", true);
    if (options.fillOnly) req.set("fillOnly", true);
    for (const auto& [name, value] : options.cover.attributes) req.set(name, value);
    const std::string target = AbsolutePath(path);
    writtenBackgrounds_.erase(target);
    if (widthPx > 0 && heightPx > 0) req.set("pixelWidth", widthPx).set("pixelHeight", heightPx);
    // The office draws the same page or shape the same way every time: many slides share one
    // template picture, a master's shape is asked for on every slide of its layout. A picture file
    // named by the request stands for itself only while it is unchanged.
    std::string drawing = encodeNode(req);
    if (const std::string* picture = req.find("backgroundPicture")) {
        const auto stamp = StampOf(*picture);
        if (!stamp) drawing.clear();
        else drawing += std::to_string(stamp->device) + ':' + std::to_string(stamp->inode) + ':' +
                        std::to_string(stamp->size) + ':' + std::to_string(stamp->modifiedNs);
    }
    if (auto earlier = drawn_.find(drawing); !drawing.empty() && earlier != drawn_.end()) {
        // A copy needs no drawing, but an office lost meanwhile is still the export's failure: a
        // question it answers at once tells a killed or hung office from a live one.
        WorkerReply alive = Call(WireNode("ping"), options_.renderTimeoutMs);
        if (!alive.ok) throw OfficeError(member, alive.error);
        if (StampOf(earlier->second.path) == earlier->second.stamp &&
            (earlier->second.path == target || CopyFileReplacing(earlier->second.path, target).empty())) {
            ++timings_.picturesCopied;
            return;
        }
        drawn_.erase(earlier);
    }
    req.set("path", target);
    // Another shape drawn before may look the same in every way but its place (a logo on every
    // slide): the office says so instead of drawing, and its picture is copied while it is as written.
    req.set("reuse", true);
    WorkerReply r = Call(req, options_.renderTimeoutMs);
    if (!r.ok) throw OfficeError(member, r.error);
    if (const std::string* same = r.node.find("sameAs")) {
        auto alike = alike_.find(*same);
        if (alike != alike_.end() && StampOf(alike->second.path) == alike->second.stamp &&
            (alike->second.path == target || CopyFileReplacing(alike->second.path, target).empty())) {
            ++timings_.picturesCopied;
            if (const auto stamp = StampOf(target); stamp && !drawing.empty()) drawn_[drawing] = {target, *stamp};
            return;
        }
        std::erase_if(req.attributes, [](const auto& a) { return a.first == "reuse"; });
        r = Call(req, options_.renderTimeoutMs);
        if (!r.ok) throw OfficeError(member, r.error);
    }
    ++timings_.picturesDrawn;
    const auto stamp = StampOf(target);
    if (!stamp) return;
    if (!drawing.empty()) drawn_[drawing] = {target, *stamp};
    if (const std::string* number = r.node.find("drawing")) alike_[*number] = {target, *stamp};
}

WireNode LibreOfficeBackend::OwnBackground(const SlideData& slide, const std::string& file) const {
    WireNode cover("cover");
    if (slide.followMasterBackground != msoFalse || !slide.background) return cover;
    const FillData& fill = slide.background->fill;
    if (fill.visible == msoFalse) return cover;
    if (fill.type == msoFillGradient) {
        const OfficeGradient g = OfficeGradientOf(fill);
        cover.set("gradientStyle", g.style).set("gradientStart", g.startColor).set("gradientEnd", g.endColor);
        cover.set("gradientAngle", g.angle).set("gradientBorder", g.border);
        cover.set("gradientX", g.xOffset).set("gradientY", g.yOffset);
    } else if (fill.type == msoFillPicture) {
        if (fill.pictureFile.empty()) return cover;
        // A picture this office wrote from a background of the same file is that background, drawn
        // as its page draws it (stretched or tiled); any other picture is stretched over the page.
        const std::string picture = AbsolutePath(fill.pictureFile);
        auto from = writtenBackgrounds_.find(picture);
        if (from != writtenBackgrounds_.end() && from->second.file == file)
            cover.set("backgroundPage", from->second.pageKind).set("backgroundIndex", from->second.pageIndex);
        else
            cover.set("backgroundPicture", picture);
    } else {
        cover.set("backgroundColor", OfficeRgbOf(fill.foreColor));
    }
    return cover;
}

void LibreOfficeBackend::RenderSlide(const DeckData& deck, const SlideData& slide, const std::string& path,
                                     int widthPx, int heightPx, ImageType type) {
    std::lock_guard lock(mutex_);
    RenderOptions options;
    options.type = type;
    if (!slide.backendKey.empty()) return Render(slide.backendKey, path, widthPx, heightPx, "Slide.Export", options);
    // A slide made here: a scratch slide holding a pasted shape is drawn as that shape (without its
    // text where the paste's text was taken away); an added slide without shapes (a template
    // picture) as its master with its own background.
    for (const auto& shape : slide.shapes)
        if (!shape->backendKey.empty()) {
            options.withoutText = shape->textFrame && FrameText(*shape->textFrame).empty();
            return Render(shape->backendKey, path, widthPx, heightPx, "Slide.Export", options);
        }
    const auto& master = MasterOf(deck, slide);
    if (slide.shapes.empty() && master && !master->backendKey.empty()) {
        const auto key = ParseObjectKey(master->backendKey);
        options.cover = OwnBackground(slide, key ? key->file : std::string());
        return Render(master->backendKey, path, widthPx, heightPx, "Slide.Export", options);
    }
    throw OfficeError("Slide.Export", "the slide holds nothing from a presentation file");
}

void LibreOfficeBackend::RenderShape(const DeckData&, const ShapeData& shape, const std::string& path, int widthPx,
                                     int heightPx) {
    std::lock_guard lock(mutex_);
    const auto key = ParseObjectKey(shape.backendKey);
    const bool background = key && key->shapePath == "background";
    // A shape is exported for its picture fill, which the player draws inside the shape's outline
    // with the line and the text over it: the picture is the fill alone.
    RenderOptions options;
    options.fillOnly = !background;
    Render(shape.backendKey, path, widthPx, heightPx, "Shape.Export", options);
    if (background) writtenBackgrounds_[AbsolutePath(path)] = *key;
}

void LibreOfficeBackend::ExportSound(const SoundData& sound, const std::string& path) {
    std::lock_guard lock(mutex_);
    // The office keeps the sound in a file of its own (in the worker's profile) while it runs.
    if (sound.mediaFile.empty()) throw OfficeError("SoundFormat.Export", "the sound is not kept in a file");
    std::error_code ec;
    if (!fs::is_regular_file(fs::symlink_status(sound.mediaFile, ec)))
        throw OfficeError("SoundFormat.Export", "the sound's file is gone");
    // A fresh file moved over the path: a link planted there is replaced, never written through.
    if (std::string cause = CopyFileReplacing(sound.mediaFile, path); !cause.empty())
        throw OfficeError("SoundFormat.Export", path + ": " + cause);
}

void LibreOfficeBackend::Quit() {
    std::lock_guard lock(mutex_);
    quit_ = true;
    worker_.stop();
    openFile_.clear();
}

void UseLibreOfficeByDefault(LibreOfficeOptions options) {
    SetDefaultBackendFactory([options]() -> std::shared_ptr<Backend> {
        return std::make_shared<LibreOfficeBackend>(options);
    });
}

}  // namespace tavelo::office::lo
