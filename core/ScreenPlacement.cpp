#include "ScreenPlacement.h"

#include <algorithm>

namespace {

// The start of a span of that length moved into [areaStart, areaStart + areaLength).
int MoveInside(const int start, const int length, const int areaStart, const int areaLength) {
    // the far edge first; the near edge wins where the span is longer than the area
    return std::max(std::min(start, areaStart + areaLength - length), areaStart);
}

} // namespace

ScreenRect KeepOnWorkArea(ScreenRect frame, const ScreenRect& workArea) {
    frame.left = MoveInside(frame.left, frame.width, workArea.left, workArea.width);
    frame.top = MoveInside(frame.top, frame.height, workArea.top, workArea.height);
    return frame;
}
