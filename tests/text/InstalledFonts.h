#pragma once

#include "korvel/freetype/FreetypeException.h"
#include "korvel/object/Ref.h"
#include "korvel/text/Face.h"
#include "korvel/text/FontLocator.h"
#include "korvel/text/FontSet.h"
#include "korvel/text/ShapedLine.h"
#include "korvel/text/Shaper.h"

#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace korvel::text::testing {

using object::Ref;

// Skips the running test for want of the font `family`, which the Debian package `package`
// installs, or fails it under CI.
inline void fontMissing(const char* family, const char* package,
                        const freetype::FreetypeException& error) {
    if (korvel::testing::runningInCi()) {
        FAIL() << "font \"" << family << "\" missing (Debian package " << package
               << "): " << error.toString().c_str();
    } else {
        GTEST_SKIP() << "font \"" << family << "\" missing; install the Debian package " << package;
    }
}

// A fixture for tests of Debian's installed fonts, found through fontconfig: a font that is
// not installed skips the test, or fails it under CI.
class InstalledFontsTest : public ::testing::Test {
protected:
    // The face of `family`, or nothing once the test has been skipped or failed; `package`
    // is the Debian package that installs it. Called from SetUp, a missing font stops the
    // test before its body.
    Ref<Face> open(const char* family, const char* package, float size = 32.0f) {
        try {
            FontLocator::Location found = locator->locate(family, "");
            return Ref<Face>::adopt(new Face(found.path.c_str(), found.index, size));
        } catch (const freetype::FreetypeException& error) {
            fontMissing(family, package, error);
            return {};
        }
    }

    // A shaper over `face` and the fallback faces the locator finds for it.
    Ref<Shaper> shaperFor(Face& face) {
        auto fonts = Ref<FontSet>::adopt(new FontSet(&face, locator.get()));
        return Ref<Shaper>::adopt(new Shaper(fonts.get()));
    }

    static ShapedLine shape(Shaper& shaper, std::string_view text,
                            Direction direction = Direction::Auto,
                            types::TextEncoding encoding = types::TextEncoding::Utf8) {
        ShapedLine line;
        shaper.shape(text, encoding, direction, line);
        return line;
    }

    Ref<FontLocator> locator = Ref<FontLocator>::adopt(new FontLocator());
};

inline constexpr const char* dejavu = "fonts-dejavu-core";
inline constexpr const char* dejavuExtra = "fonts-dejavu-extra";
inline constexpr const char* notoCjk = "fonts-noto-cjk";

} // namespace korvel::text::testing
