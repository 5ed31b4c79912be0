#include "MemoOutput.h"

#include "PageControls.h"

#include <algorithm>
#include <string>

void MemoOutput::PutLines(const std::u16string& lines) {
    // The browser lays out text it holds in one byte a character faster than
    // the same text in two, by a sixth for a long list; pair lines are ASCII.
    if (std::all_of(lines.begin(), lines.end(), [](const char16_t unit) { return unit < 0x80; })) {
        const std::string ascii(lines.begin(), lines.end());
        SetMemoOutAscii(ascii.data(), ascii.size());
    } else {
        SetMemoOut(lines.data(), lines.size());
    }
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
