/*
 * Plays signals on a sound-card render stream. One side pulls blocks from the inputs, converts
 * their rate where it differs from the output's, and appends them to one ring per channel in
 * FFeed. The passes take samples from there, scale and interleave them and write them to the
 * device. The two sides share FFeed under cs, which is held for copying but not for allocating or
 * device writes. Start fills the rings before BeginRun, so the stream must be open and the buffers
 * sized first.
 */
#include "apps/tallowin/audio/signal_core_audio_out.h"

#include <algorithm>
#include <cmath>

#include "dsp/multirate/rate_converter.h"
#include "dsp/pipeline/signal.h"
#include "numeric/vector/vec_list.h"
#include "platform/exceptions.h"

const TClassInfo& TSignalCoreAudioOut::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalCoreAudioOut>(
        "TSignalCoreAudioOut", &TSignalCoreAudio::StaticClassInfo(), [](TPropertyBuilder<TSignalCoreAudioOut>&) {});
    return info;
}

// Both feed callbacks only post a message. FFeed.Prepare is called with cs held and
// FillOutputBuffers locks cs itself, so filling directly from inside Prepare would deadlock.
TSignalCoreAudioOut::TSignalCoreAudioOut(TComponent* AOwner)
    : TSignalCoreAudio(AOwner, eRender),
      FFeed({[this] { Post(WM_AUDIO_FILL_OUTPUT); }, [this] { Post(WM_AUDIO_STOPPED); }}) {}

// Shut down here, while this class's members and overrides still exist; in the base destructor
// they would be gone.
TSignalCoreAudioOut::~TSignalCoreAudioOut() { ShutDown(); }

// A single source signal is played on every channel; several must match the channels one to one,
// because AppendSource takes signal c for channel c.
void TSignalCoreAudioOut::MatchInputs() {
    TAnalysisList* source = Inputs();
    if (!source) return;
    if (source->Count() > 1 && source->Count() != ChannelCount()) throw Exception("ChannelCount <> Inputs.Count");
    if (source->Count() == 1 && ChannelCount() < 2)
        throw Exception("TSignalCoreAudioOut.ChannelCount must be at least 2, if source signal is mono (one channel).");
}

// ----- start and stop -------------------------------------------------------------------

void TSignalCoreAudioOut::Start() {
    StartBase();
    if (ChannelCount() == 0) throw Exception("TSignalCoreAudio: (ChannelCount = 0)!");
    FConverters.clear();
    if (Inputs()) {
        Inputs()->SetContinuous(true);
        MatchInputs();
    }
    OpenStream();
    try {
        FChannels = ChannelCount();
        // The inverse of the factor the capture side multiplies by: samples go from Precision back
        // to the device's range.
        FScale = static_cast<TSample>(1.0 / CaptureScaleFactor(Precision(), StreamPrecisionHw()));
        FPacketFrames = static_cast<int>(FStream.BufferFrames());
        // Twice the extended buffer time, while FillOutputBuffers aims for once that time. With
        // 200 ms at 44100 Hz the capacity is 17640 samples and the fill target 8820, which leaves
        // room for the block that overshoots the target.
        const int capacity = static_cast<int>(std::lround(2 * ExtendedBufferTime() / 1000.0 * SamplingFrequency()));
        FFeed.Reset(FChannels, FPacketFrames, capacity);
        FMux.assign(static_cast<size_t>(FPacketFrames) * static_cast<size_t>(FChannels), TSample(0));
        FPacketBytes.assign(static_cast<size_t>(FPacketFrames) * static_cast<size_t>(FStream.FrameBytes()), 0);
        BuffersAllocated = true;
        if (Inputs()) {
            FillOutputBuffers();
            // A short source may end during this first fill and still be played; only an end with
            // nothing buffered is an error.
            if (FFeed.SourceEnded() && FFeed.Ring(0).Count() == 0)
                throw Exception("TSignalCoreAudioOut.Start: Nothing to play. End of signal detected (pipeEnd)!");
        }
        BeginRun();
    } catch (...) {
        // Whatever fails after OpenStream, an exception from the source included, must not leave
        // the device open.
        FStream.Close();
        throw;
    }
}

void TSignalCoreAudioOut::Stop() { InternalStop(); }

void TSignalCoreAudioOut::DrainStopped() {
    // The device plays out what it holds only when StopSignaled is set; other stops skip the wait.
    if (StopSignaled.load(std::memory_order_acquire)) FStream.Drain();
}

// ----- the source -----------------------------------------------------------------------

TPipeState TSignalCoreAudioOut::PullSource() {
    TAnalysisList* source = Inputs();
    const TPipeState state = source->Pull();
    // Any other state brings no new block. The converters are not updated then, and AppendSource
    // ignores the same states, so an old block is not appended twice.
    if (state != pipeOK && state != pipeBuffer) return state;
    const double rate = source->Items(0)->AsSignal()->SamplingFrequency();
    // Set up once, at the first block: one converter per source signal.
    if (!RCInitialized && rate > 0 && rate != SamplingFrequency()) {
        // The first signal's rate counts for all of them. A 48000 Hz source on a 44100 Hz output
        // gives 0.91875.
        FFactor = SamplingFrequency() / rate;
        for (int i = 0; i < source->Count(); ++i) {
            auto rc = std::make_unique<TSignalRateConverter>(nullptr);
            rc->SetName("rc" + std::to_string(i));
            rc->SetAudioSignal(true);
            rc->SetFactor(FFactor);
            rc->SetRipple(Ripple());
            rc->SetTransBW(TransBW());
            rc->SetInput(source->Items(i));
            rc->Initialize();
            FConverters.push_back(std::move(rc));
        }
        RCInitialized = true;
    }
    if (RCInitialized)
        for (auto& rc : FConverters) rc->Update();
    return state;
}

void TSignalCoreAudioOut::AppendSource(TPipeState State) {
    if (State != pipeOK && State != pipeBuffer) return;
    TAnalysisList* source = Inputs();
    const auto data = [&](int c) -> const TVec& {
        const int i = source->Count() == 1 ? 0 : c;
        return RCInitialized ? FConverters[static_cast<size_t>(i)]->Data() : source->Items(i)->AsSignal()->Data();
    };
    int longest = 0;
    for (int c = 0; c < FChannels; ++c) longest = std::max(longest, data(c).Length());
    // Room for the block is made before the lock, so that the buffer thread never waits
    // for an allocation (appending only ever fills what the buffer thread has left free).
    bool tight = false;
    {
        std::lock_guard<std::mutex> guard(cs);
        tight = FFeed.Tight(longest);
    }
    if (tight) FFeed.PrepareRoom(longest);
    {
        std::lock_guard<std::mutex> guard(cs);
        for (int c = 0; c < FChannels; ++c) FFeed.Append(c, data(c).Values(), data(c).Length());
    }
    // Called after cs is released, as PrepareRoom is called before it is taken, so that neither
    // keeps the buffer thread waiting.
    FFeed.ReleaseRetired();
}

double TSignalCoreAudioOut::RateConverterFilterDelay() const {
    return RCInitialized && !FConverters.empty() ? FConverters.front()->FilterDelay() : 0.0;
}

// Pulls at least one block, then more until the first ring holds the extended buffer time or the
// source ends. With a target of 8820 samples, blocks of 4096 and empty rings, it stops after the
// third block, at 12288, if nothing is played meanwhile.
void TSignalCoreAudioOut::FillOutputBuffers() {
    if (FChannels == 0 || !Inputs()) return;
    if (FFeed.SourceEnded()) {
        // Whatever the buffers still hold is played first; the passes stop the component.
        return;
    }
    TAnalysisList* source = Inputs();
    TPipeState state = PullSource();
    // Checked again before AppendSource, as the inputs may have changed since Start.
    if (source->Count() > 1 && source->Count() != FChannels) {
        Stop();
        throw Exception("TSignalCoreAudio: Inputs.Count <> ChannelCount");
    }
    AppendSource(state);
    const double target = ExtendedBufferTime() / 1000.0 * SamplingFrequency();
    for (;;) {
        int buffered = 0;
        {
            std::lock_guard<std::mutex> guard(cs);
            buffered = FFeed.Ring(0).Count();
        }
        if (buffered >= target || state == pipeEnd) break;
        state = PullSource();
        AppendSource(state);
    }
    // Set only after the last block is appended; later calls then return at the top without
    // pulling.
    if (state == pipeEnd) FFeed.SetSourceEnded();
}

// ----- the passes -----------------------------------------------------------------------

void TSignalCoreAudioOut::PrepareOutput(int n) {
    TRenderFeed::TPassState state;
    state.HasSource = Inputs() != nullptr && FChannels > 0;
    state.Paused = Paused();
    state.StopRequested = fStopRequested.load(std::memory_order_acquire);
    state.ExtendedSamples = ExtendedBufferTime() / 1000.0 * SamplingFrequency();
    state.ExtendedMs = ExtendedBufferTime();
    std::lock_guard<std::mutex> guard(cs);
    FFeed.Prepare(n, state, StopSignaled);
}

// Takes cs only to turn the prepared outputs into device bytes, since the monitors read the same
// outputs. The device may wait, so writing happens without the lock.
void TSignalCoreAudioOut::WriteOutput(int n) {
    {
        std::lock_guard<std::mutex> guard(cs);
        InterleaveScaled(FFeed.OutputPointers(), FChannels, n, FScale * StreamGain(), FMux.data());
        SamplesToPacket(FMux.data(), StreamPrecisionHw(), FPacketBytes.data(), n * FChannels);
    }
    // The device may take fewer frames than offered. If it takes 300 of 480, the next write starts
    // 300 frames into the packet and offers 180; after 0 it waits for the device and tries again.
    for (int done = 0; done < n;) {
        const long put = FStream.Write(FPacketBytes.data() + static_cast<size_t>(done) * FStream.FrameBytes(), n - done);
        if (put < 0) throw Exception(CallError("pRenderClient.GetBuffer", static_cast<int>(put), "!"));
        if (put == 0 && !WaitForBuffer()) return;
        done += static_cast<int>(put);
    }
}

void TSignalCoreAudioOut::ProcessShared() {
    if (!WaitForBuffer()) return;
    const long avail = FStream.Available();
    if (avail < 0) throw Exception(CallError("pAudioClient.GetCurrentPadding", static_cast<int>(avail), "."));
    // FMux and FPacketBytes were sized for FPacketFrames, so a larger free space is filled over
    // several passes.
    const int n = static_cast<int>(std::min<long>(avail, FPacketFrames));
    if (n <= 0) return;
    PrepareOutput(n);
    // Runs between preparing and writing with cs free, so the handler can call the monitors, which
    // lock it.
    if (FOnProcessRealTime) FOnProcessRealTime(this);
    WriteOutput(n);
}

void TSignalCoreAudioOut::ProcessExclusive() {
    // The device takes a whole period at a time; it is prepared once the device is ready,
    // so that a wait that times out loses nothing.
    if (!WaitForBuffer()) return;
    const int n = FStream.Format().PeriodFrames;
    // Returning before PrepareOutput leaves the feed's samples for the next pass.
    if (FStream.Available() < n) return;
    PrepareOutput(n);
    if (FOnProcessRealTime) FOnProcessRealTime(this);
    WriteOutput(n);
}

// ----- monitors -------------------------------------------------------------------------

void TSignalCoreAudioOut::BufferStats(int& BufferSize, int& BufferedSamples) {
    std::lock_guard<std::mutex> guard(cs);
    // Without rings both arguments keep the caller's values.
    if (FFeed.Empty()) return;
    BufferSize = FFeed.Ring(0).Capacity();
    BufferedSamples = FFeed.Ring(0).Count();
}

// The length of the last pass in ms: 480 frames at 48000 Hz give 10.
double TSignalCoreAudioOut::ActualLatency() const {
    if (SamplingFrequency() <= 0) return 0.0;
    int frames = 0;
    {
        std::lock_guard<std::mutex> guard(cs);
        frames = FFeed.LastPassFrames();
    }
    return frames / SamplingFrequency() * 1000.0;
}

bool TSignalCoreAudioOut::MonitorOutput(TSignalList& Dst, int Samples) {
    if (!Active()) return false;
    // Sized before the lock: the buffer thread never waits for an allocation.
    Dst.SetCount(FChannels);
    for (int c = 0; c < FChannels; ++c) {
        TSignal* s = Dst.Items(c);
        s->Data().Size(Samples);
        s->SetSamplingFrequency(SamplingFrequency());
    }
    std::lock_guard<std::mutex> guard(cs);
    bool copied = true;
    for (int c = 0; c < FChannels; ++c) {
        const TSampleRing& ring = FFeed.Ring(c);
        copied = ring.Count() >= Samples;
        // Peek copies from the oldest sample on, the next to be played, and consumes nothing.
        if (copied) ring.Peek(Dst.Items(c)->Data().Values(), Samples);
    }
    return copied;
}

void TSignalCoreAudioOut::OutputBuffers(TVecList& Dst) {
    Dst.Clear();
    Dst.SetCount(ChannelCount());
    // MonitorOutputBuffer locks cs for each channel, so the caller must not hold it.
    for (int c = 0; c < ChannelCount(); ++c) MonitorOutputBuffer(*Dst.Items(c), c);
}

void TSignalCoreAudioOut::MonitorOutputBuffer(TVec& Dst, int Channel) {
    std::lock_guard<std::mutex> guard(cs);
    CopyLastPacket(Dst, Channel, FFeed.Outputs(), FFeed.LastPassFrames());
}
