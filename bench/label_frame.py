"""The first frame of a program's window on an X server, seen from outside:
the label's text drawn, read from the window every millisecond rather than
through a program started for each look, whose own start would hide the
difference. A window shows what lies beneath it, or nothing, until it draws
(the root, the manager's frame, a new window's empty contents), so the window
must be mapped and the label's middle row must hold both dark text and the
light window."""

import os
import sys
import time

from Xlib import X


def stored_label():
    """The label as the stored layout places it, from the tests' one reader of it."""
    sys.path[:0] = [os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", folder)
                    for folder in ("ui", "tests/cases")]
    import common
    return next(control for control in common.stored_layout().controls
                if control.name == "LabelMain")


def text_on_light(row):
    """Whether a row of X's 32-bit pixels holds both dark text and the light window."""
    pixels = [tuple(row[i:i + 3]) for i in range(0, len(row), 4)]
    return (any(max(pixel) < 0x60 for pixel in pixels)
            and any(min(pixel) > 0xC0 for pixel in pixels))


def label_drawn(window, label):
    """Whether the label's text is in the window."""
    try:
        if window.get_attributes().map_state != X.IsViewable:
            return False
        row = window.get_image(label.left, label.top + label.height // 2, label.width, 1,
                               X.ZPixmap, 0xFFFFFFFF).data
    except Exception:  # not yet mapped, or gone
        return False
    return text_on_light(row)


def first_frame(screen, label, deadline):
    """Waits for the program's window and its first frame; returns when. The
    root's new windows are watched (SubstructureNotify) from before the
    program starts; the first large one is the program's, made before any
    frame a manager puts around it."""
    window = None
    while time.monotonic() < deadline:
        while screen.pending_events():
            event = screen.next_event()
            if (window is None and event.type == X.CreateNotify and not event.override
                    and event.width > 200):
                window = event.window
        if window is not None and label_drawn(window, label):
            return time.monotonic()
        time.sleep(0.001)
    raise AssertionError("no first frame within 30 s")
