/*
 * Passes UTF-16 strings to and from the Win32 wide-character calls by pointer cast, which works
 * because wchar_t is 16 bits on Windows.
 */
#include "WindowText.h"

std::u16string WindowText(const HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    const int copied = GetWindowTextW(window, reinterpret_cast<wchar_t*>(text.data()), length + 1);
    // The reported length can exceed the real one, so the count copied decides; this also drops
    // the terminator's slot.
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

void SetText(const HWND window, const std::u16string& text) {
    SetWindowTextW(window, Wide(text));
}

std::u16string ExecutablePath() {
    std::u16string path(MAX_PATH, u'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, reinterpret_cast<wchar_t*>(path.data()),
                                                static_cast<DWORD>(path.size()));
        // A truncated path returns the full buffer size, so only a smaller result fits; failure
        // returns 0 and gives an empty path.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return path;
}

std::u16string ApplicationTitle() {
    const std::u16string path = ExecutablePath();
    const std::size_t slash = path.find_last_of(u"\\/");
    std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind(u'.');
    // Only the last extension goes: "a.b.exe" gives "a.b", while ".exe" stays whole rather than
    // becoming empty.
    return dot == std::u16string::npos || dot == 0 ? name : name.substr(0, dot);
}
