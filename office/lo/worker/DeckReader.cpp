/*
 * Reads an open presentation through the office's UNO interfaces into a WireNode tree: a "deck"
 * holding the page size, then one "master" node per master page and one "slide" node per slide,
 * each with its background, shapes, and for slides their notes and main-sequence effects. readDeck
 * drives the walk, and readShapes and readShape recurse through groups. Each shape gets a dotted
 * path id such as "3.1", which findPageObject later turns back into the same object, and which a
 * per-page ShapeIds map keeps so that readAnimations can name the shapes its effects target. Table
 * cells are measured by laying their text out in a scratch text frame that is put on the page
 * being read and taken off again. The fill, line, run, paragraph and bullet readers all read
 * through Props and write flat attributes onto the node they are given.
 */
#include "DeckReader.h"

#include "UnoRead.h"

#include <com/sun/star/animations/XAnimate.hpp>
#include <com/sun/star/animations/XCommand.hpp>
#include <com/sun/star/animations/XAnimationNode.hpp>
#include <com/sun/star/animations/XAnimationNodeSupplier.hpp>
#include <com/sun/star/animations/XIterateContainer.hpp>
#include <com/sun/star/awt/FontDescriptor.hpp>
#include <com/sun/star/awt/Gradient.hpp>
#include <com/sun/star/awt/Rectangle.hpp>
#include <com/sun/star/graphic/GraphicType.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/drawing/ConnectorType.hpp>
#include <com/sun/star/drawing/DashStyle.hpp>
#include <com/sun/star/drawing/EnhancedCustomShapeAdjustmentValue.hpp>
#include <com/sun/star/drawing/FillStyle.hpp>
#include <com/sun/star/drawing/HomogenMatrix3.hpp>
#include <com/sun/star/drawing/LineDash.hpp>
#include <com/sun/star/drawing/LineStyle.hpp>
#include <com/sun/star/drawing/PointSequenceSequence.hpp>
#include <com/sun/star/drawing/XDrawPage.hpp>
#include <com/sun/star/drawing/XDrawPages.hpp>
#include <com/sun/star/drawing/XDrawPagesSupplier.hpp>
#include <com/sun/star/drawing/XMasterPageTarget.hpp>
#include <com/sun/star/drawing/XMasterPagesSupplier.hpp>
#include <com/sun/star/drawing/XShapes.hpp>
#include <com/sun/star/drawing/TextVerticalAdjust.hpp>
#include <com/sun/star/drawing/TextHorizontalAdjust.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/drawing/TextFitToSizeType.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/presentation/ParagraphTarget.hpp>
#include <com/sun/star/presentation/XPresentationPage.hpp>
#include <com/sun/star/style/LineSpacing.hpp>
#include <com/sun/star/table/BorderLine2.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XMergeableCell.hpp>
#include <com/sun/star/table/XTable.hpp>
#include <com/sun/star/style/TabStop.hpp>
#include <com/sun/star/text/WritingMode.hpp>
#include <com/sun/star/text/WritingMode2.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCopy.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextField.hpp>
#include <com/sun/star/awt/FontSlant.hpp>
#include <com/sun/star/i18n/CharacterClassification.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/style/CaseMap.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <rtl/ustrbuf.hxx>

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <vector>

// The in-process office's component context; exported by the office's merged library.
namespace comphelper {
::com::sun::star::uno::Reference<::com::sun::star::uno::XComponentContext> getProcessComponentContext();
}

namespace tavelo::office::lo::worker {

using namespace css;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;

namespace {

// Shapes by identity, so that animation targets can name the shape they animate.
using ShapeIds = std::map<uno::XInterface*, std::string>;

// Where the reader may lay text out for a moment: the document's factory and the page being read.
struct Scratch {
    // The document's service factory, used to create the scratch text frame; when it is null,
    // cellTextHeight measures nothing.
    Reference<lang::XMultiServiceFactory> factory;
    // The page being read: scratch frames are added here for a moment and removed after measuring.
    Reference<drawing::XShapes> page;
};

// Groups nest this deep on the wire; the members of deeper groups are read as members of the group
// at this depth, so that the message stays within its bound and nothing of the slide is lost.
constexpr int kMaxGroupDepth = 32;
// Groups whose own nesting was given up so, in the deck being read.
int g_flattenedGroups = 0;

// Querying the plain XInterface gives one pointer per UNO object, whichever interface the
// reference came through. readShape stores ids under this pointer and effectTarget looks them up
// by it, so both must go through this function for the lookups to match.
uno::XInterface* identity(const Reference<uno::XInterface>& any) {
    Reference<uno::XInterface> id(any, UNO_QUERY);
    return id.get();
}

// Joins the numbers with ';', each in the shortest form std::to_chars gives that reads back
// exactly; for example {5400, 0.5} becomes "5400;0.5", and an empty list gives an empty string.
// Sixty-four characters is more than any double needs in this form.
std::string joined(const std::vector<double>& values) {
    std::string out;
    for (double v : values) {
        if (!out.empty()) out += ';';
        char buf[64];
        auto r = std::to_chars(buf, buf + sizeof buf, v);
        out.append(buf, r.ptr);
    }
    return out;
}

// Writes nothing when FillStyle cannot be read. Otherwise it always writes the style as its
// enumeration number, the colour and the transparence (each 0 when missing). It adds the
// gradient's fields and name only for a gradient fill, and the bitmap or hatch name only for those
// two styles.
void readFill(const Props& p, WireNode& n) {
    drawing::FillStyle style = drawing::FillStyle_NONE;
    if (!p.get("FillStyle", style)) return;
    n.set("fillStyle", static_cast<int>(style));
    n.set("fillColor", static_cast<std::int64_t>(p.value<sal_Int32>("FillColor", 0)));
    n.set("fillTransparence", static_cast<int>(p.value<sal_Int16>("FillTransparence", 0)));
    if (style == drawing::FillStyle_GRADIENT) {
        awt::Gradient g;
        if (p.get("FillGradient", g)) {
            n.set("gradientStyle", static_cast<int>(g.Style));
            n.set("gradientStart", static_cast<std::int64_t>(g.StartColor));
            n.set("gradientEnd", static_cast<std::int64_t>(g.EndColor));
            n.set("gradientAngle", static_cast<int>(g.Angle));
            n.set("gradientBorder", static_cast<int>(g.Border));
            n.set("gradientStartIntensity", static_cast<int>(g.StartIntensity));
            n.set("gradientEndIntensity", static_cast<int>(g.EndIntensity));
        }
        n.set("gradientName", p.text("FillGradientName"));
    }
    if (style == drawing::FillStyle_BITMAP) n.set("bitmapName", p.text("FillBitmapName"));
    if (style == drawing::FillStyle_HATCH) n.set("hatchName", p.text("FillHatchName"));
}

// Follows the same pattern as readFill: nothing without a readable LineStyle, and dash details
// only for a dashed line. The arrowhead names and widths are written for every line style,
// LineStyle_NONE included, and default to empty and 0.
void readLine(const Props& p, WireNode& n) {
    drawing::LineStyle style = drawing::LineStyle_NONE;
    if (!p.get("LineStyle", style)) return;
    n.set("lineStyle", static_cast<int>(style));
    n.set("lineColor", static_cast<std::int64_t>(p.value<sal_Int32>("LineColor", 0)));
    n.set("lineWidth", static_cast<std::int64_t>(p.value<sal_Int32>("LineWidth", 0)));
    n.set("lineTransparence", static_cast<int>(p.value<sal_Int16>("LineTransparence", 0)));
    if (style == drawing::LineStyle_DASH) {
        drawing::LineDash d;
        if (p.get("LineDash", d)) {
            n.set("dashStyle", static_cast<int>(d.Style));
            n.set("dashDots", static_cast<int>(d.Dots));
            n.set("dashDotLen", static_cast<std::int64_t>(d.DotLen));
            n.set("dashDashes", static_cast<int>(d.Dashes));
            n.set("dashDashLen", static_cast<std::int64_t>(d.DashLen));
            n.set("dashDistance", static_cast<std::int64_t>(d.Distance));
        }
        n.set("dashName", p.text("LineDashName"));
    }
    n.set("lineStartName", p.text("LineStartName"));
    n.set("lineEndName", p.text("LineEndName"));
    n.set("lineStartWidth", static_cast<std::int64_t>(p.value<sal_Int32>("LineStartWidth", 0)));
    n.set("lineEndWidth", static_cast<std::int64_t>(p.value<sal_Int32>("LineEndWidth", 0)));
}

// A run's text in the case its font effect shows it (all capitals, small capitals, title case,
// lower case), as the office draws it; small capitals as capitals.
OUString shownCase(const OUString& text, const Props& run) {
    // With no case effect, or with empty text, the text comes back as stored, and the
    // classification service is never created.
    const sal_Int16 caseMap = run.value<sal_Int16>("CharCaseMap", style::CaseMap::NONE);
    if (caseMap == style::CaseMap::NONE || text.isEmpty()) return text;
    // Created once, by the first run that needs it, and kept for every later call in this process.
    static Reference<i18n::XCharacterClassification> classes;
    try {
        if (!classes.is()) classes = i18n::CharacterClassification::create(comphelper::getProcessComponentContext());
        // in the run's language, as the office cases it
        lang::Locale locale;
        // A run without a readable CharLocale is cased with a default-constructed Locale.
        run.get("CharLocale", locale);
        switch (caseMap) {
            case style::CaseMap::UPPERCASE:
            case style::CaseMap::SMALLCAPS: return classes->toUpper(text, 0, text.getLength(), locale);
            case style::CaseMap::LOWERCASE: return classes->toLower(text, 0, text.getLength(), locale);
            case style::CaseMap::TITLE: {
                // each word's first letter
                rtl::OUStringBuffer out(text);
                // A letter is raised when it starts the text or follows a space, tab or newline,
                // and every other letter stays as it is: "hello wORLD" becomes "Hello WORLD". Each
                // letter goes through toUpper alone, and only the first character of its result is
                // kept, so the length never changes.
                for (sal_Int32 i = 0; i < out.getLength(); ++i)
                    if (i == 0 || out[i - 1] == ' ' || out[i - 1] == '\t' || out[i - 1] == '\n')
                        out[i] = classes->toUpper(OUString(out[i]), 0, 1, locale)[0];
                return out.makeStringAndClear();
            }
            default: return text;
        }
    } catch (...) {
        return text;
    }
}

// Writes a run's character attributes, with defaults wherever a property is missing or of another
// type: font "" , size 18, weight 100, posture FontSlant_NONE, underline 0 and colour -1. Size and
// weight are written as doubles and colour as a 64-bit integer.
void readRun(const Props& p, WireNode& run) {
    run.set("font", p.text("CharFontName"));
    run.set("size", static_cast<double>(p.value<float>("CharHeight", 18.0f)));
    run.set("weight", static_cast<double>(p.value<float>("CharWeight", 100.0f)));
    awt::FontSlant slant = awt::FontSlant_NONE;
    p.get("CharPosture", slant);
    run.set("posture", static_cast<int>(slant));
    run.set("underline", static_cast<int>(p.value<sal_Int16>("CharUnderline", 0)));
    run.set("color", static_cast<std::int64_t>(p.value<sal_Int32>("CharColor", -1)));
}

// Adds a "bullet" child for one outline level of the paragraph's numbering rules. It adds nothing
// when the rules are missing, the level lies outside their count, reading the level throws, or the
// level's entry is not a property list. Each value that is missing keeps the default set just
// before it (type 0, relative size 100, start 1, colour -1, empty strings, zero margins). The font
// name is written only when a FontDescriptor is present.
void readBullet(const Props& para, int level, WireNode& out) {
    Reference<container::XIndexAccess> rules;
    if (!para.get("NumberingRules", rules) || !rules.is()) return;
    if (level < 0 || level >= rules->getCount()) return;
    Sequence<beans::PropertyValue> lv;
    try {
        if (!(rules->getByIndex(level) >>= lv)) return;
    } catch (...) {
        return;
    }
    WireNode& b = out.add(WireNode("bullet"));
    sal_Int16 type = 0;
    findValue(lv, "NumberingType") >>= type;
    b.set("numberingType", static_cast<int>(type));
    OUString ch;
    findValue(lv, "BulletChar") >>= ch;
    b.set("char", utf8(ch));
    awt::FontDescriptor font;
    if (findValue(lv, "BulletFont") >>= font) b.set("font", utf8(font.Name));
    sal_Int32 color = -1;
    findValue(lv, "BulletColor") >>= color;
    b.set("color", static_cast<std::int64_t>(color));
    sal_Int16 rel = 100;
    findValue(lv, "BulletRelSize") >>= rel;
    b.set("relativeSize", static_cast<int>(rel));
    sal_Int16 start = 1;
    findValue(lv, "StartWith") >>= start;
    b.set("startWith", static_cast<int>(start));
    OUString prefix, suffix;
    findValue(lv, "Prefix") >>= prefix;
    findValue(lv, "Suffix") >>= suffix;
    b.set("prefix", utf8(prefix));
    b.set("suffix", utf8(suffix));
    sal_Int32 left = 0, first = 0;
    findValue(lv, "LeftMargin") >>= left;
    findValue(lv, "FirstLineOffset") >>= first;
    b.set("leftMargin", static_cast<std::int64_t>(left));
    b.set("firstLineOffset", static_cast<std::int64_t>(first));
}

// A field counts as a slide number when it offers either of the two page-number services; a null
// field, or one without service info, does not.
bool isSlideNumberField(const Reference<text::XTextField>& field) {
    Reference<lang::XServiceInfo> si(field, UNO_QUERY);
    return si.is() && (si->supportsService("com.sun.star.text.TextField.PageNumber") ||
                       si->supportsService("com.sun.star.presentation.TextField.PageNumber"));
}

// The text portions of one paragraph, in order.
template <class Visit>
void forEachPortionOfParagraph(const Reference<uno::XInterface>& paragraph, Visit visit) {
    // Portions that do not offer XTextRange are skipped, and an object that cannot be enumerated
    // yields no portions at all.
    Reference<container::XEnumerationAccess> ea(paragraph, UNO_QUERY);
    if (!ea.is()) return;
    Reference<container::XEnumeration> portions = ea->createEnumeration();
    while (portions.is() && portions->hasMoreElements()) {
        Reference<text::XTextRange> portion(portions->nextElement(), UNO_QUERY);
        if (portion.is()) visit(portion);
    }
}

// The text portions of each paragraph of a text, in order.
template <class Visit>
void forEachPortion(const Reference<uno::XInterface>& text, Visit visit) {
    // Paragraphs are visited in the enumeration's order, and each one's portions are handed to the
    // same visitor, so the visitor sees every portion of the text in reading order.
    Reference<container::XEnumerationAccess> ea(text, UNO_QUERY);
    if (!ea.is()) return;
    Reference<container::XEnumeration> paras = ea->createEnumeration();
    while (paras.is() && paras->hasMoreElements())
        forEachPortionOfParagraph(Reference<uno::XInterface>(paras->nextElement(), UNO_QUERY), visit);
}

// Adds a "para" child with the paragraph's alignment, margins, spacing, level and tab stops, then
// one "run" child per portion. Lengths are written as the office gives them, without conversion.
void readParagraph(const Reference<uno::XInterface>& paraObj, WireNode& text) {
    Props p(paraObj);
    WireNode& para = text.add(WireNode("para"));
    para.set("adjust", static_cast<int>(p.value<sal_Int16>("ParaAdjust", 0)));
    // "rtl" is written only for RL_TB. A missing WritingMode counts as LR_TB, and other modes add
    // no key at all, so readers must treat an absent key as false.
    if (p.value<sal_Int16>("WritingMode", text::WritingMode2::LR_TB) == text::WritingMode2::RL_TB) para.set("rtl", true);
    para.set("leftMargin", static_cast<std::int64_t>(p.value<sal_Int32>("ParaLeftMargin", 0)));
    para.set("firstLineIndent", static_cast<std::int64_t>(p.value<sal_Int32>("ParaFirstLineIndent", 0)));
    para.set("topMargin", static_cast<std::int64_t>(p.value<sal_Int32>("ParaTopMargin", 0)));
    para.set("bottomMargin", static_cast<std::int64_t>(p.value<sal_Int32>("ParaBottomMargin", 0)));
    style::LineSpacing ls;
    if (p.get("ParaLineSpacing", ls)) {
        para.set("lineSpacingMode", static_cast<int>(ls.Mode));
        para.set("lineSpacingHeight", static_cast<int>(ls.Height));
    }
    // The office leaves the level void for text outside any outline (a title, a plain text box),
    // whatever numbering rules its style carries: such text shows no bullet.
    sal_Int16 level = p.value<sal_Int16>("NumberingLevel", -1);
    para.set("level", static_cast<int>(level));
    // A missing NumberingIsNumber reads as false, so such a paragraph is written as unnumbered and
    // gets no bullet.
    bool isNumber = p.value<sal_Bool>("NumberingIsNumber", false);
    para.set("numbered", isNumber);
    Sequence<style::TabStop> tabs;
    if (p.get("ParaTabStops", tabs))
        for (const auto& t : tabs)
            para.add(WireNode("tab"))
                .set("position", static_cast<std::int64_t>(t.Position))
                .set("align", static_cast<int>(t.Alignment));
    // The bullet is read only for a numbered paragraph with a real level; a void level reads as -1
    // here, which skips readBullet even when the style carries numbering rules.
    if (isNumber && level >= 0) readBullet(p, level, para);

    // Each portion becomes a "run" with its text as shown after case mapping and its character
    // attributes; a field portion also gets a "field" kind.
    forEachPortionOfParagraph(paraObj, [&](const Reference<text::XTextRange>& portion) {
        Props rp(portion);
        WireNode& run = para.add(WireNode("run"));
        run.set("text", utf8(shownCase(portion->getString(), rp)));
        readRun(rp, run);
        // Field kinds are tried in this order: URL, slide number, footer, header, then the
        // presentation date. Any other readable field is marked "other". A field portion whose
        // TextField property cannot be read gets no "field" key at all, only its shown text.
        if (rp.text("TextPortionType") == "TextField") {
            Reference<text::XTextField> field;
            if (rp.get("TextField", field) && field.is()) {
                Reference<lang::XServiceInfo> si(field, UNO_QUERY);
                Props fp(field);
                if (si.is() && si->supportsService("com.sun.star.text.TextField.URL")) {
                    run.set("field", "url");
                    run.set("url", fp.text("URL"));
                } else if (isSlideNumberField(field)) {
                    run.set("field", "pageNumber");
                } else if (si.is() && si->supportsService("com.sun.star.presentation.TextField.Footer")) {
                    run.set("field", "footer");
                } else if (si.is() && si->supportsService("com.sun.star.presentation.TextField.Header")) {
                    run.set("field", "header");
                } else if (si.is() && si->supportsService("com.sun.star.presentation.TextField.DateTime")) {
                    // the slide's date; a plain date field shows its own
                    run.set("field", "dateTime");
                } else {
                    run.set("field", "other");
                }
            }
        }
    });
}

// Adds a "text" child only for objects that offer XText, which covers table cells as well as
// shapes. It writes the frame's insets, alignment, wrapping, growth and fit, then the whole
// string, then every paragraph in order.
void readText(const Reference<uno::XInterface>& shape, const Props& p, WireNode& n) {
    Reference<text::XText> text(shape, UNO_QUERY);
    if (!text.is()) return;
    WireNode& t = n.add(WireNode("text"));
    t.set("left", static_cast<std::int64_t>(p.value<sal_Int32>("TextLeftDistance", 0)));
    t.set("right", static_cast<std::int64_t>(p.value<sal_Int32>("TextRightDistance", 0)));
    t.set("top", static_cast<std::int64_t>(p.value<sal_Int32>("TextUpperDistance", 0)));
    t.set("bottom", static_cast<std::int64_t>(p.value<sal_Int32>("TextLowerDistance", 0)));
    drawing::TextVerticalAdjust va = drawing::TextVerticalAdjust_TOP;
    p.get("TextVerticalAdjust", va);
    t.set("verticalAdjust", static_cast<int>(va));
    drawing::TextHorizontalAdjust ha = drawing::TextHorizontalAdjust_BLOCK;
    p.get("TextHorizontalAdjust", ha);
    t.set("horizontalAdjust", static_cast<int>(ha));
    t.set("wordWrap", static_cast<bool>(p.value<sal_Bool>("TextWordWrap", true)));
    // A frame written from top to bottom: the office turns Latin text a quarter clockwise.
    text::WritingMode mode = text::WritingMode_LR_TB;
    // "vertical" appears only when TextWritingMode reads and is TB_RL; every other case leaves the
    // key out.
    if (p.get("TextWritingMode", mode) && mode == text::WritingMode_TB_RL) t.set("vertical", true);
    t.set("autoGrowHeight", static_cast<bool>(p.value<sal_Bool>("TextAutoGrowHeight", false)));
    // A frame that shrinks its text when it overflows, with the scale of its fonts in percent as the
    // office lays it out.
    drawing::TextFitToSizeType fit = drawing::TextFitToSizeType_NONE;
    p.get("TextFitToSize", fit);
    // "shrinkOnOverflow" and "fontScale" appear only for AUTOFIT frames; the scale defaults to 100
    // when the office gives none.
    if (fit == drawing::TextFitToSizeType_AUTOFIT) {
        t.set("shrinkOnOverflow", true);
        t.set("fontScale", static_cast<int>(p.value<sal_Int16>("TextFitToSizeScale", 100)));
    }
    // The plain string comes straight from getString, so unlike the runs it carries no case
    // mapping.
    t.set("string", utf8(text->getString()));
    Reference<container::XEnumerationAccess> ea(text, UNO_QUERY);
    if (!ea.is()) return;
    Reference<container::XEnumeration> paras = ea->createEnumeration();
    while (paras.is() && paras->hasMoreElements()) {
        Reference<uno::XInterface> para(paras->nextElement(), UNO_QUERY);
        if (para.is()) readParagraph(para, t);
    }
}

// The width is LineWidth when that is positive; otherwise it is outer plus inner width plus the
// distance between them, so outer 26, inner 26 and distance 18 give 70. A border that is skipped
// writes no key at all rather than a zero width. The keys are built from key, so "top" gives
// "topWidth" and "topColor".
void readBorder(const Props& cell, const char* name, const char* key, WireNode& n) {
    table::BorderLine2 line;
    if (!cell.get(name, line)) return;
    // A border the office does not draw (no width, or the style "none") is no border.
    const std::int64_t width = line.LineWidth > 0 ? line.LineWidth : line.OuterLineWidth + line.InnerLineWidth + line.LineDistance;
    if (width <= 0 || line.LineStyle == 0x7FFF) return;
    n.set(std::string(key) + "Width", width);
    n.set(std::string(key) + "Color", static_cast<std::int64_t>(line.Color));
}

// How high the office lays a cell's text out at the given width, margins included. The office
// grows each row to its tallest cell's text when it draws the table but reports only the rows'
// least heights; a scratch text frame that grows with a copy of the cell's text measures it exactly.
// A cell's lines are as high as their font's own line, where other frames' lines follow the font's
// size alone: the second height, laid out as other frames are, tells the two apart.
struct CellTextHeight {
    // height is the frame's grown height with the cell's own line spacing; fontIndependent is the
    // height after FontIndependentLineSpacing has been switched on.
    sal_Int32 height = 0, fontIndependent = 0;
};

// Gives nothing when there is no factory or page, when the cell cannot hand its text over by
// XTextCopy, or when its text is empty. The frame is given the cell's width and a height of 100;
// with height growth on and width growth off, the height read back is the laid-out height of the
// copied text, including the cell's upper and lower insets.
std::optional<CellTextHeight> cellTextHeight(const Scratch& scratch, const Reference<uno::XInterface>& cell,
                                             const Props& p, sal_Int32 width) {
    Reference<text::XTextCopy> source(cell, UNO_QUERY);
    Reference<text::XText> text(cell, UNO_QUERY);
    if (!scratch.factory.is() || !scratch.page.is() || !source.is() || !text.is() || text->getString().isEmpty())
        return std::nullopt;
    Reference<drawing::XShape> frame;
    std::optional<CellTextHeight> height;
    try {
        frame.set(scratch.factory->createInstance("com.sun.star.drawing.TextShape"), UNO_QUERY);
        Reference<beans::XPropertySet> set(frame, UNO_QUERY);
        Reference<text::XTextCopy> target(frame, UNO_QUERY);
        if (!set.is() || !target.is()) return std::nullopt;
        scratch.page->add(frame);
        set->setPropertyValue("TextAutoGrowHeight", uno::Any(true));
        set->setPropertyValue("TextAutoGrowWidth", uno::Any(false));
        set->setPropertyValue("TextWordWrap", uno::Any(true));
        // The cell's four insets are copied onto the frame (0 when missing), so the measured
        // height includes the same spacing the cell draws.
        for (const char* margin : {"TextLeftDistance", "TextRightDistance", "TextUpperDistance", "TextLowerDistance"})
            set->setPropertyValue(OUString::createFromAscii(margin), uno::Any(p.value<sal_Int32>(margin, 0)));
        frame->setSize(awt::Size(width, 100));
        target->copyText(source);
        // The size is set again after each change: first after copying the text, later after
        // switching the line spacing. The height is read right after, so each measurement belongs
        // to the frame's state at that moment.
        frame->setSize(awt::Size(width, 100));
        CellTextHeight measured;
        measured.height = frame->getSize().Height;
        set->setPropertyValue("FontIndependentLineSpacing", uno::Any(true));
        frame->setSize(awt::Size(width, 100));
        measured.fontIndependent = frame->getSize().Height;
        height = measured;
    } catch (...) {
        height.reset();
    }
    // Removal is tried whether or not measuring worked, and a failure to remove is ignored, so the
    // caller gets its answer either way.
    try {
        if (frame.is()) scratch.page->remove(frame);
    } catch (...) {
    }
    return height;
}

// A table's grid and cells: each cell's span, fill, borders and text, so that the table can be
// drawn cell by cell instead of as one picture.
void readTable(const Props& shape, const Scratch& scratch, WireNode& n) {
    // Adds nothing when the shape has no table model, or the model offers no rows, columns or cell
    // access. Otherwise it writes "row" heights and "column" widths first, then one "cell" per
    // position in row order, top row first.
    Reference<table::XTable> model;
    if (!shape.get("Model", model) || !model.is()) return;
    Reference<table::XColumnRowRange> range(model, UNO_QUERY);
    Reference<table::XCellRange> cells(model, UNO_QUERY);
    if (!range.is() || !cells.is()) return;
    Reference<container::XIndexAccess> rows(range->getRows(), UNO_QUERY);
    Reference<container::XIndexAccess> columns(range->getColumns(), UNO_QUERY);
    if (!rows.is() || !columns.is()) return;
    WireNode t("table");
    const sal_Int32 rowCount = rows->getCount(), columnCount = columns->getCount();
    for (sal_Int32 r = 0; r < rowCount; ++r) {
        Props row(Reference<uno::XInterface>(rows->getByIndex(r), UNO_QUERY));
        t.add(WireNode("row")).set("height", static_cast<std::int64_t>(row.value<sal_Int32>("Height", 0)));
    }
    // The column widths are kept here so that a spanning cell can be measured at the width of all
    // the columns it covers.
    std::vector<sal_Int32> columnWidth;
    for (sal_Int32 c = 0; c < columnCount; ++c) {
        Props column(Reference<uno::XInterface>(columns->getByIndex(c), UNO_QUERY));
        columnWidth.push_back(column.value<sal_Int32>("Width", 0));
        t.add(WireNode("column")).set("width", static_cast<std::int64_t>(columnWidth.back()));
    }
    for (sal_Int32 r = 0; r < rowCount; ++r) {
        for (sal_Int32 c = 0; c < columnCount; ++c) {
            // getCellByPosition takes the column first and the row second.
            Reference<uno::XInterface> cell(cells->getCellByPosition(c, r), UNO_QUERY);
            Reference<table::XMergeableCell> mergeable(cell, UNO_QUERY);
            if (!cell.is()) continue;
            WireNode& out = t.add(WireNode("cell"));
            out.set("row", static_cast<int>(r)).set("column", static_cast<int>(c));
            if (mergeable.is()) {
                out.set("merged", static_cast<bool>(mergeable->isMerged()));
                out.set("rowSpan", static_cast<int>(mergeable->getRowSpan()));
                out.set("columnSpan", static_cast<int>(mergeable->getColumnSpan()));
            }
            Props p(cell);
            readFill(p, out);
            readBorder(p, "TopBorder", "top", out);
            readBorder(p, "BottomBorder", "bottom", out);
            readBorder(p, "LeftBorder", "left", out);
            readBorder(p, "RightBorder", "right", out);
            // A cell covered by another cell's span keeps its fill and borders, but its text is
            // neither read nor measured.
            if (out.flag("merged")) continue;
            readText(cell, p, out);
            // Only cells spanning a single row are measured. The width adds up the columns the
            // cell spans, stopping at the table's last column and counting a span below 1 as 1.
            // For example, a cell in column 1 with span 2, in columns of width 2000, 3000 and
            // 4000, is measured at 7000.
            if (mergeable.is() && mergeable->getRowSpan() == 1) {
                sal_Int32 width = 0;
                for (sal_Int32 k = c; k < std::min(columnCount, c + std::max<sal_Int32>(mergeable->getColumnSpan(), 1)); ++k)
                    width += columnWidth[static_cast<std::size_t>(k)];
                if (auto h = cellTextHeight(scratch, cell, p, width)) {
                    out.set("textHeight", static_cast<std::int64_t>(h->height));
                    out.set("textHeightFontIndependent", static_cast<std::int64_t>(h->fontIndependent));
                }
            }
        }
    }
    // The table is added to the shape only once it is fully built; the early returns above leave
    // the shape with no table node at all.
    n.add(std::move(t));
}

// Declared ahead because readShapes and readShape call each other as groups nest.
void readShape(const Reference<drawing::XShape>& shape, const std::string& id, ShapeIds& ids, const Scratch& scratch,
               WireNode& parent, int depth);

// A shape's id is its index on the page, or its group's id, a dot and its index; so the second
// member of shape 3 is "3.1". Null entries are skipped but still use up their index, which keeps
// every id equal to the path findPageObject walks.
void readShapes(const Reference<drawing::XShapes>& shapes, const std::string& prefix, ShapeIds& ids,
                const Scratch& scratch, WireNode& parent, int depth) {
    if (!shapes.is()) return;
    sal_Int32 count = shapes->getCount();
    for (sal_Int32 i = 0; i < count; ++i) {
        Reference<drawing::XShape> s(shapes->getByIndex(i), UNO_QUERY);
        if (!s.is()) continue;
        readShape(s, prefix.empty() ? std::to_string(i) : prefix + "." + std::to_string(i), ids, scratch, parent, depth);
    }
}

void readShape(const Reference<drawing::XShape>& shape, const std::string& id, ShapeIds& ids, const Scratch& scratch,
               WireNode& parent, int depth) {
    // The id is recorded before anything else is read, so every shape that reaches readShape,
    // group members and flattened members included, can be named by an effect.
    ids[identity(shape)] = id;
    Props p(shape);
    WireNode& n = parent.add(WireNode("shape"));
    n.set("id", id);
    std::string type = utf8(shape->getShapeType());
    n.set("type", type);
    n.set("name", p.text("Name"));
    awt::Point pos = shape->getPosition();
    awt::Size size = shape->getSize();
    n.set("x", static_cast<std::int64_t>(pos.X)).set("y", static_cast<std::int64_t>(pos.Y));
    n.set("width", static_cast<std::int64_t>(size.Width)).set("height", static_cast<std::int64_t>(size.Height));
    drawing::HomogenMatrix3 m;
    // Only the first two rows of the matrix are written; they hold the scale, shear, turn and
    // move.
    if (p.get("Transformation", m)) {
        n.set("m11", m.Line1.Column1).set("m12", m.Line1.Column2).set("m13", m.Line1.Column3);
        n.set("m21", m.Line2.Column1).set("m22", m.Line2.Column2).set("m23", m.Line2.Column3);
    }
    n.set("rotateAngle", static_cast<std::int64_t>(p.value<sal_Int32>("RotateAngle", 0)));
    // Where the shape's drawing lies: its turned frame with its line's and shadow's overhang, the
    // area a picture of it covers.
    awt::Rectangle bound;
    if (p.get("BoundRect", bound)) {
        n.set("boundX", static_cast<std::int64_t>(bound.X)).set("boundY", static_cast<std::int64_t>(bound.Y));
        n.set("boundWidth", static_cast<std::int64_t>(bound.Width)).set("boundHeight", static_cast<std::int64_t>(bound.Height));
    }
    // A picture that lets what lies below show through: a drawing, or pixels with transparency.
    Reference<graphic::XGraphic> graphic;
    // Written only for graphic object shapes whose Graphic can be read. A vector graphic counts as
    // transparent whatever its Transparent and Alpha flags say.
    if (type == "com.sun.star.drawing.GraphicObjectShape" && p.get("Graphic", graphic) && graphic.is()) {
        Props g(graphic);
        const bool drawing = g.value<sal_Int8>("GraphicType", graphic::GraphicType::PIXEL) == graphic::GraphicType::VECTOR;
        n.set("pictureTransparent", drawing || g.value<sal_Bool>("Transparent", false) || g.value<sal_Bool>("Alpha", false));
    }
    n.set("presentationObject", static_cast<bool>(p.value<sal_Bool>("IsPresentationObject", false)));
    n.set("emptyPresentationObject", static_cast<bool>(p.value<sal_Bool>("IsEmptyPresentationObject", false)));

    Sequence<beans::PropertyValue> geometry;
    // Only custom shapes carry this geometry; other shapes get no geometry, mirroring or
    // adjustment keys.
    if (p.get("CustomShapeGeometry", geometry)) {
        OUString csType;
        findValue(geometry, "Type") >>= csType;
        n.set("geometryType", utf8(csType));
        sal_Bool mx = false, my = false;
        findValue(geometry, "MirroredX") >>= mx;
        findValue(geometry, "MirroredY") >>= my;
        n.set("mirroredX", static_cast<bool>(mx)).set("mirroredY", static_cast<bool>(my));
        Sequence<drawing::EnhancedCustomShapeAdjustmentValue> adj;
        if (findValue(geometry, "AdjustmentValues") >>= adj) {
            std::vector<double> values;
            // Each adjustment is read as a double first, then as a 32-bit integer, and otherwise
            // becomes 0, so every value keeps its position in the joined list.
            for (const auto& a : adj) {
                double d = 0;
                sal_Int32 i = 0;
                if (a.Value >>= d) values.push_back(d);
                else if (a.Value >>= i) values.push_back(i);
                else values.push_back(0);
            }
            n.set("adjustments", joined(values));
        }
        // The text's own turn inside the shape, counter-clockwise degrees as the shape's: a vertical
        // text of the XML format comes as a turn before the frame is laid out, which swaps its sides.
        double turn = 0, preTurn = 0;
        findValue(geometry, "TextRotateAngle") >>= turn;
        findValue(geometry, "TextPreRotateAngle") >>= preTurn;
        // Zero turns are left out, so a missing key means no turn.
        if (turn != 0) n.set("textRotateAngle", turn);
        if (preTurn != 0) n.set("textPreRotateAngle", preTurn);
    }
    drawing::PointSequenceSequence poly;
    // For lines and connectors, the ends are the first and last point of the first polygon, which
    // must have at least two points. For a connector, its start and end positions below replace
    // them when both can be read.
    if ((type == "com.sun.star.drawing.LineShape" || type == "com.sun.star.drawing.ConnectorShape") &&
        p.get("PolyPolygon", poly) && poly.getLength() > 0 && poly[0].getLength() >= 2) {
        const auto& pts = poly[0];
        n.set("x1", static_cast<std::int64_t>(pts[0].X)).set("y1", static_cast<std::int64_t>(pts[0].Y));
        n.set("x2", static_cast<std::int64_t>(pts[pts.getLength() - 1].X))
            .set("y2", static_cast<std::int64_t>(pts[pts.getLength() - 1].Y));
    }
    if (type == "com.sun.star.drawing.ConnectorShape") {
        // An enumeration: read as a number it would always answer the default.
        drawing::ConnectorType kind = drawing::ConnectorType_STANDARD;
        p.get("EdgeKind", kind);
        n.set("edgeKind", static_cast<int>(kind));
        awt::Point sp, ep;
        if (p.get("StartPosition", sp) && p.get("EndPosition", ep)) {
            n.set("x1", static_cast<std::int64_t>(sp.X)).set("y1", static_cast<std::int64_t>(sp.Y));
            n.set("x2", static_cast<std::int64_t>(ep.X)).set("y2", static_cast<std::int64_t>(ep.Y));
        }
    }
    readFill(p, n);
    readLine(p, n);
    // A shadow drawn fully transparent is none.
    if (p.value<sal_Bool>("Shadow", false) && p.value<sal_Int16>("ShadowTransparence", 0) < 100) {
        n.set("shadow", true);
        // The defaults apply only when a shadow is on but one of its properties cannot be read:
        // grey colour, no offset, no blur.
        n.set("shadowColor", static_cast<std::int64_t>(p.value<sal_Int32>("ShadowColor", 0x808080)));
        n.set("shadowTransparence", static_cast<int>(p.value<sal_Int16>("ShadowTransparence", 0)));
        n.set("shadowX", static_cast<std::int64_t>(p.value<sal_Int32>("ShadowXDistance", 0)));
        n.set("shadowY", static_cast<std::int64_t>(p.value<sal_Int32>("ShadowYDistance", 0)));
        n.set("shadowBlur", static_cast<std::int64_t>(p.value<sal_Int32>("ShadowBlur", 0)));
    }
    // A glow is written only when its radius is positive.
    if (const sal_Int32 glow = p.value<sal_Int32>("GlowEffectRadius", 0); glow > 0)
        n.set("glowRadius", static_cast<std::int64_t>(glow));
    // A picture's own format, which an HTML export names its file after.
    if (type == "com.sun.star.drawing.GraphicObjectShape") {
        Reference<graphic::XGraphic> graphic;
        if (p.get("Graphic", graphic) && graphic.is())
            n.set("graphicMimeType", Props(Reference<uno::XInterface>(graphic, UNO_QUERY)).text("MimeType"));
    }
    // Any shape that has a MediaURL property gets the media fields, whatever its type.
    if (p.has("MediaURL")) {
        n.set("mediaURL", p.text("MediaURL"));
        n.set("mediaMimeType", p.text("MediaMimeType"));
        n.set("mediaTempFile", p.text("PrivateTempFileURL"));
        n.set("loop", static_cast<bool>(p.value<sal_Bool>("Loop", false)));
    }
    if (type == "com.sun.star.drawing.GroupShape") {
        // Below the depth limit, a group's members are written as its children one level deeper;
        // the return also keeps a group from being read as text.
        if (depth < kMaxGroupDepth) {
            readShapes(Reference<drawing::XShapes>(shape, UNO_QUERY), id, ids, scratch, n, depth + 1);
            return;
        }
        // Deeper: every shape below, however deep, becomes a member of this group in the order of
        // the slide, each keeping the path that finds it for its picture. Walked without recursion.
        std::vector<std::pair<Reference<drawing::XShape>, std::string>> pending;
        // The members are pushed last to first, so popping from the back reads them first to last:
        // members 0, 1, 2 go in as 2, 1, 0 and come out as 0, 1, 2. A nested group's members go on
        // top, so they are read before its later siblings, which keeps the slide's order depth
        // first.
        const auto pushMembers = [&pending](const Reference<drawing::XShapes>& group, const std::string& prefix) {
            if (!group.is()) return;
            for (sal_Int32 i = group->getCount() - 1; i >= 0; --i) {
                Reference<drawing::XShape> member(group->getByIndex(i), UNO_QUERY);
                if (member.is()) pending.emplace_back(member, prefix + "." + std::to_string(i));
            }
        };
        pushMembers(Reference<drawing::XShapes>(shape, UNO_QUERY), id);
        while (!pending.empty()) {
            auto [member, memberId] = std::move(pending.back());
            pending.pop_back();
            // A nested group below the limit adds no node of its own and is only counted. Its path
            // still forms its members' ids, such as "5.2.0".
            if (member->getShapeType() == "com.sun.star.drawing.GroupShape") {
                ++g_flattenedGroups;
                pushMembers(Reference<drawing::XShapes>(member, UNO_QUERY), memberId);
            } else {
                readShape(member, memberId, ids, scratch, n, depth + 1);
            }
        }
    } else if (type == "com.sun.star.drawing.TableShape" || type == "com.sun.star.presentation.TableShape") {
        // Tables are written as a grid of cells, each carrying its own text, in place of one text
        // node.
        readTable(p, scratch, n);
    } else {
        // Every other shape type gets a text node if it offers XText; readText itself does nothing
        // for shapes that do not.
        readText(shape, p, n);
    }
}

// Adds a "background" child only when the page's Background property gives a property set, and
// fills it through readFill.
void readBackground(const Reference<uno::XInterface>& page, WireNode& n) {
    Props pp(page);
    Reference<beans::XPropertySet> bg;
    if (pp.get("Background", bg) && bg.is()) {
        WireNode& b = n.add(WireNode("background"));
        readFill(Props(bg), b);
    }
}

// Returns the first entry with this name whose value is a string, a 16-bit or 32-bit integer, or a
// bool (written as "1" or "0"). An entry of any other type is passed over, and if nothing matches
// the result is empty.
std::string userDataText(const Sequence<beans::NamedValue>& data, const char* name) {
    for (const auto& v : data) {
        if (!v.Name.equalsAscii(name)) continue;
        OUString s;
        sal_Int16 i16 = 0;
        sal_Int32 i32 = 0;
        sal_Bool b = false;
        if (v.Value >>= s) return utf8(s);
        if (v.Value >>= i16) return std::to_string(i16);
        if (v.Value >>= i32) return std::to_string(i32);
        if (v.Value >>= b) return b ? "1" : "0";
    }
    return {};
}

// An animation node that cannot be enumerated has no children, and children that are not animation
// nodes are left out.
std::vector<Reference<animations::XAnimationNode>> childNodes(const Reference<animations::XAnimationNode>& node) {
    std::vector<Reference<animations::XAnimationNode>> out;
    Reference<container::XEnumerationAccess> ea(node, UNO_QUERY);
    if (!ea.is()) return out;
    Reference<container::XEnumeration> e = ea->createEnumeration();
    while (e.is() && e->hasMoreElements()) {
        Reference<animations::XAnimationNode> c(e->nextElement(), UNO_QUERY);
        if (c.is()) out.push_back(c);
    }
    return out;
}

// The shape (and paragraph) an effect animates: the target of its first child that has one.
void effectTarget(const Reference<animations::XAnimationNode>& node, const ShapeIds& ids, WireNode& out, int depth) {
    // Searches depth first, at most 8 levels deep, and stops once a shape has been found. A target
    // that is not in this page's ids sets nothing, and the search goes on into the children. Each
    // iterate container that is visited, even one without a known target, overwrites
    // "iterateType".
    if (depth > 8 || out.find("shape")) return;
    uno::Any target;
    if (Reference<animations::XAnimate> a{node, UNO_QUERY}; a.is()) target = a->getTarget();
    else if (Reference<animations::XCommand> cmd{node, UNO_QUERY}; cmd.is()) target = cmd->getTarget();
    else if (Reference<animations::XIterateContainer> it{node, UNO_QUERY}; it.is()) {
        target = it->getTarget();
        out.set("iterateType", static_cast<int>(it->getIterateType()));
    }
    Reference<drawing::XShape> shape;
    presentation::ParagraphTarget para;
    // A whole-shape target gives only the shape's id; a paragraph target also gives the
    // paragraph's index within that shape.
    if (target >>= shape) {
        auto f = ids.find(identity(shape));
        if (f != ids.end()) out.set("shape", f->second);
    } else if (target >>= para) {
        auto f = ids.find(identity(para.Shape));
        if (f != ids.end()) out.set("shape", f->second).set("paragraph", static_cast<int>(para.Paragraph));
    }
    for (const auto& c : childNodes(node)) effectTarget(c, ids, out, depth + 1);
}

// Any value that is not a double, such as a void begin, counts as 0 seconds.
double seconds(const uno::Any& a) {
    double d = 0;
    return (a >>= d) ? d : 0;
}

// Walks the main sequence: click groups, then groups inside each click group, then effects inside
// each group. Click groups are numbered from 1 in order, and every effect becomes an "effect"
// child of the slide with its click, preset fields, begin times, duration and target.
void readAnimations(const Reference<uno::XInterface>& page, const ShapeIds& ids, WireNode& slide) {
    Reference<animations::XAnimationNodeSupplier> sup(page, UNO_QUERY);
    if (!sup.is()) return;
    Reference<animations::XAnimationNode> root = sup->getAnimationNode();
    if (!root.is()) return;
    for (const auto& seq : childNodes(root)) {
        if (userDataText(seq->getUserData(), "node-type") != "4") continue;  // main sequence
        int click = 0;
        for (const auto& clickGroup : childNodes(seq)) {
            ++click;
            for (const auto& group : childNodes(clickGroup)) {
                for (const auto& effect : childNodes(group)) {
                    Sequence<beans::NamedValue> ud = effect->getUserData();
                    WireNode& e = slide.add(WireNode("effect"));
                    e.set("click", click);
                    e.set("nodeType", userDataText(ud, "node-type"));
                    e.set("presetClass", userDataText(ud, "preset-class"));
                    e.set("presetId", userDataText(ud, "preset-id"));
                    e.set("presetSubType", userDataText(ud, "preset-sub-type"));
                    e.set("groupBegin", seconds(group->getBegin()));
                    e.set("begin", seconds(effect->getBegin()));
                    double dur = 0;
                    // The duration is the longest duration among the effect's direct children, or
                    // 0 when none gives a number; deeper nodes are not looked at.
                    for (const auto& c : childNodes(effect)) dur = std::max(dur, seconds(c->getDuration()));
                    e.set("duration", dur);
                    effectTarget(effect, ids, e, 0);
                }
            }
        }
    }
}

// Joins the text of every notes shape on the slide's notes page, without any separator. A "notes"
// node is added, possibly with empty text, whenever the notes page can be read as shapes.
void readNotes(const Reference<uno::XInterface>& page, WireNode& slide) {
    Reference<presentation::XPresentationPage> pp(page, UNO_QUERY);
    if (!pp.is()) return;
    Reference<drawing::XShapes> notes(pp->getNotesPage(), UNO_QUERY);
    if (!notes.is()) return;
    std::string text;
    for (sal_Int32 i = 0; i < notes->getCount(); ++i) {
        Reference<drawing::XShape> s(notes->getByIndex(i), UNO_QUERY);
        if (!s.is() || s->getShapeType() != "com.sun.star.presentation.NotesShape") continue;
        Reference<text::XText> t(s, UNO_QUERY);
        if (t.is()) text += utf8(t->getString());
    }
    slide.add(WireNode("notes")).set("text", text);
}

}  // namespace

// True once any portion of the shape's text holds a page-number field. Shapes without text give
// false, and an exception ends the search with whatever had been found by then.
bool holdsSlideNumberField(const Reference<uno::XInterface>& shape) {
    bool found = false;
    try {
        forEachPortion(shape, [&](const Reference<text::XTextRange>& portion) {
            Props rp(portion);
            Reference<text::XTextField> field;
            if (!found && rp.text("TextPortionType") == "TextField" && rp.get("TextField", field) && field.is())
                found = isSlideNumberField(field);
        });
    } catch (const uno::Exception&) {
    }
    return found;
}

// Throws runtime_error when the document does not supply both slides and master pages. Otherwise
// it reads every master and then every slide, in the office's order.
WireNode readDeck(const Reference<lang::XComponent>& doc) {
    WireNode deck("deck");
    // The counter is global, so it is reset here; otherwise one deck's flattened groups would add
    // to the next deck's count.
    g_flattenedGroups = 0;
    Reference<drawing::XDrawPagesSupplier> ps(doc, UNO_QUERY);
    Reference<drawing::XMasterPagesSupplier> ms(doc, UNO_QUERY);
    if (!ps.is() || !ms.is()) throw std::runtime_error("the document has no slides");
    Reference<drawing::XDrawPages> slides = ps->getDrawPages();
    Reference<drawing::XDrawPages> masters = ms->getMasterPages();
    Reference<lang::XMultiServiceFactory> factory(doc, UNO_QUERY);

    // Page size from the first master: a deck without slides still has one.
    Reference<uno::XInterface> sizePage;
    if (masters->getCount() > 0) sizePage.set(masters->getByIndex(0), UNO_QUERY);
    // The first slide's size wins whenever there is a slide; the first master is used only for a
    // deck without slides, and with neither the width and height are 0.
    if (slides->getCount() > 0) sizePage.set(slides->getByIndex(0), UNO_QUERY);
    Props sp(sizePage);
    deck.set("width", static_cast<std::int64_t>(sp.value<sal_Int32>("Width", 0)));
    deck.set("height", static_cast<std::int64_t>(sp.value<sal_Int32>("Height", 0)));

    // Every page gets its own ShapeIds, so an id is unique only within its page. Master shapes are
    // never handed to readAnimations.
    for (sal_Int32 i = 0; i < masters->getCount(); ++i) {
        Reference<drawing::XDrawPage> page(masters->getByIndex(i), UNO_QUERY);
        WireNode& m = deck.add(WireNode("master"));
        Reference<container::XNamed> named(page, UNO_QUERY);
        m.set("name", named.is() ? utf8(named->getName()) : std::string());
        readBackground(page, m);
        ShapeIds ids;
        // The scratch page is the page being read, so cell measurements use a frame placed on that
        // same page.
        const Scratch scratch{factory, Reference<drawing::XShapes>(page, UNO_QUERY)};
        readShapes(scratch.page, {}, ids, scratch, m, 0);
    }
    for (sal_Int32 i = 0; i < slides->getCount(); ++i) {
        Reference<drawing::XDrawPage> page(slides->getByIndex(i), UNO_QUERY);
        Props p(page);
        WireNode& s = deck.add(WireNode("slide"));
        Reference<container::XNamed> named(page, UNO_QUERY);
        s.set("name", named.is() ? utf8(named->getName()) : std::string());
        Reference<drawing::XMasterPageTarget> mt(page, UNO_QUERY);
        if (mt.is() && mt->getMasterPage().is()) {
            Reference<container::XNamed> mn(mt->getMasterPage(), UNO_QUERY);
            if (mn.is()) s.set("master", utf8(mn->getName()));
        }
        s.set("layout", static_cast<int>(p.value<sal_Int16>("Layout", 0)));
        // Defaults where the slide gives no value: master shapes visible, no automatic change, a
        // duration of 0 and an unfixed date marked as fixed.
        s.set("masterShapesVisible", static_cast<bool>(p.value<sal_Bool>("IsBackgroundObjectsVisible", true)));
        s.set("change", static_cast<std::int64_t>(p.value<sal_Int32>("Change", 0)));
        s.set("duration", p.value<double>("HighResDuration", 0));
        s.set("sound", p.text("Sound"));
        s.set("soundOn", static_cast<bool>(p.value<sal_Bool>("SoundOn", false)));
        // What the master's footer, date and number placeholders show on this slide.
        s.set("footerVisible", static_cast<bool>(p.value<sal_Bool>("IsFooterVisible", false)));
        s.set("footerText", p.text("FooterText"));
        s.set("numberVisible", static_cast<bool>(p.value<sal_Bool>("IsPageNumberVisible", false)));
        s.set("dateVisible", static_cast<bool>(p.value<sal_Bool>("IsDateTimeVisible", false)));
        s.set("dateFixed", static_cast<bool>(p.value<sal_Bool>("IsDateTimeFixed", true)));
        s.set("dateText", p.text("DateTimeText"));
        s.set("dateFormat", static_cast<int>(p.value<sal_Int32>("DateTimeFormat", 0)));
        readBackground(page, s);
        ShapeIds ids;
        const Scratch scratch{factory, Reference<drawing::XShapes>(page, UNO_QUERY)};
        readShapes(scratch.page, {}, ids, scratch, s, 0);
        readNotes(page, s);
        // Animations come after the shapes, because effect targets are looked up in the ids that
        // readShapes has just filled.
        readAnimations(page, ids, s);
    }
    // Written only when some group was flattened, so an absent key means that none was.
    if (g_flattenedGroups > 0) deck.set("flattenedGroups", g_flattenedGroups);
    return deck;
}

// Turns a page kind, a page index and a dotted shape path back into an object. "master" selects
// master pages and any other kind selects slides. An empty path returns the page itself, and "3.1"
// returns member 1 of shape 3. Each part must be a plain non-negative decimal number within its
// container's count; a sign, a letter or an empty part fails. On failure it returns null and sets
// error to "no such page" or "no such shape".
Reference<uno::XInterface> findPageObject(const Reference<lang::XComponent>& doc, const std::string& pageKind,
                                          int pageIndex, const std::string& shapePath, std::string& error) {
    Reference<drawing::XDrawPages> pages;
    if (pageKind == "master") {
        Reference<drawing::XMasterPagesSupplier> ms(doc, UNO_QUERY);
        if (ms.is()) pages = ms->getMasterPages();
    } else {
        Reference<drawing::XDrawPagesSupplier> ps(doc, UNO_QUERY);
        if (ps.is()) pages = ps->getDrawPages();
    }
    if (!pages.is() || pageIndex < 0 || pageIndex >= pages->getCount()) {
        error = "no such page";
        return {};
    }
    Reference<uno::XInterface> obj(pages->getByIndex(pageIndex), UNO_QUERY);
    std::size_t at = 0;
    while (at < shapePath.size()) {
        std::size_t dot = shapePath.find('.', at);
        std::string part = shapePath.substr(at, dot == std::string::npos ? std::string::npos : dot - at);
        at = dot == std::string::npos ? shapePath.size() : dot + 1;
        int index = -1;
        auto r = std::from_chars(part.data(), part.data() + part.size(), index);
        // A path step past a shape that holds no members, such as "2.0" on a plain text box, fails
        // here because that shape offers no XShapes.
        Reference<drawing::XShapes> shapes(obj, UNO_QUERY);
        if (r.ec != std::errc() || r.ptr != part.data() + part.size() || !shapes.is() || index < 0 ||
            index >= shapes->getCount()) {
            error = "no such shape";
            return {};
        }
        obj.set(shapes->getByIndex(index), UNO_QUERY);
    }
    return obj;
}

}  // namespace tavelo::office::lo::worker
