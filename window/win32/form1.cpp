#include "form1.h"

#include "announce.h"
#include "artwork_ids.h"
#include "background.h"
#include "ctrlbackspace.h"
#include "defaultbutton.h"
#include "descriptions.h"
#include "dpi.h"
#include "escape.h"
#include "form.h"
#include "headblock.h"
#include "labels.h"
#include "rewrap.h"
#include "subclass.h"
#include "undo.h"

#include <array>
#include <commctrl.h>
#include <string>

namespace headwright::win32 {
namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the Windows API's text is UTF-16");

// The design's texts are NUL-terminated UTF-16 literals: the API's own text.
const wchar_t* Api(std::u16string_view text) {
    return reinterpret_cast<const wchar_t*>(text.data());
}

// The controls the window's code names, by what they are.
constexpr std::size_t Keywords = form::Text1;    // the box focused at start
constexpr std::size_t Output = form::TagsOutput; // the output box
constexpr std::size_t Tags = form::Command1;
constexpr std::size_t Clear = form::Command2;

constexpr wchar_t ClassName[] = L"HeadwrightForm1";
// A sizing frame with minimize and close boxes and no maximize box.
constexpr DWORD FrameStyle = (WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX) | WS_CLIPCHILDREN;
// Control and menu ids: none is IDOK or IDCANCEL, so that Enter and Escape,
// which the dialog keys turn into those, reach no command.
constexpr int ControlId(std::size_t index) {
    return 100 + static_cast<int>(index);
}
constexpr int CommandId(form::Command command) {
    return 200 + static_cast<int>(command);
}

struct Form1 {
    HINSTANCE instance = nullptr;
    HWND hwnd = nullptr;
    UINT dpi = form::DesignDpi;
    HFONT font = nullptr;
    std::array<HWND, form::ControlCount> controls{};
    Background* background = nullptr;
    WindowIcons icons;
    // Each single-line box's one step of undo (controls/undo.h).
    std::array<UndoStep, form::ControlCount> undo{};
    // The control that last had the keyboard focus, to which the window hands
    // it back whenever it gets the focus itself: after a message closes, after
    // minimize and restore, and on coming back from another window.
    std::size_t focused = Keywords;
};

Form1 window;

// The design's index of one of the window's controls, or ControlCount.
std::size_t IndexOf(HWND control) {
    const int id = GetDlgCtrlID(control) - ControlId(0);
    return id >= 0 && static_cast<std::size_t>(id) < form::ControlCount
               ? static_cast<std::size_t>(id)
               : form::ControlCount;
}

int Scaled(int twips) {
    return form::Pixels(twips, static_cast<int>(window.dpi));
}

// The font of every control: the system's message font at the window's DPI.
HFONT MakeFont(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (!NonClientMetricsForDpi(&metrics, dpi)) {
        return nullptr;
    }
    return CreateFontIndirectW(&metrics.lfMessageFont);
}

// A control's place in client pixels at the window's DPI.
form::Place Bounds(std::size_t index) {
    const form::Place& place = form::Controls[index].place;
    return {Scaled(place.left), Scaled(place.top), Scaled(place.width), Scaled(place.height)};
}

// Gives a control the window's font, drawing it again if `redraw` (a control
// just made draws itself once it is shown); an edit keeps narrow margins, so
// that every initial text fits its box whole.
void SetFont(std::size_t index, HWND control, BOOL redraw) {
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(window.font), redraw);
    if (form::Controls[index].kind != form::Kind::PushButton) {
        const int margin = MulDiv(1, static_cast<int>(window.dpi), form::DesignDpi);
        SendMessageW(control, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                     MAKELPARAM(margin, margin));
    }
}

void MakeLabels() {
    MakeHiddenLabels(window.hwnd, window.controls);
}

// Each control has a procedure of the window's in front of its own
// (controls/subclass.h), which hands its messages to the mends of the
// controls' faults and the screen readers' labels.

// A single-line box: undo and redo, and Ctrl+Backspace over a selection.
LRESULT CALLBACK SingleLineBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETOBJECT) {
        MakeLabels();
    }
    const std::size_t index = IndexOf(box);
    LRESULT answer = 0;
    if ((index < form::ControlCount &&
         UndoKeys(box, window.undo[index], message, wParam, lParam, answer)) ||
        CtrlBackspaceDeletesSelection(box, message, wParam, answer)) {
        return answer;
    }
    return OwnProc(box, message, wParam, lParam);
}

HWND RemakeOutput(bool wraps, std::u16string_view text, DWORD from, DWORD to);

// The output box: Escape does nothing, and the box keeps within the wrap
// budget whichever way text reaches it.
LRESULT CALLBACK OutputBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETOBJECT) {
        MakeLabels();
    }
    if (IsEscape(message, wParam)) {
        return 0;
    }
    LRESULT answer = 0;
    if (KeepsTheWrapBudget(box, RemakeOutput, message, wParam, lParam, answer)) {
        return answer;
    }
    return OwnProc(box, message, wParam, lParam);
}

// A control got the keyboard focus: remember it, and show the focused button,
// if any, as the one that Enter presses.
void FocusMoved(std::size_t index) {
    window.focused = index;
    ShowFocusedButtonAsDefault(window.controls, window.controls[index]);
}

// A button tells the window when it gets the focus (controls/defaultbutton.h).
LRESULT CALLBACK ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = OwnProc(button, message, wParam, lParam);
    if (message == WM_SETFOCUS && IndexOf(button) < form::ControlCount) {
        FocusMoved(IndexOf(button));
    }
    return result;
}

HWND CreateControl(std::size_t index, bool wraps) {
    const form::Control& control = form::Controls[index];
    const wchar_t* cls = L"EDIT";
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    DWORD extended = WS_EX_CLIENTEDGE;
    WNDPROC procedure = SingleLineBoxProc;
    switch (control.kind) {
    case form::Kind::SingleLineBox:
        style |= ES_LEFT | ES_AUTOHSCROLL;
        break;
    case form::Kind::MultiLineBox:
        // Scrolls with the caret but shows no scroll bar; Enter starts a new line.
        style |= ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
        if (!wraps) {
            style |= ES_AUTOHSCROLL;
        }
        procedure = OutputBoxProc;
        break;
    case form::Kind::PushButton:
        cls = L"BUTTON";
        style |= BS_PUSHBUTTON;
        extended = 0;
        procedure = ButtonProc;
        break;
    }
    const form::Place bounds = Bounds(index);
    HWND hwnd = CreateWindowExW(extended, cls, Api(control.text), style, bounds.left, bounds.top,
                                bounds.width, bounds.height, window.hwnd,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId(index))),
                                window.instance, nullptr);
    SetFont(index, hwnd, FALSE);
    if (control.kind != form::Kind::PushButton) {
        // No length limit: a long pasted value must survive whole.
        SendMessageW(hwnd, EM_SETLIMITTEXT, 0, 0);
    }
    Subclass(hwnd, procedure);
    return hwnd;
}

void CreateControls() {
    for (std::size_t i = 0; i < form::ControlCount; ++i) {
        window.controls[i] = CreateControl(i, true);
    }
}

// Makes the output box again, wrapping its lines or not (controls/rewrap.h),
// at the same place in the tab order, with the focus if it had it; screen
// readers hear it described as the first one.
HWND RemakeOutput(bool wraps, std::u16string_view text, DWORD from, DWORD to) {
    HWND& box = window.controls[Output];
    box = ReplaceBox(box, CreateControl(Output, wraps), text, from, to);
    DescribeAgain(box, Output);
    return box;
}

// Sets a box's whole text (NUL-terminated, as the design's and the
// composer's are); the output box's procedure keeps it within the wrap
// budget.
void SetBoxText(std::size_t box, std::u16string_view text) {
    SetWindowTextW(window.controls[box], Api(text));
}

std::u16string BoxText(std::size_t box) {
    const int length = GetWindowTextLengthW(window.controls[box]);
    std::u16string text(static_cast<std::size_t>(length), u'\0');
    const int copied =
        GetWindowTextW(window.controls[box], reinterpret_cast<wchar_t*>(text.data()), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

HMENU CreateMenuBar() {
    HMENU bar = CreateMenu();
    for (const form::Menu& menu : form::Menus) {
        HMENU items = CreatePopupMenu();
        // Each caption with its access key marked, so that Alt and the key
        // open a menu and the key alone chooses an item.
        for (const form::MenuItem& item : menu.items) {
            AppendMenuW(items, MF_STRING, static_cast<UINT_PTR>(CommandId(item.command)),
                        Api(form::MarkedCaption(item.caption, item.accessKey)));
        }
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(items),
                    Api(form::MarkedCaption(menu.caption, menu.accessKey)));
    }
    return bar;
}

// The window's size for a 312 x 213 client area (at 96 DPI) under its menu bar.
SIZE FrameSize(UINT dpi) {
    RECT frame{0, 0, form::Pixels(form::ClientWidth, static_cast<int>(dpi)),
               form::Pixels(form::ClientHeight, static_cast<int>(dpi))};
    AdjustFrameForDpi(&frame, FrameStyle, TRUE, 0, dpi);
    return {frame.right - frame.left, frame.bottom - frame.top};
}

// Places and sizes everything for the window's DPI, and its frame to fit.
void ApplyDpi(UINT dpi, const RECT* suggested) {
    window.dpi = dpi;
    HFONT old = window.font;
    window.font = MakeFont(dpi);
    for (std::size_t i = 0; i < form::ControlCount; ++i) {
        const form::Place bounds = Bounds(i);
        SetWindowPos(window.controls[i], nullptr, bounds.left, bounds.top, bounds.width,
                     bounds.height, SWP_NOZORDER | SWP_NOACTIVATE);
        SetFont(i, window.controls[i], TRUE);
    }
    if (old) {
        DeleteObject(old);
    }
    window.icons.Apply(window.hwnd, window.instance, HEADWRIGHT_ICON, dpi);
    const SIZE size = FrameSize(dpi);
    if (suggested) {
        SetWindowPos(window.hwnd, nullptr, suggested->left, suggested->top, size.cx, size.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        SetWindowPos(window.hwnd, nullptr, 0, 0, size.cx, size.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(window.hwnd, nullptr, TRUE);
}

// The commands.

// Tags: composes the head block from the four boxes into the output box.
void OnTags() {
    SetBoxText(form::TagsOutput, ComposeHeadBlock(form::FieldsFromBoxes(BoxText)));
    Announce(window.controls[Tags], form::TagsNotice);
}

// Clear: sets all five boxes to a single space.
void OnClear() {
    for (const std::size_t box : form::ClearedBoxes) {
        SetBoxText(box, form::ClearText);
    }
    Announce(window.controls[Clear], form::ClearNotice);
}

// Exit: ends the program at once, asking nothing.
void OnExit() {
    DestroyWindow(window.hwnd);
}

void ShowMessage(const form::Message& message) {
    MessageBoxW(window.hwnd, Api(message.text), Api(message.title), MB_OK);
}

// About and Help: each shows its fixed message until dismissed.
void OnAbout() {
    ShowMessage(form::About);
}

void OnHelp() {
    ShowMessage(form::Help);
}

void OnCommand(int id, int notification) {
    const auto index = static_cast<std::size_t>(id - ControlId(0));
    const bool control = id >= ControlId(0) && index < form::ControlCount;
    if (notification == EN_CHANGE && control) {
        TextChanged(window.undo[index]);
    } else if (notification == EN_SETFOCUS && control) {
        FocusMoved(index);
    } else if (id == ControlId(Tags) && notification == BN_CLICKED) {
        OnTags();
    } else if (id == ControlId(Clear) && notification == BN_CLICKED) {
        OnClear();
    } else if (id == CommandId(form::Command::Exit)) {
        OnExit();
    } else if (id == CommandId(form::Command::About)) {
        OnAbout();
    } else if (id == CommandId(form::Command::Help)) {
        OnHelp();
    }
}

// Moves the focus along the tab order, as a dialog does: to the next stop, or
// the previous one, or to the control named, selecting an edit's whole text.
void NextControl(WPARAM which, LPARAM named) {
    HWND next = LOWORD(named) ? reinterpret_cast<HWND>(which)
                              : GetNextDlgTabItem(window.hwnd, GetFocus(), which != 0);
    if (!next) {
        return;
    }
    SetFocus(next);
    if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
        SendMessageW(next, EM_SETSEL, 0, -1);
    }
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_NEXTDLGCTL:
        NextControl(wParam, lParam);
        return 0;
    case WM_SETFOCUS:
        SetFocus(window.controls[window.focused]);
        return 0;
    case DM_GETDEFID:
        return DefaultButton(hwnd);
    case WM_ERASEBKGND:
    case WM_PRINTCLIENT: {
        // The background, for the window itself and for a themed control
        // drawing what lies behind it.
        RECT area;
        GetClientRect(hwnd, &area);
        window.background->Paint(reinterpret_cast<HDC>(wParam), area, window.dpi);
        return message == WM_ERASEBKGND ? 1 : 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        EndPaint(hwnd, &paint);
        DescribeOnceWaiting(hwnd);
        return 0;
    }
    case WM_TIMER:
        if (DescribeOnTick(hwnd, wParam, window.controls)) {
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case LongPasteMessage:
        PasteUnwrapped(window.controls[Output], RemakeOutput);
        return 0;
    case WM_GETOBJECT:
        MakeLabels();
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_DPICHANGED:
        ApplyDpi(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

} // namespace

int RunProgram(HINSTANCE instance, int show) {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    Background background(instance);
    window.instance = instance;
    window.background = &background;

    WNDCLASSEXW cls{};
    cls.cbSize = sizeof(cls);
    cls.lpfnWndProc = WindowProc;
    cls.hInstance = instance;
    WindowIcons::LoadForClass(cls, HEADWRIGHT_ICON, SystemDpi());
    cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    cls.lpszClassName = ClassName;
    RegisterClassExW(&cls);

    // Placed by the window system, sized for the system's DPI, and sized
    // again should the monitor where it landed have another.
    const SIZE size = FrameSize(SystemDpi());
    window.hwnd =
        CreateWindowExW(0, ClassName, Api(form::Caption), FrameStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                        size.cx, size.cy, nullptr, CreateMenuBar(), instance, nullptr);
    if (!window.hwnd) {
        return 1;
    }
    window.dpi = WindowDpi(window.hwnd);
    window.font = MakeFont(window.dpi);
    CreateControls();
    if (window.dpi != SystemDpi()) {
        window.icons.Apply(window.hwnd, instance, HEADWRIGHT_ICON, window.dpi);
        const SIZE fitted = FrameSize(window.dpi);
        SetWindowPos(window.hwnd, nullptr, 0, 0, fitted.cx, fitted.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(window.hwnd, show);
    UpdateWindow(window.hwnd);
    SetFocus(window.controls[Keywords]);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(window.hwnd, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    if (window.font) {
        DeleteObject(window.font);
    }
    return static_cast<int>(message.wParam);
}

} // namespace headwright::win32
