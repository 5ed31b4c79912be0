"""Turns the program's XPM icon into a PNG (for the desktop's icon theme) or a
16-colour ICO (for the Windows build), so the picture has one source.

Usage: convert_icon.py SOURCE.xpm TARGET.png|TARGET.ico"""

import re
import struct
import sys
import zlib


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


def png(width, height, palette, rows):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + bytes(c for i in row for c in palette[i]) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def ico(width, height, palette, rows):
    if len(palette) > 16:
        raise ValueError("a 16-colour icon takes at most 16 colours")
    colours = palette + [(0, 0, 0, 0)] * (16 - len(palette))
    row_bytes = (width * 4 + 31) // 32 * 4
    mask_bytes = (width + 31) // 32 * 4
    pixels, mask = b"", b""
    for row in reversed(rows):  # bottom-up, as bitmaps are
        nibbles = row + [0] * (row_bytes * 2 - width)
        pixels += bytes(nibbles[i] << 4 | nibbles[i + 1] for i in range(0, len(nibbles), 2))
        bits = "".join("1" if palette[i][3] == 0 else "0" for i in row).ljust(mask_bytes * 8, "0")
        mask += bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 4, 0,
                         len(pixels) + len(mask), 0, 0, 16, 0)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b, _ in colours)
    image = header + table + pixels + mask
    return (struct.pack("<HHH", 0, 1, 1) +
            struct.pack("<BBBBHHII", width % 256, height % 256, 16, 0, 1, 4, len(image), 22) +
            image)


def main():
    source, target = sys.argv[1:3]
    picture = read_xpm(source)
    data = png(*picture) if target.endswith(".png") else ico(*picture)
    with open(target, "wb") as output:
        output.write(data)


if __name__ == "__main__":
    main()
