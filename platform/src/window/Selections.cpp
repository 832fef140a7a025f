/*
 * Records which window of the process holds each of the two selections and what text it offers,
 * and checks that record against the X server, which has the last word on ownership. Claims fill
 * the record that offered() later serves requests from; lost(), release() and windowGone() empty
 * it. `lock` guards `held` and is not kept during calls to the X server, so the record and the
 * server can differ for a moment. `atoms` is set once in the constructor and read without the
 * lock.
 */
#include "window/Selections.h"

#include "kernel/Error.h"
#include "window/SelectionReader.h"
#include "window/ThreadWindows.h"
#include "window/WindowTable.h"

#include <X11/Xatom.h>

#include <utility>

namespace korvel::platform {

Selections& Selections::instance() {
    // Never destroyed: windows may still go away while the process's static objects do.
    static Selections* selections = new Selections;
    return *selections;
}

Selections::Selections() {
    // PRIMARY is predefined by the protocol, but CLIPBOARD needs a connection to look up. Without
    // one its atom stays None, and claim() refuses it.
    atoms[static_cast<int>(Selection::Primary)] = XA_PRIMARY;
    if (SelectionReader* reader = SelectionReader::instance()) {
        atoms[static_cast<int>(Selection::Clipboard)] = reader->atom("CLIPBOARD");
    }
}

bool Selections::claim(Selection which, HWND owner, Text text) {
    struct Native {
        Display* display = nullptr;
        ::Window window = None;
    };
    Native native = withWindow(owner, Native{}, [](WindowRecord& window) {
        return Native{window.display, window.window};
    });
    if (native.display == nullptr) {
        return false;
    }
    Atom atom = atomOf(which);
    if (atom == None) {
        return fail(ERROR_DEVICE_NOT_CONNECTED, false);
    }
    {
        std::lock_guard guard(lock);
        // Recorded before the server is asked: another program's request may reach the owner's
        // thread as soon as ownership changes, and must find the text.
        held[static_cast<int>(which)] = Held{owner, native.display, native.window, std::move(text)};
    }
    XSetSelectionOwner(native.display, atom, native.window, CurrentTime);
    // XSetSelectionOwner reports no result of its own, so asking for the owner is the way to learn
    // whether the claim held.
    if (XGetSelectionOwner(native.display, atom) != native.window) {
        std::lock_guard guard(lock);
        held[static_cast<int>(which)] = Held{};
        return fail(ERROR_ACCESS_DENIED, false);
    }
    return true;
}

void Selections::offer(Selection which, HWND owner, Text text) {
    std::lock_guard guard(lock);
    Held& entry = held[static_cast<int>(which)];
    if (entry.owner == owner) {
        entry.text = std::move(text);
    }
}

void Selections::release(Selection which, HWND owner) {
    Held entry;
    {
        std::lock_guard guard(lock);
        if (held[static_cast<int>(which)].owner != owner) {
            return;
        }
        // Emptied before the server is told, so offered() already turns away requests that arrive
        // in between.
        entry = std::exchange(held[static_cast<int>(which)], Held{});
    }
    // Through the reader's connection: the owner's may belong to a thread that is ending.
    if (SelectionReader* reader = SelectionReader::instance()) {
        reader->disown(atomOf(which), entry.window);
    }
}

bool Selections::offered(Atom atom, ::Window window, Text& text) {
    std::lock_guard guard(lock);
    for (int i = 0; i < 2; ++i) {
        // An empty entry has window None; the last test keeps it from matching.
        if (atoms[i] == atom && held[i].window == window && window != None) {
            // May be null although the result is true: the window owns the selection but offers
            // nothing yet.
            text = held[i].text;
            return true;
        }
    }
    return false;
}

HWND Selections::owner(Selection which) {
    SelectionReader* reader = SelectionReader::instance();
    if (reader == nullptr) {
        return nullptr;
    }
    ::Window current = reader->owner(atomOf(which));
    std::lock_guard guard(lock);
    const Held& entry = held[static_cast<int>(which)];
    // The record can lag behind the server. When another program has taken the selection and
    // lost() has not run yet, the windows differ and the answer is null.
    return current != None && entry.window == current ? entry.owner : nullptr;
}

Selections::Text Selections::ownText(Selection which) {
    // Asked before locking, because owner() takes the same non-recursive mutex. The entry may
    // change in between, so its owner is compared again below.
    HWND holder = owner(which);
    std::lock_guard guard(lock);
    const Held& entry = held[static_cast<int>(which)];
    return holder != nullptr && entry.owner == holder ? entry.text : nullptr;
}

void Selections::lost(Display* display, Atom atom, ::Window window) {
    // A notice of an older loss may arrive after the window claimed the selection again.
    if (XGetSelectionOwner(display, atom) == window) {
        return;
    }
    std::lock_guard guard(lock);
    for (int i = 0; i < 2; ++i) {
        // When one window of the process takes a selection from another, the entry already names
        // the new one, and the old one's notice must leave it alone.
        if (atoms[i] == atom && held[i].window == window) {
            held[i] = Held{};
        }
    }
}

void Selections::windowGone(HWND hwnd) {
    std::lock_guard guard(lock);
    for (Held& entry : held) {
        if (entry.owner == hwnd) {
            entry = Held{};
        }
    }
}

void Selections::windowReplaced(HWND hwnd, Display* display, ::Window window) {
    for (int i = 0; i < 2; ++i) {
        {
            std::lock_guard guard(lock);
            if (held[i].owner != hwnd) {
                continue;
            }
            // The record gets the new window before the server does, so that requests sent to that
            // window are recognised from the first.
            held[i].display = display;
            held[i].window = window;
        }
        XSetSelectionOwner(display, atoms[i], window, CurrentTime);
    }
}

} // namespace korvel::platform
