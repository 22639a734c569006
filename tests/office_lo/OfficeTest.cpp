// The LibreOffice backend against the real office: the presentations of tests/fixtures/decks (made
// with LibreOffice by the script beside them) and, where they are, the shared decks beside the
// repository; bad input; and no office process left behind after success, failure, a timeout or the
// death of the process that started it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

#include "office/Backend.h"
#include "office/lo/LibreOfficeBackend.h"
#include "office/ObjectModel.h"
#include "office/OfficeError.h"
#include "office/lo/WorkerClient.h"
#include "support/Patience.h"
#include "support/TestFiles.h"

using namespace tavelo::office;
using namespace tavelo::office::lo;
namespace fs = std::filesystem;

namespace {

const std::string kWorker = std::string(TAVELO_PROGRAM_DIR) + "/tavelo-office-worker";
const fs::path kDecks = fs::path(TAVELO_SOURCE_DIR) / "tests/fixtures/decks";
const fs::path kSharedDecks = TAVELO_DECKS_DIR;

LibreOfficeOptions options() {
    LibreOfficeOptions o;
    o.workerProgram = kWorker;
    return o;
}

// Running, not a zombie waiting for its parent.
bool alive(pid_t pid) {
    if (pid <= 0) return false;
    std::string stat = testfiles::ReadAll("/proc/" + std::to_string(pid) + "/stat");
    std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// Waits for the process to be gone, polling /proc as long as the test's patience lasts.
bool gone(pid_t pid) {
    while (alive(pid)) {
        if (testpatience::Left().count() == 0) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string deckFile(const char* name) { return (kDecks / name).string(); }

struct DeckFacts {
    const char* file;
    int slides;
    int minShapesOnFirstSlide;
};

// Every shape kind of the export on the first slide of "shapes", three slides with a master of
// shapes in "text", a sound and animations in "media", backgrounds of each kind in "backgrounds".
const DeckFacts kDeckFacts[] = {
    {"shapes.pptx", 2, 17},      {"shapes.odp", 2, 17}, {"text.ppt", 3, 2},         {"text.pptx", 3, 2},
    {"media.pptx", 2, 3},        {"media.odp", 2, 3},   {"backgrounds.pptx", 4, 1}, {"backgrounds.ppt", 4, 1},
    {"movie.pptx", 1, 2},
};

const DeckFacts kSharedDeckFacts[] = {
    {"WithLinks.ppt", 2, 1},          {"basic_test_ppt_file.ppt", 2, 1}, {"bullets.ppt", 2, 1},
    {"dml-fill.pptx", 2, 1},          {"dml-line.pptx", 4, 1},           {"empty.ppt", 1, 0},
    {"headers_footers.ppt", 2, 0},    {"ppt_with_png.ppt", 1, 1},        {"shp-autoshape-props.pptx", 1, 1},
    {"shp-connector-props.pptx", 2, 1}, {"shp-groupshape.pptx", 1, 1},   {"shp-picture.pptx", 2, 1},
    {"shp-shapes.pptx", 2, 1},        {"sld-background.pptx", 2, 0},     {"sld-notes.pptx", 2, 0},
    {"slide_master.ppt", 3, 0},       {"sound.ppt", 1, 1},               {"text_shapes.ppt", 1, 1},
    {"txt-font-props.pptx", 5, 1},
};

int countShapes(const ShapeList& list) {
    int n = 0;
    for (const auto& s : list) n += 1 + countShapes(s->groupItems);
    return n;
}

const ShapeData* findShape(const ShapeList& list, int type) {
    for (const auto& s : list) {
        if (s->type == type) return s.get();
        if (const ShapeData* inner = findShape(s->groupItems, type)) return inner;
    }
    return nullptr;
}

bool isJpeg(const fs::path& p) {
    std::string bytes = testfiles::ReadAll(p);
    return bytes.size() > 100 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xD8;
}

// Width and height from a JPEG's frame header, or 0 x 0.
std::pair<int, int> jpegSize(const fs::path& p) {
    std::string b = testfiles::ReadAll(p);
    auto at = [&](std::size_t i) { return static_cast<unsigned char>(b[i]); };
    for (std::size_t i = 2; i + 9 < b.size();) {
        if (at(i) != 0xFF) return {0, 0};
        unsigned marker = at(i + 1);
        std::size_t len = (at(i + 2) << 8) | at(i + 3);
        if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2)
            return {(at(i + 7) << 8) | at(i + 8), (at(i + 5) << 8) | at(i + 6)};
        i += 2 + len;
    }
    return {0, 0};
}

class OfficeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kWorker)) GTEST_SKIP() << "the office worker is not built";
    }
};

// Each deck loads with its slides and shapes, one design without a title master, its 4:3 page, and
// a picture of its first slide; the office ends with the backend.
void LoadAndRenderEach(const fs::path& folder, const std::vector<DeckFacts>& facts, const fs::path& out) {
    pid_t pid = -1;
    {
        LibreOfficeBackend backend(options());
        pid = backend.WorkerPid();
        ASSERT_TRUE(alive(pid));
        for (const auto& f : facts) {
            SCOPED_TRACE(f.file);
            auto deck = backend.Load((folder / f.file).string());
            ASSERT_EQ(static_cast<int>(deck->slides.size()), f.slides);
            EXPECT_GE(countShapes(deck->slides[0]->shapes), f.minShapesOnFirstSlide);
            EXPECT_FALSE(deck->designs.empty());
            EXPECT_FALSE(deck->designs[0].titleMaster);
            // 4:3 decks here: 720 x 540 points (or 10 x 7.5 inches of the binary format's default).
            EXPECT_NEAR(deck->pageSetup.slideWidth / deck->pageSetup.slideHeight, 4.0 / 3.0, 0.02);
            fs::path jpg = out / (std::string(f.file) + ".jpg");
            backend.GetRenderer().RenderSlide(*deck, *deck->slides[0], jpg.string(), 320, 240, ImageType::Jpeg);
            EXPECT_TRUE(isJpeg(jpg));
        }
    }
    EXPECT_TRUE(gone(pid)) << "the office outlived its backend";
}

TEST_F(OfficeTest, EveryDeckLoadsWithItsSlidesAndRenders) {
    LoadAndRenderEach(kDecks, {std::begin(kDeckFacts), std::end(kDeckFacts)},
                      testfiles::FreshFolder("office_lo", "renders"));
}

// The shared decks beside the repository are more of the same, saved by the presentation program
// itself; a clone without them skips this test alone.
TEST_F(OfficeTest, EverySharedDeckLoadsWithItsSlidesAndRenders) {
    std::error_code ec;
    if (!fs::is_directory(kSharedDecks, ec)) GTEST_SKIP() << "no shared decks in " << kSharedDecks.string();
    LoadAndRenderEach(kSharedDecks, {std::begin(kSharedDeckFacts), std::end(kSharedDeckFacts)},
                      testfiles::FreshFolder("office_lo", "shared renders"));
}

const ShapeData* findAutoShape(const ShapeList& list, int autoShapeType) {
    for (const auto& s : list) {
        if (s->type == msoAutoShape && s->autoShapeType == autoShapeType) return s.get();
        if (const ShapeData* inner = findAutoShape(s->groupItems, autoShapeType)) return inner;
    }
    return nullptr;
}

// What each deck was made with, as the office reads it from each of the file formats.
TEST_F(OfficeTest, KnownValuesOfTheDecks) {
    LibreOfficeBackend backend(options());
    for (const char* file : {"shapes.pptx", "shapes.odp"}) {
        SCOPED_TRACE(file);
        auto shapes = backend.Load(deckFile(file));
        const ShapeList& first = shapes->slides[0]->shapes;
        // The first auto shape is a rounded rectangle with its corner set to a quarter.
        const ShapeData* rounded = findShape(first, msoAutoShape);
        ASSERT_TRUE(rounded);
        EXPECT_EQ(rounded->autoShapeType, msoShapeRoundedRectangle);
        ASSERT_EQ(rounded->adjustments.size(), 1u);
        EXPECT_NEAR(rounded->adjustments[0], 0.25f, 0.01f);
        // The diagram is a group of two arrows between three rounded rectangles.
        const ShapeData* diagram = findShape(first, msoGroup);
        ASSERT_TRUE(diagram);
        ASSERT_EQ(diagram->groupItems.size(), 5u);
        int arrows = 0, boxes = 0;
        for (const auto& s : diagram->groupItems) {
            arrows += s->autoShapeType == msoShapeRightArrow;
            boxes += s->autoShapeType == msoShapeRoundedRectangle;
        }
        EXPECT_EQ(arrows, 2);
        EXPECT_EQ(boxes, 3);
        EXPECT_TRUE(findShape(first, msoPicture));
        EXPECT_TRUE(findShape(first, msoEmbeddedOLEObject)) << "the chart and the table";
        EXPECT_TRUE(findShape(first, msoLine));
        // a freeform: of the shape kind of its own where the office keeps it, of no preset kind in PPTX
        EXPECT_TRUE(findShape(first, msoFreeform) || findAutoShape(first, msoShapeNotPrimitive));
        EXPECT_TRUE(findShape(first, msoCallout));
        EXPECT_TRUE(findAutoShape(first, msoShapeOval));
        int connectors = 0;
        for (const auto& s : first) connectors += s->connector == msoTrue;
        EXPECT_EQ(connectors, 1);
        EXPECT_TRUE(findAutoShape(shapes->slides[1]->shapes, 92)) << "the five-pointed star";
    }

    for (const char* file : {"text.ppt", "text.pptx"}) {
        SCOPED_TRACE(file);
        auto text = backend.Load(deckFile(file));
        ASSERT_EQ(text->slides.size(), 3u);
        int bulleted = 0;
        bool bold = false, italic = false;
        for (const auto& slide : text->slides)
            for (const auto& s : slide->shapes)
                if (s->textFrame)
                    for (const auto& p : s->textFrame->paragraphs) {
                        bulleted += p.format.bullet.visible == msoTrue;
                        for (const auto& r : p.runs) {
                            bold |= r.font.bold == msoTrue;
                            italic |= r.font.italic == msoTrue;
                        }
                    }
        EXPECT_GE(bulleted, 4) << "the four points of the first slide";
        EXPECT_TRUE(bold);
        EXPECT_TRUE(italic);
        std::string noteText;
        for (const auto& n : text->slides[0]->notesShapes)
            if (n->textFrame) noteText += FrameText(*n->textFrame);
        EXPECT_NE(noteText.find("Notes of the first slide"), std::string::npos) << noteText;
        // The master's own band and footer line are shapes of the master.
        int ownMasterShapes = 0;
        for (const auto& s : text->designs.at(0).slideMaster->shapes) ownMasterShapes += s->type != msoPlaceholder;
        EXPECT_GE(ownMasterShapes, 2);
    }

    for (const char* file : {"media.pptx", "media.odp"}) {
        SCOPED_TRACE(file);
        auto media = backend.Load(deckFile(file));
        // the rectangle and the diamond appear on the first and the second click
        std::vector<int> orders;
        for (const auto& s : media->slides.at(1)->shapes)
            if (s->animation.animate == msoTrue) {
                orders.push_back(s->animation.animationOrder);
                EXPECT_EQ(s->animation.advanceMode, ppAdvanceOnClick);
                EXPECT_EQ(s->animation.entryEffect, ppEffectAppear);
            }
        EXPECT_EQ(orders, (std::vector<int>{1, 2}));
    }

    {
        // the movie is a movie (not the placeholder the office takes it for), its file at hand to copy
        auto movie = backend.Load(deckFile("movie.pptx"));
        const ShapeData* media = findShape(movie->slides.at(0)->shapes, msoMedia);
        ASSERT_TRUE(media);
        EXPECT_EQ(media->mediaType, ppMediaTypeMovie);
        ASSERT_TRUE(media->linkSource);
        EXPECT_EQ(testfiles::ReadAll(*media->linkSource).substr(4, 4), "ftyp") << "an MP4 movie";
    }

    {
        // each paragraph's own direction: the title and the last two points run right to left
        auto rtl = backend.Load(deckFile("rtl.pptx"));
        std::vector<std::pair<std::string, int>> directions;
        for (const auto& s : rtl->slides.at(0)->shapes)
            if (s->textFrame)
                for (const auto& p : s->textFrame->paragraphs) {
                    std::string text;
                    for (const auto& r : p.runs) text += r.text;
                    directions.emplace_back(text, p.format.textDirection);
                }
        EXPECT_EQ(directions, (std::vector<std::pair<std::string, int>>{{"Postulate?", ppDirectionRightToLeft},
                                                                        {"Left to right", ppDirectionLeftToRight},
                                                                        {"First point", ppDirectionRightToLeft},
                                                                        {"A point one level down", ppDirectionRightToLeft}}));
    }

    {
        // a label turned with its shape; a box's text written down its height, laid out along it
        auto rotated = backend.Load(deckFile("rotated.pptx"));
        const auto& shapes = rotated->slides.at(0)->shapes;
        ASSERT_EQ(shapes.size(), 2u);
        ASSERT_TRUE(shapes[0]->textFrame && shapes[1]->textFrame);
        EXPECT_NEAR(shapes[0]->rotation, 270.0f, 0.01f);
        EXPECT_NEAR(shapes[0]->textFrame->rotation, 0.0f, 0.01f);
        EXPECT_NEAR(shapes[0]->width, 255.1f, 0.5f) << "the label's unturned frame";
        EXPECT_NEAR(shapes[1]->rotation, 0.0f, 0.01f);
        EXPECT_NEAR(shapes[1]->textFrame->rotation, 90.0f, 0.01f);
        // one line of eight H at 28 points, longer than the box is wide
        ASSERT_TRUE(shapes[1]->textFrame->boundWidth && shapes[1]->textFrame->boundHeight);
        EXPECT_GT(*shapes[1]->textFrame->boundWidth, 120.0f);
        EXPECT_LT(*shapes[1]->textFrame->boundHeight, 40.0f);
    }

    for (const char* file : {"backgrounds.pptx", "backgrounds.ppt"}) {
        SCOPED_TRACE(file);
        auto backgrounds = backend.Load(deckFile(file));
        ASSERT_EQ(backgrounds->slides.size(), 4u);
        const auto& master = *backgrounds->designs.at(0).slideMaster->background;
        EXPECT_EQ(master.fill.type, msoFillSolid);
        EXPECT_EQ(master.fill.foreColor, RGB(0xDD, 0xEB, 0xF7));
        const auto& slides = backgrounds->slides;
        EXPECT_EQ(slides[0]->followMasterBackground, msoFalse);
        EXPECT_EQ(slides[0]->background->fill.type, msoFillSolid);
        EXPECT_EQ(slides[0]->background->fill.foreColor, RGB(255, 255, 0));
        EXPECT_EQ(slides[1]->background->fill.type, msoFillGradient);
        EXPECT_TRUE(slides[2]->background->fill.type == msoFillPicture ||
                    slides[2]->background->fill.type == msoFillTextured)
            << slides[2]->background->fill.type;
    }
}

TEST_F(OfficeTest, SoundsPicturesAndShapesExport) {
    fs::path out = testfiles::FreshFolder("office_lo", "media");
    LibreOfficeBackend backend(options());
    auto deck = backend.Load(deckFile("media.odp"));
    const ShapeData* media = findShape(deck->slides[0]->shapes, msoMedia);
    ASSERT_TRUE(media);
    EXPECT_EQ(media->mediaType, ppMediaTypeSound);
    ASSERT_TRUE(media->sound);
    EXPECT_EQ(media->sound->type, ppSoundWAV);
    EXPECT_EQ(media->animation.playSettings.playOnEntry, msoTrue);
    // A link planted at the target is replaced, the file it points to left alone.
    testfiles::WriteAll(out / "victim", "keep");
    fs::create_symlink(out / "victim", out / "sound1.wav");
    backend.GetRenderer().ExportSound(*media->sound, (out / "sound1.wav").string());
    EXPECT_EQ(testfiles::ReadAll(out / "sound1.wav").substr(0, 4), "RIFF");
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(out / "sound1.wav")));
    EXPECT_EQ(testfiles::ReadAll(out / "victim"), "keep");

    auto pictures = backend.Load(deckFile("shapes.pptx"));
    const ShapeData* picture = findShape(pictures->slides[0]->shapes, msoPicture);
    ASSERT_TRUE(picture);
    // The picture's own format, from the office's graphic: the deck holds it as a PNG.
    EXPECT_EQ(picture->picture.format, "png");
    // The office writes its picture as a new file too.
    fs::create_symlink(out / "victim", out / "picture.jpg");
    backend.GetRenderer().RenderShape(*pictures, *picture, (out / "picture.jpg").string(), 0, 0);
    EXPECT_TRUE(isJpeg(out / "picture.jpg"));
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(out / "picture.jpg")));
    EXPECT_EQ(testfiles::ReadAll(out / "victim"), "keep");
    // A shape pasted into a scratch deck is drawn from the file it came from, even after another load.
    backend.Load(deckFile("text.ppt"));
    auto scratch = NewDeck();
    auto slide = std::make_shared<SlideData>();
    slide->shapes.push_back(CopyShape(*picture));
    scratch->slides.push_back(slide);
    backend.GetRenderer().RenderSlide(*scratch, *slide, (out / "pasted.jpg").string(), 100, 100, ImageType::Jpeg);
    EXPECT_TRUE(isJpeg(out / "pasted.jpg"));
    // A slide added to an opened deck, without shapes, is drawn as its master (a template picture).
    auto added = std::make_shared<SlideData>();
    backend.GetRenderer().RenderSlide(*pictures, *added, (out / "template.jpg").string(), 160, 120, ImageType::Jpeg);
    EXPECT_TRUE(isJpeg(out / "template.jpg"));
    EXPECT_THROW(backend.GetRenderer().RenderSlide(*scratch, *added, (out / "nothing.jpg").string(), 10, 10, ImageType::Jpeg),
                 OfficeError);
}

// Four numbers that ImageMagick's `format` says of a picture; all -1 when it cannot tell.
std::array<double, 4> imageMagickFour(const fs::path& p, const std::string& format) {
    std::array<double, 4> v{-1, -1, -1, -1};
    const std::string command = "convert '" + p.string() + "' -format '" + format + "' info: 2>/dev/null";
    if (FILE* f = ::popen(command.c_str(), "r")) {
        if (std::fscanf(f, "%lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3]) != 4) v = {-1, -1, -1, -1};
        ::pclose(f);
    }
    return v;
}

// ImageMagick's mean red, green and blue of a picture and the widest spread of one colour channel
// (lightest less darkest, 0..1); all -1 when it cannot tell.
std::array<double, 4> pictureStats(const fs::path& p) {
    return imageMagickFour(p, "%[fx:mean.r] %[fx:mean.g] %[fx:mean.b] "
                              "%[fx:max(max(maxima.r-minima.r,maxima.g-minima.g),maxima.b-minima.b)]");
}

// Red, green, blue and alpha (0..255) of the pixel at (x, y), each an ImageMagick expression.
std::array<double, 4> pixelAt(const fs::path& p, const std::string& x, const std::string& y) {
    const std::string at = "p{" + x + "," + y + "}";
    return imageMagickFour(p, "%[fx:" + at + ".r*255] %[fx:" + at + ".g*255] %[fx:" + at + ".b*255] %[fx:" + at +
                                  ".a*255]");
}

// A template picture is the master as a slide on it shows it: the prompts of the master's
// placeholders left out, and the slide's own solid background drawn.
TEST_F(OfficeTest, TemplatePictureShowsMasterAsSlide) {
    fs::path out = testfiles::FreshFolder("office_lo", "template");
    LibreOfficeBackend backend(options());
    auto deck = backend.Load(deckFile("backgrounds.pptx"));
    auto added = std::make_shared<SlideData>();
    added->background = std::make_shared<ShapeData>();
    backend.GetRenderer().RenderSlide(*deck, *added, (out / "plain.jpg").string(), 320, 240, ImageType::Jpeg);
    auto plain = pictureStats(out / "plain.jpg");
    ASSERT_GE(plain[3], 0) << "ImageMagick could not read the picture";
    EXPECT_LT(plain[3], 0.01) << "the master's placeholder prompts were drawn";
    // the master's own light blue, DDEBF7
    EXPECT_NEAR(plain[0], 0xDD / 255.0, 0.03);
    EXPECT_NEAR(plain[1], 0xEB / 255.0, 0.03);
    EXPECT_NEAR(plain[2], 0xF7 / 255.0, 0.03);
    added->followMasterBackground = msoFalse;
    added->background->fill.foreColor = RGB(255, 0, 0);
    backend.GetRenderer().RenderSlide(*deck, *added, (out / "red.jpg").string(), 320, 240, ImageType::Jpeg);
    auto red = pictureStats(out / "red.jpg");
    EXPECT_GT(red[0], 0.95);
    EXPECT_LT(red[1], 0.05);
    EXPECT_LT(red[2], 0.05);
    // The master itself is unchanged for later pictures (drawn anew: another size is another drawing).
    added->followMasterBackground = msoTrue;
    backend.GetRenderer().RenderSlide(*deck, *added, (out / "again.jpg").string(), 321, 241, ImageType::Jpeg);
    auto again = pictureStats(out / "again.jpg");
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(again[i], plain[i], 0.01);
    // Slides sharing a master and its background share one template picture: the office draws it
    // once, and the same request later is a copy of that file, byte for byte, while it is as written.
    const auto render = [&](const char* name) {
        backend.GetRenderer().RenderSlide(*deck, *added, (out / name).string(), 320, 240, ImageType::Jpeg);
        return std::make_pair(backend.Timings().picturesDrawn, backend.Timings().picturesCopied);
    };
    EXPECT_EQ(render("same.jpg"), std::make_pair(3, 1));
    EXPECT_EQ(testfiles::ReadAll(out / "same.jpg"), testfiles::ReadAll(out / "plain.jpg"));
    fs::remove(out / "plain.jpg");
    EXPECT_EQ(render("anew.jpg"), std::make_pair(4, 1));
    std::ofstream(out / "anew.jpg", std::ios::app) << "changed";
    EXPECT_EQ(render("third.jpg"), std::make_pair(5, 1));
    EXPECT_EQ(testfiles::ReadAll(out / "third.jpg"), testfiles::ReadAll(out / "same.jpg"));
}

// As the export draws a shape: pasted alone on a slide of its own. The office's drawings and copies so far.
std::pair<int, int> DrawAlone(LibreOfficeBackend& backend, const ShapeData& shape, const fs::path& path, ImageType type) {
    auto scratch = NewDeck();
    auto slide = std::make_shared<SlideData>();
    slide->shapes.push_back(CopyShape(shape));
    scratch->slides.push_back(slide);
    backend.GetRenderer().RenderSlide(*scratch, *slide, path.string(), 0, 0, type);
    return std::make_pair(backend.Timings().picturesDrawn, backend.Timings().picturesCopied);
}

// Pictures alike in everything but their place are drawn once: the picture placed again on its
// slide, on another slide and inside a group are copies of the first drawing, byte for byte what the
// office draws for them on their own; the picture cropped or larger is drawn, and so are ellipses
// alike but for their place (a curve's edges fall on the pixels a little differently from place to
// place).
TEST_F(OfficeTest, PicturesAlikeButForTheirPlaceAreDrawnOnce) {
    fs::path out = testfiles::FreshFolder("office_lo", "alike");
    const std::string file = (fs::path(TAVELO_SOURCE_DIR) / "tests/office_lo/fixtures/alike.pptx").string();
    // Each picture and ellipse of the deck by slide, top to bottom and left to right, members in
    // their group's place.
    const auto drawingsOf = [](const DeckData& deck) {
        std::vector<const ShapeData*> found;
        std::function<void(const ShapeList&)> walk = [&](const ShapeList& list) {
            for (const auto& s : list) {
                if (s->type == msoPicture || (s->type == msoAutoShape && s->autoShapeType == msoShapeOval))
                    found.push_back(s.get());
                walk(s->groupItems);
            }
        };
        for (const auto& slide : deck.slides) {
            const std::size_t from = found.size();
            walk(slide->shapes);
            std::stable_sort(found.begin() + from, found.end(), [](const ShapeData* a, const ShapeData* b) {
                return std::make_pair(a->top, a->left) < std::make_pair(b->top, b->left);
            });
        }
        return found;
    };
    const auto draw = [](LibreOfficeBackend& backend, const ShapeData& shape, const fs::path& path) {
        return DrawAlone(backend, shape, path, ImageType::Jpeg);
    };
    // slide 1: the picture, the same at the right, cropped, larger; slide 2: a blue ellipse, the red
    // one, the picture, the picture in the group, the other blue ellipse
    struct Case {
        const char* name;
        bool copied;
    };
    const Case cases[] = {{"picture", false}, {"right", true},  {"cropped", false}, {"larger", false},
                          {"blue", false},    {"red", false},   {"again", true},    {"member", true},
                          {"blue2", false}};
    {
        LibreOfficeBackend backend(options());
        auto deck = backend.Load(file);
        const auto shapes = drawingsOf(*deck);
        ASSERT_EQ(shapes.size(), std::size(cases));
        int drawn = 0, copied = 0;
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            SCOPED_TRACE(cases[i].name);
            ++(cases[i].copied ? copied : drawn);
            EXPECT_EQ(draw(backend, *shapes[i], out / (std::string(cases[i].name) + ".jpg")), std::make_pair(drawn, copied));
            EXPECT_TRUE(isJpeg(out / (std::string(cases[i].name) + ".jpg")));
        }
        EXPECT_TRUE(testfiles::ReadAll(out / "right.jpg") == testfiles::ReadAll(out / "picture.jpg"));
        EXPECT_TRUE(testfiles::ReadAll(out / "cropped.jpg") != testfiles::ReadAll(out / "picture.jpg"));
        EXPECT_TRUE(testfiles::ReadAll(out / "larger.jpg") != testfiles::ReadAll(out / "picture.jpg"));
        // A drawing changed since it was written answers for nothing: the office draws the picture again.
        std::ofstream(out / "picture.jpg", std::ios::app) << "changed";
        std::ofstream(out / "again.jpg", std::ios::app) << "changed";
        EXPECT_EQ(draw(backend, *shapes[6], out / "anew.jpg"), std::make_pair(drawn + 1, copied));
        EXPECT_TRUE(testfiles::ReadAll(out / "anew.jpg") == testfiles::ReadAll(out / "right.jpg"));
    }
    // Drawn first by another office, the pictures on the second slide come out as the copies were.
    for (const std::size_t i : {6, 7}) {
        SCOPED_TRACE(cases[i].name);
        LibreOfficeBackend fresh(options());
        auto deck = fresh.Load(file);
        const auto shapes = drawingsOf(*deck);
        ASSERT_EQ(shapes.size(), std::size(cases));
        const fs::path drawn = out / (std::string(cases[i].name) + "-drawn.jpg");
        EXPECT_EQ(draw(fresh, *shapes[i], drawn), std::make_pair(1, 0));
        EXPECT_TRUE(testfiles::ReadAll(drawn) == testfiles::ReadAll(out / "right.jpg"));
    }
}

// A glow comes with its radius in points and widens the shape's bounds by it; the office's picture
// of the shape holds the glow around the outline, in the glow's colour.
TEST_F(OfficeTest, AGlowIsReadAndDrawnInTheShapesPicture) {
    fs::path out = testfiles::FreshFolder("office_lo", "glow");
    LibreOfficeBackend backend(options());
    auto deck = backend.Load((fs::path(TAVELO_SOURCE_DIR) / "tests/office_lo/fixtures/glow.pptx").string());
    ASSERT_EQ(deck->slides.size(), 1u);
    std::map<std::string, const ShapeData*> byName;
    for (const auto& s : deck->slides[0]->shapes) byName[s->name] = s.get();
    ASSERT_TRUE(byName.count("Glowing") && byName.count("Plain"));
    const ShapeData& glowing = *byName["Glowing"];
    const ShapeData& plain = *byName["Plain"];
    EXPECT_NEAR(glowing.glowRadius, 8, 0.1);
    EXPECT_EQ(plain.glowRadius, 0);
    ASSERT_TRUE(glowing.bounds && plain.bounds);
    EXPECT_GT(glowing.bounds->width, glowing.width + 15);
    EXPECT_LT(plain.bounds->width, plain.width + 3);
    DrawAlone(backend, glowing, out / "glowing.png", ImageType::Png);
    // a few pixels inside the picture's left edge: the glow outside the blue outline
    const auto ring = pixelAt(out / "glowing.png", "4", "h/2");
    ASSERT_GE(ring[3], 0) << "ImageMagick could not read the picture";
    EXPECT_GT(ring[3], 20) << "no glow outside the outline";
    EXPECT_GT(ring[0], ring[2] + 60) << "not the glow's orange: " << ring[0] << "," << ring[1] << "," << ring[2];
}

// A picture with transparency keeps its own colours where its pixels are partly transparent: a
// translucent red picture stays red (not pink) and a half transparent black stays black (not grey),
// so that what lies below shows through once, as on the slide.
TEST_F(OfficeTest, TranslucentPicturesKeepTheirOwnColours) {
    fs::path out = testfiles::FreshFolder("office_lo", "translucent");
    LibreOfficeBackend backend(options());
    auto deck =
        backend.Load((fs::path(TAVELO_SOURCE_DIR) / "tests/office_lo/fixtures/translucent.pptx").string());
    ASSERT_EQ(deck->slides.size(), 1u);
    const ShapeList& shapes = deck->slides[0]->shapes;
    ASSERT_EQ(shapes.size(), 2u);
    const struct {
        const char* name;
        int x, y;
        std::array<double, 4> own;
    } cases[] = {
        {"picture", 10, 20, {255, 255, 255, 170}},
        {"picture", 30, 20, {255, 0, 0, 170}},
        {"shade", 20, 20, {0, 0, 0, 128}},
    };
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        // as the export draws a shape: pasted alone on a slide of its own size
        auto scratch = NewDeck();
        scratch->pageSetup.slideWidth = shapes[i]->width;
        scratch->pageSetup.slideHeight = shapes[i]->height;
        auto slide = std::make_shared<SlideData>();
        slide->shapes.push_back(CopyShape(*shapes[i]));
        slide->shapes.back()->left = slide->shapes.back()->top = 0;
        scratch->slides.push_back(slide);
        backend.GetRenderer().RenderSlide(*scratch, *slide, (out / (std::to_string(i) + ".png")).string(), 40, 40,
                                          ImageType::Png);
    }
    for (const auto& c : cases) {
        const auto seen = pixelAt(out / (c.name == std::string("picture") ? "0.png" : "1.png"), std::to_string(c.x),
                                  std::to_string(c.y));
        ASSERT_GE(seen[3], 0) << "ImageMagick could not read the picture";
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(seen[k], c.own[k], 6) << c.name << " at " << c.x << "," << c.y << " channel " << k;
    }
}

TEST_F(OfficeTest, ShapesAlikeAtTheSamePlaceAreDrawnOnce) {
    fs::path out = testfiles::FreshFolder("office_lo", "alike-placed");
    const std::string file = (fs::path(TAVELO_SOURCE_DIR) / "tests/office_lo/fixtures/alike-placed.pptx").string();
    const auto draw = [](LibreOfficeBackend& backend, const ShapeData& shape, const fs::path& path) {
        return DrawAlone(backend, shape, path, ImageType::Png);
    };
    // Each slide holds an ellipse with text, a group and a box showing the slide number; slide 2
    // repeats slide 1, slide 3 has other text and the group moved.
    struct Case {
        std::size_t slide, shape;
        const char* name;
        bool copied;
    };
    const Case cases[] = {{0, 0, "ellipse", false},   {0, 1, "group", false},        {0, 2, "number", false},
                          {1, 0, "ellipse2", true},   {1, 1, "group2", true},        {1, 2, "number2", false},
                          {2, 0, "otherText", false}, {2, 1, "groupMoved", false},   {2, 2, "number3", false}};
    const auto picture = [&](const char* name) { return testfiles::ReadAll(out / (std::string(name) + ".png")); };
    {
        LibreOfficeBackend backend(options());
        auto deck = backend.Load(file);
        ASSERT_EQ(deck->slides.size(), 3u);
        int drawn = 0, copied = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const auto& shapes = deck->slides[c.slide]->shapes;
            ASSERT_EQ(shapes.size(), 3u);
            ++(c.copied ? copied : drawn);
            EXPECT_EQ(draw(backend, *shapes[c.shape], out / (std::string(c.name) + ".png")), std::make_pair(drawn, copied));
        }
        // the field shows each slide's own number
        EXPECT_TRUE(picture("number2") != picture("number"));
        EXPECT_TRUE(picture("otherText") != picture("ellipse"));
    }
    // Drawn first by another office, the shapes of the second slide come out as the copies were.
    for (const std::size_t i : {3, 4}) {
        SCOPED_TRACE(cases[i].name);
        LibreOfficeBackend fresh(options());
        auto deck = fresh.Load(file);
        ASSERT_EQ(deck->slides.size(), 3u);
        const fs::path drawn = out / (std::string(cases[i].name) + "-drawn.png");
        EXPECT_EQ(draw(fresh, *deck->slides[cases[i].slide]->shapes[cases[i].shape], drawn), std::make_pair(1, 0));
        EXPECT_TRUE(testfiles::ReadAll(drawn) == picture(cases[i].name));
    }
}

// A fill's name is no part of its look: an ellipse filled with the same gradient under another name
// is a copy of the first drawing, byte for byte what the office draws for it on its own; other
// colours are drawn.
TEST_F(OfficeTest, ShapesAlikeButForTheirFillsNameAreDrawnOnce) {
    fs::path out = testfiles::FreshFolder("office_lo", "alike-names");
    const std::string file = (fs::path(TAVELO_SOURCE_DIR) / "tests/office_lo/fixtures/alike-names.odp").string();
    const auto draw = [&](LibreOfficeBackend& backend, std::size_t slide, const char* name) {
        auto deck = backend.Load(file);
        EXPECT_EQ(deck->slides.size(), 3u);
        // the slide's ellipse (the office adds its layout's empty placeholders)
        const ShapeList& shapes = deck->slides.at(slide)->shapes;
        const auto ellipse = std::find_if(shapes.begin(), shapes.end(), [](const auto& s) {
            return s->type == msoAutoShape && s->autoShapeType == msoShapeOval;
        });
        if (ellipse == shapes.end()) {
            ADD_FAILURE() << "no ellipse on slide " << slide + 1;
            return std::make_pair(-1, -1);
        }
        return DrawAlone(backend, **ellipse, out / (std::string(name) + ".png"), ImageType::Png);
    };
    const auto picture = [&](const std::string& name) { return testfiles::ReadAll(out / (name + ".png")); };
    {
        LibreOfficeBackend backend(options());
        EXPECT_EQ(draw(backend, 0, "sky"), std::make_pair(1, 0));
        EXPECT_EQ(draw(backend, 1, "dawn"), std::make_pair(1, 1));
        EXPECT_EQ(draw(backend, 2, "ember"), std::make_pair(2, 1));
        EXPECT_TRUE(picture("ember") != picture("sky"));
    }
    LibreOfficeBackend fresh(options());
    EXPECT_EQ(draw(fresh, 1, "dawn-drawn"), std::make_pair(1, 0));
    EXPECT_TRUE(picture("dawn-drawn") == picture("dawn"));
}

// Pictures and sounds written where the disk is full: a failure, and no partial file left.
TEST_F(OfficeTest, AFullDiskFailsAnExportAndLeavesNothing) {
    testfiles::SmallTmpfs small("office_lo_full", 8);
    if (!small.Mounted()) GTEST_SKIP() << "no right to mount a small file system";
    LibreOfficeBackend backend(options());
    auto deck = backend.Load(deckFile("shapes.pptx"));
    const ShapeData* picture = findShape(deck->slides[0]->shapes, msoPicture);
    ASSERT_TRUE(picture);
    EXPECT_THROW(backend.GetRenderer().RenderSlide(*deck, *deck->slides[0], (small.Path() / "slide.jpg").string(),
                                                   2000, 1500, ImageType::Jpeg),
                 OfficeError);
    EXPECT_THROW(backend.GetRenderer().RenderShape(*deck, *picture, (small.Path() / "picture.jpg").string(), 2000,
                                                   1500),
                 OfficeError);
    auto sounds = backend.Load(deckFile("media.odp"));
    const ShapeData* media = findShape(sounds->slides[0]->shapes, msoMedia);
    ASSERT_TRUE(media && media->sound);
    EXPECT_THROW(backend.GetRenderer().ExportSound(*media->sound, (small.Path() / "sound.wav").string()),
                 OfficeError);
    EXPECT_TRUE(fs::is_empty(small.Path()));
}

TEST_F(OfficeTest, BackgroundPictureIsItsOwnFile) {
    fs::path out = testfiles::FreshFolder("office_lo", "background");
    LibreOfficeBackend backend(options());
    auto deck = backend.Load((fs::path(TAVELO_SOURCE_DIR) / "tests/office_lo/fixtures/picture-background.pptx").string());
    const SlideData& slide = *deck->slides.at(0);
    EXPECT_EQ(slide.followMasterBackground, msoFalse);
    EXPECT_EQ(slide.background->fill.type, msoFillPicture);
    backend.GetRenderer().RenderShape(*deck, *slide.background, (out / "background.jpg").string(), 320, 240);
    EXPECT_EQ(jpegSize(out / "background.jpg"), std::make_pair(64, 48));
    backend.GetRenderer().RenderSlide(*deck, slide, (out / "slide.jpg").string(), 320, 180, ImageType::Jpeg);
    EXPECT_EQ(jpegSize(out / "slide.jpg"), std::make_pair(320, 180));
    // The master's plain background is drawn with its page.
    const auto& master = deck->designs.at(0).slideMaster;
    backend.GetRenderer().RenderShape(*deck, *master->background, (out / "master.jpg").string(), 160, 90);
    EXPECT_EQ(jpegSize(out / "master.jpg"), std::make_pair(160, 90));
}

// Fills the movie cannot draw come as pictures the office draws: a shape's picture fill alone
// (without its outline and text, which the player draws over it), a hatch as a picture fill, and a
// tiled background as its page tiles it rather than as the one tile.
TEST(OfficeFills, PicturesOfFillsAreTheFillAsTheOfficeDrawsIt) {
    if (!fs::exists(kWorker)) GTEST_SKIP() << "the office worker is not built";
    fs::path out = testfiles::FreshFolder("office_lo", "fills");
    LibreOfficeBackend backend(options());
    auto deck = backend.Load((fs::path(TAVELO_SOURCE_DIR) / "tests/office_lo/fixtures/fills.pptx").string());
    ASSERT_EQ(deck->slides.size(), 2u);
    // the slide's own two shapes, above the master's slide-number field that the slide draws
    const ShapeList& all = deck->slides[0]->shapes;
    ASSERT_EQ(all.size(), 3u);
    const ShapeList shapes(all.end() - 2, all.end());
    for (const auto& shape : shapes) EXPECT_EQ(shape->fill.type, msoFillPicture) << shape->name;

    backend.GetRenderer().RenderShape(*deck, *shapes[0], (out / "picture.jpg").string(), 200, 150);
    EXPECT_EQ(jpegSize(out / "picture.jpg"), std::make_pair(200, 150));
    auto picture = pictureStats(out / "picture.jpg");
    ASSERT_GE(picture[3], 0) << "ImageMagick could not read the picture";
    EXPECT_GT(picture[0], 0.95) << "red and yellow only: the blue outline or the black text was drawn";
    EXPECT_NEAR(picture[1], 0.5, 0.1);
    EXPECT_LT(picture[2], 0.05) << "the blue outline was drawn";

    backend.GetRenderer().RenderShape(*deck, *shapes[1], (out / "hatch.jpg").string(), 200, 150);
    auto hatch = pictureStats(out / "hatch.jpg");
    EXPECT_GT(hatch[3], 0.3) << "the hatch's lines on its white";
    EXPECT_GT(hatch[1], hatch[0] + 0.05) << "green lines";

    const SlideData& tiled = *deck->slides[1];
    EXPECT_EQ(tiled.followMasterBackground, msoFalse);
    EXPECT_EQ(tiled.background->fill.type, msoFillPicture);
    backend.GetRenderer().RenderShape(*deck, *tiled.background, (out / "tiled.jpg").string(), 320, 240);
    EXPECT_EQ(jpegSize(out / "tiled.jpg"), std::make_pair(320, 240));
    auto checks = pictureStats(out / "tiled.jpg");
    EXPECT_NEAR(checks[0], 0.5, 0.15) << "blue and white checks over the page";
    EXPECT_GT(checks[2], 0.8);
    // A template picture of a slide with that background: the background as its page tiles it.
    auto added = std::make_shared<SlideData>();
    added->followMasterBackground = msoFalse;
    added->background = std::make_shared<ShapeData>();
    added->background->fill.type = msoFillPicture;
    added->background->fill.pictureFile = (out / "tiled.jpg").string();
    backend.GetRenderer().RenderSlide(*deck, *added, (out / "template.jpg").string(), 320, 240, ImageType::Jpeg);
    auto both = pictureStats(out / "template.jpg");
    EXPECT_NEAR(both[0], checks[0], 0.05);
    EXPECT_NEAR(both[2], checks[2], 0.05);
}

// A template picture shows the slide alone: a master's slide-number field that is no placeholder
// (a red one in the fixture) is left out like the placeholders' prompts.
TEST(OfficeMasters, ATemplatePictureLeavesOutTheSlideNumberField) {
    if (!fs::exists(kWorker)) GTEST_SKIP() << "the office worker is not built";
    fs::path out = testfiles::FreshFolder("office_lo", "number");
    LibreOfficeBackend backend(options());
    auto deck = backend.Load((fs::path(TAVELO_SOURCE_DIR) / "tests/office_lo/fixtures/fills.pptx").string());
    auto added = std::make_shared<SlideData>();
    backend.GetRenderer().RenderSlide(*deck, *added, (out / "template.jpg").string(), 320, 240, ImageType::Jpeg);
    auto plain = pictureStats(out / "template.jpg");
    ASSERT_GE(plain[3], 0) << "ImageMagick could not read the picture";
    EXPECT_LT(plain[3], 0.05) << "the slide-number field's mark was drawn";
}

// Runs reach the program as the office shows them: in the case their font effect gives them, and
// a symbol font's codes as the characters they stand for (the office draws "ß" in capitals as "ẞ").
TEST_F(OfficeTest, RunsAsTheOfficeShowsThem) {
    LibreOfficeBackend backend(options());
    auto deck = backend.Load((fs::path(TAVELO_SOURCE_DIR) / "tests/office_lo/fixtures/text-effects.pptx").string());
    std::vector<std::string> texts;
    for (const auto& s : deck->slides.at(0)->shapes)
        if (s->textFrame && !FrameText(*s->textFrame).empty()) texts.push_back(FrameText(*s->textFrame));
    const std::vector<std::string> shown = {"ALL CAPITALS: STRA\xE1\xBA\x9E" "E", "SMALL CAPITALS",
                                            "\xCF\x81\xCE\xB3\xCE\xB2 \xE2\x87\x92", "\xE2\x9C\x93\xE2\x97\x8F"};
    EXPECT_EQ(texts, shown);
}

// The application as the export control sees it: LibreOffice has no title master.
TEST_F(OfficeTest, ThroughTheObjectModel) {
    UseLibreOfficeByDefault(options());
    Application app = CreateApplication();
    Presentation p = app.Presentations().Open(deckFile("text.ppt"));
    EXPECT_EQ(p.Slides().Count(), 3);
    EXPECT_EQ(p.HasTitleMaster(), msoFalse);
    EXPECT_THROW(p.TitleMaster(), OfficeError);
    EXPECT_GT(p.SlideMaster().Shapes().Count(), 0);
    EXPECT_FLOAT_EQ(p.PageSetup().SlideWidth(), 720);
    app.Quit();
    SetDefaultBackendFactory({});
}

TEST_F(OfficeTest, OddFileNamesAndFiveHundredSlides) {
    fs::path dir = testfiles::FreshFolder("office_lo", "odd names");
    fs::path odd = dir / "a deck, 'quoted' \"twice\" \xc3\xa9t\xc3\xa9 #1%20.pptx";
    fs::copy_file(kDecks / "shapes.pptx", odd);
    fs::path big = dir / "five hundred \xe2\x80\x94 slides.odp";
    fs::copy_file(fs::path(TAVELO_SOURCE_DIR) / "tests/office_lo/fixtures/slides500.odp", big);
    LibreOfficeBackend backend(options());
    auto deck = backend.Load(odd.string());
    EXPECT_EQ(deck->fullName, odd.string());
    EXPECT_EQ(deck->slides.size(), 2u);
    fs::path jpg = dir / "slide \xc3\xa9 'one'.jpg";
    backend.GetRenderer().RenderSlide(*deck, *deck->slides[0], jpg.string(), 200, 150, ImageType::Jpeg);
    EXPECT_TRUE(isJpeg(jpg));
    auto many = backend.Load(big.string());
    ASSERT_EQ(many->slides.size(), 500u);
    // the slide's own text, above the master's fields that the slide draws
    EXPECT_EQ(FrameText(*many->slides[499]->shapes.back()->textFrame), "Slide 500 of 500");
    backend.GetRenderer().RenderSlide(*many, *many->slides[499], jpg.string(), 200, 150, ImageType::Jpeg);
    EXPECT_TRUE(isJpeg(jpg));
}

TEST_F(OfficeTest, BadInputIsAClearErrorAndTheOfficeGoesOn) {
    fs::path dir = testfiles::FreshFolder("office_lo", "bad input \xc3\xa9 'q\"");
    std::string pptx = testfiles::ReadAll(kDecks / "shapes.pptx");
    std::string ppt = testfiles::ReadAll(kDecks / "text.ppt");
    testfiles::WriteAll(dir / "text.pptx", "This is a plain text file, not a presentation.\n");
    testfiles::WriteAll(dir / "empty.pptx", "");
    testfiles::WriteAll(dir / "noise.ppt", std::string(4096, '\x5a'));
    testfiles::WriteAll(dir / "truncated.pptx", pptx.substr(0, pptx.size() / 2));
    testfiles::WriteAll(dir / "truncated.ppt", ppt.substr(0, 3000));
    fs::create_directory(dir / "folder.pptx");
    struct Case {
        std::string file;
        const char* why;  // a piece of the message
    } cases[] = {
        {(dir / "missing.pptx").string(), "does not exist"},
        {(dir / "text.pptx").string(), "not a presentation"},
        {(dir / "empty.pptx").string(), "empty"},
        {(dir / "noise.ppt").string(), ""},
        {(dir / "truncated.pptx").string(), ""},
        {(dir / "truncated.ppt").string(), ""},
        {(dir / "folder.pptx").string(), "not a regular file"},
        {deckFile("bad/protected.odp"), "password"},
        {deckFile("bad/damaged.pptx"), ""},
    };
    LibreOfficeBackend backend(options());
    pid_t pid = backend.WorkerPid();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            backend.Load(c.file);
            ADD_FAILURE() << "loaded";
        } catch (const OfficeError& e) {
            EXPECT_EQ(e.Member(), "Presentations.Open");
            std::string message = e.what();
            EXPECT_NE(message.find(c.file), std::string::npos) << message;
            EXPECT_NE(message.find(c.why), std::string::npos) << message;
        }
    }
    // The same office still opens a good deck.
    EXPECT_EQ(backend.WorkerPid(), pid);
    EXPECT_EQ(backend.Load(deckFile("text.ppt"))->slides.size(), 3u);
    backend.Quit();
    EXPECT_FALSE(alive(pid));
}

TEST_F(OfficeTest, TimeoutAndCrashEndTheWorkerAndTheNextCallStartsAnother) {
    WorkerClient client(kWorker);
    ASSERT_TRUE(client.start().ok);
    pid_t pid = client.pid();
    std::string profile = client.profileFolder();
    EXPECT_TRUE(fs::exists(profile));
    WireNode open("open");
    open.set("path", deckFile("shapes.pptx"));
    WorkerReply r = client.call(open, 1);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.kind, "timeout");
    EXPECT_NE(r.error.find("did not answer within 1 ms"), std::string::npos) << r.error;
    EXPECT_FALSE(client.running());
    EXPECT_FALSE(alive(pid));
    client.stop();
    EXPECT_FALSE(fs::exists(profile));

    LibreOfficeBackend backend(options());
    pid_t first = backend.WorkerPid();
    // The office turns a fault into an exit of its own or an abort: either is said.
    ::kill(first, SIGSEGV);
    ASSERT_TRUE(gone(first));
    try {
        backend.Load(deckFile("text.ppt"));
        ADD_FAILURE() << "loaded";
    } catch (const OfficeError& e) {
        EXPECT_NE(std::string(e.what()).find("the office process ended ("), std::string::npos)
            << e.what();
    }
    // The office that crashed is replaced on the next call.
    EXPECT_EQ(backend.Load(deckFile("text.ppt"))->slides.size(), 3u);
    EXPECT_NE(backend.WorkerPid(), first);
}

// An office lost in the middle of the work fails every later member with the reason, so that the
// export stops and says why.
TEST_F(OfficeTest, ALostOfficeFailsEveryMemberWithItsReason) {
    auto backend = std::make_shared<LibreOfficeBackend>(options());
    Application app = StartApplication(backend);
    Presentation p = app.Presentations().Open(deckFile("text.ppt"));
    fs::path dir = testfiles::FreshFolder("office_lo", "lost office");
    // Drawn once before the loss, so the same picture asked after it would be a copy.
    p.Slides().Item(1).Export((dir / "before.jpg").string(), "jpg");
    const pid_t first = backend->WorkerPid();
    ::kill(first, SIGKILL);
    ASSERT_TRUE(gone(first));
    EXPECT_THROW(p.Slides().Item(1).Export((dir / "slide.jpg").string(), "jpg"), OfficeError);
    EXPECT_FALSE(fs::exists(dir / "slide.jpg"));
    for (int k = 0; k < 2; ++k) {
        try {
            app.Presentations().Count();
            ADD_FAILURE() << "the lost office answered";
        } catch (const OfficeError& e) {
            EXPECT_EQ(e.Member(), "Application.Presentations");
            EXPECT_EQ(e.Reason(), "the office process ended (killed by signal 9)");
        }
    }
    app.Quit();
    EXPECT_FALSE(backend->WorkerPid() > 0);
}

TEST_F(OfficeTest, TwoBackendsNeverShareAnOfficeOrAProfile) {
    WorkerClient a(kWorker), b(kWorker);
    ASSERT_TRUE(a.start().ok);
    ASSERT_TRUE(b.start().ok);
    EXPECT_NE(a.pid(), b.pid());
    EXPECT_NE(a.profileFolder(), b.profileFolder());
}

TEST_F(OfficeTest, TheWorkerEndsWhenItsParentIsKilled) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        WorkerClient client(kWorker);
        WorkerReply r = client.start();
        pid_t worker = r.ok ? client.pid() : -1;
        std::string profile = client.profileFolder();
        std::string msg = std::to_string(worker) + "\n" + profile + "\n";
        if (::write(fds[1], msg.data(), msg.size()) < 0) _exit(1);
        ::pause();
        _exit(0);
    }
    ::close(fds[1]);
    std::string got;
    char buf[512];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) {
        got.append(buf, static_cast<std::size_t>(n));
        if (std::count(got.begin(), got.end(), '\n') >= 2) break;
    }
    ::close(fds[0]);
    pid_t worker = static_cast<pid_t>(std::stol(got));
    ASSERT_GT(worker, 0);
    EXPECT_TRUE(alive(worker));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(gone(worker));
    // The killed parent's profile is removed by the next start of a worker.
    std::string profile = got.substr(got.find('\n') + 1);
    profile.pop_back();
    ASSERT_FALSE(profile.empty());
    EXPECT_TRUE(fs::exists(profile));
    WorkerClient next(kWorker);
    ASSERT_TRUE(next.start().ok);
    EXPECT_FALSE(fs::exists(profile));
}

}  // namespace
