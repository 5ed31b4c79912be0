// The built bracketpairs.exe as its own process, driven from outside as a user
// would: it opens its window at its stored place, pairs the brackets of a
// line, shows its message box, and ends with exit code 0 when closed.
#include "Screenshot.h"
#include "TFormMain.h"
#include "TestSettings.h"
#include "WindowText.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

struct Search {
    DWORD process;
    const wchar_t* className;
    HWND found;
};

BOOL CALLBACK MatchWindow(const HWND window, const LPARAM data) {
    auto& wanted = *reinterpret_cast<Search*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t name[32] = {};
    GetClassNameW(window, name, 32);
    if (owner == wanted.process && std::wstring_view(name) == wanted.className &&
        IsWindowVisible(window)) {
        wanted.found = window;
        return FALSE;
    }
    return TRUE;
}

HWND FindWindowOf(const DWORD process, const wchar_t* className) {
    Search search{process, className, nullptr};
    EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForWindow(const DWORD process, const wchar_t* className) {
    for (int tries = 0; tries < 500; ++tries) {
        if (const HWND window = FindWindowOf(process, className)) {
            return window;
        }
        Sleep(20);
    }
    return nullptr;
}

// GetWindowText and SetWindowText do not reach the controls of another
// process; their messages do.
std::u16string TextOf(const HWND window) {
    const auto length = static_cast<std::size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
    std::u16string text(length + 1, u'\0');
    const auto copied = static_cast<std::size_t>(
        SendMessageW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data())));
    text.resize(copied);
    return text;
}

void Type(const HWND window, const std::u16string& text) {
    SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::u16string ProgramPath() {
    const std::u16string test = ExecutablePath();
    return test.substr(0, test.find_last_of(u"\\/") + 1) + u"bracketpairs.exe";
}

TEST(Win32Program, ChecksShowsItsBoxAndEndsWithExitCode0) {
    std::u16string command = u"\"" + ProgramPath() + u"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(CreateProcessW(nullptr, reinterpret_cast<wchar_t*>(command.data()), nullptr,
                               nullptr, FALSE, 0, nullptr, nullptr, &startup, &started));

    struct EndIfLeft { // a failed check must not leave the program running
        HANDLE process;
        ~EndIfLeft() {
            if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
                TerminateProcess(process, 1);
            }
        }
    } endIfLeft{started.hProcess};

    const HWND window = WaitForWindow(started.dwProcessId, L"TFormMain");
    ASSERT_NE(window, nullptr);
    // a click goes to the active window, as the user's would
    SetForegroundWindow(window);
    EXPECT_EQ(TextOf(window), u"Стек");
    // at the stored place and size, scaled to the display (1 px for rounding)
    RECT frame{};
    GetWindowRect(window, &frame);
    EXPECT_NEAR(frame.left, Scaled(398), 1);
    EXPECT_NEAR(frame.top, Scaled(245), 1);
    EXPECT_NEAR(frame.right - frame.left, Scaled(637), 1);
    EXPECT_NEAR(frame.bottom - frame.top, Scaled(387), 1);

    const HWND edit = GetDlgItem(window, TFormMain::EditreadId);
    const HWND button = GetDlgItem(window, TFormMain::ButtonOKId);
    const HWND memo = GetDlgItem(window, TFormMain::MemoOutId);
    RECT client{};
    GetClientRect(window, &client);
    for (HWND control = GetWindow(window, GW_CHILD); control != nullptr;
         control = GetWindow(control, GW_HWNDNEXT)) {
        EXPECT_TRUE(WhollyInside(InClient(control), client))
            << "control " << GetDlgCtrlID(control) << " is not wholly in the window";
    }
    Type(edit, u"a(b)c((d)");
    SendMessageW(button, BM_CLICK, 0, 0);
    EXPECT_EQ(TextOf(memo), u"2 - 4\r\n7 - 9");
    UpdateWindow(window);
    const std::wstring screenshot = Setting(L"SCREENSHOT_DIR", L".") + L"\\win32-program-" +
                                    std::to_wstring(ExpectedDpi()) + L"dpi.bmp";
    EXPECT_TRUE(SaveScreenshot(window, screenshot));

    // posted, since the click does not return while its box is open
    Type(edit, u")");
    PostMessageW(button, BM_CLICK, 0, 0);
    const HWND box = WaitForWindow(started.dwProcessId, L"#32770");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(TextOf(GetDlgItem(box, 0xFFFF)), u"Стек пуст!");
    EXPECT_EQ(TextOf(box), u"bracketpairs");
    EXPECT_FALSE(IsWindowEnabled(window));
    EXPECT_EQ(TextOf(memo), u"");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    for (int tries = 0; tries < 250 && IsWindow(box); ++tries) {
        Sleep(20);
    }
    EXPECT_FALSE(IsWindow(box));
    EXPECT_TRUE(IsWindowEnabled(window));

    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(started.hProcess, 20'000), WAIT_OBJECT_0);
    DWORD exitCode = 1;
    GetExitCodeProcess(started.hProcess, &exitCode);
    EXPECT_EQ(exitCode, 0u);
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
}

// The resources of the built program, read as data, not run.
class ProgramResources : public testing::Test {
protected:
    void SetUp() override {
        program = LoadLibraryExW(Wide(ProgramPath()), nullptr,
                                 LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        ASSERT_NE(program, nullptr);
    }
    void TearDown() override { FreeLibrary(program); }

    std::string_view Manifest() const {
        const HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
        if (found == nullptr) {
            return {};
        }
        return {static_cast<const char*>(LockResource(LoadResource(program, found))),
                SizeofResource(program, found)};
    }

    HMODULE program = nullptr;
};

TEST_F(ProgramResources, ManifestAsksForScalingThemesAndTodaysWindows) {
    const std::string_view manifest = Manifest();
    for (const std::string_view part :
         {std::string_view(">PerMonitorV2, PerMonitor</dpiAwareness>"),
          std::string_view(">true/pm</dpiAware>"),
          std::string_view(R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")"),
          std::string_view(R"(level="asInvoker")"),
          std::string_view("{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"),    // Windows 7
          std::string_view("{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}"),    // 8
          std::string_view("{1f676c76-80e1-4239-95bb-83d0f6d0da78}"),    // 8.1
          std::string_view("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}")}) { // 10 and 11
        EXPECT_NE(manifest.find(part), std::string_view::npos) << part;
    }
}

TEST(ProgramVersion, CarriesTheProjectsVersionAndNames) {
    const std::u16string path = ProgramPath();
    const DWORD size = GetFileVersionInfoSizeW(Wide(path), nullptr);
    ASSERT_NE(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(Wide(path), 0, size, info.data()));
    const auto value = [&](const wchar_t* name) -> std::wstring {
        void* text = nullptr;
        UINT length = 0;
        const std::wstring key = std::wstring(L"\\StringFileInfo\\041904B0\\") + name;
        if (!VerQueryValueW(info.data(), key.c_str(), &text, &length) || length == 0) {
            return L"(none)";
        }
        return static_cast<const wchar_t*>(text);
    };
    const std::wstring version = Setting(L"EXPECTED_VERSION", L"");
    ASSERT_FALSE(version.empty());
    EXPECT_EQ(value(L"FileVersion"), version);
    EXPECT_EQ(value(L"ProductVersion"), version);
    EXPECT_EQ(value(L"ProductName"), L"bracketpairs");
    EXPECT_EQ(value(L"FileDescription"), L"Стек");
    EXPECT_EQ(value(L"OriginalFilename"), L"bracketpairs.exe");
    EXPECT_EQ(value(L"LegalCopyright").rfind(L"Copyright ", 0), 0u);

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    const std::wstring numbers = std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." +
                                 std::to_wstring(LOWORD(fixed->dwFileVersionMS)) + L"." +
                                 std::to_wstring(HIWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(numbers, version);
}

} // namespace
