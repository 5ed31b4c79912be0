"""A small WebDriver BiDi client for Firefox: starts it with a fresh profile,
opens a session, and drives its one top-level page with scripts, keys, the
pointer, the wheel, the viewport and screenshots."""

import base64
import collections
import itertools
import json
import math
import pathlib
import re
import subprocess
import threading

import websocket

LISTENING = re.compile(r"WebDriver BiDi listening on (ws://\S+)")
START_TIMEOUT = 60
# no answer is waited for longer than a test may run
COMMAND_TIMEOUT = 600
# a fresh profile's first run shows pages and reaches out to the network;
# the rest of a test run's settings Firefox makes itself under remote control
PREFERENCES = {
    "browser.aboutwelcome.enabled": False,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.startup.page": 0,
    "startup.homepage_welcome_url": "about:blank",
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
}
# what a script's value may be made of, read into Python's own
PRIMITIVES = {"string", "boolean"}
SPECIAL_NUMBERS = {"NaN": math.nan, "-0": -0.0, "Infinity": math.inf, "-Infinity": -math.inf}


class BiDiError(RuntimeError):
    pass


def local_value(value):
    """A Python value as BiDi hands it to a script."""
    if value is None:
        return {"type": "null"}
    if isinstance(value, bool):
        return {"type": "boolean", "value": value}
    if isinstance(value, (int, float)):
        if isinstance(value, float) and not math.isfinite(value):
            return {"type": "number", "value": "NaN" if math.isnan(value) else
                    ("Infinity" if value > 0 else "-Infinity")}
        return {"type": "number", "value": value}
    if isinstance(value, str):
        return {"type": "string", "value": value}
    if isinstance(value, (list, tuple)):
        return {"type": "array", "value": [local_value(item) for item in value]}
    if isinstance(value, dict):
        return {"type": "object", "value": [[str(key), local_value(item)]
                                            for key, item in value.items()]}
    raise TypeError(f"a {type(value).__name__} cannot be handed to a script")


def python_value(remote):
    """A script's value, as BiDi serialises it, in Python's own types."""
    kind = remote["type"]
    if kind in ("undefined", "null"):
        return None
    if kind in PRIMITIVES:
        return remote["value"]
    if kind == "number":
        number = remote["value"]
        return SPECIAL_NUMBERS[number] if isinstance(number, str) else number
    if kind == "bigint":
        return int(remote["value"])
    if "value" not in remote:
        raise BiDiError(f"a script returned a {kind} nested too deep to be read")
    if kind in ("array", "set"):
        return [python_value(item) for item in remote["value"]]
    if kind in ("object", "map"):
        return {key if isinstance(key, str) else python_value(key): python_value(item)
                for key, item in remote["value"]}
    raise BiDiError(f"a script returned a {kind}, which cannot be read here")


def write_profile(folder, preferences):
    folder = pathlib.Path(folder)
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "user.js").write_text(
        "".join(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n"
                for name, value in dict(PREFERENCES, **preferences).items()), encoding="utf-8")
    return folder


class Output:
    """What Firefox prints, read as it comes so that it never blocks on a full
    pipe, with the address it listens on once it says it."""

    def __init__(self, stream):
        self.lines = collections.deque(maxlen=40)
        self.address = None
        self.settled = threading.Event()
        threading.Thread(target=self.read, args=(stream,), daemon=True).start()

    def read(self, stream):
        for line in stream:
            self.lines.append(line.rstrip())
            found = LISTENING.search(line)
            if found and self.address is None:
                self.address = found.group(1)
                self.settled.set()
        self.settled.set()  # it ended

    def text(self):
        return "\n".join(self.lines)


class Browser:
    """Firefox under WebDriver BiDi, with the page of its one top-level
    browsing context."""

    def __init__(self, executable, profile, width, height, environment, preferences=None):
        """preferences: Firefox's, besides those of a test run."""
        profile = write_profile(profile, preferences or {})
        self.process = subprocess.Popen(
            [executable, "--no-remote", "--profile", str(profile),
             "--remote-debugging-port=0", f"--width={width}", f"--height={height}",
             "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
            text=True, errors="replace", env=environment)
        self.output = Output(self.process.stdout)
        self.socket = None
        self.ids = itertools.count(1)
        try:
            if not self.output.settled.wait(START_TIMEOUT) or self.output.address is None:
                raise BiDiError(f"{executable} did not start WebDriver BiDi; it printed:\n"
                                f"{self.output.text()}")
            host = re.match(r"ws://([^:/]+)", self.output.address).group(1)
            self.socket = websocket.create_connection(
                self.output.address.rstrip("/") + "/session", timeout=COMMAND_TIMEOUT,
                suppress_origin=True, http_no_proxy=[host])
            session = self.command("session.new", {"capabilities": {}})
            self.version = session["capabilities"]["browserVersion"]
            tree = self.command("browsingContext.getTree", {"maxDepth": 0})
            self.context = tree["contexts"][0]["context"]
        except BaseException:
            self.process.terminate()  # one that did not start leaves nothing running
            self.stop()
            raise

    def command(self, method, params):
        number = next(self.ids)
        try:
            self.socket.send(json.dumps({"id": number, "method": method, "params": params}))
            return self.answer(method, number)
        except (websocket.WebSocketException, OSError) as failure:
            raise BiDiError(f"{method}: the connection to Firefox failed ({failure!r}); "
                            f"it printed:\n{self.output.text()}") from failure

    def answer(self, method, number):
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") != number:
                continue  # an event, which no one asked for
            if message.get("type") == "error":
                raise BiDiError(f"{method}: {message.get('error')}: {message.get('message')}")
            return message["result"]

    def navigate(self, url):
        self.command("browsingContext.navigate",
                     {"context": self.context, "url": url, "wait": "complete"})

    def call(self, declaration, args):
        """The value of a function declaration called with args, once the
        promise it may return is settled."""
        result = self.command("script.callFunction", {
            "functionDeclaration": declaration, "awaitPromise": True,
            "target": {"context": self.context}, "userActivation": True,
            "arguments": [local_value(arg) for arg in args]})
        if result["type"] == "exception":
            details = result["exceptionDetails"]
            raise BiDiError(f"the script threw: {details.get('text')}\n"
                            f"{json.dumps(details.get('stackTrace'))}")
        return python_value(result["result"])

    def run(self, body, args):
        """A function body as Selenium runs one: its arguments in `arguments`."""
        return self.call(f"function () {{ {body}\n}}", args)

    def run_async(self, body, args):
        """A body that ends by calling its last argument with its value."""
        return self.call(
            "function () { var args = Array.prototype.slice.call(arguments);"
            " return new Promise(function (done) {"
            f" (function () {{ {body}\n}}).apply(null, args.concat([done])); }}); }}", args)

    def perform(self, source):
        self.command("input.performActions", {"context": self.context, "actions": [source]})

    def type(self, text):
        keys = []
        for character in text:
            keys += [{"type": "keyDown", "value": character},
                     {"type": "keyUp", "value": character}]
        self.perform({"type": "key", "id": "keyboard", "actions": keys})

    def click(self, x, y):
        self.perform({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                      "actions": [{"type": "pointerMove", "x": round(x), "y": round(y)},
                                  {"type": "pointerDown", "button": 0},
                                  {"type": "pointerUp", "button": 0}]})

    def drag(self, start, end):
        self.perform({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                      "actions": [{"type": "pointerMove", "x": round(start[0]),
                                   "y": round(start[1])},
                                  {"type": "pointerDown", "button": 0},
                                  {"type": "pointerMove", "x": round(end[0]), "y": round(end[1]),
                                   "duration": 100},
                                  {"type": "pointerUp", "button": 0}]})

    def wheel(self, x, y, delta_y):
        self.perform({"type": "wheel", "id": "wheel", "actions": [
            {"type": "scroll", "x": round(x), "y": round(y), "deltaX": 0,
             "deltaY": round(delta_y)}]})

    def set_viewport(self, width, height):
        self.command("browsingContext.setViewport",
                     {"context": self.context, "viewport": {"width": width, "height": height}})

    def screenshot(self, path):
        data = self.command("browsingContext.captureScreenshot", {"context": self.context})
        pathlib.Path(path).write_bytes(base64.b64decode(data["data"]))

    def quit(self):
        try:
            if self.socket is not None:
                try:
                    self.command("browser.close", {})
                except BiDiError as failure:
                    closed = websocket.WebSocketConnectionClosedException
                    if not isinstance(failure.__cause__, closed):
                        raise  # only closing before it answers is no fault
        finally:
            self.stop()

    def stop(self):
        """Nothing left running, whatever state it is in."""
        if self.socket is not None:
            self.socket.close()
            self.socket = None
        try:
            self.process.wait(30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait(10)
