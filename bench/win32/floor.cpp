// The floor for the Windows program's start-up: a bare Win32 window with the
// same controls (the current common controls, in the system's message font),
// menu and texts as Headwright's, taken from the same design, and nothing
// more (no background, no DPI scaling, no accessibility). What Headwright takes beyond this is what
// it adds.
#include "form.h"

#include <windows.h>

#include <commctrl.h>

namespace {

const wchar_t* Api(std::u16string_view text) {
    return reinterpret_cast<const wchar_t*>(text.data());
}

LRESULT CALLBACK FloorProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    // The same controls: the current common controls, as the manifest asks.
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSW cls{};
    cls.lpfnWndProc = FloorProc;
    cls.hInstance = instance;
    cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    cls.lpszClassName = L"HeadwrightFloor";
    RegisterClassW(&cls);

    HMENU bar = CreateMenu();
    int id = 200;
    for (const auto& menu : headwright::form::Menus) {
        HMENU items = CreatePopupMenu();
        for (const auto& item : menu.items) {
            AppendMenuW(items, MF_STRING, static_cast<UINT_PTR>(id++), Api(item.caption));
        }
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(items), Api(menu.caption));
    }
    HWND window = CreateWindowW(cls.lpszClassName, Api(headwright::form::Caption),
                                WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX, CW_USEDEFAULT, CW_USEDEFAULT,
                                330, 270, nullptr, bar, instance, nullptr);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    id = 100;
    for (const auto& control : headwright::form::Controls) {
        const bool button = control.kind == headwright::form::Kind::PushButton;
        DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
        style |= button                                                 ? BS_PUSHBUTTON
                 : control.kind == headwright::form::Kind::MultiLineBox ? ES_MULTILINE
                                                                        : ES_AUTOHSCROLL;
        const auto& p = control.place;
        CreateWindowExW(button ? 0 : WS_EX_CLIENTEDGE, button ? L"BUTTON" : L"EDIT",
                        Api(control.text), style, headwright::form::Pixels(p.left),
                        headwright::form::Pixels(p.top), headwright::form::Pixels(p.width),
                        headwright::form::Pixels(p.height), window,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), instance, nullptr);
        SendMessageW(GetDlgItem(window, id - 1), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    ShowWindow(window, show);
    UpdateWindow(window);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(window, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    return 0;
}
