#pragma once

#include "BracketCheck.h"

#include <cwchar>
#include <locale>
#include <string>
#include <string_view>
#include <vector>

// UTF-8 of UTF-16 text, by the standard library's converter. A unit it
// cannot convert (a lone surrogate) becomes U+FFFD, so nothing is dropped.
inline std::string ToUtf8(const std::u16string_view text) {
    using Converter = std::codecvt<char16_t, char8_t, std::mbstate_t>;
    const auto& converter = std::use_facet<Converter>(std::locale::classic());
    // a unit takes at most three bytes, a surrogate pair four for its two
    std::u8string utf8(3 * text.size(), u8'\0');
    const char16_t* from = text.data();
    const char16_t* const end = from + text.size();
    char8_t* to = utf8.data();
    while (from != end) {
        std::mbstate_t state{};
        const char16_t* next = from;
        char8_t* written = to;
        converter.out(state, from, end, next, to, utf8.data() + utf8.size(), written);
        to = written;
        from = next;
        if (from != end) {
            for (const char8_t byte : std::u8string_view(u8"\uFFFD")) {
                *to++ = byte;
            }
            ++from;
        }
    }
    return {reinterpret_cast<const char*>(utf8.data()), static_cast<std::size_t>(to - utf8.data())};
}

// Records what the check asks of its window, in order, as readable UTF-8:
// "clear", "line open - close", "message text".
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
};
