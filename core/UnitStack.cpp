#include "UnitStack.h"

// The fields are public, so a count outside 0..Capacity is refused rather
// than trusted as an index.

void TIntStack::Init() noexcept {
    count = 0;
}

bool TIntStack::IsEmpty() const noexcept {
    return count == 0;
}

bool TIntStack::Push(const std::int32_t value) noexcept {
    if (count < 0 || count >= Capacity) {
        return false;
    }
    items[static_cast<std::size_t>(count)] = value;
    ++count;
    return true;
}

bool TIntStack::Pop(std::int32_t& value) noexcept {
    if (count <= 0 || count > Capacity) {
        return false;
    }
    --count;
    value = items[static_cast<std::size_t>(count)];
    return true;
}
