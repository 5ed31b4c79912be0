"""What the page tests do to the page: type, press, read."""

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

STACK_FULL = "Стек полон!"
STACK_EMPTY = "Стек пуст!"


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
