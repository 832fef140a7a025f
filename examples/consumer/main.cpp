/*
 * Checks the class name of a String, then makes a PNG translator, a font factory and a font
 * locator and prints one line about them; a wrong name ends it early with exit code 1.
 */
#include "korvel/Version.h"
#include "korvel/freetype/FontFactory.h"
#include "korvel/graphics/TranslatorPNG.h"
#include "korvel/text/FontLocator.h"
#include "korvel/types/String.h"

#include <cstdio>

// Links the framework's libraries with what they use (libpng, FreeType, fontconfig, the
// platform layer) and runs a little of each.
int main() {
    const korvel::types::String text("installed");
    const korvel::types::String className = text.getClassName();
    if (!(className == "Object:String")) {
        std::fprintf(stderr, "unexpected class name of a String: %s\n", className.c_str());
        return 1;
    }
    korvel::graphics::TranslatorPNG translator;
    korvel::freetype::FontFactory fonts;
    korvel::text::FontLocator locator;
    korvel::text::FontLocator::Location latin;
    // `latin` is read below only when this succeeds; a machine without a matching face still ends
    // with 0.
    const bool found = locator.locateFallback(U'A', "sans-serif", "", latin);
    std::printf("Korvel %s: %s, %d font files here, Latin from %s\n", korvel::versionText,
                translator.getClassName().c_str(), static_cast<int>(fonts.getFonts().count()),
                found ? latin.family.c_str() : "no installed face");
    return 0;
}
