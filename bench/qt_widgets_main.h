// The body of main for a benchmark program that places widgets: a widget application on
// the offscreen platform unless the caller chose another.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

namespace bench {

inline int RunWithWidgetApplication(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
