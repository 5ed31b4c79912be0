// Runs the check on arbitrary UTF-16 text and compares what it reports with a
// small model of the rules written independently of the core. An input of an
// odd number of bytes ends in the limit of positions to check with, so that
// the limit's edge is reached too.
#include "BracketCheck.h"
#include "EventRecorder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

std::u16string Widen(const std::string& ascii) {
    return {ascii.begin(), ascii.end()};
}

// Splits the text into characters first, then runs the rules over them.
std::vector<std::u16string> Model(const std::u16string& text,
                                  const std::optional<std::size_t> limit) {
    std::vector<char16_t> characters; // the first unit of each character
    for (std::size_t i = 0; i < text.size(); ++i) {
        characters.push_back(text[i]);
        const bool pair =
            (text[i] & 0xFC00) == 0xD800 && i + 1 < text.size() && (text[i + 1] & 0xFC00) == 0xDC00;
        i += pair ? 1 : 0;
    }
    std::vector<std::u16string> events{u"clear"};
    std::vector<std::size_t> open;
    for (std::size_t index = 0; index < characters.size(); ++index) {
        if (limit && index == *limit) {
            events.emplace_back(
                u"message Строка слишком длинная: проверены первые 2147483647 символов.");
            break;
        }
        const std::size_t position = index + 1;
        if (characters[index] == u'(') {
            if (open.size() == 10) {
                events.emplace_back(u"message Стек полон!");
                break;
            }
            open.push_back(position);
        } else if (characters[index] == u')') {
            if (open.empty()) {
                events.emplace_back(u"message Стек пуст!");
                break;
            }
            events.push_back(
                Widen("line " + std::to_string(open.back()) + " - " + std::to_string(position)));
            open.pop_back();
        }
    }
    return events;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, const std::size_t size) {
    std::u16string text;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    }
    std::optional<std::size_t> limit;
    if (size % 2 == 1) {
        limit = data[size - 1];
    }
    TIntStack stack{};
    bool scanOk = false;
    EventRecorder output;
    if (limit) {
        CheckBrackets(text, stack, scanOk, output, static_cast<std::int32_t>(*limit));
    } else {
        CheckBrackets(text, stack, scanOk, output);
    }

    const std::vector<std::u16string> expected = Model(text, limit);
    const bool stopped = expected.back().starts_with(u"message ");
    if (output.events != expected || scanOk == stopped) {
        std::abort();
    }
    return 0;
}
