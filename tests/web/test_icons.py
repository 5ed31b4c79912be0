"""The page's icons: a browser tab's at 1x and 2x and a phone's home-screen
icon, each a whole PNG of the size its link states, inside the page."""

import base64
import html.parser
import io

import pytest
from PIL import Image

from conftest import PAGE

PNG_URI = "data:image/png;base64,"
# (rel, sizes): what a tab shows at 1x and 2x, and what a phone puts on its home screen
ICONS = [("icon", "16x16"), ("icon", "32x32"), ("apple-touch-icon", "180x180")]


class Links(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.found = []

    def handle_starttag(self, tag, attributes):
        if tag == "link":
            self.found.append(dict(attributes))


def icon_links():
    links = Links()
    links.feed(PAGE.read_text(encoding="utf-8"))
    return [link for link in links.found if link.get("rel") in ("icon", "apple-touch-icon")]


def picture(link):
    assert link["href"].startswith(PNG_URI), link["href"][:40]
    data = base64.b64decode(link["href"][len(PNG_URI):], validate=True)
    image = Image.open(io.BytesIO(data), formats=["PNG"])
    image.load()  # every chunk read and the image data inflated, or it raises
    return image


def test_the_page_links_each_icon_once():
    assert sorted((link["rel"], link.get("sizes")) for link in icon_links()) == sorted(ICONS)


@pytest.mark.parametrize("rel, sizes", ICONS)
def test_each_icon_is_a_png_of_its_stated_size(rel, sizes):
    (link,) = [link for link in icon_links() if (link["rel"], link.get("sizes")) == (rel, sizes)]
    assert link.get("type", "image/png") == "image/png"
    width, height = map(int, sizes.split("x"))
    assert picture(link).size == (width, height)


def test_the_home_screen_icon_is_opaque():
    # a phone shows what is transparent as black
    (link,) = [link for link in icon_links() if link["rel"] == "apple-touch-icon"]
    assert picture(link).convert("RGBA").getextrema()[3] == (255, 255)


def test_the_browser_shows_each_icon_under_the_pages_policy(page):
    shown = page.execute_async_script(
        "var done = arguments[arguments.length - 1], refused = [];"
        "document.addEventListener('securitypolicyviolation', function (event) {"
        "  refused.push(event.effectiveDirective); });"
        "var links = Array.from(document.querySelectorAll("
        "  'link[rel=icon], link[rel=apple-touch-icon]'));"
        "Promise.all(links.map(function (link) { return new Promise(function (resolve) {"
        "  var image = new Image();"
        "  image.onload = function () {"
        "    resolve(image.naturalWidth + 'x' + image.naturalHeight); };"
        "  image.onerror = function () { resolve('refused'); };"
        "  image.src = link.href; }); }))"
        ".then(function (sizes) { done([sizes, refused]); });")
    assert shown == [[sizes for rel, sizes in ICONS], []]
