"""A title as a desktop draws it in a window's title bar, read from pictures
of the screen: the width of its ink, against the same title drawn whole in a
window wide enough for it by the same desktop."""

from PIL import Image, ImageChops

TITLE = "bracketpairs"
# a pixel further than this from its row's background is ink
INK = 48
# blanks at least this wide part the title from what is beside it
GAP = 4


def picture(desktop, path):
    desktop.screenshot(path)
    return Image.open(path).convert("RGB")


def program_window(desktop, process, title=TITLE):
    """The process's shown X window of that title, or None."""
    return desktop.window_named(title, process.pid)


def x11_bar_area(desktop, window):
    """The X window's title bar, (left, top, right, bottom) on the screen,
    between its frame's top and its client's; None while it has none."""
    frame_left, frame_top, frame_width, _ = desktop.frame_geometry(window)
    client_top = desktop.client_geometry(window)[1]
    if client_top <= frame_top:
        return None
    return (frame_left, frame_top, frame_left + frame_width, client_top)


def reference_title_width(desktop, path):
    """The title's ink width in an X window wide enough for it, active. The
    window is closed again before this returns: KWin numbers a second
    window of the same title («bracketpairs <2>»)."""
    before = picture(desktop, path)
    desktop.start("xmessage", "-title", TITLE, "-geometry", "700x120", "reference")
    window = desktop.wait_for(lambda: desktop.window_named(TITLE), "the reference window")
    desktop.xdotool("windowactivate", "--sync", window)
    # the whole title is far wider than its bar is high, and the buttons
    width = settled_title_width(desktop, lambda: x11_bar_area(desktop, window), path, before,
                                lambda width, bar: width > 1.5 * bar.height,
                                "the reference window's title")
    desktop.xdotool("windowclose", window)
    desktop.wait_for(lambda: desktop.window_named(TITLE) is None, "the reference to close")
    return width


def box_title_width(desktop, bar_area, path, before, whole):
    """The title's ink width in the box's bar at bar_area(), read until it
    is whole's, give or take a pixel, or ten seconds have passed."""
    return settled_title_width(desktop, bar_area, path, before,
                               lambda width, bar: abs(width - whole) <= 1,
                               "the box's whole title", seconds=10, or_last=True)


def settled_title_width(desktop, bar_area, path, before, drawn, what, seconds=20.0,
                        or_last=False):
    """The width of the title's ink in the title bar at bar_area() (its
    left, top, right and bottom on the screen, or None while there is
    none), read once the desktop has drawn the bar there (it differs from
    what the picture before the window showed has there, and is the same in
    two pictures running) and drawn(width, bar) holds: a manager may draw
    the title a while after the rest of the bar. With or_last, when that
    time is over, the width last read, if any."""
    last = []
    readings = []

    def settled():
        area = bar_area()
        if area is None:
            return False
        bar = picture(desktop, path).crop(area)
        if ImageChops.difference(bar, before.crop(area)).getbbox() is None:
            return False
        same = last and last[0] == (area, bar.tobytes())
        last[:] = [(area, bar.tobytes())]
        width = same and title_ink_width(bar)
        if width:
            readings.append(width)
        return width and drawn(width, bar)
    try:
        desktop.wait_for(settled, what, seconds)
    except AssertionError:
        if not (or_last and readings):
            raise
    return readings[-1]


def title_ink_width(bar):
    """The width of the widest run of ink in a title bar (the title: wider
    than the icon and each button), or None where it holds none."""
    inked = [False] * bar.width
    for y in range(bar.height):
        row = [bar.getpixel((x, y)) for x in range(bar.width)]
        background = max(set(row), key=row.count)
        for x, pixel in enumerate(row):
            if sum(abs(a - b) for a, b in zip(pixel, background)) > INK:
                inked[x] = True
    runs = []
    for x, ink in enumerate(inked):
        if ink:
            if runs and x - runs[-1][1] < GAP:
                runs[-1][1] = x + 1
            else:
                runs.append([x, x + 1])
    # what runs in from either edge is the frame's outline
    runs = [run for run in runs if run[0] > 0 and run[1] < bar.width]
    return max((right - left for left, right in runs), default=None)
