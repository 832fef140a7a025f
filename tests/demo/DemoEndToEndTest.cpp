/*
 * Runs the demonstration as a program of its own and judges it from outside, by its window's
 * pixels and size, its exit status and its error output. The tables below repeat the layout and
 * colours of the scene, and the expect functions compare a captured picture with them. A change on
 * screen arrives some time after the input that causes it, so tests poll with `eventually` until a
 * telling pixel has the wanted colour, then examine the picture that poll kept. The failure tests
 * spoil the copied assets or the environment before the program starts.
 */
#include "DemoProgram.h"

#include "platform/windows.h"

#include <string>
#include <vector>

namespace korvel::demo::testing {
namespace {

constexpr Rgb Black{0, 0, 0};

// The demonstration's minimum of 256 x 256 is a window size, as Windows' tracking sizes are;
// its client area is that less the frame of the framework's window style.
std::array<int, 2> minimumClient() {
    // Adjusting an empty rectangle leaves just the frame: left and top turn negative, right and
    // bottom positive. A frame of 8 pixels on each side would give 16 in both differences and a
    // client area of 240 x 240.
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX, FALSE,
                       WS_EX_CLIENTEDGE);
    return {256 - (frame.right - frame.left), 256 - (frame.bottom - frame.top)};
}

// Pixels counted from the top left corner; `x + width` and `y + height` are the first column and
// row outside.
struct Area {
    int x;
    int y;
    int width;
    int height;
};

struct ButtonColors {
    const char* state;
    Rgb text;
    Rgb fill;
    Rgb outline;
};

// The fills of the three states differ, so the fill alone tells which state is shown. The hover
// fill equals the normal outline, though, so a fill has to be sampled away from the edge.
constexpr ButtonColors Normal{"normal", {230, 230, 230}, {51, 51, 51}, {77, 77, 77}};
constexpr ButtonColors Hover{"hover", {230, 230, 230}, {77, 77, 77}, {153, 153, 153}};
constexpr ButtonColors Pressed{"pressed", {255, 255, 255}, {204, 153, 51}, {255, 204, 51}};

constexpr Area Buttons[] = {{10, 10, 170, 40}, {10, 60, 170, 40}, {10, 110, 170, 40}};

// Points of "test.png" in the middle of its flat shapes, with their colours; the picture's
// white frame is 4 pixels wide.
struct Sample {
    // Names the shape in failure messages; `x` and `y` are pixels of the unstretched 200 x 150
    // picture.
    const char* what;
    int x;
    int y;
    Rgb color;
};

constexpr Sample PictureSamples[] = {
    {"frame, left", 1, 75, {255, 255, 255}}, {"frame, right", 198, 75, {255, 255, 255}},
    {"frame, top", 100, 1, {255, 255, 255}}, {"frame, bottom", 100, 148, {255, 255, 255}},
    {"sun", 155, 35, {255, 210, 0}},         {"wall", 60, 95, {200, 30, 30}},
    {"door", 100, 105, {20, 40, 200}},       {"roof", 90, 55, {110, 60, 20}},
    {"ground", 20, 135, {30, 150, 40}},      {"sky", 20, 20, {56, 106, 255}},
};

// The picture is stretched from 200 x 150 to this square, so the two axes have different scales.
constexpr Area PictureArea{190, 10, 256, 256};
constexpr int PictureWidth = 200;
constexpr int PictureHeight = 150;

struct TextLine {
    const char* family;
    int baseline;
    Rgb color;
};

// Each line has a colour of its own, which lets a search by colour tell the lines apart. The
// baselines are rows of the view.
constexpr TextLine TextLines[] = {
    {"Larson", 300, {255, 178, 255}},
    {"Acquaintance", 330, {255, 255, 178}},
    {"JFJungleRock", 368, {178, 255, 255}},
    {"Lantern", 406, {255, 178, 102}},
};

// Points of the view where nothing is drawn.
constexpr std::array<int, 2> EmptyPoints[] = {{185, 100}, {100, 200}, {455, 5},
                                              {455, 290}, {455, 415}, {5, 415}};

std::string text(const Rgb& color) {
    return "(" + std::to_string(color[0]) + ", " + std::to_string(color[1]) + ", " +
           std::to_string(color[2]) + ")";
}

// A pixel of `picture` as text, or "outside" when the picture does not reach it.
std::string text(const Picture& picture, int x, int y) {
    // Tested before the pixel is read, so that a failure message can be built for a view that is
    // too small.
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) {
        return "outside the " + std::to_string(picture.width) + " x " +
               std::to_string(picture.height) + " view";
    }
    return text(picture.at(x, y));
}

// A point outside the picture shows no colour. Polls can therefore ask about a pixel that a
// resized view does not have yet, and go on waiting.
bool shows(const Picture& picture, int x, int y, const Rgb& color, int tolerance = 2) {
    return x >= 0 && y >= 0 && x < picture.width && y < picture.height &&
           near(picture.at(x, y), color, tolerance);
}

// Calls `visit(x, y)` for each pixel of `color` within `within`.
template <typename Visit>
void forEachOf(const Picture& picture, const Rgb& color, const Area& within, Visit visit) {
    // The area is clipped to the picture on all four sides, so callers may pass one that reaches
    // beyond it.
    for (int y = std::max(within.y, 0); y < std::min(within.y + within.height, picture.height);
         ++y) {
        for (int x = std::max(within.x, 0); x < std::min(within.x + within.width, picture.width);
             ++x) {
            if (near(picture.at(x, y), color)) {
                visit(x, y);
            }
        }
    }
}

int count(const Picture& picture, const Rgb& color, const Area& within) {
    int found = 0;
    forEachOf(picture, color, within, [&](int, int) { ++found; });
    return found;
}

// The smallest area holding every pixel of `color` within `within`; empty when there is none.
Area extentOf(const Picture& picture, const Rgb& color, const Area& within) {
    // The bounds start inside out, so the first match sets all four, and `right < left` remains
    // only when nothing matched. In an area {0, 0, 10, 10}, left starts at 10 and right at -1; a
    // single pixel at (3, 4) gives {3, 4, 1, 1}.
    int left = within.x + within.width;
    int top = within.y + within.height;
    int right = within.x - 1;
    int bottom = within.y - 1;
    forEachOf(picture, color, within, [&](int x, int y) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    });
    if (right < left) {
        return {0, 0, 0, 0};
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

// Whether `color` lies at (x, y) or one pixel across the edge through it: beside it on a
// vertical edge, above or below it on a horizontal one.
bool outlineAt(const Picture& picture, int x, int y, bool vertical, const Rgb& color) {
    // Accepts an outline drawn on either side of the nominal edge, since a line along a pixel
    // boundary may be rasterised to either neighbour.
    for (int offset = -1; offset <= 1; ++offset) {
        if (shows(picture, vertical ? x + offset : x, vertical ? y : y + offset, color)) {
            return true;
        }
    }
    return false;
}

void expectButton(const Picture& picture, const Area& frame, const ButtonColors& colors) {
    SCOPED_TRACE(std::string("button at y ") + std::to_string(frame.y) + " in its " + colors.state +
                 " colours");
    const int right = frame.x + frame.width - 1;
    const int bottom = frame.y + frame.height - 1;
    // Four points inside the corners, clear of outline and label. For the first button, right is
    // 179 and bottom 49, which gives (14, 14), (175, 14), (14, 45) and (175, 45).
    for (auto [x, y] : {std::array{frame.x + 4, frame.y + 4}, std::array{right - 4, frame.y + 4},
                        std::array{frame.x + 4, bottom - 4}, std::array{right - 4, bottom - 4}}) {
        EXPECT_TRUE(shows(picture, x, y, colors.fill))
            << "fill at (" << x << ", " << y << ") is " << text(picture, x, y);
    }
    const int middleX = frame.x + frame.width / 2;
    const int middleY = frame.y + frame.height / 2;
    EXPECT_TRUE(outlineAt(picture, frame.x, middleY, true, colors.outline)) << "left edge";
    EXPECT_TRUE(outlineAt(picture, right, middleY, true, colors.outline)) << "right edge";
    EXPECT_TRUE(outlineAt(picture, frame.x + 20, frame.y, false, colors.outline)) << "top edge";
    EXPECT_TRUE(outlineAt(picture, frame.x + 20, bottom, false, colors.outline)) << "bottom edge";
    // Three pixels out is beyond the one pixel of play that the outline is allowed.
    EXPECT_FALSE(shows(picture, frame.x - 3, middleY, colors.fill)) << "the fill spills over";

    // The search stays two pixels inside the frame to keep the outline out of the label's extent.
    Area label = extentOf(picture, colors.text,
                          {frame.x + 2, frame.y + 2, frame.width - 4, frame.height - 4});
    // Ends this function only: an empty extent has no centre worth checking, but the calling test
    // goes on.
    ASSERT_GT(label.width, 40) << "no label";
    EXPECT_NEAR(label.x + label.width / 2.0, middleX, 8.0) << "the label is not centred";
    EXPECT_GT(label.height, 8);
}

void expectPicture(const Picture& picture) {
    for (const Sample& sample : PictureSamples) {
        // Maps the centre of a picture pixel, x + 1/2, to the stretched square in whole numbers by
        // doubling both sides. For the sun at (155, 35), 311 * 256 / 400 is 199 and 71 * 256 / 300
        // is 60, so the point is (389, 70).
        int x = PictureArea.x + (sample.x * 2 + 1) * PictureArea.width / (2 * PictureWidth);
        int y = PictureArea.y + (sample.y * 2 + 1) * PictureArea.height / (2 * PictureHeight);
        EXPECT_TRUE(shows(picture, x, y, sample.color, 3))
            << sample.what << " of the picture at (" << x << ", " << y << ") is "
            << text(picture, x, y) << ", not " << text(sample.color);
    }
    // The white frame reaches the last pixel row and column of the stretched picture, and
    // nothing of it lies beyond.
    const int right = PictureArea.x + PictureArea.width;
    const int bottom = PictureArea.y + PictureArea.height;
    const int middleX = PictureArea.x + PictureArea.width / 2;
    const int middleY = PictureArea.y + PictureArea.height / 2;
    constexpr Rgb White{255, 255, 255};
    for (auto [x, y] : {std::array{PictureArea.x, middleY}, std::array{right - 1, middleY},
                        std::array{middleX, PictureArea.y}, std::array{middleX, bottom - 1}}) {
        EXPECT_TRUE(shows(picture, x, y, White))
            << "the frame of the picture at (" << x << ", " << y << ") is " << text(picture, x, y);
    }
    for (auto [x, y] : {std::array{PictureArea.x - 1, middleY}, std::array{right, middleY},
                        std::array{middleX, PictureArea.y - 1}, std::array{middleX, bottom}}) {
        EXPECT_TRUE(shows(picture, x, y, Black))
            << "beyond the picture at (" << x << ", " << y << ") is " << text(picture, x, y);
    }
}

void expectText(const Picture& picture) {
    for (const TextLine& line : TextLines) {
        SCOPED_TRACE(std::string("the text line in ") + line.family);
        // The whole view is searched, so a pixel of this colour drawn elsewhere would widen the
        // extent and fail the limits below.
        Area glyphs = extentOf(picture, line.color, {0, 0, picture.width, picture.height});
        // A line that is missing altogether ends the function, and the lines after it are not
        // examined.
        ASSERT_GT(glyphs.width, 0) << "nothing in " << text(line.color);
        EXPECT_GE(glyphs.x, 10);
        EXPECT_GT(glyphs.width, 100) << "fewer glyphs than the sample text has";
        // Round glyphs and the script face's swashes dip a few pixels below the baseline;
        // the bulk of the line lies above it.
        EXPECT_LE(glyphs.y + glyphs.height, line.baseline + 4);
        EXPECT_GT(glyphs.y + glyphs.height, line.baseline - 4);
        // Counts the four rows from the baseline down; they must hold less than a twentieth of
        // what lies above.
        int below = count(picture, line.color, {0, line.baseline, picture.width, 4});
        EXPECT_LT(below * 20, count(picture, line.color, {0, 0, picture.width, line.baseline}))
            << below << " pixels of the line lie below its baseline";
        // Together the limits keep the line with baseline 300 within rows 260 to 303, with its
        // lowest pixel in row 296 or below.
        EXPECT_GE(glyphs.y, line.baseline - 40);
    }
}

class DemoEndToEndTest : public DemoProgramTest {
protected:
    // Waits until button 1 shows `colors` in a frame.
    void expectButtonOneBecomes(XWindow window, const ButtonColors& colors) {
        // Kept outside the lambda so that the last frame polled is still there for the messages
        // and the full check, also after a timeout.
        Picture seen;
        bool shown = eventually(
            [&] {
                seen = view(window);
                // Two opposite corners must have changed before the frame counts as showing the
                // new state.
                return shows(seen, 14, 14, colors.fill) && shows(seen, 175, 45, colors.fill);
            },
            std::chrono::seconds(3));
        EXPECT_TRUE(shown) << "button 1 did not turn " << colors.state << "; its fill is "
                           << text(seen, 14, 14);
        expectButton(seen, Buttons[0], colors);
    }

    void expectClosesNormally(XWindow window) {
        // Asks the program to close its window, as a window manager does, so its own way of ending
        // is tested.
        server.sendDeleteWindow(window);
        ASSERT_TRUE(program->wait(std::chrono::seconds(2)))
            << "the program did not end within two seconds of the close";
        // Status 1 is this program's normal end, not an error; a failed start is the case that
        // ends with 2. The signal of 0 shows that it left by itself.
        EXPECT_EQ(program->exitStatus(), 1) << program->errorOutput();
        EXPECT_EQ(program->terminatingSignal(), 0);
    }
};

TEST_F(DemoEndToEndTest, ShowsTheSceneAndItsButtonsFollowThePointer) {
    XWindow window = startShowing();
    ASSERT_NE(window, XWindow{});
    EXPECT_EQ(server.titleOf(window), "Korvel");
    EXPECT_EQ(server.sizeOf(window), (std::array{460, 420}));
    EXPECT_EQ(server.sizeOf(viewOf(window)), (std::array{460, 420}));

    // Puts the pointer to the right of all buttons first, since one resting on a button would give
    // it the hover colours.
    server.moveTo(window, 300, 380);
    Picture seen;
    EXPECT_TRUE(eventually([&] {
        seen = view(window);
        return shows(seen, 14, 14, Normal.fill);
    })) << "button 1 is not in its normal colours";
    for (auto [x, y] : EmptyPoints) {
        EXPECT_TRUE(shows(seen, x, y, Black))
            << "the background at (" << x << ", " << y << ") is " << text(seen, x, y);
    }
    for (const Area& frame : Buttons) {
        expectButton(seen, frame, Normal);
    }
    expectPicture(seen);
    expectText(seen);

    // The middle of the first button. The pointer stays there through press and release, which is
    // why the release leads back to hover and not to normal.
    server.moveTo(window, 95, 30);
    expectButtonOneBecomes(window, Hover);
    server.press(1);
    expectButtonOneBecomes(window, Pressed);
    server.release(1);
    expectButtonOneBecomes(window, Hover);
    // Below the last button, whose frame ends at row 149.
    server.moveTo(window, 100, 200);
    expectButtonOneBecomes(window, Normal);
    // A fresh picture shows that the neighbouring button has kept nothing of these changes.
    expectButton(view(window), Buttons[1], Normal);

    expectClosesNormally(window);
}

TEST_F(DemoEndToEndTest, FollowsUserResizesDownToItsMinimumAndClosesNormally) {
    XWindow window = startShowing();
    ASSERT_NE(window, XWindow{});

    server.resize(window, 600, 500);
    Picture seen;
    EXPECT_TRUE(eventually([&] {
        seen = view(window);
        // (590, 490) lies outside the former 460 x 420, so the wait ends only when the gained area
        // has been drawn too. The size alone could be right before a new frame is.
        return seen.width == 600 && seen.height == 500 && shows(seen, 590, 490, Black) &&
               shows(seen, 14, 14, Normal.fill);
    })) << "the view is "
        << seen.width << " x " << seen.height << " after a resize to 600 x 500";
    expectButton(seen, Buttons[0], Normal);
    // The scene keeps its place and size in a larger view, so the same coordinates apply.
    expectPicture(seen);

    // Smaller than the minimum both ways, so the window has to stop at the minimum client area.
    server.resize(window, 200, 150);
    const std::array<int, 2> minimum = minimumClient();
    EXPECT_TRUE(eventually([&] { return server.sizeOf(window) == minimum; }))
        << "a resize to 200 x 150 left the window at " << server.sizeOf(window)[0] << " x "
        << server.sizeOf(window)[1];
    // The view is a window of its own and may follow later, so its size and contents are waited
    // for separately.
    EXPECT_TRUE(eventually([&] {
        seen = view(window);
        return seen.width == minimum[0] && seen.height == minimum[1] &&
               shows(seen, 14, 14, Normal.fill);
    })) << "the view is "
        << seen.width << " x " << seen.height;
    // The picture extends to column 445 and no longer fits, but the lowest button does.
    expectButton(seen, Buttons[2], Normal);

    expectClosesNormally(window);
}

// What the program is started with, and what its message must name.
struct FailureCase {
    const char* name;
    // Spoils a fresh copy of the assets before the program starts; it does nothing where the
    // environment alone causes the failure.
    std::function<void(const std::filesystem::path& assets)> prepare;
    Environment environment;
    // Text to look for in the program's message: a full sentence where the wording is fixed, a
    // single word where only the subject matters.
    std::string cause;
};

void removeFonts(const std::filesystem::path& assets) {
    for (const auto& entry : std::filesystem::directory_iterator(assets)) {
        // Lower case makes the test catch extensions such as ".TTF" as well; one font left behind
        // would let the program start.
        std::string extension = lowerCase(entry.path().extension().string());
        if (extension == ".ttf" || extension == ".otf") {
            std::filesystem::remove(entry.path());
        }
    }
}

// The PNG signature and header survive; the image data is cut off half way.
void damagePicture(const std::filesystem::path& assets) {
    std::filesystem::path picture = assets / "test.png";
    std::filesystem::resize_file(picture, std::filesystem::file_size(picture) / 2);
}

void unreadablePicture(const std::filesystem::path& assets) {
    std::filesystem::remove(assets / "test.png");
    // A directory in the file's place exists but cannot be opened as a file, which sets this case
    // apart from a missing picture.
    std::filesystem::create_directory(assets / "test.png");
}

TEST_F(DemoEndToEndTest, EndsWithAMessageAndStatusTwoWhenItCannotStart) {
    // The causes contain the assets path and are built once, before the loop, so copying the
    // assets again must not change that path.
    const FailureCase cases[] = {
        {"test.png missing",
         [](const auto& assets) { std::filesystem::remove(assets / "test.png"); },
         {},
         "cannot open the picture \"test.png\" in " + assets().string() +
             ": The system cannot find the file specified."},
        {"test.png damaged",
         damagePicture,
         {},
         "the picture \"test.png\" in " + assets().string() +
             " is not a readable PNG file: the file ends inside its image data"},
        // Unreadable also for a test run as root, whom no file's permissions stop.
        {"test.png unreadable",
         unreadablePicture,
         {},
         "cannot open the picture \"test.png\" in " + assets().string() + ": Access is denied."},
        {"no font file", removeFonts, {}, "font"},
        {"no display", [](const auto&) {}, {{"DISPLAY", ""}}, "display"},
    };
    for (const FailureCase& failure : cases) {
        SCOPED_TRACE(failure.name);
        // Restores what the previous case removed or damaged; otherwise its failure would hide the
        // next one.
        copyAssets();
        failure.prepare(assets());
        start(failure.environment);
        expectFailure(failure.cause);
    }
}

// A font file it cannot read is named, and the program goes on with the fonts it has.
TEST_F(DemoEndToEndTest, NamesAFontFileItCannotReadAndRunsOn) {
    // The file keeps its name but has only 100 bytes left, too few for a usable font.
    std::filesystem::resize_file(assets() / "Larson.ttf", 100);
    XWindow window = startShowing();
    ASSERT_NE(window, XWindow{});
    // The error output is compared after the program has ended, when nothing more can be added to
    // it. It is compared whole, so a second warning would fail the test.
    expectClosesNormally(window);
    EXPECT_EQ(program->errorOutput(),
              "korvel-demo: warning: cannot read the font file \"Larson.ttf\" in " +
                  assets().string() +
                  ": FreeType cannot read a font from the file; the text in its font is drawn "
                  "with "
                  "another one\n");
}

} // namespace
} // namespace korvel::demo::testing
