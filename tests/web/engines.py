"""The three browser engines behind one small interface, for the cases every
engine runs and for the benchmark: Blink (Chromium over chromedriver), Gecko
(Firefox ESR over WebDriver BiDi, by the small client in bidi.py, on a
virtual display of its own) and WebKit (WebKitGTK's
MiniBrowser over WebKitWebDriver).

Scripts are function bodies that read `arguments` and return a value, as
Selenium runs them; an asynchronous one ends by calling its last argument."""

import glob
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

from selenium import webdriver
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.action_builder import ActionBuilder
from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

import bidi
from pageready import wait_until_ready
from browser import WINDOW_SIZE, start_browser

READY = "return document.documentElement.dataset.ready === 'true'"
# the same, asked in the next frame: by then an autofocus has been applied
READY_IN_A_FRAME = ("var done = arguments[0]; requestAnimationFrame(function () {"
                    "  done(document.documentElement.dataset.ready === 'true'); });")
TWO_FRAMES_ON = ("var done = arguments[0];"
                 "requestAnimationFrame(function () { requestAnimationFrame(function () {"
                 "  done(true); }); });")
CENTRE = ("var r = document.getElementById(arguments[0]).getBoundingClientRect();"
          "return [r.left + r.width / 2, r.top + r.height / 2];")
KEYS = {"Tab": Keys.TAB, "Enter": Keys.ENTER, "Space": Keys.SPACE, "Escape": Keys.ESCAPE}
X_KEYS = {"Tab": "Tab", "Enter": "Return", "Space": "space", "Escape": "Escape"}
# how many keys a page has seen come up, counted from the first time asked
KEYS_UP = ("if (window.keysUp === undefined) { window.keysUp = 0;"
           "  addEventListener('keyup', function () { window.keysUp += 1; }, true); }"
           "return window.keysUp;")
# where Debian's WebKitGTK keeps it, under the machine's own multiarch folder
WEBKIT_BROWSERS = "/usr/lib/*/webkit2gtk-4.1/MiniBrowser"
WEBKIT_ENVIRONMENT = {"WEBKIT_DISABLE_DMABUF_RENDERER": "1"}


def wait_until(condition, timeout=30):
    WebDriverWait(None, timeout, poll_frequency=0.05).until(lambda _: condition())


def x_window(window_class, environment=None):
    """The browser's X window, once it is shown."""
    return subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--class",
                           window_class], check=True, capture_output=True, text=True,
                          timeout=30, env=environment).stdout.split()[0]


class SeleniumEngine:
    """What Blink and WebKit share: both are driven through Selenium."""

    def __init__(self, driver):
        self.driver = driver
        driver.set_script_timeout(300)

    def open(self, page):
        self.driver.switch_to.default_content()
        self.driver.set_window_size(*WINDOW_SIZE)
        self.driver.get(page.as_uri())
        wait_until_ready(lambda: self.driver.execute_script(READY), self.driver.execute_script,
                         self.console)

    # the console's messages, where the driver hands them over
    console = None

    def run(self, script, *args):
        return self.driver.execute_script(script, *args)

    def run_async(self, script, *args):
        return self.driver.execute_async_script(script, *args)

    def type(self, text):
        ActionChains(self.driver).send_keys(text).perform()

    def press(self, key, shift=False):
        actions = ActionChains(self.driver)
        if shift:
            actions.key_down(Keys.SHIFT)
        actions.send_keys(KEYS[key])
        if shift:
            actions.key_up(Keys.SHIFT)
        actions.perform()

    def click(self, name):
        # where the element is, whatever lies over it, as a user clicks
        x, y = self.run(CENTRE, name)
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(round(x), round(y)).click()
        actions.perform()

    def drag(self, start, end):
        """The mouse pressed at start (x, y in the page), moved to end, let go."""
        actions = ActionBuilder(self.driver)
        actions.pointer_action.move_to_location(*map(round, start)).pointer_down()
        actions.pointer_action.move_to_location(*map(round, end)).pointer_up()
        actions.perform()

    def screenshot(self, path):
        self.driver.save_screenshot(str(path))

    def quit(self):
        self.driver.quit()


class Chromium(SeleniumEngine):
    name = "chromium"

    def __init__(self, profile, dark=False):
        super().__init__(start_browser(1, profile))
        self.version = self.driver.capabilities["browserVersion"]
        if dark:
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
                "features": [{"name": "prefers-color-scheme", "value": "dark"}]})

    def open(self, page):
        self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        super().open(page)

    def console(self):
        return self.driver.get_log("browser")

    def wheel(self, name, delta_y):
        element = self.driver.find_element(By.ID, name)
        ActionChains(self.driver).scroll_from_origin(
            ScrollOrigin.from_element(element), 0, delta_y).perform()

    def view(self, page, width, height):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})


class WebKit(SeleniumEngine):
    """MiniBrowser on a display of its own with a window manager, without which
    its window never gets the focus."""

    name = "webkit"

    def __init__(self, profile, dark=False):
        found = glob.glob(WEBKIT_BROWSERS)
        if not found:
            raise RuntimeError(f"no {WEBKIT_BROWSERS}: install webkit2gtk-driver")
        self.display = virtual_display()
        # the driver, the browser and the X tools find the display here; on it
        # the web process draws nothing through DMA buffers
        environment = dict(WEBKIT_ENVIRONMENT, DISPLAY=self.display.name)
        self.saved_environment = {name: os.environ.get(name) for name in environment}
        os.environ.update(environment)
        options = webdriver.WebKitGTKOptions()
        options.binary_location = found[0]
        for argument in ("--automation", f"--geometry={WINDOW_SIZE[0]}x{WINDOW_SIZE[1]}",
                         *(["--dark-mode"] if dark else [])):
            options.add_argument(argument)
        try:
            driver = webdriver.WebKitGTK(executable_path=shutil.which("WebKitWebDriver"),
                                         options=options)
        except BaseException:
            self.stop_display()  # a browser that did not start leaves nothing running
            raise
        super().__init__(driver)
        self.version = self.driver.capabilities["browserVersion"]
        self.frame_page = pathlib.Path(profile) / "frame.html"
        self.offset = None

    def type(self, text):
        # its keys drop characters outside the Basic Multilingual Plane:
        # those are inserted as an input method would insert them
        run = ""
        for character in text + "\0":
            if character == "\0" or ord(character) > 0xFFFF:
                if run:
                    super().type(run)
                    run = ""
                if character != "\0":
                    self.run("document.execCommand('insertText', false, arguments[0])", character)
            else:
                run += character

    def window(self):
        """The browser's X window, and where the page's viewport lies in it."""
        window = x_window("MiniBrowser")
        if self.offset is None:
            self.offset = self.web_view_offset(window)
        return window

    def wheel(self, name, delta_y):
        # its wheel action does nothing: the wheel goes to it as X buttons
        window = self.window()
        x, y = self.run(CENTRE, name)
        button = "5" if delta_y > 0 else "4"
        clicks = max(1, round(abs(delta_y) / 50))
        subprocess.run(["xdotool", "mousemove", "--window", window,
                        str(round(x + self.offset[0])), str(round(y + self.offset[1])),
                        "click", "--repeat", str(clicks), button], check=True)

    def web_view_offset(self, window):
        """Where the page's viewport lies in the window, read off a pointer
        moved there."""
        self.run("window.pointerAt = null; document.addEventListener('mousemove', function (e) {"
                 "  window.pointerAt = [e.clientX, e.clientY]; });")
        subprocess.run(["xdotool", "mousemove", "--window", window, "200", "200"], check=True)
        wait_until(lambda: self.run("return window.pointerAt") is not None, 10)
        client = self.run("return window.pointerAt")
        return 200 - client[0], 200 - client[1]

    def screenshot(self, path):
        # what the screen shows, scroll bars drawn over the page too; its own
        # screenshot may never come once the page has scrolled. The screen is
        # read only once the page has drawn what was last done to it (two
        # frames on) and two readings running agree: it lags behind the page.
        window = self.window()
        width, height = self.run("return [innerWidth, innerHeight]")
        self.run_async(TWO_FRAMES_ON)
        grab = ["import", "-window", window, "-crop",
                f"{width}x{height}+{self.offset[0]}+{self.offset[1]}", "+repage", "png:-"]
        last = []

        def held_still():
            taken = subprocess.run(grab, check=True, timeout=30, capture_output=True).stdout
            same = last == [taken]
            last[:] = [taken]
            return same
        wait_until(held_still, 10)
        pathlib.Path(path).write_bytes(last[0])

    def view(self, page, width, height):
        # the window goes no narrower than about 450 px: the page is shown
        # in a frame of that size in a page of the test's own
        self.frame_page.write_text(
            "<!DOCTYPE html><body style='margin:0'>"
            f"<iframe src='{page.as_uri()}' style='border:0; width:{width}px; "
            f"height:{height}px'></iframe>", encoding="utf-8")
        self.driver.get(self.frame_page.as_uri())
        self.driver.switch_to.frame(0)
        wait_until_ready(lambda: self.driver.execute_script(READY), self.driver.execute_script)

    def quit(self):
        try:
            super().quit()
        finally:
            self.stop_display()

    def stop_display(self):
        self.display.stop()
        for name, saved in self.saved_environment.items():
            if saved is None:
                os.environ.pop(name, None)
            else:
                os.environ[name] = saved


class Firefox:
    """Firefox with its window on a display of its own, so that keys can reach
    it as a user's do."""

    name = "firefox"

    def __init__(self, profile, dark=False):
        self.display = virtual_display()
        self.environment = dict(os.environ, DISPLAY=self.display.name)
        self.browser = None
        try:
            self.browser = bidi.Browser(shutil.which("firefox-esr") or "firefox-esr",
                                        pathlib.Path(profile) / "firefox", *WINDOW_SIZE,
                                        self.environment, FIREFOX_DARK if dark else {})
            self.version = self.browser.version
            self.browser.set_viewport(*WINDOW_SIZE)
            # the address bar has the focus at first: a click into the blank
            # page hands it to the page, where every page opened after keeps it
            self.window = x_window("firefox", self.environment)
            self.xdotool("mousemove", "--window", self.window, str(WINDOW_SIZE[0] // 2),
                         str(WINDOW_SIZE[1] // 2), "click", "1")
            wait_until(lambda: self.run("return document.hasFocus()"), 10)
        except BaseException:
            self.quit()  # a browser that did not start leaves nothing running
            raise

    def xdotool(self, *arguments):
        subprocess.run(["xdotool", *arguments], check=True, timeout=10, env=self.environment)

    def open(self, page):
        self.browser.set_viewport(*WINDOW_SIZE)
        self.browser.navigate(page.as_uri())
        wait_until_ready(lambda: self.run_async(READY_IN_A_FRAME), self.run)

    def run(self, script, *args):
        return self.browser.run(script, args)

    def run_async(self, script, *args):
        return self.browser.run_async(script, args)

    def type(self, text):
        self.browser.type(text)

    def press(self, key, shift=False):
        # keys sent over WebDriver BiDi get no default action in Firefox: a
        # focused button would never be pressed by Enter or Space. Real keys
        # from the X server do all a user's do. Done once the page has seen
        # each key come up.
        seen = self.run(KEYS_UP)
        self.xdotool("key", ("shift+" if shift else "") + X_KEYS[key])
        wait_until(lambda: self.run(KEYS_UP) >= seen + (2 if shift else 1), 10)

    def click(self, name):
        self.browser.click(*self.run(CENTRE, name))

    def drag(self, start, end):
        self.browser.drag(start, end)

    def wheel(self, name, delta_y):
        self.browser.wheel(*self.run(CENTRE, name), delta_y)

    def view(self, page, width, height):
        self.browser.set_viewport(width, height)

    def screenshot(self, path):
        self.browser.screenshot(path)

    def quit(self):
        try:
            if self.browser is not None:
                self.browser.quit()
        finally:
            self.display.stop()


# pages take the dark scheme whatever the system's theme
FIREFOX_DARK = {"layout.css.prefers-color-scheme.content-override": 0}
ENGINES = {"chromium": Chromium, "firefox": Firefox, "webkit": WebKit}


class VirtualDisplay:
    def __init__(self, name, processes, folder):
        self.name, self.processes, self.folder = name, processes, folder

    def stop(self):
        for process in reversed(self.processes):
            process.terminate()
            process.wait(10)
        shutil.rmtree(self.folder, ignore_errors=True)


def virtual_display():
    """Xvfb with openbox, started and waited for."""
    folder = tempfile.mkdtemp()
    read_end, write_end = os.pipe()
    # -noreset: a server that resets when its last client goes (xprop, say)
    # refuses openbox connecting meanwhile
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                             "1280x1024x24", "-nolisten", "tcp", "-noreset"],
                            pass_fds=[write_end], stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as displays:
        name = ":" + displays.readline().strip()
    environment = dict(os.environ, DISPLAY=name, XDG_RUNTIME_DIR=folder)
    manager = subprocess.Popen(["openbox"], env=environment, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    display = VirtualDisplay(name, [xvfb, manager], folder)
    # the scripts' one wait for a window manager that manages windows
    wait = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "window_manager.py"
    waited = subprocess.run([sys.executable, wait, "--pid", str(manager.pid)],
                            env=environment, capture_output=True, text=True)
    if waited.returncode != 0:
        display.stop()
        raise RuntimeError(waited.stderr.strip())
    return display
