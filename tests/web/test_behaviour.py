"""The check as a user meets it on the page: typed with real keys, OK clicked."""

import pytest

from pagehelpers import (STACK_EMPTY, STACK_FULL, box_open, box_text, control, memo_lines,
                         type_and_check, wait_for_box)

CASES = [
    # id, text, lines, message
    ("empty", "", [], None),
    ("no brackets", " ", [], None),
    ("one pair", "()", ["1 - 2"], None),
    ("letters around", "a(b)c", ["2 - 4"], None),
    ("leading space kept", " ()", ["2 - 3"], None),
    ("nested", "(()())", ["2 - 3", "4 - 5", "1 - 6"], None),
    ("unclosed not reported", "((", [], None),
    ("close first", ")(", [], STACK_EMPTY),
    ("lines before the stop kept", "())(", ["1 - 2"], STACK_EMPTY),
    ("ten deep", "(" * 10 + ")" * 10, [f"{11 - k} - {10 + k}" for k in range(1, 11)], None),
    ("eleventh open", "(" * 11, [], STACK_FULL),
    ("full after pairs", "()" + "(" * 11, ["1 - 2"], STACK_FULL),
    ("one close too many", "(" * 10 + ")" * 11,
     [f"{11 - k} - {10 + k}" for k in range(1, 11)], STACK_EMPTY),
    ("other brackets ignored", "[{}]<>", [], None),
    ("cyrillic", "Строка (да)", ["8 - 11"], None),
    ("astral emoji is one character", "\U0001F600(\U0001F600)", ["2 - 4"], None),
]


@pytest.mark.parametrize("text, lines, message", [case[1:] for case in CASES],
                         ids=[case[0] for case in CASES])
def test_check(page, text, lines, message):
    control(page, "MemoOut").send_keys("left from before")
    type_and_check(page, text)
    if message is None:
        assert not box_open(page)
    else:
        wait_for_box(page)
        assert box_text(page) == message
    # the lines found before a stop are in the memo while the box is open
    assert memo_lines(page) == lines
    assert control(page, "Editread").get_property("value") == text


def test_the_same_text_checked_twice_gives_the_same_lines(page):
    type_and_check(page, "(()")
    first = memo_lines(page)
    control(page, "ButtonOK").click()
    assert memo_lines(page) == first == ["2 - 3"]


def test_a_long_pasted_line_is_checked_whole(page):
    # 100,000 pairs, set as a paste would set it
    text = "()" * 100_000
    page.execute_script(
        "var edit = document.getElementById('Editread');"
        "edit.value = arguments[0]; edit.dispatchEvent(new Event('input'));", text)
    control(page, "ButtonOK").click()
    lines = memo_lines(page)
    assert len(lines) == 100_000
    assert lines[0] == "1 - 2" and lines[-1] == "199999 - 200000"
    assert control(page, "Editread").get_property("value") == text
