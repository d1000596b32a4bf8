// The body of main for a benchmark program that paints (charts into images): a GUI
// application on the offscreen platform unless the caller chose another.
#pragma once

#include <benchmark/benchmark.h>

#include <QGuiApplication>

namespace bench {

// TApplication: QGuiApplication, or QApplication for a program that places widgets.
template <class TApplication>
int RunWithApplication(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

inline int RunWithGuiApplication(int argc, char** argv) { return RunWithApplication<QGuiApplication>(argc, argv); }

}  // namespace bench
