"""The install line scripts/common.sh prints for a user who is not root, and
the lists scripts/packages.sh prints for the docs' lines, on a machine that
has none of the packages: stand-ins for id, dpkg-query, dpkg and apt-get first
on PATH.

- the line names each package once, in the order asked;
- it updates apt's lists first, and where an i386 package is asked for and
  dpkg lacks the architecture, it adds that before, and only then;
- it says about how much apt-get would download, from apt-get's own list, or
  that apt-get cannot tell yet;
- packages.sh prints each list's packages once, and refuses a list it lacks.

Usage: check_packages.py SOURCE_DIR"""

import pathlib
import re
import subprocess
import sys
import tempfile
import unittest

SOURCE = None
# each package's download, as apt-get --print-uris -qq lists it: 1.5 MB each;
# an i386 one it finds only once dpkg has the architecture
APT_GET = """[ "$1" = install ] || exit 100
shift
for package; do
    case $package in -*) continue ;; unknown) exit 100 ;; esac
    if [ "${package%:i386}" != "$package" ] && [ -z "{architectures}" ]; then
        echo "E: Unable to locate package $package" >&2
        exit 100
    fi
    echo "'http://deb.example/$package.deb' $package.deb 1500000 MD5Sum:0"
done
"""
STAND_INS = {
    "id": '[ "$1" != -u ] || { echo 1000; exit; }\nexec /usr/bin/id "$@"\n',
    "dpkg-query": "echo not-installed\n",
    # {architectures}: what dpkg --print-foreign-architectures says
    "dpkg": '[ "$1" != --print-foreign-architectures ] || { printf "{architectures}"; exit; }\n'
            'exec /usr/bin/dpkg "$@"\n',
    "apt-get": APT_GET,
}

# what is asked for, the architectures dpkg has besides amd64, the packages the
# line names, whether it adds i386 first, and what it says it downloads
CASES = [
    ("each package once", ["xvfb", "x11-utils", "xvfb", "cmake", "x11-utils"], "",
     ["xvfb", "x11-utils", "cmake"], False, "about 5 MB"),
    ("Wine's i386 package on a fresh amd64 machine", ["wine", "wine32:i386", "wine"], "",
     ["wine", "wine32:i386"], True, "about 2 MB, and the i386 ones besides"),
    ("i386 already added", ["wine", "wine32:i386"], "i386\\n", ["wine", "wine32:i386"], False,
     "about 3 MB"),
    # a package apt's lists do not hold yet, as on a fresh machine
    ("apt-get cannot tell yet", ["cmake", "unknown"], "", ["cmake", "unknown"], False, None),
]


def run(script, architectures=""):
    with tempfile.TemporaryDirectory() as folder:
        for name, body in STAND_INS.items():
            program = pathlib.Path(folder) / name
            program.write_text("#!/bin/sh\n" + body.replace("{architectures}", architectures))
            program.chmod(0o755)
        return subprocess.run(["bash", "-c", script], cwd=SOURCE, capture_output=True, text=True,
                              env={"PATH": f"{folder}:/usr/bin:/bin", "LC_ALL": "C.UTF-8"},
                              timeout=60)


class InstallLine(unittest.TestCase):
    def test_the_line_installs_each_package_once_and_says_what_it_downloads(self):
        for name, asked, architectures, named, adds_i386, size in CASES:
            with self.subTest(name):
                done = run("source scripts/common.sh; ensure_packages " + " ".join(asked),
                           architectures)
                self.assertEqual(done.returncode, 1, done.stderr)
                line = re.search(r"^  (.*)$", done.stderr, re.MULTILINE).group(1)
                commands = line.split(" && ")
                install = commands[-1].split()
                self.assertEqual(install[:4], ["sudo", "apt-get", "install", "-y"], line)
                self.assertEqual(install[4:], named)
                self.assertEqual(commands[:-1], ["sudo dpkg --add-architecture i386"] * adds_i386
                                 + ["sudo apt-get update"])
                self.assertIn(f"That downloads {size}." if size else
                              "apt-get tells only once its lists are updated", done.stderr)


class Lists(unittest.TestCase):
    def test_each_package_of_the_lists_once(self):
        done = run("bash scripts/packages.sh build qt display windows")
        self.assertEqual(done.returncode, 0, done.stderr)
        packages = done.stdout.split()
        self.assertEqual(len(packages), len(set(packages)), packages)
        # a package of several lists (x11-utils), and one of each
        for package in ("cmake", "qt6-base-dev", "xvfb", "x11-utils", "wine32:i386"):
            self.assertIn(package, packages)
        self.assertEqual(done.stdout.count("\n"), 1)

    def test_a_list_it_lacks_is_refused(self):
        done = run("bash scripts/packages.sh build nonesuch")
        self.assertEqual((done.returncode, done.stdout), (2, ""))
        self.assertIn('no list "nonesuch"', done.stderr)


if __name__ == "__main__":
    SOURCE = sys.argv.pop(1)
    unittest.main(verbosity=2)
