// A seeded monkey for the Windows program, run under Wine: starts the real
// headwright.exe and drives it only from outside, with synthesized input
// (random keys, clicks on the window, its menus and messages, drags), window
// resizes and pastes of random texts from nothing to a few MiB put on the
// clipboard, and an emptied clipboard now and then.
//
// It fails when the program dies or ends with an error, when its window does
// not answer a message within a bound, and when its memory grows out of
// proportion to what its boxes can hold. Clicks land only inside the
// program's own windows. Every run prints its seed; a failure prints the step
// and how to replay the run exactly up to it.
//
//   monkey HEADWRIGHT.EXE [--seed S] [--seconds T] [--steps N]
//          [--answer-seconds A] [--most-paste UNITS] [--memory-slack MIB] [--verbose]
//   monkey HEADWRIGHT.EXE --paste U+0680,U+006C,U+05B8
//          pastes that one text into each single-line box and the output box
//          and says whether the program lived through it
//
// A run is as long as --steps, or as --seconds without it. With both, the
// steps bound the run, so that it takes the same steps on every machine, and
// the seconds are only a safety net: a run that reaches them stops there and
// says so. HEADWRIGHT_MONKEY_SEED, HEADWRIGHT_MONKEY_SECONDS and
// HEADWRIGHT_MONKEY_STEPS take the place of --seed, --seconds and --steps
// when set (HEADWRIGHT_MONKEY_STEPS=0 for a run bounded by time alone).
//
// Its random texts hold no combining marks and no letters of the scripts whose
// fonts position marks (Arabic, Hebrew, Greek): Wine 8's own text shaping dies
// on some marks after some letters, and in its mark-to-mark positioning
// (GPOS_apply_MarkToMark) on plain letters under some fonts, which is why
// with-wine.sh gives Wine a font set of its own (see the notes on Wine in
// CONTRIBUTING.md); that is Wine's fault, not the program's.
#include "expected.h"
#include "monkey/random_text.h"
#include "monkey/run_length.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <psapi.h>
#include <string>
#include <vector>

namespace {

using namespace headwright;
using monkey::Chance;
using monkey::Rng;
using monkey::Roll;

struct Options {
    unsigned long long seed = 1;
    double seconds = 0;           // 0: 60 s without --steps, no time limit with them
    unsigned long long steps = 0; // 0: no limit but the time
    double answerSeconds = 20;
    std::size_t mostPaste = 2 * 1024 * 1024;
    long long memorySlackMiB = 64;
    bool verbose = false;
    std::u16string paste; // --paste: one text, then stop
};

Options options;
std::wstring exePath;
std::deque<std::string> recent;
unsigned long long stepNumber = 0;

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

struct Program {
    PROCESS_INFORMATION process{};
    HWND form = nullptr;
    RECT startRect{};
    long long baseMemory = 0, peakMemory = 0;
};

Program program;

[[noreturn]] void Fail(const std::string& why);

void Pump(DWORD ms) {
    const DWORD until = GetTickCount() + ms;
    do {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
        Sleep(5);
    } while (static_cast<LONG>(GetTickCount() - until) < 0);
}

long long Memory() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (!GetProcessMemoryInfo(program.process.hProcess, &counters, sizeof(counters))) {
        return 0;
    }
    return static_cast<long long>(counters.WorkingSetSize);
}

// Whether the program still runs; a crash or a failed end fails the run.
bool Running() {
    if (!program.process.hProcess) {
        return false;
    }
    if (WaitForSingleObject(program.process.hProcess, 0) == WAIT_TIMEOUT) {
        return true;
    }
    DWORD code = 0;
    GetExitCodeProcess(program.process.hProcess, &code);
    CloseHandle(program.process.hProcess);
    CloseHandle(program.process.hThread);
    program.process = {};
    if (code != 0) {
        char text[64];
        std::snprintf(text, sizeof(text), "the program ended with code 0x%08lx", code);
        Fail(text);
    }
    return false;
}

// The program's windows on screen: the main one, its messages and menus.
std::vector<HWND> Windows() {
    struct Search {
        DWORD pid;
        std::vector<HWND> found;
    } search{program.process.dwProcessId, {}};
    EnumWindows(
        [](HWND hwnd, LPARAM data) {
            auto* s = reinterpret_cast<Search*>(data);
            DWORD pid = 0;
            GetWindowThreadProcessId(hwnd, &pid);
            if (pid == s->pid && IsWindowVisible(hwnd)) {
                s->found.push_back(hwnd);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Waits until the window has handled everything sent so far: two messages,
// each answered within the bound.
void Settle() {
    // Sent messages overtake input in the program's queue, so input sent just
    // before may not have been taken yet: give it a moment first, and after
    // the answers wait until the program's windows stop coming and going.
    Pump(60);
    for (int i = 0; i < 2; ++i) {
        DWORD_PTR result = 0;
        const UINT ms = static_cast<UINT>(options.answerSeconds * 1000);
        const DWORD start = GetTickCount();
        if (!SendMessageTimeoutW(program.form, WM_NULL, 0, 0, SMTO_NORMAL, ms, &result)) {
            if (!IsWindow(program.form)) {
                // Closed, by Exit or its frame: the program must end soon.
                WaitForSingleObject(program.process.hProcess, ms);
                if (Running()) {
                    Fail("the window closed but the program did not end");
                }
                return;
            }
            if (!Running()) {
                return;
            }
            Fail("the window did not answer within " +
                 std::to_string(static_cast<int>(options.answerSeconds)) + " s");
        }
        const DWORD took = GetTickCount() - start;
        if (took > ms / 4) {
            std::printf("monkey: step %llu: the window took %.1f s to answer\n", stepNumber,
                        took / 1000.0);
            std::fflush(stdout);
        }
    }
    auto before = Windows();
    for (int i = 0; i < 20; ++i) {
        Pump(50);
        const auto now = Windows();
        if (now == before) {
            break;
        }
        before = now;
    }
}

// Starts the program. A restart comes only once the old process has ended
// (Running), but a busy Wine may still refuse a start right then: a failed
// start is tried again for up to 60 s.
void Start() {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    DWORD error = 0;
    for (const DWORD until = GetTickCount() + 60000;;) {
        std::wstring command = L"\"" + exePath + L"\"";
        if (CreateProcessW(exePath.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                           nullptr, &startup, &program.process)) {
            break;
        }
        error = GetLastError();
        if (static_cast<LONG>(GetTickCount() - until) >= 0) {
            Fail("could not start the program (error " + std::to_string(error) + ")");
        }
        std::printf("monkey: step %llu: could not start the program (error %lu), trying again\n",
                    stepNumber, error);
        std::fflush(stdout);
        Pump(1000);
    }
    WaitForInputIdle(program.process.hProcess, 30000);
    program.form = nullptr;
    const DWORD until = GetTickCount() + 30000;
    while (!program.form && static_cast<LONG>(GetTickCount() - until) < 0 && Running()) {
        for (HWND hwnd : Windows()) {
            if (!GetWindow(hwnd, GW_OWNER) && GetMenu(hwnd)) {
                program.form = hwnd;
            }
        }
        Pump(20);
    }
    if (!program.form) {
        Fail("the program showed no window");
    }
    GetWindowRect(program.form, &program.startRect);
    SetForegroundWindow(program.form);
    Settle();
    program.baseMemory = Memory();
}

void Close() {
    for (int round = 0; round < 20 && Running(); ++round) {
        bool over = false;
        for (HWND hwnd : Windows()) {
            if (hwnd != program.form) {
                over = true;
                PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
                PostMessageW(hwnd, WM_CLOSE, 0, 0);
            }
        }
        Settle();
        if (!over) {
            break;
        }
    }
    if (Running()) {
        PostMessageW(program.form, WM_CLOSE, 0, 0);
        WaitForSingleObject(program.process.hProcess, 30000);
        if (Running()) {
            Fail("the program did not end when its window was closed");
        }
    }
}

void Kill() {
    if (program.process.hProcess) {
        TerminateProcess(program.process.hProcess, 0);
        WaitForSingleObject(program.process.hProcess, 10000);
        CloseHandle(program.process.hProcess);
        CloseHandle(program.process.hThread);
        program.process = {};
    }
}

[[noreturn]] void Fail(const std::string& why) {
    std::printf("\nmonkey: FAILED at step %llu of seed %llu: %s\n", stepNumber, options.seed,
                why.c_str());
    std::printf("monkey: the last steps:\n");
    for (const auto& line : recent) {
        std::printf("    %s\n", line.c_str());
    }
    std::printf("monkey: replay with: HEADWRIGHT_MONKEY_SEED=%llu HEADWRIGHT_MONKEY_STEPS=%llu "
                "ctest --preset windows -R monkey (or --seed %llu --steps %llu)\n",
                options.seed, stepNumber, options.seed, stepNumber);
    std::fflush(stdout);
    Kill();
    std::exit(1);
}

// ---------------------------------------------------------------------------
// Input.

void Send(std::vector<INPUT>& inputs) {
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    inputs.clear();
}

void AddKey(std::vector<INPUT>& inputs, WORD key, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    inputs.push_back(in);
}

enum Modifier : unsigned { Shift = 1, Control = 2, Alt = 4 };

void Key(WORD key, unsigned modifiers = 0) {
    std::vector<INPUT> inputs;
    const std::pair<unsigned, WORD> mods[] = {
        {Shift, VK_SHIFT}, {Control, VK_CONTROL}, {Alt, VK_MENU}};
    for (const auto& [mask, vk] : mods) {
        if (modifiers & mask) {
            AddKey(inputs, vk, false);
        }
    }
    AddKey(inputs, key, false);
    AddKey(inputs, key, true);
    for (const auto& [mask, vk] : mods) {
        if (modifiers & mask) {
            AddKey(inputs, vk, true);
        }
    }
    Send(inputs);
}

void Type(char16_t c) {
    std::vector<INPUT> inputs(2);
    for (int i = 0; i < 2; ++i) {
        inputs[i].type = INPUT_KEYBOARD;
        inputs[i].ki.wScan = c;
        inputs[i].ki.dwFlags = KEYEVENTF_UNICODE | (i ? KEYEVENTF_KEYUP : 0);
    }
    Send(inputs);
}

void Button(DWORD flags) {
    std::vector<INPUT> inputs(1);
    inputs[0].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = flags;
    Send(inputs);
}

void Click(POINT at, int button, int times) {
    SetCursorPos(at.x, at.y);
    const DWORD down = button == 1   ? MOUSEEVENTF_LEFTDOWN
                       : button == 3 ? MOUSEEVENTF_RIGHTDOWN
                                     : MOUSEEVENTF_MIDDLEDOWN;
    const DWORD up = button == 1   ? MOUSEEVENTF_LEFTUP
                     : button == 3 ? MOUSEEVENTF_RIGHTUP
                                   : MOUSEEVENTF_MIDDLEUP;
    for (int i = 0; i < times; ++i) {
        Button(down);
        Button(up);
    }
}

struct Spot {
    unsigned which;
    double fx, fy;
};

Spot RandomSpot(Rng& rng) {
    return {static_cast<unsigned>(Roll(rng, 100)), static_cast<double>(Roll(rng, 10000)) / 1e4,
            static_cast<double>(Roll(rng, 10000)) / 1e4};
}

// Where a spot lands now; clicks stay inside the program's own windows.
POINT Place(const Spot& spot) {
    std::vector<HWND> over;
    for (HWND hwnd : Windows()) {
        if (hwnd != program.form) {
            over.push_back(hwnd);
        }
    }
    HWND target = program.form;
    if (!over.empty() && spot.which < 75) {
        target = over[spot.which % over.size()];
    }
    RECT r;
    GetWindowRect(target, &r);
    const int w = std::max(1L, r.right - r.left), h = std::max(1L, r.bottom - r.top);
    return {r.left + std::min(w - 1, static_cast<int>(spot.fx * w)),
            r.top + std::min(h - 1, static_cast<int>(spot.fy * h))};
}

POINT ControlCentre(std::size_t index) {
    const auto& c = expected::Controls[index];
    const int dpi = static_cast<int>(GetDpiForWindow(program.form));
    POINT at{MulDiv(c.left + c.width / 2, dpi, 96), MulDiv(c.top + c.height / 2, dpi, 96)};
    ClientToScreen(program.form, &at);
    return at;
}

// ---------------------------------------------------------------------------
// The clipboard, and what the boxes can hold (as in the Linux monkey: upper
// bounds in characters for the four single-line boxes together, the output
// box, and what a paste can bring).

void PutOnClipboard(const std::u16string* text) {
    for (int i = 0; i < 500 && !OpenClipboard(nullptr); ++i) {
        Sleep(10);
    }
    EmptyClipboard();
    if (text) {
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text->size() + 1) * sizeof(char16_t));
        auto* data = static_cast<char16_t*>(GlobalLock(memory));
        text->copy(data, text->size());
        data[text->size()] = u'\0';
        GlobalUnlock(memory);
        SetClipboardData(CF_UNICODETEXT, memory);
    }
    CloseClipboard();
}

struct Holdings {
    std::size_t inputs = 60, output = 40, clipboard = 0, biggestPaste = 0;
    std::size_t Total() const { return inputs + output; }
    void Insert(std::size_t n) {
        inputs += n;
        output += n;
    }
    void ProgramCopies() { clipboard = std::max(inputs, output); }
    void Clear() { inputs = 4, output = 1; }
};

Holdings hold;
std::size_t biggestOfRun = 0; // the biggest paste over all restarts

// The most a paste hands the output box: Wine 8 takes time that grows with
// the square of a line pasted there, even unwrapped (the figures for bigger
// pastes are in the notes on Wine in CONTRIBUTING.md); pastes of this size
// were answered within a quarter of the 180 s bound (none was reported
// slow) over 14 seeds, 4 of them on 2 busy cores. The single-line boxes take
// pastes up to --most-paste.
constexpr std::size_t MostIntoOutputBox = 128 * 1024;

// Whether the program's focus is in its output box, the only multi-line one.
bool OutputBoxFocused() {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(program.process.dwThreadId, &info) || !info.hwndFocus) {
        return false;
    }
    return (GetWindowLongW(info.hwndFocus, GWL_STYLE) & ES_MULTILINE) != 0;
}

// With the focus in the output box, a clipboard holding more than it is
// handed (a paste offered to a single-line box, a copy) is cut down to that,
// so that a paste key, or Paste on a menu, brings no more.
void KeepClipboardWithinOutputBox() {
    if (!OutputBoxFocused() || !OpenClipboard(nullptr)) {
        return;
    }
    std::u16string text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* held = static_cast<const char16_t*>(GlobalLock(data))) {
            const std::size_t room = GlobalSize(data) / sizeof(char16_t);
            text.assign(held, std::find(held, held + room, u'\0'));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    if (text.size() > MostIntoOutputBox) {
        text.resize(MostIntoOutputBox);
        Note("(cuts the clipboard to " + std::to_string(text.size()) +
             " units, the focus being in the output box)");
        PutOnClipboard(&text);
        hold.clipboard = std::min(hold.clipboard, text.size());
    }
}

// Texts are counted in UTF-16 units here. The edit controls keep two bytes
// a unit and a little for each line, so the room is smaller than on Linux.
void CheckMemory(const char* when, bool afterClear) {
    const long long memory = Memory();
    program.peakMemory = std::max(program.peakMemory, memory);
    const long long bound = program.baseMemory + options.memorySlackMiB * 1024 * 1024 +
                            static_cast<long long>(hold.biggestPaste) * 8 +
                            (afterClear ? 0 : static_cast<long long>(hold.Total()) * 320);
    if (memory > bound) {
        Fail("memory " + std::to_string(memory >> 20) + " MiB " + when + ", over the bound of " +
             std::to_string(bound >> 20) + " MiB for at most " + std::to_string(hold.Total()) +
             " characters in the boxes (" + std::to_string(program.baseMemory >> 20) +
             " MiB at start)");
    }
}

// ---------------------------------------------------------------------------
// The steps.

struct Special {
    WORD key;
    unsigned modifiers;
    const char* name;
    bool copies, pastes;
};
const Special Specials[] = {
    {VK_TAB, 0, "Tab", false, false},
    {VK_TAB, Shift, "Shift+Tab", false, false},
    {VK_RETURN, 0, "Enter", false, false},
    {VK_RETURN, Control, "Ctrl+Enter", false, false},
    {VK_ESCAPE, 0, "Escape", false, false},
    {VK_F10, 0, "F10", false, false},
    {VK_MENU, 0, "Alt", false, false},
    {'F', Alt, "Alt+F", false, false},
    {'T', Alt, "Alt+T", false, false},
    {VK_F4, Alt, "Alt+F4", false, false},
    {VK_SPACE, Alt, "Alt+Space", false, false},
    {VK_LEFT, 0, "Left", false, false},
    {VK_RIGHT, 0, "Right", false, false},
    {VK_UP, 0, "Up", false, false},
    {VK_DOWN, 0, "Down", false, false},
    {VK_LEFT, Shift, "Shift+Left", false, false},
    {VK_RIGHT, Shift | Control, "Ctrl+Shift+Right", false, false},
    {VK_HOME, 0, "Home", false, false},
    {VK_END, 0, "End", false, false},
    {VK_HOME, Shift, "Shift+Home", false, false},
    {VK_END, Shift, "Shift+End", false, false},
    {VK_PRIOR, 0, "Page Up", false, false},
    {VK_NEXT, Shift, "Shift+Page Down", false, false},
    {VK_DELETE, 0, "Delete", false, false},
    {VK_BACK, 0, "Backspace", false, false},
    {VK_BACK, Control, "Ctrl+Backspace", false, false},
    {'A', Control, "Ctrl+A", false, false},
    {'C', Control, "Ctrl+C", true, false},
    {'X', Control, "Ctrl+X", true, false},
    {'V', Control, "Ctrl+V", false, true},
    {'Z', Control, "Ctrl+Z", false, true},
    {'Y', Control, "Ctrl+Y", false, true},
    {VK_INSERT, Shift, "Shift+Insert", false, true},
    {VK_INSERT, Control, "Ctrl+Insert", true, false},
    {VK_DELETE, Shift, "Shift+Delete", true, false},
    {VK_APPS, 0, "Menu", false, false},
    {VK_F1, 0, "F1", false, false},
    {VK_SPACE, 0, "Space", false, false},
};

std::string Offer(Rng& rng, std::size_t& offered, std::size_t most) {
    monkey::TextRules rules;
    rules.marks = false; // see the notes on Wine at the top
    rules.markPositionedScripts = false;
    const auto text =
        monkey::Utf16(monkey::RandomText(rng, monkey::RandomLength(rng, most), rules));
    const bool empty = Chance(rng, 12);
    PutOnClipboard(empty ? nullptr : &text);
    hold.clipboard = offered = empty ? 0 : text.size();
    hold.biggestPaste = std::max(hold.biggestPaste, text.size());
    biggestOfRun = std::max(biggestOfRun, text.size());
    return empty ? std::string("an emptied clipboard") : std::to_string(text.size()) + " units";
}

void Step(Rng& rng) {
    const auto kind = Roll(rng, 100);
    bool copies = false, pastes = false;
    std::size_t inserts = 0;
    const bool over = Windows().size() > 1; // a menu or message is open
    KeepClipboardWithinOutputBox();
    if (kind < 22) {
        const Special& s = Specials[Roll(rng, std::size(Specials))];
        Note(s.name);
        Key(s.key, s.modifiers);
        copies = s.copies;
        pastes = s.pastes;
    } else if (kind < 34) {
        static constexpr std::u16string_view Printable = u"abeqzAZ09 \"&<>,';/\\=";
        const auto count = 1 + Roll(rng, 12);
        std::u16string keys;
        for (unsigned long long i = 0; i < count; ++i) {
            keys += Printable[Roll(rng, Printable.size())];
        }
        Note("types \"" + std::string(keys.begin(), keys.end()) + "\"");
        for (const char16_t c : keys) {
            Type(c);
            Settle(); // each keystroke is answered within the bound
        }
        inserts = count;
    } else if (kind < 52) {
        const Spot spot = RandomSpot(rng);
        const auto roll = Roll(rng, 10);
        const int button = roll < 7 ? 1 : (roll < 9 ? 3 : 2);
        const int times = Chance(rng, 15) ? 2 : 1;
        const POINT at = Place(spot);
        Note("clicks button " + std::to_string(button) + (times == 2 ? " twice" : "") + " at " +
             std::to_string(at.x) + "," + std::to_string(at.y));
        Click(at, button, times);
        copies = pastes = over;
    } else if (kind < 65) {
        // Tags more often than the others, so that composing gets its share.
        const auto roll = Roll(rng, 12);
        const std::size_t index = roll < 5 ? roll : (roll < 10 ? 5 : 6);
        Note(std::string("clicks ") + expected::Controls[index].name);
        Click(ControlCentre(index), 1, 1);
        if (index == 5) {
            hold.output = hold.inputs * 6 + 300;
        } else if (index == 6) {
            hold.Clear();
        }
    } else if (kind < 68) {
        const int x = static_cast<int>(Roll(rng, 100));
        POINT origin{0, 0};
        ClientToScreen(program.form, &origin);
        TITLEBARINFO title{};
        title.cbSize = sizeof(title);
        Note("clicks the menu bar at " + std::to_string(x));
        Click({origin.x + x, origin.y - GetSystemMetrics(SM_CYMENU) / 2}, 1, 1);
    } else if (kind < 74) {
        const POINT from = Place(RandomSpot(rng)), to = Place(RandomSpot(rng));
        Note("drags from " + std::to_string(from.x) + "," + std::to_string(from.y) + " to " +
             std::to_string(to.x) + "," + std::to_string(to.y));
        SetCursorPos(from.x, from.y);
        Button(MOUSEEVENTF_LEFTDOWN);
        for (int i = 1; i <= 8; ++i) {
            SetCursorPos(from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8);
            Sleep(5);
        }
        Button(MOUSEEVENTF_LEFTUP);
        copies = pastes = over;
    } else if (kind < 79) {
        const bool back = Chance(rng, 30);
        const RECT& r = program.startRect;
        const int w = back ? r.right - r.left : 60 + static_cast<int>(Roll(rng, 900));
        const int h = back ? r.bottom - r.top : 40 + static_cast<int>(Roll(rng, 700));
        Note("resizes the window to " + std::to_string(w) + "x" + std::to_string(h));
        SetWindowPos(program.form, nullptr, 0, 0, w, h,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
    } else {
        const bool selectAll = Chance(rng, 50);
        const bool shiftInsert = Chance(rng, 20);
        const auto index = Roll(rng, 5);
        const bool clickFirst = Chance(rng, 60);
        std::size_t offered = 0;
        const bool intoOutputBox = clickFirst
                                       ? expected::Controls[index].kind == expected::Kind::MultiLine
                                       : OutputBoxFocused();
        const std::string what = Offer(
            rng, offered,
            intoOutputBox ? std::min(options.mostPaste, MostIntoOutputBox) : options.mostPaste);
        Note("pastes " + what + (clickFirst ? " into " : " after ") +
             (clickFirst ? expected::Controls[index].name : "whatever has the focus") +
             (selectAll ? ", all selected first" : "") + (shiftInsert ? ", by Shift+Insert" : ""));
        if (clickFirst) {
            Click(ControlCentre(index), 1, 1);
        }
        if (selectAll) {
            Key('A', Control);
        }
        Key(shiftInsert ? VK_INSERT : 'V', shiftInsert ? Shift : Control);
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
void Tidy(int& openFor, bool now) {
    std::vector<HWND> over;
    for (HWND hwnd : Windows()) {
        if (hwnd != program.form) {
            over.push_back(hwnd);
        }
    }
    if (over.empty()) {
        openFor = 0;
        return;
    }
    if (++openFor < 8 && !now) {
        return;
    }
    Note("(dismisses what stayed open with Escape)");
    SetForegroundWindow(over.front());
    Key(VK_ESCAPE);
    openFor = 0;
}

void ClearAndCheck() {
    int openFor = 0;
    for (int i = 0; i < 10 && Running(); ++i) {
        Tidy(openFor, true);
        Settle();
    }
    if (!Running()) {
        return;
    }
    Note("(clicks Clear to check the memory)");
    SetForegroundWindow(program.form);
    Click(ControlCentre(6), 1, 1);
    hold.Clear();
    Settle();
    if (Running()) {
        CheckMemory("after Clear", true);
    }
}

// --paste: one given text into every box, through the clipboard.
int PasteOnce() {
    Start();
    for (std::size_t index = 0; index < 5; ++index) {
        Note(std::string("pastes the given text into ") + expected::Controls[index].name);
        PutOnClipboard(&options.paste);
        Click(ControlCentre(index), 1, 1);
        Key('V', Control);
        Pump(1000);
        Settle();
        if (!Running()) {
            Fail("the program ended");
        }
    }
    std::printf("monkey: the program lived through the given text in all five boxes\n");
    Close();
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: monkey HEADWRIGHT.EXE [--seed S] [--seconds T] ...\n");
        return 2;
    }
    exePath = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::wstring arg = argv[i];
        const wchar_t* value = i + 1 < argc ? argv[i + 1] : L"0";
        if (arg == L"--verbose") {
            options.verbose = true;
            continue;
        }
        ++i;
        if (arg == L"--seed") {
            options.seed = std::wcstoull(value, nullptr, 10);
        } else if (arg == L"--seconds") {
            options.seconds = std::wcstod(value, nullptr);
        } else if (arg == L"--steps") {
            options.steps = std::wcstoull(value, nullptr, 10);
        } else if (arg == L"--answer-seconds") {
            options.answerSeconds = std::wcstod(value, nullptr);
        } else if (arg == L"--most-paste") {
            options.mostPaste = std::wcstoull(value, nullptr, 10);
        } else if (arg == L"--memory-slack") {
            options.memorySlackMiB = static_cast<long long>(std::wcstoull(value, nullptr, 10));
        } else if (arg == L"--paste") {
            // U+XXXX,U+YYYY,...
            for (const wchar_t* p = value; *p;) {
                if (p[0] == L'U' && p[1] == L'+') {
                    p += 2;
                }
                wchar_t* end = nullptr;
                const auto c = static_cast<char32_t>(std::wcstoul(p, &end, 16));
                options.paste += monkey::Utf16({c});
                p = *end == L',' ? end + 1 : end;
                if (end == p && *p) {
                    break;
                }
            }
        } else {
            std::fprintf(stderr, "monkey: unknown option %ls\n", arg.c_str());
            return 2;
        }
    }
    for (const auto& [name, target] :
         {std::pair{"HEADWRIGHT_MONKEY_SEED", 0}, std::pair{"HEADWRIGHT_MONKEY_SECONDS", 1},
          std::pair{"HEADWRIGHT_MONKEY_STEPS", 2}}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            if (target == 0) {
                options.seed = std::strtoull(value, nullptr, 10);
            } else if (target == 1) {
                options.seconds = std::strtod(value, nullptr);
            } else {
                options.steps = std::strtoull(value, nullptr, 10);
            }
        }
    }
    // Under Wine, a crash prints its backtrace and ends the program, rather
    // than waiting behind a dialog; this touches only the test's own prefix.
    const DWORD no = 0;
    RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Wine\\WineDbg", L"ShowCrashDialog", REG_DWORD,
                    &no, sizeof(no));
    if (!options.paste.empty()) {
        return PasteOnce();
    }

    const std::string length = monkey::RunLength(options.steps, options.seconds);
    std::printf("monkey: seed %llu, for %s, answers within %.0f s, pastes up to %zu units\n",
                options.seed, length.c_str(), options.answerSeconds, options.mostPaste);
    std::fflush(stdout);
    Rng rng(options.seed);
    const DWORD start = GetTickCount();
    auto elapsed = [&] { return (GetTickCount() - start) / 1000.0; };
    int restarts = 0, openFor = 0;
    Start();
    ClearAndCheck();
    program.baseMemory = std::max(program.baseMemory, Memory());
    bool capped = false; // stopped by the time before the steps were done
    for (stepNumber = 1;; ++stepNumber) {
        if (options.steps != 0 && stepNumber > options.steps) {
            break;
        }
        if (options.seconds > 0 && elapsed() >= options.seconds) {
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
        CheckMemory("after the step", false);
        if (options.verbose) {
            std::printf("  memory %lld MiB\n", Memory() >> 20);
        }
        Tidy(openFor, false);
        if (stepNumber % 60 == 0 || hold.Total() > 16 * 1024 * 1024) {
            ClearAndCheck();
        }
    }
    --stepNumber;
    if (Running()) {
        ClearAndCheck();
        Close();
    }
    std::printf("monkey: passed: %llu steps of seed %llu in %.0f s, %d restarts after Exit, "
                "memory %lld MiB at start and %lld MiB at most, biggest paste %zu units\n",
                stepNumber, options.seed, elapsed(), restarts, program.baseMemory >> 20,
                program.peakMemory >> 20, biggestOfRun);
    if (capped) {
        std::printf("monkey: stopped by the time limit of %.0f s before step %llu of %llu\n",
                    options.seconds, stepNumber + 1, options.steps);
    }
    return 0;
}
