"""What Chromium alone can stand in for: a phone with a touch screen, a dark
system, and what a screen reader is given."""

import re

import pytest
from PIL import Image
from selenium.webdriver.common.by import By

import axtree
from browser import open_page
from conftest import PAGE
from engines import CENTRE, wait_until
from test_engines import LEAST_CONTRAST, LEAST_TARGET, READING_ORDER, contrast, contrasts

# a control's edge against what lies around it (WCAG 2.1, 1.4.11)
LEAST_EDGE_CONTRAST = 3

PHONE = {"width": 360, "height": 740, "deviceScaleFactor": 3, "mobile": True}


@pytest.fixture
def emulating(browser):
    yield browser
    for command in ("Emulation.clearDeviceMetricsOverride", "Emulation.setEmulatedMedia"):
        browser.execute_cdp_cmd(command, {})
    browser.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False})


@pytest.fixture
def phone(emulating):
    emulating.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", PHONE)
    emulating.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                              {"enabled": True, "maxTouchPoints": 5})
    open_page(emulating, PAGE)
    return emulating


def tap(driver, name):
    x, y = driver.execute_script(CENTRE, name)
    point = [{"x": x, "y": y}]
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point})
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


def state(driver):
    return driver.execute_script(
        "return [document.activeElement.id, document.getElementById('MessageBox').open,"
        " document.getElementById('MemoOut').value];")


def viewport(driver):
    """The page's viewport line, as name-value pairs."""
    content = driver.execute_script(
        "return document.querySelector('meta[name=viewport]').content")
    pairs = [item.split("=", 1) for item in re.split(r"[,;]", content) if item.strip()]
    return {name.strip().lower(): value.strip() for name, value in pairs}


def test_a_phone_opens_the_page_at_its_own_width_and_scale(phone, screenshot_dir):
    # the scale stays 1 on a turn to landscape too, where Safari would zoom
    assert viewport(phone) == {"width": "device-width", "initial-scale": "1"}
    assert phone.execute_script("return [innerWidth, visualViewport.scale]") == [360, 1]
    assert phone.execute_script("return document.documentElement.scrollWidth") <= 360
    assert phone.execute_script("return Array.from(document.querySelectorAll('#FormMain > *'))"
                                ".map(function (e) { return e.id; })") == READING_ORDER
    width, height = phone.execute_script(
        "var r = document.getElementById('ButtonOK').getBoundingClientRect();"
        "return [r.width, r.height];")
    assert width >= LEAST_TARGET and height >= LEAST_TARGET
    phone.save_screenshot(str(screenshot_dir / "page-phone.png"))


def test_taps_work_as_clicks_do(phone, screenshot_dir):
    tap(phone, "MemoOut")
    tap(phone, "Editread")
    assert state(phone)[0] == "Editread"
    phone.find_element(By.ID, "Editread").send_keys("(a))")
    tap(phone, "ButtonOK")
    wait_until(lambda: state(phone)[1])
    assert state(phone) == ["MessageBoxOK", True, "1 - 3"]
    phone.save_screenshot(str(screenshot_dir / "page-phone-box.png"))
    tap(phone, "MessageBoxOK")
    wait_until(lambda: not state(phone)[1])
    assert state(phone) == ["ButtonOK", False, "1 - 3"]


def test_a_swipe_scrolls_the_memo(phone):
    phone.execute_script("document.getElementById('MemoOut').value = '1 - 2\\n'.repeat(300);")
    x, y = phone.execute_script(CENTRE, "MemoOut")
    # a finger moved up over the memo, a step at a time
    touch = "Input.dispatchTouchEvent"
    phone.execute_cdp_cmd(touch, {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
    for step in range(1, 11):
        phone.execute_cdp_cmd(touch, {"type": "touchMove",
                                      "touchPoints": [{"x": x, "y": y - 15 * step}]})
    phone.execute_cdp_cmd(touch, {"type": "touchEnd", "touchPoints": []})
    wait_until(lambda: phone.execute_script(
        "return document.getElementById('MemoOut').scrollTop") > 0, 10)


@pytest.mark.parametrize("scheme", ["light", "dark"])
def test_the_page_follows_the_systems_scheme_and_every_text_stays_readable(
        emulating, scheme, screenshot_dir):
    emulating.execute_cdp_cmd("Emulation.setEmulatedMedia", {
        "features": [{"name": "prefers-color-scheme", "value": scheme}]})
    open_page(emulating, PAGE)
    emulating.find_element(By.ID, "Editread").send_keys("(a))")
    emulating.find_element(By.ID, "ButtonOK").click()
    wait_until(lambda: state(emulating)[1])
    emulating.save_screenshot(str(screenshot_dir / f"page-{scheme}.png"))
    ground = emulating.execute_script(
        "return getComputedStyle(document.body).backgroundColor.match(/\\d+/g).map(Number)")
    assert (sum(ground[:3]) < 3 * 128) == (scheme == "dark")
    low = {name: ratio for name, ratio in contrasts(emulating.execute_script).items()
           if ratio < LEAST_CONTRAST}
    assert low == {}
    picture = Image.open(screenshot_dir / f"page-{scheme}.png").convert("RGB")
    faint = {name: ratio for name in ("ButtonOK", "MessageBoxOK")
             if (ratio := edge_contrast(emulating, picture, name)) < LEAST_EDGE_CONTRAST}
    assert faint == {}


def edge_contrast(driver, picture, name):
    """The strongest contrast between the outer two pixels of a control, as
    drawn, and the ground just beside it."""
    left, top, right, bottom = driver.execute_script(
        "var r = document.getElementById(arguments[0]).getBoundingClientRect();"
        "return [r.left, r.top, r.right, r.bottom].map(function (v) {"
        "  return Math.round(v * devicePixelRatio); });", name)
    ground = picture.getpixel((left - 3, (top + bottom) // 2))
    edge = {picture.getpixel((x, y)) for x in range(left, right) for y in range(top, bottom)
            if min(x - left, right - 1 - x, y - top, bottom - 1 - y) < 2}
    return max(contrast(colour, ground) for colour in edge)


def test_a_screen_reader_hears_the_edit_by_its_label_and_the_box_by_its_name_and_message(
        page):
    label = page.find_element(By.ID, "LabelMain").text
    edits = [node for node in axtree.reading_order(page) if axtree.role(node) == "textbox"
             and axtree.name(node) == label]
    assert len(edits) == 1
    page.find_element(By.ID, "Editread").send_keys("())")
    page.find_element(By.ID, "ButtonOK").click()
    wait_until(lambda: state(page)[1])
    dialogs = [node for node in axtree.reading_order(page) if axtree.role(node) == "dialog"]
    assert [(axtree.name(node), axtree.description(node))
            for node in dialogs] == [("bracketpairs", "Стек пуст!")]
