"""Writes the table of checks as a C++ header, so that C++ tests read it
without a JSON parser of their own: make_cases_header.py TABLE HEADER."""

import json
import sys


def utf16_literal(text):
    """A u"" literal of text: UTF-8 in the source, but for lone surrogates,
    NUL and other controls, which are written as escaped code units."""
    pieces = [""]
    for char in text:
        code = ord(char)
        if code < 0x20 or code == 0x7F or 0xD800 <= code <= 0xDFFF:
            # a literal of its own, so that no hex digit after it joins the escape
            pieces += [f"\\x{code:04X}", ""]
        else:
            pieces[-1] += "\\" + char if char in '"\\' else char
    return " ".join(f'u"{piece}"' for piece in pieces if piece) + "sv" if text else 'u""sv'


def main(table_path, header_path):
    with open(table_path, encoding="utf-8") as table:
        cases = json.load(table)["cases"]
    lines = [
        "// Generated from bracket_cases.json by make_cases_header.py.",
        "#pragma once",
        "",
        "#include <ostream>",
        "#include <string_view>",
        "#include <vector>",
        "",
        "struct BracketCase {",
        "    std::string_view name;",
        "    std::u16string_view text;",
        "    std::vector<std::u16string_view> pairs; // the memo's lines, in order",
        "    std::u16string_view message; // empty when the check runs to its end",
        "    bool wiring; // run by every front end, not only by the core",
        "};",
        "",
        "// GoogleTest names a failing case by its name, not by its bytes",
        "inline void PrintTo(const BracketCase& check, std::ostream* out) {",
        "    *out << check.name;",
        "}",
        "",
        "namespace bracket_cases_detail {",
        "using namespace std::string_view_literals;",
        "inline const std::vector<BracketCase> all = {",
    ]
    for case in cases:
        pairs = ", ".join(utf16_literal(pair) for pair in case["pairs"])
        wiring = "true" if case.get("wiring", False) else "false"
        lines.append(f'    {{"{case["name"]}"sv, {utf16_literal(case["text"])}, {{{pairs}}}, '
                     f'{utf16_literal(case.get("message", ""))}, {wiring}}},')
    lines += [
        "};",
        "} // namespace bracket_cases_detail",
        "",
        "inline const std::vector<BracketCase>& AllBracketCases() {",
        "    return bracket_cases_detail::all;",
        "}",
        "",
        "inline std::vector<BracketCase> WiringBracketCases() {",
        "    std::vector<BracketCase> wiring;",
        "    for (const BracketCase& check : bracket_cases_detail::all) {",
        "        if (check.wiring) {",
        "            wiring.push_back(check);",
        "        }",
        "    }",
        "    return wiring;",
        "}",
        "",
    ]
    with open(header_path, "w", encoding="utf-8") as header:
        header.write("\n".join(lines))


if __name__ == "__main__":
    main(*sys.argv[1:])
