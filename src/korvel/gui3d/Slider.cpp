/*
 * Turns keys, wheel notches, thumb drags and presses on the track into a candidate value, which
 * change() puts through snap(), stores and announces through onChanged(). The setters go through
 * setValue() instead, which snaps and stores but sends nothing. A press on the track pages at once
 * and then again from a window timer that calls repeat(). A handler run by onChanged() may let go
 * of the slider, so a method that touches it afterwards holds a reference first or is called by
 * one that does.
 */
#include "korvel/gui3d/Slider.h"

#include "korvel/gui/Input.h"
#include "korvel/gui3d/Context.h"
#include "korvel/gui3d/Paint.h"
#include "korvel/gui3d/Root.h"
#include "korvel/gui3d/Theme.h"
#include "korvel/object/Ref.h"

#include "platform/user.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace korvel::gui3d {

namespace {

// How thick the track is drawn across the slider.
constexpr float TrackThickness = 4.0f;
// Below this a value counts as on the grid, against rounding in its arithmetic.
constexpr double GridSlack = 1e-9;

} // namespace

Slider::Slider(const graphics::Rect& frame, Orientation orientation)
    : Slider(frame, application::Message(), orientation) {}

Slider::Slider(const graphics::Rect& frame, const application::Message& message,
               Orientation orientation)
    : ValueControl(frame, message), orientation(orientation) {
    setDrawsThroughContextOnly(true);
}

Slider::~Slider() {
    // The timer's id is this object's address, so a timer left running would hand repeat() a
    // dangling pointer.
    stopPaging();
}

types::String Slider::getClassName() const {
    return ValueControl::getClassName() + ":Slider";
}

bool Slider::draw() {
    if (context == nullptr) {
        return true;
    }
    const Theme& look = getTheme();
    graphics::Rect track = bounds;
    if (orientation == Horizontal) {
        track.y += std::round((bounds.height - TrackThickness) * 0.5f);
        track.height = std::min(TrackThickness, bounds.height);
    } else {
        track.x += std::round((bounds.width - TrackThickness) * 0.5f);
        track.width = std::min(TrackThickness, bounds.width);
    }
    useColor(*context, enabled ? look.controlBackground : look.disabled.fill);
    context->fillRect(track);
    const ButtonColors& thumbColors = look.button[dragging ? 2 : pointerOver ? 1 : 0];
    graphics::Rect thumb = getThumb();
    useColor(*context, enabled ? thumbColors.fill : look.disabled.mark);
    context->fillRect(thumb);
    useColor(*context, enabled ? thumbColors.outline : look.disabled.outline);
    context->strokeRect(thumb);
    drawFocusRing();
    return true;
}

bool Slider::onKeyDown(int key) {
    moveByKey(key);
    return true;
}

bool Slider::onKeyRepeat(int key) {
    moveByKey(key);
    return true;
}

bool Slider::moveByKey(int key) {
    switch (key) {
    case VK_RIGHT:
    case VK_UP:
        change(nextStop(value, 1));
        return true;
    case VK_LEFT:
    case VK_DOWN:
        change(nextStop(value, -1));
        return true;
    case VK_PRIOR:
        change(value + page);
        return true;
    case VK_NEXT:
        change(value - page);
        return true;
    case VK_HOME:
        change(minimum);
        return true;
    case VK_END:
        change(maximum);
        return true;
    default:
        return false;
    }
}

bool Slider::onMouseMoved(const graphics::Point& point, unsigned) {
    // A held press only has its target recorded here; the next timer tick reads it, so the paging
    // follows a moving pointer.
    if (paging != 0) {
        pagePoint = point;
    }
    if (dragging) {
        change(minimum + fractionAt(point) * (maximum - minimum));
    }
    return true;
}

bool Slider::onMouseButton(const graphics::Point& point, unsigned state) {
    if ((state & gui::input::LeftDown) != 0) {
        graphics::Rect thumb = getThumb();
        float start = orientation == Horizontal ? thumb.x : thumb.y;
        float at = along(point);
        if (at >= start && at <= start + ThumbLength) {
            dragging = root != nullptr && root->setCapture(this);
            // fractionAt() takes this offset off again, so the thumb does not jump to the pointer
            // when the drag starts.
            grab = at - start;
            invalidate();
        } else {
            // The track's far end is the maximum's, so a press beyond the thumb adds a page.
            bool beyond = orientation == Horizontal ? at > start : at < start;
            paging = beyond ? 1 : -1;
            pagePoint = point;
            auto hold = object::Ref<Slider>::share(this);
            // The timer needs the capture, since the button's release must reach the slider to
            // stop it. It starts before the first page so that pageTowardsPointer() can end it
            // when one page was enough; without the capture the press moves a single page.
            if (root != nullptr && root->setCapture(this)) {
                timerWindow = root->getHwnd();
                SetTimer(timerWindow, reinterpret_cast<UINT_PTR>(this), RepeatDelay, &repeat);
            }
            pageTowardsPointer();
            if (timerWindow == nullptr) {
                paging = 0;
            }
        }
    } else if ((state & gui::input::LeftUp) != 0) {
        stopPaging();
        if (dragging) {
            dragging = false;
            invalidate();
        }
    }
    return true;
}

// The pointer test alone would not end the paging at a limit, where the thumb can move no further
// but a captured pointer may still lie beyond it. On 0..100 with a page of 10, 95 asks for 105,
// snaps to 100 and stops there.
void Slider::pageTowardsPointer() {
    if (paging != 0 && pointerBeyondThumb()) {
        change(value + paging * page);
    }
    // Stopped at once when there is nothing more to page, rather than at the next repeat.
    if (paging != 0 &&
        (!pointerBeyondThumb() || value == (paging > 0 ? maximum : minimum) || page <= 0.0)) {
        stopPaging();
    }
}

bool Slider::pointerBeyondThumb() const {
    graphics::Rect thumb = getThumb();
    float start = orientation == Horizontal ? thumb.x : thumb.y;
    float at = along(pagePoint);
    bool towardsMaximum = orientation == Horizontal ? at > start + ThumbLength : at < start;
    bool towardsMinimum = orientation == Horizontal ? at < start : at > start + ThumbLength;
    return paging > 0 ? towardsMaximum : towardsMinimum;
}

// Clearing timerWindow as the timer is killed makes a second call find nothing to do, so every way
// out of a press may call this.
void Slider::stopPaging() {
    paging = 0;
    repeating = false;
    if (timerWindow != nullptr) {
        KillTimer(std::exchange(timerWindow, nullptr), reinterpret_cast<UINT_PTR>(this));
    }
}

VOID CALLBACK Slider::repeat(HWND, UINT, UINT_PTR id, DWORD) {
    auto* slider = reinterpret_cast<Slider*>(id);
    auto hold = object::Ref<Slider>::share(slider);
    // Setting a timer with the same window and id replaces it, so the first tick turns the 400 ms
    // wait into a 50 ms one. The flag keeps later ticks from setting it again.
    if (!slider->repeating && slider->timerWindow != nullptr) {
        slider->repeating = true;
        SetTimer(slider->timerWindow, id, RepeatInterval, &repeat);
    }
    slider->pageTowardsPointer();
}

bool Slider::onMouseEntered(const graphics::Point&, unsigned) {
    if (!pointerOver) {
        pointerOver = true;
        invalidate();
    }
    return true;
}

bool Slider::onMouseLeft() {
    pointerOver = false;
    invalidate();
    return true;
}

bool Slider::onCaptureLost() {
    dragging = false;
    stopPaging();
    invalidate();
    return true;
}

bool Slider::onDetached() {
    stopPaging();
    dragging = false;
    return true;
}

bool Slider::onMouseWheel(float distance, unsigned) {
    // The cast drops part of a notch: with WHEEL_DELTA at 120, a distance of 300 gives two steps
    // and 60 gives none, and the rest is not carried over.
    int notches = static_cast<int>(distance / WHEEL_DELTA);
    auto hold = object::Ref<Slider>::share(this);
    for (int i = 0; i < std::abs(notches); ++i) {
        change(nextStop(value, notches > 0 ? 1 : -1));
    }
    return true;
}

// The page goes back to a tenth of the new range, so a page set before this call is lost. The old
// value is brought inside: 80 becomes 50 when the range shrinks to 0..50.
void Slider::setRange(double newMinimum, double newMaximum) {
    minimum = newMinimum;
    maximum = std::max(newMinimum, newMaximum);
    page = (maximum - minimum) / 10.0;
    setValue(value);
}

void Slider::setStep(double newStep) {
    step = std::max(newStep, 0.0);
    setValue(value);
}

void Slider::setPage(double newPage) {
    page = std::max(newPage, 0.0);
}

void Slider::setValue(double newValue) {
    double snapped = snap(newValue);
    if (snapped != value) {
        value = snapped;
        invalidate();
    }
}

// The thumb's start travels over the length less the thumb: a width of 112 leaves 100, so a
// quarter of the range puts it 25 along. Vertically the share is turned round because the maximum
// is at the top.
graphics::Rect Slider::getThumb() const {
    auto offset = static_cast<float>(fraction());
    if (orientation == Horizontal) {
        float room = std::max(bounds.width - ThumbLength, 0.0f);
        return {bounds.x + std::round(room * offset), bounds.y, ThumbLength, bounds.height};
    }
    float room = std::max(bounds.height - ThumbLength, 0.0f);
    return {bounds.x, bounds.y + std::round(room * (1.0f - offset)), bounds.width, ThumbLength};
}

graphics::Size Slider::getPreferredSize() const {
    float across = 16.0f + 2.0f * getTheme().padding;
    return orientation == Horizontal ? graphics::Size{120.0f, across}
                                     : graphics::Size{across, 120.0f};
}

double Slider::snap(double candidate) const {
    // NaN would pass through the arithmetic below, and as it equals nothing, change() would send
    // it as new each time.
    if (std::isnan(candidate)) {
        return minimum;
    }
    double clamped = std::clamp(candidate, minimum, maximum);
    if (step <= 0.0) {
        return clamped;
    }
    // On 0..10 with a step of 3, 9.6 lies between 9 and 12 cut to 10, and 10 is nearer. A tie goes
    // up: 4.5 becomes 6.
    double below = minimum + std::floor((clamped - minimum) / step + GridSlack) * step;
    double above = std::min(below + step, maximum);
    below = std::min(below, maximum);
    return clamped - below < above - clamped ? below : above;
}

double Slider::nextStop(double from, int direction) const {
    if (step <= 0.0) {
        return snap(from + direction * (maximum - minimum) / 100.0);
    }
    // Down from 10 on 0..10 with a step of 3 is ceil(3.33) - 1 = 3 places, which is 9; up from 9
    // is 4 places, which is 12 and snaps to 10. Without the slack, a quotient of 2.9999999999
    // would step up to 3, where the value already is.
    double places = (from - minimum) / step;
    double next =
        direction > 0 ? std::floor(places + GridSlack) + 1.0 : std::ceil(places - GridSlack) - 1.0;
    return snap(minimum + next * step);
}

void Slider::change(double candidate) {
    double snapped = snap(candidate);
    if (snapped == value) {
        return;
    }
    value = snapped;
    invalidate();
    auto hold = object::Ref<Slider>::share(this);
    onChanged(value);
}

float Slider::along(const graphics::Point& point) const {
    return orientation == Horizontal ? point.x - bounds.x : point.y - bounds.y;
}

double Slider::fractionAt(const graphics::Point& point) const {
    float length = (orientation == Horizontal ? bounds.width : bounds.height) - ThumbLength;
    if (length <= 0.0f) {
        return 0.0;
    }
    // A width of 112, a grab of 4 and a pointer 54 along give (54 - 4) / 100 = 0.5. A pointer
    // dragged past an end counts as at that end.
    double offset = std::clamp((along(point) - grab) / length, 0.0f, 1.0f);
    return orientation == Horizontal ? offset : 1.0 - offset;
}

double Slider::fraction() const {
    // An empty range would divide by zero, so the thumb rests at the minimum's end.
    return maximum > minimum ? (value - minimum) / (maximum - minimum) : 0.0;
}

} // namespace korvel::gui3d
