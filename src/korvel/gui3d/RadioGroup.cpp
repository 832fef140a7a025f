/*
 * Keeps the buttons in joining order with one pointer to the selected one, and repaints just the
 * buttons whose look a change of selection touches.
 */
#include "korvel/gui3d/RadioGroup.h"

#include "korvel/gui3d/RadioButton.h"

#include <algorithm>

namespace korvel::gui3d {

types::String RadioGroup::getClassName() const {
    return Object::getClassName() + ":RadioGroup";
}

bool RadioGroup::select(RadioButton* member) {
    if (indexOf(member) == members.size()) {
        return false;
    }
    if (member != selected) {
        RadioButton* old = selected;
        selected = member;
        if (old != nullptr) {
            old->invalidate();
        }
        member->invalidate();
    }
    return true;
}

std::size_t RadioGroup::indexOf(const RadioButton* member) const {
    return static_cast<std::size_t>(std::find(members.begin(), members.end(), member) -
                                    members.begin());
}

RadioButton* RadioGroup::neighbour(const RadioButton* member, int steps) const {
    auto count = static_cast<long>(members.size());
    auto index = static_cast<long>(indexOf(member));
    if (count == 0 || index == count) {
        return nullptr;
    }
    // The second remainder lifts negative results: with 3 members, one step back from index 0
    // gives (-1 + 3) % 3 = 2.
    return members[static_cast<std::size_t>(((index + steps) % count + count) % count)];
}

void RadioGroup::join(RadioButton* member) {
    members.push_back(member);
    if (selected == nullptr) {
        selected = member;
    }
}

void RadioGroup::leave(RadioButton* member) {
    // Removal comes first, so that front() below cannot pick the leaving button again. The
    // replacement is repainted, but no message is sent.
    members.erase(std::remove(members.begin(), members.end(), member), members.end());
    if (selected == member) {
        selected = members.empty() ? nullptr : members.front();
        if (selected != nullptr) {
            selected->invalidate();
        }
    }
}

} // namespace korvel::gui3d
