#pragma once

#include "GatheringOutput.h"

#include <windows.h>

// The check's output in the memo, filled with one WM_SETTEXT, and its
// messages in boxes owned by the window.
class MemoOutput final : public GatheringOutput {
public:
    MemoOutput(HWND memo, HWND owner) : GatheringOutput(u"\r\n"), memo(memo), owner(owner) {}

private:
    void PutLines(const std::u16string& lines) override;
    void PutMessage(const std::u16string& message) override;

    HWND memo;
    HWND owner;
};
