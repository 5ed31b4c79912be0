"""The page in each engine, Chromium, Firefox and WebKit, or those named: the
time from navigation to ready, and a check whose output is 131,072 pair lines
beside assigning the same text to the memo's value (its floor), each with the
layout it causes. Medians of ROUNDS.

Usage: /usr/bin/python3 bench/page.py PAGE.html [ROUNDS [ENGINE...]]"""

import os
import pathlib
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from engines import ENGINES  # noqa: E402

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


def measure(engine, page, rounds):
    ready = []
    for _ in range(rounds):
        engine.open(page)
        ready.append(engine.run("return performance.getEntriesByName('ready')[0].startTime"))
    # the floor's text is made in the page, as a page's own script would
    # hold it: one byte a character
    engine.run(
        "document.getElementById('Editread').value = '()'.repeat(arguments[0]);"
        "var lines = [];"
        "for (var k = 0; k < arguments[0]; ++k) lines.push((2 * k + 1) + ' - ' + (2 * k + 2));"
        "window.expectedLines = lines.join('\\n');", PAIRS)
    expected = len("\n".join(f"{2 * k + 1} - {2 * k + 2}" for k in range(PAIRS)))
    check, assign = [], []
    for round_number in range(rounds):
        # in turn first and second: whichever runs second lays out slower
        for measure_name in ("check", "assign") if round_number % 2 == 0 else (
                "assign", "check"):
            elapsed, length = engine.run(CHECK if measure_name == "check" else ASSIGN)
            assert length == expected, f"the {measure_name} gave other lines"
            (check if measure_name == "check" else assign).append(elapsed)
    return [statistics.median(times) for times in (ready, check, assign)]


def main():
    page = pathlib.Path(sys.argv[1]).resolve()
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 21
    names = sys.argv[3:] or list(ENGINES)
    print(f"page: {page.stat().st_size} bytes; medians of {rounds}")
    for name in names:
        with tempfile.TemporaryDirectory() as profile:
            engine = ENGINES[name](profile)
            try:
                ready, check, assign = measure(engine, page, rounds)
            finally:
                engine.quit()
        print(f"{name} {engine.version}: ready {ready:.1f} ms after navigation; "
              f"check of {PAIRS} pairs into the memo {check:.1f} ms, "
              f"assigning the same text {assign:.1f} ms, ratio {check / assign:.2f}")


if __name__ == "__main__":
    main()
