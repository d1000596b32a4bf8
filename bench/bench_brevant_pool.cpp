// The analyser program's batch pool running a digital-filter job (2048 FIR taps) over
// 4 x P 16-bit stereo WAV files on tmpfs (P: the machine's cores), with one processor and
// with P processors, beside the same FIR over the same samples in memory on P plain
// std::threads (the ceiling), and with 32 processors (more workers than cores).
//
// Pool: files of state.range(0) frames (2^12 a quick case of the same code; the full case
// about a second of filtering per file on one core), timed from FileProcess until the job
// has ended (the event loop running meanwhile). Counters: cores (P), t1_s, tp_s, t32_s,
// ceiling_s, efficiency = t1 / (P x tp) (goal: at least 0.8 at 8 cores), ceiling_over_pool
// = ceiling / tp, and over32 = t32 / tp (32 processors must not collapse: near 1).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "apps/brevant/batch_job.h"
#include "apps/brevant/batch_pool.h"
#include "bench/bench_support.h"
#include "dsp/filters/signal_filter.h"
#include "dsp/processing_lists/processing_lists.h"
#include "dsp/routines/filter_states.h"
#include "platform/user_prompts.h"
#include "signalio/writer/signal_write.h"

namespace {

constexpr int Taps = 2048;
constexpr int Block = 8192;

class TFilterJob : public TBatchJob {
public:
    std::vector<std::string> Files;
    int Threads = 1;
    TSignalFilter Filter{nullptr};
    TSignalGeneratorList Generators{nullptr};

    bool Execute(int) override { return true; }
    int FileCount() const override { return static_cast<int>(Files.size()); }
    std::string FileName(int Index) const override { return Files[static_cast<size_t>(Index)]; }
    int FileTag(int) const override { return 0; }
    int ThreadCount() const override { return Threads; }
    TSignalFilter& SignalFilter() override { return Filter; }
    TSignalGeneratorList& SignalGenerators() override { return Generators; }
};

// A folder on tmpfs of its own, removed at the end.
struct TScratch {
    std::filesystem::path Dir = std::filesystem::path("/dev/shm") / ("wavemire_bench_pool_" + std::to_string(::getpid()));
    TScratch() { std::filesystem::create_directories(Dir); }
    ~TScratch() {
        std::error_code ec;
        std::filesystem::remove_all(Dir, ec);
    }
};

double Seconds(std::chrono::steady_clock::time_point Since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Since).count();
}

// Runs the job to its end on the event loop; answers the seconds it took. The outputs
// are removed afterwards, so that every run writes the same names.
double RunPool(TBatchPool& Pool, TFilterJob& Job, int Threads, const std::filesystem::path& Dir) {
    Job.Threads = Threads;
    const auto start = std::chrono::steady_clock::now();
    Pool.FileProcess("TFileDigitalFilter", fpBatch, Job);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!Pool.Running()) loop.quit();
    });
    poll.start(1);
    loop.exec();
    const double seconds = Seconds(start);
    for (const auto& e : std::filesystem::directory_iterator(Dir))
        if (e.path().stem().string().ends_with("_f")) std::filesystem::remove(e.path());
    if (!Pool.Failures().empty()) throw std::runtime_error(Pool.Failures()[0].Message);
    return seconds;
}

// The same taps over the same samples in memory: each of Threads threads filters every
// Threads-th file, both channels, in blocks.
double RunCeiling(const TVec& Taps_, const std::vector<TVec>& Channels, int Files, int Threads) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t)
        workers.emplace_back([&, t] {
            TVec in, out;
            in.Size(Block);
            for (int f = t; f < Files; f += Threads)
                for (const TVec& channel : Channels) {
                    TFirState fir;
                    FirInit(Taps_, fir, 1, 0, 1, 0);
                    for (int at = 0; at + Block <= channel.Length(); at += Block) {
                        in.Copy(channel, at, 0, Block);
                        FirFilter(in, out, fir);
                        benchmark::DoNotOptimize(out.Values());
                    }
                    FirFree(fir);
                }
        });
    for (std::thread& w : workers) w.join();
    return Seconds(start);
}

void PoolFilter(benchmark::State& state) {
    const int frames = static_cast<int>(state.range(0));
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const int files = 4 * cores;
    const TScratch dir;
    // The closing box of every job goes nowhere.
    SetUserPrompts(SilentUserPrompts());

    TVec taps;
    bench::FillNoise(taps, Taps, 11);
    taps.Scale(TSample(1.0 / Taps));
    std::vector<TVec> channels(2);
    bench::FillNoise(channels[0], frames, 7);
    bench::FillNoise(channels[1], frames, 8);
    for (TVec& c : channels) c.Scale(TSample(0.5));
    TFilterJob job;
    for (int i = 0; i < files; ++i) {
        job.Files.push_back((dir.Dir / ("s" + std::to_string(i) + ".wav")).string());
        SaveSignalFile({&channels[0], &channels[1]}, job.Files.back(), prSmallInt, 48000);
    }
    job.Filter.SetTaps(&taps);
    job.Filter.SetExternalTaps(true);
    job.Filter.SetResponse(rstFIR);
    TFileProcessingSettings settings;
    settings.SetDestinationFile("_f");
    TBatchPool pool(settings);

    double t1 = 0, tp = 0, t32 = 0, ceiling = 0;
    for (auto _ : state) {
        t1 = RunPool(pool, job, 1, dir.Dir);
        tp = RunPool(pool, job, cores, dir.Dir);
        t32 = RunPool(pool, job, 32, dir.Dir);
        ceiling = RunCeiling(taps, channels, files, cores);
        state.SetIterationTime(t1 + tp + t32 + ceiling);
    }
    state.counters["cores"] = cores;
    state.counters["t1_s"] = t1;
    state.counters["tp_s"] = tp;
    state.counters["t32_s"] = t32;
    state.counters["ceiling_s"] = ceiling;
    state.counters["efficiency"] = t1 / (cores * tp);
    state.counters["ceiling_over_pool"] = ceiling / tp;
    state.counters["over32"] = t32 / tp;
    SetUserPrompts(nullptr);
}
BENCHMARK(PoolFilter)->Arg(1 << 12)->Arg(1 << 16)->Arg(1 << 21)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
