// What the tests' small X selection owners share (live_owner, silent_owner,
// silent_drop_source): opening the display, owning a selection with a window
// of their own, saying "asked" and the target of each request on standard
// output, putting an answer on the requestor's property and telling the
// requestor that the request is done.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cstddef>
#include <cstdio>

namespace headwright::selection {

// The display, or nullptr after PROGRAM says on standard error that there is
// none.
inline Display* OpenDisplay(const char* program) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "%s: no X display\n", program);
    }
    return display;
}

// A window of its own that owns the selection NAME (CLIPBOARD, PRIMARY);
// prints "owned" once it does. 0, after PROGRAM says so, where it could not
// own it.
inline Window Own(Display* display, const char* program, const char* name) {
    const Atom selection = XInternAtom(display, name, False);
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, selection, window, CurrentTime);
    if (XGetSelectionOwner(display, selection) != window) {
        std::fprintf(stderr, "%s: could not own %s\n", program, name);
        return 0;
    }
    std::printf("owned\n");
    std::fflush(stdout);
    return window;
}

// Prints "asked" and the target that REQUEST asks for.
inline void PrintAsked(Display* display, const XSelectionRequestEvent& request) {
    char* name = XGetAtomName(display, request.target);
    std::printf("asked %s\n", name != nullptr ? name : "?");
    std::fflush(stdout);
    XFree(name);
}

// The answer to a request for TARGETS: the formats offered.
inline void PutAtoms(Display* display, const XSelectionRequestEvent& request, const Atom* atoms,
                     std::size_t count) {
    XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms), int(count));
}

// The answer to a request for a text format: the bytes, in that format.
inline void PutBytes(Display* display, const XSelectionRequestEvent& request, const char* bytes,
                     std::size_t size) {
    XChangeProperty(display, request.requestor, request.property, request.target, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(bytes), int(size));
}

// Tells the requestor that REQUEST is done: answered (its property holds the
// answer) or refused.
inline void Reply(Display* display, const XSelectionRequestEvent& request, bool answered) {
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = answered ? request.property : None;
    reply.xselection.time = request.time;
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    XFlush(display);
}

// Serves the selection until the program is ended: prints each request, then
// hands it to ANSWER, which answers, refuses or ignores it.
template <typename Answer> [[noreturn]] void Serve(Display* display, Answer answer) {
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == SelectionRequest) {
            PrintAsked(display, event.xselectionrequest);
            answer(event.xselectionrequest);
        }
    }
}

} // namespace headwright::selection
