"""What the tests of the program on X11 and on Wayland share: their desktop,
where their pictures go, and the program read from the desktop's
accessibility bus as a screen reader reads it."""

import os
import tempfile
import unittest

from gi.repository import GLib

import formlayout
from bracketcases import all_cases, wiring_cases

# AtspiError's code for an application that is no longer there
APPLICATION_GONE = 0
# imported once the desktop's bus is known: the client keeps the first it meets
pyatspi = None


def open_desktop(desktop):
    """For setUpModule: this process's accessibility client reads the
    desktop's bus, and the desktop closes when the module's tests end."""
    global pyatspi
    unittest.addModuleCleanup(desktop.close)
    for name in [name for name in os.environ if name.startswith("DBUS_")] + ["DISPLAY"]:
        os.environ.pop(name, None)  # a bus or X display of the outside would be read first
    os.environ.update({name: value for name, value in desktop.env.items()
                       if name.startswith("DBUS_") or name in ("DISPLAY", "XDG_RUNTIME_DIR")})
    import pyatspi as client
    pyatspi = client
    return desktop


def screenshot_path(name):
    """Screenshots go where CTest says, else to the temporary folder; never
    into the folder the test happens to run in, which may be the sources."""
    folder = os.environ.get("SCREENSHOT_DIR") or tempfile.gettempdir()
    return os.path.join(folder, name)


def vanished(error):
    """Whether the object read is gone: the program let it go (a box that
    closed) between finding it and reading it."""
    return error.domain == "atspi_error" and (
        error.code == APPLICATION_GONE or "No such object path" in error.message)


def read(what, absent=None):
    """what(), or absent where an object it reads has vanished."""
    try:
        return what()
    except GLib.GError as error:
        if not vanished(error):
            raise
        return absent


def find_all(node, predicate):
    """node and the objects under it that predicate accepts, in tree order.
    An object that vanishes while it is read counts as absent, with all it held."""
    read_node = read(lambda: (predicate(node), [child for child in node if child is not None]))
    if read_node is None:
        return []
    accepted, children = read_node
    found = [node] if accepted else []
    for child in children:
        found += find_all(child, predicate)
    return found


def find(node, role, name):
    """The first object under node, node included, of that role and name, or None."""
    found = find_all(node, lambda each: each.getRoleName() == role and each.name == name)
    return found[0] if found else None


def application(pid):
    """The process's program on the accessibility bus, or None while it is not there."""
    for app in read(lambda: list(pyatspi.Registry.getDesktop(0)), []):
        if app is not None and read(app.get_process_id) == pid:
            return app
    return None


def said(log_path):
    """What the program wrote to its log, or that it wrote nothing."""
    with open(log_path, encoding="utf-8", errors="replace") as log:
        return log.read().strip() or "(nothing)"


def end_program(process):
    """Ends the program if it still runs, and reaps it."""
    if process.poll() is None:
        process.kill()
        process.wait()


# why the program showed no window, once it has not: every later test in
# the same run fails at once with it rather than waiting out its own time
never_shown = None


def new_log():
    """A file for a program's standard error."""
    return os.path.join(tempfile.mkdtemp(), "program.log")


def program_window(desktop, process, log_path):
    """The program's window «Стек», once shown. Fails at once where the
    program ends first, or where it showed none in an earlier test; says
    what the program wrote to log_path."""
    global never_shown
    if never_shown:
        raise AssertionError(f"the program showed no window in an earlier test: {never_shown}")

    def shown():
        if process.poll() is not None:
            raise AssertionError(f"the program ended (exit status {process.returncode}) "
                                 f"before it showed its window")
        return desktop.window_named("Стек", process.pid)

    try:
        return desktop.wait_for(shown, "the window «Стек»")
    except AssertionError as fault:
        never_shown = f"{fault}; it said: {said(log_path)}"
        raise AssertionError(never_shown) from None


class ProgramWindow(unittest.TestCase):
    """The program started anew for each test on an X11 desktop, its window
    active, and read through the accessibility bus."""

    def start_program(self, desktop, program, **start):
        self.desktop = desktop
        log_path = start.pop("log_path", None) or new_log()
        self.process = desktop.start(program, log_path=log_path, **start)
        self.addCleanup(end_program, self.process)
        self.window = program_window(desktop, self.process, log_path)
        desktop.xdotool("windowactivate", "--sync", self.window)

    def accessible(self, role, name):
        app = self.desktop.wait_for(lambda: application(self.process.pid),
                                    "the program on the accessibility bus")
        return self.desktop.wait_for(lambda: find(app, role, name), f"the {role} «{name}»")

    def memo_text(self):
        return self.accessible("text", "Пары скобок").queryText().getText(0, -1)

    def edit_text(self):
        return self.accessible("text", "Исходная строка:").queryText().getText(0, -1)


def check_wiring_cases(test):
    """Checks the table's wiring cases in turn, each with test.check_and_wait."""
    for case in wiring_cases():
        with test.subTest(case.name):
            if test.memo_text() == case.memo:
                test.check_and_wait(case_with_another_memo(case.memo))
            test.check_and_wait(case)


def case_with_another_memo(memo):
    """A case without a box whose memo is not that one: checked between two
    checks of the same memo, it lets the second's arrival be seen."""
    return next(case for case in all_cases() if not case.message and case.memo != memo)


def stored_layout():
    """The window's stored layout, from the form beside its one reader."""
    return formlayout.read_form(os.path.join(os.path.dirname(formlayout.__file__), "FormMain.ui"))
