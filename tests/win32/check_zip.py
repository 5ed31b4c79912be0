"""Makes the portable zip with cpack and checks what it holds.

Usage: check_zip.py CPACK BUILD_DIR VERSION BUILD_TYPE"""

import subprocess
import sys
import tempfile
import zipfile

# the executable with everything it embeds stays within this, built for size
# as it is released: its icon at every size takes about 34 KiB, and without
# the program's own library-fault definitions it grows by some 80 KiB more
LARGEST_PROGRAM = 160 * 1024
BOM = b"\xef\xbb\xbf"


def windows_lines(name, data):
    """Old Notepad shows a file as one line unless every line ends in CR LF."""
    if data.replace(b"\r\n", b"").count(b"\n") or data.replace(b"\r\n", b"").count(b"\r"):
        sys.exit(f"{name} has a line end that is not CR LF")


def main():
    cpack, build, version, build_type = sys.argv[1:5]
    with tempfile.TemporaryDirectory() as output:
        subprocess.run([cpack, "-G", "ZIP", "-B", output], cwd=build, check=True,
                       stdout=subprocess.DEVNULL)
        name = f"{output}/bracketpairs-{version}-win32.zip"
        with zipfile.ZipFile(name) as archive:
            names = sorted(archive.namelist())
            expected = ["LICENSE.txt", "README.txt", "bracketpairs.exe"]
            if names != expected:
                sys.exit(f"the zip holds {names}, not {expected}")
            readme_bytes = archive.read("README.txt")
            if not readme_bytes.startswith(BOM):
                sys.exit("README.txt does not start with a UTF-8 byte order mark")
            windows_lines("README.txt", readme_bytes)
            windows_lines("LICENSE.txt", archive.read("LICENSE.txt"))
            readme = readme_bytes[len(BOM):].decode("utf-8")
            for part in (f"bracketpairs) {version}", "bracketpairs.exe", "Стек полон!",
                         "Стек пуст!", "LICENSE.txt"):
                if part not in readme:
                    sys.exit(f"README.txt does not say «{part}»")
            size = archive.getinfo("bracketpairs.exe").file_size
            if build_type == "MinSizeRel" and size > LARGEST_PROGRAM:
                sys.exit(f"bracketpairs.exe is {size} bytes, over {LARGEST_PROGRAM}")
    print(f"ok: {name.rsplit('/', 1)[1]} holds {', '.join(names)}; the program is {size} bytes")


if __name__ == "__main__":
    main()
