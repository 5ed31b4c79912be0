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

from PIL import Image, ImageChops, ImageFont

from wayland import WaylandDesktop

PROGRAM = None
COMPOSITOR = None
desktop = None
pyatspi = None

# a plain background and no panel (whose clock would change between two
# pictures), so that a window is what differs from the background
WESTON_INI = """[shell]
background-color=0xff204a87
panel-position=none
"""
BACKGROUND = (0x20, 0x4A, 0x87)
# Qt's own title bar: its height, and the stretch between its icon and its
# buttons that it clips the title to
QT_TITLE_BAR_HEIGHT = 30
QT_TITLE_LEFT, QT_TITLE_RIGHT = 3 + 5 + 22 + 5, 8 + 3 * 18 + 2 * 5 + 5


def setUpModule():
    global desktop, pyatspi
    desktop = WaylandDesktop(COMPOSITOR, config={"weston.ini": WESTON_INI})
    # the accessibility client finds its bus through the session bus of the desktop
    os.environ.update({k: v for k, v in desktop.env.items()
                       if k.startswith("DBUS_") or k == "XDG_RUNTIME_DIR"})
    import pyatspi as atspi
    pyatspi = atspi


def tearDownModule():
    desktop.close()


def screenshot_path(name):
    folder = os.environ.get("SCREENSHOT_DIR") or desktop.home
    return os.path.join(folder, name)


def title_ink_width(title):
    """The title's inked width in Qt's title bar font: the default sans-serif
    face at 14 px (a renderer's hinting may differ by a pixel or two)."""
    face = subprocess.run(["fc-match", "-f", "%{file}", "sans-serif"], capture_output=True,
                          text=True, check=True).stdout
    left, _, right, _ = ImageFont.truetype(face, 14).getbbox(title)
    return right - left


def find_all(node, predicate):
    found = [node] if predicate(node) else []
    for child in node:
        if child is not None:
            found += find_all(child, predicate)
    return found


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
        self.log_path = os.path.join(desktop.home, f"{self.id()}.wayland.log")
        self.process = desktop.start(PROGRAM, log_path=self.log_path, WAYLAND_DEBUG="client")
        try:
            self.app = desktop.wait_for(self.accessible_app, "the program on the accessibility bus")
        except AssertionError:
            with open(self.log_path, errors="replace") as log:
                said = [line for line in log if " -> " not in line and "@" not in line]
            raise AssertionError(f"the program did not show up: {''.join(said[-20:])}")
        self.main = desktop.wait_for(lambda: self.find("filler", "Стек"), "the window «Стек»")
        self.edit = desktop.wait_for(lambda: self.find("text", "Исходная строка:"), "the edit")
        self.memo = self.find("text", "Пары скобок")
        self.ok = self.find("push button", "OK")

    def tearDown(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def accessible_app(self):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def find(self, role, name, within=None):
        found = find_all(within or self.app,
                         lambda node: node.getRoleName() == role and node.name == name)
        return found[0] if found else None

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
        self.assertEqual([button.name for button in buttons], ["OK"])
        buttons[0].queryAction().doAction(0)
        desktop.wait_for(lambda: self.box() is None, "the box to close")


class OnWayland(ProgramOnWayland):
    def test_checks_list_their_pairs_and_stop_with_their_message(self):
        # each memo differs from the one before, so that its arrival is seen
        cases = [
            ("a(b)c((d)", "2 - 4\n7 - 9", None),
            ("())", "1 - 2", "Стек пуст!"),
            ("", "", None),
            ("(((((((((()", "10 - 11", None),
            ("(" * 11, "", "Стек полон!"),
            ("😀(x)[]", "2 - 4", None),
        ]
        for line, memo, message in cases:
            with self.subTest(line=line):
                self.check(line)
                if message is not None:
                    self.close_box(self.wait_for_box(message))
                desktop.wait_for(lambda: self.memo_text() == memo, f"«{memo}» in the memo")
                # the box would be open by now: the check runs to its end or to the box
                self.assertIsNone(self.box())

    def test_the_box_shows_its_message_with_one_ok_and_gives_the_focus_back(self):
        self.check(")")
        box = self.wait_for_box("Стек пуст!")
        self.assertEqual(self.memo_text(), "")
        labels = [node.name for node in find_all(box, lambda node: node.getRoleName() == "label"
                                                 and node.getState().contains(pyatspi.STATE_SHOWING))]
        self.assertEqual(labels, ["Стек пуст!"])  # and no icon
        if COMPOSITOR == "mutter":
            # weston's headless output has no seat, and activates no window
            desktop.wait_for(lambda: box.getState().contains(pyatspi.STATE_ACTIVE),
                             "the box active")
            self.assertFalse(self.main.getState().contains(pyatspi.STATE_ACTIVE))
        self.close_box(box)
        if COMPOSITOR == "mutter":
            desktop.wait_for(lambda: self.main.getState().contains(pyatspi.STATE_ACTIVE),
                             "the window active again")
            desktop.wait_for(lambda: self.edit.getState().contains(pyatspi.STATE_FOCUSED),
                             "the focus back on the edit")

    def test_the_box_is_a_child_of_the_main_window(self):
        self.check(")")
        self.close_box(self.wait_for_box("Стек пуст!"))
        log = ProtocolLog(self.log_path)
        [main] = log.titles("Стек")
        [box] = log.titles("bracketpairs")
        parents = [m.group(1) for m in log.requests(
            rf"xdg_toplevel@{box}\.set_parent\((?:xdg_toplevel@(\d+)|nil)\)")]
        self.assertEqual(parents, [main])

    def test_the_window_has_its_stored_outer_size_from_the_start(self):
        self.check("a(b)")
        desktop.wait_for(lambda: self.memo_text() == "2 - 4", "the pair in the memo")
        log = ProtocolLog(self.log_path)
        [main] = log.titles("Стек")
        sizes = {m.group(1) for m in log.requests(
            rf"xdg_surface@{log.surface_of(main)}\.set_window_geometry\((.*)\)")}
        self.assertEqual(sizes, {"0, 0, 637, 387"})


class InWestonsPictures(ProgramOnWayland):
    def test_the_box_shows_its_whole_title_in_qt_s_title_bar(self):
        self.type_line(")")
        before_path = screenshot_path(f"e2e-{COMPOSITOR}-window.png")
        desktop.screenshot(before_path)
        self.press_ok()
        box = self.wait_for_box("Стек пуст!")
        after_path = screenshot_path(f"e2e-{COMPOSITOR}-box.png")
        desktop.screenshot(after_path)
        self.close_box(box)
        before = Image.open(before_path).convert("RGB")
        after = Image.open(after_path).convert("RGB")
        # the window alone differs from the background: its outer size, as drawn
        window = ImageChops.difference(before, Image.new("RGB", before.size, BACKGROUND)).getbbox()
        self.assertEqual((window[2] - window[0], window[3] - window[1]), (637, 387))
        # the box is what changed when it opened
        left, top, right, _ = ImageChops.difference(before, after).getbbox()
        bar = after.crop((left, top, right, top + QT_TITLE_BAR_HEIGHT)).convert("L")
        width = right - left
        background = max(bar.getcolors(), key=lambda count_colour: count_colour[0])[1]
        inked = [x for x in range(width)
                 if any(abs(bar.getpixel((x, y)) - background) > 16
                        for y in range(3, QT_TITLE_BAR_HEIGHT - 3))]
        title = [x for x in inked if QT_TITLE_LEFT <= x < width - QT_TITLE_RIGHT]
        self.assertTrue(title, "no title drawn")
        # a cut title runs up to an edge Qt clips it at, and lacks what is cut
        self.assertGreater(title[0], QT_TITLE_LEFT, title)
        self.assertLess(title[-1], width - QT_TITLE_RIGHT - 1, title)
        self.assertGreaterEqual(title[-1] + 1 - title[0], title_ink_width("bracketpairs") - 3,
                                f"the title drawn over {title[0]}..{title[-1]} of {width} px")


def load_tests(loader, tests, pattern):
    suite = loader.loadTestsFromTestCase(OnWayland)
    # only weston's screenshooter takes pictures here
    if COMPOSITOR == "weston":
        suite.addTests(loader.loadTestsFromTestCase(InWestonsPictures))
    return suite


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    COMPOSITOR = sys.argv.pop(1)
    unittest.main(verbosity=2)
