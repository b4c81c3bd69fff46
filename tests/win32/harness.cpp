// The harness of the Windows driver test: starting the program, finding its
// controls, reading their texts, sending input, and reading what the menu
// reader and the stand-in accessibility service recorded.
#include "harness.h"

#include "test_text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initguid.h> // defines the accessibility GUIDs here, not from a library
#include <oleacc.h>

namespace drive {

using namespace headwright;

int passed = 0, failed = 0;
std::wstring exePath, hookPath, recorderLog;
int dpi = 96;
HANDLE running = nullptr;

namespace {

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

// A file's UTF-16 text, or none if it cannot be opened.
std::u16string ReadUtf16File(const std::wstring& path) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return {};
    }
    std::u16string text(static_cast<std::size_t>(GetFileSize(file, nullptr)) / 2, u'\0');
    DWORD got = 0;
    ReadFile(file, text.data(), static_cast<DWORD>(text.size() * 2), &got, nullptr);
    CloseHandle(file);
    text.resize(got / 2);
    return text;
}

} // namespace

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

std::size_t TabIndex(std::string_view name) {
    for (std::size_t i = 0; i < expected::Controls.size(); ++i) {
        if (name == expected::Controls[i].name) {
            return i;
        }
    }
    Check(false, "expected.h has a control named " + std::string(name));
    return expected::Controls.size();
}

const expected::Control& Expected(std::string_view name) {
    return expected::Controls[TabIndex(name)];
}

std::u16string_view ExpectedDescription(std::string_view name) {
    return expected::AccessibleDescriptions[TabIndex(name)];
}

std::vector<const char*> Names(expected::Kind kind) {
    std::vector<const char*> names;
    for (const expected::Control& control : expected::Controls) {
        if (control.kind == kind) {
            names.push_back(control.name);
        }
    }
    return names;
}

std::vector<const char*> BoxNames() {
    std::vector<const char*> names;
    for (const expected::Control& control : expected::Controls) {
        if (control.kind != expected::Kind::Button) {
            names.push_back(control.name);
        }
    }
    return names;
}

void CheckText(std::u16string_view got, std::u16string_view want, const std::string& what) {
    Check(got == want, what + ": got \"" + Narrow(got) + "\" (" + std::to_string(got.size()) +
                           "), want \"" + Narrow(want) + "\" (" + std::to_string(want.size()) +
                           ")");
}

// Runs messages for `ms` milliseconds, or until `done` holds, or until the
// program has ended, which no wait outlasts.
bool WaitFor(const std::function<bool()>& done, DWORD ms) {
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

void Key(WORD key, bool shift, bool control) {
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
    // Each press and release carries its place. Sent without one, they go where
    // the cursor is as Wine sees it, which a late report of an earlier pointer
    // move from the X server can set back to an earlier place. Once, on a busy
    // machine, a click on Tags changed nothing for 60 s.
    const auto absolute = [](LONG pixel, int size) {
        return static_cast<LONG>((pixel * 65536LL + 32768) / std::max(size, 1));
    };
    INPUT in[2]{};
    for (INPUT& input : in) {
        input.type = INPUT_MOUSE;
        input.mi.dx = absolute(at.x, GetSystemMetrics(SM_CXSCREEN));
        input.mi.dy = absolute(at.y, GetSystemMetrics(SM_CYSCREEN));
    }
    in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP;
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
bool ClickAndWaitForOutput(Program& p, std::string_view button, std::u16string_view want,
                           DWORD ms) {
    Click(p.Control(button));
    if (WaitFor([&] { return TextOf(p.Control(Output)) == want; }, ms)) {
        return true;
    }
    std::printf("after a click on %s the output box holds \"%s\"\n", std::string(button).c_str(),
                Narrow(TextOf(p.Control(Output))).c_str());
    return false;
}

// What Tags should compose from the boxes as they are now.
std::u16string HeadBlockOfBoxes(Program& p) {
    return expected::HeadBlockFromBoxes([&](const char* box) { return TextOf(p.Control(box)); });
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

std::wstring iconsSeen, iconSizesSeen;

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
        const std::vector<std::wstring> fields = testing::Fields(line);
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
        const std::size_t count = want.items.size();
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

// What the stand-in accessibility service was last told of `hwnd`'s client
// object: its name and description.
std::pair<std::u16string, std::u16string> ToldOf(HWND hwnd) {
    std::pair<std::u16string, std::u16string> told;
    const std::u16string prefix = Decimal(hwnd) + u"\t-4\t0\t";
    for (const std::u16string& line : testing::CompleteLines(ReadUtf16File(recorderLog))) {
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

// A file's lines, read as UTF-16, each cut at its tabs.
std::vector<std::vector<std::u16string>> ReadLog(const std::wstring& path) {
    std::vector<std::vector<std::u16string>> lines;
    for (const std::u16string& line : testing::CompleteLines(ReadUtf16File(path))) {
        lines.push_back(testing::Fields(line));
    }
    return lines;
}

std::u16string Decimal(HWND hwnd) {
    const std::string digits = std::to_string(reinterpret_cast<UINT_PTR>(hwnd));
    return std::u16string(digits.begin(), digits.end());
}

} // namespace drive
