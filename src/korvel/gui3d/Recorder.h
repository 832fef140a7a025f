#pragma once

#include "korvel/graphics/Geometry.h"
#include "korvel/graphics/Transform.h"
#include "korvel/gui3d/Color.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace korvel::graphics3d {
class MatrixStack;
class Texture2D;
} // namespace korvel::graphics3d

namespace korvel::gui3d {

/// What the views of one frame draw through the 3D GUI context, in the Root's coordinates,
/// drawn in as few batches as painter's order allows: the primitives of views whose areas do
/// not overlap are merged by kind and texture, and of two views whose areas overlap the later
/// is drawn later, in the same batch or a later one. Each view's own primitives keep their
/// order. The buffers are kept from
/// frame to frame, so a warm frame allocates nothing.
class Recorder {
public:
    /// A rectangle of whole pixels in the Root's coordinates: what the scissor test lets
    /// through.
    struct Clip {
        /// The first column let through.
        std::int32_t left = 0;
        /// The first row let through.
        std::int32_t top = 0;
        /// The column after the last let through.
        std::int32_t right = 0;
        /// The row after the last let through.
        std::int32_t bottom = 0;

        /// Whether both let the same pixels through.
        bool operator==(const Clip&) const = default;
        /// What both let through.
        Clip intersected(const Clip& other) const;
        /// The pixels whose centres lie inside `area`, within (0, 0, width, height).
        static Clip around(const graphics::Rect& area, std::int32_t width, std::int32_t height);
    };

    /// Areas are tested against one another only inside (0, 0, width, height), the part of
    /// the frame buffer that can show anything.
    void setArea(std::int32_t width, std::int32_t height);

    /// Opens the recording of one view whose coordinates `transform` maps to the Root's and
    /// that shows only inside `shown`.
    void beginView(const graphics::Transform<float>& transform, const Clip& shown);
    /// Closes the recording of the view.
    void endView();

    /// A filled rectangle.
    void fill(const graphics::Rect& r, const Color& color);
    /// The outline of a rectangle.
    void outline(const graphics::Rect& r, const Color& color);
    /// A quad over `r` showing the texture's part from (0, 0) to (s, t).
    void image(graphics3d::Texture2D* texture, const graphics::Rect& r, float s, float t);
    /// Left, top, right and bottom edges, as the caller computed them.
    struct Edges {
        /// The left edge.
        float left;
        /// The top edge.
        float top;
        /// The right edge.
        float right;
        /// The bottom edge.
        float bottom;
    };

    /// A glyph's quad in the view's coordinates showing the texture's `cell`.
    void glyph(graphics3d::Texture2D* texture, const Edges& quad, const Edges& cell,
               const Color& color);

    /// Whether nothing was recorded.
    bool isEmpty() const { return primitives.empty(); }
    /// Draws everything recorded and forgets it; the model-view matrix is identity afterwards,
    /// the matrix mode GL_MODELVIEW, and texturing and blending are off. `inForce` is the
    /// scissor set before, and after what the draw left set.
    void submit(graphics3d::MatrixStack& matrixStack, Clip& inForce);
    /// Sets the scissor to `clip` unless `inForce` is already it, and records it there.
    void scissor(const Clip& clip, Clip& inForce) const;
    /// Forgets everything recorded without drawing it.
    void discard();

private:
    enum Kind : std::uint8_t { Fills, Outlines, Images, Text };

    struct Vertex {
        float x;
        float y;
        float s;
        float t;
        float red;
        float green;
        float blue;
    };

    // The kind, texture and clip that a batch is drawn with; clip 0 is the whole area.
    struct Key {
        Kind kind;
        graphics3d::Texture2D* texture;
        std::uint32_t clip;

        bool operator==(const Key&) const = default;
    };

    // Left, top, right and bottom in the Root's coordinates.
    struct Area {
        float left;
        float top;
        float right;
        float bottom;

        void widen(float x, float y);
        bool isEmpty() const { return !(right > left && bottom > top); }
    };

    struct Primitive {
        std::uint32_t firstVertex;
        std::uint32_t vertexCount;
        std::uint32_t key;
        std::int32_t next;
        /// What its vertices span; for a fill with an axis-aligned transform, its rectangle.
        Area area;
        bool axisAligned;
        /// Wholly painted over by later opaque primitives, or outside the frame buffer.
        bool hidden;
    };

    struct ViewRecord {
        std::uint32_t firstPrimitive;
        std::uint32_t endPrimitive;
        /// Where the view's primitives can reach, inside the tested area; possibly empty.
        Area area;
        /// The batch of its last primitive, once placed.
        std::int32_t lastBatch;
    };

    struct Batch {
        std::uint32_t key;
        std::int32_t first;
        std::int32_t last;
    };

    // Overlap tests go through a grid of cells, each listing the views placed so far that
    // reach into it. A cell whose list grows long lets it go and keeps only the last batch of
    // its views, which then count as overlapping every later view in the cell.
    struct Cell {
        std::uint32_t run = 0;
        std::int32_t head = -1;
        std::int32_t count = 0;
        std::int32_t lastBatch = -1;
    };

    struct CellEntry {
        std::int32_t view;
        std::int32_t next;
    };

    std::uint32_t keyOf(Kind kind, graphics3d::Texture2D* texture, std::uint32_t clip);
    std::uint32_t clipIndex(const Clip& clip);
    // Whether the area and the pixels next to it lie inside the clip.
    static bool inside(const Area& area, const Clip& clip);
    void add(Kind kind, graphics3d::Texture2D* texture, std::uint32_t vertexCount);
    void put(float x, float y, float s, float t, const Color& color);
    void plan();
    std::int32_t place(const ViewRecord& view, std::size_t from);
    template <typename Visit>
    bool anyCellOf(const Area& area, Visit visit) const;
    void hideCovered();
    bool isCovered(const Primitive& primitive) const;
    void enterCoverer(std::int32_t index);
    static void enlist(Cell& cell, std::vector<CellEntry>& entries, std::uint32_t run,
                       std::int32_t item);
    std::int32_t lastBatchUnder(const ViewRecord& view) const;
    void enterPlaced(std::int32_t view);
    void draw(graphics3d::MatrixStack& matrixStack, Clip& inForce);

    graphics::Transform<float> transform;
    // The open view's transform composed with the 2D pass's projection, as GL composes
    // them, so that vertices given in clip coordinates land where GL would put them.
    float clip[6] = {};
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<Vertex> vertices;
    std::vector<Primitive> primitives;
    std::vector<Key> keys;
    // The clips of the views recorded, the whole area first.
    std::vector<Clip> clips;
    // The open view's clip.
    std::uint32_t viewClip = 0;
    std::vector<ViewRecord> views;
    std::vector<Batch> batches;
    std::vector<Vertex> ordered;
    std::int32_t columns = 0;
    std::int32_t rows = 0;
    std::uint32_t run = 0;
    std::vector<Cell> cells;
    std::vector<CellEntry> entries;
    // The same grid listing the later opaque fills and outlines that may paint over a
    // primitive.
    std::uint32_t coverRun = 0;
    std::vector<Cell> coverCells;
    std::vector<CellEntry> coverEntries;
    // The area of the primitive being recorded.
    Area open{};
    static constexpr Area noArea{
        std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
};

} // namespace korvel::gui3d
