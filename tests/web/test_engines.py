"""The cases every engine runs, Blink, Gecko and WebKit alike, through the
engines' one interface, and each run only here: the table's lines typed with
keys, Tab and Enter, the box, the layout at the form's width, the memo under
the wheel, the narrow layout, the light and the dark scheme as drawn, and the
policy. web_page_chromium runs them in Chromium with the rest."""

import io

import pytest
from bracketcases import all_cases, wiring_cases
from PIL import Image

from conftest import PAGE
from engines import wait_until
from pagehelpers import STOPPED
from test_keys import TAB_ORDER
from test_layout import CONTROLS
from test_policy import (REQUESTS, WATCHING_VIOLATIONS, CountingHandler,  # noqa: F401
                         local_server)  # a fixture

# the table's wiring cases, and the lines where a reading of the edit that
# skipped an empty line or trimmed one would show
READ_AS_TYPED = {"Empty", "LeadingSpaceIsKept"}
CASES = wiring_cases() + [case for case in all_cases() if case.name in READ_AS_TYPED]
READING_ORDER = ["LabelMain"] + TAB_ORDER
# the pitch of the lines in Blink, the one every engine now keeps
LINE_PITCH = {"Editread": 36, "MemoOut": 12}
NARROW = (320, 640)
# WCAG 2.1: readable sizes, touch targets, contrast of text, and of a
# control's edge against what lies around it (1.4.11)
LEAST_FONT_PIXELS = {"Editread": 16, "MemoOut": 14}
LEAST_TARGET = 44
LEAST_CONTRAST = 4.5
LEAST_EDGE_CONTRAST = 3
# in a narrow window: the room a user sees between the controls and at the
# screen's edges, and the most the fields leave of its width at either side
LEAST_ROOM = 4
MOST_MARGIN = 16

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
    check_with_ok(engine, STOPPED.text)
    wait_until(lambda: box_open(engine))


@pytest.mark.parametrize("case", CASES, ids=[case.name for case in CASES])
def test_a_line_typed_with_keys(engine_page, case):
    # at start the edit has the focus and both fields are empty
    assert active_id(engine_page) == "Editread"
    assert value(engine_page, "Editread") == "" and memo_lines(engine_page) == []
    # what the memo held is replaced, whether the check finds pairs or not
    engine_page.run("document.getElementById('MemoOut').value = 'left from before';")
    check_with_ok(engine_page, case.text)
    if case.message:
        wait_until(lambda: box_open(engine_page))
        assert box_text(engine_page) == case.message
    else:
        assert not box_open(engine_page)
    # the lines found before a stop are in the memo while the box is open
    assert memo_lines(engine_page) == list(case.pairs)
    assert value(engine_page, "Editread") == case.text


def test_enter_in_the_edit_starts_nothing(engine_page):
    engine_page.type(STOPPED.text)
    engine_page.press("Enter")
    assert memo_lines(engine_page) == [] and not box_open(engine_page)
    assert value(engine_page, "Editread") == STOPPED.text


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


# the keys pressed on the box's OK, or None for a click; Tab keeps the focus on it
CLOSE = {"Enter": ["Enter"], "Space": ["Space"], "Escape": ["Escape"],
         "Tab-then-Enter": ["Tab", "Enter"], "click": None}


@pytest.mark.parametrize("keys", CLOSE.values(), ids=CLOSE.keys())
def test_the_box_is_modal_centred_and_gives_the_focus_back_to_ok(engine_page, keys):
    open_the_box(engine_page)
    assert box_text(engine_page) == STOPPED.message
    assert engine_page.run("return document.getElementById('MessageBoxTitle').textContent") \
        == "bracketpairs"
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
    assert value(engine_page, "Editread") == STOPPED.text
    if keys is None:
        engine_page.click("MessageBoxOK")
    else:
        for key in keys:
            engine_page.press(key)
    wait_until(lambda: not box_open(engine_page), 10)
    assert active_id(engine_page) == "ButtonOK"
    assert memo_lines(engine_page) == list(STOPPED.pairs)


def test_the_box_gives_the_focus_to_ok_where_a_click_on_ok_left_it_in_the_edit(engine_page):
    # as in Safari, whose clicks focus no button: a dialog, closed, would
    # hand the focus back to the edit
    engine_page.type(STOPPED.text)
    engine_page.run("document.getElementById('ButtonOK').click();")
    wait_until(lambda: box_open(engine_page))
    engine_page.press("Escape")
    wait_until(lambda: not box_open(engine_page), 10)
    # the dialog gives the focus back to the edit as it closes, and the page
    # hands it on to OK when the close event comes, a task later
    wait_until(lambda: active_id(engine_page) == "ButtonOK", 10)


def selected_text(engine):
    return engine.run("return document.getSelection().toString()")


def test_the_box_interrupts_with_its_message_its_text_selectable_the_focus_kept_on_ok(
        engine_page):
    open_the_box(engine_page)
    # what a screen reader is told of it: a box that interrupts, its title
    # and its message (Blink's own reading of them: test_every_box.py)
    assert engine_page.run(
        "var box = document.getElementById('MessageBox');"
        "return ['role', 'aria-modal', 'aria-labelledby', 'aria-describedby'].map("
        "  function (name) { var v = box.getAttribute(name);"
        "    var e = v && document.getElementById(v); return e ? e.textContent : v; });") \
        == ["alertdialog", "true", "bracketpairs", STOPPED.message]
    # the message dragged over, from its first letter to its last, is selected
    left, top, right, bottom = engine_page.run(
        "var range = document.createRange();"
        "range.selectNodeContents(document.getElementById('MessageBoxText'));"
        "var r = range.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom];")
    middle = (top + bottom) / 2
    for after in ("a click on the box's title", "Tab"):
        # Gecko selects nothing dragged over in this box, by a real mouse too
        if engine_page.name != "firefox":
            engine_page.drag((left + 1, middle), (right - 1, middle))
            wait_until(lambda: selected_text(engine_page) == STOPPED.message, 10)
            assert box_open(engine_page)
        # and the focus comes back to OK, the box's one control
        if after == "Tab":
            engine_page.press("Tab")
        else:
            engine_page.click("MessageBoxTitle")
            wait_until(lambda: selected_text(engine_page) == "", 10)
        wait_until(lambda: active_id(engine_page) == "MessageBoxOK", 10)
    engine_page.press("Enter")
    wait_until(lambda: not box_open(engine_page), 10)
    assert active_id(engine_page) == "ButtonOK"


@pytest.mark.parametrize("name", sorted(CONTROLS))
def test_at_the_forms_width_each_control_keeps_its_place_size_and_font(engine_page, name):
    stored = CONTROLS[name]
    left, top, width, height = engine_page.run(RECT, name)
    x, y, stored_width, stored_height = stored["box"]
    assert (left, top) == pytest.approx((x, y), abs=0.01)
    if name == "LabelMain":
        # a label grows to show its whole text, from its stored size
        assert width >= stored_width - 0.01 and height >= stored_height - 0.01
        assert engine_page.run(
            "var l = document.getElementById('LabelMain');"
            "return l.scrollWidth <= l.clientWidth && l.scrollHeight <= l.clientHeight;")
    else:
        assert (width, height) == pytest.approx((stored_width, stored_height), abs=0.01)
    assert style(engine_page, name, "font-size") == f"{stored['pixels']}px"
    families = [family.strip().strip('"') for family in
                style(engine_page, name, "font-family").split(",")]
    assert families[0] == stored["family"] and families[-1] == "sans-serif"
    assert style(engine_page, name, "font-weight") == "400"
    assert style(engine_page, name, "font-style") == "normal"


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
        # the frame is one pixel, to be seen: the field's own colour is just inside it
        assert picture.getpixel((left + 1, middle)) == field, name
        assert picture.getpixel((left + width - 2, middle)) == field, name
        assert faintest_frame(engine, picture, name) >= LEAST_EDGE_CONTRAST, name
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
    assert style(engine_page, "MemoOut", "resize") == "none"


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
    narrow_page.run("document.activeElement.blur();")
    picture = screenshot(narrow_page, screenshot_dir / f"page-320-{narrow_page.name}.png")
    view_width = narrow_page.run("return innerWidth")
    assert view_width == NARROW[0]
    assert narrow_page.run("return document.documentElement.scrollWidth") <= view_width
    assert narrow_page.run("return Array.from(document.querySelectorAll('#FormMain > *'))"
                           ".map(function (e) { return e.id; })") == READING_ORDER
    # room at the screen's edges and between each control and the next
    bottom = 0
    for name in READING_ORDER:
        left, top, width, height = narrow_page.run(RECT, name)
        assert top - bottom >= LEAST_ROOM, name
        assert left >= LEAST_ROOM and left + width <= view_width - LEAST_ROOM, name
        bottom = top + height
    # and below the memo, where a screen too short for the column scrolls to its end
    _, form_top, _, form_height = narrow_page.run(RECT, "FormMain")
    assert form_top + form_height - bottom >= LEAST_ROOM
    # the edit and the memo as wide as the screen less its margins, the same at either side
    for name in ("Editread", "MemoOut"):
        left, _, width, _ = narrow_page.run(RECT, name)
        assert left <= MOST_MARGIN, name
        assert left + width == pytest.approx(view_width - left, abs=0.5), name
        assert faintest_frame(narrow_page, picture, name) >= LEAST_EDGE_CONTRAST, name
    for name, least in LEAST_FONT_PIXELS.items():
        assert pixels(style(narrow_page, name, "font-size")) >= least, name


def test_in_a_narrow_window_taps_land_on_large_targets_and_the_box_lies_inside(
        narrow_page, screenshot_dir):
    narrow_page.click("Editread")
    open_the_box(narrow_page)
    view = narrow_page.run("return [innerWidth, innerHeight]")
    for name in ("ButtonOK", "MessageBoxOK"):
        width, height = narrow_page.run(RECT, name)[2:]
        assert width >= LEAST_TARGET and height >= LEAST_TARGET, name
    left, top, width, height = narrow_page.run(RECT, "MessageBox")
    assert left >= 0 and top >= 0 and left + width <= view[0] and top + height <= view[1]
    narrow_page.screenshot(screenshot_dir / f"page-320-box-{narrow_page.name}.png")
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


def edge_contrast(engine, picture, name):
    """The strongest contrast between the outer two pixels of a control, as
    drawn, and the ground just beside it."""
    left, top, right, bottom = engine.run(
        "var r = document.getElementById(arguments[0]).getBoundingClientRect();"
        "return [r.left, r.top, r.right, r.bottom].map(function (v) {"
        "  return Math.round(v * devicePixelRatio); });", name)
    ground = picture.getpixel((left - 3, (top + bottom) // 2))
    edge = {picture.getpixel((x, y)) for x in range(left, right) for y in range(top, bottom)
            if min(x - left, right - 1 - x, y - top, bottom - 1 - y) < 2}
    return max(contrast(colour, ground) for colour in edge)


def faintest_frame(engine, picture, name):
    """The contrast of a field's frame, as drawn, against the field's ground
    (the colour most of its inside shows), on its faintest side: the stronger
    of each side's outer two pixels."""
    left, top, width, height = (round(part) for part in engine.run(RECT, name))
    right, bottom = left + width - 1, top + height - 1
    inside = picture.crop((left + 3, top + 3, right - 2, bottom - 2))
    ground = max(inside.getcolors(inside.width * inside.height))[1]
    middle_x, middle_y = left + width // 2, top + height // 2
    sides = [[(left, middle_y), (left + 1, middle_y)], [(right, middle_y), (right - 1, middle_y)],
             [(middle_x, top), (middle_x, top + 1)], [(middle_x, bottom), (middle_x, bottom - 1)]]
    return min(max(contrast(picture.getpixel(pixel), ground) for pixel in side)
               for side in sides)


def title_line_contrast(engine, picture):
    """The contrast of the line under the box's title, as drawn, against the
    box below it."""
    left, top, width, height = engine.run(RECT, "MessageBoxTitle")
    x, bottom = round(left + width / 2), round(top + height)
    ground = picture.getpixel((x, bottom + 4))
    return max(contrast(picture.getpixel((x, y)), ground) for y in range(bottom - 2, bottom + 1))


def ground_is_dark(engine):
    ground = engine.run(
        "return getComputedStyle(document.body).backgroundColor.match(/\\d+/g).map(Number)")
    return sum(ground[:3]) < 3 * 128


@pytest.mark.parametrize("scheme", ["light", "dark"])
def test_in_either_scheme_every_text_reads_and_every_edge_shows(engine, request, scheme,
                                                                 screenshot_dir):
    shown = engine if scheme == "light" else request.getfixturevalue("dark_engine")
    shown.open(PAGE)
    shown.run("document.activeElement.blur();")
    picture = screenshot(shown, screenshot_dir / f"page-{scheme}-{shown.name}.png")
    assert ground_is_dark(shown) == (scheme == "dark")
    faint = {name: ratio for name in ("Editread", "MemoOut")
             if (ratio := faintest_frame(shown, picture, name)) < LEAST_EDGE_CONTRAST}
    faint |= {name: ratio for name in ("ButtonOK",)
              if (ratio := edge_contrast(shown, picture, name)) < LEAST_EDGE_CONTRAST}
    shown.click("Editread")
    open_the_box(shown)
    picture = screenshot(shown, screenshot_dir / f"page-{scheme}-box-{shown.name}.png")
    faint |= {name: ratio for name in ("MessageBoxOK",)
              if (ratio := edge_contrast(shown, picture, name)) < LEAST_EDGE_CONTRAST}
    if (ratio := title_line_contrast(shown, picture)) < LEAST_EDGE_CONTRAST:
        faint["the title's line"] = ratio
    assert faint == {}
    low = {name: ratio for name, ratio in contrasts(shown.run).items() if ratio < LEAST_CONTRAST}
    assert low == {}


@pytest.mark.parametrize("request_script", REQUESTS.values(), ids=REQUESTS.keys())
def test_a_request_from_the_page_is_refused(engine_page, local_server, request_script):  # noqa: F811
    outcome = engine_page.run_async(WATCHING_VIOLATIONS + request_script, local_server)
    assert outcome[0] == "refused"
    assert outcome[1] and set(outcome[1]) <= {"connect-src", "img-src"}
    assert CountingHandler.requests == []
