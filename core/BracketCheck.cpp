/*
 * Scans the text once, pushing the position of each opening bracket and popping it at the closing
 * one, so a pair is reported as soon as it closes. The index counts UTF-16 units while the
 * position counts code points. A refused push, a refused pop or the position limit shows one
 * message and leaves scanOk false, which ends the scan. Brackets still open at the end are not
 * reported and stay on the stack.
 */
#include "BracketCheck.h"

#include <array>
#include <charconv>

namespace {

constexpr bool IsHighSurrogate(const char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool IsLowSurrogate(const char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// "open - close" fits in this with room to spare: two ten-digit numbers and " - ".
using PairLine = std::array<char16_t, 32>;

std::size_t AppendNumber(PairLine& line, std::size_t at, const std::int32_t value) {
    std::array<char, 16> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    for (const char* digit = digits.data(); digit != end; ++digit) {
        line[at++] = static_cast<char16_t>(*digit);
    }
    return at;
}

// The result points into line, so it holds only until the next pair is formatted there; 2 and 4
// give "2 - 4", length 5.
std::u16string_view FormatPair(PairLine& line, const std::int32_t open, const std::int32_t close) {
    std::size_t length = AppendNumber(line, 0, open);
    for (const char16_t unit : std::u16string_view(u" - ")) {
        line[length++] = unit;
    }
    length = AppendNumber(line, length, close);
    return {line.data(), length};
}

} // namespace

void CheckBrackets(const std::u16string_view text, TIntStack& stack, bool& scanOk,
                   BracketCheckOutput& output, const std::int32_t maxPosition) {
    scanOk = true;
    output.ClearOutput();
    if (text.empty()) {
        return;
    }
    // Drops what an earlier, stopped check left behind; it comes after the return above, so an
    // empty text leaves the stack untouched.
    stack.Init();

    PairLine line;
    std::int32_t position = 0;
    for (std::size_t unit = 0; scanOk && unit < text.size(); ++unit) {
        // Tested before counting, so position never passes maxPosition: with a limit of 4, "(ab))"
        // stops at its fifth character.
        if (position == maxPosition) {
            output.ShowMessage(MessageTextTooLong);
            scanOk = false;
            break;
        }
        ++position;
        const char16_t character = text[unit];
        if (character == u'(') {
            if (stack.Push(position)) {
                scanOk = true;
            } else {
                output.ShowMessage(MessageStackFull);
                scanOk = false;
            }
        } else if (character == u')') {
            std::int32_t open = 0;
            if (stack.Pop(open)) {
                output.AppendLine(FormatPair(line, open, position));
                scanOk = true;
            } else {
                output.ShowMessage(MessageStackEmpty);
                scanOk = false;
            }
        } else if (IsHighSurrogate(character) && unit + 1 < text.size() &&
                   IsLowSurrogate(text[unit + 1])) {
            ++unit; // the pair is one character
        }
    }
}
