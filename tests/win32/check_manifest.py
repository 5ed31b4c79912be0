"""Reads the manifest out of the built program's resources and checks it as
Windows' side-by-side loader reads it: well-formed XML, each element in its
own namespace, the identities it names, the DPI awareness and the systems it
is written for. Wine starts a program whatever its manifest says, so this is
where a manifest that real Windows refuses shows.

Usage: check_manifest.py PROGRAM.exe VERSION"""

import sys
import xml.etree.ElementTree as ElementTree

import pefile

RT_MANIFEST = 24
CREATEPROCESS_MANIFEST_RESOURCE_ID = 1

ASM_V1 = "urn:schemas-microsoft-com:asm.v1"
ASM_V3 = "urn:schemas-microsoft-com:asm.v3"
COMPATIBILITY = "urn:schemas-microsoft-com:compatibility.v1"
SETTINGS_2005 = "http://schemas.microsoft.com/SMI/2005/WindowsSettings"
SETTINGS_2016 = "http://schemas.microsoft.com/SMI/2016/WindowsSettings"

SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # Windows 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # Windows 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # Windows 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # Windows 10 and 11
}

failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)


def manifest_bytes(path):
    image = pefile.PE(path, fast_load=True)
    image.parse_data_directories(
        directories=[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_RESOURCE"]])
    for kind in image.DIRECTORY_ENTRY_RESOURCE.entries:
        if kind.id != RT_MANIFEST:
            continue
        for name in kind.directory.entries:
            if name.id == CREATEPROCESS_MANIFEST_RESOURCE_ID:
                data = name.directory.entries[0].data.struct
                return image.get_data(data.OffsetToData, data.Size)
    sys.exit("the program has no manifest resource 1")


def q(namespace, name):
    return f"{{{namespace}}}{name}"


def one(parent, namespace, name):
    """The one child of that name in that namespace; a child of the same local
    name in another namespace is a fault of its own, which Windows ignores."""
    found = parent.findall(q(namespace, name))
    stray = [child.tag for child in parent if child.tag.endswith("}" + name)
             and child.tag != q(namespace, name)]
    expect(not stray, f"<{name}> in the wrong namespace: {stray}")
    expect(len(found) == 1, f"{len(found)} <{name}> in {namespace} under {parent.tag}")
    return found[0] if found else ElementTree.Element("missing")


def check_identity(identity, version):
    expect(identity.get("type") == "win32", "the program's identity is not of type win32")
    expect(identity.get("name") == "bracketpairs", "the program's identity has another name")
    expect(identity.get("version") == f"{version}.0",
           f"the program's identity has version {identity.get('version')}, not {version}.0")
    expect(identity.get("processorArchitecture") in ("x86", "*"),
           f"a 32-bit program named {identity.get('processorArchitecture')!r}")


def check_common_controls(assembly):
    dependent = one(one(assembly, ASM_V1, "dependency"), ASM_V1, "dependentAssembly")
    identity = one(dependent, ASM_V1, "assemblyIdentity")
    wanted = {"type": "win32", "name": "Microsoft.Windows.Common-Controls",
              "version": "6.0.0.0", "processorArchitecture": "*",
              "publicKeyToken": "6595b64144ccf1df", "language": "*"}
    for key, value in wanted.items():
        expect(identity.get(key) == value,
               f"Common Controls' {key} is {identity.get(key)!r}, not {value!r}")


def check_settings(assembly):
    settings = one(one(assembly, ASM_V3, "application"), ASM_V3, "windowsSettings")
    aware = one(settings, SETTINGS_2005, "dpiAware")
    expect((aware.text or "").strip().lower() == "true/pm",
           f"dpiAware is {aware.text!r}, not true/pm")
    awareness = one(settings, SETTINGS_2016, "dpiAwareness")
    values = [value.strip() for value in (awareness.text or "").split(",")]
    expect(values == ["PerMonitorV2", "PerMonitor"],
           f"dpiAwareness is {awareness.text!r}, not PerMonitorV2, PerMonitor")


def check_rights(assembly):
    privileges = one(one(one(assembly, ASM_V3, "trustInfo"), ASM_V3, "security"), ASM_V3,
                     "requestedPrivileges")
    level = one(privileges, ASM_V3, "requestedExecutionLevel")
    expect(level.get("level") == "asInvoker", f"runs at level {level.get('level')!r}")
    expect(level.get("uiAccess") == "false", f"uiAccess is {level.get('uiAccess')!r}")


def check_systems(assembly):
    application = one(one(assembly, COMPATIBILITY, "compatibility"), COMPATIBILITY,
                      "application")
    named = [os.get("Id", "").lower() for os in application.findall(q(COMPATIBILITY,
                                                                       "supportedOS"))]
    expect(len(named) == len(set(named)), f"a system named twice: {named}")
    expect(set(named) == SUPPORTED_OS, f"supportedOS {sorted(named)}, not Windows 7 to 11")


def main():
    program, version = sys.argv[1:3]
    data = manifest_bytes(program)
    expect(data.startswith(b"<?xml") or data.startswith(b"\xef\xbb\xbf<?xml"),
           "the manifest does not begin with its XML declaration")
    try:
        assembly = ElementTree.fromstring(data)
    except ElementTree.ParseError as fault:
        sys.exit(f"the manifest is not well-formed XML: {fault}")
    expect(assembly.tag == q(ASM_V1, "assembly"), f"the root is {assembly.tag}")
    expect(assembly.get("manifestVersion") == "1.0", "manifestVersion is not 1.0")
    check_identity(one(assembly, ASM_V1, "assemblyIdentity"), version)
    check_common_controls(assembly)
    check_settings(assembly)
    check_rights(assembly)
    check_systems(assembly)
    if failures:
        sys.exit("the manifest is wrong:\n  " + "\n  ".join(failures))
    print("ok: the manifest is well formed and asks for what it should")


if __name__ == "__main__":
    main()
