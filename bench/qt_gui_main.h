// The body of main for a benchmark program that paints (charts into images): a GUI
// application on the offscreen platform unless the caller chose another.
#pragma once

#include <benchmark/benchmark.h>

#include <QGuiApplication>

namespace bench {

inline int RunWithGuiApplication(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
