// Reading WAV files of 1e7 frames x 2 channels (16-bit, 24-bit, float32) in blocks of
// 8192 frames through the file reader, beside libsndfile's sf_readf_double (normalisation
// off) on the same file and a memcpy of the doubles a block delivers. The files are made
// once in the temporary folder and read from the page cache.
//
// Then the whole signal in one block: two minutes of 48 kHz stereo (24-bit and float32),
// read by a fresh reader whose block is the whole record, beside libsndfile reading the
// same frames in one call into a caller's buffer at the build's precision (sf_readf_double
// or sf_readf_float), the two taken in turn. Counters: ours_ns, bare_fftw_ns (the
// library's time, named as every interleaved baseline is), the overhead in percent (goal:
// at most 20) and the page faults of one call of each (ours_faults, base_faults).
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <unistd.h>

#include "bench/bench_support.h"
#include "bench/interleave.h"
#include "signalio/reader/signal_read.h"

namespace {

constexpr int64_t Frames = 10000000;
constexpr int Channels = 2;
constexpr int Block = 8192;
// Two minutes at 48 kHz: the one-block reads.
constexpr int64_t WholeFrames = 2 * 60 * 48000;

void Put(std::ofstream& f, const void* p, size_t n) { f.write(static_cast<const char*>(p), static_cast<std::streamsize>(n)); }

std::string FileName(int Bytes, int64_t FileFrames) {
    return (std::filesystem::temp_directory_path() / ("wavemire_bench_" + std::to_string(::getpid()) + "_" +
                                                      std::to_string(Bytes) + "_" + std::to_string(FileFrames) + ".wav"))
        .string();
}

// A WAV file of the given sample width (2, 3 or 4 bytes; 4 is float32) and length, made once.
const std::string& File(int Bytes, int64_t FileFrames = Frames) {
    static std::map<std::pair<int, int64_t>, std::string> files;
    auto it = files.find({Bytes, FileFrames});
    if (it != files.end()) return it->second;
    const std::string name = FileName(Bytes, FileFrames);
    std::ofstream f(name, std::ios::binary | std::ios::trunc);
    const uint32_t data = static_cast<uint32_t>(FileFrames * Channels * Bytes);
    const uint16_t tag = Bytes == 4 ? 3 : 1, ch = Channels, align = static_cast<uint16_t>(Channels * Bytes),
                   bits = static_cast<uint16_t>(8 * Bytes);
    const uint32_t rate = 48000, avg = rate * align, fmtSize = 16, riff = 4 + 8 + 16 + 8 + data;
    Put(f, "RIFF", 4), Put(f, &riff, 4), Put(f, "WAVEfmt ", 8), Put(f, &fmtSize, 4), Put(f, &tag, 2), Put(f, &ch, 2);
    Put(f, &rate, 4), Put(f, &avg, 4), Put(f, &align, 2), Put(f, &bits, 2), Put(f, "data", 4), Put(f, &data, 4);
    std::vector<uint8_t> chunk(static_cast<size_t>(Block) * Channels * Bytes);
    for (int64_t start = 0; start < FileFrames; start += Block) {
        const int64_t n = std::min<int64_t>(Block, FileFrames - start);
        for (int64_t i = 0; i < n * Channels; ++i) {
            const double x = std::sin(0.001 * double(start * Channels + i));
            uint8_t* p = chunk.data() + i * Bytes;
            if (Bytes == 4) {
                const float v = static_cast<float>(x);
                std::memcpy(p, &v, 4);
            } else {
                const int32_t v = static_cast<int32_t>(x * (Bytes == 2 ? 32000 : 8000000));
                std::memcpy(p, &v, static_cast<size_t>(Bytes));
            }
        }
        Put(f, chunk.data(), static_cast<size_t>(n * Channels * Bytes));
    }
    return files[{Bytes, FileFrames}] = name;
}

void Report(benchmark::State& State) {
    State.SetItemsProcessed(State.iterations() * Frames * Channels);
}

void BM_SignalRead(benchmark::State& State) {
    const int bytes = static_cast<int>(State.range(0));
    TSignalRead r(nullptr);
    r.SetFileName(File(bytes));
    r.OpenFile();
    r.SetLength(Block * Channels);
    for (auto _ : State) {
        r.SetRecordPosition(-1);
        while (r.Pull() != pipeEnd) benchmark::DoNotOptimize(r.Data().Values()[0]);
    }
    Report(State);
}

void BM_SndfileReadDouble(benchmark::State& State) {
    const int bytes = static_cast<int>(State.range(0));
    SF_INFO info{};
    SNDFILE* f = sf_open(File(bytes).c_str(), SFM_READ, &info);
    if (!f) {
        State.SkipWithError("sf_open failed");
        return;
    }
    sf_command(f, SFC_SET_NORM_DOUBLE, nullptr, SF_FALSE);
    std::vector<double> buffer(static_cast<size_t>(Block) * Channels);
    for (auto _ : State) {
        sf_seek(f, 0, SEEK_SET);
        while (sf_readf_double(f, buffer.data(), Block) > 0) benchmark::DoNotOptimize(buffer[0]);
    }
    sf_close(f);
    Report(State);
}

void BM_MemcpyDoubles(benchmark::State& State) {
    std::vector<double> src(static_cast<size_t>(Block) * Channels, 1.0), dst(src.size());
    for (auto _ : State) {
        for (int64_t start = 0; start < Frames; start += Block) {
            std::memcpy(dst.data(), src.data(), src.size() * sizeof(double));
            benchmark::ClobberMemory();
        }
    }
    Report(State);
}

// libsndfile's read at the build's precision.
template <class T>
sf_count_t SndfileRead(SNDFILE* F, T* Buffer, sf_count_t FrameCount) {
    if constexpr (std::is_same_v<T, float>)
        return sf_readf_float(F, Buffer, FrameCount);
    else
        return sf_readf_double(F, Buffer, FrameCount);
}

// The whole file in one block, each side timed with its page faults.
void BM_ReadWholeBesideSndfile(benchmark::State& State) {
    const int bytes = static_cast<int>(State.range(0));
    const std::string& name = File(bytes, WholeFrames);
    std::vector<TSample> buffer(static_cast<size_t>(WholeFrames) * Channels);
    int64_t oursFaults = 0, baseFaults = 0, oursCalls = 0, baseCalls = 0;
    auto ours = [&] {
        const int64_t before = bench::MinorFaults();
        TSignalRead r(nullptr);
        r.SetFileName(name);
        r.OpenFile();
        r.SetLength(static_cast<int>(r.RecordLength() * Channels));
        r.SetRecordPosition(0);
        benchmark::DoNotOptimize(r.Data().Values()[r.Length() - 1]);
        oursFaults += bench::MinorFaults() - before;
        ++oursCalls;
    };
    auto bare = [&] {
        const int64_t before = bench::MinorFaults();
        SF_INFO info{};
        SNDFILE* f = sf_open(name.c_str(), SFM_READ, &info);
        if (!f) throw std::runtime_error("sf_open failed");
        sf_command(f, SFC_SET_NORM_DOUBLE, nullptr, SF_FALSE);
        sf_command(f, SFC_SET_NORM_FLOAT, nullptr, SF_FALSE);
        if (SndfileRead(f, buffer.data(), WholeFrames) != WholeFrames) throw std::runtime_error("short read");
        sf_close(f);
        benchmark::DoNotOptimize(buffer.back());
        baseFaults += bench::MinorFaults() - before;
        ++baseCalls;
    };
    Interleave(State, static_cast<int>(WholeFrames * Channels), "ours_ns", ours, bare);
    State.counters["ours_faults"] = double(oursFaults) / double(oursCalls);
    State.counters["base_faults"] = double(baseFaults) / double(baseCalls);
}

struct TCleanup {
    ~TCleanup() {
        for (int b : {2, 3, 4})
            for (int64_t n : {Frames, WholeFrames}) {
                std::error_code ec;
                std::filesystem::remove(FileName(b, n), ec);
            }
    }
} cleanup;

}  // namespace

BENCHMARK(BM_SignalRead)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SndfileReadDouble)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyDoubles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadWholeBesideSndfile)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
