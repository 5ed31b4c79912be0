"""The cases every engine runs, Blink, Gecko and WebKit alike, through the
engines' one interface: a line typed with keys, the box, Tab, the layout at
the form's width, the memo under the wheel, the narrow layout, readable text
and the policy."""

import io

import pytest
from PIL import Image

from conftest import PAGE
from engines import wait_until
from test_behaviour import CASES
from test_keys import TAB_ORDER
from test_layout import CONTROLS
from test_policy import (REQUESTS, WATCHING_VIOLATIONS, CountingHandler,  # noqa: F401
                         local_server)  # a fixture

READING_ORDER = ["LabelMain"] + TAB_ORDER
# the pitch of the lines in Blink, the one every engine now keeps
LINE_PITCH = {"Editread": 36, "MemoOut": 12}
NARROW = (320, 640)
# WCAG 2.1: readable sizes, touch targets, contrast of text
LEAST_FONT_PIXELS = {"Editread": 16, "MemoOut": 14}
LEAST_TARGET = 44
LEAST_CONTRAST = 4.5

RECT = ("var r = document.getElementById(arguments[0]).getBoundingClientRect();"
        "return [r.left, r.top, r.width, r.height];")


def value(engine, name):
    return engine.run("return document.getElementById(arguments[0]).value", name)


def memo_lines(engine):
    text = value(engine, "MemoOut")
    return text.split("\n") if text else []


def box_open(engine):
    return engine.run("return document.getElementById('MessageBox').open")


def box_text(engine):
    return engine.run("return document.getElementById('MessageBoxText').textContent")


def active_id(engine):
    return engine.run("return document.activeElement && document.activeElement.id")


def style(engine, name, property_name):
    return engine.run("return getComputedStyle(document.getElementById(arguments[0]))"
                      ".getPropertyValue(arguments[1]);", name, property_name)


def pixels(value_text):
    return float(value_text.removesuffix("px"))


def screenshot(engine, path):
    engine.screenshot(path)
    return Image.open(io.BytesIO(path.read_bytes())).convert("RGB")


def check_with_ok(engine, text):
    """The line typed with keys into the edit, which has the focus, and OK clicked."""
    engine.type(text)
    engine.click("ButtonOK")


def open_the_box(engine):
    check_with_ok(engine, "())")
    wait_until(lambda: box_open(engine))


@pytest.mark.parametrize("text, lines, message", [case[1:] for case in CASES],
                         ids=[case[0] for case in CASES])
def test_a_line_typed_with_keys(engine_page, text, lines, message):
    assert active_id(engine_page) == "Editread"
    check_with_ok(engine_page, text)
    if message is None:
        assert not box_open(engine_page)
    else:
        wait_until(lambda: box_open(engine_page))
        assert box_text(engine_page) == message
    assert memo_lines(engine_page) == lines
    assert value(engine_page, "Editread") == text


def test_enter_in_the_edit_starts_nothing(engine_page):
    engine_page.type("())")
    engine_page.press("Enter")
    assert memo_lines(engine_page) == [] and not box_open(engine_page)


def test_a_phones_keyboard_neither_rewrites_nor_capitalises_the_line(engine_page):
    attributes = engine_page.run(
        "var names = ['autocorrect', 'autocapitalize', 'autocomplete', 'spellcheck'];"
        "return ['Editread', 'MemoOut'].map(function (id) {"
        "  var e = document.getElementById(id);"
        "  return names.map(function (name) { return e.getAttribute(name); })"
        "    .concat([e.spellcheck]); });")
    assert attributes == [["off", "off", "off", "false", False],
                          [None, None, None, "false", False]]


@pytest.mark.parametrize("shift, order", [
    (False, TAB_ORDER[1:] + TAB_ORDER * 2),
    (True, list(reversed(TAB_ORDER)) * 2),
], ids=["tab", "shift-tab"])
def test_tab_goes_round_the_form(engine_page, shift, order):
    visited = []
    for _ in order:
        engine_page.press("Tab", shift)
        visited.append(active_id(engine_page))
    assert visited == order


@pytest.mark.parametrize("close", ["Enter", "Space", "Escape", "click"])
def test_the_box_is_modal_centred_and_gives_the_focus_back_to_ok(engine_page, close):
    open_the_box(engine_page)
    assert box_text(engine_page) == "Стек пуст!"
    assert active_id(engine_page) == "MessageBoxOK"
    centre = engine_page.run(
        "var r = document.getElementById('MessageBox').getBoundingClientRect();"
        "return [r.left + r.width / 2, r.top + r.height / 2, innerWidth / 2, innerHeight / 2];")
    assert centre[:2] == pytest.approx(centre[2:], abs=1)
    # the page behind takes no click and no key
    engine_page.run("window.okClicks = 0; document.getElementById('ButtonOK')"
                    ".addEventListener('click', function () { window.okClicks += 1; });")
    engine_page.click("ButtonOK")
    engine_page.type("x(")
    assert engine_page.run("return window.okClicks") == 0
    assert box_open(engine_page) and active_id(engine_page) == "MessageBoxOK"
    assert value(engine_page, "Editread") == "())"
    if close == "click":
        engine_page.click("MessageBoxOK")
    else:
        engine_page.press(close)
    wait_until(lambda: not box_open(engine_page), 10)
    assert active_id(engine_page) == "ButtonOK"
    assert memo_lines(engine_page) == ["1 - 2"]


@pytest.mark.parametrize("name", sorted(CONTROLS))
def test_at_the_forms_width_each_control_keeps_its_place_size_and_font(engine_page, name):
    stored = CONTROLS[name]
    left, top, width, height = engine_page.run(RECT, name)
    x, y, stored_width, stored_height = stored["box"]
    assert (left, top) == pytest.approx((x, y), abs=0.01)
    if name == "LabelMain":
        # a label grows to show its whole text, from its stored size
        assert width >= stored_width - 0.01 and height >= stored_height - 0.01
    else:
        assert (width, height) == pytest.approx((stored_width, stored_height), abs=0.01)
    assert style(engine_page, name, "font-size") == f"{stored['pixels']}px"
    assert style(engine_page, name, "font-family").split(",")[0].strip('"') == stored["family"]


def test_the_edit_and_the_memo_draw_one_frame_and_one_line_pitch(engine, tmp_path,
                                                                   screenshot_dir):
    engine.open(PAGE)
    engine.run("document.activeElement.blur();"
               "document.getElementById('MemoOut').value = Array.from({length: 60},"
               "  function (_, k) { return 'line ' + k; }).join('\\n');")
    picture = screenshot(engine, screenshot_dir / f"page-{engine.name}.png")
    field = tuple(int(part) for part in engine.run(
        "var probe = document.createElement('div'); probe.style.color = 'Field';"
        "document.body.appendChild(probe); var colour = getComputedStyle(probe).color;"
        "probe.remove(); return colour;").strip("rgba()").split(",")[:3])
    for name in LINE_PITCH:
        left, top, width, height = (round(part) for part in engine.run(RECT, name))
        middle = top + height // 2
        # the frame is one pixel: the field's own colour is just inside it
        assert picture.getpixel((left, middle)) != field, name
        assert picture.getpixel((left + 1, middle)) == field, name
        assert picture.getpixel((left + width - 2, middle)) == field, name
        assert picture.getpixel((left + width - 1, middle)) != field, name
        assert pixels(style(engine, name, "line-height")) == LINE_PITCH[name], name
    lines = engine.run("var memo = document.getElementById('MemoOut'), s = getComputedStyle(memo);"
                       "return (memo.scrollHeight - parseFloat(s.paddingTop)"
                       " - parseFloat(s.paddingBottom)) / 60;")
    assert lines == LINE_PITCH["MemoOut"]


def test_the_memo_scrolls_under_the_wheel_wraps_and_shows_no_bar(engine_page, screenshot_dir):
    memo = "document.getElementById('MemoOut')"
    bare_width = engine_page.run(f"return {memo}.clientWidth")
    engine_page.run(f"{memo}.value = 'x'.repeat(5000);")
    assert engine_page.run(f"return {memo}.scrollWidth") <= bare_width
    # short lines, so that nothing but a bar could be drawn at the right
    engine_page.run(f"{memo}.value = Array.from({{length: 200}},"
                    "  function (_, k) { return (2 * k + 1) + ' - ' + (2 * k + 2); }).join('\\n');"
                    "document.activeElement.blur();")
    assert engine_page.run(f"return {memo}.scrollTop") == 0
    engine_page.wheel("MemoOut", 300)
    wait_until(lambda: engine_page.run(f"return {memo}.scrollTop") > 0, 10)
    # a bar that takes room narrows the memo's inside
    assert engine_page.run(f"return {memo}.clientWidth") == bare_width == \
        engine_page.run(f"return {memo}.offsetWidth") - 2
    picture = screenshot(engine_page, screenshot_dir / f"page-scrolled-{engine_page.name}.png")
    left, top, width, height = (round(part) for part in engine_page.run(RECT, "MemoOut"))
    strip = picture.crop((left + width - 1 - 16, top + 1, left + width - 1, top + height - 1))
    assert len(set(strip.getdata())) == 1, "something is drawn at the memo's right edge"


def test_the_layout_changes_only_below_the_forms_width(engine):
    # the controls' extent with the form's left margin on the right too
    boxes = [stored["box"] for stored in CONTROLS.values()]
    form_width = max(x + width for x, _, width, _ in boxes) + min(x for x, *_ in boxes)
    engine.open(PAGE)
    wide = {name: engine.run(RECT, name) for name in READING_ORDER}
    engine.view(PAGE, form_width, NARROW[1])
    assert {name: engine.run(RECT, name) for name in READING_ORDER} == wide
    engine.view(PAGE, form_width - 1, NARROW[1])
    assert engine.run(RECT, "LabelMain")[0] < CONTROLS["LabelMain"]["box"][0]


@pytest.fixture
def narrow_page(engine):
    engine.open(PAGE)
    engine.view(PAGE, *NARROW)
    return engine


def test_a_narrow_window_has_one_column_in_reading_order_and_nothing_to_scroll_sideways(
        narrow_page, screenshot_dir):
    narrow_page.screenshot(screenshot_dir / f"page-320-{narrow_page.name}.png")
    view_width = narrow_page.run("return innerWidth")
    assert view_width == NARROW[0]
    assert narrow_page.run("return document.documentElement.scrollWidth") <= view_width
    assert narrow_page.run("return Array.from(document.querySelectorAll('#FormMain > *'))"
                           ".map(function (e) { return e.id; })") == READING_ORDER
    bottom = 0
    for name in READING_ORDER:
        left, top, width, height = narrow_page.run(RECT, name)
        assert top >= bottom and left >= 0 and left + width <= view_width, name
        bottom = top + height
    for name, least in LEAST_FONT_PIXELS.items():
        assert pixels(style(narrow_page, name, "font-size")) >= least, name


def test_in_a_narrow_window_taps_land_on_large_targets_and_the_box_lies_inside(narrow_page):
    narrow_page.click("Editread")
    check_with_ok(narrow_page, "())")
    wait_until(lambda: box_open(narrow_page))
    view = narrow_page.run("return [innerWidth, innerHeight]")
    for name in ("ButtonOK", "MessageBoxOK"):
        width, height = narrow_page.run(RECT, name)[2:]
        assert width >= LEAST_TARGET and height >= LEAST_TARGET, name
    left, top, width, height = narrow_page.run(RECT, "MessageBox")
    assert left >= 0 and top >= 0 and left + width <= view[0] and top + height <= view[1]
    narrow_page.click("MessageBoxOK")
    wait_until(lambda: not box_open(narrow_page))
    assert active_id(narrow_page) == "ButtonOK"


def luminance(colour):
    def linear(channel):
        channel /= 255
        return channel / 12.92 if channel <= 0.04045 else ((channel + 0.055) / 1.055) ** 2.4
    red, green, blue = (linear(channel) for channel in colour[:3])
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue


# each text's colour, and the ground it lies on: the first ancestor's that is
# not transparent, each laid over the one below it
COLOURS = """
function parse(text) {
  var parts = text.match(/[\\d.]+/g).map(Number);
  return [parts[0], parts[1], parts[2], parts.length > 3 ? parts[3] : 1];
}
function over(top, below) {
  return [0, 1, 2].map(function (k) { return top[k] * top[3] + below[k] * (1 - top[3]); })
    .concat([1]);
}
function ground(element) {
  var layers = [];
  for (var e = element; e; e = e.parentElement) {
    layers.push(parse(getComputedStyle(e).backgroundColor));
  }
  return layers.reverse().reduce(function (below, layer) { return over(layer, below); },
                                 [255, 255, 255, 1]);
}
return arguments[0].map(function (id) {
  var element = document.getElementById(id);
  var g = ground(element);
  return [id, over(parse(getComputedStyle(element).color), g), g];
});
"""
TEXTS = READING_ORDER + ["MessageBoxTitle", "MessageBoxText", "MessageBoxOK"]


def contrast(colour, other):
    """WCAG's contrast ratio of two colours."""
    lighter, darker = sorted((luminance(colour), luminance(other)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


def contrasts(run):
    """Each text's contrast, read through run(script, *args)."""
    return {name: contrast(colour, ground) for name, colour, ground in run(COLOURS, TEXTS)}


def test_every_text_keeps_its_contrast(engine_page):
    open_the_box(engine_page)
    low = {name: ratio for name, ratio in contrasts(engine_page.run).items()
           if ratio < LEAST_CONTRAST}
    assert low == {}


@pytest.mark.parametrize("request_script", REQUESTS.values(), ids=REQUESTS.keys())
def test_a_request_from_the_page_is_refused(engine_page, local_server, request_script):  # noqa: F811
    outcome = engine_page.run_async(WATCHING_VIOLATIONS + request_script, local_server)
    assert outcome[0] == "refused"
    assert outcome[1] and set(outcome[1]) <= {"connect-src", "img-src"}
    assert CountingHandler.requests == []
