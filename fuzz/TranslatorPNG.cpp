// Feeds arbitrary bytes to TranslatorPNG::read: every input must end in an image or in a
// framework exception, with nothing leaked and no access outside a buffer.

#include "korvel/graphics/TranslatorPNG.h"
#include "korvel/io/InputStream.h"
#include "korvel/object/Exception.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

class BytesStream : public korvel::io::InputStream {
public:
    BytesStream(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

    std::int32_t read(void* buffer, std::int32_t count) override {
        std::size_t n = std::min(std::size_t(count), size - position);
        if (n > 0) {
            std::memcpy(buffer, data + position, n);
        }
        position += n;
        return std::int32_t(n);
    }
    std::int32_t skip(std::int32_t) override { return 0; }
    std::int32_t available() override { return std::int32_t(size - position); }
    bool close() override { return true; }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    BytesStream stream(data, size);
    korvel::graphics::TranslatorPNG translator;
    try {
        korvel::graphics::Image* image = translator.read(&stream, -1);
        // Touch the last byte of the buffer: it must all be there.
        const std::uint8_t* pixels = image->lock();
        std::size_t bytes = std::size_t(image->getRowBytes()) * image->getHeight();
        if (bytes > 0) {
            volatile std::uint8_t last = pixels[bytes - 1];
            (void)last;
        }
        image->unlock();
        image->release();
    } catch (const korvel::object::Exception&) {
    }
    return 0;
}
