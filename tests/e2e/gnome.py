"""A throw-away GNOME Shell session for tests of the real program: the shell
headless on Wayland, with its Xwayland, a private session bus (with the
accessibility bus) and a private system bus, and a test extension that puts
the shell in unsafe mode, so that the test may ask it through Eval what it
does with windows, drive a virtual keyboard and mouse, and take pictures."""

import json
import os
import subprocess

from gi.repository import Gio, GLib

from desktop import Desktop

SOCKET = "wayland-gnome-test"
EXTENSION = "unsafe-mode@tests.bracketpairs.org"
EXTENSION_FILES = {
    "metadata.json": json.dumps({
        "uuid": EXTENSION, "name": "Unsafe mode for tests",
        "description": "Lets the tests' Eval and screenshots through", "shell-version": ["43"]}),
    "extension.js": "function init() {}\n"
                    "function enable() { global.context.unsafe_mode = true; }\n"
                    "function disable() { global.context.unsafe_mode = false; }\n",
}
# gsettings from a keyfile in the session's own HOME; no welcome tour, no
# animations, so that a window is where it ends up as soon as it is shown, and
# no banners (the shell says it is in unsafe mode) over the pictures
SETTINGS = f"""[org/gnome/shell]
enabled-extensions=['{EXTENSION}']
welcome-dialog-last-shown-version='999'

[org/gnome/desktop/interface]
enable-animations=false

[org/gnome/desktop/notifications]
show-banners=false
"""

# Meta.WindowClientType
WAYLAND_CLIENT = 0
X11_CLIENT = 1

# what the tests read of each window
WINDOWS_SCRIPT = """
const Shell = imports.gi.Shell;
global.display.list_all_windows().map(window => {
    const frame = window.get_frame_rect();
    const client = window.frame_rect_to_client_rect(frame);
    const app = Shell.WindowTracker.get_default().get_window_app(window);
    const actor = window.get_compositor_private();
    return {
        shown: actor !== null && actor.mapped && !window.is_hidden() && frame.width > 0,
        title: window.get_title(), pid: window.get_pid(),
        frame: [frame.x, frame.y, frame.width, frame.height],
        client: [client.x, client.y, client.width, client.height],
        attached: window.is_attached_dialog(), minimize: window.can_minimize(),
        maximize: window.can_maximize(), close: window.can_close(),
        focus: window.has_focus(), client_type: window.get_client_type(),
        app: app ? app.get_id() : null,
    };
})
"""
# a virtual keyboard and mouse, made once: what they send is a real key or click
INPUT_SCRIPT = """
const Clutter = imports.gi.Clutter, GLib = imports.gi.GLib;
if (!globalThis.testInput) {
    const seat = Clutter.get_default_backend().get_default_seat();
    globalThis.testInput = {
        keyboard: seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE),
        pointer: seat.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE),
    };
}
const {keyboard, pointer} = globalThis.testInput;
"""

# the screens the shell has drawn, counted from the first time asked
PAINTS_SCRIPT = """
if (!globalThis.testPaints) {
    globalThis.testPaints = {count: 0};
    global.stage.connect('after-paint', () => { globalThis.testPaints.count++; });
}
"""


class GnomeDesktop(Desktop):
    def __init__(self, width=1280, height=1024, data_dirs=(), path=(), settings=""):
        """data_dirs, path: folders put before the usual ones in XDG_DATA_DIRS
        and PATH, where the shell finds desktop entries and their programs;
        settings: more of the keyfile's groups, read as the shell starts."""
        self.data_dirs = list(data_dirs)
        self.settings = settings
        self.path = list(path)
        self.session = None
        super().__init__(width, height)

    def _start(self, width, height):
        # the session's names as GDM gives them: the shell takes GNOME's own
        # settings (modal dialogs attached) by the desktop's name
        self.env = dict(os.environ, HOME=self.home, XDG_RUNTIME_DIR=self.home,
                        XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                        XDG_DATA_HOME=os.path.join(self.home, ".local", "share"),
                        XDG_CACHE_HOME=os.path.join(self.home, ".cache"),
                        GSETTINGS_BACKEND="keyfile", WAYLAND_DISPLAY=SOCKET,
                        XDG_CURRENT_DESKTOP="GNOME", XDG_SESSION_TYPE="wayland",
                        XDG_SESSION_DESKTOP="gnome", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.env["XDG_DATA_DIRS"] = ":".join(
            self.data_dirs + os.environ.get("XDG_DATA_DIRS", "/usr/local/share:/usr/share")
            .split(":"))
        self.env["PATH"] = ":".join(self.path + [os.environ.get("PATH", "/usr/bin:/bin")])
        # the program chooses its own platform here; the session's X display
        # is the shell's Xwayland, known once the shell is up
        for name in [name for name in self.env if name.startswith("DBUS_")] + [
                "DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM", "QT_WAYLAND_DECORATION",
                "QT_WAYLAND_DISABLE_WINDOWDECORATION"]:
            self.env.pop(name, None)
        self._write(os.path.join(self.env["XDG_CONFIG_HOME"], "glib-2.0", "settings", "keyfile"),
                    SETTINGS + self.settings)
        for name, text in EXTENSION_FILES.items():
            self._write(os.path.join(self.env["XDG_DATA_HOME"], "gnome-shell", "extensions",
                                     EXTENSION, name), text)
        self._start_system_bus()
        self._start_session_bus()
        self.session = Gio.DBusConnection.new_for_address_sync(
            self.env["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)

        self.shell_log = os.path.join(self.home, "gnome-shell.log")
        with open(self.shell_log, "w") as log:
            shell = subprocess.Popen(
                ["gnome-shell", "--headless", "--wayland", f"--wayland-display={SOCKET}",
                 "--virtual-monitor", f"{width}x{height}"],
                env=self.env, stdout=log, stderr=log)
        self.processes.append(shell)

        def started():
            if shell.poll() is not None:
                with open(self.shell_log) as log:
                    raise AssertionError(f"gnome-shell ended: {log.read().strip()[-3000:]}")
            try:
                # Eval answers once the extension has set unsafe mode
                return self.eval("!Main.layoutManager._startingUp")
            except (GLib.Error, AssertionError):
                return False
        self.wait_for(started, "gnome-shell started, in unsafe mode", seconds=90)
        # the shell starts in the overview, as after a login
        self.wait_for(lambda: not self.eval("Main.overview.hide(); Main.overview.visible"),
                      "the overview hidden")
        self._wait_for_input()
        display, authority = self.eval(
            "['DISPLAY', 'XAUTHORITY'].map(name => imports.gi.GLib.getenv(name))")
        if not display:
            raise AssertionError("gnome-shell started no Xwayland")
        self.env.update(DISPLAY=display, XAUTHORITY=authority)

    def display_config(self, method, arguments, reply):
        return self.session.call_sync(
            "org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
            "org.gnome.Mutter.DisplayConfig", method, arguments, GLib.VariantType(reply),
            Gio.DBusCallFlags.NONE, 30000, None).unpack()

    def set_scale(self, scale):
        """The one monitor at that scale, as Settings' Displays panel sets it
        (the scale GNOME offers nearest it, for that monitor's mode)."""
        serial, monitors, _, _ = self.display_config(
            "GetCurrentState", None, "(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv})")
        [(names, modes, _)] = monitors
        [mode] = [mode for mode in modes if mode[6].get("is-current")]
        offered = min(mode[5], key=lambda each: abs(each - scale))
        self.display_config("ApplyMonitorsConfig", GLib.Variant(
            "(uua(iiduba(ssa{sv}))a{sv})",
            (serial, 1, [(0, 0, offered, 0, True, [(names[0], mode[0], {})])], {})), "()")
        self.wait_for(lambda: self.eval(
            "global.display.get_monitor_scale(0)") == offered, f"the monitor at scale {offered}")
        return offered

    def start_xsettings(self):
        """GNOME's settings daemon for X clients, as a session runs it: it
        tells them the scale (Xft.dpi, and XSETTINGS) and the fonts."""
        log = open(os.path.join(self.home, "gsd-xsettings.log"), "w")
        self.processes.append(subprocess.Popen(["/usr/libexec/gsd-xsettings"], env=self.env,
                                               stdout=log, stderr=log))
        log.close()

    def _wait_for_input(self):
        """Makes the virtual keyboard and mouse, and waits until the shell
        takes what they send: a device just made drops what it is sent at first."""
        shift = "Clutter.ModifierType.SHIFT_MASK"
        held = f"(global.get_pointer()[2] & {shift}) != 0"
        for state, down in (("PRESSED", "true"), ("RELEASED", "false")):
            self.wait_for(lambda: self.eval(INPUT_SCRIPT + f"""
                if ({held} != {down})
                    keyboard.notify_keyval(GLib.get_monotonic_time(), Clutter.KEY_Shift_L,
                                           Clutter.KeyState.{state});
                {held} == {down}"""), f"Shift {state.lower()} on the virtual keyboard")
        self.wait_for(lambda: self.eval(INPUT_SCRIPT + """
            pointer.notify_absolute_motion(GLib.get_monotonic_time(), 1, 1);
            const [x, y] = global.get_pointer(); x == 1 && y == 1"""),
            "the virtual mouse moved")

    @staticmethod
    def _write(path, text):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as file:
            file.write(text)

    def _start_system_bus(self):
        """A bus of the session's own in the system bus's place: the shell
        asks it for logind, accounts and the like, and goes on without them."""
        read_end, write_end = os.pipe()
        bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", f"--print-address={write_end}",
             f"--address=unix:path={os.path.join(self.home, 'system_bus_socket')}"],
            pass_fds=[write_end], env=self.env, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_end)
        self.processes.append(bus)
        with os.fdopen(read_end) as address:
            self.env["DBUS_SYSTEM_BUS_ADDRESS"] = address.readline().strip()
        if not self.env["DBUS_SYSTEM_BUS_ADDRESS"]:
            raise AssertionError("the private system bus did not start")

    def close(self):
        if self.session is not None:
            self.session.close_sync(None)
        # the session's FUSE file systems (the document portal's, gvfs')
        # outlive their daemons, and a folder under a dead one cannot be removed
        with open("/proc/self/mounts") as mounts:
            points = [line.split()[1] for line in mounts]
        for point in points:
            if point.startswith(self.home + os.sep):
                subprocess.run(["umount", "--lazy", point], stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
        super().close()

    def eval(self, script):
        """The value of the script in the shell (its last statement's), through JSON."""
        success, value = self.session.call_sync(
            "org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell", "Eval",
            GLib.Variant("(s)", (script,)),
            GLib.VariantType("(bs)"), Gio.DBusCallFlags.NONE, 30000, None).unpack()
        if not success:
            raise AssertionError(f"gnome-shell could not run {script!r}: {value}")
        return json.loads(value) if value else None

    def windows(self, pid=None):
        """The windows the shell manages (of that process, if given), each read as a dict."""
        return [window for window in self.eval(WINDOWS_SCRIPT)
                if pid is None or window["pid"] == pid]

    def window(self, pid, title):
        """The process's window of that title, once shown, or None."""
        found = [window for window in self.windows(pid)
                 if window["title"] == title and window["shown"]]
        return found[0] if found else None

    def click(self, x, y):
        """A real click with the first button at (x, y) on the screen, once the
        shell has handled it: the pointer there with no button held. The
        pointer comes to rest first, as a hand's does: the shell finds what is
        under it from what it last drew, and a window just shown is not yet there."""
        self.eval(INPUT_SCRIPT + f"pointer.notify_absolute_motion(GLib.get_monotonic_time(), {x}, {y}); 1")
        self.wait_for(lambda: self.eval(f"const [x, y] = global.get_pointer(); x == {x} && y == {y}"),
                      f"the pointer at {x}, {y}")
        painted = self.eval(PAINTS_SCRIPT + "testPaints.count")
        self.wait_for(lambda: self.eval(PAINTS_SCRIPT + "global.stage.queue_redraw(); testPaints.count")
                      >= painted + 2, "the shell to draw the screen twice")
        self.eval(INPUT_SCRIPT + f"""
            const time = GLib.get_monotonic_time();
            pointer.notify_absolute_motion(time, {x}, {y});
            pointer.notify_button(time + 1000, Clutter.BUTTON_PRIMARY, Clutter.ButtonState.PRESSED);
            pointer.notify_button(time + 2000, Clutter.BUTTON_PRIMARY, Clutter.ButtonState.RELEASED);
            1""")
        buttons = "Clutter.ModifierType.BUTTON1_MASK"
        self.wait_for(lambda: self.eval(
            "const Clutter = imports.gi.Clutter; const [x, y, mods] = global.get_pointer(); "
            f"x == {x} && y == {y} && !(mods & {buttons})"), f"the click at {x}, {y} handled")

    def key(self, keyval):
        """A real press and release of the key of that keyval (Clutter.KEY_...)."""
        self.eval(INPUT_SCRIPT + f"""
            const time = GLib.get_monotonic_time();
            keyboard.notify_keyval(time, {keyval}, Clutter.KeyState.PRESSED);
            keyboard.notify_keyval(time + 1000, {keyval}, Clutter.KeyState.RELEASED);
            1""")

    def screenshot(self, path):
        """A picture of the whole screen, through the shell's own screenshot interface."""
        success, _ = self.session.call_sync(
            "org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
            "org.gnome.Shell.Screenshot", "Screenshot",
            GLib.Variant("(bbs)", (False, False, path)), GLib.VariantType("(bs)"),
            Gio.DBusCallFlags.NONE, 30000, None).unpack()
        if not success:
            raise AssertionError(f"gnome-shell took no picture for {path}")
