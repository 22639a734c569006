// The LibreOffice backend's logic without an office: the worker's message format and the mapping
// of the office's values onto the object model's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <zlib.h>

#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "office/lo/DeckMapping.h"
#include "office/lo/LibreOfficeBackend.h"
#include "office/lo/PackageCheck.h"
#include "office/lo/TranslucentPicture.h"
#include "office/lo/WireNode.h"
#include "office/lo/WorkerClient.h"

using namespace tavelo::office;
using namespace tavelo::office::lo;

namespace {

WireNode sampleTree() {
    WireNode deck("deck");
    deck.set("width", std::int64_t{25400}).set("height", std::int64_t{19050});
    WireNode& slide = deck.add(WireNode("slide"));
    slide.set("name", "Dia 1 \xc3\xa9\n\"quoted\"");
    WireNode& shape = slide.add(WireNode("shape"));
    shape.set("text", std::string("a\0b", 3));
    shape.set("empty", "");
    WireNode& inner = shape.add(WireNode("group"));
    inner.add(WireNode("leaf")).set("x", -5);
    return deck;
}

TEST(WireNode, RoundTripKeepsEveryByte) {
    WireNode tree = sampleTree();
    std::string bytes = encodeNode(tree);
    auto back = decodeNode(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(encodeNode(*back), bytes);
    const WireNode* shape = back->first("slide")->first("shape");
    EXPECT_EQ(shape->text("text"), std::string("a\0b", 3));
    EXPECT_EQ(back->first("slide")->text("name"), "Dia 1 \xc3\xa9\n\"quoted\"");
    EXPECT_EQ(shape->first("group")->first("leaf")->integer("x"), -5);
}

TEST(WireNode, DamagedMessagesAreRefused) {
    std::string good = encodeNode(sampleTree());
    std::string deep;
    {
        // Nesting beyond the limit, built bytewise: each level a tag, no attributes, one child.
        auto count = [](std::string& s, std::uint32_t n) {
            for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((n >> (8 * i)) & 0xff));
        };
        for (int i = 0; i <= kMaxNodeDepth + 1; ++i) {
            count(deep, 1);
            deep += "n";
            count(deep, 0);
            count(deep, i == kMaxNodeDepth + 1 ? 0 : 1);
        }
    }
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"cut in the middle", good.substr(0, good.size() / 2)},
        {"one byte short", good.substr(0, good.size() - 1)},
        {"trailing bytes", good + "x"},
        {"text longer than the message", std::string("\xff\xff\xff\x7f", 4) + "abc"},
        {"huge attribute count", std::string("\x01\0\0\0t\xff\xff\xff\xff", 9)},
        {"huge child count", std::string("\x01\0\0\0t\0\0\0\0\xff\xff\xff\xff", 13)},
        {"too deep", deep},
    };
    for (const auto& c : cases) {
        std::string why;
        EXPECT_FALSE(decodeNode(c.bytes, &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
}

TEST(WireNode, FrameLengthIsBounded) {
    const unsigned char small[4] = {0x10, 0, 0, 0};
    const unsigned char huge[4] = {0xff, 0xff, 0xff, 0xff};
    EXPECT_EQ(frameLength(small).value_or(0), 16u);
    EXPECT_FALSE(frameLength(huge));
}

TEST(WireNode, NumbersReadBackExactlyAndBadOnesFallBack) {
    WireNode n("n");
    n.set("d", 0.1).set("i", std::int64_t{-42}).set("bad", "12x").set("flag", true);
    EXPECT_DOUBLE_EQ(n.number("d"), 0.1);
    EXPECT_EQ(n.integer("i"), -42);
    EXPECT_EQ(n.integer("bad", 7), 7);
    EXPECT_EQ(n.integer("missing", 9), 9);
    EXPECT_TRUE(n.flag("flag"));
}

TEST(Mapping, UnitsColoursAndRotation) {
    EXPECT_FLOAT_EQ(PointsFrom100thMm(2540), 72.0f);
    EXPECT_FLOAT_EQ(PointsFrom100thMm(25400), 720.0f);
    struct {
        std::int64_t office;
        OleColor model;
    } colours[] = {{0xFF0000, RGB(255, 0, 0)}, {0x0000FF, RGB(0, 0, 255)}, {0x123456, 0x563412}, {0, 0},
                   {0xFFFFFF, RGB(255, 255, 255)}};
    for (const auto& c : colours) {
        EXPECT_EQ(OleColorFrom(c.office), c.model) << c.office;
        EXPECT_EQ(OfficeRgbOf(c.model), c.office) << c.office;
    }
    EXPECT_EQ(OleColorFrom(-1, RGB(1, 2, 3)), RGB(1, 2, 3));
    struct {
        std::int64_t office;
        float model;
    } turns[] = {{0, 0}, {9000, 270}, {27000, 90}, {4500, 315}, {-9000, 90}, {36000, 0}};
    for (const auto& t : turns) EXPECT_FLOAT_EQ(RotationFrom(t.office), t.model) << t.office;
}

TEST(Mapping, ShapeKindsFromServicesAndGeometry) {
    struct Case {
        const char* service;
        const char* geometry;
        bool placeholder;
        int type;
        int autoShape;
        int connector;
        int placeholderType;  // 0: none
    } cases[] = {
        {"com.sun.star.drawing.CustomShape", "ooxml-rect", false, msoAutoShape, 1, msoFalse, 0},
        {"com.sun.star.drawing.CustomShape", "ooxml-roundRect", false, msoAutoShape, 5, msoFalse, 0},
        {"com.sun.star.drawing.CustomShape", "ooxml-ellipse", false, msoAutoShape, 9, msoFalse, 0},
        {"com.sun.star.drawing.CustomShape", "ooxml-triangle", false, msoAutoShape, 7, msoFalse, 0},
        {"com.sun.star.drawing.CustomShape", "ooxml-rightArrow", false, msoAutoShape, 33, msoFalse, 0},
        {"com.sun.star.drawing.CustomShape", "ooxml-actionButtonMovie", false, msoAutoShape, 136, msoFalse, 0},
        {"com.sun.star.drawing.CustomShape", "ooxml-wedgeRectCallout", false, msoCallout, 105, msoFalse, 0},
        {"com.sun.star.drawing.CustomShape", "ooxml-somethingNew", false, msoAutoShape, 138, msoFalse, 0},
        {"com.sun.star.drawing.CustomShape", "rectangle", false, msoAutoShape, 1, msoFalse, 0},
        {"com.sun.star.drawing.CustomShape", "ellipse", false, msoAutoShape, 9, msoFalse, 0},
        {"com.sun.star.drawing.CustomShape", "octagon", false, msoAutoShape, 6, msoFalse, 0},
        {"com.sun.star.drawing.CustomShape", "mso-spt202", false, msoTextBox, 1, msoFalse, 0},
        {"com.sun.star.drawing.CustomShape", "mso-spt13", false, msoAutoShape, 33, msoFalse, 0},
        {"com.sun.star.drawing.CustomShape", "mso-spt9999", false, msoAutoShape, 138, msoFalse, 0},
        {"com.sun.star.drawing.TextShape", "", false, msoTextBox, 1, msoFalse, 0},
        {"com.sun.star.drawing.LineShape", "", false, msoLine, msoShapeMixed, msoFalse, 0},
        {"com.sun.star.drawing.ConnectorShape", "", false, msoAutoShape, msoShapeMixed, msoTrue, 0},
        {"com.sun.star.drawing.GraphicObjectShape", "", false, msoPicture, 1, msoFalse, 0},
        {"com.sun.star.drawing.MediaShape", "", false, msoMedia, 1, msoFalse, 0},
        {"com.sun.star.drawing.GroupShape", "", false, msoGroup, msoShapeMixed, msoFalse, 0},
        {"com.sun.star.drawing.OLE2Shape", "", false, msoEmbeddedOLEObject, 1, msoFalse, 0},
        {"com.sun.star.drawing.TableShape", "", false, msoEmbeddedOLEObject, 1, msoFalse, 0},
        {"com.sun.star.drawing.PolyPolygonShape", "", false, msoFreeform, 138, msoFalse, 0},
        {"com.sun.star.presentation.TitleTextShape", "", true, msoPlaceholder, 1, msoFalse, ppPlaceholderTitle},
        {"com.sun.star.presentation.OutlinerShape", "", true, msoPlaceholder, 1, msoFalse, ppPlaceholderBody},
        {"com.sun.star.presentation.SubtitleShape", "", true, msoPlaceholder, 1, msoFalse, ppPlaceholderSubtitle},
        {"com.sun.star.presentation.GraphicObjectShape", "", true, msoPlaceholder, 1, msoFalse, ppPlaceholderPicture},
        {"com.sun.star.presentation.SlideNumberShape", "", true, msoPlaceholder, 1, msoFalse, ppPlaceholderSlideNumber},
        {"com.sun.star.presentation.OutlinerShape", "", false, msoTextBox, 1, msoFalse, 0},
        {"com.sun.star.drawing.SomethingElse", "", false, msoAutoShape, 1, msoFalse, 0},
    };
    for (const auto& c : cases) {
        ShapeKind k = ShapeKindOf(c.service, c.geometry, c.placeholder);
        SCOPED_TRACE(std::string(c.service) + " " + c.geometry);
        EXPECT_EQ(k.type, c.type);
        EXPECT_EQ(k.autoShapeType, c.autoShape);
        EXPECT_EQ(k.connector, c.connector);
        EXPECT_EQ(k.placeholderType.value_or(0), c.placeholderType);
    }
}

TEST(Mapping, EntryEffects) {
    struct Case {
        const char* id;
        const char* sub;
        int effect;
    } cases[] = {
        {"ooo-entrance-appear", "", ppEffectAppear},
        {"ooo-entrance-fade-in", "", ppEffectFade},
        {"ooo-entrance-fly-in", "from-left", 3329},
        {"ooo-entrance-fly-in", "from-bottom-right", 3336},
        {"ooo-entrance-wipe", "from-left", 2819},
        {"ooo-entrance-wipe", "from-top", 2820},
        {"ooo-entrance-box", "out", 3073},
        {"ooo-entrance-split", "vertical-in", 3588},
        {"ooo-entrance-venetian-blinds", "vertical", 770},
        {"ooo-entrance-peek-in", "from-bottom", 3338},
        {"ooo-entrance-fly-in-slow", "from-right", 3343},
        {"ooo-entrance-swivel", "", ppEffectAppear},
    };
    for (const auto& c : cases) EXPECT_EQ(EntryEffectOf(c.id, c.sub, 0.5), c.effect) << c.id << " " << c.sub;
}

TEST(Mapping, ObjectKeysRoundTripWithAnyFileName) {
    ObjectKey key{"slide", 12, "3.1", "/tmp/a b:c\"d\xc3\xa9.pptx"};
    auto back = ParseObjectKey(MakeObjectKey(key));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pageKind, "slide");
    EXPECT_EQ(back->pageIndex, 12);
    EXPECT_EQ(back->shapePath, "3.1");
    EXPECT_EQ(back->file, key.file);
    for (const char* bad : {"", "slide", "slide:1", "slide:x::/f", "page:1::/f", "slide:-1::/f"})
        EXPECT_FALSE(ParseObjectKey(bad)) << bad;
}

// A slide as the worker reads it, mapped as a whole.
TEST(Mapping, DeckFromTheWorkersReading) {
    WireNode deck("deck");
    deck.set("width", std::int64_t{25400}).set("height", std::int64_t{19050});
    WireNode& master = deck.add(WireNode("master"));
    master.set("name", "Default");
    master.add(WireNode("background")).set("fillStyle", 1).set("fillColor", std::int64_t{0x0000FF});
    WireNode& slide = deck.add(WireNode("slide"));
    slide.set("name", "Slide 1").set("master", "Default").set("layout", 20);

    WireNode& box = slide.add(WireNode("shape"));
    box.set("id", "0").set("type", "com.sun.star.drawing.CustomShape").set("name", "Rounded");
    box.set("geometryType", "ooxml-roundRect").set("adjustments", "16667").set("mirroredX", true);
    box.set("x", std::int64_t{2540}).set("y", std::int64_t{5080}).set("width", std::int64_t{7620});
    box.set("height", std::int64_t{2540}).set("rotateAngle", std::int64_t{0});
    box.set("fillStyle", 2).set("gradientStart", std::int64_t{0xFF0000}).set("gradientEnd", std::int64_t{0x00FF00});
    box.set("gradientStyle", 0).set("gradientAngle", 900).set("fillTransparence", 25);
    box.set("lineStyle", 2).set("lineWidth", std::int64_t{254}).set("dashStyle", 0).set("dashDots", 0);
    box.set("dashDashes", 1).set("dashDashLen", std::int64_t{1016}).set("lineColor", std::int64_t{0x00FF00});
    box.set("lineEndName", "Arrow").set("lineEndWidth", std::int64_t{762});
    WireNode& text = box.add(WireNode("text"));
    text.set("left", std::int64_t{254}).set("verticalAdjust", 1);
    WireNode& para = text.add(WireNode("para"));
    para.set("adjust", 3).set("level", 1).set("numbered", true).set("lineSpacingHeight", 150);
    para.add(WireNode("bullet")).set("numberingType", 4).set("suffix", ")").set("startWith", 3);
    para.add(WireNode("run")).set("text", "Hello\nworld").set("font", "Liberation Sans").set("size", 24.0)
        .set("weight", 150.0).set("color", std::int64_t{0xFF0000});
    para.add(WireNode("run")).set("text", "link").set("field", "url").set("url", "#Slide 2");
    para.add(WireNode("tab")).set("position", std::int64_t{2540}).set("align", 2);

    WireNode& line = slide.add(WireNode("shape"));
    line.set("id", "1").set("type", "com.sun.star.drawing.LineShape").set("name", "Line");
    line.set("x1", std::int64_t{1000}).set("y1", std::int64_t{0}).set("x2", std::int64_t{0}).set("y2", std::int64_t{500});
    line.set("lineStyle", 1).set("lineWidth", std::int64_t{0});

    WireNode& turned = slide.add(WireNode("shape"));
    turned.set("id", "2").set("type", "com.sun.star.drawing.CustomShape").set("geometryType", "rectangle");
    // A 200 x 100 frame turned by 90 degrees counter-clockwise about its centre (1000, 1000).
    turned.set("rotateAngle", std::int64_t{9000});
    turned.set("m11", 0.0).set("m12", 100.0).set("m13", 950.0).set("m21", -200.0).set("m22", 0.0).set("m23", 1100.0);

    WireNode& number = slide.add(WireNode("shape"));
    number.set("id", "3").set("type", "com.sun.star.drawing.TextShape");
    number.add(WireNode("text")).add(WireNode("para")).add(WireNode("run")).set("text", "<number>").set("field", "pageNumber");

    slide.add(WireNode("notes")).set("text", "first\nsecond");
    slide.add(WireNode("effect")).set("shape", "0").set("presetClass", "1").set("nodeType", "1").set("click", 1)
        .set("presetId", "ooo-entrance-fly-in").set("presetSubType", "from-left");
    slide.add(WireNode("effect")).set("shape", "2").set("presetClass", "1").set("nodeType", "3").set("click", 1)
        .set("presetId", "ooo-entrance-fade-in").set("begin", 1.5);
    slide.add(WireNode("effect")).set("shape", "0").set("presetClass", "2").set("nodeType", "1").set("click", 2);

    auto d = MapDeck(deck, "/decks/x.pptx");
    EXPECT_FLOAT_EQ(d->pageSetup.slideWidth, 720);
    EXPECT_FLOAT_EQ(d->pageSetup.slideHeight, 540);
    ASSERT_EQ(d->designs.size(), 1u);
    EXPECT_EQ(d->designs[0].name, "Default");
    EXPECT_FALSE(d->designs[0].titleMaster);
    EXPECT_EQ(d->designs[0].slideMaster->background->fill.foreColor, RGB(0, 0, 255));
    ASSERT_EQ(d->slides.size(), 1u);
    const SlideData& s = *d->slides[0];
    EXPECT_EQ(s.layout, ppLayoutBlank);
    EXPECT_EQ(s.followMasterBackground, msoTrue);
    EXPECT_EQ(s.background->fill.foreColor, RGB(0, 0, 255));
    ASSERT_EQ(s.shapes.size(), 4u);
    // The slide-number field shows the slide's number.
    EXPECT_EQ(FrameText(*s.shapes[3]->textFrame), "1");

    const ShapeData& b = *s.shapes[0];
    EXPECT_EQ(b.type, msoAutoShape);
    EXPECT_EQ(b.autoShapeType, msoShapeRoundedRectangle);
    ASSERT_EQ(b.adjustments.size(), 1u);
    EXPECT_NEAR(b.adjustments[0], 0.16667, 1e-5);
    EXPECT_FLOAT_EQ(b.left, 72);
    EXPECT_FLOAT_EQ(b.top, 144);
    EXPECT_FLOAT_EQ(b.width, 216);
    EXPECT_EQ(b.horizontalFlip, msoTrue);
    EXPECT_EQ(b.verticalFlip, msoFalse);
    EXPECT_EQ(b.fill.type, msoFillGradient);
    EXPECT_EQ(b.fill.gradientStyle, msoGradientVertical);
    EXPECT_EQ(b.fill.foreColor, RGB(255, 0, 0));
    EXPECT_EQ(b.fill.backColor, RGB(0, 255, 0));
    EXPECT_FLOAT_EQ(b.fill.transparency, 0.25f);
    EXPECT_EQ(b.line.dashStyle, msoLineDash);
    EXPECT_FLOAT_EQ(b.line.weight, 7.2f);
    EXPECT_EQ(b.line.endArrowheadStyle, msoArrowheadTriangle);
    EXPECT_EQ(b.line.endArrowheadWidth, msoArrowheadWidthMedium);
    EXPECT_EQ(b.line.beginArrowheadStyle, msoArrowheadNone);
    ASSERT_TRUE(b.textFrame);
    EXPECT_FLOAT_EQ(b.textFrame->marginLeft, 7.2f);
    EXPECT_EQ(b.textFrame->verticalAnchor, msoAnchorMiddle);
    ASSERT_EQ(b.textFrame->paragraphs.size(), 1u);
    const ParagraphData& p = b.textFrame->paragraphs[0];
    EXPECT_EQ(p.format.alignment, ppAlignCenter);
    EXPECT_EQ(p.format.indentLevel, 2);
    EXPECT_FLOAT_EQ(p.format.spaceWithin, 1.5f);
    EXPECT_EQ(p.format.bullet.visible, msoTrue);
    EXPECT_EQ(p.format.bullet.type, ppBulletNumbered);
    EXPECT_EQ(p.format.bullet.style, 2);  // ppBulletArabicParenRight
    EXPECT_EQ(p.format.bullet.startValue, 3);
    ASSERT_EQ(p.runs.size(), 2u);
    EXPECT_EQ(p.runs[0].text, "Hello\vworld");
    EXPECT_EQ(p.runs[0].font.name, "Liberation Sans");
    EXPECT_EQ(p.runs[0].font.bold, msoTrue);
    EXPECT_EQ(p.runs[0].font.color, RGB(255, 0, 0));
    EXPECT_EQ(p.runs[1].actions[0].action, ppActionHyperlink);
    EXPECT_EQ(p.runs[1].actions[0].subAddress, "Slide 2");
    ASSERT_EQ(b.textFrame->ruler.tabStops.size(), 1u);
    EXPECT_EQ(b.textFrame->ruler.tabStops[0].type, ppTabStopRight);
    EXPECT_FLOAT_EQ(b.textFrame->ruler.tabStops[0].position, 72);

    const ShapeData& l = *s.shapes[1];
    EXPECT_EQ(l.type, msoLine);
    EXPECT_EQ(l.horizontalFlip, msoTrue);
    EXPECT_EQ(l.verticalFlip, msoFalse);
    EXPECT_FLOAT_EQ(l.line.weight, 0.75f);
    EXPECT_FALSE(l.textFrame);

    const ShapeData& t = *s.shapes[2];
    EXPECT_FLOAT_EQ(t.rotation, 270);
    EXPECT_NEAR(t.left, PointsFrom100thMm(900), 1e-3);
    EXPECT_NEAR(t.top, PointsFrom100thMm(950), 1e-3);
    EXPECT_NEAR(t.width, PointsFrom100thMm(200), 1e-3);
    EXPECT_NEAR(t.height, PointsFrom100thMm(100), 1e-3);

    EXPECT_EQ(b.animation.animate, msoTrue);
    EXPECT_EQ(b.animation.animationOrder, 1);
    EXPECT_EQ(b.animation.entryEffect, 3329);
    EXPECT_EQ(b.animation.advanceMode, ppAdvanceOnClick);
    EXPECT_EQ(b.animation.afterEffect, ppAfterEffectHideOnClick);
    EXPECT_EQ(t.animation.animationOrder, 2);
    EXPECT_EQ(t.animation.entryEffect, ppEffectFade);
    EXPECT_EQ(t.animation.advanceMode, ppAdvanceOnTime);
    EXPECT_FLOAT_EQ(t.animation.advanceTime, 1.5f);
    EXPECT_EQ(l.animation.animate, msoFalse);

    ASSERT_EQ(s.notesShapes.size(), 1u);
    EXPECT_EQ(s.notesShapes[0]->placeholderType.value_or(0), ppPlaceholderBody);
    EXPECT_EQ(FrameText(*s.notesShapes[0]->textFrame), "first\rsecond");

    auto key = ParseObjectKey(b.backendKey);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->file, "/decks/x.pptx");
    EXPECT_EQ(key->pageKind, "slide");
    EXPECT_EQ(key->shapePath, "0");
}

// A line the file keeps turned (a vertical connector of a binary deck comes as a line of its
// height turned by a quarter) lies between its two ends, unturned: turned again by the player it
// would lie across.
TEST(Mapping, TurnedLinesLieBetweenTheirEnds) {
    struct Case {
        std::int64_t x1, y1, x2, y2, angle;
        float left, top, width, height;
        int flipH, flipV;
    } cases[] = {
        {2540, 1270, 2540, 2540, 9000, 72, 36, 0, 36, msoFalse, msoFalse},
        {5080, 2540, 2540, 1270, 27000, 72, 36, 72, 36, msoTrue, msoTrue},
        {0, 0, 2540, 0, 0, 0, 0, 72, 0, msoFalse, msoFalse},
    };
    for (const Case& c : cases) {
        WireNode deck("deck");
        deck.set("width", std::int64_t{25400}).set("height", std::int64_t{19050});
        deck.add(WireNode("master")).set("name", "Default");
        WireNode& slide = deck.add(WireNode("slide"));
        slide.set("name", "Slide 1").set("master", "Default");
        WireNode& line = slide.add(WireNode("shape"));
        line.set("id", "0").set("type", "com.sun.star.drawing.LineShape").set("name", "Line");
        line.set("x", std::min(c.x1, c.x2)).set("y", std::min(c.y1, c.y2));
        line.set("width", std::abs(c.x2 - c.x1)).set("height", std::abs(c.y2 - c.y1)).set("rotateAngle", c.angle);
        // the office's transformation of the line's box, which says nothing of the turn
        line.set("m11", static_cast<double>(std::abs(c.x2 - c.x1))).set("m12", 0.0);
        line.set("m13", static_cast<double>(std::min(c.x1, c.x2))).set("m21", 0.0);
        line.set("m22", static_cast<double>(std::abs(c.y2 - c.y1))).set("m23", static_cast<double>(std::min(c.y1, c.y2)));
        line.set("x1", c.x1).set("y1", c.y1).set("x2", c.x2).set("y2", c.y2);
        line.set("lineStyle", 1).set("lineWidth", std::int64_t{0});
        auto d = MapDeck(deck, "/decks/x.ppt");
        ASSERT_EQ(d->slides.size(), 1u);
        ASSERT_EQ(d->slides[0]->shapes.size(), 1u);
        const ShapeData& s = *d->slides[0]->shapes[0];
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(s.type, msoLine);
        EXPECT_FLOAT_EQ(s.rotation, 0);
        EXPECT_NEAR(s.left, c.left, 0.01);
        EXPECT_NEAR(s.top, c.top, 0.01);
        EXPECT_NEAR(s.width, c.width, 0.01);
        EXPECT_NEAR(s.height, c.height, 0.01);
        EXPECT_EQ(s.horizontalFlip, c.flipH);
        EXPECT_EQ(s.verticalFlip, c.flipV);
    }
}

}  // namespace

// A deck of one slide on one master; answers the slide.
static WireNode& OneSlide(WireNode& deck) {
    deck.add(WireNode("master")).set("name", "Default");
    WireNode& slide = deck.add(WireNode("slide"));
    slide.set("name", "Slide 1").set("master", "Default");
    return slide;
}

static WireNode& AddShape(WireNode& page, const char* id, const char* service) {
    WireNode& shape = page.add(WireNode("shape"));
    shape.set("id", id).set("type", service);
    return shape;
}

// The text of a shape of this service, 254 mm (720 pt) wide, alone on the deck's one slide.
static WireNode& WideText(WireNode& deck, const char* service) {
    WireNode& box = AddShape(OneSlide(deck), "0", service);
    box.set("width", std::int64_t{25400});
    return box.add(WireNode("text"));
}

// A paragraph shows a bullet only where it stands in an outline: the office gives text outside one
// (a title, a plain text box) no level, even when its style carries numbering rules.
// A gradient read from the office and drawn by it again (a template's own background) comes back
// as it was where the model can say it, and as the nearest kind where it cannot.
// Dash patterns as the office reports them (element counts, lengths, gap; relative styles in
// percent of the line's width) and the dash word the program shows for each.
TEST(Mapping, DashPatternsByTheLengthOfTheirElements) {
    struct Case {
        const char* what;
        int style;  // 0 rect, 1 round, 2 rect relative, 3 round relative
        int dots;
        std::int64_t dotLen;
        int dashes;
        std::int64_t dashLen;
        std::int64_t width;
        int expected;
    } cases[] = {
        {"old .ppt dash: dots four widths long", 2, 1, 400, 0, 0, 26, msoLineDash},
        {"old .ppt long dash: dots eight widths long", 2, 1, 800, 0, 0, 26, msoLineLongDash},
        {"old .ppt dot: a dot one width long", 2, 1, 100, 0, 0, 26, msoLineSquareDot},
        {"round dot of zero length", 3, 1, 0, 0, 0, 254, msoLineRoundDot},
        {"dash in absolute lengths", 0, 0, 0, 1, 1016, 254, msoLineDash},
        {"dash and dot", 2, 1, 100, 1, 400, 26, msoLineDashDot},
        {"long dash and two dots", 2, 2, 100, 1, 800, 26, msoLineDashDotDot},
        {"long dash and dot", 2, 1, 100, 1, 800, 26, msoLineLongDashDot},
    };
    WireNode deck("deck");
    deck.set("width", std::int64_t{25400}).set("height", std::int64_t{19050});
    deck.add(WireNode("master")).set("name", "Default");
    WireNode& slide = deck.add(WireNode("slide"));
    slide.set("name", "Slide 1").set("master", "Default");
    int id = 0;
    for (const auto& c : cases) {
        WireNode& line = slide.add(WireNode("shape"));
        line.set("id", std::to_string(id++)).set("type", "com.sun.star.drawing.LineShape");
        line.set("x1", std::int64_t{0}).set("y1", std::int64_t{0}).set("x2", std::int64_t{1000}).set("y2", std::int64_t{0});
        line.set("lineStyle", 2).set("lineWidth", c.width).set("dashStyle", c.style);
        line.set("dashDots", c.dots).set("dashDotLen", c.dotLen).set("dashDashes", c.dashes);
        line.set("dashDashLen", c.dashLen).set("dashDistance", std::int64_t{300});
    }
    auto d = MapDeck(deck, "/decks/x.ppt");
    ASSERT_EQ(d->slides.size(), 1u);
    ASSERT_EQ(d->slides[0]->shapes.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(d->slides[0]->shapes[i]->line.dashStyle, cases[i].expected) << cases[i].what;
}

TEST(Mapping, GradientsGoBackToTheOfficeAsTheyCame) {
    const struct {
        int style, angle, x, y;
        std::int64_t start, end;
        int backStyle, backAngle, backX, backY;
        std::int64_t backStart, backEnd;
    } cases[] = {
        {0, 0, 0, 0, 0x0066CC, 0x002F5E, 0, 0, 50, 50, 0x0066CC, 0x002F5E},        // linear, top to bottom
        {0, 900, 0, 0, 0xFF0000, 0x00FF00, 0, 900, 50, 50, 0xFF0000, 0x00FF00},    // left to right
        {0, 450, 0, 0, 0xA2C2D0, 0x5193AE, 0, 450, 50, 50, 0xA2C2D0, 0x5193AE},    // diagonal
        {0, 2700, 0, 0, 0x101010, 0xF0F0F0, 0, 2700, 50, 50, 0x101010, 0xF0F0F0},  // right to left
        {0, 1000, 0, 0, 0x101010, 0xF0F0F0, 0, 900, 50, 50, 0x101010, 0xF0F0F0},   // to the nearest eighth
        {1, 0, 0, 0, 0x000000, 0xFFFFFF, 1, 0, 50, 50, 0x000000, 0xFFFFFF},        // axial
        {2, 0, 50, 50, 0x918D81, 0xFBF5DD, 2, 0, 50, 50, 0x918D81, 0xFBF5DD},      // radial from the centre
        {2, 900, 82, 1, 0x000000, 0xB4B4B4, 2, 0, 50, 50, 0x000000, 0xB4B4B4},     // off centre: centred
        {0, 0, 0, 0, 0x336699, 0x336699, 0, 0, 50, 50, 0x336699, 0x336699},        // one colour throughout
    };
    for (const auto& c : cases) {
        WireNode deck("deck");
        deck.add(WireNode("master")).set("name", "M").add(WireNode("background"))
            .set("fillStyle", 2).set("gradientStyle", c.style).set("gradientAngle", c.angle)
            .set("gradientStart", c.start).set("gradientEnd", c.end);
        auto d = MapDeck(deck, "/decks/g.pptx");
        const OfficeGradient g = OfficeGradientOf(d->designs.at(0).slideMaster->background->fill);
        const std::string what = std::to_string(c.style) + "/" + std::to_string(c.angle);
        EXPECT_EQ(g.style, c.backStyle) << what;
        EXPECT_EQ(g.angle, c.backAngle) << what;
        if (g.style >= 2) {
            EXPECT_EQ(g.xOffset, c.backX) << what;
            EXPECT_EQ(g.yOffset, c.backY) << what;
        }
        EXPECT_EQ(g.startColor, c.backStart) << what;
        EXPECT_EQ(g.endColor, c.backEnd) << what;
    }
}

TEST(Mapping, BulletsOnlyOnOutlineParagraphs) {
    struct Case {
        const char* what;
        std::optional<int> level;
        bool numbered;
        int numberingType;
        int visible;
    } cases[] = {
        {"outline bullet", 0, true, 6, msoTrue},
        {"deeper outline bullet", 2, true, 6, msoTrue},
        {"outside any outline", std::nullopt, true, 6, msoFalse},
        {"outside any outline, level sent", -1, true, 6, msoFalse},
        {"numbering off", 0, false, 6, msoFalse},
        {"no symbol", 0, true, 5, msoFalse},
    };
    for (const Case& c : cases) {
        WireNode deck("deck");
        WireNode& slide = OneSlide(deck);
        WireNode& box = AddShape(slide, "0", "com.sun.star.drawing.TextShape");
        WireNode& para = box.add(WireNode("text")).add(WireNode("para"));
        if (c.level) para.set("level", *c.level);
        para.set("numbered", c.numbered);
        para.add(WireNode("bullet")).set("numberingType", c.numberingType).set("char", "\xe2\x99\xab");
        para.add(WireNode("run")).set("text", "Hello");
        auto d = MapDeck(deck, "/decks/x.pptx");
        const ParagraphData& p = d->slides.at(0)->shapes.at(0)->textFrame->paragraphs.at(0);
        EXPECT_EQ(p.format.bullet.visible, c.visible) << c.what;
        EXPECT_EQ(p.format.indentLevel, c.level && *c.level > 0 ? *c.level + 1 : 1) << c.what;
        if (c.visible == msoTrue) {
            EXPECT_EQ(p.format.bullet.character, 9835) << c.what;
        }
    }
}

// A master's footer, date and number are drawn by each slide that shows them, with that slide's
// footer text, date and number, beneath the slide's own shapes; so is any master text holding the
// slide-number field. The master keeps its other shapes.
TEST(Mapping, MasterFieldsAsEachSlideShowsThem) {
    WireNode deck("deck");
    WireNode& master = deck.add(WireNode("master"));
    master.set("name", "M");
    auto field = [&](const char* id, const char* service, bool placeholder, const char* prompt, const char* kind) {
        WireNode& shape = AddShape(master, id, service);
        shape.set("presentationObject", placeholder);
        WireNode& para = shape.add(WireNode("text")).add(WireNode("para"));
        if (!placeholder) para.add(WireNode("run")).set("text", "Page ");
        para.add(WireNode("run")).set("text", prompt).set("field", kind);
    };
    AddShape(master, "0", "com.sun.star.presentation.TitleTextShape").set("presentationObject", true);
    field("1", "com.sun.star.presentation.FooterShape", true, "<footer>", "footer");
    field("2", "com.sun.star.presentation.DateTimeShape", true, "12/13/26", "dateTime");
    field("3", "com.sun.star.presentation.SlideNumberShape", true, "<number>", "pageNumber");
    field("4", "com.sun.star.drawing.TextShape", false, "<number>", "pageNumber");
    struct Case {
        bool masterShapes, footer, date, fixed, number;
        const char* footerText;
        std::vector<std::string> texts;  // the slide's shapes, its own last
    } cases[] = {
        {true, true, true, true, false, "Own footer", {"Own footer", "March 2008", "Page 1", "own"}},
        {true, false, false, true, true, "hidden", {"2", "Page 2", "own"}},
        {true, true, true, false, true, "", {"", "today", "3", "Page 3", "own"}},
        {false, true, true, true, true, "x", {"own"}},
    };
    for (const Case& c : cases) {
        WireNode& slide = deck.add(WireNode("slide"));
        slide.set("master", "M").set("masterShapesVisible", c.masterShapes).set("footerVisible", c.footer);
        slide.set("footerText", c.footerText).set("dateVisible", c.date).set("dateFixed", c.fixed);
        slide.set("dateText", "March 2008").set("numberVisible", c.number);
        AddShape(slide, "0", "com.sun.star.drawing.TextShape").add(WireNode("text")).add(WireNode("para"))
            .add(WireNode("run")).set("text", "own");
    }
    auto d = MapDeck(deck, "/decks/x.ppt");
    ASSERT_EQ(d->designs.at(0).slideMaster->shapes.size(), 1u);
    EXPECT_EQ(d->designs[0].slideMaster->shapes[0]->placeholderType, ppPlaceholderTitle);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i + 1);
        const auto& shapes = d->slides.at(i)->shapes;
        ASSERT_EQ(shapes.size(), cases[i].texts.size());
        for (std::size_t k = 0; k < shapes.size(); ++k) {
            const std::string text = FrameText(*shapes[k]->textFrame);
            if (cases[i].texts[k] == "today") EXPECT_THAT(text, testing::MatchesRegex("[0-9][0-9]/[0-9][0-9]/[0-9][0-9]"));
            else EXPECT_EQ(text, cases[i].texts[k]);
        }
        // drawn from the master's shapes, where a render finds them
        if (shapes.size() > 1) EXPECT_EQ(ParseObjectKey(shapes[0]->backendKey)->pageKind, "master");
    }
}

// A symbol font's codes, in the private-use area or as plain codes, are read as the characters the
// office draws for them, in run text and in bullets; other fonts' text stays as it is.
TEST(Mapping, SymbolFontCodesAsTheirCharacters) {
    struct Case {
        const char* font;
        const char* text;
        const char* shown;
    } cases[] = {
        {"Symbol", "\xef\x81\xb2\xef\x81\xa7\xef\x81\xa2", "\xcf\x81\xce\xb3\xce\xb2"},  // U+F072 F067 F062: rho gamma beta
        {"Symbol", "x\xef\x83\x9ey", "\xce\xbe\xe2\x87\x92\xcf\x88"},                   // F0DE: rightwards double arrow
        {"Symbol", "\xef\x82\xae \xef\x82\xbb \xef\x82\xba", "\xe2\x86\x92 \xe2\x89\x88 \xe2\x89\xa1"},  // arrow, almost, identical
        {"Symbol", "a\vb", "\xce\xb1\v\xce\xb2"},                  // plain codes too; a line break stays
        {"Symbol", "\xef\x82\xb7", "\xe2\x80\xa2"},                 // the bullet
        {"symbol", "\xef\x83\xbe", "\xe2\x8e\xad"},                 // last code; names in any case
        {"Wingdings", "\xef\x81\xac\xef\x81\xb1\xef\x83\x98\xef\x83\xbc",
         "\xe2\x97\x8f\xe2\x9d\x91\xe2\x9e\xa2\xe2\x9c\x93"},  // dot, shadowed box, arrowhead, tick
        {"Wingdings", "\xef\x80\xa1", "\xe2\x9c\x8f"},             // first code: pencil
        {"Wingdings", "\xef\x81\xbf", "\xef\x81\xbf"},             // a code without a character stays
        {"Wingdings 3", "\xef\x81\xbd", "\xe2\x96\xb8"},           // the triangle bullet
        {"Monotype Sorts", "\xef\x81\xb5u", "\xe2\x97\x86\xe2\x97\x86"},  // diamond
        {"ZapfDingbats", "\xef\x83\xbe", "\xe2\x9e\xbe"},
        {"Arial", "\xef\x81\xb2a", "\xef\x81\xb2a"},                 // not a symbol font
        {"Symbol", "\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},        // beyond its codes
    };
    for (const Case& c : cases) {
        WireNode deck("deck");
        WireNode& slide = OneSlide(deck);
        WireNode& para = AddShape(slide, "0", "com.sun.star.drawing.TextShape").add(WireNode("text")).add(WireNode("para"));
        para.add(WireNode("run")).set("text", c.text).set("font", c.font);
        auto d = MapDeck(deck, "/decks/x.ppt");
        EXPECT_EQ(FrameText(*d->slides.at(0)->shapes.at(0)->textFrame), std::string(c.shown)) << c.font << " " << c.text;
    }
    struct Bullet {
        const char* font;
        const char* character;
        int shown;
        const char* face;
    } bullets[] = {
        {"Wingdings", "\xef\x81\xac", 0x25CF, "OpenSymbol"},
        {"Wingdings", "\xc2\xa7", 0x25AA, "OpenSymbol"},
        {"Symbol", "\xef\x82\xb7", 0x2022, "OpenSymbol"},
        {"Monotype Sorts", "\xef\x81\xb5", 0x25C6, "OpenSymbol"},
        {"Wingdings 2", "\xef\x82\x96", 0xF096, "Wingdings 2"},  // unknown: left to the player
        {"Arial", "\xe2\x80\x93", 0x2013, "Arial"},
    };
    for (const Bullet& b : bullets) {
        WireNode deck("deck");
        WireNode& para = AddShape(OneSlide(deck), "0", "com.sun.star.drawing.TextShape").add(WireNode("text")).add(WireNode("para"));
        para.set("level", 0).set("numbered", true);
        para.add(WireNode("bullet")).set("numberingType", 6).set("char", b.character).set("font", b.font);
        para.add(WireNode("run")).set("text", "Point");
        auto d = MapDeck(deck, "/decks/x.ppt");
        const auto& bullet = d->slides.at(0)->shapes.at(0)->textFrame->paragraphs.at(0).format.bullet;
        EXPECT_EQ(bullet.character, b.shown) << b.font;
        EXPECT_EQ(bullet.font.name, b.face) << b.font;
    }
}

// Spaces that indent a paragraph's first line come as no-break spaces, which the export keeps,
// across runs too; spaces before a break or alone in the paragraph, and later ones, stay spaces.
TEST(Mapping, LeadingSpacesOfAParagraphAreKept) {
    const std::string nb = "\u00a0";
    struct Case {
        std::vector<std::string> runs, shown;
    } cases[] = {
        {{"  int x;"}, {nb + nb + "int x;"}},
        {{" \tcode  here "}, {nb + "\tcode  here "}},
        {{"  ", " ", "bold", " next"}, {nb + nb, nb, "bold", " next"}},
        {{"plain  text"}, {"plain  text"}},
        {{"   "}, {"   "}},
        {{"  \nbelow"}, {"  \vbelow"}},
    };
    for (const Case& c : cases) {
        WireNode deck("deck");
        WireNode& para = AddShape(OneSlide(deck), "0", "com.sun.star.drawing.TextShape").add(WireNode("text")).add(WireNode("para"));
        for (const std::string& r : c.runs) para.add(WireNode("run")).set("text", r);
        auto d = MapDeck(deck, "/decks/x.ppt");
        const auto& runs = d->slides.at(0)->shapes.at(0)->textFrame->paragraphs.at(0).runs;
        ASSERT_EQ(runs.size(), c.shown.size()) << c.runs.front();
        for (std::size_t k = 0; k < runs.size(); ++k) EXPECT_EQ(runs[k].text, c.shown[k]) << c.runs.front() << " run " << k;
    }
}

// The time limit of office calls from its text, and how a worker's end and a limit are said.
TEST(WorkerWords, CallTimeLimitsAndEnds) {
    struct Case {
        const char* text;
        int ms;  // 0: refused, the limits stay
    } cases[] = {{"1", 1000}, {"10", 10000}, {"86400", 86400000}, {"0", 0}, {"86401", 0}, {"", 0},
                 {"-5", 0},   {"5s", 0},     {" 5", 0},           {"99999999999", 0}, {"3.5", 0},
                 {"+5", 0},   {"5\n", 0},    {"0x10", 0},         {"00007", 7000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        LibreOfficeOptions o;
        EXPECT_EQ(LimitCallTimes(o, c.text), c.ms != 0);
        const LibreOfficeOptions usual;
        EXPECT_EQ(o.startTimeoutMs, c.ms ? c.ms : usual.startTimeoutMs);
        EXPECT_EQ(o.openTimeoutMs, c.ms ? c.ms : usual.openTimeoutMs);
        EXPECT_EQ(o.readTimeoutMs, c.ms ? c.ms : usual.readTimeoutMs);
        EXPECT_EQ(o.renderTimeoutMs, c.ms ? c.ms : usual.renderTimeoutMs);
    }
    EXPECT_EQ(describeEnd(9), "killed by signal 9");
    EXPECT_EQ(describeEnd(3 << 8), "exit status 3");
    EXPECT_EQ(describeLimit(60000), "60 s");
    EXPECT_EQ(describeLimit(1500), "1500 ms");
}

// Where a paragraph's lines start: its own margins, and for a bulleted paragraph its numbering
// level's as well (the binary format's outlines keep their hanging indents there alone).
TEST(Mapping, RulerLevelsFromParagraphAndNumberingIndents) {
    struct Case {
        const char* what;
        int level;
        bool numbered;
        std::int64_t paraLeft, paraFirst, numberingLeft, numberingFirst;
        float first, left;
        bool headed = false;  // an unindented paragraph without a bullet comes first at the level
    } cases[] = {
        {"outline bullet", 0, true, 0, 0, 953, -953, 0.0f, PointsFrom100thMm(953)},
        {"bullets under a heading of their level", 0, true, 0, 0, 953, -953, 0.0f, PointsFrom100thMm(953), true},
        {"deeper outline bullet", 1, true, 0, 0, 2064, -794, PointsFrom100thMm(1270), PointsFrom100thMm(2064)},
        {"both kinds of margin", 0, true, 500, -100, 953, -953, PointsFrom100thMm(400), PointsFrom100thMm(1453)},
        {"paragraph margins alone", 1, false, 1186, -600, 953, -953, PointsFrom100thMm(586), PointsFrom100thMm(1186)},
        {"bullet beside its text", 0, true, 0, 0, 0, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        WireNode deck("deck");
        WireNode& slide = OneSlide(deck);
        WireNode& box = AddShape(slide, "0", "com.sun.star.presentation.OutlinerShape");
        WireNode& text = box.add(WireNode("text"));
        if (c.headed) {
            WireNode& heading = text.add(WireNode("para"));
            heading.set("level", c.level).set("numbered", false).set("adjust", 3);
            heading.add(WireNode("run")).set("text", "Heading");
        }
        WireNode& para = text.add(WireNode("para"));
        para.set("level", c.level).set("numbered", c.numbered);
        para.set("leftMargin", c.paraLeft).set("firstLineIndent", c.paraFirst);
        para.add(WireNode("bullet")).set("numberingType", 6).set("char", "\xe2\x80\xa2")
            .set("leftMargin", c.numberingLeft).set("firstLineOffset", c.numberingFirst);
        para.add(WireNode("run")).set("text", "Hello");
        auto d = MapDeck(deck, "/decks/x.ppt");
        const TextFrameData& frame = *d->slides.at(0)->shapes.at(0)->textFrame;
        const RulerLevelData& r = frame.ruler.levels.at(static_cast<std::size_t>(c.level));
        EXPECT_NEAR(r.firstMargin, c.first, 0.01) << c.what;
        EXPECT_NEAR(r.leftMargin, c.left, 0.01) << c.what;
    }
}

// Each paragraph keeps its own margins: the ruler has one pair a level, so a paragraph outside any
// outline (the office leaves its level void) or a bulleted one whose margins differ from its
// level's goes to a level no outline paragraph uses; a numbered one keeps the level that counts it.
// A hanging paragraph without a bullet that starts with a tab starts at its indent. An empty
// paragraph's margins are no level's.
TEST(Mapping, ParagraphsKeepTheirOwnMargins) {
    struct Para {
        int level;
        std::int64_t left, first;
        const char* text;
        int numberingType = 5;  // 5 none, 6 a bullet character, 4 numbers
        double size = 18;       // the first run's; a second run of 18 points follows it when it is 24
    };
    struct Case {
        const char* what;
        std::vector<Para> paras;
        std::vector<int> levels;                 // each paragraph's level as mapped
        std::vector<std::string> texts;          // each paragraph's text as mapped
        std::vector<std::pair<float, float>> margins;  // each paragraph's level's first and left margins
    } cases[] = {
        {"one pair of margins", {{-1, 948, -948, "One"}, {-1, 948, -948, "Two"}}, {1, 1}, {"One", "Two"},
         {{0.0f, PointsFrom100thMm(948)}, {0.0f, PointsFrom100thMm(948)}}},
        {"own margins on a free level",
         {{-1, 948, -948, "Head"}, {-1, 2549, -794, "Deeper"}, {-1, 948, -948, "Back"}}, {1, 2, 1},
         {"Head", "Deeper", "Back"},
         {{0.0f, PointsFrom100thMm(948)}, {PointsFrom100thMm(1755), PointsFrom100thMm(2549)}, {0.0f, PointsFrom100thMm(948)}}},
        {"a hanging tab starts at the indent", {{-1, 948, -948, "Head"}, {-1, 948, -948, "\tQuote"}}, {1, 2},
         {"Head", "Quote"},
         {{0.0f, PointsFrom100thMm(948)}, {PointsFrom100thMm(948), PointsFrom100thMm(948)}}},
        {"outline levels stay taken", {{0, 0, 0, "Top"}, {1, 1270, 0, "Sub"}, {-1, 948, -948, "Note"}}, {1, 2, 3},
         {"Top", "Sub", "Note"},
         {{0.0f, 0.0f}, {PointsFrom100thMm(1270), PointsFrom100thMm(1270)}, {0.0f, PointsFrom100thMm(948)}}},
        {"a tab without a hanging indent stays", {{-1, 0, 0, "\tTabbed"}}, {1}, {"\tTabbed"}, {{0.0f, 0.0f}}},
        {"a tab larger than the text stays", {{-1, 948, -948, "Head"}, {-1, 948, -948, "\t", 5, 24}, {-1, 948, -948, "Quote"}},
         {1, 1, 1}, {"Head", "\t", "Quote"}, {{0.0f, PointsFrom100thMm(948)}, {0.0f, PointsFrom100thMm(948)}, {0.0f, PointsFrom100thMm(948)}}},
        {"bullets of one level with other margins",
         {{1, 1100, -400, "One", 6}, {1, 1270, -400, "Two", 6}, {1, 1270, -400, "Three", 6}}, {2, 1, 1},
         {"One", "Two", "Three"},
         {{PointsFrom100thMm(700), PointsFrom100thMm(1100)}, {PointsFrom100thMm(870), PointsFrom100thMm(1270)},
          {PointsFrom100thMm(870), PointsFrom100thMm(1270)}}},
        {"numbers keep their level", {{0, 1100, -400, "One", 4}, {0, 1270, -400, "Two", 4}}, {1, 1},
         {"One", "Two"},
         {{PointsFrom100thMm(700), PointsFrom100thMm(1100)}, {PointsFrom100thMm(700), PointsFrom100thMm(1100)}}},
        {"empty paragraphs keep their level", {{0, 1100, -400, "One", 6}, {0, 0, 0, "", 6}}, {1, 1}, {"One", ""},
         {{PointsFrom100thMm(700), PointsFrom100thMm(1100)}, {PointsFrom100thMm(700), PointsFrom100thMm(1100)}}},
        {"an empty paragraph sets no margins", {{0, 0, 0, ""}, {0, 953, -953, "Hanging"}, {0, 953, -953, "Text"}},
         {1, 1, 1}, {"", "Hanging", "Text"},
         {{0.0f, PointsFrom100thMm(953)}, {0.0f, PointsFrom100thMm(953)}, {0.0f, PointsFrom100thMm(953)}}},
    };
    for (const Case& c : cases) {
        WireNode deck("deck");
        WireNode& slide = OneSlide(deck);
        WireNode& text = AddShape(slide, "0", "com.sun.star.drawing.TextShape").add(WireNode("text"));
        for (const Para& p : c.paras) {
            WireNode& para = text.add(WireNode("para"));
            para.set("level", p.level).set("numbered", p.numberingType != 5);
            para.set("leftMargin", p.left).set("firstLineIndent", p.first);
            if (p.numberingType != 5)
                para.add(WireNode("bullet")).set("numberingType", p.numberingType).set("char", "\xe2\x80\xa2");
            para.add(WireNode("run")).set("text", p.text).set("size", p.size);
            if (p.size != 18) para.add(WireNode("run")).set("text", "Quoted").set("size", 18.0);
        }
        auto d = MapDeck(deck, "/decks/x.ppt");
        const TextFrameData& frame = *d->slides.at(0)->shapes.at(0)->textFrame;
        ASSERT_EQ(frame.paragraphs.size(), c.paras.size()) << c.what;
        for (std::size_t k = 0; k < c.paras.size(); ++k) {
            const ParagraphData& p = frame.paragraphs[k];
            EXPECT_EQ(p.format.indentLevel, c.levels[k]) << c.what << " paragraph " << k;
            EXPECT_EQ(p.runs.front().text, c.texts[k]) << c.what << " paragraph " << k;
            const RulerLevelData& r = frame.ruler.levels.at(static_cast<std::size_t>(p.format.indentLevel - 1));
            EXPECT_NEAR(r.firstMargin, c.margins[k].first, 0.01) << c.what << " paragraph " << k;
            EXPECT_NEAR(r.leftMargin, c.margins[k].second, 0.01) << c.what << " paragraph " << k;
        }
    }
}

// Hyperlinked text takes the colour scheme's hyperlink colour; the office keeps no scheme, but its
// import colours hyperlinked runs with it.
TEST(Mapping, HyperlinkColourOfTheSlideFromItsLinks) {
    struct Case {
        const char* what;
        std::int64_t linkColor;  // -1: the office's automatic colour
        bool grouped;
        OleColor scheme;
    } cases[] = {
        {"a link's own colour", 0xCCCCFF, false, RGB(0xCC, 0xCC, 0xFF)},
        {"a link inside a group", 0x336699, true, RGB(0x33, 0x66, 0x99)},
        {"a link of the automatic colour", -1, false, ColorSchemeData{}.colors[ppAccent2 - 1]},
    };
    for (const Case& c : cases) {
        WireNode deck("deck");
        WireNode& slide = OneSlide(deck);
        WireNode& holder = c.grouped ? AddShape(slide, "0", "com.sun.star.drawing.GroupShape") : slide;
        WireNode& box = AddShape(holder, c.grouped ? "0.0" : "0", "com.sun.star.drawing.TextShape");
        WireNode& para = box.add(WireNode("text")).add(WireNode("para"));
        para.add(WireNode("run")).set("text", "plain ").set("color", std::int64_t{0x000000});
        para.add(WireNode("run")).set("text", "http://example.org/").set("field", "url")
            .set("url", "http://example.org/").set("color", c.linkColor);
        auto d = MapDeck(deck, "/decks/x.ppt");
        EXPECT_EQ(d->slides.at(0)->colorScheme.colors[ppAccent2 - 1], c.scheme) << c.what;
    }
}

static std::int64_t PointsTo100thMm(double points) { return std::llround(points * 2540.0 / 72.0); }

// The text's bounds wrap where the office wraps it, at the frame's width inside its margins.
TEST(Mapping, TextBoundsWrapAtTheFrame) {
    struct Case {
        const char* what;
        bool wordWrap;
        std::int64_t width;  // of the frame, 1/100 mm
        float boundWidth, boundHeight;
        const char* geometry = nullptr;  // of a custom shape 60 points high
        const char* adjustments = "";
    } cases[] = {
        // twenty words "word" at 10 points: 5 points a character, 25 points a word with its space
        {"wide enough", true, 25400, 495, 12},
        {"wrapped at 100 points inside 10-point margins", true, PointsTo100thMm(120), 95, 5 * 12},
        {"a frame that does not wrap", false, PointsTo100thMm(120), 495, 12},
        // the corners' arcs take 0.29289 of a sixth of 60 points on each side: 94.1 points remain
        {"inside a rounded rectangle's corners", true, PointsTo100thMm(120), 70, 7 * 12, "ooxml-roundRect"},
        {"square corners", true, PointsTo100thMm(120), 95, 5 * 12, "ooxml-roundRect", "0"},
        {"a rectangle's whole width", true, PointsTo100thMm(120), 95, 5 * 12, "ooxml-rect"},
    };
    for (const Case& c : cases) {
        WireNode deck("deck");
        WireNode& slide = OneSlide(deck);
        WireNode& box = AddShape(slide, "0", c.geometry ? "com.sun.star.drawing.CustomShape" : "com.sun.star.drawing.TextShape");
        box.set("width", c.width);
        if (c.geometry) box.set("height", PointsTo100thMm(60)).set("geometryType", c.geometry).set("adjustments", c.adjustments);
        WireNode& text = box.add(WireNode("text"));
        text.set("left", PointsTo100thMm(10)).set("right", PointsTo100thMm(10)).set("wordWrap", c.wordWrap);
        std::string words;
        for (int i = 0; i < 20; ++i) words += i ? " word" : "word";
        text.add(WireNode("para")).add(WireNode("run")).set("text", words).set("size", 10.0);
        auto d = MapDeck(deck, "/decks/x.ppt");
        const TextFrameData& frame = *d->slides.at(0)->shapes.at(0)->textFrame;
        ASSERT_TRUE(frame.boundWidth && frame.boundHeight) << c.what;
        EXPECT_NEAR(*frame.boundWidth, c.boundWidth, 0.01) << c.what;
        EXPECT_NEAR(*frame.boundHeight, c.boundHeight, 0.01) << c.what;
    }
}

// The text's height counts the space between its paragraphs, not the space above its first
// paragraph nor below its last, as the office sets a frame's text, where the height places it
// (middle or bottom); text set from its top keeps the height of its lines alone.
TEST(Mapping, TextBoundsCountTheSpaceBetweenParagraphs) {
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> spaces;  // before and after each paragraph, points
        float boundHeight;                               // middle or bottom anchored
        float topHeight;                                 // set from the top: the lines alone
    } cases[] = {
        {"one paragraph with space above and below", {{30, 20}}, 12, 12},
        {"space above the second", {{30, 0}, {59, 0}}, 2 * 12 + 59, 2 * 12},
        {"space below the first and above the second", {{0, 10}, {5, 40}}, 2 * 12 + 15, 2 * 12},
        {"four paragraphs", {{30, 0}, {59, 0}, {59, 0}, {59, 0}}, 4 * 12 + 3 * 59, 4 * 12},
    };
    for (const Case& c : cases) {
        for (int anchor : {0, 1, 2}) {  // top, middle, bottom
            WireNode deck("deck");
            WireNode& slide = OneSlide(deck);
            WireNode& box = AddShape(slide, "0", "com.sun.star.drawing.TextShape");
            box.set("width", PointsTo100thMm(400));
            WireNode& text = box.add(WireNode("text"));
            text.set("verticalAdjust", anchor).set("wordWrap", true);
            for (const auto& [before, after] : c.spaces)
                text.add(WireNode("para")).set("topMargin", PointsTo100thMm(before)).set("bottomMargin", PointsTo100thMm(after))
                    .add(WireNode("run")).set("text", "word").set("size", 10.0);
            auto d = MapDeck(deck, "/decks/x.ppt");
            const TextFrameData& frame = *d->slides.at(0)->shapes.at(0)->textFrame;
            ASSERT_TRUE(frame.boundHeight) << c.what;
            EXPECT_NEAR(*frame.boundHeight, anchor == 0 ? c.topHeight : c.boundHeight, 0.05) << c.what << ", anchor " << anchor;
        }
    }
}

// The bounds count each character as wide as the run's font makes it: a monospaced font's 0.6 em
// wraps twenty words at 10 points inside 160 points as the office does, where half an em would not.
TEST(Mapping, TextBoundsMeasureCharactersInTheirFont) {
    WireNode deck("deck");
    WireNode& slide = OneSlide(deck);
    WireNode& box = AddShape(slide, "0", "com.sun.star.drawing.TextShape");
    box.set("width", PointsTo100thMm(180));
    WireNode& text = box.add(WireNode("text"));
    text.set("left", PointsTo100thMm(10)).set("right", PointsTo100thMm(10)).set("wordWrap", true);
    std::string words;
    for (int i = 0; i < 20; ++i) words += i ? " word" : "word";
    text.add(WireNode("para")).add(WireNode("run")).set("text", words + " \xC3\xA9").set("size", 10.0)
        .set("font", "Mono");
    std::vector<std::string> fonts;
    std::vector<char32_t> characters;
    auto d = MapDeck(deck, "/decks/x.ppt", [&](const FontData& font, char32_t c) {
        fonts.push_back(font.name);
        characters.push_back(c);
        return 0.6;
    });
    const TextFrameData& frame = *d->slides.at(0)->shapes.at(0)->textFrame;
    // 6 points a character: five words of 24 points and their spaces to a line of 144 points, four
    // lines, the last with the accented letter
    EXPECT_NEAR(*frame.boundWidth, 156, 0.01);
    EXPECT_NEAR(*frame.boundHeight, 4 * 12, 0.01);
    ASSERT_FALSE(characters.empty());
    EXPECT_EQ(characters.back(), U'\u00E9') << "a character, not its bytes";
    EXPECT_EQ(characters.size(), words.size() + 2);
    EXPECT_EQ(fonts.front(), "Mono");
}

// A table comes as a group of its cells with the borders above them. Its rows stand where the
// office lays them out: each row as high as its tallest cell's text where that text needs more than
// the row's least height (the office reports only the least heights and the table's laid-out total).
// A cell's lines are spaced by their font's line height: where the cell's text is lower laid out as
// other frames' text is, its lines are closer than the spacing it names.
TEST(Mapping, TableRowsGrowToTheirMeasuredText) {
    WireNode deck("deck");
    WireNode& slide = OneSlide(deck);
    WireNode& shape = AddShape(slide, "0", "com.sun.star.drawing.TableShape");
    shape.set("x", std::int64_t{0}).set("y", std::int64_t{0});
    shape.set("width", std::int64_t{4000}).set("height", std::int64_t{6000});
    WireNode& table = shape.add(WireNode("table"));
    for (int r = 0; r < 3; ++r) table.add(WireNode("row")).set("height", std::int64_t{1000});
    for (int c = 0; c < 2; ++c) table.add(WireNode("column")).set("width", std::int64_t{2000});
    struct Cell {
        int row, column;
        std::optional<std::int64_t> textHeight;
        std::int64_t fontIndependent;
        float spaceWithin;
    } cells[] = {
        {0, 0, 500, 500, 1},              // less than the row's least height: the row keeps it
        {0, 1, std::nullopt, 0, 1},       // empty
        {1, 0, 1500, 1500, 1},
        {1, 1, 3000, 3200, 1.5f * 2800 / 3000},  // the tallest of its row decides
        {2, 0, std::nullopt, 0, 1},
        {2, 1, 2000, 2000, 1},
    };
    for (const Cell& c : cells) {
        WireNode& cell = table.add(WireNode("cell"));
        cell.set("row", c.row).set("column", c.column).set("rowSpan", 1).set("columnSpan", 1);
        cell.set("bottomWidth", std::int64_t{50}).set("bottomColor", std::int64_t{0x112233});
        cell.set("leftWidth", std::int64_t{50}).set("leftColor", std::int64_t{0x112233});
        if (!c.textHeight) continue;
        cell.set("textHeight", *c.textHeight).set("textHeightFontIndependent", c.fontIndependent);
        WireNode& text = cell.add(WireNode("text"));
        text.set("top", std::int64_t{100}).set("bottom", std::int64_t{100});
        WireNode& para = text.add(WireNode("para"));
        para.set("lineSpacingMode", std::int64_t{0}).set("lineSpacingHeight", std::int64_t{c.row == 1 && c.column == 1 ? 150 : 100});
        para.add(WireNode("run")).set("text", "cell").set("size", 10.0);
    }
    auto d = MapDeck(deck, "/decks/x.pptx");
    const ShapeData& group = *d->slides.at(0)->shapes.at(0);
    EXPECT_EQ(group.type, msoTable);
    std::vector<const ShapeData*> rects, lines;
    for (const auto& item : group.groupItems) (item->type == msoLine ? lines : rects).push_back(item.get());
    ASSERT_EQ(rects.size(), 6u);
    const double top[] = {0, 1000, 4000}, height[] = {1000, 3000, 2000};
    for (std::size_t i = 0; i < rects.size(); ++i) {
        EXPECT_NEAR(rects[i]->top, PointsFrom100thMm(top[i / 2]), 0.01) << "cell " << i;
        EXPECT_NEAR(rects[i]->height, PointsFrom100thMm(height[i / 2]), 0.01) << "cell " << i;
        EXPECT_NEAR(rects[i]->left, PointsFrom100thMm(i % 2 ? 2000 : 0), 0.01) << "cell " << i;
        EXPECT_NEAR(rects[i]->textFrame->paragraphs.at(0).format.spaceWithin, cells[i].spaceWithin, 1e-4) << "cell " << i;
    }
    // below each row one rule as wide as the table, left of each column one as high as the table
    int horizontal = 0, vertical = 0;
    for (const ShapeData* l : lines) {
        if (l->height == 0) {
            ++horizontal;
            EXPECT_NEAR(l->width, PointsFrom100thMm(4000), 0.01);
        } else {
            ++vertical;
            EXPECT_NEAR(l->height, PointsFrom100thMm(6000), 0.01);
        }
    }
    EXPECT_EQ(horizontal, 3);
    EXPECT_EQ(vertical, 2);
}

// What is looked at in a file before the office loads it: a package's own directory of parts, and
// the stream names of a compound file.
namespace {
std::string Le(std::uint64_t v, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}
// A zip directory of the given parts (name, packed, inflated) and its end record.
std::string ZipTail(const std::vector<std::tuple<std::string, std::uint32_t, std::uint32_t>>& parts) {
    std::string directory;
    for (const auto& [name, packed, inflated] : parts)
        directory += "PK\x01\x02" + std::string(16, '\0') + Le(packed, 4) + Le(inflated, 4) + Le(name.size(), 2) +
                     std::string(16, '\0') + name;
    return "local data" + directory + "PK\x05\x06" + std::string(6, '\0') + Le(parts.size(), 2) +
           Le(directory.size(), 4) + Le(10, 4) + std::string(2, '\0');
}
}  // namespace

TEST(PackageCheck, PartsThatInflateFarBeyondTheirSizeAndEncryptedStreams) {
    using tavelo::office::lo::NamesEncryptedStream;
    using tavelo::office::lo::OversizedPart;
    EXPECT_EQ(OversizedPart(ZipTail({{"ppt/slides/slide1.xml", 1u << 20, 1u << 30}})),
              std::optional<std::string>("ppt/slides/slide1.xml inflates to 1024 MB from 1024 KB"));
    EXPECT_EQ(OversizedPart(ZipTail({{"ppt/media/movie.mp4", 300u << 20, 301u << 20}})), std::nullopt);
    EXPECT_EQ(OversizedPart(ZipTail({{"a.xml", 10, 100}, {"b.xml", 1000, 200u << 20}})), std::nullopt);
    EXPECT_EQ(OversizedPart("no package at all"), std::nullopt);
    std::string cut = ZipTail({{"ppt/slides/slide1.xml", 1u << 20, 1u << 30}});
    EXPECT_EQ(OversizedPart(cut.substr(20)), std::nullopt) << "a directory not wholly in the tail is not read";

    // A compound file: its header, then directory entries of 128 bytes.
    const auto entry = [](const std::u16string& name, char kind) {
        std::string e(128, '\0');
        for (std::size_t i = 0; i < name.size(); ++i) e.replace(2 * i, 2, Le(name[i], 2));
        e.replace(64, 2, Le((name.size() + 1) * 2, 2));
        e[66] = kind;
        return e;
    };
    const std::string header = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\0');
    EXPECT_TRUE(NamesEncryptedStream(header + entry(u"Root Entry", 5) + entry(u"EncryptedSummary", 2)));
    EXPECT_TRUE(NamesEncryptedStream(header + entry(u"EncryptedPackage", 2)));
    EXPECT_FALSE(NamesEncryptedStream(header + entry(u"PowerPoint Document", 2) + entry(u"EncryptedSummary", 1)));
    EXPECT_FALSE(NamesEncryptedStream(std::string(512, '\0') + entry(u"EncryptedSummary", 2)));
}

// A paragraph's lines are as high as their own largest font: a heading, empty lines of a small
// font and body lines in one paragraph (as titles with line breaks come) are not all the heading's
// height, or the text anchored in its middle would start above where the office sets it.
TEST(Mapping, BoundsCountEachLineAtItsOwnFont) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, double>> runs;
        float lines;  // sum of the lines' largest fonts
        std::int64_t spacingMode = 0, spacing = 100;  // proportional in percent, or fixed in 1/100 mm
        float height = 0;  // where the spacing sets it, else 1.2 ems a line
    } cases[] = {
        {"one size", {{"One\ntwo", 20.0}}, 40},
        {"a heading above body lines", {{"Heading\n", 32.0}, {"body\nbody", 16.0}}, 64},
        {"empty lines before the heading", {{"\n\n", 10.0}, {"Heading", 32.0}}, 52},
        {"a larger word within a line", {{"small ", 12.0}, {"Large", 24.0}, {" small\nsmall", 12.0}}, 36},
        // spaced lines stand as far apart as the player sets them, or centred text sits too low
        {"lines spaced 150%", {{"One\ntwo", 20.0}}, 40, 0, 150, 72},
        {"lines spaced 80%", {{"One\ntwo\nthree", 20.0}}, 60, 0, 80, 57.6f},
        {"lines 36 pt apart", {{"One\ntwo", 20.0}}, 40, 3, 1270, 72},
        // the empty line a first paragraph's last break leaves is a single line high
        {"a last break at 80%", {{"One\n", 20.0}}, 40, 0, 80, 19.2f + 24},
        {"a last break at 150%", {{"One\n", 20.0}}, 40, 0, 150, 36 + 24},
        {"a last break at 100%", {{"One\n", 20.0}}, 40},
    };
    for (const Case& c : cases) {
        WireNode deck("deck");
        WireNode& para = WideText(deck, "com.sun.star.drawing.TextShape").add(WireNode("para"));
        para.set("lineSpacingMode", c.spacingMode).set("lineSpacingHeight", c.spacing);
        for (const auto& [text, size] : c.runs) para.add(WireNode("run")).set("text", text).set("size", size);
        auto d = MapDeck(deck, "/decks/x.ppt");
        const TextFrameData& frame = *d->slides.at(0)->shapes.at(0)->textFrame;
        ASSERT_TRUE(frame.boundHeight) << c.what;
        EXPECT_NEAR(*frame.boundHeight, c.height > 0 ? c.height : 1.2 * c.lines, 0.05) << c.what;
    }
}

// The program counts no empty paragraph after the last paragraph mark, so the structure carries
// no line for it: a text set from its top is as high as its other paragraphs, or the player would
// centre its lines lower in a taller box. Text placed by its height keeps that line.
TEST(Mapping, BoundsOfTextSetFromItsTopLeaveTheLastEmptyParagraphOut) {
    struct Case {
        const char* what;
        int verticalAdjust;  // 0 top, 1 middle, 2 bottom
        std::vector<const char*> paragraphs;
        float lines;
    } cases[] = {
        {"top, a last empty paragraph", 0, {"One", "two", ""}, 2},
        {"top, an empty paragraph between", 0, {"One", "", "two"}, 3},
        {"top, one empty paragraph", 0, {""}, 1},
        {"middle, a last empty paragraph", 1, {"One", "two", ""}, 3},
        {"bottom, a last empty paragraph", 2, {"One", "two", ""}, 3},
    };
    for (const Case& c : cases) {
        WireNode deck("deck");
        WireNode& text = WideText(deck, "com.sun.star.drawing.TextShape");
        text.set("verticalAdjust", c.verticalAdjust);
        for (const char* words : c.paragraphs)
            text.add(WireNode("para")).add(WireNode("run")).set("text", words).set("size", 20.0);
        auto d = MapDeck(deck, "/decks/x.ppt");
        const TextFrameData& frame = *d->slides.at(0)->shapes.at(0)->textFrame;
        ASSERT_TRUE(frame.boundHeight) << c.what;
        EXPECT_NEAR(*frame.boundHeight, 24 * c.lines, 0.05) << c.what;
    }
}

// An indented paragraph's lines start at their indent, and the text's width counts it: a box of
// the text's own bounds narrower by it would wrap the lines earlier and start them further right.
TEST(Mapping, BoundsCountTheIndent) {
    auto width = [](std::int64_t left, bool bulleted) {
        WireNode deck("deck");
        WireNode& para = WideText(deck, "com.sun.star.presentation.OutlinerShape").add(WireNode("para"));
        para.set("level", 0).set("numbered", bulleted).set("leftMargin", left);
        if (bulleted) para.add(WireNode("bullet")).set("numberingType", 6).set("char", "\xe2\x80\xa2");
        para.add(WireNode("run")).set("text", "Indented text").set("size", 20.0);
        auto d = MapDeck(deck, "/decks/x.ppt");
        return *d->slides.at(0)->shapes.at(0)->textFrame->boundWidth;
    };
    const float plain = width(0, false);
    EXPECT_GT(plain, 0);
    EXPECT_NEAR(width(PointsTo100thMm(20), false), plain + 20, 0.05);
    EXPECT_NEAR(width(PointsTo100thMm(30), true), plain + 30, 0.05);
}

// A frame that shrinks its text on overflow is drawn at the scale the office found for it: fonts,
// bullets, indents, tab stops and the space between paragraphs alike, and its bounds with them.
// Other frames, and scales the office cannot mean, keep the text as it is.
TEST(Mapping, ShrinkOnOverflowScalesTheText) {
    struct Case {
        const char* what;
        bool shrink;
        std::int64_t fontScale;
        float k;
    } cases[] = {
        {"shrunk to 80%", true, 80, 0.8f},
        {"fits at full size", true, 100, 1},
        {"a frame that does not shrink", false, 50, 1},
        {"no scale", true, 0, 1},
        {"a scale beyond full size", true, 250, 1},
    };
    for (const Case& c : cases) {
        WireNode deck("deck");
        WireNode& text = WideText(deck, "com.sun.star.presentation.OutlinerShape");
        text.set("verticalAdjust", 1);  // in the middle, where the height places the text
        if (c.shrink) text.set("shrinkOnOverflow", true).set("fontScale", c.fontScale);
        for (int i = 0; i < 2; ++i) {
            WireNode& para = text.add(WireNode("para"));
            para.set("level", 0).set("numbered", true).set("leftMargin", PointsTo100thMm(20));
            para.set("topMargin", PointsTo100thMm(10)).set("bottomMargin", PointsTo100thMm(5));
            para.set("lineSpacingMode", 0).set("lineSpacingHeight", 90);
            para.add(WireNode("bullet")).set("numberingType", 6).set("char", "\xe2\x80\xa2");
            para.add(WireNode("tab")).set("position", PointsTo100thMm(100));
            para.add(WireNode("run")).set("text", "Hello").set("size", 20.0);
        }
        auto d = MapDeck(deck, "/decks/x.ppt");
        const TextFrameData& frame = *d->slides.at(0)->shapes.at(0)->textFrame;
        const ParagraphData& p = frame.paragraphs.at(1);
        EXPECT_NEAR(p.runs.at(0).font.size, 20 * c.k, 0.01) << c.what;
        EXPECT_NEAR(p.format.bullet.font.size, 20 * c.k, 0.01) << c.what;
        EXPECT_NEAR(p.format.spaceBefore, 10 * c.k, 0.03) << c.what;
        EXPECT_NEAR(p.format.spaceAfter, 5 * c.k, 0.03) << c.what;
        EXPECT_NEAR(p.format.spaceWithin, 0.9, 0.001) << c.what << ": spacing in lines follows the font";
        EXPECT_NEAR(frame.ruler.levels[0].leftMargin, 20 * c.k, 0.03) << c.what;
        ASSERT_EQ(frame.ruler.tabStops.size(), 1u) << c.what;
        EXPECT_NEAR(frame.ruler.tabStops[0].position, 100 * c.k, 0.03) << c.what;
        // two lines of 1.2 ems at 90%, as the program's own estimate counts them, and the shrunk
        // space between them
        ASSERT_TRUE(frame.boundHeight) << c.what;
        EXPECT_NEAR(*frame.boundHeight, 2 * 1.2 * 0.9 * 20 * c.k + 15 * c.k, 0.05) << c.what;
    }
}

// The office takes the movies and sounds of a .pptx for presentation objects, though they fill no
// placeholder: one that holds its medium is media (a movie or a sound), an empty one a placeholder.
TEST(Mapping, MediaOfPresentationsAreMediaNotPlaceholders) {
    struct Case {
        const char* url;
        const char* tempFile;
        int type, mediaType;
    } cases[] = {
        {"vnd.sun.star.Package:ppt/media/media1.mp4", "file:///tmp/lu1", msoMedia, ppMediaTypeMovie},
        {"vnd.sun.star.Package:ppt/media/media2.wav", "file:///tmp/lu2", msoMedia, ppMediaTypeSound},
        {"", "", msoPlaceholder, ppMediaTypeOther},
    };
    for (const Case& c : cases) {
        WireNode deck("deck");
        deck.set("width", std::int64_t{25400}).set("height", std::int64_t{19050});
        WireNode& media = AddShape(OneSlide(deck), "0", "com.sun.star.presentation.MediaShape");
        media.set("x", std::int64_t{2540}).set("y", std::int64_t{2540});
        media.set("width", std::int64_t{5080}).set("height", std::int64_t{3810});
        media.set("presentationObject", true).set("emptyPresentationObject", std::string(c.url).empty());
        if (*c.url) {
            media.set("mediaURL", c.url).set("mediaMimeType", "application/vnd.sun.star.media");
            media.set("mediaTempFile", c.tempFile);
        }
        auto d = MapDeck(deck, "/decks/x.pptx");
        ASSERT_EQ(d->slides.at(0)->shapes.size(), 1u);
        const ShapeData& s = *d->slides[0]->shapes[0];
        SCOPED_TRACE(c.url);
        EXPECT_EQ(s.type, c.type);
        EXPECT_EQ(s.mediaType, c.mediaType);
        if (c.mediaType == ppMediaTypeMovie) {
            EXPECT_EQ(s.linkSource.value_or(""), "/tmp/lu1");
        }
        EXPECT_EQ(s.sound.has_value(), c.mediaType == ppMediaTypeSound);
    }
}

// A shape's shadow as the office reports it: colour, offsets in 1/100 mm, transparency in percent
// (out-of-range values held to the range), blur; without the flag there is none.
TEST(Mapping, ShadowsWithTheirColourOffsetsTransparencyAndBlur) {
    struct Case {
        bool shadow;
        std::int64_t color, x, y, transparence, blur;
        ShadowData model;
    } cases[] = {
        {true, 0x000080, 254, -127, 40, 141, {msoTrue, RGB(0, 0, 0x80), 7.2f, -3.6f, 0.4f, 4.0f}},
        {true, 0x123456, 0, 0, 250, -10, {msoTrue, 0x563412, 0, 0, 1.0f, 0}},
        {false, 0x000080, 254, 254, 0, 141, {}},
    };
    for (const Case& c : cases) {
        WireNode deck("deck");
        deck.set("width", std::int64_t{25400}).set("height", std::int64_t{19050});
        WireNode& box = AddShape(OneSlide(deck), "0", "com.sun.star.drawing.CustomShape");
        box.set("x", std::int64_t{2540}).set("y", std::int64_t{2540});
        box.set("width", std::int64_t{5080}).set("height", std::int64_t{3810});
        if (c.shadow) {
            box.set("shadow", true).set("shadowColor", c.color).set("shadowX", c.x).set("shadowY", c.y);
            box.set("shadowTransparence", c.transparence).set("shadowBlur", c.blur);
        }
        auto d = MapDeck(deck, "/decks/x.pptx");
        ASSERT_EQ(d->slides.at(0)->shapes.size(), 1u);
        const ShadowData& s = d->slides[0]->shapes[0]->shadow;
        SCOPED_TRACE(c.color);
        EXPECT_EQ(s.visible, c.model.visible);
        EXPECT_EQ(s.foreColor, c.model.foreColor);
        EXPECT_NEAR(s.offsetX, c.model.offsetX, 0.01);
        EXPECT_NEAR(s.offsetY, c.model.offsetY, 0.01);
        EXPECT_NEAR(s.transparency, c.model.transparency, 0.001);
        EXPECT_NEAR(s.blur, c.model.blur, 0.01);
    }
}

// A glow's radius in 1/100 mm comes in points; none, or one the office reports as negative, is 0.
TEST(Mapping, GlowRadiusInPoints) {
    const struct {
        std::optional<std::int64_t> radius;
        float points;
    } cases[] = {{282, 8.0f}, {std::nullopt, 0}, {-5, 0}};
    for (const auto& c : cases) {
        WireNode deck("deck");
        deck.set("width", std::int64_t{25400}).set("height", std::int64_t{19050});
        WireNode& box = AddShape(OneSlide(deck), "0", "com.sun.star.drawing.CustomShape");
        box.set("width", std::int64_t{5080}).set("height", std::int64_t{3810});
        if (c.radius) box.set("glowRadius", *c.radius);
        auto d = MapDeck(deck, "/decks/x.pptx");
        ASSERT_EQ(d->slides.at(0)->shapes.size(), 1u);
        EXPECT_NEAR(d->slides[0]->shapes[0]->glowRadius, c.points, 0.01) << c.radius.value_or(-1);
    }
}

namespace {
std::string Be32(std::uint32_t v) {
    return {char(v >> 24), char((v >> 16) & 255), char((v >> 8) & 255), char(v & 255)};
}
std::string PngChunk(const std::string& type, const std::string& body) {
    const std::string both = type + body;
    return Be32(std::uint32_t(body.size())) + both +
           Be32(std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(both.data()), uInt(both.size()))));
}
// An RGBA PNG of rows of pixels; row y is filtered with filters[y] (0 none, 1 left, 2 above).
std::string RgbaPng(const std::vector<std::vector<std::uint32_t>>& rows, const std::vector<int>& filters,
                    int depth = 8, int kind = 6) {
    const std::size_t width = rows[0].size();
    std::string raw, previous(width * 4, '\0');
    for (std::size_t y = 0; y < rows.size(); ++y) {
        std::string line;
        for (std::uint32_t p : rows[y]) line += Be32(p);
        raw.push_back(char(filters[y]));
        for (std::size_t x = 0; x < line.size(); ++x) {
            const int predicted = filters[y] == 1 ? (x >= 4 ? std::uint8_t(line[x - 4]) : 0)
                                  : filters[y] == 2 ? std::uint8_t(previous[x]) : 0;
            raw.push_back(char(std::uint8_t(line[x]) - predicted));
        }
        previous = line;
    }
    std::string packed(compressBound(uLong(raw.size())), '\0');
    uLongf size = uLongf(packed.size());
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size());
    packed.resize(size);
    return std::string("\x89PNG\r\n\x1a\n", 8) +
           PngChunk("IHDR", Be32(std::uint32_t(width)) + Be32(std::uint32_t(rows.size())) + char(depth) + char(kind) +
                                std::string(3, '\0')) +
           PngChunk("IDAT", packed) + PngChunk("IEND", "");
}
// The pixels (0xRRGGBBAA) of a PNG as RgbaPng writes them, read back through the same filters.
std::vector<std::vector<std::uint32_t>> RgbaPixels(const std::string& png, std::size_t width, std::size_t height) {
    std::string packed;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::uint32_t length = (std::uint32_t(std::uint8_t(png[at])) << 24) |
                                     (std::uint32_t(std::uint8_t(png[at + 1])) << 16) |
                                     (std::uint32_t(std::uint8_t(png[at + 2])) << 8) | std::uint8_t(png[at + 3]);
        if (png.compare(at + 4, 4, "IDAT") == 0) packed += png.substr(at + 8, length);
        at += 12 + length;
    }
    std::string raw((width * 4 + 1) * height, '\0');
    uLongf size = uLongf(raw.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(raw.data()), &size, reinterpret_cast<const Bytef*>(packed.data()),
                         packed.size()),
              Z_OK);
    std::vector<std::vector<std::uint32_t>> rows;
    std::string previous(width * 4, '\0'), line(width * 4, '\0');
    for (std::size_t y = 0; y < height; ++y) {
        const int filter = raw[(width * 4 + 1) * y];
        for (std::size_t x = 0; x < width * 4; ++x) {
            const int predicted = filter == 1 ? (x >= 4 ? std::uint8_t(line[x - 4]) : 0)
                                  : filter == 2 ? std::uint8_t(previous[x]) : 0;
            line[x] = char(std::uint8_t(raw[(width * 4 + 1) * y + 1 + x]) + predicted);
        }
        rows.emplace_back();
        for (std::size_t x = 0; x < width; ++x)
            rows.back().push_back((std::uint32_t(std::uint8_t(line[4 * x])) << 24) |
                                  (std::uint32_t(std::uint8_t(line[4 * x + 1])) << 16) |
                                  (std::uint32_t(std::uint8_t(line[4 * x + 2])) << 8) | std::uint8_t(line[4 * x + 3]));
        previous = line;
    }
    return rows;
}
}  // namespace

// What the office's translucent export gives, and the picture's own colours under it.
TEST(TranslucentPicture, PartlyTransparentColoursComeOutOfTheirMixWithWhite) {
    const std::vector<std::vector<std::uint32_t>> drawn = {
        {0xFF5555AA,   // red at alpha 170
         0x7F7F7F80,   // black at alpha 128 (a shadow)
         0xFFFFFFAA,   // white at alpha 170
         0xC2C2C23D},  // black at alpha 61 (an anti-aliased edge)
        {0x102030FF,   // opaque: as it is
         0x00000000,   // transparent: as it is
         0x8A8AFF80,   // blue at alpha 128
         0x40404001}}; // darker than any mix with white can be: black
    const std::vector<std::vector<std::uint32_t>> own = {
        {0xFF0000AA, 0x00000080, 0xFFFFFFAA, 0x0000003D},
        {0x102030FF, 0x00000000, 0x1616FF80, 0x00000001}};
    const auto unmixed = UnmixedFromWhite(RgbaPng(drawn, {1, 2}));
    ASSERT_TRUE(unmixed);
    EXPECT_EQ(RgbaPixels(*unmixed, 4, 2), own);
}

TEST(TranslucentPicture, PicturesItCannotOrNeedNotChangeStayAsTheyAre) {
    const std::vector<std::vector<std::uint32_t>> soft = {{0xFF5555AA}};
    const std::string png = RgbaPng(soft, {0});
    const struct {
        std::string bytes;
        const char* what;
    } cases[] = {
        {RgbaPng({{0x102030FF, 0x00000000}}, {0}), "no partly transparent pixel"},
        {RgbaPng(soft, {0}, 16), "16 bits a channel"},
        {RgbaPng(soft, {0}, 8, 2), "no alpha"},
        {png.substr(0, png.size() - 20), "cut short"},
        {"GIF89a", "not a PNG"},
        {"", "empty"},
    };
    for (const auto& c : cases) EXPECT_FALSE(UnmixedFromWhite(c.bytes)) << c.what;
}
