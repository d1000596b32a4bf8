#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own.

The layers, lowest first (a file may include its own layer and those below it):
  platform < numeric/core (types and errors only) < numeric/kernels < numeric < dsp
  < expression < signalio < visual < apps
Tests, benchmarks and tools stand above everything. Usage: check_layering.py [root]
"""
import os
import re
import sys

# (path prefix, rank); the longest matching prefix names a file's layer.
LAYERS = [
    ("platform/", 0),
    ("numeric/kernels/", 2),
    ("numeric/", 3),
    ("dsp/", 4),
    ("expression/", 5),
    ("signalio/", 6),
    ("visual/", 7),
    ("apps/", 8),
]
# Headers of a folder that the layers below it may use: the element kernels take the
# basic types and the exception classes of the numeric core.
SHARED_DOWN = {
    "numeric/core/types.h": 1,
    "numeric/core/errors.h": 1,
}
TOP = 100
SOURCE_FOLDERS = sorted({p.split("/")[0] for p, _ in LAYERS})
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def rank(path):
    if path in SHARED_DOWN:
        return SHARED_DOWN[path]
    best = None
    for prefix, r in LAYERS:
        if path.startswith(prefix) and (best is None or len(prefix) > len(best[0])):
            best = (prefix, r)
    return best[1] if best else TOP


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    root = os.path.abspath(root)
    faults = []
    checked = 0
    for folder in SOURCE_FOLDERS:
        top = os.path.join(root, folder)
        for dirpath, _, names in os.walk(top):
            for name in names:
                if not name.endswith((".h", ".cpp", ".hpp", ".inc")):
                    continue
                path = os.path.relpath(os.path.join(dirpath, name), root)
                own = rank(path)
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    text = f.read()
                checked += 1
                for m in INCLUDE.finditer(text):
                    target = m.group(1)
                    if rank(target) > own:
                        line = text.count("\n", 0, m.start()) + 1
                        faults.append(f"{path}:{line}: includes {target}, a layer above its own")
    for f in faults:
        print(f)
    print(f"layering: {checked} files checked, {len(faults)} upward includes")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
