"""Reads a PNG file into rows of RGB pixels: 8-bit grey, grey and alpha, RGB,
RGBA, and palette images of up to 8 bits, not interlaced (what ImageMagick and
Chromium write for a screenshot). Alpha is dropped."""

import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}


class PngError(ValueError):
    pass


def _chunks(data):
    if not data.startswith(SIGNATURE):
        raise PngError("not a PNG file")
    offset = len(SIGNATURE)
    while offset + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[offset:offset + 8])
        body = data[offset + 8:offset + 8 + length]
        if len(body) != length:
            raise PngError(f"the chunk {kind!r} is cut short")
        yield kind, body
        offset += 12 + length
        if kind == b"IEND":
            return
    raise PngError("no IEND chunk: the file is cut short")


def _unfilter(raw, height, stride, step):
    rows, previous, offset = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[offset], bytearray(raw[offset + 1:offset + 1 + stride])
        offset += 1 + stride
        if kind == 1:
            for i in range(step, stride):
                line[i] = (line[i] + line[i - step]) & 0xFF
        elif kind == 2:
            line = bytearray((a + b) & 0xFF for a, b in zip(line, previous))
        elif kind == 3:
            for i in range(stride):
                left = line[i - step] if i >= step else 0
                line[i] = (line[i] + ((left + previous[i]) >> 1)) & 0xFF
        elif kind == 4:
            for i in range(stride):
                a = line[i - step] if i >= step else 0
                b = previous[i]
                c = previous[i - step] if i >= step else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        elif kind != 0:
            raise PngError(f"unknown row filter {kind}")
        rows.append(line)
        previous = line
    return rows


def read_png(path):
    """Returns (width, height, rows), each row a list of (r, g, b) tuples."""
    with open(path, "rb") as file:
        data = file.read()
    header, palette, compressed = None, None, bytearray()
    for kind, body in _chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            compressed += body
    if header is None:
        raise PngError("no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    if colour not in CHANNELS or interlace or (depth != 8 and not (colour == 3 and depth < 8)):
        raise PngError(f"unsupported PNG: colour type {colour}, depth {depth}, "
                       f"interlace {interlace}")
    if colour == 3 and palette is None:
        raise PngError("a palette image without a palette")
    bits = CHANNELS[colour] * depth
    stride, step = (width * bits + 7) // 8, max(1, bits // 8)
    try:
        raw = zlib.decompress(bytes(compressed))
    except zlib.error as error:
        raise PngError(f"its image data do not decompress: {error}") from None
    if len(raw) != height * (stride + 1):
        raise PngError("its image data are not the size its header gives")
    pixels = []
    for line in _unfilter(raw, height, stride, step):
        if colour == 3:
            per_byte, mask = 8 // depth, (1 << depth) - 1
            indices = [(line[i // per_byte] >> (8 - depth * (i % per_byte + 1))) & mask
                       for i in range(width)]
            pixels.append([palette[i] for i in indices])
        elif colour in (0, 4):
            pixels.append([(v, v, v) for v in line[::CHANNELS[colour]]])
        else:
            n = CHANNELS[colour]
            pixels.append(list(zip(line[0::n], line[1::n], line[2::n])))
    return width, height, pixels
