// A clipboard owner that never answers, for the tests: it takes the X
// selection named on its command line (CLIPBOARD or PRIMARY) and then ignores
// every request for it, or with "targets" answers only the request for its
// formats (TARGETS, claiming UTF8_STRING) and never sends the text, or with
// "all" answers TARGETS with every text format a desktop program offers
// (UTF8_STRING, text/plain;charset=utf-8, text/plain, STRING, TEXT) and again
// never sends the text. Prints "owned" once it owns the selection, then
// "asked" and the target for each request, and runs until it is ended.
//
//   silent_owner CLIPBOARD|PRIMARY [targets|all]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: silent_owner CLIPBOARD|PRIMARY [targets|all]\n");
        return 2;
    }
    const bool offersAll = argc > 2 && std::strcmp(argv[2], "all") == 0;
    const bool answersTargets = offersAll || (argc > 2 && std::strcmp(argv[2], "targets") == 0);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "silent_owner: no X display\n");
        return 1;
    }
    const Atom selection = XInternAtom(display, argv[1], False);
    const Atom targets = XInternAtom(display, "TARGETS", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom every[] = {targets,
                          utf8,
                          XInternAtom(display, "text/plain;charset=utf-8", False),
                          XInternAtom(display, "text/plain", False),
                          XA_STRING,
                          XInternAtom(display, "TEXT", False)};
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, selection, window, CurrentTime);
    if (XGetSelectionOwner(display, selection) != window) {
        std::fprintf(stderr, "silent_owner: could not own %s\n", argv[1]);
        return 1;
    }
    std::printf("owned\n");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != SelectionRequest) {
            continue;
        }
        char* name = XGetAtomName(display, event.xselectionrequest.target);
        std::printf("asked %s\n", name != nullptr ? name : "?");
        std::fflush(stdout);
        XFree(name);
        if (!answersTargets || event.xselectionrequest.target != targets) {
            continue; // never answered
        }
        const XSelectionRequestEvent& request = event.xselectionrequest;
        XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(every), offersAll ? 6 : 2);
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.property = request.property;
        reply.xselection.time = request.time;
        XSendEvent(display, request.requestor, False, NoEventMask, &reply);
        XFlush(display);
    }
}
