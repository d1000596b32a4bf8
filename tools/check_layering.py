#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own.

The layers, lowest first (a file may include its own layer and those below it):
  platform < visual/chart (the chart engine stands on the runtime alone)
  < numeric/core (types and errors only) < numeric/kernels < numeric
  < dsp/components (the component model) < dsp < expression < signalio < visual < apps
Tests, benchmarks and tools stand above everything.

Inside a layer some parts must not include their owner either (FORBIDDEN): an owner hands
its parts what they need, so the parts never reach back up into it.

Qt: only the widget folders (WIDGET_FOLDERS) may include headers of Qt's GUI and widget
modules; the rest of the system uses at most QtCore (the progress worker's timer and
GUI-thread calls, the settings files), so file processing and tests run without windows.
The header names are read from the Qt include folder given with --qt-include (the check
is skipped without it).

Usage: check_layering.py [root] [--qt-include DIR]
"""
import os
import re
import sys

# (path prefix, rank); the longest matching prefix names a file's layer.
LAYERS = [
    ("platform/", 0),
    ("visual/chart/", 0.5),
    ("numeric/kernels/", 2),
    ("numeric/", 3),
    ("dsp/components/", 3.5),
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
# Folders whose files may place windows and paint (Qt Gui and Widgets).
WIDGET_FOLDERS = ("visual/", "apps/")
# (files, included headers, why): a file whose path matches the first pattern must not
# include a header whose path matches the second.
FORBIDDEN = [
    (r"signalio/processors/file_processor\.(h|cpp)$",
     r"signalio/processors/(?!detail/)(?!file_processor\.h$)",
     "the base of the file jobs knows none of its jobs nor the start-up that registers them"),
    # The parts of the spectrum analyzer (peaks, normalisation, statistics, bands) get what
    # they need through the estimator and the bands' context the analyzer hands down.
    (r"dsp/spectrum/(?!spectrum_analyzer|static_analyzer\.|spectrum_startup\.)",
     r"dsp/spectrum/(spectrum_analyzer|static_analyzer)\.h$",
     "a part of the spectrum analyzer includes the analyzer's header"),
    # The reports stand above the analyzers, which hold them through TAnalysisReport.
    (r"dsp/(analysers|spectrum)/", r"dsp/reports/", "an analyzer includes a report header"),
    (r"expression/", r"dsp/(?!components/)",
     "the expression language stands on the component model (dsp/components) alone, not on the rest of dsp"),
    (r"expression/engine/", r"expression/builtins/",
     "the engine gets the built-in families as a table (expression/engine/vocabulary.h), it includes none of them"),
    # The parts: the axis, the drawing types, the context, every series and the tools.
    (r"visual/chart/(chart_axis|chart_types|plot_context|\w+_series|\w+_tools?)\.(h|cpp)$",
     r"visual/chart/chart\.h$",
     "an axis, series or tool of the chart works through the plot context its chart hands it "
     "(visual/chart/plot_context.h); it never includes the chart"),
    (r"signalio/formats/", r"signalio/(reader|writer|browse|processors)/",
     "a format's source and sink work through the context the reader or writer hands them"),
    # The analyser program's hub owns the batch pool, which gets its job through the
    # narrow job interface (apps/brevant/batch_job.h) and never sees the hub or the wizard.
    (r"apps/brevant/(batch_pool|batch_job)\.(h|cpp)$", r"apps/brevant/(processing_hub|.*wizard.*)\.h$",
     "the batch pool works through its job interface; it includes neither the hub that owns it nor the wizard"),
    # The sound server's endpoint backend is the recorder's own: only its programs link it.
    (r"^(?!apps/tallowin/|platform/audio/server/|tests/|bench/)", r"platform/audio/server/",
     "only the recorder (apps/tallowin/) uses the sound server's endpoint backend"),
    # So is the JACK backend of its ASIO-style driver.
    (r"^(?!apps/tallowin/|platform/audio/jack/|tests/|bench/)", r"platform/audio/jack/",
     "only the recorder (apps/tallowin/) uses the JACK backend"),
]
WIDGET_MODULES = ("QtGui", "QtWidgets", "QtOpenGL", "QtOpenGLWidgets", "QtPrintSupport")
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s*<([^>]+)>', re.M)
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


def widget_headers(qt_include):
    """The header names of Qt's GUI and widget modules, bare and with their module."""
    names = set()
    for module in WIDGET_MODULES:
        folder = os.path.join(qt_include, module)
        if os.path.isdir(folder):
            for name in os.listdir(folder):
                names.add(name)
                names.add(f"{module}/{name}")
    return names


def main():
    args = sys.argv[1:]
    qt_include = None
    if "--qt-include" in args:
        i = args.index("--qt-include")
        qt_include = args[i + 1]
        del args[i:i + 2]
    root = args[0] if args else os.path.join(os.path.dirname(__file__), "..")
    root = os.path.abspath(root)
    gui = widget_headers(qt_include) if qt_include else set()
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
                    line = text.count("\n", 0, m.start()) + 1
                    if rank(target) > own:
                        faults.append(f"{path}:{line}: includes {target}, a layer above its own")
                    for files, headers, why in FORBIDDEN:
                        if re.match(files, path) and re.match(headers, target):
                            faults.append(f"{path}:{line}: includes {target}: {why}")
                if gui and not path.startswith(WIDGET_FOLDERS):
                    for m in SYSTEM_INCLUDE.finditer(text):
                        if m.group(1) in gui:
                            line = text.count("\n", 0, m.start()) + 1
                            faults.append(f"{path}:{line}: includes <{m.group(1)}> outside the widget folders")
    for f in faults:
        print(f)
    print(f"layering: {checked} files checked, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
