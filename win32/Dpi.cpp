/*
 * Converts layout lengths to pixels and finds the DPI to convert for, asking the window first and
 * the screen otherwise.
 */
#include "Dpi.h"

int ScaleForDpi(const int length, const UINT dpi) {
    // MulDiv multiplies in 64 bits and rounds: 13 at 120 DPI is 16.25, so 16.
    return MulDiv(length, static_cast<int>(dpi), static_cast<int>(LayoutDpi));
}

GetDpiForWindowFunction LookUpGetDpiForWindow() {
    return reinterpret_cast<GetDpiForWindowFunction>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
}

UINT WindowDpi(const HWND window, const GetDpiForWindowFunction getDpiForWindow) {
    if (getDpiForWindow != nullptr) {
        if (const UINT dpi = getDpiForWindow(window); dpi != 0) {
            return dpi;
        }
    }
    const HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // Never 0, so scaled lengths do not collapse.
    return dpi > 0 ? static_cast<UINT>(dpi) : LayoutDpi;
}
