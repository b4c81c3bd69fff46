// A clipboard owner that answers, for the tests: it takes the X selection
// named on its command line (CLIPBOARD or PRIMARY) and gives the bytes of
// FILE to every request for them, as text (UTF8_STRING and
// text/plain;charset=utf-8), or with "uris" as a list of links alone
// (text/uri-list), as a file manager's Copy does. It answers TARGETS with
// those names and refuses any other. Prints "owned" once it owns the
// selection, then "asked" and the target for each request, and runs until it
// is ended.
//
//   live_owner CLIPBOARD|PRIMARY FILE [uris]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: live_owner CLIPBOARD|PRIMARY FILE [uris]\n");
        return 2;
    }
    std::ifstream file(argv[2], std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "live_owner: cannot read %s\n", argv[2]);
        return 1;
    }
    const std::string data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const bool uris = argc > 3 && std::strcmp(argv[3], "uris") == 0;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "live_owner: no X display\n");
        return 1;
    }
    const Atom selection = XInternAtom(display, argv[1], False);
    const Atom targets = XInternAtom(display, "TARGETS", False);
    std::vector<Atom> offered{targets};
    if (uris) {
        offered.push_back(XInternAtom(display, "text/uri-list", False));
    } else {
        offered.push_back(XInternAtom(display, "UTF8_STRING", False));
        offered.push_back(XInternAtom(display, "text/plain;charset=utf-8", False));
    }
    const Window window =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, selection, window, CurrentTime);
    if (XGetSelectionOwner(display, selection) != window) {
        std::fprintf(stderr, "live_owner: could not own %s\n", argv[1]);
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
        const XSelectionRequestEvent& request = event.xselectionrequest;
        char* name = XGetAtomName(display, request.target);
        std::printf("asked %s\n", name != nullptr ? name : "?");
        std::fflush(stdout);
        XFree(name);
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.property = request.property;
        reply.xselection.time = request.time;
        if (request.target == targets) {
            XChangeProperty(display, request.requestor, request.property, XA_ATOM, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(offered.data()),
                            int(offered.size()));
        } else if (std::find(offered.begin() + 1, offered.end(), request.target) != offered.end()) {
            XChangeProperty(display, request.requestor, request.property, request.target, 8,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(data.data()),
                            int(data.size()));
        } else {
            reply.xselection.property = None; // refused
        }
        XSendEvent(display, request.requestor, False, NoEventMask, &reply);
        XFlush(display);
    }
}
