#!/usr/bin/python3
"""Header words of the analyser program's configuration file, packed with struct as the
file holds them (two little-endian Int32: a lead word the reader ignores, then the
version), written as the C++ table tests/apps/brevant/configuration_headers.h.

Rows: the header the program writes, a header of another lead word that still loads,
and one of the next version, which the reader refuses."""
import os
import struct

ROWS = [
    ("Written", 4, 555, True),
    ("OtherLeadWord", 7, 555, True),
    ("NextVersion", 4, 556, False),
]

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "..", "tests", "apps", "brevant", "configuration_headers.h")


def main():
    lines = [
        "// Made by tools/apps/brevant/configuration_headers.py (struct.pack('<ii', ...)); do not edit.",
        "#pragma once",
        "",
        "#include <cstdint>",
        "",
        "struct TConfigurationHeader {",
        "    const char* Name;",
        "    uint8_t Bytes[8];",
        "    bool Accepted;",
        "};",
        "",
        "constexpr TConfigurationHeader ConfigurationHeaders[] = {",
    ]
    for name, lead, version, accepted in ROWS:
        packed = struct.pack("<ii", lead, version)
        body = ", ".join("0x%02X" % b for b in packed)
        lines.append('    {"%s", {%s}, %s},' % (name, body, "true" if accepted else "false"))
    lines.append("};")
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
