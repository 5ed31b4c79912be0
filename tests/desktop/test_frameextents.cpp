/*
 * Checks two pure calculations from tables of cases, without a window or a manager: turning a
 * frame's device pixels into logical ones, and finding how many X pixels one of the manager's
 * pixels covers. Each table row becomes a test named after it.
 */
#include "FrameExtents.h"

#include <QMargins>
#include <QSize>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <string_view>

namespace {

struct FrameCase {
    std::string_view name;
    QMargins native; // left, top, right, bottom, as the manager gives them
    // Device pixels to one logical pixel.
    qreal ratio;
    QMargins logical;
};

// GoogleTest prints a failing case through this, by its name instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const FrameCase& frameCase) {
    return out << frameCase.name;
}

class FrameInLogicalPixelsTest : public testing::TestWithParam<FrameCase> {};

TEST_P(FrameInLogicalPixelsTest, KeepsEachAxisWithinADevicePixel) {
    const FrameCase& frameCase = GetParam();
    const QMargins logical = FrameInLogicalPixels(frameCase.native, frameCase.ratio);
    EXPECT_EQ(logical, frameCase.logical);
    // what a window sized by this frame misses or gains outside, in device pixels
    const auto off = [&frameCase](const int logicalPixels, const int nativePixels) {
        // Scales the logical total back up, so the difference is counted in device pixels.
        return std::abs(logicalPixels * frameCase.ratio - nativePixels);
    };
    // The sum of both sides is what counts, as it sets the outer size. Half a logical pixel, ratio
    // / 2 device pixels, is the most that rounding a total to whole logical pixels can cost.
    EXPECT_LE(
        off(logical.left() + logical.right(), frameCase.native.left() + frameCase.native.right()),
        frameCase.ratio / 2);
    EXPECT_LE(
        off(logical.top() + logical.bottom(), frameCase.native.top() + frameCase.native.bottom()),
        frameCase.ratio / 2);
}

// In OddBordersAtTwo the sides total 2 device pixels, so 1 logical pixel, given as 1 and 0.
// Rounding each side up to 1 would make 4 device pixels, 2 too many where 1 is allowed. Top and
// bottom total 27, expected as 11 + 3 = 14, which is 28 and so 1 off.
INSTANTIATE_TEST_SUITE_P(
    Frames, FrameInLogicalPixelsTest,
    testing::Values(FrameCase{"AtOneAsGiven", {1, 22, 1, 5}, 1.0, {1, 22, 1, 5}},
                    // openbox's at Xft.dpi 192: 1 px borders, which Qt rounds to 1 each
                    FrameCase{"OddBordersAtTwo", {1, 22, 1, 5}, 2.0, {1, 11, 0, 3}},
                    FrameCase{"EvenFrameAtTwo", {2, 74, 2, 2}, 2.0, {1, 37, 1, 1}},
                    FrameCase{"NoFrame", {0, 0, 0, 0}, 2.0, {0, 0, 0, 0}},
                    FrameCase{"AtOneAndAHalf", {3, 45, 3, 3}, 1.5, {2, 30, 2, 2}},
                    FrameCase{"AtThree", {1, 61, 1, 1}, 3.0, {0, 20, 1, 1}}),
    [](const testing::TestParamInfo<FrameCase>& testInfo) {
        // Becomes part of the test's name, so it must be unique and hold only letters, digits and
        // underscores.
        return std::string(testInfo.param.name);
    });

struct DesktopCase {
    std::string_view name;
    QSize screen;  // X's
    QSize desktop; // as the manager gives it
    qreal ratio;
};

std::ostream& operator<<(std::ostream& out, const DesktopCase& desktopCase) {
    return out << desktopCase.name;
}

class ManagerPixelRatioTest : public testing::TestWithParam<DesktopCase> {};

TEST_P(ManagerPixelRatioTest, IsHowManyOfXsPixelsTheManagersStandFor) {
    const DesktopCase& desktopCase = GetParam();
    EXPECT_DOUBLE_EQ(ManagerPixelRatio(desktopCase.screen, desktopCase.desktop), desktopCase.ratio);
}

// A ratio other than 1 is expected only where both axes agree on it: 2560 / 1280 and 2048 / 1024
// are both 2. With 700 for the height the second is about 2.93, and the answer falls back to 1, as
// it does for a desktop of size 0, which cannot be divided by.
INSTANTIATE_TEST_SUITE_P(
    Desktops, ManagerPixelRatioTest,
    testing::Values(DesktopCase{"TheScreensOwn", {2560, 1600}, {2560, 1600}, 1.0},
                    // KWin 5.27 through an Xwayland at twice its logical pixels
                    DesktopCase{"KWinOnXwaylandAtTwo", {2560, 2048}, {1280, 1024}, 2.0},
                    DesktopCase{"KWinOnXwaylandAtOneAndAHalf", {1920, 1536}, {1280, 1024}, 1.5},
                    // 1366 / 1.5 rounded by the manager
                    DesktopCase{"RoundedByTheManager", {2049, 1152}, {1366, 768}, 2049.0 / 1366},
                    // a manager's large desktop of several screens
                    DesktopCase{"LargerThanTheScreen", {1280, 1024}, {3840, 1024}, 1.0},
                    DesktopCase{"SmallerOnOneAxisOnly", {2560, 1024}, {1280, 1024}, 1.0},
                    DesktopCase{"NotInOneRatio", {2560, 2048}, {1280, 700}, 1.0},
                    DesktopCase{"NoneGiven", {1280, 1024}, {0, 0}, 1.0}),
    [](const testing::TestParamInfo<DesktopCase>& testInfo) {
        return std::string(testInfo.param.name);
    });

} // namespace
