#pragma once

#include "korvel/container/Map.h"
#include "korvel/object/Object.h"

#include <cstdint>

namespace korvel::freetype {
class Font;
} // namespace korvel::freetype

namespace korvel::gui3d {

class FontMap;

/// One font map per font object, made on first request and kept until the cache is cleared.
class FontCache : public object::Object {
public:
    FontCache() = default;
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;
    ~FontCache() override;

    types::String getClassName() const override;

    /// The map of `font`; the cache keeps it, so a caller that holds on to it acquires it.
    /// Throws the texture's exceptions, leaving the cache as it was, when the map cannot be
    /// made.
    FontMap* get(freetype::Font* font);
    /// Releases every map.
    void clear();

    /// The number of font maps.
    std::int32_t count() const { return maps.count(); }

private:
    container::Map<const freetype::Font*, FontMap*> maps;
};

} // namespace korvel::gui3d
