#pragma once

#include "GatheringOutput.h"

#include <windows.h>

// The check's output in the memo, filled with one WM_SETTEXT, and its
// messages in boxes owned by the window.
class MemoOutput final : public GatheringOutput {
public:
    MemoOutput(HWND memoControl, HWND boxOwner)
        : GatheringOutput(u"\r\n"), memo(memoControl), owner(boxOwner) {}

private:
    void PutLines(const std::u16string& gathered) override;
    void PutMessage(const std::u16string& message) override;

    HWND memo;
    HWND owner;
};
