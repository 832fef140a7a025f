#pragma once

#include "korvel/graphics/Geometry.h"
#include "korvel/gui3d/Color.h"
#include "korvel/gui3d/FontCache.h"
#include "korvel/gui3d/Recorder.h"
#include "korvel/object/Object.h"
#include "korvel/types/Utf8Reader.h"

#include <cstdint>
#include <vector>

namespace korvel::graphics3d {
class Context;
class FrameBuffer;
class MatrixStack;
class Texture2D;
} // namespace korvel::graphics3d

namespace korvel::gui3d {

class FontMap;

/// The drawing state of one 3D GUI: a 2D pass over the rendering context's frame buffer in
/// which fills, outlines, images and text are drawn in immediate mode. Consecutive
/// primitives of one kind share one glBegin/glEnd batch; every change of kind ends it.
/// While a view that draws only through the context is recorded, its primitives are kept
/// instead, with its transform applied, and drawn merged with those of other views at the
/// next submit().
class Context : public object::Object {
public:
    /// What the open batch draws: nothing, quads, lines, an image or text.
    enum Batch : std::int32_t {
        BatchNone = 0,
        BatchQuads = 1,
        BatchLines = 2,
        BatchImage = 5,
        BatchText = 6,
    };

    /// A context drawing into the given rendering context.
    explicit Context(graphics3d::Context* renderingContext);
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    ~Context() override;

    types::String getClassName() const override;

    /// A pixel-exact projection with (0, 0) at the top left and y growing downwards, and the
    /// state of a flat 2D overlay; end() brings back both matrices.
    void begin();
    /// Draws and closes the open batch.
    void end();
    /// Ends the open batch.
    void flush();

    /// Records what is drawn until endRecordedView(), in view coordinates that `transform`
    /// maps to the Root's. Fills and outlines then take the colour of setColor().
    void beginRecordedView(const graphics::Transform<float>& transform);
    /// Ends the drawing of one recorded view.
    void endRecordedView();
    /// Ends the open batch and draws what has been recorded, leaving the model-view matrix at
    /// identity when there was anything.
    void submit();

    /// What is drawn from here on shows only inside `area`, in the Root's coordinates, and
    /// inside the clip in force before, which popClip() brings back. Recorded views keep the
    /// clip they were drawn under.
    void pushClip(const graphics::Rect& area);
    /// Brings back the clip in force before the last pushClip().
    void popClip();

    /// What the next batch of its kind uses. A change ends an open batch of that kind, so it
    /// takes effect at once. Drawing an image without an image or text without a font map
    /// draws nothing.
    void setImage(graphics3d::Texture2D* newImage);
    /// Draws text with another font map; a change ends the open batch.
    void setFontMap(FontMap* newFontMap);
    /// Draws with another colour; a change ends the open batch.
    void setColor(const Color& newColor);

    /// Fills and outlines take the GL current colour, which the caller sets. Each outline is
    /// a closed rectangle of its own, however many share the batch.
    void fillRect(const graphics::Rect& r);
    /// Draws the outline of a rectangle.
    void strokeRect(const graphics::Rect& r);
    /// The top-left r.width x r.height texels of the image, one texel per unit.
    void drawImage(const graphics::Rect& r);
    /// The line along the baseline, in the colour, from the font map: UTF-8 shaped, one
    /// quad per glyph placed on whole pixels from the start, glyphs not drawn before being
    /// rasterised first; or for Latin1 one quad per byte from the font's own record of that
    /// code, the pen moving by each one's advance.
    void drawText(const graphics::Point& baseline, const char* text,
                  types::TextEncoding encoding = types::TextEncoding::Utf8);
    /// The line's box relative to its baseline start point: its advance across, and from the
    /// highest glyph's top to the lowest one's bottom. No GL call.
    graphics::Rect measureText(const char* text,
                               types::TextEncoding encoding = types::TextEncoding::Utf8) const;

    /// What the open batch draws.
    Batch getBatch() const { return batch; }
    /// The image the open batch draws, or null.
    graphics3d::Texture2D* getImage() const { return image; }
    /// The font map text is drawn with, or null.
    FontMap* getFontMap() const { return fontMap; }
    /// The colour drawn with.
    const Color& getColor() const { return color; }

    /// The font maps of the fonts drawn so far.
    FontCache fontCache;

private:
    // Begins a batch of `kind`; the previous one has been ended.
    void open(Batch kind, unsigned primitive);
    // Ends the open batch when it is of `kind`.
    void flushIf(Batch kind);
    void openText(graphics3d::Texture2D* texture);

    graphics3d::Context* renderingContext;
    graphics3d::MatrixStack* matrixStack;
    graphics3d::FrameBuffer* frameBuffer;
    Batch batch = BatchNone;
    Recorder recorder;
    bool recording = false;
    // The clips pushed in this pass, the whole frame buffer first, and the scissor set.
    std::vector<Recorder::Clip> clips;
    Recorder::Clip scissor;
    std::int32_t width;
    std::int32_t height;
    graphics3d::Texture2D* image = nullptr;
    FontMap* fontMap = nullptr;
    // The texture the open text batch draws from.
    graphics3d::Texture2D* textTexture = nullptr;
    Color color;
};

} // namespace korvel::gui3d
