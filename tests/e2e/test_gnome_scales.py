"""The program installed and started as a user starts it inside GNOME Shell's
Wayland session at one of the scales Settings offers, with GNOME's settings
daemon for X clients running: natively where mutter would stretch an X
client, its window's outer size and every control in the screen's pixels,
the box attached over it with Close only and the keyboard, and its text as
sharp as the program draws it natively on the same screen.

Usage: test_gnome_scales.py CMAKE BUILD_DIR PERCENT fractional|integer
(fractional: Settings' fractional scaling on, mutter's scale-monitor-framebuffer)"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import common
import test_gnome
from common import screenshot_path
from gnome import WAYLAND_CLIENT, X11_CLIENT, GnomeDesktop
from PIL import Image
from sharpness import crop, sharpness
from title_ink import INK, TITLE
from user_font import USER_FONT_FAMILY, user_font

LAYOUT = common.stored_layout()
WINDOW = LAYOUT.window
# each control as a screen reader finds it: its role and name
ACCESSIBLE = {"Editread": ("text", "Исходная строка:"), "LabelMain": ("label", "Исходная строка:"),
              "ButtonOK": ("push button", "OK"), "MemoOut": ("text", "Пары скобок")}
LABEL = next(control for control in LAYOUT.controls if control.kind == "label")
# the label's text with a little of the window around it, in the program's pixels
LABEL_AREA = (LABEL.left - 8, LABEL.top - 4, LABEL.left + LABEL.width + 24,
              LABEL.top + LABEL.height + 1)
# the title bar and borders Qt 6.4 draws itself around a window on Wayland
QT_FRAME_LEFT, QT_FRAME_TOP = 3, 30
# how much softer than the native rendering a text may be: measured, the
# same rendering differs in neither, a stretched one by 0.1 and 60 and more
MID_GREY_SLACK = 0.03
EDGE_STEP_SLACK = 12

PERCENT = None
FRACTIONAL = None
FRACTIONAL_SETTINGS = """
[org/gnome/mutter]
experimental-features=['scale-monitor-framebuffer']
"""
desktop = None
scale = None  # the monitor's, as GNOME offers it nearest PERCENT


def setUpModule():
    global desktop, scale
    prefix = tempfile.mkdtemp(prefix="bracketpairs-gnome-prefix-")
    unittest.addModuleCleanup(shutil.rmtree, prefix, ignore_errors=True)
    subprocess.run([test_gnome.CMAKE, "--install", test_gnome.BUILD_DIR, "--prefix", prefix],
                   check=True, stdout=subprocess.DEVNULL)
    # large enough for the window at its place at twice its size
    session = GnomeDesktop(2560, 1600, data_dirs=[os.path.join(prefix, "share")],
                           path=[os.path.join(prefix, "bin")],
                           settings=FRACTIONAL_SETTINGS if FRACTIONAL else "")
    os.environ["XAUTHORITY"] = session.env["XAUTHORITY"]
    desktop = common.open_desktop(session)
    test_gnome.desktop, test_gnome.prefix = desktop, prefix
    scale = desktop.set_scale(PERCENT / 100)
    desktop.start_xsettings()
    # the daemon's X resources tell X clients the scale GNOME gives them:
    # twice 96 DPI at scale 2 without framebuffer scaling, else 96
    dpi = round(96 * x11_scale())
    desktop.wait_for(lambda: f"Xft.dpi:\t{dpi}\n" in desktop.run("xrdb", "-query"),
                     f"gsd-xsettings' Xft.dpi {dpi}")


def x11_scale():
    """The scale X clients draw at: the monitor's where mutter does not scale
    their framebuffer, else 1."""
    return 1 if FRACTIONAL else scale


def stage_scale():
    """The screen's pixels to the shell's: with framebuffer scaling the shell
    lays windows out in logical pixels."""
    return scale if FRACTIONAL else 1


def physical(rect):
    return tuple(round(value * stage_scale()) for value in rect)


def stretched():
    """Whether mutter stretches an X client's pixels to the screen's."""
    return FRACTIONAL and scale != 1


def qt_frame(window):
    """The title bar and borders around the program's client, in its
    pixels: Qt's own natively, none of its own through Xwayland."""
    return (QT_FRAME_LEFT, QT_FRAME_TOP) if window["client_type"] == WAYLAND_CLIENT else (0, 0)


def name(what):
    return f"e2e-gnome-{'fractional' if FRACTIONAL else 'integer'}-{PERCENT}-{what}.png"


def light(picture):
    """Whether the picture is mostly light: a window drawn, not a black
    surface the compositor shows before the program's first frame."""
    grey = picture.convert("L").resize((16, 16))
    return sorted(grey.getdata())[128] > 160


def label_sharpness(window, qt_frame, path):
    """The label's sharpness in the window as the shell shows it, once drawn,
    with a picture of the label beside the picture at path."""
    client_x, client_y = physical(window["client"][:2])
    left, top = client_x + qt_frame[0] * scale, client_y + qt_frame[1] * scale
    area = tuple((left if number % 2 == 0 else top) + value * scale
                 for number, value in enumerate(LABEL_AREA))

    def drawn():
        desktop.screenshot(path)
        label = crop(path, area)
        return label if light(label) else None
    label = desktop.wait_for(drawn, "the label drawn")
    label.save(path.replace(".png", "-label.png"))
    return sharpness(label)


# what the shell does with each window, for a failure to tell
WINDOW_STATES = """global.display.list_all_windows().map(window => {
    const actor = window.get_compositor_private();
    return `${window.get_title()}: minimised ${window.minimized}, hidden ${window.is_hidden()}, ` +
        `mapped ${actor !== null && actor.mapped}, focused ${window.has_focus()}`; }).join('; ')"""


def screenshot_once_drawn(path, frame):
    """A picture of the screen once the window of that frame (the shell's
    pixels) shows drawn in it."""
    def drawn():
        desktop.screenshot(path)
        left, top, width, height = physical(frame)
        return light(crop(path, (left, top, left + width, top + height)))
    desktop.wait_for(drawn, "the window drawn")


class AtScale(test_gnome.OnGnome):
    """The program as a user starts it: by its desktop entry, no platform named."""

    def test_it_runs_natively_where_mutter_would_stretch_it(self):
        self.assertEqual(self.main["client_type"], WAYLAND_CLIENT if stretched() else X11_CLIENT)

    def test_the_window_keeps_its_outer_size_and_controls_in_the_screens_pixels(self):
        expected = tuple(round(value * scale)
                         for value in (WINDOW.left, WINDOW.top, WINDOW.width, WINDOW.height))
        native = self.main["client_type"] == WAYLAND_CLIENT
        shown = lambda: physical(self.shown("Стек")["frame"])
        # natively the shell places the window, as it does every Wayland client's
        kept = lambda: shown()[2:] if native else shown()
        try:
            desktop.wait_for(lambda: all(abs(a - b) <= 1 for a, b in
                                         zip(kept(), expected[2:] if native else expected)),
                             "the stored outer size" if native else "the stored place and outer size")
        finally:
            desktop.screenshot(screenshot_path(name("window")))
        print(f"\n{name('window')}: the frame {shown()} in the screen's pixels", file=sys.stderr)
        left, top, width, height = physical(self.shown("Стек")["client"])
        # Qt's pixels are X's at its device-pixel ratio, X's the shell's; natively
        # Qt knows no place of its window, and its controls' are in its client
        qt_to_screen = x11_scale() * stage_scale()
        if native:
            left, top = 0, 0
            width = round((WINDOW.width - 2 * QT_FRAME_LEFT) * scale)
            height = round((WINDOW.height - QT_FRAME_TOP - QT_FRAME_LEFT) * scale)
        for control in LAYOUT.controls:
            with self.subTest(control.name):
                extents = desktop.wait_for(lambda: find_control(self.app, control.name),
                                           control.name).queryComponent().getExtents(0)
                x, y, w, h = (round(value * qt_to_screen) for value in
                              (extents.x, extents.y, extents.width, extents.height))
                where = f"{control.name} at {(x, y, w, h)}, the client {(left, top, width, height)}"
                self.assertTrue(left <= x and x + w <= left + width and
                                top <= y and y + h <= top + height, where)
                if control.kind != "label":  # a label grows to its text
                    for shown_value, stored in zip(
                            (x - left, y - top, w, h),
                            (control.left, control.top, control.width, control.height)):
                        self.assertLessEqual(abs(shown_value - stored * scale), 1, where)

    def test_its_text_is_as_sharp_as_the_programs_native_rendering(self):
        drawn = label_sharpness(self.shown("Стек"), qt_frame(self.main),
                                screenshot_path(name("sharpness")))
        native_process = desktop.start(*self.command, QT_QPA_PLATFORM="wayland",
                                       log_path=self.log_path + ".native")
        self.addCleanup(common.end_program, native_process)
        native_window = desktop.wait_for(
            lambda: desktop.window(native_process.pid, "Стек"), "the native window shown")
        self.assertEqual(native_window["client_type"], WAYLAND_CLIENT)
        # drawn once the program is on the accessibility bus, its first frame long shown
        desktop.wait_for(lambda: common.application(native_process.pid), "the native program")
        native = label_sharpness(desktop.window(native_process.pid, "Стек"),
                                 (QT_FRAME_LEFT, QT_FRAME_TOP),
                                 screenshot_path(name("sharpness-native")))
        figures = (f"mid-grey share {drawn[0]:.2f}, edge step {drawn[1]}; natively "
                   f"{native[0]:.2f} and {native[1]}")
        print(f"\n{name('sharpness')}: {figures}", file=sys.stderr)
        self.assertLessEqual(drawn[0], native[0] + MID_GREY_SLACK, figures)
        self.assertGreaterEqual(drawn[1], native[1] - EDGE_STEP_SLACK, figures)

    def test_the_box_is_attached_over_its_window_with_only_close(self):
        box = self.open_box()
        screenshot_once_drawn(screenshot_path(name("box")), box["frame"])
        main = self.shown("Стек")
        where = f"the box {box['frame']}, the window {main['frame']}"
        print(f"\n{name('box')}: {where}, in the shell's pixels", file=sys.stderr)
        self.assertTrue(box["attached"], where)
        for box_centre, window_centre in zip(test_gnome.centre(box["frame"]),
                                             test_gnome.centre(main["frame"])):
            self.assertLessEqual(abs(box_centre - window_centre), 1, where)
        self.assertEqual({name: box[name] for name in ("minimize", "maximize", "close")},
                         {"minimize": False, "maximize": False, "close": True})
        # natively the box draws its own title bar: its buttons are the box's
        box_buttons = sorted(common.read(button.get_name) for button in common.find_all(
            self.box_alert(), lambda node: node.getRoleName() == "push button"))
        self.assertEqual(box_buttons, ["OK", "Закрыть"] if
                         self.main["client_type"] == WAYLAND_CLIENT else ["OK"])
        self.assertEqual((box["focus"], main["focus"]), (True, False))
        desktop.key(test_gnome.KEY_RETURN)
        self.wait_for_box_closed("Enter")

    def test_the_box_comes_back_with_its_window_minimised_and_activated(self):
        # the shell offers no Minimise on the box, but on its window, which takes the box along
        self.open_box()
        window = (f"global.display.list_all_windows().find(window => window.get_pid() == "
                  f"{self.process.pid} && window.get_title() == 'Стек')")
        desktop.eval(f"{window}.minimize(); 1")
        try:
            desktop.wait_for(
                lambda: self.shown("bracketpairs") is None and self.shown("Стек") is None,
                "the window and its box minimised")
        except AssertionError as timeout:
            raise AssertionError(f"{timeout}; the shell has {desktop.eval(WINDOW_STATES)}") from None
        desktop.screenshot(screenshot_path(name("box-minimised")))
        # as the task switcher does
        desktop.eval(f"{window}.activate(global.get_current_time()); 1")
        back = desktop.wait_for(lambda: self.shown("bracketpairs"), "the box back")
        desktop.wait_for(lambda: self.shown("bracketpairs")["focus"], "the box active again")
        screenshot_once_drawn(screenshot_path(name("box-back")), back["frame"])
        desktop.key(test_gnome.KEY_RETURN)
        self.wait_for_box_closed("Enter once back")
        self.assert_window_takes_input("the box closed once back")


class Natively(AtScale):
    """Where the program runs natively: what the shell's own tests check
    through Xwayland, in Qt's title bar and the shell's logical pixels."""

    def test_a_click_on_the_blocked_window_leaves_the_keyboard_with_the_box(self):
        self.open_box()
        x, y, width, height = self.shown("Стек")["frame"]
        # the window's bottom-left corner, away from the box
        desktop.click(x + 10, y + height - 10)
        desktop.screenshot(screenshot_path(name("clicked")))
        self.assertEqual((self.shown("bracketpairs")["focus"], self.shown("Стек")["focus"]),
                         (True, False))
        desktop.key(test_gnome.KEY_RETURN)
        self.wait_for_box_closed("Enter after a click on the window")
        desktop.wait_for(lambda: self.shown("Стек")["focus"], "the window active again")
        self.wait_for_keyboard(self.window, "the window once the box is closed")
        self.type_line("")
        edit = test_gnome.EDIT
        desktop.click(x + QT_FRAME_LEFT + edit.left + edit.width // 2,
                      y + QT_FRAME_TOP + edit.top + edit.height // 2)
        desktop.key(test_gnome.KEY_A)
        desktop.wait_for(lambda: self.edit_text() == "a", "a key typed into the edit")


class WithALargeFont(AtScale):
    """A user's 20 px font, as large text gives."""

    def setUp(self):
        self.extra_env = user_font(20, os.path.join(desktop.home, "large-font"))
        super().setUp()

    def test_the_box_draws_its_whole_title(self):
        """Natively the box draws its own title bar: the title's ink as wide
        as the shell sets the title whole in the same font."""
        box = self.open_box()
        path = screenshot_path(name("20px-font-title"))
        title = desktop.wait_for(lambda: common.find(self.box_alert(), "label", TITLE),
                                 "the box's title")
        extents = title.queryComponent().getExtents(0)  # in the box's client
        left, top = physical(box["client"][:2])
        area = tuple(round(value) for value in (
            left + extents.x * scale, top + extents.y * scale,
            left + (extents.x + extents.width) * scale, top + (extents.y + extents.height) * scale))

        # The shell shows the box before its first frame is on the screen,
        # and until then the window's light client shows through the box's
        # frame: only ink where the title goes tells the box drawn.
        def title_inked():
            desktop.screenshot(path)
            label = Image.open(path).convert("RGB").crop(area)
            inked = inked_columns(label)
            return (label, inked) if inked else None
        label, inked = desktop.wait_for(title_inked, "the box's title drawn")
        label.save(path.replace(".png", "-label.png"))
        drawn = inked[-1] + 1 - inked[0]
        # the title set whole in the same font by the shell's Pango, in its pixels
        whole = desktop.eval(
            "const St = imports.gi.St; const label = new St.Label({text: '" + TITLE + "', "
            f"style: 'font-family: {USER_FONT_FAMILY}; font-weight: bold; font-size: 20px'}}); "
            "global.stage.add_child(label); const width = label.get_preferred_width(-1)[1]; "
            "label.destroy(); width") * scale
        figures = f"the title's ink {drawn} px wide in its label {area}, {whole:.0f} px whole"
        print(f"\n{name('20px-font-title')}: {figures}", file=sys.stderr)
        # each renderer hints and bears its glyphs a little differently; a cut
        # title lacks a letter or more
        self.assertGreaterEqual(drawn, 0.95 * whole, figures)


def inked_columns(picture):
    """The columns of the picture with ink in them: a pixel further than
    INK from the picture's commonest colour, its background."""
    colours = picture.getcolors(picture.width * picture.height)
    background = max(colours)[1]
    return [x for x in range(picture.width) if any(
        sum(abs(a - b) for a, b in zip(picture.getpixel((x, y)), background)) > INK
        for y in range(picture.height))]


def find_control(app, control_name):
    return common.find(app, *ACCESSIBLE[control_name])


def load_tests(loader, tests, pattern):
    # the shell's own tests of the window at its default scale stay theirs
    suite = unittest.TestSuite(AtScale(test) for test in AtScale.__dict__
                               if test.startswith("test_"))
    # where the program runs natively, and draws the box's title itself
    if FRACTIONAL and PERCENT != 100:
        suite.addTest(Natively("test_a_click_on_the_blocked_window_leaves_the_keyboard_with_the_box"))
        suite.addTest(WithALargeFont("test_the_box_draws_its_whole_title"))
    return suite


if __name__ == "__main__":
    test_gnome.CMAKE = sys.argv.pop(1)
    test_gnome.BUILD_DIR = os.path.abspath(sys.argv.pop(1))
    PERCENT = int(sys.argv.pop(1))
    FRACTIONAL = sys.argv.pop(1) == "fractional"
    unittest.main(verbosity=2)
