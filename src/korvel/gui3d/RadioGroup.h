#pragma once

#include "korvel/object/Object.h"

#include <cstddef>
#include <vector>

namespace korvel::gui3d {

class RadioButton;

/// The radio buttons of which exactly one is selected: the first to join is, until another
/// is chosen. Members are not counted references; each radio button holds one to its group
/// and leaves it when it goes.
class RadioGroup : public object::Object {
public:
    RadioGroup() = default;
    RadioGroup(const RadioGroup&) = delete;
    RadioGroup& operator=(const RadioGroup&) = delete;
    ~RadioGroup() override = default;

    types::String getClassName() const override;

    /// Selects `member` without telling anyone but the two radio buttons' looks; false for
    /// one that is not a member.
    bool select(RadioButton* member);

    /// The selected button, or null.
    RadioButton* getSelected() const { return selected; }
    /// The number of buttons.
    std::size_t count() const { return members.size(); }
    /// The button at `index`, in the order they joined.
    RadioButton* at(std::size_t index) const { return members[index]; }
    /// The member's place in joining order; count() for one that is not a member.
    std::size_t indexOf(const RadioButton* member) const;
    /// The member `steps` places after `member`, wrapping around.
    RadioButton* neighbour(const RadioButton* member, int steps) const;

private:
    friend class RadioButton;

    void join(RadioButton* member);
    // When the selected member leaves, the first left is selected.
    void leave(RadioButton* member);

    std::vector<RadioButton*> members;
    RadioButton* selected = nullptr;
};

} // namespace korvel::gui3d
