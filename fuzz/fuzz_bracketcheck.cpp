// Runs the check on arbitrary UTF-16 text and compares what it reports with a
// small model of the rules written independently of the core.
#include "BracketCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

class Recorder final : public BracketCheckOutput {
public:
    std::vector<std::u16string> events;
    void ClearOutput() override { events.emplace_back(u"clear"); }
    void AppendLine(const std::u16string_view line) override { events.emplace_back(line); }
    void ShowMessage(const std::u16string_view message) override {
        events.push_back(u"!" + std::u16string(message));
    }
};

std::u16string Widen(const std::string& ascii) {
    return {ascii.begin(), ascii.end()};
}

// Splits the text into characters first, then runs the rules over them.
std::vector<std::u16string> Model(const std::u16string& text) {
    std::vector<char16_t> characters; // the first unit of each character
    for (std::size_t i = 0; i < text.size(); ++i) {
        characters.push_back(text[i]);
        const bool pair =
            (text[i] & 0xFC00) == 0xD800 && i + 1 < text.size() && (text[i + 1] & 0xFC00) == 0xDC00;
        i += pair ? 1 : 0;
    }
    std::vector<std::u16string> events{u"clear"};
    std::vector<long long> open;
    for (std::size_t index = 0; index < characters.size(); ++index) {
        const long long position = static_cast<long long>(index) + 1;
        if (characters[index] == u'(') {
            if (open.size() == 10) {
                events.emplace_back(u"!Стек полон!");
                break;
            }
            open.push_back(position);
        } else if (characters[index] == u')') {
            if (open.empty()) {
                events.emplace_back(u"!Стек пуст!");
                break;
            }
            events.push_back(Widen(std::to_string(open.back()) + " - " + std::to_string(position)));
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
    TIntStack stack{};
    bool scanOk = false;
    Recorder output;
    CheckBrackets(text, stack, scanOk, output);

    const std::vector<std::u16string> expected = Model(text);
    const bool stopped = expected.back().starts_with(u"!");
    if (output.events != expected || scanOk == stopped) {
        std::abort();
    }
    return 0;
}
