"""The program under openbox on a desktop whose settings portal prefers dark,
as GNOME's does with its Settings switch on: the window and the box dark, every
text readable as drawn, and the program following the switch while it runs.
The portal is the test's own, on the desktop's session bus.

Usage: test_colour_scheme.py PROGRAM"""

import collections
import os
import sys
import unittest

from PIL import Image

import common
from bracketcases import wiring_cases
from common import screenshot_path
from desktop import Desktop

PORTAL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "settings_portal.py")
LAYOUT = common.stored_layout()
CONTROLS = {control.name: control for control in LAYOUT.controls}
PREFER_DARK, NO_PREFERENCE = 1, 0
PROGRAM = None
desktop = None


def setUpModule():
    global desktop
    desktop = common.open_desktop(Desktop())


def luminance(colour):
    linear = [c / 255 / 12.92 if c <= 10 else ((c / 255 + 0.055) / 1.055) ** 2.4
              for c in colour[:3]]
    return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]


def contrast(one, other):
    lighter, darker = sorted((luminance(one), luminance(other)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


def text_contrast(picture):
    """The ground (the commonest colour) and the contrast with it of the
    colour farthest from it, the text's."""
    counts = collections.Counter(picture.getdata())
    ground = counts.most_common(1)[0][0]
    return ground, max(contrast(colour, ground) for colour in counts)


class FollowsTheDesktop(common.ProgramWindow):
    def setUp(self):
        portal = desktop.start(sys.executable, PORTAL, str(PREFER_DARK))
        self.addCleanup(common.end_program, portal)
        desktop.wait_for(lambda: "true" in desktop.run(
            "dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
            "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
            "string:org.freedesktop.portal.Desktop"), "the settings portal")
        self.start_program(desktop, PROGRAM, XDG_CURRENT_DESKTOP="GNOME")

    def accessible(self, role, name):
        """On GNOME, Qt's GTK theme registers a second application of the same
        process, GTK's, with nothing in it: the one with the window is Qt's."""
        def found():
            for app in common.read(lambda: list(common.pyatspi.Registry.getDesktop(0)), []):
                if app is not None and common.read(app.get_process_id) == self.process.pid:
                    if (each := common.find(app, role, name)) is not None:
                        return each
            return None
        return desktop.wait_for(found, f"the {role} «{name}»")

    def flip(self, scheme):
        desktop.run("dbus-send", "--session", "--print-reply",
                    "--dest=org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                    "org.bracketpairs.TestSettings.SetColorScheme", f"uint32:{scheme}", check=True)

    def client(self, name):
        """The window's client area as on the screen, or the control's part of it."""
        path = screenshot_path(f"e2e-colour-scheme-{name}.png")
        desktop.screenshot(path)
        left, top, width, height = desktop.client_geometry(self.window)
        return Image.open(path).convert("RGB").crop((left, top, left + width, top + height))

    def dark(self, picture):
        return luminance(text_contrast(picture)[0]) < 0.05

    def control(self, picture, name):
        control = CONTROLS[name]
        inset = 4  # inside the control's frame
        return picture.crop((control.left + inset, control.top + inset,
                             control.left + control.width - inset,
                             control.top + control.height - inset))

    def assert_readable(self, scheme):
        picture = self.client(scheme)
        for name in ("LabelMain", "Editread", "ButtonOK", "MemoOut"):
            with self.subTest(scheme=scheme, control=name):
                ground, ratio = text_contrast(self.control(picture, name))
                print(f"{scheme} {name}: {ratio:.1f}:1 on {ground}", file=sys.stderr)
                self.assertGreaterEqual(ratio, 4.5, f"{name} on {ground}")

    def test_dark_where_the_desktop_prefers_it_and_following_its_switch(self):
        desktop.wait_for(lambda: self.dark(self.client("dark")), "the window dark")
        # text in the edit and the memo, and then the box
        case = next(case for case in wiring_cases() if not case.message and case.memo)
        edit = self.accessible("text", "Исходная строка:")
        edit.queryComponent().grabFocus()
        desktop.xdotool("type", "--delay", "20", case.text)
        desktop.wait_for(lambda: edit.queryText().getText(0, -1) == case.text, "the line typed")
        self.click_ok()
        desktop.wait_for(lambda: self.memo_text() == case.memo, "the memo's pairs")
        self.assert_readable("dark")
        self.assert_box_readable()
        self.flip(NO_PREFERENCE)
        desktop.wait_for(lambda: not self.dark(self.client("light")), "the window light again")
        self.assert_readable("light")
        self.flip(PREFER_DARK)
        desktop.wait_for(lambda: self.dark(self.client("dark-again")), "the window dark again")

    def click_ok(self):
        left, top, _, _ = desktop.client_geometry(self.window)
        button = CONTROLS["ButtonOK"]
        desktop.xdotool("mousemove", "--sync", str(left + button.left + button.width // 2),
                        str(top + button.top + button.height // 2), "click", "1")

    def assert_box_readable(self):
        case = next(case for case in wiring_cases() if case.message)
        edit = self.accessible("text", "Исходная строка:")
        edit.queryComponent().grabFocus()
        desktop.xdotool("key", "--clearmodifiers", "ctrl+a", "BackSpace")
        desktop.xdotool("type", "--delay", "20", case.text)
        desktop.wait_for(lambda: edit.queryText().getText(0, -1) == case.text, "the line typed")
        self.click_ok()
        box = desktop.wait_for(lambda: desktop.window_named("bracketpairs"), "the box")
        self.accessible("label", case.message)  # drawn with its text
        path = screenshot_path("e2e-colour-scheme-box.png")
        desktop.screenshot(path)
        left, top, width, height = desktop.client_geometry(box)
        picture = Image.open(path).convert("RGB").crop((left, top, left + width, top + height))
        ground, ratio = text_contrast(picture)
        print(f"dark box: {ratio:.1f}:1 on {ground}", file=sys.stderr)
        self.assertLess(luminance(ground), 0.05, "the box dark")
        self.assertGreaterEqual(ratio, 4.5, f"the box's text on {ground}")
        desktop.xdotool("windowactivate", "--sync", box, "key", "Return")
        desktop.wait_for(lambda: desktop.window_named("bracketpairs") is None, "the box to close")


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
