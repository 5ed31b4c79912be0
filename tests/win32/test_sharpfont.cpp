// The choice of face that keeps text sharp at every display scaling, over
// fixtures of what a system may hold of a family.
#include "SharpFont.h"
#include "TestSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    [](const auto& test) { return std::string(test.param.name); });

// What FacesOf reads off the system, over bitmap fonts added for this process
// alone: Wine's Courier, one height in the western, the Cyrillic and the Greek
// set; the Greek, as any other set, draws no Russian.
struct FontsCase {
    const char* name;
    std::vector<const wchar_t*> files;
    std::vector<int> rasterHeights;
    bool otherRaster;
};

class FacesOfAdded : public testing::TestWithParam<FontsCase> {
protected:
    void TearDown() override {
        for (const std::wstring& path : added) {
            RemoveFontResourceExW(path.c_str(), FR_PRIVATE, nullptr);
        }
    }

    void Add(const wchar_t* file) {
        const std::wstring directory = Setting(L"BITMAP_FONT_DIR", L"");
        ASSERT_FALSE(directory.empty()) << "the test names the folder of the fonts it adds";
        const std::wstring path = directory + L"/" + file;
        ASSERT_GT(AddFontResourceExW(path.c_str(), FR_PRIVATE, nullptr), 0);
        added.push_back(path);
    }

    std::vector<std::wstring> added;
};

TEST_P(FacesOfAdded, CountsOnlyCyrillicBitmapHeights) {
    const FontsCase& check = GetParam();
    const InstalledFaces before = FacesOf(L"Courier");
    ASSERT_TRUE(!before.outline && before.rasterHeights.empty() && !before.otherRaster)
        << "the prefix holds no Courier of its own";
    for (const wchar_t* file : check.files) {
        Add(file);
    }
    const InstalledFaces faces = FacesOf(L"Courier");
    EXPECT_FALSE(faces.outline);
    EXPECT_EQ(faces.rasterHeights, check.rasterHeights);
    EXPECT_EQ(faces.otherRaster, check.otherRaster);
}

INSTANTIATE_TEST_SUITE_P(Fonts, FacesOfAdded,
                         testing::Values(FontsCase{"WesternOnly", {L"coure.fon"}, {}, true},
                                         FontsCase{"CyrillicOnly", {L"courer.fon"}, {13}, false},
                                         FontsCase{
                                             "Both", {L"coure.fon", L"courer.fon"}, {13}, true},
                                         FontsCase{"GreekOnly", {L"coureg.fon"}, {}, true}),
                         [](const auto& test) { return std::string(test.param.name); });

} // namespace
