/*
 * Builds a fixed scene when the view is realized, draws it on each paint and drops it when the
 * view is unrealized. Steps that can fail run through one helper, which turns either kind of
 * exception into a runtime_error that names the step. Nested steps therefore read as a chain, such
 * as "cannot set up the scene: cannot load the font ...: reason". realize() and render() catch
 * that error, keep it as the failure and post a close to the window; after that render() draws
 * nothing.
 */
#include "DemoView.h"

#include "ImageView.h"

#include "korvel/graphics/TranslatorPNG.h"
#include "korvel/graphics3d/Texture2D.h"
#include "korvel/gui/Window.h"
#include "korvel/gui3d/Button.h"
#include "korvel/gui3d/StringView.h"
#include "korvel/io/SystemFile.h"
#include "korvel/object/Exception.h"
#include "korvel/object/Ref.h"

#include "platform/user.h"

#include <GL/gl.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <stdexcept>

namespace korvel::demo {

namespace {

constexpr const char* SampleText = "abcABC123456789";

struct TextLine {
    const char* family;
    graphics::Rect frame;
    gui3d::Color color;
};

struct ButtonLine {
    graphics::Rect frame;
    const char* label;
};

// Frames are x, y, width and height. The first button ends at 10 + 40 = 50 and the next starts at
// 60, which leaves a gap of 10.
constexpr ButtonLine Buttons[] = {
    {{10, 10, 170, 40}, "Button 1!"},
    {{10, 60, 170, 40}, "Button 2!"},
    {{10, 110, 170, 40}, "Button 3!"},
};

constexpr TextLine TextLines[] = {
    {"Larson", {10, 300, 400, 10}, {1.0f, 0.7f, 1.0f, 0.0f}},
    {"Acquaintance", {10, 330, 400, 10}, {1.0f, 1.0f, 0.7f, 0.0f}},
    {"JFJungleRock", {10, 368, 400, 10}, {0.7f, 1.0f, 1.0f, 0.0f}},
    {"Lantern", {10, 406, 400, 10}, {1.0f, 0.7f, 0.4f, 0.0f}},
};

// The error_code overload reports a failure, such as a removed directory, without throwing, so the
// message being put together still gets a usable phrase.
std::string workingDirectory() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::current_path(error);
    return error ? std::string("the working directory") : path.string();
}

// The exception's message says what went wrong; its class's name only when it has no other.
std::string describe(const object::Exception& exception) {
    return exception.toString().c_str();
}

// Runs one step; its failure, of either exception tree, names the step and the reason.
template <typename Step>
auto attempt(const std::string& what, Step&& step) {
    try {
        // Returning the call's result also works for a step that returns nothing: the return type
        // is then deduced as void, as for buildScene().
        return step();
    } catch (const object::Exception& exception) {
        throw std::runtime_error(what + ": " + describe(exception));
    } catch (const std::exception& exception) {
        throw std::runtime_error(what + ": " + exception.what());
    }
}

// Compares only the last extension, in lower case: "Title.TTF" counts as a font, while "notes.txt"
// and a name without a dot do not.
bool hasFontExtension(const std::string& name) {
    std::string extension = std::filesystem::path(name).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* font : {".ttf", ".otf", ".ttc", ".pfb", ".pfa", ".woff", ".woff2"}) {
        if (extension == font) {
            return true;
        }
    }
    return false;
}

// The caller gets a counted reference and must release it. The file and the decoded image are held
// only until the texture is made.
graphics3d::Texture2D* loadPicture(const char* name) {
    const std::string where = std::string("\"") + name + "\" in " + workingDirectory();
    auto file = object::Ref<io::SystemFile>::adopt(attempt("cannot open the picture " + where, [&] {
        return io::SystemFile::open(name, io::SystemFile::Read);
    }));
    graphics::TranslatorPNG translator;
    auto image = object::Ref<graphics::Image>::adopt(
        attempt("the picture " + where + " is not a readable PNG file",
                [&] { return translator.read(file->getInputStream(), -1); }));
    // The picture is sampled nearest, from level 0 alone: a generated mipmap chain would
    // never be seen, and making it is the largest single cost of the start on a software GL.
    return attempt("cannot make a texture of the picture " + where,
                   [&] { return graphics3d::Texture2D::create(image.get(), 1); });
}

} // namespace

DemoView::DemoView(const graphics::Rect& frame) : OpenGL(frame) {}

// Changes only the family in the caller's descriptor, so a size set there earlier carries over to
// each font. The returned pointer is borrowed: `fonts` holds the reference until releaseScene()
// clears it.
freetype::Font* DemoView::loadFont(freetype::FontFactory& factory, freetype::Descriptor& descriptor,
                                   const char* family) {
    descriptor.family = family;
    freetype::Font* font = attempt(std::string("cannot load the font \"") + family + "\"",
                                   [&] { return factory.getFont(descriptor); });
    fonts.push_back(object::Ref<freetype::Font>::adopt(font));
    return font;
}

// The factory's paths are its directory and the name; the name is what a person looks for.
void DemoView::warnOfUnreadableFonts(const freetype::FontFactory& factory) {
    const auto& skipped = factory.getSkipped();
    for (std::uint32_t i = 0; i < skipped.count(); ++i) {
        const std::string path = skipped[i].path.c_str();
        // Without a separator find_last_of() gives npos, and npos + 1 wraps to 0, so the whole
        // path is taken as the name.
        const std::string name = path.substr(path.find_last_of("\\/") + 1);
        // Other files that the factory skipped, such as a picture beside the fonts, are no loss to
        // the text and give no warning.
        if (hasFontExtension(name)) {
            warnings.push_back("cannot read the font file \"" + name + "\" in " +
                               workingDirectory() + ": " + skipped[i].reason.c_str() +
                               "; the text in its font is drawn with another one");
        }
    }
}

bool DemoView::realize() {
    // The base class goes first, because buildScene() takes the current context and calls GL at
    // once.
    if (!OpenGL::realize()) {
        fail("the X display offers no usable OpenGL pixel format or context for the view "
             "(asked for 24-bit colour, 8-bit alpha, 24-bit depth and 8-bit stencil)");
        return false;
    }
    try {
        attempt("cannot set up the scene", [this] { buildScene(); });
    } catch (const std::exception& exception) {
        fail(exception.what());
        return false;
    }
    return true;
}

// Each member is set as soon as it is made, so after a throw part way releaseScene() can release
// what exists and pass over what is still null.
void DemoView::buildScene() {
    renderingContext = graphics3d::Context::current();
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    camera = new Camera();
    // The other values stay at the camera's defaults: a window from -10 to 10 at a distance of 10,
    // which is 45 degrees to either side.
    camera->near = 10.0f;
    camera->far = 800.0f;
    camera->apply();
    mode = new graphics3d::Mode();
    mode->depthFunc = GL_LESS;
    mode->depthMask = true;
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    const auto x = static_cast<GLint>(bounds.x);
    const auto y = static_cast<GLint>(bounds.y);
    const auto width = static_cast<GLsizei>(bounds.width);
    const auto height = static_cast<GLsizei>(bounds.height);
    // GL counts y from the bottom and the view's bounds from the top. In a buffer 420 high, a view
    // at y 20 with height 100 gets 420 - 20 - 100 = 300.
    glViewport(x, renderingContext->frameBuffer.getHeight() - y - height, width, height);
    root = new gui3d::Root(renderingContext);
    root->activate();

    freetype::FontFactory factory;
    // Done before the check for an empty font list, so that unreadable files are named even when
    // the scene then fails for want of a font.
    warnOfUnreadableFonts(factory);
    if (factory.getFonts().count() == 0) {
        throw std::runtime_error("no font file in " + workingDirectory() +
                                 ": the text is drawn with the fonts found there");
    }
    freetype::Descriptor descriptor;
    descriptor.size = {32.0f, 32.0f};
    freetype::Font* buttonFont = loadFont(factory, descriptor, "Accidental Presidency");
    for (const ButtonLine& line : Buttons) {
        auto* button = new gui3d::Button(line.frame, application::Message{}, line.label);
        button->setFont(buttonFont);
        root->addView(button);
        // The Root took its own reference in addView(); giving up this one leaves the button to
        // the Root.
        button->release();
    }

    graphics3d::Texture2D* texture = loadPicture("test.png");
    auto* imageView = new ImageView({190, 10, 200, 200}, texture);
    // The image view acquired its own reference in its constructor, so the texture is still there
    // when its size is read below. The 200 by 200 frame above only stands until then.
    texture->release();
    imageView->setFrame(
        {190, 10, static_cast<float>(texture->width()), static_cast<float>(texture->height())});
    root->addView(imageView);
    imageView->release();

    for (const TextLine& line : TextLines) {
        freetype::Font* font = loadFont(factory, descriptor, line.family);
        auto* text = new gui3d::StringView(line.frame, SampleText);
        text->setColor(line.color);
        text->setFont(font);
        root->addView(text);
        text->release();
    }
}

bool DemoView::unrealize() {
    releaseScene();
    OpenGL::unrealize();
    return true;
}

// The Root goes first: its views and font maps use the fonts.
void DemoView::releaseScene() {
    // Each pointer is set to null after its release, so a second call does nothing, and render()
    // takes the null root as nothing to draw.
    if (root != nullptr) {
        root->release();
        root = nullptr;
    }
    fonts.clear();
    if (mode != nullptr) {
        mode->release();
        mode = nullptr;
    }
    if (camera != nullptr) {
        camera->release();
        camera = nullptr;
    }
    // Forgotten and not released: buildScene() took it from Context::current() without acquiring
    // it.
    renderingContext = nullptr;
}

bool DemoView::onWindowActivated() {
    OpenGL::onWindowActivated();
    if (getHwnd() != nullptr) {
        SetFocus(getHwnd());
    }
    return true;
}

void DemoView::render() {
    // Covers paints before the scene is built, after it is released, and those that arrive while
    // the close posted by fail() is still waiting.
    if (root == nullptr || !failure.empty()) {
        return;
    }
    try {
        attempt("cannot draw the scene", [this] {
            // glClear() writes depth only while the depth mask is on, so the mode that turns it on
            // must be set first.
            renderingContext->modeStack.setMode(mode);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            // Selected before the identity is loaded; otherwise that could overwrite the
            // projection that buildScene() loaded through the camera.
            renderingContext->matrixStack.setMode(GL_MODELVIEW);
            glLoadIdentity();
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
            root->draw();
        });
    } catch (const std::exception& exception) {
        fail(exception.what());
    }
}

// The window closes as if the user had closed it; the main routine reports the reason.
void DemoView::fail(const std::string& reason) {
    failure = reason;
    if (window != nullptr && window->getHwnd() != nullptr) {
        // Posting only queues the close, so the realize or paint that failed returns before the
        // window handles it.
        PostMessageA(window->getHwnd(), WM_CLOSE, 0, 0);
    }
}

} // namespace korvel::demo
