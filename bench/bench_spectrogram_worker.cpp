// The spectrogram worker over a 48 kHz mono 16-bit WAV file (made once per length in a
// scratch folder under the temporary folder, removed when the program ends; an hour is
// 345 MB), 4096-point Hanning frames:
// - the worker's whole run (reader, analyser, spectrogram, on its worker thread, waited for on
//   the Qt event loop) beside a bare loop over the same frames: libsndfile seeks and reads
//   the frame, then window, a bare FFTW r2c plan and magnitudes into one reused buffer.
//   Goal: within 1.5 times.
// - the peak resident memory of a run (getrusage of a child process that runs only the
//   worker, one per case) under the worker's default budget of stored spectra plus 100 MB
//   ("goal_MB"), at 50 % and 95 % overlap; "every_frame_MB" is what storing every frame
//   would take (about 1.4 and 13.8 GB for the hour).
// Sizes are minutes of audio; the first case of each is short, for the smoke run.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "bench/baselines.h"
#include "bench/bench_support.h"
#include "dsp/analysers/spectrogram.h"
#include "dsp/progress/progress_dialog.h"
#include "dsp/spectrum/spectrum_analyzer.h"
#include "signalio/reader/signal_read_list.h"
#include "visual/displays/spectrogram_processing.h"
#include "visual/slots/slot_list.h"

namespace {

constexpr int Rate = 48000;
constexpr int FrameLength = 4096;
constexpr const char* ChildFlag = "--spectrogram-worker-run";

// The scratch folder and the files made in it, removed at exit.
struct TScratch {
    std::filesystem::path Folder;
    std::map<int, std::string> Files;
    ~TScratch() {
        std::error_code ignored;
        if (!Folder.empty()) std::filesystem::remove_all(Folder, ignored);
    }
};

TScratch& Scratch() {
    static TScratch scratch;
    return scratch;
}

int64_t SampleCount(int Minutes) { return int64_t(Minutes) * 60 * Rate; }

// A WAV file of Minutes minutes: a slowly gliding tone with a little noise, made once.
const std::string& Source(int Minutes) {
    TScratch& s = Scratch();
    if (auto it = s.Files.find(Minutes); it != s.Files.end()) return it->second;
    if (s.Folder.empty()) {
        s.Folder = std::filesystem::temp_directory_path() / ("wavemire_bench_spectrogram_worker_" + std::to_string(::getpid()));
        std::filesystem::create_directories(s.Folder);
    }
    const std::string name = (s.Folder / (std::to_string(Minutes) + "min.wav")).string();
    SF_INFO info{};
    info.channels = 1;
    info.samplerate = Rate;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(name.c_str(), SFM_WRITE, &info);
    if (!f) throw std::runtime_error("cannot write " + name);
    constexpr int Block = 1 << 16;
    std::vector<short> block(Block);
    uint32_t noise = 12345;
    double phase = 0;
    const int64_t total = SampleCount(Minutes);
    for (int64_t start = 0; start < total; start += Block) {
        const int64_t count = std::min<int64_t>(Block, total - start);
        for (int64_t i = 0; i < count; ++i) {
            phase += 2 * std::numbers::pi * (1000 + 500 * std::sin(1e-6 * double(start + i))) / Rate;
            noise = noise * 1664525u + 1013904223u;
            block[size_t(i)] = static_cast<short>(12000 * std::sin(phase) + double(noise >> 22) - 512);
        }
        sf_writef_short(f, block.data(), count);
    }
    sf_close(f);
    return s.Files[Minutes] = name;
}

// The worker on one slot over the Samples of File at Overlap percent, Hanning frames, the
// whole band.
struct TWorkerRun {
    TSlotList Slots;
    TSpectrogramProcessing Worker;
    TWorkerRun(const std::string& File, int64_t Samples, double Overlap) {
        Slots.SetCount(1);
        TSlotItem& slot = *Slots.Items(0);
        slot.SetFileName(File);
        slot.SetChannel(0);
        slot.SetSamplesToAnalyze(FrameLength);
        slot.SetSamplesToAnalyzePerFrame(FrameLength);
        slot.SetSelectionStart(0);
        slot.SetSelectionStop(Samples);
        slot.SetOverlappingPercent(Overlap);
        slot.SetBandwidthL(0);
        slot.SetBandwidthH(Rate / 2);
        Worker.UpdateConnections(&Slots);
        Worker.SignalReadList().Items(0)->SetLastFrameCheck(lfcLastFullBlock);
        Worker.SpectrumAnalyzerList().Items(0)->SetWindow(wtHanning);
    }
    // Runs the worker to the file's end; false when the run ended on an error.
    bool Run() {
        QEventLoop loop;
        Worker.OnFinishExecute = [&](TObject*) { loop.quit(); };
        Worker.Execute(0);
        loop.exec();
        Worker.OnFinishExecute = nullptr;
        return Worker.ComputeSpectrogramThread().TerminatingExceptionClass() == nullptr;
    }
    const TSpectrogram& Spectrogram() const { return *Worker.SpectrogramList().Items(0); }
};

// The bare loop over the frames of File: seek, read, window, r2c, magnitudes.
class TBareSpectrogram {
public:
    TBareSpectrogram(const std::string& File, double Overlap)
        : FHop(static_cast<int64_t>(std::nearbyint((1 - Overlap / 100) * FrameLength))),
          FWindow(FrameLength), FFrame(FrameLength), FMagnitude(FrameLength / 2 + 1), FOut(FrameLength / 2 + 1),
          FPlan([&] { return bench::Fftw::R2C(FrameLength, FFrame.data(), FOut.data(), FFTW_ESTIMATE); }) {
        SF_INFO info{};
        FFile = sf_open(File.c_str(), SFM_READ, &info);
        FFrames = info.frames;
        for (int i = 0; i < FrameLength; ++i)
            FWindow[size_t(i)] = static_cast<TSample>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / FrameLength));
    }
    ~TBareSpectrogram() {
        if (FFile) sf_close(FFile);
    }
    bool Run() {
        if (!FFile) return false;
        for (int64_t start = 0; start + FrameLength <= FFrames; start += FHop) {
            sf_seek(FFile, start, SEEK_SET);
            if (Read(FFrame.data()) != FrameLength) return false;
            for (int i = 0; i < FrameLength; ++i) FFrame[size_t(i)] *= FWindow[size_t(i)];
            FPlan.Execute();
            for (int i = 0; i <= FrameLength / 2; ++i)
                FMagnitude[size_t(i)] = std::sqrt(FOut[size_t(i)][0] * FOut[size_t(i)][0] + FOut[size_t(i)][1] * FOut[size_t(i)][1]);
            benchmark::DoNotOptimize(FMagnitude.data());
        }
        return true;
    }

private:
    sf_count_t Read(float* Dst) { return sf_readf_float(FFile, Dst, FrameLength); }
    sf_count_t Read(double* Dst) { return sf_readf_double(FFile, Dst, FrameLength); }

    int64_t FHop;
    std::vector<TSample> FWindow, FFrame, FMagnitude;
    std::vector<bench::Fftw::Complex> FOut;
    bench::TBarePlan FPlan;
    SNDFILE* FFile = nullptr;
    int64_t FFrames = 0;
};

// The worker and the bare loop of each case, kept over its repetitions: the first
// repetition runs both once untimed, the later ones time them as they stand (an hour's
// warm-up pass per repetition would only repeat a pass). Cleared before the Qt
// application ends.
struct TCase {
    std::unique_ptr<TWorkerRun> Worker;
    std::unique_ptr<TBareSpectrogram> Bare;
};

std::map<std::pair<int, int>, TCase>& Cases() {
    static std::map<std::pair<int, int>, TCase> cases;
    return cases;
}

void WorkerBesideBareLoop(benchmark::State& state) {
    const int minutes = static_cast<int>(state.range(0));
    const double overlap = static_cast<double>(state.range(1));
    const std::string& file = Source(minutes);
    TCase& c = Cases()[{minutes, static_cast<int>(state.range(1))}];
    const bool warm = c.Worker != nullptr;
    if (!warm) {
        c.Worker = std::make_unique<TWorkerRun>(file, SampleCount(minutes), overlap);
        c.Bare = std::make_unique<TBareSpectrogram>(file, overlap);
    }
    TWorkerRun& worker = *c.Worker;
    TBareSpectrogram& bare = *c.Bare;
    bool ok = true;
    bench::Alternate(state, "bare_ns", [&] { ok = worker.Run() && ok; }, [&] { ok = bare.Run() && ok; }, !warm);
    if (!ok) state.SkipWithError("a run failed");
    state.counters["stored"] = worker.Spectrogram().Count();
    state.counters["frames_per_spectrum"] = worker.Spectrogram().FramesPerSpectrum();
}

// The child's part: one run, then its stored count and run length on stdout.
int RunChild(const std::string& File, int Minutes, double Overlap) {
    TWorkerRun worker(File, SampleCount(Minutes), Overlap);
    if (!worker.Run()) return 2;
    std::printf("%d %d\n", worker.Spectrogram().Count(), worker.Spectrogram().FramesPerSpectrum());
    return 0;
}

void WorkerPeakMemory(benchmark::State& state) {
    const int minutes = static_cast<int>(state.range(0));
    const int overlap = static_cast<int>(state.range(1));
    const std::string& file = Source(minutes);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    for (auto _ : state) {
        int out[2];
        if (::pipe(out) != 0) {
            state.SkipWithError("pipe failed");
            return;
        }
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            const std::string m = std::to_string(minutes), o = std::to_string(overlap);
            ::execl(self.c_str(), self.c_str(), ChildFlag, file.c_str(), m.c_str(), o.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        std::string text;
        char buffer[256];
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
        ::close(out[0]);
        int status = 0;
        rusage usage{};
        ::wait4(pid, &status, 0, &usage);
        int stored = 0, run = 0;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || std::sscanf(text.c_str(), "%d %d", &stored, &run) != 2) {
            state.SkipWithError("the worker's run failed");
            return;
        }
        const double frames = std::floor(double(SampleCount(minutes) - FrameLength) /
                                         std::nearbyint((1 - overlap / 100.0) * FrameLength)) + 1;
        state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024;
        state.counters["goal_MB"] = double(TSpectrogramProcessing::DefaultMemoryBudget) / (1 << 20) + 100;
        state.counters["every_frame_MB"] = frames * double(TSpectrogram::StoredSpectrumBytes(FrameLength / 2)) / (1 << 20);
        state.counters["stored"] = stored;
        state.counters["frames_per_spectrum"] = run;
    }
}

}  // namespace

BENCHMARK(WorkerBesideBareLoop)->Args({1, 50})->Args({60, 50})->Unit(benchmark::kMillisecond);
BENCHMARK(WorkerPeakMemory)->Args({1, 95})->Args({60, 50})->Args({60, 95})->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], ChildFlag) == 0) return RunChild(argv[2], std::atoi(argv[3]), std::atof(argv[4]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Cases().clear();
    benchmark::Shutdown();
    return 0;
}
