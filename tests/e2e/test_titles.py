"""The message box's whole title as each X window manager draws it, at the
server's resolutions, with Xft.dpi set, and with a large user font.

The manager's own drawing is the measure: the title's ink in a picture of
the box's title bar is as wide as the same title's ink in a window wide
enough for it, drawn by the same manager on the same desktop. On openbox,
its theme and label say besides whether the title fits.

Usage: test_titles.py PROGRAM openbox|kwin_x11|metacity"""

import os
import sys
import unittest

import common
from bracketcases import wiring_cases
from common import screenshot_path
from desktop import Desktop
from openbox_title import title_fits
from title_ink import (TITLE, box_title_width, picture, program_window,
                       reference_title_width, x11_bar_area)
from user_font import user_font

PROGRAM = None
MANAGER = None

CONTROLS = {control.name: control for control in common.stored_layout().controls}
BOX_CASE = next(case for case in wiring_cases() if case.message)

# name: the server's resolution, Xft.dpi (None: not set) and the user's
# font in pixels at 96 DPI (None: Qt's own), on each manager
CASES = {
    "openbox": [("96dpi", 96, None, None), ("100dpi", 100, None, None),
                ("120dpi", 120, None, None), ("144dpi", 144, None, None),
                ("xft-120dpi", 100, 120, None), ("20px-font", 100, None, 20),
                ("20px-font-120dpi", 120, None, 20)],
    "kwin_x11": [("100dpi", 100, None, None), ("120dpi", 120, None, None),
                 ("144dpi", 144, None, None), ("xft-120dpi", 100, 120, None),
                 ("20px-font", 100, None, 20)],
    "metacity": [("100dpi", 100, None, None), ("120dpi", 120, None, None),
                 ("xft-120dpi", 100, 120, None), ("20px-font", 120, None, 20)],
}

class WholeTitle(unittest.TestCase):
    def test_the_box_shows_its_whole_title(self):
        for name, dpi, xft_dpi, font_pixels in CASES[MANAGER]:
            with self.subTest(name):
                self.check(name, dpi, xft_dpi, font_pixels)

    def check(self, name, dpi, xft_dpi, font_pixels):
        desktop = Desktop(manager=MANAGER, dpi=dpi,
                          resources=f"Xft.dpi: {xft_dpi}\n" if xft_dpi else "")
        self.addCleanup(desktop.close)
        shot = lambda what: screenshot_path(f"e2e-{MANAGER}-{name}-{what}.png")
        whole = reference_title_width(desktop, shot("reference"))

        log_path = common.new_log()
        process = desktop.start(PROGRAM, log_path=log_path,
                                **user_font(font_pixels, os.path.join(desktop.home, "user")))
        window = common.program_window(desktop, process, log_path)
        desktop.xdotool("windowactivate", "--sync", window)
        # Qt scales its windows from 96 DPI to Xft.dpi
        scale = (xft_dpi or 96) / 96
        # The window's place is read anew for each try: a manager may still
        # move it while it gets its outer size, and clicks at its old place
        # miss; this test is about the box's title, not about those clicks.
        for attempt in range(3):
            left, top, _, _ = desktop.wait_for(lambda: desktop.client_geometry(window),
                                               "the window")
            for control in ("Editread", "ButtonOK"):
                x, y = (round((CONTROLS[control].left + CONTROLS[control].width // 2) * scale),
                        round((CONTROLS[control].top + CONTROLS[control].height // 2) * scale))
                desktop.xdotool("mousemove", "--sync", str(left + x), str(top + y), "click", "1")
                if control == "Editread":
                    desktop.xdotool("key", "--clearmodifiers", "ctrl+a", "BackSpace")
                    desktop.xdotool("type", BOX_CASE.text)
                    before = picture(desktop, shot("box"))
            try:
                box = desktop.wait_for(lambda: program_window(desktop, process), "the box",
                                       seconds=10)
                break
            except AssertionError:
                if attempt == 2:
                    raise
        # the manager draws the title of the active window
        desktop.wait_for(lambda: desktop.run("xdotool", "getactivewindow").strip() == box,
                         "the box active")
        drawn = box_title_width(desktop, lambda: x11_bar_area(desktop, box), shot("box"), before,
                                whole)
        self.assertLessEqual(abs(drawn - whole), 1,
                             f"the title drawn {drawn} px wide in the box, {whole} px whole")
        if MANAGER == "openbox":
            fits, needed, room = title_fits(desktop, box, TITLE)
            self.assertTrue(fits, f"the title needs {needed} px, openbox leaves it {room} px")


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    MANAGER = sys.argv.pop(1)
    unittest.main(verbosity=2)
