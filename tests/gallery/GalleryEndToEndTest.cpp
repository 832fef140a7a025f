#include "Eventually.h"
#include "PicturePart.h"
#include "ProgramFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace korvel::gallery {
namespace {

using korvel::testing::eventually;
using platform::testing::Picture;
using platform::testing::XWindow;
using Rgb = std::array<int, 3>;

constexpr unsigned long KeyTab = 0xFF09;
constexpr unsigned long KeyDown = 0xFF54;
constexpr unsigned long KeyReturn = 0xFF0D;
constexpr unsigned long KeyA = 0x61;

struct Area {
    int x;
    int y;
    int width;
    int height;

    int middleX() const { return x + width / 2; }
    int middleY() const { return y + height / 2; }
};

// Where the layout puts the controls in the window of 640 x 480 it opens with.
constexpr Area ThemeBox{498, 12, 130, 28};
constexpr Area GroupSwitch{12, 50, 300, 26};
constexpr Area Paces[] = {{12, 84, 96, 26}, {114, 84, 96, 26}, {216, 84, 96, 26}};
constexpr Area Volume{90, 118, 222, 24};
constexpr Area Level{90, 150, 222, 16};
constexpr Area Field{12, 174, 300, 28};
constexpr Area FontBox{12, 210, 171, 28};
constexpr Area ScriptBox{191, 210, 121, 28};
constexpr Area Preview{12, 246, 300, 40};
constexpr Area PopupButton{12, 294, 160, 32};
constexpr Area Popup{12, 330, 200, 32};
constexpr Area Spin{332, 58, 90, 26};
constexpr Area Cube{324, 50, 304, 384};
constexpr Area Status{12, 444, 616, 24};
// A place where nothing is drawn.
constexpr Area Empty{250, 400, 4, 4};

// In the order Tab takes them.
struct Focusable {
    const char* name;
    Area area;
};
constexpr Focusable TabOrder[] = {
    {"theme box", ThemeBox},   {"group switch", GroupSwitch},
    {"slow", Paces[0]},        {"medium", Paces[1]},
    {"fast", Paces[2]},        {"volume", Volume},
    {"text field", Field},     {"font box", FontBox},
    {"script box", ScriptBox}, {"popup button", PopupButton},
    {"spin switch", Spin},
};

constexpr Rgb FocusRing{89, 166, 255};
constexpr Rgb GraphiteBackground{20, 20, 23};

bool near(const Rgb& seen, const Rgb& expected) {
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::abs(seen[i] - expected[i]) > 2) {
            return false;
        }
    }
    return true;
}

std::string text(const Rgb& color) {
    return "(" + std::to_string(color[0]) + ", " + std::to_string(color[1]) + ", " +
           std::to_string(color[2]) + ")";
}

int count(const Picture& picture, const Rgb& color) {
    int found = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            found += near(picture.at(x, y), color) ? 1 : 0;
        }
    }
    return found;
}

// The gallery run as a separate program in the folder of its picture, as its user starts it,
// worked through the X server: real pointer and keys in, the screen's pixels out.
class GalleryEndToEndTest : public korvel::testing::ProgramTest {
protected:
    GalleryEndToEndTest() : ProgramTest("korvel-gallery") {}

    void SetUp() override {
        ProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        copyPicture();
    }

    // The program reads its picture from its working directory.
    void copyPicture() {
        std::filesystem::copy_file(
            std::filesystem::path(KORVEL_SOURCE_DIR) / "demo" / "assets" / "test.png",
            scratch.path() / "test.png", std::filesystem::copy_options::overwrite_existing);
    }

    void start(const korvel::testing::Environment& environment = {}) {
        startProgram(KORVEL_GALLERY_PROGRAM, scratch.path(), environment);
    }

    // Starts the program and waits until its window shows the status line.
    void startShowing() {
        start();
        bool shown = eventually(
            [&] {
                window = server.findTopLevel("Korvel gallery");
                return window != XWindow{} && count(area(Status), {230, 230, 230}) > 20;
            },
            std::chrono::seconds(30));
        ASSERT_TRUE(shown) << "no drawn \"Korvel gallery\" window; the program says: "
                           << program->errorOutput();
        // Keys go to the window under the pointer.
        moveTo(Empty);
    }

    Picture view() { return server.capture(viewOf(window)); }

    Picture area(const Area& where) {
        return korvel::testing::partOf(view(), where.x, where.y, where.width, where.height);
    }

    void moveTo(const Area& where) {
        server.moveTo(window, where.middleX(), where.middleY());
        server.sync();
    }

    void click(int x, int y) {
        server.moveTo(window, x, y);
        server.press(1);
        server.release(1);
        server.sync();
    }

    void click(const Area& where) { click(where.middleX(), where.middleY()); }

    void key(unsigned long symbol) {
        server.keyDown(symbol);
        server.keyUp(symbol);
        server.sync();
    }

    // Waits until `where` shows something other than `before`.
    bool changes(const Area& where, const Picture& before) {
        return eventually([&] { return area(where).rgb != before.rgb; }, std::chrono::seconds(5));
    }

    void expectClosesWithSuccess() {
        server.sendDeleteWindow(window);
        ASSERT_TRUE(program->wait(std::chrono::seconds(10)))
            << "the window manager's close did not end the program";
        EXPECT_EQ(program->exitStatus(), 0) << program->errorOutput();
        EXPECT_EQ(program->errorOutput(), "");
    }

    XWindow window{};
};

TEST_F(GalleryEndToEndTest, EveryControlReactsAndTheConnectionsFollow) {
    startShowing();
    ASSERT_NE(window, XWindow{});
    EXPECT_EQ(server.sizeOf(window), (std::array{640, 480}));

    {
        SCOPED_TRACE("the cube turns, and stops when Spin is cleared");
        Picture turning = area(Cube);
        EXPECT_TRUE(changes(Cube, turning)) << "the cube does not turn";
        Picture spin = area(Spin);
        click(Spin.x + 12, Spin.middleY());
        EXPECT_TRUE(changes(Spin, spin)) << "Spin did not react";
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        Picture still = area(Cube);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(area(Cube).rgb, still.rgb) << "the cube turns with Spin cleared";
    }
    {
        SCOPED_TRACE("the group switch disables the pace and the volume, and enables them again");
        const Picture enabled[] = {area(Paces[0]), area(Volume), area(Status)};
        click(GroupSwitch.x + 12, GroupSwitch.middleY());
        EXPECT_TRUE(changes(Paces[0], enabled[0])) << "the pace does not look disabled";
        EXPECT_TRUE(changes(Volume, enabled[1])) << "the volume does not look disabled";
        EXPECT_TRUE(changes(Status, enabled[2])) << "the status line tells nothing";
        const Picture disabled[] = {area(Paces[0]), area(Level)};
        click(Paces[0]);
        click(Volume.x + Volume.width - 8, Volume.middleY());
        moveTo(Empty);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(area(Paces[0]).rgb, disabled[0].rgb) << "a disabled radio button took a click";
        EXPECT_EQ(area(Level).rgb, disabled[1].rgb) << "a disabled slider moved the bar";
        click(GroupSwitch.x + 12, GroupSwitch.middleY());
        moveTo(Empty);
        EXPECT_TRUE(eventually([&] {
            return area(Paces[0]).rgb == enabled[0].rgb && area(Volume).rgb == enabled[1].rgb;
        })) << "the group does not look enabled again";
    }
    // Each control is worked as a person would; its pixels and those it drives must change.
    struct Case {
        const char* name;
        Area shown;
        std::function<void()> work;
        std::vector<Area> driven;
    };
    const Case cases[] = {
        {"slow", Paces[0], [&] { click(Paces[0]); }, {Paces[1]}},
        {"volume", Volume, [&] { click(Volume.x + Volume.width - 8, Volume.middleY()); }, {Level}},
        {"text field",
         Field,
         [&] {
             click(Field);
             key(KeyA);
         },
         {Preview}},
        {"font box",
         FontBox,
         [&] {
             click(FontBox);
             key(KeyDown);
             key(KeyReturn);
         },
         {Preview}},
        {"script box",
         ScriptBox,
         [&] {
             click(ScriptBox);
             key(KeyDown);
             key(KeyReturn);
         },
         {Field, Preview}},
    };
    for (const Case& control : cases) {
        SCOPED_TRACE(control.name);
        Picture before = area(control.shown);
        std::vector<Picture> drivenBefore;
        for (const Area& driven : control.driven) {
            drivenBefore.push_back(area(driven));
        }
        control.work();
        EXPECT_TRUE(changes(control.shown, before)) << "no change on screen";
        for (std::size_t i = 0; i < control.driven.size(); ++i) {
            EXPECT_TRUE(changes(control.driven[i], drivenBefore[i]))
                << "what it drives did not change";
        }
        moveTo(Empty);
    }
    {
        SCOPED_TRACE("the slider's page fills more of the progress bar");
        constexpr Rgb Bar{204, 153, 51};
        int filled = count(area(Level), Bar);
        click(Volume.x + Volume.width - 8, Volume.middleY());
        EXPECT_TRUE(eventually([&] { return count(area(Level), Bar) > filled; }))
            << filled << " pixels of the bar were filled, and no more after the page";
    }
    {
        SCOPED_TRACE("the popup opens below its button and closes with its own button");
        Picture closed = area(Popup);
        click(PopupButton);
        EXPECT_TRUE(changes(Popup, closed)) << "no popup";
        click(Popup);
        EXPECT_TRUE(eventually([&] { return area(Popup).rgb == closed.rgb; }))
            << "the popup did not close";
    }
    {
        SCOPED_TRACE("the theme box restyles the window");
        EXPECT_TRUE(near(view().at(Empty.x, Empty.y), GraphiteBackground));
        click(ThemeBox);
        key(KeyDown);
        key(KeyReturn);
        Rgb seen{};
        EXPECT_TRUE(eventually([&] {
            seen = view().at(Empty.x, Empty.y);
            return near(seen, {242, 242, 235});
        })) << "the background is "
            << text(seen) << " after choosing \"Paper\"";
    }
    expectClosesWithSuccess();
}

TEST_F(GalleryEndToEndTest, TabReachesEveryControlInOrder) {
    startShowing();
    ASSERT_NE(window, XWindow{});
    auto ringsIn = [&](const Area& where) { return count(area(where), FocusRing) > 20; };
    for (const Focusable& control : TabOrder) {
        SCOPED_TRACE(control.name);
        key(KeyTab);
        EXPECT_TRUE(eventually([&] { return ringsIn(control.area); }, std::chrono::seconds(5)))
            << "Tab did not bring the focus ring";
        for (const Focusable& other : TabOrder) {
            if (other.area.x != control.area.x || other.area.y != control.area.y) {
                EXPECT_FALSE(ringsIn(other.area)) << other.name << " still shows a ring";
            }
        }
    }
    key(KeyTab);
    EXPECT_TRUE(eventually([&] { return ringsIn(TabOrder[0].area); }))
        << "Tab after the last control does not come back to the first";
    // A click gives the group switch the focus; with the group disabled Tab passes it over.
    click(GroupSwitch.x + 12, GroupSwitch.middleY());
    EXPECT_TRUE(eventually([&] { return ringsIn(GroupSwitch); }));
    key(KeyTab);
    EXPECT_TRUE(eventually([&] { return ringsIn(Field); }))
        << "Tab from the group switch does not pass over the disabled group to the text field";
    expectClosesWithSuccess();
}

TEST_F(GalleryEndToEndTest, FollowsAResizeWithItsLayout) {
    startShowing();
    ASSERT_NE(window, XWindow{});
    const Picture themeBox = area(ThemeBox);
    const Picture field = area(Field);
    // The theme box keeps to the right edge and the status line to the bottom; the column of
    // controls stays where it is.
    for (auto [width, height] : {std::array{800, 560}, std::array{520, 400}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        server.resize(window, width, height);
        const Area moved{width - 12 - ThemeBox.width, ThemeBox.y, ThemeBox.width, ThemeBox.height};
        EXPECT_TRUE(eventually([&] { return area(moved).rgb == themeBox.rgb; }))
            << "the theme box is not at the window's right edge";
        EXPECT_TRUE(eventually([&] { return area(Field).rgb == field.rgb; }))
            << "the text field moved";
        const Area status{Status.x, height - 12 - Status.height, width - 24, Status.height};
        EXPECT_TRUE(eventually([&] {
            return count(area(status), {230, 230, 230}) > 20;
        })) << "no status line at the bottom";
    }
    expectClosesWithSuccess();
}

// What the program says, and its status, when it cannot start.
TEST_F(GalleryEndToEndTest, NamesWhatItLacksAndEndsWithStatusOne) {
    struct Failure {
        const char* name;
        std::function<void()> prepare;
        korvel::testing::Environment environment;
        std::string message;
    };
    const Failure failures[] = {
        {"no picture",
         [&] { std::filesystem::remove(scratch.path() / "test.png"); },
         {},
         "korvel-gallery: cannot open the picture \"test.png\" in " + scratch.string() +
             ": The system cannot find the file specified.\n"},
        {"a damaged picture",
         [&] { std::filesystem::resize_file(scratch.path() / "test.png", 200); },
         {},
         "korvel-gallery: the picture \"test.png\" in " + scratch.string() +
             " is not a readable PNG file: the file ends inside its image data\n"},
        {"no display",
         [] {},
         {{"DISPLAY", ""}},
         "korvel-gallery: Exception: cannot open the window \"Korvel gallery\": no display "
         "could be reached\n"},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        copyPicture();
        failure.prepare();
        start(failure.environment);
        ASSERT_TRUE(program->wait(std::chrono::seconds(30))) << "the program hangs";
        EXPECT_EQ(program->exitStatus(), 1);
        EXPECT_EQ(program->errorOutput(), failure.message);
    }
}

} // namespace
} // namespace korvel::gallery
