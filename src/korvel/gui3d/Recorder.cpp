#include "korvel/gui3d/Recorder.h"

#include "korvel/graphics3d/Context.h"
#include "korvel/graphics3d/Texture2D.h"

#include <GL/gl.h>

#include <algorithm>

namespace korvel::gui3d {

namespace {

constexpr std::int32_t cellSide = 64;

// Lines and the edges of quads can colour the pixels next to their vertices.
constexpr float reach = 1.0f;

bool covers(float left, float top, float right, float bottom) {
    return right > left && bottom > top;
}

} // namespace

void Recorder::setArea(std::int32_t newWidth, std::int32_t newHeight) {
    width = std::max(newWidth, 0);
    height = std::max(newHeight, 0);
    const std::int32_t newColumns = (width + cellSide - 1) / cellSide;
    const std::int32_t newRows = (height + cellSide - 1) / cellSide;
    if (newColumns != columns || newRows != rows) {
        columns = newColumns;
        rows = newRows;
        cells.assign(static_cast<std::size_t>(columns) * rows, Cell{});
        run = 0;
    }
}

// The 2D pass projects x by 2 / width - 1 and y by -2 / height + 1, and GL multiplies the
// projection by the model-view matrix term by term in this order, in single precision.
void Recorder::beginView(const graphics::Transform<float>& viewTransform) {
    transform = viewTransform;
    const float scaleX = 2.0f / static_cast<float>(width);
    const float scaleY = 2.0f / (0.0f - static_cast<float>(height));
    clip[0] = scaleX * transform.a;
    clip[1] = scaleX * transform.b;
    clip[2] = scaleX * transform.tx - 1.0f;
    clip[3] = scaleY * transform.c;
    clip[4] = scaleY * transform.d;
    clip[5] = scaleY * transform.ty + 1.0f;
    const auto first = static_cast<std::uint32_t>(primitives.size());
    views.push_back(
        {first, first, static_cast<float>(width), static_cast<float>(height), 0.0f, 0.0f});
}

void Recorder::endView() {
    ViewRecord& view = views.back();
    view.endPrimitive = static_cast<std::uint32_t>(primitives.size());
    if (view.endPrimitive == view.firstPrimitive) {
        views.pop_back();
        return;
    }
    view.left = std::max(view.left - reach, 0.0f);
    view.top = std::max(view.top - reach, 0.0f);
    view.right = std::min(view.right + reach, static_cast<float>(width));
    view.bottom = std::min(view.bottom + reach, static_cast<float>(height));
}

std::uint32_t Recorder::keyOf(Kind kind, graphics3d::Texture2D* texture) {
    const Key key{kind, texture};
    auto found = std::find(keys.begin(), keys.end(), key);
    if (found != keys.end()) {
        return static_cast<std::uint32_t>(found - keys.begin());
    }
    keys.push_back(key);
    return static_cast<std::uint32_t>(keys.size() - 1);
}

void Recorder::add(Kind kind, graphics3d::Texture2D* texture, std::uint32_t vertexCount) {
    primitives.push_back({static_cast<std::uint32_t>(vertices.size() - vertexCount), vertexCount,
                          keyOf(kind, texture), -1});
}

// One vertex in clip coordinates, computed as GL's vertex transform computes it, widening
// the open view's area to it in the Root's coordinates.
void Recorder::put(float x, float y, float s, float t, const Color& color) {
    const float clipX = x * clip[0] + y * clip[1] + clip[2];
    const float clipY = x * clip[3] + y * clip[4] + clip[5];
    vertices.push_back({clipX, clipY, s, t, color.red, color.green, color.blue});
    const float rootX = transform.a * x + transform.b * y + transform.tx;
    const float rootY = transform.c * x + transform.d * y + transform.ty;
    ViewRecord& view = views.back();
    view.left = std::min(view.left, rootX);
    view.top = std::min(view.top, rootY);
    view.right = std::max(view.right, rootX);
    view.bottom = std::max(view.bottom, rootY);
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

void Recorder::submit(graphics3d::MatrixStack& matrixStack) {
    if (primitives.empty()) {
        views.clear();
        return;
    }
    plan();
    draw(matrixStack);
    discard();
}

// Runs of views that do not overlap, each run's primitives gathered into batches.
void Recorder::plan() {
    std::size_t runStart = 0;
    ++run;
    for (std::size_t n = 0; n < views.size(); ++n) {
        const ViewRecord& view = views[n];
        const bool reachesArea = covers(view.left, view.top, view.right, view.bottom);
        if (reachesArea && overlapsRun(view)) {
            runStart = batches.size();
            ++run;
            entries.clear();
        }
        if (reachesArea) {
            enterRun(static_cast<std::int32_t>(n));
        }
        placeInRun(view, runStart);
    }
}

// Each primitive joins the first batch of its key after the batch of the view's previous
// primitive, so the view's own order holds, or starts a batch at the run's end.
void Recorder::placeInRun(const ViewRecord& view, std::size_t runStart) {
    std::size_t at = runStart;
    bool placed = false;
    for (std::uint32_t p = view.firstPrimitive; p < view.endPrimitive; ++p) {
        Primitive& primitive = primitives[p];
        std::size_t b = at;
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
            primitives[static_cast<std::size_t>(batches[b].last)].next = index;
            batches[b].last = index;
        }
        at = b;
        placed = true;
    }
}

// Calls `visit` with the index of each cell the view's area reaches into, until it returns
// true.
template <typename Visit>
bool Recorder::anyCellOf(const ViewRecord& view, Visit visit) const {
    const auto firstColumn = static_cast<std::int32_t>(view.left) / cellSide;
    const auto lastColumn = std::min(static_cast<std::int32_t>(view.right) / cellSide, columns - 1);
    const auto firstRow = static_cast<std::int32_t>(view.top) / cellSide;
    const auto lastRow = std::min(static_cast<std::int32_t>(view.bottom) / cellSide, rows - 1);
    for (std::int32_t row = firstRow; row <= lastRow; ++row) {
        for (std::int32_t column = firstColumn; column <= lastColumn; ++column) {
            if (visit(static_cast<std::size_t>(row * columns + column))) {
                return true;
            }
        }
    }
    return false;
}

bool Recorder::overlapsRun(const ViewRecord& view) const {
    return anyCellOf(view, [&](std::size_t c) {
        const Cell& cell = cells[c];
        if (cell.run != run) {
            return false;
        }
        for (std::int32_t e = cell.head; e >= 0; e = entries[static_cast<std::size_t>(e)].next) {
            const ViewRecord& other = views[static_cast<std::size_t>(entries[e].view)];
            if (view.left < other.right && other.left < view.right && view.top < other.bottom &&
                other.top < view.bottom) {
                return true;
            }
        }
        return false;
    });
}

void Recorder::enterRun(std::int32_t n) {
    anyCellOf(views[static_cast<std::size_t>(n)], [&](std::size_t c) {
        Cell& cell = cells[c];
        if (cell.run != run) {
            cell.run = run;
            cell.head = -1;
        }
        entries.push_back({n, cell.head});
        cell.head = static_cast<std::int32_t>(entries.size() - 1);
        return false;
    });
}

// The batches' vertices in drawing order, drawn from client-side arrays; neighbouring
// batches of one key are one draw.
void Recorder::draw(graphics3d::MatrixStack& matrixStack) {
    ordered.clear();
    for (const Batch& batch : batches) {
        for (std::int32_t p = batch.first; p >= 0;
             p = primitives[static_cast<std::size_t>(p)].next) {
            const Primitive& primitive = primitives[static_cast<std::size_t>(p)];
            ordered.insert(ordered.end(), vertices.begin() + primitive.firstVertex,
                           vertices.begin() + primitive.firstVertex + primitive.vertexCount);
        }
    }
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
    bool textured = false;
    bool blended = false;
    GLint first = 0;
    std::size_t b = 0;
    while (b < batches.size()) {
        const std::uint32_t keyIndex = batches[b].key;
        const Key& key = keys[keyIndex];
        GLint count = 0;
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
    views.clear();
    batches.clear();
    entries.clear();
}

} // namespace korvel::gui3d
