#include "StructureSchema.h"

#include <array>

namespace tavelo::structure {

namespace {

constexpr ChildSpec kPageSetupChildren[] = {{"SlideWidth"}, {"SlideHeight"}};
constexpr ChildSpec kSlideChildren[] = {{"Name"}, {"Background", true}, {"DisplayMaster"}, {"Notes"}};
constexpr ChildSpec kTextChildren[] = {{"Name"}, {"PosX"}, {"PosY"}, {"Width"}, {"Height"}, {"SpaceWithin"}};
constexpr ChildSpec kRulerChildren[] = {{"FirstMargin1"}, {"LeftMargin1"}, {"FirstMargin2"}, {"LeftMargin2"},
                                        {"FirstMargin3"}, {"LeftMargin3"}, {"FirstMargin4"}, {"LeftMargin4"},
                                        {"FirstMargin5"}, {"LeftMargin5"}};
constexpr ChildSpec kParagraphChildren[] = {{"Number"},      {"Indent"},     {"Alignment"},     {"SpaceBefore"},
                                            {"SpaceWithin"}, {"SpaceAfter"}, {"Content", true}};
constexpr ChildSpec kWordChildren[] = {{"Font"},      {"Size"},  {"Bold"},      {"Italic"},
                                       {"Underline"}, {"Color"}, {"Hyperlink"}, {"ContentWord"}};
constexpr ChildSpec kBulletChildren[] = {{"BulletType"},       {"BulletStyle"}, {"BulletCharacter"},
                                         {"BulletRelativeSize"}, {"BulletStartValue"}, {"BulletFont"},
                                         {"BulletColor"}};
constexpr ChildSpec kImageChildren[] = {{"Name"}, {"Width"}, {"Height"}, {"PosX"}, {"PosY"}};
constexpr ChildSpec kSoundChildren[] = {{"Name"}, {"Type"}};
constexpr ChildSpec kVideoChildren[] = {{"Name"}, {"Width"}, {"Height"}, {"PosY"}, {"PosX"}, {"PlayOnEntry"},
                                        {"Rewind"}, {"Stop"}, {"Hide"}, {"Loop"}, {"Pause"}, {"VideoAnimation"}};
constexpr ChildSpec kAutoShapeChildren[] = {
    {"Name"},      {"PosX"},       {"PosY"},       {"Width"},          {"Height"},      {"Rotation"},
    {"Type"},      {"BackgroundStyle", true},      {"AlphaFill"},      {"FillVisible"}, {"Tickness"},
    {"RGBLine"},   {"LineWeight"}, {"LineVisible"}, {"Line_backcolor"}, {"Adjustments"}, {"Flip"}};
constexpr ChildSpec kLineChildren[] = {
    {"Name"},      {"PosX"},      {"PosY"},    {"Width"},        {"Height"},
    {"Rotation"},  {"HorizontalFlip"}, {"VerticalFlip"}, {"BackColor"}, {"ForeColor"},
    {"BeginArrowheadLength"}, {"BeginArrowheadStyle"}, {"BeginArrowheadWidth"}, {"EndArrowheadLength"},
    {"EndArrowheadStyle"}, {"EndArrowheadWidth"}, {"DashStyle"}, {"Style"}, {"Pattern"}, {"Transparency"},
    {"Weight"}};
constexpr ChildSpec kConnectorChildren[] = {
    {"Name"},      {"Type"},      {"PosX"},    {"PosY"},        {"Width"},
    {"Height"},    {"Rotation"},  {"HorizontalFlip"}, {"VerticalFlip"}, {"BackColor"}, {"ForeColor"},
    {"BeginArrowheadLength"}, {"BeginArrowheadStyle"}, {"BeginArrowheadWidth"}, {"EndArrowheadLength"},
    {"EndArrowheadStyle"}, {"EndArrowheadWidth"}, {"DashStyle"}, {"Style"}, {"Pattern"}, {"Transparency"},
    {"Weight"},    {"Adjustments"}};
constexpr ChildSpec kAnimationChildren[] = {{"AnimationOrder"}, {"AdvanceMode"},     {"EntryEffect"},
                                            {"AfterEffect"},    {"AnimateBackground"}, {"TextLevelEffect"},
                                            {"AdvanceTime"}};
constexpr ChildSpec kPageNumberChildren[] = {{"Name"}, {"PosX"},   {"PosY"},      {"Width"},    {"Height"},
                                             {"Font"}, {"Size"},   {"Bold"},      {"Italic"},   {"Underline"},
                                             {"ColorRGB"}, {"Alignment"}};

const std::array<ElementSpec, 15> kSpecs = {{
    {"PageSetup", "", kPageSetupChildren},
    {"Slide", "", kSlideChildren},
    {"Text", "", kTextChildren},
    {"Ruler", "", kRulerChildren},
    {"Paragraph", "", kParagraphChildren},
    {"Word", "", kWordChildren},
    {"Bullet", "", kBulletChildren},
    {"Image", "src", kImageChildren},
    {"Sound", "src", kSoundChildren},
    {"Video", "src", kVideoChildren},
    {"AutoShape", "", kAutoShapeChildren},
    {"Line", "", kLineChildren},
    {"Connector", "", kConnectorChildren},
    {"Animation", "", kAnimationChildren},
    {"PageNumber", "", kPageNumberChildren},
}};

}  // namespace

const ElementSpec* FindElementSpec(std::string_view name) {
  for (const ElementSpec& s : kSpecs)
    if (s.name == name) return &s;
  return nullptr;
}

std::span<const ChildSpec> RulerMargins() { return kRulerChildren; }

}  // namespace tavelo::structure
