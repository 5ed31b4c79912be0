"""The page against the stored form, as its one reader gives it: every control
at its place and size in CSS pixels, with its font, at a device pixel ratio of
2 (at 1 in every engine, in the engine suite, test_engines.py); its texts,
and names (its icons: test_icons.py)."""

import os
import struct

import pytest
from formlayout import read_form

from pagehelpers import control

FORM = os.path.join(os.path.dirname(__file__), "..", "..", "ui", "FormMain.ui")


def stored_form():
    """The window's title, and each control's stored place and size, font and
    names, as the one reader of the form gives them."""
    form = read_form(FORM)
    window = form.window
    controls = {
        stored.name: {
            "box": (stored.left, stored.top, stored.width, stored.height),
            "pixels": stored.font_pixels or window.font_pixels,
            "family": stored.font_family or window.font_family,
            "text": stored.text,
            "accessible": stored.accessible_name,
            "buddy": form.buddies.get(stored.name),
        } for stored in form.controls}
    return window.text, controls


TITLE, CONTROLS = stored_form()


def rect(driver, name):
    box = driver.execute_script(
        "var r = document.getElementById(arguments[0]).getBoundingClientRect();"
        "return [r.left, r.top, r.width, r.height];", name)
    return tuple(box)


def style(driver, name, property_name):
    return driver.execute_script(
        "return getComputedStyle(document.getElementById(arguments[0]))"
        ".getPropertyValue(arguments[1]);", name, property_name)


@pytest.mark.parametrize("scaled_browser", [2], ids=["dpr2"], indirect=True)
@pytest.mark.parametrize("name", sorted(CONTROLS))
def test_control_at_its_stored_place_size_and_font(scaled_page, name):
    stored = CONTROLS[name]
    assert scaled_page.execute_script("return devicePixelRatio") == scaled_page.device_pixel_ratio
    left, top, width, height = rect(scaled_page, name)
    x, y, stored_width, stored_height = stored["box"]
    assert (left, top) == pytest.approx((x, y), abs=0.01)
    if name == "LabelMain":
        # a label grows to show its whole text, from its stored size
        assert width >= stored_width - 0.01 and height >= stored_height - 0.01
        assert scaled_page.execute_script(
            "var l = document.getElementById('LabelMain');"
            "return l.scrollWidth <= l.clientWidth && l.scrollHeight <= l.clientHeight;")
    else:
        assert (width, height) == pytest.approx((stored_width, stored_height), abs=0.01)
    assert style(scaled_page, name, "font-size") == f"{stored['pixels']}px"
    families = [family.strip().strip('"') for family in
                style(scaled_page, name, "font-family").split(",")]
    assert families[0] == stored["family"] and families[-1] == "sans-serif"
    assert style(scaled_page, name, "font-weight") == "400"
    assert style(scaled_page, name, "font-style") == "normal"


def test_screen_pixels_follow_the_device_pixel_ratio(scaled_page, screenshot_dir):
    ratio = scaled_page.device_pixel_ratio
    picture = scaled_page.get_screenshot_as_png()
    (screenshot_dir / f"page-dpr{ratio}.png").write_bytes(picture)
    width, height = struct.unpack(">II", picture[16:24])
    inner = scaled_page.execute_script("return [innerWidth, innerHeight]")
    assert (width, height) == (inner[0] * ratio, inner[1] * ratio)


def test_texts_names_and_background(page):
    assert page.title == TITLE
    assert page.execute_script("return document.documentElement.lang") == "ru"
    for name, stored in CONTROLS.items():
        element = control(page, name)
        shown = element.get_property("value") if element.tag_name in ("input", "textarea") \
            else element.text
        assert shown == stored["text"], name
        if stored["accessible"]:
            assert element.get_attribute("aria-label") == stored["accessible"]
        if stored["buddy"]:
            assert page.execute_script(
                "return Array.from(document.getElementById(arguments[0]).labels)"
                ".map(function (l) { return l.id; });", stored["buddy"]) == [name]
    button_face = page.execute_script(
        "var probe = document.createElement('div'); probe.style.background = 'ButtonFace';"
        "document.body.appendChild(probe); var colour = getComputedStyle(probe).backgroundColor;"
        "probe.remove(); return colour;")
    assert page.execute_script("return getComputedStyle(document.body).backgroundColor") == \
        button_face


def test_enlarging_the_window_moves_no_control(page):
    before = {name: rect(page, name) for name in CONTROLS}
    page.set_window_size(1600, 1000)
    assert {name: rect(page, name) for name in CONTROLS} == before


def test_the_label_grows_to_show_its_whole_text_in_a_wider_face(page):
    # DejaVu Sans, which the tests install, is wider than any face the page names
    grown = page.execute_script(
        "var l = document.getElementById('LabelMain'); l.style.fontFamily = 'DejaVu Sans';"
        "return [l.scrollWidth <= l.clientWidth, l.getBoundingClientRect().width];")
    assert grown[0] and grown[1] > CONTROLS["LabelMain"]["box"][2]
