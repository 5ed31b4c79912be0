"""The built program natively on Wayland under a headless compositor, driven
and read through the accessibility bus as a screen reader would (a headless
compositor has no keyboard or mouse to drive it with); what the program asks
of the compositor is read from its own protocol log (WAYLAND_DEBUG=client).

Usage: test_wayland.py PROGRAM weston|mutter"""

import os
import re
import subprocess
import sys
import unittest

from gi.repository import Gio, GLib
from PIL import Image, ImageChops, ImageDraw, ImageFont

import common
from bracketcases import wiring_cases
from common import find, find_all, screenshot_path
from user_font import USER_FONT_FAMILY, user_font
from wayland import WaylandDesktop

PROGRAM = None
COMPOSITOR = None
# mutter takes the box for modal, told through its gtk_shell1, and the box draws
# its own title bar there, in place of Qt's with Minimise and Maximise
OWN_TITLE_BAR_BUTTONS = []
OWN_TITLE_BAR_LABELS = []
desktop = None

# a plain background and no panel (whose clock would change between two
# pictures), so that a window is what differs from the background
WESTON_INI = """[shell]
background-color=0xff204a87
panel-position=none
"""
BACKGROUND = (0x20, 0x4A, 0x87)
WINDOW = common.stored_layout().window
# a check that lists pairs, and one that stops with a box
PAIRS_CASE = next(case for case in wiring_cases() if case.pairs and not case.message)
BOX_CASE = next(case for case in wiring_cases() if case.message)


def setUpModule():
    global desktop
    desktop = common.open_desktop(WaylandDesktop(COMPOSITOR, config={"weston.ini": WESTON_INI}))


class ProtocolLog:
    """The requests the program sent its compositor, in order."""

    def __init__(self, path):
        with open(path, errors="replace") as log:
            self.lines = [line for line in log if " -> " in line]

    def requests(self, pattern):
        return [match for line in self.lines if (match := re.search(pattern, line))]

    def titles(self, title):
        """The toplevels that were given the title."""
        return [m.group(1) for m in self.requests(
            r"xdg_toplevel@(\d+)\.set_title\(\"" + re.escape(title) + r"\"\)")]

    def surface_of(self, toplevel):
        found = self.requests(rf"xdg_surface@(\d+)\.get_toplevel\(new id xdg_toplevel@{toplevel}\)")
        return found[-1].group(1)


class ProgramOnWayland(unittest.TestCase):
    """The program started anew for each test, with its protocol log."""

    def setUp(self):
        self.process = None
        self.start_program()

    def start_program(self, name="", **extra_env):
        """Starts the program anew (ending the one before), logging its
        protocol under the test's id and name, and waits for its window."""
        self.tearDown()
        self.log_path = os.path.join(desktop.home, f"{self.id()}{name}.wayland.log")
        self.process = desktop.start(PROGRAM, log_path=self.log_path, WAYLAND_DEBUG="client",
                                     **extra_env)
        try:
            self.app = desktop.wait_for(lambda: common.application(self.process.pid),
                                        "the program on the accessibility bus")
        except AssertionError:
            with open(self.log_path, errors="replace") as log:
                said = [line for line in log if " -> " not in line and "@" not in line]
            raise AssertionError(f"the program did not show up: {''.join(said[-20:])}")
        self.main = desktop.wait_for(lambda: self.find("frame", "Стек"), "the window «Стек»")
        self.edit = desktop.wait_for(lambda: self.find("text", "Исходная строка:"), "the edit")
        self.memo = desktop.wait_for(lambda: self.find("text", "Пары скобок"), "the memo")
        self.ok = desktop.wait_for(lambda: self.find("push button", "OK"), "OK")

    def tearDown(self):
        if self.process is not None:
            common.end_program(self.process)

    def find(self, role, name, within=None):
        return find(within or self.app, role, name)

    def box(self):
        return self.find("alert", "bracketpairs")

    def memo_text(self):
        return self.memo.queryText().getText(0, -1)

    def check(self, line):
        self.type_line(line)
        self.press_ok()

    def type_line(self, line):
        self.edit.queryEditableText().setTextContents(line)
        desktop.wait_for(lambda: self.edit.queryText().getText(0, -1) == line, f"«{line}» set")

    def press_ok(self):
        self.ok.queryAction().doAction(0)  # Press

    def wait_for_box(self, message):
        box = desktop.wait_for(self.box, "the box «bracketpairs»")
        desktop.wait_for(lambda: self.find("label", message, box), f"«{message}» in the box")
        return box

    def close_box(self, box):
        buttons = find_all(box, lambda node: node.getRoleName() == "push button")
        self.assertEqual([button.name for button in buttons], ["OK"] + OWN_TITLE_BAR_BUTTONS)
        buttons[0].queryAction().doAction(0)
        desktop.wait_for(lambda: self.box() is None, "the box to close")


class OnWayland(ProgramOnWayland):
    def test_checks_list_their_pairs_and_stop_with_their_message(self):
        common.check_wiring_cases(self)

    def check_and_wait(self, case):
        """Checks the case's line and waits for its memo, closing its box;
        the memo must differ from the one before, so that its arrival is seen."""
        self.check(case.text)
        if case.message:
            self.close_box(self.wait_for_box(case.message))
        desktop.wait_for(lambda: self.memo_text() == case.memo, f"«{case.memo}» in the memo")
        # the box would be open by now: the check runs to its end or to the box
        self.assertIsNone(self.box())

    def test_the_box_shows_its_message_with_one_ok_and_gives_the_focus_back(self):
        self.check(BOX_CASE.text)
        box = self.wait_for_box(BOX_CASE.message)
        self.assertEqual(self.memo_text(), BOX_CASE.memo)
        showing = common.pyatspi.STATE_SHOWING
        labels = [node.name for node in find_all(box, lambda node: node.getRoleName() == "label"
                                                 and node.getState().contains(showing))]
        self.assertEqual(labels, [BOX_CASE.message] + OWN_TITLE_BAR_LABELS)  # and no icon
        active = common.pyatspi.STATE_ACTIVE
        if COMPOSITOR == "mutter":
            # weston's headless output has no seat, and activates no window
            desktop.wait_for(lambda: box.getState().contains(active), "the box active")
            # the window's state may follow the box's a little later
            desktop.wait_for(lambda: not self.main.getState().contains(active),
                             "the window inactive behind the box")
        self.close_box(box)
        if COMPOSITOR == "mutter":
            desktop.wait_for(lambda: self.main.getState().contains(active),
                             "the window active again")
            desktop.wait_for(
                lambda: self.edit.getState().contains(common.pyatspi.STATE_FOCUSED),
                "the focus back on the edit")

    def test_the_box_is_a_child_of_the_main_window(self):
        self.check(BOX_CASE.text)
        self.close_box(self.wait_for_box(BOX_CASE.message))
        log = ProtocolLog(self.log_path)
        [main] = log.titles("Стек")
        [box] = log.titles("bracketpairs")
        parents = [m.group(1) for m in log.requests(
            rf"xdg_toplevel@{box}\.set_parent\((?:xdg_toplevel@(\d+)|nil)\)")]
        self.assertEqual(parents, [main])

    def test_the_window_has_its_stored_outer_size_from_the_start(self):
        self.check_and_wait(PAIRS_CASE)
        log = ProtocolLog(self.log_path)
        [main] = log.titles("Стек")
        sizes = {m.group(1) for m in log.requests(
            rf"xdg_surface@{log.surface_of(main)}\.set_window_geometry\((.*)\)")}
        self.assertEqual(sizes, {f"0, 0, {WINDOW.width}, {WINDOW.height}"})


# evdev key codes
KEY_ENTER, KEY_H, KEY_LEFTMETA = 28, 35, 125


class RemoteKeyboard:
    """mutter's remote-desktop keyboard: keys that mutter takes as a user's,
    its own shortcuts included. The session lasts while this bus connection does."""

    def __init__(self):
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION)
        self.session = self.call("/org/gnome/Mutter/RemoteDesktop",
                                 "org.gnome.Mutter.RemoteDesktop", "CreateSession").unpack()[0]
        self.call(self.session, "org.gnome.Mutter.RemoteDesktop.Session", "Start")

    def call(self, path, interface, method, arguments=None):
        return self.bus.call_sync("org.gnome.Mutter.RemoteDesktop", path, interface, method,
                                  arguments, None, 0, 5000, None)

    def press(self, *keys):
        """Presses the keys in turn, then lets them go the other way round."""
        for key, down in [(key, True) for key in keys] + [(key, False) for key in keys[::-1]]:
            self.call(self.session, "org.gnome.Mutter.RemoteDesktop.Session",
                      "NotifyKeyboardKeycode", GLib.Variant("(ub)", (key, down)))

    def close(self):
        self.call(self.session, "org.gnome.Mutter.RemoteDesktop.Session", "Stop")


class MinimisedOnMutter(ProgramOnWayland):
    """Qt's own title bar offers Minimise on the box, which asks the
    compositor to minimise it; mutter's Super+H minimises it just the same.
    mutter then activates the window the box blocks."""

    # Not so yet: the box stays minimised behind its window, active and taking
    # no input. The program asks to activate the box as the window becomes
    # active (with a token from the last key it was given, where it has one),
    # and bare mutter does not bring the box back.
    @unittest.expectedFailure
    def test_after_minimise_the_window_brings_the_box_back(self):
        active = common.pyatspi.STATE_ACTIVE
        self.check(BOX_CASE.text)
        box = self.wait_for_box(BOX_CASE.message)
        desktop.wait_for(lambda: box.getState().contains(active), "the box active")
        keyboard = RemoteKeyboard()
        self.addCleanup(keyboard.close)
        keyboard.press(KEY_LEFTMETA, KEY_H)
        desktop.wait_for(lambda: self.main.getState().contains(active)
                         and not box.getState().contains(active),
                         "the window active once the box is minimised")
        desktop.wait_for(lambda: box.getState().contains(active), "the box back and active")
        keyboard.press(KEY_ENTER)
        desktop.wait_for(lambda: self.box() is None, "Enter to close the box")


# How the program is started in each picture: the application's font it is
# given (the user's GTK font, through Qt's GTK platform theme), in pixels at
# 96 DPI, or Qt's own; and the platform, Wayland under any of its names
TITLE_CASES = [
    ("qt-font", None, "wayland"),
    ("20px-font", 20, "wayland"),
    # the bar starts the title far left of where it draws its end: the
    # room beside the icon decides
    ("24px-font", 24, "wayland"),
    ("wayland-egl", None, "wayland-egl"),
]


class InWestonsPictures(ProgramOnWayland):
    def setUp(self):
        self.process = None

    def test_the_box_shows_its_whole_title_in_qt_s_title_bar(self):
        for name, font_pixels, platform in TITLE_CASES:
            with self.subTest(name):
                self.start_program(name, QT_QPA_PLATFORM=platform,
                                   **user_font(font_pixels, os.path.join(desktop.home, name)))
                # the program's font: the user's where one is set, else fontconfig's sans-serif
                self.check_whole_title(name, USER_FONT_FAMILY if font_pixels else "sans-serif")

    def check_whole_title(self, name, family):
        self.type_line(BOX_CASE.text)
        pictures = {}

        def take(picture):
            path = screenshot_path(f"e2e-{COMPOSITOR}-{name}-{picture}.png")
            desktop.screenshot(path)
            pictures[picture] = Image.open(path).convert("RGB")
            return pictures[picture]

        def window_drawn():
            # the window alone differs from the background: its outer size, as drawn
            drawn = ImageChops.difference(take("window"), Image.new(
                "RGB", pictures["window"].size, BACKGROUND)).getbbox()
            return drawn and (drawn[2] - drawn[0], drawn[3] - drawn[1])
        # the shell may paint its background after the window shows
        try:
            desktop.wait_for(lambda: window_drawn() == (WINDOW.width, WINDOW.height),
                             "the window alone on the background", seconds=10)
        except AssertionError:
            self.assertEqual(window_drawn(), (WINDOW.width, WINDOW.height))
            raise
        font = ImageFont.truetype(face_file(family), QT_TITLE_PIXELS)

        def held_still():
            earlier = pictures["box"]
            return ImageChops.difference(earlier, take("box")).getbbox() is None

        def bar_drawn():
            """Opens the box, pictures it once the screen holds still, and
            closes it: the runs of ink of its title bar once that shows the
            icon, the title and the buttons; None where it was pictured before
            they were all drawn."""
            self.press_ok()
            box = self.wait_for_box(BOX_CASE.message)
            take("box")
            desktop.wait_for(held_still, "the box's picture to hold still")
            self.close_box(box)
            take("closed")
            bar = title_bar(pictures["box"], pictures["closed"])
            runs = ink_runs(bar, font.getlength(" ")) if bar is not None else []
            return (bar, runs) if len(runs) >= 3 else None

        # icon, title and buttons, parted by blanks a space wide; the title has no space
        bar, (icon, title, *buttons) = desktop.wait_for(
            bar_drawn, "the box's title bar drawn with its icon, its title and buttons",
            seconds=60)
        box_width = ImageChops.difference(pictures["box"], pictures["closed"]).getbbox()
        box_width = box_width[2] - box_width[0]
        # the whole title, in the ink the bar draws it in: a cut one is narrower
        contrast = max(bar.getpixel((x, y)) for x in range(*title) for y in range(bar.height))
        drawn = title[1] - title[0]
        whole = title_ink_width("bracketpairs", font, contrast)
        self.assertLessEqual(abs(drawn - whole), 1,
                             f"the title drawn {drawn} px wide over {title} of {box_width} px, "
                             f"the whole title {whole} px")


# Qt's own title bar draws the title at 14 px in the application's font
QT_TITLE_PIXELS = 14
# a pixel further than this from its background is ink
INK = 16


def title_bar(shown, closed):
    """The ink of the title bar of the box shown in one picture and gone in
    the other, or None where the pictures do not differ. The box is what went
    when it closed; its ink is how far each pixel of it is from its
    background, where the desktop does not show through, less its outline;
    its title bar is the first rows that hold ink."""
    area = ImageChops.difference(shown, closed).getbbox()
    if area is None:
        return None
    box = shown.crop(area).convert("L")
    through = ImageChops.difference(shown.crop(area), closed.crop(area))
    of_the_box = through.convert("L").point(lambda value: 255 if value else 0)
    ink = without_edges(ImageChops.multiply(ImageChops.difference(
        box, Image.new("L", box.size, most_common_colour(box))), of_the_box))
    if ink.getbbox() is None:
        return None
    top, bottom = ink_rows(ink)
    return ink.crop((0, top, ink.width, bottom))


def face_file(family):
    """The file of the face fontconfig gives for the family."""
    return subprocess.run(["fc-match", "-f", "%{file}", family], capture_output=True,
                          text=True, check=True).stdout


def most_common_colour(image):
    return max(image.getcolors(image.width * image.height), key=lambda counted: counted[0])[1]


def inked(ink, x, y):
    return ink.getpixel((x, y)) > INK


def without_edges(ink):
    """The ink less what runs in from the left or right edge in each row:
    the outline, as at round corners."""
    inner = ink.copy()
    for y in range(ink.height):
        for columns in (range(ink.width), reversed(range(ink.width))):
            for x in columns:
                if not inked(ink, x, y):
                    break
                inner.putpixel((x, y), 0)
    return inner


def ink_rows(ink):
    """The first band of rows that hold ink: (top, bottom), bottom not included."""
    rows = [y for y in range(ink.height) if any(inked(ink, x, y) for x in range(ink.width))]
    bottom = rows[0] + 1
    while bottom in rows:
        bottom += 1
    return rows[0], bottom


def ink_runs(ink, gap):
    """The runs of columns that hold ink, [left, right) each, parted by
    blanks at least gap wide."""
    runs = []
    for x in range(ink.width):
        if any(inked(ink, x, y) for y in range(ink.height)):
            if runs and x - runs[-1][1] < gap:
                runs[-1][1] = x + 1
            else:
                runs.append([x, x + 1])
    return runs


def title_ink_width(title, font, contrast):
    """The width of the title's ink drawn in that font and contrast."""
    left, top, right, bottom = font.getbbox(title)
    text = Image.new("L", (right + 2, bottom + 2), 0)
    ImageDraw.Draw(text).text((1, 1), title, font=font, fill=contrast)
    [(start, end)] = ink_runs(text, font.getlength(" "))
    return end - start


def load_tests(loader, tests, pattern):
    suite = loader.loadTestsFromTestCase(OnWayland)
    # only weston's screenshooter takes pictures here
    if COMPOSITOR == "weston":
        suite.addTests(loader.loadTestsFromTestCase(InWestonsPictures))
    # weston's headless output has no seat: nothing minimises the box there
    if COMPOSITOR == "mutter":
        suite.addTests(loader.loadTestsFromTestCase(MinimisedOnMutter))
    return suite


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    COMPOSITOR = sys.argv.pop(1)
    if COMPOSITOR == "mutter":
        OWN_TITLE_BAR_BUTTONS, OWN_TITLE_BAR_LABELS = ["Закрыть"], ["bracketpairs"]
    unittest.main(verbosity=2)
