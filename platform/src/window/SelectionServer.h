#pragma once

// Answers other programs' requests for the selections that the windows of one thread own,
// on that thread's X connection and in its event loop: TARGETS, UTF8_STRING, STRING and
// TEXT, with large texts handed over in pieces (INCR).

#include "platform/kernel.h"

#include <X11/Xlib.h>

#include <memory>
#include <string>
#include <vector>

namespace korvel::platform {

class SelectionServer {
public:
    explicit SelectionServer(Display* display);

    void request(const XSelectionRequestEvent& event);
    // Carries a transfer in pieces on when its requestor has taken the last piece; false when
    // the event belongs to no transfer.
    bool propertyChanged(const XPropertyEvent& event);

private:
    struct Transfer {
        ::Window requestor;
        Atom property;
        Atom type;
        std::shared_ptr<const std::string> data;
        std::size_t sent;
        DWORD lastActive;
    };

    // Writes the answer to `property`; false when the target is not offered.
    bool answer(const XSelectionRequestEvent& event, Atom property,
                const std::shared_ptr<const std::string>& text);
    void dropStale();

    Display* display;
    Atom targets;
    Atom utf8;
    Atom text;
    Atom incr;
    std::vector<Transfer> transfers;
};

} // namespace korvel::platform
