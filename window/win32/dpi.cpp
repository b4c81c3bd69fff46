#include "dpi.h"

#include "lazy.h"

#include <initializer_list>

namespace headwright::win32 {
namespace {

// user32, or null in the tests' build made with HEADWRIGHT_HIDE_WINDOWS10_DPI
// (headwright_windows7dpi.exe, never shipped): there the program finds none of
// user32's Windows 10 functions and takes the ways of Windows 7 and 8.1 below,
// so that those run on a newer system.
HMODULE NewerUser32() {
#ifdef HEADWRIGHT_HIDE_WINDOWS10_DPI
    return nullptr;
#else
    static const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    return user32;
#endif
}

// One of user32's Windows 10 functions, or null where it is missing.
template <typename Function> Function* User32(const char* name) {
    return Exported<Function>(NewerUser32(), name);
}

using GetDpiForSystemFn = UINT WINAPI();
using GetDpiForWindowFn = UINT WINAPI(HWND);
using AdjustWindowRectExForDpiFn = BOOL WINAPI(RECT*, DWORD, BOOL, DWORD, UINT);
using SystemParametersInfoForDpiFn = BOOL WINAPI(UINT, UINT, void*, UINT, UINT);
using GetSystemMetricsForDpiFn = int WINAPI(int, UINT);

int Rescaled(int value, UINT dpi) {
    return MulDiv(value, static_cast<int>(dpi), static_cast<int>(SystemDpi()));
}

void Rescale(LOGFONTW& font, UINT dpi) {
    font.lfHeight = Rescaled(font.lfHeight, dpi);
    font.lfWidth = Rescaled(font.lfWidth, dpi);
}

} // namespace

UINT SystemDpi() {
    static const UINT dpi = [] {
        if (auto* get = User32<GetDpiForSystemFn>("GetDpiForSystem")) {
            return get();
        }
        HDC screen = GetDC(nullptr);
        const int found = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
        if (screen) {
            ReleaseDC(nullptr, screen);
        }
        return found > 0 ? static_cast<UINT>(found) : UINT{USER_DEFAULT_SCREEN_DPI};
    }();
    return dpi;
}

UINT WindowDpi(HWND window) {
    static auto* const get = User32<GetDpiForWindowFn>("GetDpiForWindow");
    const UINT dpi = get ? get(window) : 0;
    return dpi ? dpi : SystemDpi();
}

BOOL AdjustFrameForDpi(RECT* rect, DWORD style, BOOL menu, DWORD exStyle, UINT dpi) {
    static auto* const adjust = User32<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
    // Before Windows 10 a frame keeps the system's size on every monitor.
    return adjust ? adjust(rect, style, menu, exStyle, dpi)
                  : AdjustWindowRectEx(rect, style, menu, exStyle);
}

BOOL NonClientMetricsForDpi(NONCLIENTMETRICSW* metrics, UINT dpi) {
    static auto* const get = User32<SystemParametersInfoForDpiFn>("SystemParametersInfoForDpi");
    if (get) {
        return get(SPI_GETNONCLIENTMETRICS, metrics->cbSize, metrics, 0, dpi);
    }
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics->cbSize, metrics, 0)) {
        return FALSE;
    }
    for (LOGFONTW* font : {&metrics->lfCaptionFont, &metrics->lfSmCaptionFont, &metrics->lfMenuFont,
                           &metrics->lfStatusFont, &metrics->lfMessageFont}) {
        Rescale(*font, dpi);
    }
    return TRUE;
}

int SystemMetricForDpi(int index, UINT dpi) {
    static auto* const get = User32<GetSystemMetricsForDpiFn>("GetSystemMetricsForDpi");
    return get ? get(index, dpi) : Rescaled(GetSystemMetrics(index), dpi);
}

void WindowIcons::Replace(HWND window, WPARAM which, HICON icon, HICON& kept) {
    if (!icon) {
        return;
    }
    SendMessageW(window, WM_SETICON, which, reinterpret_cast<LPARAM>(icon));
    if (kept) {
        DestroyIcon(kept);
    }
    kept = icon;
}

WindowIcons::~WindowIcons() {
    for (HICON icon : {big_, small_}) {
        if (icon) {
            DestroyIcon(icon);
        }
    }
}

namespace {

// The icon holds the sizes that 100 %, 125 %, 150 % and 200 % ask for; other
// sizes are scaled from the nearest.
HICON LoadIconAt(HINSTANCE instance, int id, int width, int height, UINT dpi) {
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(id), IMAGE_ICON,
                                         SystemMetricForDpi(width, dpi),
                                         SystemMetricForDpi(height, dpi), LR_DEFAULTCOLOR));
}

} // namespace

void WindowIcons::LoadForClass(WNDCLASSEXW& cls, int id, UINT dpi) {
    cls.hIcon = LoadIconAt(cls.hInstance, id, SM_CXICON, SM_CYICON, dpi);
    // Given, so that the class does not make its own small one from the big.
    cls.hIconSm = LoadIconAt(cls.hInstance, id, SM_CXSMICON, SM_CYSMICON, dpi);
}

void WindowIcons::Apply(HWND window, HINSTANCE instance, int id, UINT dpi) {
    HICON bigIcon = LoadIconAt(instance, id, SM_CXICON, SM_CYICON, dpi);
    HICON smallIcon = LoadIconAt(instance, id, SM_CXSMICON, SM_CYSMICON, dpi);
    Replace(window, ICON_BIG, bigIcon, big_);
    Replace(window, ICON_SMALL, smallIcon, small_);
}

} // namespace headwright::win32
