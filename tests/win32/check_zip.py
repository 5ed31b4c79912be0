"""Makes the portable zip with cpack and checks what it holds.

Usage: check_zip.py CPACK BUILD_DIR VERSION"""

import subprocess
import sys
import tempfile
import zipfile

# the executable with everything it embeds stays within this
LARGEST_PROGRAM = 192 * 1024


def main():
    cpack, build, version = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as output:
        subprocess.run([cpack, "-G", "ZIP", "-B", output], cwd=build, check=True,
                       stdout=subprocess.DEVNULL)
        name = f"{output}/bracketpairs-{version}-win32.zip"
        with zipfile.ZipFile(name) as archive:
            names = sorted(archive.namelist())
            expected = ["LICENSE", "README.txt", "bracketpairs.exe"]
            if names != expected:
                sys.exit(f"the zip holds {names}, not {expected}")
            readme = archive.read("README.txt").decode("utf-8-sig")
            for part in (f"bracketpairs) {version}", "bracketpairs.exe", "Стек полон!",
                         "Стек пуст!"):
                if part not in readme:
                    sys.exit(f"README.txt does not say «{part}»")
            if "\n" in readme.replace("\r\n", ""):
                sys.exit("README.txt has a line end that is not Windows'")
            size = archive.getinfo("bracketpairs.exe").file_size
            if size > LARGEST_PROGRAM:
                sys.exit(f"bracketpairs.exe is {size} bytes, over {LARGEST_PROGRAM}")
    print(f"ok: {name.rsplit('/', 1)[1]} holds {', '.join(names)}; the program is {size} bytes")


if __name__ == "__main__":
    main()
