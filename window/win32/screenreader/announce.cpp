#include "announce.h"

#include "identity.h"
#include "lazy.h"

#include <oleauto.h>
#include <string>
#include <unknwn.h>

namespace headwright::win32 {
namespace {

// UI Automation's functions as declared by the system, with the provider as
// the IUnknown it derives from (not every SDK's headers declare them).
using ClientsAreListening = BOOL WINAPI();
using HostProviderFromHwnd = HRESULT WINAPI(HWND, IUnknown** provider);
using RaiseNotification = HRESULT WINAPI(IUnknown* provider, int kind, int processing, BSTR text,
                                         BSTR activity);
constexpr int NotificationKindActionCompleted = 2;
constexpr int NotificationProcessingMostRecent = 3;

} // namespace

void Announce(HWND source, std::u16string_view text) {
    constexpr wchar_t Uia[] = L"uiautomationcore.dll";
    auto* listening = Lazy<ClientsAreListening>(Uia, "UiaClientsAreListening");
    auto* raise = Lazy<RaiseNotification>(Uia, "UiaRaiseNotificationEvent");
    auto* host = Lazy<HostProviderFromHwnd>(Uia, "UiaHostProviderFromHwnd");
    auto* allocate = Lazy<decltype(SysAllocStringLen)>(L"oleaut32.dll", "SysAllocStringLen");
    auto* release = Lazy<decltype(SysFreeString)>(L"oleaut32.dll", "SysFreeString");
    if (!listening || !raise || !host || !allocate || !release || !listening()) {
        return;
    }
    IUnknown* provider = nullptr;
    if (FAILED(host(source, &provider)) || !provider) {
        return;
    }
    const std::u16string copy(text);
    BSTR message =
        allocate(reinterpret_cast<const wchar_t*>(copy.c_str()), static_cast<UINT>(copy.size()));
    // The activity: the program's name.
    BSTR activity = allocate(reinterpret_cast<const wchar_t*>(identity::Product.data()),
                             static_cast<UINT>(identity::Product.size()));
    raise(provider, NotificationKindActionCompleted, NotificationProcessingMostRecent, message,
          activity);
    release(activity);
    release(message);
    provider->Release();
}

} // namespace headwright::win32
