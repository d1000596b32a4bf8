// The display forms beside plain code doing the same arithmetic, in the same run.
// - The orbit of a 2^20-sample real channel read from its file (Recompute: reading,
//   demultiplexing, the Hilbert transformer, the delay bookkeeping and the series), beside
//   a plain direct-form loop of the same taps over the same samples; goal: within 1.3x
//   (ours_over_base below 1.3).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cmath>
#include <filesystem>
#include <vector>

#include "bench/bench_support.h"
#include "bench/qt_gui_main.h"
#include "numeric/vector/vec.h"
#include "signalio/writer/signal_write.h"
#include "visual/displays/orbital_form.h"
#include "visual/slots/slot_list.h"

namespace {

void BM_OrbitRecomputeBesideDirectForm(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TVec x;
    x.Size(n);
    for (int i = 0; i < n; ++i)
        x.Values()[i] = static_cast<TSample>(std::sin(0.05 * M_PI * i) + 0.1 * std::sin(0.7 * i));
    const std::string file = bench::TempFileName("orbit", "channel.wav");
    SaveSignalFile({&x}, file, prDouble, 1000);

    TSlotList slotList;
    slotList.SetCount(1);
    TSlotItem& slot = *slotList.Items(0);
    slot.SetHasValidData(true);
    slot.SetFileName(file);
    slot.SetSamplesToAnalyze(n);
    slot.SetSelectionStart(0);
    slot.SetSelectionStop(-1);
    slot.SetOverlappingPercent(0);
    TOrbitalAnalysisForm form;
    form.Slots = &slotList;
    form.SwitchDisplay(rdOrbital, nullptr);

    // The baseline: y[k] = sum_j H[j]·x[k - j] over the same samples.
    std::vector<double> taps(form.H().Values(), form.H().Values() + form.H().Length());
    std::vector<double> input(x.Values(), x.Values() + n), output(n);
    bench::Alternate(
        state, "direct_form_ns", [&] { form.Recompute(0); },
        [&] {
            const int l = static_cast<int>(taps.size());
            for (int k = 0; k < n; ++k) {
                double sum = 0;
                const int last = std::min(k, l - 1);
                for (int j = 0; j <= last; ++j) sum += taps[j] * input[k - j];
                output[k] = sum;
            }
            benchmark::DoNotOptimize(output.data());
        });
    state.counters["taps"] = static_cast<double>(taps.size());
    state.SetLabel("ours: Recompute of one slot; base: direct-form FIR loop");
    std::filesystem::remove(file);
}
BENCHMARK(BM_OrbitRecomputeBesideDirectForm)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithApplication<QApplication>(argc, argv); }
