// Pictures the office draws alike: a logo repeated on every slide, a group's picture copied from
// slide to slide, a shape repeated at the same place on several slides. One drawing answers for
// every shape that looks the same (a picture: wherever it stands).
#pragma once

#include "UnoRead.h"

#include <com/sun/star/uno/XInterface.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tavelo::office::lo::worker {

// One property of a shape as it is compared.
struct LookValue {
    OUString name;
    css::uno::Any value;
    // A picture, compared by its pixels: read only when everything else is alike, as reading them
    // costs about what a drawing does. Its digest goes into value once read.
    bool isPicture = false;
    css::uno::Reference<css::uno::XInterface> picture;
    bool read = false;
};

// What a shape's picture is made of: its kind, size and the options of the picture, and every
// property the office keeps for it, its place on the page aside. The properties are read only
// when a drawing of the same kind and size is there to compare with.
struct ShapeLook {
    std::string kind;
    css::uno::Reference<css::uno::XInterface> shape;
    bool placed = false;    // alike only at the same place: its place is part of its look
    bool withText = false;  // its text is drawn: the text (its members' too) is part of its look
    std::optional<std::vector<LookValue>> values;  // empty: not read yet, or unreadable when read
    bool read = false;
};

// The look of a shape drawn from its properties: anywhere for an upright picture, at its own place
// for any other (a group with its members); with its text where the text is drawn (none for a text
// with fields). Nothing for an embedded object, a table or a movie. options: what else the picture
// is asked with (size, format, parts left out).
std::optional<ShapeLook> LookOf(const css::uno::Reference<css::uno::XInterface>& shape, const std::string& options,
                                bool textDrawn);

class AlikeDrawings {
public:
    // The number of a drawing made before of a shape with the same look, or -1.
    std::int64_t Find(ShapeLook& look);
    // Remembers a drawing of a shape with this look; its number.
    std::int64_t Remember(ShapeLook look);
    // Before the document goes: the values hold references into it.
    void Clear();

private:
    struct Drawing {
        ShapeLook look;
        std::int64_t number;
    };
    std::map<std::string, std::vector<Drawing>> drawings_;
    std::int64_t next_ = 0;
};

}  // namespace tavelo::office::lo::worker
