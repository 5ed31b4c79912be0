"""The page as it reaches a user: opened from file://, and from a plain static
web server that, as many do, names no charset for it."""

import functools
import html.parser
import http.server
import threading
import urllib.request

import pytest
from selenium.webdriver.support.ui import WebDriverWait

from conftest import PAGE
from pagehelpers import STOPPED, box_text, control, memo_lines, type_and_check, wait_for_box


class QuietFiles(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *arguments):
        pass


@pytest.fixture(scope="module")
def static_server():
    handler = functools.partial(QuietFiles, directory=str(PAGE.parent))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    url = f"http://127.0.0.1:{server.server_address[1]}/{PAGE.name}"
    with urllib.request.urlopen(url) as response:
        # the page alone has to say how it is encoded
        assert response.headers.get_content_type() == "text/html"
        assert response.headers.get_content_charset() is None
    yield url
    server.shutdown()
    server.server_close()


@pytest.fixture(params=["file", "static-server"])
def served(request, browser, static_server):
    browser.get_log("browser")  # only what this load says is read
    browser.get(PAGE.as_uri() if request.param == "file" else static_server)
    return browser


class Texts(html.parser.HTMLParser):
    """The texts of the title and of each label, by the label's id."""

    def __init__(self):
        super().__init__()
        self.inside = None
        self.texts = {}

    def handle_starttag(self, tag, attributes):
        if tag in ("title", "label"):
            self.inside = "title" if tag == "title" else dict(attributes)["id"]
            self.texts[self.inside] = ""

    def handle_endtag(self, tag):
        if tag in ("title", "label"):
            self.inside = None

    def handle_data(self, data):
        if self.inside:
            self.texts[self.inside] += data


def written_texts():
    texts = Texts()
    texts.feed(PAGE.read_text(encoding="utf-8"))
    return texts.texts


def test_the_page_reads_as_written_runs_and_checks(served):
    written = written_texts()
    assert served.execute_script("return document.characterSet") == "UTF-8"
    assert served.title == written["title"]
    assert control(served, "LabelMain").text == written["LabelMain"]
    refused = [entry["message"] for entry in served.get_log("browser")
               if "Content Security Policy" in entry["message"]]
    assert refused == []
    WebDriverWait(served, 10).until(
        lambda d: d.execute_script("return document.documentElement.dataset.ready === 'true'"))
    type_and_check(served, STOPPED.text)
    wait_for_box(served)
    assert box_text(served) == STOPPED.message
    assert memo_lines(served) == list(STOPPED.pairs)
