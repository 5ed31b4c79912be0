/*
 * Turns one layout entry into a Win32 child window by looking its kind up in a table, then adjusts
 * what was made. Controls start with no size and no font of their own; the form places them and
 * sets their fonts later. FitLabelToText therefore has to run after both, while StackInTabOrder
 * changes only the z-order and can run before.
 */
#include "Controls.h"

#include "AccessibleName.h"
#include "WindowText.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

namespace {

// One row per kind. The edit and the memo share the window class EDIT, so isMemo tells them apart.
struct ControlKind {
    std::wstring_view layoutKind;
    const wchar_t* windowClass;
    DWORD style;
    DWORD extendedStyle;
    int id;
    bool isMemo;
};

// Both edits take any length (EM_SETLIMITTEXT 0, below); the memo wraps at its
// width, takes Enter as a new line, and has no scroll bars.
constexpr ControlKind Kinds[] = {
    {L"edit", L"EDIT", WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, ControlId::Editread,
     false},
    {L"label", L"STATIC", SS_LEFT | SS_NOPREFIX, 0, -1, false},
    {L"button", L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0, ControlId::ButtonOK, false},
    {L"memo", L"EDIT", WS_TABSTOP | ES_LEFT | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL,
     WS_EX_CLIENTEDGE, ControlId::MemoOut, true},
};

// Points into the constant table, so the result stays valid for the whole run; nullptr when no row
// matches.
const ControlKind* KindOf(const std::wstring_view layoutKind) {
    const auto* kind = std::ranges::find(Kinds, layoutKind, &ControlKind::layoutKind);
    return kind != std::end(Kinds) ? kind : nullptr;
}

constexpr UINT_PTR MemoSubclass = 1;

// A multi-line edit asks for every key, Tab included; the memo hands Tab on to
// the dialog keys so that the focus moves out of it.
LRESULT CALLBACK MemoProc(const HWND memo, const UINT message, const WPARAM wParam,
                          const LPARAM lParam, UINT_PTR, DWORD_PTR) {
    // The last message a window gets: the subclass has to come off before the window is gone.
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(memo, &MemoProc, MemoSubclass);
        return DefSubclassProc(memo, message, wParam, lParam);
    }
    // The edit answers first, since the code below only takes bits away from its answer.
    LRESULT result = DefSubclassProc(memo, message, wParam, lParam);
    if (message == WM_GETDLGCODE) {
        // For WM_GETDLGCODE, lParam is the message being asked about, or null when the question is
        // a general one.
        const auto* key = reinterpret_cast<const MSG*>(lParam);
        if (key != nullptr && key->wParam == VK_TAB &&
            (key->message == WM_KEYDOWN || key->message == WM_CHAR)) {
            result &= ~(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE);
        } else {
            // Other keys keep DLGC_WANTALLKEYS, so Enter still reaches the memo as a new line.
            result &= ~DLGC_WANTTAB;
        }
    }
    return result;
}

} // namespace

HWND CreateControl(const ObjectLayout& control, const HWND parent, const HINSTANCE instance) {
    const ControlKind* kind = KindOf(control.kind);
    if (kind == nullptr) {
        return nullptr;
    }
    // For a child window the menu argument carries the control's identifier, which comes back in
    // WM_COMMAND.
    const HWND handle =
        CreateWindowExW(kind->extendedStyle, kind->windowClass, control.text.c_str(),
                        WS_CHILD | WS_VISIBLE | kind->style, 0, 0, 0, 0, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kind->id)), instance, nullptr);
    if (handle == nullptr) {
        return nullptr;
    }
    if (kind->windowClass == std::wstring_view(L"EDIT")) {
        SendMessageW(handle, EM_SETLIMITTEXT, 0, 0);
    }
    // An empty accessible name skips that step. If either step fails the control is destroyed, so
    // the caller gets a complete control or nullptr.
    if ((kind->isMemo && !SetWindowSubclass(handle, &MemoProc, MemoSubclass, 0)) ||
        (!control.accessibleName.empty() &&
         !NameForScreenReaders(handle, control.accessibleName))) {
        DestroyWindow(handle);
        return nullptr;
    }
    return handle;
}

void FitLabelToText(const HWND label, const HFONT font) {
    const std::u16string text = WindowText(label);
    HDC context = GetDC(label);
    // A fresh device context has the system font selected, so the label's own must go in before
    // measuring; the previous one goes back before the context is released.
    const HGDIOBJ previous = SelectObject(context, font);
    SIZE extent{};
    GetTextExtentPoint32W(context, Wide(text), static_cast<int>(text.size()), &extent);
    SelectObject(context, previous);
    ReleaseDC(label, context);
    RECT bounds{};
    GetClientRect(label, &bounds);
    // The client area starts at 0,0, so right and bottom are its width and height. A 200 by 16
    // label with text of 230 by 15 becomes 230 by 16; it never shrinks here.
    if (extent.cx > bounds.right || extent.cy > bounds.bottom) {
        SetWindowPos(label, nullptr, 0, 0, std::max<LONG>(extent.cx, bounds.right),
                     std::max<LONG>(extent.cy, bounds.bottom),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

bool StackInTabOrder(const FormLayout& layout, const std::function<HWND(std::wstring_view)>& find) {
    HWND previous = HWND_TOP;
    const auto stack = [&](const std::wstring& name) {
        const HWND control = find(name);
        if (control == nullptr) {
            return false;
        }
        // Puts the control directly behind the previous one. With tab order A, B and a label L for
        // B, the result is A, L, B. Children that are not named end up behind these.
        SetWindowPos(control, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = control;
        return true;
    };
    for (const std::wstring& name : layout.tabOrder) {
        for (const Buddy& buddy : layout.buddies) {
            if (buddy.control == name && !stack(buddy.label)) {
                return false;
            }
        }
        if (!stack(name)) {
            return false;
        }
    }
    return true;
}
