"""The program installed and started as a user starts it inside GNOME Shell's
Wayland session, with no platform named: where the shell puts its window
and box, what it lets the box do, where the keyboard goes, and which desktop
entry it takes the program for. The shell is read through its Eval and
driven with its virtual keyboard and mouse; the program's text is read from
the accessibility bus.

Usage: test_gnome.py CMAKE BUILD_DIR"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from gi.repository import GLib

import common
from bracketcases import wiring_cases
from common import find, find_all, screenshot_path
from gnome import WAYLAND_CLIENT, X11_CLIENT, GnomeDesktop
from title_ink import (TITLE, box_title_width, picture, program_window,
                       reference_title_width, x11_bar_area)
from user_font import USER_FONT_FAMILY, font_points, user_font

CMAKE = None
BUILD_DIR = None
desktop = None
prefix = None

LAYOUT = common.stored_layout()
WINDOW = LAYOUT.window
EDIT = next(control for control in LAYOUT.controls if control.kind == "edit")
BOX_CASE = next(case for case in wiring_cases() if case.message)
# Clutter's keyvals
KEY_RETURN = 0xFF0D
KEY_ESCAPE = 0xFF1B
KEY_A = 0x061


def setUpModule():
    """The build installed in a prefix of its own, which the session's
    XDG_DATA_DIRS and PATH lead to, as a package's files would be found."""
    global desktop, prefix
    prefix = tempfile.mkdtemp(prefix="bracketpairs-gnome-prefix-")
    unittest.addModuleCleanup(shutil.rmtree, prefix, ignore_errors=True)
    subprocess.run([CMAKE, "--install", BUILD_DIR, "--prefix", prefix], check=True,
                   stdout=subprocess.DEVNULL)
    session = GnomeDesktop(data_dirs=[os.path.join(prefix, "share")],
                           path=[os.path.join(prefix, "bin")])
    # the accessibility client looks on the X display first
    os.environ["XAUTHORITY"] = session.env["XAUTHORITY"]
    desktop = common.open_desktop(session)


def qt_application(pid):
    """The process's Qt application on the accessibility bus, or None: on
    GNOME, Qt's GTK theme registers a second application, GTK's, with nothing in it."""
    for app in common.read(lambda: list(common.pyatspi.Registry.getDesktop(0)), []):
        if (app is not None and common.read(app.get_process_id) == pid
                and find(app, "frame", "Стек") is not None):
            return app
    return None


def installed_desktop_entry():
    """The one desktop entry the build installs, by its file name, read
    with GLib's own parser of desktop entries."""
    folder = os.path.join(prefix, "share", "applications")
    [name] = [name for name in os.listdir(folder) if name.endswith(".desktop")]
    entry = GLib.KeyFile()
    entry.load_from_file(os.path.join(folder, name), GLib.KeyFileFlags.NONE)
    return name, entry


def centre(rect):
    x, y, width, height = rect
    return (x + width / 2, y + height / 2)


class ProgramOnGnome(unittest.TestCase):
    """The program started anew for each test from the session's PATH, by
    its desktop entry's command."""

    extra_env = {}
    arguments = []

    def setUp(self):
        _, entry = installed_desktop_entry()
        command = self.command = GLib.shell_parse_argv(
            entry.get_string("Desktop Entry", "Exec"))[1]
        self.log_path = os.path.join(desktop.home, f"{self.id()}.log")
        self.process = desktop.start(*command, *self.arguments, log_path=self.log_path,
                                     **self.extra_env)
        self.addCleanup(self.stop)
        try:
            self.main = desktop.wait_for(lambda: desktop.window(self.process.pid, "Стек"),
                                         "the window «Стек» shown")
        except AssertionError:
            with open(self.log_path, errors="replace") as log:
                raise AssertionError(f"the window did not show: {log.read()[-2000:]}")

    def stop(self):
        common.end_program(self.process)

    def shown(self, title):
        return desktop.window(self.process.pid, title)


class OnGnome(ProgramOnGnome):
    """Read as a screen reader reads it, too."""

    font_pixels = None  # the user's font: GNOME's own

    def setUp(self):
        super().setUp()
        self.app = desktop.wait_for(lambda: qt_application(self.process.pid),
                                    "the program's window on the accessibility bus")
        self.edit = desktop.wait_for(lambda: find(self.app, "text", "Исходная строка:"),
                                     "the edit")
        self.memo = desktop.wait_for(lambda: find(self.app, "text", "Пары скобок"), "the memo")
        self.ok = desktop.wait_for(lambda: find(self.app, "push button", "OK"), "OK")
        self.window = find(self.app, "frame", "Стек")
        # the place and size once the program is up, not as first mapped
        self.main = self.shown("Стек")

    def memo_text(self):
        return self.memo.queryText().getText(0, -1)

    def edit_text(self):
        return self.edit.queryText().getText(0, -1)

    def type_line(self, line):
        self.edit.queryEditableText().setTextContents(line)
        desktop.wait_for(lambda: self.edit_text() == line, f"«{line}» set")

    def wait_for_keyboard(self, node, what):
        """Until the program itself says the window has the keyboard: the shell
        gives it first, and a key sent between the two goes nowhere."""
        desktop.wait_for(lambda: common.read(
            lambda: node.getState().contains(common.pyatspi.STATE_ACTIVE)), f"{what} active")

    def box_alert(self):
        return find(self.app, "alert", "bracketpairs")

    def open_box(self, case=BOX_CASE):
        """Checks the case's line and waits for its box, shown by the shell."""
        self.type_line(case.text)
        self.ok.queryAction().doAction(0)  # Press
        box = desktop.wait_for(self.box_alert, "the box «bracketpairs»")
        desktop.wait_for(lambda: find(box, "label", case.message), f"«{case.message}» in the box")
        shown = desktop.wait_for(lambda: self.shown("bracketpairs"), "the box shown by the shell")
        self.wait_for_keyboard(box, "the box")
        return shown

    def wait_for_box_closed(self, how):
        desktop.wait_for(lambda: self.box_alert() is None and self.shown("bracketpairs") is None,
                         f"the box closed by {how}")

    def check_and_wait(self, case):
        """Checks the case's line and waits for its memo, closing its box
        with its OK; the memo must differ from the one before."""
        self.type_line(case.text)
        self.ok.queryAction().doAction(0)
        if case.message:
            box = desktop.wait_for(self.box_alert, "the box «bracketpairs»")
            desktop.wait_for(lambda: find(box, "label", case.message),
                             f"«{case.message}» in the box")
            [ok] = find_all(box, lambda node: node.getRoleName() == "push button")
            ok.queryAction().doAction(0)
            self.wait_for_box_closed("its OK")
        desktop.wait_for(lambda: self.memo_text() == case.memo, f"«{case.memo}» in the memo")
        self.assertIsNone(self.box_alert())

    def assert_window_takes_input(self, how):
        """A real click on the edit and a real key reach the window again."""
        desktop.wait_for(lambda: self.shown("Стек")["focus"], f"the window active after {how}")
        self.wait_for_keyboard(self.window, f"the window after {how}")
        self.type_line("")
        client_x, client_y, _, _ = self.shown("Стек")["client"]
        desktop.click(client_x + EDIT.left + EDIT.width // 2, client_y + EDIT.top + EDIT.height // 2)
        desktop.key(KEY_A)
        desktop.wait_for(lambda: self.edit_text() == "a", f"a key typed into the edit after {how}")

    def test_it_runs_through_xwayland(self):
        self.assertEqual(self.main["client_type"], X11_CLIENT)

    def test_the_window_has_its_stored_place_and_outer_size(self):
        # GNOME keeps the place a program asks for on X11
        self.assertEqual(self.main["frame"], [WINDOW.left, WINDOW.top, WINDOW.width, WINDOW.height])

    def test_the_task_switcher_takes_it_for_its_desktop_entry(self):
        name, _ = installed_desktop_entry()
        box = self.open_box()
        self.assertEqual([self.main["app"], box["app"]], [name, name])

    def test_checks_list_their_pairs_and_stop_with_their_message(self):
        common.check_wiring_cases(self)

    def test_the_box_is_attached_over_its_window_with_only_close(self):
        desktop.screenshot(screenshot_path("e2e-gnome-window.png"))
        box = self.open_box()
        desktop.screenshot(screenshot_path("e2e-gnome-box.png"))
        main = self.shown("Стек")
        where = f"the box {box['frame']}, the window {main['frame']}"
        with self.subTest("attached"):
            self.assertTrue(box["attached"], where)
        with self.subTest("centred"):
            for box_centre, window_centre in zip(centre(box["frame"]), centre(main["frame"])):
                self.assertLessEqual(abs(box_centre - window_centre), 1, where)
        with self.subTest("buttons"):
            self.assertEqual({name: box[name] for name in ("minimize", "maximize", "close")},
                             {"minimize": False, "maximize": False, "close": True})
        with self.subTest("keyboard"):
            self.assertEqual((box["focus"], main["focus"]), (True, False))

    def test_a_click_on_the_blocked_window_leaves_the_keyboard_with_the_box(self):
        self.open_box()
        x, y, width, height = self.shown("Стек")["client"]
        # the empty corner under the window's OK, away from the box
        desktop.click(x + 10, y + height - 10)
        desktop.screenshot(screenshot_path("e2e-gnome-clicked.png"))
        self.assertTrue(self.shown("bracketpairs")["focus"])
        self.assertFalse(self.shown("Стек")["focus"])
        desktop.key(KEY_RETURN)
        self.wait_for_box_closed("Enter after a click on the window")
        self.assertEqual(self.memo_text(), BOX_CASE.memo)
        self.assert_window_takes_input("the box closed")

    def test_no_way_of_closing_the_box_leaves_the_window_dead(self):
        for how in ("its title bar's close button", "Esc", "Enter"):
            with self.subTest(how):
                box = self.open_box()
                if how == "Esc":
                    desktop.key(KEY_ESCAPE)
                elif how == "Enter":
                    desktop.key(KEY_RETURN)
                else:
                    # the last button of the shell's title bar, as wide as the bar is high
                    frame_x, frame_y, frame_width, _ = box["frame"]
                    bar = box["client"][1] - frame_y
                    self.assertGreater(bar, 0, "the box has no title bar of the shell's")
                    desktop.click(frame_x + frame_width - bar // 2, frame_y + bar // 2)
                self.wait_for_box_closed(how)
                self.assert_window_takes_input(f"the box closed by {how}")


    def test_the_box_shows_its_whole_title(self):
        font = f"{self.font_pixels}px-font" if self.font_pixels else "default-font"
        shot = lambda what: screenshot_path(f"e2e-gnome-{font}-title-{what}.png")
        # the shell draws its titles in the user's font, bold, which it takes
        # from the settings daemon, absent here; so it is named outright
        family, size = ((USER_FONT_FAMILY, font_points(self.font_pixels)) if self.font_pixels else
                        desktop.eval(f"{INTERFACE}.get_string('font-name')").rsplit(" ", 1))
        desktop.eval(f"{WM_PREFERENCES}.set_boolean('titlebar-uses-system-font', false); "
                     f"{WM_PREFERENCES}.set_string('titlebar-font', '{family} Bold {size}'); 1")
        self.addCleanup(desktop.eval, f"{WM_PREFERENCES}.reset('titlebar-uses-system-font'); "
                                      f"{WM_PREFERENCES}.reset('titlebar-font'); 1")
        whole = reference_title_width(desktop, shot("reference"))
        before = picture(desktop, shot("box"))
        self.open_box()
        box = program_window(desktop, self.process)
        drawn = box_title_width(desktop, lambda: x11_bar_area(desktop, box), shot("box"), before,
                                whole)
        print(f"\n{font}: the box {self.shown(TITLE)['frame']} draws its title {drawn} px wide, "
              f"{whole} px whole", file=sys.stderr)
        self.assertLessEqual(abs(drawn - whole), 1,
                             f"the title drawn {drawn} px wide in the box, {whole} px whole")


class WithALargeFont(OnGnome):
    """A user's 20 px font, as large text gives: the program's through its
    GTK theme, and the shell's title bars'."""

    font_pixels = 20

    def setUp(self):
        self.extra_env = user_font(self.font_pixels, os.path.join(desktop.home, "large-font"))
        super().setUp()


SETTINGS = "new imports.gi.Gio.Settings({{schema_id: 'org.gnome.desktop.{}'}})"
INTERFACE = SETTINGS.format("interface")
WM_PREFERENCES = SETTINGS.format("wm.preferences")


class AsTheUserAsks(ProgramOnGnome):
    """A platform the user names is the one the program runs on."""

    def test_the_named_platform_is_honoured(self):
        self.assertEqual(self.main["client_type"], WAYLAND_CLIENT)


class WaylandByEnvironment(AsTheUserAsks):
    extra_env = {"QT_QPA_PLATFORM": "wayland"}


class NativelyAsTheUserAsks(OnGnome):
    """Run natively, as the user may ask: the shell attaches the box once
    told it is modal."""

    extra_env = {"QT_QPA_PLATFORM": "wayland"}

    def test_the_box_is_attached_over_its_window_with_the_keyboard(self):
        self.assertEqual(self.main["client_type"], WAYLAND_CLIENT)
        box = self.open_box()
        main = self.shown("Стек")
        where = f"the box {box['frame']}, the window {main['frame']}"
        self.assertTrue(box["attached"], where)
        for box_centre, window_centre in zip(centre(box["frame"]), centre(main["frame"])):
            self.assertLessEqual(abs(box_centre - window_centre), 1, where)
        self.assertEqual((box["focus"], main["focus"]), (True, False))
        desktop.key(KEY_RETURN)
        self.wait_for_box_closed("Enter")
        self.assert_window_takes_input("the box closed by Enter")


class WaylandByArgument(AsTheUserAsks):
    arguments = ["-platform", "wayland"]


def load_tests(loader, tests, pattern):
    suite = loader.loadTestsFromTestCase(OnGnome)
    suite.addTest(WithALargeFont("test_the_box_shows_its_whole_title"))
    for case in (WaylandByEnvironment, WaylandByArgument):
        suite.addTests(loader.loadTestsFromTestCase(case))
    suite.addTest(NativelyAsTheUserAsks("test_the_box_is_attached_over_its_window_with_the_keyboard"))
    return suite


if __name__ == "__main__":
    CMAKE = sys.argv.pop(1)
    BUILD_DIR = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
