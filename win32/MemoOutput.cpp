#include "MemoOutput.h"

#include "WindowText.h"

void MemoOutput::ClearOutput() {
    lines.clear();
    cleared = true;
}

void MemoOutput::AppendLine(const std::u16string_view line) {
    if (!lines.empty()) {
        lines += u"\r\n";
    }
    lines += line;
}

void MemoOutput::ShowMessage(const std::u16string_view message) {
    Flush();
    // owned by the window, so the window takes no input until it is closed
    MessageBoxW(owner, Wide(std::u16string(message)), Wide(ApplicationTitle()), MB_OK);
}

void MemoOutput::Flush() {
    if (cleared) {
        SetText(memo, lines);
        cleared = false;
    }
}
