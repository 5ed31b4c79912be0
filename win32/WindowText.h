#pragma once

#include <windows.h>

#include <string>

// The whole text of a window or control, however long.
std::u16string WindowText(HWND window);
void SetText(HWND window, const std::u16string& text);
// The full path of the running executable, however long.
std::u16string ExecutablePath();
// The application's title: the executable's name without its extension.
std::u16string ApplicationTitle();

inline const wchar_t* Wide(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}
