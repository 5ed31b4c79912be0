#include "BracketCases.h"
#include "BracketCheck.h"
#include "EventRecorder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#if defined(__linux__) && UINTPTR_MAX > 0xFFFFFFFFu
#include <sys/mman.h>
#define HAVE_SPARSE_TEXT 1
#endif

namespace {

std::u16string Repeat(const std::u16string& piece, const int times) {
    std::u16string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

class BracketCheckCases : public testing::TestWithParam<BracketCase> {};

TEST_P(BracketCheckCases, ClearsThenReportsPairsThenAtMostOneMessage) {
    const BracketCase& check = GetParam();
    TIntStack stack{};
    bool scanOk = false;
    EventRecorder output;

    CheckBrackets(check.text, stack, scanOk, output);

    std::vector<std::u16string> expected{u"clear"};
    for (const std::u16string_view pair : check.pairs) {
        expected.push_back(u"line " + std::u16string(pair));
    }
    if (!check.message.empty()) {
        expected.push_back(u"message " + std::u16string(check.message));
    }
    EXPECT_EQ(output.events, expected);
    EXPECT_EQ(scanOk, check.message.empty());
}

INSTANTIATE_TEST_SUITE_P(Rules, BracketCheckCases, testing::ValuesIn(AllBracketCases()),
                         [](const testing::TestParamInfo<BracketCase>& test) {
                             return std::string(test.param.name);
                         });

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
        EXPECT_EQ(output.events, (std::vector<std::u16string>{u"clear", u"line 1 - 3"}));
        EXPECT_TRUE(scanOk);
    }
}

// The limit's edges, at a limit a test can reach: the characters up to it are
// checked, the one after it is not examined, and positions count characters.
struct LimitCase {
    const char* name;
    std::u16string_view text;
    std::int32_t limit;
    std::vector<std::u16string> events;
};

std::ostream& operator<<(std::ostream& out, const LimitCase& check) {
    return out << check.name;
}

class BracketCheckLimit : public testing::TestWithParam<LimitCase> {};

TEST_P(BracketCheckLimit, StopsAfterTheLastCountedCharacter) {
    const LimitCase& check = GetParam();
    TIntStack stack{};
    bool scanOk = true;
    EventRecorder output;

    CheckBrackets(check.text, stack, scanOk, output, check.limit);

    EXPECT_EQ(output.events, check.events);
    EXPECT_EQ(scanOk, !check.events.back().starts_with(u"message "));
}

const std::u16string TooLong = u"message " + std::u16string(MessageTextTooLong);

INSTANTIATE_TEST_SUITE_P(
    Edges, BracketCheckLimit,
    testing::Values(
        LimitCase{"AsLongAsTheLimit", u"(ab)", 4, {u"clear", u"line 1 - 4"}},
        LimitCase{"OneBeyondIsNotExamined", u"(ab))", 4, {u"clear", u"line 1 - 4", TooLong}},
        LimitCase{"LinesBeforeTheLimitStay", u"()()(", 3, {u"clear", u"line 1 - 2", TooLong}},
        LimitCase{"ASurrogatePairIsOneCharacter", u"😀(😀)", 4, {u"clear", u"line 2 - 4"}},
        LimitCase{"BeyondAfterSurrogatePairs", u"😀(😀))", 4, {u"clear", u"line 2 - 4", TooLong}},
        LimitCase{"AStopBeforeTheLimitIsTheOnlyMessage",
                  u"())",
                  4,
                  {u"clear", u"line 1 - 2", u"message " + std::u16string(MessageStackEmpty)}},
        LimitCase{"ZeroExaminesNothing", u")", 0, {u"clear", TooLong}}),
    [](const auto& test) { return std::string(test.param.name); });

#ifdef HAVE_SPARSE_TEXT
// A text one character longer than a position can count, at the real limit:
// the last position counts without overflowing. Untouched pages of an
// anonymous mapping all read as the one zero page, so this costs two pages,
// but a scan of 2^31 characters: under the sanitizers a minute, for nothing
// they would see that the edges above do not show.
TEST(BracketCheck, TextLongerThanPositionsCanCountStopsWithAMessage) {
#ifdef BRACKETPAIRS_SANITIZED
    GTEST_SKIP() << "a minute under the sanitizers; the plain build runs it";
#endif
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

    const std::vector<std::u16string> expected{u"clear", u"line 1 - 2147483647", TooLong};
    EXPECT_EQ(output.events, expected);
    EXPECT_FALSE(scanOk);
}
#endif

} // namespace
