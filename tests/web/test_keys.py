"""The keys, pressed for real, where only Chromium is asked: Enter and Space
on OK, and Enter in the memo. The focus at start, Tab round the form and
Enter in the edit are the engine suite's (test_engines.py)."""

import pytest
from selenium.webdriver.common.keys import Keys

from pagehelpers import CLEAN, active_id, control, memo_lines, press

TAB_ORDER = ["Editread", "ButtonOK", "MemoOut"]


@pytest.mark.parametrize("key", [Keys.SPACE, Keys.ENTER], ids=["space", "enter"])
def test_a_key_on_ok_starts_the_check(page, key):
    press(page, CLEAN.text)
    press(page, Keys.TAB)
    assert active_id(page) == "ButtonOK"
    press(page, key)
    assert memo_lines(page) == list(CLEAN.pairs)


def test_the_memo_takes_typing_and_enter_as_a_new_line(page):
    control(page, "MemoOut").click()
    press(page, "one", Keys.ENTER, "two")
    assert memo_lines(page) == ["one", "two"]
