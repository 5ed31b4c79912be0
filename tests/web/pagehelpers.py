"""What the page tests do to the page: type, press, read; and the checks they
run, from the table every front end's tests share."""

from bracketcases import wiring_cases
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

# a check that stops with the box, keeping the lines found before it; one that
# runs to its end; and one that stops on a full stack
STOPPED = next(case for case in wiring_cases() if case.message and case.pairs)
CLEAN = next(case for case in wiring_cases() if not case.message and case.pairs)
FULL = next(case for case in wiring_cases() if case.message and case.message != STOPPED.message)


def control(driver, name):
    return driver.find_element(By.ID, name)


def memo_lines(driver):
    text = control(driver, "MemoOut").get_property("value")
    return text.split("\n") if text else []


def box_open(driver):
    return driver.execute_script("return document.getElementById('MessageBox').open")


def box_text(driver):
    return control(driver, "MessageBoxText").text


def wait_for_box(driver, is_open=True):
    WebDriverWait(driver, 10).until(lambda d: box_open(d) == is_open)


def active_id(driver):
    return driver.execute_script("return document.activeElement && document.activeElement.id")


def press(driver, *keys):
    """Real key presses, to whatever has the focus."""
    ActionChains(driver).send_keys(*keys).perform()


def type_and_check(driver, text):
    edit = control(driver, "Editread")
    edit.clear()
    if text:
        edit.send_keys(text)
    control(driver, "ButtonOK").click()


def count_clicks_on_ok(driver):
    driver.execute_script("""
        window.okClicks = 0;
        document.getElementById('ButtonOK').addEventListener('click', function () {
          window.okClicks += 1;
        });""")


def clicks_on_ok(driver):
    return driver.execute_script("return window.okClicks")


def press_with_shift(driver, key):
    ActionChains(driver).key_down(Keys.SHIFT).send_keys(key).key_up(Keys.SHIFT).perform()
