#include "CompositorPlacement.h"

#include <QGuiApplication>

bool CompositorPlacesWindows() {
    return PlatformPlacesWindows(QGuiApplication::platformName());
}

bool PlatformPlacesWindows(const QStringView platformName) {
    // "wayland", and its variants such as "wayland-egl"
    return platformName.startsWith(u"wayland");
}
