#include "PlatformChoice.h"

#include "GnomeDisplayScaling.h"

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
    if (!wayland || !IsGnome(environment.currentDesktop)) {
        return {};
    }
    // Through Xwayland GNOME Shell draws the title bars, and attaches the box
    // as it does every modal X11 dialog; but with framebuffer scaling it
    // stretches an X client, blurred. Natively the program is sharp, and
    // tells the shell itself that the box is modal. Qt itself would take
    // Xwayland on GNOME, so it is named.
    if (environment.x11Stretched) {
        return "wayland";
    }
    return environment.x11Display.empty() ? std::string_view{} : "xcb";
}

void ApplyPlatformChoice(const int argc, const char* const* const argv) {
    const std::string qpaPlatform = Environment("QT_QPA_PLATFORM");
    const std::string currentDesktop = Environment("XDG_CURRENT_DESKTOP");
    const std::string sessionType = Environment("XDG_SESSION_TYPE");
    const std::string waylandDisplay = Environment("WAYLAND_DISPLAY");
    const std::string x11Display = Environment("DISPLAY");
    PlatformEnvironment environment{qpaPlatform, currentDesktop, sessionType, waylandDisplay,
                                    x11Display};
    const std::span<const char* const> arguments{argv, static_cast<std::size_t>(argc)};
    std::string_view platform = ChoosePlatform(environment, arguments);
    // the compositor asked only where its answer can change the choice
    if (platform == "xcb") {
        environment.x11Stretched = GnomeStretchesX11Clients();
        platform = ChoosePlatform(environment, arguments);
    }
    if (!platform.empty()) {
        qputenv("QT_QPA_PLATFORM",
                QByteArray(platform.data(), static_cast<qsizetype>(platform.size())));
    }
}
