/*
 * Fetches selection data from other X clients over a connection of its own, with an unmapped
 * window as the requestor. A request goes through convert(), which asks the owner, waits in
 * await() for the answer and collects it with takeProperty(); large data continues in
 * receiveIncrementally(). All requests share one window and one property, so only one can run at a
 * time. The public calls take the lock for their whole duration, and the private helpers rely on
 * it being held.
 */
#include "window/SelectionReader.h"

#include "kernel/Error.h"
#include "window/ConnectionLoss.h"
#include "window/TextEncoding.h"
#include "window/ThreadQueue.h"

#include "platform/selection.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>

namespace korvel::platform {

// The static is initialized once, even with several threads calling. A failed open is therefore
// not retried, and each later call sets the error anew, since the last error belongs to the
// calling thread.
SelectionReader* SelectionReader::instance() {
    // Never destroyed, like the X connections of the layer's other tables.
    static SelectionReader* reader = [] {
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            return static_cast<SelectionReader*>(nullptr);
        }
        watchConnection(display);
        return new SelectionReader(display);
    }();
    if (reader == nullptr) {
        SetLastError(ERROR_DEVICE_NOT_CONNECTED);
    }
    return reader;
}

SelectionReader::SelectionReader(Display* display)
    : display(display),
      requestor(XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)),
      property(XInternAtom(display, "KORVEL_SELECTION", False)),
      incr(XInternAtom(display, "INCR", False)), targets(XInternAtom(display, "TARGETS", False)),
      utf8(XInternAtom(display, "UTF8_STRING", False)), text(XInternAtom(display, "TEXT", False)) {
    // The pieces of an incremental transfer are announced by property changes alone, so without
    // this mask they would go unnoticed.
    XSelectInput(display, requestor, PropertyChangeMask);
    XFlush(display);
}

Atom SelectionReader::atom(const char* name) {
    std::lock_guard guard(lock);
    return XInternAtom(display, name, False);
}

::Window SelectionReader::owner(Atom selection) {
    std::lock_guard guard(lock);
    return XGetSelectionOwner(display, selection);
}

// The ownership test keeps a selection that another window has since claimed from being cleared.
void SelectionReader::disown(Atom selection, ::Window window) {
    std::lock_guard guard(lock);
    if (XGetSelectionOwner(display, selection) == window) {
        XSetSelectionOwner(display, selection, None, CurrentTime);
        XSync(display, False);
    }
}

DWORD SelectionReader::readText(Atom selection, std::string& result) {
    std::lock_guard guard(lock);
    std::string bytes;
    Atom type = None;
    DWORD error = convert(selection, utf8, bytes, type);
    // Only a refusal leads to the second try. After a timeout the same owner would probably keep
    // the caller waiting just as long again.
    if (error == ERROR_NOT_FOUND) {
        error = convert(selection, XA_STRING, bytes, type);
    }
    if (error != ERROR_SUCCESS) {
        return error;
    }
    // The type that came back decides the decoding, not the one asked for.
    result = type == XA_STRING ? utf8FromLatin1(bytes) : cleanUtf8(bytes);
    return ERROR_SUCCESS;
}

DWORD SelectionReader::offersText(Atom selection, bool& offers) {
    std::lock_guard guard(lock);
    offers = false;
    std::string bytes;
    Atom type = None;
    DWORD error = convert(selection, targets, bytes, type);
    // No owner, or one that does not list its targets, counts as offering no text and is not an
    // error.
    if (error == ERROR_NOT_FOUND) {
        return ERROR_SUCCESS;
    }
    if (error != ERROR_SUCCESS || type != XA_ATOM) {
        return error;
    }
    // Format 32 items arrive as longs.
    std::size_t count = bytes.size() / sizeof(long);
    const auto* listed = reinterpret_cast<const long*>(bytes.data());
    for (std::size_t i = 0; i < count; ++i) {
        Atom target = static_cast<Atom>(listed[i]);
        offers = offers || target == utf8 || target == XA_STRING || target == text;
    }
    return ERROR_SUCCESS;
}

// Leaves the matching event in `event` and discards the others it reads on the way.
template <typename Wanted>
bool SelectionReader::await(XEvent& event, Wanted wanted) {
    DWORD deadline = messageTime() + selectionTimeout;
    for (;;) {
        // Xlib may already hold events it read earlier, for which poll() would not wake, so its
        // queue is emptied first. XPending also flushes the requests still waiting to be sent.
        while (XPending(display) > 0) {
            XNextEvent(display, &event);
            if (event.xany.window == requestor && wanted(event)) {
                return true;
            }
        }
        // The unsigned difference survives a wrap of the clock: a deadline of 0x64 seen at
        // 0xFFFFFFF0 leaves 0x74, or 116 ms.
        int left = static_cast<int>(deadline - messageTime());
        if (left <= 0 || connectionLost()) {
            return false;
        }
        pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
        poll(&descriptor, 1, left);
    }
}

bool SelectionReader::takeProperty(std::string& bytes, Atom& type, int& format) {
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    // X counts the length in 4-byte units. The True below deletes the property only when it was
    // read whole, and that deletion is what asks an incremental owner for its next piece.
    long limit = static_cast<long>(selectionTransferLimit / 4);
    if (XGetWindowProperty(display, requestor, property, 0, limit, True, AnyPropertyType, &type,
                           &format, &count, &after, &data) != Success) {
        type = None;
        return true;
    }
    // Xlib hands out format 32 items as longs and format 16 items as shorts, whatever their size
    // on the wire.
    std::size_t itemSize = format == 32 ? sizeof(long) : format == 16 ? sizeof(short) : 1;
    bytes.assign(reinterpret_cast<const char*>(data), count * itemSize);
    if (data != nullptr) {
        XFree(data);
    }
    if (after > 0) {
        // Data over the limit was not deleted by the read, so it is removed here and the transfer
        // given up.
        XDeleteProperty(display, requestor, property);
        return false;
    }
    return true;
}

DWORD SelectionReader::convert(Atom selection, Atom target, std::string& bytes, Atom& type) {
    bytes.clear();
    if (XGetSelectionOwner(display, selection) == None) {
        return ERROR_NOT_FOUND;
    }
    // Whatever an earlier request left behind would be taken for the answer.
    XDeleteProperty(display, requestor, property);
    // The round trip brings in every event caused so far, so that the loop below can throw them
    // away before the new request.
    XSync(display, False);
    XEvent event;
    while (XPending(display) > 0) {
        XNextEvent(display, &event);
    }
    XConvertSelection(display, selection, target, property, requestor, CurrentTime);
    bool answered = await(event, [&](const XEvent& e) {
        // Matching the target as well keeps a late answer to an earlier request for another type
        // from being accepted.
        return e.type == SelectionNotify && e.xselection.selection == selection &&
               e.xselection.target == target;
    });
    if (!answered) {
        return ERROR_TIMEOUT;
    }
    // The owner refuses a conversion by naming no property.
    if (event.xselection.property == None) {
        return ERROR_NOT_FOUND;
    }
    int format = 0;
    if (!takeProperty(bytes, type, format)) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    // The property then holds only a size hint, and taking it has already told the owner to begin.
    if (type == incr) {
        return receiveIncrementally(bytes, type);
    }
    return type == None ? ERROR_NOT_FOUND : ERROR_SUCCESS;
}

// The owner sends the data in pieces, each once the last was deleted, and ends with an empty
// one. An owner that never ends is cut off at the transfer limit.
DWORD SelectionReader::receiveIncrementally(std::string& bytes, Atom& type) {
    bytes.clear();
    for (;;) {
        XEvent event;
        // Each piece gets a fresh timeout, so a long transfer may last longer than one. Deleting a
        // piece also raises a PropertyNotify, which the state test leaves out.
        bool arrived = await(event, [&](const XEvent& e) {
            return e.type == PropertyNotify && e.xproperty.atom == property &&
                   e.xproperty.state == PropertyNewValue;
        });
        if (!arrived) {
            return ERROR_TIMEOUT;
        }
        std::string piece;
        int format = 0;
        if (!takeProperty(piece, type, format)) {
            return ERROR_NOT_ENOUGH_MEMORY;
        }
        if (piece.empty()) {
            return ERROR_SUCCESS;
        }
        // takeProperty() bounds a single piece; this bounds their sum.
        if (bytes.size() + piece.size() > selectionTransferLimit) {
            bytes.clear();
            return ERROR_NOT_ENOUGH_MEMORY;
        }
        bytes += piece;
    }
}

} // namespace korvel::platform
