#pragma once

#include "BracketCases.h"

#include <string>

// The memo's text for a check of the table: its pairs, a line each.
inline std::u16string ExpectedMemo(const BracketCase& check) {
    std::u16string memo;
    for (const std::u16string_view pair : check.pairs) {
        memo += (memo.empty() ? u"" : u"\r\n") + std::u16string(pair);
    }
    return memo;
}
