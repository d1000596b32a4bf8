// The recorder's per-block handler beside its baseline in the same run: eight channels of
// 192 kHz float capture in blocks of 131072 samples (the power of two at or above 0.35 s)
// go through the file road (raw WAV, envelope and energy files, overview, clipping
// monitors), beside a bare write() of the block's interleaved bytes to a file. The second
// argument switches Monitor on: the live analyses then run per block as well (envelope and
// energy spectra and spectrograms, the raw spectrogram's frames), and "analysis_of_handler" is
// their share of the handler's CPU time, taken beside the rest in the same run. The CPU time of each side is taken from the process clock
// (CLOCK_PROCESS_CPUTIME_ID). Goals: "cpu_per_audio_s" minus "base_cpu_per_audio_s" under
// 0.10 (CPU seconds per second of audio), and "of_block" (the handler's share of the
// block's duration) under 0.25 and flat as the recording behind it grows from 1 to 10
// minutes. The WAV file's 4 GiB limit is 11.6 minutes at this rate, so the files are
// started anew every 3 minutes of audio.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <QDir>
#include <string>
#include <vector>

#include "apps/tallowin/recorder/recorder_app_state.h"
#include "apps/tallowin/recording/recording_analysis.h"
#include "apps/tallowin/recording/recording_network.h"
#include "bench/bench_support.h"
#include "bench/qt_gui_main.h"
#include "dsp/pipeline/lists.h"
#include "dsp/pipeline/signal.h"
#include "numeric/vector/vec.h"

namespace {

constexpr double Rate = 192000;
constexpr int Channels = 8;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_RecordingBlockBesideWrite(benchmark::State& state) {
    const int minutes = static_cast<int>(state.range(0));
    const bool monitor = state.range(1) != 0;
    // A folder of this process: the other precision's program runs beside it.
    const std::string dir = QDir::tempPath().toStdString() + "/bench_tallowin_recording_" + std::to_string(::getpid());
    QDir().mkpath(QString::fromStdString(dir));
    TCaptureSettings settings;
    settings.SamplingFrequency = Rate;
    settings.ChannelCount = Channels;
    settings.Precision = prSingle;
    settings.InputDataLength = RecorderBlockLength(Rate);
    const int block = settings.InputDataLength;
    TRecordingNetwork network;
    network.Configure(settings);
    TRecorderAppState appState(nullptr);
    appState.SetSamplingFrequency(float(Rate));
    appState.SetChannelCount(Channels);
    TRecordingAnalysis analysis;
    analysis.Configure(appState, network);
    double analysisCpu = 0;
    TSignalList capture(nullptr);
    capture.SetCount(Channels);
    for (int c = 0; c < Channels; ++c) bench::FillNoise(capture.Items(c)->Data(), block, 11 + c);
    std::vector<TVec> blocks(Channels);
    for (int c = 0; c < Channels; ++c) blocks[size_t(c)].Copy(capture.Items(c)->Data());
    const std::vector<TSample> scales(Channels, 1), offsets(Channels, 0);
    long long blocksInFile = 0;
    const long long blocksPerFile = static_cast<long long>(3 * 60 * Rate / block);
    const auto open = [&] {
        network.Open(dir + "/Default.wav", dir + "/Default-envelope.dat", dir + "/Default-energy.dat", true, true, true);
        blocksInFile = 0;
    };
    const auto handle = [&] {
        // The capture hands a fresh block each time; calibration writes into it.
        for (int c = 0; c < Channels; ++c) capture.Items(c)->Data().Copy(blocks[size_t(c)]);
        if (++blocksInFile >= blocksPerFile) open();
        network.ProcessBlock(capture, scales, offsets);
        if (!monitor) return;
        const double t0 = CpuSeconds();
        analysis.ProcessBlock(network, true, true);
        analysisCpu += CpuSeconds() - t0;
    };
    open();
    const long long history = static_cast<long long>(minutes) * 60 * static_cast<long long>(Rate) / block;
    for (long long k = 0; k < history; ++k) handle();

    std::vector<float> bytes(size_t(block) * Channels);
    const std::string baseFile = dir + "/baseline.raw";
    int fd = ::open(baseFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    long long baseBlocks = 0;
    double oursCpu = 0, baseCpu = 0;
    analysisCpu = 0;
    bench::Alternate(
        state, "write_ns",
        [&] {
            const double t0 = CpuSeconds();
            handle();
            oursCpu += CpuSeconds() - t0;
        },
        [&] {
            const double t0 = CpuSeconds();
            for (int c = 0; c < Channels; ++c) {
                const TSample* x = blocks[size_t(c)].Values();
                for (int i = 0; i < block; ++i) bytes[size_t(i) * Channels + size_t(c)] = float(x[i]);
            }
            if (++baseBlocks >= blocksPerFile) {
                ::close(fd);
                fd = ::open(baseFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                baseBlocks = 0;
            }
            if (::write(fd, bytes.data(), bytes.size() * sizeof(float)) < 0) state.SkipWithError("write failed");
            baseCpu += CpuSeconds() - t0;
        });
    ::close(fd);
    network.Close();
    // The files run to a gigabyte: nothing stays behind.
    QDir(QString::fromStdString(dir)).removeRecursively();
    const double audioSeconds = double(state.iterations() + 1) * block / Rate;
    state.counters["cpu_per_audio_s"] = oursCpu / audioSeconds;
    state.counters["base_cpu_per_audio_s"] = baseCpu / audioSeconds;
    state.counters["of_block"] = state.counters["ours_ns"] / (block / Rate * 1e9);
    if (monitor) state.counters["analysis_of_handler"] = oursCpu > 0 ? analysisCpu / oursCpu : 0;
}
BENCHMARK(BM_RecordingBlockBesideWrite)->Args({1, 0})->Args({10, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithGuiApplication(argc, argv); }
