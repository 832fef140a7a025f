#pragma once

// Reads X selections that other programs own, through an X connection of the layer's own:
// a thread that reads never handles its own windows' events in the middle of a call. The
// connection is opened on first use and kept; one request runs at a time.

#include "platform/kernel.h"

#include <X11/Xlib.h>

#include <mutex>
#include <string>

namespace korvel::platform {

class SelectionReader {
public:
    // Null, with ERROR_DEVICE_NOT_CONNECTED, when there is no X display.
    static SelectionReader* instance();

    Atom atom(const char* name);
    // The X window that owns `selection` now; None when nobody does.
    ::Window owner(Atom selection);
    // Leaves `selection` to nobody when `window` owns it.
    void disown(Atom selection, ::Window window);
    // The owner's text as cleaned UTF-8: ERROR_SUCCESS, ERROR_NOT_FOUND when it offers none,
    // ERROR_TIMEOUT when it does not answer in time, ERROR_NOT_ENOUGH_MEMORY past the limit.
    DWORD readText(Atom selection, std::string& utf8);
    // Whether the owner offers text; the same errors.
    DWORD offersText(Atom selection, bool& offers);

private:
    explicit SelectionReader(Display* display);

    // The owner's data for `target`, as it sent it, with its type.
    DWORD convert(Atom selection, Atom target, std::string& bytes, Atom& type);
    DWORD receiveIncrementally(std::string& bytes, Atom& type);
    // Takes and deletes the reply property; false when it is too large.
    bool takeProperty(std::string& bytes, Atom& type, int& format);
    // Waits for an event on the requestor window that `wanted` accepts, at most
    // selectionTimeout milliseconds.
    template <typename Wanted>
    bool await(XEvent& event, Wanted wanted);

    std::mutex lock;
    Display* display;
    ::Window requestor;
    Atom property;
    Atom incr;
    Atom targets;
    Atom utf8;
    Atom text;
};

} // namespace korvel::platform
