"""A throw-away X desktop for tests of the real program: Xvfb, a window manager
(openbox unless another is asked for), a session bus with the accessibility
bus, and helpers to drive and read it."""

import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import time

# the scripts' one wait for a window manager that manages windows
WINDOW_MANAGER_WAIT = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "window_manager.py"
# windows found by their title as managers read it, on the desktop's display
X_WINDOW = pathlib.Path(__file__).resolve().parent / "x_window.py"


# each manager as a desktop would start it; kwin_x11 is itself a Qt program
MANAGERS = {
    "openbox": ["openbox"],
    "metacity": ["metacity"],
    "kwin_x11": ["kwin_x11"],
}


class Desktop:
    def __init__(self, width=1280, height=1024, manager="openbox", dpi=None, resources=""):
        """dpi: the X server's own resolution, which managers draw their
        titles at (Xvfb's default, 100 DPI, where not given); resources: X
        resources (Xft.dpi, say), set before the manager starts, as it reads them once."""
        self.size = (width, height)
        self.resources = resources
        self.manager = manager
        self.dpi = dpi
        self.processes = []
        self.bus_pid = None
        self.home = tempfile.mkdtemp(prefix="bracketpairs-e2e-")
        try:
            self._start(width, height)
        except BaseException:
            self.close()  # a desktop that did not come up leaves nothing running
            raise

    def _start(self, width, height):
        read_end, write_end = os.pipe()
        # -noreset: by default the server resets when its last client leaves
        # (dbus-launch is the first), and a client connecting meanwhile is refused
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset"] + (["-dpi", str(self.dpi)] if self.dpi else []),
            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        self.processes.append(xvfb)
        with os.fdopen(read_end) as display_number:
            self.display = ":" + display_number.readline().strip()
        self.env = dict(os.environ, DISPLAY=self.display, HOME=self.home,
                        XDG_RUNTIME_DIR=self.home, XDG_CONFIG_HOME=self.home,
                        QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.env.pop("WAYLAND_DISPLAY", None)
        if self.resources:
            self.run_input(self.resources, "xrdb", "-nocpp", "-merge")
        self._start_session_bus()
        manager_log = os.path.join(self.home, f"{self.manager}.log")
        with open(manager_log, "w") as log:
            manager = subprocess.Popen(MANAGERS[self.manager], env=self.env, stdout=log,
                                       stderr=log)
        self.processes.append(manager)

        waited = subprocess.run([sys.executable, WINDOW_MANAGER_WAIT, "--pid", str(manager.pid)],
                                env=self.env, capture_output=True, text=True)
        if waited.returncode != 0:
            with open(manager_log) as log:
                raise AssertionError(
                    f"{waited.stderr.strip()}; {self.manager} said: {log.read().strip()}")

    def _start_session_bus(self):
        """A session bus for the desktop's programs, with the accessibility bus."""
        bus = subprocess.run(["dbus-launch", "--sh-syntax"], env=self.env, check=True,
                             capture_output=True, text=True).stdout
        for name, value in re.findall(r"(DBUS_SESSION_BUS_\w+)='?([^';\n]*)'?;", bus):
            self.env[name] = value
        self.bus_pid = int(self.env["DBUS_SESSION_BUS_PID"])
        # start the accessibility bus now, so a program finds it at its start
        self.run("dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                 "/org/a11y/bus", "org.a11y.Bus.GetAddress", check=True)

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
        if self.bus_pid is not None:
            try:
                os.kill(self.bus_pid, 15)
            except ProcessLookupError:
                pass
        shutil.rmtree(self.home, ignore_errors=True)

    def start(self, *command, log_path=None, unset=(), **extra_env):
        """Starts a program, with its standard error in log_path if given,
        without the variables unset names."""
        env = {name: value for name, value in dict(self.env, **extra_env).items()
               if name not in unset}
        with open(log_path or os.devnull, "w") as log:
            process = subprocess.Popen(command, env=env,
                                       stdout=subprocess.DEVNULL, stderr=log)
        self.processes.append(process)
        return process

    def run(self, *command, check=False, cwd=None):
        result = subprocess.run(command, env=self.env, cwd=cwd, capture_output=True, text=True,
                                timeout=30)
        if check and result.returncode != 0:
            raise AssertionError(f"{' '.join(command)} failed: {result.stderr.strip()}")
        return result.stdout

    def run_input(self, text, *command):
        """Runs a command with text on its standard input; it must succeed."""
        result = subprocess.run(command, env=self.env, input=text, capture_output=True, text=True,
                                timeout=30)
        if result.returncode != 0:
            raise AssertionError(f"{' '.join(command)} failed: {result.stderr.strip()}")

    def xdotool(self, *arguments):
        return self.run("xdotool", *arguments, check=True)

    @staticmethod
    def wait_for(condition, what, seconds=20.0):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            result = condition()
            if result:
                return result
            time.sleep(0.05)
        raise AssertionError(f"timed out waiting for {what}")

    def window_named(self, title, pid=None):
        """The first shown window of that title (of the process pid, where
        given), or None. The title is read from the property's own type, not
        through any locale: a WM_NAME garbled in one cannot pass for it."""
        found = self.run(sys.executable, X_WINDOW, title, *([str(pid)] if pid else []),
                         check=True)
        return found.split()[0] if found.split() else None

    def client_geometry(self, window):
        """The client area's place on the screen and its size."""
        info = self.run("xwininfo", "-id", window)
        value = lambda label: int(re.search(label + r":\s+(-?\d+)", info).group(1))
        return (value("Absolute upper-left X"), value("Absolute upper-left Y"),
                value("Width"), value("Height"))

    def frame_geometry(self, window):
        """The window's place and outer size, frame included, as the manager drew it."""
        x, y, width, height = self.client_geometry(window)
        extents = self.run("xprop", "-id", window, "_NET_FRAME_EXTENTS")
        match = re.search(r"= (\d+), (\d+), (\d+), (\d+)", extents)
        left, right, top, bottom = map(int, match.groups()) if match else (0, 0, 0, 0)
        return (x - left, y - top, width + left + right, height + top + bottom)

    def screenshot(self, path):
        self.run("import", "-window", "root", path, check=True)
