"""Start-up to the window on the screen, and the peak memory then, of the
program beside a bare Qt window with the same four controls. Both run in turn
on one virtual display with a window manager; the median of each is reported.

Usage: /usr/bin/python3 bench/startup.py PROGRAM BARE_WINDOW [ROUNDS]"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from desktop import Desktop  # noqa: E402


def peak_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise RuntimeError("no VmHWM")


def measure(desktop, program):
    start = time.monotonic()
    process = desktop.start(program)
    desktop.wait_for(lambda: desktop.window_named("Стек"), "the window", seconds=30)
    elapsed = time.monotonic() - start
    peak = peak_kib(process.pid)
    process.kill()
    process.wait()
    desktop.wait_for(lambda: desktop.window_named("Стек") is None, "the window to go")
    return elapsed, peak


def main():
    program, bare = map(os.path.abspath, sys.argv[1:3])
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 15
    desktop = Desktop()
    results = {program: [], bare: []}
    try:
        for name in (program, bare):  # warm the caches once
            measure(desktop, name)
        for _ in range(rounds):
            for name in (program, bare):
                results[name].append(measure(desktop, name))
    finally:
        desktop.close()
    medians = {}
    for name, samples in results.items():
        seconds = statistics.median(s for s, _ in samples)
        peak = statistics.median(p for _, p in samples)
        medians[name] = (seconds, peak)
        print(f"{os.path.basename(name):14} start-up {seconds * 1000:7.1f} ms   "
              f"peak memory {peak / 1024:6.1f} MiB   ({rounds} rounds, median)")
    (ours_s, ours_m), (bare_s, bare_m) = medians[program], medians[bare]
    print(f"ratio          start-up {ours_s / bare_s:.2f}x   peak memory {ours_m / bare_m:.2f}x")


if __name__ == "__main__":
    main()
