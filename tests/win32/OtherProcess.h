#pragma once

// The built program, started as its own process and reached from outside, as
// a user or a screen reader reaches it.
#include "WindowText.h"

#include <windows.h>

#include <string>
#include <string_view>

struct WindowSearch {
    DWORD process;
    const wchar_t* className;
    HWND found;
};

inline BOOL CALLBACK MatchWindow(const HWND window, const LPARAM data) {
    auto& wanted = *reinterpret_cast<WindowSearch*>(data);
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

// A visible top-level window of that class of the process, or nullptr.
inline HWND FindWindowOf(const DWORD process, const wchar_t* className) {
    WindowSearch search{process, className, nullptr};
    EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// That window once it is there, for up to ten seconds; else nullptr.
inline HWND WaitForWindow(const DWORD process, const wchar_t* className) {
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
inline std::u16string TextOf(const HWND window) {
    const auto length = static_cast<std::size_t>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
    std::u16string text(length + 1, u'\0');
    const auto copied = static_cast<std::size_t>(
        SendMessageW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data())));
    text.resize(copied);
    return text;
}

inline void Type(const HWND window, const std::u16string& text) {
    SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

// bracketpairs.exe, beside the running test.
inline std::u16string ProgramPath() {
    const std::u16string test = ExecutablePath();
    return test.substr(0, test.find_last_of(u"\\/") + 1) + u"bracketpairs.exe";
}

// The program, started; ended at the end of the scope unless it has ended
// itself, so that a failed check does not leave it running.
class StartedProgram {
public:
    StartedProgram() {
        std::u16string command = u"\"" + ProgramPath() + u"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessW(nullptr, reinterpret_cast<wchar_t*>(command.data()), nullptr, nullptr,
                            FALSE, 0, nullptr, nullptr, &startup, &started)) {
            started = {};
        }
    }
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;
    ~StartedProgram() {
        if (started.hProcess == nullptr) {
            return;
        }
        if (WaitForSingleObject(started.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(started.hProcess, 1);
        }
        CloseHandle(started.hThread);
        CloseHandle(started.hProcess);
    }

    bool Started() const { return started.hProcess != nullptr; }
    DWORD Id() const { return started.dwProcessId; }
    HANDLE Process() const { return started.hProcess; }

private:
    PROCESS_INFORMATION started{};
};
