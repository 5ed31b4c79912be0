"""Start-up to the window's first frame, of the program beside a bare Qt
window with the same four controls, on a headless GNOME Shell session. The
program starts as it chooses there (through Xwayland; natively with
--fractional PERCENT, Settings' fractional scaling on at that scale), and
the bare window the same way; both run in turn and the median of each is
reported.

The first frame is the label's text in the window as Xwayland holds it, as
label_frame.py sees it under openbox too. The shell shows it at its next
frame. For an X client the shell's own signs come too early: it maps the
window's actor before the client is told to draw, and its first frame does
not wait for the client's paint either. A native client's first frame is its first
buffer, so there the shell's sign is sound: the time it draws the window's
actor for the first time, stamped in the shell on the same clock.

Usage: /usr/bin/python3 bench/startup_gnome.py PROGRAM BARE_WINDOW [ROUNDS]
[--fractional PERCENT] (as in startup_runs.py)."""

import os
import sys
import time

from Xlib import X, display

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from gnome import WAYLAND_CLIENT, GnomeDesktop  # noqa: E402
from label_frame import first_frame, stored_label  # noqa: E402
from startup_runs import commands, in_turn, report  # noqa: E402

FRACTIONAL_SETTINGS = """
[org/gnome/mutter]
experimental-features=['scale-monitor-framebuffer']
"""
# the time of each window's first frame, in microseconds on the monotonic clock
FIRST_FRAMES = """
if (!globalThis.startupBench) {
    globalThis.startupBench = {firstFrame: null};
    global.display.connect('window-created', (display, window) => {
        window.get_compositor_private().connect('first-frame', () => {
            if (window.get_title() == "Стек")
                globalThis.startupBench.firstFrame = imports.gi.GLib.get_monotonic_time();
        });
    });
}
globalThis.startupBench.firstFrame = null;
"""
NATIVE = """global.display.list_all_windows().some(window =>
    window.get_title() == "Стек" && window.get_client_type() == %d)""" % WAYLAND_CLIENT
SHOWN = """global.display.list_all_windows().some(window => {
    const actor = window.get_compositor_private();
    return window.get_title() == "Стек" && actor !== null && actor.mapped; })"""


def measure_native(desktop, program, extra_env):
    """To the shell's first frame of a native window."""
    desktop.eval(FIRST_FRAMES)
    start = time.monotonic()
    process = desktop.start(*program, **extra_env)
    shown = None
    while shown is None:
        if time.monotonic() - start > 30:
            raise AssertionError(f"{program} showed no window within 30 s")
        time.sleep(0.01)  # the time is taken in the shell: looked for seldom
        shown = desktop.eval("globalThis.startupBench.firstFrame")
    if not desktop.eval(NATIVE):
        raise AssertionError(f"{program} did not start natively")
    process.kill()
    process.wait()
    desktop.wait_for(lambda: not desktop.eval(SHOWN), "the window to go")
    return shown / 1e6 - start


def measure(desktop, label, program, extra_env):
    screen = display.Display(desktop.env["DISPLAY"])
    screen.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
    screen.sync()
    start = time.monotonic()
    process = desktop.start(*program, **extra_env)
    elapsed = first_frame(screen, label, start + 30) - start
    screen.close()
    desktop.wait_for(lambda: desktop.eval(SHOWN), "the window in the shell")
    process.kill()
    process.wait()
    desktop.wait_for(lambda: not desktop.eval(SHOWN), "the window to go")
    return elapsed


def main():
    label = stored_label()
    arguments = sys.argv[1:]
    percent = None
    if "--fractional" in arguments:
        at = arguments.index("--fractional")
        percent = int(arguments[at + 1])
        del arguments[at:at + 2]
    program, bare, rounds = commands(arguments)
    if percent is None:
        # the program chooses Xwayland on GNOME; the bare window is sent there
        started = {program: {}, bare: {"QT_QPA_PLATFORM": "xcb"}}
        desktop = GnomeDesktop()
    else:
        # natively where mutter would stretch an X client
        started = {program: {}, bare: {"QT_QPA_PLATFORM": "wayland"}}
        desktop = GnomeDesktop(2560, 1600, settings=FRACTIONAL_SETTINGS)
    # Xlib finds the shell's Xwayland's cookie where the session's programs do
    os.environ["XAUTHORITY"] = desktop.env["XAUTHORITY"]
    try:
        if percent is None:
            def measured(command):
                return measure(desktop, label, command, started[command])
        else:
            print(f"the monitor at scale {desktop.set_scale(percent / 100):.2f}, fractional")
            desktop.start_xsettings()  # as a session runs it

            def measured(command):
                return measure_native(desktop, command, started[command])
        results = in_turn(measured, program, bare, rounds)
    finally:
        desktop.close()
    report(results)


if __name__ == "__main__":
    main()
