"""A throw-away Wayland desktop for tests of the real program: a headless
compositor (weston or mutter) with a session bus and the accessibility bus."""

import os
import re
import shutil
import subprocess
import tempfile

from desktop import Desktop

SOCKET = "wayland-test"


class WaylandDesktop(Desktop):
    def __init__(self, compositor, width=1280, height=800, config=None):
        """config: files for the desktop's configuration folder, by name."""
        self.compositor = compositor
        self.config = config or {}
        super().__init__(width, height)

    def _start(self, width, height):
        self.env = dict(os.environ, HOME=self.home, XDG_RUNTIME_DIR=self.home,
                        XDG_CONFIG_HOME=self.home, WAYLAND_DISPLAY=SOCKET,
                        QT_QPA_PLATFORM="wayland", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        for name in ("DISPLAY", "QT_WAYLAND_DECORATION", "QT_WAYLAND_DISABLE_WINDOWDECORATION"):
            self.env.pop(name, None)
        for name, text in self.config.items():
            with open(os.path.join(self.home, name), "w") as file:
                file.write(text)
        self._start_session_bus()
        command = {
            # --debug lets weston-screenshooter take pictures
            "weston": ["weston", "--backend=headless-backend.so", "--use-pixman", "--debug",
                       f"--socket={SOCKET}", f"--width={width}", f"--height={height}"],
            "mutter": ["mutter", "--headless", "--wayland", "--no-x11",
                       f"--wayland-display={SOCKET}", "--virtual-monitor",
                       f"{width}x{height}"],
        }[self.compositor]
        self.compositor_log = os.path.join(self.home, f"{self.compositor}.log")
        with open(self.compositor_log, "w") as log:
            compositor = subprocess.Popen(command, env=self.env, stdout=log, stderr=log)
        self.processes.append(compositor)

        def ready():
            if compositor.poll() is not None:
                with open(self.compositor_log) as log:
                    raise AssertionError(f"{self.compositor} ended: {log.read().strip()}")
            # the socket comes before the output: wait for the output's mode
            if not os.path.exists(os.path.join(self.home, SOCKET)):
                return False
            info = subprocess.run(["weston-info"], env=self.env, capture_output=True,
                                  text=True, timeout=30).stdout
            return re.search(rf"width: {width} px, height: {height} px", info) is not None
        self.wait_for(ready, f"{self.compositor} and its output")

    def screenshot(self, path):
        """A picture of the whole output; weston only, which was started so
        that its screenshooter may take one."""
        folder = tempfile.mkdtemp(dir=self.home)
        self.run("weston-screenshooter", check=True, cwd=folder)
        taken = [name for name in os.listdir(folder) if name.endswith(".png")]
        if len(taken) != 1:
            raise AssertionError(f"weston-screenshooter left {taken}")
        shutil.move(os.path.join(folder, taken[0]), path)

