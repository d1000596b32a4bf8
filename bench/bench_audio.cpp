// The sound-card path beside its baselines: 16-bit decoding into samples and the rounding
// conversion back, beside memcpy of as many 16-bit values (goal: within 2x); 1e7 stereo
// frames captured from alsa-lib's file plugin through TSignalIn into a 16-bit .dat file
// that TSignalWrite writes, beside a bare snd_pcm_readi loop over the same device (goal:
// half its rate or better); and the tick jitter (p99) of a 1 kHz TSignalTimer beside a
// bare clock_nanosleep loop. Last, the system mixer's peak meter polled 100 times a second
// for a few seconds: the CPU time of the whole process (the meter's stream thread
// included) as a share of one core, goal under 1 %, beside the same polling loop without
// the call.
//
// The program writes its own alsa-lib configuration (a capture device "cap" reading a
// fixture file, and the sound server's own mixer plugin) into a temporary folder and points
// ALSA_CONFIG_PATH at it before any device is touched. The peak meter's benchmark starts a
// pulseaudio of its own (as the mixer's tests do); where none starts it reports that it
// was skipped and times nothing.
#include <alsa/asoundlib.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "numeric/math/sample_conversions.h"
#include "signalio/audio/os_mixer.h"
#include "signalio/audio/signal_in.h"
#include "signalio/audio/signal_timer.h"
#include "signalio/writer/signal_write.h"
#include "tests/signalio/audio/private_sound_server.h"

namespace {

std::string gFolder;

std::string Fixture() { return gFolder + "/capture.raw"; }

void PrepareDevices() {
    char folder[] = "/tmp/wavemire_bench_audioXXXXXX";
    if (!mkdtemp(folder)) std::abort();
    gFolder = folder;
    // Two seconds of stereo noise codes; capture past the end repeats stale ring data,
    // which is as good as any for timing.
    std::vector<int16_t> codes(48000 * 2 * 2);
    for (size_t i = 0; i < codes.size(); ++i) codes[i] = static_cast<int16_t>((i * 7919) % 65536 - 32768);
    std::ofstream(Fixture(), std::ios::binary)
        .write(reinterpret_cast<const char*>(codes.data()), static_cast<std::streamsize>(codes.size() * 2));
    const std::string conf = gFolder + "/devices.conf";
    std::ofstream(conf) << "pcm.cap { type file; slave.pcm { type null }; file \"/dev/null\"; infile \"" << Fixture()
                        << "\"; format \"raw\"; hint { show on; description \"Bench capture\" } }\n"
                        << "ctl.pulse { type pulse; hint { show on; description \"Sound server\" } }\n";
    setenv("ALSA_CONFIG_PATH", conf.c_str(), 1);
}

// The conversions and their baseline, memcpy of the 16-bit bytes, move the same number of
// elements per call, timed in turn. Arg(0) is that number: 4096 keeps every array of
// the call in the first-level cache (16-bit codes and doubles: 40 KiB), 65536 in the
// second (640 KiB). Each timed call repeats the block so that it lasts long enough for
// the clock; the figures are per element.
constexpr int kElementsPerCall = 1 << 20;

template <class Ours>
void AgainstMemcpy(benchmark::State& state, Ours ours) {
    const int n = static_cast<int>(state.range(0));
    const int repeats = kElementsPerCall / n;
    std::vector<int16_t> a(static_cast<size_t>(n), 3), b(static_cast<size_t>(n));
    bench::Alternate(
        state, "memcpy_ns",
        [&] {
            for (int r = 0; r < repeats; ++r) {
                ours(n);
                benchmark::ClobberMemory();
            }
        },
        [&] {
            for (int r = 0; r < repeats; ++r) {
                std::memcpy(b.data(), a.data(), sizeof(int16_t) * static_cast<size_t>(n));
                benchmark::ClobberMemory();
            }
        });
    const double perCall = double(repeats) * n;
    state.counters["ours_ns/element"] = state.counters["ours_ns"] / perCall;
    state.counters["memcpy_ns/element"] = state.counters["memcpy_ns"] / perCall;
}

void BM_DecodeInt16(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<int16_t> codes(n);
    for (size_t i = 0; i < n; ++i) codes[i] = static_cast<int16_t>(i * 31);
    std::vector<TSample> dst(n);
    AgainstMemcpy(state, [&](int len) { MemoryToSamples(codes.data(), dst.data(), len, prSmallInt, boLittleEndian); });
}

void BM_EncodeInt16Round(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<TSample> src(n);
    for (size_t i = 0; i < n; ++i) src[i] = static_cast<TSample>(int(i % 70000) - 35000) * TSample(0.93);
    std::vector<int16_t> codes(n);
    AgainstMemcpy(state,
                  [&](int len) { SamplesToMemory(codes.data(), src.data(), len, prSmallInt, rnRound, boLittleEndian); });
}

constexpr int64_t kCaptureFrames = 10'000'000;
constexpr int kCaptureBlockFrames = 4096;

void BM_CaptureSignalIn(benchmark::State& state) {
    for (auto _ : state) {
        TSignalIn rec(nullptr);
        rec.SetWaveDevice(0);
        rec.SetChannelCount(2);
        rec.SetSamplingFrequency(48000);
        rec.SetBufferSize(kCaptureBlockFrames * 4);
        TSignalWrite writer(nullptr);
        writer.SetFileName(gFolder + "/capture.dat");
        writer.SetPrecision(prSmallInt);
        writer.SetInputSignal(&rec);
        rec.SetInput(&writer);
        // The writer never ends a run: once kCaptureFrames are in the file the recorder
        // stops and lets the buffers still at the device come back. (An OnBufferFilled
        // handler would decode every buffer a second time for its own update.)
        writer.SetOnAfterUpdate([&](TObject*) {
            if (writer.TotalRecordLength() >= kCaptureFrames * 2) rec.StopGracefully();
        });
        bool stopped = false;
        rec.SetOnStop([&](TObject*) { stopped = true; });
        rec.Start();
        while (!stopped) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        writer.CloseFile();
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCaptureFrames, benchmark::Counter::kIsRate);
}

// Baseline: the same frames read with a bare blocking snd_pcm_readi loop; with Arg 1
// each block is also written to a file as it came (one write call per block), the least
// that any recorder into a file does.
void BM_CaptureBareReadi(benchmark::State& state) {
    std::vector<int16_t> buffer(static_cast<size_t>(kCaptureBlockFrames) * 2);
    const bool write = state.range(0) != 0;
    for (auto _ : state) {
        snd_pcm_t* pcm = nullptr;
        if (snd_pcm_open(&pcm, "cap", SND_PCM_STREAM_CAPTURE, 0) < 0 ||
            snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 2, 48000, 0, 500000) < 0) {
            state.SkipWithError("cannot open the capture device");
            return;
        }
        const int fd = write ? ::open((gFolder + "/bare.raw").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644) : -1;
        int64_t frames = 0;
        while (frames < kCaptureFrames) {
            const snd_pcm_sframes_t n = snd_pcm_readi(pcm, buffer.data(), kCaptureBlockFrames);
            if (n < 0) {
                snd_pcm_recover(pcm, static_cast<int>(n), 1);
                continue;
            }
            frames += n;
            if (fd >= 0 && ::write(fd, buffer.data(), static_cast<size_t>(n) * 4) < 0) {
                state.SkipWithError("cannot write the file");
                break;
            }
        }
        snd_pcm_close(pcm);
        if (fd >= 0) ::close(fd);
    }
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCaptureFrames, benchmark::Counter::kIsRate);
}

constexpr int kTicks = 2000;

double P99(std::vector<double>& LatenessUs) {
    std::sort(LatenessUs.begin(), LatenessUs.end());
    return LatenessUs[static_cast<size_t>(LatenessUs.size() * 0.99)];
}

int64_t NowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// Jitter of the ticks run on the timer's thread: distance of each tick from its 1 ms
// grid point, p99 in microseconds.
void BM_TimerJitter(benchmark::State& state) {
    double p99 = 0;
    for (auto _ : state) {
        std::vector<int64_t> stamps;
        stamps.reserve(kTicks + 8);
        std::atomic<int> count{0};
        TSignalTimer timer(nullptr);
        timer.SetInThread(true);
        timer.SetInterval(1);
        timer.SetOnTimer([&](TObject*) {
            if (count.load() < kTicks) stamps.push_back(NowNs());
            ++count;
        });
        timer.SetEnabled(true);
        while (count.load() < kTicks) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        timer.SetEnabled(false);
        std::vector<double> late;
        for (size_t i = 0; i < static_cast<size_t>(kTicks); ++i)
            late.push_back(std::abs(double(stamps[i] - stamps[0]) - double(i) * 1e6) / 1e3);
        p99 = P99(late);
    }
    state.counters["p99_us"] = p99;
}

// Baseline: a bare loop sleeping to the same absolute 1 ms deadlines.
void BM_BareNanosleepJitter(benchmark::State& state) {
    double p99 = 0;
    for (auto _ : state) {
        std::vector<double> late;
        const int64_t start = NowNs();
        for (int i = 1; i <= kTicks; ++i) {
            const int64_t deadline = start + int64_t(i) * 1'000'000;
            timespec until{static_cast<time_t>(deadline / 1'000'000'000), static_cast<long>(deadline % 1'000'000'000)};
            clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
            late.push_back(std::abs(double(NowNs() - deadline)) / 1e3);
        }
        p99 = P99(late);
    }
    state.counters["p99_us"] = p99;
}

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

constexpr int kPollsPerSecond = 100;
constexpr int kPollRounds = 4;
constexpr double kRoundSeconds = 0.75;
constexpr int kBackToBackCalls = 10000;

// Runs Poll every 10 ms on absolute deadlines for kRoundSeconds; returns the process's CPU
// time and the wall time meanwhile, in seconds.
template <class TPoll>
std::pair<double, double> PollingRound(TPoll Poll) {
    const double cpu0 = ProcessCpuSeconds();
    const int64_t start = NowNs();
    const int polls = int(kRoundSeconds * kPollsPerSecond);
    for (int i = 1; i <= polls; ++i) {
        Poll();
        const int64_t deadline = start + int64_t(i) * (1'000'000'000 / kPollsPerSecond);
        timespec until{static_cast<time_t>(deadline / 1'000'000'000), static_cast<long>(deadline % 1'000'000'000)};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
    }
    return {ProcessCpuSeconds() - cpu0, double(NowNs() - start) * 1e-9};
}

void SkipPeak(benchmark::State& state, const std::string& Why) {
    const std::string label = "skipped: " + Why.substr(0, Why.find('\n'));
    std::printf("BM_MixerPeakPolling %s\n", label.c_str());
    state.SetLabel(label);
    for (auto _ : state) {
    }
}

// A mixer on the server's own plugin whose playback meter has started; false when either
// could not be had (Why tells).
bool OpenMetered(std::unique_ptr<TSignalOSMixer>& Mixer, double& StartMs, std::string& Why) {
    Mixer = std::make_unique<TSignalOSMixer>(nullptr);
    int pulse = -1;
    for (int id = 0; id < Mixer->MixerCount() && pulse < 0; ++id) {
        Mixer->SetMixerId(id);
        if (Mixer->ProductName() == "PulseAudio") pulse = id;
    }
    if (pulse < 0) {
        Why = "the server's mixer plugin did not open";
        return false;
    }
    int left = 0, right = 0;
    const int64_t start = NowNs();
    const bool metered = Mixer->GetPeak(0, -1, left, right);
    StartMs = double(NowNs() - start) * 1e-6;
    Why = "the meter did not start";
    return metered;
}

// The Master line of the server's own mixer plugin: its peaks come from the monitor of
// the server's default sink, a null sink here, whose blocks arrive 25 times a second as
// from any sink. Rounds of the bare loop (no mixer) alternate with rounds of polling a
// mixer made and metered before the round: the difference of their CPU time is what the
// mixer, its meter's stream thread and the calls cost, the goal's figure. Beside it the
// CPU time of one call (call_us), and the wait for the meter's start (start_ms, the first
// call's).
void BM_MixerPeakPolling(benchmark::State& state) {
    wavemire_test::TPrivateSoundServer server("load-module module-null-sink sink_name=bench rate=48000");
    if (!server.Running()) return SkipPeak(state, "no sound server (" + server.Error() + ")");
    setenv("PULSE_SERVER", server.Address().c_str(), 1);
    double bareCpu = 0, bareWall = 0, oursCpu = 0, oursWall = 0, startMs = 0, callUs = 0;
    int answered = 0, polls = 0;
    std::string why;
    bool ok = true;
    for (auto _ : state)
        for (int round = 0; round < kPollRounds && ok; ++round) {
            const auto [cpu, wall] = PollingRound([] {});
            bareCpu += cpu;
            bareWall += wall;
            std::unique_ptr<TSignalOSMixer> mixer;
            if (!(ok = OpenMetered(mixer, startMs, why))) break;
            const auto [cpu2, wall2] = PollingRound([&] {
                int left = 0, right = 0;
                ++polls;
                answered += mixer->GetPeak(0, -1, left, right) ? 1 : 0;
            });
            oursCpu += cpu2;
            oursWall += wall2;
            // The call alone, back to back: steadier than the rounds on a busy machine.
            const double cpu0 = ProcessCpuSeconds();
            for (int i = 0; i < kBackToBackCalls; ++i) {
                int left = 0, right = 0;
                mixer->GetPeak(0, -1, left, right);
            }
            callUs = (ProcessCpuSeconds() - cpu0) * 1e6 / kBackToBackCalls;
        }
    unsetenv("PULSE_SERVER");
    if (!ok) return SkipPeak(state, why);
    if (answered != polls) state.SkipWithError("the meter stopped answering while polled");
    const double ours = 100 * oursCpu / oursWall, bare = 100 * bareCpu / bareWall;
    state.counters["cpu_percent"] = ours;
    state.counters["bare_loop_cpu_percent"] = bare;
    state.counters["added_cpu_percent"] = ours - bare;
    state.counters["goal_percent"] = 1;
    state.counters["start_ms"] = startMs;
    state.counters["call_us"] = callUs;
    char label[160];
    std::snprintf(label, sizeof label,
                  "the meter adds %.3f %% of a core at %d polls/s (goal < 1 %%): %.3f %% beside %.3f %% for the "
                  "bare loop",
                  ours - bare, kPollsPerSecond, ours, bare);
    state.SetLabel(label);
}

BENCHMARK(BM_DecodeInt16)->Arg(4096)->Arg(65536);
BENCHMARK(BM_EncodeInt16Round)->Arg(4096)->Arg(65536);
BENCHMARK(BM_CaptureSignalIn)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CaptureBareReadi)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TimerJitter)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BareNanosleepJitter)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MixerPeakPolling)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    PrepareDevices();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The fixture, the device configuration and the captured files go with the folder.
    std::error_code ec;
    std::filesystem::remove_all(gFolder, ec);
    return 0;
}
