"""Builds the Windows installer with wixl, then writes its Russian strings.

wixl drops every Cyrillic string and leaves the database's code page unset,
so the strings are written afterwards with msibuild, once the code page is
1251, the one Russian Windows reads the database in.

Usage: make_msi.py WIXL MSIBUILD WXS FORM VERSION VENDOR DESCRIPTION
                   PROGRAM ICON LICENCE OUTPUT
FORM is ui/FormMain.ui: the program's name is its window's title."""

import os
import subprocess
import sys
import tempfile

import formlayout

CODE_PAGE = 1251


def russian_strings(name, description):
    """(table, column, key column, key, text) for each string wixl drops; the
    keys are the Ids the .wxs gives them."""
    return [
        ("Property", "Value", "Property", "ProductName", name),
        # a Filename: a short name, for volumes without long ones, and the long
        ("Shortcut", "Name", "Shortcut", "StartMenuShortcut", f"bracketp|{name}"),
        ("Shortcut", "Description", "Shortcut", "StartMenuShortcut", description),
        ("LaunchCondition", "Description", "Condition", "NOT WIX_DOWNGRADE_DETECTED",
         f"Уже установлена более новая версия программы «{name}»."),
    ]


def quoted(text):
    # msibuild's SQL has no escape for a quote inside a string
    if "'" in text:
        sys.exit(f"make_msi.py: a string holds a quote, which msibuild cannot write: {text}")
    try:
        text.encode(f"cp{CODE_PAGE}")
    except UnicodeEncodeError:
        sys.exit(f"make_msi.py: «{text}» has a character outside code page {CODE_PAGE}")
    return f"'{text}'"


def main():
    (wixl, msibuild, wxs, form, version, vendor, description, program, icon, licence,
     output) = sys.argv[1:12]
    name = formlayout.read_form(form).window.text
    # wixl finds a source only by a path relative to the .wxs
    here = os.path.dirname(os.path.abspath(wxs))
    program, icon, licence = (os.path.relpath(path, here) for path in (program, icon, licence))
    built = f"{output}.part"
    subprocess.run([wixl, "--arch", "x86", "-D", f"Version={version}", "-D", f"Vendor={vendor}",
                    "-D", f"Program={program}", "-D", f"Icon={icon}", "-D", f"Licence={licence}",
                    "-o", built, wxs], check=True)
    with tempfile.TemporaryDirectory() as folder:
        # an .idt file of this name sets the code page of the whole database
        table = os.path.join(folder, "_ForceCodepage.idt")
        with open(table, "w", newline="\r\n", encoding="ascii") as idt:
            idt.write(f"\n\n{CODE_PAGE}\t_ForceCodepage\n")
        subprocess.run([msibuild, built, "-i", table], check=True)
    queries = []
    for table, column, key_column, key, text in russian_strings(name, description):
        queries += ["-q", f"UPDATE `{table}` SET `{column}` = {quoted(text)} "
                          f"WHERE `{key_column}` = {quoted(key)}"]
    subprocess.run([msibuild, built, *queries], check=True)
    os.replace(built, output)


if __name__ == "__main__":
    main()
