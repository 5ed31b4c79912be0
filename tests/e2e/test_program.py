"""The built program in a real window, driven as a user would (keys and mouse
through xdotool) and read as a screen reader would (the accessibility bus).

Usage: test_program.py PROGRAM"""

import os
import re
import sys
import time
import unittest

import common
from bracketcases import wiring_cases
from common import screenshot_path
from desktop import Desktop
from openbox_title import bar_squares, label, title_fits

# _MOTIF_WM_HINTS bits
MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE = 0x08, 0x10
MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 0x20, 0x40

LAYOUT = common.stored_layout()
WINDOW = LAYOUT.window
CONTROLS = {control.name: control for control in LAYOUT.controls}

# What openbox offers on the box's title bar: its buttons, by their letter in
# its layout, and the wheel over the title; the action it takes, as
# _NET_WM_ALLOWED_ACTIONS names it (None: one it does not allow the box,
# which then does nothing); what that leaves of the box, read from
# _NET_WM_STATE; and how the user then goes back to the window: openbox
# iconifies a box with its window, which a taskbar then activates
TITLE_BAR_CASES = [
    ("Iconify", "I", "_NET_WM_ACTION_MINIMIZE", "_NET_WM_STATE_HIDDEN", "activate"),
    ("Maximize", "M", None, None, "click"),
    ("wheel up over the title", "L", "_NET_WM_ACTION_SHADE", "_NET_WM_STATE_SHADED", "click"),
    ("Close", "C", "_NET_WM_ACTION_CLOSE", "closed", None),
]

PROGRAM = None
desktop = None


def setUpModule():
    global desktop
    desktop = common.open_desktop(Desktop())


def centre(control):
    """The control's centre in the window's client area."""
    return control.left + control.width // 2, control.top + control.height // 2


class Program(common.ProgramWindow):
    def setUp(self):
        self.start_program(desktop, PROGRAM)

    def click(self, control):
        x, y, _, _ = desktop.client_geometry(self.window)
        dx, dy = centre(control)
        desktop.xdotool("mousemove", "--sync", str(x + dx), str(y + dy), "click", "1")

    def click_ok(self):
        self.click(CONTROLS["ButtonOK"])

    def type_line(self, text):
        """Types the line into the edit. xdotool types a character its keyboard
        lacks (😀) on a key it maps for the while; on a busy machine the program
        may read that key after it is mapped back, and see another: then the
        line is typed again."""
        edit = self.accessible("text", "Исходная строка:")
        for _ in range(3):
            edit.queryComponent().grabFocus()
            desktop.xdotool("key", "--clearmodifiers", "ctrl+a", "BackSpace")
            desktop.xdotool("type", "--delay", "20", text)
            try:
                return desktop.wait_for(lambda: edit.queryText().getText(0, -1) == text,
                                        f"«{text}» typed", seconds=10)
            except AssertionError as error:
                missed = error
        raise missed

    def test_window_opens_at_its_place_with_its_outer_size(self):
        stored = (WINDOW.left, WINDOW.top, WINDOW.width, WINDOW.height)
        frame = desktop.wait_for(lambda: (g := desktop.frame_geometry(self.window)) == stored
                                 and g, "the stored place and size", seconds=5)
        self.assertEqual(frame, stored)
        # set once the first frame is drawn
        icon = desktop.wait_for(lambda: "Icon (" in (icon := desktop.run(
            "xprop", "-id", self.window, "-notype", "_NET_WM_ICON")) and icon, "the window's icon")
        self.assertIn("Icon (32 x 32)", icon)
        desktop.screenshot(screenshot_path("e2e-window.png"))

    def test_a_screen_reader_meets_a_window_holding_the_controls(self):
        """Orca presents a frame as a window: the application holds the one
        frame «Стек», and it the controls, in the layout's order."""
        app = desktop.wait_for(lambda: common.application(self.process.pid),
                               "the program on the accessibility bus")
        tree = lambda node: [(child.getRoleName(), child.name) for child in node]
        desktop.wait_for(lambda: tree(app), "the window on the accessibility bus")
        self.assertEqual(tree(app), [("frame", "Стек")])
        self.assertEqual(tree(app[0]), [("text", "Исходная строка:"), ("label", "Исходная строка:"),
                                        ("push button", "OK"), ("text", "Пары скобок")])

    def test_checks_list_their_pairs_and_stop_with_their_message(self):
        common.check_wiring_cases(self)

    def check_and_wait(self, case):
        """Types the case's line, presses OK and waits for its memo; where it
        stops with a box, the box is centred from the start over a window
        that takes no input, and the memo keeps its lines when it closes.
        The memo must differ from the one before, so that its arrival is seen."""
        self.type_line(case.text)
        self.click_ok()
        if case.message:
            box = self.wait_for_box(case.message)
            self.assertEqual(self.memo_text(), case.memo)
            self.assert_centred_from_the_start(box)
            # the main window is blocked: a click on its edit and typing change nothing
            self.click(CONTROLS["Editread"])
            desktop.xdotool("type", "zz")
            self.close_box(box)
        desktop.wait_for(lambda: self.memo_text() == case.memo, f"«{case.memo}» in the memo")
        # read once the box is gone, by when keys that reached the edit would show
        self.assertEqual(self.accessible("text", "Исходная строка:").queryText().getText(0, -1),
                         case.text)
        # the box would be open by now: the check runs to its end or to the box
        self.assertIsNone(desktop.window_named("bracketpairs"))

    def test_the_box_offers_only_close_and_shows_its_whole_title(self):
        case = next(case for case in wiring_cases() if case.message)
        self.type_line(case.text)
        self.click_ok()
        box = self.wait_for_box(case.message)
        hints = desktop.run("xprop", "-id", box, "_MOTIF_WM_HINTS", "_NET_WM_ALLOWED_ACTIONS")
        flags, functions, decorations = [int(value, 16) for value in re.search(
            r"_MOTIF_WM_HINTS\([^)]*\) = (0x\w+), (0x\w+), (0x\w+)", hints).groups()]
        # asked of the manager: neither minimise nor maximise, as function or button
        self.assertTrue(flags & 1 and flags & 2, hints)
        self.assertFalse(functions & (MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE), hints)
        self.assertFalse(decorations & (MWM_DECOR_MINIMIZE | MWM_DECOR_MAXIMIZE), hints)
        allowed = re.search(r"_NET_WM_ALLOWED_ACTIONS\(ATOM\) = (.*)", hints).group(1)
        self.assertNotIn("_NET_WM_ACTION_MAXIMIZE", allowed)
        self.assertIn("_NET_WM_ACTION_CLOSE", allowed)
        # Openbox keeps Minimise on every dialog (it reads no Motif hint for
        # buttons), and Debian 12's draws a Maximise that does nothing beside
        # it: the title must fit in the label it leaves beside what it draws.
        desktop.screenshot(screenshot_path("e2e-message-box.png"))
        fits, needed, room = title_fits(desktop, box, "bracketpairs")
        self.assertTrue(fits, f"the title needs {needed} px, openbox leaves it {room} px")
        self.close_box(box)

    def wait_for_box(self, message):
        """The box «bracketpairs» showing the message, once it is mapped."""
        box = desktop.wait_for(lambda: desktop.window_named("bracketpairs"),
                               "the message box «bracketpairs»")
        self.accessible("label", message)
        return box

    def close_box(self, box):
        desktop.xdotool("windowactivate", "--sync", box, "key", "Return")
        desktop.wait_for(lambda: desktop.window_named("bracketpairs") is None, "the box to close")

    def assert_centred_from_the_start(self, box):
        """The box's frame is centred on the screen (not on the window, which
        is not) as soon as it is mapped, and does not move after."""
        first = desktop.frame_geometry(box)
        time.sleep(0.3)  # long enough for a late move to show
        self.assertEqual(desktop.frame_geometry(box), first)
        x, y, width, height = first
        self.assertLessEqual(abs(x + width / 2 - desktop.size[0] / 2), 1, first)
        self.assertLessEqual(abs(y + height / 2 - desktop.size[1] / 2), 1, first)

    def test_closing_the_window_ends_the_program_with_exit_code_0(self):
        # Alt+F4 is the window manager's own key for closing the active window
        desktop.xdotool("windowactivate", "--sync", self.window, "key", "--clearmodifiers",
                        "alt+F4")
        desktop.wait_for(lambda: desktop.window_named("Стек") is None, "the window to close")
        # a sanitized build checks for leaks on its way out, which takes a while
        self.assertEqual(self.process.wait(60), 0)

    def test_after_each_title_bar_action_the_window_brings_the_box_back(self):
        case = next(case for case in wiring_cases() if case.message)
        offered = {letter for _, letter, *_ in TITLE_BAR_CASES}
        for name, letter, action, leaves, back in TITLE_BAR_CASES:
            with self.subTest(name):
                self.type_line(case.text)
                self.click_ok()
                box = self.wait_for_box(case.message)
                place = desktop.frame_geometry(box)
                allowed = desktop.run("xprop", "-id", box, "_NET_WM_ALLOWED_ACTIONS")
                if action:
                    self.assertIn(action, allowed)
                # every button openbox draws on the box is in the table
                squares = bar_squares(desktop, box)
                self.assertLessEqual(set(squares) - {"N"}, offered, squares)
                left, top, width, height = squares.get(letter) or label(desktop, box)
                desktop.xdotool("mousemove", "--sync", str(left + width // 2),
                                str(top + height // 2), "click", "4" if letter == "L" else "1")
                if leaves == "closed":
                    desktop.wait_for(lambda: desktop.window_named("bracketpairs") is None,
                                     f"the box to close after {name}")
                    desktop.wait_for(lambda: active_window() == int(self.window),
                                     "the window active again")
                    continue
                if leaves:
                    desktop.wait_for(lambda: leaves in window_state(box),
                                     f"{leaves} on the box after {name}")
                if back == "activate":
                    # as a taskbar asks; the manager may give the box the focus
                    desktop.xdotool("windowactivate", self.window)
                else:
                    self.click(CONTROLS["Editread"])
                # openbox slides an iconified frame back into place
                shown = lambda: (desktop.window_named("bracketpairs") == box
                                 and desktop.frame_geometry(box) == place
                                 and active_window() == int(box)
                                 and not {"_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_SHADED"}
                                 & set(window_state(box)))
                try:
                    desktop.wait_for(shown, f"the box shown, active and in its place after {name}")
                except AssertionError:
                    failed = (f"after {name}: the box {window_state(box)} at "
                              f"{desktop.frame_geometry(box)}, was {place}; active "
                              f"{active_window()}, the box {int(box)}")
                    desktop.screenshot(screenshot_path(f"e2e-box-not-back-after-{letter}.png"))
                    self.close_box(box)  # so that the next case gets a box of its own
                    raise AssertionError(failed)
                desktop.screenshot(screenshot_path(f"e2e-box-back-after-{letter}.png"))
                desktop.xdotool("key", "Return")
                desktop.wait_for(lambda: desktop.window_named("bracketpairs") is None,
                                 f"Enter to close the box after {name}")


class OtherScreens(unittest.TestCase):
    """Screens of their own: each test starts its own virtual display."""

    def new_screen(self, width, height):
        screen = Desktop(width, height)
        self.addCleanup(screen.close)
        return screen

    def start_on(self, screen):
        log_path = common.new_log()
        process = screen.start(PROGRAM, log_path=log_path)
        window = common.program_window(screen, process, log_path)
        return process, window

    def test_on_a_small_screen_the_window_moves_just_enough_to_lie_inside(self):
        # the stored place leaves the window partly off this screen: it moves
        # left and up, size kept; a panel along the bottom takes its height
        # off the area the window may use
        width, height = 1024, 600
        self.assertGreater(WINDOW.left + WINDOW.width, width)
        self.assertGreater(WINDOW.top + WINDOW.height, height)
        for panel in (0, 48):
            expected = (width - WINDOW.width, height - panel - WINDOW.height,
                        WINDOW.width, WINDOW.height)
            with self.subTest(panel=panel):
                screen = self.new_screen(width, height)
                if panel:
                    reserve_panel(screen, "bottom", panel)
                _, window = self.start_on(screen)
                try:
                    screen.wait_for(lambda: screen.frame_geometry(window) == expected,
                                    "the window inside the screen's free area", seconds=5)
                except AssertionError:
                    self.assertEqual(screen.frame_geometry(window), expected)  # where it is
                    raise
                finally:
                    screen.screenshot(screenshot_path(
                        f"e2e-small-screen{'-panel' if panel else ''}.png"))

    def test_with_a_panel_the_box_is_centred_in_the_area_it_leaves(self):
        screen = self.new_screen(1280, 1024)
        area = reserve_panel(screen, "top", 100)
        _, window = self.start_on(screen)
        x, y, _, _ = screen.wait_for(lambda: screen.client_geometry(window), "the window")
        screen.xdotool("windowactivate", "--sync", window)
        for control in ("Editread", "ButtonOK"):
            dx, dy = centre(CONTROLS[control])
            screen.xdotool("mousemove", "--sync", str(x + dx), str(y + dy), "click", "1")
            if control == "Editread":
                screen.xdotool("type", next(case for case in wiring_cases() if case.message).text)
        box = screen.wait_for(lambda: screen.window_named("bracketpairs"), "the box")
        left, top, width, height = screen.frame_geometry(box)
        screen.screenshot(screenshot_path("e2e-box-beside-a-panel.png"))
        self.assertLessEqual(abs(left + width / 2 - (area[0] + area[2] / 2)), 1)
        self.assertLessEqual(abs(top + height / 2 - (area[1] + area[3] / 2)), 1)


def reserve_panel(screen, edge, height):
    """A panel across the top or bottom of the screen that reserves its height
    as a strut, as desktop panels do; returns the work area the manager then
    leaves (x, y, width, height)."""
    screen_width, screen_height = screen.size
    top = 0 if edge == "top" else screen_height - height
    screen.start("xmessage", "-geometry", f"{screen_width}x{height}+0+{top}", "panel")
    panel = screen.wait_for(lambda: screen.window_named("xmessage"), "the panel")
    # left, right, top, bottom, then the start and end of each along its edge
    strut = [0] * 12
    if edge == "top":
        strut[2], strut[9] = height, screen_width - 1
    else:
        strut[3], strut[11] = height, screen_width - 1
    screen.run("xprop", "-id", panel, "-f", "_NET_WM_STRUT_PARTIAL", "32c", "-set",
               "_NET_WM_STRUT_PARTIAL", ",".join(map(str, strut)), check=True)
    area = (0, height if edge == "top" else 0, screen_width, screen_height - height)
    return screen.wait_for(lambda: work_area(screen) == area and area,
                           f"the work area beside the panel along the {edge}")


def active_window():
    """The window the manager has made active, as a number, or None."""
    found = desktop.run("xdotool", "getactivewindow").strip()
    return int(found) if found else None


def window_state(window):
    """The window's _NET_WM_STATE atoms."""
    found = re.search(r"_NET_WM_STATE\(ATOM\) = (.*)",
                      desktop.run("xprop", "-id", window, "_NET_WM_STATE"))
    return found.group(1).split(", ") if found else []


def work_area(screen):
    """The manager's work area (x, y, width, height) of the first desktop."""
    found = re.search(r"= (\d+), (\d+), (\d+), (\d+)",
                      screen.run("xprop", "-root", "_NET_WORKAREA"))
    return tuple(map(int, found.groups())) if found else None


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
