"""Builds the Windows program in a copy of the source tree, changes what its
resources embed, builds again, and checks that the resources were compiled
anew and the program changed with them: the stored layout (a height in the
form) and the manifest's template.

Usage: check_rebuild.py CMAKE SOURCE_DIR"""

import hashlib
import pathlib
import shutil
import subprocess
import sys
import tempfile

IGNORED = shutil.ignore_patterns(".git", "build*", "out", "*.png", "*.bmp")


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
    if old not in text:
        sys.exit(f"{path.name} holds no {old!r} to change")
    path.write_text(text.replace(old, new, 1), encoding="utf-8")


def main():
    cmake, source = sys.argv[1], pathlib.Path(sys.argv[2]).resolve()
    failures = []
    with tempfile.TemporaryDirectory() as scratch:
        tree = pathlib.Path(scratch) / "src"
        shutil.copytree(source, tree, ignore=IGNORED)
        build = tree / "build"
        run(cmake, "-S", str(tree), "-B", str(build), "-G", "Ninja",
            "-DCMAKE_BUILD_TYPE=MinSizeRel", "-DBUILD_TESTING=OFF",
            f"-DCMAKE_TOOLCHAIN_FILE={tree / 'cmake' / 'i686-w64-mingw32.cmake'}", cwd=tree)
        run(cmake, "--build", str(build), "--target", "bracketpairs", cwd=tree)
        program = build / "win32" / "bracketpairs.exe"
        resources = next(build.glob("win32/CMakeFiles/bracketpairs.dir/**/bracketpairs.rc.*"))

        changes = [
            ("the stored layout", tree / "ui" / "FormMain.ui",
             "<height>387</height>", "<height>388</height>"),
            ("the manifest's template", tree / "win32" / "bracketpairs.manifest.in",
             'uiAccess="false"', 'uiAccess="false" '),
        ]
        for what, path, old, new in changes:
            before_program, before_resources = digest(program), resources.stat().st_mtime_ns
            replace_once(path, old, new)
            run(cmake, "--build", str(build), "--target", "bracketpairs", cwd=tree)
            if resources.stat().st_mtime_ns == before_resources:
                failures.append(f"a change to {what} did not compile the resources anew")
            if digest(program) == before_program:
                failures.append(f"a change to {what} left the program as it was")
    if failures:
        sys.exit("\n".join(failures))
    print("ok: the resources follow the layout and the manifest")


if __name__ == "__main__":
    main()
