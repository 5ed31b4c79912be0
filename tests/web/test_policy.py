"""The page is one file that runs only what it holds, fetches nothing and keeps
nothing. The requests it makes, each refused, are the engine suite's
(test_engines.py), which takes the server and the requests from here."""

import html.parser
import http.server
import threading

import pytest

from conftest import PAGE
from pagehelpers import CLEAN, control, type_and_check

MAX_PAGE_BYTES = 48 * 1024


class Elements(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.found = []

    def handle_starttag(self, tag, attributes):
        self.found.append((tag, dict(attributes)))


def parsed_page():
    elements = Elements()
    elements.feed(PAGE.read_text(encoding="utf-8"))
    return elements.found


def policy():
    metas = [attributes["content"] for tag, attributes in parsed_page() if tag == "meta"
             and attributes.get("http-equiv", "").lower() == "content-security-policy"]
    assert len(metas) == 1
    directives = {}
    for directive in metas[0].split(";"):
        name, *values = directive.split()
        directives[name] = values
    return directives


def test_the_page_is_one_small_file_that_names_nothing_outside_it():
    assert PAGE.stat().st_size <= MAX_PAGE_BYTES
    for tag, attributes in parsed_page():
        for name in ("src", "href", "action", "data"):
            if name in attributes:
                assert attributes[name].startswith("data:"), (tag, name, attributes[name])


def test_the_policy_allows_only_what_the_page_holds():
    directives = policy()
    assert directives["default-src"] == ["'none'"]
    assert directives["connect-src"] == ["'none'"]
    assert directives["img-src"] == ["data:"]
    assert directives["base-uri"] == ["'none'"] and directives["form-action"] == ["'none'"]
    scripts = directives["script-src"]
    assert "'wasm-unsafe-eval'" in scripts
    assert all(value.startswith("'sha256-") for value in scripts if value != "'wasm-unsafe-eval'")
    assert len(scripts) == 1 + sum(1 for tag, attributes in parsed_page()
                                   if tag == "script")
    assert all(value.startswith("'sha256-") for value in directives["style-src"])


def test_loading_and_checking_break_no_rule_and_keep_nothing(page):
    type_and_check(page, CLEAN.text)
    assert control(page, "MemoOut").get_property("value") == CLEAN.memo
    refused = [entry["message"] for entry in page.get_log("browser")
               if "Content Security Policy" in entry["message"]]
    page.get(PAGE.as_uri())  # the log of a fresh load too
    refused += [entry["message"] for entry in page.get_log("browser")
                if "Content Security Policy" in entry["message"]]
    assert refused == []
    assert page.execute_script("return document.cookie") == ""
    assert page.execute_script("return navigator.cookieEnabled && localStorage.length "
                               "+ sessionStorage.length") == 0


class CountingHandler(http.server.BaseHTTPRequestHandler):
    requests = []

    def do_GET(self):  # noqa: N802 (the server's own name)
        CountingHandler.requests.append(self.path)
        self.send_response(200)
        self.send_header("Access-Control-Allow-Origin", "*")
        self.end_headers()
        self.wfile.write(b"answered")

    def log_message(self, *arguments):
        pass


@pytest.fixture
def local_server():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), CountingHandler)
    CountingHandler.requests = []
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    yield f"http://127.0.0.1:{server.server_address[1]}"
    server.shutdown()
    server.server_close()


REQUESTS = {
    "fetch": "fetch(arguments[0] + '/fetch').then(function () { done('answered'); },"
             " function (error) { done('refused'); });",
    "xhr": "var x = new XMLHttpRequest(); x.open('GET', arguments[0] + '/xhr');"
           "x.onload = function () { done('answered'); };"
           "x.onerror = function () { done('refused'); }; x.send();",
    "image": "var i = new Image(); i.onload = function () { done('answered'); };"
             "i.onerror = function () { done('refused'); }; i.src = arguments[0] + '/image';",
}


# Runs a request script, which calls done with its outcome; answers that
# outcome and the policy's directives that refused something meanwhile.
WATCHING_VIOLATIONS = (
    "var done = arguments[arguments.length - 1];"
    "var violations = [];"
    "document.addEventListener('securitypolicyviolation', function (event) {"
    "  violations.push(event.effectiveDirective); });"
    "var finish = done; done = function (result) {"
    "  setTimeout(function () { finish([result, violations]); }, 50); };")

