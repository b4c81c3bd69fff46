// A seeded monkey for the Linux program. It starts the real program on the X
// display in DISPLAY (a private one: start it under with-xvfb.sh, with or
// without a window manager) and drives it only from outside, through XTest, with
// random keys, clicks on the window and its menus and messages, drags,
// resizes, and pastes of random texts from nothing to a few MiB, served by
// selection owners of its own (small processes that it starts and ends; one
// that ends before the paste leaves nothing owning the selection).
//
// It fails when the program dies or ends with an error, when the program's
// error output carries a sanitizer's report, when the window does not answer
// a ping within a bound (a tighter one after a plain click on Tags or Clear,
// which never has much to do), and when the program's resident memory grows out of
// proportion to what its boxes can hold. Clicks land only inside the
// program's own windows, found among the root window's children or inside a
// window manager's frames; with --window-manager, a window of the program's
// shown outside a frame for as long as it may take to answer fails the run.
// Every run prints its seed; a failure prints the step and the command that
// replays the run exactly up to it.
//
//   monkey [--seed S] [--seconds T] [--steps N] [--answer-seconds A] [--button-seconds B]
//          [--most-paste BYTES] [--memory-slack MIB] [--keep-owners] [--window-manager]
//          [--verbose] PROGRAM [ARG...]
//
// A run is as long as --steps, or as --seconds without it. With both, the
// steps bound the run, so that it takes the same steps on every machine, and
// the seconds are only a safety net: a run that reaches them stops there and
// says so. HEADWRIGHT_MONKEY_SEED, HEADWRIGHT_MONKEY_SECONDS and
// HEADWRIGHT_MONKEY_STEPS take the place of --seed, --seconds and --steps
// when set (HEADWRIGHT_MONKEY_STEPS=0 for a run bounded by time alone).
#include "expected.h"
#include "random_text.h"
#include "run_length.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace headwright;
using Clock = std::chrono::steady_clock;
using monkey::Chance;
using monkey::Rng;
using monkey::Roll;

struct Options {
    std::uint64_t seed = 1;
    double seconds = 0;      // 0: 60 s without --steps, no time limit with them
    std::uint64_t steps = 0; // 0: no limit but the time
    double answerSeconds = 10;
    double buttonSeconds = 5; // the bound after a plain click on Tags or Clear
    std::size_t mostPaste = std::size_t{3} << 20;
    long memorySlackMiB = 200;
    bool verbose = false;
    bool keepOwners = false; // no paste from an owner that has ended
    bool framed = false;     // the program's windows must be inside a window manager's frames
    std::vector<std::string> program;
};

Options options;
Display* display = nullptr;
Window root = 0;
Atom wmProtocols, wmDeleteWindow, netWmPing, netWmPid, clipboardAtom, targetsAtom, utf8Atom,
    textAtom, plainUtf8Atom, plainAtom;
std::deque<std::string> recent; // the last steps, for the failure report
std::uint64_t stepNumber = 0;
std::string tempDir;

int IgnoreErrors(Display* /*display*/, XErrorEvent* /*error*/) {
    return 0; // windows come and go between a query and its use
}

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void Note(const std::string& what) {
    recent.push_back("step " + std::to_string(stepNumber) + ": " + what);
    if (recent.size() > 15) {
        recent.pop_front();
    }
    if (options.verbose) {
        std::printf("%s\n", recent.back().c_str());
        std::fflush(stdout);
    }
}

// ---------------------------------------------------------------------------
// Selection owners: each a process of its own with its own connection, which
// serves one text for one selection until told to end or until another
// client takes the selection.

struct Owner {
    pid_t pid = 0;
    int control = -1; // closing it tells the owner to end
};

void ServeSelection(Display* own, Atom selection, const std::string& text, int control) {
    const Atom targets[] = {targetsAtom, utf8Atom, plainUtf8Atom, plainAtom, XA_STRING, textAtom};
    for (;;) {
        pollfd fds[2] = {{ConnectionNumber(own), POLLIN, 0}, {control, POLLIN, 0}};
        if (XPending(own) == 0) {
            poll(fds, 2, 1000);
            if (fds[1].revents != 0) {
                return; // told to end
            }
        }
        while (XPending(own) > 0) {
            XEvent event;
            XNextEvent(own, &event);
            if (event.type == SelectionClear) {
                return;
            }
            if (event.type != SelectionRequest || event.xselectionrequest.selection != selection) {
                continue;
            }
            const XSelectionRequestEvent& request = event.xselectionrequest;
            XSelectionEvent reply{};
            reply.type = SelectionNotify;
            reply.display = own;
            reply.requestor = request.requestor;
            reply.selection = request.selection;
            reply.target = request.target;
            reply.time = request.time;
            reply.property = request.property != None ? request.property : request.target;
            if (request.target == targetsAtom) {
                XChangeProperty(own, request.requestor, reply.property, XA_ATOM, 32,
                                PropModeReplace, reinterpret_cast<const unsigned char*>(targets),
                                sizeof(targets) / sizeof(targets[0]));
            } else if (std::find(std::begin(targets), std::end(targets), request.target) !=
                       std::end(targets)) {
                XChangeProperty(own, request.requestor, reply.property, request.target, 8,
                                PropModeReplace,
                                reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
            } else {
                reply.property = None;
            }
            XSendEvent(own, request.requestor, False, NoEventMask,
                       reinterpret_cast<XEvent*>(&reply));
            XFlush(own);
        }
    }
}

void EndOwner(Owner& owner) {
    if (owner.pid == 0) {
        return;
    }
    close(owner.control);
    int status = 0;
    // An owner ends within a second of being told; one that does not is killed.
    for (int i = 0; i < 200 && waitpid(owner.pid, &status, WNOHANG) == 0; ++i) {
        usleep(10000);
        if (i == 199) {
            kill(owner.pid, SIGKILL);
            waitpid(owner.pid, &status, 0);
        }
    }
    owner = {};
}

// Starts an owner of `selection` that serves `text`, and waits until it owns it.
bool StartOwner(Owner& owner, Atom selection, const std::string& text) {
    EndOwner(owner);
    int control[2], ready[2];
    if (pipe2(control, O_CLOEXEC) != 0 || pipe2(ready, O_CLOEXEC) != 0) {
        return false;
    }
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(control[1]);
        close(ready[0]);
        Display* own = XOpenDisplay(nullptr);
        if (own == nullptr) {
            _exit(2);
        }
        const Window window = XCreateSimpleWindow(own, DefaultRootWindow(own), 0, 0, 1, 1, 0, 0, 0);
        XSetSelectionOwner(own, selection, window, CurrentTime);
        if (XGetSelectionOwner(own, selection) != window) {
            _exit(3);
        }
        const char ok = 'k';
        if (write(ready[1], &ok, 1) != 1) {
            _exit(4);
        }
        ServeSelection(own, selection, text, control[0]);
        _exit(0); // ends the connection, and with it the ownership
    }
    close(control[0]);
    close(ready[1]);
    char ok = 0;
    const bool started = pid > 0 && read(ready[0], &ok, 1) == 1;
    close(ready[0]);
    owner.pid = pid;
    owner.control = control[1];
    if (!started) {
        EndOwner(owner);
    }
    return started;
}

Owner clipboardOwner, primaryOwner;

// ---------------------------------------------------------------------------
// The program under test.

struct Program {
    pid_t pid = 0;
    std::string log; // its error and standard output
    long logRead = 0;
    std::string logTail; // the end of what was read, for reports that span two reads
    Window main = 0;
    int width = 0, height = 0;     // the window's size at start
    int menuBar = 0;               // the height above the client area
    long baseRss = 0, peakRss = 0; // bytes
};

Program program;

std::string Fail(const std::string& why);

long Rss(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/statm";
    FILE* file = std::fopen(path.c_str(), "r");
    long size = 0, resident = 0;
    if (file != nullptr) {
        if (std::fscanf(file, "%ld %ld", &size, &resident) != 2) {
            resident = 0;
        }
        std::fclose(file);
    }
    return resident * sysconf(_SC_PAGESIZE);
}

std::optional<long> Property32(Window window, Atom property) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<long> value;
    if (XGetWindowProperty(display, window, property, 0, 1, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr) {
        if (format == 32 && count == 1) {
            value = *reinterpret_cast<long*>(data);
        }
        XFree(data);
    }
    return value;
}

struct Shown {
    Window window;
    int x, y, width, height;
    bool popup;   // a menu or other override-redirect window
    bool message; // a message box over the window
};

// The program's own top-level window at `window` or inside it (a window
// manager's frame), found by its process id, or 0.
Window ClientIn(Window window, int depth = 0) {
    if (Property32(window, netWmPid) == program.pid) {
        return window;
    }
    Window parent = 0, rootReturn = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    // A frame holds the client a few levels down at most.
    if (depth < 4 && XQueryTree(display, window, &rootReturn, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count && found == 0; ++i) {
            found = ClientIn(children[i], depth + 1);
        }
        XFree(children);
    }
    return found;
}

// Whether `window`, a top-level window of the program's seen as a child of the
// root window, is still one that no frame holds: still a child of the root
// window and still shown. The list of the root window's children is read
// before each window in it, and under load the window manager may frame a
// window just shown, or the window may go, between the two; so it is asked
// again, until the window is framed or gone, for as long as the window may
// take to answer. A window shown that long without a frame is not framed.
bool Unframed(Window window) {
    const auto start = Clock::now();
    for (;;) {
        Window parent = 0, rootReturn = 0, *children = nullptr;
        unsigned count = 0;
        XWindowAttributes a;
        if (XQueryTree(display, window, &rootReturn, &parent, &children, &count) == 0 ||
            XGetWindowAttributes(display, window, &a) == 0) {
            return false; // gone
        }
        if (children != nullptr) {
            XFree(children);
        }
        if (parent != root || a.map_state != IsViewable || a.override_redirect != 0) {
            return false;
        }
        if (Since(start) >= options.answerSeconds) {
            return true;
        }
        usleep(20000);
    }
}

// The program's windows on screen, in stacking order, each with its place on
// the screen: its top-level windows, whether children of the root window or
// inside a window manager's frames, and its menus (override-redirect windows,
// never framed, that carry its process id).
std::vector<Shown> Windows() {
    std::vector<Shown> shown;
    Window parent = 0, rootReturn = 0, *children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) == 0) {
        return shown;
    }
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(display, children[i], &a) == 0 || a.map_state != IsViewable) {
            continue;
        }
        const bool popup = a.override_redirect != 0;
        Window window = children[i];
        if (popup) {
            // The toolkit gives every window it makes, menus and tooltips
            // too, the program's process id before it maps it. A window
            // manager maps override-redirect windows of its own that carry
            // none (openbox keeps a 1 x 1 one at -100,-100 for as long as it
            // runs), and a click there is no click on the program.
            if (Property32(window, netWmPid) != program.pid) {
                continue;
            }
        } else {
            window = ClientIn(children[i]);
            if (window == 0 ||
                (window != children[i] &&
                 (XGetWindowAttributes(display, window, &a) == 0 || a.map_state != IsViewable))) {
                continue;
            }
            if (options.framed && window == children[i]) {
                if (Unframed(window)) {
                    Fail("a window of the program's is not inside a window manager's frame "
                         "after " +
                         std::to_string(static_cast<int>(options.answerSeconds)) + " s");
                }
                // Framed or gone since the list was read: read it again.
                XFree(children);
                return Windows();
            }
        }
        int x = a.x, y = a.y;
        Window child = 0;
        if (window != children[i]) {
            XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
        }
        shown.push_back({window, x, y, a.width, a.height, popup, !popup && window != program.main});
    }
    XFree(children);
    return shown;
}

void ReadLog() {
    FILE* file = std::fopen(program.log.c_str(), "r");
    if (file == nullptr) {
        return;
    }
    // What was read last time ends the text, so that a report's name split
    // across two reads is still found.
    std::string text = program.logTail;
    if (std::fseek(file, program.logRead, SEEK_SET) == 0) {
        char buffer[65536];
        std::size_t n = sizeof(buffer);
        while (n == sizeof(buffer)) {
            n = std::fread(buffer, 1, sizeof(buffer), file);
            program.logRead += static_cast<long>(n);
            text.append(buffer, n);
        }
    }
    std::fclose(file);
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer",
                               "runtime error:", "SUMMARY: "}) {
        if (text.find(report) != std::string::npos) {
            usleep(500000); // let the report be written out whole
            Fail(std::string("the program's error output holds a sanitizer report (") + report +
                 ")");
        }
    }
    program.logTail = text.substr(text.size() > 64 ? text.size() - 64 : 0);
}

// Whether the program still runs; a crash or a failed end fails the run.
bool Running() {
    if (program.pid == 0) {
        return false;
    }
    int status = 0;
    if (waitpid(program.pid, &status, WNOHANG) != program.pid) {
        return true;
    }
    program.pid = 0;
    ReadLog();
    if (WIFSIGNALED(status)) {
        Fail(std::string("the program died of signal ") + std::to_string(WTERMSIG(status)) + " (" +
             strsignal(WTERMSIG(status)) + ")");
    }
    if (WEXITSTATUS(status) != 0) {
        Fail("the program ended with status " + std::to_string(WEXITSTATUS(status)));
    }
    return false;
}

// Sends the window a ping and waits for its answer: the program answers only
// when its event loop runs, after the input sent before.
bool Ping(double seconds) {
    static long serial = 0;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = program.main;
    event.xclient.message_type = wmProtocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(netWmPing);
    event.xclient.data.l[1] = ++serial;
    event.xclient.data.l[2] = static_cast<long>(program.main);
    XSendEvent(display, program.main, False, NoEventMask, &event);
    XFlush(display);
    const auto start = Clock::now();
    while (Since(start) < seconds) {
        while (XPending(display) > 0) {
            XNextEvent(display, &event);
            if (event.type == ClientMessage && event.xclient.message_type == wmProtocols &&
                static_cast<Atom>(event.xclient.data.l[0]) == netWmPing &&
                event.xclient.data.l[1] == serial) {
                return true;
            }
        }
        if (!Running()) {
            return false;
        }
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 20);
    }
    return false;
}

// Waits until the program has handled everything sent so far and painted:
// two pings in a row, each within the bound.
void Settle(double bound = options.answerSeconds) {
    for (int i = 0; i < 2; ++i) {
        const auto start = Clock::now();
        if (!Ping(bound)) {
            if (!Running()) {
                return;
            }
            Fail("the window did not answer within " + std::to_string(static_cast<int>(bound)) +
                 " s");
        }
        if (Since(start) > bound / 4) {
            std::printf("monkey: step %llu: the window took %.1f s to answer\n",
                        static_cast<unsigned long long>(stepNumber), Since(start));
            std::fflush(stdout);
        }
    }
    ReadLog();
}

void Start() {
    program.log = tempDir + "/program.log";
    const int log = open(program.log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (log < 0 || dup2(log, 1) < 0 || dup2(log, 2) < 0) {
            _exit(127);
        }
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        std::vector<char*> argv;
        argv.reserve(options.program.size() + 1);
        for (auto& arg : options.program) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(log);
    program.pid = pid;
    program.main = 0;
    const auto start = Clock::now();
    while (program.main == 0 && Since(start) < 60 && Running()) {
        for (const Shown& s : Windows()) {
            if (!s.popup) {
                program.main = s.window;
                program.width = s.width;
                program.height = s.height;
            }
        }
        usleep(20000);
    }
    if (program.main == 0) {
        Fail("the program showed no window");
    }
    program.menuBar = program.height - expected::ClientHeight;
    XSetInputFocus(display, program.main, RevertToPointerRoot, CurrentTime);
    Settle();
    program.baseRss = Rss(program.pid);
}

// Ends the program as a user would: messages and menus are dismissed, then
// the window is closed by its frame.
bool Close() {
    for (int round = 0; round < 20 && Running(); ++round) {
        bool over = false;
        for (const Shown& s : Windows()) {
            if (s.popup || s.message) {
                over = true;
                XSetInputFocus(display, s.window, RevertToPointerRoot, CurrentTime);
                const KeyCode escape = XKeysymToKeycode(display, XK_Escape);
                XTestFakeKeyEvent(display, escape, True, 0);
                XTestFakeKeyEvent(display, escape, False, 0);
                break;
            }
        }
        Settle();
        if (!over) {
            break;
        }
    }
    if (!Running()) {
        return true;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = program.main;
    event.xclient.message_type = wmProtocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(wmDeleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, program.main, False, NoEventMask, &event);
    XFlush(display);
    const auto start = Clock::now();
    while (Running()) {
        if (Since(start) > 60) {
            return false;
        }
        usleep(20000);
    }
    return true;
}

void Cleanup() {
    EndOwner(clipboardOwner);
    EndOwner(primaryOwner);
    if (program.pid != 0) {
        kill(program.pid, SIGKILL);
        waitpid(program.pid, nullptr, 0);
        program.pid = 0;
    }
    if (!tempDir.empty()) {
        std::remove((tempDir + "/program.log").c_str());
        rmdir(tempDir.c_str());
    }
    if (display != nullptr) {
        XCloseDisplay(display);
        display = nullptr;
    }
}

std::string Fail(const std::string& why) {
    std::printf("\nmonkey: FAILED at step %llu of seed %llu: %s\n",
                static_cast<unsigned long long>(stepNumber),
                static_cast<unsigned long long>(options.seed), why.c_str());
    std::printf("monkey: the last steps:\n");
    for (const auto& line : recent) {
        std::printf("    %s\n", line.c_str());
    }
    if (!program.log.empty()) {
        FILE* file = std::fopen(program.log.c_str(), "r");
        if (file != nullptr) {
            std::fseek(file, 0, SEEK_END);
            const long size = std::ftell(file);
            std::fseek(file, std::max(0L, size - 6000), SEEK_SET);
            std::string text(6000, '\0');
            text.resize(std::fread(text.data(), 1, text.size(), file));
            std::fclose(file);
            // Without the font cache's complaints, which say nothing of a fault.
            std::string kept;
            for (std::size_t at = 0; at < text.size();) {
                const auto end = std::min(text.find('\n', at), text.size());
                const std::string line = text.substr(at, end - at);
                if (line.find("OpenType support missing") == std::string::npos) {
                    kept += line + "\n";
                }
                at = end + 1;
            }
            std::printf("monkey: the end of the program's output:\n%s", kept.c_str());
        }
    }
    std::printf(
        "monkey: replay with: HEADWRIGHT_MONKEY_SEED=%llu HEADWRIGHT_MONKEY_STEPS=%llu "
        "with-xvfb.sh%s monkey ... (or --seed %llu --steps %llu)\n",
        static_cast<unsigned long long>(options.seed), static_cast<unsigned long long>(stepNumber),
        options.framed ? " --window-manager" : "", static_cast<unsigned long long>(options.seed),
        static_cast<unsigned long long>(stepNumber));
    std::fflush(stdout);
    Cleanup();
    std::exit(1);
}

// ---------------------------------------------------------------------------
// Input.

void Key(KeySym symbol, unsigned modifiers = 0) {
    const KeyCode code = XKeysymToKeycode(display, symbol);
    if (code == 0) {
        return;
    }
    // Characters on the shifted level need Shift.
    if (XkbKeycodeToKeysym(display, code, 0, 1) == symbol &&
        XkbKeycodeToKeysym(display, code, 0, 0) != symbol) {
        modifiers |= ShiftMask;
    }
    const std::pair<unsigned, KeySym> mods[] = {
        {ShiftMask, XK_Shift_L}, {ControlMask, XK_Control_L}, {Mod1Mask, XK_Alt_L}};
    for (const auto& [mask, sym] : mods) {
        if ((modifiers & mask) != 0) {
            XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), True, 0);
        }
    }
    XTestFakeKeyEvent(display, code, True, 0);
    XTestFakeKeyEvent(display, code, False, 0);
    for (const auto& [mask, sym] : mods) {
        if ((modifiers & mask) != 0) {
            XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), False, 0);
        }
    }
    XFlush(display);
}

void Move(int x, int y) {
    XTestFakeMotionEvent(display, DefaultScreen(display), x, y, 0);
}

void Click(int x, int y, unsigned button = 1, int times = 1) {
    Move(x, y);
    for (int i = 0; i < times; ++i) {
        XTestFakeButtonEvent(display, button, True, 0);
        XTestFakeButtonEvent(display, button, False, 0);
    }
    XFlush(display);
}

// A point in one of the program's windows: fractions of its width and height.
struct Spot {
    unsigned which; // picks the window: the main one, a message or a menu
    double fx, fy;
};

Spot RandomSpot(Rng& rng) {
    return {static_cast<unsigned>(Roll(rng, 100)), static_cast<double>(Roll(rng, 10000)) / 1e4,
            static_cast<double>(Roll(rng, 10000)) / 1e4};
}

// Where a spot lands now; clicks stay inside the program's own windows.
std::pair<int, int> Place(const Spot& spot) {
    const auto shown = Windows();
    const Shown* target = nullptr;
    std::vector<const Shown*> over;
    for (const Shown& s : shown) {
        if (s.window == program.main) {
            target = &s;
        } else {
            over.push_back(&s);
        }
    }
    if (!over.empty() && (spot.which < 75 || target == nullptr)) {
        target = over[spot.which % over.size()];
    }
    if (target == nullptr) {
        return {-1, -1};
    }
    const int x =
        target->x + std::min(target->width - 1, static_cast<int>(spot.fx * target->width));
    const int y =
        target->y + std::min(target->height - 1, static_cast<int>(spot.fy * target->height));
    return {x, y};
}

// The centre of a control, in screen co-ordinates, as the design places it.
std::pair<int, int> ControlCentre(std::size_t index) {
    const auto& c = expected::Controls[index];
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, program.main, root, 0, 0, &x, &y, &child);
    return {x + c.left + c.width / 2, y + program.menuBar + c.top + c.height / 2};
}

// ---------------------------------------------------------------------------
// What the boxes can hold, as far as the monkey can know: upper bounds in
// characters for the four single-line boxes together and for the output box,
// and for what the program may have put on the clipboard itself.

struct Holdings {
    std::size_t inputs = 60, output = 40;
    bool clipboardOurs = false;
    std::size_t clipboard = 0; // what a paste can bring
    std::size_t biggestPaste = 0;

    std::size_t Total() const { return inputs + output; }
    void Insert(std::size_t n) {
        inputs += n;
        output += n;
    }
    void ProgramCopies() {
        clipboardOurs = false;
        clipboard = std::max(inputs, output);
    }
    void Clear() {
        inputs = 4;
        output = 1;
    }
};

Holdings hold;
std::size_t biggestOfRun = 0; // the biggest paste over all restarts
std::size_t lastOffered = 0;  // the size of the text offered last

void CheckMemory(const char* when) {
    const long rss = Rss(program.pid);
    program.peakRss = std::max(program.peakRss, rss);
    // Proportional to what the boxes can hold, with room for the toolkit's
    // layout of every character (a few dozen bytes each) and its caches.
    const long bound = program.baseRss + options.memorySlackMiB * 1024 * 1024 +
                       static_cast<long>(hold.biggestPaste) * 16 +
                       static_cast<long>(hold.Total()) * 160;
    if (rss > bound) {
        Fail(std::string("resident memory ") + std::to_string(rss >> 20) + " MiB " + when +
             ", over the bound of " + std::to_string(bound >> 20) + " MiB for at most " +
             std::to_string(hold.Total()) + " characters in the boxes (" +
             std::to_string(program.baseRss >> 20) + " MiB at start)");
    }
}

// After Clear the boxes hold a space each, so memory must come back near
// where it was at start, whatever was pasted before.
void CheckAfterClear() {
    const long rss = Rss(program.pid);
    const long bound = program.baseRss + options.memorySlackMiB * 1024 * 1024 +
                       static_cast<long>(hold.biggestPaste) * 16;
    if (rss > bound) {
        Fail("resident memory " + std::to_string(rss >> 20) + " MiB after Clear, over " +
             std::to_string(bound >> 20) + " MiB (" + std::to_string(program.baseRss >> 20) +
             " MiB at start, biggest paste " + std::to_string(hold.biggestPaste) + " bytes)");
    }
}

// ---------------------------------------------------------------------------
// The steps.

const KeySym Printable[] = {XK_a,          XK_b,         XK_e,     XK_q,         XK_z,
                            XK_A,          XK_Z,         XK_0,     XK_9,         XK_space,
                            XK_quotedbl,   XK_ampersand, XK_less,  XK_greater,   XK_comma,
                            XK_apostrophe, XK_semicolon, XK_slash, XK_backslash, XK_equal};

struct Special {
    KeySym symbol;
    const char* name;
    unsigned modifiers;
    bool copies, pastes;
};
const Special Specials[] = {
    {XK_Tab, "Tab", 0, false, false},
    {XK_Tab, "Shift+Tab", ShiftMask, false, false},
    {XK_Return, "Enter", 0, false, false},
    {XK_Return, "Shift+Enter", ShiftMask, false, false},
    {XK_KP_Enter, "keypad Enter", 0, false, false},
    {XK_Escape, "Escape", 0, false, false},
    {XK_F10, "F10", 0, false, false},
    {XK_Alt_L, "Alt", 0, false, false},
    {XK_f, "Alt+F", Mod1Mask, false, false},
    {XK_t, "Alt+T", Mod1Mask, false, false},
    {XK_F4, "Alt+F4", Mod1Mask, false, false},
    {XK_Left, "Left", 0, false, false},
    {XK_Right, "Right", 0, false, false},
    {XK_Up, "Up", 0, false, false},
    {XK_Down, "Down", 0, false, false},
    {XK_Left, "Shift+Left", ShiftMask, false, false},
    {XK_Right, "Ctrl+Shift+Right", ShiftMask | ControlMask, false, false},
    {XK_Home, "Home", 0, false, false},
    {XK_End, "End", 0, false, false},
    {XK_Home, "Shift+Home", ShiftMask, false, false},
    {XK_End, "Shift+End", ShiftMask, false, false},
    {XK_Page_Up, "Page Up", 0, false, false},
    {XK_Page_Down, "Shift+Page Down", ShiftMask, false, false},
    {XK_Delete, "Delete", 0, false, false},
    {XK_BackSpace, "Backspace", 0, false, false},
    {XK_BackSpace, "Ctrl+Backspace", ControlMask, false, false},
    {XK_Delete, "Ctrl+Delete", ControlMask, false, false},
    {XK_a, "Ctrl+A", ControlMask, false, false},
    {XK_c, "Ctrl+C", ControlMask, true, false},
    {XK_x, "Ctrl+X", ControlMask, true, false},
    {XK_v, "Ctrl+V", ControlMask, false, true},
    {XK_z, "Ctrl+Z", ControlMask, false, false},
    {XK_z, "Ctrl+Shift+Z", ControlMask | ShiftMask, false, false},
    {XK_y, "Ctrl+Y", ControlMask, false, false},
    {XK_Insert, "Shift+Insert", ShiftMask, false, true},
    {XK_Insert, "Ctrl+Insert", ControlMask, true, false},
    {XK_Delete, "Shift+Delete", ShiftMask, true, false},
    {XK_Menu, "Menu", 0, false, false},
    {XK_F1, "F1", 0, false, false},
    {XK_Insert, "Insert", 0, false, false},
};

bool PopupShown() {
    const auto shown = Windows();
    return std::any_of(shown.begin(), shown.end(), [](const Shown& s) { return s.popup; });
}

// Puts a random text on a selection through an owner of its own; now and
// then the owner ends before the paste, and nothing owns the selection.
std::string Offer(Rng& rng, Atom selection, Owner& owner, bool clipboard) {
    const auto text = monkey::Utf8(
        monkey::RandomText(rng, monkey::RandomLength(rng, options.mostPaste), monkey::TextRules{}));
    const bool ends = Chance(rng, 12) && !options.keepOwners;
    if (!StartOwner(owner, selection, text)) {
        Fail("could not start a selection owner");
    }
    if (ends) {
        EndOwner(owner);
    }
    if (clipboard) {
        hold.clipboardOurs = true;
        hold.clipboard = ends ? 0 : text.size();
    }
    hold.biggestPaste = std::max(hold.biggestPaste, text.size());
    biggestOfRun = std::max(biggestOfRun, text.size());
    lastOffered = ends ? 0 : text.size();
    return std::to_string(text.size()) + " bytes" + (ends ? ", whose owner then ended" : "");
}

void Step(Rng& rng) {
    const auto kind = Roll(rng, 100);
    bool copies = false, pastes = false;
    std::size_t inserts = 0;
    const bool popup = PopupShown();
    if (kind < 22) { // a key that edits, moves or commands
        const Special& s = Specials[Roll(rng, std::size(Specials))];
        Note(s.name);
        if (options.framed && s.symbol == XK_F4) {
            // Under a window manager Alt+F4 is the manager's: on a program
            // still busy past the manager's ping it offers to kill it, which
            // the next random keys may accept. The window is closed by its
            // frame instead, as the manager does with a program that answers.
            Note("(closes the window by its frame, as the window manager would)");
            if (!Close()) {
                Fail("the program did not end within 60 s of its window's closing");
            }
        } else {
            Key(s.symbol, s.modifiers);
        }
        copies = s.copies;
        pastes = s.pastes;
    } else if (kind < 34) { // typing
        const auto count = 1 + Roll(rng, 12);
        std::vector<KeySym> keys;
        std::string typed;
        for (std::uint64_t i = 0; i < count; ++i) {
            keys.push_back(Printable[Roll(rng, std::size(Printable))]);
            typed += std::string(XKeysymToString(keys.back())) + ' ';
        }
        Note("types " + typed);
        for (const KeySym symbol : keys) {
            Key(symbol);
            Settle(); // each keystroke is answered within the bound
        }
        inserts = count;
    } else if (kind < 52) { // a click somewhere in the program's windows
        const Spot spot = RandomSpot(rng);
        const auto roll = Roll(rng, 10);
        const unsigned button = roll < 7 ? 1 : (roll < 9 ? 3 : 2);
        const int times = Chance(rng, 15) ? 2 : 1;
        std::string offered;
        if (button == 2) {
            offered = Offer(rng, XA_PRIMARY, primaryOwner, false);
        }
        const auto [x, y] = Place(spot);
        Note("clicks button " + std::to_string(button) + (times == 2 ? " twice" : "") + " at " +
             std::to_string(x) + "," + std::to_string(y) +
             (offered.empty() ? "" : " with a selection of " + offered));
        if (x >= 0) {
            Click(x, y, button, times);
        }
        if (button == 2) {
            inserts = lastOffered;
        }
        copies = pastes = popup;
    } else if (kind < 65) { // a control the design places: a box, Tags or Clear
        // Tags more often than the others, so that composing gets its share.
        const auto roll = Roll(rng, 12);
        const std::size_t index = roll < 5 ? roll : (roll < 10 ? 5 : 6);
        const auto [x, y] = ControlCentre(index);
        Note(std::string("clicks ") + expected::Controls[index].name);
        Click(x, y);
        if (index == 5) {
            hold.output = hold.inputs * 6 + 300; // Tags: the head block from the four boxes
        } else if (index == 6) {
            hold.Clear();
        }
        if (index >= 5 && !popup) {
            Settle(options.buttonSeconds); // a plain Tags or Clear answers quickly
        }
    } else if (kind < 68) { // a menu on the menu bar
        const int x = static_cast<int>(Roll(rng, 100));
        int wx = 0, wy = 0;
        Window child = 0;
        XTranslateCoordinates(display, program.main, root, 0, 0, &wx, &wy, &child);
        Note("clicks the menu bar at " + std::to_string(x));
        Click(wx + x, wy + program.menuBar / 2);
    } else if (kind < 74) { // a drag
        const Spot from = RandomSpot(rng), to = RandomSpot(rng);
        const auto [x0, y0] = Place(from);
        const auto [x1, y1] = Place(to);
        Note("drags from " + std::to_string(x0) + "," + std::to_string(y0) + " to " +
             std::to_string(x1) + "," + std::to_string(y1));
        if (x0 >= 0 && x1 >= 0) {
            Move(x0, y0);
            XTestFakeButtonEvent(display, 1, True, 0);
            for (int i = 1; i <= 8; ++i) {
                Move(x0 + (x1 - x0) * i / 8, y0 + (y1 - y0) * i / 8);
                XFlush(display);
                usleep(5000);
            }
            XTestFakeButtonEvent(display, 1, False, 0);
            XFlush(display);
        }
        copies = pastes = popup;
    } else if (kind < 79) { // a resize, as a window manager would make it
        const bool back = Chance(rng, 30);
        const int w = back ? program.width : 60 + static_cast<int>(Roll(rng, 900));
        const int h = back ? program.height : 40 + static_cast<int>(Roll(rng, 700));
        Note("resizes the window to " + std::to_string(w) + "x" + std::to_string(h));
        XResizeWindow(display, program.main, static_cast<unsigned>(w), static_cast<unsigned>(h));
        XFlush(display);
    } else { // a paste of a random text into a box
        const bool selectAll = Chance(rng, 50);
        const bool shiftInsert = Chance(rng, 20);
        const auto index = Roll(rng, 5);
        const bool clickFirst = Chance(rng, 60);
        const std::string offered = Offer(rng, clipboardAtom, clipboardOwner, true);
        Note(std::string("pastes ") + offered + (clickFirst ? " into " : " after ") +
             (clickFirst ? expected::Controls[index].name : "whatever has the focus") +
             (selectAll ? ", all selected first" : "") + (shiftInsert ? ", by Shift+Insert" : ""));
        if (clickFirst) {
            const auto [x, y] = ControlCentre(index);
            Click(x, y);
        }
        if (selectAll) {
            Key(XK_a, ControlMask);
        }
        Key(shiftInsert ? XK_Insert : XK_v, shiftInsert ? ShiftMask : ControlMask);
        pastes = true;
    }
    if (pastes) {
        hold.Insert(hold.clipboard);
    }
    hold.Insert(inserts);
    if (copies) {
        hold.ProgramCopies();
    }
}

// A message or menu that stays open long is dismissed, as a user would do.
void Tidy(int& openFor) {
    const auto shown = Windows();
    const auto over = std::find_if(shown.begin(), shown.end(),
                                   [](const Shown& s) { return s.popup || s.message; });
    if (over == shown.end()) {
        openFor = 0;
        return;
    }
    if (++openFor < 8) {
        return;
    }
    Note("(dismisses what stayed open with Escape)");
    XSetInputFocus(display, over->message ? over->window : program.main, RevertToPointerRoot,
                   CurrentTime);
    Key(XK_Escape);
    openFor = 0;
}

// Clicks Clear with nothing over the window, and checks the memory after it.
void ClearAndCheck() {
    int openFor = 8;
    for (int i = 0; i < 10; ++i) {
        Tidy(openFor);
        Settle();
        openFor = 8;
        if (!Running()) {
            return;
        }
    }
    const auto [x, y] = ControlCentre(6);
    Note("(clicks Clear to check the memory)");
    Click(x, y);
    hold.Clear();
    Settle(options.buttonSeconds);
    if (Running()) {
        CheckAfterClear();
    }
}

std::uint64_t Number(const char* text) {
    return std::strtoull(text, nullptr, 10);
}

} // namespace

int main(int argc, char** argv) {
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : "0";
        if (arg == "--seed") {
            options.seed = Number(value), ++i;
        } else if (arg == "--seconds") {
            options.seconds = std::strtod(value, nullptr), ++i;
        } else if (arg == "--steps") {
            options.steps = Number(value), ++i;
        } else if (arg == "--answer-seconds") {
            options.answerSeconds = std::strtod(value, nullptr), ++i;
        } else if (arg == "--button-seconds") {
            options.buttonSeconds = std::strtod(value, nullptr), ++i;
        } else if (arg == "--most-paste") {
            options.mostPaste = Number(value), ++i;
        } else if (arg == "--memory-slack") {
            options.memorySlackMiB = static_cast<long>(Number(value)), ++i;
        } else if (arg == "--keep-owners") {
            options.keepOwners = true;
        } else if (arg == "--window-manager") {
            options.framed = true;
        } else if (arg == "--verbose") {
            options.verbose = true;
        } else {
            std::fprintf(stderr, "monkey: unknown option %s\n", arg.c_str());
            return 2;
        }
    }
    for (; i < argc; ++i) {
        options.program.emplace_back(argv[i]);
    }
    if (const char* seed = std::getenv("HEADWRIGHT_MONKEY_SEED"); seed && *seed) {
        options.seed = Number(seed);
    }
    if (const char* seconds = std::getenv("HEADWRIGHT_MONKEY_SECONDS"); seconds && *seconds) {
        options.seconds = std::strtod(seconds, nullptr);
    }
    if (const char* steps = std::getenv("HEADWRIGHT_MONKEY_STEPS"); steps && *steps) {
        options.steps = Number(steps);
    }
    if (options.program.empty()) {
        std::fprintf(stderr, "usage: monkey [--seed S] [--seconds T] [--steps N] PROGRAM...\n");
        return 2;
    }

    display = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (display == nullptr || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "monkey: needs an X display with XTest in DISPLAY\n");
        return 2;
    }
    fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
    XSetErrorHandler(IgnoreErrors);
    root = DefaultRootWindow(display);
    // The answers to pings come back to the root window.
    XSelectInput(display, root, StructureNotifyMask);
    wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
    wmDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    netWmPing = XInternAtom(display, "_NET_WM_PING", False);
    netWmPid = XInternAtom(display, "_NET_WM_PID", False);
    clipboardAtom = XInternAtom(display, "CLIPBOARD", False);
    targetsAtom = XInternAtom(display, "TARGETS", False);
    utf8Atom = XInternAtom(display, "UTF8_STRING", False);
    textAtom = XInternAtom(display, "TEXT", False);
    plainUtf8Atom = XInternAtom(display, "text/plain;charset=utf-8", False);
    plainAtom = XInternAtom(display, "text/plain", False);

    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/headwright-monkey-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("monkey: mkdtemp");
        return 2;
    }
    tempDir = pattern;
    std::signal(SIGPIPE, SIG_IGN);

    const std::string length = monkey::RunLength(options.steps, options.seconds);
    std::printf("monkey: seed %llu, for %s, answers within %.0f s, pastes up to %zu bytes\n",
                static_cast<unsigned long long>(options.seed), length.c_str(),
                options.answerSeconds, options.mostPaste);
    std::fflush(stdout);

    Rng rng(options.seed);
    const auto start = Clock::now();
    int restarts = 0, openFor = 0;
    Start();
    ClearAndCheck();
    program.baseRss = std::max(program.baseRss, Rss(program.pid));
    bool capped = false; // stopped by the time before the steps were done
    for (stepNumber = 1;; ++stepNumber) {
        if (options.steps != 0 && stepNumber > options.steps) {
            break;
        }
        if (options.seconds > 0 && Since(start) >= options.seconds) {
            capped = options.steps != 0;
            break;
        }
        if (!Running()) {
            Note("(the program ended as a user can end it; starting it again)");
            ++restarts;
            hold = Holdings{};
            Start();
        }
        Step(rng);
        Settle();
        if (!Running()) {
            continue;
        }
        CheckMemory("after the step");
        Tidy(openFor);
        // Now and then, and whenever the boxes may hold much, Clear.
        if (stepNumber % 60 == 0 || hold.Total() > (std::size_t{24} << 20)) {
            ClearAndCheck();
        }
    }
    --stepNumber;
    if (Running()) {
        ClearAndCheck();
        if (!Close()) {
            Fail("the program did not end when its window was closed");
        }
    }
    std::printf("monkey: passed: %llu steps of seed %llu in %.0f s, %d restarts after Exit, "
                "resident memory %ld MiB at start and %ld MiB at most, biggest paste %zu bytes\n",
                static_cast<unsigned long long>(stepNumber),
                static_cast<unsigned long long>(options.seed), Since(start), restarts,
                program.baseRss >> 20, program.peakRss >> 20, biggestOfRun);
    if (capped) {
        std::printf("monkey: stopped by the time limit of %.0f s before step %llu of %llu\n",
                    options.seconds, static_cast<unsigned long long>(stepNumber) + 1,
                    static_cast<unsigned long long>(options.steps));
    }
    Cleanup();
    return 0;
}
