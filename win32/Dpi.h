#pragma once

#include <windows.h>

// Display scaling: the stored layout is drawn for 96 pixels per inch, and
// every length of it is scaled to the DPI of the monitor the window is on.
constexpr UINT LayoutDpi = 96;

// A length of the layout at dpi, rounded to the nearest pixel.
int ScaleForDpi(int length, UINT dpi);

using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);

// GetDpiForWindow where user32 has it (Windows 10 1607 and later), else
// nullptr; looked up at run time, so that the program still starts there.
GetDpiForWindowFunction LookUpGetDpiForWindow();

// The DPI of the monitor the window is on, as the window sees it, where
// getDpiForWindow is there to ask; else the system's DPI.
UINT WindowDpi(HWND window, GetDpiForWindowFunction getDpiForWindow);

inline UINT WindowDpi(const HWND window) {
    return WindowDpi(window, LookUpGetDpiForWindow());
}
