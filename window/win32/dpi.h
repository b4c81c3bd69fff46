// The DPI functions of Windows 10, looked up when the program starts, with
// what Windows 7 SP1 and 8.1 offer in their place: there a window has the
// system's DPI (8.1 tells a moved window its monitor's in WM_DPICHANGED), and
// frames and metrics come at the system's DPI, scaled where that differs.
// So headwright.exe imports nothing newer than Windows 7.
#pragma once

#include <windows.h>

namespace headwright::win32 {

// The system's DPI: the DPI of the primary monitor when the program started.
UINT SystemDpi();
// The window's DPI: its monitor's where Windows tells it, else the system's.
UINT WindowDpi(HWND window);
// AdjustWindowRectEx at `dpi`.
BOOL AdjustFrameForDpi(RECT* rect, DWORD style, BOOL menu, DWORD exStyle, UINT dpi);
// SPI_GETNONCLIENTMETRICS at `dpi`.
BOOL NonClientMetricsForDpi(NONCLIENTMETRICSW* metrics, UINT dpi);
// GetSystemMetrics at `dpi`.
int SystemMetricForDpi(int index, UINT dpi);

// The window's caption and taskbar icons, loaded from the program's icon
// resource `id` at the sizes the DPI asks for, replaced when it changes.
class WindowIcons {
public:
    WindowIcons() = default;
    WindowIcons(const WindowIcons&) = delete;
    WindowIcons& operator=(const WindowIcons&) = delete;
    ~WindowIcons();

    // Loads the icons at `dpi` once, before the window exists, as its class's
    // big and small icons, which the window shows until its DPI changes; they
    // last as long as the program. The window itself is not handed them: the
    // caption, the taskbar and Alt+Tab take a class's icons where a window has
    // none, and under Wine 8 (Debian 12) each WM_SETICON converts both icons
    // for the X server again (about 2 ms each time), which made the start
    // measurably slower; a window with none of its own still has Wine convert
    // the class's icons once, when it is first shown.
    static void LoadForClass(WNDCLASSEXW& cls, int id, UINT dpi);
    // Loads and hands over the icons at a new DPI, giving back the last ones.
    void Apply(HWND window, HINSTANCE instance, int id, UINT dpi);

private:
    static void Replace(HWND window, WPARAM which, HICON icon, HICON& kept);

    HICON big_ = nullptr;
    HICON small_ = nullptr;
};

} // namespace headwright::win32
