"""The tables of an installer's database, read back with msiinfo (msitools)."""

import subprocess


def table(msi, name):
    """The rows of table NAME as dicts by column, in msiinfo's text form:
    the column names, their types, the table's name and keys, then rows."""
    text = subprocess.run(["msiinfo", "export", msi, name], check=True, capture_output=True,
                          text=True, encoding="utf-8").stdout
    lines = text.split("\r\n") if "\r\n" in text else text.split("\n")
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:] if line]


def properties(msi):
    return {row["Property"]: row["Value"] for row in table(msi, "Property")}


def code_page(msi):
    """The code page the database's strings are stored in; 0 for none set."""
    text = subprocess.run(["msiinfo", "export", msi, "_ForceCodepage"], check=True,
                          capture_output=True, text=True).stdout
    for line in text.splitlines():
        if line.endswith("\t_ForceCodepage"):
            return int(line.split("\t")[0])
    return 0


def summary(msi):
    """The summary information's fields, as msiinfo names them."""
    text = subprocess.run(["msiinfo", "suminfo", msi], check=True, capture_output=True,
                          text=True, encoding="utf-8").stdout
    return dict(line.split(": ", 1) for line in text.splitlines() if ": " in line)


def stream(msi, name):
    return subprocess.run(["msiinfo", "extract", msi, name], check=True,
                          capture_output=True).stdout


def packed_guid(guid):
    """The form the installer's registry keys name a product or upgrade code by."""
    parts = guid.strip("{}").split("-")
    pairs = "".join(parts[3:])
    return (parts[0][::-1] + parts[1][::-1] + parts[2][::-1]
            + "".join(pairs[i + 1] + pairs[i] for i in range(0, len(pairs), 2))).upper()
