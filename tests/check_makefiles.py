"""Builds the tree as a packager does: a copy with no .git, CMake's default
generator (Unix Makefiles, which makes no output folder itself, as Ninja does),
and on PATH the build's tools alone, none of the desktops', browsers' or run
scripts' programs. The configure must pass, leave out the tests that need them
and say so; the program and the unit tests must build, and the unit tests
pass. Asked for with BRACKETPAIRS_E2E=ON, the same configure must fail, naming
what is missing.

Usage: check_makefiles.py CMAKE CTEST SOURCE_DIR"""

import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

IGNORED = shutil.ignore_patterns(".git", "build*", "out", "*.png", "*.bmp", "__pycache__")
# tests that start a desktop, a browser or a display, as the configure names them
LEFT_OUT = ["e2e_openbox", "e2e_wayland_weston", "e2e_wayland_mutter", "e2e_gnome",
            "e2e_kwin_wayland", "e2e_title_openbox", "e2e_title_kwin_x11",
            "e2e_title_metacity", "e2e_kwin_x11_", "e2e_metacity_", "run_scripts"]
NEEDS_PROGRAMS = {"desktop", "browser", "scripts", "wine"}


# what the build and the unit tests run by name: the build's own packages; and
# what every Debian system has: gzip, for the manual page and the changelog,
# and localedef, which makes the locales the character type's test reads
BUILD_TOOLS = ["sh", "make", "cc", "c++", "as", "ld", "ar", "ranlib", "pkg-config", "python3",
               "rsvg-convert", "gzip", "localedef"]


def build_tools(folder):
    """A folder for PATH holding the build's tools alone, each a script that runs
    it (a link to python3 would find no standard library beside itself)."""
    folder.mkdir()
    for name in BUILD_TOOLS:
        found = shutil.which(name)
        if not found:
            sys.exit(f"the build's {name} is not on PATH")
        tool = folder / name
        tool.write_text(f'#!/bin/sh\nexec "{found}" "$@"\n', encoding="utf-8")
        tool.chmod(0o755)
    return folder


def hidden_program_folders():
    """The machine's folders of programs, for CMake to ignore: a find_program
    looks there after PATH, and would find a desktop's program that the
    tests, which start it by name, would not."""
    folders = {"/usr/bin", "/bin", "/usr/sbin", "/sbin", "/usr/local/bin", "/usr/local/sbin"}
    folders.update(folder for folder in os.environ.get("PATH", "").split(os.pathsep) if folder)
    return ";".join(sorted(folders))


def run(command, environment, cwd):
    done = subprocess.run(command, cwd=cwd, env=environment, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True)
    return done.returncode, done.stdout


def must(command, environment, cwd):
    status, output = run(command, environment, cwd)
    if status != 0:
        sys.exit(f"{' '.join(command)} failed:\n{output}")
    return output


def main():
    cmake, ctest, source = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3]).resolve()
    with tempfile.TemporaryDirectory() as scratch:
        tree = pathlib.Path(scratch) / "src"
        shutil.copytree(source, tree, ignore=IGNORED)
        environment = {**os.environ, "PATH": str(build_tools(pathlib.Path(scratch) / "bin"))}
        environment.pop("CMAKE_GENERATOR", None)
        # Debian's Python, which the tests name by its path, named here
        configure = ["-G", "Unix Makefiles", f"-DCMAKE_IGNORE_PATH={hidden_program_folders()}",
                     f"-DDEBIAN_PYTHON={shutil.which('python3', path='/usr/bin')}"]
        build = tree / "build"
        output = must([cmake, "-S", str(tree), "-B", str(build), *configure], environment, tree)
        report = output[output.find("Tests left out"):]
        if "Tests left out" not in output:
            sys.exit(f"the configure did not say which tests it left out:\n{output}")
        failures = [f"the configure did not say it left out {test}"
                    for test in LEFT_OUT if not re.search(rf"^--   {test}", report, re.MULTILINE)]
        listed = must([ctest, "--test-dir", str(build), "-N", "-L",
                       "|".join(sorted(NEEDS_PROGRAMS))], environment, tree)
        if not re.search(r"Total Tests: 0\b", listed):
            failures.append(f"tests that need programs were added all the same:\n{listed}")

        must([cmake, "--build", str(build)], environment, tree)
        output = must([ctest, "--test-dir", str(build), "-L", "unit", "--output-on-failure"],
                      environment, tree)
        if not re.search(r"100% tests passed, 0 tests failed out of [1-9]", output):
            failures.append(f"ctest -L unit ran no test:\n{output}")

        status, output = run([cmake, "-S", str(tree), "-B", str(tree / "build-e2e"), *configure,
                              "-DBRACKETPAIRS_E2E=ON"], environment, tree)
        if status == 0:
            failures.append("with BRACKETPAIRS_E2E=ON and no desktop the configure passed")
        elif "Could not find" not in output:
            failures.append(f"with BRACKETPAIRS_E2E=ON the configure failed without naming "
                            f"what is missing:\n{output}")
    if failures:
        sys.exit("\n".join(failures))
    print("ok: the tree builds with Make and no .git, and its unit tests pass without a desktop")


if __name__ == "__main__":
    main()
