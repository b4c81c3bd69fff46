// A drag-and-drop source that never gives its text, for the tests: it drags
// text/plain;charset=utf-8 to the window at the root position X Y by the
// XDND protocol, drops it there, and then ignores every request for the
// drop's data, or with "targets" answers only the request for its formats
// (TARGETS) and never sends the text, or with "text TEXT" answers every
// request as another program's source does, with TEXT as UTF-8. Prints
// "asked" and the target for each request, then "finished" with the seconds
// from the drag's start to the target's word that it is done. Ends with
// status 0 once that came, 1 where it took more than 60 s. Like other
// programs' sources, it offers the text under the older names too
// (UTF8_STRING, text/plain).
//
//   silent_drop_source X Y [targets | text TEXT]
#include "selection_owner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <poll.h>

namespace {

namespace owner = headwright::selection;
using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The next event, or false where none came within the time left.
bool NextEvent(Display* display, XEvent& event, Clock::time_point deadline) {
    while (XPending(display) == 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
        poll(&descriptor, 1, int(left));
    }
    XNextEvent(display, &event);
    return true;
}

// The top-level window under the root position that takes drops.
Window AwareWindowAt(Display* display, Atom aware, int x, int y) {
    Window root = DefaultRootWindow(display);
    Window child = 0;
    int childX = 0;
    int childY = 0;
    Window from = root;
    while (XTranslateCoordinates(display, root, from, x, y, &childX, &childY, &child) &&
           child != 0) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long rest = 0;
        unsigned char* value = nullptr;
        XGetWindowProperty(display, child, aware, 0, 1, False, AnyPropertyType, &type, &format,
                           &count, &rest, &value);
        if (value != nullptr) {
            XFree(value);
        }
        if (type != None) {
            return child;
        }
        from = child;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: silent_drop_source X Y [targets | text TEXT]\n");
        return 2;
    }
    const int x = std::atoi(argv[1]);
    const int y = std::atoi(argv[2]);
    const bool answersText = argc > 4 && std::strcmp(argv[3], "text") == 0;
    const bool answersTargets = answersText || (argc > 3 && std::strcmp(argv[3], "targets") == 0);
    const char* given = answersText ? argv[4] : "";
    Display* display = owner::OpenDisplay("silent_drop_source");
    if (display == nullptr) {
        return 1;
    }
    const auto atom = [display](const char* name) { return XInternAtom(display, name, False); };
    const Atom aware = atom("XdndAware");
    const Atom selection = atom("XdndSelection");
    const Atom text = atom("text/plain;charset=utf-8");
    const Atom targets = atom("TARGETS");
    const Window root = DefaultRootWindow(display);
    const Window source = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    const Window target = AwareWindowAt(display, aware, x, y);
    if (target == 0) {
        std::fprintf(stderr, "silent_drop_source: no window takes drops at %d,%d\n", x, y);
        XCloseDisplay(display);
        return 1;
    }
    XSetSelectionOwner(display, selection, source, CurrentTime);

    const auto send = [&](const char* message, long l1, long l2, long l3, long l4) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = target;
        event.xclient.message_type = atom(message);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(source);
        event.xclient.data.l[1] = l1;
        event.xclient.data.l[2] = l2;
        event.xclient.data.l[3] = l3;
        event.xclient.data.l[4] = l4;
        XSendEvent(display, target, False, NoEventMask, &event);
        XFlush(display);
    };
    const auto started = Clock::now();
    const long version = 5;
    send("XdndEnter", version << 24, long(text), long(atom("UTF8_STRING")),
         long(atom("text/plain")));
    send("XdndPosition", 0, (long(x) << 16) | long(y), CurrentTime, long(atom("XdndActionCopy")));

    // The target's status, then the drop.
    auto deadline = Clock::now() + std::chrono::seconds(60);
    XEvent event;
    bool dropped = false;
    bool finished = false;
    while (!finished && NextEvent(display, event, deadline)) {
        if (event.type == ClientMessage && event.xclient.message_type == atom("XdndStatus") &&
            !dropped) {
            std::printf("status %s\n", (event.xclient.data.l[1] & 1) != 0 ? "accepts" : "refuses");
            send("XdndDrop", 0, CurrentTime, 0, 0);
            dropped = true;
        } else if (event.type == ClientMessage &&
                   event.xclient.message_type == atom("XdndFinished")) {
            std::printf("finished %.1f s\n", SecondsSince(started));
            finished = true;
        } else if (event.type == SelectionRequest) {
            const XSelectionRequestEvent& request = event.xselectionrequest;
            owner::PrintAsked(display, request);
            const Atom names[] = {text, atom("UTF8_STRING"), atom("text/plain")};
            const bool asksText =
                std::find(std::begin(names), std::end(names), request.target) != std::end(names);
            if (answersText && asksText) {
                owner::PutBytes(display, request, given, std::strlen(given));
                owner::Reply(display, request, true);
            } else if (answersTargets && request.target == targets) {
                const Atom offered[] = {targets, text};
                owner::PutAtoms(display, request, offered, 2);
                owner::Reply(display, request, true);
            }
        }
        std::fflush(stdout);
    }
    if (!finished) {
        std::printf("no end to the drop within 60 s\n");
        XCloseDisplay(display);
        return 1;
    }

    XCloseDisplay(display);
    return 0;
}
