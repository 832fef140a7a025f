/*
 * Finds a font's map by the font's pointer and creates it on a miss, holding one reference to each
 * map.
 */
#include "korvel/gui3d/FontCache.h"

#include "korvel/gui3d/FontMap.h"

namespace korvel::gui3d {

FontCache::~FontCache() {
    clear();
}

types::String FontCache::getClassName() const {
    return Object::getClassName() + ":FontCache";
}

FontMap* FontCache::get(freetype::Font* font) {
    auto found = maps.find(font);
    if (found != maps.end()) {
        return found->value;
    }
    FontMap* map = FontMap::create(font);
    maps.insert(font, map);
    return map;
}

void FontCache::clear() {
    for (auto& entry : maps) {
        // This drops the cache's own reference; a map acquired elsewhere lives on.
        entry.value->release();
    }
    maps.clear();
}

} // namespace korvel::gui3d
