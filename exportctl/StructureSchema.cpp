#include "StructureSchema.h"

#include <array>

namespace tavelo::structure {

namespace {

constexpr ChildSpec kPageSetupChildren[] = {{kSlideWidth}, {kSlideHeight}};
constexpr ChildSpec kSlideChildren[] = {{kName}, {kBackground, true}, {kDisplayMaster}, {kNotes}};
constexpr ChildSpec kTextChildren[] = {{kName}, {kPosX}, {kPosY}, {kWidth}, {kHeight}, {kSpaceWithin}};
constexpr ChildSpec kRulerChildren[] = {{kFirstMargin1}, {kLeftMargin1}, {kFirstMargin2}, {kLeftMargin2},
                                        {kFirstMargin3}, {kLeftMargin3}, {kFirstMargin4}, {kLeftMargin4},
                                        {kFirstMargin5}, {kLeftMargin5}};
constexpr ChildSpec kParagraphChildren[] = {{kNumber},      {kIndent},     {kAlignment},     {kSpaceBefore},
                                            {kSpaceWithin}, {kSpaceAfter}, {kContent, true}};
constexpr ChildSpec kWordChildren[] = {{kFont},      {kSize},  {kBold},      {kItalic},
                                       {kUnderline}, {kColor}, {kHyperlink}, {kContentWord}};
constexpr ChildSpec kBulletChildren[] = {{kBulletType},       {kBulletStyle}, {kBulletCharacter},
                                         {kBulletRelativeSize}, {kBulletStartValue}, {kBulletFont},
                                         {kBulletColor}};
constexpr ChildSpec kImageChildren[] = {{kName}, {kWidth}, {kHeight}, {kPosX}, {kPosY}};
constexpr ChildSpec kSoundChildren[] = {{kName}, {kType}};
constexpr ChildSpec kVideoChildren[] = {{kName}, {kWidth}, {kHeight}, {kPosY}, {kPosX}, {kPlayOnEntry},
                                        {kRewind}, {kStop}, {kHide}, {kLoop}, {kPause}, {kVideoAnimation}};
constexpr ChildSpec kAutoShapeChildren[] = {
    {kName},      {kPosX},       {kPosY},       {kWidth},          {kHeight},      {kRotation},
    {kType},      {kBackgroundStyle, true},      {kAlphaFill},      {kFillVisible}, {kTickness},
    {kRGBLine},   {kLineWeight}, {kLineVisible}, {kLineBackcolor}, {kAdjustments}, {kFlip}};
constexpr ChildSpec kLineChildren[] = {
    {kName},      {kPosX},      {kPosY},    {kWidth},        {kHeight},
    {kRotation},  {kHorizontalFlip}, {kVerticalFlip}, {kBackColor}, {kForeColor},
    {kBeginArrowheadLength}, {kBeginArrowheadStyle}, {kBeginArrowheadWidth}, {kEndArrowheadLength},
    {kEndArrowheadStyle}, {kEndArrowheadWidth}, {kDashStyle}, {kStyle}, {kPattern}, {kTransparency},
    {kWeight}};
constexpr ChildSpec kConnectorChildren[] = {
    {kName},      {kType},      {kPosX},    {kPosY},        {kWidth},
    {kHeight},    {kRotation},  {kHorizontalFlip}, {kVerticalFlip}, {kBackColor}, {kForeColor},
    {kBeginArrowheadLength}, {kBeginArrowheadStyle}, {kBeginArrowheadWidth}, {kEndArrowheadLength},
    {kEndArrowheadStyle}, {kEndArrowheadWidth}, {kDashStyle}, {kStyle}, {kPattern}, {kTransparency},
    {kWeight},    {kAdjustments}};
constexpr ChildSpec kAnimationChildren[] = {{kAnimationOrder}, {kAdvanceMode},     {kEntryEffect},
                                            {kAfterEffect},    {kAnimateBackground}, {kTextLevelEffect},
                                            {kAdvanceTime}};
constexpr ChildSpec kPageNumberChildren[] = {{kName}, {kPosX},   {kPosY},      {kWidth},    {kHeight},
                                             {kFont}, {kSize},   {kBold},      {kItalic},   {kUnderline},
                                             {kColorRGB}, {kAlignment}};

const std::array<ElementSpec, 15> kSpecs = {{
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

std::span<const ElementSpec> ElementSpecs() { return kSpecs; }

const ElementSpec* FindElementSpec(std::string_view name) {
  for (const ElementSpec& s : kSpecs)
    if (s.name == name) return &s;
  return nullptr;
}

std::span<const ChildSpec> RulerMargins() { return kRulerChildren; }

}  // namespace tavelo::structure
