#pragma once

#include "korvel/application/Message.h"
#include "korvel/gui3d/Theme.h"
#include "korvel/gui3d/View.h"

#include <functional>
#include <memory>

namespace korvel::gui3d {

/// An interactive view: it takes the keyboard focus, carries a message and has a click hook,
/// which by default runs the click function and sends the message to its target. A disabled
/// control draws in its theme's disabled colours and takes no input: the Root passes it over
/// for the pointer, the keys, the focus and Tab, so the user can send nothing through it.
class Control : public View {
public:
    /// The parameter name under which a control that carries a value (a check box's state, a
    /// slider's position) adds it to the copy of its message that a change sends.
    static constexpr const char* ValueParameter = "value";

    /// A control with no message.
    explicit Control(const graphics::Rect& frame);
    /// The message's parameters are shared with `message`, not copied.
    Control(const graphics::Rect& frame, const application::Message& message);
    ~Control() override;

    types::String getClassName() const override;
    /// While enabled.
    bool takesFocus() const override;

    /// Runs the click function, then hands a copy of the message, sharing its parameters, to
    /// the message's target as Messenger::send does: at once when the click happens on the
    /// thread of the messenger the target is attached to, queued for that thread otherwise.
    /// Without a target there is nothing to send; false when the target cannot take it.
    virtual bool onClicked();
    /// Hook: the control has been enabled or disabled, after the Root has taken away what a
    /// disabled control may not keep.
    virtual bool onEnabledChanged();

    /// A disabled control loses the focus, the pointer it holds and the hover at once, each
    /// told by its hook as usual.
    void setEnabled(bool enable);
    /// Run on the Root's thread by each click; may be replaced from inside itself.
    void setOnClick(std::function<void()> function);
    /// A look of the control's own instead of its Root's theme.
    void setTheme(const Theme& own);
    /// The control's own theme, else its Root's, else the defaults.
    const Theme& getTheme() const;

    /// The message a click sends a copy of.
    const application::Message& getMessage() const { return message; }

protected:
    /// Hands `copy` to the message's target by the rule of onClicked(); the copy's use of its
    /// parameters ends here.
    bool deliver(application::Message& copy);
    /// The focus ring, when the control has the focus; in the current batch.
    void drawFocusRing();

    /// The message a click sends a copy of.
    application::Message message;

private:
    std::function<void()> onClick;
    // Set while the click function runs, and cleared by a replacement made from inside it.
    bool runningOnClick = false;
    std::unique_ptr<Theme> theme;
};

} // namespace korvel::gui3d
