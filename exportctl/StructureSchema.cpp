/*
 * Holds the fixed layout of each record element: its name, the attribute it carries (if any), and
 * its children in the order they are written. AppendRecord finds a rule with FindElementRule,
 * expects one value per child, and appends the children in table order, so this order is the order
 * written to the file. A child flagged true is a container and is created empty, whatever its
 * value slot holds. RulerMargins hands out the Ruler children on their own.
 */
#include "StructureSchema.h"

#include <array>

namespace tavelo::structure {

namespace {

// The order of each array is the element order in the output, so reordering an entry changes the
// saved file.
constexpr ChildRule kPageSetupChildren[] = {{kSlideWidth}, {kSlideHeight}};
// Background is a container, so its value in AppendRecord is ignored and the element is appended
// empty for the caller to fill.
constexpr ChildRule kSlideChildren[] = {{kName}, {kBackground, true}, {kDisplayMaster}, {kNotes}};
constexpr ChildRule kTextChildren[] = {{kName}, {kPosX}, {kPosY}, {kWidth}, {kHeight}, {kSpaceWithin}};
// Ten margins as First/Left pairs for levels 1 to 5. RulerMargins returns this same array.
constexpr ChildRule kRulerChildren[] = {{kFirstMargin1}, {kLeftMargin1}, {kFirstMargin2}, {kLeftMargin2},
                                        {kFirstMargin3}, {kLeftMargin3}, {kFirstMargin4}, {kLeftMargin4},
                                        {kFirstMargin5}, {kLeftMargin5}};
// Content is the last child and a container, so it is appended empty after the spacing values.
constexpr ChildRule kParagraphChildren[] = {{kNumber},      {kIndent},     {kAlignment},     {kSpaceBefore},
                                            {kSpaceWithin}, {kSpaceAfter}, {kContent, true}};
constexpr ChildRule kWordChildren[] = {{kFont},      {kSize},  {kBold},      {kItalic},
                                       {kUnderline}, {kColor}, {kHyperlink}, {kContentWord}};
constexpr ChildRule kBulletChildren[] = {{kBulletType},       {kBulletStyle}, {kBulletCharacter},
                                         {kBulletRelativeSize}, {kBulletStartValue}, {kBulletFont},
                                         {kBulletColor}};
constexpr ChildRule kImageChildren[] = {{kName}, {kWidth}, {kHeight}, {kPosX}, {kPosY}};
constexpr ChildRule kSoundChildren[] = {{kName}, {kType}};
// Unlike Image, PosY comes before PosX here; values must be passed in this order.
constexpr ChildRule kVideoChildren[] = {{kName}, {kWidth}, {kHeight}, {kPosY}, {kPosX}, {kPlayOnEntry},
                                        {kRewind}, {kStop}, {kHide}, {kLoop}, {kPause}, {kVideoAnimation}};
// BackgroundStyle is the only container among the seventeen children.
constexpr ChildRule kAutoShapeChildren[] = {
    {kName},      {kPosX},       {kPosY},       {kWidth},          {kHeight},      {kRotation},
    {kType},      {kBackgroundStyle, true},      {kAlphaFill},      {kFillVisible}, {kTickness},
    {kRGBLine},   {kLineWeight}, {kLineVisible}, {kLineBackcolor}, {kAdjustments}, {kFlip}};
// There are 21 children, so an AppendRecord call for Line needs exactly 21 values.
constexpr ChildRule kLineChildren[] = {
    {kName},      {kPosX},      {kPosY},    {kWidth},        {kHeight},
    {kRotation},  {kHorizontalFlip}, {kVerticalFlip}, {kBackColor}, {kForeColor},
    {kBeginArrowheadLength}, {kBeginArrowheadStyle}, {kBeginArrowheadWidth}, {kEndArrowheadLength},
    {kEndArrowheadStyle}, {kEndArrowheadWidth}, {kDashStyle}, {kStyle}, {kPattern}, {kTransparency},
    {kWeight}};
// The same children as Line, with Type after Name and Adjustments at the end, for 23 in all.
constexpr ChildRule kConnectorChildren[] = {
    {kName},      {kType},      {kPosX},    {kPosY},        {kWidth},
    {kHeight},    {kRotation},  {kHorizontalFlip}, {kVerticalFlip}, {kBackColor}, {kForeColor},
    {kBeginArrowheadLength}, {kBeginArrowheadStyle}, {kBeginArrowheadWidth}, {kEndArrowheadLength},
    {kEndArrowheadStyle}, {kEndArrowheadWidth}, {kDashStyle}, {kStyle}, {kPattern}, {kTransparency},
    {kWeight},    {kAdjustments}};
constexpr ChildRule kAnimationChildren[] = {{kAnimationOrder}, {kAdvanceMode},     {kEntryEffect},
                                            {kAfterEffect},    {kAnimateBackground}, {kTextLevelEffect},
                                            {kAdvanceTime}};
constexpr ChildRule kPageNumberChildren[] = {{kName}, {kPosX},   {kPosY},      {kWidth},    {kHeight},
                                             {kFont}, {kSize},   {kBold},      {kItalic},   {kUnderline},
                                             {kColorRGB}, {kAlignment}};

// The array length must equal the number of entries. Only Image, Sound and Video carry the src
// attribute.
const std::array<ElementRule, 15> kRules = {{
    {kPageSetup, "", kPageSetupChildren},
    {kSlide, "", kSlideChildren},
    {kText, "", kTextChildren},
    {kRuler, "", kRulerChildren},
    {kParagraph, "", kParagraphChildren},
    {kWord, "", kWordChildren},
    {kBullet, "", kBulletChildren},
    {kImage, kSrcAttribute, kImageChildren},
    {kSound, kSrcAttribute, kSoundChildren},
    {kVideo, kSrcAttribute, kVideoChildren},
    {kAutoShape, "", kAutoShapeChildren},
    {kLine, "", kLineChildren},
    {kConnector, "", kConnectorChildren},
    {kAnimation, "", kAnimationChildren},
    {kPageNumber, "", kPageNumberChildren},
}};

}  // namespace

// The span views a static array, so it stays valid for the whole run.
std::span<const ElementRule> ElementRules() { return kRules; }

// A linear search over the fifteen rules that returns the first match. A null result makes
// AppendRecord throw.
const ElementRule* FindElementRule(std::string_view name) {
  for (const ElementRule& s : kRules)
    if (s.name == name) return &s;
  return nullptr;
}

std::span<const ChildRule> RulerMargins() { return kRulerChildren; }

}  // namespace tavelo::structure
