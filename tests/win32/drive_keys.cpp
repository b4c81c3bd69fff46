// The Windows driver test's keyboard and editing part: the tab order, Tags and
// Clear, Enter, Escape and Space, the edits' conventions, long input, and
// where the focus is kept.
#include "harness.h"

#include <cstdio>
#include <map>
#include <psapi.h>
#include <string_view>

namespace drive {

using namespace headwright;

void TabFollowsTheTabOrder(Program& p) {
    const char* first = expected::Controls.front().name;
    Check(ClickToFocus(p, p.Control(first)), std::string("a click focuses ") + first);
    const std::size_t n = expected::Controls.size();
    for (std::size_t i = 1; i <= n; ++i) {
        Key(VK_TAB);
        HWND want = p.Control(expected::Controls[i % n].name);
        Check(WaitFor([&] { return p.Focus() == want; }, 2000),
              std::string("Tab reaches ") + expected::Controls[i % n].name);
    }
    for (std::size_t i = n; i-- > 0;) {
        Key(VK_TAB, true);
        HWND want = p.Control(expected::Controls[i].name);
        Check(WaitFor([&] { return p.Focus() == want; }, 2000),
              std::string("Shift+Tab reaches ") + expected::Controls[i].name);
    }
    CheckText(TextOf(p.Control(Output)), Expected(Output).text,
              "Tab moved on from the output box rather than typing into it");
}

void TagsAndClear(Program& p) {
    Check(ClickAndWaitForOutput(p, Tags, expected::StartBlock), "Tags right after start");
    CheckText(TextOf(p.Control(Output)), expected::StartBlock, "Tags right after start");

    SetText(p.Control(Output), u"scribble");
    Check(ClickAndWaitForOutput(p, Tags, expected::StartBlock),
          "Tags again replaces what was typed into the output box");

    // Typed by the keyboard, and set with quotes and markup.
    Check(ClickToFocus(p, p.Control(Title)), "a click focuses the title's box");
    SendMessageW(p.Control(Title), EM_SETSEL, 0, -1);
    Type(u"Menu");
    Check(WaitFor([&] { return TextOf(p.Control(Title)) == u"Menu"; }),
          "typing into the title's box");
    SetText(p.Control(Description), u"Our \"best\" <dishes> & more");
    SetText(p.Control(Keywords), u"fish, \"chips\"");
    SetText(p.Control(Author), u"<b>Ann</b>");
    // The values as set; a box not set here goes in as it stands.
    const std::map<std::string_view, std::u16string> set = {
        {Title, u"Menu"},
        {Author, u"<b>Ann</b>"},
        {Description, u"Our \"best\" <dishes> & more"},
        {Keywords, u"fish, \"chips\""}};
    const std::u16string edited = expected::HeadBlockFromBoxes([&](const char* box) {
        const auto it = set.find(box);
        return it != set.end() ? it->second : TextOf(p.Control(box));
    });
    Check(ClickAndWaitForOutput(p, Tags, edited), "Tags after edits");
    CheckText(TextOf(p.Control(Output)), edited, "Tags after edits");
    CheckText(TextOf(p.Control(Description)), u"Our \"best\" <dishes> & more",
              "the boxes are read, not changed");

    Check(ClickAndWaitForOutput(p, Clear, u" "), "Clear sets the output box to one space");
    for (const char* box : BoxNames()) {
        CheckText(TextOf(p.Control(box)), u" ", std::string("after Clear, ") + box);
    }
    Check(ClickAndWaitForOutput(p, Tags, expected::SpaceBlock), "Clear, then Tags");
}

namespace {

// The answer the dialog keys get when they ask the window which button Enter
// presses, as the id of that button, or 0 for none.
int DefaultButtonId(Program& p) {
    const LRESULT answer = SendMessageW(p.form, DM_GETDEFID, 0, 0);
    return HIWORD(answer) == DC_HASDEFID ? LOWORD(answer) : 0;
}

// Which of the buttons show themselves as the one Enter presses, by name.
std::string ButtonsShownAsDefault(Program& p) {
    std::string shown;
    for (const char* button : Names(expected::Kind::Button)) {
        if ((GetWindowLongW(p.Control(button), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            shown += shown.empty() ? button : std::string(" ") + button;
        }
    }
    return shown;
}

} // namespace

void EnterAndEscapeComposeNothing(Program& p) {
    SetText(p.Control(Output), u"unchanged");
    for (const char* box : Names(expected::Kind::SingleLine)) {
        Check(ClickToFocus(p, p.Control(box)), std::string("a click focuses ") + box);
        Check(DefaultButtonId(p) == 0, std::string("in ") + box + ", Enter presses no button");
        Check(ButtonsShownAsDefault(p).empty(),
              std::string("in ") + box + ", no button shows as the one Enter presses, not " +
                  ButtonsShownAsDefault(p));
        Key(VK_RETURN);
        Key(VK_ESCAPE);
    }
    Check(ClickToFocus(p, p.Control(Output)), "a click focuses the output box");
    Key(VK_ESCAPE);
    Sleep(300);
    Check(p.Running() && IsWindowVisible(p.form), "Escape in any box leaves the window open");
    CheckText(TextOf(p.Control(Output)), u"unchanged", "Enter and Escape compose nothing");
}

// Enter and Space on a focused button press it, whichever way the focus came:
// Tab, Shift+Tab or a click.
void EnterOnAButtonPressesIt(Program& p) {
    struct Way {
        const char* button;
        const char* from; // the control Tab or Shift+Tab starts from; none: a click
        bool back;        // Shift+Tab
    };
    const Way ways[] = {
        {Tags, Output, false}, {Tags, Clear, true},     {Tags, nullptr, false},
        {Clear, Tags, false},  {Clear, Keywords, true}, {Clear, nullptr, false},
    };
    for (const Way& way : ways) {
        for (const WORD key : {WORD{VK_RETURN}, WORD{VK_SPACE}}) {
            const std::string what =
                std::string(key == VK_RETURN ? "Enter" : "Space") + " on " + way.button +
                (way.from ? std::string(way.back ? " after Shift+Tab from " : " after Tab from ") +
                                way.from
                          : std::string(" after a click"));
            SetText(p.Control(Keywords), u"fish, \"chips\"");
            SetText(p.Control(Title), u"Menu \"of the day\"");
            SetText(p.Control(Description), u"Our dishes");
            SetText(p.Control(Author), u"Ann");
            HWND button = p.Control(way.button);
            if (way.from) {
                // Reaches `from` by a click on a box, or by Tab from the output box.
                HWND from = p.Control(way.from);
                const bool box = ClassOf(from) == u"edit";
                Check(ClickToFocus(p, box ? from : p.Control(Output)),
                      what + ": a click focuses a box");
                while (!box && p.Focus() != from) {
                    Key(VK_TAB);
                    Check(WaitFor([&] { return p.Focus() != p.Control(Output); }),
                          what + ": Tab moves on");
                }
                Key(VK_TAB, way.back);
            } else {
                Click(button);
            }
            Check(WaitFor([&] { return p.Focus() == button; }),
                  what + ": the button has the focus");
            SetText(p.Control(Output), u"unchanged");
            const std::u16string want =
                std::string_view(way.button) == Tags ? HeadBlockOfBoxes(p) : u" ";
            Key(key);
            Check(WaitFor([&] { return TextOf(p.Control(Output)) == want; }), what + " presses it");
            Check(p.Focus() == button, what + ": the focus stays on the button");
            // What the dialog keys ask the window, and what the user sees.
            Check(DefaultButtonId(p) == GetDlgCtrlID(button), what + ": Enter is to press it");
            Check(ButtonsShownAsDefault(p) == way.button,
                  what + ": it alone shows as the one Enter presses, not " +
                      ButtonsShownAsDefault(p));
        }
    }
}

// The edits' keyboard conventions. A focus move through the dialog manager
// (WM_NEXTDLGCTL: to the next stop, the previous one, or a control named)
// lands with the box's whole text selected, so that typing replaces it. Wine's
// own Tab handling does not send it, so the test does.
void DialogFocusMoveSelectsTheText(Program& p) {
    struct Move {
        const char* from;
        const char* to;
        WPARAM which; // 0 the next stop, 1 the previous one, or the control named
        bool named;
        std::u16string_view text;
    };
    // The stops next to a control, in the tab order.
    const auto after = [](const char* name) { return expected::Controls[TabIndex(name) + 1].name; };
    const auto before = [](const char* name) {
        return expected::Controls[TabIndex(name) - 1].name;
    };
    const Move moves[] = {
        {Keywords, after(Keywords), 0, false, u"Our menu of the day"},
        {Author, before(Author), 1, false, u"Fish, chips and peas"},
        {Keywords, Author, 0, true, u"Ann Lee"},
        {before(Output), Output, 0, false, u"first line\r\nsecond line"},
    };
    for (const Move& move : moves) {
        const std::string what = std::string("WM_NEXTDLGCTL from ") + move.from + " to " + move.to;
        HWND to = p.Control(move.to);
        SetText(to, move.text);
        SendMessageW(to, EM_SETSEL, 0, 0);
        Check(ClickToFocus(p, p.Control(move.from)), what + ": a click focuses " + move.from);
        SendMessageW(p.form, WM_NEXTDLGCTL, move.named ? reinterpret_cast<WPARAM>(to) : move.which,
                     move.named ? TRUE : FALSE);
        Check(WaitFor([&] { return p.Focus() == to; }), what + ": the focus moves");
        DWORD from = 1, till = 0;
        SendMessageW(to, EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                     reinterpret_cast<LPARAM>(&till));
        Check(from == 0 && till == move.text.size(), what + ": the whole text is selected, not " +
                                                         std::to_string(from) + " to " +
                                                         std::to_string(till));
    }
}

// Enter in the output box starts a new line there, where the caret is.
void EnterStartsALineInTheOutputBox(Program& p) {
    struct Case {
        std::u16string_view text;
        DWORD caret;
        std::u16string_view after;
    };
    const Case cases[] = {
        {u"first", 5, u"first\r\n"},
        {u"headblock", 4, u"head\r\nblock"},
        {u"", 0, u"\r\n"},
    };
    for (const Case& c : cases) {
        const std::string what = "Enter in the output box holding \"" + Narrow(c.text) + "\"";
        HWND box = p.Control(Output);
        Check(ClickToFocus(p, box), what + ": a click focuses the output box");
        SetText(box, c.text);
        SendMessageW(box, EM_SETSEL, c.caret, c.caret);
        Key(VK_RETURN);
        Check(WaitFor([&] { return TextOf(box) == c.after; }, 3000),
              what + " starts a new line at the caret: got \"" + Narrow(TextOf(box)) + "\"");
        Check(p.Focus() == box, what + ": the focus stays in the output box");
    }
}

void LongInputSurvivesWhole(Program& p) {
    // 1 Mi characters, with quotes, markup and characters beyond Latin.
    constexpr std::size_t Size = std::size_t{1} << 20;
    std::u16string value;
    value.reserve(Size);
    const std::u16string_view words[] = {u"head ",   u"\"block\" ",  u"<meta> ", u"& ",
                                         u"日本語 ", u"\U0001F600 ", u"ключ, "};
    for (std::size_t i = 0; value.size() < Size; ++i) {
        value += words[i % std::size(words)];
    }
    value.resize(Size);
    PutOnClipboard(value);
    for (const char* name : Names(expected::Kind::SingleLine)) {
        HWND box = p.Control(name);
        Check(ClickToFocus(p, box), std::string("a click focuses ") + name);
        SendMessageW(box, EM_SETSEL, 0, -1);
        Key('V', false, true);
        Check(WaitFor([&] { return SendMessageW(box, WM_GETTEXTLENGTH, 0, 0) >= LRESULT(Size); },
                      60000),
              std::string("1 Mi characters pasted into ") + name);
        Check(TextOf(box) == value, std::string("1 Mi characters survive whole in ") + name);
    }
    const std::u16string want = expected::HeadBlockOfEvery(value);
    SetText(p.Control(Output), u"unchanged");
    const DWORD start = GetTickCount();
    Click(p.Control(Tags));
    // Waits for the output box to change, then compares once, so that a wrong
    // head block fails at once.
    const bool written =
        WaitFor([&] { return SendMessageW(p.Control(Output), WM_GETTEXTLENGTH, 0, 0) > 9; }, 60000);
    if (!written) {
        POINT cursor{};
        GetCursorPos(&cursor);
        std::printf("the output box holds \"%s\"; the focus is on a control of class %s; the "
                    "cursor is at %ld,%ld\n",
                    Narrow(TextOf(p.Control(Output)).substr(0, 40)).c_str(),
                    Narrow(ClassOf(p.Focus())).c_str(), cursor.x, cursor.y);
    }
    Check(written, "Tags with four 1 Mi values writes the output box");
    CheckText(TextOf(p.Control(Output)), want, "Tags with four 1 Mi values");
    std::printf("Tags with four 1 Mi values took %lu ms\n", GetTickCount() - start);

    // Pasted into the output box itself, which then stops wrapping its lines.
    Check(ClickAndWaitForOutput(p, Clear, u" "), "Clear after long input");
    HWND output = p.Control(Output);
    Check(ClickToFocus(p, output), "a click focuses the output box");
    SendMessageW(output, EM_SETSEL, 0, -1);
    Key('V', false, true);
    Check(WaitFor([&] { return TextOf(p.Control(Output)) == value; }, 60000),
          "1 Mi characters pasted into the output box");
    RECT r;
    GetWindowRect(p.Control(Output), &r);
    MapWindowPoints(nullptr, p.form, reinterpret_cast<POINT*>(&r), 2);
    Check(r.left == Scaled(Expected(Output).left) && r.top == Scaled(Expected(Output).top),
          "the output box keeps its place");
    Check(p.Focus() == p.Control(Output), "the output box keeps the focus");
    const char* next = expected::Controls[(TabIndex(Output) + 1) % expected::Controls.size()].name;
    Key(VK_TAB);
    Check(WaitFor([&] { return p.Focus() == p.Control(next); }),
          std::string("Tab still goes from the output box to ") + next);
    Check(ClickAndWaitForOutput(p, Clear, u" "), "Clear after the long paste");
    Check(!(GetWindowLongW(p.Control(Output), GWL_STYLE) & ES_AUTOHSCROLL),
          "the output box wraps again after Clear");
}

// Text set into the output box from outside, as an automation client sets a
// value, goes by the same wrap budget as the program's own texts: a 64 Ki
// single line by WM_SETTEXT or EM_REPLACESEL is shown unwrapped, whole, and
// the window answers soon after (wrapping it took about 19 s); a short text
// set again wraps. The style is the verdict; the bound only catches a hang.
void TextSetFromOutsideKeepsTheWrapBudget(Program& p) {
    std::u16string line;
    while (line.size() < (std::size_t{1} << 16)) {
        line += u"headblock";
    }
    line.resize(std::size_t{1} << 16);
    const auto wraps = [&] {
        return !(GetWindowLongW(p.Control(Output), GWL_STYLE) & ES_AUTOHSCROLL);
    };
    constexpr UINT Bound = 30000;
    for (const UINT message : {UINT{WM_SETTEXT}, UINT{EM_REPLACESEL}}) {
        const std::string how = message == WM_SETTEXT ? "WM_SETTEXT" : "EM_REPLACESEL";
        Check(ClickAndWaitForOutput(p, Clear, u" "), "Clear before " + how);
        Check(wraps(), "the output box wraps before " + how);
        HWND output = p.Control(Output);
        SendMessageW(output, EM_SETSEL, 0, -1);
        const DWORD start = GetTickCount();
        DWORD_PTR result = 0;
        const LRESULT sent = SendMessageTimeoutW(output, message, message == WM_SETTEXT ? 0 : TRUE,
                                                 reinterpret_cast<LPARAM>(line.c_str()),
                                                 SMTO_NORMAL, Bound, &result);
        const LRESULT answered =
            SendMessageTimeoutW(p.form, WM_NULL, 0, 0, SMTO_NORMAL, Bound, &result);
        std::printf("a 64 Ki line by %s: the window answered after %lu ms\n", how.c_str(),
                    GetTickCount() - start);
        Check(sent != 0 && answered != 0, "the window answers after a 64 Ki line by " + how);
        Check(TextOf(p.Control(Output)) == line, "a 64 Ki line by " + how + " is shown whole");
        Check(!wraps(), "a 64 Ki line by " + how + " is shown unwrapped");
    }
    SendMessageW(p.Control(Output), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"short"));
    Check(TextOf(p.Control(Output)) == u"short", "a short text by WM_SETTEXT is shown");
    Check(wraps(), "a short text by WM_SETTEXT wraps again");
}

// Where the user left the keyboard focus, it is again after About or Help
// closes (by OK, Enter or Escape), after minimize and restore, and after
// another window had the foreground.
void FocusIsKept(Program& p) {
    WNDCLASSW cls{};
    cls.lpfnWndProc = DefWindowProcW;
    cls.lpszClassName = L"HeadwrightTestOtherWindow";
    RegisterClassW(&cls);
    const UINT about = MenusAreAsDesigned(p, u"About"), help = MenusAreAsDesigned(p, u"Help");
    // Each kind of control, with one way of dismissing a message each (a
    // message takes Wine two seconds to close).
    struct Case {
        const char* control;
        bool help;       // Help rather than About
        const char* how; // "OK" (a click), "Enter" or "Escape"
    };
    for (const Case& c : {Case{Description, false, "OK"}, Case{Output, true, "Enter"},
                          Case{Tags, false, "Escape"}, Case{Clear, true, "OK"}}) {
        HWND control = p.Control(c.control);
        const std::string where = std::string(" gives the focus back to ") + c.control;
        if (ClassOf(control) == u"edit") {
            Check(ClickToFocus(p, control), std::string("a click focuses ") + c.control);
        } else {
            Check(ClickToFocus(p, p.Control(Output)), "a click focuses the output box");
            while (p.Focus() != control) {
                Key(VK_TAB);
                Check(WaitFor([&] { return p.Focus() != p.Control(Output); }),
                      std::string("Tab towards ") + c.control);
            }
        }

        const std::u16string title(c.help ? expected::HelpTitle : expected::AboutTitle);
        PostMessageW(p.form, WM_COMMAND, c.help ? help : about, 0);
        HWND box = nullptr;
        Check(WaitFor([&] {
                  box = FindWindowW(L"#32770", reinterpret_cast<const wchar_t*>(title.c_str()));
                  return box && IsWindowVisible(box);
              }),
              "a message opens");
        if (std::string(c.how) == "OK") {
            HWND ok = GetDlgItem(box, IDOK);
            Check(ok != nullptr, "the message has its OK button");
            Click(ok);
        } else {
            SetForegroundWindow(box);
            Key(std::string(c.how) == "Enter" ? VK_RETURN : VK_ESCAPE);
        }
        Check(WaitFor([&] { return !IsWindow(box); }), "the message closes");
        Check(WaitFor([&] { return p.Focus() == control; }),
              std::string("closing ") + (c.help ? "Help" : "About") + " by " + c.how + where);

        PostMessageW(p.form, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        Check(WaitFor([&] { return IsIconic(p.form) != FALSE; }), "the window minimizes");
        PostMessageW(p.form, WM_SYSCOMMAND, SC_RESTORE, 0);
        Check(WaitFor([&] { return !IsIconic(p.form); }), "the window is restored");
        Check(WaitFor([&] { return p.Focus() == control; }), "minimize and restore" + where);

        HWND other =
            CreateWindowW(cls.lpszClassName, L"Another program", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                          0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
        SetForegroundWindow(other);
        Check(WaitFor([&] { return GetForegroundWindow() == other; }),
              "another window takes the foreground");
        SetForegroundWindow(p.form);
        Check(WaitFor([&] { return GetForegroundWindow() == p.form; }),
              "the window comes back to the foreground");
        Check(WaitFor([&] { return p.Focus() == control; }),
              "coming back from another window" + where);
        DestroyWindow(other);
    }
}

} // namespace drive

namespace drive {

namespace {

// The selection of an edit, as from and to.
std::pair<DWORD, DWORD> SelectionOf(HWND box) {
    DWORD from = 0, to = 0;
    SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    return {from, to};
}

// Waits until `box` holds `want`, and checks it.
void Holds(HWND box, std::u16string_view want, const std::string& what) {
    WaitFor([&] { return TextOf(box) == want; }, 10000);
    const std::u16string got = TextOf(box);
    Check(got == want, what + " (" + std::to_string(got.size()) + " characters, not " +
                           std::to_string(want.size()) + ")");
}

// The first character `box` holds, or 0, read without copying the rest.
char16_t FirstOf(HWND box) {
    char16_t first[2]{};
    SendMessageW(box, WM_GETTEXT, 2, reinterpret_cast<LPARAM>(first));
    return first[0];
}

// What the program has committed, in MiB (Wine leaves PrivateUsage at 0).
double CommittedMiB(Program& p) {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(p.process.hProcess, &counters, sizeof(counters));
    return static_cast<double>(counters.PagefileUsage) / (1024.0 * 1024.0);
}

} // namespace

// A run of big pastes, each undone and made again, keeps what one step
// keeps: the program holds no more after a long round than after a short one
// but for a few copies of the text (1 MiB here). Keeping one more copy for
// each undo made it grow by 25 MiB in the long round.
void ARunOfBigStepsKeepsBoundedMemory(Program& p) {
    const std::u16string big(std::size_t{1} << 19, u'b');
    const double copy = static_cast<double>(big.size() * sizeof(char16_t)) / (1024.0 * 1024.0);
    HWND box = p.Control(Title);
    Check(ClickToFocus(p, box), "a click focuses the title's box");
    int pasted = 0;
    auto round = [&](int times) {
        for (int i = 0; i < times; ++i) {
            const char16_t letter = u"pqr"[pasted % 3], before = FirstOf(box);
            ++pasted;
            PutOnClipboard(letter + big);
            SendMessageW(box, EM_SETSEL, 0, -1);
            Key('V', false, true);
            Check(WaitFor([&] { return FirstOf(box) == letter; }, 30000),
                  "big paste " + std::to_string(pasted) + " into the title's box");
            Key('Z', false, true);
            Check(WaitFor([&] { return FirstOf(box) == before; }, 30000),
                  "Ctrl+Z takes big paste " + std::to_string(pasted) + " back");
            Key('Y', false, true);
            Check(WaitFor([&] { return FirstOf(box) == letter; }, 30000),
                  "Ctrl+Y makes big paste " + std::to_string(pasted) + " again");
        }
        Sleep(500);
        return CommittedMiB(p);
    };
    round(3);
    const double few = round(3);
    const double many = round(12);
    std::printf("a run of big steps: %.1f MiB after 6, %.1f after 12 more\n", few, many);
    Check(many - few <= 6.0 * copy, "the program's memory grew with each big step");
    Check(ClickAndWaitForOutput(p, Clear, u" "), "Clear after the big steps");
}

// Every edit in a single-line box can be undone and made again, a big one as
// a small one: Ctrl+Z takes the last edit back once (a second Ctrl+Z does not
// make it again, as the edit control's own undo would), and Ctrl+Y or
// Ctrl+Shift+Z make it again. With a selection, a deleting key deletes the
// selection and nothing more.
void EditsUndoAndRedo(Program& p) {
    const std::u16string xs(5000, u'x');
    const std::u16string middle(std::size_t{64} * 1024, u'm');
    const std::u16string head = u"head ", tail = u" tail";
    struct Case {
        const char* what;
        std::u16string before;
        WORD start;     // the key that places the cursor, then Ctrl+Shift+Left or Right; 0: none
        DWORD from, to; // else the selection, set
        WORD key;       // 0: a paste of `pasted`; 1: typing `pasted`
        bool shift, control;
        std::u16string pasted;
        std::u16string after;
    };
    const Case cases[] = {
        {"End, Ctrl+Shift+Left, Ctrl+Backspace", u"important " + xs, VK_END, 0, 0, VK_BACK, false,
         true, u"", u"important "},
        {"Home, Ctrl+Shift+Right, Ctrl+Delete", xs + u" important", VK_HOME, 0, 0, VK_DELETE, false,
         true, u"", u"important"},
        {"Ctrl+Backspace over a selection", head + middle + tail, 0, 5, 5 + 65536, VK_BACK, false,
         true, u"", head + tail},
        {"Delete over a selection", head + middle + tail, 0, 5, 5 + 65536, VK_DELETE, false, false,
         u"", head + tail},
        {"Backspace over a selection", head + middle + tail, 0, 5, 5 + 65536, VK_BACK, false, false,
         u"", head + tail},
        {"Shift+Delete over a selection", head + middle + tail, 0, 5, 5 + 65536, VK_DELETE, true,
         false, u"", head + tail},
        {"Ctrl+X over a selection", head + middle + tail, 0, 5, 5 + 65536, 'X', false, true, u"",
         head + tail},
        {"a big paste over a selection", u"head cd tail", 0, 5, 7, 0, false, false, middle,
         head + middle + tail},
        {"typing", u"head tail", 0, 5, 5, 1, false, false, u"abc", u"head abctail"},
    };
    HWND box = p.Control(Keywords);
    for (const Case& c : cases) {
        const std::string what = std::string(c.what) + " in the keywords' box";
        SetText(box, c.before);
        Check(ClickToFocus(p, box), what + ": a click focuses the box");
        if (c.start != 0) {
            Key(c.start);
            Key(c.start == VK_END ? VK_LEFT : VK_RIGHT, true, true);
            WaitFor([&] { return SelectionOf(box).first != SelectionOf(box).second; });
            const auto [from, to] = SelectionOf(box);
            Check(c.before.substr(from, to - from).find(u"important") == std::u16string::npos &&
                      to - from >= xs.size(),
                  what + ": the x's, and not the word, are selected");
        } else {
            SendMessageW(box, EM_SETSEL, c.from, c.to);
        }
        if (c.key == 0) {
            PutOnClipboard(c.pasted);
            Key('V', false, true);
        } else if (c.key == 1) {
            Type(c.pasted);
        } else {
            Key(c.key, c.shift, c.control);
        }
        Holds(box, c.after, what + " leaves what was not selected");
        Key('Z', false, true);
        Holds(box, c.before, what + ", then Ctrl+Z gives the text back");
        Key('Z', false, true);
        Sleep(300);
        Holds(box, c.before, what + ", then a second Ctrl+Z leaves it back");
        Key('Y', false, true);
        Holds(box, c.after, what + ", then Ctrl+Y makes the edit again");
        Key('Y', false, true);
        Sleep(300);
        Holds(box, c.after, what + ", then a second Ctrl+Y leaves it made");
        SendMessageW(box, WM_UNDO, 0, 0);
        Holds(box, c.before, what + ", then Undo from the context menu gives the text back");
        Key('Z', true, true);
        Holds(box, c.after, what + ", then Ctrl+Shift+Z makes the edit again");
    }
    SetText(box, Expected(Keywords).text);
}

} // namespace drive
