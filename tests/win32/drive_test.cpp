// The Windows program as a user and an automation tool meet it: starts the
// real headwright.exe and drives it only from outside, through window
// messages and synthesized input, checking its caption, frame, controls,
// tab order, focus, keys, commands, menus, messages, long input, text size,
// screen-reader names, descriptions and announcements, ending and version
// record. Stops at
// the first failed check, ending the program with it, and prints
// "N passed, N failed".
//   drive_test HEADWRIGHT.EXE DPI MENU_READER.DLL [ACCPROP_RECORDER.DLL UIA_RECORDER.DLL]
// The harness is harness.h; the checks are its parts, drive_*.cpp.
#include "harness.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <objbase.h>

using namespace drive;
using namespace headwright;

namespace {

// Puts the stand-in accessibility service in the place of the system's for
// the programs started from now on, in this Wine prefix, and puts the
// system's back when it goes.
class StandInService {
public:
    explicit StandInService(const std::wstring& dll) {
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, Key, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                            &key, nullptr) != ERROR_SUCCESS) {
            key = nullptr;
            return;
        }
        saved = Read(nullptr);
        savedModel = Read(L"ThreadingModel");
        Write(nullptr, dll);
        Write(L"ThreadingModel", L"Both");
        wchar_t folder[MAX_PATH] = {}, file[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, folder);
        GetTempFileNameW(folder, L"hwa", 0, file);
        recorderLog = file;
        SetEnvironmentVariableW(L"HEADWRIGHT_TEST_ACCPROP_LOG", file);
    }
    ~StandInService() {
        if (key) {
            Restore(nullptr, saved);
            Restore(L"ThreadingModel", savedModel);
            RegCloseKey(key);
        }
        if (!recorderLog.empty()) {
            DeleteFileW(recorderLog.c_str());
        }
    }
    bool Registered() const { return key != nullptr; }

private:
    static constexpr wchar_t Key[] =
        L"Software\\Classes\\CLSID\\{B5F8350B-0548-48B1-A6EE-88BD00B4A5E7}\\InprocServer32";
    // A value, or none if it is not there.
    std::unique_ptr<std::wstring> Read(const wchar_t* name) {
        wchar_t value[MAX_PATH] = {};
        DWORD size = sizeof(value);
        if (RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, value, &size) !=
            ERROR_SUCCESS) {
            return nullptr;
        }
        return std::make_unique<std::wstring>(value);
    }
    void Restore(const wchar_t* name, const std::unique_ptr<std::wstring>& value) {
        if (value) {
            Write(name, *value);
        } else {
            RegDeleteValueW(key, name);
        }
    }
    void Write(const wchar_t* name, const std::wstring& value) {
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    }
    HKEY key = nullptr;
    std::unique_ptr<std::wstring> saved, savedModel;
};

// Ends a run that takes far longer than it should, with the program.
constexpr DWORD RunLimit = 300000;
DWORD WINAPI Watchdog(void*) {
    Sleep(RunLimit);
    std::printf("FAIL: the run took longer than %lu s\n", RunLimit / 1000);
    if (running) {
        TerminateProcess(running, 1);
    }
    ExitProcess(1);
}

} // namespace

int wmain(int argc, wchar_t* argv[]) {
    if (argc != 4 && argc != 6) {
        std::printf("usage: drive_test HEADWRIGHT.EXE DPI MENU_READER.DLL [ACCPROP_RECORDER.DLL "
                    "UIA_RECORDER.DLL]\n");
        return 2;
    }
    exePath = argv[1];
    dpi = _wtoi(argv[2]);
    hookPath = argv[3];
    CloseHandle(CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr));
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    // HEADWRIGHT_TEST_ONLY: the parts to run, separated by commas; all if unset.
    const char* only = std::getenv("HEADWRIGHT_TEST_ONLY");
    auto wanted = [&](const char* part) {
        if (!only) {
            return true;
        }
        const std::string list = only, name = part;
        for (std::size_t at = 0; at <= list.size();) {
            const std::size_t comma = std::min(list.find(',', at), list.size());
            if (list.compare(at, comma - at, name) == 0) {
                return true;
            }
            at = comma + 1;
        }
        return false;
    };
    try {
        std::unique_ptr<StandInService> service;
        if (argc == 6) {
            service = std::make_unique<StandInService>(argv[4]);
            Check(service->Registered(), "the stand-in accessibility service is registered");
        }
        Program p;
        Check(p.Start(), "the program starts and shows its window");
        if (p.form) {
            if (wanted("layout")) {
                FrameAndControlsAreAsDesigned(p);
                TextScalesWithTheDpi(p);
                DescriptionsReachTheirControls(p);
            }
            if (wanted("background")) {
                BackgroundIsTheArtworkAtItsSize(p);
            }
            if (wanted("tab")) {
                TabFollowsTheTabOrder(p);
            }
            if (wanted("tags")) {
                TagsAndClear(p);
            }
            if (wanted("keys")) {
                EnterAndEscapeComposeNothing(p);
                EnterOnAButtonPressesIt(p);
                DialogFocusMoveSelectsTheText(p);
                EnterStartsALineInTheOutputBox(p);
            }
            if (wanted("undo")) {
                EditsUndoAndRedo(p);
                ARunOfBigStepsKeepsBoundedMemory(p);
            }
            if (wanted("focus")) {
                FocusIsKept(p);
            }
            if (wanted("resize")) {
                ResizingMovesNoControl(p);
            }
            if (wanted("dpichange")) {
                MovesToAnotherDpi(p);
            }
            if (wanted("messages")) {
                MessageIsShown(p, u"About", expected::AboutTitle, expected::AboutText(), false);
                MessageIsShown(p, u"Help", expected::HelpTitle, expected::HelpText, true);
            }
            if (wanted("long")) {
                LongInputSurvivesWhole(p);
                TextSetFromOutsideKeepsTheWrapBudget(p);
            }
            if (wanted("accesskeys")) {
                AltAndAnAccessKeyOpenTheirMenu(p);
                ShiftF10OpensTheBoxsContextMenu(p);
            }
            if (wanted("replaced")) {
                ReplacedOutputBoxIsDescribed(p);
            }
        }
        p.Kill();
        service.reset();
        if (argc == 6 && wanted("announce")) {
            TagsAndClearAreAnnounced(argv[5]);
        }
        if (wanted("end")) {
            EndsAtOnce(true);
            EndsAtOnce(false);
        }
        if (wanted("version")) {
            VersionRecord();
        }
    } catch (const Failed&) {
        // The program and any message of it have ended with `p`.
        std::printf("stopped at the first failure\n");
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
