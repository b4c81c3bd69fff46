#include "descriptions.h"

#include "lazy.h"

#include <initguid.h> // defines the accessibility GUIDs used below
#include <oleacc.h>

namespace headwright::win32 {
namespace {

constexpr UINT_PTR DescriptionTimer = 1;
bool started = false;
bool described = false;

const wchar_t* Api(std::u16string_view text) {
    return reinterpret_cast<const wchar_t*>(text.data());
}

// Tells the service the name and description of each control, the
// documented way: the design's `controls[i]` is the window's `windows[i]`.
void Describe(std::span<const HWND> windows, std::size_t first) {
    auto* initialize = Lazy<decltype(CoInitializeEx)>(L"ole32.dll", "CoInitializeEx");
    auto* create = Lazy<decltype(CoCreateInstance)>(L"ole32.dll", "CoCreateInstance");
    if (!initialize || !create || FAILED(initialize(nullptr, COINIT_APARTMENTTHREADED))) {
        return;
    }
    IAccPropServices* service = nullptr;
    if (SUCCEEDED(create(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                         reinterpret_cast<void**>(&service)))) {
        for (std::size_t i = 0; i < windows.size(); ++i) {
            const form::Control& control = form::Controls[first + i];
            service->SetHwndPropStr(windows[i], static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                    PROPID_ACC_NAME, Api(control.accessibleName));
            service->SetHwndPropStr(windows[i], static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                    PROPID_ACC_DESCRIPTION, Api(control.accessibleDescription));
        }
        service->Release();
    }
}

} // namespace

void DescribeOnceWaiting(HWND window) {
    if (!started) {
        started = true;
        SetTimer(window, DescriptionTimer, USER_TIMER_MINIMUM, nullptr);
    }
}

bool DescribeOnTick(HWND window, UINT_PTR timer,
                    std::span<const HWND, form::ControlCount> controls) {
    if (timer != DescriptionTimer) {
        return false;
    }
    KillTimer(window, DescriptionTimer);
    described = true;
    Describe(controls, 0);
    return true;
}

void DescribeAgain(HWND control, std::size_t index) {
    if (described) {
        Describe(std::span<const HWND>(&control, 1), index);
    }
}

} // namespace headwright::win32
