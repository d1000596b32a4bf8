// Writing WAV files of 1e7 frames x 2 channels (16-bit, 24-bit, float32) through the
// signal writer in blocks of 8192 frames, beside libsndfile's sf_writef_double
// (normalisation off) writing the same format and a memcpy of the source doubles. Goal:
// at least libsndfile's rate.
//
// Then whole signals in one call: two minutes of 48 kHz stereo held as two channel vectors,
// written by SaveSignalFile as 24-bit and float WAV beside libsndfile writing the same
// frames, already interleaved in a caller's buffer, in one sf_writef_double call
// (sf_writef_float in the single precision); and one and two channels as a .dat file in
// the build's precision beside fwrite of the same bytes. Each pair is timed in turn (bench/interleave.h);
// counters ours_ns, bare_fftw_ns (the baseline, named as every interleaved baseline is),
// overhead_pct (goal: at most 20) and the page faults of one call of each.
//
// Then the overview build of a 256 MiB 16-bit stereo WAV (made here once), beside one plain
// pass that reads the same file in the same blocks and takes every channel's minimum and
// maximum. Goal: within 1.5 times that pass (a 1 MiB file runs the same code quickly).
// Files live in the temporary folder and are removed at the end.
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <unistd.h>

#include "bench/bench_support.h"
#include "bench/interleave.h"
#include "signalio/browse/signal_browse.h"
#include "signalio/writer/signal_write.h"

namespace {

namespace fs = std::filesystem;

constexpr int64_t Frames = 10000000;
constexpr int Channels = 2;
constexpr int Block = 8192;

std::string TempName(const std::string& Tail) {
    return (fs::temp_directory_path() / ("wavemire_bench_write_" + std::to_string(::getpid()) + "_" + Tail)).string();
}

TPrecision PrecisionOf(int Bytes) { return Bytes == 2 ? prSmallInt : Bytes == 3 ? prInt24 : prSingle; }
int SubtypeOf(int Bytes) { return Bytes == 2 ? SF_FORMAT_PCM_16 : Bytes == 3 ? SF_FORMAT_PCM_24 : SF_FORMAT_FLOAT; }

// One block of source values in the range of the format.
std::vector<double> SourceBlock(int Bytes) {
    std::vector<double> v(static_cast<size_t>(Block) * Channels);
    const double scale = Bytes == 2 ? 32000 : Bytes == 3 ? 8000000 : 0.9;
    for (size_t i = 0; i < v.size(); ++i) v[i] = std::round(std::sin(0.001 * double(i)) * scale * 4) / 4;
    return v;
}

void Report(benchmark::State& State) { State.SetBytesProcessed(State.iterations() * Frames * Channels * 8); }

void BM_SignalWrite(benchmark::State& State) {
    const int bytes = static_cast<int>(State.range(0));
    const std::vector<double> src = SourceBlock(bytes);
    const std::string name = TempName("ours.wav");
    TSignalWrite w(nullptr);
    w.SetFileName(name);
    w.SetPrecision(PrecisionOf(bytes));
    w.SetChannelCount(Channels);
    w.SetLength(Block * Channels);
    w.SetSamplingFrequency(48000);
    bench::LoadValues(w.Data(), src);
    for (auto _ : State) {
        w.SaveFile();
        for (int64_t start = 0; start < Frames; start += Block) w.SaveBlock();
        w.CloseFile();
    }
    fs::remove(name);
    Report(State);
}

void BM_SndfileWriteDouble(benchmark::State& State) {
    const int bytes = static_cast<int>(State.range(0));
    const std::vector<double> src = SourceBlock(bytes);
    const std::string name = TempName("sndfile.wav");
    for (auto _ : State) {
        SF_INFO info{};
        info.channels = Channels;
        info.samplerate = 48000;
        info.format = SF_FORMAT_WAV | SubtypeOf(bytes);
        SNDFILE* f = sf_open(name.c_str(), SFM_WRITE, &info);
        if (!f) {
            State.SkipWithError("sf_open failed");
            return;
        }
        sf_command(f, SFC_SET_NORM_DOUBLE, nullptr, SF_FALSE);
        for (int64_t start = 0; start < Frames; start += Block) sf_writef_double(f, src.data(), Block);
        sf_close(f);
    }
    fs::remove(name);
    Report(State);
}

// The source doubles copied block by block into a buffer of the same doubles.
void BM_MemcpySourceDoubles(benchmark::State& State) {
    const std::vector<double> src = SourceBlock(2);
    std::vector<double> block(src.size());
    for (auto _ : State) {
        for (int64_t frames = 0; frames < Frames; frames += Block) {
            std::memcpy(block.data(), src.data(), src.size() * sizeof(double));
            benchmark::DoNotOptimize(block.data());
        }
    }
    Report(State);
}

// ---- whole signals in one call ------------------------------------------------------------

// Two minutes at 48 kHz.
constexpr int64_t WholeFrames = 2 * 60 * 48000;

// The channels of the whole signal, in the range of the format of Bytes.
std::vector<TVec> WholeChannels(int Bytes) {
    const double scale = Bytes == 3 ? 8000000 : 0.9;
    std::vector<TVec> v(Channels);
    for (int c = 0; c < Channels; ++c) {
        v[size_t(c)].Size(static_cast<int>(WholeFrames));
        for (int64_t i = 0; i < WholeFrames; ++i)
            v[size_t(c)].Values()[i] = TSample(std::round(std::sin(0.001 * double(i) + c) * scale * 4) / 4);
    }
    return v;
}

std::vector<const TVec*> Pointers(const std::vector<TVec>& V) {
    std::vector<const TVec*> p;
    for (const TVec& v : V) p.push_back(&v);
    return p;
}

// libsndfile's write at the build's precision.
template <class T>
sf_count_t SndfileWrite(SNDFILE* F, const T* Buffer, sf_count_t FrameCount) {
    if constexpr (std::is_same_v<T, float>)
        return sf_writef_float(F, Buffer, FrameCount);
    else
        return sf_writef_double(F, Buffer, FrameCount);
}

// Ours and Bare timed in turn, with the page faults of a call of each.
template <class Ours, class Bare>
void InterleaveWithFaults(benchmark::State& State, Ours ours, Bare bare) {
    int64_t faults[2] = {0, 0}, calls[2] = {0, 0};
    auto counted = [&](int Side, auto& Call) {
        const int64_t before = bench::MinorFaults();
        Call();
        faults[Side] += bench::MinorFaults() - before;
        ++calls[Side];
    };
    Interleave(State, static_cast<int>(WholeFrames), "ours_ns", [&] { counted(0, ours); },
               [&] { counted(1, bare); });
    State.counters["ours_faults"] = double(faults[0]) / double(calls[0]);
    State.counters["base_faults"] = double(faults[1]) / double(calls[1]);
}

void BM_SaveWholeBesideSndfile(benchmark::State& State) {
    const int bytes = static_cast<int>(State.range(0));
    const std::vector<TVec> channels = WholeChannels(bytes);
    const std::vector<const TVec*> vectors = Pointers(channels);
    std::vector<TSample> interleaved(static_cast<size_t>(WholeFrames) * Channels);
    for (int64_t i = 0; i < WholeFrames; ++i)
        for (int c = 0; c < Channels; ++c) interleaved[size_t(i * Channels + c)] = channels[size_t(c)].Values()[i];
    const std::string ours = TempName("whole_ours.wav"), bare = TempName("whole_sndfile.wav");
    InterleaveWithFaults(
        State, [&] { SaveSignalFile(vectors, ours, PrecisionOf(bytes), 48000); },
        [&] {
            SF_INFO info{};
            info.channels = Channels;
            info.samplerate = 48000;
            info.format = SF_FORMAT_WAV | SubtypeOf(bytes);
            SNDFILE* f = sf_open(bare.c_str(), SFM_WRITE, &info);
            if (!f) throw std::runtime_error("sf_open failed");
            sf_command(f, SFC_SET_NORM_DOUBLE, nullptr, SF_FALSE);
            sf_command(f, SFC_SET_NORM_FLOAT, nullptr, SF_FALSE);
            if (SndfileWrite(f, interleaved.data(), WholeFrames) != WholeFrames) throw std::runtime_error("short write");
            sf_close(f);
        });
    fs::remove(ours);
    fs::remove(bare);
}

void BM_SaveDatBesideFwrite(benchmark::State& State) {
    const std::vector<TVec> channels = WholeChannels(4);
    std::vector<const TVec*> vectors = Pointers(channels);
    vectors.resize(static_cast<size_t>(State.range(0)));
    const TPrecision native = sizeof(TSample) == sizeof(float) ? prSingle : prDouble;
    const std::string ours = TempName("whole_ours.dat"), bare = TempName("whole_fwrite.dat");
    // The bytes of the file ours writes, to be written again by fwrite.
    SaveSignalFile(vectors, ours, native, 48000);
    std::ifstream in(ours, std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    InterleaveWithFaults(
        State, [&] { SaveSignalFile(vectors, ours, native, 48000); },
        [&] {
            std::FILE* f = std::fopen(bare.c_str(), "wb");
            if (!f || std::fwrite(file.data(), 1, file.size(), f) != file.size()) throw std::runtime_error("fwrite failed");
            std::fclose(f);
        });
    fs::remove(ours);
    fs::remove(bare);
}

// ---- overview build ----------------------------------------------------------------------

// The overview file's size in MiB of 16-bit stereo (2^18 frames each) is the benchmarks'
// argument: 256 is the measured case (far beyond every cache, as 1 GiB was, in a quarter of
// the time), 1 a quick one that runs the same code.
std::string OverviewName(int64_t MiB) { return TempName("overview_" + std::to_string(MiB) + ".wav"); }

// The overview sources made so far, by size; removed at the end of the program.
struct TOverviewFiles {
    std::map<int64_t, std::string> Names;
    ~TOverviewFiles() {
        std::error_code ec;
        for (const auto& [size, name] : Names) fs::remove(name, ec);
    }
} OverviewFiles;

// The overview source of MiB mebibytes, made on first use.
const std::string& OverviewSource(int64_t MiB) {
    auto it = OverviewFiles.Names.find(MiB);
    if (it != OverviewFiles.Names.end()) return it->second;
    const std::string n = OverviewName(MiB);
    const int64_t frames = MiB << 18;
    TSignalWrite w(nullptr);
    w.SetFileName(n);
    w.SetPrecision(prSmallInt);
    w.SetChannelCount(Channels);
    w.SetLength(65536 * Channels);
    w.SetSamplingFrequency(48000);
    w.SaveFile();
    for (int64_t start = 0; start < frames; start += 65536) {
        for (int i = 0; i < w.Length(); ++i)
            w.Data().Values()[i] = TSample(std::fmod(double(start * Channels + i) * 7.0, 60000.0) - 30000);
        w.SaveBlock();
    }
    w.CloseFile();
    return OverviewFiles.Names[MiB] = n;
}

void ReportFile(benchmark::State& State, const std::string& File) {
    State.SetBytesProcessed(State.iterations() * int64_t(fs::file_size(File)));
}

// One overview build of the file (direct, in the caller's thread).
void BuildOverview(TSignalBrowse& B, const std::string& File) { B.CreateBrowseFile(File); }

// One plain pass over the file in the build's blocks, keeping each channel's extremes.
void ReadMinMax(TSignalRead& R) {
    std::vector<TSample> hi(Channels, -1e30f), lo(Channels, 1e30f);
    R.FirstFrame();
    do {
        const TSample* d = R.Data().Values();
        for (int i = 0; i < R.Length(); i += Channels)
            for (int c = 0; c < Channels; ++c) {
                hi[static_cast<size_t>(c)] = std::max(hi[static_cast<size_t>(c)], d[i + c]);
                lo[static_cast<size_t>(c)] = std::min(lo[static_cast<size_t>(c)], d[i + c]);
            }
    } while (R.Pull() != pipeEnd);
    benchmark::DoNotOptimize(hi.data());
    benchmark::DoNotOptimize(lo.data());
}

void MakeBrowse(TSignalBrowse& B) {
    B.SetThreaded(false);
    B.SetOverviewRepositoryPath((fs::temp_directory_path() / "").string());
}

void OpenPass(TSignalRead& R, const std::string& File) {
    R.SetFileName(File);
    R.OpenFile();
    R.SetLength(20 * 20 * 16);  // the build's block
}

void BM_OverviewBuild(benchmark::State& State) {
    const std::string& file = OverviewSource(State.range(0));
    TSignalBrowse b(nullptr);
    MakeBrowse(b);
    for (auto _ : State) BuildOverview(b, file);
    for (int level : {1, 2}) fs::remove(b.OverviewFileName(file, level));
    ReportFile(State, file);
}

void BM_ReadMinMaxPass(benchmark::State& State) {
    const std::string& file = OverviewSource(State.range(0));
    TSignalRead r(nullptr);
    OpenPass(r, file);
    for (auto _ : State) ReadMinMax(r);
    ReportFile(State, file);
}

// Both in turn, so that a loaded machine weighs on them alike: ours_over_base is the
// figure the goal of 1.5 is about.
void BM_OverviewBuildBesidePass(benchmark::State& State) {
    const std::string& file = OverviewSource(State.range(0));
    TSignalBrowse b(nullptr);
    MakeBrowse(b);
    TSignalRead r(nullptr);
    OpenPass(r, file);
    bench::Alternate(State, "pass_ns", [&] { BuildOverview(b, file); }, [&] { ReadMinMax(r); });
    for (int level : {1, 2}) fs::remove(b.OverviewFileName(file, level));
}

}  // namespace

BENCHMARK(BM_SignalWrite)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SndfileWriteDouble)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpySourceDoubles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveWholeBesideSndfile)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDatBesideFwrite)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverviewBuild)->Arg(1)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadMinMaxPass)->Arg(1)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OverviewBuildBesidePass)->Arg(1)->Arg(256)->Unit(benchmark::kMillisecond)->Iterations(2);
