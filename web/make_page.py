"""Writes the program's page, one self-contained HTML file, from the window's
stored layout and the page's own parts: each control an element named as the
control, at its stored place and size in CSS pixels (1/96 inch, the layout's
own unit), with its stored font; the style, the scripts and the icons inlined;
and a policy that lets the page run only what it holds and fetch nothing.

Usage: make_page.py FORM.ui TEMPLATE STYLE.css PAGE.js MODULE.js TAB_ICON.png
                    TAB_ICON_2X.png HOME_ICON.png APPLICATION OUTPUT.html"""

import base64
import hashlib
import html
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "ui"))
from formlayout import read_form  # noqa: E402

# After the layout's own family: its TrueType twin and the faces that stand
# in for it on Windows, Linux and macOS, then whatever sans-serif there is.
FALLBACK_FAMILIES = ["Microsoft Sans Serif", "Tahoma", "Liberation Sans", "Arial",
                     "Helvetica"]
GENERIC_FAMILY = "sans-serif"


def css_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def font_rule(family, pixels):
    families = [family] + [name for name in FALLBACK_FAMILIES if name != family]
    # the style may ask for a least size where the stored one is too small
    return f"font-size: max(var(--least-font-size, 0px), {pixels}px); font-family: " + ", ".join(
        [css_string(name) for name in families] + [GENERIC_FAMILY]) + ";"


def control_rule(control, window):
    # a label grows to its text, from its stored size
    width, height = ("min-width", "min-height") if control.kind == "label" else (
        "width", "height")
    family = control.font_family or window.font_family
    pixels = control.font_pixels or window.font_pixels
    return (f"#{control.name} {{ left: {control.left}px; top: {control.top}px; "
            f"{width}: {control.width}px; {height}: {control.height}px; "
            f"{font_rule(family, pixels)} }}")


def form_width(form):
    """The narrowest view that holds the controls at their stored places, with
    the form's left margin on the right too."""
    return (max(control.left + control.width for control in form.controls) +
            min(control.left for control in form.controls))


def control_element(control, buddies):
    name = html.escape(control.name)
    text = html.escape(control.text)
    accessible = (f' aria-label="{html.escape(control.accessible_name)}"'
                  if control.accessible_name else "")
    if control.kind == "label":
        target = buddies.get(control.name)
        named = f' for="{html.escape(target)}"' if target else ""
        return f'<label id="{name}"{named}{accessible}>{text}</label>'
    if control.kind == "edit":
        # a phone's keyboard neither rewrites nor capitalises the line
        return (f'<input id="{name}" type="text" value="{text}" autocomplete="off" '
                f'autocorrect="off" autocapitalize="off" spellcheck="false"{accessible} '
                f'autofocus>')
    if control.kind == "button":
        return f'<button id="{name}" type="button"{accessible}>{text}</button>'
    if control.kind == "memo":
        return f'<textarea id="{name}" spellcheck="false"{accessible}>{text}</textarea>'
    raise ValueError(f"{control.name}: no element for a {control.kind}")


def in_tab_order(form):
    """The controls in tab order, each label just before the control it names,
    as the Windows build stacks them; then any the order leaves out."""
    by_name = {control.name: control for control in form.controls}
    labels_of = {}
    for label, target in form.buddies.items():
        labels_of.setdefault(target, []).append(label)
    ordered = []
    for name in form.tab_order:
        ordered += [by_name[label] for label in labels_of.get(name, [])]
        ordered.append(by_name[name])
    return ordered + [control for control in form.controls if control not in ordered]


def sha256(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


def inline_script(text):
    if "</script" in text.lower() or "<!--" in text:
        raise ValueError("a script holds text that would end its element early")
    return text


def png_uri(path):
    with open(path, "rb") as picture:
        return "data:image/png;base64," + base64.b64encode(picture.read()).decode()


def read(path):
    with open(path, encoding="utf-8") as source:
        return source.read()


def main():
    (form_path, template, style_path, page_path, module_path, tab_icon, tab_icon_2x, home_icon,
     application, output) = sys.argv[1:11]
    form = read_form(form_path)
    controls = in_tab_order(form)
    style = read(style_path).replace("@FORM_WIDTH@", f"{form_width(form)}px") + "\n" + "\n".join(
        control_rule(control, form.window) for control in controls) + "\n"
    page_script = inline_script(read(page_path))
    module_script = inline_script(read(module_path))
    # only what the page holds runs; it may compile its own module, and
    # nothing may be fetched, sent or framed
    policy = "; ".join([
        "default-src 'none'",
        f"script-src {sha256(page_script)} {sha256(module_script)} 'wasm-unsafe-eval'",
        f"style-src {sha256(style)}",
        "img-src data:",
        "connect-src 'none'",
        "base-uri 'none'",
        "form-action 'none'",
    ])
    values = {
        "@POLICY@": html.escape(policy),
        "@CAPTION@": html.escape(form.window.text),
        "@TAB_ICON@": png_uri(tab_icon),
        "@TAB_ICON_2X@": png_uri(tab_icon_2x),
        "@HOME_ICON@": png_uri(home_icon),
        "@STYLE@": style,
        "@CONTROLS@": "\n".join(control_element(control, form.buddies) for control in controls),
        "@APPLICATION@": html.escape(application),
        "@PAGE_SCRIPT@": page_script,
        "@MODULE_SCRIPT@": module_script,
    }
    page = read(template)
    missing = [key for key in values if key not in page]
    if missing:
        raise ValueError(f"the template has no {', '.join(missing)}")
    # one pass, so that nothing inserted is read as a placeholder
    page = re.sub("|".join(map(re.escape, values)), lambda found: values[found.group()], page)
    with open(output, "w", encoding="utf-8", newline="\n") as result:
        result.write(page)


if __name__ == "__main__":
    main()
