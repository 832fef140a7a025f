// One frame of a 3D GUI Root holding 1,000 mixed controls (check boxes, radio buttons,
// sliders, progress bars, labels and combo boxes in rows of eight) beside a hand-written
// immediate-mode program that draws the same pixels, control by control. The window shows
// the first forty rows; the rows after them lie below its bottom edge as in a scrolled panel.
// The same frame again with each row in a panel of its own, a pixel inside the row's band,
// which the hand-written program draws as a background and a border before the row.

#include "korvel/graphics3d/Context.h"
#include "korvel/gui3d/CheckBox.h"
#include "korvel/gui3d/ComboBox.h"
#include "korvel/gui3d/Context.h"
#include "korvel/gui3d/FontMap.h"
#include "korvel/gui3d/Label.h"
#include "korvel/gui3d/Panel.h"
#include "korvel/gui3d/ProgressBar.h"
#include "korvel/gui3d/RadioButton.h"
#include "korvel/gui3d/Root.h"
#include "korvel/gui3d/Slider.h"
#include "korvel/gui3d/Theme.h"

#include "CurrentContext.h"
#include "DemoAssets.h"
#include "FramePair.h"
#include "HandWritten.h"
#include "RatioReporter.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

namespace bench = korvel::bench;
namespace gui3d = korvel::gui3d;
namespace hand = korvel::bench::handWritten;
using hand::fill;
using hand::outline;
using korvel::graphics::Point;
using korvel::graphics::Rect;

// Builds a Root full of controls, draws it once, then reads the controls' measured places back to
// paint the same frame with immediate-mode GL. ControlsScene holds both sides: its constructor
// fills the Root, and drawByHand walks the Root's views and hands each control to drawControl,
// which picks the drawing by the control's type. A new kind of control therefore needs a case in
// the constructor and a branch in drawControl. main registers the scene twice, with and without
// row panels, and pairs the results by name.
constexpr int Controls = 1000;
constexpr int Columns = 8;
constexpr int Width = 960;
constexpr int Height = 1000;

// The distance from one row's top to the next, leaving 4 pixels between controls 20 high. The
// 1,000 controls make 125 rows, 3,000 pixels of them against a window of 1,000.
constexpr float RowHeight = 24.0f;

// In the window, or in the row's panel.
Rect cell(int index, bool inPanel) {
    // Both forms put a control on the same pixels. Index 13 is column 5 of row 1: in the window it
    // sits at (602, 26), and in a panel at (602, 1), where the panel's own top of 25 makes up the
    // rest. The division is done on integers, before the conversion, to give whole rows.
    return {2.0f + 120.0f * float(index % Columns),
            inPanel ? 1.0f : 2.0f + RowHeight * float(index / Columns), 116.0f, 20.0f};
}

// A disc of `diameter` centred in `square`, a row of whole pixels at a time.
void disc(const Rect& square, float diameter, const gui3d::Color& c) {
    hand::color(c);
    glBegin(GL_QUADS);
    float radius = diameter * 0.5f;
    float centre = square.x + square.width * 0.5f;
    float top = square.y + std::round((square.height - diameter) * 0.5f);
    for (float row = 0.0f; row < diameter; row += 1.0f) {
        // The circle's width is taken at the middle of each pixel row. With diameter 4 and centre
        // 10, row 0 has dy -1.5 and half 1.32, so it spans 9 to 11; row 1 has dy -0.5 and half
        // 1.94, and spans 8 to 12.
        float dy = row + 0.5f - radius;
        // With a fractional diameter the last row's middle can lie outside the circle. For 4.2,
        // row 4 has dy 2.4 against a radius of 2.1; the clamp makes its half width 0, and the test
        // below then skips the row.
        float half = std::sqrt(std::max(radius * radius - dy * dy, 0.0f));
        float left = std::round(centre - half);
        float right = std::round(centre + half);
        if (right > left) {
            glVertex2f(left, top + row);
            glVertex2f(left, top + row + 1.0f);
            glVertex2f(right, top + row + 1.0f);
            glVertex2f(right, top + row);
        }
    }
    glEnd();
}

// Owns the GL context, the Root and one reference each to the font and the radio group. When the
// context cannot be made current the constructor stops and the pointers stay null, so drawByHand,
// which follows root and map unchecked, needs a scene that was fully built.
class ControlsScene {
public:
    explicit ControlsScene(bool inPanels) : gl(Width, Height, bench::CurrentContext::DemoBuffers) {
        if (!gl.isCurrent()) {
            return;
        }
        root = new gui3d::Root(korvel::graphics3d::Context::current());
        root->activate();
        font = bench::loadDemoFont(bench::demoButtonFont, 12.0f);
        group = new gui3d::RadioGroup();
        gui3d::Panel* row = nullptr;
        for (int i = 0; i < Controls; ++i) {
            if (inPanels && i % Columns == 0) {
                // The panel is 22 high and starts 1 pixel into its 24-pixel band, so a control at
                // y 1 with height 20 leaves 1 pixel free above and below.
                row = new gui3d::Panel(
                    {0.0f, 1.0f + RowHeight * float(i / Columns), float(Width), RowHeight - 2.0f});
                root->addView(row);
                row->release();
            }
            // row keeps its value for the eight controls of a row and stays null without panels,
            // which sends add to the Root.
            panel = row;
            Rect frame = cell(i, inPanels);
            std::string text = "Item " + std::to_string(i + 1);
            // Six kinds over eight columns shift the pattern by two on each row, so it repeats
            // after three rows. Kinds 0 to 3 occur 167 times, kinds 4 and 5 166 times.
            switch (i % 6) {
            case 0: {
                auto* box = new gui3d::CheckBox(frame, text.c_str());
                box->setFont(font);
                // i is a multiple of 6 here, so every second box is checked: 0 and 12 are, 6 and
                // 18 are not.
                box->setState(i % 4 == 0 ? gui3d::CheckBox::Checked : gui3d::CheckBox::Unchecked);
                add(box);
                break;
            }
            case 1: {
                auto* radio = new gui3d::RadioButton(frame, group, text.c_str());
                radio->setFont(font);
                add(radio);
                break;
            }
            case 2: {
                auto* slider = new gui3d::Slider(frame, gui3d::Slider::Horizontal);
                // The values wrap at 100 to vary the thumb's place: control 98 gets 98, control
                // 104 gets 4.
                slider->setValue(float(i % 100));
                add(slider);
                break;
            }
            case 3: {
                auto* bar = new gui3d::ProgressBar(frame);
                bar->setValue(float(i % 100));
                add(bar);
                break;
            }
            case 4: {
                auto* label = new gui3d::Label(frame, text.c_str());
                label->setFont(font);
                add(label);
                break;
            }
            default: {
                auto* combo = new gui3d::ComboBox(frame);
                combo->setFont(font);
                combo->addItem(text.c_str());
                add(combo);
            }
            }
        }
        // drawByHand relies on the baselines, indicators and shown texts the controls have
        // measured, so one frame is drawn before anything is read back or timed.
        root->draw();
        map = root->getContext().fontCache.get(font);
    }

    ~ControlsScene() {
        // The destructor's body runs before the member gl is destroyed, so the Root is let go
        // while its context still exists.
        if (root != nullptr) {
            root->release();
        }
        if (group != nullptr) {
            group->release();
        }
        if (font != nullptr) {
            font->release();
        }
    }

    ControlsScene(const ControlsScene&) = delete;
    ControlsScene& operator=(const ControlsScene&) = delete;

    bool ready(benchmark::State& state) const { return gl.ready(state); }

    // The same frame written out by hand, from the places the controls measured.
    void drawByHand() const {
        hand::begin(Width, Height);
        for (const gui3d::View* view : root->getViews()) {
            // Starting from the identity keeps one view's translation from adding to the next.
            glLoadIdentity();
            glTranslatef(view->getFrame().x, view->getFrame().y, 0.0f);
            if (auto* row = dynamic_cast<const gui3d::Panel*>(view)) {
                const gui3d::Theme& look = root->getTheme();
                // Background and border come first because the row's controls lie over them.
                fill(row->getBounds(), look.panelBackground);
                outline(row->getBounds(), look.panelBorder);
                for (const gui3d::View* control : row->getViews()) {
                    glLoadIdentity();
                    // A control's frame is relative to its panel, so both origins are added. Only
                    // one level is followed: a panel inside a panel would go to drawControl, which
                    // has no branch for it.
                    glTranslatef(row->getFrame().x + control->getFrame().x,
                                 row->getFrame().y + control->getFrame().y, 0.0f);
                    drawControl(control);
                }
            } else {
                drawControl(view);
            }
        }
        hand::end();
    }

    static constexpr int width = Width;
    static constexpr int height = Height;
    bench::CurrentContext gl;
    gui3d::Root* root = nullptr;

private:
    // One control, drawn where the model-view matrix puts its frame's origin.
    void drawControl(const gui3d::View* view) const {
        const gui3d::Theme& look = root->getTheme();
        const gui3d::Color& text = look.button[0].text;
        const Rect& bounds = view->getBounds();
        if (auto* box = dynamic_cast<const gui3d::CheckBox*>(view)) {
            Rect square = box->getIndicator();
            fill(square, look.controlBackground);
            outline(square, look.button[0].outline);
            if (box->getState() == gui3d::CheckBox::Checked) {
                // A fifth of the square, but at least 3 pixels: a width of 10 gives 3, a width of
                // 20 gives 4.
                float inset = std::max(3.0f, std::round(square.width * 0.2f));
                fill({square.x + inset, square.y + inset, square.width - 2.0f * inset,
                      square.height - 2.0f * inset},
                     look.button[2].fill);
            }
            Point at = box->getBaseline();
            hand::text(*map, text, at.x, at.y, box->getLine().getShown());
        } else if (auto* radio = dynamic_cast<const gui3d::RadioButton*>(view)) {
            Rect square = radio->getIndicator();
            // The ring is what the second disc, 2 pixels narrower, leaves uncovered of the first:
            // one pixel all round. For a 14-pixel square the discs are 14 and 12 across, and the
            // selection mark 6.
            disc(square, square.width, look.button[0].outline);
            disc(square, square.width - 2.0f, look.controlBackground);
            if (radio->isSelected()) {
                disc(square, square.width - 8.0f, look.button[2].fill);
            }
            Point at = radio->getBaseline();
            hand::text(*map, text, at.x, at.y, radio->getLine().getShown());
        } else if (auto* slider = dynamic_cast<const gui3d::Slider*>(view)) {
            // The track is 4 pixels high and centred: in bounds 20 high it starts 8 down. The
            // thumb is drawn after it to lie on top.
            fill({bounds.x, bounds.y + std::round((bounds.height - 4.0f) * 0.5f), bounds.width,
                  4.0f},
                 look.controlBackground);
            Rect thumb = slider->getThumb();
            fill(thumb, look.button[0].fill);
            outline(thumb, look.button[0].outline);
        } else if (auto* bar = dynamic_cast<const gui3d::ProgressBar*>(view)) {
            const gui3d::ProgressBar::Colors& colors = bar->getColors();
            fill(bounds, colors.track);
            // Rounded to whole pixels: 0.03 of 116 is 3.48 and fills 3. A fraction too small to
            // reach half a pixel fills nothing, and the outline is drawn last so the bar does not
            // cover it.
            float filled = std::round(bounds.width * bar->getFraction());
            if (filled > 0.0f) {
                fill({bounds.x, bounds.y, filled, bounds.height}, colors.bar);
            }
            outline(bounds, colors.outline);
        } else if (auto* label = dynamic_cast<const gui3d::Label*>(view)) {
            Point at = label->getBaseline();
            hand::text(*map, label->getColor(), at.x, at.y, label->getShown());
        } else if (auto* combo = dynamic_cast<const gui3d::ComboBox*>(view)) {
            fill(bounds, look.controlBackground);
            outline(bounds, look.button[0].outline);
            // The arrow is 8 wide and ends one padding short of the right edge. Its four rows each
            // start a pixel further right and are 2 narrower, so they measure 8, 6, 4 and 2.
            float left = bounds.x + bounds.width - look.padding - 8.0f;
            float top = bounds.y + std::round((bounds.height - 4.0f) * 0.5f);
            for (float row = 0.0f; row < 4.0f; row += 1.0f) {
                fill({left + row, top + row, 8.0f - 2.0f * row, 1.0f}, text);
            }
            const gui3d::FontMetrics& metrics = combo->getShown().getMetrics();
            // Centres the line's ascent plus descent, then goes down by the ascent to the
            // baseline. In a height of 20 with ascent 12 and descent 4, middle is 2 and the
            // baseline falls at 14.
            float middle = (bounds.height - metrics.getAscent() - metrics.getDescent()) * 0.5f;
            hand::text(*map, text, bounds.x + look.padding,
                       std::round(bounds.y + middle + metrics.getAscent()),
                       combo->getShown().getShown());
        }
    }

    // Into the row's panel, or else the Root.
    void add(gui3d::View* view) {
        if (panel != nullptr) {
            panel->addView(view);
        } else {
            root->addView(view);
        }
        // Gives up the reference from new, leaving the view to the parent it was added to.
        view->release();
    }

    // Where add puts the next control; the constructor sets it before each one.
    gui3d::Panel* panel = nullptr;

    korvel::freetype::Font* font = nullptr;
    gui3d::RadioGroup* group = nullptr;
    // Borrowed from the Root's font cache, so the destructor does not release it.
    gui3d::FontMap* map = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    if (!bench::hasDisplay()) {
        return 1;
    }
    // The flag goes to the scene's constructor as inPanels. The names must match the part after
    // the slash in the ratios below.
    bench::registerFramePair<ControlsScene>("controls1000", false);
    bench::registerFramePair<ControlsScene>("controls1000InPanels", true);
    return bench::runWithRatios(
        argc, argv,
        {{"1,000 mixed controls: Root / hand-written", "rootFrame/controls1000",
          "handWrittenFrame/controls1000", true},
         {"1,000 mixed controls in 125 panels: Root / hand-written",
          "rootFrame/controls1000InPanels", "handWrittenFrame/controls1000InPanels", true}});
}
