/*
 * Checks the arithmetic of boxes and grids with no window or drawing: views get a preferred size,
 * are added with sizings and alignments, and after place() their frames are compared with expected
 * rectangles. Nested layouts are placed through the outermost one, which hands its cells down.
 * Other tests cover which references a layout keeps and which additions it refuses, and random
 * trees check rules that must hold whatever the area.
 */
#include "korvel/gui3d/Box.h"
#include "korvel/gui3d/Grid.h"
#include "korvel/gui3d/View.h"
#include "korvel/object/Ref.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

namespace korvel::graphics {

// Both operators stand in the namespace of Rect so that GoogleTest finds them by
// argument-dependent lookup. Equality is exact, which suits expected edges on whole pixels.
inline bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Without it a failed comparison would print the bytes of the rectangle.
inline std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "(" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << ")";
}

} // namespace korvel::graphics

namespace korvel::gui3d {
namespace {

using graphics::Rect;
using graphics::Size;
using object::Ref;

// A view of a preferred size, laid out with these sizings and alignments.
struct ItemSpec {
    Size natural;
    Sizing width;
    Sizing height;
    Alignment horizontal = Alignment::Start;
    Alignment vertical = Alignment::Start;
};

// Starts at -1, -1, outside the areas used here, so a view that place() never reached cannot pass
// for a placed one.
Ref<View> viewOf(Size natural) {
    return Ref<View>::adopt(new View({-1.0f, -1.0f, natural.width, natural.height}));
}

// The returned references keep the views alive beside the layout's own, in the order of the specs,
// which is what expectFrames() matches by index. EXPECT is used since ASSERT needs a function
// returning void.
std::vector<Ref<View>> addAll(Layout& layout, const std::vector<ItemSpec>& specs) {
    std::vector<Ref<View>> views;
    for (const ItemSpec& spec : specs) {
        views.push_back(viewOf(spec.natural));
        EXPECT_TRUE(layout.add(views.back().get(), spec.width, spec.height, spec.horizontal,
                               spec.vertical));
    }
    return views;
}

void expectFrames(const std::vector<Ref<View>>& views, const std::vector<Rect>& expected) {
    // Guards the indexing below. A failure here leaves only this function, and the calling test
    // goes on.
    ASSERT_EQ(views.size(), expected.size());
    for (std::size_t i = 0; i < views.size(); ++i) {
        EXPECT_EQ(views[i]->getFrame(), expected[i]) << "item " << i;
        EXPECT_EQ(views[i]->getBounds().width, expected[i].width) << "item " << i;
    }
}

constexpr Sizing pref = Sizing::preferred();

struct BoxCase {
    const char* name;
    Box::Direction direction;
    float spacing;
    Padding padding;
    Alignment alignment;
    std::vector<ItemSpec> items;
    Rect area;
    std::vector<Rect> expected;
};

TEST(Gui3dLayout, BoxesPlaceTheirItemsInOrderWithSpacingPaddingAndAlignment) {
    const Padding pad{2, 3, 4, 1};
    const std::vector<ItemSpec> two{{{30, 10}, pref, pref}, {{20, 15}, pref, pref}};
    // The two items and their gap take 30 + 5 + 20 = 55. Centred in the 194 pixels inside the
    // padding, they start at 2 + 139 / 2 = 71.5, rounded to 72; at the end they start at 200 - 4 -
    // 55 = 141. Stretching items begin with their preferred size and share the rest: 100 - 30 = 70
    // splits into 17.5 and 52.5, so the edge between them is 37.5, rounded to 38, and the widths
    // are 28 and 62.
    const BoxCase cases[] = {
        {"row from the start",
         Box::Row,
         5,
         pad,
         Alignment::Start,
         two,
         {0, 0, 200, 100},
         {{2, 3, 30, 10}, {37, 3, 20, 15}}},
        {"row centred",
         Box::Row,
         5,
         pad,
         Alignment::Center,
         two,
         {0, 0, 200, 100},
         {{72, 3, 30, 10}, {107, 3, 20, 15}}},
        {"row at the end",
         Box::Row,
         5,
         pad,
         Alignment::End,
         two,
         {0, 0, 200, 100},
         {{141, 3, 30, 10}, {176, 3, 20, 15}}},
        {"column from the start, offset area",
         Box::Column,
         5,
         pad,
         Alignment::Start,
         two,
         {10, 20, 200, 100},
         {{12, 23, 30, 10}, {12, 38, 20, 15}}},
        {"column at the end",
         Box::Column,
         5,
         pad,
         Alignment::End,
         two,
         {0, 0, 200, 100},
         {{2, 69, 30, 10}, {2, 84, 20, 15}}},
        {"stretch shares split the room left, edges on whole pixels",
         Box::Row,
         0,
         {},
         Alignment::Center,
         {{{10, 10}, pref, pref},
          {{10, 10}, Sizing::stretch(1), pref},
          {{10, 10}, Sizing::stretch(3), pref}},
         {0, 0, 100, 40},
         {{0, 0, 10, 10}, {10, 0, 28, 10}, {38, 0, 62, 10}}},
        {"fixed sizes win over the preferred one",
         Box::Row,
         1,
         {},
         Alignment::Start,
         {{{40, 40}, Sizing::fixed(25), Sizing::fixed(5)}, {{40, 40}, Sizing::fixed(0), pref}},
         {0, 0, 100, 100},
         {{0, 0, 25, 5}, {26, 0, 0, 40}}},
        {"across a column: filling, centred, at the end",
         Box::Column,
         0,
         {},
         Alignment::Start,
         {{{20, 10}, Sizing::stretch(), pref},
          {{20, 10}, pref, pref, Alignment::Center},
          {{20, 10}, Sizing::fixed(30), pref, Alignment::End}},
         {10, 20, 50, 80},
         {{10, 20, 50, 10}, {25, 30, 20, 10}, {30, 40, 30, 10}}},
        {"across a row: middle and bottom",
         Box::Row,
         0,
         {0, 10, 0, 10},
         Alignment::Start,
         {{{10, 10}, pref, pref, Alignment::Start, Alignment::Center},
          {{10, 10}, pref, pref, Alignment::Start, Alignment::End},
          {{10, 10}, pref, Sizing::stretch()}},
         {0, 0, 60, 40},
         {{0, 15, 10, 10}, {10, 20, 10, 10}, {20, 10, 10, 20}}},
        {"too narrow: the items shrink in proportion, spacing and padding stay",
         Box::Row,
         10,
         {5, 5, 5, 5},
         Alignment::Start,
         {{{40, 30}, pref, pref}, {{60, 30}, Sizing::stretch(), pref}},
         {0, 0, 60, 20},
         {{5, 5, 16, 10}, {31, 5, 24, 10}}},
        {"narrower than spacing and padding: those shrink too, the items are empty",
         Box::Row,
         10,
         {5, 5, 5, 5},
         Alignment::End,
         {{{40, 30}, pref, pref}, {{60, 30}, pref, pref}},
         {0, 0, 10, 4},
         {{3, 2, 0, 0}, {8, 2, 0, 0}}},
        {"an empty area",
         Box::Column,
         3,
         {1, 1, 1, 1},
         Alignment::Center,
         {{{40, 30}, pref, pref}, {{60, 30}, Sizing::stretch(), Sizing::stretch()}},
         {7, 8, 0, 0},
         {{7, 8, 0, 0}, {7, 8, 0, 0}}},
        {"a negative area counts as empty",
         Box::Row,
         0,
         {},
         Alignment::Start,
         {{{40, 30}, pref, pref}},
         {5, 5, -20, -3},
         {{5, 5, 0, 0}}},
    };
    // Shrinking goes in two steps. In 60 pixels, padding and spacing keep their 20 and the items
    // get 40 for their 100, so 40 and 60 become 16 and 24. In 10 pixels the 20 of padding and
    // spacing are halved, so the empty items stand at 2.5 and 7.5, rounded to 3 and 8.
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<Box> box = Ref<Box>::adopt(new Box(c.direction));
        box->setSpacing(c.spacing);
        box->setPadding(c.padding);
        box->setAlignment(c.alignment);
        std::vector<Ref<View>> views = addAll(*box, c.items);
        box->place(c.area);
        expectFrames(views, c.expected);
    }
}

// Columns: 40 wide (the stretching 40) taking all the room left, and 20; rows 20 and 10.
TEST(Gui3dLayout, AGridSizesColumnsAndRowsByTheirLargestItems) {
    Ref<Grid> grid = Ref<Grid>::adopt(new Grid(2));
    grid->setSpacing(4);
    std::vector<Ref<View>> views = addAll(*grid, {{{30, 10}, pref, pref},
                                                  {{20, 20}, pref, pref},
                                                  {{40, 5}, Sizing::stretch(), pref},
                                                  {{10, 10}, pref, pref, Alignment::End},
                                                  {{8, 8}, pref, pref, Alignment::Center}});
    EXPECT_EQ(grid->getRows(), 3u);
    Size preferred = grid->getPreferredSize();
    EXPECT_EQ(preferred.width, 64.0f);
    EXPECT_EQ(preferred.height, 46.0f);

    // The 36 pixels beyond the preferred width go to the first column, since it holds the
    // stretching item: 40 + 36 = 76, and the second starts at 80. No row stretches, so the 4 spare
    // pixels of height stay unused. The last item is centred in its column at (76 - 8) / 2 = 34.
    grid->place({0, 0, 100, 50});
    expectFrames(
        views, {{0, 0, 30, 10}, {80, 0, 20, 20}, {0, 24, 76, 5}, {90, 24, 10, 10}, {34, 38, 8, 8}});
}

// A column holding a row, which holds a view and a stretching view, and then a view.
TEST(Gui3dLayout, NestedBoxesPlaceTheirItemsInTheirOwnCell) {
    Ref<Box> column = Ref<Box>::adopt(new Box(Box::Column));
    column->setPadding({10, 10, 10, 10});
    column->setSpacing(5);
    Ref<Box> row = Ref<Box>::adopt(new Box(Box::Row));
    std::vector<Ref<View>> inRow =
        addAll(*row, {{{20, 10}, pref, pref}, {{20, 10}, Sizing::stretch(), pref}});
    ASSERT_TRUE(column->add(row.get(), Sizing::stretch(), pref));
    std::vector<Ref<View>> below = addAll(*column, {{{50, 30}, pref, pref}});

    // A stretching item counts with its preferred size here, 20 + 20. The column takes the wider
    // of 40 and 50 plus 20 of padding, and its height is 10 + 5 + 30 + 20.
    EXPECT_EQ(row->getPreferredSize().width, 40.0f);
    EXPECT_EQ(column->getPreferredSize().width, 70.0f);
    EXPECT_EQ(column->getPreferredSize().height, 65.0f);

    column->place({0, 0, 200, 100});
    expectFrames(inRow, {{10, 10, 20, 10}, {30, 10, 160, 10}});
    expectFrames(below, {{10, 25, 50, 30}});

    // Following a smaller window: the stretching view gives up its room first.
    column->place({0, 0, 100, 80});
    expectFrames(inRow, {{10, 10, 20, 10}, {30, 10, 60, 10}});
    expectFrames(below, {{10, 25, 50, 30}});
}

TEST(Gui3dLayout, PreferredSizesAddItemsSpacingAndPadding) {
    struct Case {
        const char* name;
        Box::Direction direction;
        std::vector<ItemSpec> items;
        Size expected;
    };
    // The padding adds 1 + 2 = 3 to the width and 3 + 4 = 7 to the height, even with no items. A
    // fixed size replaces the preferred one: the second item of the row counts as 8 high, not 30,
    // so 20 is the highest.
    const Case cases[] = {
        {"an empty row is its padding", Box::Row, {}, {3, 7}},
        {"one item", Box::Row, {{{10, 20}, pref, pref}}, {13, 27}},
        {"a row adds widths and takes the highest",
         Box::Row,
         {{{10, 20}, pref, pref}, {{5, 30}, Sizing::stretch(), Sizing::fixed(8)}},
         {3 + 10 + 2 + 5, 7 + 20}},
        {"a column adds heights and takes the widest",
         Box::Column,
         {{{10, 20}, Sizing::fixed(40), pref}, {{5, 30}, pref, pref}},
         {3 + 40, 7 + 20 + 2 + 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<Box> box = Ref<Box>::adopt(new Box(c.direction));
        box->setSpacing(2);
        box->setPadding({1, 3, 2, 4});
        std::vector<Ref<View>> views = addAll(*box, c.items);
        EXPECT_EQ(box->getPreferredSize().width, c.expected.width);
        EXPECT_EQ(box->getPreferredSize().height, c.expected.height);
    }
}

// Sets the caller's flag as it is destroyed, so the flag must outlive the view.
class CountedView : public View {
public:
    CountedView(bool& gone) : View({0, 0, 10, 10}), gone(gone) {}
    ~CountedView() override { gone = true; }
    bool& gone;
};

TEST(Gui3dLayout, ALayoutHoldsItsItemsAndRefusesLoops) {
    bool gone = false;
    auto* view = new CountedView(gone);
    Ref<Box> outer = Ref<Box>::adopt(new Box(Box::Row));
    Ref<Box> inner = Ref<Box>::adopt(new Box(Box::Column));
    ASSERT_TRUE(inner->add(view));
    // Gives up the reference from new; from here on the raw pointer is good only while the inner
    // box holds the view.
    view->release();
    EXPECT_FALSE(gone) << "the layout's reference keeps the view";

    // The casts choose between the overloads for views and for layouts; a bare nullptr would be
    // ambiguous.
    EXPECT_FALSE(outer->add(static_cast<View*>(nullptr)));
    EXPECT_FALSE(outer->add(static_cast<Layout*>(nullptr)));
    EXPECT_FALSE(outer->add(outer.get()));
    ASSERT_TRUE(outer->add(inner.get()));
    EXPECT_TRUE(outer->contains(inner.get()));
    // Accepting it would make two counted references hold each other, so neither box would be
    // freed, and walking the tree would not end.
    EXPECT_FALSE(inner->add(outer.get())) << "the outer box holds the inner one already";
    EXPECT_EQ(inner->count(), 1u);

    // Removal looks at a layout's own items, not into nested ones. This must come before the inner
    // box lets go, after which the pointer dangles.
    EXPECT_FALSE(outer->remove(static_cast<View*>(view))) << "held by the inner box only";
    EXPECT_TRUE(inner->remove(view));
    EXPECT_TRUE(gone);
    EXPECT_FALSE(inner->remove(static_cast<View*>(nullptr)));
    EXPECT_TRUE(outer->remove(inner.get()));
    EXPECT_FALSE(outer->contains(inner.get()));
    EXPECT_EQ(outer->count(), 0u);
    EXPECT_STREQ(outer->getClassName().c_str(), "Object:Layout:Box");
}

// A random tree of boxes and grids.
class RandomTree {
public:
    // The engine gives the same numbers for a seed everywhere, but the distribution and the order
    // in which call arguments are evaluated are left to the library and the compiler, so a seed
    // may name another tree on another platform.
    explicit RandomTree(std::uint32_t seed) : random(seed) {}

    // Draws a layout with up to five items, about a quarter of them nested layouts while depth is
    // left. The depth falls by one at each nesting, which ends the recursion.
    Ref<Layout> make(int depth) {
        Ref<Layout> layout;
        switch (pick(3)) {
        case 0:
            layout = Ref<Layout>::adopt(new Box(Box::Row));
            break;
        case 1:
            layout = Ref<Layout>::adopt(new Box(Box::Column));
            break;
        default:
            layout = Ref<Layout>::adopt(new Grid(1 + pick(3)));
        }
        if (auto* box = dynamic_cast<Box*>(layout.get())) {
            box->setAlignment(static_cast<Alignment>(pick(3)));
        }
        layout->setSpacing(static_cast<float>(pick(6)));
        layout->setPadding({static_cast<float>(pick(5)), static_cast<float>(pick(5)),
                            static_cast<float>(pick(5)), static_cast<float>(pick(5))});
        int count = static_cast<int>(pick(6));
        for (int i = 0; i < count; ++i) {
            auto horizontal = static_cast<Alignment>(pick(3));
            auto vertical = static_cast<Alignment>(pick(3));
            if (depth > 0 && pick(4) == 0) {
                Ref<Layout> child = make(depth - 1);
                layout->add(child.get(), sizing(), sizing(), horizontal, vertical);
            } else {
                // Leaves from all depths land in one list, so the test can compare views of
                // different layouts. Their sizes may be zero.
                leaves.push_back(
                    viewOf({static_cast<float>(pick(60)), static_cast<float>(pick(40))}));
                layout->add(leaves.back().get(), sizing(), sizing(), horizontal, vertical);
            }
        }
        return layout;
    }

    // Gives 0 to n - 1; n must be at least 1, as 0 - 1 wraps round to the largest value.
    std::uint32_t pick(std::uint32_t n) {
        return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(random);
    }

    std::vector<Ref<View>> leaves;

private:
    Sizing sizing() {
        switch (pick(3)) {
        case 0:
            return Sizing::fixed(static_cast<float>(pick(50)));
        case 1:
            return Sizing::stretch(static_cast<float>(1 + pick(3)));
        default:
            return Sizing::preferred();
        }
    }

    std::mt19937 random;
};

// Strict comparisons let neighbours touch: {0, 0, 10, 10} and {10, 0, 28, 10} do not overlap, as
// 10 < 10 is false. An empty rectangle strictly inside another does count.
bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

TEST(Gui3dLayout, RandomTreesInAnyAreaGiveNothingNegativeNothingOverlappingNothingOutside) {
    for (std::uint32_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        RandomTree tree(seed);
        Ref<Layout> layout = tree.make(3);
        Size preferred = layout->getPreferredSize();
        // The scales run from an empty area through shrinking to spare room. The same tree is
        // placed again for each, so leftovers of an earlier placing would show too.
        for (float scale : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f, 1.7f}) {
            // Rounding gives the area whole-pixel edges, so the checks below can compare without a
            // tolerance.
            Rect area{static_cast<float>(tree.pick(20)), static_cast<float>(tree.pick(20)),
                      std::round(preferred.width * scale), std::round(preferred.height * scale)};
            layout->place(area);
            for (std::size_t i = 0; i < tree.leaves.size(); ++i) {
                const Rect& a = tree.leaves[i]->getFrame();
                ASSERT_GE(a.width, 0.0f) << a;
                ASSERT_GE(a.height, 0.0f) << a;
                ASSERT_GE(a.x, area.x) << a << " in " << area;
                ASSERT_GE(a.y, area.y) << a << " in " << area;
                ASSERT_LE(a.x + a.width, area.x + area.width) << a << " in " << area;
                ASSERT_LE(a.y + a.height, area.y + area.height) << a << " in " << area;
                for (std::size_t j = 0; j < i; ++j) {
                    ASSERT_FALSE(overlap(a, tree.leaves[j]->getFrame()))
                        << a << " and " << tree.leaves[j]->getFrame();
                }
            }
        }
    }
}

} // namespace
} // namespace korvel::gui3d
