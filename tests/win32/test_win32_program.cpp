// The built bracketpairs.exe as its own process, driven from outside as a user
// would: it opens its window at its stored place, pairs the brackets of a
// line, shows its message box, and ends with exit code 0 when closed.
#include "ExpectedMemo.h"
#include "OtherProcess.h"
#include "Screenshot.h"
#include "StoredLayoutValues.h"
#include "TFormMain.h"
#include "TestSettings.h"
#include "VersionInfo.h"
#include "WindowText.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The numbers of a setting such as "697,403", in order.
std::vector<int> Numbers(const std::wstring& listed) {
    std::vector<int> numbers;
    std::wistringstream in(listed);
    for (std::wstring number; std::getline(in, number, L',');) {
        numbers.push_back(std::stoi(number));
    }
    return numbers;
}

TEST(Win32Program, ChecksShowsItsBoxAndEndsWithExitCode0) {
    const StartedProgram program;
    ASSERT_TRUE(program.Started());
    const HWND window = WaitForWindow(program.Id(), L"TFormMain");
    ASSERT_NE(window, nullptr);
    // a click goes to the active window, as the user's would
    SetForegroundWindow(window);
    EXPECT_EQ(TextOf(window), u"Стек");
    // at the stored place and size, scaled to the display as the test works it
    // out, unless the test says where a screen too small for that moves it to;
    // each is a whole number of pixels, so none is allowed a pixel more or less
    RECT frame{};
    GetWindowRect(window, &frame);
    const std::vector<int> place = Numbers(Setting(L"EXPECTED_FRAME_PLACE", L""));
    ASSERT_TRUE(place.empty() || place.size() == 2) << "EXPECTED_FRAME_PLACE is left,top";
    EXPECT_EQ(frame.left, place.empty() ? Scaled(StoredWindow.left) : place[0]);
    EXPECT_EQ(frame.top, place.empty() ? Scaled(StoredWindow.top) : place[1]);
    EXPECT_EQ(frame.right - frame.left, Scaled(StoredWindow.width));
    EXPECT_EQ(frame.bottom - frame.top, Scaled(StoredWindow.height));
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor));
    // the task bar the test sets aside must be what the system reports
    const std::vector<int> area = Numbers(Setting(L"EXPECTED_WORK_AREA", L""));
    ASSERT_TRUE(area.empty() || area.size() == 4) << "EXPECTED_WORK_AREA is left,top,width,height";
    if (!area.empty()) {
        const RECT& work = monitor.rcWork;
        ASSERT_EQ(
            (std::vector<int>{work.left, work.top, work.right - work.left, work.bottom - work.top}),
            area)
            << "the system's work area is not the one the test set";
    }
    EXPECT_TRUE(WhollyInside(frame, monitor.rcWork)) << "the window is not wholly on its screen";

    const HWND edit = GetDlgItem(window, ControlId::Editread);
    const HWND button = GetDlgItem(window, ControlId::ButtonOK);
    const HWND memo = GetDlgItem(window, ControlId::MemoOut);
    RECT client{};
    GetClientRect(window, &client);
    for (HWND control = GetWindow(window, GW_CHILD); control != nullptr;
         control = GetWindow(control, GW_HWNDNEXT)) {
        EXPECT_TRUE(WhollyInside(InClient(control), client))
            << "control " << GetDlgCtrlID(control) << " is not wholly in the window";
    }
    for (const BracketCase& check : WiringBracketCases()) {
        SCOPED_TRACE(check.name);
        Type(edit, std::u16string(check.text));
        if (check.message.empty()) {
            SendMessageW(button, BM_CLICK, 0, 0);
            EXPECT_EQ(TextOf(memo), ExpectedMemo(check));
            continue;
        }
        // posted, since the click does not return while its box is open
        PostMessageW(button, BM_CLICK, 0, 0);
        const HWND box = WaitForWindow(program.Id(), L"#32770");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(TextOf(GetDlgItem(box, 0xFFFF)), check.message);
        EXPECT_EQ(TextOf(box), u"bracketpairs");
        EXPECT_FALSE(IsWindowEnabled(window));
        EXPECT_EQ(TextOf(memo), ExpectedMemo(check)) << "the lines before the stop";
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        for (int tries = 0; tries < 250 && IsWindow(box); ++tries) {
            Sleep(20);
        }
        EXPECT_FALSE(IsWindow(box));
        EXPECT_TRUE(IsWindowEnabled(window));
    }
    UpdateWindow(window);
    const std::wstring screenshot = Setting(L"SCREENSHOT_DIR", L".") + L"\\win32-program-" +
                                    std::to_wstring(ExpectedDpi()) + L"dpi.bmp";
    EXPECT_TRUE(SaveScreenshot(window, screenshot));

    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(program.Process(), 20'000), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    GetExitCodeProcess(program.Process(), &exitCode);
    EXPECT_EQ(exitCode, 0u);
}

TEST(ProgramVersion, CarriesTheProjectsVersionAndNames) {
    const std::u16string path = ProgramPath();
    const std::wstring version = Setting(L"EXPECTED_VERSION", L"");
    ASSERT_FALSE(version.empty());
    ExpectProgramVersion(std::wstring(path.begin(), path.end()), version);
}

} // namespace
