"""The page in headless Chromium: the time from navigation to ready, and a
check whose output is 131,072 pair lines beside assigning the same text to the
memo's value (its floor), each with the layout it causes. Medians of ROUNDS.

Usage: /usr/bin/python3 bench/page.py PAGE.html [ROUNDS]"""

import os
import pathlib
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import open_page, start_browser  # noqa: E402

PAIRS = 131_072

# Each starts from an empty memo, laid out, and ends when the memo's text is
# laid out again (reading scrollHeight forces it).
CHECK = """
var memo = document.getElementById('MemoOut');
memo.value = ''; memo.scrollHeight;
var start = performance.now();
document.getElementById('ButtonOK').click();
memo.scrollHeight;
return [performance.now() - start, memo.value.length];
"""
ASSIGN = """
var memo = document.getElementById('MemoOut');
memo.value = ''; memo.scrollHeight;
var start = performance.now();
memo.value = window.expectedLines;
memo.scrollHeight;
return [performance.now() - start, memo.value.length];
"""


def main():
    page = pathlib.Path(sys.argv[1]).resolve()
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 21
    with tempfile.TemporaryDirectory() as profile:
        driver = start_browser(1, profile)
        driver.set_script_timeout(300)
        try:
            ready = []
            for _ in range(rounds):
                open_page(driver, page)
                ready.append(driver.execute_script(
                    "return performance.getEntriesByName('ready')[0].startTime"))
            # the floor's text is made in the page, as a page's own script would
            # hold it: one byte a character
            driver.execute_script(
                "document.getElementById('Editread').value = '()'.repeat(arguments[0]);"
                "var lines = [];"
                "for (var k = 0; k < arguments[0]; ++k) lines.push((2 * k + 1) + ' - ' + (2 * k + 2));"
                "window.expectedLines = lines.join('\\n');", PAIRS)
            expected = "\n".join(f"{2 * k + 1} - {2 * k + 2}" for k in range(PAIRS))
            check, assign = [], []
            for round_number in range(rounds):
                # in turn first and second: whichever runs second lays out slower
                for measure in ("check", "assign") if round_number % 2 == 0 else (
                        "assign", "check"):
                    if measure == "check":
                        elapsed, length = driver.execute_script(CHECK)
                        assert length == len(expected), "the check gave other lines"
                        check.append(elapsed)
                    else:
                        elapsed, length = driver.execute_script(ASSIGN)
                        assert length == len(expected), "the floor holds other lines"
                        assign.append(elapsed)
        finally:
            driver.quit()
    print(f"page: {page.stat().st_size} bytes")
    print(f"navigation to ready: {statistics.median(ready):.1f} ms (median of {rounds})")
    print(f"check of {PAIRS} pairs into the memo: {statistics.median(check):.1f} ms")
    print(f"assigning the same text to the memo: {statistics.median(assign):.1f} ms")
    print(f"ratio: {statistics.median(check) / statistics.median(assign):.2f}")


if __name__ == "__main__":
    main()
