#pragma once

#include "korvel/gui3d/RadioGroup.h"
#include "korvel/gui3d/Toggle.h"
#include "korvel/object/Ref.h"

namespace korvel::gui3d {

/// A round indicator with a label, one of a group of which exactly one is selected. A click
/// or Space selects it; the arrow keys select the previous (Left, Up) or next (Right, Down)
/// enabled member of the group, wrapping, and give it the focus. The radio button the user selects
/// sends its message with its place in the group as its value.
class RadioButton : public Toggle {
public:
    /// Joins `group`, made when null; the first member is selected.
    RadioButton(const graphics::Rect& frame, RadioGroup* group, const char* label);
    /// A radio button in `group`, which it holds.
    RadioButton(const graphics::Rect& frame, const application::Message& message, RadioGroup* group,
                const char* label);
    ~RadioButton() override;

    types::String getClassName() const override;
    bool onKeyDown(int key) override;
    bool onKeyRepeat(int key) override;

    /// Selects this one in its group and sends nothing.
    void select() { group->select(this); }
    /// Whether the button is its group's selected one.
    bool isSelected() const { return group->getSelected() == this; }
    /// The group.
    RadioGroup* getGroup() const { return group.get(); }

protected:
    void onActivated() override;
    void drawIndicator(const graphics::Rect& square, const Theme& look) override;

private:
    // The arrow keys' move through the group; false for other keys.
    bool step(int key);

    object::Ref<RadioGroup> group;
};

} // namespace korvel::gui3d
