"""What openbox needs to draw a window's whole title: the font its
configuration names for the title of the active window, measured on the
desktop's own display as openbox measures it (Pango over Xft), and the label
it leaves that text between its icon and buttons."""

import ctypes
import os
import re
import xml.etree.ElementTree as ElementTree

RC_NAMESPACE = {"rc": "http://openbox.org/3.4/rc"}
PANGO_SCALE = 1024
# openbox leaves 2 px blank on either side of the label's text
LABEL_TEXT_EDGE = 2


def configuration(env):
    """The rc.xml openbox reads in that environment: the user's, else the system's."""
    folders = [env.get("XDG_CONFIG_HOME") or os.path.join(env["HOME"], ".config")]
    folders += (env.get("XDG_CONFIG_DIRS") or "/etc/xdg").split(":")
    for folder in folders:
        path = os.path.join(folder, "openbox", "rc.xml")
        if os.path.exists(path):
            return path
    raise AssertionError("no openbox rc.xml")


def title_font(env):
    """The Pango description of the active window's title font, e.g. «sans Bold 8»."""
    theme = ElementTree.parse(configuration(env)).getroot().find("rc:theme", RC_NAMESPACE)
    font = theme.find("rc:font[@place='ActiveWindow']", RC_NAMESPACE)
    part = lambda name, default: (font.findtext(f"rc:{name}", default, RC_NAMESPACE)
                                  if font is not None else default).strip()
    weight = {"normal": "", "bold": "Bold"}[part("weight", "normal").lower()]
    slant = {"normal": "", "italic": "Italic", "oblique": "Oblique"}[
        part("slant", "normal").lower()]
    return " ".join(filter(None, [part("name", "sans") + ",", weight, slant,
                                  part("size", "8")]))


_layouts = {}


def text_width(display, description, text):
    """The text's logical width in Pango units, in that font on that display."""
    pango = ctypes.CDLL("libpango-1.0.so.0")
    pango.pango_layout_set_font_description.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    pango.pango_layout_set_text.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    pango.pango_layout_get_extents.argtypes = [ctypes.c_void_p, ctypes.c_void_p,
                                               ctypes.c_void_p]
    pango.pango_font_description_from_string.restype = ctypes.c_void_p
    pango.pango_font_description_from_string.argtypes = [ctypes.c_char_p]
    pango.pango_font_description_free.argtypes = [ctypes.c_void_p]
    layout = _layout(display)
    font = pango.pango_font_description_from_string(description.encode())
    pango.pango_layout_set_font_description(layout, font)
    pango.pango_font_description_free(font)
    pango.pango_layout_set_text(layout, text.encode(), -1)
    logical = (ctypes.c_int * 4)()  # x, y, width, height
    pango.pango_layout_get_extents(layout, None, logical)
    return logical[2]


def _layout(display):
    """A Pango layout on the display's Xft font map, as openbox makes its own.
    Kept open for the process: Pango keeps its font map for the connection."""
    if display not in _layouts:
        xlib = ctypes.CDLL("libX11.so.6")
        pango = ctypes.CDLL("libpango-1.0.so.0")
        pangoxft = ctypes.CDLL("libpangoxft-1.0.so.0")
        xlib.XOpenDisplay.restype = ctypes.c_void_p
        xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        pangoxft.pango_xft_get_font_map.restype = ctypes.c_void_p
        pangoxft.pango_xft_get_font_map.argtypes = [ctypes.c_void_p, ctypes.c_int]
        pango.pango_font_map_create_context.restype = ctypes.c_void_p
        pango.pango_font_map_create_context.argtypes = [ctypes.c_void_p]
        pango.pango_layout_new.restype = ctypes.c_void_p
        pango.pango_layout_new.argtypes = [ctypes.c_void_p]
        connection = xlib.XOpenDisplay(display.encode())
        if not connection:
            raise AssertionError(f"cannot open the display {display}")
        context = pango.pango_font_map_create_context(
            pangoxft.pango_xft_get_font_map(connection, 0))
        _layouts[display] = pango.pango_layout_new(context)
    return _layouts[display]


def bar_parts(desktop, window):
    """The mapped parts of openbox's title bar over the window, each
    (left, top, width, height) on the screen, left to right; its border
    lines, a pixel wide, left out."""
    frame = window
    while True:
        parent = re.search(r"Parent window id: (0x\w+)( \(the root window\))?",
                           desktop.run("xwininfo", "-children", "-id", frame))
        if parent.group(2):
            break
        frame = parent.group(1)
    frame_top = desktop.client_geometry(frame)[1]
    client_top = desktop.client_geometry(window)[1]
    in_bar = []
    for part, width, height, left, top in re.findall(
            r"^\s+(0x\w+) .*\s(\d+)x(\d+)\+-?\d+\+-?\d+\s+\+(-?\d+)\+(-?\d+)$",
            desktop.run("xwininfo", "-tree", "-id", frame), re.M):
        width, height, left, top = int(width), int(height), int(left), int(top)
        if (frame_top <= top and top + height <= client_top and min(width, height) > 1
                and "IsViewable" in desktop.run("xwininfo", "-id", part)):
            in_bar.append((left, top, width, height))
    return sorted(in_bar)


def label(desktop, window):
    """The label openbox gives the window's title, (left, top, width, height):
    among the mapped parts of its title bar, the narrowest that is wider than
    high and as high as the bar's square icons and buttons (the bar itself
    holds it)."""
    in_bar = bar_parts(desktop, window)
    squares = [height for _, _, width, height in in_bar if width == height]
    if not squares:
        raise AssertionError("no icon nor button in the title bar")
    labels = sorted((part for part in in_bar if part[2] > part[3] >= max(squares)),
                    key=lambda part: part[2])
    if len(labels) < 2:
        raise AssertionError("no label in the title bar")
    return labels[0]


def label_width(desktop, window):
    return label(desktop, window)[2]


def title_layout(env):
    """The letters of the title bar's layout in openbox's configuration, e.g.
    «NLIMC»: N the icon, L the label, I, M and C Iconify, Maximize and Close."""
    theme = ElementTree.parse(configuration(env)).getroot().find("rc:theme", RC_NAMESPACE)
    return theme.findtext("rc:titleLayout", "NLIMC", RC_NAMESPACE).strip().upper()


def bar_squares(desktop, window):
    """The title bar's icon and buttons as openbox draws them over the window,
    by their letters in its layout: {letter: (left, top, width, height)}.
    Where openbox leaves out one the layout names, no square tells which."""
    squares = [part for part in bar_parts(desktop, window) if part[2] == part[3]]
    letters = [letter for letter in title_layout(desktop.env) if letter != "L"]
    if len(squares) != len(letters):
        raise AssertionError(f"{len(squares)} squares in the title bar, the layout names {letters}")
    return dict(zip(letters, squares))


def title_fits(desktop, window, title):
    """Whether openbox draws the whole title: its text no wider than the
    label's width less the blank edges (wider, openbox cuts it in the middle)."""
    needed = text_width(desktop.display, title_font(desktop.env), title)
    room = (label_width(desktop, window) - 2 * LABEL_TEXT_EDGE) * PANGO_SCALE
    return needed <= room, needed / PANGO_SCALE, room / PANGO_SCALE
