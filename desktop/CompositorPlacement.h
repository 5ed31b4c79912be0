#pragma once

// True where the compositor alone places windows (Wayland): a program there
// can neither place its windows nor learn where they are.
bool CompositorPlacesWindows();
