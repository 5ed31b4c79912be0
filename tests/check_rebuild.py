"""Builds a generated product in a copy of the source tree, changes each input
of what it is made from, one after another, builds again, and checks that the
generated file and the product follow every change: nothing built ships stale.

Usage: check_rebuild.py BUILD CMAKE SOURCE_DIR [TOOLCHAIN_FILE]
  BUILD: linux (the Qt program and its package's icons), win32 (the Windows
         program) or web (the page)"""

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
    product: str | None = None  # what embeds the generated file, if not the build's product


LAYOUT = "win32/FormMain.layout"
WIN32_ICON = "win32/MAINICON.ico"
PAGE = "web/bracketpairs.html"
PAGE_ICON = "web/icon-16.png"
THEME_ICON = "packaging/icons/64x64/org.bracketpairs.BracketPairs.png"
PROGRAM_ICON = "app/.rcc/qrc_icons.cpp"
# what every build made from the stored form reads, changed so that its output differs
FORM_CHANGES = [
    ("the stored layout", "ui/FormMain.ui", "<width>609</width>", "<width>610</width>"),
    ("the form's reader", "ui/formlayout.py",
     "_number(rect, field) for field", "_number(rect, field) + 1 for field"),
]
DRAWING_CHANGE = ("the icon's drawing", "icons/bracketpairs.svg", 'fill="#000080"',
                  'fill="#000081"')
STORED_ICON_CHANGE = ("the stored icon", "icons/MAINICON.xpm", '"4 c #000080"', '"4 c #000081"')

BUILDS = {
    "linux": {
        "targets": ["bracketpairs", "theme_icon"],
        "product": "app/bracketpairs",
        "compiled": None,
        "changes": [
            Change(*FORM_CHANGES[0], "ui/bracketui_autogen/include/ui_FormMain.h"),
            # the program holds the stored picture itself, the package the icons
            # rendered from the drawing
            Change(*STORED_ICON_CHANGE, PROGRAM_ICON),
            Change(*DRAWING_CHANGE, THEME_ICON, THEME_ICON),
            Change("the icon's converter", "icons/convert_icon.py",
                   "zlib.compress(raw, 9)", "zlib.compress(raw, 1)", THEME_ICON, THEME_ICON),
        ],
    },
    "win32": {
        "targets": ["bracketpairs"],
        "product": "win32/bracketpairs.exe",
        # the resources compiled into the program, which embed what is generated
        "compiled": "win32/CMakeFiles/bracketpairs.dir/**/bracketpairs.rc.*",
        "changes": [
            *(Change(*change, LAYOUT) for change in FORM_CHANGES),
            Change("the layout's writer", "win32/make_layout.py",
                   'newline="\\n"', 'newline="\\r\\n"', LAYOUT),
            Change(*DRAWING_CHANGE, WIN32_ICON),
            Change(*STORED_ICON_CHANGE, WIN32_ICON),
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
        "targets": ["page"],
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
            Change(*DRAWING_CHANGE, PAGE_ICON),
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
    name, cmake, source = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3]).resolve()
    toolchain = pathlib.Path(sys.argv[4]).resolve() if len(sys.argv) > 4 else None
    build_kind = BUILDS[name]
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        tree = pathlib.Path(scratch) / "src"
        shutil.copytree(source, tree, ignore=IGNORED)
        configure = []
        if toolchain:
            if source in toolchain.parents:
                toolchain = tree / toolchain.relative_to(source)
            configure.append(f"-DCMAKE_TOOLCHAIN_FILE={toolchain}")
        build = tree / "build"
        run(cmake, "-S", str(tree), "-B", str(build), "-G", "Ninja",
            "-DCMAKE_BUILD_TYPE=MinSizeRel", "-DBUILD_TESTING=OFF", *configure, cwd=tree)
        targets = build_kind["targets"]
        run(cmake, "--build", str(build), "--target", *targets, cwd=tree)
        compiled = build_kind["compiled"] and next(build.glob(build_kind["compiled"]))

        for change in build_kind["changes"]:
            generated = build / change.generated
            product = build / (change.product or build_kind["product"])
            before = digest(product), digest(generated), compiled and compiled.stat().st_mtime_ns
            replace_once(tree / change.path, change.old, change.new)
            run(cmake, "--build", str(build), "--target", *targets, cwd=tree)
            if digest(generated) == before[1]:
                failures.append(f"a change to {change.what} left {generated.name} as it was")
            if compiled and compiled.stat().st_mtime_ns == before[2]:
                failures.append(f"a change to {change.what} did not compile the resources anew")
            if generated != product and digest(product) == before[0]:
                failures.append(f"a change to {change.what} left {product.name} as it was")
    if failures:
        sys.exit("\n".join(failures))
    print(f"ok: the {name} build follows every change of what it is made from")


if __name__ == "__main__":
    main()
