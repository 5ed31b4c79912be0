"""Writes the stored layout, as its one reader reads it, as a C++ header for
the tests and benchmarks of the Qt window, which is itself built by uic:
make_layout_header.py FormMain.ui HEADER"""

import sys

from formlayout import read_form


def literal(text):
    """A UTF-8 string literal of text; controls and quotes escaped in octal,
    which no following character can extend beyond three digits."""
    escaped = "".join(f"\\{ord(char):03o}" if ord(char) < 0x20 or char in '"\\' else char
                      for char in text or "")
    return f'"{escaped}"sv'


def stored_object(layout):
    return (f"{{{literal(layout.kind)}, {literal(layout.name)}, {layout.left}, {layout.top}, "
            f"{layout.width}, {layout.height}, {literal(layout.font_family)}, "
            f"{layout.font_pixels or 0}, {literal(layout.text)}, {literal(layout.accessible_name)}}}")


def main(form_path, header_path):
    form = read_form(form_path)
    controls = ",\n".join(f"    {stored_object(control)}" for control in form.controls)
    tab_order = ", ".join(literal(name) for name in form.tab_order)
    buddies = ", ".join(f"{{{literal(label)}, {literal(control)}}}"
                        for label, control in form.buddies.items())
    header = f"""// Generated from FormMain.ui by make_layout_header.py.
#pragma once

#include <array>
#include <string_view>
#include <utility>

// Places and sizes in pixels at 96 DPI: the window's are its frame's on the
// screen, a control's in the client area. Texts are UTF-8.
struct StoredObject {{
    std::string_view kind; // window, label, edit, button or memo
    std::string_view name;
    int left;
    int top;
    int width;
    int height;
    std::string_view fontFamily; // empty: drawn with the window's font
    int fontPixels;              // 0: the window's
    std::string_view text;       // the window's title, a control's text
    std::string_view accessibleName;
}};

namespace stored_layout_detail {{
using namespace std::string_view_literals;
inline constexpr StoredObject window = {stored_object(form.window)};
inline constexpr std::array<StoredObject, {len(form.controls)}> controls = {{{{
{controls},
}}}};
inline constexpr std::array<std::string_view, {len(form.tab_order)}> tabOrder = {{{tab_order}}};
// label, the control it names
inline constexpr std::array<std::pair<std::string_view, std::string_view>, {len(form.buddies)}>
    buddies = {{{{{buddies}}}}};
}} // namespace stored_layout_detail

inline constexpr const StoredObject& StoredWindow = stored_layout_detail::window;
// in the order the form declares them
inline constexpr const auto& StoredControls = stored_layout_detail::controls;
inline constexpr const auto& StoredTabOrder = stored_layout_detail::tabOrder;
inline constexpr const auto& StoredBuddies = stored_layout_detail::buddies;

// The control of that name, or null when the form holds none.
constexpr const StoredObject* FindStoredControl(const std::string_view name) {{
    for (const StoredObject& control : StoredControls) {{
        if (control.name == name) {{
            return &control;
        }}
    }}
    return nullptr;
}}
"""
    with open(header_path, "w", encoding="utf-8", newline="\n") as out:
        out.write(header)


if __name__ == "__main__":
    main(*sys.argv[1:])
