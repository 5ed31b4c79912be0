/*
 * Joins a check's lines in one string; the cleared flag lets them out once per clearing, so Finish
 * after a message adds nothing.
 */
#include "GatheringOutput.h"

void GatheringOutput::ClearOutput() {
    lines.clear();
    cleared = true;
}

void GatheringOutput::AppendLine(const std::u16string_view line) {
    if (!lines.empty()) {
        lines += lineBreak;
    }
    lines += line;
}

void GatheringOutput::ShowMessage(const std::u16string_view message) {
    Finish();
    PutMessage(std::u16string(message));
}

void GatheringOutput::Finish() {
    if (cleared) {
        PutLines(lines);
        cleared = false;
    }
}
