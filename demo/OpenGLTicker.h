#pragma once

#include "korvel/gui/View.h"
#include "korvel/system/Ticker.h"

namespace korvel::demo {

// The demonstration's frame clock: every tick asks a view to be repainted.
class OpenGLTicker : public system::Ticker {
public:
    // `view` is not a counted reference: it must outlive the ticker.
    explicit OpenGLTicker(gui::View* view);
    ~OpenGLTicker() override;

    types::String getClassName() const override;
    void tick() override;

    // What a tick does: marks the view's native window for repainting; false when the view
    // is in no window.
    bool repaint();

private:
    gui::View* view;
};

} // namespace korvel::demo
