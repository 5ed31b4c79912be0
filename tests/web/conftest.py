"""The built page, opened from file:// in a headless Chromium driven by Selenium,
and in each engine that ENGINES names (all three unless it says otherwise).

PAGE names the page; SCREENSHOT_DIR, where screenshots go."""

import os
import pathlib
import tempfile

import pytest

from browser import open_page, start_browser
from engines import ENGINES

PAGE = pathlib.Path(os.environ["PAGE"]).resolve()
ENGINE_NAMES = os.environ.get("ENGINES", " ".join(ENGINES)).split()


def fresh_page(driver):
    open_page(driver, PAGE)
    driver.get_log("browser")  # what loading said is read by the policy test itself
    return driver


@pytest.fixture(scope="session")
def browser(tmp_path_factory):
    driver = start_browser(1, tmp_path_factory.mktemp("profile"))
    yield driver
    driver.quit()


@pytest.fixture(scope="session", params=[1, 2], ids=["dpr1", "dpr2"])
def scaled_browser(request, tmp_path_factory):
    driver = start_browser(request.param, tmp_path_factory.mktemp("profile"))
    driver.device_pixel_ratio = request.param
    yield driver
    driver.quit()


@pytest.fixture
def page(browser):
    """The page freshly opened and ready."""
    return fresh_page(browser)


@pytest.fixture
def scaled_page(scaled_browser):
    return fresh_page(scaled_browser)


@pytest.fixture
def screenshot_dir():
    return pathlib.Path(os.environ.get("SCREENSHOT_DIR", tempfile.gettempdir()))


@pytest.fixture(scope="session", params=ENGINE_NAMES)
def engine(request, tmp_path_factory):
    started = ENGINES[request.param](tmp_path_factory.mktemp(request.param))
    yield started
    started.quit()


@pytest.fixture(scope="session")
def dark_engine(engine, tmp_path_factory):
    """The same engine started again, on a system whose scheme is dark."""
    started = type(engine)(tmp_path_factory.mktemp(f"{engine.name}-dark"), dark=True)
    yield started
    started.quit()


@pytest.fixture
def engine_page(engine):
    """The page freshly opened and ready in one engine, at the form's width."""
    engine.open(PAGE)
    return engine
