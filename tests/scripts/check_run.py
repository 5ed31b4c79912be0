"""Runs scripts/run.sh and scripts/run.sh web as a user does on a machine with
no display, in a copy of the source tree: each builds, leaves the screenshot it
names, and builds again after the stored layout changes, so that the
screenshot shows the change. Each also says why when it cannot show anything:
a virtual display or a browser that does not start.

Usage: check_run.py SOURCE_DIR"""

import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

from PIL import Image, UnidentifiedImageError

IGNORED = shutil.ignore_patterns(".git", "build*", "out", "*.png", "*.bmp")
WHITE = (255, 255, 255)
# the edit's field is white inside its frame and beside its caret
FIELD_SLACK = 8
NARROWER = 40
# fewer rows than the edit's field has, more than a window frame's light line
FIELD_ROWS = 10
RUNS = {"the program": [], "the page": ["web"]}


def run_script(tree, arguments, path=None):
    env = {name: value for name, value in os.environ.items()
           if name not in ("DISPLAY", "WAYLAND_DISPLAY")}
    if path:
        env["PATH"] = f"{path}{os.pathsep}{env['PATH']}"
    try:
        return subprocess.run(["bash", "scripts/run.sh", *arguments], cwd=tree, env=env,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=900)
    except subprocess.TimeoutExpired as expired:
        sys.exit(f"run.sh {' '.join(arguments)} did not end within 900 s:\n{expired.stdout}")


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


def check_shown(what, tree, arguments, width, failures):
    done = run_script(tree, arguments)
    said = f"\nstdout:\n{done.stdout}\nstderr:\n{done.stderr}"
    if done.returncode != 0:
        failures.append(f"run.sh for {what} failed with exit status {done.returncode}:{said}")
        return
    named = re.findall(r"^Screenshot: (.+)$", done.stdout, re.MULTILINE)
    if len(named) != 1:
        failures.append(f"run.sh for {what} named no one screenshot:{said}")
        return
    screenshot = pathlib.Path(named[0])
    if tree not in screenshot.parents or not screenshot.is_file():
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


def check_refused(what, tree, arguments, fake, failures):
    """fake: the name of a program that run.sh starts, put first on PATH as one that
    refuses to start."""
    message = f"{fake}: refusing to start for the test"
    with tempfile.TemporaryDirectory() as bin_dir:
        program = pathlib.Path(bin_dir) / fake
        program.write_text(f"#!/bin/sh\necho '{message}' >&2\nexit 3\n", encoding="utf-8")
        program.chmod(0o755)
        done = run_script(tree, arguments, path=bin_dir)
    if done.returncode == 0:
        failures.append(f"run.sh for {what} succeeded with a {fake} that does not start")
    if message not in done.stderr:
        failures.append(f"run.sh for {what} did not pass on what {fake} said when it did not "
                        f"start:\nstdout:\n{done.stdout}\nstderr:\n{done.stderr}")
    if "Screenshot:" in done.stdout:
        failures.append(f"run.sh for {what} named a screenshot with a {fake} that does not "
                        f"start")


def main():
    source = pathlib.Path(sys.argv[1]).resolve()
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        tree = pathlib.Path(scratch) / "src"
        shutil.copytree(source, tree, ignore=IGNORED)
        form = tree / "ui" / "FormMain.ui"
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

        check_refused("the program", tree, [], "Xvfb", failures)
        check_refused("the page", tree, ["web"], "chromium", failures)
    if failures:
        sys.exit("\n\n".join(failures))
    print("ok: run.sh and run.sh web show the program and the page, rebuilt after a change, "
          "and say why when they cannot")


if __name__ == "__main__":
    main()
