#pragma once

#include "korvel/object/Object.h"
#include "korvel/types/String.h"

#include <memory>

namespace korvel::text {

/// Finds installed fonts through fontconfig, the system's font configuration: a face by
/// family and style, and the face that has a character another lacks. A locator is used by
/// one thread at a time.
class FontLocator : public object::Object {
public:
    /// Where a face lives, the file and the face's index among the file's faces, and the
    /// face's own names.
    struct Location {
        /// The font file.
        types::String path;
        /// The face's index in the file.
        int index = 0;
        /// The family name.
        types::String family;
        /// The style name.
        types::String style;
    };

    /// Reads fontconfig's configuration on the first search, which throws
    /// freetype::FreetypeException when it cannot be loaded.
    FontLocator();
    FontLocator(const FontLocator&) = delete;
    FontLocator& operator=(const FontLocator&) = delete;
    ~FontLocator() override;

    /// The installed face of `family` (case and spaces ignored) closest to `style`, which
    /// is a preference: an empty style or one the family lacks gives its nearest face. The
    /// generic families ("sans-serif", "serif", "monospace" and the like) give the face the
    /// configuration chooses for them. Throws freetype::NoMatchException naming the family
    /// when no installed face has it.
    Location locate(const char* family, const char* style);
    /// The face closest to `family` and `style` that has `character`; false when no
    /// installed face has it.
    bool locateFallback(char32_t character, const char* family, const char* style, Location& found);

    types::String getClassName() const override;

private:
    struct State;
    State& loaded();
    std::unique_ptr<State> state;
};

} // namespace korvel::text
