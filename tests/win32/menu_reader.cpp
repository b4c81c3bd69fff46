// Loaded into Headwright's own thread by a message hook (SetWindowsHookEx), it
// reads the window's menu bar there, since another process cannot, and sends
// it back to the test as text: one line per menu and per item,
//   menu<TAB>caption   or   item<TAB>id<TAB>flags<TAB>caption
// then the window's and its class's icon handles: icon<TAB>window<TAB>class
// then the widths of the window's big and small icons: iconsize<TAB>big<TAB>small
// and last, for each visible control, the height of the font it draws its
// text in and of a line of that text as measured there:
//   font<TAB>control<TAB>font height<TAB>text height
// Asked the other message, it hands the window, as Windows does when the
// window moves to a monitor of another DPI, WM_DPICHANGED with the DPI the
// message carries and the window's place as the suggested one (a rectangle
// that another process cannot hand over).
#include "exported.h"

#include <windows.h>

#include <initializer_list>
#include <string>

namespace {

std::wstring Caption(HMENU menu, UINT position) {
    wchar_t text[256] = {};
    GetMenuStringW(menu, position, text, 256, MF_BYPOSITION);
    return text;
}

// The width in pixels of an icon's picture, or 0.
int IconWidth(HICON icon) {
    ICONINFO info{};
    if (!icon || !GetIconInfo(icon, &info)) {
        return 0;
    }
    BITMAP bitmap{};
    GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(bitmap), &bitmap);
    for (HBITMAP b : {info.hbmColor, info.hbmMask}) {
        if (b) {
            DeleteObject(b);
        }
    }
    return bitmap.bmWidth;
}

void Report(HWND window, HWND test) {
    std::wstring out;
    HMENU bar = GetMenu(window);
    const int menus = bar ? GetMenuItemCount(bar) : 0;
    for (int m = 0; m < menus; ++m) {
        out += L"menu\t" + Caption(bar, static_cast<UINT>(m)) + L"\n";
        HMENU items = GetSubMenu(bar, m);
        const int count = items ? GetMenuItemCount(items) : 0;
        for (int i = 0; i < count; ++i) {
            MENUITEMINFOW info{};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU;
            GetMenuItemInfoW(items, static_cast<UINT>(i), TRUE, &info);
            out += L"item\t" + std::to_wstring(info.wID) + L"\t" +
                   std::to_wstring(info.fType | info.fState | (info.hSubMenu ? 0x80000000u : 0u)) +
                   L"\t" + Caption(items, static_cast<UINT>(i)) + L"\n";
        }
    }
    // And the window's icons, which another process cannot ask for either: as
    // the caption, the taskbar and Alt+Tab find them, the window's own or,
    // where it has none, its class's.
    auto icon = [window](WPARAM which) {
        if (auto* own = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, which, 0))) {
            return own;
        }
        return reinterpret_cast<HICON>(
            GetClassLongPtrW(window, which == ICON_BIG ? GCLP_HICON : GCLP_HICONSM));
    };
    out += L"icon\t" + std::to_wstring(reinterpret_cast<UINT_PTR>(icon(ICON_BIG))) + L"\t" +
           std::to_wstring(GetClassLongPtrW(window, GCLP_HICON)) + L"\n";
    out += L"iconsize\t" + std::to_wstring(IconWidth(icon(ICON_BIG))) + L"\t" +
           std::to_wstring(IconWidth(icon(ICON_SMALL))) + L"\n";

    // And the controls' fonts, which are the program's own objects.
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child)) {
            continue;
        }
        auto* font = reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0));
        LOGFONTW logical{};
        TEXTMETRICW metrics{};
        if (font && GetObjectW(font, sizeof(logical), &logical)) {
            HDC dc = GetDC(child);
            HGDIOBJ old = SelectObject(dc, font);
            GetTextMetricsW(dc, &metrics);
            SelectObject(dc, old);
            ReleaseDC(child, dc);
        }
        out += L"font\t" + std::to_wstring(reinterpret_cast<UINT_PTR>(child)) + L"\t" +
               std::to_wstring(logical.lfHeight) + L"\t" + std::to_wstring(metrics.tmHeight) +
               L"\n";
    }
    COPYDATASTRUCT data{1, static_cast<DWORD>((out.size() + 1) * sizeof(wchar_t)), out.data()};
    SendMessageW(test, WM_COPYDATA, reinterpret_cast<WPARAM>(window),
                 reinterpret_cast<LPARAM>(&data));
}

} // namespace

EXPORTED LRESULT CALLBACK ReadMenuHook(int code, WPARAM wParam, LPARAM lParam) {
    static const UINT request = RegisterWindowMessageW(L"HeadwrightTestReadMenu");
    if (code == HC_ACTION && wParam == PM_REMOVE) {
        MSG* message = reinterpret_cast<MSG*>(lParam);
        static const UINT dpiChange = RegisterWindowMessageW(L"HeadwrightTestDpiChanged");
        if (message->message == request) {
            Report(message->hwnd, reinterpret_cast<HWND>(message->wParam));
            message->message = WM_NULL;
        } else if (message->message == dpiChange) {
            // The message itself becomes the window's WM_DPICHANGED.
            static RECT suggested{};
            GetWindowRect(message->hwnd, &suggested);
            const WORD dots = static_cast<WORD>(message->wParam);
            message->message = WM_DPICHANGED;
            message->wParam = MAKEWPARAM(dots, dots);
            message->lParam = reinterpret_cast<LPARAM>(&suggested);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
