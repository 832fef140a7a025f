/*
 * Keeps shaped lines by text, encoding and direction, and drops the least recently used when full.
 * Each request advances a counter and stamps its entry with it, so the smallest stamp marks the
 * oldest; finding it scans all entries, but only on a miss in a full cache.
 */
#include "korvel/text/ShapeCache.h"

#include <algorithm>
#include <utility>

namespace korvel::text {

ShapeCache::ShapeCache(Shaper* shaper, std::size_t capacity)
    : shaper(object::Ref<Shaper>::share(shaper)), capacity(std::max<std::size_t>(capacity, 1)) {
    entries.reserve(this->capacity);
}

const ShapedLine& ShapeCache::get(std::string_view text, types::TextEncoding encoding,
                                  Direction direction) {
    ++clock;
    if (auto found = entries.find(Lookup{text, encoding, direction}); found != entries.end()) {
        found->second.lastUse = clock;
        return found->second.line;
    }
    auto place = entries.end();
    if (entries.size() >= capacity) {
        auto oldest = std::min_element(entries.begin(), entries.end(), [](auto& a, auto& b) {
            return a.second.lastUse < b.second.lastUse;
        });
        // A key may change only while its node is out of the map. Reusing the node keeps its
        // string and line storage.
        auto node = entries.extract(oldest);
        node.key().text.assign(text);
        node.key().encoding = encoding;
        node.key().direction = direction;
        place = entries.insert(std::move(node)).position;
    } else {
        place = entries.emplace(Key{std::string(text), encoding, direction}, Entry{}).first;
    }
    Entry& entry = place->second;
    entry.lastUse = clock;
    try {
        shaper->shape(text, encoding, direction, entry.line);
    } catch (...) {
        // Otherwise the key would stay paired with an unfinished line or the evicted text's.
        entries.erase(place);
        throw;
    }
    ++shapedCount;
    return entry.line;
}

types::String ShapeCache::getClassName() const {
    return Object::getClassName() + ":ShapeCache";
}

} // namespace korvel::text
