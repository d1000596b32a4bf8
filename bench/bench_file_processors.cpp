// File processors on a 16-bit stereo WAV of Frames frames (made once with libsndfile in
// the temporary folder, then read from the page cache):
// - TFileConvert to a float32 WAV beside a bare libsndfile copy loop (sf_readf_float and
//   sf_writef_float in blocks of 8192 frames, the same formats). Goal: within 1.2 times.
// - Four conversion jobs at once (each its own worker, source and destination) beside one
//   job alone. Goal: 3 times the throughput of one on 4 cores (four_over_one >= 3).
// Both run on the Qt event loop of this program's main thread, as the programs run them.
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <QCoreApplication>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "bench/qt_main.h"
#include "signalio/processors/file_copy_jobs.h"

namespace {

// 16-bit stereo frames of the source, and the block of the libsndfile loop.
constexpr int64_t Frames = 10000000;
constexpr int Channels = 2;
constexpr int Block = 8192;

std::string TempName(const std::string& Tail) { return bench::TempFileName("wavemire_bench_proc", Tail); }

// The 16-bit stereo source, made once.
const std::string& Source() {
    static const std::string name = [] {
        const std::string n = TempName("src16.wav");
        SF_INFO info{};
        info.channels = Channels;
        info.samplerate = 48000;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* f = sf_open(n.c_str(), SFM_WRITE, &info);
        std::vector<short> block(static_cast<size_t>(Block) * Channels);
        for (int64_t start = 0; start < Frames; start += Block) {
            const int64_t count = std::min<int64_t>(Block, Frames - start);
            for (int64_t i = 0; i < count * Channels; ++i)
                block[static_cast<size_t>(i)] = static_cast<short>(std::lround(30000 * std::sin(1e-3 * double(start * Channels + i))));
            sf_writef_short(f, block.data(), count);
        }
        sf_close(f);
        return n;
    }();
    return name;
}

void WaitFor(const std::vector<TFileProcessor*>& Jobs) {
    for (;;) {
        bool all = true;
        for (auto* j : Jobs) all = all && j->Finished();
        if (all) return;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// Runs Jobs.size() conversions at once, job i to destination i; false on an error.
bool RunConversions(std::vector<std::unique_ptr<TFileConvert>>& Jobs) {
    std::vector<TFileProcessor*> raw;
    for (size_t i = 0; i < Jobs.size(); ++i) {
        Jobs[i]->Process(Source(), TempName("dst" + std::to_string(i) + ".wav"));
        raw.push_back(Jobs[i].get());
    }
    WaitFor(raw);
    for (auto& j : Jobs)
        if (!j->TerminatingException().empty()) return false;
    return true;
}

std::vector<std::unique_ptr<TFileConvert>> MakeJobs(int Count) {
    std::vector<std::unique_ptr<TFileConvert>> jobs;
    for (int i = 0; i < Count; ++i) {
        jobs.push_back(std::make_unique<TFileConvert>());
        jobs.back()->SetSourcePrecision(false);
        jobs.back()->SetPrecision(prSingle);
    }
    return jobs;
}

bool SndfileCopy() {
    SF_INFO in{};
    SNDFILE* src = sf_open(Source().c_str(), SFM_READ, &in);
    if (!src) return false;
    SF_INFO out{};
    out.channels = in.channels;
    out.samplerate = in.samplerate;
    out.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    const std::string name = TempName("sndfile.wav");
    SNDFILE* dst = sf_open(name.c_str(), SFM_WRITE, &out);
    if (!dst) {
        sf_close(src);
        return false;
    }
    // Integers as their own values, as the file reader delivers them.
    sf_command(src, SFC_SET_NORM_FLOAT, nullptr, SF_FALSE);
    sf_command(dst, SFC_SET_NORM_FLOAT, nullptr, SF_FALSE);
    std::vector<float> block(static_cast<size_t>(Block) * Channels);
    sf_count_t n;
    while ((n = sf_readf_float(src, block.data(), Block)) > 0) sf_writef_float(dst, block.data(), n);
    sf_close(dst);
    sf_close(src);
    return true;
}

void BM_ConvertBesideSndfile(benchmark::State& State) {
    Source();
    auto jobs = MakeJobs(1);
    bool ok = true;
    bench::Alternate(
        State, "sndfile_ns", [&] { ok = RunConversions(jobs) && ok; }, [&] { ok = SndfileCopy() && ok; });
    if (!ok) State.SkipWithError("a copy failed");
    State.SetBytesProcessed(State.iterations() * Frames * Channels * 2);
}
BENCHMARK(BM_ConvertBesideSndfile)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_FourJobsBesideOne(benchmark::State& State) {
    Source();
    auto one = MakeJobs(1);
    auto four = MakeJobs(4);
    bool ok = true;
    bench::Alternate(
        State, "one_job_ns", [&] { ok = RunConversions(four) && ok; }, [&] { ok = RunConversions(one) && ok; });
    if (!ok) State.SkipWithError("a job failed");
    // Four files in the time of the first timing, one in that of the second.
    State.counters["four_over_one"] = 4.0 / State.counters["ours_over_base"];
}
BENCHMARK(BM_FourJobsBesideOne)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    const int result = bench::RunWithEventLoop(argc, argv);
    std::error_code ec;
    for (const std::string tail : {"src16.wav", "sndfile.wav", "dst0.wav", "dst1.wav", "dst2.wav", "dst3.wav"})
        std::filesystem::remove(TempName(tail), ec);
    return result;
}
