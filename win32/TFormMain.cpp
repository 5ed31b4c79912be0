/*
 * Builds the main window from the stored layout and then runs it from its messages. Create makes
 * the frame, learns its DPI, moves and scales it, makes and stacks the controls, and lays them out
 * before anything is shown. WindowProc finds the object through the window's user data and passes
 * messages to OnMessage, which starts the check, lays the controls out again when the DPI changes,
 * and keeps track of the focus. The object must stay at the same address while its window exists.
 */
#include "TFormMain.h"

#include "BracketCheck.h"
#include "MemoOutput.h"
#include "Placement.h"
#include "WindowText.h"

#include <utility>

TIntStack BracketStack{};
bool ScanOk = false;
TFormMain* FormMain = nullptr;

namespace {

constexpr wchar_t WindowClass[] = L"TFormMain";

} // namespace

// Destroying the window sends messages back to this object, which still work here because the
// members are destroyed only after this body. A window already closed has set the member to
// nullptr.
TFormMain::~TFormMain() {
    if (window != nullptr && IsWindow(window)) {
        DestroyWindow(window);
    }
}

// Returns the address of the member so that Create can fill it in; the handle there may still be
// nullptr.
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
    // A system colour used as a class brush has to be given as its index plus one.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = WindowClass;
    // A class left registered by an earlier form in this process is used again.
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        return false;
    }

    layout = storedLayout;
    // Made at the stored place first, to learn which monitor that is, then
    // scaled for it before it is shown.
    const ObjectLayout& form = layout.window;
    // The last argument, this, comes back in WM_NCCREATE, where WindowProc ties the window to the
    // object. The window member is therefore set before this call returns.
    window = CreateWindowExW(WS_EX_CONTROLPARENT, WindowClass, form.text.c_str(),
                             WS_OVERLAPPEDWINDOW, form.left, form.top, form.width, form.height,
                             nullptr, nullptr, instance, this);
    if (window == nullptr) {
        return false;
    }
    // Should the scaled place be on a monitor of another scaling, WM_DPICHANGED
    // comes now and sets the DPI the controls are laid out for below.
    dpi = WindowDpi(window);
    // Only the copy is scaled; layout keeps the stored sizes for later changes of DPI.
    const ScreenRect frame = OnItsWorkArea(form.ScaledTo(dpi));
    SetWindowPos(window, nullptr, frame.left, frame.top, frame.width, frame.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);

    for (const ObjectLayout& control : layout.controls) {
        // A name with no member here fails the whole creation. The window then stays in its member
        // for the destructor to destroy.
        HWND* member = Control(control.name);
        if (member == nullptr) {
            return false;
        }
        *member = CreateControl(control, window, instance);
        if (*member == nullptr) {
            return false;
        }
    }
    const auto find = [this](const std::wstring_view name) {
        const HWND* member = Control(name);
        return member != nullptr ? *member : nullptr;
    };
    // The layout may have left out one of the four controls, which the loop above would not
    // notice.
    if (Editread == nullptr || LabelMain == nullptr || ButtonOK == nullptr || MemoOut == nullptr ||
        !StackInTabOrder(layout, find)) {
        return false;
    }
    LayOutControls(dpi);

    // Must be set before the window is shown: activation sends WM_SETFOCUS, which passes the focus
    // on to this control.
    focused = Editread;
    ShowWindow(window, show);
    UpdateWindow(window);
    return true;
}

void TFormMain::LayOutControls(const UINT newDpi) {
    dpi = newDpi;
    FontSet newFonts;
    // Made before the others, so that First, and with it WM_GETFONT, gives the window's font.
    const HFONT windowFont = newFonts.Make(layout.window.ScaledTo(dpi));
    for (const ObjectLayout& stored : layout.controls) {
        const ObjectLayout control = stored.ScaledTo(dpi);
        const HWND* member = Control(control.name);
        if (member == nullptr || *member == nullptr) { // a change while the window is made
            continue;
        }
        const HWND handle = *member;
        // Resets the stored size on each pass, so a label that grew at one DPI starts again from
        // its layout size at the next.
        SetWindowPos(handle, nullptr, control.left, control.top, control.width, control.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        // Controls without a family share the window's font; the others get one of their own, even
        // when the family is the same.
        const HFONT font = control.fontFamily.empty() ? windowFont : newFonts.Make(control);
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

// Reads the edit anew on each click and hands the text to the check with the program-wide
// BracketStack and ScanOk, which outlive the click. Finish comes last, when the check has
// returned.
void TFormMain::ButtonOKClick() {
    const std::u16string text = WindowText(Editread);
    MemoOutput output(MemoOut, window);
    CheckBrackets(text, BracketStack, ScanOk, output);
    output.Finish();
}

LRESULT CALLBACK TFormMain::WindowProc(const HWND handle, const UINT message, const WPARAM wParam,
                                       const LPARAM lParam) {
    // Messages sent before WM_NCCREATE find no user data and get the default handling. Both the
    // member and the user data are set here, before OnMessage first runs, because it passes window
    // on to DefWindowProcW.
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
        if ((LOWORD(wParam) == ControlId::ButtonOK && HIWORD(wParam) == BN_CLICKED) ||
            (LOWORD(wParam) == IDOK && GetFocus() == ButtonOK)) {
            ButtonOKClick();
        }
        return 0;
    // The high word of wParam is the new DPI, and lParam points to the frame Windows suggests for
    // it.
    case WM_DPICHANGED:
        HandleDpiChange(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(fonts.First());
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            // Remembers the focused control as the window loses activation. When it is activated
            // again, the default handling gives the focus to the window itself, and WM_SETFOCUS
            // below passes it back. IsChild keeps out the window itself and anything outside it.
            if (const HWND now = GetFocus(); now != nullptr && IsChild(window, now)) {
                focused = now;
            }
        }
        break;
    case WM_SETFOCUS:
        SetFocus(focused);
        return 0;
    case WM_DESTROY:
        // Puts WM_QUIT in the queue, which ends the message loop with exit code 0.
        PostQuitMessage(0);
        return 0;
    // The last message for this window. The handle is copied because the member is cleared before
    // the default handling still needs it; with both links cut, neither WindowProc nor the
    // destructor uses the other side again.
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
