// The presentation program's enumeration values, as its object library numbers them.
#pragma once

#include <cstdint>

namespace tavelo::office {

// Colours are OLE colours: red in the low byte, then green, then blue.
using OleColor = std::int32_t;
// Each part is masked to one byte before shifting, so RGB(255, 128, 0) is 0xFF | 0x8000, which is
// 33023, and an out-of-range part such as 256 wraps to 0 rather than spilling into the next
// colour. Blue tops out at 0xFF0000, so the result never reaches the sign bit.
constexpr OleColor RGB(int red, int green, int blue) {
  return static_cast<OleColor>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}

// Tri-state truth values (MsoTriState).
inline constexpr int msoTrue = -1;
// msoTrue is -1 and msoCTrue is 1, so code that reads these values should compare against msoFalse
// rather than test for a particular true value.
inline constexpr int msoFalse = 0;
inline constexpr int msoCTrue = 1;
inline constexpr int msoTriStateToggle = -3;
inline constexpr int msoTriStateMixed = -2;

// Shape types (MsoShapeType).
inline constexpr int msoShapeTypeMixed = -2;
// Shape types run without gaps from 1 to 21, and -2 is kept apart from them.
inline constexpr int msoAutoShape = 1;
inline constexpr int msoCallout = 2;
inline constexpr int msoChart = 3;
inline constexpr int msoComment = 4;
inline constexpr int msoFreeform = 5;
inline constexpr int msoGroup = 6;
inline constexpr int msoEmbeddedOLEObject = 7;
inline constexpr int msoFormControl = 8;
inline constexpr int msoLine = 9;
inline constexpr int msoLinkedOLEObject = 10;
inline constexpr int msoLinkedPicture = 11;
inline constexpr int msoOLEControlObject = 12;
inline constexpr int msoPicture = 13;
inline constexpr int msoPlaceholder = 14;
inline constexpr int msoTextEffect = 15;
inline constexpr int msoMedia = 16;
inline constexpr int msoTextBox = 17;
inline constexpr int msoScriptAnchor = 18;
inline constexpr int msoTable = 19;
inline constexpr int msoCanvas = 20;
inline constexpr int msoDiagram = 21;

// Auto-shape types (MsoAutoShapeType): a few the tests build; any number 1 to 138 is valid.
inline constexpr int msoShapeMixed = -2;
// Only the listed numbers have names here; the gaps, such as 10 to 32, are valid values without a
// constant, so code must not treat an unnamed number in range as an error.
inline constexpr int msoShapeRectangle = 1;
inline constexpr int msoShapeParallelogram = 2;
inline constexpr int msoShapeTrapezoid = 3;
inline constexpr int msoShapeDiamond = 4;
inline constexpr int msoShapeRoundedRectangle = 5;
inline constexpr int msoShapeOctagon = 6;
inline constexpr int msoShapeIsoscelesTriangle = 7;
inline constexpr int msoShapeRightTriangle = 8;
inline constexpr int msoShapeOval = 9;
inline constexpr int msoShapeRightArrow = 33;
inline constexpr int msoShapeFlowchartProcess = 61;
inline constexpr int msoShapeFlowchartDecision = 63;
inline constexpr int msoShapeFlowchartConnector = 73;
inline constexpr int msoShapeBalloon = 137;
inline constexpr int msoShapeNotPrimitive = 138;

// Fill types (MsoFillType).
inline constexpr int msoFillMixed = -2;
// Fill types run from 1 to 6 with no gaps.
inline constexpr int msoFillSolid = 1;
inline constexpr int msoFillPatterned = 2;
inline constexpr int msoFillGradient = 3;
inline constexpr int msoFillTextured = 4;
inline constexpr int msoFillBackground = 5;
inline constexpr int msoFillPicture = 6;

// Gradients.
inline constexpr int msoGradientColorMixed = -2;
// Colour types, gradient styles and preset gradients are three separate enumerations that all
// reuse -2 and small positive numbers, so the integer alone does not tell which one a value
// belongs to.
inline constexpr int msoGradientOneColor = 1;
inline constexpr int msoGradientTwoColors = 2;
inline constexpr int msoGradientPresetColors = 3;
inline constexpr int msoGradientMixed = -2;
inline constexpr int msoGradientHorizontal = 1;
inline constexpr int msoGradientVertical = 2;
inline constexpr int msoGradientDiagonalUp = 3;
inline constexpr int msoGradientDiagonalDown = 4;
inline constexpr int msoGradientFromCorner = 5;
inline constexpr int msoGradientFromTitle = 6;
inline constexpr int msoGradientFromCenter = 7;
inline constexpr int msoPresetGradientMixed = -2;
// Only two presets are named, and they are 1 and 7, so the numbers between them are not covered by
// constants here.
inline constexpr int msoGradientEarlySunset = 1;
inline constexpr int msoGradientOcean = 7;

// Lines.
inline constexpr int msoLineDashStyleMixed = -2;
// Dash styles and line styles are distinct enumerations whose numbers overlap from 1 to 5; keep
// each value with the property it came from.
inline constexpr int msoLineSolid = 1;
inline constexpr int msoLineSquareDot = 2;
inline constexpr int msoLineRoundDot = 3;
inline constexpr int msoLineDash = 4;
inline constexpr int msoLineDashDot = 5;
inline constexpr int msoLineDashDotDot = 6;
inline constexpr int msoLineLongDash = 7;
inline constexpr int msoLineLongDashDot = 8;
inline constexpr int msoLineStyleMixed = -2;
inline constexpr int msoLineSingle = 1;
inline constexpr int msoLineThinThin = 2;
inline constexpr int msoLineThinThick = 3;
inline constexpr int msoLineThickThin = 4;
inline constexpr int msoLineThickBetweenThin = 5;
// The pattern enumeration has only its mixed value named here.
inline constexpr int msoPatternMixed = -2;
inline constexpr int msoArrowheadLengthMixed = -2;
// Arrowhead length, style and width are three enumerations, each with its own -2 and a run
// starting at 1; style is the only one that reaches 6.
inline constexpr int msoArrowheadShort = 1;
inline constexpr int msoArrowheadLengthMedium = 2;
inline constexpr int msoArrowheadLong = 3;
inline constexpr int msoArrowheadStyleMixed = -2;
inline constexpr int msoArrowheadNone = 1;
inline constexpr int msoArrowheadTriangle = 2;
inline constexpr int msoArrowheadOpen = 3;
inline constexpr int msoArrowheadStealth = 4;
inline constexpr int msoArrowheadDiamond = 5;
inline constexpr int msoArrowheadOval = 6;
inline constexpr int msoArrowheadWidthMixed = -2;
inline constexpr int msoArrowheadNarrow = 1;
inline constexpr int msoArrowheadWidthMedium = 2;
inline constexpr int msoArrowheadWide = 3;

// Connectors (MsoConnectorType).
inline constexpr int msoConnectorTypeMixed = -2;
// Connector types run from 1 to 3.
inline constexpr int msoConnectorStraight = 1;
inline constexpr int msoConnectorElbow = 2;
inline constexpr int msoConnectorCurve = 3;

// Text frames.
inline constexpr int msoAnchorTop = 1;
// The vertical anchors run from 1 to 5, and the two horizontal anchors below reuse 1 and 2, so an
// anchor number is only meaningful next to the property it sets.
inline constexpr int msoAnchorTopBaseline = 2;
inline constexpr int msoAnchorMiddle = 3;
inline constexpr int msoAnchorBottom = 4;
inline constexpr int msoAnchorBottomBaseLine = 5;
inline constexpr int msoAnchorNone = 1;  // horizontal
inline constexpr int msoAnchorCenter = 2;  // horizontal
inline constexpr int ppAlignmentMixed = -2;
// Alignment, direction and tab-stop types each start again at 1 and each keep -2 apart.
inline constexpr int ppAlignLeft = 1;
inline constexpr int ppAlignCenter = 2;
inline constexpr int ppAlignRight = 3;
inline constexpr int ppAlignJustify = 4;
inline constexpr int ppDirectionMixed = -2;
inline constexpr int ppDirectionLeftToRight = 1;
inline constexpr int ppDirectionRightToLeft = 2;
inline constexpr int ppTabStopMixed = -2;
inline constexpr int ppTabStopLeft = 1;
inline constexpr int ppTabStopCenter = 2;
inline constexpr int ppTabStopRight = 3;
inline constexpr int ppTabStopDecimal = 4;
inline constexpr int ppBulletMixed = -2;
// Bullet types start at 0 for none, and bullet styles also start at 0, so ppBulletNone and
// ppBulletAlphaLCPeriod share a number, as do ppBulletPicture and ppBulletArabicPeriod at 3.
inline constexpr int ppBulletNone = 0;
inline constexpr int ppBulletUnnumbered = 1;
inline constexpr int ppBulletNumbered = 2;
inline constexpr int ppBulletPicture = 3;
inline constexpr int ppBulletStyleMixed = -2;
inline constexpr int ppBulletAlphaLCPeriod = 0;
inline constexpr int ppBulletArabicPeriod = 3;

// Actions (PpActionType) and the two action settings of a range (PpMouseActivation).
inline constexpr int ppActionMixed = -2;
// Action types start at 0 for none; the numbers between 1 and 7 have no names here.
inline constexpr int ppActionNone = 0;
inline constexpr int ppActionNextSlide = 1;
inline constexpr int ppActionHyperlink = 7;
// These two pick which of a range's two action settings is meant, numbered from 1.
inline constexpr int ppMouseClick = 1;
inline constexpr int ppMouseOver = 2;

// Placeholders (PpPlaceholderType).
inline constexpr int ppPlaceholderMixed = -2;
// Placeholder numbers are sparse; only the listed ones are named.
inline constexpr int ppPlaceholderTitle = 1;
inline constexpr int ppPlaceholderBody = 2;
inline constexpr int ppPlaceholderCenterTitle = 3;
inline constexpr int ppPlaceholderSubtitle = 4;
inline constexpr int ppPlaceholderObject = 7;
inline constexpr int ppPlaceholderSlideNumber = 13;
inline constexpr int ppPlaceholderPicture = 18;

// Media (PpMediaType) and sounds (PpSoundFormatType).
inline constexpr int ppMediaTypeMixed = -2;
// Media types start at 1, whereas sound formats start at 0 for none.
inline constexpr int ppMediaTypeOther = 1;
inline constexpr int ppMediaTypeSound = 2;
inline constexpr int ppMediaTypeMovie = 3;
inline constexpr int ppSoundFormatMixed = -2;
inline constexpr int ppSoundNone = 0;
inline constexpr int ppSoundWAV = 1;
inline constexpr int ppSoundMIDI = 2;
inline constexpr int ppSoundFormatCDAudio = 3;

// Animation.
inline constexpr int ppAdvanceModeMixed = -2;
// Advance modes start at 1, after-effects and animation levels start at 0, and the highest level
// named is 16.
inline constexpr int ppAdvanceOnClick = 1;
inline constexpr int ppAdvanceOnTime = 2;
inline constexpr int ppAfterEffectNothing = 0;
inline constexpr int ppAfterEffectHide = 1;
inline constexpr int ppAfterEffectDim = 2;
inline constexpr int ppAfterEffectHideOnClick = 3;
inline constexpr int ppAnimateLevelMixed = -2;
inline constexpr int ppAnimateLevelNone = 0;
inline constexpr int ppAnimateByFirstLevel = 1;
inline constexpr int ppAnimateByAllLevels = 16;
inline constexpr int ppEffectMixed = -2;
// Effect codes are not consecutive, so build them from these names and never by arithmetic on
// neighbouring values.
inline constexpr int ppEffectNone = 0;
inline constexpr int ppEffectCut = 257;
inline constexpr int ppEffectFade = 1793;
inline constexpr int ppEffectWipeLeft = 2817;
inline constexpr int ppEffectFlyFromLeft = 3329;
inline constexpr int ppEffectAppear = 3844;

// Slides and pages.
inline constexpr int ppLayoutTitle = 1;
// Layouts, slide sizes and window states start at 1, while export formats start at 0.
inline constexpr int ppLayoutText = 2;
inline constexpr int ppLayoutTitleOnly = 11;
inline constexpr int ppLayoutBlank = 12;
inline constexpr int ppSlideSizeOnScreen = 1;
inline constexpr int ppSlideSizeCustom = 7;
inline constexpr int ppWindowNormal = 1;
inline constexpr int ppWindowMinimized = 2;
inline constexpr int ppWindowMaximized = 3;
inline constexpr int ppShapeFormatGIF = 0;
inline constexpr int ppShapeFormatJPG = 1;
inline constexpr int ppShapeFormatPNG = 2;
inline constexpr int ppShapeFormatBMP = 3;

// Colour scheme entries (PpColorSchemeIndex): 1 to 8.
inline constexpr int ppBackground = 1;
// Because the scheme entries run from 1 to 8, a zero-based array of eight colours needs the entry
// minus one as its index.
inline constexpr int ppForeground = 2;
inline constexpr int ppShadow = 3;
inline constexpr int ppTitle = 4;
inline constexpr int ppFill = 5;
inline constexpr int ppAccent1 = 6;
inline constexpr int ppAccent2 = 7;  // accent and hyperlink
inline constexpr int ppAccent3 = 8;

}  // namespace tavelo::office
