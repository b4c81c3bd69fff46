#include "form1.h"

#include "announce.h"
#include "artwork_ids.h"
#include "background.h"
#include "dpi.h"
#include "form.h"
#include "headblock.h"
#include "lazy.h"

#include <array>
#include <commctrl.h>
#include <initguid.h> // defines the accessibility GUIDs used below
#include <oleacc.h>
#include <string>

namespace headwright::win32 {
namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the Windows API's text is UTF-16");

// The design's texts are NUL-terminated UTF-16 literals: the API's own text.
const wchar_t* Api(std::u16string_view text) {
    return reinterpret_cast<const wchar_t*>(text.data());
}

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
// Posted by the output box when a paste would make it too slow to wrap.
constexpr UINT LongPasteMessage = WM_APP + 1;
// Started by the first paint, this timer's first tick, which comes once the
// program has waited for input, hands the controls' names and descriptions to
// the accessibility service, which takes a while to start; until then, and
// wherever the service cannot, the edits' hidden labels name them.
constexpr UINT_PTR AccessibilityTimer = 1;

// Whether the word-wrapping edit control wraps `text` within the design's
// budget for the output box.
bool WrapsQuickly(std::u16string_view text) {
    unsigned long long cost = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == u'\r' || text[i] == u'\n') {
            const unsigned long long length = i - start;
            cost += length * length;
            if (cost > form::WrapBudget) {
                return false;
            }
            start = i + 1;
        }
    }
    return true;
}

std::u16string TextOf(HWND box) {
    const int length = GetWindowTextLengthW(box);
    std::u16string text(static_cast<std::size_t>(length), u'\0');
    const int copied = GetWindowTextW(box, reinterpret_cast<wchar_t*>(text.data()), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

struct Form1 {
    HINSTANCE instance = nullptr;
    HWND hwnd = nullptr;
    UINT dpi = form::DesignDpi;
    HFONT font = nullptr;
    std::array<HWND, form::ControlCount> controls{};
    bool outputWraps = true;
    // Whether the edits' hidden labels have been made.
    bool labelled = false;
    // Whether the controls' names and descriptions went to screen readers.
    bool described = false;
    bool painted = false;
    Background* background = nullptr;
    WindowIcons icons;
    // Whether a single-line box's last edit has been undone, so that the
    // edit control's one step of undo (which undoing again makes again) is
    // taken back by Undo only once and made again by Redo only then.
    std::array<bool, form::ControlCount> undone{};
    // Whether a box is undoing or redoing for the program, which is no edit
    // of the user's.
    bool undoing = false;
    // Whether a Ctrl+Backspace has just deleted a box's selection.
    bool clearedByKey = false;
    // The control that last had the keyboard focus, to which the window hands
    // it back whenever it gets the focus itself: after a message closes, after
    // minimize and restore, and on coming back from another window.
    std::size_t focused = form::Text1;
};

Form1 window;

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

void MakeLabels();

// The edits and buttons each have a procedure of the program's in front of
// their own, which it keeps in the control's user data. (The common controls'
// SetWindowSubclass would look its record up in a window property for every
// message, and under Wine each such lookup is a call to the Wine server; the
// controls' messages while the window is made and first drawn made the start
// about 3 % slower.)
void Subclass(HWND control, WNDPROC procedure) {
    SetWindowLongPtrW(control, GWLP_USERDATA, GetWindowLongPtrW(control, GWLP_WNDPROC));
    SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure));
}

// What the control's own procedure does with a message.
LRESULT OwnProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcW(reinterpret_cast<WNDPROC>(GetWindowLongPtrW(control, GWLP_USERDATA)),
                           control, message, wParam, lParam);
}

// Undo and redo in a single-line box. The edit control keeps its last edit,
// however big, as one step (the text it removed, one copy at most), and its
// own undo toggles: undoing again makes the step again. Here Undo (Ctrl+Z,
// Alt+Backspace, the context menu's Undo) takes the step back once, and Redo
// (Ctrl+Y, Ctrl+Shift+Z) makes it again once it has been undone.
void UndoOrRedo(HWND box, bool redo) {
    const auto index = static_cast<std::size_t>(GetDlgCtrlID(box) - ControlId(0));
    if (index >= form::ControlCount || window.undone[index] != redo ||
        !OwnProc(box, EM_CANUNDO, 0, 0)) {
        return;
    }
    window.undoing = true;
    OwnProc(box, WM_UNDO, 0, 0);
    window.undoing = false;
    window.undone[index] = !redo;
}

bool Pressed(int key) {
    return (GetKeyState(key) & 0x8000) != 0;
}

// A single-line box makes the labels should an assistive program ask about it
// before they are made, and undoes and redoes as above. Ctrl+Backspace with a
// selection deletes the selection, as every deleting key does.
LRESULT CALLBACK SingleLineBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETOBJECT:
        MakeLabels();
        break;
    case WM_UNDO:
        UndoOrRedo(box, false);
        return TRUE;
    case WM_SYSKEYDOWN:
        if (wParam == VK_BACK && (lParam & (LPARAM{1} << 29))) {
            UndoOrRedo(box, false);
            return 0;
        }
        break;
    case WM_CHAR:
        if (wParam == 0x1A || wParam == 0x19) { // Ctrl+Z, Ctrl+Y
            UndoOrRedo(box, wParam == 0x19 || Pressed(VK_SHIFT));
            return 0;
        }
        if (wParam == 0x7F && window.clearedByKey) {
            // The character of the Ctrl+Backspace that deleted the selection.
            window.clearedByKey = false;
            return 0;
        }
        break;
    case WM_KEYDOWN:
        window.clearedByKey = false;
        if (wParam == VK_BACK && Pressed(VK_CONTROL) && !Pressed(VK_MENU)) {
            DWORD from = 0, to = 0;
            OwnProc(box, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
            if (from != to) {
                OwnProc(box, WM_CLEAR, 0, 0);
                window.clearedByKey = true;
                return 0;
            }
        }
        break;
    default:
        break;
    }
    return OwnProc(box, message, wParam, lParam);
}

void RewrapOutput(bool wraps, std::u16string_view text, DWORD from, DWORD to);

// The output box keeps within the wrap budget whichever way text reaches it:
// the program's own texts (SetBoxText), a paste, and text set from outside.
LRESULT CALLBACK OutputBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETOBJECT:
        MakeLabels();
        break;
    case WM_KEYDOWN:
    case WM_CHAR:
        // Escape in a multi-line edit would close the window; here it does nothing.
        if (wParam == VK_ESCAPE) {
            return 0;
        }
        break;
    case WM_SETTEXT:
        // Text set from outside (an automation client or a screen reader)
        // goes by the same budget as the program's own.
        if (box == window.controls[form::Text5] && lParam != 0) {
            const std::u16string_view text(reinterpret_cast<const char16_t*>(lParam));
            if (WrapsQuickly(text) != window.outputWraps) {
                RewrapOutput(!window.outputWraps, text, 0, 0);
                return TRUE;
            }
        }
        break;
    case EM_REPLACESEL:
        // As a paste: into an unwrapped box where wrapping would be too slow.
        if (box == window.controls[form::Text5] && window.outputWraps && lParam != 0) {
            std::u16string result = TextOf(box);
            DWORD from = 0, to = 0;
            SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                         reinterpret_cast<LPARAM>(&to));
            result.replace(from, to - from, reinterpret_cast<const char16_t*>(lParam));
            if (!WrapsQuickly(result)) {
                RewrapOutput(false, TextOf(box), from, to);
                return SendMessageW(window.controls[form::Text5], message, wParam, lParam);
            }
        }
        break;
    case WM_PASTE:
        if (window.outputWraps && OpenClipboard(box)) {
            std::u16string result = TextOf(box);
            if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
                if (const auto* pasted = static_cast<const char16_t*>(GlobalLock(data))) {
                    DWORD from = 0, to = 0;
                    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                                 reinterpret_cast<LPARAM>(&to));
                    result.replace(from, to - from, pasted);
                    GlobalUnlock(data);
                }
            }
            CloseClipboard();
            if (!WrapsQuickly(result)) {
                // Pasted into an unwrapped box instead, once this one is replaced.
                PostMessageW(window.hwnd, LongPasteMessage, 0, 0);
                return 0;
            }
        }
        break;
    default:
        break;
    }
    return OwnProc(box, message, wParam, lParam);
}

// A control got the keyboard focus: remember it, and show the focused button,
// if any, as the one that Enter presses.
// Only a button whose look changes is drawn again.
void FocusMoved(std::size_t index) {
    window.focused = index;
    for (std::size_t button : {form::Command1, form::Command2}) {
        const bool isDefault = button == index;
        if (isDefault != ((GetWindowLongW(window.controls[button], GWL_STYLE) & BS_TYPEMASK) ==
                          BS_DEFPUSHBUTTON)) {
            SendMessageW(window.controls[button], BM_SETSTYLE,
                         isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
        }
    }
}

// A button tells the window when it gets the focus. (Its own notice of that,
// with BS_NOTIFY, would also turn a quick second click into a double click
// that presses nothing.)
LRESULT CALLBACK ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = OwnProc(button, message, wParam, lParam);
    if (message == WM_SETFOCUS) {
        FocusMoved(static_cast<std::size_t>(GetDlgCtrlID(button) - ControlId(0)));
    }
    return result;
}

HWND CreateControl(std::size_t index, bool wraps) {
    const form::Control& control = form::Controls[index];
    const wchar_t* cls = L"EDIT";
    DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    DWORD extended = WS_EX_CLIENTEDGE;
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
        break;
    case form::Kind::PushButton:
        cls = L"BUTTON";
        style |= BS_PUSHBUTTON;
        extended = 0;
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
    switch (control.kind) {
    case form::Kind::SingleLineBox:
        Subclass(hwnd, SingleLineBoxProc);
        break;
    case form::Kind::MultiLineBox:
        Subclass(hwnd, OutputBoxProc);
        break;
    case form::Kind::PushButton:
        Subclass(hwnd, ButtonProc);
        break;
    }
    return hwnd;
}

void CreateControls() {
    for (std::size_t i = 0; i < form::ControlCount; ++i) {
        window.controls[i] = CreateControl(i, true);
    }
}

// The edits show no label, so each has an invisible one just before it in the
// order of the window's children, which is where assistive technology looks
// for an edit's name. They are made when an assistive program first asks
// about the window or an edit (WM_GETOBJECT, which it sends before it reads
// anything), so that a start with none running makes no windows for them.
void MakeLabels() {
    if (window.labelled || !window.controls[form::ControlCount - 1]) {
        return;
    }
    window.labelled = true;
    for (std::size_t i = 0; i < form::ControlCount; ++i) {
        if (form::Controls[i].kind == form::Kind::PushButton) {
            continue;
        }
        HWND label = CreateWindowExW(0, L"STATIC", Api(form::Controls[i].accessibleName),
                                     WS_CHILD | SS_NOPREFIX, 0, 0, 0, 0, window.hwnd, nullptr,
                                     window.instance, nullptr);
        HWND before = GetWindow(window.controls[i], GW_HWNDPREV);
        SetWindowPos(label, before ? before : HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
}

void DescribeControls(std::size_t first, std::size_t end);

// Replaces the output box by one that does or does not wrap its lines, at the
// same place in the tab order and with the focus if it had it, holding `text`
// (NUL-terminated) with the selection from `from` to `to`.
void RewrapOutput(bool wraps, std::u16string_view text, DWORD from, DWORD to) {
    HWND old = window.controls[form::Text5];
    const bool focused = GetFocus() == old;
    window.outputWraps = wraps;
    HWND fresh = CreateControl(form::Text5, wraps);
    SetWindowTextW(fresh, Api(text));
    SendMessageW(fresh, EM_SETSEL, from, to);
    SetWindowPos(fresh, old, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    window.controls[form::Text5] = fresh;
    if (focused) {
        SetFocus(fresh);
    }
    DestroyWindow(old);
    // Screen readers hear the new box described as the first, once the
    // controls have been described at all.
    if (window.described) {
        DescribeControls(form::Text5, form::Text5 + 1);
    }
}

// Sets a box's whole text; the output box wraps it where that stays quick.
// The text is NUL-terminated, as the design's and the composer's are.
void SetBoxText(std::size_t box, std::u16string_view text) {
    const bool output = form::Controls[box].kind == form::Kind::MultiLineBox;
    if (output && WrapsQuickly(text) != window.outputWraps) {
        RewrapOutput(!window.outputWraps, text, 0, 0);
    } else {
        SetWindowTextW(window.controls[box], Api(text));
    }
}

std::u16string BoxText(std::size_t box) {
    return TextOf(window.controls[box]);
}

// A paste that would make the output box too slow to wrap goes into an
// unwrapped one, with its text and selection.
void PasteUnwrapped() {
    HWND old = window.controls[form::Text5];
    DWORD from = 0, to = 0;
    SendMessageW(old, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    RewrapOutput(false, TextOf(old), from, to);
    SendMessageW(window.controls[form::Text5], WM_PASTE, 0, 0);
}

// Tells screen readers each control's name and what it is for (from `first`
// up to `end` in tab order), the documented way. (Where the service cannot, the hidden labels still
// name the edits.)
void DescribeControls(std::size_t first, std::size_t end) {
    auto* initialize = Lazy<decltype(CoInitializeEx)>(L"ole32.dll", "CoInitializeEx");
    auto* create = Lazy<decltype(CoCreateInstance)>(L"ole32.dll", "CoCreateInstance");
    if (!initialize || !create || FAILED(initialize(nullptr, COINIT_APARTMENTTHREADED))) {
        return;
    }
    IAccPropServices* service = nullptr;
    if (SUCCEEDED(create(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                         reinterpret_cast<void**>(&service)))) {
        for (std::size_t i = first; i < end; ++i) {
            const form::Control& control = form::Controls[i];
            service->SetHwndPropStr(window.controls[i], static_cast<DWORD>(OBJID_CLIENT),
                                    CHILDID_SELF, PROPID_ACC_NAME, Api(control.accessibleName));
            service->SetHwndPropStr(window.controls[i], static_cast<DWORD>(OBJID_CLIENT),
                                    CHILDID_SELF, PROPID_ACC_DESCRIPTION,
                                    Api(control.accessibleDescription));
        }
        service->Release();
    }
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
void Command1_Click() {
    SetBoxText(form::TagsOutput, ComposeHeadBlock(form::FieldsFromBoxes(BoxText)));
    Announce(window.controls[form::Command1], form::TagsNotice);
}

// Clear: sets all five boxes to a single space.
void Command2_Click() {
    for (const std::size_t box : form::ClearedBoxes) {
        SetBoxText(box, form::ClearText);
    }
    Announce(window.controls[form::Command2], form::ClearNotice);
}

// Exit: ends the program at once, asking nothing.
void mnuExit_Click() {
    DestroyWindow(window.hwnd);
}

void ShowMessage(const form::Message& message) {
    MessageBoxW(window.hwnd, Api(message.text), Api(message.title), MB_OK);
}

// About and Help: each shows its fixed message until dismissed.
void mnuAbout_Click() {
    ShowMessage(form::About);
}

void mnuHelp_Click() {
    ShowMessage(form::Help);
}

// Enter presses the focused button, whichever way the focus reached it, and
// in a box presses nothing.
LRESULT DefaultButton() {
    const HWND focus = GetFocus();
    for (std::size_t button : {form::Command1, form::Command2}) {
        if (focus == window.controls[button]) {
            return MAKELRESULT(ControlId(button), DC_HASDEFID);
        }
    }
    return 0;
}

void OnCommand(int id, int notification) {
    const auto index = static_cast<std::size_t>(id - ControlId(0));
    const bool control = id >= ControlId(0) && index < form::ControlCount;
    if (notification == EN_CHANGE && control && !window.undoing) {
        // An edit of the user's (or a text set): a step of its own to undo.
        window.undone[index] = false;
    } else if (notification == EN_SETFOCUS && control) {
        FocusMoved(index);
    } else if (id == ControlId(form::Command1) && notification == BN_CLICKED) {
        Command1_Click();
    } else if (id == ControlId(form::Command2) && notification == BN_CLICKED) {
        Command2_Click();
    } else if (id == CommandId(form::Command::Exit)) {
        mnuExit_Click();
    } else if (id == CommandId(form::Command::About)) {
        mnuAbout_Click();
    } else if (id == CommandId(form::Command::Help)) {
        mnuHelp_Click();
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
        return DefaultButton();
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
        if (!window.painted) {
            window.painted = true;
            SetTimer(hwnd, AccessibilityTimer, USER_TIMER_MINIMUM, nullptr);
        }
        return 0;
    }
    case WM_TIMER:
        if (wParam == AccessibilityTimer) {
            KillTimer(hwnd, AccessibilityTimer);
            window.described = true;
            DescribeControls(0, form::ControlCount);
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    case LongPasteMessage:
        PasteUnwrapped();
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
    SetFocus(window.controls[form::Text1]);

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
