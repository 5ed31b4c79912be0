"""The built page, opened from file:// in a headless Chromium driven by Selenium.

PAGE names the page; SCREENSHOT_DIR, where screenshots go."""

import os
import pathlib
import shutil
import tempfile

import pytest
from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.support.ui import WebDriverWait

PAGE = pathlib.Path(os.environ["PAGE"]).resolve()
WINDOW_SIZE = (900, 600)


def find_browser():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        found = shutil.which(name)
        if found:
            return found
    pytest.fail("no Chromium on PATH")


def start_browser(device_pixel_ratio, profile):
    options = Options()
    options.binary_location = find_browser()
    for argument in ("--headless=new", f"--user-data-dir={profile}",
                     f"--force-device-scale-factor={device_pixel_ratio}",
                     f"--window-size={WINDOW_SIZE[0]},{WINDOW_SIZE[1]}",
                     "--no-first-run", "--disable-gpu", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync"):
        options.add_argument(argument)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium refuses to start as root otherwise
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    service = Service(shutil.which("chromedriver"))
    return webdriver.Chrome(service=service, options=options)


@pytest.fixture(scope="session", params=[1], ids=["dpr1"])
def browser(request, tmp_path_factory):
    driver = start_browser(request.param, tmp_path_factory.mktemp("profile"))
    yield driver
    driver.quit()


@pytest.fixture(scope="session", params=[1, 2], ids=["dpr1", "dpr2"])
def scaled_browser(request, tmp_path_factory):
    driver = start_browser(request.param, tmp_path_factory.mktemp("profile"))
    driver.device_pixel_ratio = request.param
    yield driver
    driver.quit()


def open_page(driver):
    driver.set_window_size(*WINDOW_SIZE)
    driver.get(PAGE.as_uri())
    WebDriverWait(driver, 30).until(
        lambda d: d.execute_script("return document.documentElement.dataset.ready === 'true'"))
    driver.get_log("browser")  # what loading said is read by the policy test itself
    return driver


@pytest.fixture
def page(browser):
    """The page freshly opened and ready."""
    return open_page(browser)


@pytest.fixture
def scaled_page(scaled_browser):
    return open_page(scaled_browser)


@pytest.fixture
def screenshot_dir():
    return pathlib.Path(os.environ.get("SCREENSHOT_DIR", tempfile.gettempdir()))
