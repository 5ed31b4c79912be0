// The recorder the core's tests and the fuzz target compare with: what it
// writes must be the text the check gave it, or a wrong message would read
// the same as the right one.
#include "EventRecorder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace {

struct Utf8Case {
    const char* name;
    std::u16string_view text;
    std::string_view utf8; // expected bytes, written out
};

std::ostream& operator<<(std::ostream& out, const Utf8Case& check) {
    return out << check.name;
}

class RecorderUtf8 : public testing::TestWithParam<Utf8Case> {};

TEST_P(RecorderUtf8, WritesEachCharacterAsItsBytes) {
    const Utf8Case& check = GetParam();
    EXPECT_EQ(ToUtf8(check.text), check.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RecorderUtf8,
    testing::Values(
        Utf8Case{"Empty", u"", ""}, Utf8Case{"Ascii", u"1 - 2", "1 - 2"},
        Utf8Case{"NulIsKept", std::u16string_view(u"a\0b", 3), std::string_view("a\0b", 3)},
        Utf8Case{"TwoBytes", u"Стек", "\xD0\xA1\xD1\x82\xD0\xB5\xD0\xBA"},
        Utf8Case{"ThreeBytes", u"\u20AC\uFFFF", "\xE2\x82\xAC\xEF\xBF\xBF"},
        Utf8Case{"SurrogatePairIsFourBytes", u"(😀)", "(\xF0\x9F\x98\x80)"},
        Utf8Case{"LoneHighBeforeAscii",
                 u"\xD83D"
                 u"a",
                 "\xEF\xBF\xBD"
                 "a"},
        Utf8Case{"LoneHighLast", u"a\xD83D", "a\xEF\xBF\xBD"},
        Utf8Case{"LoneLow",
                 u"\xDE00"
                 u"a",
                 "\xEF\xBF\xBD"
                 "a"},
        Utf8Case{"TwoHighThenLow", u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EventRecorder, RecordsTheCallsInOrder) {
    EventRecorder recorder;
    BracketCheckOutput& output = recorder;
    output.ClearOutput();
    output.AppendLine(u"1 - 2");
    output.ShowMessage(u"Стек пуст!");
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"clear", "line 1 - 2", "message Стек пуст!"}));
}

} // namespace
