#include "background.h"

#include "artwork_ids.h"
#include "form.h"
#include "lazy.h"

#include <wincodec.h>

namespace headwright::win32 {
namespace {

constexpr COLORREF Backdrop = RGB(form::Backdrop.red, form::Backdrop.green, form::Backdrop.blue);

// Decodes an embedded JPEG into 32-bit top-down pixels; false if it cannot.
bool Decode(const void* data, DWORD size, BITMAPINFO& info, std::vector<unsigned char>& bits) {
    auto* initialize = Lazy<decltype(CoInitializeEx)>(L"ole32.dll", "CoInitializeEx");
    auto* uninitialize = Lazy<decltype(CoUninitialize)>(L"ole32.dll", "CoUninitialize");
    auto* create = Lazy<decltype(CoCreateInstance)>(L"ole32.dll", "CoCreateInstance");
    auto* convert =
        Lazy<decltype(WICConvertBitmapSource)>(L"windowscodecs.dll", "WICConvertBitmapSource");
    if (!initialize || !uninitialize || !create || !convert) {
        return false;
    }
    bool started = SUCCEEDED(initialize(nullptr, COINIT_APARTMENTTHREADED));
    bool decoded = false;
    IWICImagingFactory* factory = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapDecoder* decoder = nullptr;
    IWICBitmapFrameDecode* frame = nullptr;
    IWICBitmapSource* converted = nullptr;
    UINT width = 0, height = 0;
    if (SUCCEEDED(create(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                         IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))) &&
        SUCCEEDED(factory->CreateStream(&stream)) &&
        SUCCEEDED(
            stream->InitializeFromMemory(static_cast<BYTE*>(const_cast<void*>(data)), size)) &&
        SUCCEEDED(factory->CreateDecoderFromStream(stream, nullptr, WICDecodeMetadataCacheOnDemand,
                                                   &decoder)) &&
        SUCCEEDED(decoder->GetFrame(0, &frame)) &&
        SUCCEEDED(convert(GUID_WICPixelFormat32bppBGR, frame, &converted)) &&
        SUCCEEDED(converted->GetSize(&width, &height))) {
        bits.resize(std::size_t{width} * height * 4);
        decoded = SUCCEEDED(
            converted->CopyPixels(nullptr, width * 4, static_cast<UINT>(bits.size()), bits.data()));
    }
    for (IUnknown* object : {static_cast<IUnknown*>(converted), static_cast<IUnknown*>(frame),
                             static_cast<IUnknown*>(decoder), static_cast<IUnknown*>(stream),
                             static_cast<IUnknown*>(factory)}) {
        if (object) {
            object->Release();
        }
    }
    if (started) {
        uninitialize();
    }
    if (!decoded) {
        return false;
    }
    info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return true;
}

} // namespace

Background::Picture Background::Natural() {
    HRSRC found = FindResourceW(instance_, MAKEINTRESOURCEW(HEADWRIGHT_BACKGROUND_BITMAP),
                                MAKEINTRESOURCEW(2) /* RT_BITMAP */);
    HGLOBAL loaded = found ? LoadResource(instance_, found) : nullptr;
    const auto* info = loaded ? static_cast<const BITMAPINFO*>(LockResource(loaded)) : nullptr;
    if (!info) {
        return {};
    }
    // A 24-bit bitmap has no colour table: the pixels follow the header.
    const auto* bits = reinterpret_cast<const unsigned char*>(info) + info->bmiHeader.biSize;
    return {info, bits, info->bmiHeader.biWidth, info->bmiHeader.biHeight};
}

Background::Picture Background::Doubled() {
    if (!triedDoubled_) {
        triedDoubled_ = true;
        HRSRC found = FindResourceW(instance_, MAKEINTRESOURCEW(HEADWRIGHT_BACKGROUND_2X_JPEG),
                                    MAKEINTRESOURCEW(10) /* RT_RCDATA */);
        HGLOBAL loaded = found ? LoadResource(instance_, found) : nullptr;
        const void* data = loaded ? LockResource(loaded) : nullptr;
        if (!data || !Decode(data, SizeofResource(instance_, found), doubledInfo_, doubledBits_)) {
            doubledBits_.clear();
        }
    }
    if (doubledBits_.empty()) {
        return {};
    }
    return {&doubledInfo_, doubledBits_.data(), doubledInfo_.bmiHeader.biWidth,
            -doubledInfo_.bmiHeader.biHeight};
}

void Background::Paint(HDC dc, const RECT& area, UINT dpi) {
    Picture picture = dpi > 96 ? Doubled() : Picture{};
    if (!picture.info) {
        picture = Natural();
    }
    // The picture's natural size at this DPI: 540 x 324 at 96.
    const int width = MulDiv(HEADWRIGHT_BACKGROUND_WIDTH, static_cast<int>(dpi), 96);
    const int height = MulDiv(HEADWRIGHT_BACKGROUND_HEIGHT, static_cast<int>(dpi), 96);
    if (picture.info) {
        if (picture.width == width && picture.height == height) {
            SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0,
                              0, static_cast<UINT>(height), picture.bits, picture.info,
                              DIB_RGB_COLORS);
        } else {
            SetStretchBltMode(dc, HALFTONE);
            SetBrushOrgEx(dc, 0, 0, nullptr);
            StretchDIBits(dc, 0, 0, width, height, 0, 0, picture.width, picture.height,
                          picture.bits, picture.info, DIB_RGB_COLORS, SRCCOPY);
        }
    }
    HBRUSH backdrop = CreateSolidBrush(Backdrop);
    const RECT right{picture.info ? width : 0, area.top, area.right, area.bottom};
    const RECT below{area.left, picture.info ? height : 0, area.right, area.bottom};
    FillRect(dc, &right, backdrop);
    FillRect(dc, &below, backdrop);
    DeleteObject(backdrop);
}

} // namespace headwright::win32
