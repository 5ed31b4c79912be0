"""Writes the window's stored layout for the Windows build, as UTF-8 lines of
tab-separated fields:

    window  NAME  LEFT TOP WIDTH HEIGHT  FONT PIXELS  CAPTION  ACCESSIBLE
    KIND    NAME  LEFT TOP WIDTH HEIGHT  FONT PIXELS  TEXT     ACCESSIBLE
    tab     NAME...
    buddy   LABEL  CONTROL                                 (the label names the control)

KIND is label, edit, button or memo. Place and size of the window are its
frame's; a control's are in the client area. A control with no font of its own
has FONT and PIXELS empty. ACCESSIBLE is the name a screen reader gives the
object, empty where the form gives none.

Usage: make_layout.py FormMain.ui OUTPUT"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ui"))
from formlayout import read_form  # noqa: E402


def fields(layout):
    def text(value):
        return "" if value is None else str(value)

    return [layout.kind, layout.name, *(str(value) for value in (
        layout.left, layout.top, layout.width, layout.height)),
        text(layout.font_family), text(layout.font_pixels), layout.text,
        layout.accessible_name]


def main():
    source, output = sys.argv[1:3]
    form = read_form(source)
    lines = [fields(form.window), *(fields(control) for control in form.controls),
             ["tab", *form.tab_order],
             *(["buddy", label, control] for label, control in form.buddies.items())]
    for line in lines:
        if any("\t" in field or "\n" in field for field in line):
            raise ValueError(f"a field of {line[1]} holds a tab or a line break")
    with open(output, "w", encoding="utf-8", newline="\n") as layout:
        layout.write("".join("\t".join(line) + "\n" for line in lines))


if __name__ == "__main__":
    main()
