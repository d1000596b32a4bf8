// The recorder's overview per input block, beside its baseline in the same run: one lane
// of 192 kHz float capture in blocks of 131072 samples (the power of two at or above
// 0.35 s), the overview buffer's update and the navigation chart's drawing of the lane
// into a 1920-pixel-wide chart, beside a memcpy of the block's samples (what writing the
// raw block costs at the least). The argument is the recording already behind the lane,
// in minutes: the time per block must stay flat as it grows (goal: the 60-minute case
// within 1.2x of the 1-minute one), since only the new level-2 pairs are appended and the
// lane keeps one pair per pixel. "of_block" is the share of the block's own duration.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "apps/tallowin/recorder/browse_buffer.h"
#include "apps/tallowin/recorder/overview_chart.h"
#include "bench/bench_support.h"
#include "bench/qt_gui_main.h"
#include "numeric/vector/vec.h"
#include "visual/chart/chart.h"

namespace {

constexpr double Rate = 192000;
constexpr int Block = 131072;

// The stage the overview reads: hands out the block it holds.
class TBlockSource : public TSignal {
public:
    TBlockSource() : TSignal(nullptr) {
        SetSamplingFrequency(Rate);
        bench::FillNoise(Data(), Block, 11);
    }
};

void BM_OverviewBlockBesideMemcpy(benchmark::State& state) {
    const int minutes = static_cast<int>(state.range(0));
    TBlockSource source;
    TSignalBrowseBuffer overview(nullptr);
    overview.SetInput(&source);
    TCustomChart chart(nullptr);
    chart.SetBounds(1920, 200);
    SetupOverviewChart(chart);
    TOverviewDrawing drawing;
    const long long history = static_cast<long long>(minutes) * 60 * static_cast<long long>(Rate) / Block;
    for (long long k = 0; k < history; ++k) {
        source.Invalidate();
        overview.Pull();
    }
    std::vector<float> raw(Block), copy(Block);
    for (int i = 0; i < Block; ++i) raw[static_cast<size_t>(i)] = static_cast<float>(source.Data().Values()[i]);
    bench::Alternate(
        state, "memcpy_ns",
        [&] {
            source.Invalidate();
            overview.Pull();
            drawing.Draw(chart, {&overview}, prSingle);
        },
        [&] {
            std::memcpy(copy.data(), raw.data(), raw.size() * sizeof(float));
            benchmark::ClobberMemory();
        });
    state.counters["of_block"] = state.counters["ours_ns"] / (Block / Rate * 1e9);
    state.counters["level2_pairs"] = overview.Level2ValueCount() / 2.0;
}
BENCHMARK(BM_OverviewBlockBesideMemcpy)->Arg(1)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithGuiApplication(argc, argv); }
