// The harness of the Windows driver test (drive_test.cpp and its parts):
// starts the real headwright.exe and drives it only from outside, through
// window messages and synthesized input; reads what the menu reader and the
// stand-in accessibility service recorded.
#pragma once

#include "expected.h"

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace drive {

// Checks passed and failed so far.
extern int passed, failed;
// The program, the menu reader DLL, and the stand-in accessibility service's
// log (empty without one).
extern std::wstring exePath, hookPath, recorderLog;
// The DPI the program runs at.
extern int dpi;
// The program being driven, while it runs.
extern HANDLE running;

std::string Narrow(std::u16string_view text);
void Check(bool ok, const std::string& what);
void CheckText(std::u16string_view got, std::u16string_view want, const std::string& what);

// Runs messages for `ms` milliseconds, or until `done` holds, or until the
// program has ended, which no wait outlasts.
bool WaitFor(const std::function<bool()>& done, DWORD ms = 5000);

// `pixels` at 96 DPI, at the program's DPI.
int Scaled(int pixels);
std::u16string TextOf(HWND hwnd);
void SetText(HWND hwnd, std::u16string_view text);
std::u16string ClassOf(HWND hwnd);

// Thrown by a failed check: the run stops there, so that no later step waits
// out its time on a window left in a state it does not expect.
struct Failed {};

// The controls that checks act on by what they are, by their names in the
// design (the `name` of expected.h's table). A check that goes over every box
// or button walks that table instead, so that a control added there needs no
// edit here.
inline constexpr const char* Keywords = "Text1";
inline constexpr const char* Title = "Text2";
inline constexpr const char* Description = "Text3";
inline constexpr const char* Author = "Text4";
inline constexpr const char* Output = "Text5";
inline constexpr const char* Tags = "Command1";
inline constexpr const char* Clear = "Command2";

// The place in the tab order of the control named `name` in expected.h; a
// check fails if there is none.
std::size_t TabIndex(std::string_view name);
// The expected control named `name`, and what it is for.
const headwright::expected::Control& Expected(std::string_view name);
std::u16string_view ExpectedDescription(std::string_view name);
// The names of the expected controls of `kind`, in tab order.
std::vector<const char*> Names(headwright::expected::Kind kind);
// The names of every box, single-line and multi-line, in tab order.
std::vector<const char*> BoxNames();

// The program under test.
struct Program {
    PROCESS_INFORMATION process{};
    HWND form = nullptr;
    std::vector<HWND> controls; // visible children, in z-order (tab order)

    bool Start(const std::wstring& path = exePath) {
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        std::wstring command = L"\"" + path + L"\"";
        if (!CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, &startup, &process)) {
            return false;
        }
        running = process.hProcess;
        WaitForInputIdle(process.hProcess, 20000);
        WaitFor(
            [&] {
                EnumThreadWindows(
                    process.dwThreadId,
                    [](HWND hwnd, LPARAM self) {
                        if (IsWindowVisible(hwnd) && !GetWindow(hwnd, GW_OWNER)) {
                            *reinterpret_cast<HWND*>(self) = hwnd;
                            return FALSE;
                        }
                        return TRUE;
                    },
                    reinterpret_cast<LPARAM>(&form));
                return form != nullptr;
            },
            20000);
        if (!form) {
            return false;
        }
        FindControls();
        SetForegroundWindow(form);
        return controls.size() == headwright::expected::Controls.size();
    }
    void FindControls() {
        controls.clear();
        for (HWND child = GetWindow(form, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            if (IsWindowVisible(child)) {
                controls.push_back(child);
            }
        }
    }
    // The control named `name` in expected.h, found at its place in the tab order.
    HWND Control(std::string_view name) {
        FindControls(); // the output box may have been replaced
        const std::size_t index = TabIndex(name);
        return index < controls.size() ? controls[index] : nullptr;
    }
    HWND Focus() {
        GUITHREADINFO info{};
        info.cbSize = sizeof(info);
        GetGUIThreadInfo(process.dwThreadId, &info);
        return info.hwndFocus;
    }
    bool Running() { return WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT; }
    void Kill() {
        running = nullptr;
        if (process.hProcess) {
            if (Running()) {
                TerminateProcess(process.hProcess, 1);
            }
            WaitForSingleObject(process.hProcess, 5000);
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
            process = {};
        }
    }
    ~Program() { Kill(); }
};

void Key(WORD key, bool shift = false, bool control = false);
void Type(std::u16string_view text);
// A click, never taken with the one before as a double click.
void Click(HWND hwnd);
// Clicks a box and waits until it has the focus.
bool ClickToFocus(Program& p, HWND box);
// Clicks a button and waits until the output box holds `want`.
bool ClickAndWaitForOutput(Program& p, std::string_view button, std::u16string_view want,
                           DWORD ms = 10000);
// What Tags should compose from the boxes as they are now.
std::u16string HeadBlockOfBoxes(Program& p);
void PutOnClipboard(std::u16string_view text);
std::u16string AccessibleName(HWND hwnd);
// Everything a user can see of the window, to compare before and after.
std::vector<std::u16string> State(Program& p);

// The menu bar, read from inside the program by the hook DLL.
struct MenuItemSeen {
    std::u16string caption;
    UINT id;
    UINT flags;
};
struct MenuSeen {
    std::u16string caption;
    std::vector<MenuItemSeen> items;
};
// Each control's font height and measured text height, as the hook saw them.
struct FontSeen {
    HWND control;
    int fontHeight, textHeight;
};
// What the hook saw besides the menus, at the last ReadMenus.
extern std::wstring iconsSeen, iconSizesSeen;
extern std::vector<FontSeen> fontsSeen;
std::vector<MenuSeen> ReadMenus(Program& p);
// Checks the menus against the design; the id of the item captioned `wanted`.
UINT MenusAreAsDesigned(Program& p, std::u16string_view wanted);

// What the stand-in accessibility service was last told of `hwnd`'s client
// object: its name and description.
std::pair<std::u16string, std::u16string> ToldOf(HWND hwnd);
// A file's lines, read as UTF-16, each cut at its tabs.
std::vector<std::vector<std::u16string>> ReadLog(const std::wstring& path);
std::u16string Decimal(HWND hwnd);

// The parts, one source each: drive_layout.cpp (frame, controls, fonts,
// background, DPI), drive_keys.cpp (tab order, keys, editing, focus),
// drive_menus.cpp (menus, messages, ending, version record), drive_access.cpp
// (screen readers' names, descriptions and notices).
void FrameAndControlsAreAsDesigned(Program& p);
void TextScalesWithTheDpi(Program& p);
void BackgroundIsTheArtworkAtItsSize(Program& p);
void ResizingMovesNoControl(Program& p);
void MovesToAnotherDpi(Program& p);
void TabFollowsTheTabOrder(Program& p);
void TagsAndClear(Program& p);
void EnterAndEscapeComposeNothing(Program& p);
void EnterOnAButtonPressesIt(Program& p);
void DialogFocusMoveSelectsTheText(Program& p);
void EnterStartsALineInTheOutputBox(Program& p);
void LongInputSurvivesWhole(Program& p);
void TextSetFromOutsideKeepsTheWrapBudget(Program& p);
void EditsUndoAndRedo(Program& p);
void ARunOfBigStepsKeepsBoundedMemory(Program& p);
void FocusIsKept(Program& p);
void AltAndAnAccessKeyOpenTheirMenu(Program& p);
void ShiftF10OpensTheBoxsContextMenu(Program& p);
void MessageIsShown(Program& p, std::u16string_view item, std::u16string_view title,
                    std::u16string_view text, bool byEscape);
void EndsAtOnce(bool byMenu);
void VersionRecord();
void DescriptionsReachTheirControls(Program& p);
void ReplacedOutputBoxIsDescribed(Program& p);
void TagsAndClearAreAnnounced(const std::wstring& uiaDll);

} // namespace drive
