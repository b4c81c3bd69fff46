#include "labels.h"

namespace headwright::win32 {
namespace {

bool labelled = false;

} // namespace

void MakeHiddenLabels(HWND window, std::span<const HWND, form::ControlCount> controls) {
    if (labelled || !controls.back()) {
        return;
    }
    labelled = true;
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window, GWLP_HINSTANCE));
    for (std::size_t i = 0; i < form::ControlCount; ++i) {
        if (form::Controls[i].kind == form::Kind::PushButton) {
            continue;
        }
        HWND label = CreateWindowExW(
            0, L"STATIC", reinterpret_cast<const wchar_t*>(form::Controls[i].accessibleName.data()),
            WS_CHILD | SS_NOPREFIX, 0, 0, 0, 0, window, nullptr, instance, nullptr);
        HWND before = GetWindow(controls[i], GW_HWNDPREV);
        SetWindowPos(label, before ? before : HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
}

} // namespace headwright::win32
