#pragma once

#include <QStringView>

// True where the compositor alone places windows (Wayland): a program there
// can neither place its windows nor learn where they are.
bool CompositorPlacesWindows();

// The same, for the platform of that name.
bool PlatformPlacesWindows(QStringView platformName);
