#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

// A last-in, first-out store of at most ten positions. It is a plain value:
// a zero-initialised instance is an empty stack, and nothing is allocated.
struct TIntStack {
    static constexpr std::int32_t Capacity = 10;

    std::array<std::int32_t, Capacity> items; // items[0] is the bottom
    std::int32_t count;                       // 0 to Capacity; items[count - 1] is the top

    // Empties the stack; the slots keep what they held and are never read again.
    void Init() noexcept;
    bool IsEmpty() const noexcept;
    // False when the stack is full; nothing changes then.
    bool Push(std::int32_t value) noexcept;
    // False when the stack is empty; neither the stack nor value changes then.
    bool Pop(std::int32_t& value) noexcept;
};

static_assert(std::is_trivial_v<TIntStack> && std::is_standard_layout_v<TIntStack>,
              "TIntStack must stay a plain record that zero-initialises to an empty stack");
