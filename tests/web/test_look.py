"""What the stored layout leaves to the page's style: the edit and the memo
take the system's field colours, and the box's OK a dialog button's size."""

import pytest

from pagehelpers import STOPPED, type_and_check, wait_for_box

# a dialog button's size, as Windows lays it out at 96 DPI
BUTTON_SIZE = (75, 23)


def system_colours(driver, background, text):
    return driver.execute_script(
        "var probe = document.createElement('div');"
        "probe.style.backgroundColor = arguments[0]; probe.style.color = arguments[1];"
        "document.body.appendChild(probe); var style = getComputedStyle(probe);"
        "var colours = [style.backgroundColor, style.color]; probe.remove(); return colours;",
        background, text)


def own_colours(driver, name):
    return driver.execute_script(
        "var style = getComputedStyle(document.getElementById(arguments[0]));"
        "return [style.backgroundColor, style.color];", name)


@pytest.mark.parametrize("name", ["Editread", "MemoOut"])
def test_a_field_takes_the_field_colours(page, name):
    assert own_colours(page, name) == system_colours(page, "Field", "FieldText")


def test_the_boxs_ok_keeps_a_dialog_buttons_size(page):
    type_and_check(page, STOPPED.text)
    wait_for_box(page)
    width, height = page.execute_script(
        "var r = document.getElementById('MessageBoxOK').getBoundingClientRect();"
        "return [r.width, r.height];")
    assert width >= BUTTON_SIZE[0] and height >= BUTTON_SIZE[1]
