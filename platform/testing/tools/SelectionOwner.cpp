// Owns an X selection and hands it over badly or in pieces, for the clipboard tests:
//   korvel-selection-owner MODE SELECTION [BYTES]
// MODE silent never answers a request; endless answers text requests in INCR pieces that
// never end; pieces answers them with BYTES bytes of text in INCR pieces, then the end.
// Runs until another client takes the selection or the process is ended.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>

namespace {

constexpr std::size_t pieceSize = 64 * 1024;

struct Transfer {
    Window requestor = None;
    Atom property = None;
    std::size_t left = 0;
    bool endless = false;
};

void notify(Display* display, const XSelectionRequestEvent& request, Atom property) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = property;
    reply.xselection.time = request.time;
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: korvel-selection-owner silent|endless|pieces SELECTION [BYTES]\n";
        return 2;
    }
    std::string mode = argv[1];
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::cerr << "korvel-selection-owner: cannot open the X display\n";
        return 1;
    }
    Atom selection = XInternAtom(display, argv[2], False);
    Atom targets = XInternAtom(display, "TARGETS", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom incr = XInternAtom(display, "INCR", False);
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, selection, window, CurrentTime);
    XSync(display, False);
    const std::string piece(pieceSize, 'x');
    Transfer transfer;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == SelectionClear) {
            return 0;
        }
        if (event.type == SelectionRequest && mode != "silent") {
            const XSelectionRequestEvent& request = event.xselectionrequest;
            if (request.target == targets) {
                const long list[] = {static_cast<long>(targets), static_cast<long>(utf8)};
                XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32,
                                PropModeReplace, reinterpret_cast<const unsigned char*>(list), 2);
                notify(display, request, request.property);
            } else if (request.target == utf8) {
                transfer =
                    Transfer{request.requestor, request.property,
                             argc > 3 ? std::strtoul(argv[3], nullptr, 10) : 0, mode == "endless"};
                XSelectInput(display, request.requestor, PropertyChangeMask);
                long size = static_cast<long>(transfer.left);
                XChangeProperty(display, request.requestor, request.property, incr, 32,
                                PropModeReplace, reinterpret_cast<const unsigned char*>(&size), 1);
                notify(display, request, request.property);
            } else {
                notify(display, request, None);
            }
        }
        if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete &&
            event.xproperty.window == transfer.requestor &&
            event.xproperty.atom == transfer.property) {
            std::size_t count = transfer.endless ? pieceSize : std::min(pieceSize, transfer.left);
            XChangeProperty(display, transfer.requestor, transfer.property, utf8, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(piece.data()),
                            static_cast<int>(count));
            transfer.left -= transfer.endless ? 0 : count;
        }
        XFlush(display);
    }
}
