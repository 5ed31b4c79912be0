#pragma once

#include <windows.h>

// Runs the message loop with the dialog keys (Tab, Enter, Space, Esc) of the
// window until it is closed; returns the exit code.
int RunMessageLoop(HWND dialog);
// Handles one message as the loop does.
void DispatchWithDialogKeys(HWND dialog, MSG& message);
