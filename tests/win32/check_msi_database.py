"""The installer's database read back: every string Windows shows whole, in
the code page a Russian Windows reads it in.

Usage: check_msi_database.py MSI VERSION VENDOR DESCRIPTION ICON FORM"""

import sys
import unittest

import formlayout
import msidatabase

MSI, VERSION, VENDOR, DESCRIPTION, ICON, FORM = sys.argv[1:7]


class Database(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.name = formlayout.read_form(FORM).window.text
        cls.properties = msidatabase.properties(MSI)
        (cls.shortcut,) = msidatabase.table(MSI, "Shortcut")

    def test_strings(self):
        icon = self.properties.get("ARPPRODUCTICON")
        downgrade = {row["Condition"]: row["Description"]
                     for row in msidatabase.table(MSI, "LaunchCondition")}
        cases = [
            # what the uninstall list shows
            ("ProductName", self.properties.get("ProductName"), self.name),
            ("Manufacturer", self.properties.get("Manufacturer"), VENDOR),
            ("ProductVersion", self.properties.get("ProductVersion"), VERSION),
            # the Start menu's entry: a short name, then the long one
            ("shortcut's name", self.shortcut["Name"].split("|")[-1], self.name),
            ("shortcut's description", self.shortcut["Description"], DESCRIPTION),
            ("shortcut's folder", self.shortcut["Directory_"], "ProgramMenuFolder"),
            ("shortcut's icon", self.shortcut["Icon_"], icon),
            ("refusal of a downgrade", downgrade.get("NOT WIX_DOWNGRADE_DETECTED"),
             f"Уже установлена более новая версия программы «{self.name}»."),
            ("per machine", self.properties.get("ALLUSERS"), "1"),
        ]
        for what, found, expected in cases:
            with self.subTest(what):
                self.assertEqual(found, expected)

    def test_code_page(self):
        # with none, Windows reads the strings in the system's own code page
        self.assertEqual(msidatabase.code_page(MSI), 1251)

    def test_summary_is_latin(self):
        # Explorer reads the summary in its own code page (1252, as wixl
        # writes it), which has no Cyrillic: what it holds must need none
        fields = msidatabase.summary(MSI)
        for field in ("Title", "Subject", "Author", "Keywords", "Comments"):
            with self.subTest(field):
                self.assertTrue(fields[field].isascii(), fields[field])

    def test_icon(self):
        # the icon of the shortcut and the uninstall entry is the program's own
        with open(ICON, "rb") as file:
            expected = file.read()
        self.assertEqual(msidatabase.stream(MSI, f"Icon.{self.shortcut['Icon_']}"), expected)

    def test_folder(self):
        folders = {row["Directory"]: row for row in msidatabase.table(MSI, "Directory")}
        self.assertEqual(folders["INSTALLFOLDER"]["Directory_Parent"], "ProgramFilesFolder")
        self.assertEqual(folders["INSTALLFOLDER"]["DefaultDir"], "bracketpairs")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
