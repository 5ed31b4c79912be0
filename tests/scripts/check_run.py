"""Runs scripts/run.sh and scripts/run.sh web as a user does, in a copy of the
source tree that holds stand-ins for the tests' own build folders:

- with no display, each builds, leaves the screenshot it names, and builds
  again after the stored layout changes, so that the screenshot shows the change;
- on an X display, and on a Wayland display with no X server beside it, the
  program shows its window there, and the page goes to the default browser;
- each way it can fail (a package missing, a build that fails, a virtual
  display, a program or a browser that does not start or shows nothing) ends
  it with a message that says what, a non-zero exit and no screenshot named.

No run writes outside run.sh's own build folders and screenshots, nor leaves a
process behind. Programs that run.sh starts are replaced, where a case needs
it, by stand-ins first on PATH.

Usage: check_run.py SOURCE_DIR"""

import contextlib
import dataclasses
import os
import pathlib
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

from PIL import Image, UnidentifiedImageError

IGNORED = shutil.ignore_patterns(".git", "build*", "out", "*.png", "*.bmp")
# what run.sh may write in the tree: its builds and its screenshots
OWN = {"build/run", "build/run-web", "build/screenshot.png", "build/screenshot-web.png"}
# the tests' builds, which a configuration without the tests would leave with none
TESTS_BUILDS = ("build/main", "build/web")
WHITE = (255, 255, 255)
# the edit's field is white inside its frame and beside its caret
FIELD_SLACK = 8
NARROWER = 40
# fewer rows than the edit's field has, more than a window frame's light line
FIELD_ROWS = 10
RUNS = {"the program": [], "the page": ["web"]}
TITLE = "Стек"
# the longest a step may take on a loaded machine: a run of run.sh (which may
# build), a display's start, the end of what a run started
RUN_LIMIT = 900
READY_LIMIT = 120
GONE_LIMIT = 30
# the start of a stand-in that notes each start of its own in the file STARTED beside it
STARTED = "started"
NOTES = f'echo "$(basename "$0") $*" >>"$(dirname "$0")/{STARTED}"\n'
REAL_XDOTOOL = shutil.which("xdotool")


@dataclasses.dataclass
class Done:
    returncode: int
    stdout: str
    stderr: str
    started: list  # what the stand-ins that take note were started as
    shown: bool  # the window was on the screen

    def said(self):
        return f"\nexit status {self.returncode}\nstdout:\n{self.stdout}\nstderr:\n{self.stderr}"


def stand_ins(folder, scripts):
    """Writes each script (name: body) as a program of that name in folder."""
    for name, body in scripts.items():
        program = folder / name
        program.write_text(f"#!/bin/sh\n{body}", encoding="utf-8")
        program.chmod(0o755)


def session_processes(session):
    """The live processes of the session: their ids, and command lines."""
    found = {}
    for entry in pathlib.Path("/proc").iterdir():
        try:
            stat = (entry / "stat").read_text()
            fields = stat[stat.rindex(")") + 2:].split()
            if int(fields[3]) == session and fields[0] != "Z":
                found[int(entry.name)] = (entry / "cmdline").read_bytes().replace(
                    b"\0", b" ").decode(errors="replace").strip()
        except (OSError, ValueError, IndexError):
            continue  # not a process, or gone meanwhile
    return found


def wait_until(ready, limit):
    """ready() once it is true within limit seconds, else None."""
    deadline = time.monotonic() + limit
    while True:
        value = ready()
        if value or time.monotonic() > deadline:
            return value
        time.sleep(0.1)


class Tree:
    """A copy of the sources, with the tests' build folders in it, where run.sh runs."""

    def __init__(self, source, folder, failures):
        self.root = folder / "src"
        self.failures = failures
        shutil.copytree(source, self.root, ignore=IGNORED)
        for build in TESTS_BUILDS:
            (self.root / build).mkdir(parents=True)
            (self.root / build / "CTestTestfile.cmake").write_text("# the tests' build\n")

    def snapshot(self):
        """Every file but run.sh's own, with its size and time, and every folder."""
        found = {}
        for folder, folders, files in os.walk(self.root):
            here = pathlib.Path(folder).relative_to(self.root)
            folders[:] = [name for name in folders if (here / name).as_posix() not in OWN]
            # a folder's time changes with what run.sh puts in build/ itself
            found.update({(here / name).as_posix(): "folder" for name in folders})
            for name in files:
                if (here / name).as_posix() not in OWN:
                    stat = (pathlib.Path(folder) / name).lstat()
                    found[(here / name).as_posix()] = (stat.st_size, stat.st_mtime_ns)
        return found

    def run(self, what, arguments, scripts=None, env=None, shown=None):
        """Runs run.sh ARGUMENTS with the stand-ins scripts first on PATH and env
        added to a user's environment with no display (a name given None:
        one it lacks). With shown, a function of the output so far and run.sh's
        process id (the program's, which run.sh becomes) that is true once the
        program's window is on the screen: waits for that and then closes run.sh. Checks that the run wrote
        nowhere but in its own folders and left no process or temporary file behind."""
        before = self.snapshot()
        with tempfile.TemporaryDirectory() as folder:
            folder = pathlib.Path(folder)
            bin_dir = folder / "bin"
            bin_dir.mkdir()
            stand_ins(bin_dir, scripts or {})
            run_env = {name: value for name, value in os.environ.items()
                       if name not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
            run_env["PATH"] = f"{bin_dir}{os.pathsep}{run_env['PATH']}"
            # a temporary folder of its own, to find what it leaves there
            temporary = folder / "tmp"
            temporary.mkdir()
            run_env["TMPDIR"] = str(temporary)
            # as a login session has: Qt makes one in TMPDIR where there is none
            runtime = folder / "runtime"
            runtime.mkdir(mode=0o700)
            run_env["XDG_RUNTIME_DIR"] = str(runtime)
            run_env.update(env or {})
            # None: a variable the user's environment lacks
            run_env = {name: value for name, value in run_env.items() if value is not None}
            out, err = folder / "stdout", folder / "stderr"
            with open(out, "w") as stdout, open(err, "w") as stderr:
                # a session of its own, to find what it leaves behind
                process = subprocess.Popen(["bash", "scripts/run.sh", *arguments], cwd=self.root,
                                           env=run_env, stdin=subprocess.DEVNULL, stdout=stdout,
                                           stderr=stderr, start_new_session=True)

            def output():
                return (out.read_text(errors="replace"), err.read_text(errors="replace"))

            was_shown = False
            try:
                if shown:
                    wait_until(lambda: process.poll() is not None
                               or shown(*output(), process.pid), RUN_LIMIT)
                    was_shown = shown(*output(), process.pid)
                    if process.poll() is None:
                        os.killpg(process.pid, signal.SIGTERM)
                returncode = process.wait(RUN_LIMIT)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                returncode = process.wait()
                self.failures.append(f"run.sh for {what} did not end within {RUN_LIMIT} s")
            except BaseException:
                # a fault of the test's own leaves nothing of the run behind
                with contextlib.suppress(ProcessLookupError):
                    os.killpg(process.pid, signal.SIGKILL)
                process.wait()
                raise
            if not wait_until(lambda: not session_processes(process.pid), GONE_LIMIT):
                left = session_processes(process.pid)
                self.failures.append(f"run.sh for {what} left running: {list(left.values())}")
                for pid in left:
                    try:
                        os.kill(pid, signal.SIGKILL)
                    except ProcessLookupError:
                        pass
            left_files = sorted(path.name for path in temporary.iterdir())
            if left_files:
                self.failures.append(f"run.sh for {what} left in its temporary folder: {left_files}")
            started = ((bin_dir / STARTED).read_text().splitlines()
                       if (bin_dir / STARTED).exists() else [])
            done = Done(returncode, *output(), started, was_shown)
        after = self.snapshot()
        changed = sorted(name for name in before.keys() | after.keys()
                         if before.get(name) != after.get(name))
        if changed:
            self.failures.append(f"run.sh for {what} wrote outside its own build folders: "
                                 f"{', '.join(changed[:8])}")
        return done


def edit_width(form):
    root = ElementTree.parse(form).getroot()
    return int(root.find(".//widget[@name='Editread']/property[@name='geometry']/rect/width").text)


def widest_white(screenshot):
    """The width of the widest white field in the picture: a run of white pixels
    that starts and ends at the same places in rows on end, as a control's does."""
    with Image.open(screenshot) as picture:
        if picture.format != "PNG":
            raise UnidentifiedImageError(f"a {picture.format} picture, not a PNG")
        picture = picture.convert("RGB")
        width = picture.width
        pixels = list(picture.getdata())
    rows = [pixels[top:top + width] for top in range(0, len(pixels), width)]
    widest, streaks = 0, {}
    for row in rows:
        runs, start = set(), None
        for x, pixel in enumerate(row + [None]):
            if pixel == WHITE and start is None:
                start = x
            elif pixel != WHITE and start is not None:
                runs.add((start, x - start))
                start = None
        streaks = {run: streaks.get(run, 0) + 1 for run in runs}
        widest = max([widest] + [length for (_, length), rows_on_end in streaks.items()
                                 if rows_on_end >= FIELD_ROWS])
    return widest


def check_shown(what, tree, arguments, width, failures, env=None):
    done = tree.run(what, arguments, env=env)
    if done.returncode != 0:
        failures.append(f"run.sh for {what} failed:{done.said()}")
        return
    named = re.findall(r"^Screenshot: (.+)$", done.stdout, re.MULTILINE)
    if len(named) != 1:
        failures.append(f"run.sh for {what} named no one screenshot:{done.said()}")
        return
    screenshot = pathlib.Path(named[0])
    if tree.root not in screenshot.parents or not screenshot.is_file():
        failures.append(f"run.sh for {what} named {screenshot}, which it did not leave in the tree")
        return
    try:
        widest = widest_white(screenshot)
    except (UnidentifiedImageError, OSError) as error:
        failures.append(f"the screenshot of {what} is no PNG that reads: {error}")
        return
    if not width - FIELD_SLACK <= widest <= width:
        failures.append(f"the screenshot of {what} shows no edit {width} px wide: its widest "
                        f"white is {widest} px")


class Displays:
    """An X display (Xvfb, no window manager) and a Wayland one with no X server
    (headless weston), for run.sh to find as a user's."""

    def __init__(self, folder):
        self.processes, self.logs = [], []
        try:
            self._start(folder)
        except BaseException:
            self.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def _start(self, folder):
        self.runtime = folder / "runtime"
        self.runtime.mkdir(mode=0o700)
        self.logs = [open(folder / "xvfb.log", "w"), open(folder / "weston.log", "w")]
        read, write = os.pipe()
        self.processes.append(subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             "-noreset"], pass_fds=(write,), stdout=self.logs[0], stderr=self.logs[0]))
        os.close(write)
        with os.fdopen(read) as number:
            # empty when Xvfb ends without a display
            self.x = {"DISPLAY": f":{number.readline().strip()}"}
        if self.x["DISPLAY"] == ":":
            raise SystemExit(f"Xvfb did not start for the test: "
                             f"{(folder / 'xvfb.log').read_text()}")
        self.wayland = {"WAYLAND_DISPLAY": "run-test", "XDG_RUNTIME_DIR": str(self.runtime)}
        env = dict(os.environ, **self.wayland)
        env.pop("DISPLAY", None)
        weston = subprocess.Popen(["weston", "--backend=headless-backend.so",
                                   f"--socket={self.wayland['WAYLAND_DISPLAY']}"],
                                  env=env, stdout=self.logs[1], stderr=self.logs[1])
        self.processes.append(weston)

        def output():
            """weston, once it has an output to show windows on."""
            if weston.poll() is not None:
                raise SystemExit(f"weston ended: {(folder / 'weston.log').read_text()}")
            if not (self.runtime / self.wayland["WAYLAND_DISPLAY"]).exists():
                return False
            info = subprocess.run(["weston-info"], env=env, capture_output=True, text=True,
                                  timeout=30)
            return "interface: 'wl_output'" in info.stdout
        if not wait_until(output, READY_LIMIT):
            raise SystemExit("weston showed no output for the test")

    def close(self):
        for process in self.processes:
            process.terminate()
            process.wait()
        for log in self.logs:
            log.close()

    def x_window_shown(self, stdout, stderr, pid):
        """A window of the program's process (its _NET_WM_PID) is shown."""
        found = subprocess.run([REAL_XDOTOOL, "search", "--onlyvisible", "--pid", str(pid)],
                               env=dict(os.environ, **self.x), capture_output=True, text=True)
        return found.stdout.strip() != ""

    @staticmethod
    def wayland_window_shown(stdout, stderr, pid):
        """The window's toplevel given its title, and then a buffer attached and
        committed to its surface, in the program's protocol log (WAYLAND_DEBUG=client)."""
        def last(pattern):
            found = list(re.finditer(pattern, stderr))
            return found[-1] if found else None
        toplevel = last(r"xdg_toplevel@(\d+)\.set_title\(\"" + re.escape(TITLE) + r"\"\)")
        role = toplevel and last(
            rf"xdg_surface@(\d+)\.get_toplevel\(new id xdg_toplevel@{toplevel[1]}\)")
        surface = role and last(
            rf"get_xdg_surface\(new id xdg_surface@{role[1]}, wl_surface@(\d+)\)")
        if not surface:
            return False
        attached = re.compile(rf"wl_surface@{surface[1]}\.attach\(wl_buffer@").search(
            stderr, surface.end())
        return bool(attached) and f"wl_surface@{surface[1]}.commit()" in stderr[attached.end():]


# what run.sh must not start where there is a display, noted when it does
NOT_ON_A_DISPLAY = {"Xvfb": NOTES + "exit 3\n", "chromium": NOTES + "exit 3\n",
                    "xdg-open": NOTES}


def check_on_displays(tree, folder, failures):
    """On a user's display the program shows there, natively, and the page goes
    to the default browser; nothing is started on a virtual display of its own."""
    with Displays(folder) as displays:
        cases = [("an X display", displays.x, displays.x_window_shown),
                 ("a Wayland display with no X server", displays.wayland,
                  displays.wayland_window_shown)]
        for where, env, shown in cases:
            what = f"the program on {where}"
            done = tree.run(what, [], NOT_ON_A_DISPLAY, dict(env, WAYLAND_DEBUG="client"),
                            shown=shown)
            if not done.shown:
                failures.append(f"run.sh for {what} did not show the window there:"
                                f"{done.said()[-3000:]}")
            if done.started or "Screenshot:" in done.stdout:
                failures.append(f"run.sh for {what} started {done.started} and said:\n"
                                f"{done.stdout}")

            what = f"the page on {where}"
            done = tree.run(what, ["web"], NOT_ON_A_DISPLAY, env)
            page = tree.root / "build/run-web/web/bracketpairs.html"
            if done.returncode != 0 or done.started != [f"xdg-open {page}"] or not page.is_file():
                failures.append(f"run.sh for {what} did not hand {page} to the default browser "
                                f"alone, but started {done.started}:{done.said()}")


def check_refused(tree, what, arguments, scripts, env, message, failures, plant=None):
    """run.sh fails, saying message (a pattern), and names no screenshot; with
    plant, an old screenshot is there before it runs."""
    if plant:
        (tree.root / plant).parent.mkdir(parents=True, exist_ok=True)
        Image.new("RGB", (8, 8), WHITE).save(tree.root / plant)
    done = tree.run(what, arguments, scripts, env)
    if done.returncode == 0:
        failures.append(f"run.sh for {what} succeeded:{done.said()}")
    if not re.search(message, done.stderr):
        failures.append(f"run.sh for {what} did not say /{message}/:{done.said()}")
    if "Screenshot:" in done.stdout:
        failures.append(f"run.sh for {what} named a screenshot:{done.said()}")


def refusing(name):
    """A stand-in for name that says it does not start, and exits so."""
    return {name: f"echo '{name}: refusing to start for the test' >&2\nexit 3\n"}


# what: (arguments, stand-ins, environment, what run.sh says, a stale screenshot)
REFUSALS = {
    "the program, whose virtual display does not start":
        ([], refusing("Xvfb"), {}, "Xvfb: refusing to start for the test", None),
    "the program, which cannot start":
        ([], {}, {"LD_LIBRARY_PATH": "{broken_qt}"},
         r"The program ended \(exit status 127\).*\n.*libQt6Widgets\.so\.6", None),
    "the program, whose window never shows":
        ([], {"xdotool": f'case "$*" in *--pid*) exit 1 ;; esac\nexec {REAL_XDOTOOL} "$@"\n'},
         {}, r"The program was not ready within 30 s; it would have been once a window of its "
             r"process \(pid \d+\) was drawn on the virtual display :\d+\. It said:",
         "build/screenshot.png"),
    "the page, whose browser does not start":
        (["web"], refusing("chromium"), {}, "chromium: refusing to start for the test", None),
    "the page, whose browser exits 0 and writes no screenshot":
        (["web"], {"chromium": "exit 0\n"}, {}, "took no screenshot of the page",
         "build/screenshot-web.png"),
}


def check_refusals(tree, failures):
    with tempfile.TemporaryDirectory() as broken_qt:
        # a Qt library that does not load, for the program alone: run.sh's tools do not link Qt
        (pathlib.Path(broken_qt) / "libQt6Widgets.so.6").write_bytes(b"")
        for what, (arguments, scripts, env, message, plant) in REFUSALS.items():
            env = {name: value.format(broken_qt=broken_qt) for name, value in env.items()}
            check_refused(tree, what, arguments, scripts, env, message, failures, plant)


# what is missing: (arguments, environment, the package)
MISSING = {
    "the program's build": ([], {}, "qt6-base-dev"),
    "the virtual display": ([], {}, "xvfb"),
    "Qt's Wayland platform, on Wayland alone": ([], {"WAYLAND_DISPLAY": "nowhere"}, "qt6-wayland"),
    "the page's build": (["web"], {}, "emscripten"),
    "the headless browser": (["web"], {}, "chromium"),
    "the default browser's opener": (["web"], {"DISPLAY": ":nowhere"}, "xdg-utils"),
}
REAL_DPKG_QUERY = shutil.which("dpkg-query")
REAL_ID = shutil.which("id")


def check_missing(tree, failures):
    """A machine that lacks one package: as root run.sh installs it, and
    otherwise prints the apt-get line that names it; here the install fails,
    and run.sh stops saying so."""
    for what, (arguments, env, package) in MISSING.items():
        missing = {
            "dpkg-query": f'for last; do :; done\n[ "$last" != {package} ] || '
                          f'{{ echo not-installed; exit; }}\nexec {REAL_DPKG_QUERY} "$@"\n',
            "apt-get": NOTES + f'[ "$1" != install ] || {{ echo "E: Unable to locate package '
                                 f'{package}" >&2; exit 100; }}\n',
            # a user's run, Chromium's and the opener's, if it goes on
            "chromium": NOTES + "exit 3\n", "xdg-open": NOTES,
        }
        as_user = dict(missing,
                       id=f'[ "$1" != -u ] || {{ echo 1000; exit; }}\nexec {REAL_ID} "$@"\n')
        for who, scripts in (("root", missing), ("a user", as_user)):
            case = f"{' '.join(['run.sh', *arguments])} as {who} without {what} ({package})"
            done = tree.run(case, arguments, scripts, env)
            # a user's run asks apt-get only what it would download
            installs = [line.split()[1:] for line in done.started
                        if line.startswith("apt-get install") and "--print-uris" not in line]
            if who == "root":
                said = rf"Could not install: {package}\b"
                if len(installs) != 1 or package not in installs[0]:
                    failures.append(f"{case} ran apt-get as {done.started}:{done.said()}")
            else:
                said = rf"apt-get install -y .*\b{re.escape(package)}\b"
                if installs:
                    failures.append(f"{case} ran apt-get as {done.started}")
            if done.returncode == 0 or not re.search(said, done.stderr):
                failures.append(f"{case} did not stop saying /{said}/:{done.said()}")


def check_build_fails(tree, failures):
    """A source that does not compile stops either build with the compiler's word."""
    source = tree.root / "core" / "BracketCheck.cpp"
    text = source.read_text(encoding="utf-8")
    source.write_text(text + '\n#error "this line does not compile"\n', encoding="utf-8")
    for what, arguments in RUNS.items():
        done = tree.run(f"{what} that does not compile", arguments)
        if (done.returncode == 0 or "this line does not compile" not in done.stdout + done.stderr
                or "Screenshot:" in done.stdout):
            failures.append(f"run.sh for {what} that does not compile did not stop with the "
                            f"compiler's error:{done.said()[-3000:]}")
    source.write_text(text, encoding="utf-8")


def main():
    source = pathlib.Path(sys.argv[1]).resolve()
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        tree = Tree(source, pathlib.Path(scratch), failures)
        form = tree.root / "ui" / "FormMain.ui"
        width = edit_width(form)
        for what, arguments in RUNS.items():
            check_shown(what, tree, arguments, width, failures)

        text = form.read_text(encoding="utf-8")
        stored = f"<width>{width}</width>"
        if text.count(stored) != 1:
            sys.exit(f"the form holds {stored} {text.count(stored)} times, not once")
        form.write_text(text.replace(stored, f"<width>{width - NARROWER}</width>"),
                        encoding="utf-8")
        for what, arguments in RUNS.items():
            check_shown(f"{what} after the layout changed", tree, arguments,
                        width - NARROWER, failures)

        # no LANG, no LC_*: after su -, in a minimal container, over ssh
        posix = {name: None for name in os.environ if name.startswith("LC_")}
        check_shown("the program in the POSIX locale", tree, [], width - NARROWER, failures,
                    env=dict(posix, LANG=None, LANGUAGE=None))
        check_on_displays(tree, pathlib.Path(scratch), failures)
        check_refusals(tree, failures)
        check_missing(tree, failures)
        check_build_fails(tree, failures)
    if failures:
        sys.exit("\n\n".join(failures))
    print("ok: run.sh and run.sh web show the program and the page, rebuilt after a change, "
          "on a display and with none, build only in their own folders, and say why when "
          "they cannot")


if __name__ == "__main__":
    main()
