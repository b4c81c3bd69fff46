// The Windows driver test's screen-reader part: the names and descriptions the
// accessibility service is handed, and the notices after Tags and Clear.
#include "harness.h"

#include <cstdio>

namespace drive {

using namespace headwright;

// What the program handed the accessibility service, as the stand-in service
// recorded it: for each control, its name and description.
void DescriptionsReachTheirControls(Program& p) {
    if (recorderLog.empty()) {
        return;
    }
    struct Told {
        std::u16string name, description;
        int calls = 0;
    };
    std::vector<Told> told(p.controls.size());
    auto read = [&] {
        told.assign(p.controls.size(), Told{});
        int described = 0;
        for (const std::vector<std::u16string>& fields : ReadLog(recorderLog)) {
            if (fields.size() != 5) {
                continue;
            }
            for (std::size_t i = 0; i < p.controls.size(); ++i) {
                if (Decimal(p.controls[i]) == fields[0] && fields[1] == u"-4" &&
                    fields[2] == u"0") {
                    ++told[i].calls;
                    if (fields[3] == u"name") {
                        told[i].name = fields[4];
                    } else if (fields[3] == u"description") {
                        told[i].description = fields[4];
                        ++described;
                    }
                }
            }
        }
        return described >= static_cast<int>(p.controls.size());
    };
    Check(WaitFor(read, 10000),
          "the program hands each control's description to the accessibility service");
    for (std::size_t i = 0; i < told.size() && i < expected::Controls.size(); ++i) {
        const std::string name = expected::Controls[i].name;
        CheckText(told[i].name, expected::Controls[i].accessibleName,
                  name + " accessible name handed to the service");
        CheckText(told[i].description, expected::AccessibleDescriptions[i],
                  name + " accessible description handed to the service");
        Check(told[i].calls == 2, name + " is told its name and description once each");
    }
}

// A paste too long to wrap puts the output box's text in a new, unwrapped
// box: screen readers are told its name and description as they were told
// the first box's.
void ReplacedOutputBoxIsDescribed(Program& p) {
    if (recorderLog.empty()) {
        return;
    }
    HWND first = p.Control(Output);
    Check(WaitFor([&] { return !ToldOf(first).second.empty(); }, 10000),
          "the output box is described at start");
    const std::u16string line(16384, u'x'); // one line, too long to wrap quickly
    PutOnClipboard(line);
    Check(ClickToFocus(p, first), "a click focuses the output box");
    SendMessageW(first, EM_SETSEL, 0, -1);
    Key('V', false, true);
    Check(WaitFor([&] { return TextOf(p.Control(Output)) == line; }, 60000),
          "a line too long to wrap pasted into the output box");
    HWND fresh = p.Control(Output);
    Check(fresh != first, "the paste puts the text in a new output box");
    Check(WaitFor([&] { return !ToldOf(fresh).second.empty(); }, 10000),
          "the new output box is described");
    const auto [name, description] = ToldOf(fresh);
    CheckText(name, Expected(Output).accessibleName, "the new output box's name");
    CheckText(description, ExpectedDescription(Output), "the new output box's description");
    Check(ClickAndWaitForOutput(p, Clear, u" "), "Clear after the paste");
}

namespace {

// A second notice replaces the one still being read rather than queueing
// behind it: each notification asks for the most recent one alone
// (NotificationProcessing_ImportantMostRecent 1 or _MostRecent 3, not _All 2,
// _ImportantAll 0 or _CurrentThenMostRecent 4). Two quick Tags in a row.
void NoticesReplaceOneAnother(Program& p, const std::wstring& log, std::size_t told) {
    for (int press = 0; press < 2; ++press) {
        Click(p.Control(Tags));
    }
    Check(WaitFor([&] { return ReadLog(log).size() >= told + 2; }),
          "two quick Tags raise two notifications");
    const auto lines = ReadLog(log);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::u16string processing = lines[i].size() == 6 ? lines[i][3] : u"?";
        Check(processing == u"3" || processing == u"1",
              "notification " + std::to_string(i + 1) +
                  " replaces any before it (processing 1 or 3), not " + Narrow(processing));
    }
}

} // namespace

// After Tags and after Clear a screen reader is told briefly what happened,
// and the focus stays where it was. Wine has no UI Automation notification
// event, so a copy of the program runs beside a stand-in for UI Automation's
// core library that records the notifications.
void TagsAndClearAreAnnounced(const std::wstring& uiaDll) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder =
        std::wstring(temp) + L"headwright-uia-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring exe = folder + L"\\headwright.exe", dll = folder + L"\\uiautomationcore.dll",
                       log = folder + L"\\notices.log";
    struct Cleanup {
        std::wstring exe, dll, log, folder;
        ~Cleanup() {
            DeleteFileW(exe.c_str());
            DeleteFileW(dll.c_str());
            DeleteFileW(log.c_str());
            RemoveDirectoryW(folder.c_str());
        }
    } cleanup{exe, dll, log, folder};
    CreateDirectoryW(folder.c_str(), nullptr);
    Check(CopyFileW(exePath.c_str(), exe.c_str(), FALSE) &&
              CopyFileW(uiaDll.c_str(), dll.c_str(), FALSE),
          "a copy of the program beside the stand-in UI Automation library");

    wchar_t overrides[1024] = {};
    GetEnvironmentVariableW(L"WINEDLLOVERRIDES", overrides, 1024);
    SetEnvironmentVariableW(L"WINEDLLOVERRIDES",
                            (std::wstring(overrides) + L";uiautomationcore=n").c_str());
    SetEnvironmentVariableW(L"HEADWRIGHT_TEST_UIA_LOG", log.c_str());
    Program p;
    const bool started = p.Start(exe);
    SetEnvironmentVariableW(L"WINEDLLOVERRIDES", overrides);
    SetEnvironmentVariableW(L"HEADWRIGHT_TEST_UIA_LOG", nullptr);
    Check(started, "the copy of the program starts");

    struct Command {
        const char* name;
        std::u16string_view notice, output;
    };
    const Command commands[] = {{Tags, expected::TagsNotice, expected::StartBlock},
                                {Clear, expected::ClearNotice, u" "}};
    std::size_t told = 0;
    for (const auto& [name, notice, output] : commands) {
        HWND button = p.Control(name);
        Check(ClickAndWaitForOutput(p, name, output), std::string(name) + " does its work");
        Check(WaitFor([&] { return ReadLog(log).size() > told; }),
              std::string(name) + " raises a notification");
        const auto lines = ReadLog(log);
        Check(lines.size() == told + 1, std::string(name) + " raises one notification");
        const auto& line = lines[told++];
        Check(line.size() == 6 && line[0] == u"notify", "a notification recorded whole");
        CheckText(line[1], Decimal(button), std::string(name) + "'s notification comes from it");
        CheckText(line[2], u"2",
                  std::string(name) + "'s notification tells of an action completed");
        CheckText(line[4], notice, std::string(name) + "'s notification text");
        CheckText(line[5], expected::NoticeSource,
                  std::string(name) + "'s notification names the program");
        Check(p.Focus() == button, std::string(name) + ": the focus stays on the button");
    }
    NoticesReplaceOneAnother(p, log, told);
}

} // namespace drive
