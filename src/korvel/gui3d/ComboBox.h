#pragma once

#include "korvel/gui3d/TextLine.h"
#include "korvel/gui3d/ValueControl.h"
#include "korvel/object/Ref.h"

#include <memory>
#include <vector>

namespace korvel::gui3d {

class ComboList;

/// The current choice of a list, with an arrow. A click, Space or Alt+Down opens the list in
/// the Root's popup layer below the box (above it when there is no room below), rows as high
/// as the box and at most `VisibleRows` of them at a time; so does Alt+Up. There the pointer
/// and Up and Down choose, Enter or a click takes the choice, which the box sends as its value
/// (the item's place); Escape or a press outside closes the list and keeps the old choice.
/// With the list closed, Up and Down take the item before or after the choice (no further
/// than the ends), Home and End the first and the last, and each sends its new choice. The wheel
/// scrolls a long list, which opens with the current choice in view. An empty box opens no
/// list and its choice is -1.
class ComboBox : public ValueControl {
public:
    /// The most rows the open list shows at once.
    static constexpr int VisibleRows = 8;

    /// A combo box with no items and no message.
    explicit ComboBox(const graphics::Rect& frame);
    /// A combo box that sends a copy of `message` with the new choice.
    ComboBox(const graphics::Rect& frame, const application::Message& message);
    ~ComboBox() override;

    types::String getClassName() const override;
    bool draw() override;
    bool onResized(const graphics::Size& size) override;
    bool onKeyDown(int key) override;
    bool onKeyRepeat(int key) override;
    bool onMouseButton(const graphics::Point& point, unsigned state) override;
    bool onMouseEntered(const graphics::Point& point, unsigned state) override;
    bool onMouseLeft() override;
    bool onDetached() override;
    /// A disabled box closes its list.
    bool onEnabledChanged() override;

    /// Appended; the first item added becomes the choice.
    void addItem(const char* text);
    /// The font must outlive the box; null takes the theme's.
    void setFont(freetype::Font* newFont);
    /// Sends nothing; an index out of the list chooses nothing (-1).
    void setCurrent(int index);
    /// False when the box is empty, disabled, in no Root or open already.
    bool open();
    /// Closes the open list.
    void close();

    /// The chosen item's index, or -1.
    int getCurrent() const { return current; }
    /// The number of items.
    int count() const { return static_cast<int>(items.size()); }
    /// The text of an item.
    const TextLine& getItem(int index) const { return *items[static_cast<std::size_t>(index)]; }
    /// The text the closed box shows.
    const TextLine& getShown() const { return shown; }
    /// Whether the list is open.
    bool isOpen() const;
    /// The list, open or not; null before the first opening.
    ComboList* getList() const { return list.get(); }
    /// The font the items are drawn with: the box's own, or the theme's.
    freetype::Font* getEffectiveFont() const;
    /// The longest item and the arrow, with the theme's padding around and between them.
    graphics::Size getPreferredSize() const override;

private:
    friend class ComboList;

    // The list took the item at `index`: the list closes and a new choice is sent.
    void take(int index);
    // Up and Down choose the item before or after the choice, Home and End the first and the
    // last, without opening the list.
    void choose(int key);
    static bool altHeld();
    void fit();

    std::vector<std::unique_ptr<TextLine>> items;
    TextLine shown;
    freetype::Font* font = nullptr;
    int current = -1;
    bool pointerOver = false;
    // Made on the first opening and kept, so that opening again allocates nothing.
    object::Ref<ComboList> list;
};

} // namespace korvel::gui3d
