"""How sharply a text is drawn, read from a picture of it: the share of its
ink in mid-grey (a text stretched by the compositor is mostly soft edges)
and the step between neighbouring pixels that only the sharpest edges reach."""

from PIL import Image

# a pixel this much darker than the picture's background is ink
INK = 24
# ink neither near black nor near the background
MID_GREY = (64, 192)


def sharpness(picture):
    """(mid-grey share of the ink, 99.5th percentile of the steps between
    horizontally and vertically neighbouring pixels) of a picture of dark
    text on a light background."""
    grey = picture.convert("L")
    width, height = grey.size
    pixels = list(grey.getdata())
    background = max(set(pixels), key=pixels.count)
    ink = [value for value in pixels if value < background - INK]
    if not ink:
        raise AssertionError("no text in the picture")
    mid = sum(1 for value in ink if MID_GREY[0] <= value <= MID_GREY[1]) / len(ink)
    steps = sorted(
        [abs(pixels[y * width + x] - pixels[y * width + x + 1])
         for y in range(height) for x in range(width - 1)]
        + [abs(pixels[y * width + x] - pixels[(y + 1) * width + x])
           for y in range(height - 1) for x in range(width)])
    return mid, steps[int(len(steps) * 0.995)]


def crop(path, box):
    """The part (left, top, right, bottom) of the picture at path."""
    return Image.open(path).convert("RGB").crop(tuple(round(value) for value in box))
