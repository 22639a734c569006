// Reads a loaded presentation into one message: page size, masters, slides, shapes, text, notes,
// the main animation sequence and media. Values stay in the office's own units and codes; the
// backend in the parent process maps them.
#pragma once

#include "../WireNode.h"

#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/Reference.hxx>

#include <string>

namespace tavelo::office::lo::worker {

WireNode readDeck(const ::com::sun::star::uno::Reference<::com::sun::star::lang::XComponent>& doc);

// Whether a shape's text holds the slide-number field (which shows the number of the slide that a
// master is drawn for).
bool holdsSlideNumberField(const ::com::sun::star::uno::Reference<::com::sun::star::uno::XInterface>& shape);

// Finds a page ("slide" or "master", 0-based) and, when shapePath is not empty, a shape on it by
// its path of 0-based indexes joined by "." (group members below their group).
::com::sun::star::uno::Reference<::com::sun::star::uno::XInterface> findPageObject(
    const ::com::sun::star::uno::Reference<::com::sun::star::lang::XComponent>& doc, const std::string& pageKind,
    int pageIndex, const std::string& shapePath, std::string& error);

}  // namespace tavelo::office::lo::worker
