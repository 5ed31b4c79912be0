/*
 * Checks the fixed-size integer stack at its limits: empty, full, reinitialised and with a count
 * out of range. Push and Pop report failure through their result, so the tests also check that a
 * refused call leaves the count, the slots and the caller's variable as they were.
 */
#include "UnitStack.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Slot i holds (i + 1) * 100, so slot 0 has 100 and the last of the ten has 1000.
TIntStack FullStack() {
    TIntStack stack{};
    for (std::int32_t value = 1; value <= TIntStack::Capacity; ++value) {
        EXPECT_TRUE(stack.Push(value * 100));
    }
    return stack;
}

TEST(TIntStack, ZeroInitialisedIsEmpty) {
    TIntStack stack{};
    EXPECT_TRUE(stack.IsEmpty());
    // A marker value: a failed Pop must not write to its argument.
    std::int32_t value = 7;
    EXPECT_FALSE(stack.Pop(value));
    EXPECT_EQ(value, 7);
}

TEST(TIntStack, PopsInReverseOrderOfPushes) {
    TIntStack stack{};
    for (const std::int32_t value : {1, 2, 3}) {
        ASSERT_TRUE(stack.Push(value));
    }
    EXPECT_FALSE(stack.IsEmpty());
    for (const std::int32_t expected : {3, 2, 1}) {
        std::int32_t value = 0;
        ASSERT_TRUE(stack.Pop(value));
        EXPECT_EQ(value, expected);
    }
    EXPECT_TRUE(stack.IsEmpty());
    std::int32_t untouched = -5;
    EXPECT_FALSE(stack.Pop(untouched));
    EXPECT_EQ(untouched, -5);
}

TEST(TIntStack, EleventhPushFailsAndChangesNothing) {
    TIntStack stack = FullStack();
    const TIntStack before = stack;

    EXPECT_FALSE(stack.Push(-1));

    EXPECT_EQ(stack.count, before.count);
    // Compares all slots, so a rejected value written anywhere in the array would show.
    EXPECT_EQ(stack.items, before.items);
    std::int32_t top = 0;
    ASSERT_TRUE(stack.Pop(top));
    EXPECT_EQ(top, 1000); // the tenth value, not the rejected one
}

TEST(TIntStack, HoldsExtremeValues) {
    TIntStack stack{};
    ASSERT_TRUE(stack.Push(INT32_MIN));
    ASSERT_TRUE(stack.Push(INT32_MAX));
    std::int32_t value = 0;
    ASSERT_TRUE(stack.Pop(value));
    EXPECT_EQ(value, INT32_MAX);
    ASSERT_TRUE(stack.Pop(value));
    EXPECT_EQ(value, INT32_MIN);
}

TEST(TIntStack, InitEmptiesAndNextPushWritesTheBottomSlot) {
    TIntStack stack = FullStack();
    stack.Init();
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.items[1], 200); // slots are left as they were

    ASSERT_TRUE(stack.Push(42));
    EXPECT_EQ(stack.count, 1);
    EXPECT_EQ(stack.items[0], 42);
}

TEST(TIntStack, RefusesACorruptCountInsteadOfIndexingWithIt) {
    // Capacity itself is a valid count, that of a full stack, so the first bad one above is
    // Capacity + 1, here 11.
    for (const std::int32_t corrupt : {-1, TIntStack::Capacity + 1, INT32_MIN, INT32_MAX}) {
        TIntStack stack{};
        stack.count = corrupt;
        std::int32_t value = 9;
        EXPECT_FALSE(stack.Push(1)) << corrupt;
        EXPECT_FALSE(stack.Pop(value)) << corrupt;
        EXPECT_EQ(value, 9);
        EXPECT_EQ(stack.count, corrupt);
    }
}

} // namespace
