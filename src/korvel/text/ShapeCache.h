#pragma once

#include "korvel/object/Object.h"
#include "korvel/object/Ref.h"
#include "korvel/text/ShapedLine.h"
#include "korvel/text/Shaper.h"
#include "korvel/types/Utf8Reader.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace korvel::text {

/// Shaped lines of the texts last asked for, so that text drawn again unchanged, as in a
/// steady frame, is neither shaped again nor allocates anything. When full, a new text takes
/// the place and the storage of the one asked for least recently. Used by one thread.
class ShapeCache : public object::Object {
public:
    /// Holds a counted reference to the shaper; `capacity` is at least 1.
    explicit ShapeCache(Shaper* shaper, std::size_t capacity = 512);
    ShapeCache(const ShapeCache&) = delete;
    ShapeCache& operator=(const ShapeCache&) = delete;
    ~ShapeCache() override = default;

    /// The line of `text`, shaped on its first request. The reference is good until the
    /// next request for a text the cache does not hold.
    const ShapedLine& get(std::string_view text,
                          types::TextEncoding encoding = types::TextEncoding::Utf8,
                          Direction direction = Direction::Auto);

    /// The shaper.
    Shaper& getShaper() const { return *shaper; }
    /// The number of lines kept.
    std::size_t getCount() const { return entries.size(); }
    /// How many lines it has shaped.
    std::uint64_t getShapedCount() const { return shapedCount; }

    types::String getClassName() const override;

private:
    template <typename Text>
    struct BasicKey {
        Text text;
        types::TextEncoding encoding;
        Direction direction;
    };
    using Key = BasicKey<std::string>;
    using Lookup = BasicKey<std::string_view>;

    // Looks a key up by a view of its text, so asking allocates no key.
    struct Hash {
        using is_transparent = void;
        template <typename Text>
        std::size_t operator()(const BasicKey<Text>& key) const {
            return std::hash<std::string_view>()(key.text) * 31 +
                   static_cast<std::size_t>(key.encoding) * 3 +
                   static_cast<std::size_t>(key.direction);
        }
    };
    struct Equal {
        using is_transparent = void;
        template <typename A, typename B>
        bool operator()(const BasicKey<A>& a, const BasicKey<B>& b) const {
            return std::string_view(a.text) == std::string_view(b.text) &&
                   a.encoding == b.encoding && a.direction == b.direction;
        }
    };
    struct Entry {
        ShapedLine line;
        std::uint64_t lastUse = 0;
    };

    object::Ref<Shaper> shaper;
    std::size_t capacity;
    std::unordered_map<Key, Entry, Hash, Equal> entries;
    std::uint64_t clock = 0;
    std::uint64_t shapedCount = 0;
};

} // namespace korvel::text
