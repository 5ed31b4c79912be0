#pragma once

#include "UnitStack.h"

#include <cstdint>
#include <string_view>

// What the check needs from the window it runs in. The calls come in the
// order of the scan: ClearOutput first, then lines, then at most one message.
class BracketCheckOutput {
public:
    virtual void ClearOutput() = 0;
    virtual void AppendLine(std::u16string_view line) = 0;
    // Returns when the user has closed the message.
    virtual void ShowMessage(std::u16string_view message) = 0;

protected:
    ~BracketCheckOutput() = default;
};

inline constexpr std::u16string_view MessageStackFull = u"Стек полон!";
inline constexpr std::u16string_view MessageStackEmpty = u"Стек пуст!";

// Positions are signed 32-bit, so a text of more characters is checked up to
// this position and then stopped with MessageTextTooLong; nothing overflows.
inline constexpr std::int32_t MaxPosition = INT32_MAX;
// The message names the real limit: only tests check with a lower one.
inline constexpr std::u16string_view MessageTextTooLong =
    u"Строка слишком длинная: проверены первые 2147483647 символов.";

// Pairs the round brackets of text, a UTF-16 string whose positions count
// code points (a surrogate pair is one character, a lone surrogate too).
// Every pair becomes the line "open - close", in the order of the closing
// brackets. An opening bracket that finds the stack full, or a closing one
// that finds it empty, shows its message and ends the scan there, as does a
// character beyond maxPosition (0 or more), with MessageTextTooLong.
void CheckBrackets(std::u16string_view text, TIntStack& stack, bool& scanOk,
                   BracketCheckOutput& output, std::int32_t maxPosition = MaxPosition);
