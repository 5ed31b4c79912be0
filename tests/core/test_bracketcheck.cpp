#include "BracketCheck.h"
#include "EventRecorder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#if defined(__linux__) && UINTPTR_MAX > 0xFFFFFFFFu
#include <sys/mman.h>
#define HAVE_SPARSE_TEXT 1
#endif

namespace {

const std::string Full = "message Стек полон!";
const std::string Empty = "message Стек пуст!";

struct CheckCase {
    std::string name;
    std::u16string text;
    std::vector<std::string> linesThenMessage; // what follows the clearing, in order
    bool scanOkAfter = true;
};

void PrintTo(const CheckCase& check, std::ostream* out) {
    *out << check.name;
}

std::u16string Repeat(const std::u16string& piece, const int times) {
    std::u16string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

std::vector<std::string> Lines(std::initializer_list<const char*> pairs) {
    std::vector<std::string> lines;
    for (const char* pair : pairs) {
        lines.push_back(std::string("line ") + pair);
    }
    return lines;
}

std::vector<std::string> Then(std::vector<std::string> lines, const std::string& message) {
    lines.push_back(message);
    return lines;
}

std::vector<std::string> NestedTenClosings() {
    std::vector<std::string> lines;
    for (int open = 10, close = 11; open >= 1; --open, ++close) {
        lines.push_back("line " + std::to_string(open) + " - " + std::to_string(close));
    }
    return lines;
}

std::vector<std::string> ElevenPairs() {
    std::vector<std::string> lines;
    for (int open = 1; open <= 21; open += 2) {
        lines.push_back("line " + std::to_string(open) + " - " + std::to_string(open + 1));
    }
    return lines;
}

class BracketCheckCases : public testing::TestWithParam<CheckCase> {};

TEST_P(BracketCheckCases, ClearsThenReportsPairsThenAtMostOneMessage) {
    const CheckCase& check = GetParam();
    TIntStack stack{};
    bool scanOk = false;
    EventRecorder output;

    CheckBrackets(check.text, stack, scanOk, output);

    std::vector<std::string> expected{"clear"};
    expected.insert(expected.end(), check.linesThenMessage.begin(), check.linesThenMessage.end());
    EXPECT_EQ(output.events, expected);
    EXPECT_EQ(scanOk, check.scanOkAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, BracketCheckCases,
    testing::Values(
        CheckCase{"Empty", u"", {}}, CheckCase{"NoBrackets", u" ", {}},
        CheckCase{"OnePair", u"()", Lines({"1 - 2"})},
        CheckCase{"OtherCharactersTakePositions", u"a(b)c", Lines({"2 - 4"})},
        CheckCase{"LeadingSpaceIsKept", u" ()", Lines({"2 - 3"})},
        CheckCase{"OrderOfClosingBrackets", u"(()())", Lines({"2 - 3", "4 - 5", "1 - 6"})},
        CheckCase{"UnclosedAreNotReported", u"((", {}},
        CheckCase{"CloseFirstStopsAtOnce", u")(", {Empty}, false},
        CheckCase{"LinesBeforeTheStopStay", u"())(", Then(Lines({"1 - 2"}), Empty), false},
        CheckCase{"TenOpenFitTheStack", Repeat(u"(", 10) + Repeat(u")", 10), NestedTenClosings()},
        CheckCase{"EleventhOpenIsFull", Repeat(u"(", 11), {Full}, false},
        CheckCase{"NothingAfterFullIsExamined", Repeat(u"(", 11) + u"))", {Full}, false},
        CheckCase{"LimitIsOnOpenNotOnPairs", Repeat(u"()", 11), ElevenPairs()},
        CheckCase{"EleventhCloseIsEmpty", Repeat(u"(", 10) + Repeat(u")", 11),
                  Then(NestedTenClosings(), Empty), false},
        CheckCase{"OnlyRoundBrackets", u"[]{}<>[(]{)}", Lines({"8 - 11"})},
        CheckCase{"CyrillicCountsOnePerLetter", u"Стек(пуст)", Lines({"5 - 10"})},
        CheckCase{"SurrogatePairCountsOne", u"😀(😀)𝄞)", Then(Lines({"2 - 4"}), Empty), false},
        CheckCase{"LoneHighSurrogateCountsOne", u"\xD83D()", Lines({"2 - 3"})},
        CheckCase{"LoneHighSurrogateDoesNotHideABracket", u"(\xD83D)", Lines({"1 - 3"})},
        CheckCase{"HighSurrogateIsNoLowHalf", u"\xD83D\xD83D()", Lines({"3 - 4"})},
        CheckCase{"LoneHighSurrogateLast", u"()\xD83D", Lines({"1 - 2"})},
        CheckCase{"LoneLowSurrogateCountsOne", u"\xDC00(\xDE00)", Lines({"2 - 4"})},
        CheckCase{"ReversedSurrogatesCountTwo", u"\xDE00\xD83D()", Lines({"3 - 4"})},
        CheckCase{"NulIsAnOrdinaryCharacter", std::u16string(u"\0()", 3), Lines({"2 - 3"})}),
    [](const testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

TEST(BracketCheck, EmptyTextLeavesTheStackAsItWas) {
    TIntStack stack{};
    ASSERT_TRUE(stack.Push(5));
    ASSERT_TRUE(stack.Push(6));
    const TIntStack before = stack;
    bool scanOk = false;
    EventRecorder output;

    CheckBrackets(u"", stack, scanOk, output);

    EXPECT_EQ(stack.count, before.count);
    EXPECT_EQ(stack.items, before.items);
    EXPECT_TRUE(scanOk);
}

TEST(BracketCheck, EachCheckStartsAfreshAfterAStoppedOne) {
    TIntStack stack{};
    bool scanOk = true;
    EventRecorder output;

    CheckBrackets(Repeat(u"(", 11), stack, scanOk, output);
    ASSERT_FALSE(scanOk);
    ASSERT_EQ(stack.count, TIntStack::Capacity);

    for (int click = 0; click < 2; ++click) {
        output.events.clear();
        CheckBrackets(u"(a)", stack, scanOk, output);
        EXPECT_EQ(output.events, (std::vector<std::string>{"clear", "line 1 - 3"}));
        EXPECT_TRUE(scanOk);
    }
}

#ifdef HAVE_SPARSE_TEXT
// A text one character longer than a position can count. Untouched pages of
// an anonymous mapping all read as the one zero page, so this costs two pages.
TEST(BracketCheck, TextLongerThanPositionsCanCountStopsWithAMessage) {
    const std::size_t length = std::size_t{MaxPosition} + 1;
    const std::size_t bytes = length * sizeof(char16_t);
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    auto* units = static_cast<char16_t*>(memory);
    units[0] = u'(';
    units[length - 2] = u')'; // at MaxPosition, the last position that counts
    units[length - 1] = u')'; // one beyond: never examined

    TIntStack stack{};
    bool scanOk = true;
    EventRecorder output;
    CheckBrackets({units, length}, stack, scanOk, output);
    munmap(memory, bytes);

    const std::vector<std::string> expected{"clear", "line 1 - 2147483647",
                                            "message " + EventRecorder::ToUtf8(MessageTextTooLong)};
    EXPECT_EQ(output.events, expected);
    EXPECT_FALSE(scanOk);
}
#endif

} // namespace
