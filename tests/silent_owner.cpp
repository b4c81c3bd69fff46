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
#include "selection_owner.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    namespace selection = headwright::selection;
    if (argc < 2) {
        std::fprintf(stderr, "usage: silent_owner CLIPBOARD|PRIMARY [targets|all]\n");
        return 2;
    }
    const bool offersAll = argc > 2 && std::strcmp(argv[2], "all") == 0;
    const bool answersTargets = offersAll || (argc > 2 && std::strcmp(argv[2], "targets") == 0);
    Display* display = selection::OpenDisplay("silent_owner");
    if (display == nullptr) {
        return 1;
    }
    const Atom targets = XInternAtom(display, "TARGETS", False);
    const Atom every[] = {targets,
                          XInternAtom(display, "UTF8_STRING", False),
                          XInternAtom(display, "text/plain;charset=utf-8", False),
                          XInternAtom(display, "text/plain", False),
                          XA_STRING,
                          XInternAtom(display, "TEXT", False)};
    if (selection::Own(display, "silent_owner", argv[1]) == 0) {
        return 1;
    }
    selection::Serve(display, [&](const XSelectionRequestEvent& request) {
        if (!answersTargets || request.target != targets) {
            return; // never answered
        }
        selection::PutAtoms(display, request, every, offersAll ? 6 : 2);
        selection::Reply(display, request, true);
    });
}
