#pragma once

// A rectangle on the screen: its top-left corner and its size, in pixels.
struct ScreenRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// The window's frame moved just enough to lie inside the work area (the
// screen less its task bars and panels): the right and bottom edges first,
// then the left and top, so that a frame larger than the area has its
// top-left at the area's. The size is kept.
ScreenRect KeepOnWorkArea(ScreenRect frame, const ScreenRect& workArea);
