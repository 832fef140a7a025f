/*
 * Gives a view a click function, a message, an enabled state and a theme. A click runs the
 * function first, then passes a copy of the message to deliver(), which calls the target directly
 * on its messenger's thread and queues from another. Copies share their parameters, so each share
 * has to be released once or handed on.
 */
#include "korvel/gui3d/Control.h"

#include "korvel/application/Messenger.h"
#include "korvel/gui3d/Context.h"
#include "korvel/gui3d/Root.h"
#include "korvel/object/Ref.h"
#include "korvel/system/Thread.h"

#include <GL/gl.h>

#include <utility>

namespace korvel::gui3d {

Control::Control(const graphics::Rect& frame) : View(frame) {}

Control::Control(const graphics::Rect& frame, const application::Message& message)
    : View(frame), message{message.what, message.shareParameters(), message.target} {}

Control::~Control() {
    message.releaseParameters();
}

types::String Control::getClassName() const {
    return View::getClassName() + ":Control";
}

bool Control::takesFocus() const {
    return enabled;
}

bool Control::onClicked() {
    if (onClick) {
        // Run from a local, so that a replacement made by the function does not destroy it
        // while it runs.
        std::function<void()> running = std::move(onClick);
        runningOnClick = true;
        running();
        // Still set means setOnClick() was not called meanwhile, so the function goes back;
        // otherwise the replacement stays.
        if (runningOnClick) {
            runningOnClick = false;
            onClick = std::move(running);
        }
    }
    if (message.target == nullptr) {
        return true;
    }
    application::Message copy{message.what, message.shareParameters(), nullptr};
    return deliver(copy);
}

bool Control::deliver(application::Message& copy) {
    application::Handler* target = message.target;
    application::Messenger* messenger = target != nullptr ? target->getMessenger() : nullptr;
    if (messenger == nullptr) {
        // The copy's share is given up on failure too, so callers need not release it.
        copy.releaseParameters();
        return false;
    }
    if (messenger->getThread() == system::Thread::current()) {
        // Keeps the target alive should its handler drop the last other reference.
        auto hold = object::Ref<application::Handler>::share(target);
        copy.target = nullptr;
        bool handled = target->handleMessage(&copy);
        copy.releaseParameters();
        return handled;
    }
    auto* queued = new application::Message{copy.what, copy.parameters, target};
    // The queued message now owns the share; clearing the pointer prevents a second release
    // through `copy`.
    copy.parameters = nullptr;
    return messenger->postMessage(target, queued);
}

bool Control::onEnabledChanged() {
    return true;
}

void Control::setEnabled(bool enable) {
    if (enable == enabled) {
        return;
    }
    // The hooks called below may drop the last other reference to this control.
    auto hold = object::Ref<Control>::share(this);
    enabled = enable;
    if (!enabled && root != nullptr) {
        // Runs after `enabled` is cleared, so takesFocus() already answers false.
        root->withdrawInput(this);
    }
    onEnabledChanged();
    invalidate();
}

void Control::setOnClick(std::function<void()> function) {
    onClick = std::move(function);
    runningOnClick = false;
}

void Control::setTheme(const Theme& own) {
    theme = std::make_unique<Theme>(own);
    invalidate();
}

const Theme& Control::getTheme() const {
    if (theme != nullptr) {
        return *theme;
    }
    if (root != nullptr) {
        return root->getTheme();
    }
    // Static, so the returned reference stays valid after the call.
    static const Theme defaults;
    return defaults;
}

void Control::drawFocusRing() {
    if (context == nullptr || !isFocused()) {
        return;
    }
    const Theme& look = getTheme();
    const float inset = look.padding * 0.5f;
    context->setColor(look.focusRing);
    // Both colours are needed: recorded outlines take the context's, live ones GL's current
    // colour.
    glColor3f(look.focusRing.red, look.focusRing.green, look.focusRing.blue);
    context->strokeRect({bounds.x + inset, bounds.y + inset, bounds.width - 2.0f * inset,
                         bounds.height - 2.0f * inset});
}

} // namespace korvel::gui3d
