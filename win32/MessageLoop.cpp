/*
 * Offers each message to the dialog keys first and dispatches only what they did not use.
 */
#include "MessageLoop.h"

void DispatchWithDialogKeys(const HWND dialog, MSG& message) {
    if (dialog == nullptr || !IsDialogMessageW(dialog, &message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

int RunMessageLoop(const HWND dialog) {
    MSG message{};
    // GetMessageW gives 0 for WM_QUIT and -1 on an error; both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        DispatchWithDialogKeys(dialog, message);
    }
    return static_cast<int>(message.wParam);
}
