"""What Chromium alone can stand in for: a phone with a touch screen, and what
a screen reader is given. The dark scheme, every engine's, is the engine
suite's (test_engines.py)."""

import re

import pytest
from selenium.webdriver.common.by import By

import axtree
from browser import open_page
from conftest import PAGE
from engines import CENTRE, wait_until
from pagehelpers import STOPPED
from test_engines import LEAST_TARGET, READING_ORDER

PHONE = {"width": 360, "height": 740, "deviceScaleFactor": 3, "mobile": True}


@pytest.fixture
def emulating(browser):
    yield browser
    browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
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
    """The page's viewport line, as name-value pairs, as a browser reads it."""
    content = driver.execute_script(
        "return document.querySelector('meta[name=viewport]').content")
    pairs = [item.split("=", 1) for item in re.split(r"[,;]", content) if item.strip()]
    return {name.strip().lower(): value.strip() for name, value in pairs}


def test_a_phone_opens_the_page_at_its_own_width_and_scale(phone, screenshot_dir):
    # the scale stays 1 on a turn to landscape too, where Safari would zoom
    content = viewport(phone)
    assert content.keys() == {"width", "initial-scale"}
    assert content["width"] == "device-width" and float(content["initial-scale"]) == 1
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
    phone.find_element(By.ID, "Editread").send_keys(STOPPED.text)
    tap(phone, "ButtonOK")
    wait_until(lambda: state(phone)[1])
    assert state(phone) == ["MessageBoxOK", True, STOPPED.memo]
    phone.save_screenshot(str(screenshot_dir / "page-phone-box.png"))
    tap(phone, "MessageBoxOK")
    wait_until(lambda: not state(phone)[1])
    assert state(phone) == ["ButtonOK", False, STOPPED.memo]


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


def test_a_screen_reader_hears_the_edit_by_its_label_and_the_box_by_its_name_and_message(
        page):
    label = page.find_element(By.ID, "LabelMain").text
    edits = [node for node in axtree.reading_order(page) if axtree.role(node) == "textbox"
             and axtree.name(node) == label]
    assert len(edits) == 1
    page.find_element(By.ID, "Editread").send_keys(STOPPED.text)
    page.find_element(By.ID, "ButtonOK").click()
    wait_until(lambda: state(page)[1])
    dialogs = [node for node in axtree.reading_order(page) if axtree.role(node) == "alertdialog"]
    assert [(axtree.name(node), axtree.description(node))
            for node in dialogs] == [("bracketpairs", STOPPED.message)]
