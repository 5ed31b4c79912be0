#pragma once

#include "BracketCheck.h"

#include <windows.h>

#include <string>

// Gathers the check's lines and puts them into the memo with one WM_SETTEXT:
// before a message box opens, and when the check is over.
class MemoOutput final : public BracketCheckOutput {
public:
    MemoOutput(HWND memo, HWND owner) : memo(memo), owner(owner) {}
    ~MemoOutput() { Flush(); }
    MemoOutput(const MemoOutput&) = delete;
    MemoOutput& operator=(const MemoOutput&) = delete;

    void ClearOutput() override;
    void AppendLine(std::u16string_view line) override;
    void ShowMessage(std::u16string_view message) override;

private:
    void Flush();

    HWND memo;
    HWND owner;
    std::u16string lines;
    bool cleared = false;
};
