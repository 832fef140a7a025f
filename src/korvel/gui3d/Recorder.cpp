/*
 * Collects the quads and lines of a frame as vertices already in clip coordinates, then draws them
 * with few glDrawArrays calls. setArea comes first, since the clips and the grids depend on it.
 * Each view is then recorded between beginView and endView, where a shape passes its corners to
 * put and closes with add. submit hides what later primitives cover, sorts the rest into batches,
 * draws them and forgets them. Primitives, keys, clips, views and batches refer to one another by
 * index, so their order must stand until discard.
 */
#include "korvel/gui3d/Recorder.h"

#include "korvel/graphics3d/Context.h"
#include "korvel/graphics3d/Texture2D.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace korvel::gui3d {

namespace {

// The side in pixels of a cell in both grids, the one for overlapping views and the one for
// covering primitives.
constexpr std::int32_t cellSide = 64;

// Lines and the edges of quads can colour the pixels next to their vertices.
constexpr float reach = 1.0f;

// Compares the leading x and y of each vertex byte by byte and ignores texture places and colours,
// so the vertex type must begin with those two floats. It takes untyped pointers because Vertex is
// private to Recorder. Places that are equal but differ in their bits, such as 0 and -0, count as
// different, which merely keeps a primitive that could have been hidden.
bool samePlaces(const void* a, const void* b, std::size_t vertexSize, std::uint32_t count) {
    const auto* first = static_cast<const unsigned char*>(a);
    const auto* second = static_cast<const unsigned char*>(b);
    for (std::uint32_t n = 0; n < count; ++n) {
        if (std::memcmp(first + n * vertexSize, second + n * vertexSize, 2 * sizeof(float)) != 0) {
            return false;
        }
    }
    return true;
}

} // namespace

Recorder::Clip Recorder::Clip::intersected(const Clip& other) const {
    Clip both{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
              std::min(bottom, other.bottom)};
    // Clips that do not meet give an empty one, not a negative size: columns 0 to 10 and 20 to 30
    // give left 20 and right 10, and right is raised to 20.
    both.right = std::max(both.right, both.left);
    both.bottom = std::max(both.bottom, both.top);
    return both;
}

// A pixel is cut by the scissor as a quad with these edges would cover it: by its centre.
Recorder::Clip Recorder::Clip::around(const graphics::Rect& area, std::int32_t width,
                                      std::int32_t height) {
    const auto edge = [](float at, std::int32_t limit) {
        // An edge at 10.5 gives 10 and one at 10.6 gives 11. As a left edge 10.5 lets column 10
        // in, as a right edge it keeps it out, so areas that touch share no pixel. The negated
        // test below also sends a value that is not a number to 0, and the limit is checked before
        // the conversion to an integer.
        const float pixel = std::ceil(at - 0.5f);
        return !(pixel > 0.0f)                      ? 0
               : pixel >= static_cast<float>(limit) ? limit
                                                    : static_cast<std::int32_t>(pixel);
    };
    Clip clip{edge(area.x, width), edge(area.y, height), edge(area.x + area.width, width),
              edge(area.y + area.height, height)};
    clip.right = std::max(clip.right, clip.left);
    clip.bottom = std::max(clip.bottom, clip.top);
    return clip;
}

void Recorder::setArea(std::int32_t newWidth, std::int32_t newHeight) {
    width = std::max(newWidth, 0);
    height = std::max(newHeight, 0);
    // Rounded up, so a partial cell at the far edge counts: a width of 130 gives 3 columns.
    const std::int32_t newColumns = (width + cellSide - 1) / cellSide;
    const std::int32_t newRows = (height + cellSide - 1) / cellSide;
    // The cells are kept while the grid's shape stays the same. New cells carry run 0, and as the
    // counters are raised before use, they count as empty in the next run.
    if (newColumns != columns || newRows != rows) {
        columns = newColumns;
        rows = newRows;
        cells.assign(static_cast<std::size_t>(columns) * rows, Cell{});
        coverCells.assign(cells.size(), Cell{});
        run = 0;
        coverRun = 0;
    }
    // Clip 0 is the whole area. Resetting the list makes earlier clip indices meaningless, so the
    // area must not change while anything is recorded.
    clips.assign(1, Clip{0, 0, width, height});
}

// The 2D pass projects x by 2 / width - 1 and y by -2 / height + 1, and GL multiplies the
// projection by the model-view matrix term by term in this order, in single precision.
void Recorder::beginView(const graphics::Transform<float>& viewTransform, const Clip& shown) {
    transform = viewTransform;
    viewClip = clipIndex(shown);
    // For a width of 800 the scale is 0.0025, so with an identity transform x = 200 lands at 0.5 -
    // 1 = -0.5. The scale for y is negative because the Root's y grows downwards and GL's upwards.
    const float scaleX = 2.0f / static_cast<float>(width);
    const float scaleY = 2.0f / (0.0f - static_cast<float>(height));
    clip[0] = scaleX * transform.a;
    clip[1] = scaleX * transform.b;
    clip[2] = scaleX * transform.tx - 1.0f;
    clip[3] = scaleY * transform.c;
    clip[4] = scaleY * transform.d;
    clip[5] = scaleY * transform.ty + 1.0f;
    const auto first = static_cast<std::uint32_t>(primitives.size());
    // The area starts inside out, with left at the width and right at 0, so that the first
    // vertices pull it into shape: places from 10 to 50 give left 10 and right 50.
    views.push_back(
        {first, first, {static_cast<float>(width), static_cast<float>(height), 0.0f, 0.0f}, -1});
}

void Recorder::endView() {
    ViewRecord& view = views.back();
    view.endPrimitive = static_cast<std::uint32_t>(primitives.size());
    // A view that drew nothing leaves no record, so the planning never meets an empty range of
    // primitives.
    if (view.endPrimitive == view.firstPrimitive) {
        views.pop_back();
        return;
    }
    // The view shows nothing outside its clip.
    const Clip& clip = clips[viewClip];
    Area& area = view.area;
    // One pixel is added on each side before the cut, so an area from 10 to 50 becomes 9 to 51. A
    // view wholly outside its clip can end up with an empty area, which plan leaves out of the
    // overlap tests.
    area.left = std::max(area.left - reach, static_cast<float>(clip.left));
    area.top = std::max(area.top - reach, static_cast<float>(clip.top));
    area.right = std::min(area.right + reach, static_cast<float>(clip.right));
    area.bottom = std::min(area.bottom + reach, static_cast<float>(clip.bottom));
}

// A clip that lets the whole area through is none.
std::uint32_t Recorder::clipIndex(const Clip& clip) {
    if (clip.intersected(clips[0]) == clips[0]) {
        return 0;
    }
    // Equal clips must share one index, because keys compare clips by index and a duplicate would
    // split a batch.
    auto found = std::find(clips.begin(), clips.end(), clip);
    if (found != clips.end()) {
        return static_cast<std::uint32_t>(found - clips.begin());
    }
    clips.push_back(clip);
    return static_cast<std::uint32_t>(clips.size() - 1);
}

bool Recorder::inside(const Area& area, const Clip& clip) {
    return static_cast<float>(clip.left) <= area.left - reach &&
           area.right + reach <= static_cast<float>(clip.right) &&
           static_cast<float>(clip.top) <= area.top - reach &&
           area.bottom + reach <= static_cast<float>(clip.bottom);
}

// Each distinct combination is stored once, so comparing two key indices is the same as comparing
// the keys, as place and draw do. The texture is held as a plain pointer and must outlive the
// recording until submit or discard.
std::uint32_t Recorder::keyOf(Kind kind, graphics3d::Texture2D* texture, std::uint32_t clip) {
    const Key key{kind, texture, clip};
    auto found = std::find(keys.begin(), keys.end(), key);
    if (found != keys.end()) {
        return static_cast<std::uint32_t>(found - keys.begin());
    }
    keys.push_back(key);
    return static_cast<std::uint32_t>(keys.size() - 1);
}

void Recorder::Area::widen(float x, float y) {
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x);
    bottom = std::max(bottom, y);
}

// Closes the primitive made of the last `vertexCount` vertices, so the caller must have put
// exactly that many just before. It belongs to no batch yet, hence the -1 for its successor.
void Recorder::add(Kind kind, graphics3d::Texture2D* texture, std::uint32_t vertexCount) {
    const bool axisAligned = transform.b == 0.0f && transform.c == 0.0f;
    // A primitive wholly inside its view's clip needs no scissor of its own, so it batches
    // with those of unclipped views.
    const std::uint32_t clip = viewClip != 0 && !inside(open, clips[viewClip]) ? viewClip : 0;
    primitives.push_back({static_cast<std::uint32_t>(vertices.size() - vertexCount), vertexCount,
                          keyOf(kind, texture, clip), -1, open, axisAligned, false});
    // Inside out, so that the next primitive's first vertex sets all four edges.
    open = noArea;
}

// One vertex in clip coordinates, computed as GL's vertex transform computes it, widening
// the open view's area to it in the Root's coordinates.
void Recorder::put(float x, float y, float s, float t, const Color& color) {
    const float clipX = x * clip[0] + y * clip[1] + clip[2];
    const float clipY = x * clip[3] + y * clip[4] + clip[5];
    vertices.push_back({clipX, clipY, s, t, color.red, color.green, color.blue});
    const float rootX = transform.a * x + transform.b * y + transform.tx;
    const float rootY = transform.c * x + transform.d * y + transform.ty;
    views.back().area.widen(rootX, rootY);
    open.widen(rootX, rootY);
}

void Recorder::fill(const graphics::Rect& r, const Color& color) {
    put(r.x, r.y, 0.0f, 0.0f, color);
    put(r.x, r.y + r.height, 0.0f, 0.0f, color);
    put(r.x + r.width, r.y + r.height, 0.0f, 0.0f, color);
    put(r.x + r.width, r.y, 0.0f, 0.0f, color);
    add(Fills, nullptr, 4);
}

void Recorder::outline(const graphics::Rect& r, const Color& color) {
    const float right = r.x + r.width;
    const float bottom = r.y + r.height;
    // Four separate segments of two vertices each, since a line loop could not share one draw call
    // with other outlines.
    put(r.x, r.y, 0.0f, 0.0f, color);
    put(r.x, bottom, 0.0f, 0.0f, color);
    put(r.x, bottom, 0.0f, 0.0f, color);
    put(right, bottom, 0.0f, 0.0f, color);
    put(right, bottom, 0.0f, 0.0f, color);
    put(right, r.y, 0.0f, 0.0f, color);
    put(right, r.y, 0.0f, 0.0f, color);
    put(r.x, r.y, 0.0f, 0.0f, color);
    add(Outlines, nullptr, 8);
}

void Recorder::image(graphics3d::Texture2D* texture, const graphics::Rect& r, float s, float t) {
    // White leaves the texture's colours unchanged where GL multiplies the two, which is its
    // default.
    const Color white{1.0f, 1.0f, 1.0f, 0.0f};
    put(r.x, r.y, 0.0f, 0.0f, white);
    put(r.x + r.width, r.y, s, 0.0f, white);
    put(r.x + r.width, r.y + r.height, s, t, white);
    put(r.x, r.y + r.height, 0.0f, t, white);
    add(Images, texture, 4);
}

void Recorder::glyph(graphics3d::Texture2D* texture, const Edges& quad, const Edges& cell,
                     const Color& color) {
    put(quad.left, quad.top, cell.left, cell.top, color);
    put(quad.right, quad.top, cell.right, cell.top, color);
    put(quad.right, quad.bottom, cell.right, cell.bottom, color);
    put(quad.left, quad.bottom, cell.left, cell.bottom, color);
    add(Text, texture, 4);
}

void Recorder::submit(graphics3d::MatrixStack& matrixStack, Clip& inForce) {
    if (primitives.empty()) {
        views.clear();
        return;
    }
    // The order is fixed: hideCovered marks the primitives that plan skips, plan links the others
    // into the batches that draw walks, and discard may empty the buffers after that.
    hideCovered();
    plan();
    draw(matrixStack, inForce);
    discard();
}

void Recorder::scissor(const Clip& clip, Clip& inForce) const {
    if (clip == inForce) {
        return;
    }
    // GL counts scissor rows from the bottom. With a height of 600, a clip from row 100 to 150
    // starts at 600 - 150 = 450 and is 50 high. `inForce` must match GL's real scissor, or a
    // needed change would be skipped above.
    glScissor(clip.left, height - clip.bottom, clip.right - clip.left, clip.bottom - clip.top);
    inForce = clip;
}

// Each view's primitives go from the last batch of the views it overlaps on, into the first
// batches of their kinds, so that it is drawn over them and merged with the others.
void Recorder::plan() {
    // Cells marked with another run number count as empty, so raising the number clears the grid
    // without touching it.
    ++run;
    entries.clear();
    for (std::size_t n = 0; n < views.size(); ++n) {
        ViewRecord& view = views[n];
        const bool shown = std::any_of(
            primitives.begin() + view.firstPrimitive, primitives.begin() + view.endPrimitive,
            [](const Primitive& primitive) { return !primitive.hidden; });
        // With no visible primitive, place would return its starting batch although nothing went
        // into it.
        if (!shown) {
            continue;
        }
        const bool reachesArea = !view.area.isEmpty();
        // Starting in the last batch underneath, not after it, is enough, since place appends to a
        // batch and so draws this view later. A view without an area overlaps nothing and may
        // start at batch 0.
        const std::int32_t under = reachesArea ? lastBatchUnder(view) : -1;
        view.lastBatch = place(view, static_cast<std::size_t>(std::max(under, 0)));
        if (reachesArea) {
            enterPlaced(static_cast<std::int32_t>(n));
        }
    }
}

// Each primitive joins the first batch of its key from `from` on, and after the batch of the
// view's previous primitive, so the view's own order holds, or starts a batch at the end;
// the batch of the last.
std::int32_t Recorder::place(const ViewRecord& view, std::size_t from) {
    std::size_t at = from;
    bool placed = false;
    for (std::uint32_t p = view.firstPrimitive; p < view.endPrimitive; ++p) {
        Primitive& primitive = primitives[p];
        if (primitive.hidden) {
            continue;
        }
        std::size_t b = at;
        // The view's first primitive may join batch `from` itself; a later one stays in the
        // current batch if the key matches and otherwise searches from the next. With batches of
        // keys A, B, A and `from` 0, primitives A, B, A go to 0, 1 and 2. A new key C then opens
        // batch 3, and a following B must open batch 4. While nothing is placed the first test
        // also avoids reading a batch that does not exist.
        if (!placed || batches[b].key != primitive.key) {
            b = placed ? at + 1 : at;
            while (b < batches.size() && batches[b].key != primitive.key) {
                ++b;
            }
        }
        const auto index = static_cast<std::int32_t>(p);
        if (b == batches.size()) {
            batches.push_back({primitive.key, index, index});
        } else {
            // A batch is a list linked through its primitives; appending at the tail keeps them in
            // recording order.
            primitives[static_cast<std::size_t>(batches[b].last)].next = index;
            batches[b].last = index;
        }
        at = b;
        placed = true;
    }
    return static_cast<std::int32_t>(at);
}

// Calls `visit` with the index of each cell the view's area reaches into, until it returns
// true.
template <typename Visit>
bool Recorder::anyCellOf(const Area& area, Visit visit) const {
    if (cells.empty()) {
        return false;
    }
    // Far-off and not-a-number places count as the nearest edge of the grid.
    const auto cellOf = [](float at, std::int32_t side, std::int32_t count) {
        const float inside = at > 0.0f ? std::min(at, static_cast<float>(side)) : 0.0f;
        // A place on the far edge would fall one cell too far: at 128 in a width of 128 the
        // division gives 2, and the limit brings it back to column 1.
        return std::min(static_cast<std::int32_t>(inside) / cellSide, count - 1);
    };
    const std::int32_t firstColumn = cellOf(area.left, width, columns);
    const std::int32_t lastColumn = cellOf(area.right, width, columns);
    const std::int32_t firstRow = cellOf(area.top, height, rows);
    const std::int32_t lastRow = cellOf(area.bottom, height, rows);
    for (std::int32_t row = firstRow; row <= lastRow; ++row) {
        for (std::int32_t column = firstColumn; column <= lastColumn; ++column) {
            if (visit(static_cast<std::size_t>(row * columns + column))) {
                return true;
            }
        }
    }
    return false;
}

// From the last primitive back, each one whose pixels all lie outside the frame buffer, its
// clip or under a later opaque primitive is hidden: nothing drawn after it could show
// through. A clipped primitive covers nothing.
void Recorder::hideCovered() {
    ++coverRun;
    coverEntries.clear();
    // Going backwards, the cover grid holds nothing but primitives recorded after the one being
    // tested.
    for (auto n = static_cast<std::int32_t>(primitives.size()) - 1; n >= 0; --n) {
        Primitive& primitive = primitives[static_cast<std::size_t>(n)];
        primitive.hidden = isCovered(primitive);
        const Kind kind = keys[primitive.key].kind;
        // Images and text are left out because their pixels need not be opaque throughout.
        if (!primitive.hidden && (kind == Fills || kind == Outlines) &&
            keys[primitive.key].clip == 0) {
            enterCoverer(n);
        }
    }
}

// Covered by a later primitive of the same kind on exactly the same places, which gives the
// same pixels, or by a later axis-aligned fill that reaches a pixel past all of its pixels.
bool Recorder::isCovered(const Primitive& primitive) const {
    const Area& area = primitive.area;
    const Clip& clip = clips[keys[primitive.key].clip];
    if (area.right + reach <= static_cast<float>(clip.left) ||
        area.bottom + reach <= static_cast<float>(clip.top) ||
        area.left - reach >= static_cast<float>(clip.right) ||
        area.top - reach >= static_cast<float>(clip.bottom)) {
        return true;
    }
    // One corner is enough to look up: a primitive covering all of the area also covers this
    // corner, and enterCoverer has listed it in each cell it reaches, including this one.
    const Area corner{area.left - reach, area.top - reach, area.left - reach, area.top - reach};
    const Kind kind = keys[primitive.key].kind;
    return anyCellOf(corner, [&](std::size_t c) {
        const Cell& cell = coverCells[c];
        if (cell.run != coverRun) {
            return false;
        }
        for (std::int32_t e = cell.head; e >= 0;
             e = coverEntries[static_cast<std::size_t>(e)].next) {
            const Primitive& later = primitives[static_cast<std::size_t>(
                coverEntries[static_cast<std::size_t>(e)].view)];
            const Kind laterKind = keys[later.key].kind;
            if (laterKind == kind && later.vertexCount == primitive.vertexCount &&
                samePlaces(&vertices[later.firstVertex], &vertices[primitive.firstVertex],
                           sizeof(Vertex), primitive.vertexCount)) {
                return true;
            }
            const Area& over = later.area;
            // Both sides allow for a pixel of reach, so an area from 10 to 20 needs a fill from 8
            // or less to 22 or more. A rotated or skewed fill does not fill the rectangle it
            // spans, so it cannot count here.
            if (laterKind == Fills && later.axisAligned && over.left + reach <= area.left - reach &&
                area.right + reach <= over.right - reach && over.top + reach <= area.top - reach &&
                area.bottom + reach <= over.bottom - reach) {
                return true;
            }
        }
        return false;
    });
}

void Recorder::enterCoverer(std::int32_t n) {
    const Area& area = primitives[static_cast<std::size_t>(n)].area;
    const Area reached{area.left - reach, area.top - reach, area.right + reach,
                       area.bottom + reach};
    anyCellOf(reached, [&](std::size_t c) {
        enlist(coverCells[c], coverEntries, coverRun, n);
        return false;
    });
}

// The last batch of the views placed so far that overlap the view, or -1.
std::int32_t Recorder::lastBatchUnder(const ViewRecord& view) const {
    std::int32_t last = -1;
    anyCellOf(view.area, [&](std::size_t c) {
        const Cell& cell = cells[c];
        if (cell.run != run) {
            return false;
        }
        // Views folded out of a full list no longer have areas to test, so their batch counts for
        // the whole cell. That may start a view later than needed, but never too early.
        last = std::max(last, cell.lastBatch);
        for (std::int32_t e = cell.head; e >= 0; e = entries[static_cast<std::size_t>(e)].next) {
            const ViewRecord& other = views[static_cast<std::size_t>(entries[e].view)];
            if (view.area.left < other.area.right && other.area.left < view.area.right &&
                view.area.top < other.area.bottom && other.area.top < view.area.bottom) {
                last = std::max(last, other.lastBatch);
            }
        }
        return false;
    });
    return last;
}

void Recorder::enterPlaced(std::int32_t n) {
    constexpr std::int32_t longest = 16;
    anyCellOf(views[static_cast<std::size_t>(n)].area, [&](std::size_t c) {
        Cell& cell = cells[c];
        // The seventeenth view to enter a cell finds 16 listed. Their highest batch is kept, the
        // list is emptied and the new view starts a fresh one, so a search in a crowded cell stays
        // short.
        if (cell.run == run && cell.count == longest) {
            for (std::int32_t e = cell.head; e >= 0;
                 e = entries[static_cast<std::size_t>(e)].next) {
                cell.lastBatch = std::max(
                    cell.lastBatch, views[static_cast<std::size_t>(entries[e].view)].lastBatch);
            }
            cell.head = -1;
            cell.count = 0;
        }
        // This has to come before enlist, which marks the cell as belonging to this run but resets
        // nothing except the list's head.
        if (cell.run != run) {
            cell.lastBatch = -1;
            cell.count = 0;
        }
        enlist(cell, entries, run, n);
        ++cell.count;
        return false;
    });
}

// A cell's list from an earlier run is empty in this one.
void Recorder::enlist(Cell& cell, std::vector<CellEntry>& entries, std::uint32_t run,
                      std::int32_t item) {
    if (cell.run != run) {
        cell.run = run;
        cell.head = -1;
    }
    // The new entry goes in front and points to the old head; -1 ends the list.
    entries.push_back({item, cell.head});
    cell.head = static_cast<std::int32_t>(entries.size() - 1);
}

// The batches' vertices in drawing order, drawn from client-side arrays; neighbouring
// batches of one key are one draw.
void Recorder::draw(graphics3d::MatrixStack& matrixStack, Clip& inForce) {
    // Hidden primitives were never linked into a batch, so their vertices are not copied.
    ordered.clear();
    for (const Batch& batch : batches) {
        for (std::int32_t p = batch.first; p >= 0;
             p = primitives[static_cast<std::size_t>(p)].next) {
            const Primitive& primitive = primitives[static_cast<std::size_t>(p)];
            ordered.insert(ordered.end(), vertices.begin() + primitive.firstVertex,
                           vertices.begin() + primitive.firstVertex + primitive.vertexCount);
        }
    }
    // The vertices are already projected, so both matrices must be identity. The projection is
    // saved and restored; the model-view matrix is overwritten.
    matrixStack.setMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    matrixStack.setMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &ordered[0].x);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &ordered[0].s);
    glColorPointer(3, GL_FLOAT, sizeof(Vertex), &ordered[0].red);
    // These two mirror GL's state and change it on a difference alone, so texturing and blending
    // must both be off on entry.
    bool textured = false;
    bool blended = false;
    GLint first = 0;
    std::size_t b = 0;
    while (b < batches.size()) {
        const std::uint32_t keyIndex = batches[b].key;
        const Key& key = keys[keyIndex];
        GLint count = 0;
        // Counts the vertices of the whole stretch of equal keys. The walk matches the copying
        // order above, so `first` stays in step with `ordered`.
        for (; b < batches.size() && batches[b].key == keyIndex; ++b) {
            for (std::int32_t p = batches[b].first; p >= 0;
                 p = primitives[static_cast<std::size_t>(p)].next) {
                count += static_cast<GLint>(primitives[static_cast<std::size_t>(p)].vertexCount);
            }
        }
        const bool wantsTexture = key.kind == Images || key.kind == Text;
        if (wantsTexture) {
            key.texture->bind(0);
        }
        if (wantsTexture != textured) {
            wantsTexture ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
            textured = wantsTexture;
        }
        if ((key.kind == Text) != blended) {
            blended = key.kind == Text;
            blended ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        }
        scissor(clips[key.clip], inForce);
        glDrawArrays(key.kind == Outlines ? GL_LINES : GL_QUADS, first, count);
        first += count;
    }
    if (textured) {
        glDisable(GL_TEXTURE_2D);
    }
    if (blended) {
        glDisable(GL_BLEND);
    }
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    matrixStack.setMode(GL_PROJECTION);
    glPopMatrix();
    matrixStack.setMode(GL_MODELVIEW);
}

void Recorder::discard() {
    vertices.clear();
    primitives.clear();
    keys.clear();
    // The whole area stays as clip 0, so recording can go on without another setArea. The cells
    // still hold indices into the cleared entries, but the next run's number makes them count as
    // empty.
    clips.resize(1);
    views.clear();
    batches.clear();
    entries.clear();
}

} // namespace korvel::gui3d
