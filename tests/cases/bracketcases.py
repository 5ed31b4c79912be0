"""The table of checks every front end's tests share: bracket_cases.json."""

import json
import os
from dataclasses import dataclass

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bracket_cases.json")


@dataclass(frozen=True)
class BracketCase:
    name: str
    text: str
    pairs: tuple  # the memo's lines, in order
    message: str  # the box's text, or "" when the check runs to its end
    wiring: bool  # run by every front end, not only by the core

    @property
    def memo(self):
        return "\n".join(self.pairs)


def all_cases():
    with open(TABLE, encoding="utf-8") as table:
        rows = json.load(table)["cases"]
    return [BracketCase(row["name"], row["text"], tuple(row["pairs"]), row.get("message", ""),
                        row.get("wiring", False)) for row in rows]


def wiring_cases():
    """The cases that show a front end's wiring: pairs, a character outside
    the BMP, a stop that keeps its lines, a full stack."""
    return [case for case in all_cases() if case.wiring]
