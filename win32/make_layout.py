"""Writes the window's stored layout for the Windows build from the one source
of its values, the Qt Designer form, as UTF-8 lines of tab-separated fields:

    window  NAME  LEFT TOP WIDTH HEIGHT  FONT PIXELS  CAPTION
    KIND    NAME  LEFT TOP WIDTH HEIGHT  FONT PIXELS  TEXT    (KIND: label, edit, button, memo)
    tab     NAME...
    buddy   LABEL  CONTROL                                 (the label names the control)

Place and size of the window are its frame's; a control's are in the client
area. A control with no font of its own has FONT and PIXELS empty.

Usage: make_layout.py FormMain.ui OUTPUT"""

import sys
import xml.etree.ElementTree as ElementTree

KINDS = {"QLabel": "label", "QLineEdit": "edit", "QPushButton": "button",
         "QPlainTextEdit": "memo"}


def prop(widget, name):
    return widget.find(f"property[@name='{name}']")


def geometry(widget):
    rect = prop(widget, "geometry").find("rect")
    return [rect.findtext(field) for field in ("x", "y", "width", "height")]


def font(widget):
    family = prop(widget, "font")
    pixels = prop(widget, "fontPixelSize")
    if family is None or pixels is None:
        return ["", ""]
    return [family.findtext("font/family"), pixels.findtext("number")]


def text(widget, name):
    value = prop(widget, name)
    return value.findtext("string") or "" if value is not None else ""


def main():
    source, output = sys.argv[1:3]
    form = ElementTree.parse(source).getroot().find("widget")
    _, _, width, height = geometry(form)
    position = prop(form, "framePosition").find("point")
    x, y = position.findtext("x"), position.findtext("y")
    lines = [["window", form.get("name"), x, y, width, height, *font(form),
              text(form, "windowTitle")]]
    buddies = []
    for widget in form.findall("widget"):
        kind = KINDS[widget.get("class")]
        lines.append([kind, widget.get("name"), *geometry(widget), *font(widget),
                      text(widget, "text")])
        buddy = prop(widget, "buddy")
        if buddy is not None:
            buddies.append(["buddy", widget.get("name"), buddy.findtext("cstring")])
    tabs = [stop.text for stop in ElementTree.parse(source).getroot().findall("tabstops/tabstop")]
    lines += [["tab", *tabs], *buddies]
    for line in lines:
        if any("\t" in field or "\n" in field for field in line):
            raise ValueError(f"a field of {line[1]} holds a tab or a line break")
    with open(output, "w", encoding="utf-8", newline="\n") as layout:
        layout.write("".join("\t".join(line) + "\n" for line in lines))


if __name__ == "__main__":
    main()
