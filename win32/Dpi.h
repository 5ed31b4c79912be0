#pragma once

#include <windows.h>

// Display scaling: the stored layout is drawn for 96 pixels per inch, and
// every length of it is scaled to the DPI of the monitor the window is on.
constexpr UINT LayoutDpi = 96;

// A length of the layout at dpi, rounded to the nearest pixel.
int ScaleForDpi(int length, UINT dpi);

// The DPI of the monitor the window is on where Windows knows it per window
// (Windows 10 1607 and later), else the system's DPI.
UINT WindowDpi(HWND window);
