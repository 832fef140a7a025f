/*
 * Chooses a face for each character and opens further faces as the text needs them. A lookup tries
 * the faces held, then the characters already given up on, and only then the locator. That last
 * step either appends a face or records the character as missing, so a later lookup need not
 * search again. Faces are only ever appended, which keeps indexes handed out earlier valid.
 */
#include "korvel/text/FontSet.h"

#include "korvel/freetype/FreetypeException.h"

#include <algorithm>

namespace korvel::text {

FontSet::FontSet(Face* primary, FontLocator* locator)
    : locator(object::Ref<FontLocator>::share(locator)) {
    faces.push_back(object::Ref<Face>::share(primary));
}

std::uint32_t FontSet::faceFor(char32_t character) {
    for (std::uint32_t i = 0; i < faces.size(); ++i) {
        if (faces[i]->hasGlyph(character)) {
            return i;
        }
    }
    if (!locator || isMissing(character)) {
        return 0;
    }
    return addFallback(character);
}

bool FontSet::isMissing(char32_t character) const {
    return std::binary_search(missing.begin(), missing.end(), character);
}

std::uint32_t FontSet::addFallback(char32_t character) {
    const Face& primary = *faces[0];
    FontLocator::Location found;
    // Outside the try below: a configuration that cannot load reaches the caller, and the
    // character is not recorded as missing.
    if (locator->locateFallback(character, primary.getFamily().c_str(), primary.getStyle().c_str(),
                                found)) {
        // A face the set holds already, or one that will not open, is of no help: what the
        // configuration says a file has and what FreeType finds in it can differ.
        const bool held =
            std::any_of(faces.begin(), faces.end(), [&](const object::Ref<Face>& face) {
                return face->getPath() == found.path && face->getIndex() == found.index;
            });
        if (!held) {
            try {
                auto face = object::Ref<Face>::adopt(
                    new Face(found.path.c_str(), found.index, primary.getPixelSize()));
                if (face->hasGlyph(character)) {
                    faces.push_back(std::move(face));
                    return static_cast<std::uint32_t>(faces.size() - 1);
                }
            } catch (const freetype::FreetypeException&) {
            }
        }
    }
    // Reached when no usable face came of the search; inserting at the upper bound keeps the order
    // isMissing() relies on.
    missing.insert(std::upper_bound(missing.begin(), missing.end(), character), character);
    return 0;
}

types::String FontSet::getClassName() const {
    return Object::getClassName() + ":FontSet";
}

} // namespace korvel::text
