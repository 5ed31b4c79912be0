"""The message box: modal, centred, titled with the program's name, closed by
its keys, and the focus back on OK afterwards."""

import pytest
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

from pagehelpers import (STACK_EMPTY, active_id, box_open, box_text, clicks_on_ok, control,
                         count_clicks_on_ok, memo_lines, press, type_and_check, wait_for_box)


@pytest.fixture
def open_box(page):
    type_and_check(page, "())")
    wait_for_box(page)
    return page


def test_the_box_shows_the_message_under_the_programs_name(open_box, screenshot_dir):
    assert box_text(open_box) == STACK_EMPTY
    assert control(open_box, "MessageBoxTitle").text == "bracketpairs"
    assert active_id(open_box) == "MessageBoxOK"
    open_box.save_screenshot(str(screenshot_dir / "page-message-box.png"))


def test_the_box_is_centred_in_the_page(open_box):
    centre = open_box.execute_script(
        "var r = document.getElementById('MessageBox').getBoundingClientRect();"
        "return [r.left + r.width / 2, r.top + r.height / 2, innerWidth / 2, innerHeight / 2];")
    assert centre[:2] == pytest.approx(centre[2:], abs=1)


def test_the_page_behind_takes_no_click_and_no_key(open_box):
    count_clicks_on_ok(open_box)
    button = control(open_box, "ButtonOK")
    ActionChains(open_box).move_to_element(button).click().perform()
    edit = control(open_box, "Editread")
    ActionChains(open_box).move_to_element(edit).click().perform()
    press(open_box, "typed(")
    assert clicks_on_ok(open_box) == 0
    assert box_open(open_box) and active_id(open_box) == "MessageBoxOK"
    assert edit.get_property("value") == "())"
    assert memo_lines(open_box) == ["1 - 2"]


@pytest.mark.parametrize("close", [
    lambda page: press(page, Keys.ENTER),
    lambda page: press(page, Keys.SPACE),
    lambda page: press(page, Keys.ESCAPE),
    lambda page: control(page, "MessageBoxOK").click(),
    lambda page: (press(page, Keys.TAB), press(page, Keys.ENTER)),
], ids=["enter", "space", "escape", "click", "tab-then-enter"])
def test_the_box_closes_and_gives_the_focus_back_to_ok(open_box, close):
    close(open_box)
    wait_for_box(open_box, is_open=False)
    assert active_id(open_box) == "ButtonOK"
    assert memo_lines(open_box) == ["1 - 2"]


def test_a_check_that_fails_says_so_and_keeps_the_line(page):
    # as when the module runs out of memory on a huge line
    page.execute_script("Module._ButtonOKClick = function () {"
                        "  throw new WebAssembly.RuntimeError('Aborted(OOM)'); };")
    type_and_check(page, "(a)")
    wait_for_box(page)
    assert box_text(page) == "Не хватает памяти, чтобы проверить эту строку."
    assert control(page, "Editread").get_property("value") == "(a)"
