/*
 * Turns key events into Unicode text through an X input method, with a Latin-1 lookup as the
 * fallback. One method is opened per object, and input contexts are created on demand and cached
 * by top-level window. Events go through filter() first, since a key the method has taken must not
 * be looked up as well. When the method goes away, the cache is emptied and later lookups use the
 * fallback.
 */
#include "window/InputMethod.h"

#include "window/TextEncoding.h"

#include <X11/Xutil.h>

#include <mutex>
#include <vector>

namespace korvel::platform {

namespace {

// The input method program that XMODIFIERS names, else Xlib's own compose handling when that
// program is not running. The locale modifiers are the process's, so one thread at a time.
XIM openMethod(Display* display) {
    static std::mutex lock;
    std::lock_guard guard(lock);
    XIM method = XOpenIM(display, nullptr, nullptr, nullptr);
    if (method == nullptr && XSetLocaleModifiers("@im=none") != nullptr) {
        method = XOpenIM(display, nullptr, nullptr, nullptr);
    }
    return method;
}

} // namespace

InputMethod::InputMethod(Display* display) : method(openMethod(display)) {
    if (method == nullptr) {
        return;
    }
    // An input method program that ends takes its contexts with it.
    XIMCallback destroyed{reinterpret_cast<XPointer>(this), methodDestroyed};
    // The callback keeps this object's address, so the object must stay in place as long as the
    // method is open.
    XSetIMValues(method, XNDestroyCallback, &destroyed, nullptr);
}

InputMethod::~InputMethod() {
    // Contexts belong to the method and must go before it is closed.
    for (auto& [top, context] : contexts) {
        XDestroyIC(context);
    }
    if (method != nullptr) {
        XCloseIM(method);
    }
}

void InputMethod::methodDestroyed(XIM, XPointer self, XPointer) {
    auto* inputMethod = reinterpret_cast<InputMethod*>(self);
    // The contexts are already gone with the method, so they are dropped without XDestroyIC. The
    // null method keeps the destructor from closing it again.
    inputMethod->method = nullptr;
    inputMethod->contexts.clear();
}

XIC InputMethod::contextOf(::Window top) {
    if (method == nullptr) {
        return nullptr;
    }
    auto found = contexts.find(top);
    if (found != contexts.end()) {
        return found->second;
    }
    XIC context = XCreateIC(method, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                            XNClientWindow, top, XNFocusWindow, top, nullptr);
    // A failed creation is not cached, so the next call for this window tries again.
    if (context != nullptr) {
        contexts[top] = context;
    }
    return context;
}

bool InputMethod::filter(XEvent& event) {
    // None makes Xlib use the window named in the event itself.
    return XFilterEvent(&event, None) == True;
}

void InputMethod::focusChanged(::Window top, bool focused) {
    XIC context = contextOf(top);
    if (context == nullptr) {
        return;
    }
    if (focused) {
        XSetICFocus(context);
    } else {
        XUnsetICFocus(context);
    }
}

void InputMethod::forget(::Window top) {
    auto found = contexts.find(top);
    if (found != contexts.end()) {
        XDestroyIC(found->second);
        contexts.erase(found);
    }
}

std::u32string InputMethod::charactersOf(XKeyEvent& event, ::Window top) {
    XIC context = contextOf(top);
    if (context == nullptr) {
        char latin1[16];
        KeySym symbol;
        int length = XLookupString(&event, latin1, sizeof latin1, &symbol, nullptr);
        std::u32string result;
        for (int i = 0; i < length; ++i) {
            // Without the cast, a signed char 0xE9 would widen to 0xFFFFFFE9 rather than to
            // U+00E9.
            result += static_cast<unsigned char>(latin1[i]);
        }
        return result;
    }
    std::vector<char> text(64);
    KeySym symbol;
    Status status;
    int length = Xutf8LookupString(context, &event, text.data(), static_cast<int>(text.size()),
                                   &symbol, &status);
    // On overflow Xlib returns the number of bytes needed and leaves the text undelivered, so the
    // same event is looked up again with a buffer of that size.
    if (status == XBufferOverflow) {
        text.resize(static_cast<std::size_t>(length));
        length = Xutf8LookupString(context, &event, text.data(), static_cast<int>(text.size()),
                                   &symbol, &status);
    }
    // The other statuses mean that the key gave no text, such as a lone key symbol.
    if (status != XLookupChars && status != XLookupBoth) {
        return {};
    }
    return codePointsOf(std::string_view(text.data(), static_cast<std::size_t>(length)));
}

} // namespace korvel::platform
