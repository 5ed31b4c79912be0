"""The program installed and started as a user starts it inside GNOME Shell's
Wayland session at one of the scales Settings offers, with GNOME's settings
daemon for X clients running: its window's outer size and every control in
the screen's pixels, the box attached over it, and its text as sharp as the
program draws it natively on the same screen.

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
from sharpness import crop, sharpness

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

    def test_the_window_keeps_its_outer_size_and_controls_in_the_screens_pixels(self):
        expected = tuple(round(value * scale)
                         for value in (WINDOW.left, WINDOW.top, WINDOW.width, WINDOW.height))
        shown = lambda: physical(self.shown("Стек")["frame"])
        try:
            desktop.wait_for(lambda: all(abs(a - b) <= 1 for a, b in zip(shown(), expected)),
                             "the stored place and outer size")
        finally:
            desktop.screenshot(screenshot_path(name("window")))
        print(f"\n{name('window')}: the frame {shown()} in the screen's pixels", file=sys.stderr)
        left, top, width, height = physical(self.shown("Стек")["client"])
        # Qt's pixels are X's at its device-pixel ratio, X's the shell's
        qt_to_screen = x11_scale() * stage_scale()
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
        drawn = label_sharpness(self.shown("Стек"), (0, 0), screenshot_path(name("sharpness")))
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
        if stretched() and self.main["client_type"] == X11_CLIENT:
            self.skipTest(f"mutter stretches an X client at a fractional scale: {figures}")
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
        self.assertEqual((box["focus"], main["focus"]), (True, False))
        desktop.key(test_gnome.KEY_RETURN)
        self.wait_for_box_closed("Enter")


def find_control(app, control_name):
    return common.find(app, *ACCESSIBLE[control_name])


def load_tests(loader, tests, pattern):
    # the shell's own tests of the window at its default scale stay theirs
    return unittest.TestSuite(AtScale(test) for test in AtScale.__dict__
                              if test.startswith("test_"))


if __name__ == "__main__":
    test_gnome.CMAKE = sys.argv.pop(1)
    test_gnome.BUILD_DIR = os.path.abspath(sys.argv.pop(1))
    PERCENT = int(sys.argv.pop(1))
    FRACTIONAL = sys.argv.pop(1) == "fractional"
    unittest.main(verbosity=2)
