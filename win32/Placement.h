#pragma once

#include "ScreenPlacement.h"
#include "StoredLayout.h"

// The window's frame, scaled, moved where it would leave the work area of the
// monitor it is on: on a small screen or at a large scaling the stored place
// may be partly off the screen or under the task bar.
ScreenRect OnItsWorkArea(const ObjectLayout& scaled);
