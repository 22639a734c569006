// tavelo-office-worker: one office in this process, booted through LibreOfficeKit, answering the
// backend's requests on standard input with replies on the standard output it had at start.
// The office's own output goes to standard error. A crash of the office takes only this process;
// the parent's end of the pipe or its death ends it too.
#include "../PackageCheck.h"
#include "../TranslucentPicture.h"
#include "../WireNode.h"
#include "AlikeDrawings.h"
#include "DeckReader.h"
#include "UnoRead.h"

#include <LibreOfficeKit/LibreOfficeKit.h>

#include <com/sun/star/beans/PropertyAttribute.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XChild.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/XTypeDetection.hpp>
#include <com/sun/star/awt/Gradient.hpp>
#include <com/sun/star/awt/XBitmap.hpp>
#include <com/sun/star/drawing/BitmapMode.hpp>
#include <com/sun/star/drawing/FillStyle.hpp>
#include <com/sun/star/drawing/GraphicExportFilter.hpp>
#include <com/sun/star/graphic/GraphicProvider.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/drawing/XDrawPagesSupplier.hpp>
#include <com/sun/star/drawing/LineStyle.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/drawing/XShapes.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/task/PasswordRequest.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextField.hpp>
#include <com/sun/star/task/XInteractionAbort.hpp>
#include <com/sun/star/task/XInteractionHandler.hpp>
#include <com/sun/star/ucb/SimpleFileAccess.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <com/sun/star/xml/crypto/DigestID.hpp>
#include <com/sun/star/xml/crypto/NSSInitializer.hpp>
#include <cppuhelper/implbase1.hxx>
#include <osl/file.hxx>
#include <rtl/ref.hxx>

#include <algorithm>
#include <cerrno>
#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <thread>
#include <optional>
#include <vector>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <new>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

extern "C" LibreOfficeKit* libreofficekit_hook_2(const char* install_path, const char* user_profile_url);

// The in-process office's component context; exported by the office's merged library.
namespace comphelper {
::com::sun::star::uno::Reference<::com::sun::star::uno::XComponentContext> getProcessComponentContext();
}
// The office's lock around its document model; exported by the office's merged library.
class Application {
public:
    static void AcquireSolarMutex(sal_uInt32 count);
    static sal_uInt32 ReleaseSolarMutex();
};

namespace tavelo::office::lo::worker {
namespace {

using namespace css;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;

constexpr const char* kProgramDir = "/usr/lib/libreoffice/program";

// Answers every question the office asks while loading with "abort", remembering whether it
// asked for a password, so that a protected file fails at once with its own message.
class RefusingHandler : public cppu::WeakImplHelper1<task::XInteractionHandler> {
public:
    bool passwordAsked = false;
    void SAL_CALL handle(const Reference<task::XInteractionRequest>& request) override {
        task::PasswordRequest pw;
        if (request->getRequest() >>= pw) passwordAsked = true;
        for (const auto& c : request->getContinuations()) {
            Reference<task::XInteractionAbort> abort(c, UNO_QUERY);
            if (abort.is()) {
                abort->select();
                return;
            }
        }
    }
};

struct Worker {
    int out = -1;
    bool cryptoReadied = false;
    Reference<uno::XComponentContext> ctx;
    Reference<lang::XComponent> doc;
    AlikeDrawings drawings;  // of the open document
};

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool readAll(int fd, char* buf, std::size_t len) {
    std::size_t done = 0;
    while (done < len) {
        ssize_t n = ::read(fd, buf + done, len - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void reply(Worker& w, const WireNode& node) {
    if (!writeAll(w.out, frameMessage(node))) _exit(3);
}

WireNode failure(const std::string& kind, const std::string& message) {
    WireNode n("error");
    n.set("kind", kind).set("message", message);
    return n;
}

// Up to `limit` bytes of a file from `from` bytes before its end (all of it when it is shorter).
std::string readTail(const std::string& path, std::size_t limit) {
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const auto size = static_cast<std::size_t>(st.st_size);
        const std::size_t take = std::min(size, limit);
        bytes.resize(take);
        const ssize_t n = ::pread(fd, bytes.data(), take, static_cast<off_t>(size - take));
        bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    ::close(fd);
    return bytes;
}

// Why nothing could be written into the folder of `path`, when the folder tells: a full disk or a
// folder that may not be written. Empty when it looks writable.
std::string folderProblem(const std::string& path) {
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    struct statvfs fsInfo {};
    if (::statvfs(folder.c_str(), &fsInfo) == 0 && fsInfo.f_bavail * fsInfo.f_frsize < (1u << 20))
        return std::strerror(ENOSPC);
    if (::access(folder.c_str(), W_OK) != 0) return std::strerror(errno);
    return {};
}

WireNode writeFailure(const std::string& message, const std::string& path) {
    const std::string why = folderProblem(path);
    return failure("render", why.empty() ? message : message + ": " + why + " (" + path + ")");
}

// The address space the worker may use, in MB; 0 for no limit.
unsigned long g_memoryLimitMb = 0;

double msSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

std::string fileUrl(const std::string& path) {
    OUString url;
    if (osl::FileBase::getFileURLFromSystemPath(ustr(path), url) != osl::FileBase::E_None) return {};
    return utf8(url);
}

beans::PropertyValue prop(const char* name, const uno::Any& value) {
    beans::PropertyValue p;
    p.Name = OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

Sequence<beans::PropertyValue> props(std::initializer_list<beans::PropertyValue> list) {
    return Sequence<beans::PropertyValue>(list.begin(), static_cast<sal_Int32>(list.size()));
}

void closeDocument(Worker& w) {
    w.drawings.Clear();
    if (!w.doc.is()) return;
    try {
        Reference<util::XCloseable> c(w.doc, UNO_QUERY);
        if (c.is()) c->close(true);
        else w.doc->dispose();
    } catch (...) {
    }
    w.doc.clear();
}

// The type the office's detection finds for the file, and whether its filter makes a presentation.
bool isPresentationType(Worker& w, const OUString& url, std::string& typeName) {
    Reference<lang::XMultiComponentFactory> smgr = w.ctx->getServiceManager();
    Reference<document::XTypeDetection> td(
        smgr->createInstanceWithContext("com.sun.star.document.TypeDetection", w.ctx), UNO_QUERY);
    if (!td.is()) return false;
    Sequence<beans::PropertyValue> md = props({prop("URL", uno::Any(url))});
    OUString type = td->queryTypeByDescriptor(md, true);
    typeName = utf8(type);
    if (type.isEmpty()) return false;
    Reference<container::XNameAccess> types(td, UNO_QUERY);
    Sequence<beans::PropertyValue> typeProps;
    if (!types.is() || !(types->getByName(type) >>= typeProps)) return false;
    OUString filter;
    findValue(typeProps, "PreferredFilter") >>= filter;
    Reference<container::XNameAccess> filters(
        smgr->createInstanceWithContext("com.sun.star.document.FilterFactory", w.ctx), UNO_QUERY);
    Sequence<beans::PropertyValue> filterProps;
    if (filter.isEmpty() || !filters.is() || !filters->hasByName(filter) ||
        !(filters->getByName(filter) >>= filterProps))
        return false;
    OUString service;
    findValue(filterProps, "DocumentService") >>= service;
    return service == "com.sun.star.presentation.PresentationDocument";
}

// The office checks a package's signatures (a .pptx or .odp is a zip package) on every load, and
// the first check sets up its crypto libraries: a certificate database made in the profile, and
// the GnuPG programs run to learn their versions. That takes longer than loading a small
// presentation, so it is started beside the first load of a package instead of inside it; a .ppt
// has no such check and is left alone. Both libraries guard their set-up with locks of their
// own, and a load that gets there first simply does the work itself.
void askGnuPGEngines() {
    using EngineInfo = unsigned (*)(void**);
    auto info = reinterpret_cast<EngineInfo>(::dlsym(RTLD_DEFAULT, "gpgme_get_engine_info"));
    void* engines = nullptr;
    if (info) info(&engines);  // the answers are kept by the library for the office's own check
}

void makeCertificateDatabase(const Reference<uno::XComponentContext>& ctx) {
    try {
        Reference<xml::crypto::XDigestContextSupplier> digests(xml::crypto::NSSInitializer::create(ctx), UNO_QUERY);
        if (digests.is()) digests->getDigestContext(xml::crypto::DigestID::SHA256, {});
    } catch (const uno::Exception&) {
    }
}

void readyCryptoForPackage(Worker& w, const std::string& path) {
    if (w.cryptoReadied) return;
    char magic[4] = {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return;
    const bool package = ::read(fd, magic, sizeof magic) == 4 && std::memcmp(magic, "PK\x03\x04", 4) == 0;
    ::close(fd);
    if (!package) return;
    w.cryptoReadied = true;
    std::thread(makeCertificateDatabase, w.ctx).detach();
    std::thread(askGnuPGEngines).detach();
}

WireNode doOpen(Worker& w, const WireNode& req) {
    closeDocument(w);
    std::string path = req.text("path");
    struct stat st {};
    if (path.empty() || path[0] != '/' || ::stat(path.c_str(), &st) != 0)
        return failure("missing", "the file does not exist");
    if (!S_ISREG(st.st_mode)) return failure("notPresentation", "not a regular file");
    if (st.st_size == 0) return failure("notPresentation", "the file is empty");
    // A part that would inflate to gigabytes is refused before the office tries.
    if (auto oversized = OversizedPart(readTail(path, 4u << 20)))
        return failure("tooLarge", "a part of the presentation is too large to open: " + *oversized);
    readyCryptoForPackage(w, path);
    OUString url = ustr(fileUrl(path));
    if (url.isEmpty()) return failure("missing", "the path cannot be made a file URL");
    auto t0 = std::chrono::steady_clock::now();
    std::string typeName;
    rtl::Reference<RefusingHandler> handler = new RefusingHandler;
    try {
        if (!isPresentationType(w, url, typeName))
            return failure("notPresentation", typeName.empty() ? "the office does not recognise the file"
                                                                : "the file is not a presentation (" + typeName + ")");
        Reference<frame::XDesktop2> desktop = frame::Desktop::create(w.ctx);
        Sequence<beans::PropertyValue> args = props({
            prop("Hidden", uno::Any(true)),
            prop("ReadOnly", uno::Any(true)),
            prop("MacroExecutionMode", uno::Any(sal_Int16(0))),  // never run macros
            prop("UpdateDocMode", uno::Any(sal_Int16(0))),       // never follow links
            prop("InteractionHandler", uno::Any(Reference<task::XInteractionHandler>(handler.get()))),
            prop("Silent", uno::Any(true)),
        });
        Reference<lang::XComponent> doc = desktop->loadComponentFromURL(url, "_blank", 0, args);
        if (!doc.is()) {
            // The office does not ask for the password of every kind of file it cannot read.
            if (handler->passwordAsked || NamesEncryptedStream(readTail(path, 64u << 20)))
                return failure("password", "the presentation is protected by a password");
            return failure("corrupt", "the office could not load the file (damaged or truncated)");
        }
        Reference<lang::XServiceInfo> si(doc, UNO_QUERY);
        if (!si.is() || !si->supportsService("com.sun.star.presentation.PresentationDocument")) {
            w.doc = doc;
            closeDocument(w);
            return failure("notPresentation", "the file is not a presentation");
        }
        w.doc = doc;
    } catch (const uno::Exception& e) {
        if (handler->passwordAsked || NamesEncryptedStream(readTail(path, 64u << 20)))
            return failure("password", "the presentation is protected by a password");
        return failure("corrupt", "the office could not load the file: " + utf8(e.Message));
    }
    Reference<drawing::XDrawPagesSupplier> ps(w.doc, UNO_QUERY);
    WireNode ok("ok");
    ok.set("slides", static_cast<std::int64_t>(ps.is() ? ps->getDrawPages()->getCount() : 0));
    ok.set("type", typeName);
    ok.set("loadMs", msSince(t0));
    return ok;
}

WireNode doRead(Worker& w) {
    if (!w.doc.is()) return failure("state", "no presentation is open");
    auto t0 = std::chrono::steady_clock::now();
    WireNode deck = readDeck(w.doc);
    deck.set("readMs", msSince(t0));
    return deck;
}

// A page's background picture as the file it fills with; false when the background is no picture
// or one the page tiles, which is drawn as the page draws it.
bool storeBackgroundPicture(Worker& w, const Reference<uno::XInterface>& page, const OUString& url) {
    Props pp(page);
    Reference<beans::XPropertySet> bg;
    if (!pp.get("Background", bg) || !bg.is()) return false;
    Props b(bg);
    drawing::FillStyle style = drawing::FillStyle_NONE;
    Reference<graphic::XGraphic> graphic;
    if (!b.get("FillStyle", style) || style != drawing::FillStyle_BITMAP) return false;
    drawing::BitmapMode mode = drawing::BitmapMode_STRETCH;
    if (b.get("FillBitmapMode", mode) && mode == drawing::BitmapMode_REPEAT) return false;
    Reference<awt::XBitmap> bitmap;
    if (b.get("FillBitmap", bitmap)) graphic.set(bitmap, UNO_QUERY);
    if (!graphic.is()) return false;
    Reference<graphic::XGraphicProvider> provider = graphic::GraphicProvider::create(w.ctx);
    provider->storeGraphic(graphic, props({prop("URL", uno::Any(url)), prop("MimeType", uno::Any(OUString("image/jpeg")))}));
    return true;
}

// Copies a fill from one object to another: its kind, colour, gradient, hatch and picture with how
// the picture is stretched or tiled, and with withTransparency its transparency too.
void copyFill(const Props& from, const Reference<beans::XPropertySet>& to, bool withTransparency) {
    static const char* const kFill[] = {
        "FillStyle", "FillColor", "FillGradient", "FillHatch", "FillBackground", "FillBitmap",
        "FillBitmapMode", "FillBitmapLogicalSize", "FillBitmapSizeX", "FillBitmapSizeY",
        "FillBitmapOffsetX", "FillBitmapOffsetY", "FillBitmapPositionOffsetX", "FillBitmapPositionOffsetY",
        "FillBitmapRectanglePoint", "FillBitmapStretch", "FillBitmapTile"};
    static const char* const kTransparency[] = {"FillTransparence", "FillTransparenceGradient"};
    const auto copy = [&](const char* name) {
        uno::Any value = from.any(name);
        if (!value.hasValue()) return;
        try {
            to->setPropertyValue(OUString::createFromAscii(name), value);
        } catch (const uno::Exception&) {
        }
    };
    for (const char* name : kFill) copy(name);
    if (withTransparency)
        for (const char* name : kTransparency) copy(name);
}

// The fill of a slide's own background on the rectangle that stands for it: a solid colour, a
// gradient, a picture file, or the fill of another page's background copied whole (a picture as
// that page stretches or tiles it). False when the request asks for none.
bool fillCover(Worker& w, const Reference<beans::XPropertySet>& cover, const WireNode& req) {
    if (std::int64_t colour = req.integer("backgroundColor", -1); colour >= 0 && colour <= 0xFFFFFF) {
        cover->setPropertyValue("FillStyle", uno::Any(drawing::FillStyle_SOLID));
        cover->setPropertyValue("FillColor", uno::Any(static_cast<sal_Int32>(colour)));
        return true;
    }
    if (req.find("gradientStyle")) {
        awt::Gradient g;
        g.Style = static_cast<awt::GradientStyle>(std::clamp<std::int64_t>(req.integer("gradientStyle"), 0, 5));
        g.StartColor = static_cast<sal_Int32>(req.integer("gradientStart") & 0xFFFFFF);
        g.EndColor = static_cast<sal_Int32>(req.integer("gradientEnd") & 0xFFFFFF);
        g.Angle = static_cast<sal_Int16>(std::clamp<std::int64_t>(req.integer("gradientAngle"), 0, 3599));
        g.Border = static_cast<sal_Int16>(std::clamp<std::int64_t>(req.integer("gradientBorder"), 0, 100));
        g.XOffset = static_cast<sal_Int16>(std::clamp<std::int64_t>(req.integer("gradientX", 50), 0, 100));
        g.YOffset = static_cast<sal_Int16>(std::clamp<std::int64_t>(req.integer("gradientY", 50), 0, 100));
        g.StartIntensity = g.EndIntensity = 100;
        g.StepCount = 0;
        cover->setPropertyValue("FillStyle", uno::Any(drawing::FillStyle_GRADIENT));
        cover->setPropertyValue("FillGradient", uno::Any(g));
        return true;
    }
    if (std::string file = req.text("backgroundPicture"); !file.empty()) {
        struct stat st {};
        if (file[0] != '/' || ::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
        Reference<graphic::XGraphicProvider> provider = graphic::GraphicProvider::create(w.ctx);
        Reference<graphic::XGraphic> graphic =
            provider->queryGraphic(props({prop("URL", uno::Any(ustr(fileUrl(file))))}));
        Reference<awt::XBitmap> bitmap(graphic, UNO_QUERY);
        if (!bitmap.is()) return false;
        cover->setPropertyValue("FillStyle", uno::Any(drawing::FillStyle_BITMAP));
        cover->setPropertyValue("FillBitmap", uno::Any(bitmap));
        cover->setPropertyValue("FillBitmapMode", uno::Any(drawing::BitmapMode_STRETCH));
        return true;
    }
    if (const std::string kind = req.text("backgroundPage"); !kind.empty()) {
        std::string error;
        Props source(findPageObject(w.doc, kind, static_cast<int>(req.integer("backgroundIndex", -1)), {}, error));
        Reference<beans::XPropertySet> bg;
        if (!source.get("Background", bg) || !bg.is()) return false;
        copyFill(Props(bg), cover, true);
        return true;
    }
    return false;
}

// A master drawn as a slide on it shows it: without the prompts of its placeholders (title, outline,
// date, footer, number) and without the texts holding the slide-number field (each slide draws
// those itself), and with the slide's own solid background where it has one. Undone when it goes
// out of scope, so later reads and renders see the master unchanged.
class MasterAsSlide {
public:
    MasterAsSlide(Worker& w, const Reference<uno::XInterface>& page, const WireNode& req) : page_(page) {
        try {
            Reference<drawing::XShapes> shapes(page, UNO_QUERY);
            for (sal_Int32 i = 0; shapes.is() && i < shapes->getCount(); ++i) {
                Reference<beans::XPropertySet> shape(shapes->getByIndex(i), UNO_QUERY);
                Props p(shape);
                bool placeholder = false, visible = true;
                p.get("IsPresentationObject", placeholder);
                if (!placeholder && !holdsSlideNumberField(shape)) continue;
                if (!p.get("Visible", visible) || !visible) continue;
                shape->setPropertyValue("Visible", uno::Any(false));
                hidden_.push_back(shape);
            }
            // The slide's background as a plain rectangle behind everything: once replaced, a
            // master's background cannot be put back as it was, so it is left alone.
            Reference<beans::XPropertySet> pageProps(page, UNO_QUERY);
            Reference<lang::XMultiServiceFactory> factory(w.doc, UNO_QUERY);
            const bool wanted = req.find("backgroundColor") || req.find("gradientStyle") ||
                                req.find("backgroundPicture") || req.find("backgroundPage");
            if (wanted && pageProps.is() && factory.is() && shapes.is()) {
                sal_Int32 width = 0, height = 0;
                pageProps->getPropertyValue("Width") >>= width;
                pageProps->getPropertyValue("Height") >>= height;
                Reference<drawing::XShape> cover(factory->createInstance("com.sun.star.drawing.RectangleShape"), UNO_QUERY);
                if (cover.is() && width > 0 && height > 0) {
                    shapes->add(cover);
                    cover_ = cover;
                    cover->setPosition(awt::Point(0, 0));
                    cover->setSize(awt::Size(width, height));
                    Reference<beans::XPropertySet> p(cover, UNO_QUERY);
                    p->setPropertyValue("LineStyle", uno::Any(drawing::LineStyle_NONE));
                    p->setPropertyValue("ZOrder", uno::Any(sal_Int32(0)));
                    if (!fillCover(w, p, req)) {
                        shapes->remove(cover);
                        cover_.clear();
                    }
                }
            }
        } catch (const uno::Exception&) {
        }
    }
    ~MasterAsSlide() {
        for (auto& shape : hidden_) {
            try {
                shape->setPropertyValue("Visible", uno::Any(true));
            } catch (const uno::Exception&) {
            }
        }
        try {
            Reference<drawing::XShapes> shapes(page_, UNO_QUERY);
            if (cover_.is() && shapes.is()) shapes->remove(cover_);
        } catch (const uno::Exception&) {
        }
    }
    MasterAsSlide(const MasterAsSlide&) = delete;
    MasterAsSlide& operator=(const MasterAsSlide&) = delete;

private:
    Reference<uno::XInterface> page_;
    std::vector<Reference<beans::XPropertySet>> hidden_;
    Reference<drawing::XShape> cover_;
};

// A shape put beside the others for one picture, removed again when it goes out of scope.
class ScratchShape {
public:
    ScratchShape() = default;
    ~ScratchShape() {
        try {
            if (shape_.is()) parent_->remove(shape_);
        } catch (const uno::Exception&) {
        }
    }
    ScratchShape(const ScratchShape&) = delete;
    ScratchShape& operator=(const ScratchShape&) = delete;
    // What to draw: the scratch shape where one was made.
    Reference<lang::XComponent> source(const Reference<lang::XComponent>& original) const {
        Reference<lang::XComponent> s(shape_, UNO_QUERY);
        return s.is() ? s : original;
    }

protected:
    void add(const Reference<drawing::XShapes>& parent, const Reference<drawing::XShape>& shape) {
        parent->add(shape);
        parent_ = parent;
        shape_ = shape;
    }

private:
    Reference<drawing::XShapes> parent_;
    Reference<drawing::XShape> shape_;
};

// A shape drawn without its text, for a picture of its drawing alone where the text travels as
// text: a shape of the same kind beside it with its geometry, fill, line and shadow, but no text.
// Removed when it goes out of scope; nothing is made for a shape without text.
class TextlessCopy : public ScratchShape {
public:
    TextlessCopy(Worker& w, const Reference<uno::XInterface>& shapePath, const Reference<drawing::XShapes>& parent) {
        try {
            Reference<drawing::XShape> shape(shapePath, UNO_QUERY);
            Reference<text::XTextRange> text(shapePath, UNO_QUERY);
            Reference<lang::XMultiServiceFactory> factory(w.doc, UNO_QUERY);
            if (!shape.is() || !text.is() || text->getString().isEmpty() || !factory.is() || !parent.is()) return;
            OUString kind = shape->getShapeType();
            if (!kind.startsWith("com.sun.star.drawing.")) return;
            Reference<drawing::XShape> copy(factory->createInstance(kind), UNO_QUERY);
            Reference<beans::XPropertySet> from(shape, UNO_QUERY), to(copy, UNO_QUERY);
            if (!copy.is() || !from.is() || !to.is()) return;
            add(parent, copy);
            const auto copied = [](const OUString& name) {
                for (const char* prefix : {"Fill", "Line", "Shadow", "Glow", "SoftEdge", "Circle"})
                    if (name.startsWithIgnoreAsciiCase(OUString::createFromAscii(prefix))) return true;
                return name == "CustomShapeGeometry" || name == "PolyPolygon" || name == "PolyPolygonBezier" ||
                       name == "Geometry" || name == "CornerRadius";
            };
            for (const auto& property : from->getPropertySetInfo()->getProperties()) {
                if ((property.Attributes & beans::PropertyAttribute::READONLY) || !copied(property.Name)) continue;
                try {
                    to->setPropertyValue(property.Name, from->getPropertyValue(property.Name));
                } catch (const uno::Exception&) {
                }
            }
            // Placed last: the geometry set above may have moved it.
            to->setPropertyValue("Transformation", from->getPropertyValue("Transformation"));
        } catch (const uno::Exception&) {
        }
    }
};

// A shape's fill alone, for the picture of a fill that the player draws inside the shape's outline
// with the line and text over it: a rectangle the size of the shape with the shape's fill but no
// line, shadow or text, and no transparency (the player applies that). Removed when it goes out of
// scope; without a parent to put it in, nothing is made and the shape itself is drawn.
class FillAlone : public ScratchShape {
public:
    FillAlone(Worker& w, const Reference<uno::XInterface>& shape) {
        try {
            Reference<drawing::XShape> from(shape, UNO_QUERY);
            Reference<container::XChild> child(shape, UNO_QUERY);
            Reference<lang::XMultiServiceFactory> factory(w.doc, UNO_QUERY);
            if (!from.is() || !child.is() || !factory.is()) return;
            Reference<drawing::XShapes> parent(child->getParent(), UNO_QUERY);
            Reference<drawing::XShape> rect(factory->createInstance("com.sun.star.drawing.RectangleShape"), UNO_QUERY);
            if (!parent.is() || !rect.is()) return;
            add(parent, rect);
            rect->setPosition(from->getPosition());
            rect->setSize(from->getSize());
            Reference<beans::XPropertySet> p(rect, UNO_QUERY);
            copyFill(Props(shape), p, false);
            p->setPropertyValue("LineStyle", uno::Any(drawing::LineStyle_NONE));
            p->setPropertyValue("Shadow", uno::Any(false));
        } catch (const uno::Exception&) {
        }
    }
};

// Gives a translucent picture its own colours back (see TranslucentPicture.h); where that cannot
// be done the picture stays as the office drew it.
void unmixFromWhite(const std::string& path) {
    std::string drawn;
    {
        std::ifstream in(path, std::ios::binary);
        drawn.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) return;
    }
    const std::optional<std::string> own = UnmixedFromWhite(drawn);
    if (!own) return;
    const std::string scratch = path + ".own";
    {
        std::ofstream out(scratch, std::ios::binary | std::ios::trunc);
        out.write(own->data(), static_cast<std::streamsize>(own->size()));
        if (!out.flush()) {
            ::unlink(scratch.c_str());
            return;
        }
    }
    if (::rename(scratch.c_str(), path.c_str()) != 0) ::unlink(scratch.c_str());
}

WireNode doRender(Worker& w, const WireNode& req) {
    if (!w.doc.is()) return failure("state", "no presentation is open");
    std::string error;
    std::string shapePath = req.text("shape");
    bool background = shapePath == "background";
    if (background) shapePath.clear();
    Reference<uno::XInterface> obj = findPageObject(w.doc, req.text("page", "slide"),
                                                    static_cast<int>(req.integer("index", -1)), shapePath, error);
    Reference<lang::XComponent> source(obj, UNO_QUERY);
    if (!source.is()) return failure("argument", error.empty() ? "nothing to render" : error);
    std::string path = req.text("path");
    OUString url = ustr(fileUrl(path));
    if (path.empty() || path[0] != '/' || url.isEmpty()) return failure("argument", "bad output path");
    // A shape's picture made before of a shape alike, when the request allows it, answers for this
    // one: the backend copies that picture's file, or asks again without allowing it.
    std::optional<ShapeLook> look;
    if (!shapePath.empty()) {
        std::string options;
        for (const auto& [name, value] : req.attributes)
            if (name != "page" && name != "index" && name != "shape" && name != "path" && name != "reuse")
                options += name + '=' + value + ';';
        look = LookOf(obj, options, !req.flag("withoutText") && !req.flag("fillOnly"));
    }
    if (look && req.flag("reuse")) {
        if (const std::int64_t earlier = w.drawings.Find(*look); earlier >= 0) {
            WireNode same("ok");
            same.set("sameAs", earlier);
            return same;
        }
    }
    auto t0 = std::chrono::steady_clock::now();
    ::unlink(path.c_str());
    // A background picture is its own file; any other background is drawn as its page draws it.
    if (background && storeBackgroundPicture(w, obj, url)) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || st.st_size == 0) return writeFailure("no picture was written", path);
        WireNode ok("ok");
        ok.set("renderMs", msSince(t0));
        return ok;
    }
    std::optional<MasterAsSlide> asSlide;
    if (req.text("page", "slide") == "master" && shapePath.empty() && !background)
        asSlide.emplace(w, obj, req);
    std::optional<TextlessCopy> textless;
    if (req.flag("withoutText") && !shapePath.empty()) {
        const std::size_t dot = shapePath.rfind('.');
        std::string parentError;
        Reference<drawing::XShapes> parent(
            findPageObject(w.doc, req.text("page", "slide"), static_cast<int>(req.integer("index", -1)),
                           dot == std::string::npos ? std::string() : shapePath.substr(0, dot), parentError),
            UNO_QUERY);
        textless.emplace(w, obj, parent);
        source = textless->source(source);
    }
    std::optional<FillAlone> fillAlone;
    if (req.flag("fillOnly") && !shapePath.empty()) {
        fillAlone.emplace(w, obj);
        source = fillAlone->source(source);
    }
    // A PNG keeps what the shape leaves uncovered transparent; a JPEG is opaque.
    const bool png = req.text("format") == "png";
    Reference<drawing::XGraphicExportFilter> filter = drawing::GraphicExportFilter::create(w.ctx);
    filter->setSourceDocument(source);
    Sequence<beans::PropertyValue> data =
        png ? props({prop("Translucent", uno::Any(sal_Int32(1)))}) : props({prop("Quality", uno::Any(sal_Int32(90)))});
    std::int64_t pw = req.integer("pixelWidth", 0), ph = req.integer("pixelHeight", 0);
    if (pw > 0 && ph > 0 && pw <= 10000 && ph <= 10000) {
        data.realloc(3);
        data.getArray()[1] = prop("PixelWidth", uno::Any(sal_Int32(pw)));
        data.getArray()[2] = prop("PixelHeight", uno::Any(sal_Int32(ph)));
    }
    if (background) {
        data.realloc(data.getLength() + 1);
        data.getArray()[data.getLength() - 1] = prop("ExportOnlyBackground", uno::Any(true));
    }
    Sequence<beans::PropertyValue> args =
        props({prop("MediaType", uno::Any(OUString::createFromAscii(png ? "image/png" : "image/jpeg"))),
               prop("URL", uno::Any(url)),
               prop("FilterData", uno::Any(data))});
    if (!filter->filter(args)) return writeFailure("the office did not draw the picture", path);
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || st.st_size == 0) return writeFailure("no picture was written", path);
    if (png) unmixFromWhite(path);
    WireNode ok("ok");
    ok.set("renderMs", msSince(t0));
    if (look) ok.set("drawing", w.drawings.Remember(std::move(*look)));
    return ok;
}

// Copies a slide's or media shape's sound to a file: the office keeps embedded sounds in files of
// its own (the profile's gallery for a .ppt's sound, a temporary file for a package's media).
WireNode doSound(Worker& w, const WireNode& req) {
    if (!w.doc.is()) return failure("state", "no presentation is open");
    std::string error;
    Reference<uno::XInterface> obj = findPageObject(w.doc, "slide", static_cast<int>(req.integer("index", -1)),
                                                    req.text("shape"), error);
    if (!obj.is()) return failure("argument", error);
    Props p(obj);
    std::string source = p.text("PrivateTempFileURL");
    if (source.empty()) source = p.text("MediaURL");
    if (source.empty()) source = p.text("Sound");
    if (source.rfind("file:", 0) != 0) return failure("sound", "the sound is not kept in a file");
    std::string path = req.text("path");
    OUString target = ustr(fileUrl(path));
    if (path.empty() || path[0] != '/' || target.isEmpty()) return failure("argument", "bad output path");
    Reference<ucb::XSimpleFileAccess3> files = ucb::SimpleFileAccess::create(w.ctx);
    if (!files->exists(ustr(source))) return failure("sound", "the sound file is gone");
    ::unlink(path.c_str());
    files->copy(ustr(source), target);
    return WireNode("ok");
}

// The office's one big lock, held over a read or a render: every call into the office takes it
// and gives it back, and each give-back wakes the office's own main loop, which takes it in turn
// (a read makes thousands). Held here, those calls only count it up and down; a
// call that must wait for the main loop gives the lock up wholly while it waits. Not held over a
// load, which waits on set-ups running beside it (see readyCryptoForPackage).
class OfficeLock {
public:
    OfficeLock() { Application::AcquireSolarMutex(1); }
    ~OfficeLock() { Application::ReleaseSolarMutex(); }
    OfficeLock(const OfficeLock&) = delete;
    OfficeLock& operator=(const OfficeLock&) = delete;
};

WireNode dispatch(Worker& w, const WireNode& req) {
    try {
        if (req.tag == "open") return doOpen(w, req);
        if (req.tag == "read") {
            OfficeLock lock;
            return doRead(w);
        }
        if (req.tag == "render") {
            OfficeLock lock;
            return doRender(w, req);
        }
        if (req.tag == "sound") return doSound(w, req);
        if (req.tag == "ping") return WireNode("ok");
        if (req.tag == "close") {
            closeDocument(w);
            return WireNode("ok");
        }
        return failure("argument", "unknown request " + req.tag);
    } catch (const uno::Exception& e) {
        return failure("office", utf8(e.Message));
    } catch (const std::exception& e) {
        return failure("office", e.what());
    }
}

int run(int argc, char** argv) {
    std::string profile;
    long parent = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--profile") == 0) profile = argv[i + 1];
        else if (std::strcmp(argv[i], "--parent") == 0) parent = std::strtol(argv[i + 1], nullptr, 10);
        else if (std::strcmp(argv[i], "--memory") == 0) g_memoryLimitMb = std::strtoul(argv[i + 1], nullptr, 10);
    }
    // Die with the parent, and do not start at all when it is already gone.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (parent > 0 && ::getppid() != parent) _exit(4);
    ::signal(SIGPIPE, SIG_IGN);

    Worker w;
    w.out = ::dup(STDOUT_FILENO);
    ::fcntl(w.out, F_SETFD, FD_CLOEXEC);
    // A file that makes the office take ever more memory ends this process, not the machine's
    // memory: the address space is bounded, and running out of it answers the request under way.
    if (g_memoryLimitMb > 0) {
        const rlim_t bytes = static_cast<rlim_t>(g_memoryLimitMb) << 20;
        rlimit limit{bytes, bytes};
        ::setrlimit(RLIMIT_AS, &limit);
        // Made now: there is no memory to make it with when it is needed.
        static int replyFd = w.out;
        static const std::string message = frameMessage(failure(
            "memory", "the presentation needs more memory than the office may use (" +
                          std::to_string(g_memoryLimitMb) + " MB)"));
        std::set_new_handler([] {
            (void)!::write(replyFd, message.data(), message.size());
            _exit(5);
        });
    }
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    if (profile.empty() || profile[0] != '/') {
        reply(w, failure("start", "the worker needs an absolute profile folder"));
        _exit(2);
    }
    auto t0 = std::chrono::steady_clock::now();
    ::setenv("URE_BOOTSTRAP", "vnd.sun.star.pathname:/usr/lib/libreoffice/program/fundamentalrc", 1);
    ::setenv("SAL_USE_VCLPLUGIN", "svp", 1);
    std::string profileUrl = "file://" + profile;
    // Characters outside the plain set are written as escapes in the profile URL.
    {
        std::string esc;
        for (unsigned char c : profile) {
            if (std::isalnum(c) || std::strchr("/-._~", c)) esc.push_back(static_cast<char>(c));
            else {
                char buf[4];
                std::snprintf(buf, sizeof buf, "%%%02X", c);
                esc += buf;
            }
        }
        profileUrl = "file://" + esc;
    }
    // GnuPG's library must set itself up on one thread before any other call reaches it.
    using CheckVersion = const char* (*)(const char*);
    if (auto check = reinterpret_cast<CheckVersion>(::dlsym(RTLD_DEFAULT, "gpgme_check_version"))) check(nullptr);
    LibreOfficeKit* office = libreofficekit_hook_2(kProgramDir, profileUrl.c_str());
    if (!office) {
        reply(w, failure("start", "the office did not start"));
        _exit(2);
    }
    w.ctx = comphelper::getProcessComponentContext();
    if (!w.ctx.is()) {
        reply(w, failure("start", "the office has no component context"));
        _exit(2);
    }
    WireNode ready("ready");
    ready.set("startMs", msSince(t0));
    reply(w, ready);

    for (;;) {
        unsigned char header[4];
        if (!readAll(STDIN_FILENO, reinterpret_cast<char*>(header), 4)) break;
        auto len = frameLength(header);
        if (!len) break;
        std::string body(*len, '\0');
        if (!readAll(STDIN_FILENO, body.data(), body.size())) break;
        std::string why;
        auto req = decodeNode(body, &why);
        if (!req) {
            reply(w, failure("argument", "bad request: " + why));
            continue;
        }
        if (req->tag == "quit") break;
        reply(w, dispatch(w, *req));
    }
    // The office's own teardown sometimes crashes, and closing the document first only costs time:
    // everything worth keeping is written already, and the profile goes with its folder.
    std::fflush(nullptr);
    _exit(0);
}

}  // namespace
}  // namespace tavelo::office::lo::worker

int main(int argc, char** argv) { return tavelo::office::lo::worker::run(argc, argv); }
