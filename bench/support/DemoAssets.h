#pragma once

// The demonstration's fonts, text lines and picture, read from demo/assets.

#include "korvel/freetype/Font.h"
#include "korvel/freetype/FontFactory.h"
#include "korvel/graphics/Image.h"
#include "korvel/graphics/TranslatorPNG.h"
#include "korvel/graphics3d/Texture2D.h"
#include "korvel/gui3d/Color.h"
#include "korvel/io/SystemFile.h"

#include <array>
#include <string>

namespace korvel::bench {

constexpr int demoWidth = 460;
constexpr int demoHeight = 420;
constexpr const char* demoSample = "abcABC123456789";
constexpr const char* demoButtonFont = "AccidentalPresidency.otf";

struct DemoLine {
    const char* file;
    gui3d::Color color;
    float baseline;
};

// The demonstration's four text lines, each with its font file, colour and baseline.
constexpr std::array<DemoLine, 4> demoLines = {
    {{"Larson.ttf", {1.0f, 0.7f, 1.0f, 0.0f}, 300.0f},
     {"Acquaintance.otf", {1.0f, 1.0f, 0.7f, 0.0f}, 330.0f},
     {"JFJungleRock.otf", {0.7f, 1.0f, 1.0f, 0.0f}, 368.0f},
     {"Lantern.ttf", {1.0f, 0.7f, 0.4f, 0.0f}, 406.0f}}};

inline std::string demoAsset(const char* file) {
    return std::string(KORVEL_SOURCE_DIR) + "/demo/assets/" + file;
}

// A font from demo/assets, 32 pixels unless asked otherwise, knowing its file as the
// demonstration's fonts do; the caller owns it.
inline freetype::Font* loadDemoFont(const char* file, float pixels = 32.0f) {
    freetype::Descriptor request;
    request.size = {pixels, pixels};
    return freetype::FontFactory::loadFont(request, demoAsset(file).c_str());
}

// The demonstration's picture as its texture, with GL-made mipmaps; the caller owns it.
inline graphics3d::Texture2D* loadDemoPicture() {
    io::SystemFile* opened =
        io::SystemFile::open(demoAsset("test.png").c_str(), io::SystemFile::Read);
    graphics::TranslatorPNG translator;
    graphics::Image* image = translator.read(opened->getInputStream(), -1);
    opened->release();
    graphics3d::Texture2D* texture =
        graphics3d::Texture2D::create(image, graphics3d::Texture2D::generatedMipmaps);
    image->release();
    return texture;
}

} // namespace korvel::bench
