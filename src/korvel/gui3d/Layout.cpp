#include "korvel/gui3d/Layout.h"

#include "korvel/gui3d/View.h"

#include <algorithm>
#include <cmath>

namespace korvel::gui3d {

namespace {

// Start and length of an item of `size` in a cell, no longer than the cell.
void alignIn(float cellStart, float cellLength, float size, Alignment alignment, float& start,
             float& length) {
    length = std::min(size, cellLength);
    float room = cellLength - length;
    start = cellStart;
    if (alignment == Alignment::Center) {
        start += room * 0.5f;
    } else if (alignment == Alignment::End) {
        start += room;
    }
}

float sizeIn(const Sizing& sizing, float preferred, float cellLength) {
    switch (sizing.kind) {
    case Sizing::Fixed:
        return std::max(sizing.amount, 0.0f);
    case Sizing::Stretch:
        return cellLength;
    case Sizing::Preferred:
        break;
    }
    return preferred;
}

} // namespace

Layout::~Layout() {
    for (Item& item : items) {
        if (item.view != nullptr) {
            item.view->release();
        } else {
            item.layout->release();
        }
    }
}

types::String Layout::getClassName() const {
    return Object::getClassName() + ":Layout";
}

bool Layout::add(View* view, Sizing width, Sizing height, Alignment horizontal,
                 Alignment vertical) {
    if (view == nullptr) {
        return false;
    }
    const graphics::Rect& frame = view->getFrame();
    view->acquire();
    return append(
        {view, nullptr, width, height, horizontal, vertical, {frame.width, frame.height}});
}

bool Layout::add(Layout* layout, Sizing width, Sizing height, Alignment horizontal,
                 Alignment vertical) {
    if (layout == nullptr || layout == this || layout->contains(this)) {
        return false;
    }
    layout->acquire();
    return append({nullptr, layout, width, height, horizontal, vertical, {}});
}

bool Layout::append(const Item& item) {
    items.push_back(item);
    itemsChanged();
    return true;
}

bool Layout::remove(View* view) {
    return view != nullptr && take(view, nullptr);
}

bool Layout::remove(Layout* layout) {
    return layout != nullptr && take(nullptr, layout);
}

bool Layout::take(View* view, Layout* layout) {
    auto found = std::find_if(items.begin(), items.end(), [&](const Item& item) {
        return item.view == view && item.layout == layout;
    });
    if (found == items.end()) {
        return false;
    }
    items.erase(found);
    itemsChanged();
    if (view != nullptr) {
        view->release();
    } else {
        layout->release();
    }
    return true;
}

bool Layout::contains(const Layout* layout) const {
    return std::any_of(items.begin(), items.end(), [&](const Item& item) {
        return item.layout != nullptr && (item.layout == layout || item.layout->contains(layout));
    });
}

graphics::Size Layout::preferredOf(const Item& item) {
    if (item.layout != nullptr) {
        return item.layout->getPreferredSize();
    }
    graphics::Size own = item.view->getPreferredSize();
    return own.width > 0.0f || own.height > 0.0f ? own : item.natural;
}

float Layout::baseOf(const Sizing& sizing, float preferred) {
    return std::max(sizing.kind == Sizing::Fixed ? sizing.amount : preferred, 0.0f);
}

void Layout::arrange(Track* tracks, std::size_t count, const Span& span, Alignment alignment) {
    float length = std::max(span.length, 0.0f);
    float lead = std::max(span.lead, 0.0f);
    float trail = std::max(span.trail, 0.0f);
    float gap = std::max(span.spacing, 0.0f);
    float gaps = lead + trail + (count > 1 ? gap * static_cast<float>(count - 1) : 0.0f);
    float bases = 0.0f;
    float shares = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        bases += tracks[i].base;
        shares += std::max(tracks[i].share, 0.0f);
    }
    // What each base is multiplied by, what each share of the room left adds, and where the
    // run starts after the lead.
    float scale = 1.0f;
    float perShare = 0.0f;
    float offset = 0.0f;
    float left = length - gaps - bases;
    if (left >= 0.0f) {
        if (shares > 0.0f) {
            perShare = left / shares;
        } else if (alignment == Alignment::Center) {
            offset = left * 0.5f;
        } else if (alignment == Alignment::End) {
            offset = left;
        }
    } else if (length >= gaps) {
        scale = bases > 0.0f ? (length - gaps) / bases : 0.0f;
    } else {
        scale = 0.0f;
        float squeeze = gaps > 0.0f ? length / gaps : 0.0f;
        lead *= squeeze;
        gap *= squeeze;
    }
    float pen = span.begin + lead + offset;
    for (std::size_t i = 0; i < count; ++i) {
        Track& track = tracks[i];
        float size = track.base * scale + std::max(track.share, 0.0f) * perShare;
        float start = std::round(pen);
        track.start = start;
        track.size = std::round(pen + size) - start;
        pen += size + gap;
    }
}

void Layout::placeIn(const Item& item, const graphics::Rect& cell) {
    graphics::Size preferred = preferredOf(item);
    graphics::Rect placed;
    alignIn(cell.x, cell.width, sizeIn(item.width, preferred.width, cell.width), item.horizontal,
            placed.x, placed.width);
    alignIn(cell.y, cell.height, sizeIn(item.height, preferred.height, cell.height), item.vertical,
            placed.y, placed.height);
    float right = std::round(placed.x + placed.width);
    float bottom = std::round(placed.y + placed.height);
    placed.x = std::round(placed.x);
    placed.y = std::round(placed.y);
    placed.width = right - placed.x;
    placed.height = bottom - placed.y;
    if (item.view != nullptr) {
        item.view->setFrame(placed);
    } else {
        item.layout->place(placed);
    }
}

} // namespace korvel::gui3d
