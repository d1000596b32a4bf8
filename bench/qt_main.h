// The body of main for a benchmark program whose operations need a Qt event loop on the
// main thread (workers whose clean-up runs there).
#pragma once

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace bench {

inline int RunWithEventLoop(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace bench
