"""The installer under Wine: installed, started from its Start-menu shortcut,
replaced by a newer version, and uninstalled, leaving nothing behind. Runs
in a Wine prefix and on an X server of its own (on-own-display.sh).

Usage: check_msi_install.py MSI VERSION VENDOR DESCRIPTION PROGRAM ICON LICENCE FORM
                            -- MAKE...
MAKE... is the command that makes an installer without its last arguments
(version, vendor, description, program, icon, licence, output): the test
makes a newer one with it."""

import filecmp
import os
import re
import struct
import subprocess
import sys
import tempfile
import time
import unittest

import formlayout
import msidatabase

MSI, VERSION, VENDOR, DESCRIPTION, PROGRAM, ICON, LICENCE, FORM = sys.argv[1:9]
MAKE = sys.argv[sys.argv.index("--") + 1:]
PREFIX = os.environ["WINEPREFIX"]
DRIVE_C = os.path.join(PREFIX, "drive_c")
UNINSTALL = r"HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall"
PRODUCTS = r"HKEY_LOCAL_MACHINE\Software\Classes\Installer\Products"
# a state the program reaches in well under a second when the machine is idle
WINDOW_WAIT = 60.0
# winemenubuilder would copy the shortcut into the desktop outside the prefix
os.environ["WINEDLLOVERRIDES"] = "winemenubuilder.exe=d"


def wine(*args):
    """Runs a Wine command; what it says goes to a file, not a pipe, since a
    program it starts keeps its output open long after the command ends."""
    with tempfile.TemporaryFile() as output:
        done = subprocess.run(["wine", *args], stdout=output, stderr=subprocess.STDOUT)
        if done.returncode:
            output.seek(0)
            said = output.read().decode(errors="replace")
            raise AssertionError(f"wine {' '.join(args)} failed ({done.returncode}): {said}")


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def unix_path(path):
    drive, rest = path.split(":", 1)
    assert drive.upper() == "C", path
    return os.path.join(DRIVE_C, *rest.strip("\\").split("\\"))


def unescape(text):
    return re.sub(r"\\(.)", r"\1", text)


def registry(root):
    """Every key under ROOT, as Wine's reg exports it: {key: {value name: value}},
    string values unescaped, the others as written."""
    with tempfile.TemporaryDirectory() as folder:
        exported = os.path.join(folder, "export.reg")
        wine("reg", "export", root, windows_path(exported), "/y")
        with open(exported, encoding="utf-16") as file:
            lines = file.read().splitlines()
    keys, values = {}, None
    for line in lines:
        if line.startswith("[") and line.endswith("]"):
            values = keys.setdefault(line[1:-1], {})
        elif values is not None and (match := re.match(r'("(?:[^"\\]|\\.)*"|@)=(.*)$', line)):
            name = "" if match[1] == "@" else unescape(match[1][1:-1])
            value = match[2]
            values[name] = unescape(value[1:-1]) if value.startswith('"') else value
    return keys


def files():
    """Every file and folder on drive C:."""
    return {os.path.relpath(os.path.join(folder, name), DRIVE_C)
            for folder, folders, names in os.walk(DRIVE_C) for name in folders + names}


def shortcuts(name):
    return sorted(path for path in files() if os.path.basename(path) == f"{name}.lnk")


def shortcut_target(path):
    """The local path a shell link points to, from its LinkInfo (MS-SHLLINK):
    after the 76-byte header and the item list, if the flags say so."""
    with open(path, "rb") as file:
        data = file.read()
    (flags,) = struct.unpack_from("<I", data, 0x14)
    HAS_ID_LIST, HAS_LINK_INFO = 0x1, 0x2
    start = 0x4C
    if flags & HAS_ID_LIST:
        start += 2 + struct.unpack_from("<H", data, start)[0]
    if not flags & HAS_LINK_INFO:
        return None
    (local_path,) = struct.unpack_from("<I", data, start + 16)
    end = data.index(b"\0", start + local_path)
    return data[start + local_path:end].decode("latin-1")


def windows():
    """The top-level windows on this test's display: (title, class)."""
    tree = subprocess.run(["xwininfo", "-root", "-children"], check=True, capture_output=True,
                          text=True, encoding="utf-8").stdout
    return re.findall(r'^\s*0x[0-9a-f]+ "(.*)": \("[^"]*" "([^"]*)"\)', tree, re.MULTILINE)


def wait_for(state, what):
    deadline = time.monotonic() + WINDOW_WAIT
    while not state():
        if time.monotonic() > deadline:
            raise AssertionError(f"{what} within {WINDOW_WAIT:.0f} s")
        time.sleep(0.1)


def newer(version):
    major, minor, patch = version.split(".")
    return f"{major}.{minor}.{int(patch) + 1}"


class Installer(unittest.TestCase):
    maxDiff = None

    @classmethod
    def setUpClass(cls):
        cls.name = formlayout.read_form(FORM).window.text
        cls.folder = tempfile.TemporaryDirectory()
        cls.newer_version = newer(VERSION)
        cls.newer_msi = os.path.join(cls.folder.name, "newer.msi")
        subprocess.run([*MAKE, cls.newer_version, VENDOR, DESCRIPTION, PROGRAM, ICON, LICENCE,
                        cls.newer_msi], check=True, stdout=subprocess.DEVNULL)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def entries(self):
        """The uninstall entries of this program's name: {product code: values}."""
        return {key.rsplit("\\", 1)[1]: values for key, values in registry(UNINSTALL).items()
                if values.get("DisplayName") == self.name}

    def check_installed(self, msi, version):
        properties = msidatabase.properties(msi)
        code = properties["ProductCode"]
        folder = os.path.join(DRIVE_C, "Program Files", "bracketpairs")
        for built, installed in ((PROGRAM, "bracketpairs.exe"), (LICENCE, "LICENSE.txt")):
            with self.subTest(installed):
                self.assertTrue(filecmp.cmp(built, os.path.join(folder, installed), shallow=False))
        self.assertEqual(sorted(os.listdir(folder)), ["LICENSE.txt", "bracketpairs.exe"])
        # Wine's installer puts a per-machine shortcut in the user's Start
        # menu (its ProgramMenuFolder ignores ALLUSERS); Windows in everyone's
        found = shortcuts(self.name)
        every = [path for path in files() if path.endswith(".lnk")]
        self.assertEqual(len(found), 1, f"no one «{self.name}.lnk» among the shortcuts {every}")
        (shortcut,) = found
        self.assertRegex(shortcut.replace(os.sep, "/"), r"/Start Menu/Programs/[^/]+$")
        self.assertEqual(shortcut_target(os.path.join(DRIVE_C, shortcut)),
                         r"C:\Program Files\bracketpairs\bracketpairs.exe")
        entries = self.entries()
        self.assertEqual(list(entries), [code], "one uninstall entry, of this version")
        entry = entries[code]
        for value, expected in (("DisplayName", self.name), ("Publisher", VENDOR),
                                ("DisplayVersion", version)):
            with self.subTest(value):
                self.assertEqual(entry.get(value), expected)
        # the entry's icon: the installer's copy of the program's
        product = registry(PRODUCTS)[rf"{PRODUCTS}\{msidatabase.packed_guid(code)}"]
        self.assertEqual(product.get("ProductName"), self.name)
        self.assertTrue(filecmp.cmp(ICON, unix_path(product["ProductIcon"]), shallow=False))
        return shortcut

    def start_from(self, shortcut):
        program = (self.name, "bracketpairs.exe")
        wine("start", "/unix", os.path.join(DRIVE_C, shortcut))
        wait_for(lambda: program in windows(), f"no window «{program[0]}» of {program[1]}")
        # closed as a user closes it, so that uninstalling finds it gone
        wine("taskkill", "/im", "bracketpairs.exe")
        wait_for(lambda: program not in windows(), "the window did not close")
        subprocess.run(["wineserver", "--wait"], check=True)

    def traces(self):
        """The registry keys that name this program or either of its
        versions anywhere, in their path, a value's name or a value. Keys
        Wine makes for a session of its own (displays, empty folders of the
        installer's) are no one's."""
        codes = [msidatabase.properties(msi)[name] for msi in (MSI, self.newer_msi)
                 for name in ("ProductCode", "UpgradeCode")]
        marks = {self.name.lower(), "bracketpairs"}
        marks |= {code.lower() for code in codes}
        marks |= {msidatabase.packed_guid(code).lower() for code in codes}
        found = []
        for root in ("HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER"):
            for key, values in registry(root).items():
                text = "\n".join([key, *values, *values.values()]).lower()
                if any(mark in text for mark in marks):
                    found.append(key)
        return sorted(found)

    def test_install_start_upgrade_uninstall(self):
        files_before = files()
        self.assertEqual(self.traces(), [])

        wine("msiexec", "/i", windows_path(MSI), "/qn")
        shortcut = self.check_installed(MSI, VERSION)
        self.start_from(shortcut)

        wine("msiexec", "/i", windows_path(self.newer_msi), "/qn")
        self.check_installed(self.newer_msi, self.newer_version)
        # what finds a trace finds this one
        code = msidatabase.properties(self.newer_msi)["ProductCode"]
        self.assertIn(rf"{UNINSTALL}\{code}", self.traces())

        wine("msiexec", "/x", windows_path(self.newer_msi), "/qn")
        # the installer's own cache, which every Windows has, stays; not what it holds
        cache = os.path.join("windows", "Installer")
        self.assertEqual(sorted(files() - files_before - {cache}), [],
                         "files or folders left behind")
        self.assertEqual(self.traces(), [], "registry keys left behind")

if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
