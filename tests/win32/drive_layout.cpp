// The Windows driver test's layout part: the frame, the controls, their fonts
// and icons, the background, resizing and a move to another DPI.
#include "harness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initguid.h> // defines the imaging GUIDs here, not from a library
#include <wincodec.h>

namespace drive {

using namespace headwright;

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

namespace {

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

} // namespace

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

namespace {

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

} // namespace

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

namespace {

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

} // namespace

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

} // namespace drive
