/*
 * Drives a text field with keys, presses and selections and checks its text and model, the pixels
 * it draws and the messages it sends. The fixture's SetUp puts one field with a block font of
 * known widths into the window, so expected caret, glyph and scroll positions can be worked out by
 * hand as whole pixels. Input goes through helpers that tap keys and click, the looper collects
 * the change messages, and show() comes before pixels are read. Clipboard tests exchange text with
 * xclip in another process, so the helpers pump this thread's windows while they wait. One test at
 * the side places the caret in a field that has no window.
 */
#include "ControlFixture.h"
#include "CountingAllocation.h"
#include "TemporaryDirectory.h"

#include "korvel/gui3d/TextField.h"
#include "korvel/gui3d/Theme.h"

#include "platform/testing/Process.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>

namespace korvel::gui3d {
namespace {

using namespace std::chrono_literals;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::Ge;
using ::testing::Le;
using testing::near;
using testing::Rgb;
using testing::rgbOf;

// X keysyms. Printable Latin characters need no constant, because their keysym equals the
// character code, which is what type() and the 'a' or 'v' shortcuts rely on.
constexpr unsigned long KeyBackSpace = 0xFF08;
constexpr unsigned long KeyDelete = 0xFFFF;
constexpr unsigned long KeyShift = 0xFFE1;
constexpr unsigned long KeyControl = 0xFFE3;

// A 32-pixel font of blocks on the baseline, each advancing a pixel past its width: 'a' 9 x 12,
// 'b' 4 x 12 and an empty space 5 wide.
freetype::testing::FontPointer blockFont() {
    // Fills height rows of width pixels with one ink value. The space is given ink 0, so it has a
    // cell and an advance but leaves no mark.
    auto block = [](int code, int width, int height, int ink) {
        return freetype::testing::BitmapGlyph{
            code, width, height,
            std::vector<std::vector<int>>(height, std::vector<int>(width, ink))};
    };
    freetype::Descriptor request;
    request.size = {32.0f, 32.0f};
    return freetype::testing::loadBytes(
        freetype::testing::bitmapFont(
            1, 32, {block('a', 9, 12, 1), block('b', 4, 12, 1), block(' ', 5, 1, 0)}),
        request);
}

// A field at (20, 20), 200 x 40: with the padding of 4 its text starts at x 24, the glyphs
// standing from y 39 to the baseline at 51.
class Gui3dTextField : public testing::ControlTest {
protected:
    static constexpr int Left = 24;

    void SetUp() override {
        ControlTest::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so this one
        // has to look for it before it uses the looper and the window.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // The field reports its changes with this message; tests recognise it by the 7.
        application::Message message = looper.message(7);
        field = add(new TextField({20, 20, 200, 40}, message));
        message.releaseParameters();
        field->setFont(font.get());
    }

    // Sends one tap for each byte, so it suits ASCII text. The cast keeps a byte from turning into
    // a huge keysym through sign extension.
    void type(const char* keys) {
        for (const char* key = keys; *key != '\0'; ++key) {
            tap(static_cast<unsigned char>(*key));
        }
    }
    // The modifier goes down before the key and up after it, so the field sees the whole tap with
    // the modifier held.
    void withKey(unsigned long modifier, unsigned long key) {
        keyDown(modifier);
        tap(key);
        keyUp(modifier);
    }

    // The value of each message so far, in order of arrival. Reading does not use the messages up:
    // the typing test looks at taken() again afterwards and still counts seven.
    std::vector<double> values() {
        std::vector<double> seen;
        for (const testing::Received& r : looper.taken()) {
            seen.push_back(r.value);
        }
        return seen;
    }

    // A missing program is a failure in CI, where the package list should have provided it, and a
    // skip on other machines.
    void requireProgram(const std::string& name) {
        if (std::filesystem::exists("/usr/bin/" + name)) {
            return;
        }
        if (korvel::testing::runningInCi()) {
            FAIL() << name << " is not installed; scripts/packages.txt lists it";
        }
        GTEST_SKIP() << name << " is not installed";
    }

    // Runs `command` while this thread serves its windows; what it wrote.
    std::string run(const std::string& command) {
        // The file exists and is empty before the command starts, so reading it back works even if
        // the command never gets as far as writing.
        std::string output = scratch.write("output", "");
        platform::testing::Process process(
            {"/bin/sh", {"-c", command + " > '" + output + "'"}, "", {}, ""});
        EXPECT_TRUE(process.started()) << process.startError();
        // xclip -o waits until the selection's owner answers. Pumping instead of blocking lets
        // this thread go on serving its windows meanwhile, and ten seconds bound the wait.
        EXPECT_TRUE(platform::testing::pumpUntil([&] { return !process.running(); }, 10s));
        return scratch.read("output");
    }

    // Starts xclip offering `bytes` as the clipboard or the primary selection, and waits until
    // it owns it.
    std::unique_ptr<platform::testing::Process> offer(const std::string& bytes,
                                                      const std::string& selection = "clipboard") {
        std::string file = scratch.write("input", bytes);
        std::string atom = selection == "clipboard" ? "CLIPBOARD" : "PRIMARY";
        // Taken before xclip starts, so that an earlier owner is not mistaken for the new one. The
        // wait below ends once the owner is neither this window nor none.
        platform::testing::XWindow before = input.selectionOwner(atom);
        // exec puts xclip in the shell's place, so the Process stands for xclip itself, and -quiet
        // keeps it in the foreground. A selection lasts as long as its owner runs, which is why
        // callers hold the returned pointer while they paste.
        auto process =
            std::make_unique<platform::testing::Process>(platform::testing::Process::Options{
                "/bin/sh",
                {"-c",
                 "exec xclip -i -quiet -selection " + selection + " '" + file + "' > /dev/null"},
                "",
                {},
                ""});
        EXPECT_TRUE(platform::testing::pumpUntil([&] {
            platform::testing::XWindow now = input.selectionOwner(atom);
            return now != before && now != platform::testing::XWindow{0};
        }));
        return process;
    }

    freetype::testing::FontPointer font = blockFont();
    // Stays null when the base SetUp skipped or failed, since SetUp then returns before adding the
    // field.
    TextField* field = nullptr;
    // A default theme, the source of the colours that the pixel checks expect.
    const Theme look{};
    korvel::testing::TemporaryDirectory scratch{"korvel-textfield"};
};

// Thirty characters fit the field, more than a short string holds without the heap.
TEST_F(Gui3dTextField, AWarmFrameOfALongPlaceholderOrTextAllocatesNothing) {
    const std::string longLine(30, 'b');
    // The placeholder takes its turn first, while the field's text is still empty.
    for (bool placeholder : {true, false}) {
        SCOPED_TRACE(placeholder ? "the placeholder" : "the text");
        if (placeholder) {
            field->setPlaceholder(longLine);
        } else {
            field->setText(longLine);
        }
        // Two frames warm the field up, so that anything built on first use exists before the
        // count is read. The next two must leave the counter where it was.
        root->draw();
        root->draw();
        const std::uint64_t before = korvel::testing::heapAllocations();
        root->draw();
        root->draw();
        EXPECT_EQ(korvel::testing::heapAllocations() - before, 0u);
    }
}

TEST_F(Gui3dTextField, TypingSelectingWithShiftAndBackspaceShowAndSendEachChange) {
    field->setPlaceholder("b");
    show();
    // The 'b' of the placeholder covers x 24 to 27 and y 39 to 50, so the pixel at (26, 45) lies
    // inside it.
    EXPECT_TRUE(near(at(Left + 2, 45), rgbOf(look.button[1].outline))) << "the placeholder";
    click(200, 40);
    type("aab");
    EXPECT_EQ(field->getText(), "aab");
    show();
    // From x 24 the ink of "aab" covers offsets 0 to 8, 10 to 18 and 20 to 23, and the caret
    // stands at 10 + 10 + 5 = 25. Glyphs are probed at y 45. The caret and the selection are
    // probed at y 30, above the glyphs' top at 39, where no letter can colour the pixel.
    EXPECT_TRUE(near(at(Left + 4, 45), rgbOf(look.button[0].text))) << "the first a";
    EXPECT_TRUE(near(at(Left + 9, 45), rgbOf(look.controlBackground))) << "between the a's";
    EXPECT_TRUE(near(at(Left + 25, 30), rgbOf(look.button[2].text))) << "the caret after b";
    // The ring lies between the field's edge at x 20 and its text at 24; a hit in either of two
    // columns will do.
    EXPECT_TRUE(testing::near(at(21, 30), rgbOf(look.focusRing)) ||
                testing::near(at(22, 30), rgbOf(look.focusRing)))
        << "the focus ring";

    // The anchor stays at 3 while the caret goes back to 1, so the selection spans offsets 10 to
    // 25 from the text's start. The pixel at 15 is inside it and the one at 5 before it.
    keyDown(KeyShift);
    tap(testing::KeyLeft);
    tap(testing::KeyLeft);
    keyUp(KeyShift);
    EXPECT_EQ(field->getModel().selectedText(), "ab");
    show();
    EXPECT_TRUE(near(at(Left + 15, 30), rgbOf(look.button[2].fill))) << "the selection";
    EXPECT_TRUE(near(at(Left + 5, 30), rgbOf(look.controlBackground))) << "before it";

    // With a selection, Backspace removes just that: "aab" becomes "a". Typing gives "ab", and
    // Delete at the start leaves "b".
    tap(KeyBackSpace);
    EXPECT_EQ(field->getText(), "a");
    type("b");
    tap(testing::KeyHome);
    tap(KeyDelete);
    EXPECT_EQ(field->getText(), "b");
    tap(testing::KeyReturn);
    // Six edits come first and Enter's message last; the extra 50 ms let in whatever else is on
    // its way, so a surplus message would show in the list.
    looper.waitFor(6);
    platform::testing::pumpFor(50ms);
    // An edit sends the new length: 1, 2, 3 while typing, 1 after Backspace, 2 after the 'b' and 1
    // after Delete. Enter's message carries no value and reads as -1.
    EXPECT_THAT(values(), ElementsAre(1, 2, 3, 1, 2, 1, -1)) << "Enter sends no value";
    for (const testing::Received& r : looper.taken()) {
        EXPECT_EQ(r.what, 7);
        EXPECT_EQ(r.thread, looper.getThread());
    }
    field->setText("abab");
    // Lowering the maximum cuts text that is already there, from "abab" to "ab".
    field->setMaximumLength(2);
    platform::testing::pumpFor(50ms);
    EXPECT_EQ(field->getText(), "ab");
    EXPECT_EQ(looper.taken().size(), 7u) << "the program's text sends nothing";
}

TEST_F(Gui3dTextField, PressesPlaceTheCaretDragsAndDoubleClicksSelectCtrlJumpsWords) {
    field->setText("aa aa");
    // Character boundaries at x 24, 34, 44, 50, 60 and 70.
    click(Left + 21, 40);
    // x 45 is one pixel past the boundary at 44 and five short of the one at 50.
    EXPECT_EQ(field->getModel().getCaret(), 2u) << "the nearest boundary";
    click(Left + 37, 50);
    EXPECT_EQ(field->getModel().getCaret(), 4u);

    moveTo(Left + 1, 30);
    press();
    // x 55 is five pixels from both 50 and 60. The tie goes to the first, offset 3, so the
    // selection takes in the space and stops before the second word.
    moveTo(Left + 31, 30);
    EXPECT_EQ(field->getModel().selectedText(), "aa ");
    // The pointer has left the field, whose right edge is at 220, but the capture keeps the drag
    // coming to it and the caret stops at the end of the text. Releasing the button must give the
    // capture up.
    moveTo(300, 30);
    EXPECT_EQ(field->getModel().selectedText(), "aa aa") << "dragged beyond the window";
    release();
    EXPECT_EQ(root->getCapture(), nullptr);

    moveTo(Left + 43, 45);
    click(Left + 43, 45);
    click(Left + 43, 45);
    EXPECT_EQ(field->getModel().selectedText(), "aa") << "a double click selects the word";
    // The anchor is at the word's start, which leaves the caret at its end.
    EXPECT_EQ(field->getModel().getAnchor(), 3u);

    tap(testing::KeyHome);
    // Ctrl+Right stops at the ends of words, 2 and then 5, while Ctrl+Left stops at a word's
    // start, 3.
    withKey(KeyControl, testing::KeyRight);
    EXPECT_EQ(field->getModel().getCaret(), 2u);
    withKey(KeyControl, testing::KeyRight);
    EXPECT_EQ(field->getModel().getCaret(), 5u);
    withKey(KeyControl, testing::KeyLeft);
    EXPECT_EQ(field->getModel().getCaret(), 3u);
    EXPECT_TRUE(values().empty()) << "moving the caret changes nothing";
}

// Characters of no width leave boundaries at the same x; a press goes to the nearest one
// beyond them, the first of those at the same distance.
TEST(Gui3dTextFieldPlacing, APressReachesTheNearestBoundaryPastCharactersOfNoWidth) {
    freetype::Descriptor request;
    request.size = {32.0f, 32.0f};
    freetype::testing::FontPointer font = freetype::testing::loadBytes(
        freetype::testing::bitmapFont(
            1, 32, {{'a', 9, 12, std::vector(12, std::vector(9, 1))}, {1, 1, 1, {{0}}, 0}}),
        request);
    // No window, looper or keyboard is needed: caretX() and offsetAt() work from the font and the
    // text.
    auto field = object::Ref<TextField>::adopt(new TextField({20, 20, 200, 40}));
    field->setFont(font.get());
    // The literal is split because a hex escape takes in every hex digit after it, so an 'a'
    // straight after \x01 would become part of the number.
    field->setText("\x01\x01"
                   "a");
    ASSERT_EQ(field->caretX(2), field->caretX(0));
    ASSERT_EQ(field->caretX(3), field->caretX(0) + 10.0f);
    // Offsets 0, 1 and 2 share one x and offset 3 is 10 pixels on. At 9 the last is nearest, one
    // pixel away; at 3 the shared x is nearest and its first offset, 0, wins.
    EXPECT_EQ(field->offsetAt(field->caretX(0) + 9.0f), 3u);
    EXPECT_EQ(field->offsetAt(field->caretX(0) + 3.0f), 0u);
}

TEST_F(Gui3dTextField, TheTextScrollsToKeepTheCaretInView) {
    click(200, 40);
    for (int i = 0; i < 25; ++i) {
        tap('a');
    }
    // 250 pixels of text in 192 of room.
    EXPECT_EQ(field->getScroll(), 58.0f);
    show();
    // Scrolled by 58, the caret at 250 appears at 192 and the last 'a', which starts at 240, at
    // 182 to 190. The sixth 'a' starts at 50 and would cover -8 to 0, so its last column would
    // show at Left if it were drawn.
    EXPECT_TRUE(near(at(Left + 192, 30), rgbOf(look.button[2].text))) << "the caret at the end";
    EXPECT_TRUE(near(at(Left + 185, 45), rgbOf(look.button[0].text))) << "the last a";
    EXPECT_TRUE(near(at(Left, 45), rgbOf(look.controlBackground)))
        << "the a cut by the left edge is not drawn";
    tap(testing::KeyHome);
    EXPECT_EQ(field->getScroll(), 0.0f);
}

TEST_F(Gui3dTextField, TheCaretBlinksOnlyWhileTheFieldHasTheKeyboard) {
    // Draws a fresh frame and looks where the caret stands after "ab": 10 + 5 = 15 pixels into the
    // text.
    auto caretShows = [&] {
        show();
        return near(at(Left + 15, 30), rgbOf(look.button[2].text));
    };
    // Repaints already under way are pumped out and forgotten first, so the count holds just those
    // that fall within the given time.
    auto paints = [&](std::chrono::milliseconds during) {
        platform::testing::pumpFor(50ms);
        window->received.clear();
        platform::testing::pumpFor(during);
        return std::count(window->received.begin(), window->received.end(), WM_PAINT);
    };
    click(200, 40);
    tap('a');
    // Read before the last key goes down, so the time measured covers the whole turn that the key
    // starts. Read after the tap, it could come out shorter than BlinkTime.
    auto typed = std::chrono::steady_clock::now();
    tap('b');
    EXPECT_TRUE(caretShows()) << "on while typing";
    ASSERT_TRUE(platform::testing::pumpUntil([&] { return !field->isCaretShown(); }, 3s));
    EXPECT_GE(std::chrono::steady_clock::now() - typed,
              std::chrono::milliseconds(TextField::BlinkTime));
    EXPECT_FALSE(caretShows()) << "off for the second turn";
    ASSERT_TRUE(platform::testing::pumpUntil([&] { return field->isCaretShown(); }, 3s));
    EXPECT_TRUE(caretShows()) << "on again";
    // Four turns in two seconds, each one repaint of the window.
    EXPECT_THAT(paints(2000ms), AllOf(Ge(2), Le(6)));

    // The frame a window draws when it loses the keyboard ends the blinking.
    SetFocus(nullptr);
    EXPECT_FALSE(caretShows());
    EXPECT_EQ(paints(1500ms), 0) << "a window without the keyboard is not repainted";
    SetFocus(window->hwnd);
    EXPECT_TRUE(caretShows()) << "the keyboard back";

    // Here the window keeps the keyboard and just the control inside it loses the focus, the other
    // way for the blinking to end.
    root->setFocus(nullptr);
    EXPECT_FALSE(caretShows());
    EXPECT_EQ(paints(1500ms), 0) << "nor is a field without the focus";
}

TEST_F(Gui3dTextField, CopiesToAndPastesFromAnotherProgram) {
    requireProgram("xclip");
    click(200, 40);
    type("aab");
    withKey(KeyControl, 'a');
    withKey(KeyControl, 'c');
    EXPECT_EQ(run("xclip -o -selection clipboard"), "aab");
    // Selecting is enough to fill the primary selection; Ctrl+C is what fills the clipboard.
    EXPECT_EQ(run("xclip -o -selection primary"), "aab") << "the selection is the primary";

    // An invalid UTF-8 byte, a line break and a NUL in one text. The byte arrives as U+FFFD and
    // the other two are dropped. The NUL is added as a char, since inside the literal it would end
    // the string.
    auto owner = offer(std::string("b\xFF\na") + '\0' + "b");
    // End drops the selection of the whole text, so the paste adds to "aab" instead of replacing
    // it.
    tap(testing::KeyEnd);
    withKey(KeyControl, 'v');
    EXPECT_EQ(field->getText(), "aabb\xEF\xBF\xBD"
                                "ab")
        << "cleaned";

    // The maximum counts characters, not bytes: the text has 7 characters in 9 bytes, so there is
    // room for the first 'b' of the paste and no more.
    field->setMaximumLength(8);
    withKey(KeyControl, 'v');
    EXPECT_EQ(field->getText(), "aabb\xEF\xBF\xBD"
                                "abb")
        << "cut at the maximum";

    withKey(KeyControl, 'a');
    withKey(KeyControl, 'x');
    EXPECT_EQ(field->getText(), "");
    EXPECT_EQ(run("xclip -o -selection clipboard"), "aabb\xEF\xBF\xBD"
                                                    "abb");

    // The clipboard still holds the text cut above, so finding it unchanged shows that Ctrl+C did
    // nothing.
    field->setPassword(true);
    field->setText("aa aa");
    withKey(KeyControl, testing::KeyLeft);
    EXPECT_EQ(field->getModel().getCaret(), 0u) << "a password is one word";
    withKey(KeyControl, 'a');
    withKey(KeyControl, 'c');
    EXPECT_EQ(run("xclip -o -selection clipboard"), "aabb\xEF\xBF\xBD"
                                                    "abb")
        << "a password is not copied";
}

// xclip hands over a text of its request size or more, just under a mebibyte on this server,
// in pieces (INCR).
TEST_F(Gui3dTextField, AMebibytePastedFromAnotherProgramArrivesWhole) {
    requireProgram("xclip");
    std::string text;
    // A piece is 8 bytes long, as the accented letter takes two, so 131072 of them make exactly 1
    // << 20.
    while (text.size() < (1u << 20)) {
        text += "line \xC3\xA9 ";
    }
    // 654321 is 1 past a multiple of 8, so this replaces an 'i' and the text stays valid UTF-8. As
    // the one 'Q' it shows whether the pieces arrived in order.
    text[654321] = 'Q';
    auto owner = offer(text);
    click(200, 40);
    // V goes up at once: a paste slower than the key's repeat delay, as under a sanitizer, is
    // repeated while the key is held.
    keyDown(KeyControl);
    // V's release comes after its press, so waiting for it lets the paste be handled before
    // Control goes up.
    await(WM_KEYUP, [&] {
        input.keyDown('v');
        input.keyUp('v');
    });
    keyUp(KeyControl);
    ASSERT_EQ(field->getText().size(), 1u << 20);
    EXPECT_EQ(field->getText().find('Q'), 654321u);
    // A plain comparison, so a failure does not print two texts of a mebibyte.
    EXPECT_TRUE(field->getText() == text);
    EXPECT_EQ(field->getModel().getCaret(), 1u << 20);
}

TEST_F(Gui3dTextField, CharactersBeyondEightBitsArriveAndABaseGoesWithItsMark) {
    constexpr unsigned long KeyGreekAlpha = 0x7E1;
    // A keysym of 0x1000000 plus a code point stands for that Unicode character, here U+0301.
    constexpr unsigned long KeyCombiningAcute = 0x1000301;
    input.addKey(KeyGreekAlpha);
    input.addKey(KeyCombiningAcute);
    click(200, 40);
    for (unsigned long key : {0x61ul, KeyGreekAlpha, 0x65ul, KeyCombiningAcute}) {
        tap(key);
    }
    EXPECT_EQ(field->getText(), "a\xCE\xB1"
                                "e\xCC\x81");
    tap(testing::KeyLeft);
    // Offsets count bytes: 'a' takes one and alpha two, so the 'e' starts at 3. Its mark ends at
    // 6, and the caret passes over both at once.
    EXPECT_EQ(field->getModel().getCaret(), 3u) << "one step over e and its mark";
    tap(testing::KeyEnd);
    // Backspace likewise takes the base and its mark together.
    tap(KeyBackSpace);
    EXPECT_EQ(field->getText(), "a\xCE\xB1");
}

TEST_F(Gui3dTextField, AMiddleClickPastesThePrimarySelection) {
    requireProgram("xclip");
    field->setText("aa");
    auto owner = offer("b\nb", "primary");
    // x 35 is nearest to the boundary at 34, between the two letters, so the paste goes in there.
    moveTo(Left + 11, 40);
    await(WM_MBUTTONDOWN, [&] { input.press(2); });
    await(WM_MBUTTONUP, [&] { input.release(2); });
    EXPECT_EQ(field->getText(), "abba") << "pasted where the pointer is, without the line break";
    looper.waitFor(1);
    // The paste counts as one change and sends one message with the new length.
    EXPECT_THAT(values(), ElementsAre(4));
}

} // namespace
} // namespace korvel::gui3d
