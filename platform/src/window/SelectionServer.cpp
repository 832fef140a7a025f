/*
 * Turns each selection request into a property written on the requestor's window, then a
 * SelectionNotify that tells it whether an answer is there. The text comes from Selections as a
 * shared pointer, so a transfer in pieces keeps the text it began with even when the owner offers
 * another one meanwhile. Large texts are only announced while the request is handled; the pieces
 * go out later from propertyChanged(), and `transfers` carries the state from one event to the
 * next.
 */
#include "window/SelectionServer.h"

#include "window/Selections.h"
#include "window/TextEncoding.h"
#include "window/ThreadQueue.h"

#include "platform/selection.h"

#include <X11/Xatom.h>

#include <algorithm>

namespace korvel::platform {

namespace {

// Texts above this go in pieces of `pieceSize`; both stay well below the largest request
// that every X server takes.
constexpr std::size_t incrementalAbove = 128 * 1024;
constexpr std::size_t pieceSize = 64 * 1024;

// `count` is in items of `format` bits, not in bytes. Xlib reads format 32 data as an array of C
// long, whatever the width of long, so callers must pass longs for it.
void changeProperty(Display* display, ::Window window, Atom property, Atom type, int format,
                    const void* data, std::size_t count) {
    XChangeProperty(display, window, property, type, format, PropModeReplace,
                    static_cast<const unsigned char*>(data), static_cast<int>(count));
}

} // namespace

SelectionServer::SelectionServer(Display* display)
    : display(display), targets(XInternAtom(display, "TARGETS", False)),
      utf8(XInternAtom(display, "UTF8_STRING", False)), text(XInternAtom(display, "TEXT", False)),
      incr(XInternAtom(display, "INCR", False)) {}

void SelectionServer::request(const XSelectionRequestEvent& event) {
    dropStale();
    // Clients older than the conventions name no property: the target stands in for it.
    Atom property = event.property != None ? event.property : event.target;
    std::shared_ptr<const std::string> offered;
    // Text is only written when the record still names this window as owner; otherwise the
    // requestor gets a refusal.
    bool answered = Selections::instance().offered(event.selection, event.owner, offered) &&
                    answer(event, property, offered);
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = display;
    reply.xselection.requestor = event.requestor;
    reply.xselection.selection = event.selection;
    reply.xselection.target = event.target;
    // None tells the requestor that the conversion was refused, so it need not wait for a
    // property.
    reply.xselection.property = answered ? property : None;
    reply.xselection.time = event.time;
    XSendEvent(display, event.requestor, False, NoEventMask, &reply);
    XFlush(display);
}

bool SelectionServer::answer(const XSelectionRequestEvent& event, Atom property,
                             const std::shared_ptr<const std::string>& offered) {
    if (event.target == targets) {
        const long list[] = {static_cast<long>(targets), static_cast<long>(utf8),
                             static_cast<long>(XA_STRING), static_cast<long>(text)};
        // `targets` must stay first in the list: an owner with no text yet offers that one entry
        // and nothing else.
        changeProperty(display, event.requestor, property, XA_ATOM, 32, list,
                       offered != nullptr ? std::size(list) : 1);
        return true;
    }
    if (offered == nullptr) {
        return false;
    }
    std::shared_ptr<const std::string> data;
    Atom type = utf8;
    if (event.target == utf8 || event.target == text) {
        data = offered;
    } else if (event.target == XA_STRING) {
        data = std::make_shared<const std::string>(latin1FromUtf8(*offered));
        type = XA_STRING;
    } else {
        return false;
    }
    // Measured after conversion: 131072 bytes still go in one write, 131073 go in pieces.
    if (data->size() <= incrementalAbove) {
        changeProperty(display, event.requestor, property, type, 8, data->data(), data->size());
        return true;
    }
    // The requestor deletes the INCR property to ask for the first piece.
    XSelectInput(display, event.requestor, PropertyChangeMask);
    long size = static_cast<long>(data->size());
    // Written after PropertyChangeMask is selected, so that the deletion which asks for the first
    // piece is reported to this connection.
    changeProperty(display, event.requestor, property, incr, 32, &size, 1);
    transfers.push_back(Transfer{event.requestor, property, type, data, 0, messageTime()});
    return true;
}

bool SelectionServer::propertyChanged(const XPropertyEvent& event) {
    auto transfer = std::ranges::find_if(transfers, [&](const Transfer& t) {
        return t.requestor == event.window && t.property == event.atom;
    });
    if (transfer == transfers.end()) {
        return false;
    }
    // The server's own writes are reported here too; they belong to the transfer but ask for
    // nothing.
    if (event.state != PropertyDelete) {
        return true;
    }
    // A text of 150000 bytes goes as 65536, 65536 and 18928 bytes, then as the empty piece that
    // marks the end.
    std::size_t count = std::min(pieceSize, transfer->data->size() - transfer->sent);
    changeProperty(display, transfer->requestor, transfer->property, transfer->type, 8,
                   transfer->data->data() + transfer->sent, count);
    transfer->sent += count;
    transfer->lastActive = messageTime();
    // The empty piece that ends the transfer has gone out.
    if (count == 0) {
        XSelectInput(display, transfer->requestor, NoEventMask);
        transfers.erase(transfer);
    }
    XFlush(display);
    return true;
}

// A requestor that went away or stopped asking leaves its transfer behind.
void SelectionServer::dropStale() {
    DWORD now = messageTime();
    std::erase_if(transfers, [&](const Transfer& t) {
        // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32
        // ms.
        return static_cast<int>(now - t.lastActive) > static_cast<int>(4 * selectionTimeout);
    });
}

} // namespace korvel::platform
