"""A throw-away KDE desktop for tests of the real program: KWin on Wayland on
a virtual output, with its Xwayland, a session bus with the accessibility
bus, the program's desktop entry and icons, and KWin's own view of its
windows read through KWin's scripting."""

import json
import os
import secrets
import shutil
import socket
import struct
import subprocess
import sys
import uuid

from desktop import Desktop, WINDOW_MANAGER_WAIT
from user_font import kde_user_font

SOCKET = "wayland-kwin"
X11_SOCKETS = "/tmp/.X11-unix"


class KWinDesktop(Desktop):
    def __init__(self, data_dir, width=1280, height=1024, font_pixels=None, scale=1):
        """data_dir: a folder holding applications/ and icons/, as installed;
        font_pixels: the KDE user's font, for KWin and the programs (None:
        no KDE settings, Qt's and KWin's own font); width and height: the
        screen's in logical pixels, the screen's own being scale times as many,
        with X clients left to scale themselves, as Plasma's display settings
        offer."""
        self.data_dir = data_dir
        self.font_pixels = font_pixels
        self.scale = scale
        self.x11_number = None
        self.scripts = 0
        super().__init__(width, height, manager="kwin_wayland")

    def _start(self, width, height):
        self.env = dict(os.environ, HOME=self.home, XDG_RUNTIME_DIR=self.home,
                        XDG_CONFIG_HOME=os.path.join(self.home, "config"),
                        XDG_DATA_DIRS=f"{self.data_dir}:/usr/local/share:/usr/share",
                        WAYLAND_DISPLAY=SOCKET, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                        KWIN_SCREENSHOT_NO_PERMISSION_CHECKS="1",
                        # lets the tests' own client use KWin's fake input
                        KWIN_WAYLAND_NO_PERMISSION_CHECKS="1",
                        # a script's print() goes to KWin's log, read back by run_script
                        QT_LOGGING_RULES="kwin_scripting.debug=true")
        for name in ("DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM", "QT_WAYLAND_DECORATION",
                     "QT_WAYLAND_DISABLE_WINDOWDECORATION"):
            self.env.pop(name, None)
        if self.font_pixels is not None:
            self.env.update(kde_user_font(self.font_pixels, self.env["XDG_CONFIG_HOME"]))
        os.chmod(self.home, 0o700)
        if self.scale != 1:
            self._scale_x_clients()
        self._start_session_bus()
        sockets = self._listen_for_x11()
        # the installed binary carries a file capability that a container
        # refuses to run; a plain copy runs
        kwin = os.path.join(self.home, "kwin_wayland")
        shutil.copy(shutil.which("kwin_wayland"), kwin)
        command = [kwin, "--virtual", "--socket", SOCKET, "--width", str(width),
                   "--height", str(height), "--scale", str(self.scale), "--no-lockscreen",
                   "--no-global-shortcuts", "--no-kactivities", "--xwayland",
                   "--xwayland-display", self.env["DISPLAY"],
                   "--xwayland-xauthority", self.env["XAUTHORITY"]]
        for listening in sockets:
            command += ["--xwayland-fd", str(listening.fileno())]
        self.log_path = os.path.join(self.home, "kwin.log")
        with open(self.log_path, "w") as log:
            kwin_process = subprocess.Popen(command, env=self.env, stdout=log, stderr=log,
                                            pass_fds=[each.fileno() for each in sockets])
        for listening in sockets:
            listening.close()  # KWin and its Xwayland hold them now
        self.processes.append(kwin_process)

        def ready():
            if kwin_process.poll() is not None:
                raise AssertionError(f"kwin_wayland ended: {self.log().strip()}")
            return self.run("dbus-send", "--session", "--print-reply", "--dest=org.kde.KWin",
                            "/KWin", "org.freedesktop.DBus.Peer.Ping").strip() != ""
        self.wait_for(ready, "KWin on the session bus", seconds=60)
        # the X side: KWin manages a window mapped on its Xwayland
        waited = subprocess.run([sys.executable, WINDOW_MANAGER_WAIT, "--pid",
                                 str(kwin_process.pid), "--seconds", "60"],
                                env=self.env, capture_output=True, text=True)
        if waited.returncode != 0:
            raise AssertionError(f"{waited.stderr.strip()}; KWin said: {self.log().strip()}")
        if self.scale != 1:
            # as Plasma's start-up hands the font settings' resolution to X clients
            self.run_input(f"Xft.dpi: {self.x11_dpi}\n", "xrdb", "-quiet", "-nocpp", "-merge")

    @property
    def x11_dpi(self):
        return round(96 * self.scale)

    def _scale_x_clients(self):
        """Plasma's display settings with X clients scaling themselves: KWin
        gives Xwayland the screen's own pixels, and the fonts' settings X's
        resolution, which Plasma's start-up sets as Xft.dpi."""
        config = self.env["XDG_CONFIG_HOME"]
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "kwinrc"), "a") as file:
            file.write(f"[Xwayland]\nScale={self.scale:g}\n")
        with open(os.path.join(config, "kcmfonts"), "a") as file:
            file.write(f"[General]\nforceFontDPIWayland={self.x11_dpi}\n")

    def _listen_for_x11(self):
        """Sockets for Xwayland's display, on a free display number, as
        kwin_wayland_wrapper makes them; the display and its cookie go into
        the desktop's environment."""
        os.makedirs(X11_SOCKETS, mode=0o1777, exist_ok=True)
        for number in range(100, 1000):  # well clear of the displays Xvfb picks
            lock = f"/tmp/.X{number}-lock"
            try:
                descriptor = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
            except FileExistsError:
                continue
            with os.fdopen(descriptor, "w") as file:
                file.write(f"{os.getpid():10d}\n")
            path = os.path.join(X11_SOCKETS, f"X{number}")
            if os.path.exists(path):
                os.unlink(lock)
                continue
            self.x11_number = number
            sockets = []
            for address in (path, "\0" + path):  # the file, and the abstract one
                listening = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                listening.bind(address)
                listening.listen(16)
                listening.set_inheritable(True)
                sockets.append(listening)
            self.env["DISPLAY"] = f":{number}"
            self.env["XAUTHORITY"] = os.path.join(self.home, "xauthority")
            subprocess.run(["xauth", "-q", "-f", self.env["XAUTHORITY"], "add", f":{number}",
                            ".", secrets.token_hex(16)], check=True, capture_output=True)
            return sockets
        raise AssertionError("no free X display number for Xwayland")

    def close(self):
        super().close()
        if self.x11_number is not None:
            for path in (f"/tmp/.X{self.x11_number}-lock",
                         os.path.join(X11_SOCKETS, f"X{self.x11_number}")):
                try:
                    os.unlink(path)
                except FileNotFoundError:
                    pass

    def log(self):
        with open(self.log_path, errors="replace") as log:
            return log.read()

    def dbus(self, service, path, method, *arguments):
        """A method call on the session bus, with dbus-send's typed arguments;
        its reply as dbus-send prints it."""
        return self.run("dbus-send", "--session", "--print-reply", f"--dest={service}", path,
                        method, *arguments, check=True)

    def frame_geometry(self, window):
        """An X window's frame as KWin holds it, in X's pixels: KWin 5.27
        gives its frame's extents in its own logical pixels, not Xwayland's."""
        frames = self.run_script(f"""report(workspace.clientList().filter(
            w => w.windowId == {int(window, 0)}).map(w => w.frameGeometry));""")
        if not frames:
            raise AssertionError(f"KWin manages no X window {window}")
        geometry = frames[0]
        return tuple(round(geometry[name] * self.scale)
                     for name in ("x", "y", "width", "height"))

    def screenshot(self, path):
        """A picture of the whole screen; Xwayland's root window holds none."""
        self.screenshot_area((0, 0) + self.size).save(path)

    def screenshot_area(self, area):
        """A picture of the area (x, y, width, height, in logical pixels) of
        the screen in the screen's own pixels, as a PIL image, through KWin's
        ScreenShot2, which writes it into a pipe."""
        from gi.repository import Gio, GLib
        from PIL import Image
        bus = Gio.DBusConnection.new_for_address_sync(
            self.env["DBUS_SESSION_BUS_ADDRESS"], Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        read_end, write_end = os.pipe()
        descriptors = Gio.UnixFDList()
        descriptors.append(write_end)  # a copy, closed with the list
        os.close(write_end)
        reply, _ = bus.call_with_unix_fd_list_sync(
            "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2",
            "CaptureArea", GLib.Variant("(iiuua{sv}h)", (
                *area, {"native-resolution": GLib.Variant("b", True)}, 0)),
            GLib.VariantType("(a{sv})"), Gio.DBusCallFlags.NONE, 30000, descriptors, None)
        del descriptors  # the pipe ends once KWin has written and closed its end
        with os.fdopen(read_end, "rb") as pipe:
            pixels = pipe.read()
        bus.close_sync(None)
        [info] = reply.unpack()
        # QImage's 32-bit formats, held as BGRA bytes on this machine
        return Image.frombuffer("RGBA", (info["width"], info["height"]), pixels, "raw", "BGRA",
                                info["stride"], 1).convert("RGB")

    def run_script(self, source):
        """Runs a KWin script; what it print()s as report(value) comes back,
        read from KWin's log, as the value."""
        self.scripts += 1
        marker = f"report-{uuid.uuid4().hex}"
        path = os.path.join(self.home, f"script-{self.scripts}.js")
        with open(path, "w") as file:
            file.write(f"function report(value) {{ print('{marker} ' + JSON.stringify(value)); }}\n"
                       f"{source}\n")
        reply = self.dbus("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting.loadScript",
                          f"string:{path}", f"string:{marker}")
        script_id = int(reply.split()[-1])
        script = f"/{script_id}"  # KWin 5.27 puts a script at its number
        try:
            self.dbus("org.kde.KWin", script, "org.kde.kwin.Script.run")

            def reported():
                for line in self.log().splitlines():
                    if marker + " " in line:
                        return [json.loads(line.split(marker + " ", 1)[1])]
                return None
            return self.wait_for(reported, "the KWin script's report")[0]
        finally:
            self.dbus("org.kde.KWin", script, "org.kde.kwin.Script.stop")


def installed_data(packaging_build, folder):
    """The desktop entry and the theme's icons that packaging_build made,
    laid out in folder as they are installed, for XDG_DATA_DIRS."""
    applications = os.path.join(folder, "applications")
    os.makedirs(applications)
    entries = [name for name in os.listdir(packaging_build) if name.endswith(".desktop")]
    if len(entries) != 1:
        raise AssertionError(f"one desktop entry expected in {packaging_build}, found {entries}")
    shutil.copy(os.path.join(packaging_build, entries[0]), applications)
    icons = os.path.join(packaging_build, "icons")
    for size in os.listdir(icons):
        shutil.copytree(os.path.join(icons, size),
                        os.path.join(folder, "icons", "hicolor", size, "apps"))
    return entries[0]


# the kernel's codes, which KWin's fake input takes
BUTTON_LEFT = 0x110
KEY_ESC = 1
KEY_ENTER = 28


class FakeInput:
    """Real input through KWin, as from a mouse and a keyboard: a minimal
    Wayland client of KWin's org_kde_kwin_fake_input, written on the wire,
    since no tool here speaks it."""

    def __init__(self, desktop):
        self.connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.connection.connect(os.path.join(desktop.env["XDG_RUNTIME_DIR"], SOCKET))
        self.received = b""
        self.next_id = 2
        registry = self._new_id()
        self._send(1, 1, struct.pack("<I", registry))  # wl_display.get_registry
        globals_seen = {}
        for sender, opcode, body in self._events_until_synced():
            if sender == registry and opcode == 0:  # wl_registry.global
                name, = struct.unpack_from("<I", body)
                interface, offset = _string(body, 4)
                version, = struct.unpack_from("<I", body, offset)
                globals_seen[interface] = (name, version)
        if "org_kde_kwin_fake_input" not in globals_seen:
            raise AssertionError(f"KWin offers no fake input: {sorted(globals_seen)}")
        name, version = globals_seen["org_kde_kwin_fake_input"]
        if version < 4:
            raise AssertionError(f"KWin's fake input is version {version}, keys need 4")
        self.fake = self._new_id()
        self._send(registry, 0, struct.pack("<I", name) + _pack_string("org_kde_kwin_fake_input")
                   + struct.pack("<II", 4, self.fake))  # wl_registry.bind
        self._send(self.fake, 0, _pack_string("bracketpairs tests") + _pack_string("tests"))
        list(self._events_until_synced())

    def click(self, x, y):
        self._send(self.fake, 9, struct.pack("<ii", round(x * 256), round(y * 256)))
        for state in (1, 0):
            self._send(self.fake, 2, struct.pack("<II", BUTTON_LEFT, state))
        list(self._events_until_synced())

    def key(self, code):
        for state in (1, 0):
            self._send(self.fake, 10, struct.pack("<II", code, state))
        list(self._events_until_synced())

    def close(self):
        self.connection.close()

    def _new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def _send(self, sender, opcode, body):
        self.connection.sendall(struct.pack("<II", sender, (8 + len(body)) << 16 | opcode) + body)

    def _events_until_synced(self):
        """The events that come before a wl_display.sync's answer."""
        callback = self._new_id()
        self._send(1, 0, struct.pack("<I", callback))
        self.connection.settimeout(30)
        while True:
            while len(self.received) < 8 or len(self.received) < _size(self.received):
                chunk = self.connection.recv(65536)
                if not chunk:
                    raise AssertionError("KWin closed the fake input's connection")
                self.received += chunk
            size = _size(self.received)
            sender, word = struct.unpack_from("<II", self.received)
            body, self.received = self.received[8:size], self.received[size:]
            if sender == 1 and word & 0xFFFF == 0:  # wl_display.error
                raise AssertionError(f"Wayland error: {body!r}")
            if sender == callback:
                return
            yield sender, word & 0xFFFF, body


def _size(message):
    return struct.unpack_from("<I", message, 4)[0] >> 16


def _pack_string(text):
    data = text.encode() + b"\0"
    return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)


def _string(body, offset):
    length, = struct.unpack_from("<I", body, offset)
    text = body[offset + 4:offset + 4 + length - 1].decode()
    return text, offset + 4 + length + (-length % 4)
