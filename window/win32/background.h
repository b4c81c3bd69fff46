// The window's background picture, drawn at its natural size from the client
// area's top-left corner: at 96 DPI the picture built into the program as a
// ready-to-draw bitmap, above it the double-size one, decoded from its JPEG
// the first time it is needed, so that it stays sharp.
#pragma once

#include <windows.h>

#include <vector>

namespace headwright::win32 {

class Background {
public:
    explicit Background(HINSTANCE instance) : instance_(instance) {}

    // Paints the client area's `area` (client coordinates) of a window at
    // `dpi`: the picture, and past its edges the picture's darkest navy.
    void Paint(HDC dc, const RECT& area, UINT dpi);

private:
    struct Picture {
        const BITMAPINFO* info = nullptr;
        const void* bits = nullptr;
        int width = 0, height = 0;
    };
    Picture Natural();
    Picture Doubled();

    HINSTANCE instance_;
    bool triedDoubled_ = false;
    BITMAPINFO doubledInfo_{};
    std::vector<unsigned char> doubledBits_;
};

} // namespace headwright::win32
