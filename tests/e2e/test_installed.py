"""The program as a package installs it, started under openbox from the
installed tree, whose data folder leads to its icon theme: what the window
manager, task bars and Alt+Tab take from the window; and Qt's own texts, in
the user's language.

Usage: test_installed.py STAGE  (the install's root: STAGE/usr/bin/bracketpairs)"""

import os
import subprocess
import sys
import unittest

from PIL import Image
from Xlib import X, display

import common
from desktop import Desktop

APP_ID = "org.bracketpairs.BracketPairs"
# What a screen reader says OK does, in Qt's words: Qt's English, or its
# Russian translation
OK_ACTIONS = {
    "C.UTF-8": ["Triggers the action", "Sets the focus"],
    "ru_RU.UTF-8": ["Выполнить действие", "Установить фокус"],
}
STAGE = None
desktop = None


def setUpModule():
    global desktop
    desktop = common.open_desktop(Desktop())
    # the Russian locale, which glibc need not have generated, made for the test
    locales = os.path.join(desktop.home, "locale")
    os.makedirs(locales)
    subprocess.run(["localedef", "-i", "ru_RU", "-f", "UTF-8",
                    os.path.join(locales, "ru_RU.UTF-8")], check=True)
    desktop.env["LOCPATH"] = locales


def theme_icon(size):
    """The installed theme's picture at that size, or None."""
    path = os.path.join(STAGE, "usr/share/icons/hicolor", f"{size}x{size}/apps/{APP_ID}.png")
    return Image.open(path).convert("RGBA") if os.path.exists(path) else None


def window_icons(window):
    """The window's _NET_WM_ICON: each picture it holds, by its size."""
    connection = display.Display(desktop.display)
    try:
        data = connection.create_resource_object("window", int(window)).get_full_property(
            connection.intern_atom("_NET_WM_ICON"), X.AnyPropertyType)
    finally:
        connection.close()
    values, icons, at = list(data.value) if data else [], {}, 0
    while at + 2 <= len(values):
        width, height = values[at], values[at + 1]
        argb = values[at + 2:at + 2 + width * height]
        picture = Image.new("RGBA", (width, height))
        picture.putdata([(v >> 16 & 255, v >> 8 & 255, v & 255, v >> 24 & 255) for v in argb])
        icons[(width, height)] = picture
        at += 2 + width * height
    return icons


def differs(one, other):
    """The mean step between two pictures' channels, each colour weighed by
    its opacity: a transparent pixel's colour shows nowhere."""
    weighed = lambda pixel: [channel * pixel[3] / 255 for channel in pixel[:3]] + [pixel[3]]
    steps = [abs(a - b) for p, q in zip(one.getdata(), other.getdata())
             for a, b in zip(weighed(p), weighed(q))]
    return sum(steps) / len(steps)


class Installed(common.ProgramWindow):
    def setUp(self):
        self.start(locale="C.UTF-8")

    def start(self, locale):
        self.start_program(desktop, os.path.join(STAGE, "usr/bin/bracketpairs"),
                           XDG_DATA_DIRS=os.path.join(STAGE, "usr/share") + ":/usr/share",
                           LC_ALL=locale, LANGUAGE="")

    def test_qts_own_texts_speak_the_users_language(self):
        for locale, actions in OK_ACTIONS.items():
            with self.subTest(locale):
                if locale != "C.UTF-8":
                    common.end_program(self.process)
                    self.start(locale)
                ok = self.accessible("push button", "OK").queryAction()
                self.assertEqual([ok.getDescription(i) for i in range(ok.nActions)], actions)

    def test_the_window_shows_the_themes_icon_at_its_sizes(self):
        icons = desktop.wait_for(lambda: window_icons(self.window), "the window's icon")
        # which of the theme's sizes Qt hands the window is its own choice;
        # the program's own picture, 32 x 32, is all there is without the theme
        self.assertTrue(any(width > 32 for width, _ in icons), sorted(icons))
        for (width, height), picture in sorted(icons.items()):
            with self.subTest(f"{width} x {height}"):
                self.assertEqual(width, height)
                theirs = theme_icon(width)
                self.assertIsNotNone(theirs, f"the theme has no {width} x {width} picture")
                # the theme's picture, though at some sizes Qt renders the
                # drawing or scales a near size (a mean step of 5 at 22 x 22);
                # the program's own 16-colour picture is 28 to 34 steps off
                self.assertLessEqual(differs(picture, theirs), 8)


if __name__ == "__main__":
    STAGE = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
