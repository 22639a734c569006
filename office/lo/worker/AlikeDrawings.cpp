#include "AlikeDrawings.h"

#include <com/sun/star/awt/Rectangle.hpp>
#include <com/sun/star/awt/XBitmap.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/text/TextColumn.hpp>
#include <com/sun/star/text/XTextColumns.hpp>
#include <com/sun/star/beans/Property.hpp>
#include <com/sun/star/drawing/HomogenMatrix3.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/drawing/XShapes.hpp>
#include <com/sun/star/graphic/GraphicType.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/text/XTextRange.hpp>

#include <algorithm>
#include <cstring>
#include <functional>
#include <span>
#include <string_view>

namespace tavelo::office::lo::worker {

using namespace css;
using css::uno::Reference;
using css::uno::UNO_QUERY;

namespace {

// Pictures upright and unsheared: their drawing is the picture scaled into the shape's rectangle,
// which is the same wherever the rectangle stands. Any other drawing (a curve, a turned picture)
// is made from its place on the page, and its edges fall on the pixels a little differently from
// place to place: it is drawn alike only at the same place (a shape repeated on several slides).
bool DrawnAlikeAnywhere(const OUString& kind, const Reference<beans::XPropertySet>& set) {
    if (kind != "com.sun.star.drawing.GraphicObjectShape" && kind != "com.sun.star.presentation.GraphicObjectShape")
        return false;
    drawing::HomogenMatrix3 m;
    return (set->getPropertyValue("Transformation") >>= m) && m.Line1.Column2 == 0 && m.Line2.Column1 == 0;
}

// Scenes, embedded objects, tables and media draw what their properties do not hold; a group
// draws its members.
bool DrawnFromProperties(const OUString& kind) {
    static const char* const kOthers[] = {"OLE2Shape", "TableShape", "MediaShape", "Shape3DSceneObject",
                                          "PluginShape", "AppletShape", "FrameShape", "ChartShape", "CalcShape"};
    return std::none_of(std::begin(kOthers), std::end(kOthers), [&](const char* k) {
        return kind.endsWithAsciiL(k, static_cast<sal_Int32>(std::strlen(k)));
    });
}

// Properties that do not change how the shape is drawn: its name, its place in the page's orders,
// its animation, what a click on it does, and what the office keeps only to write the file back.
// Each is either handed out anew on every read or differs between copies of one drawing.
// The names of a fill's or line's gradient, hatch, picture, dash and arrowheads label values read
// beside them; the office looks each up in its translations, and with the link sign an editing
// view shows (a picture made on every read) they took longer to read than most shapes take to draw.
bool NotDrawn(const OUString& name) {
    static const char* const kNames[] = {
        "Name", "UINameSingular", "UINamePlural", "LinkDisplayName", "ZOrder", "NavigationOrder",
        "PresentationOrder", "Effect", "Speed", "ImageMap", "UserDefinedAttributes", "ParaUserDefinedAttributes",
        "TextUserDefinedAttributes", "TextEffect", "DimColor", "DimHide", "DimPrevious", "Sound", "SoundOn",
        "PlayFull", "OnClick", "Bookmark", "Verb",
        "InteropGrabBag", "Description", "Title", "LinkDisplayBitmap",
        "FillBitmapName", "FillGradientName", "FillHatchName", "FillTransparenceGradientName", "LineDashName",
        "LineStartName", "LineEndName",
        // the picture's file as a stream, and the picture again under an old name, as a fill, as a
        // metafile and as a bitmap: the picture itself is compared by its pixels
        "GraphicStream", "MetaFile", "Bitmap", "GraphicURL", "GraphicObjectFillBitmap",
    };
    return std::any_of(std::begin(kNames), std::end(kNames), [&](const char* k) { return name.equalsAscii(k); });
}

// Two digests of the same bytes, of different kinds: bytes that both tell alike are the same bytes.
std::uint64_t WordDigest(const uno::Sequence<sal_Int8>& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.getConstArray());
    const std::size_t n = static_cast<std::size_t>(bytes.getLength());
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
    return h;
}

std::size_t StdDigest(const uno::Sequence<sal_Int8>& bytes) {
    return std::hash<std::string_view>()(
        std::string_view(reinterpret_cast<const char*>(bytes.getConstArray()), static_cast<std::size_t>(bytes.getLength())));
}

// A picture in a property is handed out anew on every read: it stands for its pixels and their
// mask. Nothing for a picture drawn from a description (its pixels depend on the size it is drawn
// at) or one that moves.
std::optional<uno::Any> PixelsOf(const Reference<uno::XInterface>& object) {
    Reference<awt::XBitmap> bitmap(object, UNO_QUERY);
    Props p(object);
    sal_Int8 type = graphic::GraphicType::PIXEL;
    bool animated = false;
    p.get("GraphicType", type);
    p.get("Animated", animated);
    if (type == graphic::GraphicType::EMPTY) return uno::Any(OUString("picture: none"));
    if (type != graphic::GraphicType::PIXEL || animated || !bitmap.is()) return std::nullopt;
    const uno::Sequence<sal_Int8> pixels = bitmap->getDIB();
    const uno::Sequence<sal_Int8> mask = bitmap->getMaskDIB();
    if (!pixels.hasElements()) return std::nullopt;
    const std::string digest = "picture: " + std::to_string(pixels.getLength()) + ' ' +
                               std::to_string(WordDigest(pixels)) + ' ' + std::to_string(StdDigest(pixels)) + ' ' +
                               std::to_string(mask.getLength()) + ' ' + std::to_string(WordDigest(mask)) + ' ' +
                               std::to_string(StdDigest(mask));
    return uno::Any(ustr(digest));
}

bool IsPicture(const Reference<uno::XInterface>& object) {
    return Reference<graphic::XGraphic>(object, UNO_QUERY).is() || Reference<awt::XBitmap>(object, UNO_QUERY).is();
}

// A value as it can be compared: objects handed out anew on every read stand for what they hold
// (a picture for its pixels, numbering rules for their levels, text columns for their widths and
// settings); nothing when what they hold cannot be told.
std::optional<uno::Any> Comparable(const uno::Any& value, int depth = 0) {
    if (depth > 4) return std::nullopt;
    if (value.getValueTypeClass() == uno::TypeClass_INTERFACE) {
        Reference<uno::XInterface> object(value, UNO_QUERY);
        if (!object.is()) return value;
        if (IsPicture(object)) return PixelsOf(object);
        if (Reference<text::XTextColumns> columns{object, UNO_QUERY}; columns.is()) {
            std::vector<uno::Any> held{uno::Any(columns->getReferenceValue()), uno::Any(columns->getColumns())};
            if (Reference<beans::XPropertySet> set{object, UNO_QUERY}; set.is())
                for (const beans::Property& property : set->getPropertySetInfo()->getProperties()) {
                    auto v = Comparable(set->getPropertyValue(property.Name), depth + 1);
                    if (!v) return std::nullopt;
                    held.push_back(uno::Any(property.Name));
                    held.push_back(std::move(*v));
                }
            return uno::Any(uno::Sequence<uno::Any>(held.data(), static_cast<sal_Int32>(held.size())));
        }
        if (Reference<container::XIndexAccess> list{object, UNO_QUERY}; list.is()) {
            std::vector<uno::Any> held;
            for (sal_Int32 i = 0; i < list->getCount(); ++i) {
                auto v = Comparable(list->getByIndex(i), depth + 1);
                if (!v) return std::nullopt;
                held.push_back(std::move(*v));
            }
            return uno::Any(uno::Sequence<uno::Any>(held.data(), static_cast<sal_Int32>(held.size())));
        }
        return value;
    }
    uno::Sequence<beans::PropertyValue> values;
    if (value.getValueType() == cppu::UnoType<uno::Sequence<beans::PropertyValue>>::get() && (value >>= values)) {
        for (beans::PropertyValue& v : values.getArray() ? std::span(values.getArray(), static_cast<std::size_t>(values.getLength())) : std::span<beans::PropertyValue>()) {
            auto held = Comparable(v.Value, depth + 1);
            if (!held) return std::nullopt;
            v.Value = std::move(*held);
        }
        return uno::Any(values);
    }
    return value;
}

// A shape filled with the slide's background draws that page's background.
bool FilledWithPage(const Reference<beans::XPropertySet>& set) {
    bool pageFill = false;
    return set->getPropertySetInfo()->hasPropertyByName("FillUseSlideBackground") &&
           (set->getPropertyValue("FillUseSlideBackground") >>= pageFill) && pageFill;
}

}  // namespace

std::optional<ShapeLook> LookOf(const Reference<uno::XInterface>& object, const std::string& options, bool textDrawn) {
    try {
        Reference<drawing::XShape> shape(object, UNO_QUERY);
        Reference<beans::XPropertySet> set(object, UNO_QUERY);
        if (!shape.is() || !set.is()) return std::nullopt;
        const OUString kind = shape->getShapeType();
        if (!DrawnFromProperties(kind) || FilledWithPage(set)) return std::nullopt;
        ShapeLook look;
        look.placed = !DrawnAlikeAnywhere(kind, set);
        look.withText = textDrawn;
        const awt::Size size = shape->getSize();
        look.kind = utf8(kind) + ' ' + std::to_string(size.Width) + 'x' + std::to_string(size.Height) + ' ' + options;
        if (look.placed) {
            const awt::Point at = shape->getPosition();
            look.kind += " at " + std::to_string(at.X) + ',' + std::to_string(at.Y);
        }
        look.shape = object;
        return look;
    } catch (const uno::Exception&) {
        return std::nullopt;
    }
}

namespace {

// Every property of a shape, paragraph or run as it is compared; false when one cannot be. Where a
// shape stands is left out unless it is placed.
bool ReadProperties(const Reference<beans::XPropertySet>& set, bool placed, std::vector<LookValue>& values) {
    for (const beans::Property& property : set->getPropertySetInfo()->getProperties()) {
        if (NotDrawn(property.Name)) continue;
        LookValue entry;
        entry.name = property.Name;
        try {
            entry.value = set->getPropertyValue(property.Name);
        } catch (const uno::Exception&) {
            // unreadable in every shape of its kind: the property tells them apart no more than
            // it tells the office how to draw them
        }
        // Where the shape stands: the matrix's move and the rectangles' corners.
        if (!placed && property.Name == "Transformation") {
            drawing::HomogenMatrix3 m;
            if (entry.value >>= m) {
                m.Line1.Column3 = m.Line2.Column3 = 0;
                entry.value <<= m;
            }
        } else if (!placed && (property.Name == "BoundRect" || property.Name == "FrameRect")) {
            awt::Rectangle r;
            if (entry.value >>= r) {
                r.X = r.Y = 0;
                entry.value <<= r;
            }
        }
        if (entry.value.getValueTypeClass() == uno::TypeClass_INTERFACE) {
            Reference<uno::XInterface> held(entry.value, UNO_QUERY);
            if (held.is() && IsPicture(held)) {
                entry.isPicture = true;
                entry.picture = held;
                entry.value.clear();
                values.push_back(std::move(entry));
                continue;
            }
        }
        std::optional<uno::Any> comparable = Comparable(entry.value);
        if (!comparable) return false;
        entry.value = std::move(*comparable);
        values.push_back(std::move(entry));
    }
    return true;
}

// The text as it is drawn: every paragraph's and every run's properties and characters. Nothing
// when a run is a field, which shows what its page makes of it (a slide number).
bool ReadText(const Reference<uno::XInterface>& object, std::vector<LookValue>& values) {
    Reference<container::XEnumerationAccess> text(object, UNO_QUERY);
    if (!text.is()) return false;
    Reference<container::XEnumeration> paragraphs = text->createEnumeration();
    while (paragraphs.is() && paragraphs->hasMoreElements()) {
        Reference<beans::XPropertySet> paragraph(paragraphs->nextElement(), UNO_QUERY);
        Reference<container::XEnumerationAccess> runs(paragraph, UNO_QUERY);
        if (!paragraph.is() || !runs.is()) return false;
        LookValue mark;
        mark.name = "paragraph";
        values.push_back(std::move(mark));
        if (!ReadProperties(paragraph, true, values)) return false;
        Reference<container::XEnumeration> each = runs->createEnumeration();
        while (each.is() && each->hasMoreElements()) {
            Reference<beans::XPropertySet> run(each->nextElement(), UNO_QUERY);
            Reference<text::XTextRange> range(run, UNO_QUERY);
            if (!run.is() || !range.is()) return false;
            OUString type;
            run->getPropertyValue("TextPortionType") >>= type;
            if (type != "Text") return false;
            LookValue characters;
            characters.name = "run";
            characters.value <<= range->getString();
            values.push_back(std::move(characters));
            if (!ReadProperties(run, true, values)) return false;
        }
    }
    return true;
}

// Every property of the shape as it is compared, its text too where it is drawn, or nothing when
// one cannot be.
std::optional<std::vector<LookValue>> ReadValues(const Reference<uno::XInterface>& object, bool placed, bool withText,
                                                 int depth = 0) {
    try {
        Reference<beans::XPropertySet> set(object, UNO_QUERY);
        if (!set.is() || depth > 32) return std::nullopt;
        std::vector<LookValue> values;
        if (!ReadProperties(set, placed, values)) return std::nullopt;
        Reference<text::XTextRange> text(object, UNO_QUERY);
        if (withText && text.is() && !text->getString().isEmpty() && !ReadText(object, values)) return std::nullopt;
        // A group's members, each at its place, with the text each draws.
        Reference<drawing::XShapes> members(object, UNO_QUERY);
        for (sal_Int32 i = 0; members.is() && i < members->getCount(); ++i) {
            Reference<drawing::XShape> member(members->getByIndex(i), UNO_QUERY);
            Reference<beans::XPropertySet> memberSet(member, UNO_QUERY);
            if (!member.is() || !memberSet.is() || !DrawnFromProperties(member->getShapeType()) ||
                FilledWithPage(memberSet))
                return std::nullopt;
            LookValue mark;
            mark.name = "member";
            mark.value <<= member->getShapeType();
            values.push_back(std::move(mark));
            auto inner = ReadValues(member, true, withText, depth + 1);
            if (!inner) return std::nullopt;
            for (LookValue& v : *inner) values.push_back(std::move(v));
        }
        return values;
    } catch (const uno::Exception&) {
        return std::nullopt;
    }
}

bool ReadLook(ShapeLook& look) {
    if (!look.read) {
        look.read = true;
        look.values = ReadValues(look.shape, look.placed, look.withText);
        look.shape.clear();
    }
    return look.values.has_value();
}

// A picture's digest, read now if it was not; false when its pixels cannot be told.
bool ReadPixels(LookValue& entry) {
    if (!entry.read) {
        entry.read = true;
        try {
            std::optional<uno::Any> pixels = PixelsOf(entry.picture);
            if (pixels) entry.value = std::move(*pixels);
        } catch (const uno::Exception&) {
        }
        entry.picture.clear();
    }
    return entry.value.hasValue();
}

bool Alike(std::vector<LookValue>& a, std::vector<LookValue>& b) {
    if (a.size() != b.size()) return false;
    // everything but the pictures first
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || a[i].isPicture != b[i].isPicture) return false;
        if (!a[i].isPicture && a[i].value != b[i].value) return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].isPicture && (!ReadPixels(a[i]) || !ReadPixels(b[i]) || a[i].value != b[i].value)) return false;
    return true;
}

}  // namespace

std::int64_t AlikeDrawings::Find(ShapeLook& look) {
    auto bucket = drawings_.find(look.kind);
    if (bucket == drawings_.end()) return -1;
    for (Drawing& drawing : bucket->second)
        if (ReadLook(look) && ReadLook(drawing.look) && Alike(*drawing.look.values, *look.values)) return drawing.number;
    return -1;
}

std::int64_t AlikeDrawings::Remember(ShapeLook look) {
    const std::int64_t number = next_++;
    std::string kind = look.kind;
    drawings_[std::move(kind)].push_back({std::move(look), number});
    return number;
}

void AlikeDrawings::Clear() { drawings_.clear(); }

}  // namespace tavelo::office::lo::worker
