"""A line far longer than the module's first memory holds, pasted whole: the
module grows its memory and checks it."""

from pagehelpers import box_open, box_text, control, memo_lines

BLOCK = "(abcd)"
BLOCKS = 333_333
TEXT = BLOCK * BLOCKS + "()"


def test_a_pasted_line_of_two_million_characters_is_checked_whole(page):
    assert len(TEXT) == 2_000_000
    control(page, "Editread").click()
    # inserted as a paste inserts it, through the edit's own editing
    page.execute_cdp_cmd("Input.insertText", {"text": TEXT})
    assert control(page, "Editread").get_property("value") == TEXT
    control(page, "ButtonOK").click()
    assert not box_open(page), box_text(page)
    expected = [f"{len(BLOCK) * k + 1} - {len(BLOCK) * (k + 1)}" for k in range(BLOCKS)]
    assert memo_lines(page) == expected + ["1999999 - 2000000"]
