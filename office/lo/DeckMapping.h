// The object model's meaning over LibreOffice's: turns the worker's reading of a presentation (the
// office's own units, service names and codes) into deck data (points, OLE colours, the
// presentation program's shape kinds and effect constants).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "office/DeckData.h"
#include "WireNode.h"

namespace tavelo::office::lo {

float PointsFrom100thMm(double value);
// The office keeps 0xRRGGBB; -1 is its automatic colour, shown here as the given colour.
OleColor OleColorFrom(std::int64_t rgb, OleColor automatic = RGB(0, 0, 0));
// The office's 0xRRGGBB of a model colour.
std::int64_t OfficeRgbOf(OleColor color);
// The office turns counter-clockwise in hundredths of a degree; the model clockwise in degrees.
float RotationFrom(std::int64_t hundredthsCounterClockwise);

struct ShapeKind {
    int type = msoAutoShape;
    int autoShapeType = msoShapeRectangle;
    int connector = msoFalse;
    std::optional<int> placeholderType;
};
// From the shape's service name, its custom-shape geometry type and whether the office calls it
// a presentation object (a placeholder).
ShapeKind ShapeKindOf(std::string_view service, std::string_view geometryType, bool presentationObject);
// The auto-shape kind of a custom-shape geometry: the office's own names, the imported preset
// names ("ooxml-...") and the binary format's numbers ("mso-spt..."); NotPrimitive when unknown.
int AutoShapeTypeOf(std::string_view geometryType);
// Adjustment values as fractions: imported presets count in 1/100000, the others in 1/21600.
float AdjustmentFrom(std::string_view geometryType, double value);

// The entry-effect constant of an entrance effect of the main sequence.
int EntryEffectOf(std::string_view presetId, std::string_view subType, double durationSeconds);

// How wide a character of a run's font is, in ems (negative when unknown).
using CharWidth = std::function<double(const FontData& font, char32_t c)>;

// The deck from the worker's reply to "read"; path is the presentation's file. Text bounds are
// measured with charWidth; unset or unknown, each character is taken as half an em wide.
std::shared_ptr<DeckData> MapDeck(const WireNode& deck, const std::string& path, const CharWidth& charWidth = {});

// The office's own gradient (com.sun.star.awt.Gradient) for a gradient fill of the model: the
// inverse of what reading a deck makes of the office's gradients, exact for linear and axial
// gradients at whole eighths of a turn and for centred radial ones.
struct OfficeGradient {
    int style = 0;  // 0 linear, 1 axial, 2 radial, 3 elliptical, 4 square, 5 rectangular
    std::int64_t startColor = 0, endColor = 0;  // 0xRRGGBB
    int angle = 0;  // tenths of a degree, counter-clockwise
    int border = 0;
    int xOffset = 50, yOffset = 50;  // the centre of radial kinds, in percent
};
OfficeGradient OfficeGradientOf(const FillData& fill);

// Where a shape, slide or master came from, kept in its backendKey so that a render finds it again,
// even from a copy pasted into another deck: the page kind, its index, the shape path and the file.
struct ObjectKey {
    std::string pageKind;  // "slide" or "master"
    int pageIndex = -1;
    std::string shapePath;  // empty for the page itself; "background" for its background
    std::string file;
};
std::string MakeObjectKey(const ObjectKey& key);
std::optional<ObjectKey> ParseObjectKey(std::string_view text);

}  // namespace tavelo::office::lo
