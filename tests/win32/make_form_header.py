"""Writes what the Windows tests expect of the stored layout, read from the
form by its one reader, as a C++ header: make_form_header.py FormMain.ui HEADER.
The program gets its layout another way (make_layout.py, the resource and its
parser, then scaling), so a fault on that way shows against this."""

import json
import sys

from formlayout import read_form


def literal(text):
    # JSON's escapes are C++'s, \\u included
    return json.dumps(text, ensure_ascii=False)


def entry(layout):
    return (f"{{{literal(layout.name)}, {layout.left}, {layout.top}, {layout.width}, "
            f"{layout.height}, {layout.font_pixels or 0}, {literal(layout.text)}}}")


def main(source, header_path):
    form = read_form(source)
    lines = [
        "// Generated from FormMain.ui by make_form_header.py.",
        "#pragma once",
        "",
        "#include <string_view>",
        "",
        "// At 96 DPI: the window's frame on the screen, a control's place in the",
        "// client area; character heights in pixels.",
        "struct StoredObject {",
        "    std::string_view name;",
        "    int left;",
        "    int top;",
        "    int width;",
        "    int height;",
        "    int fontPixels; // 0: the window's font",
        "    std::string_view text; // UTF-8",
        "};",
        "",
        f"inline constexpr StoredObject StoredWindow{entry(form.window)};",
        "inline constexpr StoredObject StoredControls[] = {",
        *(f"    {entry(control)}," for control in form.controls),
        "};",
    ]
    with open(header_path, "w", encoding="utf-8", newline="\n") as header:
        header.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(*sys.argv[1:3])
