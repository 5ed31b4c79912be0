#include "MemoOutput.h"

#include "PageControls.h"

void MemoOutput::PutLines(const std::u16string& lines) {
    SetMemoOut(lines.data(), lines.size());
}

void MemoOutput::PutMessage(const std::u16string& message) {
    keptMessage = message;
}

void MemoOutput::ShowKeptMessage() {
    if (!keptMessage.empty()) {
        OpenMessageBox(keptMessage.data(), keptMessage.size());
        keptMessage.clear();
    }
}
