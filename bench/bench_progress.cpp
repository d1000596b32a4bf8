// The progress worker beside a plain thread.
//
// Cycles: 10^5 cycles of an empty OnCompute through the worker (from Start to the
//     clean-up, with the GUI thread in its event loop) beside a std::thread running the
//     same function 10^5 times and joined. Counters: op_ns, plain_ns, ratio (goal: at
//     most 1.5: no lock or allocation per cycle).
// FinishLatency: from the end of the last cycle on the worker to OnCleanUp on the GUI
//     thread with an idle event loop (goal: under 5 ms).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <thread>

#include "bench/qt_main.h"
#include "dsp/progress/progress_dialog.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Cycles = 100000;

__attribute__((noinline)) void EmptyWork(TObject* Sender) { benchmark::DoNotOptimize(Sender); }

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

void Cycles_(benchmark::State& state) {
    TRixProgressDialog d(nullptr);
    d.DefineLoop(0, Cycles - 1);
    const TNotifyEvent work = EmptyWork;  // both loops call it through the event type
    d.SetOnCompute(work);
    QEventLoop loop;
    d.SetOnCleanUp([&](TObject*) { loop.quit(); });
    double op = 0, plain = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        d.Start();
        loop.exec();
        const auto t1 = Clock::now();
        std::thread t([&work, &d] {
            for (int i = 0; i < Cycles; ++i) work(&d);
        });
        t.join();
        const auto t2 = Clock::now();
        op += Seconds(t0, t1);
        plain += Seconds(t1, t2);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["op_ns"] = op / n * 1e9;
    state.counters["plain_ns"] = plain / n * 1e9;
    state.counters["ratio"] = op / plain;
}
BENCHMARK(Cycles_)->Name("Cycles")->Unit(benchmark::kMillisecond);

void FinishLatency(benchmark::State& state) {
    TRixProgressDialog d(nullptr);
    d.DefineLoop(0, 0);
    Clock::time_point lastCycle;
    d.SetOnCompute([&](TObject*) { lastCycle = Clock::now(); });  // read after the worker joined
    QEventLoop loop;
    Clock::time_point cleanUp;
    d.SetOnCleanUp([&](TObject*) {
        cleanUp = Clock::now();
        loop.quit();
    });
    for (auto _ : state) {
        d.Start();
        loop.exec();
        state.SetIterationTime(Seconds(lastCycle, cleanUp));
    }
}
BENCHMARK(FinishLatency)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithEventLoop(argc, argv); }
