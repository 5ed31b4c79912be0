"""Reads the icon MAINICON out of the built program's resources as Windows
does, its RT_GROUP_ICON directory and the RT_ICON image each entry names, and
checks that it holds every size Windows asks for in 32-bit colour (the larger
as PNGs), each image of the size its entry states, beside the stored 16-colour
32 x 32 image, pixel for pixel, and that each 32-bit image is the drawing as
the renderer draws it at that size, pixel for pixel: read as Windows reads a
bitmap (rows bottom-up, blue, green, red, alpha; its mask) or a PNG.

Usage: check_icon.py PROGRAM.exe MAINICON.xpm RSVG_CONVERT PICTURE.svg
       (PYTHONPATH holds icons/)"""

import struct
import sys
import zlib

import pefile

from convert_icon import decode_png, read_xpm, render

RT_ICON, RT_GROUP_ICON = 3, 14
TRUE_COLOUR_SIZES = [16, 20, 24, 32, 40, 48, 64, 256]
PNG_FROM = 64  # the sizes stored as PNG, which Windows reads from Vista on
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
# how far a channel may stray from the renderer's: rounding, not a picture
TOLERANCE = 2

failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)


def resources(image, kind):
    """{id or name: data} of the resources of that type, in any language."""
    found = {}
    for entry in image.DIRECTORY_ENTRY_RESOURCE.entries:
        if entry.id != kind:
            continue
        for named in entry.directory.entries:
            data = named.directory.entries[0].data.struct
            key = str(named.name) if named.name is not None else named.id
            found[key] = image.get_data(data.OffsetToData, data.Size)
    return found


def png_image(data):
    """(width, height, bit count) of a PNG whose chunks and image data are whole."""
    at, header, idat = 8, None, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        crc = struct.unpack(">I", data[at + 8 + length:at + 12 + length])[0]
        if zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            raise ValueError(f"a damaged {kind!r} chunk")
        header = struct.unpack(">IIBBBBB", body) if kind == b"IHDR" else header
        idat += body if kind == b"IDAT" else b""
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    expect(colour == 6 and depth == 8 and not interlace,
           f"the {width} px PNG is of colour type {colour}, depth {depth}: not 32-bit RGBA")
    expect(len(zlib.decompress(idat)) == height * (width * 4 + 1),
           f"the {width} px PNG's image data does not fill it")
    return width, height, 32


def bitmap_image(data):
    """(width, height, bit count) of an icon's bitmap: its header, its colour
    table, its colour bits and its mask, all there."""
    size, width, double_height, planes, bits, compression = struct.unpack("<IiiHHI", data[:20])
    height = double_height // 2
    expect(size == 40 and planes == 1 and compression == 0 and double_height == 2 * height,
           f"a {width} px bitmap of a header Windows does not read as an icon's")
    colours = struct.unpack("<I", data[32:36])[0] or (1 << bits if bits <= 8 else 0)
    stride = (width * bits + 31) // 32 * 4
    mask_stride = (width + 31) // 32 * 4
    expect(len(data) == size + 4 * colours + height * (stride + mask_stride),
           f"the {width} x {height} bitmap of {bits} bits holds {len(data)} bytes")
    return width, height, bits


def sixteen_colours(data):
    """The 4-bit bitmap's pixels as rows of (r, g, b), top row first."""
    width, double_height = struct.unpack("<ii", data[4:12])
    table = [struct.unpack("<BBBB", data[40 + 4 * i:44 + 4 * i]) for i in range(16)]
    stride = (width * 4 + 31) // 32 * 4
    bits = data[40 + 64:]
    rows = []
    for y in range(double_height // 2):
        line = bits[y * stride:(y + 1) * stride]
        indices = [nibble for byte in line for nibble in (byte >> 4, byte & 15)][:width]
        rows.append([table[i][2::-1] for i in indices])
    return rows[::-1]


def true_colours(data):
    """The 32-bit bitmap's pixels as rows of (r, g, b, a), top row first, each
    that its mask leaves see-through with alpha 0."""
    width, double_height = struct.unpack("<ii", data[4:12])
    height = double_height // 2
    colour_bytes = 4 * width * height
    mask_stride = (width + 31) // 32 * 4
    mask = data[40 + colour_bytes:]
    rows = []
    for y in range(height):  # bottom-up
        line = data[40 + y * 4 * width:40 + (y + 1) * 4 * width]
        mask_line = mask[y * mask_stride:(y + 1) * mask_stride]
        row = []
        for x in range(width):
            b, g, r, a = line[4 * x:4 * x + 4]
            see_through = mask_line[x // 8] >> (7 - x % 8) & 1
            row.append((r, g, b, 0 if see_through else a))
        rows.append(row)
    return rows[::-1]


def compare_with_drawing(size, pixels, drawn):
    """Notes where the image strays from the drawing rendered at its size."""
    for y, (row, drawn_row) in enumerate(zip(pixels, drawn)):
        for x, (pixel, wanted) in enumerate(zip(row, drawn_row)):
            if wanted[3] == 0 and pixel[3] == 0:
                continue  # see-through: its colour shows nowhere
            if any(abs(got - want) > TOLERANCE for got, want in zip(pixel, wanted)):
                strays = sum(1 for r, d in zip(pixels, drawn) for p, w in zip(r, d)
                             if (p[3] or w[3]) and
                             any(abs(g - v) > TOLERANCE for g, v in zip(p, w)))
                failures.append(f"the {size} px image is not the drawing: at ({x}, {y}) it has "
                                f"RGBA {pixel}, the drawing {wanted}; {strays} pixels stray")
                return


def main():
    program, stored, renderer, picture = sys.argv[1:5]
    image = pefile.PE(program, fast_load=True)
    image.parse_data_directories(
        directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    groups, icons = resources(image, RT_GROUP_ICON), resources(image, RT_ICON)
    if "MAINICON" not in groups:
        sys.exit(f"the program has no icon MAINICON, only {sorted(groups)}")
    group = groups["MAINICON"]
    reserved, kind, count = struct.unpack("<HHH", group[:6])
    expect((reserved, kind) == (0, 1), "MAINICON's directory is not an icon's")
    expect(len(group) == 6 + 14 * count, f"MAINICON's directory is cut: {len(group)} bytes")
    held = []
    for at in range(6, 6 + 14 * count, 14):
        width, height, colours, _, planes, bits, length, number = struct.unpack(
            "<BBBBHHIH", group[at:at + 14])
        data = icons.get(number)
        if data is None:
            failures.append(f"MAINICON names image {number}, which the program lacks")
            continue
        expect(length == len(data), f"image {number} is {len(data)} bytes, not {length}")
        is_png = data.startswith(PNG_SIGNATURE)
        read = png_image(data) if is_png else bitmap_image(data)
        stated = (width or 256, height or 256, bits)
        expect(read == stated, f"image {number} is {read}, its entry says {stated}")
        expect(is_png == (read[0] >= PNG_FROM),
               f"the {read[0]} px image is {'' if is_png else 'not '}a PNG")
        expect(colours == (16 if bits == 4 else 0), f"the {read[0]} px entry says {colours} colours")
        held.append(read)
        if read[2] == 32 and read[0] == read[1]:
            pixels = decode_png(data)[2] if is_png else true_colours(data)
            compare_with_drawing(read[0], pixels, render(renderer, picture, read[0])[2])
        if read == (32, 32, 4):
            width, height, palette, rows = read_xpm(stored)
            expect(sixteen_colours(data) == [[palette[i][:3] for i in row] for row in rows],
                   "the 16-colour 32 x 32 image is not the stored MAINICON.xpm")
    wanted = sorted([(32, 32, 4)] + [(size, size, 32) for size in TRUE_COLOUR_SIZES])
    expect(sorted(held) == wanted, f"MAINICON holds {sorted(held)}, not {wanted}")
    if failures:
        sys.exit("the icon is wrong:\n  " + "\n  ".join(failures))
    print(f"ok: MAINICON holds {count} images, each of its stated size, the 32-bit ones "
          f"the drawing's")


if __name__ == "__main__":
    main()
