#include "MessageLoop.h"
#include "StoredLayout.h"
#include "TFormMain.h"

#include <windows.h>

#include <objbase.h>

namespace {

// The window's thread is a COM apartment: what it hands a screen reader
// (AccessibleName.h) reaches the reader's process by COM marshalling, and COM
// asks a thread to enter one before it calls COM (Wine answers even without).
// Should that fail, the program runs on, its controls named as the system
// names them.
struct ComApartment {
    const bool entered = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    ComApartment() = default;
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
    ~ComApartment() {
        if (entered) {
            CoUninitialize();
        }
    }
};

} // namespace

int WINAPI wWinMain(const HINSTANCE instance, HINSTANCE, PWSTR, const int show) {
    const ComApartment apartment; // outlives the window
    FormLayout layout;
    TFormMain window;
    if (!LoadStoredLayout(instance, layout) || !window.Create(instance, layout, show)) {
        MessageBoxW(nullptr, L"Не удалось создать окно программы.", nullptr, MB_OK | MB_ICONERROR);
        return 1;
    }
    FormMain = &window;
    return RunMessageLoop(window.Handle());
}
