#pragma once

#include "korvel/gui3d/Color.h"
#include "korvel/gui3d/View.h"

namespace korvel::gui3d {

/// A value between a minimum and a maximum, shown as the filled part of a track from its
/// left edge, on whole pixels. It takes no input.
class ProgressBar : public View {
public:
    /// The colours a progress bar is drawn in.
    struct Colors {
        /// The empty part.
        Color track;
        /// The filled part.
        Color bar;
        /// The outline.
        Color outline;
    };

    /// A progress bar from 0 to 100, at 0.
    explicit ProgressBar(const graphics::Rect& frame);

    types::String getClassName() const override;
    bool draw() override;

    /// A maximum below the minimum is taken as the minimum; the value is clamped again.
    void setRange(float newMinimum, float newMaximum);
    /// Clamped to the range; a value that is not a number counts as the minimum.
    void setValue(float newValue);
    /// Sets the colours.
    void setColors(const Colors& newColors) { colors = newColors; }

    /// The value of an empty bar.
    float getMinimum() const { return minimum; }
    /// The value of a full bar.
    float getMaximum() const { return maximum; }
    /// The value.
    float getValue() const { return value; }
    /// From 0 at the minimum to 1 at the maximum; 0 for an empty range.
    float getFraction() const;
    /// The colours.
    const Colors& getColors() const { return colors; }
    /// 120 x 16 pixels.
    graphics::Size getPreferredSize() const override;

private:
    float minimum = 0.0f;
    float maximum = 100.0f;
    float value = 0.0f;
    Colors colors{{0.2f, 0.2f, 0.2f, 0.0f}, {0.8f, 0.6f, 0.2f, 0.0f}, {0.3f, 0.3f, 0.3f, 0.0f}};
};

} // namespace korvel::gui3d
