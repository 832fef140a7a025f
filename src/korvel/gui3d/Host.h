#pragma once

#include "korvel/graphics/Geometry.h"
#include "korvel/gui/OpenGL.h"
#include "korvel/gui3d/Color.h"
#include "korvel/gui3d/Root.h"

#include <functional>

namespace korvel::gui3d {

/// An OpenGL view that hosts one 3D GUI and fills its window: realized, it makes a Root,
/// lets the build function add the program's views and activates it; each frame clears to
/// the background colour and draws the Root. The window's keyboard goes to the GUI while the
/// window is active.
class Host : public gui::OpenGL {
public:
    /// Adds the program's views to the new Root, on the loop thread with the GL context
    /// current; called on every realize, so a window shown again is built afresh.
    using Build = std::function<void(Root& root)>;

    /// A host of `frame`, anchored to every side of its window.
    Host(const graphics::Rect& frame, Build build);

    types::String getClassName() const override;
    /// Makes and builds the Root. Throws Gui3dException when the view gets no GL context,
    /// and what the build function throws, leaving nothing made behind.
    bool realize() override;
    /// Releases the Root, and with it every view, before the GL context goes.
    bool unrealize() override;
    /// Gives the keyboard to the view, and so to the GUI, and draws it again: its focus view
    /// shows its caret again.
    bool onWindowActivated() override;
    /// Draws the GUI again without the keyboard.
    bool onWindowDeactivated() override;
    /// Clears the frame and draws the Root.
    void render() override;

    /// The colour behind the views; black unless set.
    void setBackground(const Color& colour);

    /// The colour behind the views.
    const Color& getBackground() const { return background; }
    /// The Root while the view is realized, else null; on the loop thread.
    Root* getRoot() const { return root; }

private:
    void releaseRoot();

    Build build;
    Color background{0.0f, 0.0f, 0.0f, 1.0f};
    Root* root = nullptr;
};

} // namespace korvel::gui3d
