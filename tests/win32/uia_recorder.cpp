// A stand-in for UI Automation's core library (uiautomationcore.dll), which
// Wine 8 has without its notification event. Put beside a copy of the program
// and preferred to Wine's own (WINEDLLOVERRIDES=uiautomationcore=n), it
// answers the three calls the program makes to announce what a command did
// and records each notification, one line appended to the file named by
// HEADWRIGHT_TEST_UIA_LOG (UTF-16):
//   notify<TAB>hwnd<TAB>kind<TAB>processing<TAB>text<TAB>activity
#include "exported.h"

#include <windows.h>

#include <oleauto.h>
#include <string>

namespace {

// The provider handed out for a window: it remembers the window.
// {5A0F8B7E-2C1D-4E6B-9F3A-7D2E1C0B4A59}, known only here.
const GUID ProviderId = {
    0x5a0f8b7e, 0x2c1d, 0x4e6b, {0x9f, 0x3a, 0x7d, 0x2e, 0x1c, 0x0b, 0x4a, 0x59}};

class Provider final : public IUnknown {
public:
    explicit Provider(HWND window) : window(window) {}
    virtual ~Provider() = default;
    HRESULT WINAPI QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, ProviderId)) {
            *out = this;
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG WINAPI AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references)); }
    ULONG WINAPI Release() override {
        const LONG left = InterlockedDecrement(&references);
        if (left == 0) {
            delete this;
        }
        return static_cast<ULONG>(left);
    }
    const HWND window;

private:
    LONG references = 1;
};

void Record(const std::wstring& line) {
    wchar_t path[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"HEADWRIGHT_TEST_UIA_LOG", path, MAX_PATH)) {
        return;
    }
    HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD written = 0;
    WriteFile(file, line.data(), static_cast<DWORD>(line.size() * sizeof(wchar_t)), &written,
              nullptr);
    CloseHandle(file);
}

std::wstring Text(BSTR text) {
    return text ? std::wstring(text, SysStringLen(text)) : std::wstring();
}

} // namespace

EXPORTED BOOL WINAPI UiaClientsAreListening() {
    return TRUE;
}

EXPORTED HRESULT WINAPI UiaHostProviderFromHwnd(HWND window, IUnknown** provider) {
    if (!provider) {
        return E_INVALIDARG;
    }
    *provider = new Provider(window);
    return S_OK;
}

EXPORTED HRESULT WINAPI UiaRaiseNotificationEvent(IUnknown* provider, int kind, int processing,
                                                  BSTR text, BSTR activity) {
    Provider* ours = nullptr;
    if (!provider ||
        FAILED(provider->QueryInterface(ProviderId, reinterpret_cast<void**>(&ours)))) {
        return E_INVALIDARG;
    }
    Record(L"notify\t" + std::to_wstring(reinterpret_cast<UINT_PTR>(ours->window)) + L"\t" +
           std::to_wstring(kind) + L"\t" + std::to_wstring(processing) + L"\t" + Text(text) +
           L"\t" + Text(activity) + L"\n");
    ours->Release();
    return S_OK;
}
