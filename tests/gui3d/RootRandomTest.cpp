/*
 * Plays long runs of seeded random input to a Root and checks its rules after each step. Hands
 * invents the next step and remembers which buttons and keys are down; the test delivers it as a
 * window message, a resize or a direct call. The views of the Scene count the hooks they receive,
 * and those counts are compared with Hands and with snapshots taken just before delivery. The
 * first broken rule ends the run, and Trail supplies the steps that led to it. Once warm, a run
 * must also leave the heap allocation count unchanged.
 */
#include "CountingAllocation.h"
#include "RootFixture.h"

#include "korvel/gui3d/Button.h"
#include "korvel/gui3d/Control.h"

#include <array>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <utility>

namespace korvel::gui3d {
namespace {

using testing::RootWindow;
using RootRandomTest = testing::RootTest;

// Tab and Escape may be taken by the Root for the focus and the popups; every other key
// reaches a hook.
bool counted(int code) {
    // Hands filters its own tallies through this too, so both sides of the comparison leave out
    // the same keys.
    return code != VK_TAB && code != VK_ESCAPE;
}

// What the keyboard hooks of the Root and its views received, all together.
struct KeyCounts {
    long downs = 0;
    long ups = 0;
    long chars = 0;
    // Compared with a tally kept by the test instead of Hands, because a repeat counts only when a
    // focus view or a popup is there to hear it.
    long repeats = 0;
};

// A view of kind `Base` that counts the keys, focus changes, moves, lost captures and
// removals it is told of.
template <typename Base>
class Counted : public Base {
public:
    // The KeyCounts is held by reference and shared by all views and the Root, so it must outlive
    // them; the other arguments go on to Base.
    template <typename... Args>
    explicit Counted(KeyCounts& keys, Args&&... args)
        : Base(std::forward<Args>(args)...), keys(keys) {}

    // The comma operator counts first and then returns Base's own answer, so counting doesn't
    // alter how the key travels on. As the tally is shared, a key offered to two hooks adds 2 and
    // no longer matches the single press Hands made.
    bool onKeyDown(int key) override { return keys.downs += counted(key), Base::onKeyDown(key); }
    bool onKeyUp(int key) override { return keys.ups += counted(key), Base::onKeyUp(key); }
    bool onKeyRepeat(int key) override {
        return keys.repeats += counted(key), Base::onKeyRepeat(key);
    }
    bool onChar(int code, unsigned modifiers) override {
        return keys.chars += counted(code), Base::onChar(code, modifiers);
    }
    bool onFocusGained() override { return ++focusBalance, Base::onFocusGained(); }
    bool onFocusLost() override { return --focusBalance, Base::onFocusLost(); }
    bool onMouseMoved(const graphics::Point& point, unsigned state) override {
        return ++moves, Base::onMouseMoved(point, state);
    }
    bool onCaptureLost() override { return ++capturesLost, Base::onCaptureLost(); }
    bool onDetached() override { return ++detaches, Base::onDetached(); }

    KeyCounts& keys;
    // Up by one on a gain and down by one on a loss: 1 for the focus view and 0 for the others. A
    // gain told twice shows as 2, a stray loss as -1.
    long focusBalance = 0;
    long moves = 0;
    long capturesLost = 0;
    long detaches = 0;
};

// A control that takes or declines every pointer hook.
class TakerBase : public Control {
public:
    TakerBase(const graphics::Rect& frame, bool takes) : Control(frame), takes(takes) {}

    bool onMouseMoved(const graphics::Point&, unsigned) override { return takes; }
    bool onMouseButton(const graphics::Point&, unsigned) override { return takes; }
    bool onMouseEntered(const graphics::Point&, unsigned) override { return takes; }

private:
    bool takes;
};

// A control that takes the pointer on a left press, as a slider's knob does.
class DraggerBase : public Control {
public:
    explicit DraggerBase(const graphics::Rect& frame) : Control(frame) {}

    bool onMouseButton(const graphics::Point&, unsigned state) override {
        // Another button may be pressed while the left one is held, and LeftDown is set then too.
        // Asking for the capture only when this view lacks it keeps captures to one count for each
        // capture begun.
        if ((state & gui::input::LeftDown) != 0 && getRoot()->getCapture() != this &&
            getRoot()->setCapture(this)) {
            ++captures;
        }
        return true;
    }

    long captures = 0;
};

// A button that counts its press and release hooks.
class PressCountingButton : public Button {
public:
    explicit PressCountingButton(const graphics::Rect& frame)
        : Button(frame, application::Message(), "button") {}

    // Replaces Button's hook instead of calling it; the comma makes the result true whatever the
    // count.
    bool onPressed() override { return ++presses, true; }
    bool onReleased() override { return ++releases, true; }

    long presses = 0;
    long releases = 0;
};

using Taker = Counted<TakerBase>;
using Dragger = Counted<DraggerBase>;
using CountingButton = Counted<PressCountingButton>;
using Popup = Counted<View>;

// A Root that counts what its own key operations receive.
class CountingRoot : public Root {
public:
    CountingRoot(graphics3d::Context* rendering, KeyCounts& keys) : Root(rendering), keys(keys) {}

    // Raises the same counters as the views. There is no separate count for repeats here: one
    // arriving at this hook would push downs above the number of presses Hands made.
    bool onKeyDown(int key) override { return keys.downs += counted(key), true; }
    bool onKeyUp(int key) override { return keys.ups += counted(key), true; }
    bool onChar(int code, unsigned) override { return keys.chars += counted(code), true; }

private:
    KeyCounts& keys;
};

// Steps that are no window message: a popup opens there, or Shift+Tab, which a sent
// message cannot give with the keyboard state it needs.
constexpr UINT OpenPopup = WM_USER + 1;
constexpr UINT BackTab = WM_USER + 2;

// For a sent message the first three fields are its arguments. For OpenPopup, lParam and wParam
// carry the popup's x and y, and width and height its size. Fields left out are zero, so a message
// alone makes a whole step.
struct Step {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    // The new client size of a resize.
    int width = 0;
    int height = 0;
};

const char* nameOf(UINT message) {
    switch (message) {
    case WM_MOUSEMOVE:
        return "move";
    case WM_LBUTTONDOWN:
        return "left down";
    case WM_LBUTTONUP:
        return "left up";
    case WM_MBUTTONDOWN:
        return "middle down";
    case WM_MBUTTONUP:
        return "middle up";
    case WM_RBUTTONDOWN:
        return "right down";
    case WM_RBUTTONUP:
        return "right up";
    case WM_MOUSEWHEEL:
        return "wheel";
    case WM_KEYDOWN:
        return "key down";
    case WM_KEYUP:
        return "key up";
    case WM_CHAR:
        return "char";
    case WM_MOUSELEAVE:
        return "leave";
    case WM_SIZE:
        return "size";
    case OpenPopup:
        return "open popup";
    case BackTab:
        return "shift tab";
    default:
        return "?";
    }
}

std::string describe(const Step& step) {
    std::ostringstream out;
    out << nameOf(step.message);
    if (step.message == WM_SIZE || step.message == OpenPopup) {
        out << " " << step.width << " x " << step.height;
    } else if (step.message >= WM_MOUSEFIRST && step.message <= WM_MOUSELAST) {
        // Coordinates print as unsigned 16-bit values, so a drag to x = -5 reads 65531.
        out << " at " << (step.lParam & 0xFFFF) << ", " << ((step.lParam >> 16) & 0xFFFF)
            << " keys 0x" << std::hex << (step.wParam & 0xFFFF) << std::dec;
        if (step.message == WM_MOUSEWHEEL) {
            // Going through short brings back the sign: 0xFF88 prints as -120.
            out << " delta " << static_cast<short>((step.wParam >> 16) & 0xFFFF);
        }
    } else if (step.message != WM_MOUSELEAVE) {
        out << " 0x" << std::hex << step.wParam << " lParam 0x" << step.lParam << std::dec;
    }
    return out.str();
}

// The pointer, mouse buttons and keys as a person's hands leave them, and the next message
// they give: button messages come where the pointer is, a button goes up only after it went
// down, a held key repeats, the window is resized only with no mouse button held, and the
// pointer strays outside the window only while a button is held.
class Hands {
public:
    // The pointer gets a position within the window, but inside stays false until a first move.
    explicit Hands(std::uint32_t seed) : random(seed) {
        x = pick(0, RootWindow::Width - 1);
        y = pick(0, RootWindow::Height - 1);
    }

    // Out of 100 rolls, 40 ask for a move, 30 for a button, 5 for the wheel, 13 for a key, 1 for a
    // popup, 1 for Shift+Tab, 6 for a leave and 4 for a resize, which turns into a key while a
    // mouse button is held. The width and height must be the current client size and at least 1,
    // since moves are clamped to them.
    Step next(int width, int height) {
        // A resize that left the pointer outside owes a leave, which must come before any other
        // step.
        if (leavePending) {
            leavePending = false;
            inside = false;
            return {WM_MOUSELEAVE};
        }
        int roll = pick(0, 99);
        if (roll < 40) {
            return move(width, height);
        }
        if (roll < 70) {
            return button(width, height);
        }
        if (roll < 75) {
            return wheel();
        }
        if (roll < 88) {
            return key();
        }
        if (roll < 89) {
            return popup();
        }
        if (roll < 90) {
            return {BackTab};
        }
        if (roll < 96) {
            inside = false;
            return {WM_MOUSELEAVE};
        }
        return anyButtonHeld() ? key() : resize();
    }

    bool leftHeld() const { return held[0]; }
    // Index 2 is VK_SPACE in the codes of key(); the two must change together.
    bool spaceHeld() const { return keyHeld[2]; }
    bool anyButtonHeld() const { return held[0] || held[1] || held[2]; }
    // Like keyUps and chars, this leaves out Tab and Escape; repeats of a held key are not in it
    // either.
    int keyDowns() const { return pressedKeys; }
    int keyUps() const { return releasedKeys; }
    int chars() const { return typed; }
    graphics::Point point() const { return {static_cast<float>(x), static_cast<float>(y)}; }

private:
    // The generator's sequence is fixed by the C++ standard but the distribution's is not, so a
    // seed replays the same run only with the same standard library.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    // Reads held, so a caller that changes a button must do so first: a down message then carries
    // its own button's flag and an up message does not. Shift and Control are each set about one
    // time in eight, independent of the keys tracked in keyHeld.
    WPARAM keys() {
        WPARAM flags = 0;
        flags |= held[0] ? MK_LBUTTON : 0;
        flags |= held[1] ? MK_MBUTTON : 0;
        flags |= held[2] ? MK_RBUTTON : 0;
        flags |= pick(0, 7) == 0 ? MK_SHIFT : 0;
        flags |= pick(0, 7) == 0 ? MK_CONTROL : 0;
        return flags;
    }

    LPARAM at() const {
        // The masks stop a negative x from spilling into y's half: x = -3, y = 5 packs to
        // 0x0005FFFD.
        return static_cast<LPARAM>((static_cast<unsigned>(y) & 0xFFFF) << 16 |
                                   (static_cast<unsigned>(x) & 0xFFFF));
    }

    Step move(int width, int height) {
        moved = true;
        int kind = pick(0, 9);
        // Only a pointer that has already left can be dragged outside, so a leave comes before
        // such a move. With a width of 240, x falls in 240 to 280 or in -40 to -1, and inside
        // stays false.
        if (!inside && anyButtonHeld() && kind < 3) {
            // Dragged outside: beyond the far edges, or before the near ones.
            x = pick(0, 1) == 0 ? width + pick(0, 40) : -pick(1, 40);
            y = pick(-40, height + 40);
        } else if (kind < 5 && inside) {
            // A small wander of up to 6 pixels each way, kept in the client area: from x = 238 in
            // a width of 240, a step of +6 stops at 239.
            x = std::clamp(x + pick(-6, 6), 0, width - 1);
            y = std::clamp(y + pick(-6, 6), 0, height - 1);
        } else {
            x = pick(0, width - 1);
            y = pick(0, height - 1);
            inside = true;
        }
        return {WM_MOUSEMOVE, keys(), at()};
    }

    Step button(int width, int height) {
        static constexpr UINT downs[] = {WM_LBUTTONDOWN, WM_MBUTTONDOWN, WM_RBUTTONDOWN};
        static constexpr UINT ups[] = {WM_LBUTTONUP, WM_MBUTTONUP, WM_RBUTTONUP};
        // Mostly the left button: that is the one views react to.
        int which = pick(0, 5) < 4 ? 0 : pick(1, 2);
        if (!held[which] && !inside && moved) {
            // A press needs the pointer back in the window; the window appearing under a
            // resting pointer is the exception, before any move.
            return move(width, height);
        }
        // Flipped before keys() and the message are worked out, as both depend on the new state. A
        // release is allowed wherever the pointer is, even outside.
        held[which] = !held[which];
        return {held[which] ? downs[which] : ups[which], keys(), at()};
    }

    Step wheel() {
        int notches = pick(1, 3) * (pick(0, 1) == 0 ? 1 : -1);
        // Narrowed to 16 bits before it is widened and shifted, so the sign of a backward turn
        // doesn't fill the upper bits: one notch back is -120, or 0xFF88, in the high word.
        auto delta = static_cast<WORD>(static_cast<short>(notches * 120));
        return {WM_MOUSEWHEEL, static_cast<WPARAM>(delta) << 16 | keys(), at()};
    }

    Step key() {
        static constexpr WPARAM codes[] = {'A', 'K', VK_SPACE, VK_RETURN, VK_TAB, VK_ESCAPE};
        int which = pick(0, 5);
        // Tab and Escape are sent like the rest but add nothing to the tallies.
        const int count = counted(static_cast<int>(codes[which])) ? 1 : 0;
        // Bit 30 of a key message's lParam says the key was already down, which marks a repeat.
        constexpr LPARAM Repeat = LPARAM{1} << 30;
        int kind = pick(0, 2);
        // Kind 0 releases a held key. If the key is up, control falls through to the press below,
        // so no key goes up without having gone down.
        if (kind == 0 && keyHeld[which]) {
            keyHeld[which] = false;
            releasedKeys += count;
            return {WM_KEYUP, codes[which], 1};
        }
        if (kind == 1) {
            typed += count;
            // A character message carries a character, not a key code: 'A' is sent as 'a', and the
            // other codes have the same value as their characters.
            return {WM_CHAR, codes[which] == 'A' ? WPARAM{'a'} : codes[which], 1};
        }
        // Adds nothing to pressedKeys; the test tallies repeats with countedRepeat.
        if (keyHeld[which]) {
            return {WM_KEYDOWN, codes[which], Repeat | 1};
        }
        keyHeld[which] = true;
        pressedKeys += count;
        return {WM_KEYDOWN, codes[which], 1};
    }

    // A popup's frame, in the place of a resize's size and the point's.
    Step popup() {
        Step step{OpenPopup};
        // The largest frame reaches 160 + 80 = 240 across and 120 + 60 = 180 down, the same extent
        // as the biggest view in the Scene.
        step.lParam = static_cast<LPARAM>(pick(0, 160));
        step.wParam = static_cast<WPARAM>(pick(0, 120));
        step.width = pick(20, 80);
        step.height = pick(20, 60);
        return step;
    }

    Step resize() {
        Step step{WM_SIZE};
        step.width = pick(120, 320);
        step.height = pick(90, 240);
        // A window shrinking from under the pointer leaves it outside.
        leavePending = inside && (x >= step.width || y >= step.height);
        return step;
    }

    std::mt19937 random;
    int x = 0;
    int y = 0;
    bool inside = false;
    bool moved = false;
    bool leavePending = false;
    // Left, middle, right: the order of downs and ups in button().
    bool held[3] = {};
    // In the order of codes in key().
    bool keyHeld[6] = {};
    int pressedKeys = 0;
    int releasedKeys = 0;
    int typed = 0;
};

// The last steps before a fault, for the failure message.
class Trail {
public:
    // Overwrites the oldest step once the array is full. Nothing is allocated, so recording
    // doesn't disturb the heap count.
    void add(const Step& step) { steps[next++ % steps.size()] = step; }

    std::string describe() const {
        std::string text;
        // After 30 steps, next is 30 and first is 6, so steps 6 to 29 are printed, oldest first.
        // The numbers match the loop index in the test, which adds one step per round.
        std::size_t first = next > steps.size() ? next - steps.size() : 0;
        for (std::size_t i = first; i < next; ++i) {
            text += "\n  " + std::to_string(i) + ": " + gui3d::describe(steps[i % steps.size()]);
        }
        return text;
    }

private:
    std::array<Step, 24> steps{};
    std::size_t next = 0;
};

bool pointerMessage(UINT message) {
    // The range runs over the left, right and middle button messages and stops short of the wheel,
    // so a hover that changes on a wheel step counts as a fault.
    return message == WM_MOUSEMOVE || (message >= WM_LBUTTONDOWN && message <= WM_MBUTTONUP);
}

// Both edges count as inside: a frame at x = 10 with width 60 is hit at 10 and at 70. The point is
// in client coordinates, which suits views placed directly in the Root.
bool hits(const View& view, const graphics::Point& p) {
    const graphics::Rect& frame = view.getFrame();
    return frame.x <= p.x && p.x <= frame.x + frame.width && frame.y <= p.y &&
           p.y <= frame.y + frame.height;
}

// Buttons, draggers and other views, overlapping, some anchored so that resizes move or
// stretch them, and popups that come and go.
struct Scene {
    explicit Scene(graphics3d::Context* rendering) : root(rendering, keys) {
        enum Kind { Declines, Takes, IsButton, Drags };
        struct Placed {
            graphics::Rect frame;
            Kind kind;
            std::uint32_t layout;
        };
        // Five buttons, two draggers and three takers. Together with the two popups that makes 12
        // tracked views of the 16 there is room for; draggers is already full, so a third needs a
        // larger array.
        const Placed placed[] = {
            {{10, 10, 60, 30}, IsButton, 0},    {{60, 30, 60, 30}, IsButton, 0},
            {{0, 0, 240, 180}, Declines, 0x33}, {{150, 100, 80, 70}, IsButton, 0x22},
            {{120, 20, 50, 50}, Takes, 0},      {{20, 90, 100, 60}, IsButton, 0x33},
            {{100, 50, 40, 40}, Declines, 0},   {{130, 40, 60, 40}, IsButton, 0},
            {{180, 10, 40, 30}, Drags, 0x02},   {{40, 140, 60, 30}, Drags, 0x20},
        };
        for (const Placed& p : placed) {
            View* view = nullptr;
            if (p.kind == IsButton) {
                auto* button = new CountingButton(keys, p.frame);
                buttons[buttonCount++] = button;
                view = track(button);
            } else if (p.kind == Drags) {
                auto* dragger = new Dragger(keys, p.frame);
                draggers[draggerCount++] = dragger;
                view = track(dragger);
            } else {
                view = track(new Taker(keys, p.frame, p.kind == Takes));
            }
            view->setLayout(p.layout);
            root.addView(view);
            // The Root's hold keeps the view alive from here on, and the raw pointers in buttons,
            // draggers and tracked rely on it.
            view->release();
        }
        // The popups keep their creation reference, so that a closed one survives to be opened
        // again.
        for (auto*& popup : popups) {
            popup = track(new Popup(keys, graphics::Rect{0, 0, 10, 10}));
        }
        root.activate();
    }

    // This body runs before the members are destroyed, so the Root still exists while its popups
    // close. They give up the Scene's reference only after that.
    ~Scene() {
        root.closePopups();
        for (Popup* popup : popups) {
            popup->release();
        }
    }

    // Opens the next popup that is not open, at the step's place, if there is one.
    void open(const Step& step) {
        for (int i = 0; i < PopupCount; ++i) {
            // A popup without a Root is closed. With both open the step does nothing, and opened
            // stays as it was.
            if (popups[i]->getRoot() == nullptr) {
                popups[i]->setFrame({float(step.lParam), float(step.wParam), float(step.width),
                                     float(step.height)});
                root.addPopup(popups[i]);
                ++opened[i];
                return;
            }
        }
    }

    // What must hold of every button after `step`, which the hands have just made.
    const char* buttonFault(const Step& step, const Hands& hands,
                            const std::array<long, 8>& pressesBefore) const {
        for (int i = 0; i < buttonCount; ++i) {
            const CountingButton& b = *buttons[i];
            bool pressed = b.getState() == Button::Pressed;
            // Space works the focused button as the left button does.
            bool byKey = b.isFocused() && hands.spaceHeld();
            // Presses either equal releases or lead by one: 3 and 3 is a button at rest, 4 and 3 a
            // pressed one. The next check ties that lead to the state the button reports.
            if (b.releases > b.presses || b.presses > b.releases + 1) {
                return "a press was released twice or not at all";
            }
            if (pressed != (b.presses == b.releases + 1)) {
                return "a button is pressed without its press hook, or left without its release";
            }
            if (pressed && !hands.leftHeld() && !byKey) {
                return "a button is pressed with the left button up";
            }
            // A button that Space holds down may stay pressed through a mouse release or a leave,
            // hence the exception for byKey.
            if (pressed && !byKey &&
                (step.message == WM_LBUTTONUP || step.message == WM_MOUSELEAVE)) {
                return "a button stayed pressed after the release or the leave";
            }
            // A press that came with this step must lie under the pointer, unless a key made it,
            // since a focused button can be pressed from anywhere.
            if (b.presses > pressesBefore[i] && step.message != WM_KEYDOWN &&
                !hits(b, hands.point())) {
                return "a button was pressed away from the pointer";
            }
        }
        return nullptr;
    }

    // One focus view or none, and every view told of each change.
    const char* focusFault() const {
        const View* focus = root.getFocus();
        if (focus != nullptr && focus->getRoot() != &root) {
            return "the focus view is not in the Root";
        }
        long focused = 0;
        const char* fault = nullptr;
        eachCounted([&](const View& view, long balance) {
            focused += balance;
            // Each view's own count must agree with the Root's answer: 1 for the focus view, 0 for
            // every other.
            if (balance != (&view == focus ? 1 : 0)) {
                fault = "a view was not told it gained or lost the focus";
            }
        });
        if (fault == nullptr && focused != (focus != nullptr ? 1 : 0)) {
            fault = "more than one view holds the focus";
        }
        return fault;
    }

    // A capturing view holds the pointer until the buttons are up and hears once that it
    // lost it; every move while it holds it goes to it alone.
    const char* captureFault(const Hands& hands, const View* capturedBefore,
                             const std::array<long, 16>& movesBefore, UINT message) const {
        const View* capture = root.getCapture();
        if (capture != nullptr && !hands.anyButtonHeld()) {
            return "the pointer stayed captured with every button up";
        }
        for (int i = 0; i < draggerCount; ++i) {
            const Dragger& d = *draggers[i];
            // Captures begun less captures lost is 1 while the dragger holds the pointer and 0
            // otherwise. A loss never told leaves it at 1, and one told twice makes it -1.
            if (d.captures - d.capturesLost != (capture == &d ? 1 : 0)) {
                return "a capture ended without its view being told, or twice";
            }
        }
        // Judged by who held the pointer before the step, because that view is the one this move
        // was due to.
        if (capturedBefore != nullptr && message == WM_MOUSEMOVE) {
            // The local array hides the member function of the same name, so this-> is needed to
            // reach it.
            std::array<long, 16> moves = this->moves();
            int index = 0;
            const char* fault = nullptr;
            eachCounted([&](const View& view, long) {
                // The index follows the order of tracked, in which moves() filled both arrays.
                long more = moves[index] - movesBefore[index];
                ++index;
                if (&view == capturedBefore && more != 1) {
                    fault = "the capturing view missed a move";
                } else if (&view != capturedBefore && more != 0) {
                    fault = "a move went past the capturing view";
                }
            });
            return fault;
        }
        return nullptr;
    }

    // Each popup closes exactly once for each time it opened, on a press outside every
    // popup or on Escape.
    const char* popupFault(const Step& step, int openBefore, bool pressOutside) const {
        for (int i = 0; i < PopupCount; ++i) {
            bool isOpen = popups[i]->getRoot() == &root;
            // Times opened less times detached is 1 for an open popup and 0 for a closed one.
            if (opened[i] - popups[i]->detaches != (isOpen ? 1 : 0)) {
                return "a popup closed twice or not at all";
            }
        }
        int open = root.getPopups().count();
        if (pressOutside && open != 0) {
            return "a press outside the popups left one open";
        }
        // Bit 30 must be clear, so a repeat from a held Escape is not expected to close another
        // popup. With two open, a fresh press must leave one.
        bool escape = step.message == WM_KEYDOWN && step.wParam == VK_ESCAPE &&
                      (step.lParam & (LPARAM{1} << 30)) == 0;
        if (escape && openBefore > 0 && open != openBefore - 1) {
            return "Escape did not close the last popup alone";
        }
        return nullptr;
    }

    bool outsidePopups(const graphics::Point& point) const {
        for (const View* popup : root.getPopups()) {
            if (hits(*popup, point)) {
                return false;
            }
        }
        // False when no popup is open, as a press then has nothing to close.
        return root.getPopups().count() > 0;
    }

    // The counters of every view of the scene.
    struct Tracked {
        // The Counted types share no base that holds the counters, so pointers to the two counters
        // let one loop read views of every kind.
        const View* view;
        const long* focusBalance;
        const long* moves;
    };

    template <typename V>
    V* track(V* view) {
        tracked[trackedCount++] = {view, &view->focusBalance, &view->moves};
        return view;
    }

    template <typename Visit>
    void eachCounted(Visit visit) const {
        for (int i = 0; i < trackedCount; ++i) {
            visit(*tracked[i].view, *tracked[i].focusBalance);
        }
    }

    std::array<long, 16> moves() const {
        // A fixed array, with zero in the unused slots, so a snapshot at every step costs no heap
        // allocation.
        std::array<long, 16> counts{};
        for (int i = 0; i < trackedCount; ++i) {
            counts[i] = *tracked[i].moves;
        }
        return counts;
    }

    std::array<long, 8> presses() const {
        std::array<long, 8> counts{};
        for (int i = 0; i < buttonCount; ++i) {
            counts[i] = buttons[i]->presses;
        }
        return counts;
    }

    bool has(const View* view) const {
        for (const auto* layer : {&root.getViews(), &root.getPopups()}) {
            for (const View* v : *layer) {
                // Compares addresses and never looks into the view, so the test can ask this about
                // the hover view before reading its frame.
                if (v == view) {
                    return true;
                }
            }
        }
        return false;
    }

    static constexpr int PopupCount = 2;
    // Declared before the Root and so destroyed after it, which keeps the counters valid for hooks
    // called while the Root takes down its views.
    KeyCounts keys;
    CountingRoot root;
    std::array<CountingButton*, 8> buttons{};
    int buttonCount = 0;
    std::array<Dragger*, 2> draggers{};
    int draggerCount = 0;
    std::array<Popup*, PopupCount> popups{};
    std::array<long, PopupCount> opened{};
    std::array<Tracked, 16> tracked{};
    int trackedCount = 0;
};

struct Fault {
    // Null means no fault. The texts are string literals, so setting one allocates nothing.
    const char* what = nullptr;
    long step = -1;
};

bool countedRepeat(const Step& step) {
    return step.message == WM_KEYDOWN && (step.lParam & (LPARAM{1} << 30)) != 0 &&
           counted(static_cast<int>(step.wParam));
}

TEST_F(RootRandomTest, LongRandomInputKeepsFocusCapturePopupsHoverButtonsKeysAndHeapSound) {
    restPointerOnWindow();
    if (HasFatalFailure()) {
        return;
    }
    constexpr long Steps = 20000;
    constexpr long WarmSteps = 2000;
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        window->reset();
        Scene scene(window->rendering());
        Hands hands(seed);
        Trail trail;
        Fault fault;
        long repeats = 0;
        std::uint64_t warmAllocations = 0;
        for (long i = 0; i < Steps && fault.what == nullptr; ++i) {
            if (i == WarmSteps) {
                warmAllocations = korvel::testing::heapAllocations();
            }
            // Asked anew at each step, because an earlier resize may have changed the area the
            // pointer moves in.
            RECT client{};
            GetClientRect(window->hwnd, &client);
            Step step = hands.next(client.right, client.bottom);
            // Recorded before delivery, so the step that breaks a rule is the last one in the
            // trail.
            trail.add(step);
            // Everything from here to listens must be read before the step is delivered, since
            // delivery can change the hover, capture, focus and popups. Hands has already made its
            // move, though, so its point is where this message happens.
            View* hoverBefore = scene.root.getHover();
            View* capturedBefore = scene.root.getCapture();
            std::array<long, 8> pressesBefore = scene.presses();
            std::array<long, 16> movesBefore = scene.moves();
            int popupsBefore = scene.root.getPopups().count();
            bool pressOutside = (step.message == WM_LBUTTONDOWN || step.message == WM_MBUTTONDOWN ||
                                 step.message == WM_RBUTTONDOWN) &&
                                capturedBefore == nullptr && scene.outsidePopups(hands.point());
            bool listens = scene.root.getFocus() != nullptr || popupsBefore > 0;
            repeats += countedRepeat(step) && listens ? 1 : 0;
            if (step.message == WM_SIZE) {
                // Resizes the real window instead of sending WM_SIZE, so the client size read at
                // the next step agrees with what the Root was told.
                SetWindowPos(window->hwnd, nullptr, 0, 0, step.width, step.height,
                             SWP_NOMOVE | SWP_NOZORDER);
            } else if (step.message == OpenPopup) {
                scene.open(step);
            } else if (step.message == BackTab) {
                scene.root.moveFocus(true);
            } else {
                send(step.message, step.wParam, step.lParam);
            }
            window->received.clear();

            // A view holding the pointer keeps the hover wherever the pointer goes.
            bool captured = capturedBefore != nullptr || scene.root.getCapture() != nullptr;
            View* hover = scene.root.getHover();
            // Comes first in the chain, so the later checks read the frame of a hover view only
            // once it is known to be in the Root.
            if (hover != nullptr && !scene.has(hover)) {
                fault = {"the hover view is not one of the Root's", i};
            } else if (!captured && step.message == WM_MOUSEMOVE && hover != nullptr &&
                       !hits(*hover, hands.point())) {
                fault = {"the hover view is not under the pointer", i};
            } else if (hover != hoverBefore && hover != nullptr && !hits(*hover, hands.point())) {
                fault = {"the hover view changed to one away from the pointer", i};
            } else if (hover != hoverBefore && hover != nullptr && !pointerMessage(step.message)) {
                fault = {"the hover view changed without a mouse message", i};
            } else if (!captured && step.message == WM_MOUSELEAVE && hover != nullptr) {
                fault = {"the hover view stayed after the pointer left", i};
            } else if (scene.keys.downs != hands.keyDowns() || scene.keys.ups != hands.keyUps() ||
                       scene.keys.chars != hands.chars()) {
                fault = {"a key was lost, doubled or repeated", i};
            } else if (scene.keys.repeats != repeats) {
                fault = {"a repeat missed the focus view or a popup, or reached the Root", i};
            } else if (const char* what = scene.buttonFault(step, hands, pressesBefore)) {
                fault = {what, i};
            } else if (const char* what = scene.focusFault()) {
                fault = {what, i};
            } else if (const char* what =
                           scene.captureFault(hands, capturedBefore, movesBefore, step.message)) {
                fault = {what, i};
            } else if (const char* what = scene.popupFault(step, popupsBefore, pressOutside)) {
                fault = {what, i};
            }
        }
        ASSERT_TRUE(fault.what == nullptr)
            << "seed " << seed << ", step " << fault.step << ": " << fault.what << trail.describe();
        // Covers steps 2000 to 19999, 18000 in all. The test's own work in the loop is counted as
        // well, so anything added there must not allocate. A failure here lets the remaining seeds
        // run.
        EXPECT_EQ(korvel::testing::heapAllocations() - warmAllocations, 0u)
            << "seed " << seed << ": input allocated once warm";
    }
}

} // namespace
} // namespace korvel::gui3d
