"""Start-up to the window shown by KWin, of the program beside a bare Qt
window with the same four controls, on KDE's KWin on Wayland (a virtual
output). Both start as they choose there, with what a Plasma session sets:
natively, as Wayland clients. A KWin script reports each window as KWin adds
it, which it does once the client has committed its first frame; KWin's log
stamps the report on the monotonic clock the start is read on. Both run in
turn and the median of each is reported, with its spread.

With --check, each is started once more talking Wayland to its log, and the
time KWin reported is set beside the client's own first commit of a
buffer: what is reported must come after it.

Usage: /usr/bin/python3 bench/startup_kde.py PROGRAM BARE_WINDOW [ROUNDS] [--check]
(as in startup_runs.py)."""

import os
import re
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from kwin import KWinDesktop  # noqa: E402
from startup_runs import commands, in_turn, report  # noqa: E402

# what a Plasma session on Wayland tells its programs, which Qt chooses its
# platform by
PLASMA_SESSION = {"XDG_SESSION_TYPE": "wayland", "XDG_CURRENT_DESKTOP": "KDE",
                  "KDE_FULL_SESSION": "true", "KDE_SESSION_VERSION": "5"}
MARKER = "bracketpairs-bench-shown"
# each window KWin adds, its process and whether it came through Xwayland
REPORTER = f"""workspace.clientAdded.connect(window => {{
    if (window.caption.startsWith("Стек"))
        print("{MARKER} " + window.pid + " " + (window.windowId ? "x11" : "wayland"));
}});"""
# the log's lines stamped on the monotonic clock, in milliseconds
STAMPED = "%{time boot} %{message}"
WAYLAND_DEBUG_WRAP = 2 ** 32
REPORT = re.compile(r"^\s*(\d+\.\d+) .*" + MARKER + r" (\d+) (\w+)$")


class ShownWindows:
    """KWin's reports of the windows it adds, read from its log as they come."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.log = open(desktop.log_path, errors="replace")
        self.log.seek(0, os.SEEK_END)
        self.pending = ""
        path = os.path.join(desktop.home, "bench-reporter.js")
        with open(path, "w") as file:
            file.write(REPORTER)
        reply = desktop.dbus("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting.loadScript",
                             f"string:{path}", "string:bench-reporter")
        desktop.dbus("org.kde.KWin", f"/{int(reply.split()[-1])}", "org.kde.kwin.Script.run")

    def close(self):
        self.log.close()

    def wait(self, pid, deadline):
        """When KWin added the process's window, on the monotonic clock, and how."""
        while time.monotonic() < deadline:
            self.pending += self.log.read()
            *lines, self.pending = self.pending.split("\n")
            for line in lines:
                found = REPORT.match(line)
                if found and int(found[2]) == pid:
                    return float(found[1]), found[3]
            time.sleep(0.001)
        raise AssertionError(f"KWin added no window of {pid} within 30 s")


def measure(desktop, shown, command):
    start = time.monotonic()
    process = desktop.start(*command, **PLASMA_SESSION)
    stamp, platform = shown.wait(process.pid, start + 30)
    if platform != "wayland":
        raise AssertionError(f"{command[0]} came through Xwayland, not natively")
    process.kill()
    process.wait()
    desktop.wait_for(lambda: not desktop.run_script(
        f"report(workspace.clientList().filter(w => w.pid == {process.pid}).length);"),
        "the window to go")
    return stamp - start


def first_buffer_commit(log_path):
    """The client's first commit of a surface with a buffer attached, on the
    realtime clock in milliseconds (WAYLAND_DEBUG's stamps), from its log."""
    attached = set()
    with open(log_path, errors="replace") as log:
        for line in log:
            found = re.match(r"\[\s*(\d+\.\d+)\]\s+ -> wl_surface@(\d+)\.(attach|commit)\((.*)\)",
                             line)
            if not found:
                continue
            if found[3] == "attach" and not found[4].startswith("nil"):
                attached.add(found[2])
            elif found[3] == "commit" and found[2] in attached:
                return float(found[1])
    raise AssertionError(f"no buffer committed in {log_path}")


def check(desktop, shown, command, folder):
    """KWin's report of the window against the client's own first commit of
    a buffer, both in milliseconds after the start; WAYLAND_DEBUG slows the
    client, so this run is not one of those measured."""
    program = command[0]
    log_path = os.path.join(folder, os.path.basename(program) + ".wayland.log")
    # WAYLAND_DEBUG stamps its lines with the realtime clock's microseconds
    # in 32 bits, written as milliseconds
    start_real, start = time.time() * 1e6 % WAYLAND_DEBUG_WRAP / 1000, time.monotonic()
    process = desktop.start(*command, log_path=log_path, WAYLAND_DEBUG="client",
                            **PLASMA_SESSION)
    stamp, _ = shown.wait(process.pid, start + 30)
    process.kill()
    process.wait()
    committed = (first_buffer_commit(log_path) - start_real) % (WAYLAND_DEBUG_WRAP / 1000)
    reported = (stamp - start) * 1000
    print(f"{os.path.basename(program):14} first buffer committed {committed:7.1f} ms, "
          f"KWin's report {reported:7.1f} ms after the start")
    if reported < committed - 1:  # the log's stamps are whole milliseconds
        raise AssertionError(f"{program}: KWin reported the window before its first frame")


def main():
    checking = "--check" in sys.argv
    program, bare, rounds = commands([argument for argument in sys.argv[1:]
                                      if argument != "--check"])
    os.environ["QT_MESSAGE_PATTERN"] = STAMPED  # KWin's log, and the clients'
    data_dir = tempfile.mkdtemp(prefix="bracketpairs-bench-data-")
    desktop = KWinDesktop(data_dir)
    shown = None
    try:
        shown = ShownWindows(desktop)
        if checking:
            for command in (program, bare):
                check(desktop, shown, command, desktop.home)
        results = in_turn(lambda command: measure(desktop, shown, command), program, bare,
                          rounds)
    finally:
        if shown is not None:
            shown.close()
        desktop.close()
        shutil.rmtree(data_dir, ignore_errors=True)
    report(results)

if __name__ == "__main__":
    main()
