#pragma once

#include "korvel/gui3d/ValueControl.h"

#include <cstdint>

#include "platform/user.h"

namespace korvel::gui3d {

/// A thumb on a track, horizontal with its minimum at the left or vertical with its maximum
/// at the top. The value is kept between the minimum and the maximum, on the grid of the step
/// from the minimum (the maximum too is a stop when the step does not divide the range); a
/// step of 0 leaves it continuous. Dragging the thumb (the slider takes the pointer, so the
/// drag may leave the window), a press on the track (a page towards the pointer, repeated
/// while the press is held until the thumb reaches the pointer), the wheel (a step a notch),
/// the arrow keys (a step), Page Up and Page Down (a page), Home and End change it; each
/// change sends the message with the new value.
class Slider : public ValueControl {
public:
    /// Which way the slider runs.
    enum Orientation : std::uint8_t { Horizontal, Vertical };

    /// The thumb's length along the track, in pixels.
    static constexpr float ThumbLength = 12.0f;
    /// How long a press held on the track waits before it pages again, in milliseconds.
    static constexpr UINT RepeatDelay = 400;
    /// How often it pages after that, in milliseconds.
    static constexpr UINT RepeatInterval = 50;

    /// A slider with no message.
    Slider(const graphics::Rect& frame, Orientation orientation);
    /// A slider that sends a copy of `message` with the new value.
    Slider(const graphics::Rect& frame, const application::Message& message,
           Orientation orientation);
    ~Slider() override;

    types::String getClassName() const override;
    bool draw() override;
    bool onKeyDown(int key) override;
    bool onKeyRepeat(int key) override;
    bool onMouseMoved(const graphics::Point& point, unsigned state) override;
    bool onMouseButton(const graphics::Point& point, unsigned state) override;
    bool onMouseEntered(const graphics::Point& point, unsigned state) override;
    bool onMouseLeft() override;
    bool onCaptureLost() override;
    bool onMouseWheel(float distance, unsigned state) override;
    bool onDetached() override;

    /// A maximum below the minimum is taken as the minimum. The value follows; none of these
    /// sends anything.
    void setRange(double newMinimum, double newMaximum);
    /// A negative step counts as 0.
    void setStep(double newStep);
    /// What Page Up, Page Down and a press on the track move by; at first a tenth of the range.
    void setPage(double newPage);
    /// Moves the thumb to a value, kept in the range and on a step.
    void setValue(double newValue);

    /// Which way the slider runs.
    Orientation getOrientation() const { return orientation; }
    /// The smallest value.
    double getMinimum() const { return minimum; }
    /// The largest value.
    double getMaximum() const { return maximum; }
    /// The step the value moves by; 0 for none.
    double getStep() const { return step; }
    /// How far Page Up and Page Down move the value.
    double getPage() const { return page; }
    /// The value.
    double getValue() const { return value; }
    /// Whether the thumb is being dragged.
    bool isDragging() const { return dragging; }
    /// Whether a press held on the track pages towards the pointer.
    bool isPaging() const { return paging != 0; }
    /// Where the thumb is drawn, in the slider's coordinates.
    graphics::Rect getThumb() const;
    /// 120 pixels along, the theme's padding either side of a 16-pixel thumb across.
    graphics::Size getPreferredSize() const override;
    /// The value `candidate` is kept at: clamped, then on the step's grid.
    double snap(double candidate) const;

private:
    // A change by the user: snapped, and sent when it changes the value.
    void change(double candidate);
    // The grid's next stop above `from`, or below it for a negative `direction`.
    double nextStop(double from, int direction) const;
    bool moveByKey(int key);
    // The position along the track, from 0 at the minimum's end to 1 at the maximum's.
    double fractionAt(const graphics::Point& point) const;
    double fraction() const;
    float along(const graphics::Point& point) const;
    // A page towards the pointer of the held press, unless the thumb has reached it.
    void pageTowardsPointer();
    // Whether the pointer of the held press lies past the thumb the way it pages.
    bool pointerBeyondThumb() const;
    void stopPaging();
    static VOID CALLBACK repeat(HWND hwnd, UINT message, UINT_PTR id, DWORD time);

    Orientation orientation;
    double minimum = 0.0;
    double maximum = 100.0;
    double step = 1.0;
    double page = 10.0;
    double value = 0.0;
    bool dragging = false;
    bool pointerOver = false;
    // Where along the thumb the drag took it.
    float grab = 0.0f;
    // The held press on the track: +1 pages towards the maximum, -1 towards the minimum.
    int paging = 0;
    graphics::Point pagePoint{};
    // The window of the repeat timer, whose id is the slider's address, while it runs.
    HWND timerWindow = nullptr;
    bool repeating = false;
};

} // namespace korvel::gui3d
