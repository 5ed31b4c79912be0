#include "TFormMain.h"

#include "BracketCheck.h"
#include "MemoOutput.h"
#include "ScreenPlacement.h"
#include "SharpFont.h"
#include "WindowText.h"

#include <algorithm>
#include <utility>

TIntStack BracketStack{};
bool ScanOk = false;
TFormMain* FormMain = nullptr;

namespace {

constexpr wchar_t WindowClass[] = L"TFormMain";

struct ControlKind {
    const wchar_t* layoutKind;
    const wchar_t* windowClass;
    DWORD style;
    DWORD extendedStyle;
    int id;
};

// Both edits take any length (EM_SETLIMITTEXT 0, below); the memo wraps at its
// width, takes Enter as a new line, and has no scroll bars.
constexpr ControlKind Kinds[] = {
    {L"edit", L"EDIT", WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
     TFormMain::EditreadId},
    {L"label", L"STATIC", SS_LEFT | SS_NOPREFIX, 0, -1},
    {L"button", L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, 0, TFormMain::ButtonOKId},
    {L"memo", L"EDIT", WS_TABSTOP | ES_LEFT | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL,
     WS_EX_CLIENTEDGE, TFormMain::MemoOutId},
};

const ControlKind* KindOf(const std::wstring& layoutKind) {
    for (const ControlKind& kind : Kinds) {
        if (layoutKind == kind.layoutKind) {
            return &kind;
        }
    }
    return nullptr;
}

// A multi-line edit asks for every key, Tab included; the memo hands Tab on to
// the dialog keys so that the focus moves out of it.
LRESULT CALLBACK MemoProc(const HWND memo, const UINT message, const WPARAM wParam,
                          const LPARAM lParam) {
    const auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(memo, GWLP_USERDATA));
    LRESULT result = CallWindowProcW(original, memo, message, wParam, lParam);
    if (message == WM_GETDLGCODE) {
        const auto* key = reinterpret_cast<const MSG*>(lParam);
        if (key != nullptr && key->wParam == VK_TAB &&
            (key->message == WM_KEYDOWN || key->message == WM_CHAR)) {
            result &= ~(DLGC_WANTALLKEYS | DLGC_WANTTAB | DLGC_WANTMESSAGE);
        } else {
            result &= ~DLGC_WANTTAB;
        }
    }
    return result;
}

// The scaled frame, moved where it would leave the work area of the monitor
// it is on: on a small screen or at a large scaling the stored place may be
// partly off the screen or under the task bar.
ScreenRect OnItsWorkArea(const ObjectLayout& scaled) {
    const RECT wanted{scaled.left, scaled.top, scaled.left + scaled.width,
                      scaled.top + scaled.height};
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    const ScreenRect frame{scaled.left, scaled.top, scaled.width, scaled.height};
    if (!GetMonitorInfoW(MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST), &monitor)) {
        return frame;
    }
    const RECT& work = monitor.rcWork;
    return KeepOnWorkArea(frame,
                          {work.left, work.top, work.right - work.left, work.bottom - work.top});
}

// A label shows its whole text: it grows when the font is wider than the one
// the layout was drawn with.
void FitLabelToText(const HWND label, const HFONT font) {
    const std::u16string text = WindowText(label);
    HDC context = GetDC(label);
    const HGDIOBJ previous = SelectObject(context, font);
    SIZE extent{};
    GetTextExtentPoint32W(context, Wide(text), static_cast<int>(text.size()), &extent);
    SelectObject(context, previous);
    ReleaseDC(label, context);
    RECT bounds{};
    GetClientRect(label, &bounds);
    if (extent.cx > bounds.right || extent.cy > bounds.bottom) {
        SetWindowPos(label, nullptr, 0, 0, std::max<LONG>(extent.cx, bounds.right),
                     std::max<LONG>(extent.cy, bounds.bottom),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

} // namespace

TFormMain::~TFormMain() {
    if (window != nullptr && IsWindow(window)) {
        DestroyWindow(window);
    }
}

HWND* TFormMain::Control(const std::wstring_view name) {
    const std::pair<std::wstring_view, HWND*> controls[] = {{L"Editread", &Editread},
                                                            {L"LabelMain", &LabelMain},
                                                            {L"ButtonOK", &ButtonOK},
                                                            {L"MemoOut", &MemoOut}};
    for (const auto& [controlName, member] : controls) {
        if (name == controlName) {
            return member;
        }
    }
    return nullptr;
}

bool TFormMain::Create(const HINSTANCE instance, const FormLayout& storedLayout, const int show) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &TFormMain::WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, L"MAINICON");
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = WindowClass;
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        return false;
    }

    layout = storedLayout;
    // Made at the stored place first, to learn which monitor that is, then
    // scaled for it before it is shown.
    const ObjectLayout& form = layout.window;
    window = CreateWindowExW(WS_EX_CONTROLPARENT, WindowClass, form.text.c_str(),
                             WS_OVERLAPPEDWINDOW, form.left, form.top, form.width, form.height,
                             nullptr, nullptr, instance, this);
    if (window == nullptr) {
        return false;
    }
    // Should the scaled place be on a monitor of another scaling, WM_DPICHANGED
    // comes now and sets the DPI the controls are laid out for below.
    dpi = WindowDpi(window);
    const ScreenRect frame = OnItsWorkArea(form.ScaledTo(dpi));
    SetWindowPos(window, nullptr, frame.left, frame.top, frame.width, frame.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);

    for (const ObjectLayout& control : layout.controls) {
        const ControlKind* kind = KindOf(control.kind);
        HWND* member = Control(control.name);
        if (kind == nullptr || member == nullptr) {
            return false;
        }
        *member = CreateWindowExW(kind->extendedStyle, kind->windowClass, control.text.c_str(),
                                  WS_CHILD | WS_VISIBLE | kind->style, 0, 0, 0, 0, window,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kind->id)), instance,
                                  nullptr);
        if (*member == nullptr) {
            return false;
        }
        if (kind->windowClass == std::wstring_view(L"EDIT")) {
            SendMessageW(*member, EM_SETLIMITTEXT, 0, 0);
        }
    }
    if (Editread == nullptr || LabelMain == nullptr || ButtonOK == nullptr || MemoOut == nullptr ||
        !StackChildren()) {
        return false;
    }
    LayOutControls(dpi);
    SetWindowLongPtrW(
        MemoOut, GWLP_USERDATA,
        SetWindowLongPtrW(MemoOut, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MemoProc)));

    focused = Editread;
    ShowWindow(window, show);
    UpdateWindow(window);
    return true;
}

bool TFormMain::StackChildren() {
    HWND previous = HWND_TOP;
    const auto stack = [&](const std::wstring& name) {
        HWND* control = Control(name);
        if (control == nullptr) {
            return false;
        }
        SetWindowPos(*control, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = *control;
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

void TFormMain::LayOutControls(const UINT newDpi) {
    dpi = newDpi;
    std::vector<OwnedFont> newFonts;
    std::vector<std::pair<std::wstring, InstalledFaces>> families; // each looked up once
    const auto sharpFont = [&](const ObjectLayout& object) {
        auto known = std::ranges::find(families, object.fontFamily,
                                       &std::pair<std::wstring, InstalledFaces>::first);
        if (known == families.end()) {
            known =
                families.insert(families.end(), {object.fontFamily, FacesOf(object.fontFamily)});
        }
        return newFonts
            .emplace_back(CreateSharpFont(object.fontFamily, object.fontPixels, known->second))
            .get();
    };
    const HFONT windowFont = sharpFont(layout.window.ScaledTo(dpi));
    for (const ObjectLayout& stored : layout.controls) {
        const ObjectLayout control = stored.ScaledTo(dpi);
        const HWND* member = Control(control.name);
        if (member == nullptr || *member == nullptr) { // a change while the window is made
            continue;
        }
        const HWND handle = *member;
        SetWindowPos(handle, nullptr, control.left, control.top, control.width, control.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        const HFONT font = control.fontFamily.empty() ? windowFont : sharpFont(control);
        SendMessageW(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        if (handle == LabelMain) {
            FitLabelToText(handle, font);
        }
    }
    // the old fonts go only now that no control draws with them
    fonts = std::move(newFonts);
}

void TFormMain::HandleDpiChange(const UINT newDpi, const RECT& suggestedFrame) {
    SetWindowPos(window, nullptr, suggestedFrame.left, suggestedFrame.top,
                 suggestedFrame.right - suggestedFrame.left,
                 suggestedFrame.bottom - suggestedFrame.top, SWP_NOZORDER | SWP_NOACTIVATE);
    LayOutControls(newDpi);
}

void TFormMain::ButtonOKClick() {
    const std::u16string text = WindowText(Editread);
    MemoOutput output(MemoOut, window);
    CheckBrackets(text, BracketStack, ScanOk, output);
    output.Finish();
}

LRESULT CALLBACK TFormMain::WindowProc(const HWND handle, const UINT message, const WPARAM wParam,
                                       const LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* form = static_cast<TFormMain*>(creation->lpCreateParams);
        form->window = handle;
        SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TFormMain*>(GetWindowLongPtrW(handle, GWLP_USERDATA));
    return form != nullptr ? form->OnMessage(message, wParam, lParam)
                           : DefWindowProcW(handle, message, wParam, lParam);
}

LRESULT TFormMain::OnMessage(const UINT message, const WPARAM wParam, const LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        // The dialog keys send Enter as IDOK, since the window has no default
        // button: it clicks OK only while OK has the focus. Esc's IDCANCEL
        // closes nothing.
        if ((LOWORD(wParam) == ButtonOKId && HIWORD(wParam) == BN_CLICKED) ||
            (LOWORD(wParam) == IDOK && GetFocus() == ButtonOK)) {
            ButtonOKClick();
        }
        return 0;
    case WM_DPICHANGED:
        HandleDpiChange(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(fonts.empty() ? nullptr : fonts.front().get());
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (const HWND now = GetFocus(); now != nullptr && IsChild(window, now)) {
                focused = now;
            }
        }
        break;
    case WM_SETFOCUS:
        SetFocus(focused);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY: {
        const HWND handle = window;
        SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
        window = nullptr;
        return DefWindowProcW(handle, message, wParam, lParam);
    }
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void DispatchWithDialogKeys(const HWND dialog, MSG& message) {
    if (dialog == nullptr || !IsDialogMessageW(dialog, &message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

int RunMessageLoop(const HWND dialog) {
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        DispatchWithDialogKeys(dialog, message);
    }
    return static_cast<int>(message.wParam);
}
