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
#include "selection_owner.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    namespace selection = headwright::selection;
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
    Display* display = selection::OpenDisplay("live_owner");
    if (display == nullptr) {
        return 1;
    }
    const Atom targets = XInternAtom(display, "TARGETS", False);
    std::vector<Atom> offered{targets};
    if (uris) {
        offered.push_back(XInternAtom(display, "text/uri-list", False));
    } else {
        offered.push_back(XInternAtom(display, "UTF8_STRING", False));
        offered.push_back(XInternAtom(display, "text/plain;charset=utf-8", False));
    }
    if (selection::Own(display, "live_owner", argv[1]) == 0) {
        return 1;
    }
    selection::Serve(display, [&](const XSelectionRequestEvent& request) {
        if (request.target == targets) {
            selection::PutAtoms(display, request, offered.data(), offered.size());
        } else if (std::find(offered.begin() + 1, offered.end(), request.target) != offered.end()) {
            selection::PutBytes(display, request, data.data(), data.size());
        } else {
            selection::Reply(display, request, false);
            return;
        }
        selection::Reply(display, request, true);
    });
}
