/*
 * Carries a host's ASIO-style calls over to a JACK client, whose process and notice callbacks come
 * in on the other side. Init has to succeed first; CreateBuffers then allocates the double
 * buffers, and Start resets the position and raises a flag. From then on a process cycle copies
 * the inputs, calls the host's bufferSwitch and copies the outputs. Control calls and cycles meet
 * through two atomics, FRunning and FInCycle: Stop lowers the first and waits for the second, so
 * the channel buffers are replaced only while no cycle uses them.
 */
#include "apps/tallowin/audio/jack_asio_driver.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "numeric/core/controller.h"

namespace {

// Cuts the value into two 32-bit words, going through uint64_t so that the shift brings in no sign
// bits: 4294967301 gives hi 1 and lo 5.
TASIOInt64 Split(int64_t Value) {
    TASIOInt64 v;
    v.hi = static_cast<uint32_t>(static_cast<uint64_t>(Value) >> 32);
    v.lo = static_cast<uint32_t>(static_cast<uint64_t>(Value) & 0xFFFFFFFFu);
    return v;
}

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

TJackAsioDriver::TJackAsioDriver(std::string Server, std::string Name)
    : FServer(std::move(Server)), FName(std::move(Name)) {}

TJackAsioDriver::~TJackAsioDriver() {
    // Stopping first lets a cycle in progress finish before the client closes and the buffers are
    // destroyed.
    Stop();
    FClient.Close();
}

int32_t TJackAsioDriver::Init(void* SysHandle) {
    (void)SysHandle;
    // A second call on an open client answers success and registers nothing again.
    if (Initialised()) return 1;
    // A failure answers -1: a host takes any negative answer for one.
    if (!FClient.Open(FServer, "wavemire", FError)) return -1;
    FCapture = FClient.PhysicalPorts(true);
    FPlayback = FClient.PhysicalPorts(false);
    // The handlers go in before Activate, since cycles may begin as soon as it succeeds; until
    // Start those cycles find FRunning false and write silence.
    FClient.SetProcess([this](uint32_t Frames) { Process(Frames); });
    FClient.SetThreadInit([] { Controller().MarkThread(); });
    FClient.SetNoticeHandler([this](TJackNotice N, uint32_t V) { Notice(N, V); });
    if (!FClient.RegisterPorts(static_cast<int>(FCapture.size()), static_cast<int>(FPlayback.size())) ||
        !FClient.Activate()) {
        FError = "Unable to register the ports of the JACK client";
        FClient.Close();
        return -1;
    }
    // The driver's channels are the hardware's: joined from the start, as a card's are.
    for (size_t i = 0; i < FCapture.size(); ++i) FClient.Connect(FCapture[i], FClient.InputName(static_cast<int>(i)));
    for (size_t i = 0; i < FPlayback.size(); ++i)
        FClient.Connect(FClient.OutputName(static_cast<int>(i)), FPlayback[i]);
    return 1;
}

void TJackAsioDriver::GetDriverName(char* Name) { CopyAsioText(Name, 32, FName); }

void TJackAsioDriver::GetErrorMessage(char* ErrorString) { CopyAsioText(ErrorString, 124, FError); }

TASIOError TJackAsioDriver::Start() {
    if (!Initialised()) return ASE_NotPresent;
    if (FChannels.empty() || !FBufferSwitch) return ASE_InvalidMode;
    // Position and half are reset before the flag is raised, so a cycle that sees FRunning true
    // begins with half 0 at position 0.
    FPosition.store(0);
    FHalf = 0;
    FRunning.store(true);
    return ASE_OK;
}

// Must not be called from within bufferSwitch: that runs while FInCycle is true, and the loop
// would wait for its own cycle to end.
TASIOError TJackAsioDriver::Stop() {
    FRunning.store(false);
    // A switch in progress ends before the buffers may go (at most one period).
    while (FInCycle.load()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    return Initialised() ? ASE_OK : ASE_NotPresent;
}

TASIOError TJackAsioDriver::GetChannels(int32_t& NumInputChannels, int32_t& NumOutputChannels) {
    if (!Initialised()) return ASE_NotPresent;
    NumInputChannels = static_cast<int32_t>(FCapture.size());
    NumOutputChannels = static_cast<int32_t>(FPlayback.size());
    return ASE_OK;
}

TASIOError TJackAsioDriver::GetLatencies(int32_t& InputLatency, int32_t& OutputLatency) {
    if (!Initialised()) return ASE_NotPresent;
    const uint32_t period = FClient.BufferSize();
    // The client's figure counts only when it is above one period: with a period of 256, a
    // reported 0 gives 256 and a reported 700 gives 700.
    InputLatency = static_cast<int32_t>(std::max(period, FClient.Latency(true, 0)));
    OutputLatency = static_cast<int32_t>(std::max(period, FClient.Latency(false, 0)));
    return ASE_OK;
}

TASIOError TJackAsioDriver::GetBufferSize(int32_t& MinSize, int32_t& MaxSize, int32_t& PreferredSize,
                                          int32_t& Granularity) {
    if (!Initialised()) return ASE_NotPresent;
    MinSize = MaxSize = PreferredSize = static_cast<int32_t>(FClient.BufferSize());
    Granularity = 0;
    return ASE_OK;
}

TASIOError TJackAsioDriver::CanSampleRate(double SampleRate) {
    if (!Initialised()) return ASE_NotPresent;
    // The comparison is exact: with the server at 48000, 48000 is accepted and 44100 answers
    // ASE_NoClock.
    return SampleRate == FClient.SampleRate() ? ASE_OK : ASE_NoClock;
}

TASIOError TJackAsioDriver::GetSampleRate(double& SampleRate) {
    if (!Initialised()) return ASE_NotPresent;
    SampleRate = FClient.SampleRate();
    return ASE_OK;
}

TASIOError TJackAsioDriver::SetSampleRate(double SampleRate) {
    // The server runs at one rate; a client cannot change it.
    return CanSampleRate(SampleRate);
}

TASIOError TJackAsioDriver::GetClockSources(TASIOClockSource* Clocks, int32_t& NumSources) {
    // NumSources comes in as the room in Clocks and goes out as 1; with no room the count is still
    // told and Clocks is left alone.
    if (NumSources >= 1) {
        Clocks[0] = TASIOClockSource{};
        Clocks[0].index = 0;
        Clocks[0].associatedChannel = -1;
        Clocks[0].isCurrentSource = 1;
        CopyAsioText(Clocks[0].name, 32, "JACK server clock");
    }
    NumSources = 1;
    return ASE_OK;
}

TASIOError TJackAsioDriver::SetClockSource(int32_t Reference) { return Reference == 0 ? ASE_OK : ASE_InvalidMode; }

TASIOError TJackAsioDriver::GetSamplePosition(TASIOInt64& SamplePosition, TASIOInt64& TimeStamp) {
    if (!Initialised()) return ASE_NotPresent;
    // Process stores the time stamp before bufferSwitch and advances the position after it, so a
    // host asking from within the switch gets the position at which that cycle began: with 256
    // frames, 0 in the first switch and 512 in the third.
    SamplePosition = Split(FPosition.load());
    TimeStamp = Split(FTimeStampNs.load());
    return ASE_OK;
}

TASIOError TJackAsioDriver::GetChannelInfo(TASIOChannelInfo& Info) {
    if (!Initialised()) return ASE_NotPresent;
    const auto& ports = Info.isInput ? FCapture : FPlayback;
    if (Info.channel < 0 || static_cast<size_t>(Info.channel) >= ports.size()) return ASE_InvalidParameter;
    const std::string& full = ports[static_cast<size_t>(Info.channel)];
    // The client part before the first colon is dropped to spare the 32 characters:
    // "system:capture_1" is shown as "capture_1".
    const size_t colon = full.find(':');
    CopyAsioText(Info.name, 32, colon == std::string::npos ? full : full.substr(colon + 1));
    Info.vType = ASIOSTFloat32LSB;
    Info.channelGroup = 0;
    Info.isActive = 0;
    for (const TChannel& c : FChannels)
        if (c.Input == (Info.isInput != 0) && c.Port == Info.channel) Info.isActive = 1;
    return ASE_OK;
}

TASIOError TJackAsioDriver::CreateBuffers(TASIOBufferInfo* BufferInfos, int32_t NumChannels, int32_t BufferSize,
                                          const TASIOCallbacks& Callbacks) {
    if (!Initialised()) return ASE_NotPresent;
    if (FRunning.load() || BufferSize != static_cast<int32_t>(FClient.BufferSize()) || NumChannels <= 0)
        return ASE_InvalidMode;
    // From here on the old buffers are gone: a channel number refused in the loop below leaves the
    // driver without any, and Start then answers ASE_InvalidMode.
    DisposeBuffers();
    std::vector<TChannel> channels(static_cast<size_t>(NumChannels));
    std::vector<bool> used(FPlayback.size(), false);
    for (int32_t i = 0; i < NumChannels; ++i) {
        TASIOBufferInfo& b = BufferInfos[i];
        const size_t count = b.isInput ? FCapture.size() : FPlayback.size();
        if (b.channelNum < 0 || static_cast<size_t>(b.channelNum) >= count) return ASE_InvalidParameter;
        TChannel& c = channels[static_cast<size_t>(i)];
        c.Input = b.isInput != 0;
        c.Port = b.channelNum;
        if (!c.Input) used[static_cast<size_t>(c.Port)] = true;
        for (auto& h : c.Halves) h.assign(static_cast<size_t>(BufferSize), 0.0f);
    }
    for (int32_t i = 0; i < NumChannels; ++i)
        for (int h = 0; h < 2; ++h) BufferInfos[i].buffers[h] = channels[static_cast<size_t>(i)].Halves[h].data();
    // Moving the vector hands over its storage, so the pointers just given to the host stay valid
    // until DisposeBuffers clears FChannels.
    FChannels = std::move(channels);
    FOutputUsed = std::move(used);
    FBufferSize = BufferSize;
    {
        std::lock_guard<std::mutex> guard(FCallbacksLock);
        FCallbacks = Callbacks;
    }
    // The process callback calls through this separate pointer and so takes no lock; it is changed
    // only while FRunning is false.
    FBufferSwitch = Callbacks.bufferSwitch;
    return ASE_OK;
}

TASIOError TJackAsioDriver::DisposeBuffers() {
    // Stop comes first because Process walks FChannels and FOutputUsed without a lock.
    Stop();
    FChannels.clear();
    FOutputUsed.clear();
    FBufferSwitch = nullptr;
    std::lock_guard<std::mutex> guard(FCallbacksLock);
    FCallbacks = TASIOCallbacks{};
    return Initialised() ? ASE_OK : ASE_NotPresent;
}

TASIOError TJackAsioDriver::Future(int32_t Selector, void* Opt) {
    (void)Selector, (void)Opt;
    return ASE_NotPresent;
}

void TJackAsioDriver::Process(uint32_t Frames) {
    // Raised before FRunning is read, while Stop lowers FRunning before it reads FInCycle: either
    // the cycle sees the stop or Stop sees the cycle. With the order swapped, buffers could be
    // freed during a copy.
    FInCycle.store(true);
    // A period other than the one the buffers were made for plays silence too: copying 512 frames
    // would run past halves of 256.
    const bool running = FRunning.load() && Frames == static_cast<uint32_t>(FBufferSize);
    if (!running) {
        for (int p = 0; p < FClient.OutputCount(); ++p) std::memset(FClient.OutputBuffer(p, Frames), 0, Frames * 4);
        FInCycle.store(false);
        return;
    }
    const size_t bytes = static_cast<size_t>(Frames) * sizeof(float);
    const int half = FHalf;
    for (TChannel& c : FChannels)
        if (c.Input) std::memcpy(c.Halves[half].data(), FClient.InputBuffer(c.Port, Frames), bytes);
    FTimeStampNs.store(NowNs());
    FBufferSwitch(half, 1);
    for (TChannel& c : FChannels)
        if (!c.Input) std::memcpy(FClient.OutputBuffer(c.Port, Frames), c.Halves[half].data(), bytes);
    // Outputs the host took no buffer for are cleared every cycle, since JACK does not promise
    // silence in a port buffer that was not written.
    for (size_t p = 0; p < FOutputUsed.size(); ++p)
        if (!FOutputUsed[p]) std::memset(FClient.OutputBuffer(static_cast<int>(p), Frames), 0, bytes);
    FPosition.fetch_add(Frames);
    FHalf = 1 - half;
    FInCycle.store(false);
}

void TJackAsioDriver::Notice(TJackNotice Notice, uint32_t Value) {
    // Held across the host's callback, so DisposeBuffers cannot clear the callbacks until a notice
    // in progress has returned.
    std::lock_guard<std::mutex> guard(FCallbacksLock);
    switch (Notice) {
        case TJackNotice::SampleRate:
            if (FCallbacks.sampleRateDidChange) FCallbacks.sampleRateDidChange(Value);
            break;
        case TJackNotice::BufferSize:
            // A notice repeating the size the buffers already have is not passed on.
            if (FCallbacks.asioMessage && static_cast<int32_t>(Value) != FBufferSize)
                FCallbacks.asioMessage(kAsioBufferSizeChange, static_cast<int32_t>(Value), nullptr, nullptr);
            break;
        case TJackNotice::Latency:
            if (FCallbacks.asioMessage) FCallbacks.asioMessage(kAsioLatenciesChanged, 0, nullptr, nullptr);
            break;
        case TJackNotice::ShutDown:
            if (FCallbacks.asioMessage) FCallbacks.asioMessage(kAsioResetRequest, 0, nullptr, nullptr);
            break;
    }
}
