"""A headless Chromium driven by Selenium, for the page's tests and benchmark."""

import os
import shutil

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service

from pageready import wait_until_ready

WINDOW_SIZE = (900, 600)


def find_browser():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        found = shutil.which(name)
        if found:
            return found
    raise RuntimeError("no Chromium on PATH")


def start_browser(device_pixel_ratio, profile):
    """profile: a fresh, empty folder for the browser's profile."""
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
    return webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)


def open_page(driver, page):
    """Opens the page (a pathlib.Path) afresh and waits until it is ready."""
    driver.set_window_size(*WINDOW_SIZE)
    driver.get(page.as_uri())
    wait_until_ready(
        lambda: driver.execute_script("return document.documentElement.dataset.ready === 'true'"),
        driver.execute_script, lambda: driver.get_log("browser"))
    return driver
