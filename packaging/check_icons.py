"""Checks the package's icons as a desktop and a software centre read them.

Usage: check_icons.py theme ROOT APP_ID [--qt-reader=READER] SIZE...
         the installed tree ROOT holds APP_ID's icon in the hicolor theme at
         each SIZE and no other, each PNG whole and of the size its folder
         names, and the scalable drawing, a square SVG; each of them read by
         gdk-pixbuf, as GTK and GNOME Shell read icons, and by READER
         (read_images, Qt's QImageReader) where named, at its size and
         showing something
       check_icons.py catalogue RESULT_ROOT APP_ID
         the catalogue appstreamcli compose wrote lists APP_ID with the icons
         a software centre shows, each of its stated size"""

import gzip
import pathlib
import subprocess
import struct
import sys
import xml.etree.ElementTree as ElementTree
import zlib

# what GNOME Software and KDE Discover show; the catalogue needs 64 at least
CATALOGUE_SIZES = [64, 128]
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}  # of each PNG colour type


def png_size(path):
    """(width, height) of a PNG whose chunks and image data are whole."""
    data = path.read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG")
    at, header, idat = 8, None, b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if zlib.crc32(kind + body) & 0xFFFFFFFF != struct.unpack(
                ">I", data[at + 8 + length:at + 12 + length])[0]:
            raise ValueError(f"{path}: the {kind.decode()} chunk is damaged")
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if interlace:
        raise ValueError(f"{path} is interlaced")
    stride = (width * CHANNELS[colour] * depth + 7) // 8
    if len(zlib.decompress(idat)) != height * (stride + 1):
        raise ValueError(f"{path}: the image data does not fill {width} x {height}")
    return width, height


def gdk_pixbuf_failures(icons):
    """What gdk-pixbuf makes of each (path, size): an SVG rendered at that
    size, a PNG read whole; empty where each is that size and shows something."""
    import gi
    gi.require_version("GdkPixbuf", "2.0")
    from gi.repository import GdkPixbuf, GLib

    failures = []
    for path, size in icons:
        try:
            if path.suffix == ".svg":
                pixbuf = GdkPixbuf.Pixbuf.new_from_file_at_size(str(path), size, size)
            else:
                pixbuf = GdkPixbuf.Pixbuf.new_from_file(str(path))
        except GLib.Error as fault:
            failures.append(f"gdk-pixbuf cannot read {path.name} at {size}: {fault.message}")
            continue
        got = (pixbuf.get_width(), pixbuf.get_height())
        channels, stride = pixbuf.get_n_channels(), pixbuf.get_rowstride()
        pixels = pixbuf.get_pixels()
        shown = (not pixbuf.get_has_alpha() or
                 any(pixels[y * stride + x * channels + 3] for y in range(got[1])
                     for x in range(got[0])))
        if got != (size, size) or not shown:
            failures.append(f"gdk-pixbuf reads {path.name} at {size} as {got[0]} x {got[1]}"
                            + ("" if shown else ", all transparent"))
    return failures


def qt_failures(reader, icons):
    """The same for Qt's QImageReader, through the read_images program."""
    arguments = [f"{path}@{size}" if path.suffix == ".svg" else str(path) for path, size in icons]
    lines = subprocess.run([reader] + arguments, capture_output=True, text=True).stdout.splitlines()
    failures = []
    for argument, (path, size) in zip(arguments, icons):
        line = next((line for line in lines if line.startswith(argument + " ")), None)
        fields = line[len(argument) + 1:].split() if line else ["unread"]
        if fields[:2] != [str(size)] * 2 or len(fields) != 3 or int(fields[2]) == 0:
            failures.append(f"Qt reads {path.name} at {size}: {' '.join(fields)}")
    return failures


def check_theme(root, app_id, sizes, qt_reader=None):
    theme = root / "usr/share/icons/hicolor"
    folders = sorted(folder.name for folder in theme.iterdir())
    wanted = sorted([f"{size}x{size}" for size in sizes] + ["scalable"])
    failures = [] if folders == wanted else [f"the theme has {folders}, not {wanted}"]
    for size in sizes:
        icon = theme / f"{size}x{size}/apps/{app_id}.png"
        if not icon.exists():
            failures.append(f"no {icon.relative_to(root)}")
        elif png_size(icon) != (size, size):
            failures.append(f"{icon.relative_to(root)} is {png_size(icon)}, not {size} x {size}")
    pngs = [(theme / f"{size}x{size}/apps/{app_id}.png", size) for size in sizes]
    # the drawing at each size a desktop may ask of it
    scalable = theme / f"scalable/apps/{app_id}.svg"
    icons = [icon for icon in pngs if icon[0].exists()] + [
        (scalable, size) for size in sizes if scalable.exists()]
    failures += gdk_pixbuf_failures(icons)
    if qt_reader:
        failures += qt_failures(qt_reader, icons)
    if not scalable.exists():
        return failures + [f"no {scalable.relative_to(root)}"]
    try:
        drawing = ElementTree.parse(scalable).getroot()
    except ElementTree.ParseError as fault:
        return failures + [f"the scalable icon is no SVG: {fault}"]
    box = drawing.get("viewBox", "").split()
    if drawing.tag != "{http://www.w3.org/2000/svg}svg" or len(box) != 4 or box[2] != box[3]:
        failures.append(f"the scalable icon is a {drawing.tag} with view box {box}")
    return failures


def check_catalogue(result_root, app_id, sizes):
    catalogues = list(result_root.glob("usr/share/swcatalog/xml/*.xml.gz"))
    if len(catalogues) != 1:
        return [f"compose wrote {len(catalogues)} catalogues, not one"]
    origin = catalogues[0].name.removesuffix(".xml.gz")
    with gzip.open(catalogues[0]) as catalogue:
        components = [component for component in ElementTree.parse(catalogue).getroot()
                      if component.findtext("id") == app_id]
    if len(components) != 1:
        return [f"the catalogue lists {app_id} {len(components)} times"]
    cached = {int(icon.get("width")): icon.text for icon in components[0].findall("icon")
              if icon.get("type") == "cached"}
    failures = []
    for size in sizes:
        if size not in cached:
            failures.append(f"the catalogue has no {size} x {size} icon, only {sorted(cached)}")
            continue
        icon = result_root / f"usr/share/swcatalog/icons/{origin}/{size}x{size}/{cached[size]}"
        if png_size(icon) != (size, size):
            failures.append(f"the catalogue's {size} x {size} icon is {png_size(icon)}")
    return failures


def main():
    kind, root, app_id = sys.argv[1:4]
    arguments = sys.argv[4:]
    qt_reader = None
    if arguments and arguments[0].startswith("--qt-reader="):
        qt_reader = arguments.pop(0).split("=", 1)[1]
    # the theme's sizes are the build's; the catalogue's, the software centres'
    sizes = [int(size) for size in arguments] if kind == "theme" else CATALOGUE_SIZES
    if kind == "theme":
        failures = check_theme(pathlib.Path(root), app_id, sizes, qt_reader)
    else:
        failures = check_catalogue(pathlib.Path(root), app_id, sizes)
    if not sizes:
        failures.append("no sizes to check")
    if failures:
        sys.exit("\n".join(failures))
    print(f"ok: the {kind}'s icons are all there, each of its size")


if __name__ == "__main__":
    main()
