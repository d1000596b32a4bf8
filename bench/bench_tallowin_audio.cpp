// The recorder's capture path beside its baselines.
// - One packet of 8 channels at 192 kHz (10 ms, 1920 frames) as the buffer thread handles
//   it: converted from the device's format, de-interleaved per channel and scaled, beside
//   memcpy of as many samples (goal: within 2x), for 16-bit, 24-in-32-bit and float devices.
// - The capture's CPU time per second of paced 8 x 192 kHz 32-bit audio (the buffer thread,
//   and the owning thread's block deliveries), beside a bare thread that waits for the same
//   device and reads it with snd_pcm_readi (goal: within 1.5x); both once running.
// - The ASIO-style host's CPU time per second of 8 inputs and 8 outputs at 192 kHz over a
//   JACK server (the buffer switch in the server's process callback: copy in, convert,
//   hand off, fill and convert out, copy out; and the owning thread's deliveries and
//   refills), beside a bare client whose process callback copies its 8 input ports to its
//   8 output ports (goal: within 1.5x). The program starts a JACK server of its own on the
//   dummy backend and stops it at the end.
//
// The capture runs over the paced test device (the test plugin the build makes, its path
// given at compile time), named by an alsa-lib configuration the program writes into a
// temporary folder and points ALSA_CONFIG_PATH at before any device is touched.
#include <alsa/asoundlib.h>
#include <benchmark/benchmark.h>
#include <jack/jack.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <fcntl.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "apps/tallowin/audio/jack_asio_driver.h"
#include "apps/tallowin/audio/signal_asio.h"
#include "apps/tallowin/audio/signal_core_audio_in.h"
#include "bench/bench_support.h"
#include "bench/paced_device.h"
#include "bench/qt_main.h"
#include "dsp/pipeline/signal.h"
#include "platform/string_list.h"

namespace {

constexpr int kChannels = 8;
constexpr int kRate = 192000;

void PacketInPass(benchmark::State& state, TCoreAudioPrecision Kind) {
    const int frames = static_cast<int>(state.range(0));
    const int n = frames * kChannels;
    const int bytes = CoreAudioPrecisionInfo(Kind).ContainerBits / 8;
    std::vector<uint8_t> packet(static_cast<size_t>(n * bytes));
    for (size_t i = 0; i < packet.size(); ++i) packet[i] = static_cast<uint8_t>((i * 7919) >> 3);
    if (Kind == asp32f) {
        // Finite floats: the pattern's bytes would make NaNs and infinities.
        std::vector<TSample> v(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) v[size_t(i)] = TSample((i % 2001 - 1000) / 1024.0);
        SamplesToPacket(v.data(), Kind, packet.data(), n);
    }
    std::vector<TSample> mux(static_cast<size_t>(n)), copy(static_cast<size_t>(n));
    std::vector<std::vector<TSample>> channels(kChannels, std::vector<TSample>(static_cast<size_t>(frames)));
    std::vector<TSample*> pointers;
    for (auto& c : channels) pointers.push_back(c.data());
    const TSample scale = static_cast<TSample>(CaptureScaleFactor(prSingle, Kind));
    bench::Alternate(
        state, "memcpy_ns",
        [&] {
            PacketToChannels(packet.data(), Kind, kChannels, frames, scale, pointers.data(), mux.data());
            benchmark::DoNotOptimize(channels[kChannels - 1].data());
        },
        [&] {
            std::memcpy(copy.data(), channels[0].data(), frames * sizeof(TSample));
            for (int c = 1; c < kChannels; ++c)
                std::memcpy(copy.data() + size_t(c) * frames, channels[size_t(c)].data(), frames * sizeof(TSample));
            benchmark::DoNotOptimize(copy.data());
        });
}

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Both captures are timed once running: the start (the component allocates its extended
// buffers there, five extended-buffer times of every channel) is not part of the rate.
constexpr int kSettleMs = 200;

// Runs the owning thread's event loop, idle between events, for Ms milliseconds.
void RunEventLoop(int Ms) {
    QEventLoop loop;
    QTimer::singleShot(Ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The bare baseline: a thread that waits for the device and reads what it has.
double BareCaptureCpuMs(int Ms) {
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "paced", SND_PCM_STREAM_CAPTURE, 0) < 0) return 0;
    // The device set up as the component sets it up in shared use: a 10 ms period in a
    // buffer of twenty, woken once a period.
    snd_pcm_hw_params_t* hw = nullptr;
    snd_pcm_hw_params_alloca(&hw);
    snd_pcm_uframes_t period = kRate / 100, buffer = period * 20;
    if (snd_pcm_hw_params_any(pcm, hw) < 0 ||
        snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) < 0 ||
        snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S32_LE) < 0 ||
        snd_pcm_hw_params_set_channels(pcm, hw, kChannels) < 0 || snd_pcm_hw_params_set_rate(pcm, hw, kRate, 0) < 0 ||
        snd_pcm_hw_params_set_period_size_near(pcm, hw, &period, nullptr) < 0 ||
        snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &buffer) < 0 || snd_pcm_hw_params(pcm, hw) < 0) {
        snd_pcm_close(pcm);
        return 0;
    }
    std::vector<int32_t> data(size_t(buffer) * kChannels);
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        snd_pcm_start(pcm);
        while (!stop) {
            snd_pcm_wait(pcm, 20);
            const snd_pcm_sframes_t got = snd_pcm_readi(pcm, data.data(), period);
            if (got < 0) snd_pcm_recover(pcm, static_cast<int>(got), 1);
            benchmark::DoNotOptimize(data.data());
        }
    });
    RunEventLoop(kSettleMs);
    const double before = ProcessCpuMs();
    RunEventLoop(Ms);
    const double used = ProcessCpuMs() - before;
    stop = true;
    reader.join();
    snd_pcm_close(pcm);
    return used;
}

double ComponentCaptureCpuMs(int Ms, int64_t& Delivered) {
    TSignalCoreAudioIn in(nullptr);
    TStringList names;
    in.GetDeviceList(names);
    for (int i = 0; i < names.Count(); ++i)
        if (names.Strings(i) == "paced") in.SetDeviceIndex(i);
    in.SetChannelCount(kChannels);
    in.SetSamplingFrequency(kRate);
    in.SetSamplingFrequencyHW(kRate);
    in.SetPrecisionHw(asp32);
    in.SetPrecision(prSingle);
    in.SetInputDataLength(8192);
    Delivered = 0;
    in.SetOnInputBufferReady([&](TObject*) { Delivered += in.Items(0)->Data().Length(); });
    in.Start();
    RunEventLoop(kSettleMs);
    const double before = ProcessCpuMs();
    RunEventLoop(Ms);
    const double used = ProcessCpuMs() - before;
    in.Stop();
    return used;
}

void CaptureThreadCpu(benchmark::State& state) {
    const int ms = 1000;
    double ours = 0, base = 0;
    int64_t delivered = 0;
    for (auto _ : state) {
        ours += ComponentCaptureCpuMs(ms, delivered);
        base += BareCaptureCpuMs(ms);
    }
    const double n = static_cast<double>(state.iterations());
    // Per second of audio, in µs.
    state.counters["ours_us"] = ours / n * 1000.0 / (ms / 1000.0) / 1000.0 * 1000.0;
    state.counters["bare_readi_us"] = base / n * 1000.0 / (ms / 1000.0) / 1000.0 * 1000.0;
    state.counters["ours_over_base"] = base > 0 ? ours / base : 0;
    state.counters["delivered_s"] = static_cast<double>(delivered) / kRate;
}

// ----- the JACK callback -----------------------------------------------------------------

const char* const kJackServer = "wavemire_bench_tallowin";
pid_t JackPid = 0;

// Starts the benchmark's JACK server; false when it does not answer.
bool StartJack() {
    // The probes below fail until the server answers: quietly.
    jack_set_error_function([](const char*) {});
    jack_set_info_function([](const char*) {});
    JackPid = fork();
    if (JackPid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1), dup2(null, 2);
        execlp("jackd", "jackd", "-n", kJackServer, "-r", "-d", "dummy", "-r", "192000", "-p", "1024", "-C", "8", "-P",
               "8", static_cast<char*>(nullptr));
        _exit(127);
    }
    if (JackPid < 0) return false;
    for (int i = 0; i < 100; ++i) {
        jack_status_t status{};
        jack_client_t* c = jack_client_open("probe", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                                            &status, kJackServer);
        if (c) {
            jack_client_close(c);
            return true;
        }
        usleep(100000);
    }
    return false;
}

void StopJack() {
    if (JackPid <= 0) return;
    kill(JackPid, SIGTERM);
    waitpid(JackPid, nullptr, 0);
    JackPid = 0;
}

// The bare client: its process callback copies each input port to its output port.
double BareJackCpuMs(int Ms) {
    jack_status_t status{};
    jack_client_t* c = jack_client_open("bare", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                                        &status, kJackServer);
    if (!c) return 0;
    struct TPorts {
        std::vector<jack_port_t*> In, Out;
    } ports;
    for (int i = 0; i < kChannels; ++i) {
        ports.In.push_back(jack_port_register(c, ("in_" + std::to_string(i)).c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                              JackPortIsInput, 0));
        ports.Out.push_back(jack_port_register(c, ("out_" + std::to_string(i)).c_str(), JACK_DEFAULT_AUDIO_TYPE,
                                               JackPortIsOutput, 0));
    }
    jack_set_process_callback(
        c,
        [](jack_nframes_t n, void* arg) {
            auto* p = static_cast<TPorts*>(arg);
            for (size_t i = 0; i < p->In.size(); ++i)
                std::memcpy(jack_port_get_buffer(p->Out[i], n), jack_port_get_buffer(p->In[i], n), n * sizeof(float));
            return 0;
        },
        &ports);
    jack_activate(c);
    const char** capture = jack_get_ports(c, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsOutput);
    const char** playback = jack_get_ports(c, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput);
    for (int i = 0; i < kChannels && capture && playback && capture[i] && playback[i]; ++i) {
        jack_connect(c, capture[i], jack_port_name(ports.In[size_t(i)]));
        jack_connect(c, jack_port_name(ports.Out[size_t(i)]), playback[i]);
    }
    jack_free(capture);
    jack_free(playback);
    RunEventLoop(kSettleMs);
    const double before = ProcessCpuMs();
    RunEventLoop(Ms);
    const double used = ProcessCpuMs() - before;
    jack_client_close(c);
    return used;
}

// An endless source of one signal per output.
class TEndlessSource : public TSignal {
public:
    TEndlessSource() : TSignal(nullptr) { SetSamplingFrequency(kRate); }

protected:
    TPipeState ComputeStage() override {
        SetLength(8192);
        for (int i = 0; i < 8192; ++i) Values(i) = TSample(0.25);
        return pipeOK;
    }
};

double HostJackCpuMs(int Ms, int64_t& Delivered) {
    TSignalAsio host(nullptr);
    host.SetDriverName("JACK bench");
    if (host.DriverIndex() < 0) return 0;
    TSignalList source(nullptr);
    for (int c = 0; c < kChannels; ++c) {
        host.SetInputsSelected(c, true);
        host.SetOutputsSelected(c, true);
        source.AddItem(new TEndlessSource());
    }
    host.SetInputPrecision(prSingle);
    host.SetOutputPrecision(prSingle);
    host.SetInputDataLength(8192);
    host.SetInputs(&source);
    Delivered = 0;
    host.SetOnInputBufferReady([&](TObject*) { Delivered += host.Items(0)->Data().Length(); });
    host.Start();
    RunEventLoop(kSettleMs);
    const double before = ProcessCpuMs();
    RunEventLoop(Ms);
    const double used = ProcessCpuMs() - before;
    host.Stop();
    return used;
}

void JackCallbackCpu(benchmark::State& state) {
    const int ms = 1000;
    if (!StartJack()) {
        state.SkipWithError("no JACK server");
        return;
    }
    // Registered in the process, so that the user's settings stay untouched.
    RegisterAsioDriver("JACK bench", [](const TAsioDriverDesc&) {
        return std::make_unique<TJackAsioDriver>(kJackServer, "JACK bench");
    });
    double ours = 0, base = 0;
    int64_t delivered = 0;
    for (auto _ : state) {
        ours += HostJackCpuMs(ms, delivered);
        base += BareJackCpuMs(ms);
    }
    UnregisterAsioDriver("JACK bench");
    StopJack();
    const double n = static_cast<double>(state.iterations());
    // Per second of audio, in µs.
    state.counters["ours_us"] = ours / n * 1000.0 / (ms / 1000.0);
    state.counters["bare_client_us"] = base / n * 1000.0 / (ms / 1000.0);
    state.counters["ours_over_base"] = base > 0 ? ours / base : 0;
    state.counters["delivered_s"] = static_cast<double>(delivered) / kRate;
}

}  // namespace

BENCHMARK_CAPTURE(PacketInPass, int16, asp16)->Arg(1920);
BENCHMARK_CAPTURE(PacketInPass, int24in32, asp32_24)->Arg(1920);
BENCHMARK_CAPTURE(PacketInPass, float, asp32f)->Arg(1920);
BENCHMARK(CaptureThreadCpu)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(JackCallbackCpu)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    // No fixture: the device captures silence, which costs the same to move.
    bench::PreparePacedDevices();
    return bench::RunWithEventLoop(argc, argv);
}
