"""The WebDriver BiDi client against a headless Firefox: values handed to a
script and read back, scripts that wait or throw, and a Firefox that fails to
start."""

import math
import os
import shutil

import pytest

import bidi

FIREFOX = shutil.which("firefox-esr") or "firefox-esr"


@pytest.fixture(scope="module")
def firefox(tmp_path_factory):
    browser = bidi.Browser(FIREFOX, tmp_path_factory.mktemp("firefox"), 400, 300,
                           dict(os.environ, MOZ_HEADLESS="1"))
    yield browser
    browser.quit()


@pytest.mark.parametrize("value", [
    None, True, 0, -7, 2.5, "", "строка 😀", [], [1, "a", None, [False]],
    {"pairs": [[1, 2]], "box": {"open": True, "text": None}},
], ids=repr)
def test_a_value_goes_to_a_script_and_comes_back(firefox, value):
    # compared as written, so that True and 1 differ
    assert repr(firefox.run("return arguments[0]", [value])) == repr(value)


@pytest.mark.parametrize("expression, expected", [
    ("undefined", None),
    ("NaN", math.nan),
    ("-0", -0.0),
    ("-Infinity", -math.inf),
    ("2n ** 70n", 2 ** 70),
    ("new Map([['k', [1]]])", {"k": [1]}),
    ("new Set([3, 4])", [3, 4]),
    ("Array.from('ab')", ["a", "b"]),
])
def test_what_a_script_returns_is_read_as_python(firefox, expression, expected):
    # compared as written, so that NaN equals itself and -0 differs from 0
    assert repr(firefox.run(f"return {expression}", [])) == repr(expected)


def test_a_returned_promise_is_waited_for(firefox):
    assert firefox.run("return new Promise(function (done) {"
                       "  setTimeout(function () { done('late'); }, 50); })", []) == "late"


def test_an_asynchronous_script_ends_with_its_callback(firefox):
    assert firefox.run_async("var args = arguments;"
                             "setTimeout(function () { args[1](args[0] + 1); }, 50);",
                             [41]) == 42


def test_a_script_that_throws_says_what(firefox):
    with pytest.raises(bidi.BiDiError, match="RangeError: too deep"):
        firefox.run("throw new RangeError('too deep')", [])


def test_a_value_no_script_can_take_is_refused(firefox):
    with pytest.raises(TypeError, match="a bytes cannot be handed"):
        firefox.run("return arguments[0]", [b"raw"])


def test_a_firefox_that_never_listens_is_stopped_and_says_what_it_printed(
        tmp_path, monkeypatch):
    monkeypatch.setattr(bidi, "START_TIMEOUT", 2)
    pid_file = tmp_path / "pid"
    fake = tmp_path / "firefox"
    fake.write_text(f"#!/bin/sh\necho $$ > {pid_file}\necho 'Error: no DISPLAY'\nexec sleep 600\n")
    fake.chmod(0o755)
    with pytest.raises(bidi.BiDiError, match="(?s)did not start.*Error: no DISPLAY"):
        bidi.Browser(str(fake), tmp_path / "profile", 400, 300, dict(os.environ))
    with pytest.raises(ProcessLookupError):
        os.kill(int(pid_file.read_text()), 0)


def test_a_firefox_that_ends_at_once_says_what_it_printed(tmp_path):
    fake = tmp_path / "firefox"
    fake.write_text("#!/bin/sh\necho 'XPCOMGlueLoad error'\nexit 1\n")
    fake.chmod(0o755)
    with pytest.raises(bidi.BiDiError, match="XPCOMGlueLoad error"):
        bidi.Browser(str(fake), tmp_path / "profile", 400, 300, dict(os.environ))
