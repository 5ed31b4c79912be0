#include "MemoOutput.h"

#include "WindowText.h"

void MemoOutput::PutLines(const std::u16string& gathered) {
    SetText(memo, gathered);
}

void MemoOutput::PutMessage(const std::u16string& message) {
    // owned by the window, so the window takes no input until it is closed
    MessageBoxW(owner, Wide(message), Wide(ApplicationTitle()), MB_OK);
}
