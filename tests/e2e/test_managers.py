"""The built program under another X11 window manager than openbox, on a
screen of the size and resolution given: the window's place and outer size,
a check that lists pairs and one that stops with the box, and the box: its
place, what its title bar offers, no window left dead by any of it, and the
keyboard staying with it. At twice 96 DPI the desktop scales the program
by Xft.dpi (as GNOME's and Xfce's settings do) or the user by
QT_SCALE_FACTOR, and everything is measured in the screen's pixels.

Usage: test_managers.py PROGRAM MANAGER WIDTHxHEIGHT [DPI [xft|qt]]"""

import os
import re
import sys
import unittest

from Xlib import X, display as xdisplay, protocol

import common
from bracketcases import wiring_cases
from common import screenshot_path
from desktop import Desktop

LAYOUT = common.stored_layout()
WINDOW = LAYOUT.window
CONTROLS = {control.name: control for control in LAYOUT.controls}
PAIRS_CASE = next(case for case in wiring_cases() if not case.message)
BOX_CASE = next(case for case in wiring_cases() if case.message)

# each control as a screen reader finds it: its role and name
ACCESSIBLE = {"Editread": ("text", "Исходная строка:"), "LabelMain": ("label", "Исходная строка:"),
              "ButtonOK": ("push button", "OK"), "MemoOut": ("text", "Пары скобок")}

# what a title bar's buttons ask of the manager, by the action it lists for each
TITLE_BAR_ACTIONS = ("_NET_WM_ACTION_CLOSE", "_NET_WM_ACTION_MINIMIZE",
                     "_NET_WM_ACTION_MAXIMIZE")

PROGRAM = None
SCREEN = None  # the desktop's arguments: manager, width, height, dpi
SCALED_BY = None  # what scales the program to the DPI: "xft", "qt" or nothing
SCALE = 1  # the program's device pixels to its own
desktop = None
x = None  # the desktop's display, for what xdotool cannot ask of a manager


def setUpModule():
    global desktop, x
    manager, width, height, dpi = SCREEN
    resources = f"Xft.dpi: {dpi}\n" if SCALED_BY == "xft" else ""
    desktop = common.open_desktop(Desktop(width, height, manager=manager, dpi=dpi,
                                          resources=resources))
    x = xdisplay.Display(desktop.display)
    unittest.addModuleCleanup(x.close)


def name(suffix):
    """A screenshot's name, for this manager and screen."""
    dpi = f"-{desktop.dpi}dpi" if desktop.dpi else ""
    dpi += f"-{SCALED_BY}" if SCALED_BY else ""
    return f"e2e-{desktop.manager}-{desktop.size[0]}x{desktop.size[1]}{dpi}-{suffix}.png"


def on_work_area(frame, area):
    """The frame moved just enough to lie inside the work area, as the program
    places its window: right and bottom edges first, then left and top."""
    left, top, width, height = frame
    area_left, area_top, area_width, area_height = area
    left = max(min(left, area_left + area_width - width), area_left)
    top = max(min(top, area_top + area_height - height), area_top)
    return left, top, width, height


def work_area():
    found = re.search(r"= (\d+), (\d+), (\d+), (\d+)",
                      desktop.run("xprop", "-root", "_NET_WORKAREA"))
    return tuple(map(int, found.groups())) if found else (0, 0) + desktop.size


def manager_supports(atom):
    return atom in desktop.run("xprop", "-root", "_NET_SUPPORTED")


def window_property(window, name):
    return desktop.run("xprop", "-id", window, name)


def allowed_actions(window):
    found = re.search(r"= (.*)", window_property(window, "_NET_WM_ALLOWED_ACTIONS"))
    return set(found.group(1).split(", ")) if found else set()


def active_window():
    """The window the manager has made active, as a decimal id like xdotool's."""
    found = re.search(r"window id # (0x[0-9a-f]+)",
                      desktop.run("xprop", "-root", "_NET_ACTIVE_WINDOW"))
    return str(int(found.group(1), 16)) if found else None


def user_time(window):
    """The time of the user's last action in the window, as the program told
    the manager (on the window's user-time window where the manager asks for one)."""
    found = re.search(r"window id # (0x[0-9a-f]+)",
                      window_property(window, "_NET_WM_USER_TIME_WINDOW"))
    found = re.search(r"= (\d+)", window_property(found.group(1) if found else window,
                                                  "_NET_WM_USER_TIME"))
    return int(found.group(1)) if found else None


def iconic(window):
    return "window state: Iconic" in window_property(window, "WM_STATE")


def ask_manager(window, message_type, *data):
    """An EWMH request about the window, sent to the root window as a pager or
    a title bar's button sends it (source indication 2: the user asked)."""
    root = x.screen().root
    event = protocol.event.ClientMessage(
        window=x.create_resource_object("window", int(window)),
        client_type=x.intern_atom(message_type), data=(32, (list(data) + [0] * 5)[:5]))
    root.send_event(event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
    x.flush()


def title_bar_action(window, action):
    """What the title bar's button for that action asks of the manager."""
    if action == "_NET_WM_ACTION_CLOSE":
        ask_manager(window, "_NET_CLOSE_WINDOW", X.CurrentTime, 2)
    elif action == "_NET_WM_ACTION_MINIMIZE":
        ask_manager(window, "WM_CHANGE_STATE", 3)  # IconicState, ICCCM 4.1.4
    elif action == "_NET_WM_ACTION_MAXIMIZE":
        ask_manager(window, "_NET_WM_STATE", 1, x.intern_atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                    x.intern_atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 2)


class FrameWatch:
    """Every place and size that each top-level window (the managers' frames
    among them) has shown, from its mapping on; watched from before the
    program starts."""

    def __init__(self):
        self.display = xdisplay.Display(desktop.display)
        self.display.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.display.sync()
        self.last_shape = {}
        self.shown = {}

    def close(self):
        self.display.close()

    def read(self):
        self.display.sync()  # every event the server sent before now
        while self.display.pending_events():
            event = self.display.next_event()
            if event.type in (X.CreateNotify, X.ConfigureNotify):
                shape = (event.x, event.y, event.width + 2 * event.border_width,
                         event.height + 2 * event.border_width)
                self.last_shape[event.window.id] = shape
                if event.window.id in self.shown:
                    self.shown[event.window.id].append(shape)
            elif event.type == X.MapNotify and event.window.id in self.last_shape:
                self.shown.setdefault(event.window.id, []).append(
                    self.last_shape[event.window.id])

    def frame_of(self, client):
        """The manager's frame around the client: its top-level window."""
        window = self.display.create_resource_object("window", int(client))
        root = self.display.screen().root
        while (parent := window.query_tree().parent) != root:
            window = parent
        return window.id

    def frame_shapes(self, client):
        """The shapes that the frame around the client has shown."""
        self.read()
        return self.shapes_of(self.frame_of(client))

    def shapes_of(self, frame):
        """The shapes that the frame has shown, also once it is gone."""
        self.read()
        return list(self.shown.get(frame, []))


def centre(control):
    """The control's centre in the window's client area, in the screen's pixels."""
    return (round((control.left + control.width // 2) * SCALE),
            round((control.top + control.height // 2) * SCALE))


def scaled(rect):
    return tuple(round(value * SCALE) for value in rect)


def within_a_pixel(shown, expected):
    """Where the program's pixels are whole device pixels each, a frame of an
    odd number of device pixels leaves the outer size and the place a pixel off."""
    slack = 0 if SCALE == 1 else 1
    return all(abs(a - b) <= slack for a, b in zip(shown, expected))


class UnderManager(common.ProgramWindow):
    def setUp(self):
        self.frames = FrameWatch()
        self.addCleanup(self.frames.close)
        self.start_program(desktop, PROGRAM,
                           **({"QT_SCALE_FACTOR": str(SCALE)} if SCALED_BY == "qt" else {}))

    def click(self, control, outside=None):
        """A click on the control; outside the box's frame if given, which
        may cover the control's centre on a small screen or at a large scale."""
        left, top, _, _ = desktop.client_geometry(self.window)
        stored = CONTROLS[control]
        dx, dy = centre(stored)
        if outside:
            box_left, box_top, box_width, box_height = desktop.frame_geometry(outside)
            covered = lambda x: (box_left <= left + x < box_left + box_width
                                 and box_top <= top + dy < box_top + box_height)
            dx = next(x for x in (dx, round((stored.left + 10) * SCALE),
                                  round((stored.left + stored.width - 10) * SCALE))
                      if not covered(x))
        desktop.xdotool("mousemove", "--sync", str(left + dx), str(top + dy), "click", "1")

    def type_line(self, text):
        edit = self.accessible("text", "Исходная строка:")
        edit.queryComponent().grabFocus()
        desktop.xdotool("key", "--clearmodifiers", "ctrl+a", "BackSpace")
        desktop.xdotool("type", "--delay", "20", text)
        desktop.wait_for(lambda: edit.queryText().getText(0, -1) == text, f"«{text}» typed")

    def check(self, case):
        """Types the case's line and presses OK; the box where it stops with one."""
        self.type_line(case.text)
        self.click("ButtonOK")
        if not case.message:
            desktop.wait_for(lambda: self.memo_text() == case.memo, f"«{case.memo}» in the memo")
            return None
        box = desktop.wait_for(lambda: desktop.window_named("bracketpairs"),
                               "the message box «bracketpairs»")
        self.accessible("label", case.message)
        return box

    def assert_window_takes_input(self):
        """The main window is alive: a check typed into it lists its pairs."""
        if self.memo_text() == PAIRS_CASE.memo:
            self.check(common.case_with_another_memo(PAIRS_CASE.memo))
        self.check(PAIRS_CASE)

    def wait_until_box_has_keyboard(self, box, after):
        """The box is the active window and has the input focus."""
        has_keyboard = lambda: (active_window() == box and
                                desktop.run("xdotool", "getwindowfocus").strip() == box)
        try:
            desktop.wait_for(has_keyboard, f"the box to have the keyboard after {after}")
        except AssertionError as error:
            raise AssertionError(f"{error}; the active window is {active_window()}, the box"
                                 f" {box}, the main window {self.window}") from None

    def close_box_with_enter(self, box):
        """Enter, sent to whatever has the keyboard, closes the box."""
        desktop.xdotool("key", "--clearmodifiers", "Return")
        desktop.wait_for(lambda: desktop.window_named("bracketpairs") is None,
                         "Enter to close the box")
        self.assertEqual(self.memo_text(), BOX_CASE.memo)


class Window(UnderManager):
    def test_the_window_opens_at_its_place_on_the_work_area_with_its_outer_size(self):
        expected = on_work_area(scaled((WINDOW.left, WINDOW.top, WINDOW.width, WINDOW.height)),
                                work_area())
        try:
            desktop.wait_for(lambda: within_a_pixel(desktop.frame_geometry(self.window), expected),
                             "the stored outer size at the stored place on the work area")
        except AssertionError:
            self.assertEqual(desktop.frame_geometry(self.window), expected)  # where it is
            raise
        finally:
            desktop.screenshot(screenshot_path(name("window")))
        # a manager that drew no title bar (KWin without its decoration) would
        # leave the outer size nothing to keep
        self.assertGreater(desktop.frame_geometry(self.window)[3],
                           desktop.client_geometry(self.window)[3])
        if manager_supports("_NET_REQUEST_FRAME_EXTENTS"):
            # the manager told the frame before the window was shown: its
            # frame (whose window may reach past what _NET_FRAME_EXTENTS
            # counts, for shadows) showed one size and place from the start
            shapes = self.frames.frame_shapes(self.window)
            self.assertEqual(len(set(shapes)), 1, shapes)

    def test_every_control_has_its_stored_place_inside_the_client(self):
        """Read from the accessibility bus, in Qt's pixels, and measured in the screen's."""
        left, top, width, height = desktop.wait_for(
            lambda: within_a_pixel(desktop.frame_geometry(self.window)[2:],
                                   scaled((WINDOW.width, WINDOW.height)))
            and desktop.client_geometry(self.window), "the window at its outer size")
        for control in LAYOUT.controls:
            with self.subTest(control.name):
                extents = self.accessible(*ACCESSIBLE[control.name]).queryComponent() \
                    .getExtents(0)
                x, y, w, h = scaled((extents.x, extents.y, extents.width, extents.height))
                self.assertTrue(left <= x and x + w <= left + width
                                and top <= y and y + h <= top + height,
                                f"{control.name} at {(x, y, w, h)}, the client {(left, top, width, height)}")
                if control.kind != "label":  # a label grows to its text
                    self.assertEqual((x - left, y - top, w, h),
                                     scaled((control.left, control.top, control.width,
                                             control.height)))

    def test_a_check_lists_its_pairs_and_another_stops_with_its_box(self):
        for case in (PAIRS_CASE, BOX_CASE):
            with self.subTest(case.name):
                box = self.check(case)
                self.assertEqual(self.memo_text(), case.memo)
                if box:
                    desktop.xdotool("windowactivate", "--sync", box)
                    self.close_box_with_enter(box)
                self.assertEqual(self.edit_text(), case.text)


def assert_centred_on_work_area(test, box):
    """The box's frame, read at once, is centred on the work area: a box
    placed with another window's frame, or moved after it is mapped, shows."""
    left, top, width, height = first = desktop.frame_geometry(box)
    area_left, area_top, area_width, area_height = work_area()
    # the frame's place is whole pixels of the program's, its size may be odd
    slack = 1 if SCALE == 1 else SCALE / 2 + 0.5
    test.assertLessEqual(abs(left + width / 2 - (area_left + area_width / 2)), slack, first)
    test.assertLessEqual(abs(top + height / 2 - (area_top + area_height / 2)), slack, first)


class FramelessWindow(UnderManager):
    def test_the_box_is_centred_with_its_own_frame_beside_a_window_that_has_none(self):
        if not manager_supports("_NET_REQUEST_FRAME_EXTENTS"):
            self.skipTest("the manager estimates no frame: the box is centred with its "
                          "window's, all the program can know before the box is shown")
        # the window full screen, with no frame: the box's frame is not its
        # window's, and only the manager's estimate of the box's own tells it
        ask_manager(self.window, "_NET_WM_STATE", 1, x.intern_atom("_NET_WM_STATE_FULLSCREEN"),
                    0, 2)
        desktop.wait_for(lambda: desktop.frame_geometry(self.window) ==
                         desktop.client_geometry(self.window) == (0, 0) + desktop.size,
                         "the window full screen, with no frame")
        box = self.check(BOX_CASE)
        try:
            assert_centred_on_work_area(self, box)
        finally:
            desktop.screenshot(screenshot_path(name("box-by-full-screen-window")))
        self.assertGreater(desktop.frame_geometry(box)[3], desktop.client_geometry(box)[3])
        desktop.xdotool("windowactivate", "--sync", box)
        self.close_box_with_enter(box)


class Box(UnderManager):
    def setUp(self):
        super().setUp()
        self.box = self.check(BOX_CASE)

    def test_the_box_is_centred_on_the_work_area_from_the_start_and_blocks_its_window(self):
        try:
            assert_centred_on_work_area(self, self.box)
        finally:
            desktop.screenshot(screenshot_path(name("box")))
        # the main window takes no input while the box is open
        self.click("Editread", outside=self.box)
        desktop.xdotool("type", "zz")
        desktop.xdotool("windowactivate", "--sync", self.box)
        self.close_box_with_enter(self.box)
        self.assertEqual(self.edit_text(), BOX_CASE.text)

    def test_the_box_offers_close_and_neither_maximise_nor_a_dead_window(self):
        actions = allowed_actions(self.box)
        self.assertIn("_NET_WM_ACTION_CLOSE", actions)
        self.assertNotIn("_NET_WM_ACTION_MAXIMIZE", actions)
        self.assertNotIn("_NET_WM_ACTION_RESIZE", actions)
        desktop.screenshot(screenshot_path(name("box-buttons")))
        offered = [action for action in TITLE_BAR_ACTIONS if action in actions]
        for number, action in enumerate(offered):
            with self.subTest(action):
                box = self.box if number == 0 else self.check(BOX_CASE)
                self.after_title_bar_action(box, action)
                self.assert_window_takes_input()

    def after_title_bar_action(self, box, action):
        """The title bar's action on the box, and the way back to a window
        that takes input."""
        title_bar_action(box, action)
        if action == "_NET_WM_ACTION_CLOSE":
            desktop.wait_for(lambda: desktop.window_named("bracketpairs") is None,
                             "the box to close from its title bar")
            return
        if action == "_NET_WM_ACTION_MINIMIZE":
            desktop.wait_for(lambda: iconic(box), "the box to be minimised")
            desktop.screenshot(screenshot_path(name("box-minimised")))
            # the user goes back to the window: the box comes back with the keyboard
            desktop.xdotool("windowactivate", self.window)
            self.wait_until_box_has_keyboard(box, "the blocked window was activated")
            desktop.screenshot(screenshot_path(name("box-back")))
        self.close_box_with_enter(box)

    def test_the_box_keeps_the_place_the_user_gave_it_through_minimise(self):
        # moved as a user drags it (a pager's request, for the same), then
        # minimised from its title bar, and brought back by its window
        if "_NET_WM_ACTION_MINIMIZE" not in allowed_actions(self.box):
            self.skipTest("the manager offers no Minimise on the box")
        left, top, width, height = desktop.frame_geometry(self.box)
        area_left, area_top, _, _ = work_area()
        place = (area_left + 20, area_top + 20, width, height)
        north_west, given_x_y, from_user = 1, 0x300, 2 << 12
        ask_manager(self.box, "_NET_MOVERESIZE_WINDOW", north_west | given_x_y | from_user,
                    place[0], place[1], 0, 0)
        desktop.wait_for(lambda: desktop.frame_geometry(self.box) == place,
                         f"the box moved to {place}")
        frame = self.frames.frame_of(self.box)
        ask_manager(self.box, "WM_CHANGE_STATE", 3)  # IconicState, ICCCM 4.1.4
        desktop.wait_for(lambda: iconic(self.box), "the box to be minimised")
        desktop.xdotool("windowactivate", self.window)
        self.wait_until_box_has_keyboard(self.box, "the blocked window was activated")
        try:
            desktop.wait_for(lambda: desktop.frame_geometry(self.box) == place,
                             "the box back in its place")
        finally:
            desktop.screenshot(screenshot_path(name("box-back-in-its-place")))
        # the box closes only once the program has had its return shown: any
        # move of it from then is in the frame's record by now
        back = len(self.frames.shapes_of(frame))
        self.close_box_with_enter(self.box)
        # its place, that is: openbox at twice 96 DPI takes the title bar off
        # the frame as the box goes, where it stays
        since = self.frames.shapes_of(frame)[back - 1:]
        self.assertEqual({shape[:2] for shape in since}, {place[:2]}, since)

    def test_a_click_on_the_blocked_window_leaves_the_keyboard_with_the_box(self):
        desktop.xdotool("windowactivate", "--sync", self.box)
        before = user_time(self.window)
        self.click("Editread", outside=self.box)
        try:
            # the box had the keyboard before: it counts only once the click
            # has reached the program, behind the manager, which sees it first
            desktop.wait_for(lambda: user_time(self.window) != before,
                             "the program to have had the click on its window")
            self.wait_until_box_has_keyboard(self.box, "a click on the blocked window")
        finally:
            desktop.screenshot(screenshot_path(name("box-after-click")))
        self.close_box_with_enter(self.box)
        self.assertEqual(self.edit_text(), BOX_CASE.text)


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    manager, screen = sys.argv.pop(1), sys.argv.pop(1)
    dpi = int(sys.argv.pop(1)) if len(sys.argv) > 1 and sys.argv[1].isdigit() else None
    if len(sys.argv) > 1 and sys.argv[1] in ("xft", "qt"):
        SCALED_BY = sys.argv.pop(1)
        SCALE = dpi / 96
    SCREEN = (manager, *map(int, screen.split("x")), dpi)
    unittest.main(verbosity=2)
