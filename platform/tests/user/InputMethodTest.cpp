// Typed text through the X input method: compose sequences, and characters beyond ISO 8859-1,
// which the layer gives every window as WM_UNICHAR.
#include "InputTest.h"

#include <X11/keysym.h>

namespace korvel::platform::testing {
namespace {

TEST_F(InputTest, ADeadKeyAndALetterComposeOneCharacter) {
    input.addKey(XK_dead_acute);
    for (unsigned long key : {XK_dead_acute, XK_e}) {
        input.keyDown(key);
        input.keyUp(key);
    }
    Logged character = await(window, WM_CHAR);
    EXPECT_EQ(character.wParam, 0xE9u);
    EXPECT_EQ(messageLog.count(window, WM_CHAR), 1);
    // The composed character comes with a key of its own, as Windows delivers typed text.
    auto downs = messageLog.of(window, WM_KEYDOWN);
    ASSERT_FALSE(downs.empty());
    EXPECT_EQ(downs.back().wParam, static_cast<WPARAM>(VK_PACKET));
    await(window, WM_KEYUP, 2);
    EXPECT_EQ(messageLog.of(window, WM_KEYUP)[0].wParam, static_cast<WPARAM>(VK_PACKET));
}

TEST_F(InputTest, CharactersBeyondEightBitsComeAsUnicodeCharacters) {
    input.addKey(XK_Greek_alpha);
    input.keyDown(XK_Greek_alpha);
    input.keyUp(XK_Greek_alpha);
    input.keyDown(XK_a);
    input.keyUp(XK_a);
    Logged alpha = await(window, WM_UNICHAR);
    EXPECT_EQ(alpha.wParam, 0x3B1u);
    EXPECT_EQ(await(window, WM_CHAR).wParam, static_cast<WPARAM>('a'));
    EXPECT_EQ(messageLog.count(window, WM_CHAR), 1);
    EXPECT_EQ(messageLog.sequence(window, {WM_KEYDOWN, WM_UNICHAR, WM_KEYUP}),
              (std::vector<UINT>{WM_KEYDOWN, WM_UNICHAR, WM_KEYUP, WM_KEYDOWN, WM_KEYUP}));
    EXPECT_EQ(messageLog.of(window, WM_KEYDOWN)[0].wParam, static_cast<WPARAM>(VK_PACKET));
    // A window that does not take WM_UNICHAR says so when asked.
    EXPECT_EQ(DefWindowProcA(window, WM_UNICHAR, UNICODE_NOCHAR, 0), FALSE);
}

} // namespace
} // namespace korvel::platform::testing
