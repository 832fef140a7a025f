/*
 * Drives a Root full of controls with seeded random input and checks after each step that their
 * states still agree with one another. RandomHands turns its seed into one Step at a time, the
 * test delivers the step to the window or to a control, and Controls::fault() then names the first
 * broken rule it meets or returns null. The controls send their messages to a CountingTarget
 * attached to the Root, whose counters are judged at the end of each seed. Heap allocations are
 * counted around each delivery and around a repeated draw, and have to be zero once the run is
 * warm.
 */
#include "../application/CountingAllocation.h"
#include "ScreenFixture.h"

#include "korvel/application/Handler.h"
#include "korvel/gui3d/Box.h"
#include "korvel/gui3d/CheckBox.h"
#include "korvel/gui3d/ComboBox.h"
#include "korvel/gui3d/ComboList.h"
#include "korvel/gui3d/Grid.h"
#include "korvel/gui3d/Label.h"
#include "korvel/gui3d/Panel.h"
#include "korvel/gui3d/ProgressBar.h"
#include "korvel/gui3d/RadioButton.h"
#include "korvel/gui3d/Slider.h"

#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace korvel::gui3d {
namespace {

// Counts what it is sent, without allocating. Attached to the Root, it is handed each
// message at once, so that what routing allocates is all the controls' own; a message's code
// is its sender's place in `senders`.
class CountingTarget : public application::Handler {
public:
    bool handleMessage(application::Message* message) override {
        if (message->findParameter(Control::ValueParameter) == nullptr) {
            ++valueless;
        }
        // A negative code becomes a very large index in this cast, so the one bound check below
        // covers both ends. That check also has to come before the lookup in `senders`.
        auto sender = static_cast<std::size_t>(message->what);
        if (sender >= senders.size() || !senders[sender]->isEnabled()) {
            ++fromDisabled;
        }
        ++received;
        return true;
    }

    // Filled by Controls::place() in the order the controls are made. The pointers own nothing and
    // are good only while the views exist.
    std::vector<Control*> senders;
    long received = 0;
    long valueless = 0;
    long fromDisabled = 0;
};

// Where a view goes: into a panel and its layout, or the Root and the grid.
struct Into {
    Panel* panel = nullptr;
    Layout* layout = nullptr;
    // Concerns the width alone; place() stretches the height of every view.
    Sizing width = Sizing::stretch();
};

// Every kind of control in a grid that follows the window, their messages going to one
// target; a vertical slider, a combo box and the label in a panel of the grid, the last two
// in a panel inside it.
struct Controls {
    Controls(Root& root, freetype::Font* font, CountingTarget& target) : root(root) {
        grid = object::Ref<Grid>::adopt(new Grid(3));
        grid->setSpacing(2);
        grid->setPadding({2, 2, 2, 2});
        // Uses the next free place in `senders` as the code. Each control therefore has to pass
        // through place() with the target before the next message() is made, or two controls would
        // share a code. The first check box gets 0, the two radio buttons after it 1 and 2, and
        // the second check box 3.
        auto message = [&] {
            return application::Message{static_cast<std::int32_t>(target.senders.size()), nullptr,
                                        &target};
        };
        for (int g = 0; g < 2; ++g) {
            groups[g] = object::Ref<RadioGroup>::adopt(new RadioGroup());
        }
        for (int i = 0; i < 3; ++i) {
            boxes[i] = place(new CheckBox({0, 0, 60, 20}, message(), "Hi"), font, &target);
            if (i == 2) {
                boxes[i]->setState(CheckBox::Mixed);
            }
            for (int g = 0; g < 2; ++g) {
                radios[g][i] =
                    place(new RadioButton({0, 0, 60, 20}, message(), groups[g].get(), "H"), font,
                          &target);
            }
        }
        sliders[0] =
            place(new Slider({0, 0, 80, 20}, message(), Slider::Horizontal), nullptr, &target);
        sliders[0]->setRange(0, 10);
        // Three does not divide ten, so the steps 0, 3, 6 and 9 miss the maximum. That puts the
        // uneven end of the range under the snap() check in fault().
        sliders[0]->setStep(3);
        // Gets no items, and has to stay that way: fault() treats this box being open as an error.
        combos[0] = place(new ComboBox({0, 0, 70, 20}, message()), font, &target);
        progress = place(new ProgressBar({0, 0, 60, 12}), nullptr);

        panels[0] = place(new Panel({0, 0, 120, 80}), nullptr);
        object::Ref<Box> row = object::Ref<Box>::adopt(new Box(Box::Row));
        row->setPadding({3, 3, 3, 3});
        row->setSpacing(2);
        panels[0]->setContentLayout(row.get());
        sliders[1] = place(new Slider({0, 0, 20, 60}, message(), Slider::Vertical), nullptr,
                           &target, {panels[0], row.get(), Sizing::preferred()});
        sliders[1]->setStep(0.5);
        panels[1] = place(new Panel({0, 0, 80, 60}), nullptr, nullptr, {panels[0], row.get()});
        object::Ref<Box> column = object::Ref<Box>::adopt(new Box(Box::Column));
        column->setPadding({2, 2, 2, 2});
        panels[1]->setContentLayout(column.get());
        combos[1] = place(new ComboBox({0, 0, 70, 20}, message()), font, &target,
                          {panels[1], column.get()});
        for (int i = 0; i < 12; ++i) {
            // The lengths run from one to five letters and start again, so item 4 is \"HHHHH\" and
            // item 5 is \"H\" once more. The list thus holds texts of different widths as well as
            // equal ones.
            combos[1]->addItem(std::string(static_cast<std::size_t>(i % 5 + 1), 'H').c_str());
        }
        label =
            place(new Label({0, 0, 50, 20}, "HiWHiW"), font, nullptr, {panels[1], column.get()});
        label->setOverflow(Label::Ellipsis);
        root.setContentLayout(grid.get());
    }

    // Expects a view fresh from `new` and gives up that first reference at the end, so the pointer
    // it returns is borrowed from the panel or Root that took the view. A null target keeps a view
    // out of `senders`; without a layout in `into` the view goes to the grid.
    template <typename T>
    T* place(T* view, freetype::Font* font, CountingTarget* target = nullptr, Into into = {}) {
        // Lets one template serve views with and without a font: the call is compiled only where
        // the type has a setFont().
        if constexpr (requires { view->setFont(font); }) {
            view->setFont(font);
        }
        // Has to be decided at compile time, since the push would not compile for a view that is
        // no Control.
        if constexpr (std::is_base_of_v<Control, T>) {
            if (target != nullptr) {
                target->senders.push_back(view);
            }
        }
        if (into.panel != nullptr) {
            into.panel->addView(view);
        } else {
            root.addView(view);
        }
        (into.layout != nullptr ? into.layout : grid.get())
            ->add(view, into.width, Sizing::stretch());
        view->release();
        return view;
    }

    // What a user relies on, or null when it all holds.
    const char* fault() const {
        for (CheckBox* box : boxes) {
            if (box->getState() < CheckBox::Unchecked || box->getState() > CheckBox::Mixed) {
                return "a check box left its three states";
            }
        }
        for (const auto& group : radios) {
            int selected = 0;
            // The constructor selects no radio button, so a group has to come to its one selection
            // by itself for this to hold from the first step.
            for (RadioButton* radio : group) {
                selected += radio->isSelected() ? 1 : 0;
            }
            if (selected != 1) {
                return "a radio group without exactly one selected";
            }
        }
        for (Slider* slider : sliders) {
            double value = slider->getValue();
            // The last comparison is exact on purpose: a value that already lies on the slider's
            // grid has to come back from snap() unchanged.
            if (value < slider->getMinimum() || value > slider->getMaximum() ||
                slider->snap(value) != value) {
                return "a slider off its range or its grid";
            }
        }
        int open = 0;
        for (ComboBox* combo : combos) {
            // The value -1 means no choice. For the empty combos[0], whose count is 0, it is the
            // only one that passes.
            if (combo->getCurrent() < -1 || combo->getCurrent() >= combo->count()) {
                return "a combo box's choice outside its list";
            }
            open += combo->isOpen() ? 1 : 0;
        }
        if (open != root.getPopups().count()) {
            return "an open list and the popup layer disagree";
        }
        if (combos[0]->isOpen()) {
            return "an empty combo box opened";
        }
        View* focus = root.getFocus();
        for (const View* view : {focus, root.getHover(), root.getCapture()}) {
            if (view != nullptr && view->getRoot() != &root) {
                return "the focus, hover or capture view is not one of the Root's";
            }
        }
        for (Panel* panel : panels) {
            for (const View* view : panel->getViews()) {
                if (view->getRoot() != &root || view->getParent() != panel) {
                    return "a view of a panel is not the Root's, or not the panel's";
                }
            }
        }
        for (View* view : {focus, root.getHover(), root.getCapture()}) {
            if (view != nullptr && !view->isEnabled()) {
                return "a disabled control has the focus, the hover or the pointer";
            }
        }
        for (ComboBox* combo : combos) {
            if (combo->isOpen() && !combo->isEnabled()) {
                return "a disabled combo box is open";
            }
        }
        return nullptr;
    }

    Root& root;
    object::Ref<Grid> grid;
    object::Ref<RadioGroup> groups[2];
    // From here on the views are plain pointers, kept alive by the Root and the panels. Only the
    // grid and the radio groups above are held by this struct.
    CheckBox* boxes[3] = {};
    RadioButton* radios[2][3] = {};
    Slider* sliders[2] = {};
    ComboBox* combos[2] = {};
    Label* label = nullptr;
    ProgressBar* progress = nullptr;
    Panel* panels[2] = {};
};

// Not a window message: the program enables or disables the control at `wParam`.
constexpr UINT ToggleEnabled = WM_USER + 1;

struct Step {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// Input as a person gives it: presses where the pointer is, releases after presses, keys
// pressed then released, drags that leave the window, and resizes with no button held.
class RandomHands {
public:
    explicit RandomHands(std::uint32_t seed) : random(seed) {}

    // Out of 100 rolls, 35 move the pointer, 25 press or release the button, 6 turn the wheel, 2
    // toggle a control, 29 press or release a key and 3 resize or release the button. The size
    // passed in has to be the current one, because positions are drawn from it.
    Step next(int width, int height, bool resizes, int controls) {
        int roll = pick(0, 99);
        if (roll < 35) {
            // One move in six with the button held is drawn from an area 30 pixels larger on each
            // side, so a drag can leave the window.
            if (left && pick(0, 5) == 0) {
                x = pick(-30, width + 30);
                y = pick(-30, height + 30);
            } else {
                x = pick(0, width - 1);
                y = pick(0, height - 1);
            }
            return {WM_MOUSEMOVE, left ? WPARAM{MK_LBUTTON} : 0, at()};
        }
        if (roll < 60) {
            // After a drag that ended outside, or a resize that shrank the window, the pointer may
            // lie beyond it. A press there is replaced by a move back inside, and pressing waits
            // for a later roll.
            if (!left && (x < 0 || y < 0 || x >= width || y >= height)) {
                x = pick(0, width - 1);
                y = pick(0, height - 1);
                return {WM_MOUSEMOVE, 0, at()};
            }
            left = !left;
            return {static_cast<UINT>(left ? WM_LBUTTONDOWN : WM_LBUTTONUP),
                    left ? WPARAM{MK_LBUTTON} : 0, at()};
        }
        if (roll < 66) {
            // The notches go into the high word as a signed 16-bit number. One notch back is -120,
            // or 0xFF88, which gives 0xFF880000; going through WORD keeps the sign from spreading
            // into the bits above. A turn of zero can be drawn too.
            auto delta = static_cast<WORD>(static_cast<short>(pick(-2, 2) * WHEEL_DELTA));
            return {WM_MOUSEWHEEL, static_cast<WPARAM>(delta) << 16, at()};
        }
        if (roll < 68) {
            return {ToggleEnabled, static_cast<WPARAM>(pick(0, controls - 1)), 0};
        }
        if (roll < 97) {
            static constexpr WPARAM keys[] = {VK_TAB,  VK_SPACE, VK_RETURN, VK_ESCAPE,
                                              VK_LEFT, VK_RIGHT, VK_UP,     VK_DOWN,
                                              VK_HOME, VK_END,   VK_PRIOR,  VK_NEXT};
            // One key is down at a time, and the next key roll lets it go. Pointer input, toggles
            // and resizes can fall between the two, so a control may be disabled while its key is
            // held.
            if (held != 0) {
                WPARAM up = held;
                held = 0;
                return {WM_KEYUP, up, LPARAM{1}};
            }
            held = keys[pick(0, 11)];
            return {WM_KEYDOWN, held, LPARAM{1}};
        }
        // A resize needs the button up and `resizes` set. Otherwise the roll becomes a release,
        // which in the later steps can come without a press before it.
        if (left || !resizes) {
            left = false;
            return {WM_LBUTTONUP, 0, at()};
        }
        // Width and height travel as plain numbers, not packed as in a real WM_SIZE; the test
        // unpacks them itself.
        return {WM_SIZE, static_cast<WPARAM>(pick(120, 320)), static_cast<LPARAM>(pick(90, 240))};
    }

private:
    // Both ends are included. A seed repeats its run only while the number and order of these
    // draws stay the same, so an added pick() changes every step after it.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    LPARAM at() const {
        // Puts y in the high word and x in the low one. The masks keep a negative x from
        // overwriting y: x = -1 with y = 5 gives 0x0005FFFF.
        return static_cast<LPARAM>((static_cast<unsigned>(y) & 0xFFFF) << 16 |
                                   (static_cast<unsigned>(x) & 0xFFFF));
    }

    std::mt19937 random;
    int x = 10;
    int y = 10;
    bool left = false;
    WPARAM held = 0;
};

using Gui3dControlsRandom = testing::ScreenTest;

TEST_F(Gui3dControlsRandom, LongRandomInputKeepsEveryControlSoundAndAllocatesNothingWarm) {
    testing::FontPointer font = testing::blockFont32();
    // Resizes first; then the window keeps one size. Once warm, routing an event allocates
    // nothing, and neither does drawing a frame a second time: the Root's buffers have grown
    // for it.
    constexpr long Steps = 8000;
    // Resizing stops at step 2000 and measuring starts at 4000, which leaves 2000 steps at the
    // final size for buffers to grow.
    constexpr long ResizingSteps = 2000;
    constexpr long WarmSteps = 4000;
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        window->reset();
        // Dropped first, because the assignment below would otherwise build the new Root while the
        // old one was still alive.
        root.reset();
        root = std::make_unique<Root>(window->rendering());
        root->activate();
        auto* target = new CountingTarget();
        root->attach(target);
        // The Root keeps the target from attach() on, so the pointer stays good until the Root is
        // reset at the end of the loop.
        target->release();
        Controls controls(*root, font.get(), *target);
        // A list is made on its box's first opening, which may come late in a run.
        ASSERT_TRUE(controls.combos[1]->open());
        controls.combos[1]->close();
        RandomHands hands(seed);
        long opens = 0;
        long closes = 0;
        bool wasOpen = false;
        std::uint64_t routing = 0;
        std::uint64_t redrawing = 0;
        for (long i = 0; i < Steps; ++i) {
            RECT client{};
            GetClientRect(window->hwnd, &client);
            Step step = hands.next(client.right, client.bottom, i < ResizingSteps,
                                   static_cast<int>(target->senders.size()));
            // Read after the step has been drawn up, so only the delivery is measured.
            std::uint64_t before = korvel::testing::heapAllocations();
            if (step.message == ToggleEnabled) {
                Control* control = target->senders[step.wParam];
                control->setEnabled(!control->isEnabled());
            } else if (step.message == WM_SIZE) {
                SetWindowPos(window->hwnd, nullptr, 0, 0, static_cast<int>(step.wParam),
                             static_cast<int>(step.lParam), SWP_NOMOVE | SWP_NOZORDER);
            } else {
                // SendMessageA returns once the window has handled the message, so the work of
                // this step is done when the heap count is read again.
                SendMessageA(window->hwnd, step.message, step.wParam, step.lParam);
            }
            // What the window's own procedure was passed on, kept in storage of its own.
            window->received.clear();
            if (i >= WarmSteps) {
                routing += korvel::testing::heapAllocations() - before;
            }
            if (i % 50 == 0) {
                // The first draw takes up whatever the steps changed; the second repeats the same
                // frame and is the one measured. From step 4000 on that makes 80 measured frames a
                // seed.
                root->draw();
                before = korvel::testing::heapAllocations();
                root->draw();
                if (i >= WarmSteps) {
                    redrawing += korvel::testing::heapAllocations() - before;
                }
            }
            bool open = controls.combos[1]->isOpen();
            // Compares the state after this step with that after the last, so a list that opens
            // and closes within one step counts as neither.
            opens += !wasOpen && open ? 1 : 0;
            closes += wasOpen && !open ? 1 : 0;
            wasOpen = open;
            const char* fault = controls.fault();
            ASSERT_EQ(fault, nullptr) << "step " << i << " (message 0x" << std::hex << step.message
                                      << std::dec << "): " << fault;
        }
        EXPECT_EQ(routing, 0u) << "routing input allocated once warm";
        EXPECT_EQ(redrawing, 0u) << "a frame drawn again allocated";
        SendMessageA(window->hwnd, WM_LBUTTONUP, 0, 0);
        root->closePopups();
        // A list still open after the last step has been counted as opened only; this adds its
        // closing.
        closes += wasOpen ? 1 : 0;
        EXPECT_EQ(opens, closes) << "a list opened without closing, or closed twice";
        EXPECT_GT(opens, 0) << "the list never opened";
        EXPECT_GT(target->received, 0) << "no control ever changed";
        EXPECT_EQ(target->valueless, 0) << "a change was sent without its value";
        EXPECT_EQ(target->fromDisabled, 0) << "a disabled control sent its message";
        // Comes after the checks above, which still read the target. The grid and the radio groups
        // go later, when `controls` leaves its scope.
        root.reset();
    }
}

} // namespace
} // namespace korvel::gui3d
