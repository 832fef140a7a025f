/*
 * Checks a 2D drawing context that works in pixels from the top left of a 64 x 48 target on top of
 * fixed-function OpenGL. A pass runs from begin() to end(): the first replaces the caller's
 * matrices, GL switches and stacked shader, material and mode, the second ends drawing and puts
 * the matrices back. Between them, shapes, text and images gather in one open batch until a change
 * of kind or of texture, or a flush, ends it. The tests read pixels back to see what was drawn,
 * and record GL calls to see how it was batched.
 */
#include "Gui3dTest.h"

#include "korvel/graphics/Image.h"
#include "korvel/graphics3d/Mode.h"
#include "korvel/graphics3d/Texture2D.h"
#include "korvel/gui3d/FontMap.h"
#include "platform/testing/GlRecorder.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

namespace korvel::gui3d {
namespace {

using Matrix = std::array<float, 16>;

// Reads the 16 floats in OpenGL's column-major order, so elements 12 and 13 hold the translation.
// GL refuses such a query between glBegin and glEnd, so no batch may be open.
Matrix matrix(GLenum which) {
    Matrix m{};
    glGetFloatv(which, m.data());
    return m;
}

// Where the projection puts a point of the pass, in normalised device coordinates.
std::array<float, 2> project(const Matrix& m, float x, float y) {
    // Takes z as 0 and w as 1. There is no divide by w, so this holds for a parallel projection
    // such as the pass uses, not for a perspective one.
    return {m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13]};
}

// Stands in for a shader left active by earlier 3D drawing and counts how often it is told to
// restore.
class RestoringShader : public graphics3d::ShaderStack::Shader {
public:
    void restore() override { ++restores; }
    int restores = 0;
};

// The same for a mode: the count shows that begin() restored it once and did not just drop the
// pointer.
class RestoringMode : public graphics3d::Mode {
public:
    void restore() override { ++restores; }
    int restores = 0;
};

using Gui3dContext = testing::Gui3dTest;

TEST_F(Gui3dContext, APassProjectsPixelsFromTheTopLeftAndGivesBothMatricesBack) {
    EXPECT_EQ(context->getClassName(), types::String("Object:Context"));
    // Both matrices get values that are neither identity nor what a pass would set, so a matrix
    // that is not given back shows up in the comparison after end().
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1.0, 1.0, -1.0, 1.0, 1.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1.0f, 2.0f, -3.0f);
    Matrix projection = matrix(GL_PROJECTION_MATRIX);
    Matrix modelView = matrix(GL_MODELVIEW_MATRIX);
    // These are switched on so that finding them off inside the pass proves that begin() did it.
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    RestoringShader shader;
    // The stacks point at locals of this test. begin() has to empty them, which the null checks
    // below confirm.
    rendering->shaderStack.shader = &shader;
    object::Object material;
    rendering->materialStack.material = &material;
    RestoringMode mode;
    rendering->modeStack.setMode(&mode);

    context->begin();
    Matrix pass = matrix(GL_PROJECTION_MATRIX);
    struct Corner {
        float x, y, ndcX, ndcY;
    };
    // The top left pixel corner must land at (-1, 1) and the bottom right at (1, -1): x grows to
    // the right in both systems, while y is flipped.
    for (const Corner& c : {Corner{0.0f, 0.0f, -1.0f, 1.0f}, Corner{64.0f, 48.0f, 1.0f, -1.0f}}) {
        std::array<float, 2> ndc = project(pass, c.x, c.y);
        EXPECT_FLOAT_EQ(ndc[0], c.ndcX) << c.x << ", " << c.y;
        EXPECT_FLOAT_EQ(ndc[1], c.ndcY) << c.x << ", " << c.y;
    }
    Matrix identity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX), identity);
    for (GLenum off : {GL_DEPTH_TEST, GL_CULL_FACE, GL_LIGHTING, GL_BLEND, GL_TEXTURE_2D}) {
        EXPECT_FALSE(glIsEnabled(off)) << off;
    }
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    std::array<GLint, 4> scissor{};
    glGetIntegerv(GL_SCISSOR_BOX, scissor.data());
    // The scissor box covers the whole target, 64 x 48.
    EXPECT_EQ(scissor, (std::array<GLint, 4>{0, 0, 64, 48}));
    GLboolean depthWrites = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    // With depth writes off, the pass leaves the depth buffer of the scene before it as it was.
    EXPECT_EQ(depthWrites, GL_FALSE);
    GLint value = 0;
    glGetIntegerv(GL_SHADE_MODEL, &value);
    EXPECT_EQ(value, GL_FLAT);
    glGetIntegerv(GL_BLEND_SRC, &value);
    EXPECT_EQ(value, GL_SRC_ALPHA);
    glGetIntegerv(GL_BLEND_DST, &value);
    EXPECT_EQ(value, GL_ONE_MINUS_SRC_ALPHA);
    // Exactly one restore: the shader is told to undo itself before its pointer is cleared, and
    // not a second time.
    EXPECT_EQ(shader.restores, 1);
    EXPECT_EQ(rendering->shaderStack.shader, nullptr);
    EXPECT_EQ(rendering->materialStack.material, nullptr);
    EXPECT_EQ(mode.restores, 1);
    EXPECT_EQ(rendering->modeStack.mode, nullptr);

    // Leaves a batch open on purpose, so that end() has one to close. The matrix queries that
    // follow would fail inside a glBegin.
    context->fillRect({1.0f, 1.0f, 2.0f, 2.0f});
    context->end();
    EXPECT_EQ(context->getBatch(), Context::BatchNone);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_EQ(matrix(GL_PROJECTION_MATRIX), projection);
    EXPECT_EQ(matrix(GL_MODELVIEW_MATRIX), modelView);
    // The matrix mode is not given back: GL_MODELVIEW was current before begin(), GL_PROJECTION is
    // after end(). A caller has to select the mode it needs.
    glGetIntegerv(GL_MATRIX_MODE, &value);
    EXPECT_EQ(value, GL_PROJECTION);
    // GL keeps an error until it is asked for, so this one query covers the calls made before it.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Gui3dContext, FillsAndOutlinesLandOnThePixelsTheyName) {
    context->begin();
    glColor3f(1.0f, 0.0f, 0.0f);
    // A fill from 0 with size 2 covers pixels 0 and 1 and stops short of 2, which the black pixel
    // at (2, 2) checks.
    context->fillRect({0.0f, 0.0f, 2.0f, 2.0f});
    glColor3f(0.0f, 1.0f, 0.0f);
    context->fillRect({62.0f, 46.0f, 2.0f, 2.0f});
    glColor3f(0.0f, 0.0f, 1.0f);
    // An outline is given through pixel centres: x 20.5 and 30.5 light columns 20 and 30, y 10.5
    // and 30.5 light rows 10 and 30. On whole numbers the lines would lie between two pixels.
    context->strokeRect({20.5f, 10.5f, 10.0f, 20.0f});
    context->end();

    struct Case {
        int x, y;
        std::array<int, 3> rgb;
    };
    for (const Case& c :
         {Case{0, 0, {255, 0, 0}}, Case{1, 1, {255, 0, 0}}, Case{2, 2, {0, 0, 0}},
          Case{63, 47, {0, 255, 0}}, Case{61, 45, {0, 0, 0}}, Case{20, 20, {0, 0, 255}},
          Case{30, 20, {0, 0, 255}}, Case{25, 10, {0, 0, 255}}, Case{25, 30, {0, 0, 255}},
          Case{25, 20, {0, 0, 0}}}) {
        EXPECT_EQ(pixel(c.x, c.y), c.rgb) << c.x << ", " << c.y;
    }
}

// Compares whole frames rather than chosen pixels, so a line where none belongs is found wherever
// it falls.
class Gui3dOutlines : public testing::Gui3dTest {
protected:
    // Four bytes a pixel, with the bottom row first as OpenGL returns it. The order does not
    // matter here, since frames are only compared with each other.
    static std::vector<unsigned char> frame() {
        std::vector<unsigned char> rgba(4 * width * height);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    // The outlines drawn in white through the context on a cleared frame.
    std::vector<unsigned char> outlined(const std::vector<graphics::Rect>& rects) {
        // Cleared before the pass opens, so a frame holds just the outlines of this call and can
        // be compared with another.
        glClear(GL_COLOR_BUFFER_BIT);
        context->begin();
        glColor3f(1.0f, 1.0f, 1.0f);
        for (const graphics::Rect& r : rects) {
            context->strokeRect(r);
        }
        context->end();
        return frame();
    }
};

TEST_F(Gui3dOutlines, OutlinesSharingABatchAreClosedEachOnItsOwn) {
    const graphics::Rect first{4.5f, 4.5f, 10.0f, 8.0f};
    const graphics::Rect second{40.5f, 30.5f, 12.0f, 9.0f};

    // One outline lights the pixels a closed five-point line strip lights.
    std::vector<unsigned char> alone = outlined({first});
    glClear(GL_COLOR_BUFFER_BIT);
    context->begin();
    glColor3f(1.0f, 1.0f, 1.0f);
    // Drawn by hand inside a pass so that it goes through the same projection. The strip repeats
    // its first corner to close itself, and 4.5 + 10 and 4.5 + 8 give the far corner (14.5, 12.5).
    glBegin(GL_LINE_STRIP);
    for (const std::array<float, 2>& p :
         {std::array{4.5f, 4.5f}, std::array{4.5f, 12.5f}, std::array{14.5f, 12.5f},
          std::array{14.5f, 4.5f}, std::array{4.5f, 4.5f}}) {
        glVertex2f(p[0], p[1]);
    }
    glEnd();
    context->end();
    EXPECT_EQ(alone, frame());

    // Two in a row light what each lights alone and nothing between them.
    std::vector<unsigned char> other = outlined({second});
    std::vector<unsigned char> both = outlined({first, second});
    int stray = 0;
    for (std::size_t i = 0; i < both.size(); ++i) {
        // The larger of the two bytes is what both outlines together should leave. A line joining
        // the first outline to the second would light pixels that are dark in both single frames.
        stray += both[i] != std::max(alone[i], other[i]) ? 1 : 0;
    }
    EXPECT_EQ(stray, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Every change of kind ends the open batch: a glBegin inside another would be a GL error.
TEST_F(Gui3dContext, EachChangeOfKindEndsTheOpenBatch) {
    context->begin();
    std::vector<Context::Batch> seen;
    context->fillRect({0.0f, 0.0f, 4.0f, 4.0f});
    context->fillRect({4.0f, 0.0f, 4.0f, 4.0f});
    seen.push_back(context->getBatch());
    context->strokeRect({0.0f, 0.0f, 4.0f, 4.0f});
    seen.push_back(context->getBatch());
    context->fillRect({0.0f, 0.0f, 4.0f, 4.0f});
    seen.push_back(context->getBatch());
    context->flush();
    seen.push_back(context->getBatch());
    // Nothing is open any more, so this flush must not call glEnd, which outside a batch is a GL
    // error.
    context->flush();
    seen.push_back(context->getBatch());
    context->end();
    EXPECT_EQ(seen, (std::vector<Context::Batch>{Context::BatchQuads, Context::BatchLines,
                                                 Context::BatchQuads, Context::BatchNone,
                                                 Context::BatchNone}));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

using freetype::testing::Released;
using platform::testing::GlCall;
using platform::testing::GlRecording;

// A 4 x 2 picture: red, green, blue, white above yellow, cyan, magenta, grey.
constexpr std::array<std::array<int, 3>, 8> picture = {{{255, 0, 0},
                                                        {0, 255, 0},
                                                        {0, 0, 255},
                                                        {255, 255, 255},
                                                        {255, 255, 0},
                                                        {0, 255, 255},
                                                        {255, 0, 255},
                                                        {128, 128, 128}}};

// A context with the picture as its image and the block font as its font map.
class Gui3dBatches : public testing::Gui3dTest {
protected:
    // The base set-up may skip or fail, and a return from it does not stop this one. The check
    // keeps the rest from using a context that may not have been made.
    void SetUp() override {
        Gui3dTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        graphics::Image source(graphics::Image::Rgb24, 4, 2);
        std::uint8_t* pixels = source.lock();
        ASSERT_NE(pixels, nullptr);
        for (std::size_t i = 0; i < picture.size(); ++i) {
            for (std::size_t c = 0; c < 3; ++c) {
                // Rows follow each other without padding, 12 bytes for four pixels: yellow, entry
                // 4, starts at byte 12, the first of the second row.
                pixels[3 * i + c] = static_cast<std::uint8_t>(picture[i][c]);
            }
        }
        source.unlock();
        image.reset(graphics3d::Texture2D::create(&source, 1));
        font = testing::blockFont();
        context->setImage(image.get());
        // The map comes from the context's own cache, looked up by font, so a second font gets a
        // map and a texture of its own.
        context->setFontMap(context->fontCache.get(font.get()));
    }

    GLuint imageId() const { return image->getTextureId(); }
    GLuint fontId() const { return context->getFontMap()->getTexture()->getTextureId(); }

    std::unique_ptr<graphics3d::Texture2D, Released> image;
    testing::FontPointer font;
};

// The calls that open, close and set up batches.
std::vector<GlCall> batchCalls(const GlRecording& recording) {
    std::vector<GlCall> calls;
    for (const GlCall& call : recording.calls()) {
        for (const char* name : {"glBegin", "glEnd", "glEnable", "glDisable", "glBindTexture"}) {
            if (call.name == name) {
                calls.push_back(call);
            }
        }
    }
    return calls;
}

TEST_F(Gui3dBatches, EachChangeOfKindEndsTheOpenBatchAndOnlyThat) {
    const graphics::Rect r{0.0f, 0.0f, 4.0f, 4.0f};
    // A recorded call is its name and two arguments, with 0 where the call has fewer.
    const GlCall quads{"glBegin", GL_QUADS, 0};
    const GlCall end{"glEnd", 0, 0};
    const GlCall textureOn{"glEnable", GL_TEXTURE_2D, 0};
    const GlCall textureOff{"glDisable", GL_TEXTURE_2D, 0};
    // Text switches blending on with texturing and both off at its end.
    const std::vector<GlCall> text = {{"glBindTexture", GL_TEXTURE_2D, fontId()},
                                      textureOn,
                                      {"glEnable", GL_BLEND, 0},
                                      quads,
                                      end,
                                      textureOff,
                                      {"glDisable", GL_BLEND, 0}};
    std::vector<GlCall> imageThenText = {
        {"glBindTexture", GL_TEXTURE_2D, imageId()}, textureOn, quads, end, textureOff};
    imageThenText.insert(imageThenText.end(), text.begin(), text.end());
    struct Case {
        const char* what;
        std::function<void(Context&)> draw;
        std::vector<GlCall> calls;
    };
    // In this order: the texture stack remembers the last binding from case to case.
    const std::vector<Case> cases = {
        {"two fills",
         [&](Context& c) {
             c.fillRect(r);
             c.fillRect(r);
         },
         {quads, end}},
        {"a fill then an outline",
         [&](Context& c) {
             // Fill and outline need different primitives, so the quads must end before the lines
             // begin. Neither touches texturing.
             c.fillRect(r);
             c.strokeRect(r);
         },
         {quads, end, {"glBegin", GL_LINES, 0}, end}},
        {"two texts with one map",
         [&](Context& c) {
             // Two strings from one texture share a single glBegin, so the expected list is the
             // same as for one string.
             c.drawText({0.0f, 40.0f}, "AH");
             c.drawText({20.0f, 40.0f}, "HA");
         },
         text},
        {"an image then text",
         [&](Context& c) {
             // Image and text are both textured quads, yet they use different textures, and a bind
             // is not allowed inside a batch. The image's batch therefore ends before the font's
             // texture is bound.
             c.drawImage(r);
             c.drawText({0.0f, 40.0f}, "A");
         },
         imageThenText},
        {"the colour and map set again to what they are",
         [&](Context& c) {
             // Setting the values already in force must not split the batch. The case before left
             // the font's texture bound, so the expected list starts one entry later, without the
             // bind.
             c.drawText({0.0f, 40.0f}, "A");
             c.setColor(c.getColor());
             c.setFontMap(c.getFontMap());
             c.drawText({20.0f, 40.0f}, "H");
         },
         std::vector<GlCall>(text.begin() + 1, text.end())},
        {"nothing", [](Context&) {}, {}},
    };
    for (const Case& c : cases) {
        context->begin();
        // Recording starts after begin(), whose own glEnable and glDisable calls would otherwise
        // be counted.
        GlRecording recording;
        c.draw(*context);
        // Without this the last glEnd and the switches turned off after it would come too late for
        // the comparison.
        context->flush();
        EXPECT_EQ(batchCalls(recording), c.calls) << c.what;
        recording.clear();
        context->flush();
        EXPECT_TRUE(recording.calls().empty()) << c.what << ": a flush with nothing open";
        context->end();
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Gui3dBatches, ANewColourImageOrFontMapTakesEffectInTheOpenBatch) {
    graphics::Image white(graphics::Image::Rgb24, 4, 2);
    std::uint8_t* pixels = white.lock();
    ASSERT_NE(pixels, nullptr);
    std::fill(pixels, pixels + 4 * 2 * 3, std::uint8_t{255});
    white.unlock();
    std::unique_ptr<graphics3d::Texture2D, Released> blank(
        graphics3d::Texture2D::create(&white, 1));
    testing::FontPointer other = testing::blockFont();
    // A second font made the same way still has its own map, so switching to it is a real change
    // of texture.
    FontMap* otherMap = context->fontCache.get(other.get());

    context->begin();
    // The fourth component is 0 and the text is still expected in full red, so it does not act as
    // opacity here.
    context->setColor({1.0f, 0.0f, 0.0f, 0.0f});
    context->drawText({0.0f, 40.0f}, "A");
    context->setColor({0.0f, 1.0f, 0.0f, 0.0f});
    context->drawText({20.0f, 40.0f}, "A");
    context->drawImage({0.0f, 0.0f, 4.0f, 2.0f});
    // The first image may still be waiting in the open batch. It must keep its own texels, red at
    // (0, 0), while the next one comes out white at (10, 0).
    context->setImage(blank.get());
    context->drawImage({10.0f, 0.0f, 4.0f, 2.0f});
    // The image's batch is still open at this point. The text then begins one batch and the other
    // font map a second, which makes the two glBegin calls counted below.
    GlRecording recording;
    context->drawText({40.0f, 40.0f}, "A");
    context->setFontMap(otherMap);
    context->drawText({50.0f, 40.0f}, "A");
    context->end();

    EXPECT_EQ(pixel(2, 35), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(pixel(22, 35), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(pixel(0, 0), picture[0]);
    EXPECT_EQ(pixel(10, 0), (std::array<int, 3>{255, 255, 255}));
    std::vector<GlCall> calls = batchCalls(recording);
    ASSERT_FALSE(calls.empty());
    // Searched from the back, because the text before the map change may have bound a texture as
    // well. The second argument of glBindTexture is the texture's id.
    auto lastBind = std::find_if(calls.rbegin(), calls.rend(),
                                 [](const GlCall& call) { return call.name == "glBindTexture"; });
    ASSERT_NE(lastBind, calls.rend());
    EXPECT_EQ(lastBind->second, otherMap->getTexture()->getTextureId());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), GlCall{"glBegin", GL_QUADS, 0}), 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Gui3dBatches, AnImageShowsItsTopLeftTexelsOnePerPixelWhateverTheColour) {
    context->begin();
    // Black would darken every texel to nothing if the image were tinted by the current colour.
    glColor3f(0.0f, 0.0f, 0.0f);
    context->drawImage({10.0f, 20.0f, 4.0f, 2.0f});
    // A rectangle smaller than the picture cuts it instead of shrinking it: 2 x 1 shows red and
    // green, and the pixels to the right and below stay black.
    context->drawImage({30.0f, 20.0f, 2.0f, 1.0f});
    context->end();
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Texel (2, 1) is entry 4 * 1 + 2 = 6, magenta.
            EXPECT_EQ(pixel(10 + x, 20 + y), picture[4 * y + x]) << x << ", " << y;
        }
    }
    EXPECT_EQ(pixel(30, 20), picture[0]);
    EXPECT_EQ(pixel(31, 20), picture[1]);
    EXPECT_EQ(pixel(32, 20), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(pixel(30, 21), (std::array<int, 3>{0, 0, 0}));
}

TEST_F(Gui3dBatches, WithoutAnImageOrAFontMapNothingIsDrawn) {
    context->setImage(nullptr);
    context->setFontMap(nullptr);
    context->begin();
    // The whole recording has to stay empty, so not even a colour or a bind may be issued when
    // there is nothing to draw with.
    GlRecording recording;
    context->drawImage({0.0f, 0.0f, 4.0f, 4.0f});
    context->drawText({0.0f, 20.0f}, "AAA");
    graphics::Rect box = context->measureText("AAA");
    EXPECT_TRUE(recording.calls().empty());
    EXPECT_EQ(context->getBatch(), Context::BatchNone);
    EXPECT_EQ(box.width, 0.0f);
    EXPECT_EQ(box.height, 0.0f);
    context->end();
}

} // namespace
} // namespace korvel::gui3d
