// Where a window goes on a screen too small for its stored place.
#include "ScreenPlacement.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct PlacementCase {
    const char* name;
    ScreenRect frame;
    ScreenRect workArea;
    ScreenRect placed;
};

std::ostream& operator<<(std::ostream& out, const PlacementCase& check) {
    return out << check.name;
}

class Placement : public testing::TestWithParam<PlacementCase> {};

TEST_P(Placement, MovesJustEnoughToLieInside) {
    const PlacementCase& check = GetParam();
    const ScreenRect placed = KeepOnWorkArea(check.frame, check.workArea);
    EXPECT_EQ(placed.left, check.placed.left);
    EXPECT_EQ(placed.top, check.placed.top);
    EXPECT_EQ(placed.width, check.frame.width);
    EXPECT_EQ(placed.height, check.frame.height);
}

// A frame of the window's size at its place; the rule takes any frame, so this
// need not follow the stored layout, whose own place the window tests check.
constexpr ScreenRect Frame{398, 245, 637, 387};

INSTANTIATE_TEST_SUITE_P(
    Screens, Placement,
    testing::Values(
        PlacementCase{"JustLargeEnough", Frame, {0, 0, 1035, 632}, Frame},
        PlacementCase{"LargeScreen", Frame, {0, 0, 1920, 1080}, Frame},
        PlacementCase{"SmallScreen", Frame, {0, 0, 1024, 600}, {387, 213, 637, 387}},
        // 175 % on 1920 x 1080: the lower 66 pixels would be off the screen
        PlacementCase{
            "At168DpiOnFullHd", {697, 429, 1115, 677}, {0, 0, 1920, 1080}, {697, 403, 1115, 677}},
        PlacementCase{
            "TaskBarAtTheTop", {100, 10, 200, 100}, {0, 40, 800, 560}, {100, 40, 200, 100}},
        PlacementCase{"LeftOfTheArea", {-50, 10, 100, 100}, {0, 0, 800, 600}, {0, 10, 100, 100}},
        PlacementCase{"SecondMonitorOnTheRight",
                      {3000, 900, 637, 387},
                      {1920, 0, 1280, 1024},
                      {2563, 637, 637, 387}},
        PlacementCase{
            "LargerThanTheArea", {10, 10, 2000, 1200}, {0, 0, 1920, 1080}, {0, 0, 2000, 1200}},
        PlacementCase{"LargerThanAnOffsetArea",
                      {2000, 500, 1400, 1100},
                      {1920, 40, 1280, 984},
                      {1920, 40, 1400, 1100}}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
