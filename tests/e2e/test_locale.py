"""The built program in the POSIX locale (no LANG, no LC_*), as after su -, in
a minimal container or over ssh without a locale: its window's and its box's
titles read right from WM_NAME, which older managers, taskbars and xdotool
read, as well as from _NET_WM_NAME; parsed from the properties' own types and
bytes.

Usage: test_locale.py PROGRAM"""

import os
import sys
import unittest

import common
from bracketcases import wiring_cases
from desktop import Desktop
from x_window import text_property
from Xlib import display as xdisplay

# the texts a locale of a codeset other than UTF-8 garbles
TEXT_TYPES = ("STRING", "COMPOUND_TEXT", "UTF8_STRING")
UNSET = tuple(name for name in os.environ if name.startswith("LC_")) + ("LANG", "LANGUAGE")
TITLE = common.stored_layout().window.text
BOX_TITLE = "bracketpairs"

PROGRAM = None
desktop = None


def setUpModule():
    global desktop
    desktop = common.open_desktop(Desktop())


class PosixLocale(common.ProgramWindow):
    def setUp(self):
        self.process = desktop.start(PROGRAM, unset=UNSET)
        self.addCleanup(common.end_program, self.process)
        self.desktop = desktop
        self.connection = xdisplay.Display(desktop.display)
        self.addCleanup(self.connection.close)

    def assert_titled(self, window, title):
        window = self.connection.create_resource_object("window", int(window))
        kind, name = text_property(self.connection, window, "WM_NAME")
        self.assertIn(kind, TEXT_TYPES)
        self.assertEqual(name, title, f"WM_NAME({kind})")
        self.assertEqual(text_property(self.connection, window, "_NET_WM_NAME"),
                         ("UTF8_STRING", title))

    def test_the_window_and_its_box_read_their_titles_from_wm_name(self):
        # found by its process, which no locale garbles
        window = desktop.wait_for(lambda: desktop.window_named(TITLE, self.process.pid),
                                  f"the window «{TITLE}» of the program")
        self.assert_titled(window, TITLE)
        case = next(case for case in wiring_cases() if case.message)
        edit = self.accessible("text", "Исходная строка:")
        edit.queryEditableText().setTextContents(case.text)
        self.accessible("push button", "OK").queryAction().doAction(0)
        box = desktop.wait_for(lambda: desktop.window_named(BOX_TITLE, self.process.pid),
                               f"the box «{BOX_TITLE}»")
        self.accessible("label", case.message)
        self.assert_titled(box, BOX_TITLE)
        desktop.screenshot(common.screenshot_path("e2e-posix-locale.png"))


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
