"""Start-up to the window's first frame on the screen, and the peak memory
then, of the program beside a bare Qt window with the same four controls.
Both run in turn on one virtual display with a window manager; the median of
each is reported. The first frame is the label's text drawn, as
label_frame.py sees it; the root is a plain green, so that it cannot pass
for the window's light.

Usage: /usr/bin/python3 bench/startup.py PROGRAM BARE_WINDOW [ROUNDS]
(as in startup_runs.py)."""

import os
import sys
import time

from Xlib import X, display

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from desktop import Desktop  # noqa: E402
from label_frame import first_frame, stored_label  # noqa: E402
from startup_runs import commands, in_turn, report  # noqa: E402


def peak_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise RuntimeError("no VmHWM")


def measure(desktop, label, program):
    screen = display.Display(desktop.display)
    root = screen.screen().root
    root.change_attributes(event_mask=X.SubstructureNotifyMask, background_pixel=0x00FF00)
    root.clear_area()
    screen.sync()
    start = time.monotonic()
    process = desktop.start(*program)
    elapsed = first_frame(screen, label, start + 30) - start
    screen.close()
    desktop.wait_for(lambda: desktop.window_named("Стек"), "the window", seconds=30)
    peak = peak_kib(process.pid)
    process.kill()
    process.wait()
    desktop.wait_for(lambda: desktop.window_named("Стек") is None, "the window to go")
    return elapsed, peak


def main():
    label = stored_label()
    program, bare, rounds = commands(sys.argv[1:])
    desktop = Desktop()
    try:
        results = in_turn(lambda command: measure(desktop, label, command), program, bare, rounds)
    finally:
        desktop.close()
    report({command: [s for s, _ in samples] for command, samples in results.items()},
           {command: [p for _, p in samples] for command, samples in results.items()})


if __name__ == "__main__":
    main()
