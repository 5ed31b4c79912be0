"""Waits until the X display's window manager manages windows: a small probe
window is mapped, and the wait ends once the manager has put it in a frame of
its own and shown it; then the probe goes. What a manager announces itself
with (_NET_SUPPORTING_WM_CHECK) says that it has started, not that it handles
the windows mapped meanwhile.

Usage: python3 window_manager.py [--pid PID] [--seconds SECONDS]
  waits on $DISPLAY, at most SECONDS (30), giving up early when the process
  PID (the manager) ends; exits 1 saying why when no window was managed."""

import argparse
import os
import re
import subprocess
import sys
import time


class NotManaging(Exception):
    pass


def wait_until_managing(env=None, seconds=30.0, manager_pid=None):
    """Returns once the manager on env's DISPLAY has managed a probe window;
    raises NotManaging, saying why, when it has not within the time."""
    env = dict(env or os.environ)
    deadline = time.monotonic() + seconds
    # a window mapped while the manager starts may be left unmanaged for
    # good: each probe gets a while, twice as long as the one before
    patience = 0.5
    while True:
        if probe_managed(env, min(deadline, time.monotonic() + patience), manager_pid):
            return
        if time.monotonic() >= deadline:
            raise NotManaging(f"the window manager managed no window within {seconds:g} s")
        patience *= 2


def probe_managed(env, until, manager_pid):
    """Whether a probe window mapped now is managed by then."""
    name = f"window-manager-probe-{os.getpid()}"
    probe = subprocess.Popen(["xmessage", "-name", name, "-geometry", "+0+0", name], env=env,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        while not managed(env, name):
            if probe.poll() is not None:
                raise NotManaging(f"the probe window ended: {probe.stderr.read().strip()}")
            if manager_pid is not None and not running(manager_pid):
                raise NotManaging("the window manager ended before it managed a window")
            if time.monotonic() >= until:
                return False
            time.sleep(0.05)
        return True
    finally:
        probe.terminate()
        probe.wait()


def managed(env, name):
    """Whether the window of that name is shown inside a frame, not straight
    on the root window as it is before a manager takes it."""
    info = subprocess.run(["xwininfo", "-name", name, "-children", "-stats"], env=env,
                          capture_output=True, text=True, timeout=30).stdout
    parent = re.search(r"Parent window id: \S+( \(the root window\))?", info)
    return parent is not None and not parent.group(1) and "Map State: IsViewable" in info


def running(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    # a child that ended but was not yet reaped is a zombie: ended all the same
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--pid", type=int, help="the window manager's process")
    parser.add_argument("--seconds", type=float, default=30.0)
    arguments = parser.parse_args()
    try:
        wait_until_managing(seconds=arguments.seconds, manager_pid=arguments.pid)
    except NotManaging as why:
        print(why, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
