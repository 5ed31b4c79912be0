#pragma once

#include <span>
#include <string_view>

// What decides the Qt platform plugin at start-up; an unset variable and an
// empty one are the same, as they are to Qt.
struct PlatformEnvironment {
    std::string_view qpaPlatform;    // QT_QPA_PLATFORM
    std::string_view currentDesktop; // XDG_CURRENT_DESKTOP, a colon-separated list
    std::string_view sessionType;    // XDG_SESSION_TYPE
    std::string_view waylandDisplay; // WAYLAND_DISPLAY
    std::string_view x11Display;     // DISPLAY
    // whether the desktop stretches X clients' pixels to the screen's, where
    // they would be blurred
    bool x11Stretched = false;
};

// The platform plugin the program starts on where the user named none, or
// empty for Qt's own choice. arguments is the whole command line, the
// program's name first.
std::string_view ChoosePlatform(const PlatformEnvironment& environment,
                                std::span<const char* const> arguments);

// Applies ChoosePlatform to this process's environment and command line;
// before the application object is made, which is when Qt reads them.
void ApplyPlatformChoice(int argc, const char* const* argv);
