"""Makes every form of the program's icon from its two pictures: the drawing,
bracketpairs.svg, rendered by rsvg-convert at each size, and the stored
16-colour MAINICON.xpm, which the Windows icon keeps beside the renderings.

Usage: convert_icon.py RSVG_CONVERT png PICTURE.svg SIZE TARGET.png [BACKGROUND]
       convert_icon.py RSVG_CONVERT ico PICTURE.svg MAINICON.xpm TARGET.ico

A PNG is rendered at SIZE x SIZE, over BACKGROUND (#RRGGBB) if one is named.
The ICO holds the XPM's 32 x 32 image in 16 colours, then the drawing at
WINDOWS_SIZES in 32-bit colour: as bitmaps, and from PNG_FROM up as PNGs."""

import re
import struct
import subprocess
import sys
import zlib

WINDOWS_SIZES = (16, 20, 24, 32, 40, 48, 64, 256)
# From this size up Windows (Vista and later) reads PNG images, a tenth the
# size of the bitmaps; the smaller ones stay bitmaps, which every reader takes.
PNG_FROM = 64
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def read_xpm(path):
    """Returns (width, height, palette as [(r, g, b, a)], rows of palette indices)."""
    with open(path, encoding="ascii") as source:
        strings = re.findall(r'"((?:[^"\\]|\\.)*)"', re.sub(r"/\*.*?\*/", "", source.read(),
                                                           flags=re.S))
    width, height, colours, chars = map(int, strings[0].split()[:4])
    keys, palette = [], []
    for entry in strings[1:1 + colours]:
        key, fields = entry[:chars], entry[chars:].split()
        value = fields[fields.index("c") + 1]
        if value.lower() == "none":
            palette.append((0, 0, 0, 0))
        elif re.fullmatch(r"#[0-9A-Fa-f]{6}", value):
            palette.append(tuple(int(value[i:i + 2], 16) for i in (1, 3, 5)) + (255,))
        else:
            raise ValueError(f"colour {value!r}: only #RRGGBB and None are supported")
        keys.append(key)
    index = {key: i for i, key in enumerate(keys)}
    rows = [[index[row[x * chars:(x + 1) * chars]] for x in range(width)]
            for row in strings[1 + colours:1 + colours + height]]
    if len(rows) != height:
        raise ValueError("fewer rows than the header says")
    return width, height, palette, rows


def chunks(data):
    """The (kind, body) of each chunk of a PNG, its checksums checked."""
    if data[:8] != PNG_SIGNATURE:
        raise ValueError("not a PNG")
    at = 8
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        (crc,) = struct.unpack(">I", data[at + 8 + length:at + 12 + length])
        if len(body) != length or zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            raise ValueError(f"the PNG's {kind!r} chunk is cut short or damaged")
        yield kind, body
        at += 12 + length


def unfilter(raw, height, stride, bpp):
    """The rows of a PNG's image data with each row's filter undone."""
    rows, previous = [], bytes(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - bpp] if x >= bpp else 0
            up = previous[x]
            corner = previous[x - bpp] if x >= bpp else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                guess = left + up - corner
                near = min((abs(guess - left), 0, left), (abs(guess - up), 1, up),
                           (abs(guess - corner), 2, corner))[2]
                line[x] = (line[x] + near) & 0xFF
            elif kind != 0:
                raise ValueError(f"a PNG row of filter type {kind}")
        rows.append(bytes(line))
        previous = line
    return rows


def decode_png(data):
    """(width, height, rows of (r, g, b, a)) of an 8-bit RGBA or RGB PNG, as the
    renderer writes them."""
    width = height = None
    idat = b""
    for kind, body in chunks(data):
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"a PNG of depth {depth}, colour type {colour}, "
                                 f"interlace {interlace}: only 8-bit RGB(A) is read")
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
    if width is None:
        raise ValueError("a PNG with no header")
    raw = zlib.decompress(idat)
    if len(raw) != height * (width * channels + 1):
        raise ValueError("the PNG holds more or less image data than its size")
    rows = unfilter(raw, height, width * channels, channels)
    pixels = [[tuple(row[x * channels:(x + 1) * channels]) + ((255,) if channels == 3 else ())
               for x in range(width)] for row in rows]
    return width, height, pixels


def chunk(kind, data):
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))


def encode_png(width, height, pixels, palette_allowed=True):
    """A PNG of those pixels: where 256 colours hold them all and a palette is
    allowed, a palette's, the smallest (the page carries its icons inline);
    otherwise 8-bit RGBA, as Windows reads an icon's PNG."""
    palette = sorted({pixel for row in pixels for pixel in row}, key=lambda p: -p[3])
    if palette_allowed and len(palette) <= 256:
        index = {pixel: i for i, pixel in enumerate(palette)}
        raw = b"".join(b"\0" + bytes(index[pixel] for pixel in row) for row in pixels)
        colour_type = 3
        alphas = bytes(p[3] for p in palette).rstrip(b"\xff")
        extra = chunk(b"PLTE", bytes(c for p in palette for c in p[:3]))
        if alphas:
            extra += chunk(b"tRNS", alphas)
    else:
        colour_type, extra = 6, b""
        # unfiltered: what deflates best of these flat colours
        raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in pixels)
    return (PNG_SIGNATURE +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)) +
            extra + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def render(renderer, picture, size, background=None):
    """The drawing at SIZE x SIZE, as (width, height, rows of (r, g, b, a))."""
    command = [renderer, "--width", str(size), "--height", str(size), "--format", "png"]
    if background:
        command += ["--background-color", background]
    data = subprocess.run(command + [picture], check=True, stdout=subprocess.PIPE).stdout
    rendered = decode_png(data)
    if rendered[:2] != (size, size):
        raise ValueError(f"{picture} rendered at {rendered[0]} x {rendered[1]}, not {size}")
    return rendered


def and_mask(width, pixels_of_rows):
    """The bitmap's transparency mask, bottom-up: 1 where nothing is drawn."""
    mask_bytes = (width + 31) // 32 * 4
    mask = b""
    for row in pixels_of_rows:
        bits = "".join("1" if transparent else "0" for transparent in row).ljust(mask_bytes * 8,
                                                                                 "0")
        mask += bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))
    return mask


def sixteen_colour_bitmap(width, height, palette, rows):
    """The XPM as an icon's 4-bit bitmap: (bit count, colour count, image)."""
    if len(palette) > 16:
        raise ValueError("a 16-colour icon takes at most 16 colours")
    colours = palette + [(0, 0, 0, 0)] * (16 - len(palette))
    row_bytes = (width * 4 + 31) // 32 * 4
    pixels = b""
    for row in reversed(rows):  # bottom-up, as bitmaps are
        nibbles = row + [0] * (row_bytes * 2 - width)
        pixels += bytes(nibbles[i] << 4 | nibbles[i + 1] for i in range(0, len(nibbles), 2))
    mask = and_mask(width, [[palette[i][3] == 0 for i in row] for row in reversed(rows)])
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 4, 0,
                         len(pixels) + len(mask), 0, 0, 16, 0)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b, _ in colours)
    return 4, 16, header + table + pixels + mask


def true_colour_bitmap(width, height, pixels):
    """A rendering as an icon's 32-bit bitmap, its alpha kept."""
    bottom_up = list(reversed(pixels))
    colour = b"".join(struct.pack("<BBBB", b, g, r, a) for row in bottom_up
                      for r, g, b, a in row)
    mask = and_mask(width, [[a == 0 for *_, a in row] for row in bottom_up])
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0,
                         len(colour) + len(mask), 0, 0, 0, 0)
    return 32, 0, header + colour + mask


def ico(images):
    """An ICO of [(width, height, bit count, colour count, image)]."""
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for width, height, bits, colours, image in images:
        directory += struct.pack("<BBBBHHII", width % 256, height % 256, colours, 0, 1, bits,
                                 len(image), offset)
        offset += len(image)
    return directory + b"".join(image for *_, image in images)


def windows_icon(renderer, picture, stored):
    width, height, palette, rows = read_xpm(stored)
    images = [(width, height, *sixteen_colour_bitmap(width, height, palette, rows))]
    for size in WINDOWS_SIZES:
        rendered = render(renderer, picture, size)
        if size >= PNG_FROM:
            images.append((size, size, 32, 0, encode_png(*rendered, palette_allowed=False)))
        else:
            images.append((size, size, *true_colour_bitmap(*rendered)))
    return ico(images)


def main():
    renderer, kind, picture, *rest = sys.argv[1:]
    if kind == "png":
        size, target, *background = rest
        data = encode_png(*render(renderer, picture, int(size), *background))
    elif kind == "ico":
        stored, target = rest
        data = windows_icon(renderer, picture, stored)
    else:
        sys.exit(__doc__)
    with open(target, "wb") as output:
        output.write(data)


if __name__ == "__main__":
    main()
