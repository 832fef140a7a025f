#pragma once

#include "korvel/freetype/Font.h"
#include "korvel/gui3d/Color.h"
#include "korvel/object/Ref.h"

namespace korvel::gui3d {

/// The colours of one state of a button.
struct ButtonColors {
    /// The text.
    Color text;
    /// The inside.
    Color fill;
    /// The outline.
    Color outline;
};

/// The colours of a disabled control, whatever its state.
struct DisabledColors {
    /// Its text and the arrow of a combo box.
    Color text;
    /// Its inside: a button's face, a box, a track, a field.
    Color fill;
    /// Its outline.
    Color outline;
    /// What shows its value: a check mark, a radio button's dot, a slider's thumb.
    Color mark;
};

/// How controls look: a Root holds one for all its controls, and a control may have its own.
struct Theme {
    /// By button state: normal, pointer over it, pressed.
    ButtonColors button[3] = {
        {{0.9f, 0.9f, 0.9f, 0.0f}, {0.2f, 0.2f, 0.2f, 0.0f}, {0.3f, 0.3f, 0.3f, 0.0f}},
        {{0.9f, 0.9f, 0.9f, 0.0f}, {0.3f, 0.3f, 0.3f, 0.0f}, {0.6f, 0.6f, 0.6f, 0.0f}},
        {{1.0f, 1.0f, 1.0f, 0.0f}, {0.8f, 0.6f, 0.2f, 0.0f}, {1.0f, 0.8f, 0.2f, 0.0f}},
    };
    /// The outline the focused control draws, `padding` / 2 inside its bounds.
    Color focusRing{0.35f, 0.65f, 1.0f, 0.0f};
    /// What controls fill behind their parts (a box, a track, a field).
    Color controlBackground{0.2f, 0.2f, 0.2f, 0.0f};
    /// What a panel fills its bounds with.
    Color panelBackground{0.14f, 0.14f, 0.14f, 0.0f};
    /// The outline around a panel's bounds.
    Color panelBorder{0.4f, 0.4f, 0.4f, 0.0f};
    /// How a disabled control looks.
    DisabledColors disabled = {{0.5f, 0.5f, 0.5f, 0.0f},
                               {0.15f, 0.15f, 0.15f, 0.0f},
                               {0.25f, 0.25f, 0.25f, 0.0f},
                               {0.4f, 0.4f, 0.4f, 0.0f}};
    /// Space between a control's edge and what it shows.
    float padding = 4.0f;
    /// The font of a control that has none of its own; without it such a control shows no
    /// text.
    object::Ref<freetype::Font> font;
};

} // namespace korvel::gui3d
