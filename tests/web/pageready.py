"""The one wait for the page to be ready, in every engine. A page that never
becomes ready fails the first test that opens it, saying why, and every later
test of the run at once, rather than each waiting out its own time."""

from selenium.common.exceptions import TimeoutException
from selenium.webdriver.support.ui import WebDriverWait

# long enough for a loaded machine to load the page and start its module
DEADLINE = 30
STATE = ("return [document.characterSet, document.readyState,"
         " typeof Module === 'object' && Module !== null &&"
         " typeof Module._ButtonOKClick === 'function']")


class PageNotReady(AssertionError):
    pass


# why the page did not become ready, once it did not
never_ready = None


def wait_until_ready(is_ready, run, console=None):
    """Returns once is_ready() holds; raises PageNotReady saying why (the
    page's encoding, its state, its module, console errors) when it does not
    within DEADLINE, or at once when the page did not become ready before."""
    global never_ready
    if never_ready is not None:
        raise PageNotReady(f"the page never became ready, as an earlier test found: {never_ready}")
    try:
        WebDriverWait(None, DEADLINE, poll_frequency=0.05).until(lambda _: is_ready())
    except TimeoutException:
        never_ready = why(run, console)
        raise PageNotReady(f"the page did not become ready within {DEADLINE} s: "
                           f"{never_ready}") from None


def why(run, console):
    try:
        encoding, state, module = run(STATE)
    except Exception as error:  # a page that takes no script says so here
        return f"its state could not be read: {error}"
    reasons = []
    if encoding.upper() != "UTF-8":
        reasons.append(f"it is read as {encoding}, not UTF-8 (its charset is not declared?)")
    reasons.append(f"the document is {state}")
    reasons.append("its module is there" if module else "its module never started")
    if console is not None:
        errors = [entry["message"] for entry in console() if entry.get("level") == "SEVERE"]
        reasons.append("the console says: " + " | ".join(errors) if errors
                       else "the console shows no error")
    return "; ".join(reasons)
