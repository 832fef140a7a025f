/*
 * Builds a font around an empty Alpha8 atlas and creates its attachment lazily, under a lock.
 */
#include "korvel/freetype/Font.h"

namespace korvel::freetype {

Font::Font(const Descriptor& descriptor, graphics::Image::Dimensions atlasSize)
    : descriptor(descriptor), atlas(graphics::Image::Alpha8, atlasSize) {}

Font::Attachment& Font::getAttachment(std::unique_ptr<Attachment> (*make)(const Font&)) const {
    // Held while make runs, so racing first callers share one attachment; make must not call
    // getAttachment on this font, since the mutex is not recursive.
    std::lock_guard<std::mutex> lock(attachmentLock);
    if (!attachment) {
        // Later calls ignore their make; if this one throws, the pointer stays null and the next
        // call tries again.
        attachment = make(*this);
    }
    return *attachment;
}

types::String Font::getName() const {
    return descriptor.getName();
}

types::String Font::getClassName() const {
    return Object::getClassName() + ":Font";
}

} // namespace korvel::freetype
