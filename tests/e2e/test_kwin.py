"""The built program under KDE's KWin on Wayland, natively or through KWin's
Xwayland, with its desktop entry and icons where a desktop finds them:
driven through the accessibility bus, and read as KWin sees its windows.

With a font's pixels at the end, the KDE user's font is that large, in KWin
and the program alike, and only the box's title is checked. With a scale,
the screen has that many of its own pixels to KWin's logical one, and X
clients scale themselves, as Plasma's display settings set them.

Usage: test_kwin.py PROGRAM wayland|xcb PACKAGING_BUILD [FONT_PIXELS] [--scale SCALE]"""

import configparser
import os
import shutil
import sys
import tempfile
import unittest

import Xlib.X
import Xlib.display
from PIL import Image, ImageChops, ImageStat

import common
from bracketcases import wiring_cases
from common import find, find_all, screenshot_path
from kwin import KEY_ENTER, KEY_ESC, FakeInput, KWinDesktop, installed_data
from sharpness import sharpness
from title_ink import box_title_width, picture, program_window, reference_title_width

PROGRAM = None
PLATFORM = None
PACKAGING_BUILD = None
FONT_PIXELS = None
SCALE = 1
desktop = None
entry = None
data_dir = None

LAYOUT = common.stored_layout()
WINDOW = LAYOUT.window
LABEL = next(control for control in LAYOUT.controls if control.kind == "label")
# the label's text with a little of the window around it, in the program's pixels
LABEL_AREA = (LABEL.left - 8, LABEL.top - 4, LABEL.width + 32, LABEL.height + 5)
# how much softer than the native rendering a text may be: the same rendering
# differs in neither, one stretched from half the pixels by 0.1 and 60 and more
MID_GREY_SLACK = 0.03
EDGE_STEP_SLACK = 12
BOX_CASE = next(case for case in wiring_cases() if case.message)
# what a script reports of each window
WINDOW_FIELDS = """w => ({caption: w.caption, pid: w.pid, frame: w.frameGeometry,
    client: w.bufferGeometry, minimizable: w.minimizable, maximizable: w.maximizable,
    minimized: w.minimized, active: w.active, modal: w.modal,
    desktopFileName: w.desktopFileName, resourceClass: String(w.resourceClass),
    windowId: w.windowId,
    transientFor: w.transientFor ? w.transientFor.internalId.toString() : null,
    id: w.internalId.toString()})"""


def setUpModule():
    global desktop, entry, data_dir
    data_dir = tempfile.mkdtemp(prefix="bracketpairs-kwin-data-")
    unittest.addModuleCleanup(shutil.rmtree, data_dir, ignore_errors=True)
    entry_name = installed_data(PACKAGING_BUILD, data_dir)
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(os.path.join(data_dir, "applications", entry_name), encoding="utf-8")
    entry.name = entry_name.removesuffix(".desktop")
    desktop = common.open_desktop(KWinDesktop(data_dir, font_pixels=FONT_PIXELS, scale=SCALE))


class ProgramOnKWin(unittest.TestCase):
    def setUp(self):
        self.log_path = os.path.join(desktop.home, f"{self.id()}.log")
        self.process = desktop.start(PROGRAM, log_path=self.log_path, QT_QPA_PLATFORM=PLATFORM)
        self.app = desktop.wait_for(lambda: common.application(self.process.pid),
                                    "the program on the accessibility bus")
        self.edit = desktop.wait_for(lambda: find(self.app, "text", "Исходная строка:"), "the edit")
        self.memo = desktop.wait_for(lambda: find(self.app, "text", "Пары скобок"), "the memo")
        self.ok = desktop.wait_for(lambda: find(self.app, "push button", "OK"), "OK")
        self.window = desktop.wait_for(lambda: self.kwin_window("Стек"), "KWin's window «Стек»")
        self.input = FakeInput(desktop)
        self.addCleanup(self.input.close)

    def tearDown(self):
        common.end_program(self.process)

    # KWin's view
    def kwin_windows(self):
        return [window for window in desktop.run_script(
            f"report(workspace.clientList().map({WINDOW_FIELDS}));")
            if window["pid"] == self.process.pid]

    def kwin_window(self, caption):
        found = [window for window in self.kwin_windows() if window["caption"] == caption]
        return found[0] if found else None

    def kwin_wait(self, caption, what, condition):
        seen = []

        def met():
            seen[:] = [self.kwin_window(caption)]
            return seen[0] if seen[0] and condition(seen[0]) else None
        try:
            return desktop.wait_for(met, f"KWin's «{caption}» {what}")
        except AssertionError as error:
            raise AssertionError(f"{error}; KWin has {self.kwin_windows()}") from None

    def client_rect(self):
        """The client area of the window in KWin's logical pixels: KWin's
        buffer natively; through Xwayland, X's own, inside KWin's frame."""
        if PLATFORM == "wayland":
            return rect(self.window["client"])
        return logical(desktop.client_geometry(desktop.window_named("Стек")))

    def click_main_window(self):
        """A click inside the window, off the box, at its bottom left."""
        frame = rect(self.window["frame"])
        self.input.click(frame[0] + 10, frame[1] + frame[3] - 10)

    def activate_main_window(self):
        """As the task switcher does."""
        desktop.run_script(f"""workspace.clientList().forEach(w => {{
            if (w.internalId.toString() == '{self.window["id"]}') workspace.activeClient = w; }});
            report(true);""")

    def minimise(self, window):
        desktop.run_script(f"""workspace.clientList().forEach(w => {{
            if (w.internalId.toString() == '{window["id"]}') w.minimized = true; }});
            report(true);""")

    # the program, through the accessibility bus
    def memo_text(self):
        return self.memo.queryText().getText(0, -1)

    def check(self, line):
        self.edit.queryEditableText().setTextContents(line)
        desktop.wait_for(lambda: self.edit.queryText().getText(0, -1) == line, f"«{line}» set")
        self.ok.queryAction().doAction(0)

    def box(self):
        return find(self.app, "alert", "bracketpairs")

    def open_box(self):
        self.check(BOX_CASE.text)
        box = desktop.wait_for(self.box, "the box «bracketpairs»")
        desktop.wait_for(lambda: find(box, "label", BOX_CASE.message), "the box's message")
        return box, self.kwin_wait("bracketpairs", "shown", lambda window: True)

    def close_box(self, box):
        [ok] = find_all(box, lambda node: node.getRoleName() == "push button")
        ok.queryAction().doAction(0)
        desktop.wait_for(lambda: self.box() is None, "the box to close")


class OnKWin(ProgramOnKWin):
    def test_checks_list_their_pairs_and_stop_with_their_message(self):
        common.check_wiring_cases(self)

    def check_and_wait(self, case):
        self.check(case.text)
        if case.message:
            box = desktop.wait_for(self.box, "the box «bracketpairs»")
            desktop.wait_for(lambda: find(box, "label", case.message), f"«{case.message}»")
            self.close_box(box)
        desktop.wait_for(lambda: self.memo_text() == case.memo, f"«{case.memo}» in the memo")
        self.assertIsNone(self.box())

    def test_the_window_is_matched_to_its_desktop_entry(self):
        # natively the app_id, through Xwayland the window's property
        self.assertEqual(self.window["desktopFileName"], entry.name)
        if PLATFORM == "xcb":
            # WM_CLASS, which the entry names for the desktops that match by it
            self.assertEqual(self.window["resourceClass"],
                             entry["Desktop Entry"]["StartupWMClass"])

    def test_the_title_bar_shows_the_program_s_icon(self):
        frame, client = rect(self.window["frame"]), self.client_rect()
        bar = (frame[0], frame[1], frame[2], client[1] - frame[1])
        self.assertGreater(bar[3], 0, f"no title bar: frame {frame}, client {client}")
        path = screenshot_path(name("title-bar"))
        picture = desktop.screenshot_area(bar)
        picture.save(path)
        # the icon is the first thing in the bar that is not the bar
        # off the frame's outline and round corners at the edge
        left = picture.crop(physical((2, 2, bar[3] * 2, bar[3] - 2)))
        background = left.getpixel((0, left.height - 1))
        box = ImageChops.difference(left, Image.new("RGB", left.size, background)).point(
            lambda value: 255 if value > 24 else 0).getbbox()
        self.assertIsNotNone(box, f"no icon in the title bar: {path}")
        drawn = left.crop(box)
        ours = Image.open(os.path.join(data_dir, "icons", "hicolor", "256x256", "apps",
                                       f"{entry['Desktop Entry']['Icon']}.png")).convert("RGBA")
        ours = ours.crop(ours.getbbox()).resize(drawn.size, Image.LANCZOS)
        expected = Image.new("RGB", drawn.size, background)
        expected.paste(ours, mask=ours)
        difference = ImageStat.Stat(ImageChops.difference(drawn, expected)).mean
        self.assertLess(max(difference), 40,
                        f"the icon at {box} of {path} is not the program's: {difference}")

    def test_the_window_has_its_stored_outer_size(self):
        frame, client = rect(self.window["frame"]), self.client_rect()
        print(f"\n{name('window')}: window frame {physical(frame)}, client {physical(client)} "
              "in the screen's pixels", file=sys.stderr)
        desktop.screenshot(screenshot_path(name("window")))
        if PLATFORM == "wayland":
            # KWin adds its title bar outside the size the program keeps, and
            # does not tell it
            self.assertEqual(client[2:], (WINDOW.width, WINDOW.height))
            self.assertEqual(frame[2], WINDOW.width)
            self.assertEqual(frame[1] + frame[3], client[1] + client[3])
        else:
            self.assertEqual(frame[2:], (WINDOW.width, WINDOW.height))


def x_focus():
    """The X window that has the keyboard through Xwayland."""
    return int(desktop.xdotool("getwindowfocus").split()[0])


class XFocusWatch:
    """Tells whether the X focus has come to the window since it was made."""

    def __init__(self, window_id):
        # python-xlib reads the server's cookie from the environment
        os.environ["XAUTHORITY"] = desktop.env["XAUTHORITY"]
        self.x = Xlib.display.Display(desktop.env["DISPLAY"])
        self.x.create_resource_object("window", window_id).change_attributes(
            event_mask=Xlib.X.FocusChangeMask)
        self.x.sync()
        self.seen = False

    def came(self):
        while not self.seen and self.x.pending_events():
            event = self.x.next_event()
            self.seen = event.type == Xlib.X.FocusIn and event.mode == Xlib.X.NotifyNormal
        return self.seen

    def close(self):
        self.x.close()


class TheBox(ProgramOnKWin):
    def test_the_box_is_centred_with_no_maximise_over_its_window(self):
        box, window = self.open_box()
        print(f"\n{PLATFORM}: box frame {rect(window['frame'])}, minimizable "
              f"{window['minimizable']}, maximizable {window['maximizable']}", file=sys.stderr)
        self.assertFalse(window["maximizable"])
        self.assertEqual(window["transientFor"], self.window["id"])
        screen = (0, 0) + desktop.size
        centres = [centre(rect(self.window["frame"])), centre(screen)]
        box_centre = centre(rect(window["frame"]))
        self.assertTrue(any(max(abs(a - b) for a, b in zip(box_centre, each)) <= 1
                            for each in centres),
                        f"the box's centre {box_centre} is on neither of {centres}")
        self.kwin_wait("bracketpairs", "active", lambda window: window["active"])
        desktop.screenshot(screenshot_path(name("box")))
        self.close_box(box)

    def test_activating_its_window_gives_the_keyboard_back_to_the_box(self):
        # the program has had input, as it has from anyone who typed a line
        self.click_main_window()
        for activation, minimised, key in RETURN_CASES:
            with self.subTest(activation=activation, minimised=minimised):
                box, window = self.open_box()
                self.kwin_wait("bracketpairs", "active", lambda window: window["active"])
                if minimised:
                    self.assertTrue(window["minimizable"], "KWin no longer offers Minimise")
                    self.minimise(window)
                    if PLATFORM == "wayland":
                        # back at once, as KWin activates the window behind it
                        self.kwin_wait("bracketpairs", "back at once",
                                       lambda window: not window["minimized"] and window["active"])
                    else:
                        # the window goes down with it, and the two stay down
                        self.kwin_wait("bracketpairs", "minimised",
                                       lambda window: window["minimized"])
                through_xwayland_click = PLATFORM == "xcb" and activation == "a click"
                if through_xwayland_click:
                    focus = XFocusWatch(self.window["windowId"])
                    self.addCleanup(focus.close)
                if activation == "a click":
                    self.click_main_window()
                else:
                    self.activate_main_window()
                if through_xwayland_click:
                    # Qt takes a click on a blocked window by giving it the X
                    # focus, which the program hands straight on to the box;
                    # KWin keeps the box active throughout. A key pressed in
                    # between goes to the blocked window: so both are waited for.
                    desktop.wait_for(focus.came, "the click's X focus on the window")
                    desktop.wait_for(lambda: x_focus() == window["windowId"],
                                     "the X focus handed on to the box")
                else:
                    # KWin has taken the click or the switch by now
                    self.kwin_wait("bracketpairs", "back, active",
                                   lambda window: not window["minimized"] and window["active"])
                desktop.wait_for(lambda: box.getState().contains(common.pyatspi.STATE_ACTIVE),
                                 "the box active in the program")
                self.input.key(key)
                desktop.wait_for(lambda: self.box() is None, "the key to close the box")


class TheBoxTitle(ProgramOnKWin):
    def test_the_box_shows_its_whole_title(self):
        font = f"{FONT_PIXELS}px-font" if FONT_PIXELS else "default-font"
        shot = lambda what: screenshot_path(name(f"{font}-title-{what}"))
        # KWin draws an X window's bar as it draws a Wayland one's
        whole = reference_title_width(desktop, shot("reference"))
        before = picture(desktop, shot("box"))
        self.open_box()
        box = self.kwin_wait("bracketpairs", "active", lambda window: window["active"])
        drawn = box_title_width(desktop, self.box_bar_area, shot("box"), before, whole)
        print(f"\n{PLATFORM}, {font}: the box {rect(box['frame'])} draws its title {drawn} px "
              f"wide, {whole} px whole", file=sys.stderr)
        self.assertLessEqual(abs(drawn - whole), 1,
                             f"the title drawn {drawn} px wide in the box, {whole} px whole")

    def box_bar_area(self):
        """The box's title bar: KWin's frame above its client area, in the
        screen's pixels, as the pictures hold them."""
        box = self.kwin_window("bracketpairs")
        if box is None:
            return None
        frame = physical(rect(box["frame"]))
        if PLATFORM == "wayland":
            client_top = physical(rect(box["client"]))[1]
        else:
            window = program_window(desktop, self.process)
            if window is None:
                return None
            client_top = desktop.client_geometry(window)[1]  # X's pixels are the screen's
        if client_top <= frame[1]:
            return None
        return (frame[0], frame[1], frame[0] + frame[2], client_top)


class ThroughXwayland(ProgramOnKWin):
    def test_its_text_is_as_sharp_as_the_programs_native_rendering(self):
        drawn = self.label_sharpness(self.client_rect(), "sharpness")
        native_process = desktop.start(PROGRAM, log_path=self.log_path + ".native",
                                       QT_QPA_PLATFORM="wayland")
        self.addCleanup(common.end_program, native_process)
        # drawn once the program is on the accessibility bus, its first frame long shown
        desktop.wait_for(lambda: common.application(native_process.pid), "the native program")
        # KWin numbers a second window of the same title («Стек <2>»)
        native_window = desktop.wait_for(
            lambda: [window for window in desktop.run_script(
                f"report(workspace.clientList().map({WINDOW_FIELDS}));")
                if window["pid"] == native_process.pid
                and window["caption"].startswith("Стек")], "KWin's native «Стек»")[0]
        native = self.label_sharpness(rect(native_window["client"]), "sharpness-native")
        figures = (f"mid-grey share {drawn[0]:.2f}, edge step {drawn[1]}; natively "
                   f"{native[0]:.2f} and {native[1]}")
        print(f"\n{name('sharpness')}: {figures}", file=sys.stderr)
        self.assertLessEqual(drawn[0], native[0] + MID_GREY_SLACK, figures)
        self.assertGreaterEqual(drawn[1], native[1] - EDGE_STEP_SLACK, figures)

    @staticmethod
    def label_sharpness(client, what):
        """The label's sharpness in the window whose client area (KWin's
        logical pixels) is given, once drawn, its picture saved."""
        # the program's pixels are KWin's logical ones, drawn SCALE times as fine
        area = (client[0] + LABEL_AREA[0], client[1] + LABEL_AREA[1]) + LABEL_AREA[2:]

        def drawn():
            label = desktop.screenshot_area(area)
            return label if light(label) else None
        label = desktop.wait_for(drawn, "the label drawn")
        label.save(screenshot_path(name(what)))
        return sharpness(label)


# how the blocked window is activated, whether the box was minimised first,
# and the key that then closes the box; a minimised box takes its window
# down with it through Xwayland, leaving nothing to click
RETURN_CASES = [
    ("a click", False, KEY_ESC),
    ("the task switcher", False, KEY_ENTER),
    ("the task switcher", True, KEY_ENTER),
]


def load_tests(loader, tests, pattern):
    if FONT_PIXELS:
        return loader.loadTestsFromTestCase(TheBoxTitle)
    # natively the program is its own native rendering
    cases = [OnKWin, TheBox, TheBoxTitle] + ([ThroughXwayland] if PLATFORM == "xcb" else [])
    return unittest.TestSuite(loader.loadTestsFromTestCase(case) for case in cases)


def name(what):
    scale = f"-scale{SCALE:g}" if SCALE != 1 else ""
    return f"e2e-kwin-{PLATFORM}{scale}-{what}.png"


def physical(area):
    """KWin's logical pixels in the screen's own."""
    return tuple(round(value * SCALE) for value in area)


def logical(area):
    """The screen's pixels, which are X's too, in KWin's logical ones."""
    return tuple(round(value / SCALE) for value in area)


def light(picture):
    """Whether the picture is mostly light: a window drawn, not a surface
    KWin shows before the program's first frame."""
    grey = picture.convert("L").resize((16, 16))
    return sorted(grey.getdata())[128] > 160


def rect(geometry):
    return (round(geometry["x"]), round(geometry["y"]), round(geometry["width"]),
            round(geometry["height"]))


def centre(area):
    return (area[0] + area[2] / 2, area[1] + area[3] / 2)


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    PLATFORM = sys.argv.pop(1)
    PACKAGING_BUILD = os.path.abspath(sys.argv.pop(1))
    if len(sys.argv) > 1 and sys.argv[1].isdigit():
        FONT_PIXELS = int(sys.argv.pop(1))
    if len(sys.argv) > 2 and sys.argv[1] == "--scale":
        sys.argv.pop(1)
        SCALE = float(sys.argv.pop(1))
    unittest.main(verbosity=2)
