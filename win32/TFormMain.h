#pragma once

#include "Controls.h"
#include "Dpi.h"
#include "FontSet.h"
#include "StoredLayout.h"
#include "UnitStack.h"

#include <windows.h>

#include <string_view>

// The main window on the Windows API: its controls made from the stored
// layout, and OK bound to the bracket check.
class TFormMain final {
public:
    TFormMain() = default;
    ~TFormMain();
    TFormMain(const TFormMain&) = delete;
    TFormMain& operator=(const TFormMain&) = delete;

    // Creates the window and its controls, laid out for the DPI of the monitor
    // it opens on, and shows it; false if that fails.
    bool Create(HINSTANCE instance, const FormLayout& layout, int show);
    HWND Handle() const { return window; }
    UINT Dpi() const { return dpi; }

    // The controls, in the order the layout declares them.
    HWND Editread = nullptr;
    HWND LabelMain = nullptr;
    HWND ButtonOK = nullptr;
    HWND MemoOut = nullptr;

    void ButtonOKClick();

private:
    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The window moved to a monitor of another scaling, or the scaling changed:
    // it takes the frame Windows suggests, and its controls are laid out anew.
    void HandleDpiChange(UINT newDpi, const RECT& suggestedFrame);
    // Places the controls and makes their fonts for dpi, always from the stored
    // layout, so that nothing drifts over many changes.
    void LayOutControls(UINT newDpi);
    // The member that holds the layout's control of that name, or nullptr.
    HWND* Control(std::wstring_view name);

    HWND window = nullptr;
    HWND focused = nullptr; // the control to give the focus back to
    FormLayout layout;      // as stored, for 96 DPI
    UINT dpi = LayoutDpi;   // what the controls are laid out for
    FontSet fonts;          // the window's own first
};

// The check's state lives for the whole run, outside the window.
extern TIntStack BracketStack;
extern bool ScanOk;
// The one main window, set at start-up.
extern TFormMain* FormMain;
