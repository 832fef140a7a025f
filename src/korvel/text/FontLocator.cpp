/*
 * Finds font files by querying a fontconfig configuration that is loaded at the first search and
 * kept for the locator's lifetime. A search by name takes fontconfig's single best match and then
 * checks it, because fontconfig answers with its nearest face even when the family is not
 * installed. A search by character walks the installed faces in order of preference, a list sorted
 * once for each family and style and then kept. Both build their query with the same helper, so
 * they rank faces by the same substitutions.
 */
#include "korvel/text/FontLocator.h"

#include "korvel/freetype/FreetypeException.h"

#include "BuiltInFontConfiguration.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace korvel::text {

namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// Destroying a set also releases the patterns in it, so a pattern taken from a kept list must not
// be used after the list is gone.
struct FontSetDeleter {
    void operator()(FcFontSet* fonts) const { FcFontSetDestroy(fonts); }
};
using FontList = std::unique_ptr<FcFontSet, FontSetDeleter>;

const FcChar8* bytes(const char* text) {
    return reinterpret_cast<const FcChar8*>(text);
}

// The names fontconfig's own configuration gives faces to rather than any face having.
bool isGeneric(const char* family) {
    // The whole name must match, ignoring case: "Serif" is generic, "DejaVu Serif" is not.
    for (const char* generic : {"sans-serif", "sans", "serif", "monospace", "mono", "cursive",
                                "fantasy", "system-ui", "emoji", "math"}) {
        if (FcStrCmpIgnoreCase(bytes(family), bytes(generic)) == 0) {
            return true;
        }
    }
    return false;
}

// A request as fontconfig matches it, with the configuration's substitutions applied.
Pattern request(FcConfig* config, const char* family, const char* style) {
    Pattern pattern(FcPatternCreate());
    FcPatternAddString(pattern.get(), FC_FAMILY, bytes(family));
    // An empty style is left out, so that it does not count as a style to be matched.
    if (*style != '\0') {
        FcPatternAddString(pattern.get(), FC_STYLE, bytes(style));
    }
    // The configuration's rules come first; the defaults then fill in only what is still unset.
    // fontconfig expects both before a match or a sort.
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    return pattern;
}

// The first value of a property, or "" when there is none. The text belongs to the pattern and
// lives no longer than it does.
const char* stringOf(FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch) {
        return "";
    }
    return reinterpret_cast<const char*>(value);
}

// Family names compare as fontconfig compares them, ignoring case and spaces.
bool sameFamily(const char* a, const char* b) {
    // Folds ASCII letters only; other bytes must be equal.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (;; ++a, ++b) {
        while (*a == ' ') {
            ++a;
        }
        while (*b == ' ') {
            ++b;
        }
        // Compared before the test for the end, so a name that is only the start of the other
        // fails: "DejaVu Sans" equals "dejavusans" but not "DejaVu Sans Mono".
        if (lower(*a) != lower(*b)) {
            return false;
        }
        if (*a == '\0') {
            return true;
        }
    }
}

// A face can list several family names, such as translated ones; a match with one of them is
// enough.
bool hasFamily(FcPattern* pattern, const char* family) {
    FcChar8* value = nullptr;
    for (int n = 0; FcPatternGetString(pattern, FC_FAMILY, n, &value) == FcResultMatch; ++n) {
        if (sameFamily(reinterpret_cast<const char*>(value), family)) {
            return true;
        }
    }
    return false;
}

// The system's configuration, or where it has none, the built-in one; fontconfig's own settings
// FONTCONFIG_FILE and FONTCONFIG_PATH name another in either case.
FcConfig* loadConfiguration() {
    if (builtInFontConfiguration == nullptr || std::getenv("FONTCONFIG_FILE") != nullptr ||
        std::getenv("FONTCONFIG_PATH") != nullptr) {
        return FcInitLoadConfigAndFonts();
    }
    FcConfig* config = FcConfigCreate();
    // The parse names the font directories that the build then scans, so the order matters.
    // Failure of either frees the configuration and returns null, which loaded() turns into an
    // exception.
    if (config != nullptr &&
        (!FcConfigParseAndLoadFromMemory(config, bytes(builtInFontConfiguration), FcTrue) ||
         !FcConfigBuildFonts(config))) {
        FcConfigDestroy(config);
        return nullptr;
    }
    return config;
}

FontLocator::Location locationOf(FcPattern* pattern) {
    FontLocator::Location location;
    location.path = stringOf(pattern, FC_FILE);
    // A pattern without an index means the file's first face.
    if (FcPatternGetInteger(pattern, FC_INDEX, 0, &location.index) != FcResultMatch) {
        location.index = 0;
    }
    location.family = stringOf(pattern, FC_FAMILY);
    location.style = stringOf(pattern, FC_STYLE);
    return location;
}

} // namespace

// The loaded configuration, which this owns and frees, and the sorted lists made from it.
struct FontLocator::State {
    // Installed faces in the order they suit one family and style, sorted once.
    struct Sorted {
        std::string family;
        std::string style;
        FontList fonts;
    };

    explicit State(FcConfig* config) : config(config) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
        // Members are destroyed after this body, so without the explicit clear the lists would
        // outlive the configuration they came from.
        sorted.clear();
        FcConfigDestroy(config);
    }

    // Names are compared exactly here, so "Sans" and "sans" get a list each. Lists are kept until
    // the locator goes; the returned set stays owned by its entry.
    FcFontSet* sortedFor(const char* family, const char* style) {
        for (const Sorted& entry : sorted) {
            if (entry.family == family && entry.style == style) {
                return entry.fonts.get();
            }
        }
        Pattern pattern = request(config, family, style);
        FcResult result = FcResultNoMatch;
        // FcFalse asks for the full list, including faces that add no characters to those before
        // them.
        FontList fonts(FcFontSort(config, pattern.get(), FcFalse, nullptr, &result));
        // An empty set stands in for a failed sort and is kept like any other, so the sort is not
        // repeated.
        if (!fonts) {
            fonts.reset(FcFontSetCreate());
        }
        sorted.push_back({family, style, std::move(fonts)});
        // Stays valid when the vector grows, as only the owning pointer moves.
        return sorted.back().fonts.get();
    }

    FcConfig* config;
    std::vector<Sorted> sorted;
};

FontLocator::FontLocator() = default;

// A configuration of its own, rather than fontconfig's process-wide one, which is never
// released and so stays behind at exit. Loaded on first use: loading reads every font cache,
// and most texts never need a font found.
FontLocator::State& FontLocator::loaded() {
    if (!state) {
        FcConfig* config = loadConfiguration();
        if (config == nullptr) {
            // `state` is still null here, so the next search tries to load again.
            throw freetype::FreetypeException("fontconfig could not load its configuration");
        }
        state = std::make_unique<State>(config);
    }
    return *state;
}

// Defined here because destroying the unique_ptr needs the complete State.
FontLocator::~FontLocator() = default;

FontLocator::Location FontLocator::locate(const char* family, const char* style) {
    State& state = loaded();
    Pattern pattern = request(state.config, family, style);
    FcResult result = FcResultNoMatch;
    Pattern match(FcFontMatch(state.config, pattern.get(), &result));
    // A generic family is let through because its match bears another name: "serif" may yield
    // "DejaVu Serif". Otherwise the match must carry the requested family.
    if (!match || *family == '\0' || (!hasFamily(match.get(), family) && !isGeneric(family))) {
        types::String message = types::String("no installed font of the family \"") + family + "\"";
        if (*style != '\0') {
            message = message + " (style \"" + style + "\")";
        }
        throw freetype::NoMatchException(message.c_str());
    }
    return locationOf(match.get());
}

bool FontLocator::locateFallback(char32_t character, const char* family, const char* style,
                                 Location& found) {
    FcFontSet* fonts = loaded().sortedFor(family, style);
    // The list runs from best to worst, so the first face with the character is the closest.
    // `found` is left as it was when none has it.
    for (int i = 0; i < fonts->nfont; ++i) {
        FcCharSet* characters = nullptr;
        if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &characters) == FcResultMatch &&
            FcCharSetHasChar(characters, character)) {
            found = locationOf(fonts->fonts[i]);
            return true;
        }
    }
    return false;
}

types::String FontLocator::getClassName() const {
    return Object::getClassName() + ":FontLocator";
}

} // namespace korvel::text
