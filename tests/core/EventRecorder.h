#pragma once

#include "BracketCheck.h"

#include <string>
#include <string_view>
#include <vector>

// Records what the check asks of its window, in order, as readable UTF-8.
class EventRecorder final : public BracketCheckOutput {
public:
    std::vector<std::string> events;

    void ClearOutput() override { events.emplace_back("clear"); }
    void AppendLine(const std::u16string_view line) override {
        events.push_back("line " + ToUtf8(line));
    }
    void ShowMessage(const std::u16string_view message) override {
        events.push_back("message " + ToUtf8(message));
    }

    static std::string ToUtf8(const std::u16string_view text) {
        std::string utf8;
        for (std::size_t i = 0; i < text.size(); ++i) {
            char32_t code = text[i];
            if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                text[i + 1] <= 0xDFFF) {
                code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
            }
            if (code < 0x80) {
                utf8 += static_cast<char>(code);
            } else if (code < 0x800) {
                utf8 += static_cast<char>(0xC0 | (code >> 6));
                utf8 += static_cast<char>(0x80 | (code & 0x3F));
            } else if (code < 0x10000) {
                utf8 += static_cast<char>(0xE0 | (code >> 12));
                utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                utf8 += static_cast<char>(0x80 | (code & 0x3F));
            } else {
                utf8 += static_cast<char>(0xF0 | (code >> 18));
                utf8 += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
                utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                utf8 += static_cast<char>(0x80 | (code & 0x3F));
            }
        }
        return utf8;
    }
};
