#include "ComApartment.h"
#include "MessageLoop.h"
#include "StoredLayout.h"
#include "TFormMain.h"

#include <windows.h>

int WINAPI wWinMain(const HINSTANCE instance, HINSTANCE, PWSTR, const int show) {
    // outlives the window; should it fail, the program runs on, its controls
    // named as the system names them
    const ComApartment apartment;
    FormLayout layout;
    TFormMain window;
    if (!LoadStoredLayout(instance, layout) || !window.Create(instance, layout, show)) {
        MessageBoxW(nullptr, L"Не удалось создать окно программы.", nullptr, MB_OK | MB_ICONERROR);
        return 1;
    }
    FormMain = &window;
    return RunMessageLoop(window.Handle());
}
