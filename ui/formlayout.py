"""Reads the window's stored layout from its one source, the Qt Designer form
FormMain.ui, for the front ends that do not build with uic: each of them
writes what it needs from what this returns.

Places and sizes are in pixels at 96 DPI. The window's place and size are its
frame's on the screen; a control's are in the window's client area. Font
heights are character heights in pixels; a control with no font of its own
has font_family None and draws with the window's font."""

from dataclasses import dataclass
import xml.etree.ElementTree as ElementTree

KINDS = {"QLabel": "label", "QLineEdit": "edit", "QPushButton": "button",
         "QPlainTextEdit": "memo"}


@dataclass(frozen=True)
class ObjectLayout:
    kind: str  # window, label, edit, button or memo
    name: str
    left: int
    top: int
    width: int
    height: int
    font_family: str | None
    font_pixels: int | None
    text: str
    accessible_name: str


@dataclass(frozen=True)
class FormLayout:
    window: ObjectLayout
    controls: list  # of ObjectLayout, in the order the form declares them
    tab_order: list  # of control names
    buddies: dict  # label name -> name of the control it names


def _prop(widget, name):
    return widget.find(f"property[@name='{name}']")


def _number(element, path):
    return int(element.findtext(path))


def _geometry(widget):
    rect = _prop(widget, "geometry").find("rect")
    return [_number(rect, field) for field in ("x", "y", "width", "height")]


def _font(widget):
    family = _prop(widget, "font")
    pixels = _prop(widget, "fontPixelSize")
    if family is None or pixels is None:
        return None, None
    return family.findtext("font/family"), _number(pixels, "number")


def _text(widget, name):
    value = _prop(widget, name)
    return (value.findtext("string") or "") if value is not None else ""


def read_form(path):
    root = ElementTree.parse(path).getroot()
    form = root.find("widget")
    _, _, width, height = _geometry(form)
    position = _prop(form, "framePosition").find("point")
    window = ObjectLayout("window", form.get("name"), _number(position, "x"),
                          _number(position, "y"), width, height, *_font(form),
                          _text(form, "windowTitle"), _text(form, "accessibleName"))
    controls, buddies = [], {}
    for widget in form.findall("widget"):
        kind = KINDS[widget.get("class")]
        name = widget.get("name")
        controls.append(ObjectLayout(kind, name, *_geometry(widget), *_font(widget),
                                     _text(widget, "text"), _text(widget, "accessibleName")))
        buddy = _prop(widget, "buddy")
        if buddy is not None:
            buddies[name] = buddy.findtext("cstring")
    tab_order = [stop.text for stop in root.findall("tabstops/tabstop")]
    return FormLayout(window, controls, tab_order, buddies)


if __name__ == "__main__":
    # the window's title, for the builds' configure: formlayout.py FORM
    import sys
    sys.stdout.buffer.write(read_form(sys.argv[1]).window.text.encode("utf-8") + b"\n")
