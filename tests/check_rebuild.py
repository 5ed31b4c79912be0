"""Builds a generated product in a copy of the source tree, changes each input
of what it is made from, one after another, builds again, and checks that the
generated file and the product follow every change: nothing built ships stale.

Usage: check_rebuild.py BUILD CMAKE SOURCE_DIR TOOLCHAIN_FILE
  BUILD: win32 (the Windows program) or web (the page)"""

import hashlib
import pathlib
import shutil
import subprocess
import sys
import tempfile
from dataclasses import dataclass

IGNORED = shutil.ignore_patterns(".git", "build*", "out", "*.png", "*.bmp")


@dataclass(frozen=True)
class Change:
    what: str
    path: str  # in the source tree
    old: str | None  # None: new is added at the end
    new: str
    generated: str  # in the build tree: the file made from it that must change


LAYOUT = "win32/FormMain.layout"
WIN32_ICON = "win32/MAINICON.ico"
PAGE = "web/bracketpairs.html"
PAGE_ICON = "web/MAINICON.png"
# what every build made from the stored form reads, changed so that its output differs
FORM_CHANGES = [
    ("the stored layout", "ui/FormMain.ui", "<width>609</width>", "<width>610</width>"),
    ("the form's reader", "ui/formlayout.py",
     "_number(rect, field) for field", "_number(rect, field) + 1 for field"),
]
ICON_CHANGES = [
    ("the icon", "icons/MAINICON.xpm", '"4 c #000080"', '"4 c #000081"'),
]

BUILDS = {
    "win32": {
        "target": "bracketpairs",
        "product": "win32/bracketpairs.exe",
        # the resources compiled into the program, which embed what is generated
        "compiled": "win32/CMakeFiles/bracketpairs.dir/**/bracketpairs.rc.*",
        "changes": [
            *(Change(*change, LAYOUT) for change in FORM_CHANGES),
            Change("the layout's writer", "win32/make_layout.py",
                   'newline="\\n"', 'newline="\\r\\n"', LAYOUT),
            *(Change(*change, WIN32_ICON) for change in ICON_CHANGES),
            Change("the icon's converter", "icons/convert_icon.py",
                   'struct.pack("<BBBB", b, g, r, 0)', 'struct.pack("<BBBB", b, g, r, 1)',
                   WIN32_ICON),
            Change("the manifest's template", "win32/bracketpairs.manifest.in",
                   'uiAccess="false"', 'uiAccess="false" ', "win32/bracketpairs.manifest"),
            Change("the version resource's template", "win32/version.rc.in",
                   '"InternalName", "bracketpairs"', '"InternalName", "bracketpairs "',
                   "win32/version.rc"),
            Change("the licence's copyright line", "LICENSE",
                   "Copyright (c) 2026", "Copyright (c) 2026-2027", "win32/version.rc"),
        ],
    },
    "web": {
        "target": "page",
        "product": PAGE,
        "compiled": None,
        "changes": [
            *(Change(*change, PAGE) for change in FORM_CHANGES),
            Change("the page's writer", "web/make_page.py",
                   '"Microsoft Sans Serif", "Tahoma"', '"Microsoft Sans Serif", "Verdana"', PAGE),
            # the page holds these as they are
            Change("the page's template", "web/page.html.in", None, "<!-- changed -->\n", PAGE),
            Change("the page's style", "web/page.css", None, "/* changed */\n", PAGE),
            Change("the page's script", "web/page.js", None, "// changed\n", PAGE),
            Change("the module's JavaScript library", "web/controls.js",
                   "TextDecoder('utf-16le')", "TextDecoder('UTF-16LE')", "web/bracketpage.js"),
            *(Change(*change, PAGE_ICON) for change in ICON_CHANGES),
            Change("the icon's converter", "icons/convert_icon.py",
                   "zlib.compress(raw, 9)", "zlib.compress(raw, 1)", PAGE_ICON),
        ],
    },
}


def run(*command, cwd):
    done = subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True)
    if done.returncode != 0:
        sys.exit(f"{' '.join(command)} failed:\n{done.stdout}")
    return done.stdout


def digest(path):
    return hashlib.sha256(path.read_bytes()).hexdigest()


def replace_once(path, old, new):
    text = path.read_text(encoding="utf-8")
    if old is None:
        path.write_text(text + new, encoding="utf-8")
        return
    if text.count(old) != 1:
        sys.exit(f"{path.name} holds {old!r} {text.count(old)} times, not once, to change")
    path.write_text(text.replace(old, new), encoding="utf-8")


def main():
    name, cmake, source, toolchain = sys.argv[1], sys.argv[2], *map(
        lambda argument: pathlib.Path(argument).resolve(), sys.argv[3:5])
    build_kind = BUILDS[name]
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        tree = pathlib.Path(scratch) / "src"
        shutil.copytree(source, tree, ignore=IGNORED)
        if source in toolchain.parents:
            toolchain = tree / toolchain.relative_to(source)
        build = tree / "build"
        run(cmake, "-S", str(tree), "-B", str(build), "-G", "Ninja",
            "-DCMAKE_BUILD_TYPE=MinSizeRel", "-DBUILD_TESTING=OFF",
            f"-DCMAKE_TOOLCHAIN_FILE={toolchain}", cwd=tree)
        target = build_kind["target"]
        run(cmake, "--build", str(build), "--target", target, cwd=tree)
        product = build / build_kind["product"]
        compiled = build_kind["compiled"] and next(build.glob(build_kind["compiled"]))

        for change in build_kind["changes"]:
            generated = build / change.generated
            before = digest(product), digest(generated), compiled and compiled.stat().st_mtime_ns
            replace_once(tree / change.path, change.old, change.new)
            run(cmake, "--build", str(build), "--target", target, cwd=tree)
            if digest(generated) == before[1]:
                failures.append(f"a change to {change.what} left {generated.name} as it was")
            if compiled and compiled.stat().st_mtime_ns == before[2]:
                failures.append(f"a change to {change.what} did not compile the resources anew")
            if generated != product and digest(product) == before[0]:
                failures.append(f"a change to {change.what} left {product.name} as it was")
    if failures:
        sys.exit("\n".join(failures))
    print(f"ok: {product.name} follows every change of what it is made from")


if __name__ == "__main__":
    main()
