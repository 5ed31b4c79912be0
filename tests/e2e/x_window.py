"""X windows found and read as window managers and taskbars read them, from
the properties' own types and bytes, whatever this process's locale.

Usage: x_window.py TITLE [PID]
  prints the ids of the shown windows of that title, of the process PID (its
  _NET_WM_PID) where given: the title is _NET_WM_NAME where the window has
  one, as EWMH managers read it, and WM_NAME otherwise, as the rest do."""

import sys

from Xlib import X, Xatom, display as xdisplay, error

# the 96-character sets of compound text, by the final byte of the escape that
# puts them in its right half (ESC - F), as ISO 2022 registers them
RIGHT_HALVES = {"A": "iso8859_1", "B": "iso8859_2", "C": "iso8859_3", "D": "iso8859_4",
                "F": "iso8859_7", "G": "iso8859_6", "H": "iso8859_8", "L": "iso8859_5",
                "M": "iso8859_9", "V": "iso8859_10", "Y": "iso8859_13", "_": "iso8859_14",
                "b": "iso8859_15", "f": "iso8859_16"}
ESC = 0x1B


def decode_compound_text(data):
    """Compound text (the X Consortium's, as Xlib writes it) as a string; a
    segment in a set this does not know raises ValueError."""
    text, right, at = [], "iso8859_1", 0
    while at < len(data):
        byte = data[at]
        if byte != ESC:
            if byte >= 0xA0:
                text.append(bytes([byte]).decode(right))
            elif 0x20 <= byte < 0x7F or byte in (0x09, 0x0A):
                text.append(chr(byte))
            else:
                raise ValueError(f"byte {byte:#x} at {at} is no compound text")
            at += 1
        elif data[at + 1:at + 3] == b"(B":  # ASCII in the left half
            at += 3
        elif data[at + 1:at + 2] == b"-" and chr(data[at + 2]) in RIGHT_HALVES:
            right = RIGHT_HALVES[chr(data[at + 2])]
            at += 3
        elif data[at + 1:at + 3] == b"%G":  # UTF-8 up to ESC % @
            end = data.find(b"\x1b%@", at)
            end = len(data) if end < 0 else end
            text.append(data[at + 3:end].decode("utf-8"))
            at = end + 3
        else:
            raise ValueError(f"an escape this does not know at {at}: {data[at:at + 4]!r}")
    return "".join(text)


def text_property(connection, window, name):
    """(its type's name, its text) of the window's text property, or None."""
    value = window.get_full_property(connection.intern_atom(name), X.AnyPropertyType)
    if value is None or value.format != 8:
        return None
    kind = connection.get_atom_name(value.property_type)
    data = bytes(value.value)
    if kind == "UTF8_STRING":
        return kind, data.decode("utf-8")
    if kind == "STRING":
        return kind, data.decode("latin-1")
    if kind == "COMPOUND_TEXT":
        return kind, decode_compound_text(data)
    raise ValueError(f"{name} is of type {kind}, which is no text")


def title(connection, window):
    """The window's title as a manager reads it, or None where it has none."""
    found = text_property(connection, window, "_NET_WM_NAME") or text_property(
        connection, window, "WM_NAME")
    return found[1] if found else None


def shown_windows(connection, pid=None):
    """The viewable windows under the root, with their pid where asked for."""
    pid_atom = connection.intern_atom("_NET_WM_PID")
    pending = [connection.screen().root]
    while pending:
        window = pending.pop()
        try:
            pending += window.query_tree().children
            if window == connection.screen().root:
                continue
            if window.get_attributes().map_state != X.IsViewable:
                continue
            if pid is not None:
                owner = window.get_full_property(pid_atom, Xatom.CARDINAL)
                if owner is None or owner.value[0] != pid:
                    continue
        except error.BadWindow:
            continue  # gone while it was read
        yield window


def main():
    wanted, pid = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else None
    connection = xdisplay.Display()
    for window in shown_windows(connection, pid):
        try:
            if title(connection, window) == wanted:
                print(window.id)
        except error.BadWindow:
            continue  # gone while it was read
        except ValueError:
            continue  # a title of a set this does not read is not the one wanted


if __name__ == "__main__":
    main()
