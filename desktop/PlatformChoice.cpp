#include "PlatformChoice.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <string>

namespace {

bool NamesPlatform(const std::span<const char* const> arguments) {
    // Qt takes its own options with one dash or two; the first is the program's name
    return arguments.size() > 1 &&
           std::any_of(arguments.begin() + 1, arguments.end(), [](const std::string_view argument) {
               return argument == "-platform" || argument == "--platform";
           });
}

// Plain string_view search: clang's ranges do not take libstdc++ 12's split.
bool IsGnome(std::string_view currentDesktop) {
    while (true) {
        const std::size_t colon = currentDesktop.find(':');
        if (currentDesktop.substr(0, colon) == "GNOME") {
            return true;
        }
        if (colon == std::string_view::npos) {
            return false;
        }
        currentDesktop.remove_prefix(colon + 1);
    }
}

std::string Environment(const char* name) {
    return qgetenv(name).toStdString();
}

} // namespace

std::string_view ChoosePlatform(const PlatformEnvironment& environment,
                                const std::span<const char* const> arguments) {
    if (!environment.qpaPlatform.empty() || NamesPlatform(arguments)) {
        return {};
    }
    const bool wayland =
        !environment.waylandDisplay.empty() || environment.sessionType == "wayland";
    // GNOME Shell attaches a modal dialog over its window, and draws the
    // title bars, only for X11 clients: a Qt 6.4 Wayland client cannot tell
    // it that the box is modal, and draws title bars of its own
    if (wayland && IsGnome(environment.currentDesktop) && !environment.x11Display.empty()) {
        return "xcb";
    }
    return {};
}

void ApplyPlatformChoice(const int argc, const char* const* const argv) {
    const std::string qpaPlatform = Environment("QT_QPA_PLATFORM");
    const std::string currentDesktop = Environment("XDG_CURRENT_DESKTOP");
    const std::string sessionType = Environment("XDG_SESSION_TYPE");
    const std::string waylandDisplay = Environment("WAYLAND_DISPLAY");
    const std::string x11Display = Environment("DISPLAY");
    const std::string_view platform =
        ChoosePlatform({qpaPlatform, currentDesktop, sessionType, waylandDisplay, x11Display},
                       {argv, static_cast<std::size_t>(argc)});
    if (!platform.empty()) {
        qputenv("QT_QPA_PLATFORM",
                QByteArray(platform.data(), static_cast<qsizetype>(platform.size())));
    }
}
