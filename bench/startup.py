"""Start-up to the window's first frame on the screen, and the peak memory
then, of the program beside a bare Qt window with the same four controls.
Both run in turn on one virtual display with a window manager; the median of
each is reported. The first frame is seen as soon as the label's text is
drawn: the screen is read every millisecond, not through a program started
for each look, whose own start would hide the difference. A window shows
what lies beneath it until it draws (the root, or the manager's frame), so
the window must be mapped and the label's row must hold both dark text and
the light window; the root is a plain green for the same reason.

Usage: /usr/bin/python3 bench/startup.py PROGRAM BARE_WINDOW [ROUNDS]
(as in startup_runs.py)."""

import os
import sys
import time

from Xlib import X, display

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from desktop import Desktop  # noqa: E402
from startup_runs import commands, in_turn, report, text_on_light  # noqa: E402


def peak_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise RuntimeError("no VmHWM")


LAYOUT = None  # the stored layout, read once the tests' modules are found


def label_drawn(screen, window):
    """Whether the label's text is on the screen: dark and light pixels in its middle row."""
    label = next(control for control in LAYOUT.controls if control.name == "LabelMain")
    try:
        if window.get_attributes().map_state != X.IsViewable:
            return False
        place = window.translate_coords(screen.screen().root, 0, 0)
        row = screen.screen().root.get_image(-place.x + label.left, -place.y + label.top
                                             + label.height // 2, label.width, 1,
                                             X.ZPixmap, 0xFFFFFFFF).data
    except Exception:  # not yet mapped, or gone
        return False
    return text_on_light(row)


def first_frame(screen, deadline):
    """Waits for a new top-level window and its first frame; returns when.
    The root's new windows are watched from before the program starts."""
    window = None
    while time.monotonic() < deadline:
        while screen.pending_events():
            event = screen.next_event()
            if event.type == X.CreateNotify and not event.override and event.width > 200:
                window = event.window
        if window is not None and label_drawn(screen, window):
            return time.monotonic()
        time.sleep(0.001)
    raise AssertionError("no first frame within 30 s")


def measure(desktop, program):
    screen = display.Display(desktop.display)
    root = screen.screen().root
    root.change_attributes(event_mask=X.SubstructureNotifyMask, background_pixel=0x00FF00)
    root.clear_area()
    screen.sync()
    start = time.monotonic()
    process = desktop.start(*program)
    elapsed = first_frame(screen, start + 30) - start
    screen.close()
    desktop.wait_for(lambda: desktop.window_named("Стек"), "the window", seconds=30)
    peak = peak_kib(process.pid)
    process.kill()
    process.wait()
    desktop.wait_for(lambda: desktop.window_named("Стек") is None, "the window to go")
    return elapsed, peak


def main():
    global LAYOUT
    sys.path[:0] = [os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", folder)
                    for folder in ("ui", "tests/cases")]
    import common
    LAYOUT = common.stored_layout()
    program, bare, rounds = commands(sys.argv[1:])
    desktop = Desktop()
    try:
        results = in_turn(lambda command: measure(desktop, command), program, bare, rounds)
    finally:
        desktop.close()
    report({command: [s for s, _ in samples] for command, samples in results.items()},
           {command: [p for _, p in samples] for command, samples in results.items()})


if __name__ == "__main__":
    main()
