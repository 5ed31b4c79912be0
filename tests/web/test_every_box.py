"""Every box the page opens, whether a check stopped or failed, and one after
another in one visit: modal, to the eye and to a screen reader, and with its
own message alone. How the box a stopped check opens is met in every engine
is the engine suite's (test_engines.py)."""

import pytest
from selenium.webdriver.common.action_chains import ActionChains

from axtree import description, name, node_property, reading_order, role
from pagehelpers import (CLEAN, FULL, STOPPED, active_id, box_open, box_text, clicks_on_ok,
                         control, count_clicks_on_ok, memo_lines, press, type_and_check,
                         wait_for_box)

OUT_OF_MEMORY = "Не хватает памяти, чтобы проверить эту строку."
APPLICATION = "bracketpairs"


def fail_next_check(driver):
    # as when the module runs out of memory on a huge line; the check after runs
    driver.execute_script(
        "var check = Module._ButtonOKClick;"
        "Module._ButtonOKClick = function () {"
        "  Module._ButtonOKClick = check;"
        "  throw new WebAssembly.RuntimeError('Aborted(OOM)'); };")


def run_check(driver, text, fails=False):
    if fails:
        fail_next_check(driver)
    type_and_check(driver, text)


def close_box(driver):
    control(driver, "MessageBoxOK").click()
    wait_for_box(driver, is_open=False)


OPENINGS = {
    # id: text, whether the check fails, the box's message
    "stopped": (STOPPED.text, False, STOPPED.message),
    "failed": (CLEAN.text, True, OUT_OF_MEMORY),
}


@pytest.fixture(params=OPENINGS.values(), ids=OPENINGS.keys())
def any_box(request, page):
    text, fails, message = request.param
    run_check(page, text, fails)
    wait_for_box(page)
    page.box_message = message
    return page


@pytest.mark.parametrize("any_box", [OPENINGS["failed"]], ids=["failed"], indirect=True)
def test_the_box_is_modal(any_box):
    assert any_box.execute_script("return document.getElementById('MessageBox')"
                                  ".matches(':modal')")
    count_clicks_on_ok(any_box)
    edit = control(any_box, "Editread")
    typed = edit.get_property("value")
    for name_behind in ("ButtonOK", "Editread"):
        ActionChains(any_box).move_to_element(control(any_box, name_behind)).click().perform()
    press(any_box, "x")
    assert clicks_on_ok(any_box) == 0 and edit.get_property("value") == typed
    assert box_open(any_box) and active_id(any_box) == "MessageBoxOK"


def test_a_screen_reader_meets_the_box_with_its_message_and_nothing_behind(any_box):
    nodes = reading_order(any_box)
    dialogs = [node for node in nodes if role(node) == "alertdialog"]
    assert len(dialogs) == 1
    dialog = dialogs[0]
    assert name(dialog) == APPLICATION
    assert description(dialog) == any_box.box_message
    assert node_property(dialog, "modal") is True
    # the form behind is out of its reach while the box is open
    assert [role(node) for node in nodes if role(node) in ("textbox", "button")] == ["button"]


STOP = (STOPPED.text, False, STOPPED.message)
CLEAN_CHECK = (CLEAN.text, False, None)
FAILURE = (CLEAN.text, True, OUT_OF_MEMORY)
SEQUENCES = {
    # id: the checks of one visit, each text, whether it fails, the box's message
    "two stops": [STOP, (FULL.text, False, FULL.message)],
    "the same stop twice": [STOP, STOP],
    "a clean check twice": [CLEAN_CHECK, CLEAN_CHECK],
    "a stop, then a clean check": [STOP, CLEAN_CHECK],
    "a failure, then a stop": [FAILURE, STOP],
    "a stop, then a failure": [STOP, FAILURE],
}


@pytest.mark.parametrize("checks", SEQUENCES.values(), ids=SEQUENCES.keys())
def test_each_check_of_a_visit_shows_its_own_message_alone(page, checks):
    for text, fails, message in checks:
        run_check(page, text, fails)
        if message is None:
            assert not box_open(page)
            assert memo_lines(page) == list(CLEAN.pairs)
        else:
            wait_for_box(page)
            assert box_text(page) == message
            close_box(page)
