#pragma once

#include "BracketCheck.h"

#include <string>
#include <string_view>
#include <vector>

// Records what the check asks of its window, in order: u"clear",
// u"line open - close" and u"message text". The text stays the UTF-16 the
// check gave, so nothing is converted on its way to a comparison.
class EventRecorder final : public BracketCheckOutput {
public:
    std::vector<std::u16string> events;

    void ClearOutput() override { events.emplace_back(u"clear"); }
    void AppendLine(const std::u16string_view line) override {
        events.push_back(u"line " + std::u16string(line));
    }
    void ShowMessage(const std::u16string_view message) override {
        events.push_back(u"message " + std::u16string(message));
    }
};
