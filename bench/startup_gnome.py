"""Start-up to the window shown by GNOME Shell (its actor mapped, which the
shell does once the first frame is drawn), of the program beside a bare Qt
window with the same four controls, on a headless GNOME Shell session. The
program starts as it chooses there (through Xwayland), and the bare window
the same way; both run in turn and the median of each is reported.

Usage: /usr/bin/python3 bench/startup_gnome.py PROGRAM BARE_WINDOW [ROUNDS]
(as in startup_runs.py)."""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from gnome import GnomeDesktop  # noqa: E402
from startup_runs import commands, in_turn, report  # noqa: E402

SHOWN = """global.display.list_all_windows().some(window => {
    const actor = window.get_compositor_private();
    return window.get_title() == "Стек" && actor !== null && actor.mapped; })"""


def measure(desktop, program, extra_env):
    start = time.monotonic()
    process = desktop.start(*program, **extra_env)
    while not desktop.eval(SHOWN):
        if time.monotonic() - start > 30:
            raise AssertionError(f"{program} showed no window within 30 s")
    elapsed = time.monotonic() - start
    process.kill()
    process.wait()
    desktop.wait_for(lambda: not desktop.eval(SHOWN), "the window to go")
    return elapsed


def main():
    program, bare, rounds = commands(sys.argv[1:])
    # the program chooses Xwayland on GNOME; the bare window is sent there
    started = {program: {}, bare: {"QT_QPA_PLATFORM": "xcb"}}
    desktop = GnomeDesktop()
    try:
        results = in_turn(lambda command: measure(desktop, command, started[command]),
                          program, bare, rounds)
    finally:
        desktop.close()
    report(results)


if __name__ == "__main__":
    main()
