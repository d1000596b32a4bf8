// The digital-filter file job beside the FIR kernel in memory.
//
// FileFilter: a mono .dat of 2^21 noise samples (in the build's precision; 2^16 a quick
//     case of the same code) filtered with 64 FIR taps from file to file by
//     TFileDigitalFilter, timed from Process until the
//     job has finished (the event loop running meanwhile), beside FirFilter of the same
//     taps over the same samples already in memory, in blocks of 8192 (the GUI thread waits
//     idle in its event loop meanwhile). Counters: ours_ns,
//     kernel_ns, ours_over_base (goal: at most 1.25, the file and pipeline cost on top of
//     the filtering).
// FileFilterBareIo: the same job on a WAV of the same samples (64-bit float in the double
//     build, 32-bit in the single one) beside the bare file path of that work: libsndfile
//     reads blocks of 8192 frames into a buffer it reuses, the same FIR filters them and
//     libsndfile writes them to a WAV of the same format. Counters: ours_ns, bare_ns,
//     ours_over_base (what the job's pipeline adds to reading, filtering and writing).
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <chrono>
#include <filesystem>
#include <string>
#include <stdexcept>
#include <type_traits>

#include "bench/bench_support.h"
#include "dsp/filters/signal_filter.h"
#include "dsp/routines/filter_states.h"
#include "signalio/processors/file_filter_jobs.h"
#include "signalio/writer/signal_write.h"

namespace {

constexpr int Taps = 64;
constexpr int Block = 8192;

// A folder of its own, removed at the end.
struct TScratch {
    std::filesystem::path Dir = std::filesystem::temp_directory_path() /
                                ("wavemire_bench_file_filter_" + std::to_string(::getpid()));
    TScratch() { std::filesystem::create_directories(Dir); }
    ~TScratch() {
        std::error_code ec;
        std::filesystem::remove_all(Dir, ec);
    }
    std::string operator()(const char* Name) const { return (Dir / Name).string(); }
};

// Runs the job with the event loop waiting idle until its clean-up.
void RunToEnd(TFileProcessor& Job, const std::string& Src, const std::string& Dst) {
    QEventLoop loop;
    Job.SetOnProgress([&loop](TObject*, TRixProgressEvent Event) {
        if (Event == peCleanUp) loop.quit();
    });
    Job.Process(Src, Dst);
    if (!Job.Finished()) loop.exec();
    Job.SetOnProgress(nullptr);
    if (!Job.TerminatingException().empty()) throw std::runtime_error(Job.TerminatingException());
}

// The job filters with the benchmark's own FIR taps.
void FilterWith(TFileDigitalFilter& Job, TVec& Taps) {
    Job.SignalFilter().SetTaps(&Taps);
    Job.SignalFilter().SetExternalTaps(true);
    Job.SignalFilter().SetResponse(rstFIR);
}

void FileFilter(benchmark::State& state) {
    const int Samples = static_cast<int>(state.range(0));
    const TScratch dir;
    TVec x, taps, y, blockIn, blockOut;
    bench::FillNoise(x, Samples, 7);
    bench::FillNoise(taps, Taps, 11);
    const TPrecision precision = sizeof(TSample) == sizeof(float) ? prSingle : prDouble;
    const std::string src = dir("src.dat"), dst = dir("dst.dat");
    SaveSignalFile({&x}, src, precision, 48000);

    TFileDigitalFilter job;
    FilterWith(job, taps);

    TFirState fir;
    FirInit(taps, fir, 1, 0, 1, 0);
    y.Size(Samples);
    blockIn.Size(Block);
    auto kernel = [&] {
        for (int at = 0; at < Samples; at += Block) {
            blockIn.Copy(x, at, 0, Block);
            FirFilter(blockIn, blockOut, fir);
            y.Copy(blockOut, 0, at, Block);
        }
        benchmark::DoNotOptimize(y.Values());
    };
    bench::Alternate(state, "kernel_ns", [&] { RunToEnd(job, src, dst); }, kernel);
    FirFree(fir);
}
BENCHMARK(FileFilter)->Arg(1 << 16)->Arg(1 << 21)->Unit(benchmark::kMillisecond)->Iterations(10);

// Frames through libsndfile in the build's precision.
template <class T>
sf_count_t ReadFrames(SNDFILE* F, T* Dst, sf_count_t N) {
    if constexpr (std::is_same_v<T, double>)
        return sf_readf_double(F, Dst, N);
    else
        return sf_readf_float(F, Dst, N);
}
template <class T>
sf_count_t WriteFrames(SNDFILE* F, const T* Src, sf_count_t N) {
    if constexpr (std::is_same_v<T, double>)
        return sf_writef_double(F, Src, N);
    else
        return sf_writef_float(F, Src, N);
}

// The source read, filtered block by block and written; the WAV is replaced as the job
// replaces its destination.
void BareFileFilter(const std::string& Src, const std::string& Dst, TFirState& Fir, TVec& BlockIn, TVec& BlockOut) {
    SF_INFO in{};
    SNDFILE* src = sf_open(Src.c_str(), SFM_READ, &in);
    if (!src) throw std::runtime_error(sf_strerror(nullptr));
    SF_INFO out = in;
    SNDFILE* dst = sf_open(Dst.c_str(), SFM_WRITE, &out);
    if (!dst) {
        sf_close(src);
        throw std::runtime_error(sf_strerror(nullptr));
    }
    sf_command(src, SFC_SET_NORM_DOUBLE, nullptr, SF_FALSE);
    sf_command(src, SFC_SET_NORM_FLOAT, nullptr, SF_FALSE);
    sf_command(dst, SFC_SET_NORM_DOUBLE, nullptr, SF_FALSE);
    sf_command(dst, SFC_SET_NORM_FLOAT, nullptr, SF_FALSE);
    sf_count_t n;
    while ((n = ReadFrames(src, BlockIn.Values(), Block)) > 0) {
        if (n < Block) BlockIn.Size(static_cast<int>(n));
        FirFilter(BlockIn, BlockOut, Fir);
        WriteFrames(dst, BlockOut.Values(), n);
    }
    BlockIn.Size(Block);
    sf_close(dst);
    sf_close(src);
}

void FileFilterBareIo(benchmark::State& state) {
    const int Samples = static_cast<int>(state.range(0));
    const TScratch dir;
    TVec x, taps, blockIn, blockOut;
    bench::FillNoise(x, Samples, 7);
    bench::FillNoise(taps, Taps, 11);
    const TPrecision precision = sizeof(TSample) == sizeof(float) ? prSingle : prDouble;
    const std::string src = dir("src.wav"), dst = dir("dst.wav"), bare = dir("bare.wav");
    SaveSignalFile({&x}, src, precision, 48000);

    TFileDigitalFilter job;
    FilterWith(job, taps);

    TFirState fir;
    FirInit(taps, fir, 1, 0, 1, 0);
    blockIn.Size(Block);
    bench::Alternate(state, "bare_ns", [&] { RunToEnd(job, src, dst); },
                     [&] { BareFileFilter(src, bare, fir, blockIn, blockOut); });
    FirFree(fir);
}
BENCHMARK(FileFilterBareIo)->Arg(1 << 16)->Arg(1 << 21)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
