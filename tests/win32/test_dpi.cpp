// Display scaling: lengths rounded at the scalings people use, and the DPI
// asked of the window itself, at each prefix's DPI.
#include "Dpi.h"
#include "StoredLayout.h"
#include "TestSettings.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

struct ScaleCase {
    UINT dpi;
    int length;
    int scaled; // rounded to the nearest pixel, worked out by hand
};

class ScaleForDpiCases : public testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleForDpiCases, RoundsToTheNearestPixel) {
    const ScaleCase& check = GetParam();
    EXPECT_EQ(ScaleForDpi(check.length, check.dpi), check.scaled);
}

INSTANTIATE_TEST_SUITE_P(Scalings, ScaleForDpiCases,
                         testing::Values(ScaleCase{96, 387, 387},
                                         ScaleCase{120, 387, 484},  // 483.75
                                         ScaleCase{120, 245, 306},  // 306.25
                                         ScaleCase{120, 11, 14},    // 13.75
                                         ScaleCase{144, 11, 17},    // 16.5
                                         ScaleCase{168, 398, 697},  // 696.5
                                         ScaleCase{168, 245, 429},  // 428.75
                                         ScaleCase{168, 637, 1115}, // 1114.75
                                         ScaleCase{168, 387, 677},  // 677.25
                                         ScaleCase{192, 637, 1274}),
                         [](const auto& test) {
                             return std::to_string(test.param.dpi) + "dpi_" +
                                    std::to_string(test.param.length);
                         });

TEST(ObjectLayoutScaledTo, ScalesPlaceSizeAndFontAlike) {
    const ObjectLayout stored{L"window", L"FormMain",      398, 245,     637,
                              387,       L"MS Sans Serif", 11,  L"Стек", L"Окно"};
    const ObjectLayout at120 = stored.ScaledTo(120);
    EXPECT_EQ(at120.left, 498); // 497.5
    EXPECT_EQ(at120.top, 306);
    EXPECT_EQ(at120.width, 796); // 796.25
    EXPECT_EQ(at120.height, 484);
    EXPECT_EQ(at120.fontPixels, 14);
    EXPECT_EQ(at120.text, stored.text);
    EXPECT_EQ(at120.accessibleName, stored.accessibleName);
}

// SetThreadDpiAwarenessContext, where user32 has it (Windows 10 1607 and later).
using SetContextFunction = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);

SetContextFunction LookUpSetContext() {
    return reinterpret_cast<SetContextFunction>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetThreadDpiAwarenessContext")));
}

// A top-level window made under that awareness, destroyed with the object.
class WindowMadeAs {
public:
    explicit WindowMadeAs(const DPI_AWARENESS_CONTEXT awareness) {
        const SetContextFunction setContext = LookUpSetContext();
        const DPI_AWARENESS_CONTEXT before = setContext(awareness);
        handle = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        setContext(before);
    }
    ~WindowMadeAs() { DestroyWindow(handle); }
    WindowMadeAs(const WindowMadeAs&) = delete;
    WindowMadeAs& operator=(const WindowMadeAs&) = delete;

    HWND handle = nullptr;
};

class WindowDpiOf : public testing::Test {
protected:
    void SetUp() override {
        // both came with Windows 10 1607: where this is there, the program
        // must find GetDpiForWindow too
        if (LookUpSetContext() == nullptr) {
            GTEST_SKIP() << "this system knows no DPI per window";
        }
    }
};

TEST_F(WindowDpiOf, AWindowIsAskedForItsOwnDpi) {
    const WindowMadeAs aware(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    const WindowMadeAs unaware(DPI_AWARENESS_CONTEXT_UNAWARE);
    ASSERT_NE(aware.handle, nullptr);
    ASSERT_NE(unaware.handle, nullptr);
    EXPECT_EQ(WindowDpi(aware.handle), ExpectedDpi());
    // Windows stretches an unaware window's 96 DPI to the monitor's
    EXPECT_EQ(WindowDpi(unaware.handle), 96u);
}

TEST_F(WindowDpiOf, WithoutPerWindowDpiTheSystemsIsTaken) {
    const WindowMadeAs unaware(DPI_AWARENESS_CONTEXT_UNAWARE);
    ASSERT_NE(unaware.handle, nullptr);
    // as on Windows 7 and 8.1, which lack GetDpiForWindow
    EXPECT_EQ(WindowDpi(unaware.handle, nullptr), ExpectedDpi());
}

} // namespace
