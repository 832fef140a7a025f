#pragma once

#include "korvel/object/Object.h"
#include "korvel/object/Ref.h"
#include "korvel/text/Face.h"
#include "korvel/text/FontLocator.h"

#include <cstdint>
#include <vector>

namespace korvel::text {

/// The faces a text is drawn with: a primary face and, in the order they were first needed,
/// the faces found for characters it lacks, each opened once at the primary's size.
class FontSet : public object::Object {
public:
    /// Holds a counted reference to both; without a locator only the primary face is used.
    FontSet(Face* primary, FontLocator* locator);
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;
    ~FontSet() override = default;

    /// The number of faces.
    std::uint32_t getCount() const { return static_cast<std::uint32_t>(faces.size()); }
    /// The face at `index`; 0 is the primary one.
    Face& getFace(std::uint32_t index) const { return *faces[index]; }

    /// The face for a character: the first of the set that has it, else one the locator
    /// finds, added to the set; else the primary, which shows its missing-glyph box.
    std::uint32_t faceFor(char32_t character);

    types::String getClassName() const override;

private:
    bool isMissing(char32_t character) const;
    std::uint32_t addFallback(char32_t character);

    std::vector<object::Ref<Face>> faces;
    object::Ref<FontLocator> locator;
    // Characters no installed face has, sorted, so they are looked for once.
    std::vector<char32_t> missing;
};

} // namespace korvel::text
