/*
 * Feeds ChoosePlatform a described environment and a command line and compares the platform name
 * it returns, without reading the real environment or starting Qt. Rows begin from one of two base
 * environments, plain GNOME on Wayland or the same with X11 clients stretched, and With() changes
 * only the fields a row is about. An expected "xcb" or "wayland" is a choice made for the user,
 * and an empty one means that Qt is left to decide.
 */
#include "PlatformChoice.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// One row of the table; its name becomes part of the gtest name, so it has to be unique and free
// of spaces and dashes.
struct PlatformCase {
    std::string_view name;
    PlatformEnvironment environment;
    std::vector<const char*> arguments; // after the program's name
    std::string_view platform;          // empty: Qt's own choice
};

std::ostream& operator<<(std::ostream& out, const PlatformCase& platformCase) {
    return out << platformCase.name;
}

// GNOME's Wayland session as GDM starts it, with its Xwayland
constexpr PlatformEnvironment gnomeOnWayland{.qpaPlatform = "",
                                             .currentDesktop = "GNOME",
                                             .sessionType = "wayland",
                                             .waylandDisplay = "wayland-0",
                                             .x11Display = ":0"};

// Takes the environment by value and lets change edit that copy, so the base stays as it was for
// the next row. With(gnomeOnWayland, ...) that empties x11Display yields GNOME on Wayland without
// Xwayland and leaves gnomeOnWayland at ":0".
PlatformEnvironment With(PlatformEnvironment environment, auto change) {
    change(environment);
    return environment;
}

// the same with framebuffer scaling at a fractional scale
const PlatformEnvironment stretchingX11 =
    With(gnomeOnWayland, [](auto& e) { e.x11Stretched = true; });

// Has to stay below stretchingX11, since both are initialised at run time in the order they are
// written. Rows mostly differ from a base in a single field, so a failing row points at the
// condition that broke.
const std::vector<PlatformCase> platformCases{
    {"GnomeOnWaylandRunsThroughXwayland", gnomeOnWayland, {}, "xcb"},
    {"UbuntusGnome",
     With(gnomeOnWayland, [](auto& e) { e.currentDesktop = "ubuntu:GNOME"; }),
     {},
     "xcb"},
    {"GnomeClassic",
     With(gnomeOnWayland, [](auto& e) { e.currentDesktop = "GNOME-Classic:GNOME"; }),
     {},
     "xcb"},
    {"WaylandKnownOnlyBySessionType",
     With(gnomeOnWayland, [](auto& e) { e.waylandDisplay = ""; }),
     {},
     "xcb"},
    {"WaylandKnownOnlyByItsDisplay",
     With(gnomeOnWayland, [](auto& e) { e.sessionType = "tty"; }),
     {},
     "xcb"},
    // GNOME-Flashback names GNOME too, and is one desktop name, not a part of another
    {"GnomeAsAPartOfAnotherName",
     With(gnomeOnWayland, [](auto& e) { e.currentDesktop = "GNOME-Flashback"; }),
     {},
     ""},
    {"DesktopNamesAreCaseSensitive",
     With(gnomeOnWayland, [](auto& e) { e.currentDesktop = "gnome"; }),
     {},
     ""},
    {"GnomeWithoutXwayland", With(gnomeOnWayland, [](auto& e) { e.x11Display = ""; }), {}, ""},
    {"GnomeOnX11",
     With(gnomeOnWayland,
          [](auto& e) {
              // Both marks of Wayland have to go: the rows above show that either the session type
              // or the display is enough, so changing one alone would still give "xcb".
              e.sessionType = "x11";
              e.waylandDisplay = "";
          }),
     {},
     ""},
    {"KdeOnWayland", With(gnomeOnWayland, [](auto& e) { e.currentDesktop = "KDE"; }), {}, ""},
    {"NoDesktopNamed", With(gnomeOnWayland, [](auto& e) { e.currentDesktop = ""; }), {}, ""},
    {"UserSetPlatformWayland",
     With(gnomeOnWayland, [](auto& e) { e.qpaPlatform = "wayland"; }),
     {},
     ""},
    {"UserSetPlatformXcb", With(gnomeOnWayland, [](auto& e) { e.qpaPlatform = "xcb"; }), {}, ""},
    {"UserPassedPlatform", gnomeOnWayland, {"-platform", "wayland"}, ""},
    {"UserPassedPlatformWithTwoDashes", gnomeOnWayland, {"--platform", "wayland"}, ""},
    {"OtherArgumentsLeaveTheChoice", gnomeOnWayland, {"-style", "fusion", "wayland"}, "xcb"},
    {"PlatformAsTheValueOfAnotherOption", gnomeOnWayland, {"-platformtheme", "gtk3"}, "xcb"},
    // where GNOME would stretch an X client: natively, unless the user chose
    {"GnomeStretchingX11RunsNatively", stretchingX11, {}, "wayland"},
    {"UbuntusGnomeStretchingX11",
     With(stretchingX11, [](auto& e) { e.currentDesktop = "ubuntu:GNOME"; }),
     {},
     "wayland"},
    {"GnomeStretchingX11WithoutXwayland",
     With(stretchingX11, [](auto& e) { e.x11Display = ""; }),
     {},
     "wayland"},
    {"UserSetXcbWhereGnomeStretchesIt",
     With(stretchingX11, [](auto& e) { e.qpaPlatform = "xcb"; }),
     {},
     ""},
    {"UserPassedXcbWhereGnomeStretchesIt", stretchingX11, {"-platform", "xcb"}, ""},
    {"KdeStretchingX11", With(stretchingX11, [](auto& e) { e.currentDesktop = "KDE"; }), {}, ""},
    {"GnomeOnX11StretchingNothing",
     With(stretchingX11,
          [](auto& e) {
              // x11Stretched stays true here, which shows that the flag alone does not select
              // "wayland" outside a Wayland session.
              e.sessionType = "x11";
              e.waylandDisplay = "";
          }),
     {},
     ""},
};

class PlatformChoiceCases : public testing::TestWithParam<PlatformCase> {};

// Each row makes one call. The user's choice can come from the environment (qpaPlatform) or from
// the arguments, and either one makes the expected answer empty, even where it names the platform
// that would have been picked anyway.
TEST_P(PlatformChoiceCases, PicksAPlatformOnlyOnGnomeWaylandWhereTheUserChoseNothing) {
    const PlatformCase& platformCase = GetParam();
    // The program's name comes first, as in argv, and the row's arguments follow: {"-platform",
    // "wayland"} becomes three entries with the option at index 1. Without the name the option
    // would land at index 0, which is not read as an option.
    std::vector<const char*> commandLine{"bracketpairs"};
    commandLine.insert(commandLine.end(), platformCase.arguments.begin(),
                       platformCase.arguments.end());
    EXPECT_EQ(ChoosePlatform(platformCase.environment, commandLine), platformCase.platform);
}

INSTANTIATE_TEST_SUITE_P(Environments, PlatformChoiceCases, testing::ValuesIn(platformCases),
                         [](const testing::TestParamInfo<PlatformCase>& test) {
                             return std::string(test.param.name);
                         });

TEST(PlatformChoice, TheProgramsOwnNameIsNoOption) {
    // a program started as "-platform" by a link of that name chose nothing
    const std::vector<const char*> commandLine{"-platform"};
    // The same answer as for a command line without options; an empty one would mean that index 0
    // was taken for the user's choice.
    EXPECT_EQ(ChoosePlatform(gnomeOnWayland, commandLine), "xcb");
}

} // namespace
