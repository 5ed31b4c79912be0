"""Runs scripts/window_manager.py's wait as the scripts and tests run it, on an
X display of its own, against a manager kept from managing windows for a
while, whatever the machine's load: one not started yet, and one that has
announced itself but is stopped (SIGSTOP). The wait must not end while no
window can be managed, must end, with success, once the manager manages, and
ends at once, saying why, when the manager it waits on ends.

Usage: check_window_manager.py SOURCE_DIR"""

import contextlib
import os
import pathlib
import signal
import subprocess
import sys
import tempfile
import time

# how long the manager is kept from managing: the wait must last it out
HELD = 3.0
# the longest a step may take on a loaded machine
LIMIT = 60.0


@contextlib.contextmanager
def display(folder):
    """The environment of a display of its own (Xvfb, no window manager)."""
    log = open(folder / "xvfb.log", "w")
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "640x480x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=(write,), stdout=log,
                            stderr=log)
    os.close(write)
    try:
        with os.fdopen(read) as number:
            name = number.readline().strip()
        if not name:
            raise SystemExit(f"Xvfb did not start: {(folder / 'xvfb.log').read_text()}")
        yield dict(os.environ, DISPLAY=f":{name}")
    finally:
        xvfb.terminate()
        xvfb.wait()
        log.close()


def announced(env):
    """Whether a manager has named its check window on the root window."""
    said = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                          capture_output=True, text=True, timeout=LIMIT).stdout
    return "window id" in said


def until(condition, what):
    deadline = time.monotonic() + LIMIT
    while not condition():
        if time.monotonic() >= deadline:
            raise SystemExit(f"{what} took longer than {LIMIT:g} s")
        time.sleep(0.05)


def openbox(env, folder):
    return subprocess.Popen(["openbox", "--sm-disable", "--config-file", "/dev/null"], env=env,
                            stdout=subprocess.DEVNULL,
                            stderr=open(folder / "openbox.log", "a"))


def still_waiting(wait, what):
    """None when the wait is still on after HELD seconds, else what went wrong."""
    deadline = time.monotonic() + HELD
    while time.monotonic() < deadline:
        if wait.poll() is not None:
            return (f"{what}: the wait ended after less than {HELD:g} s, with exit status "
                    f"{wait.returncode} ({wait.stderr.read().strip() or 'nothing said'}), "
                    f"before any window could be managed")
        time.sleep(0.05)
    return None


def ended(wait, what, status, saying=""):
    """None when the wait ends with that status, saying that, else what went wrong."""
    try:
        wait.wait(timeout=LIMIT)
    except subprocess.TimeoutExpired:
        wait.kill()
        wait.wait()
        return f"{what}: the wait did not end within {LIMIT:g} s"
    said = wait.stderr.read().strip()
    if wait.returncode != status or saying not in said:
        return (f"{what}: the wait ended with exit status {wait.returncode} "
                f"({said or 'nothing said'}), not {status}{' saying ' + saying if saying else ''}")
    return None


def case(script, folder, what, start_stopped, then):
    """One run of the wait against a manager kept back for HELD seconds, then
    let go (then="managing") or ended (then="ended")."""
    with display(folder) as env:
        manager = None
        try:
            if start_stopped:
                manager = openbox(env, folder)
                until(lambda: announced(env) or manager.poll() is not None,
                      "openbox's announcement")
                if manager.poll() is not None:
                    raise SystemExit(f"openbox ended: {(folder / 'openbox.log').read_text()}")
                manager.send_signal(signal.SIGSTOP)
            command = [sys.executable, str(script)]
            if manager is not None:
                command += ["--pid", str(manager.pid)]
            wait = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.PIPE, text=True)
            try:
                problem = still_waiting(wait, what)
                if problem:
                    return problem
                if then == "ended":
                    manager.kill()
                    manager.wait()
                    return ended(wait, what, 1, "ended before it managed")
                if manager is None:
                    manager = openbox(env, folder)
                else:
                    manager.send_signal(signal.SIGCONT)
                return ended(wait, what, 0)
            finally:
                if wait.poll() is None:
                    wait.kill()
                    wait.wait()
        finally:
            if manager is not None and manager.poll() is None:
                manager.send_signal(signal.SIGCONT)
                manager.terminate()
                manager.wait()


CASES = [
    ("a manager not started yet", False, "managing"),
    ("a manager that announced itself, stopped", True, "managing"),
    ("a manager that announced itself, stopped, then ended", True, "ended"),
]


def main():
    script = pathlib.Path(sys.argv[1]) / "scripts" / "window_manager.py"
    failures = []
    for what, start_stopped, then in CASES:
        with tempfile.TemporaryDirectory() as folder:
            problem = case(script, pathlib.Path(folder), what, start_stopped, then)
        print(f"{'not ok' if problem else 'ok'} - {what}")
        if problem:
            failures.append(problem)
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
