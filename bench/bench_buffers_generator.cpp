// The buffer, channel and generator stages beside plain loops, each pair timed
// alternately in one run:
// - a streaming TSignalBuffer at 50 % overlap handing out 4096-sample frames (each
//   frame reads 4096 samples and writes 2048 new ones) beside a memcpy of one frame;
//   goal: at least half of memcpy's bandwidth, i.e. ours_over_base at most 3 (1.5 frames
//   moved per frame, at half speed);
// - demultiplexing 8 channels of 4096 samples (8 TSignalDemux) and multiplexing them
//   back (one TSignalMux) beside plain strided copy loops; goal: within 1.2x;
// - a generator block of 4096 samples [sine, Gaussian noise, opAdd] beside the bare
//   tone kernel, a Gaussian fill and an add; goal: within 1.3x.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/bench_support.h"
#include "dsp/buffers/channel_stages.h"
#include "dsp/buffers/signal_buffers.h"
#include "dsp/generator/signal_generator.h"

namespace {

using bench::Alternate;
using bench::FillNoise;

constexpr int Block = 4096;
constexpr int Channels = 8;

void StreamingBufferBesideMemcpy(benchmark::State& state) {
    TSignal src(nullptr);
    FillNoise(src.Data(), Block, 1);
    TSignalBuffer buf(nullptr);
    buf.SetLength(Block);
    buf.SetOverlapping(50);
    buf.SetInput(&src);
    std::vector<TSample> a(Block), b(Block);
    Alternate(
        state, "memcpy_ns",
        [&] {
            buf.Pull();
            benchmark::DoNotOptimize(buf.Data().Values());
        },
        [&] {
            std::memcpy(b.data(), src.Data().Values(), Block * sizeof(TSample));
            benchmark::DoNotOptimize(b.data());
        });
}
BENCHMARK(StreamingBufferBesideMemcpy)->Unit(benchmark::kMicrosecond);

void DemuxMuxBesideStridedLoops(benchmark::State& state) {
    TSignal src(nullptr);
    src.SetChannelCount(Channels);
    FillNoise(src.Data(), Block * Channels, 2);
    std::vector<std::unique_ptr<TSignalDemux>> demux;
    TSignalMux mux(nullptr);
    for (int c = 0; c < Channels; ++c) {
        demux.push_back(std::make_unique<TSignalDemux>(nullptr));
        demux.back()->SetChannel(c);
        demux.back()->SetInput(&src);
        mux.GetInputs().Add()->SetInput(demux.back().get());
    }
    std::vector<TSample> split(static_cast<size_t>(Block) * Channels), joined(split.size());
    Alternate(
        state, "strided_loops_ns",
        [&] {
            src.Invalidate();
            mux.Pull();
            benchmark::DoNotOptimize(mux.Data().Values());
        },
        [&] {
            const TSample* s = src.Data().Values();
            for (int c = 0; c < Channels; ++c)
                for (int i = 0; i < Block; ++i) split[static_cast<size_t>(c) * Block + i] = s[i * Channels + c];
            for (int c = 0; c < Channels; ++c)
                for (int i = 0; i < Block; ++i) joined[static_cast<size_t>(i) * Channels + c] = split[c * Block + i];
            benchmark::DoNotOptimize(joined.data());
        });
}
BENCHMARK(DemuxMuxBesideStridedLoops)->Unit(benchmark::kMicrosecond);

void GeneratorBesideKernels(benchmark::State& state) {
    TSignalGenerator g(nullptr);
    g.SetSamplingFrequency(48000);
    g.SetLength(Block);
    g.Sounds().AddTemplate("Noisy tone");
    TFuncSignalRecord sine, noise, add;
    sine.Checked = noise.Checked = add.Checked = true;
    sine.Continuous = noise.Continuous = true;
    sine.Func = funSine;
    sine.P1 = 1000;
    sine.P3 = 1;
    noise.Func = funRandGauss;
    noise.P2 = 0.1;
    add.OpType = optOperator;
    add.Oper = opAdd;
    g.Sounds().Template().Add(sine);
    g.Sounds().Template().Add(noise);
    g.Sounds().Template().Add(add);
    TToneState tone;
    ToneInit(tone, false, 1000.0 / 48000, 0, 1);
    TVec t, n;
    t.Size(Block, false);
    n.Size(Block, false);
    Alternate(
        state, "kernels_ns",
        [&] {
            g.Pull();
            benchmark::DoNotOptimize(g.Data().Values());
        },
        [&] {
            Tone(t, tone);
            n.RandGauss(0, 0.1);
            t.Add(n);
            benchmark::DoNotOptimize(t.Values());
        });
}
BENCHMARK(GeneratorBesideKernels)->Unit(benchmark::kMicrosecond);

}  // namespace
