#include "CompositorPlacement.h"

#include <QGuiApplication>

bool CompositorPlacesWindows() {
    // "wayland", and its variants such as "wayland-egl"
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}
