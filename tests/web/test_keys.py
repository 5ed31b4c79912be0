"""The keys, pressed for real: focus at start, Tab round the form, Enter and
Space where they act and where they must not."""

import pytest
from selenium.webdriver.common.keys import Keys

from pagehelpers import active_id, box_open, control, memo_lines, press, press_with_shift

TAB_ORDER = ["Editread", "ButtonOK", "MemoOut"]


def test_at_start_the_edit_has_the_focus_and_both_boxes_are_empty(page):
    assert active_id(page) == "Editread"
    assert control(page, "Editread").get_property("value") == ""
    assert memo_lines(page) == []
    press(page, "(x)")
    assert control(page, "Editread").get_property("value") == "(x)"


@pytest.mark.parametrize("keystroke, order", [
    (lambda page: press(page, Keys.TAB), TAB_ORDER[1:] + TAB_ORDER * 2),
    (lambda page: press_with_shift(page, Keys.TAB), list(reversed(TAB_ORDER)) * 2),
], ids=["tab", "shift-tab"])
def test_tab_goes_round_the_form(page, keystroke, order):
    visited = []
    for _ in order:
        keystroke(page)
        visited.append(active_id(page))
    assert visited == order


def test_enter_in_the_edit_starts_nothing(page):
    press(page, "())")
    press(page, Keys.ENTER)
    assert memo_lines(page) == [] and not box_open(page)
    assert control(page, "Editread").get_property("value") == "())"


@pytest.mark.parametrize("key", [Keys.SPACE, Keys.ENTER], ids=["space", "enter"])
def test_a_key_on_ok_starts_the_check(page, key):
    press(page, "(a)")
    press(page, Keys.TAB)
    assert active_id(page) == "ButtonOK"
    press(page, key)
    assert memo_lines(page) == ["1 - 3"]


def test_the_memo_takes_typing_and_enter_as_a_new_line(page):
    control(page, "MemoOut").click()
    press(page, "one", Keys.ENTER, "two")
    assert memo_lines(page) == ["one", "two"]
