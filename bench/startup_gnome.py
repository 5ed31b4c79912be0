"""Start-up to the window shown by GNOME Shell (its actor mapped, which the
shell does once the first frame is drawn), of the program beside a bare Qt
window with the same four controls, on a headless GNOME Shell session. The
program starts as it chooses there (through Xwayland), and the bare window
the same way; both run in turn and the median of each is reported.

Usage: /usr/bin/python3 bench/startup_gnome.py PROGRAM BARE_WINDOW [ROUNDS]
BARE_WINDOW may carry its options, quoted: "bare_window --default-fonts"."""

import os
import shlex
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from gnome import GnomeDesktop  # noqa: E402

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
    program, bare = ((os.path.abspath(words[0]), *words[1:])
                     for words in map(shlex.split, sys.argv[1:3]))
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 15
    # the program chooses Xwayland on GNOME; the bare window is sent there
    started = {program: {}, bare: {"QT_QPA_PLATFORM": "xcb"}}
    desktop = GnomeDesktop()
    results = {program: [], bare: []}
    try:
        for name in (program, bare):  # warm the caches once
            measure(desktop, name, started[name])
        for _ in range(rounds):
            for name in (program, bare):
                results[name].append(measure(desktop, name, started[name]))
    finally:
        desktop.close()
    medians = {}
    for name, samples in results.items():
        seconds = sorted(samples)
        medians[name] = statistics.median(seconds)
        quartiles = statistics.quantiles(seconds, n=4)
        print(f"{os.path.basename(name[0]):14} start-up {medians[name] * 1000:7.1f} ms   "
              f"({rounds} rounds, median)\n"
              f"{'':14} spread   {seconds[0] * 1000:.0f} | {quartiles[0] * 1000:.0f} | "
              f"{quartiles[2] * 1000:.0f} | {seconds[-1] * 1000:.0f} ms (least, quartiles, most)")
    # each round's two runs side by side, so that a slow spell of the machine
    # weighs on both
    paired = statistics.median(o / b for o, b in zip(results[program], results[bare]))
    print(f"ratio          start-up {medians[program] / medians[bare]:.2f}x "
          f"(round by round {paired:.2f}x)")

if __name__ == "__main__":
    main()
