"""Checks that every test of a build carries a label that says what it needs
(the list in tests/CMakeLists.txt), so that ctest -L and -LE choose by it.

Usage: check_labels.py CTEST BUILD_DIR"""

import json
import pathlib
import re
import subprocess
import sys

LIST = pathlib.Path(__file__).with_name("CMakeLists.txt")


def known_labels():
    """The labels the list at the head of tests/CMakeLists.txt explains."""
    text = LIST.read_text(encoding="utf-8")
    labels = set(re.findall(r"^#   (\w+) ", text, re.MULTILINE))
    for kinds in re.findall(r"each also by its \w+: ([\w, ]+)$", text, re.MULTILINE):
        labels.update(kind.strip() for kind in kinds.split(","))
    return labels


def main():
    ctest, build = sys.argv[1], sys.argv[2]
    listing = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1"],
                             capture_output=True, text=True, check=True)
    tests = json.loads(listing.stdout)["tests"]
    known = known_labels()
    failures = []
    for test in tests:
        labels = next((property["value"] for property in test.get("properties", [])
                       if property["name"] == "LABELS"), [])
        if not labels:
            failures.append(f"{test['name']} has no label")
        elif unknown := sorted(set(labels) - known):
            failures.append(f"{test['name']} has labels the list does not explain: {unknown}")
    if failures:
        sys.exit("\n".join(failures))
    print(f"ok: each of the {len(tests)} tests has its labels")


if __name__ == "__main__":
    main()
