#pragma once

// What CTest tells the Windows tests about the Wine prefix they run in, and
// the layout's lengths worked out from it independently of the program.
#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <string>

// An environment setting, or otherwise where it is not set.
inline std::wstring Setting(const wchar_t* name, const wchar_t* otherwise) {
    wchar_t value[512] = {};
    const DWORD length = GetEnvironmentVariableW(name, value, 512);
    return length > 0 && length < 512 ? std::wstring(value, length) : otherwise;
}

// The DPI the prefix was made with; the layout must follow it.
inline UINT ExpectedDpi() {
    return static_cast<UINT>(_wtoi(Setting(L"EXPECTED_DPI", L"96").c_str()));
}

// A stored length at dpi, worked out here rather than by the program's own
// helper, so that a fault in that helper shows.
inline int Scaled(const int length, const UINT dpi = ExpectedDpi()) {
    return static_cast<int>(std::lround(length * static_cast<double>(dpi) / 96.0));
}

// A control's place in its window's client area; GetWindowRect and
// MapWindowPoints reach the windows of another process too.
inline RECT InClient(const HWND control) {
    RECT bounds{};
    GetWindowRect(control, &bounds);
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&bounds), 2);
    return bounds;
}

inline bool WhollyInside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}
