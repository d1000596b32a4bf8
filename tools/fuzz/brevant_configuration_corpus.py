#!/usr/bin/python3
"""Seeds of the analyser configuration file's fuzz target (tests/fuzz/corpus/
brevant_configuration/). An input is a list of 10-byte edits of the file the target saves
from the program's objects: kind (0 cut, 1 flip a bit, 2 set a byte, 3 set an Int32,
4 insert 1 to 4 bytes, 5 erase), block (0-based; the high 4 bits give the inserted length
less one), offset within the block and a value; or 'R' and a whole file.

Offsets inside a block follow its layout: a component block opens with the class name's
4-byte length and the name, then "TPF0", the class name as a short string, an empty name
and the properties (a list's "Count" first)."""
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "fuzz", "corpus",
                   "brevant_configuration")

CUT, FLIP, SET_BYTE, SET_INT32, INSERT, ERASE = range(6)
VA_INT32 = 4

# Blocks (0-based) that open with a component's class name.
COMPONENT_BLOCKS = {
    2: "TLedrovaAppState",
    4: "TSpectrumAnalyzerList",
    5: "TSpectrumAnalyzerList",
    6: "TCrossSpectrumAnalyzerList",
    7: "TSpectrumAnalyzerList",
    9: "TPlot3D",
    11: "TSignalGeneratorList",
    12: "TSignalFilter",
}


def edit(kind, block, offset, value=0, length=1):
    return struct.pack("<BBII", kind, block | ((length - 1) << 4), offset, value & 0xFFFFFFFF)


def signature_offset(name):
    return 4 + len(name)


def main():
    os.makedirs(OUT, exist_ok=True)
    seeds = {"unchanged": b""}
    for block in range(2, 15):
        seeds["cut_before_block_%d" % (block + 1)] = edit(CUT, block, 0)
        seeds["cut_inside_block_%d" % (block + 1)] = edit(CUT, block, 37)
    for block, name in COMPONENT_BLOCKS.items():
        seeds["signature_flipped_block_%d" % (block + 1)] = edit(FLIP, block, signature_offset(name))
    seeds["next_version"] = edit(SET_BYTE, 1, 0, 0x2C)
    seeds["chart_count_inflated"] = edit(SET_INT32, 3, 0, 0x40000000)
    seeds["chart_slot_count_inflated"] = edit(SET_INT32, 3, 4, 0x40000000)
    seeds["generator_channels_inflated"] = edit(SET_INT32, 13, 0, 0x7FFFFFF0)
    seeds["generator_length_inflated"] = edit(SET_INT32, 13, 12, 0x01000001)
    # The live analysers' Count as an Int32 of 2^20 more items: its type byte, then three
    # more value bytes after the stored one.
    count_type = signature_offset(COMPONENT_BLOCKS[4]) + 4 + 1 + len(COMPONENT_BLOCKS[4]) + 1 + 6
    seeds["analyser_count_inflated"] = (edit(SET_BYTE, 4, count_type, VA_INT32) +
                                        edit(INSERT, 4, count_type + 2, 0x001000, length=3))
    seeds["raw_header_only"] = b"R" + struct.pack("<ii", 4, 555)
    seeds["raw_empty"] = b"R"
    for name, data in seeds.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
