#include "DeckMapping.h"

#include "platform/CodePage.h"
#include "SymbolFonts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <map>
#include <unordered_map>

namespace tavelo::office::lo {

float PointsFrom100thMm(double value) { return static_cast<float>(value * 72.0 / 2540.0); }

OleColor OleColorFrom(std::int64_t rgb, OleColor automatic) {
    if (rgb < 0) return automatic;
    return RGB(static_cast<int>((rgb >> 16) & 0xff), static_cast<int>((rgb >> 8) & 0xff), static_cast<int>(rgb & 0xff));
}

std::int64_t OfficeRgbOf(OleColor color) {
    const auto c = static_cast<std::uint32_t>(color);
    return static_cast<std::int64_t>(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
}

float RotationFrom(std::int64_t hundredths) {
    double degrees = std::fmod(-static_cast<double>(hundredths) / 100.0, 360.0);
    if (degrees < 0) degrees += 360.0;
    return static_cast<float>(degrees);
}

namespace {

// The presentation program's auto-shape kinds by the preset names of the XML format, in the
// order of its numbering (1 to 137).
constexpr std::string_view kPresetNames[] = {
    "rect", "parallelogram", "trapezoid", "diamond", "roundRect", "octagon", "triangle", "rtTriangle", "ellipse",
    "hexagon", "plus", "pentagon", "can", "cube", "bevel", "foldedCorner", "smileyFace", "donut", "noSmoking",
    "blockArc", "heart", "lightningBolt", "sun", "moon", "arc", "bracketPair", "bracePair", "plaque", "leftBracket",
    "rightBracket", "leftBrace", "rightBrace", "rightArrow", "leftArrow", "upArrow", "downArrow", "leftRightArrow",
    "upDownArrow", "quadArrow", "leftRightUpArrow", "bentArrow", "uturnArrow", "leftUpArrow", "bentUpArrow",
    "curvedRightArrow", "curvedLeftArrow", "curvedUpArrow", "curvedDownArrow", "stripedRightArrow",
    "notchedRightArrow", "homePlate", "chevron", "rightArrowCallout", "leftArrowCallout", "upArrowCallout",
    "downArrowCallout", "leftRightArrowCallout", "upDownArrowCallout", "quadArrowCallout", "circularArrow",
    "flowChartProcess", "flowChartAlternateProcess", "flowChartDecision", "flowChartInputOutput",
    "flowChartPredefinedProcess", "flowChartInternalStorage", "flowChartDocument", "flowChartMultidocument",
    "flowChartTerminator", "flowChartPreparation", "flowChartManualInput", "flowChartManualOperation",
    "flowChartConnector", "flowChartOffpageConnector", "flowChartPunchedCard", "flowChartPunchedTape",
    "flowChartSummingJunction", "flowChartOr", "flowChartCollate", "flowChartSort", "flowChartExtract",
    "flowChartMerge", "flowChartOnlineStorage", "flowChartDelay", "flowChartMagneticTape", "flowChartMagneticDisk",
    "flowChartMagneticDrum", "flowChartDisplay", "irregularSeal1", "irregularSeal2", "star4", "star5", "star8",
    "star16", "star24", "star32", "ribbon2", "ribbon", "ellipseRibbon2", "ellipseRibbon", "verticalScroll",
    "horizontalScroll", "wave", "doubleWave", "wedgeRectCallout", "wedgeRoundRectCallout", "wedgeEllipseCallout",
    "cloudCallout", "borderCallout1", "borderCallout2", "borderCallout3", "", "accentCallout1", "accentCallout2",
    "accentCallout3", "", "callout1", "callout2", "callout3", "", "accentBorderCallout1", "accentBorderCallout2",
    "accentBorderCallout3", "", "actionButtonBlank", "actionButtonHome", "actionButtonHelp",
    "actionButtonInformation", "actionButtonBackPrevious", "actionButtonForwardNext", "actionButtonBeginning",
    "actionButtonEnd", "actionButtonReturn", "actionButtonDocument", "actionButtonSound", "actionButtonMovie"};

// The office's own names for the shapes it draws itself (and for the binary format's shapes it
// recognises).
const std::unordered_map<std::string_view, int>& ownNames() {
    static const std::unordered_map<std::string_view, int> names = {
        {"rectangle", 1}, {"parallelogram", 2}, {"trapezoid", 3}, {"diamond", 4}, {"round-rectangle", 5},
        {"octagon", 6}, {"isosceles-triangle", 7}, {"right-triangle", 8}, {"ellipse", 9}, {"circle", 9},
        {"hexagon", 10}, {"cross", 11}, {"pentagon", 12}, {"can", 13}, {"cube", 14}, {"quad-bevel", 15},
        {"paper", 16}, {"smiley", 17}, {"ring", 18}, {"forbidden", 19}, {"block-arc", 20}, {"heart", 21},
        {"lightning", 22}, {"sun", 23}, {"moon", 24}, {"bracket-pair", 26}, {"brace-pair", 27}, {"left-bracket", 29},
        {"right-bracket", 30}, {"left-brace", 31}, {"right-brace", 32}, {"right-arrow", 33}, {"left-arrow", 34},
        {"up-arrow", 35}, {"down-arrow", 36}, {"left-right-arrow", 37}, {"up-down-arrow", 38}, {"quad-arrow", 39},
        {"split-arrow", 40}, {"corner-right-arrow", 44}, {"striped-right-arrow", 49}, {"notched-right-arrow", 50},
        {"pentagon-right", 51}, {"chevron", 52}, {"right-arrow-callout", 53}, {"left-arrow-callout", 54},
        {"up-arrow-callout", 55}, {"down-arrow-callout", 56}, {"left-right-arrow-callout", 57},
        {"up-down-arrow-callout", 58}, {"quad-arrow-callout", 59}, {"circular-arrow", 60},
        {"flowchart-process", 61}, {"flowchart-alternate-process", 62}, {"flowchart-decision", 63},
        {"flowchart-data", 64}, {"flowchart-predefined-process", 65}, {"flowchart-internal-storage", 66},
        {"flowchart-document", 67}, {"flowchart-multidocument", 68}, {"flowchart-terminator", 69},
        {"flowchart-preparation", 70}, {"flowchart-manual-input", 71}, {"flowchart-manual-operation", 72},
        {"flowchart-connector", 73}, {"flowchart-off-page-connector", 74}, {"flowchart-card", 75},
        {"flowchart-punched-tape", 76}, {"flowchart-summing-junction", 77}, {"flowchart-or", 78},
        {"flowchart-collate", 79}, {"flowchart-sort", 80}, {"flowchart-extract", 81}, {"flowchart-merge", 82},
        {"flowchart-stored-data", 83}, {"flowchart-delay", 84}, {"flowchart-sequential-access", 85},
        {"flowchart-magnetic-disk", 86}, {"flowchart-direct-access-storage", 87}, {"flowchart-display", 88},
        {"bang", 89}, {"star4", 91}, {"star5", 92}, {"star8", 93}, {"star24", 95}, {"vertical-scroll", 101},
        {"horizontal-scroll", 102}, {"wave", 103}, {"rectangular-callout", 105}, {"round-rectangular-callout", 106},
        {"round-callout", 107}, {"cloud-callout", 108}, {"line-callout-1", 109}, {"line-callout-2", 110},
        {"line-callout-3", 111}, {"mso-spt100", 138},
    };
    return names;
}

// The binary format's shape numbers for the shapes that reach us under a number.
const std::map<int, int>& binaryNumbers() {
    static const std::map<int, int> numbers = {
        {1, 1}, {2, 5}, {3, 9}, {4, 4}, {5, 7}, {6, 8}, {7, 2}, {8, 3}, {9, 10}, {10, 6}, {11, 11}, {12, 92},
        {13, 33}, {15, 51}, {16, 14}, {19, 25}, {21, 28}, {22, 13}, {23, 18}, {55, 52}, {56, 12}, {66, 34},
        {67, 36}, {68, 35}, {69, 37}, {70, 38}, {71, 89}, {72, 90}, {73, 22}, {74, 21}, {96, 17}, {183, 23},
        {184, 24}, {202, 1},
    };
    return numbers;
}

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

int AutoShapeTypeOf(std::string_view geometry) {
    if (startsWith(geometry, "ooxml-")) {
        std::string_view preset = geometry.substr(6);
        for (std::size_t i = 0; i < std::size(kPresetNames); ++i)
            if (!kPresetNames[i].empty() && kPresetNames[i] == preset) return static_cast<int>(i) + 1;
        return msoShapeNotPrimitive;
    }
    if (startsWith(geometry, "mso-spt")) {
        int number = 0;
        std::string_view digits = geometry.substr(7);
        auto r = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (r.ec == std::errc()) {
            auto f = binaryNumbers().find(number);
            if (f != binaryNumbers().end()) return f->second;
        }
        return msoShapeNotPrimitive;
    }
    auto f = ownNames().find(geometry);
    return f == ownNames().end() ? msoShapeNotPrimitive : f->second;
}

float AdjustmentFrom(std::string_view geometryType, double value) {
    double scale = startsWith(geometryType, "ooxml-") ? 100000.0 : 21600.0;
    return static_cast<float>(value / scale);
}

ShapeKind ShapeKindOf(std::string_view service, std::string_view geometry, bool presentationObject) {
    ShapeKind k;
    constexpr std::string_view pres = "com.sun.star.presentation.";
    constexpr std::string_view draw = "com.sun.star.drawing.";
    std::string_view name = service;
    bool presentationService = startsWith(service, pres);
    if (presentationService) name = service.substr(pres.size());
    else if (startsWith(service, draw)) name = service.substr(draw.size());

    if (presentationService && presentationObject) {
        static const std::map<std::string_view, int> placeholders = {
            {"TitleTextShape", ppPlaceholderTitle}, {"OutlinerShape", ppPlaceholderBody},
            {"SubtitleShape", ppPlaceholderSubtitle}, {"GraphicObjectShape", ppPlaceholderPicture},
            {"SlideNumberShape", ppPlaceholderSlideNumber}, {"DateTimeShape", 16},
            {"FooterShape", 15}, {"HeaderShape", 14}, {"NotesShape", ppPlaceholderBody},
            {"ChartShape", ppPlaceholderObject}, {"OLE2Shape", ppPlaceholderObject},
            {"TableShape", ppPlaceholderObject}, {"CalcShape", ppPlaceholderObject},
            {"MediaShape", ppPlaceholderObject}, {"PageShape", ppPlaceholderTitle},
        };
        auto f = placeholders.find(name);
        k.type = msoPlaceholder;
        k.placeholderType = f == placeholders.end() ? ppPlaceholderObject : f->second;
        return k;
    }
    if (name == "CustomShape") {
        int a = AutoShapeTypeOf(geometry);
        if (geometry == "mso-spt202") k.type = msoTextBox;
        else if (a >= 105 && a <= 124) k.type = msoCallout;
        k.autoShapeType = a;
    } else if (name == "TextShape" || name == "TitleTextShape" || name == "OutlinerShape" ||
               name == "SubtitleShape") {
        k.type = msoTextBox;
    } else if (name == "RectangleShape") {
    } else if (name == "EllipseShape") {
        k.autoShapeType = msoShapeOval;
    } else if (name == "LineShape") {
        k.type = msoLine;
        k.autoShapeType = msoShapeMixed;
    } else if (name == "ConnectorShape") {
        k.autoShapeType = msoShapeMixed;
        k.connector = msoTrue;
    } else if (name == "PolyLineShape" || name == "PolyPolygonShape" || name == "OpenBezierShape" ||
               name == "ClosedBezierShape" || name == "PolyLinePathShape" || name == "PolyPolygonPathShape" ||
               name == "OpenFreeHandShape" || name == "ClosedFreeHandShape") {
        k.type = msoFreeform;
        k.autoShapeType = msoShapeNotPrimitive;
    } else if (name == "GraphicObjectShape") {
        k.type = msoPicture;
    } else if (name == "MediaShape") {
        k.type = msoMedia;
    } else if (name == "GroupShape") {
        k.type = msoGroup;
        k.autoShapeType = msoShapeMixed;
    } else if (name == "OLE2Shape" || name == "ChartShape" || name == "CalcShape" || name == "TableShape" ||
               name == "PluginShape" || name == "AppletShape" || name == "FrameShape") {
        // Tables too: their cells are no shapes here, so the office draws the whole table.
        k.type = msoEmbeddedOLEObject;
    }
    return k;
}

int EntryEffectOf(std::string_view id, std::string_view sub, double duration) {
    auto pick = [&](std::initializer_list<std::pair<std::string_view, int>> table, int fallback) {
        for (const auto& [s, v] : table)
            if (s == sub) return v;
        return fallback;
    };
    if (id == "ooo-entrance-appear") return ppEffectAppear;
    if (id == "ooo-entrance-fade-in" || id == "ooo-entrance-fade-in-and-zoom" || id == "ooo-entrance-fade-in-and-swivel")
        return ppEffectFade;
    if (id == "ooo-entrance-fly-in")
        return pick({{"from-left", 3329}, {"from-top", 3330}, {"from-right", 3331}, {"from-bottom", 3332},
                     {"from-top-left", 3333}, {"from-top-right", 3334}, {"from-bottom-left", 3335},
                     {"from-bottom-right", 3336}},
                    3332);
    if (id == "ooo-entrance-peek-in")
        return pick({{"from-left", 3337}, {"from-bottom", 3338}, {"from-right", 3339}, {"from-top", 3340}}, 3338);
    if (id == "ooo-entrance-fly-in-slow")
        return pick({{"from-left", 3341}, {"from-top", 3342}, {"from-right", 3343}, {"from-bottom", 3344}}, 3344);
    // A wipe "from the left" moves to the right.
    if (id == "ooo-entrance-wipe")
        return pick({{"from-right", 2817}, {"from-bottom", 2818}, {"from-left", 2819}, {"from-top", 2820}}, 2819);
    if (id == "ooo-entrance-box") return pick({{"out", 3073}, {"in", 3074}}, 3074);
    if (id == "ooo-entrance-checkerboard") return pick({{"across", 1025}, {"downward", 1026}}, 1025);
    if (id == "ooo-entrance-venetian-blinds") return pick({{"horizontal", 769}, {"vertical", 770}}, 769);
    if (id == "ooo-entrance-random-bars") return pick({{"horizontal", 2305}, {"vertical", 2306}}, 2305);
    if (id == "ooo-entrance-split")
        return pick({{"horizontal-out", 3585}, {"horizontal-in", 3586}, {"vertical-out", 3587}, {"vertical-in", 3588}},
                    3585);
    if (id == "ooo-entrance-diagonal-squares")
        return pick({{"right-to-top", 2561}, {"left-to-top", 2562}, {"right-to-bottom", 2563},
                     {"left-to-bottom", 2564}},
                    2564);
    if (id == "ooo-entrance-dissolve-in") return 1537;
    if (id == "ooo-entrance-random") return 513;
    if (id == "ooo-entrance-flash-once") return duration < 0.3 ? 3841 : duration < 0.8 ? 3842 : 3843;
    // Any other entrance still brings the shape in at its turn.
    return ppEffectAppear;
}

std::string MakeObjectKey(const ObjectKey& key) {
    return key.pageKind + ":" + std::to_string(key.pageIndex) + ":" + key.shapePath + ":" + key.file;
}

std::optional<ObjectKey> ParseObjectKey(std::string_view text) {
    ObjectKey key;
    std::size_t a = text.find(':');
    if (a == std::string_view::npos) return std::nullopt;
    std::size_t b = text.find(':', a + 1);
    if (b == std::string_view::npos) return std::nullopt;
    std::size_t c = text.find(':', b + 1);
    if (c == std::string_view::npos) return std::nullopt;
    key.pageKind = std::string(text.substr(0, a));
    std::string_view index = text.substr(a + 1, b - a - 1);
    auto r = std::from_chars(index.data(), index.data() + index.size(), key.pageIndex);
    if (r.ec != std::errc() || r.ptr != index.data() + index.size() || key.pageIndex < 0) return std::nullopt;
    if (key.pageKind != "slide" && key.pageKind != "master") return std::nullopt;
    key.shapePath = std::string(text.substr(b + 1, c - b - 1));
    key.file = std::string(text.substr(c + 1));
    return key;
}

namespace {

void mapFill(const WireNode& n, FillData& fill) {
    if (!n.find("fillStyle")) {
        fill.visible = msoFalse;
        return;
    }
    int style = static_cast<int>(n.integer("fillStyle"));
    fill.transparency = static_cast<float>(std::clamp<std::int64_t>(n.integer("fillTransparence"), 0, 100)) / 100.0f;
    fill.foreColor = OleColorFrom(n.integer("fillColor"), RGB(255, 255, 255));
    fill.visible = style == 0 ? msoFalse : msoTrue;
    fill.type = msoFillSolid;
    if (style == 2) {  // gradient
        fill.type = msoFillGradient;
        fill.foreColor = OleColorFrom(n.integer("gradientStart"), RGB(255, 255, 255));
        fill.backColor = OleColorFrom(n.integer("gradientEnd"), RGB(0, 0, 0));
        fill.gradientColorType = fill.foreColor == fill.backColor ? msoGradientOneColor : msoGradientTwoColors;
        // One colour throughout: the degree that leaves the end colour the start colour.
        if (fill.gradientColorType == msoGradientOneColor) fill.gradientDegree = 0.5f;
        int gstyle = static_cast<int>(n.integer("gradientStyle"));
        int angle = static_cast<int>(((n.integer("gradientAngle") % 3600) + 3600) % 3600);  // tenths of a degree
        if (gstyle == 0 || gstyle == 1) {  // linear, axial
            int octant = ((angle + 225) / 450) % 8;
            static constexpr int byOctant[8] = {msoGradientHorizontal, msoGradientDiagonalUp, msoGradientVertical,
                                                msoGradientDiagonalDown, msoGradientHorizontal, msoGradientDiagonalUp,
                                                msoGradientVertical, msoGradientDiagonalDown};
            fill.gradientStyle = byOctant[octant];
            fill.gradientVariant = gstyle == 1 ? 3 : (octant >= 4 ? 2 : 1);
        } else if (gstyle == 4 || gstyle == 5) {  // square, rectangular
            fill.gradientStyle = msoGradientFromCenter;
            fill.gradientVariant = 1;
        } else {  // radial, elliptical
            fill.gradientStyle = msoGradientFromCenter;
            fill.gradientVariant = 1;
        }
    } else if (style == 3 || style == 4) {
        // A hatch is drawn as the office draws it, as a picture like a bitmap's: the movie has no
        // pattern fills, and the solid colour a pattern would give is not what the slide shows.
        fill.type = msoFillPicture;
    }
}

// The colour a one-colour gradient ends in: darker below the middle degree, lighter above it.
OleColor oneColorEnd(OleColor fore, float degree) {
    int parts[3] = {static_cast<int>(fore & 0xFF), static_cast<int>((fore >> 8) & 0xFF), static_cast<int>((fore >> 16) & 0xFF)};
    for (int& c : parts) {
        double v = degree < 0.5f ? c * 2.0 * degree : c + (255 - c) * (degree - 0.5) * 2.0;
        c = std::clamp(static_cast<int>(std::nearbyint(v)), 0, 255);
    }
    return RGB(parts[0], parts[1], parts[2]);
}

}  // namespace

OfficeGradient OfficeGradientOf(const FillData& fill) {
    OfficeGradient g;
    const OleColor end = fill.gradientColorType == msoGradientOneColor ? oneColorEnd(fill.foreColor, fill.gradientDegree)
                                                                       : fill.backColor;
    g.startColor = OfficeRgbOf(fill.foreColor);
    g.endColor = OfficeRgbOf(end);
    const int variant = fill.gradientVariant;
    int octant = 0;
    switch (fill.gradientStyle) {
        case msoGradientDiagonalUp: octant = 1; break;
        case msoGradientVertical: octant = 2; break;
        case msoGradientDiagonalDown: octant = 3; break;
        case msoGradientFromCenter:
        case msoGradientFromTitle:
            g.style = fill.gradientStyle == msoGradientFromTitle ? 5 : 2;
            if (variant == 2) std::swap(g.startColor, g.endColor);
            return g;
        case msoGradientFromCorner:
            // Each variant starts in another corner: top left, top right, bottom left, bottom right.
            g.style = 4;
            g.xOffset = variant == 2 || variant == 4 ? 100 : 0;
            g.yOffset = variant >= 3 ? 100 : 0;
            return g;
        default: break;
    }
    if (variant == 3 || variant == 4) {
        g.style = 1;
        if (variant == 4) std::swap(g.startColor, g.endColor);
    } else if (variant == 2) {
        octant += 4;
    }
    g.angle = octant * 450;
    return g;
}

namespace {

int dashStyleOf(const WireNode& n) {
    if (n.integer("lineStyle") != 2) return msoLineSolid;
    std::int64_t dots = n.integer("dashDots"), dashes = n.integer("dashDashes");
    std::int64_t dotLen = n.integer("dashDotLen"), dashLen = n.integer("dashDashLen");
    int style = static_cast<int>(n.integer("dashStyle"));  // 1 and 3 are round
    bool relative = style == 2 || style == 3;
    // Lengths of relative styles are percentages of the line's width.
    std::int64_t width = std::max<std::int64_t>(n.integer("lineWidth"), 1);
    double longest = static_cast<double>(std::max(dotLen, dashLen)) / (relative ? 100.0 : static_cast<double>(width));
    if (dots > 0 && dashes > 0) {
        if (dots + dashes > 2) return msoLineDashDotDot;
        return longest >= 6 ? msoLineLongDashDot : msoLineDashDot;
    }
    // One kind of element: its length, not whether the office calls it a dot or a dash, tells
    // dots from dashes (old .ppt dashes arrive as dots four widths long).
    if (longest <= 1.5) return (style == 1 || style == 3) ? msoLineRoundDot : msoLineSquareDot;
    return longest >= 6 ? msoLineLongDash : msoLineDash;
}

int arrowStyleOf(const std::string& name) {
    if (name.empty()) return msoArrowheadNone;
    std::string lower;
    for (char c : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (lower.find("circle") != std::string::npos || lower.find("oval") != std::string::npos) return msoArrowheadOval;
    if (lower.find("diamond") != std::string::npos || lower.find("square 45") != std::string::npos)
        return msoArrowheadDiamond;
    if (lower.find("concave") != std::string::npos || lower.find("stealth") != std::string::npos)
        return msoArrowheadStealth;
    if (lower.find("line") != std::string::npos || lower.find("open") != std::string::npos) return msoArrowheadOpen;
    return msoArrowheadTriangle;
}

// Arrowhead sizes are kept by the office as a width; the program's three sizes by its ratio to the line.
int arrowSizeOf(std::int64_t arrowWidth, std::int64_t lineWidth) {
    double ratio = static_cast<double>(arrowWidth) / static_cast<double>(std::max<std::int64_t>(lineWidth, 35));
    return ratio < 2.5 ? 1 : ratio < 4.0 ? 2 : 3;
}

void mapLine(const WireNode& n, LineData& line) {
    if (!n.find("lineStyle")) {
        line.visible = msoFalse;
        return;
    }
    line.visible = n.integer("lineStyle") == 0 ? msoFalse : msoTrue;
    std::int64_t width = n.integer("lineWidth");
    // A hairline is drawn one pixel wide; the program calls that three quarters of a point.
    line.weight = width <= 0 ? 0.75f : PointsFrom100thMm(static_cast<double>(width));
    line.dashStyle = dashStyleOf(n);
    line.transparency = static_cast<float>(std::clamp<std::int64_t>(n.integer("lineTransparence"), 0, 100)) / 100.0f;
    line.foreColor = OleColorFrom(n.integer("lineColor"));
    line.beginArrowheadStyle = arrowStyleOf(n.text("lineStartName"));
    line.endArrowheadStyle = arrowStyleOf(n.text("lineEndName"));
    if (line.beginArrowheadStyle != msoArrowheadNone)
        line.beginArrowheadWidth = line.beginArrowheadLength = arrowSizeOf(n.integer("lineStartWidth"), width);
    if (line.endArrowheadStyle != msoArrowheadNone)
        line.endArrowheadWidth = line.endArrowheadLength = arrowSizeOf(n.integer("lineEndWidth"), width);
}

int alignmentOf(std::int64_t adjust) {
    switch (adjust) {
        case 1: return ppAlignRight;
        case 2: case 4: return ppAlignJustify;
        case 3: return ppAlignCenter;
        default: return ppAlignLeft;
    }
}

int numberedStyleOf(int numberingType, const std::string& prefix, const std::string& suffix) {
    bool both = prefix == "(" && suffix == ")";
    bool paren = suffix == ")";
    bool period = suffix == ".";
    switch (numberingType) {
        case 1: case 10: return both ? 8 : paren ? 9 : 0;        // a. (a) a)
        case 0: case 9: return both ? 10 : paren ? 11 : 1;       // A. (A) A)
        case 3: return both ? 4 : paren ? 5 : 6;                 // i. (i) i)
        case 2: return both ? 14 : paren ? 15 : 7;               // I. (I) I)
        default: return both ? 12 : paren ? 2 : period ? 3 : 13;  // 1. (1) 1) 1
    }
}

// The first code point of a UTF-8 text.
int firstCodePoint(const std::string& s) {
    if (s.empty()) return 0;
    auto b = [&](std::size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0u; };
    unsigned c = b(0);
    if (c < 0x80) return static_cast<int>(c);
    if ((c & 0xE0) == 0xC0) return static_cast<int>(((c & 0x1F) << 6) | (b(1) & 0x3F));
    if ((c & 0xF0) == 0xE0) return static_cast<int>(((c & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F));
    return static_cast<int>(((c & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F));
}

FontData fontOf(const WireNode& run) {
    FontData f;
    f.name = run.text("font", "Arial");
    f.size = static_cast<float>(run.number("size", 18));
    f.bold = run.number("weight", 100) > 100 ? msoTrue : msoFalse;
    f.italic = run.integer("posture") != 0 ? msoTrue : msoFalse;
    f.underline = run.integer("underline") != 0 ? msoTrue : msoFalse;
    f.color = OleColorFrom(run.integer("color", -1));
    return f;
}

// What the fields of a text show: the slide's number, and the footer and date of the slide that a
// master's placeholders are drawn for. On a master itself the number is the program's mark for it
// and the other fields keep the office's prompts.
struct PageFields {
    int slideNumber = 0;
    std::optional<std::string> footer, date;
};

// What a slide-number field shows: its slide's number, and on a master the program's mark for it.
std::string slideNumberText(int slideNumber) { return slideNumber > 0 ? std::to_string(slideNumber) : "\u2039#\u203a"; }

std::string fieldText(const WireNode& run, const PageFields& fields) {
    const std::string field = run.text("field");
    if (field == "pageNumber") return slideNumberText(fields.slideNumber);
    if (field == "footer" && fields.footer) return *fields.footer;
    if (field == "dateTime" && fields.date) return *fields.date;
    // a header shows on notes pages only
    if (field == "header" && fields.slideNumber > 0) return {};
    return run.text("text");
}

// Spaces that indent a paragraph's first line (code listings, hand-aligned lines) are no-break
// spaces in the program's text: the export drops ordinary spaces before a paragraph's first word,
// and the slide shows them. Spaces before a line break or the paragraph's end show nothing.
void keepLeadingSpaces(ParagraphData& para) {
    std::size_t spaces = 0;
    bool text = false;
    for (const RunData& r : para.runs) {
        const std::size_t end = r.text.find_first_not_of(' ');
        if (end == std::string::npos) {
            spaces += r.text.size();
            continue;
        }
        spaces += end;
        text = r.text[end] != '\v' && r.text[end] != '\r';
        break;
    }
    if (!text || spaces == 0) return;
    for (RunData& r : para.runs) {
        const std::size_t size = r.text.size();
        const std::size_t end = std::min(r.text.find_first_not_of(' '), size);
        std::string kept;
        for (std::size_t i = 0; i < end; ++i) kept += "\u00a0";
        r.text.replace(0, end, kept);
        if (end < size) break;
    }
}

ParagraphData mapParagraph(const WireNode& p, const PageFields& fields) {
    ParagraphData para;
    auto& fmt = para.format;
    fmt.alignment = alignmentOf(p.integer("adjust"));
    if (p.flag("rtl")) fmt.textDirection = ppDirectionRightToLeft;
    fmt.indentLevel = static_cast<int>(std::clamp<std::int64_t>(p.integer("level") + 1, 1, 9));
    fmt.spaceBefore = PointsFrom100thMm(static_cast<double>(p.integer("topMargin")));
    fmt.spaceAfter = PointsFrom100thMm(static_cast<double>(p.integer("bottomMargin")));
    for (const WireNode* r : p.all("run")) {
        RunData run;
        // a symbol font's codes as the characters the office draws for them
        run.text = SymbolText(r->text("font"), fieldText(*r, fields));
        // A line break inside a paragraph is a vertical tab in the program's text.
        std::replace(run.text.begin(), run.text.end(), '\n', '\v');
        run.font = fontOf(*r);
        if (r->text("field") == "url") {
            std::string url = r->text("url");
            run.actions[0].action = ppActionHyperlink;
            if (!url.empty() && url[0] == '#') run.actions[0].subAddress = url.substr(1);
            else run.actions[0].address = url;
        }
        para.runs.push_back(std::move(run));
    }
    if (para.runs.empty()) para.runs.emplace_back();
    keepLeadingSpaces(para);
    std::int64_t mode = p.integer("lineSpacingMode"), height = p.integer("lineSpacingHeight", 100);
    if (mode == 0) {
        fmt.spaceWithin = static_cast<float>(height) / 100.0f;
    } else {
        // Fixed and least spacings are lengths; the program counts lines of the paragraph's font.
        float lineHeight = std::max(para.runs.front().font.size, 1.0f) * 1.2f;
        fmt.spaceWithin = PointsFrom100thMm(static_cast<double>(height)) / lineHeight;
    }
    if (const WireNode* b = p.first("bullet"); b && p.flag("numbered") && p.integer("level", -1) >= 0) {
        int numberingType = static_cast<int>(b->integer("numberingType", 5));
        if (numberingType != 5) {
            auto& bullet = fmt.bullet;
            bullet.visible = msoTrue;
            if (numberingType == 6) bullet.type = ppBulletUnnumbered;
            else if (numberingType == 8) bullet.type = ppBulletPicture;
            else bullet.type = ppBulletNumbered;
            if (bullet.type == ppBulletNumbered)
                bullet.style = numberedStyleOf(numberingType, b->text("prefix"), b->text("suffix"));
            bullet.character = firstCodePoint(b->text("char"));
            if (bullet.character == 0) bullet.character = 8226;
            bullet.relativeSize = static_cast<float>(b->integer("relativeSize", 100)) / 100.0f;
            bullet.startValue = static_cast<int>(b->integer("startWith", 1));
            bullet.font = para.runs.front().font;
            if (!b->text("font").empty()) bullet.font.name = b->text("font");
            // A symbol font's bullet is the character the office draws for it, in its symbol face.
            if (auto u = SymbolCharacter(bullet.font.name, static_cast<char32_t>(bullet.character))) {
                bullet.character = static_cast<int>(*u);
                bullet.font.name = "OpenSymbol";
            }
            bullet.font.color = OleColorFrom(b->integer("color", -1), para.runs.front().font.color);
        }
    }
    return para;
}

TextFrameData mapText(const WireNode& t, const PageFields& fields) {
    TextFrameData frame;
    frame.marginLeft = PointsFrom100thMm(static_cast<double>(t.integer("left")));
    frame.marginRight = PointsFrom100thMm(static_cast<double>(t.integer("right")));
    frame.marginTop = PointsFrom100thMm(static_cast<double>(t.integer("top")));
    frame.marginBottom = PointsFrom100thMm(static_cast<double>(t.integer("bottom")));
    switch (t.integer("verticalAdjust")) {
        case 1: frame.verticalAnchor = msoAnchorMiddle; break;
        case 2: frame.verticalAnchor = msoAnchorBottom; break;
        default: frame.verticalAnchor = msoAnchorTop; break;
    }
    frame.horizontalAnchor = t.integer("horizontalAdjust") == 1 ? msoAnchorCenter : msoAnchorNone;
    frame.wordWrap = t.flag("wordWrap", true) ? msoTrue : msoFalse;
    // A level's margins are its first paragraph's, or its first bulleted one's: a heading without
    // a bullet above a level's bullets would take their hanging indents away; nor does an empty
    // paragraph, which shows no line, set them for the text below it.
    std::array<int, 5> levelSeen{};  // 0 not yet, 1 from an empty paragraph, 2 without a bullet, 3 with one
    // The ruler has one pair of margins a level, the office's paragraphs each their own: a paragraph
    // of text outside any outline, or a bulleted one, whose margins differ from its level's takes a
    // level no outline paragraph of the frame uses. Numbered paragraphs keep their level, which
    // counts them.
    std::array<bool, 5> levelUsed{};
    for (const WireNode* p : t.all("para"))
        if (std::int64_t level = p->integer("level", -1); level >= 0 && level < 5) levelUsed[static_cast<std::size_t>(level)] = true;
    for (const WireNode* p : t.all("para")) {
        frame.paragraphs.push_back(mapParagraph(*p, fields));
        ParagraphData& para = frame.paragraphs.back();
        int level = para.format.indentLevel;
        const auto& bullet = para.format.bullet;
        bool bulleted = bullet.visible == msoTrue;
        // A bulleted paragraph is indented by its numbering level too: the binary format's
        // outline keeps all of its indents there, the bullet hanging left of the text.
        double leftMm = static_cast<double>(p->integer("leftMargin"));
        double firstMm = static_cast<double>(p->integer("firstLineIndent"));
        const WireNode* b = p->first("bullet");
        if (b && bulleted) {
            leftMm += static_cast<double>(b->integer("leftMargin"));
            firstMm += static_cast<double>(b->integer("firstLineOffset"));
        }
        float first = std::max(PointsFrom100thMm(leftMm) + PointsFrom100thMm(firstMm), 0.0f);
        float left = std::max(PointsFrom100thMm(leftMm), 0.0f);
        const bool outside = p->integer("level", -1) < 0 && !bulleted;
        std::string& head = para.runs.front().text;
        // A hanging paragraph without a bullet that starts with a tab: the office sends the tab to
        // the hanging indent, where every line then starts. A tab in a larger font than the text's
        // stays, as its size sets the first line's height.
        float textSize = 0;
        for (std::size_t k = 0; k < para.runs.size(); ++k)
            if (k > 0 || head.size() > 1) textSize = std::max(textSize, para.runs[k].font.size);
        if (outside && first < left && !head.empty() && head.front() == '\t' && para.runs.front().font.size <= textSize) {
            head.erase(0, 1);
            first = left;
        }
        if (level > 5) continue;
        const bool shows = std::any_of(para.runs.begin(), para.runs.end(), [](const RunData& r) { return !r.text.empty(); });
        const int rank = !shows ? 1 : bulleted ? 3 : 2;
        bool claims = rank > levelSeen[level - 1];
        auto same = [&](int k) {
            const RulerLevelData& r = frame.ruler.levels[static_cast<std::size_t>(k)];
            return std::abs(r.firstMargin - first) < 0.05f && std::abs(r.leftMargin - left) < 0.05f;
        };
        const bool movable = outside || (bulleted && bullet.type != ppBulletNumbered);
        if (!claims && movable && shows && !same(level - 1)) {
            for (int k = 0; k < 5; ++k) {
                const auto at = static_cast<std::size_t>(k);
                if (levelUsed[at] || (levelSeen[at] != 0 && !same(k))) continue;
                level = para.format.indentLevel = k + 1;
                claims = rank > levelSeen[at];
                break;
            }
        }
        if (claims) {
            levelSeen[level - 1] = rank;
            frame.ruler.levels[level - 1] = {first, left};
        }
    }
    if (const WireNode* p = t.first("para")) {
        for (const WireNode* tab : p->all("tab")) {
            std::int64_t pos = tab->integer("position");
            if (pos <= 0) continue;
            TabStopData stop;
            switch (tab->integer("align")) {
                case 1: stop.type = ppTabStopCenter; break;
                case 2: stop.type = ppTabStopRight; break;
                case 3: stop.type = ppTabStopDecimal; break;
                default: stop.type = ppTabStopLeft; break;
            }
            stop.position = PointsFrom100thMm(static_cast<double>(pos));
            frame.ruler.tabStops.push_back(stop);
        }
    }
    if (frame.paragraphs.empty()) frame.paragraphs.emplace_back().runs.emplace_back();
    return frame;
}

// The text's bounds as the office lays it out: wrapped at the frame's width when the frame wraps,
// each character as wide as its font makes it (half an em where unknown) and each line 1.2 ems of
// its own largest font high times the paragraph's line spacing, as the office sets a paragraph
// whose lines differ in size, with the space between paragraphs.
void estimateBounds(TextFrameData& frame, float frameWidth, const CharWidth& charWidth, bool everyParagraph = false) {
    float avail = frameWidth - frame.marginLeft - frame.marginRight;
    bool wrap = frame.wordWrap == msoTrue && avail > 0;
    float width = 0, height = 0;
    // The program counts no empty paragraph after the text's last paragraph mark, so its lines do
    // not reach the structure. A text set from its top is placed without its height, which serves
    // only to centre the lines the player sets in their box: a box taller by that line would set
    // them lower than the slide does. The height a table's row needs counts every paragraph.
    std::size_t counted = frame.paragraphs.size();
    auto empty = [](const ParagraphData& p) {
        return std::all_of(p.runs.begin(), p.runs.end(), [](const RunData& r) { return r.text.empty(); });
    };
    if (!everyParagraph && frame.verticalAnchor == msoAnchorTop && counted > 1 && empty(frame.paragraphs.back())) --counted;
    for (std::size_t k = 0; k < counted; ++k) {
        const ParagraphData& p = frame.paragraphs[k];
        // The space between paragraphs counts where the height places the text (the office sets
        // none above the first paragraph nor below the last, whatever they ask). A text set from its
        // top keeps the box of its lines alone: there the height only centres the player's lines,
        // which come out a little shorter than these, and a box taller by the spacing would centre
        // them lower than the slide sets them.
        if (k > 0 && (everyParagraph || frame.verticalAnchor != msoAnchorTop))
            height += std::max(frame.paragraphs[k - 1].format.spaceAfter, 0.0f) + std::max(p.format.spaceBefore, 0.0f);
        int level = std::clamp(p.format.indentLevel, 1, 5);
        float indent = frame.ruler.levels[static_cast<std::size_t>(level - 1)].leftMargin;
        float limit = std::max(avail - indent, 1.0f);
        float size = 0;
        for (const RunData& r : p.runs) size = std::max(size, r.font.size);
        if (size <= 0) size = 18;
        float line = 0, word = 0, spaces = 0;
        // the first paragraph's empty line after its last break is a single line high
        bool afterBreak = false;
        // a line's text starts at its level's indent, which the office counts in the text's width
        auto widen = [&] {
            if (line > 0) width = std::max(width, indent + line);
        };
        // the largest font of the line so far, of the word being read and of the spaces before it
        float lineSize = 0, wordSize = 0, spacesSize = 0;
        // lines apart as the player sets them: a spacing up to 10 counts lines, a larger one points
        const float within = p.format.spaceWithin > 0 ? p.format.spaceWithin : 1.0f;
        auto endLine = [&](float next) {
            height += within <= 10 ? (lineSize > 0 ? lineSize : size) * 1.2f * within : within;
            lineSize = next;
        };
        auto endWord = [&] {
            if (wrap && line > 0 && line + spaces + word > limit) {
                widen();
                endLine(wordSize);
                line = word;
            } else {
                line += spaces + word;
                lineSize = std::max({lineSize, wordSize, spacesSize});
            }
            word = 0;
            spaces = 0;
            wordSize = 0;
            spacesSize = 0;
        };
        for (const RunData& r : p.runs) {
            const float ems = std::max(r.font.size, 1.0f);
            for (std::size_t i = 0; i < r.text.size();) {
                const long code = tavelo::DecodeUtf8(r.text, i);
                const char32_t c = code < 0 ? U'\uFFFD' : static_cast<char32_t>(code);
                double wide = charWidth ? charWidth(r.font, c) : -1;
                const float em = static_cast<float>(wide >= 0 && wide < 16 ? wide : 0.5) * ems;
                afterBreak = c == '\v' || c == '\n';
                if (c == '\v' || c == '\n' || c == '\r') {
                    endWord();
                    widen();
                    // the break's own font counts on the line it ends: an empty line is its height
                    lineSize = std::max(lineSize, r.font.size);
                    endLine(0);
                    line = 0;
                } else if (c == ' ' || c == '\t') {
                    if (word > 0) endWord();
                    spaces += em;
                    spacesSize = std::max(spacesSize, r.font.size);
                } else {
                    word += em;
                    wordSize = std::max(wordSize, r.font.size);
                }
            }
        }
        endWord();
        widen();
        if (k == 0 && afterBreak && within <= 10) height += size * 1.2f * (1.0f - within);
        endLine(0);
    }
    frame.boundWidth = width;
    frame.boundHeight = height;
}

// How far inside a shape's sides its geometry sets the text: a rounded rectangle keeps it clear of
// its corners' arcs, by 0.29289 of their radius (a share of the shorter side). The office wraps the
// lines there.
float textInset(std::string_view geometry, const ShapeData& s) {
    if (geometry != "ooxml-roundRect") return 0;
    const float share = s.adjustments.empty() ? 1.0f / 6.0f : std::clamp(s.adjustments.front(), 0.0f, 0.5f);
    return 0.29289f * share * std::min(s.width, s.height);
}

// A frame that shrinks its text to fit, at the scale the office found for it in percent: its fonts,
// bullets, indents, tab stops and the space between paragraphs shrink alike; line spacing, counted
// in lines of the fonts, follows them.
void shrinkToFit(TextFrameData& frame, std::int64_t percent) {
    if (percent <= 0 || percent >= 100) return;
    const float k = static_cast<float>(percent) / 100.0f;
    for (ParagraphData& p : frame.paragraphs) {
        for (RunData& r : p.runs) r.font.size *= k;
        p.format.bullet.font.size *= k;
        p.format.spaceBefore *= k;
        p.format.spaceAfter *= k;
    }
    for (RulerLevelData& level : frame.ruler.levels) {
        level.firstMargin *= k;
        level.leftMargin *= k;
    }
    for (TabStopData& stop : frame.ruler.tabStops) stop.position *= k;
}

std::string systemPath(const std::string& url) {
    if (url.rfind("file://", 0) != 0) return {};
    std::string out;
    for (std::size_t i = 7; i < url.size(); ++i) {
        if (url[i] == '%' && i + 2 < url.size() && std::isxdigit(static_cast<unsigned char>(url[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(url[i + 2]))) {
            out.push_back(static_cast<char>(std::stoi(url.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            out.push_back(url[i]);
        }
    }
    if (out.find('\0') != std::string::npos) return {};
    return out;
}

std::string extensionOf(const std::string& path) {
    std::size_t dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.') return {};
    std::string ext = path.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// The file extension of a picture's MIME type; "" for a type without one of its own.
std::string PictureFormat(const std::string& mime) {
    static const std::pair<const char*, const char*> kFormats[] = {
        {"image/png", "png"}, {"image/jpeg", "jpg"}, {"image/gif", "gif"},     {"image/bmp", "bmp"},
        {"image/tiff", "tif"}, {"image/svg+xml", "svg"}, {"image/x-emf", "emf"}, {"image/x-wmf", "wmf"},
        {"image/webp", "webp"}};
    for (const auto& [type, extension] : kFormats)
        if (mime == type) return extension;
    return {};
}

void mapMedia(const WireNode& n, ShapeData& s) {
    std::string file = systemPath(n.text("mediaTempFile"));
    if (file.empty()) file = systemPath(n.text("mediaURL"));
    std::string mime = n.text("mediaMimeType");
    // The office's own copy of an embedded medium has a name without an extension: the medium's is
    // the one of its name in the document.
    std::string ext = extensionOf(file);
    if (ext.empty()) ext = extensionOf(n.text("mediaURL"));
    bool sound = mime.rfind("audio/", 0) == 0 || ext == "wav" || ext == "mp3" || ext == "mid" || ext == "midi" ||
                 ext == "aif" || ext == "aiff" || ext == "au" || ext == "wma";
    if (sound) {
        s.mediaType = ppMediaTypeSound;
        SoundData snd;
        // The sound step saves type 2 under an .mp3 name, so MP3 sounds travel as that type.
        snd.type = (ext == "wav" || mime == "audio/x-wav" || mime == "audio/wav") ? ppSoundWAV
                   : (ext == "mp3" || ext == "mid" || ext == "midi") ? ppSoundMIDI
                                                                      : ppSoundNone;
        snd.mediaFile = file;
        s.sound = snd;
        s.animation.playSettings.playOnEntry = msoFalse;
    } else {
        s.mediaType = ppMediaTypeMovie;
        if (!file.empty()) s.linkSource = file;
    }
    s.animation.playSettings.loopUntilStopped = n.flag("loop") ? msoTrue : msoFalse;
}

struct Context {
    Context(std::string f, std::string kind, int index) : file(std::move(f)), pageKind(std::move(kind)), pageIndex(index) {}
    std::string file;
    std::string pageKind;
    int pageIndex = 0;
    std::map<std::string, std::shared_ptr<ShapeData>> byId;
    int nextId = 1;
    CharWidth charWidth;
    PageFields fields;
};

// A table's grid: where its rows and columns begin, in 1/100 mm from the table's corner. The office
// keeps each row's least height and grows a row whose text needs more when it lays the table out;
// the shape's height is the laid-out total, so the growth the rows' own heights do not account for
// goes to the rows whose text overflows them.
struct TableGrid {
    std::vector<double> rowTop, columnLeft;  // one more entry than rows (columns): the far edge
};

TableGrid tableGrid(const WireNode& t, double tableHeight, const std::vector<double>& needed) {
    TableGrid g;
    std::vector<double> heights;
    for (const WireNode* r : t.all("row")) heights.push_back(static_cast<double>(std::max<std::int64_t>(r->integer("height"), 0)));
    double sum = 0, short_ = 0;
    for (std::size_t r = 0; r < heights.size(); ++r) {
        sum += heights[r];
        if (r < needed.size()) short_ += std::max(needed[r] - heights[r], 0.0);
    }
    const double extra = tableHeight - sum;
    if (extra > 0 && !heights.empty()) {
        for (std::size_t r = 0; r < heights.size(); ++r) {
            const double lack = r < needed.size() ? std::max(needed[r] - heights[r], 0.0) : 0.0;
            heights[r] += short_ > 0 ? extra * lack / short_ : extra / static_cast<double>(heights.size());
        }
    }
    g.rowTop.push_back(0);
    for (double h : heights) g.rowTop.push_back(g.rowTop.back() + h);
    g.columnLeft.push_back(0);
    for (const WireNode* c : t.all("column"))
        g.columnLeft.push_back(g.columnLeft.back() + static_cast<double>(std::max<std::int64_t>(c->integer("width"), 0)));
    return g;
}

// One border segment of the grid: the line between two grid points, with the weight and colour
// of the stronger of the two cells that share it.
struct BorderSegment {
    std::int64_t width = 0;
    std::int64_t color = 0;
};

std::shared_ptr<ShapeData> borderLine(double x, double y, double w, double h, const BorderSegment& b, int id,
                                      const std::string& tableName) {
    auto s = std::make_shared<ShapeData>();
    s->id = id;
    s->name = tableName + " border " + std::to_string(id);
    s->type = msoLine;
    s->autoShapeType = msoShapeMixed;
    s->left = PointsFrom100thMm(x);
    s->top = PointsFrom100thMm(y);
    s->width = PointsFrom100thMm(w);
    s->height = PointsFrom100thMm(h);
    s->fill.visible = msoFalse;
    s->line.visible = msoTrue;
    s->line.weight = PointsFrom100thMm(static_cast<double>(b.width));
    s->line.foreColor = OleColorFrom(b.color);
    return s;
}

// The table as the program's tables are: a group of its cells (each a rectangle with the cell's
// fill and text frame), with its borders as lines above them.
void mapTable(const WireNode& n, const WireNode& t, ShapeData& table, Context& ctx) {
    const double x0 = static_cast<double>(n.integer("x")), y0 = static_cast<double>(n.integer("y"));
    const auto rowNodes = t.all("row");
    const auto columnNodes = t.all("column");
    const int rows = static_cast<int>(rowNodes.size()), columns = static_cast<int>(columnNodes.size());
    if (rows == 0 || columns == 0) return;

    struct Cell {
        const WireNode* node = nullptr;
        int rowSpan = 1, columnSpan = 1;
        std::optional<TextFrameData> text;
    };
    std::vector<Cell> grid(static_cast<std::size_t>(rows * columns));
    auto at = [&](int r, int c) -> Cell& { return grid[static_cast<std::size_t>(r * columns + c)]; };
    for (const WireNode* c : t.all("cell")) {
        const std::int64_t r = c->integer("row", -1), col = c->integer("column", -1);
        if (r < 0 || r >= rows || col < 0 || col >= columns) continue;
        Cell& cell = at(static_cast<int>(r), static_cast<int>(col));
        cell.node = c;
        if (c->flag("merged")) continue;
        cell.rowSpan = static_cast<int>(std::clamp<std::int64_t>(c->integer("rowSpan", 1), 1, rows - r));
        cell.columnSpan = static_cast<int>(std::clamp<std::int64_t>(c->integer("columnSpan", 1), 1, columns - col));
        if (const WireNode* text = c->first("text")) cell.text = mapText(*text, ctx.fields);
        // The office spaces a cell's lines by their font's own line height, not by its size as in
        // other frames: the two measured heights give the spacing the player's lines need.
        if (cell.text && c->find("textHeight") && c->find("textHeightFontIndependent")) {
            const double margins = (cell.text->marginTop + cell.text->marginBottom) * 2540.0 / 72.0;
            const double own = static_cast<double>(c->integer("textHeight")) - margins;
            const double independent = static_cast<double>(c->integer("textHeightFontIndependent")) - margins;
            if (own > 0 && independent > 0) {
                const float scale = static_cast<float>(std::clamp(own / independent, 0.7, 1.3));
                for (ParagraphData& para : cell.text->paragraphs) para.format.spaceWithin *= scale;
            }
        }
    }

    // How high each row's text needs it to be (cells of one row only; spanning cells stretch anyway):
    // as the office laid the cell's text out where it measured it, else estimated.
    std::vector<double> columnWidth;
    for (const WireNode* c : columnNodes) columnWidth.push_back(static_cast<double>(std::max<std::int64_t>(c->integer("width"), 0)));
    std::vector<double> needed(static_cast<std::size_t>(rows), 0.0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            Cell& cell = at(r, c);
            if (!cell.node || cell.node->flag("merged") || !cell.text || cell.rowSpan != 1) continue;
            if (cell.node->find("textHeight")) {
                needed[static_cast<std::size_t>(r)] = std::max(needed[static_cast<std::size_t>(r)],
                                                               static_cast<double>(cell.node->integer("textHeight")));
                continue;
            }
            double w = 0;
            for (int k = c; k < c + cell.columnSpan; ++k) w += columnWidth[static_cast<std::size_t>(k)];
            estimateBounds(*cell.text, PointsFrom100thMm(w), ctx.charWidth, true);
            const double mm = (cell.text->boundHeight.value_or(0) + cell.text->marginTop + cell.text->marginBottom) *
                              2540.0 / 72.0;
            needed[static_cast<std::size_t>(r)] = std::max(needed[static_cast<std::size_t>(r)], mm);
        }
    const TableGrid g = tableGrid(t, static_cast<double>(n.integer("height")), needed);

    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            Cell& cell = at(r, c);
            if (!cell.node || cell.node->flag("merged")) continue;
            auto s = std::make_shared<ShapeData>();
            s->id = ctx.nextId++;
            s->name = table.name + " cell " + std::to_string(r + 1) + "." + std::to_string(c + 1);
            s->type = msoAutoShape;
            s->autoShapeType = msoShapeRectangle;
            const double left = g.columnLeft[static_cast<std::size_t>(c)], top = g.rowTop[static_cast<std::size_t>(r)];
            const double right = g.columnLeft[static_cast<std::size_t>(c + cell.columnSpan)];
            const double bottom = g.rowTop[static_cast<std::size_t>(r + cell.rowSpan)];
            s->left = PointsFrom100thMm(x0 + left);
            s->top = PointsFrom100thMm(y0 + top);
            s->width = PointsFrom100thMm(right - left);
            s->height = PointsFrom100thMm(bottom - top);
            mapFill(*cell.node, s->fill);
            s->line.visible = msoFalse;
            s->textFrame = cell.text ? *cell.text : TextFrameData{};
            if (s->textFrame->paragraphs.empty()) s->textFrame->paragraphs.emplace_back().runs.emplace_back();
            estimateBounds(*s->textFrame, s->width, ctx.charWidth);
            table.groupItems.push_back(s);
        }

    // Borders: a horizontal edge above each row (and below the last), a vertical one left of each
    // column (and right of the last), each segment taking the stronger side of the two cells it
    // parts; an edge inside a merged cell is no border. Runs of equal segments become one line.
    auto owner = [&](int r, int c) -> const Cell* {
        if (r < 0 || r >= rows || c < 0 || c >= columns) return nullptr;
        for (int rr = r; rr >= 0; --rr)
            for (int cc = c; cc >= 0; --cc) {
                const Cell& k = at(rr, cc);
                if (k.node && !k.node->flag("merged") && rr + k.rowSpan > r && cc + k.columnSpan > c) return &k;
            }
        return nullptr;
    };
    auto side = [](const Cell* cell, const char* key) {
        BorderSegment b;
        if (!cell) return b;
        b.width = cell->node->integer(std::string(key) + "Width");
        b.color = cell->node->integer(std::string(key) + "Color");
        return b;
    };
    auto stronger = [](const BorderSegment& a, const BorderSegment& b) { return b.width > a.width ? b : a; };
    int lineId = 0;
    auto emitRuns = [&](const std::vector<BorderSegment>& segments, const std::vector<double>& stops, bool horizontal,
                        double at0) {
        std::size_t k = 0;
        while (k < segments.size()) {
            const BorderSegment& b = segments[k];
            std::size_t end = k + 1;
            while (end < segments.size() && segments[end].width == b.width && segments[end].color == b.color) ++end;
            if (b.width > 0) {
                const double from = stops[k], to = stops[end];
                if (horizontal) table.groupItems.push_back(borderLine(x0 + from, y0 + at0, to - from, 0, b, ++lineId, table.name));
                else table.groupItems.push_back(borderLine(x0 + at0, y0 + from, 0, to - from, b, ++lineId, table.name));
            }
            k = end;
        }
    };
    for (int r = 0; r <= rows; ++r) {
        std::vector<BorderSegment> segments;
        for (int c = 0; c < columns; ++c) {
            const Cell* above = owner(r - 1, c);
            const Cell* below = owner(r, c);
            if (above && above == below) segments.emplace_back();
            else segments.push_back(stronger(side(above, "bottom"), side(below, "top")));
        }
        emitRuns(segments, g.columnLeft, true, g.rowTop[static_cast<std::size_t>(r)]);
    }
    for (int c = 0; c <= columns; ++c) {
        std::vector<BorderSegment> segments;
        for (int r = 0; r < rows; ++r) {
            const Cell* left = owner(r, c - 1);
            const Cell* right = owner(r, c);
            if (left && left == right) segments.emplace_back();
            else segments.push_back(stronger(side(left, "right"), side(right, "left")));
        }
        emitRuns(segments, g.rowTop, false, g.columnLeft[static_cast<std::size_t>(c)]);
    }
    table.type = msoTable;
    table.autoShapeType = msoShapeMixed;
    table.fill.visible = msoFalse;
    table.line.visible = msoFalse;
    table.textFrame.reset();
}

std::shared_ptr<ShapeData> mapShape(const WireNode& n, Context& ctx) {
    auto s = std::make_shared<ShapeData>();
    std::string id = n.text("id");
    s->name = n.text("name");
    s->id = ctx.nextId++;
    std::string geometry = n.text("geometryType");
    // The office takes every movie and sound of a .pptx for a presentation object, though none fills
    // a placeholder: one that holds its medium is that medium.
    const bool placeholder = n.flag("presentationObject") && n.text("mediaURL").empty();
    ShapeKind kind = ShapeKindOf(n.text("type"), geometry, placeholder);
    s->type = kind.type;
    s->autoShapeType = kind.autoShapeType;
    s->connector = kind.connector;
    s->placeholderType = kind.placeholderType;
    if (s->name.empty()) s->name = "Shape " + std::to_string(s->id);

    double x = static_cast<double>(n.integer("x")), y = static_cast<double>(n.integer("y"));
    double w = static_cast<double>(n.integer("width")), h = static_cast<double>(n.integer("height"));
    std::int64_t angle = n.integer("rotateAngle");
    if (angle != 0 && n.find("x1") && n.find("x2") && n.find("y1") && n.find("y2")) {
        // A line is its two ends: the frame they span, unturned (a turn kept from the file would
        // turn the line a second time, a vertical one across).
        const double x1 = static_cast<double>(n.integer("x1")), y1 = static_cast<double>(n.integer("y1"));
        const double x2 = static_cast<double>(n.integer("x2")), y2 = static_cast<double>(n.integer("y2"));
        x = std::min(x1, x2);
        y = std::min(y1, y2);
        w = std::abs(x2 - x1);
        h = std::abs(y2 - y1);
        angle = 0;
    } else if (angle != 0 && n.find("m11")) {
        // The unrotated frame: the transformation's axes give the size, its centre stays put.
        double m11 = n.number("m11"), m12 = n.number("m12"), m13 = n.number("m13");
        double m21 = n.number("m21"), m22 = n.number("m22"), m23 = n.number("m23");
        w = std::hypot(m11, m21);
        h = std::hypot(m12, m22);
        double cx = m13 + (m11 + m12) / 2, cy = m23 + (m21 + m22) / 2;
        x = cx - w / 2;
        y = cy - h / 2;
    }
    s->left = PointsFrom100thMm(x);
    s->top = PointsFrom100thMm(y);
    s->width = PointsFrom100thMm(w);
    s->height = PointsFrom100thMm(h);
    s->rotation = RotationFrom(angle);
    if (n.find("boundWidth"))
        s->bounds = BoundsData{PointsFrom100thMm(static_cast<double>(n.integer("boundX"))),
                               PointsFrom100thMm(static_cast<double>(n.integer("boundY"))),
                               PointsFrom100thMm(static_cast<double>(n.integer("boundWidth"))),
                               PointsFrom100thMm(static_cast<double>(n.integer("boundHeight")))};
    s->picture.transparent = n.flag("pictureTransparent");
    if (n.find("mirroredX")) {
        s->horizontalFlip = n.flag("mirroredX") ? msoTrue : msoFalse;
        s->verticalFlip = n.flag("mirroredY") ? msoTrue : msoFalse;
    } else if (n.find("x1") && n.find("x2")) {
        // A line's flips are its direction across its frame.
        s->horizontalFlip = n.integer("x2") < n.integer("x1") ? msoTrue : msoFalse;
        s->verticalFlip = n.integer("y2") < n.integer("y1") ? msoTrue : msoFalse;
    }
    if (!n.text("adjustments").empty()) {
        std::string_view rest = *n.find("adjustments");
        while (!rest.empty()) {
            std::size_t semi = rest.find(';');
            std::string_view part = rest.substr(0, semi);
            double v = 0;
            std::from_chars(part.data(), part.data() + part.size(), v);
            s->adjustments.push_back(AdjustmentFrom(geometry, v));
            if (semi == std::string_view::npos) break;
            rest.remove_prefix(semi + 1);
        }
        if (s->adjustments.size() > 8) s->adjustments.resize(8);
    }
    if (s->connector == msoTrue) {
        switch (n.integer("edgeKind")) {
            case 1: s->connectorType = msoConnectorCurve; break;
            case 2: s->connectorType = msoConnectorStraight; break;
            default: s->connectorType = msoConnectorElbow; break;
        }
    }
    mapFill(n, s->fill);
    mapLine(n, s->line);
    if (s->type == msoLine || s->connector == msoTrue) s->fill.visible = msoFalse;
    if (n.flag("shadow")) {
        s->shadow.visible = msoTrue;
        s->shadow.foreColor = OleColorFrom(n.integer("shadowColor"), RGB(128, 128, 128));
        s->shadow.transparency =
            static_cast<float>(std::clamp<std::int64_t>(n.integer("shadowTransparence"), 0, 100)) / 100.0f;
        s->shadow.offsetX = PointsFrom100thMm(static_cast<double>(n.integer("shadowX")));
        s->shadow.offsetY = PointsFrom100thMm(static_cast<double>(n.integer("shadowY")));
        s->shadow.blur = PointsFrom100thMm(static_cast<double>(std::max<std::int64_t>(n.integer("shadowBlur"), 0)));
    }
    s->glowRadius = PointsFrom100thMm(static_cast<double>(std::max<std::int64_t>(n.integer("glowRadius"), 0)));

    bool framed = s->type == msoAutoShape || s->type == msoTextBox || s->type == msoPlaceholder ||
                  s->type == msoFreeform || s->type == msoCallout;
    if (framed && s->connector != msoTrue) {
        if (const WireNode* t = n.first("text")) s->textFrame = mapText(*t, ctx.fields);
        else s->textFrame = TextFrameData{};
        if (s->textFrame->paragraphs.empty()) s->textFrame->paragraphs.emplace_back().runs.emplace_back();
        // An empty placeholder shows its prompt in the office; the program counts it as empty.
        if (n.flag("emptyPresentationObject")) {
            auto format = s->textFrame->paragraphs.front();
            format.runs.resize(1);
            format.runs.front().text.clear();
            s->textFrame->paragraphs.assign(1, format);
        }
        if (const WireNode* t = n.first("text"); t && t->flag("shrinkOnOverflow"))
            shrinkToFit(*s->textFrame, t->integer("fontScale", 100));
        // The text's own turn: the office's (counter-clockwise) text angles, and a frame written
        // from top to bottom a quarter clockwise.
        const double ownTurn = n.number("textRotateAngle") + n.number("textPreRotateAngle");
        float turn = RotationFrom(std::llround(ownTurn * 100));
        if (const WireNode* t = n.first("text"); t && t->flag("vertical")) turn = std::fmod(turn + 90.0f, 360.0f);
        s->textFrame->rotation = turn;
        // turned a quarter, the lines run along the shape's height
        const bool across = std::abs(std::remainder(turn, 180.0f)) > 45.0f;
        estimateBounds(*s->textFrame, (across ? s->height : s->width) - 2 * textInset(geometry, *s), ctx.charWidth);
    }
    if (s->type == msoMedia) mapMedia(n, *s);
    if (s->type == msoPicture) s->picture.format = PictureFormat(n.text("graphicMimeType"));
    if (const WireNode* t = n.first("table")) mapTable(n, *t, *s, ctx);
    for (const WireNode* c : n.all("shape")) s->groupItems.push_back(mapShape(*c, ctx));
    s->backendKey = MakeObjectKey({ctx.pageKind, ctx.pageIndex, id, ctx.file});
    ctx.byId[id] = s;
    return s;
}

std::shared_ptr<ShapeData> mapBackground(const WireNode* bg, const ObjectKey& key) {
    auto b = std::make_shared<ShapeData>();
    b->name = "Background";
    b->line.visible = msoFalse;
    if (bg) mapFill(*bg, b->fill);
    b->backendKey = MakeObjectKey(key);
    return b;
}

int layoutOf(std::int64_t autoLayout) {
    switch (autoLayout) {
        case 0: return ppLayoutTitle;
        case 19: return ppLayoutTitleOnly;
        case 20: return ppLayoutBlank;
        default: return ppLayoutText;
    }
}

// The office keeps no colour scheme, but its import gives hyperlinked text the scheme's hyperlink
// colour: the first such run of a page tells it. Groups nest no deeper than the wire allows.
std::optional<OleColor> hyperlinkColorOf(const WireNode& page) {
    for (const WireNode* s : page.all("shape")) {
        if (const WireNode* t = s->first("text"))
            for (const WireNode* p : t->all("para"))
                for (const WireNode* r : p->all("run"))
                    if (r->text("field") == "url" && r->integer("color", -1) >= 0) return OleColorFrom(r->integer("color"));
        if (auto c = hyperlinkColorOf(*s)) return c;
    }
    return std::nullopt;
}

// A master's shapes whose text depends on the slide it is drawn for: the footer, date and number
// placeholders, which each slide shows or hides, and any other text holding the slide-number field.
enum class SlideField { None, Footer, Date, Number, Header, NumberInText };

SlideField slideFieldOf(const WireNode& shape) {
    if (shape.flag("presentationObject")) {
        const std::string type = shape.text("type");
        if (type == "com.sun.star.presentation.FooterShape") return SlideField::Footer;
        if (type == "com.sun.star.presentation.DateTimeShape") return SlideField::Date;
        if (type == "com.sun.star.presentation.SlideNumberShape") return SlideField::Number;
        if (type == "com.sun.star.presentation.HeaderShape") return SlideField::Header;
    }
    if (const WireNode* t = shape.first("text"))
        for (const WireNode* p : t->all("para"))
            for (const WireNode* r : p->all("run"))
                if (r->text("field") == "pageNumber") return SlideField::NumberInText;
    return SlideField::None;
}

bool shownOn(SlideField field, const WireNode& slide) {
    switch (field) {
        case SlideField::Footer: return slide.flag("footerVisible");
        case SlideField::Date: return slide.flag("dateVisible");
        case SlideField::Number: return slide.flag("numberVisible");
        case SlideField::NumberInText: return true;
        default: return false;
    }
}

// A date field that is not fixed shows the day of the conversion, as the office's short date.
std::string todaysDate() {
    std::time_t now = std::time(nullptr);
    std::tm day{};
    localtime_r(&now, &day);
    char text[16];
    return std::strftime(text, sizeof text, "%m/%d/%y", &day) ? std::string(text) : std::string();
}

void mapAnimations(const WireNode& slide, Context& ctx) {
    int order = 0;
    std::map<std::string, int> clickOf;  // shape id -> click group of its entrance
    for (const WireNode* e : slide.all("effect")) {
        std::string id = e->text("shape");
        auto f = ctx.byId.find(id);
        if (f == ctx.byId.end()) continue;
        ShapeData& s = *f->second;
        std::string cls = e->text("presetClass");
        int click = static_cast<int>(e->integer("click"));
        if (cls == "1") {  // entrance
            if (s.animation.animate == msoTrue) continue;
            auto& a = s.animation;
            a.animate = msoTrue;
            a.animationOrder = ++order;
            a.entryEffect = EntryEffectOf(e->text("presetId"), e->text("presetSubType"), e->number("duration"));
            bool onClick = e->text("nodeType") == "1";
            a.advanceMode = onClick ? ppAdvanceOnClick : ppAdvanceOnTime;
            a.advanceTime = onClick ? 0.0f : static_cast<float>(e->number("groupBegin") + e->number("begin"));
            a.textLevelEffect = e->find("paragraph") ? ppAnimateByFirstLevel : ppAnimateLevelNone;
            clickOf[id] = click;
        } else if (cls == "2") {  // exit of a shape that came in: its after effect
            auto c = clickOf.find(id);
            if (c == clickOf.end() || s.animation.afterEffect != ppAfterEffectNothing) continue;
            bool laterClick = click > c->second && e->text("nodeType") == "1";
            s.animation.afterEffect = laterClick ? ppAfterEffectHideOnClick : ppAfterEffectHide;
        } else if (cls == "6") {  // media call: the media plays when the slide shows it
            s.animation.playSettings.playOnEntry = msoTrue;
        }
    }
}

}  // namespace

std::shared_ptr<DeckData> MapDeck(const WireNode& node, const std::string& path, const CharWidth& charWidth) {
    auto deck = std::make_shared<DeckData>();
    deck->fullName = path;
    deck->backendKey = path;
    if (const std::int64_t flattened = node.integer("flattenedGroups"); flattened > 0)
        deck->importNotes.push_back("Groups nested more than 32 levels deep were flattened (" +
                                    std::to_string(flattened) +
                                    " groups): their shapes are all converted, inside the group at the 32nd level.");
    deck->pageSetup.slideWidth = PointsFrom100thMm(static_cast<double>(node.integer("width", 25400)));
    deck->pageSetup.slideHeight = PointsFrom100thMm(static_cast<double>(node.integer("height", 19050)));
    deck->pageSetup.slideSize = ppSlideSizeCustom;

    // Every master page of the office is the slide master of a design of its own; the office has
    // no title masters.
    std::map<std::string, int> designOf;
    // Per master page: its shapes that the slides draw themselves, each with its own texts.
    std::map<std::string, std::pair<int, std::vector<std::pair<const WireNode*, SlideField>>>> slideFieldsOf;
    int masterIndex = 0;
    for (const WireNode* m : node.all("master")) {
        Context ctx{path, "master", masterIndex};
        ctx.charWidth = charWidth;
        auto master = std::make_shared<MasterData>();
        master->name = "SlideMaster";
        master->background = mapBackground(m->first("background"), {"master", masterIndex, "background", path});
        master->backendKey = MakeObjectKey({"master", masterIndex, "", path});
        auto& fieldShapes = slideFieldsOf[m->text("name")];
        fieldShapes.first = masterIndex;
        for (const WireNode* s : m->all("shape")) {
            if (SlideField f = slideFieldOf(*s); f != SlideField::None) fieldShapes.second.emplace_back(s, f);
            else master->shapes.push_back(mapShape(*s, ctx));
        }
        DesignData design;
        design.name = m->text("name");
        design.slideMaster = master;
        designOf.emplace(design.name, static_cast<int>(deck->designs.size()));
        deck->designs.push_back(std::move(design));
        ++masterIndex;
    }
    if (deck->designs.empty()) deck->designs = NewDeck()->designs;

    const std::string today = todaysDate();
    int slideIndex = 0;
    for (const WireNode* sn : node.all("slide")) {
        Context ctx{path, "slide", slideIndex};
        ctx.charWidth = charWidth;
        ctx.fields.slideNumber = slideIndex + 1;
        auto slide = std::make_shared<SlideData>();
        slide->name = sn->text("name");
        slide->slideId = 256 + slideIndex;
        slide->layout = layoutOf(sn->integer("layout"));
        auto d = designOf.find(sn->text("master"));
        slide->designIndex = d == designOf.end() ? 0 : d->second;
        slide->master = MasterKind::Slide;
        slide->displayMasterShapes = sn->flag("masterShapesVisible", true) ? msoTrue : msoFalse;
        const WireNode* bg = sn->first("background");
        slide->followMasterBackground = bg ? msoFalse : msoTrue;
        if (bg) {
            slide->background = mapBackground(bg, {"slide", slideIndex, "background", path});
        } else {
            const auto& master = deck->designs[static_cast<std::size_t>(slide->designIndex)].slideMaster;
            slide->background = CopyShape(*master->background);
        }
        slide->backendKey = MakeObjectKey({"slide", slideIndex, "", path});
        for (const WireNode* s : sn->all("shape")) slide->shapes.push_back(mapShape(*s, ctx));
        // The master's footer, date and number as this slide shows them, beneath the slide's own
        // shapes; they stay where they come from, so that a render still finds them on the master.
        auto fieldShapes = slideFieldsOf.find(sn->text("master"));
        if (fieldShapes != slideFieldsOf.end() && slide->displayMasterShapes == msoTrue) {
            Context onMaster{path, "master", fieldShapes->second.first};
            onMaster.charWidth = charWidth;
            onMaster.fields.slideNumber = slideIndex + 1;
            onMaster.fields.footer = sn->text("footerText");
            onMaster.fields.date = sn->flag("dateFixed") ? sn->text("dateText") : today;
            std::vector<std::shared_ptr<ShapeData>> drawn;
            for (const auto& [shape, field] : fieldShapes->second.second) {
                if (!shownOn(field, *sn)) continue;
                drawn.push_back(mapShape(*shape, onMaster));
                drawn.back()->id = ctx.nextId++;
            }
            slide->shapes.insert(slide->shapes.begin(), drawn.begin(), drawn.end());
        }
        if (const WireNode* notes = sn->first("notes")) {
            auto body = std::make_shared<ShapeData>();
            body->name = "Notes Placeholder";
            body->type = msoPlaceholder;
            body->placeholderType = ppPlaceholderBody;
            TextFrameData frame;
            std::string text = notes->text("text");
            std::size_t start = 0;
            for (;;) {
                std::size_t nl = text.find('\n', start);
                ParagraphData p;
                p.runs.emplace_back().text = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
                frame.paragraphs.push_back(std::move(p));
                if (nl == std::string::npos) break;
                start = nl + 1;
            }
            body->textFrame = std::move(frame);
            slide->notesShapes.push_back(body);
        }
        if (auto link = hyperlinkColorOf(*sn)) slide->colorScheme.colors[ppAccent2 - 1] = *link;
        mapAnimations(*sn, ctx);
        deck->slides.push_back(slide);
        ++slideIndex;
    }
    return deck;
}

}  // namespace tavelo::office::lo
