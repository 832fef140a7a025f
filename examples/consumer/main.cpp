#include "korvel/Version.h"
#include "korvel/freetype/FontFactory.h"
#include "korvel/graphics/TranslatorPNG.h"
#include "korvel/types/String.h"

#include <cstdio>

// Links the framework's libraries with what they use (libpng, FreeType, the platform layer)
// and runs a little of each.
int main() {
    const korvel::types::String text("installed");
    const korvel::types::String className = text.getClassName();
    if (!(className == "Object:String")) {
        std::fprintf(stderr, "unexpected class name of a String: %s\n", className.c_str());
        return 1;
    }
    korvel::graphics::TranslatorPNG translator;
    korvel::freetype::FontFactory fonts;
    std::printf("Korvel %s: %s, %d font files here\n", korvel::versionText,
                translator.getClassName().c_str(), static_cast<int>(fonts.getFonts().count()));
    return 0;
}
