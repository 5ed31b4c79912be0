// The choice of face that keeps text sharp at every display scaling, over
// fixtures of what a system may hold of a family.
#include "SharpFont.h"

#include <gtest/gtest.h>

namespace {

struct FaceCase {
    const char* name;
    const wchar_t* family;
    int pixels;
    InstalledFaces installed;
    const wchar_t* face;
};

// Russian Windows' MS Sans Serif holds Cyrillic bitmaps of these heights only
// (96 DPI); other Windows' hold the same heights in their own character set.
const InstalledFaces BitmapSansSerif{false, {11, 13, 16, 19, 24, 32}, false};
const InstalledFaces WesternBitmapSansSerif{false, {}, true};

class SharpFaces : public testing::TestWithParam<FaceCase> {};

TEST_P(SharpFaces, StretchesNoBitmap) {
    const FaceCase& check = GetParam();
    EXPECT_EQ(SharpFace(check.family, check.pixels, check.installed), check.face);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, SharpFaces,
    testing::Values(
        FaceCase{"BitmapOfThatHeight", L"MS Sans Serif", 11, BitmapSansSerif, L"MS Sans Serif"},
        FaceCase{"LargestBitmap", L"MS Sans Serif", 32, BitmapSansSerif, L"MS Sans Serif"},
        FaceCase{"NoBitmapOfThatHeight", L"MS Sans Serif", 17, BitmapSansSerif,
                 L"Microsoft Sans Serif"},
        FaceCase{"TwiceABitmapHeight", L"MS Sans Serif", 22, BitmapSansSerif,
                 L"Microsoft Sans Serif"},
        FaceCase{"NameInAnyCase", L"ms sans serif", 48, BitmapSansSerif, L"Microsoft Sans Serif"},
        FaceCase{"BitmapsWithoutCyrillic", L"MS Sans Serif", 11, WesternBitmapSansSerif,
                 L"Microsoft Sans Serif"},
        FaceCase{"OutlineScalesItself", L"MS Sans Serif", 17, InstalledFaces{true, {}},
                 L"MS Sans Serif"},
        FaceCase{"MissingIsLeftToTheMapper", L"MS Sans Serif", 17, InstalledFaces{},
                 L"MS Sans Serif"},
        FaceCase{"NoTwinKnown", L"Courier", 17, InstalledFaces{false, {13, 16}, false},
                 L"Courier"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
