/*
 * Finds the monitor for a scaled frame and fits the frame to its work area.
 */
#include "Placement.h"

#include <windows.h>

ScreenRect OnItsWorkArea(const ObjectLayout& scaled) {
    const RECT wanted{scaled.left, scaled.top, scaled.left + scaled.width,
                      scaled.top + scaled.height};
    MONITORINFO monitor{};
    // GetMonitorInfoW fails unless the size is filled in first.
    monitor.cbSize = sizeof monitor;
    const ScreenRect frame{scaled.left, scaled.top, scaled.width, scaled.height};
    // The nearest monitor is found even for a frame off every screen; without its data the frame
    // stays as asked.
    if (!GetMonitorInfoW(MonitorFromRect(&wanted, MONITOR_DEFAULTTONEAREST), &monitor)) {
        return frame;
    }
    const RECT& work = monitor.rcWork;
    return KeepOnWorkArea(frame,
                          {work.left, work.top, work.right - work.left, work.bottom - work.top});
}
