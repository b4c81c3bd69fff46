// The Windows program as a user and an automation tool meet it: starts the
// real headwright.exe and drives it only from outside, through window
// messages and synthesized input, checking its caption, frame, controls,
// tab order, focus, keys, commands, menus, messages, long input, text size,
// screen-reader names, descriptions and announcements, ending and version
// record. Stops at
// the first failed check, ending the program with it, and prints
// "N passed, N failed".
//   drive_test HEADWRIGHT.EXE DPI MENU_READER.DLL [ACCPROP_RECORDER.DLL UIA_RECORDER.DLL]
#include "expected.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initguid.h> // defines the accessibility GUIDs here, not from a library
#include <memory>
#include <oleacc.h>
#include <string>
#include <vector>
#include <wincodec.h>

namespace {

using namespace headwright;

int passed = 0, failed = 0;
std::wstring exePath, hookPath, recorderLog;
int dpi = 96;

// Thrown by a failed check: the run stops there, so that no later step waits
// out its time on a window left in a state it does not expect.
struct Failed {};

std::string Narrow(std::u16string_view text) {
    std::string out;
    for (char16_t c : text.substr(0, 120)) {
        out += c == u'\r'   ? std::string("\\r")
               : c == u'\n' ? std::string("\\n")
               : c < 128    ? std::string(1, static_cast<char>(c))
                            : std::string("?");
    }
    return text.size() > 120 ? out + "..." : out;
}

void Check(bool ok, const std::string& what) {
    if (ok) {
        ++passed;
    } else {
        ++failed;
        std::printf("FAIL: %s\n", what.c_str());
        std::fflush(stdout);
        throw Failed{};
    }
}

void CheckText(std::u16string_view got, std::u16string_view want, const std::string& what) {
    Check(got == want, what + ": got \"" + Narrow(got) + "\" (" + std::to_string(got.size()) +
                           "), want \"" + Narrow(want) + "\" (" + std::to_string(want.size()) +
                           ")");
}

// The program being driven, while it runs.
HANDLE running = nullptr;

// Runs messages for `ms` milliseconds, or until `done` holds, or until the
// program has ended, which no wait outlasts.
bool WaitFor(const std::function<bool()>& done, DWORD ms = 5000) {
    const DWORD until = GetTickCount() + ms;
    while (!done()) {
        if (static_cast<LONG>(GetTickCount() - until) >= 0 ||
            (running && WaitForSingleObject(running, 0) != WAIT_TIMEOUT)) {
            return false;
        }
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
        Sleep(10);
    }
    return true;
}

int Scaled(int pixels) {
    return MulDiv(pixels, dpi, 96);
}

std::u16string TextOf(HWND hwnd) {
    const auto length = SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0);
    std::u16string text(static_cast<std::size_t>(length), u'\0');
    const auto copied = SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(length + 1),
                                     reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

void SetText(HWND hwnd, std::u16string_view text) {
    const std::u16string copy(text);
    SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str()));
}

std::u16string ClassOf(HWND hwnd) {
    wchar_t name[128] = {};
    GetClassNameW(hwnd, name, 128);
    std::u16string out(reinterpret_cast<const char16_t*>(name));
    for (char16_t& c : out) {
        c = c < 128 ? static_cast<char16_t>(std::tolower(c)) : c;
    }
    return out;
}

// The program under test.
struct Program {
    PROCESS_INFORMATION process{};
    HWND form = nullptr;
    std::vector<HWND> controls; // visible children, in z-order (tab order)

    bool Start(const std::wstring& path = exePath) {
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        std::wstring command = L"\"" + path + L"\"";
        if (!CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, &startup, &process)) {
            return false;
        }
        running = process.hProcess;
        WaitForInputIdle(process.hProcess, 20000);
        WaitFor(
            [&] {
                EnumThreadWindows(
                    process.dwThreadId,
                    [](HWND hwnd, LPARAM self) {
                        if (IsWindowVisible(hwnd) && !GetWindow(hwnd, GW_OWNER)) {
                            *reinterpret_cast<HWND*>(self) = hwnd;
                            return FALSE;
                        }
                        return TRUE;
                    },
                    reinterpret_cast<LPARAM>(&form));
                return form != nullptr;
            },
            20000);
        if (!form) {
            return false;
        }
        FindControls();
        SetForegroundWindow(form);
        return controls.size() == expected::Controls.size();
    }
    void FindControls() {
        controls.clear();
        for (HWND child = GetWindow(form, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (IsWindowVisible(child)) {
                controls.push_back(child);
            }
        }
    }
    HWND Control(const char* name) {
        FindControls(); // the output box may have been replaced
        for (std::size_t i = 0; i < expected::Controls.size() && i < controls.size(); ++i) {
            if (std::string(expected::Controls[i].name) == name) {
                return controls[i];
            }
        }
        return nullptr;
    }
    HWND Focus() {
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        GetGUIThreadInfo(process.dwThreadId, &info);
        return info.hwndFocus;
    }
    bool Running() { return WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT; }
    void Kill() {
        running = nullptr;
        if (process.hProcess) {
            if (Running()) {
                TerminateProcess(process.hProcess, 1);
            }
            WaitForSingleObject(process.hProcess, 5000);
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
            process = {};
        }
    }
    ~Program() { Kill(); }
};

void Key(WORD key, bool shift = false, bool control = false) {
    std::vector<INPUT> inputs;
    auto add = [&](WORD k, bool up) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = k;
        in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(in);
    };
    if (shift) {
        add(VK_SHIFT, false);
    }
    if (control) {
        add(VK_CONTROL, false);
    }
    add(key, false);
    add(key, true);
    if (control) {
        add(VK_CONTROL, true);
    }
    if (shift) {
        add(VK_SHIFT, true);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    Sleep(50);
}

void Type(std::u16string_view text) {
    for (char16_t c : text) {
        INPUT in[2]{};
        for (int i = 0; i < 2; ++i) {
            in[i].type = INPUT_KEYBOARD;
            in[i].ki.wScan = c;
            in[i].ki.dwFlags = KEYEVENTF_UNICODE | (i ? KEYEVENTF_KEYUP : 0);
        }
        SendInput(2, in, sizeof(INPUT));
    }
    Sleep(100);
}

// A click, never taken with the one before as a double click (on which an
// edit does not take the focus).
void Click(HWND hwnd) {
    static POINT last{-1, -1};
    static DWORD lastTime = 0;
    RECT r;
    GetWindowRect(hwnd, &r);
    const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    const DWORD since = GetTickCount() - lastTime;
    if (at.x == last.x && at.y == last.y && since <= GetDoubleClickTime()) {
        Sleep(GetDoubleClickTime() - since + 50);
    }
    last = at;
    SetCursorPos(at.x, at.y);
    INPUT in[2]{};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof(INPUT));
    lastTime = GetTickCount();
    Sleep(100);
}

// Clicks a box and waits until it has the focus, so that keys sent next go to
// it even when the machine is slow to deliver the click.
bool ClickToFocus(Program& p, HWND box) {
    Click(box);
    if (WaitFor([&] { return p.Focus() == box; })) {
        return true;
    }
    std::printf("after the click the focus is on a control of class %s\n",
                Narrow(ClassOf(p.Focus())).c_str());
    return false;
}

// Clicks a button and waits until the output box holds `want`.
bool ClickAndWaitForOutput(Program& p, const char* button, std::u16string_view want,
                           DWORD ms = 10000) {
    Click(p.Control(button));
    if (WaitFor([&] { return TextOf(p.Control("Text5")) == want; }, ms)) {
        return true;
    }
    std::printf("after a click on %s the output box holds \"%s\"\n", button,
                Narrow(TextOf(p.Control("Text5"))).c_str());
    return false;
}

// What Tags should compose from the boxes as they are now.
std::u16string HeadBlockOfBoxes(Program& p) {
    return expected::HeadBlock(TextOf(p.Control("Text2")), TextOf(p.Control("Text4")),
                               TextOf(p.Control("Text3")), TextOf(p.Control("Text1")));
}

void PutOnClipboard(std::u16string_view text) {
    while (!OpenClipboard(nullptr)) {
        Sleep(10);
    }
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    auto* data = static_cast<char16_t*>(GlobalLock(memory));
    text.copy(data, text.size());
    data[text.size()] = u'\0';
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

std::u16string AccessibleName(HWND hwnd) {
    IAccessible* object = nullptr;
    std::u16string name;
    HRESULT hr = AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                            reinterpret_cast<void**>(&object));
    if (SUCCEEDED(hr)) {
        VARIANT self;
        VariantInit(&self);
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        BSTR text = nullptr;
        hr = object->get_accName(self, &text);
        if (SUCCEEDED(hr) && text) {
            name = reinterpret_cast<const char16_t*>(text);
            SysFreeString(text);
        }
        object->Release();
    }
    return name;
}

// Everything a user can see of the window, to compare before and after.
std::vector<std::u16string> State(Program& p) {
    std::vector<std::u16string> state;
    p.FindControls();
    for (HWND c : p.controls) {
        RECT r;
        GetWindowRect(c, &r);
        MapWindowPoints(nullptr, p.form, reinterpret_cast<POINT*>(&r), 2);
        state.push_back(TextOf(c));
        state.push_back(std::u16string(1, static_cast<char16_t>(r.left)) +
                        static_cast<char16_t>(r.top) + static_cast<char16_t>(r.right) +
                        static_cast<char16_t>(r.bottom));
    }
    return state;
}

void FrameAndControlsAreAsDesigned(Program& p) {
    CheckText(TextOf(p.form), expected::Caption, "caption");
    const LONG style = GetWindowLongW(p.form, GWL_STYLE);
    Check((style & WS_CAPTION) == WS_CAPTION && (style & WS_SYSMENU) && (style & WS_THICKFRAME) &&
              (style & WS_MINIMIZEBOX),
          "a sizing frame with caption, system menu and minimize box");
    Check(!(style & WS_MAXIMIZEBOX), "no maximize box");
    Check(GetMenu(p.form) != nullptr, "the window has a menu bar");

    RECT client;
    GetClientRect(p.form, &client);
    Check(client.right == Scaled(expected::ClientWidth) &&
              client.bottom == Scaled(expected::ClientHeight),
          "client area " + std::to_string(client.right) + " x " + std::to_string(client.bottom));

    Check(p.controls.size() == expected::Controls.size(),
          "seven visible controls, found " + std::to_string(p.controls.size()));
    for (std::size_t i = 0; i < expected::Controls.size() && i < p.controls.size(); ++i) {
        const auto& want = expected::Controls[i];
        HWND c = p.controls[i];
        const std::string name = want.name;
        const bool button = want.kind == expected::Kind::Button;
        CheckText(ClassOf(c), button ? u"button" : u"edit", name + " class");
        RECT r;
        GetWindowRect(c, &r);
        MapWindowPoints(nullptr, p.form, reinterpret_cast<POINT*>(&r), 2);
        Check(r.left == Scaled(want.left) && r.top == Scaled(want.top) &&
                  r.right - r.left == Scaled(want.width) && r.bottom - r.top == Scaled(want.height),
              name + " geometry " + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
                  std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top));
        CheckText(TextOf(c), want.text, name + " text");
        const LONG s = GetWindowLongW(c, GWL_STYLE);
        Check((s & WS_TABSTOP) != 0, name + " is a tab stop");
        const int id = GetDlgCtrlID(c);
        Check(id != IDOK && id != IDCANCEL, name + " is not the OK or Cancel control");
        if (button) {
            Check((s & BS_TYPEMASK) == BS_PUSHBUTTON, name + " is a plain push button");
        } else {
            const bool multi = want.kind == expected::Kind::MultiLine;
            Check(((s & ES_MULTILINE) != 0) == multi, name + " multi-line style");
            Check(!(s & (WS_VSCROLL | WS_HSCROLL)), name + " has no scroll bars");
            Check(!(s & (ES_READONLY | ES_PASSWORD)), name + " is editable and shows its text");
            Check(static_cast<unsigned long>(SendMessageW(c, EM_GETLIMITTEXT, 0, 0)) >= 0x7FFFFFFE,
                  name + " has no length limit");
            if (multi) {
                Check(!(s & ES_AUTOHSCROLL), name + " wraps its lines");
            }
        }
        CheckText(AccessibleName(c), want.accessibleName, name + " accessible name");
    }
}

void TabFollowsTheTabOrder(Program& p) {
    Check(ClickToFocus(p, p.Control("Text1")), "a click focuses Text1");
    const std::size_t n = expected::Controls.size();
    for (std::size_t i = 1; i <= n; ++i) {
        Key(VK_TAB);
        HWND want = p.Control(expected::Controls[i % n].name);
        Check(WaitFor([&] { return p.Focus() == want; }, 2000),
              std::string("Tab reaches ") + expected::Controls[i % n].name);
    }
    for (std::size_t i = n; i-- > 0;) {
        Key(VK_TAB, true);
        HWND want = p.Control(expected::Controls[i].name);
        Check(WaitFor([&] { return p.Focus() == want; }, 2000),
              std::string("Shift+Tab reaches ") + expected::Controls[i].name);
    }
    CheckText(TextOf(p.Control("Text5")), expected::Controls[4].text,
              "Tab moved on from the output box rather than typing into it");
}

void TagsAndClear(Program& p) {
    Check(ClickAndWaitForOutput(p, "Command1", expected::StartBlock), "Tags right after start");
    CheckText(TextOf(p.Control("Text5")), expected::StartBlock, "Tags right after start");

    SetText(p.Control("Text5"), u"scribble");
    Check(ClickAndWaitForOutput(p, "Command1", expected::StartBlock),
          "Tags again replaces what was typed into the output box");

    // Typed by the keyboard, and set with quotes and markup.
    Check(ClickToFocus(p, p.Control("Text2")), "a click focuses Text2");
    SendMessageW(p.Control("Text2"), EM_SETSEL, 0, -1);
    Type(u"Menu");
    Check(WaitFor([&] { return TextOf(p.Control("Text2")) == u"Menu"; }), "typing into Text2");
    SetText(p.Control("Text3"), u"Our \"best\" <dishes> & more");
    SetText(p.Control("Text1"), u"fish, \"chips\"");
    SetText(p.Control("Text4"), u"<b>Ann</b>");
    const std::u16string edited = expected::HeadBlock(
        u"Menu", u"<b>Ann</b>", u"Our \"best\" <dishes> & more", u"fish, \"chips\"");
    Check(ClickAndWaitForOutput(p, "Command1", edited), "Tags after edits");
    CheckText(TextOf(p.Control("Text5")), edited, "Tags after edits");
    CheckText(TextOf(p.Control("Text3")), u"Our \"best\" <dishes> & more",
              "the boxes are read, not changed");

    Check(ClickAndWaitForOutput(p, "Command2", u" "), "Clear sets the output box to one space");
    for (const char* box : {"Text1", "Text2", "Text3", "Text4", "Text5"}) {
        CheckText(TextOf(p.Control(box)), u" ", std::string("after Clear, ") + box);
    }
    Check(ClickAndWaitForOutput(p, "Command1", expected::SpaceBlock), "Clear, then Tags");
}

// The answer the dialog keys get when they ask the window which button Enter
// presses, as the id of that button, or 0 for none.
int DefaultButtonId(Program& p) {
    const LRESULT answer = SendMessageW(p.form, DM_GETDEFID, 0, 0);
    return HIWORD(answer) == DC_HASDEFID ? LOWORD(answer) : 0;
}

// Which of the two buttons shows itself as the one Enter presses.
std::u16string ButtonsShownAsDefault(Program& p) {
    std::u16string shown;
    for (const char16_t* button : {u"Command1", u"Command2"}) {
        const std::string name(button, button + 8);
        if ((GetWindowLongW(p.Control(name.c_str()), GWL_STYLE) & BS_TYPEMASK) ==
            BS_DEFPUSHBUTTON) {
            shown += button;
        }
    }
    return shown;
}

void EnterAndEscapeComposeNothing(Program& p) {
    SetText(p.Control("Text5"), u"unchanged");
    for (const char* box : {"Text1", "Text2", "Text3", "Text4"}) {
        Check(ClickToFocus(p, p.Control(box)), std::string("a click focuses ") + box);
        Check(DefaultButtonId(p) == 0, std::string("in ") + box + ", Enter presses no button");
        CheckText(ButtonsShownAsDefault(p), u"",
                  std::string("in ") + box + ", no button shows as the one Enter presses");
        Key(VK_RETURN);
        Key(VK_ESCAPE);
    }
    Check(ClickToFocus(p, p.Control("Text5")), "a click focuses Text5");
    Key(VK_ESCAPE);
    Sleep(300);
    Check(p.Running() && IsWindowVisible(p.form), "Escape in any box leaves the window open");
    CheckText(TextOf(p.Control("Text5")), u"unchanged", "Enter and Escape compose nothing");
}

// Enter and Space on a focused button press it, whichever way the focus came:
// Tab, Shift+Tab or a click.
void EnterOnAButtonPressesIt(Program& p) {
    struct Way {
        const char* button;
        const char* from; // the control Tab or Shift+Tab starts from; none: a click
        bool back;        // Shift+Tab
    };
    const Way ways[] = {
        {"Command1", "Text5", false}, {"Command1", "Command2", true},
        {"Command1", nullptr, false}, {"Command2", "Command1", false},
        {"Command2", "Text1", true},  {"Command2", nullptr, false},
    };
    for (const Way& way : ways) {
        for (const WORD key : {WORD{VK_RETURN}, WORD{VK_SPACE}}) {
            const std::string what =
                std::string(key == VK_RETURN ? "Enter" : "Space") + " on " + way.button +
                (way.from ? std::string(way.back ? " after Shift+Tab from " : " after Tab from ") +
                                way.from
                          : std::string(" after a click"));
            SetText(p.Control("Text1"), u"fish, \"chips\"");
            SetText(p.Control("Text2"), u"Menu \"of the day\"");
            SetText(p.Control("Text3"), u"Our dishes");
            SetText(p.Control("Text4"), u"Ann");
            HWND button = p.Control(way.button);
            if (way.from) {
                // Reaches `from` by a click on a box, or by Tab from the output box.
                HWND from = p.Control(way.from);
                const bool box = ClassOf(from) == u"edit";
                Check(ClickToFocus(p, box ? from : p.Control("Text5")),
                      what + ": a click focuses a box");
                while (!box && p.Focus() != from) {
                    Key(VK_TAB);
                    Check(WaitFor([&] { return p.Focus() != p.Control("Text5"); }),
                          what + ": Tab moves on");
                }
                Key(VK_TAB, way.back);
            } else {
                Click(button);
            }
            Check(WaitFor([&] { return p.Focus() == button; }),
                  what + ": the button has the focus");
            SetText(p.Control("Text5"), u"unchanged");
            const std::u16string want =
                std::string(way.button) == "Command1" ? HeadBlockOfBoxes(p) : u" ";
            Key(key);
            Check(WaitFor([&] { return TextOf(p.Control("Text5")) == want; }),
                  what + " presses it");
            Check(p.Focus() == button, what + ": the focus stays on the button");
            // What the dialog keys ask the window, and what the user sees.
            Check(DefaultButtonId(p) == GetDlgCtrlID(button), what + ": Enter is to press it");
            CheckText(ButtonsShownAsDefault(p),
                      std::u16string(way.button, way.button + std::string(way.button).size()),
                      what + ": it alone shows as the one Enter presses");
        }
    }
}

// The edits' keyboard conventions. A focus move through the dialog manager
// (WM_NEXTDLGCTL: to the next stop, the previous one, or a control named)
// lands with the box's whole text selected, so that typing replaces it. Wine's
// own Tab handling does not send it, so the test does.
void DialogFocusMoveSelectsTheText(Program& p) {
    struct Move {
        const char* from;
        const char* to;
        WPARAM which; // 0 the next stop, 1 the previous one, or the control named
        bool named;
        std::u16string_view text;
    };
    const Move moves[] = {
        {"Text1", "Text2", 0, false, u"Our menu of the day"},
        {"Text4", "Text3", 1, false, u"Fish, chips and peas"},
        {"Text1", "Text4", 0, true, u"Ann Lee"},
        {"Text4", "Text5", 0, false, u"first line\r\nsecond line"},
    };
    for (const Move& move : moves) {
        const std::string what = std::string("WM_NEXTDLGCTL from ") + move.from + " to " + move.to;
        HWND to = p.Control(move.to);
        SetText(to, move.text);
        SendMessageW(to, EM_SETSEL, 0, 0);
        Check(ClickToFocus(p, p.Control(move.from)), what + ": a click focuses " + move.from);
        SendMessageW(p.form, WM_NEXTDLGCTL, move.named ? reinterpret_cast<WPARAM>(to) : move.which,
                     move.named ? TRUE : FALSE);
        Check(WaitFor([&] { return p.Focus() == to; }), what + ": the focus moves");
        DWORD from = 1, till = 0;
        SendMessageW(to, EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                     reinterpret_cast<LPARAM>(&till));
        Check(from == 0 && till == move.text.size(), what + ": the whole text is selected, not " +
                                                         std::to_string(from) + " to " +
                                                         std::to_string(till));
    }
}

// Enter in the output box starts a new line there, where the caret is.
void EnterStartsALineInTheOutputBox(Program& p) {
    struct Case {
        std::u16string_view text;
        DWORD caret;
        std::u16string_view after;
    };
    const Case cases[] = {
        {u"first", 5, u"first\r\n"},
        {u"headblock", 4, u"head\r\nblock"},
        {u"", 0, u"\r\n"},
    };
    for (const Case& c : cases) {
        const std::string what = "Enter in the output box holding \"" + Narrow(c.text) + "\"";
        HWND box = p.Control("Text5");
        Check(ClickToFocus(p, box), what + ": a click focuses the output box");
        SetText(box, c.text);
        SendMessageW(box, EM_SETSEL, c.caret, c.caret);
        Key(VK_RETURN);
        Check(WaitFor([&] { return TextOf(box) == c.after; }, 3000),
              what + " starts a new line at the caret: got \"" + Narrow(TextOf(box)) + "\"");
        Check(p.Focus() == box, what + ": the focus stays in the output box");
    }
}

void LongInputSurvivesWhole(Program& p) {
    // 1 Mi characters, with quotes, markup and characters beyond Latin.
    constexpr std::size_t Size = std::size_t{1} << 20;
    std::u16string value;
    value.reserve(Size);
    const std::u16string_view words[] = {u"head ",   u"\"block\" ",  u"<meta> ", u"& ",
                                         u"日本語 ", u"\U0001F600 ", u"ключ, "};
    for (std::size_t i = 0; value.size() < Size; ++i) {
        value += words[i % std::size(words)];
    }
    value.resize(Size);
    PutOnClipboard(value);
    for (const char* name : {"Text1", "Text2", "Text3", "Text4"}) {
        HWND box = p.Control(name);
        Check(ClickToFocus(p, box), std::string("a click focuses ") + name);
        SendMessageW(box, EM_SETSEL, 0, -1);
        Key('V', false, true);
        Check(WaitFor([&] { return SendMessageW(box, WM_GETTEXTLENGTH, 0, 0) >= LRESULT(Size); },
                      60000),
              std::string("1 Mi characters pasted into ") + name);
        Check(TextOf(box) == value, std::string("1 Mi characters survive whole in ") + name);
    }
    const std::u16string want = expected::HeadBlock(value, value, value, value);
    SetText(p.Control("Text5"), u"unchanged");
    const DWORD start = GetTickCount();
    Click(p.Control("Command1"));
    // Waits for the output box to change, then compares once, so that a wrong
    // head block fails at once.
    Check(WaitFor([&] { return SendMessageW(p.Control("Text5"), WM_GETTEXTLENGTH, 0, 0) > 9; },
                  60000),
          "Tags with four 1 Mi values writes the output box");
    CheckText(TextOf(p.Control("Text5")), want, "Tags with four 1 Mi values");
    std::printf("Tags with four 1 Mi values took %lu ms\n", GetTickCount() - start);

    // Pasted into the output box itself, which then stops wrapping its lines.
    Check(ClickAndWaitForOutput(p, "Command2", u" "), "Clear after long input");
    HWND output = p.Control("Text5");
    Check(ClickToFocus(p, output), "a click focuses the output box");
    SendMessageW(output, EM_SETSEL, 0, -1);
    Key('V', false, true);
    Check(WaitFor([&] { return TextOf(p.Control("Text5")) == value; }, 60000),
          "1 Mi characters pasted into the output box");
    RECT r;
    GetWindowRect(p.Control("Text5"), &r);
    MapWindowPoints(nullptr, p.form, reinterpret_cast<POINT*>(&r), 2);
    Check(r.left == Scaled(16) && r.top == Scaled(144), "the output box keeps its place");
    Check(p.Focus() == p.Control("Text5"), "the output box keeps the focus");
    Key(VK_TAB);
    Check(WaitFor([&] { return p.Focus() == p.Control("Command1"); }),
          "Tab still goes from the output box to Tags");
    Check(ClickAndWaitForOutput(p, "Command2", u" "), "Clear after the long paste");
    Check(!(GetWindowLongW(p.Control("Text5"), GWL_STYLE) & ES_AUTOHSCROLL),
          "the output box wraps again after Clear");
}

void ResizingMovesNoControl(Program& p) {
    const auto before = State(p);
    RECT frame;
    GetWindowRect(p.form, &frame);
    for (const SIZE size : {SIZE{700, 500}, SIZE{150, 100}}) {
        SetWindowPos(p.form, nullptr, 0, 0, Scaled(size.cx), Scaled(size.cy),
                     SWP_NOMOVE | SWP_NOZORDER);
        Sleep(100);
        Check(State(p) == before, "resizing to " + std::to_string(size.cx) + " moves no control");
    }
    SetWindowPos(p.form, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER);
}

// The menu bar, read from inside the program by the hook DLL.
std::wstring menuReport;
LRESULT CALLBACK ReceiverProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        menuReport.assign(static_cast<const wchar_t*>(data->lpData));
        return TRUE;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

struct MenuItemSeen {
    std::u16string caption;
    UINT id;
    UINT flags;
};
struct MenuSeen {
    std::u16string caption;
    std::vector<MenuItemSeen> items;
};

std::wstring iconsSeen, iconSizesSeen;

// Each control's font height and measured text height, as the hook saw them.
struct FontSeen {
    HWND control;
    int fontHeight, textHeight;
};
std::vector<FontSeen> fontsSeen;

std::vector<MenuSeen> ReadMenus(Program& p) {
    WNDCLASSW cls{};
    cls.lpfnWndProc = ReceiverProc;
    cls.lpszClassName = L"HeadwrightTestReceiver";
    RegisterClassW(&cls);
    HWND receiver = CreateWindowW(cls.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  nullptr, nullptr);
    HMODULE dll = LoadLibraryW(hookPath.c_str());
    auto* proc =
        reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(dll, "ReadMenuHook")));
    HHOOK hook =
        dll && proc ? SetWindowsHookExW(WH_GETMESSAGE, proc, dll, p.process.dwThreadId) : nullptr;
    Check(hook != nullptr, "the menu reader hooks into the program");
    menuReport.clear();
    PostMessageW(p.form, RegisterWindowMessageW(L"HeadwrightTestReadMenu"),
                 reinterpret_cast<WPARAM>(receiver), 0);
    Check(WaitFor([] { return !menuReport.empty(); }), "the menu reader reports");
    if (hook) {
        UnhookWindowsHookEx(hook);
    }
    DestroyWindow(receiver);

    std::vector<MenuSeen> menus;
    iconSizesSeen.clear();

    fontsSeen.clear();
    std::size_t at = 0;
    while (at < menuReport.size()) {
        std::size_t end = menuReport.find(L'\n', at);
        std::wstring line = menuReport.substr(at, end - at);
        at = end + 1;
        std::vector<std::wstring> fields;
        for (std::size_t f = 0;;) {
            std::size_t tab = line.find(L'\t', f);
            fields.push_back(line.substr(f, tab - f));
            if (tab == std::wstring::npos) {
                break;
            }
            f = tab + 1;
        }
        auto u16 = [](const std::wstring& w) {
            return std::u16string(reinterpret_cast<const char16_t*>(w.c_str()));
        };
        if (fields[0] == L"icon" && fields.size() == 3) {
            iconsSeen = fields[1] + L" " + fields[2];
            Check(fields[1] != L"0" && fields[2] != L"0", "the window and its class have an icon");
        } else if (fields[0] == L"iconsize" && fields.size() == 3) {
            // Windows' icon sizes: 32 and 16 pixels at 96 DPI, in proportion above.
            const std::wstring want =
                std::to_wstring(32 * dpi / 96) + L" " + std::to_wstring(16 * dpi / 96);
            iconSizesSeen = fields[1] + L" " + fields[2];
            Check(iconSizesSeen == want,
                  "the window's big and small icons are " + std::string(want.begin(), want.end()) +
                      " pixels wide, not " +
                      std::string(iconSizesSeen.begin(), iconSizesSeen.end()));

        } else if (fields[0] == L"font" && fields.size() == 4) {
            fontsSeen.push_back(
                {reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::stoull(fields[1]))),
                 std::stoi(fields[2]), std::stoi(fields[3])});
        } else if (fields[0] == L"menu" && fields.size() == 2) {
            menus.push_back({u16(fields[1]), {}});
        } else if (fields[0] == L"item" && fields.size() == 4 && !menus.empty()) {
            menus.back().items.push_back({u16(fields[3]), static_cast<UINT>(std::stoul(fields[1])),
                                          static_cast<UINT>(std::stoul(fields[2]))});
        }
    }
    Check(!iconSizesSeen.empty(), "the menu reader reports the icon sizes");
    return menus;
}

UINT MenusAreAsDesigned(Program& p, std::u16string_view wanted) {
    const auto menus = ReadMenus(p);
    UINT found = 0;
    Check(menus.size() == expected::Menus.size(), "two menus");
    for (std::size_t m = 0; m < menus.size() && m < expected::Menus.size(); ++m) {
        const auto& want = expected::Menus[m];
        CheckText(menus[m].caption, expected::Marked(want.caption, want.key),
                  "menu caption, its access key marked");
        const std::size_t count = want.items[1].name[0] ? 2 : 1;
        Check(menus[m].items.size() == count, "menu item count");
        for (std::size_t i = 0; i < menus[m].items.size() && i < count; ++i) {
            const auto& item = menus[m].items[i];
            CheckText(item.caption, expected::Marked(want.items[i].caption, want.items[i].key),
                      "menu item caption, its access key marked");
            Check(item.caption.find(u'\t') == std::u16string::npos, "no shortcut in a menu item");
            Check(!(item.flags & (MF_GRAYED | MF_DISABLED | MF_POPUP | 0x80000000u)),
                  "a plain enabled menu item");
            if (item.caption == expected::Marked(want.items[i].caption, want.items[i].key) &&
                want.items[i].caption == wanted) {
                found = item.id;
            }
        }
    }
    return found;
}

// The system's message font at `dots` per inch: its height, and a line's
// height in it as measured here.
std::pair<int, int> MessageFont(int dots) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0,
                               static_cast<UINT>(dots));
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW text{};
    GetTextMetricsW(dc, &text);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    return {metrics.lfMessageFont.lfHeight, text.tmHeight};
}

// Every control draws its text in the system's message font at the window's
// DPI: at 200 % twice as tall as at 100 %.
void TextScalesWithTheDpi(Program& p) {
    p.FindControls();
    ReadMenus(p);
    const auto [fontHeight, textHeight] = MessageFont(dpi);
    const auto [designFont, designText] = MessageFont(96);
    Check(std::abs(std::abs(fontHeight) - MulDiv(std::abs(designFont), dpi, 96)) <= 1,
          "the system's message font scales with the DPI: " + std::to_string(fontHeight) + " at " +
              std::to_string(dpi) + ", " + std::to_string(designFont) + " at 96");
    Check(fontsSeen.size() == expected::Controls.size(), "the hook reports every control's font");
    for (std::size_t i = 0; i < fontsSeen.size() && i < p.controls.size(); ++i) {
        const std::string name = expected::Controls[i].name;
        Check(fontsSeen[i].control == p.controls[i], name + "'s font is reported");
        Check(fontsSeen[i].fontHeight == fontHeight,
              name + " font height " + std::to_string(fontsSeen[i].fontHeight) + ", want " +
                  std::to_string(fontHeight) + " (the message font at " + std::to_string(dpi) +
                  " DPI)");
        Check(fontsSeen[i].textHeight == textHeight && textHeight * 96 >= designText * dpi - 96,
              name + " text height " + std::to_string(fontsSeen[i].textHeight) + ", want " +
                  std::to_string(textHeight) + " (" + std::to_string(designText) + " at 96 DPI)");
    }
}

// The background as the user sees it: the window's client area read from the
// screen, away from the controls, against the committed artwork decoded here
// (HEADWRIGHT_TEST_ARTWORK names its folder): at 100 % the picture itself, at
// 200 % the double-size one, at 150 % the double-size one scaled down (the
// average of the pixels each screen pixel covers). A picture scaled up from a
// smaller one, or none drawn, lies far from it.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> bgrx;
};

// The mean difference per channel (of 255) a sharp background may show. Under
// Wine 8: 0 to 0.5 where the picture is drawn at its size (100 %, 200 %), 4
// at 150 %; the picture for 100 % scaled up to 150 % lies 8.8 from it, and an
// undrawn background 40 at 200 %.
constexpr double MostBackgroundDifference = 6;

Picture Decode(const std::wstring& path) {
    Picture picture;
    IWICImagingFactory* factory = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICBitmapSource* converted = nullptr;
    UINT width = 0, height = 0;
    if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))) &&
        SUCCEEDED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                     WICDecodeMetadataCacheOnDemand, &decoder)) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) &&
        SUCCEEDED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGR, frame, &converted)) &&
        SUCCEEDED(converted->GetSize(&width, &height))) {
        picture.bgrx.resize(std::size_t{width} * height * 4);
        if (SUCCEEDED(converted->CopyPixels(
                nullptr, width * 4, static_cast<UINT>(picture.bgrx.size()), picture.bgrx.data()))) {
            picture.width = static_cast<int>(width);
            picture.height = static_cast<int>(height);
        }
    }
    for (IUnknown* object : {static_cast<IUnknown*>(converted), static_cast<IUnknown*>(frame),
                             static_cast<IUnknown*>(decoder), static_cast<IUnknown*>(factory)}) {
        if (object) {
            object->Release();
        }
    }
    return picture;
}

// The client area's pixels as the screen shows them.
Picture Screen(Program& p) {
    RECT client;
    GetClientRect(p.form, &client);
    POINT origin{0, 0};
    ClientToScreen(p.form, &origin);
    Picture shot;
    shot.width = client.right;
    shot.height = client.bottom;
    shot.bgrx.resize(std::size_t(shot.width) * shot.height * 4);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = shot.width;
    info.bmiHeader.biHeight = -shot.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, shot.width, shot.height, screen, origin.x, origin.y, SRCCOPY);
    GdiFlush();
    std::copy_n(static_cast<unsigned char*>(bits), shot.bgrx.size(), shot.bgrx.begin());
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return shot;
}

void BackgroundIsTheArtworkAtItsSize(Program& p) {
    const char* folder = std::getenv("HEADWRIGHT_TEST_ARTWORK");
    if (!folder) {
        return;
    }
    const std::string base(folder);
    const bool doubled = dpi > 96;
    const std::string file = base + (doubled ? "\\background@2x.jpg" : "\\background.jpg");
    const Picture artwork = Decode(std::wstring(file.begin(), file.end()));
    Check(artwork.width > 0, "the test decodes " + file);
    // How many of the artwork's pixels one screen pixel covers, across.
    const double step = doubled ? 192.0 / dpi : 96.0 / dpi;
    Check(WaitFor([&] { return GetForegroundWindow() == p.form; }), "the window is in front");
    Sleep(500); // drawn in full
    const Picture shot = Screen(p);
    std::vector<RECT> controls;
    for (const auto& c : expected::Controls) {
        controls.push_back({Scaled(c.left) - 3, Scaled(c.top) - 3, Scaled(c.left + c.width) + 3,
                            Scaled(c.top + c.height) + 3});
    }
    double difference = 0;
    long long compared = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const POINT at{x, y};
            if (std::any_of(controls.begin(), controls.end(),
                            [&](const RECT& r) { return PtInRect(&r, at) != FALSE; })) {
                continue;
            }
            const int x0 = static_cast<int>(x * step), x1 = std::max(x0 + 1, int((x + 1) * step));
            const int y0 = static_cast<int>(y * step), y1 = std::max(y0 + 1, int((y + 1) * step));
            if (x1 > artwork.width || y1 > artwork.height) {
                continue;
            }
            for (int channel = 0; channel < 3; ++channel) {
                double sum = 0;
                for (int v = y0; v < y1; ++v) {
                    for (int u = x0; u < x1; ++u) {
                        sum += artwork.bgrx[(std::size_t(v) * artwork.width + u) * 4 + channel];
                    }
                }
                const double want = sum / ((x1 - x0) * (y1 - y0));
                const double got = shot.bgrx[(std::size_t(y) * shot.width + x) * 4 + channel];
                difference += std::abs(got - want);
            }
            ++compared;
        }
    }
    const double mean = compared ? difference / (3.0 * compared) : 255;
    std::printf("the background differs from the artwork by %.2f on average over %lld pixels\n",
                mean, compared);
    Check(compared > shot.width * shot.height / 3,
          "the background shows between the controls over a third of the window");
    Check(mean < MostBackgroundDifference,
          "at " + std::to_string(dpi) + " DPI the background is the artwork at its size, sharp: " +
              std::to_string(mean) + " from it on average");
}

// A move to a monitor of another DPI: the window is handed WM_DPICHANGED
// (from inside, by the hook DLL) and must then be laid out for the new DPI:
// every control in its place there, fonts and icons at their sizes there;
// then again back at the first. (The frame's size is not checked: Wine 8
// draws the caption, borders and menu bar at the system's DPI whatever the
// window's, so the client area comes out a few pixels off under it.)
void TellDpi(Program& p, int dots) {
    HMODULE dll = LoadLibraryW(hookPath.c_str());
    auto* proc =
        reinterpret_cast<HOOKPROC>(reinterpret_cast<void*>(GetProcAddress(dll, "ReadMenuHook")));
    HHOOK hook =
        dll && proc ? SetWindowsHookExW(WH_GETMESSAGE, proc, dll, p.process.dwThreadId) : nullptr;
    Check(hook != nullptr, "the hook DLL hooks into the program");
    const int was = dpi;
    dpi = dots; // what the checks from now on expect
    PostMessageW(p.form, RegisterWindowMessageW(L"HeadwrightTestDpiChanged"),
                 static_cast<WPARAM>(dots), 0);
    // Laid out anew once the last control has its place there.
    const auto& last = expected::Controls.back();
    RECT r{};
    const bool moved = WaitFor([&] {
        p.FindControls();
        if (p.controls.size() != expected::Controls.size()) {
            return false;
        }
        GetWindowRect(p.controls.back(), &r);
        MapWindowPoints(nullptr, p.form, reinterpret_cast<POINT*>(&r), 2);
        return r.left == Scaled(last.left) && r.top == Scaled(last.top);
    });
    Check(moved, "handed DPI " + std::to_string(dots) + " (from " + std::to_string(was) +
                     "), the window lays itself out there: " + last.name + " at " +
                     std::to_string(r.left) + "," + std::to_string(r.top));
    if (hook) {
        UnhookWindowsHookEx(hook);
    }
}

void MovesToAnotherDpi(Program& p) {
    const int start = dpi;
    for (const int dots : {start == 144 ? 192 : 144, 120, start}) {
        TellDpi(p, dots);
        p.FindControls();
        Check(p.controls.size() == expected::Controls.size(), "every control is still there");
        for (std::size_t i = 0; i < expected::Controls.size() && i < p.controls.size(); ++i) {
            const auto& want = expected::Controls[i];
            RECT r;
            GetWindowRect(p.controls[i], &r);
            MapWindowPoints(nullptr, p.form, reinterpret_cast<POINT*>(&r), 2);
            Check(r.left == Scaled(want.left) && r.top == Scaled(want.top) &&
                      r.right - r.left == Scaled(want.width) &&
                      r.bottom - r.top == Scaled(want.height),
                  std::string(want.name) + " at " + std::to_string(dots) +
                      " DPI: " + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
                      std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top));
        }
        TextScalesWithTheDpi(p);
    }
}

// What the program handed the accessibility service, as the stand-in service
// recorded it: for each control, its name and description.
void DescriptionsReachTheirControls(Program& p) {
    if (recorderLog.empty()) {
        return;
    }
    struct Told {
        std::u16string name, description;
        int calls = 0;
    };
    std::vector<Told> told(p.controls.size());
    auto read = [&] {
        told.assign(p.controls.size(), Told{});
        HANDLE file =
            CreateFileW(recorderLog.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            return false;
        }
        std::u16string log(static_cast<std::size_t>(GetFileSize(file, nullptr)) / 2, u'\0');
        DWORD got = 0;
        ReadFile(file, log.data(), static_cast<DWORD>(log.size() * 2), &got, nullptr);
        CloseHandle(file);
        log.resize(got / 2);
        int described = 0;
        for (std::size_t at = 0, end; (end = log.find(u'\n', at)) != std::u16string::npos;
             at = end + 1) {
            std::vector<std::u16string> fields;
            const std::u16string line = log.substr(at, end - at);
            for (std::size_t f = 0;;) {
                const std::size_t tab = line.find(u'\t', f);
                fields.push_back(line.substr(f, tab - f));
                if (tab == std::u16string::npos) {
                    break;
                }
                f = tab + 1;
            }
            if (fields.size() != 5) {
                continue;
            }
            const std::string hwnd(fields[0].begin(), fields[0].end());
            for (std::size_t i = 0; i < p.controls.size(); ++i) {
                if (std::to_string(reinterpret_cast<UINT_PTR>(p.controls[i])) == hwnd &&
                    fields[1] == u"-4" && fields[2] == u"0") {
                    ++told[i].calls;
                    if (fields[3] == u"name") {
                        told[i].name = fields[4];
                    } else if (fields[3] == u"description") {
                        told[i].description = fields[4];
                        ++described;
                    }
                }
            }
        }
        return described >= static_cast<int>(p.controls.size());
    };
    Check(WaitFor(read, 10000),
          "the program hands each control's description to the accessibility service");
    for (std::size_t i = 0; i < told.size() && i < expected::Controls.size(); ++i) {
        const std::string name = expected::Controls[i].name;
        CheckText(told[i].name, expected::Controls[i].accessibleName,
                  name + " accessible name handed to the service");
        CheckText(told[i].description, expected::AccessibleDescriptions[i],
                  name + " accessible description handed to the service");
        Check(told[i].calls == 2, name + " is told its name and description once each");
    }
}

// What the stand-in accessibility service was last told of `hwnd`'s client
// object: its name and description.
std::pair<std::u16string, std::u16string> ToldOf(HWND hwnd) {
    std::pair<std::u16string, std::u16string> told;
    HANDLE file = CreateFileW(recorderLog.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return told;
    }
    std::u16string log(static_cast<std::size_t>(GetFileSize(file, nullptr)) / 2, u'\0');
    DWORD got = 0;
    ReadFile(file, log.data(), static_cast<DWORD>(log.size() * 2), &got, nullptr);
    CloseHandle(file);
    log.resize(got / 2);
    const std::string id = std::to_string(reinterpret_cast<UINT_PTR>(hwnd));
    const std::u16string prefix = std::u16string(id.begin(), id.end()) + u"\t-4\t0\t";
    for (std::size_t at = 0, end; (end = log.find(u'\n', at)) != std::u16string::npos;
         at = end + 1) {
        const std::u16string line = log.substr(at, end - at);
        if (line.rfind(prefix, 0) != 0) {
            continue;
        }
        const std::u16string rest = line.substr(prefix.size());
        const std::size_t tab = rest.find(u'\t');
        if (tab == std::u16string::npos) {
            continue;
        }
        (rest.substr(0, tab) == u"name" ? told.first : told.second) = rest.substr(tab + 1);
    }
    return told;
}

// A paste too long to wrap puts the output box's text in a new, unwrapped
// box: screen readers are told its name and description as they were told
// the first box's.
void ReplacedOutputBoxIsDescribed(Program& p) {
    if (recorderLog.empty()) {
        return;
    }
    HWND first = p.Control("Text5");
    Check(WaitFor([&] { return !ToldOf(first).second.empty(); }, 10000),
          "the output box is described at start");
    const std::u16string line(16384, u'x'); // one line, too long to wrap quickly
    PutOnClipboard(line);
    Check(ClickToFocus(p, first), "a click focuses the output box");
    SendMessageW(first, EM_SETSEL, 0, -1);
    Key('V', false, true);
    Check(WaitFor([&] { return TextOf(p.Control("Text5")) == line; }, 60000),
          "a line too long to wrap pasted into the output box");
    HWND fresh = p.Control("Text5");
    Check(fresh != first, "the paste puts the text in a new output box");
    Check(WaitFor([&] { return !ToldOf(fresh).second.empty(); }, 10000),
          "the new output box is described");
    const auto [name, description] = ToldOf(fresh);
    CheckText(name, expected::Controls[4].accessibleName, "the new output box's name");
    CheckText(description, expected::AccessibleDescriptions[4], "the new output box's description");
    Check(ClickAndWaitForOutput(p, "Command2", u" "), "Clear after the paste");
}

// Alt and a menu's access key open that menu from a box whose value is
// selected, typing nothing into the box; Escape twice goes back to it.
void AltAndAnAccessKeyOpenTheirMenu(Program& p) {
    HWND box = p.Control("Text2");
    for (const auto& menu : expected::Menus) {
        Check(ClickToFocus(p, box), "a click focuses Text2");
        SendMessageW(box, EM_SETSEL, 0, -1);
        const std::u16string before = TextOf(box);
        const std::string name = menu.name;
        INPUT in[4]{};
        const WORD keys[] = {VK_MENU, static_cast<WORD>(menu.key)};
        for (int i = 0; i < 4; ++i) {
            in[i].type = INPUT_KEYBOARD;
            in[i].ki.wVk = keys[i < 2 ? i : 3 - i];
            in[i].ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
        }
        SendInput(4, in, sizeof(INPUT));
        auto open = [] {
            HWND popup = FindWindowW(L"#32768", nullptr);
            return popup != nullptr && IsWindowVisible(popup);
        };
        Check(WaitFor(open),
              "Alt+" + std::string(1, static_cast<char>(menu.key)) + " opens " + name);
        Key(VK_ESCAPE);
        Key(VK_ESCAPE);
        Check(WaitFor([&] { return !open() && p.Focus() == box; }),
              name + " closes with Escape, and the focus is back in Text2");
        CheckText(TextOf(box), before, "Alt and " + name + "'s access key type nothing into Text2");
    }
}

// Chooses a menu item and checks the message it shows, then dismisses it.
void MessageIsShown(Program& p, std::u16string_view item, std::u16string_view title,
                    std::u16string_view text, bool byEscape) {
    const UINT id = MenusAreAsDesigned(p, item);
    Check(id != 0, "the menu holds " + Narrow(item));
    const auto before = State(p);
    PostMessageW(p.form, WM_COMMAND, id, 0);
    HWND box = nullptr;
    const std::u16string t(title);
    Check(WaitFor([&] {
              box = FindWindowW(L"#32770", reinterpret_cast<const wchar_t*>(t.c_str()));
              return box && IsWindowVisible(box);
          }),
          "a message titled " + Narrow(title) + " opens");
    if (!box) {
        return;
    }
    Check(GetWindow(box, GW_OWNER) == p.form, Narrow(title) + " belongs to the window");
    Check(!IsWindowEnabled(p.form), Narrow(title) + " is modal: the window takes no input");
    std::u16string shown;
    int buttons = 0, icons = 0;
    std::u16string buttonText;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (!IsWindowVisible(c)) {
            continue;
        }
        const std::u16string cls = ClassOf(c);
        const LONG style = GetWindowLongW(c, GWL_STYLE);
        if (cls == u"button") {
            ++buttons;
            buttonText = TextOf(c);
        } else if (cls == u"static" && (style & SS_TYPEMASK) == SS_ICON) {
            icons += SendMessageW(c, STM_GETICON, 0, 0) != 0 ? 1 : 0;
        } else if (cls == u"static" && TextOf(c).size() > shown.size()) {
            shown = TextOf(c);
        }
    }
    CheckText(shown, text, Narrow(title) + " text");
    Check(buttons == 1, Narrow(title) + " has one button");
    CheckText(buttonText, u"OK", Narrow(title) + " button");
    Check(icons == 0, Narrow(title) + " has no icon");
    if (byEscape) {
        SetForegroundWindow(box);
        Key(VK_ESCAPE);
    } else {
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    Check(WaitFor([&] { return !IsWindow(box); }), Narrow(title) + " closes");
    Check(WaitFor([&] { return IsWindowEnabled(p.form) != FALSE; }),
          "the window takes input again");
    Check(State(p) == before, Narrow(title) + " leaves the window as it was");
}

// Where the user left the keyboard focus, it is again after About or Help
// closes (by OK, Enter or Escape), after minimize and restore, and after
// another window had the foreground.
void FocusIsKept(Program& p) {
    WNDCLASSW cls{};
    cls.lpfnWndProc = DefWindowProcW;
    cls.lpszClassName = L"HeadwrightTestOtherWindow";
    RegisterClassW(&cls);
    const UINT about = MenusAreAsDesigned(p, u"About"), help = MenusAreAsDesigned(p, u"Help");
    // Each kind of control, with one way of dismissing a message each (a
    // message takes Wine two seconds to close).
    struct Case {
        const char* control;
        bool help;       // Help rather than About
        const char* how; // "OK" (a click), "Enter" or "Escape"
    };
    for (const Case& c : {Case{"Text3", false, "OK"}, Case{"Text5", true, "Enter"},
                          Case{"Command1", false, "Escape"}, Case{"Command2", true, "OK"}}) {
        HWND control = p.Control(c.control);
        const std::string where = std::string(" gives the focus back to ") + c.control;
        if (ClassOf(control) == u"edit") {
            Check(ClickToFocus(p, control), std::string("a click focuses ") + c.control);
        } else {
            Check(ClickToFocus(p, p.Control("Text5")), "a click focuses Text5");
            while (p.Focus() != control) {
                Key(VK_TAB);
                Check(WaitFor([&] { return p.Focus() != p.Control("Text5"); }),
                      std::string("Tab towards ") + c.control);
            }
        }

        const std::u16string title(c.help ? expected::HelpTitle : expected::AboutTitle);
        PostMessageW(p.form, WM_COMMAND, c.help ? help : about, 0);
        HWND box = nullptr;
        Check(WaitFor([&] {
                  box = FindWindowW(L"#32770", reinterpret_cast<const wchar_t*>(title.c_str()));
                  return box && IsWindowVisible(box);
              }),
              "a message opens");
        if (std::string(c.how) == "OK") {
            HWND ok = GetDlgItem(box, IDOK);
            Check(ok != nullptr, "the message has its OK button");
            Click(ok);
        } else {
            SetForegroundWindow(box);
            Key(std::string(c.how) == "Enter" ? VK_RETURN : VK_ESCAPE);
        }
        Check(WaitFor([&] { return !IsWindow(box); }), "the message closes");
        Check(WaitFor([&] { return p.Focus() == control; }),
              std::string("closing ") + (c.help ? "Help" : "About") + " by " + c.how + where);

        PostMessageW(p.form, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        Check(WaitFor([&] { return IsIconic(p.form) != FALSE; }), "the window minimizes");
        PostMessageW(p.form, WM_SYSCOMMAND, SC_RESTORE, 0);
        Check(WaitFor([&] { return !IsIconic(p.form); }), "the window is restored");
        Check(WaitFor([&] { return p.Focus() == control; }), "minimize and restore" + where);

        HWND other =
            CreateWindowW(cls.lpszClassName, L"Another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                          0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
        SetForegroundWindow(other);
        Check(WaitFor([&] { return GetForegroundWindow() == other; }),
              "another window takes the foreground");
        SetForegroundWindow(p.form);
        Check(WaitFor([&] { return GetForegroundWindow() == p.form; }),
              "the window comes back to the foreground");
        Check(WaitFor([&] { return p.Focus() == control; }),
              "coming back from another window" + where);
        DestroyWindow(other);
    }
}

void EndsAtOnce(bool byMenu) {
    Program p;
    Check(p.Start(), "the program starts again");
    SetText(p.Control("Text3"), u"unsaved");
    if (byMenu) {
        const UINT id = MenusAreAsDesigned(p, u"Exit");
        PostMessageW(p.form, WM_COMMAND, id, 0);
    } else {
        PostMessageW(p.form, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    const bool ended = WaitForSingleObject(p.process.hProcess, 10000) == WAIT_OBJECT_0;
    DWORD code = 99;
    GetExitCodeProcess(p.process.hProcess, &code);
    Check(ended && code == 0, std::string(byMenu ? "Exit" : "closing the frame") +
                                  " ends the program at once with code 0, asking nothing");
}

void VersionRecord() {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(exePath.c_str(), &ignored);
    std::vector<unsigned char> record(size);
    Check(size && GetFileVersionInfoW(exePath.c_str(), 0, size, record.data()),
          "the executable has a version record");
    if (!size) {
        return;
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    VerQueryValueW(record.data(), L"\\", reinterpret_cast<void**>(&fixed), &length);
    Check(fixed && fixed->dwFileVersionMS == 0x00010000 && fixed->dwFileVersionLS == 0x00000002,
          "file version 1.0.0.2");
    const std::pair<const wchar_t*, std::u16string_view> fields[] = {
        {L"FileVersion", u"1.00.0002"},
        {L"ProductVersion", u"1.00.0002"},
        {L"FileDescription", u"A simple meta tag generator program"},
        {L"CompanyName", u"Quorvel"},
        {L"ProductName", u"Quorvel Headwright"},
    };
    for (const auto& [name, want] : fields) {
        std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        wchar_t* value = nullptr;
        VerQueryValueW(record.data(), path.c_str(), reinterpret_cast<void**>(&value), &length);
        CheckText(value ? std::u16string(reinterpret_cast<const char16_t*>(value)) : u"", want,
                  "version record");
    }
}

// A file's lines, read as UTF-16, each cut at its tabs.
std::vector<std::vector<std::u16string>> ReadLog(const std::wstring& path) {
    std::vector<std::vector<std::u16string>> lines;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return lines;
    }
    std::u16string log(static_cast<std::size_t>(GetFileSize(file, nullptr)) / 2, u'\0');
    DWORD got = 0;
    ReadFile(file, log.data(), static_cast<DWORD>(log.size() * 2), &got, nullptr);
    CloseHandle(file);
    log.resize(got / 2);
    for (std::size_t at = 0, end; (end = log.find(u'\n', at)) != std::u16string::npos;
         at = end + 1) {
        const std::u16string line = log.substr(at, end - at);
        std::vector<std::u16string> fields;
        for (std::size_t f = 0;;) {
            const std::size_t tab = line.find(u'\t', f);
            fields.push_back(line.substr(f, tab - f));
            if (tab == std::u16string::npos) {
                break;
            }
            f = tab + 1;
        }
        lines.push_back(fields);
    }
    return lines;
}

std::u16string Decimal(HWND hwnd) {
    const std::string digits = std::to_string(reinterpret_cast<UINT_PTR>(hwnd));
    return std::u16string(digits.begin(), digits.end());
}

// A second notice replaces the one still being read rather than queueing
// behind it: each notification asks for the most recent one alone
// (NotificationProcessing_ImportantMostRecent 1 or _MostRecent 3, not _All 2,
// _ImportantAll 0 or _CurrentThenMostRecent 4). Two quick Tags in a row.
void NoticesReplaceOneAnother(Program& p, const std::wstring& log, std::size_t told) {
    for (int press = 0; press < 2; ++press) {
        Click(p.Control("Command1"));
    }
    Check(WaitFor([&] { return ReadLog(log).size() >= told + 2; }),
          "two quick Tags raise two notifications");
    const auto lines = ReadLog(log);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::u16string processing = lines[i].size() == 6 ? lines[i][3] : u"?";
        Check(processing == u"3" || processing == u"1",
              "notification " + std::to_string(i + 1) +
                  " replaces any before it (processing 1 or 3), not " + Narrow(processing));
    }
}

// After Tags and after Clear a screen reader is told briefly what happened,
// and the focus stays where it was. Wine has no UI Automation notification
// event, so a copy of the program runs beside a stand-in for UI Automation's
// core library that records the notifications.
void TagsAndClearAreAnnounced(const std::wstring& uiaDll) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder =
        std::wstring(temp) + L"headwright-uia-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring exe = folder + L"\\headwright.exe", dll = folder + L"\\uiautomationcore.dll",
                       log = folder + L"\\notices.log";
    struct Cleanup {
        std::wstring exe, dll, log, folder;
        ~Cleanup() {
            DeleteFileW(exe.c_str());
            DeleteFileW(dll.c_str());
            DeleteFileW(log.c_str());
            RemoveDirectoryW(folder.c_str());
        }
    } cleanup{exe, dll, log, folder};
    CreateDirectoryW(folder.c_str(), nullptr);
    Check(CopyFileW(exePath.c_str(), exe.c_str(), FALSE) &&
              CopyFileW(uiaDll.c_str(), dll.c_str(), FALSE),
          "a copy of the program beside the stand-in UI Automation library");

    wchar_t overrides[1024] = {};
    GetEnvironmentVariableW(L"WINEDLLOVERRIDES", overrides, 1024);
    SetEnvironmentVariableW(L"WINEDLLOVERRIDES",
                            (std::wstring(overrides) + L";uiautomationcore=n").c_str());
    SetEnvironmentVariableW(L"HEADWRIGHT_TEST_UIA_LOG", log.c_str());
    Program p;
    const bool started = p.Start(exe);
    SetEnvironmentVariableW(L"WINEDLLOVERRIDES", overrides);
    SetEnvironmentVariableW(L"HEADWRIGHT_TEST_UIA_LOG", nullptr);
    Check(started, "the copy of the program starts");

    const std::pair<const char*, std::u16string_view> commands[] = {
        {"Command1", expected::TagsNotice}, {"Command2", expected::ClearNotice}};
    std::size_t told = 0;
    for (const auto& [name, notice] : commands) {
        HWND button = p.Control(name);
        Check(ClickAndWaitForOutput(p, name,
                                    std::string(name) == "Command1" ? expected::StartBlock : u" "),
              std::string(name) + " does its work");
        Check(WaitFor([&] { return ReadLog(log).size() > told; }),
              std::string(name) + " raises a notification");
        const auto lines = ReadLog(log);
        Check(lines.size() == told + 1, std::string(name) + " raises one notification");
        const auto& line = lines[told++];
        Check(line.size() == 6 && line[0] == u"notify", "a notification recorded whole");
        CheckText(line[1], Decimal(button), std::string(name) + "'s notification comes from it");
        CheckText(line[2], u"2",
                  std::string(name) + "'s notification tells of an action completed");
        CheckText(line[4], notice, std::string(name) + "'s notification text");
        CheckText(line[5], expected::NoticeSource,
                  std::string(name) + "'s notification names the program");
        Check(p.Focus() == button, std::string(name) + ": the focus stays on the button");
    }
    NoticesReplaceOneAnother(p, log, told);
}

// Puts the stand-in accessibility service in the place of the system's for
// the programs started from now on, in this Wine prefix, and puts the
// system's back when it goes.
class StandInService {
public:
    explicit StandInService(const std::wstring& dll) {
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, Key, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                            &key, nullptr) != ERROR_SUCCESS) {
            key = nullptr;
            return;
        }
        saved = Read(nullptr);
        savedModel = Read(L"ThreadingModel");
        Write(nullptr, dll);
        Write(L"ThreadingModel", L"Both");
        wchar_t folder[MAX_PATH] = {}, file[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, folder);
        GetTempFileNameW(folder, L"hwa", 0, file);
        recorderLog = file;
        SetEnvironmentVariableW(L"HEADWRIGHT_TEST_ACCPROP_LOG", file);
    }
    ~StandInService() {
        if (key) {
            Restore(nullptr, saved);
            Restore(L"ThreadingModel", savedModel);
            RegCloseKey(key);
        }
        if (!recorderLog.empty()) {
            DeleteFileW(recorderLog.c_str());
        }
    }
    bool Registered() const { return key != nullptr; }

private:
    static constexpr wchar_t Key[] =
        L"Software\\Classes\\CLSID\\{B5F8350B-0548-48B1-A6EE-88BD00B4A5E7}\\InprocServer32";
    // A value, or none if it is not there.
    std::unique_ptr<std::wstring> Read(const wchar_t* name) {
        wchar_t value[MAX_PATH] = {};
        DWORD size = sizeof(value);
        if (RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, value, &size) !=
            ERROR_SUCCESS) {
            return nullptr;
        }
        return std::make_unique<std::wstring>(value);
    }
    void Restore(const wchar_t* name, const std::unique_ptr<std::wstring>& value) {
        if (value) {
            Write(name, *value);
        } else {
            RegDeleteValueW(key, name);
        }
    }
    void Write(const wchar_t* name, const std::wstring& value) {
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }
    HKEY key = nullptr;
    std::unique_ptr<std::wstring> saved, savedModel;
};

// Ends a run that takes far longer than it should, with the program.
constexpr DWORD RunLimit = 300000;
DWORD WINAPI Watchdog(void*) {
    Sleep(RunLimit);
    std::printf("FAIL: the run took longer than %lu s\n", RunLimit / 1000);
    if (running) {
        TerminateProcess(running, 1);
    }
    ExitProcess(1);
}

} // namespace

int wmain(int argc, wchar_t* argv[]) {
    if (argc != 4 && argc != 6) {
        std::printf("usage: drive_test HEADWRIGHT.EXE DPI MENU_READER.DLL [ACCPROP_RECORDER.DLL "
                    "UIA_RECORDER.DLL]\n");
        return 2;
    }
    exePath = argv[1];
    dpi = _wtoi(argv[2]);
    hookPath = argv[3];
    CloseHandle(CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr));
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    // HEADWRIGHT_TEST_ONLY: the parts to run, separated by commas; all if unset.
    const char* only = std::getenv("HEADWRIGHT_TEST_ONLY");
    auto wanted = [&](const char* part) {
        if (!only) {
            return true;
        }
        const std::string list = only, name = part;
        for (std::size_t at = 0; at <= list.size();) {
            const std::size_t comma = std::min(list.find(',', at), list.size());
            if (list.compare(at, comma - at, name) == 0) {
                return true;
            }
            at = comma + 1;
        }
        return false;
    };
    try {
        std::unique_ptr<StandInService> service;
        if (argc == 6) {
            service = std::make_unique<StandInService>(argv[4]);
            Check(service->Registered(), "the stand-in accessibility service is registered");
        }
        Program p;
        Check(p.Start(), "the program starts and shows its window");
        if (p.form) {
            if (wanted("layout")) {
                FrameAndControlsAreAsDesigned(p);
                TextScalesWithTheDpi(p);
                DescriptionsReachTheirControls(p);
            }
            if (wanted("background")) {
                BackgroundIsTheArtworkAtItsSize(p);
            }
            if (wanted("tab")) {
                TabFollowsTheTabOrder(p);
            }
            if (wanted("tags")) {
                TagsAndClear(p);
            }
            if (wanted("keys")) {
                EnterAndEscapeComposeNothing(p);
                EnterOnAButtonPressesIt(p);
                DialogFocusMoveSelectsTheText(p);
                EnterStartsALineInTheOutputBox(p);
            }
            if (wanted("focus")) {
                FocusIsKept(p);
            }
            if (wanted("resize")) {
                ResizingMovesNoControl(p);
            }
            if (wanted("dpichange")) {
                MovesToAnotherDpi(p);
            }
            if (wanted("messages")) {
                MessageIsShown(p, u"About", expected::AboutTitle, expected::AboutText(), false);
                MessageIsShown(p, u"Help", expected::HelpTitle, expected::HelpText, true);
            }
            if (wanted("long")) {
                LongInputSurvivesWhole(p);
            }
            if (wanted("accesskeys")) {
                AltAndAnAccessKeyOpenTheirMenu(p);
            }
            if (wanted("replaced")) {
                ReplacedOutputBoxIsDescribed(p);
            }
        }
        p.Kill();
        service.reset();
        if (argc == 6 && wanted("announce")) {
            TagsAndClearAreAnnounced(argv[5]);
        }
        if (wanted("end")) {
            EndsAtOnce(true);
            EndsAtOnce(false);
        }
        if (wanted("version")) {
            VersionRecord();
        }
    } catch (const Failed&) {
        // The program and any message of it have ended with `p`.
        std::printf("stopped at the first failure\n");
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
