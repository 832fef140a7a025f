#pragma once

#include "korvel/graphics/Image.h"
#include "korvel/io/Translator.h"

struct png_struct_def;
struct png_info_def;

namespace korvel::graphics {

/// Decodes PNG images through libpng into Rgba32, Rgb24, Indexed8, Alpha8 or GreyAlpha16
/// images. One translator decodes one image; a second read starts libpng afresh.
class TranslatorPNG : public io::Translator<Image> {
public:
    TranslatorPNG();
    TranslatorPNG(const TranslatorPNG&) = delete;
    TranslatorPNG& operator=(const TranslatorPNG&) = delete;
    ~TranslatorPNG() override;

    /// Throws TranslatorFormatException for anything that is not a whole, valid PNG image,
    /// TranslatorMemoryException when the image does not fit in memory, each with a message
    /// that says what is wrong, and passes on what the stream itself throws. `index` is
    /// ignored.
    Image* read(io::InputStream* stream, int index) override;
    /// Writing PNG is not supported.
    bool write(Image* image, io::OutputStream* destination) override;
    bool canRead(io::File* file) override;

    types::String getClassName() const override {
        return Translator::getClassName() + ":TranslatorPNG";
    }

private:
    void createStructures();
    void destroyStructures();

    png_struct_def* png = nullptr;
    png_info_def* info = nullptr;
    bool used = false;
};

} // namespace korvel::graphics
