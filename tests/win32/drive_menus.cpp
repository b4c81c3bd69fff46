// The Windows driver test's menus and messages part: access keys, the boxes'
// context menus by Shift+F10, About and Help, ending, and the version record.
#include "harness.h"

#include <cstdio>

namespace drive {

using namespace headwright;

// Alt and a menu's access key open that menu from a box whose value is
// selected, typing nothing into the box; Escape twice goes back to it.
void AltAndAnAccessKeyOpenTheirMenu(Program& p) {
    HWND box = p.Control(Title);
    for (const auto& menu : expected::Menus) {
        Check(ClickToFocus(p, box), "a click focuses the title's box");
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
              name + " closes with Escape, and the focus is back in the title's box");
        CheckText(TextOf(box), before,
                  "Alt and " + name + "'s access key type nothing into the title's box");
    }
}

// Shift+F10 opens the focused box's context menu, the edit control's own, as
// the Menu key does; Escape closes it, the focus back in the box, the box as
// it was and the window not left in its menu bar.
void ShiftF10OpensTheBoxsContextMenu(Program& p) {
    auto open = [] {
        HWND popup = FindWindowW(L"#32768", nullptr);
        return popup != nullptr && IsWindowVisible(popup);
    };
    for (const char* name : BoxNames()) {
        HWND box = p.Control(name);
        Check(ClickToFocus(p, box), std::string("a click focuses ") + name);
        const std::u16string before = TextOf(box);
        Key(VK_F10, true);
        Check(WaitFor(open), std::string("Shift+F10 opens the context menu of ") + name);
        Key(VK_ESCAPE);
        Check(WaitFor([&] { return !open() && p.Focus() == box; }),
              std::string("the context menu closes with Escape, and the focus is back in ") + name);
        GUITHREADINFO thread{};
        thread.cbSize = sizeof(thread);
        GetGUIThreadInfo(GetWindowThreadProcessId(p.form, nullptr), &thread);
        Check((thread.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE)) == 0,
              std::string("after the context menu of ") + name + ", no menu is active");
        CheckText(TextOf(box), before, std::string("Shift+F10 types nothing into ") + name);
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

void EndsAtOnce(bool byMenu) {
    Program p;
    Check(p.Start(), "the program starts again");
    SetText(p.Control(Description), u"unsaved");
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

} // namespace drive
