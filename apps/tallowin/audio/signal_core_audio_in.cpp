#include "apps/tallowin/audio/signal_core_audio_in.h"

#include <algorithm>
#include <cmath>

#include "dsp/multirate/rate_converter.h"
#include "numeric/vector/vec_list.h"
#include "dsp/pipeline/signal.h"
#include "platform/exceptions.h"

const TClassInfo& TSignalCoreAudioIn::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalCoreAudioIn>(
        "TSignalCoreAudioIn", &TSignalCoreAudio::StaticClassInfo(), [](TPropertyBuilder<TSignalCoreAudioIn>& p) {
            using A = TSignalCoreAudioIn;
            p.Boolean("LoopbackOutputDevices", &A::LoopbackOutputDevices, &A::SetLoopbackOutputDevices, false);
            p.Integer("InputDataLength", &A::InputDataLength, &A::SetInputDataLength, 4096);
            p.Double("SamplingFrequencyHW", &A::SamplingFrequencyHW, &A::SetSamplingFrequencyHW);
        });
    return info;
}

TSignalCoreAudioIn::TSignalCoreAudioIn(TComponent* AOwner) : TSignalCoreAudio(AOwner, eCapture) {
    TSignalCoreAudio::SetSamplingFrequency(44100);
    RefreshDevices();
}

TSignalCoreAudioIn::~TSignalCoreAudioIn() { ShutDown(); }

void TSignalCoreAudioIn::SetLoopbackOutputDevices(bool Value) {
    // A stream gives Exclusive before this switch, as it was: while a body is read the
    // switch takes its own value only.
    if (Value && !Loading()) SetExclusive(false);
    if (Value == FLoopbackOutputDevices) return;
    FLoopbackOutputDevices = Value;
    RefreshDevices();
}

void TSignalCoreAudioIn::SetInputDataLength(int Value) {
    // A running capture keeps the block length it started with.
    FInputDataLength = std::max(Value, 4);
}

void TSignalCoreAudioIn::SetSamplingFrequencyHW(double Value) {
    if (Value == FSamplingFrequencyHW) return;
    if (Active()) throw Exception("TSignalCoreAudioIn.SamplingFrequencyHW can only be set when Active property is false!");
    FSamplingFrequencyHW = Value;
}

void TSignalCoreAudioIn::SetOnInputBufferReady(TNotifyEvent Value) {
    FOnInputBufferReady = std::move(Value);
    FHasHandler.store(static_cast<bool>(FOnInputBufferReady), std::memory_order_release);
}

void TSignalCoreAudioIn::RefreshDevices() {
    FDataFlow = FLoopbackOutputDevices && !Exclusive() ? eAll : eCapture;
    TSignalCoreAudio::RefreshDevices();
}

// ----- start and stop -------------------------------------------------------------------

void TSignalCoreAudioIn::Start() {
    StartBase();
    if (ChannelCount() == 0) throw Exception("TSignalCoreAudioIn: (ChannelCount = 0)!");
    FInputBufferSkipped.store(0);
    FSamplesDropped.store(0);
    OpenStream();
    try {
        AllocateBuffers();
        BeginRun();
    } catch (...) {
        FStream.Close();
        throw;
    }
}

void TSignalCoreAudioIn::AllocateBuffers() {
    FChannels = ChannelCount();
    FBlock = FInputDataLength;
    FScale = static_cast<TSample>(CaptureScaleFactor(Precision(), StreamPrecisionHw()));
    FPacketFrames = static_cast<int>(FStream.BufferFrames());
    FPacketBytes.assign(static_cast<size_t>(FPacketFrames) * static_cast<size_t>(FStream.FrameBytes()), 0);
    FMux.assign(std::max<size_t>(2048, static_cast<size_t>(FChannels)), TSample(0));
    FInputBuffers.assign(static_cast<size_t>(FChannels), std::vector<TSample>(static_cast<size_t>(FPacketFrames)));
    FInputPointers.clear();
    for (auto& b : FInputBuffers) FInputPointers.push_back(b.data());
    FLastPacketFrames = 0;
    // The backlog the thread keeps before it drops: five extended-buffer times, but never
    // less than three blocks, so that a long block still arrives at a low rate. The rings
    // hold that and one more packet, so appending never allocates.
    const double fs = SamplingFrequency();
    FDropLimit = std::max(static_cast<int>(std::lround(ExtendedBufferTime() / 1000.0 * fs * 5)), 3 * FBlock);
    // Rate conversion only where the delivered rate differs from the device's: one
    // converter per channel, fed each packet, its output appended to the channel's ring.
    FFactor = fs / FSamplingFrequencyHW;
    FConverters.clear();
    FConverterInputs.clear();
    FConverterStages.clear();
    FConvertedIn = FConvertedOut = 0;
    RCInitialized = FFactor != 1.0;
    if (RCInitialized) {
        for (int c = 0; c < FChannels; ++c) {
            auto in = std::make_unique<TSignal>(nullptr);
            in->SetSamplingFrequency(FSamplingFrequencyHW);
            in->Data().Size(kConverterBlock);
            auto rc = std::make_unique<TSignalRateConverter>(nullptr);
            rc->SetName("rc" + std::to_string(c));
            rc->SetAudioSignal(true);
            rc->SetFactor(FFactor);
            rc->SetRipple(Ripple());
            rc->SetTransBW(TransBW());
            rc->SetInput(in.get());
            rc->Initialize();
            FConverterInputs.push_back(std::move(in));
            FConverterStages.emplace_back();
            FConverterStages.back().Reset(FPacketFrames + kConverterBlock);
            FConverters.push_back(std::move(rc));
        }
    }
    const int packetOut =
        static_cast<int>(std::ceil((FPacketFrames + kConverterBlock) * std::max(FFactor, 1.0))) + 16;
    FExtBuffers = std::vector<TSampleRing>(static_cast<size_t>(FChannels));
    for (TSampleRing& r : FExtBuffers) r.Reset(FDropLimit + packetOut + 1);
    FHandedOff = 0;
    FNextReadyAt = FBlock;
    FDropsDelivered = 0;
    FBlockAfterDrop = false;
    for (int c = 0; c < FChannels; ++c) {
        TSignal* s = Items(c);
        s->SetSamplingFrequency(fs);
        s->Data().Size(FBlock);
        s->SetActive(true);
    }
    BuffersAllocated = true;
}

void TSignalCoreAudioIn::Stop() {
    // From the handler the stop waits until it has returned; a stop under way needs no
    // other.
    if (FInHandler) {
        if (!FDraining) FStopDeferred = true;
        return;
    }
    InternalStop();
}

void TSignalCoreAudioIn::RunDeferredStop() {
    if (!FStopDeferred) return;
    FStopDeferred = false;
    Stop();
}

void TSignalCoreAudioIn::StopGracefully() {
    TSignalCoreAudio::StopGracefully();
    // The rest is delivered by the stop itself (see the header).
    if (ActiveFlag()) Post(WM_AUDIO_STOPPED);
}

void TSignalCoreAudioIn::DrainStopped() {
    FDraining = true;
    struct TClear {
        TSignalCoreAudioIn& In;
        ~TClear() {
            In.FDraining = false;
            In.FStopDeferred = false;
        }
    } clear{*this};
    // The device's rest, in packets, while the rings have room between the deliveries.
    for (;;) {
        if (!FExtBuffers.empty() && FExtBuffers[0].Free() < FPacketFrames && !DeliverWholeBlocks()) return;
        const long frames = ReadPacket(FPacketFrames, false);
        if (frames <= 0) break;
        HandOffInput(frames, false);
        if (frames < FPacketFrames) break;
    }
    if (RCInitialized && FHasHandler.load() && !Paused() && !FExtBuffers.empty()) {
        // Room for a converted block (the rings hold more than that once the whole blocks
        // are out).
        const int out = static_cast<int>(std::ceil(kConverterBlock * FFactor)) + 16;
        if (FExtBuffers[0].Free() < out && !DeliverWholeBlocks()) return;
        FlushConverters();
    }
    if (!DeliverWholeBlocks() || !FHasHandler.load() || FExtBuffers.empty()) return;
    const int rest = FExtBuffers[0].Count();
    if (rest <= 0) return;
    TakeDrops();
    for (int c = 0; c < FChannels; ++c) {
        TVec& data = Items(c)->Data();
        data.Size(rest);
        FExtBuffers[static_cast<size_t>(c)].Peek(data.Values(), rest);
        FExtBuffers[static_cast<size_t>(c)].Consume(rest);
    }
    FLastBlock = true;
    try {
        FireBlock();
    } catch (...) {
        FLastBlock = false;
        throw;
    }
    FLastBlock = false;
}

void TSignalCoreAudioIn::FlushConverters() {
    // What the stages still hold goes through as one block padded with zeros; of what the
    // converters give for it, the samples that stand for those input samples: the run's
    // output is then as long as its input at the delivered rate.
    const int held = FConverterStages.empty() ? 0 : FConverterStages[0].Count();
    if (held <= 0) return;
    const int64_t wanted = std::llround(static_cast<double>(FConvertedIn) * FFactor) - FConvertedOut;
    int taken = 0;
    for (int c = 0; c < FChannels; ++c) {
        const size_t ch = static_cast<size_t>(c);
        TVec& in = FConverterInputs[ch]->Data();
        FConverterStages[ch].Peek(in.Values(), held);
        std::fill(in.Values() + held, in.Values() + kConverterBlock, TSample(0));
        FConverterStages[ch].Consume(held);
        TSignalRateConverter& rc = *FConverters[ch];
        rc.Update();
        taken = static_cast<int>(std::clamp<int64_t>(wanted, 0, rc.Data().Length()));
        FExtBuffers[ch].Append(rc.Data().Values(), taken);
    }
    FConvertedOut += taken;
}

// ----- the passes -----------------------------------------------------------------------

long TSignalCoreAudioIn::ReadPacket(long Frames, bool Throw) {
    const long got = FStream.Read(FPacketBytes.data(), std::min<long>(Frames, FPacketFrames));
    if (got < 0) {
        if (Throw) throw Exception(CallError("IAudioCaptureClient::GetBuffer", static_cast<int>(got), "!"));
        return 0;
    }
    if (got == 0) return 0;
    std::lock_guard<std::mutex> guard(cs);
    PacketToChannels(FPacketBytes.data(), StreamPrecisionHw(), FChannels, static_cast<int>(got), FScale * StreamGain(),
                     FInputPointers.data(), FMux.data());
    FLastPacketFrames = static_cast<int>(got);
    return got;
}

void TSignalCoreAudioIn::ProcessShared() {
    if (!WaitForBuffer()) return;
    // Packets until one comes back short: the device had no more ready. A device whose
    // frames come a few at a time would otherwise keep the pass reading for ever once a
    // read takes longer than a frame lasts, and the thread could never be stopped.
    for (;;) {
        const long frames = ReadPacket(FPacketFrames, true);
        if (frames == 0) return;
        if (FOnProcessRealTime) FOnProcessRealTime(this);
        HandOffInput(frames, true);
        if (frames < FPacketFrames) return;
    }
}

void TSignalCoreAudioIn::ProcessExclusive() {
    if (!WaitForBuffer()) return;
    const long frames = ReadPacket(FStream.Format().PeriodFrames, true);
    if (frames == 0) return;
    HandOffInput(frames, true);
    if (FOnProcessRealTime) FOnProcessRealTime(this);
}

void TSignalCoreAudioIn::HandOffInput(long Frames, bool PostReady) {
    if (!FHasHandler.load(std::memory_order_acquire) || FChannels == 0 || Paused()) return;
    int buffered = 0;
    {
        std::lock_guard<std::mutex> guard(cs);
        const int before = FExtBuffers[0].Count();
        for (int c = 0; c < FChannels; ++c) {
            const size_t ch = static_cast<size_t>(c);
            if (!RCInitialized) {
                FExtBuffers[ch].Append(FInputPointers[ch], static_cast<int>(Frames));
                continue;
            }
            // The converters take blocks of a fixed length (their filters need more than
            // a short packet); what is left over waits for the next packet.
            TSampleRing& stage = FConverterStages[ch];
            stage.Append(FInputPointers[ch], static_cast<int>(Frames));
            while (stage.Count() >= kConverterBlock) {
                TSignal& in = *FConverterInputs[ch];
                stage.Peek(in.Data().Values(), kConverterBlock);
                stage.Consume(kConverterBlock);
                TSignalRateConverter& rc = *FConverters[ch];
                rc.Update();
                FExtBuffers[ch].Append(rc.Data().Values(), rc.Data().Length());
                if (c == 0) FConvertedOut += rc.Data().Length();
            }
        }
        if (RCInitialized) FConvertedIn += Frames;
        buffered = FExtBuffers[0].Count();
        FHandedOff += buffered - before;
        if (buffered > FDropLimit) {
            for (TSampleRing& r : FExtBuffers) r.Clear();
            FInputBufferSkipped.fetch_add(1, std::memory_order_acq_rel);
            FSamplesDropped.fetch_add(buffered, std::memory_order_acq_rel);
            buffered = 0;
            // The blocks start again with the next sample.
            FHandedOff = 0;
            FNextReadyAt = FBlock;
        }
    }
    // One message per block of the stream, posted with the packet that first takes the
    // buffered count past a block boundary. Throttling by the time since the last message
    // instead would post late by the packet's rounding each block: the blocks would wait
    // ever longer, up to a block's duration, before the owner saw them.
    if (!PostReady || buffered <= FBlock || FHandedOff <= FNextReadyAt) return;
    Post(WM_AUDIO_INPUT_READY);
    FNextReadyAt = (FHandedOff + FBlock - 1) / FBlock * FBlock;
}

// ----- delivery -------------------------------------------------------------------------

bool TSignalCoreAudioIn::DeliverWholeBlocks() {
    if (!FHasHandler.load() || FChannels == 0 || FDelivering) return true;
    const int64_t run = Run();
    FDelivering = true;
    struct TClear {
        bool& Flag;
        ~TClear() { Flag = false; }
    } clear{FDelivering};
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(cs);
            if (FExtBuffers.empty() || FExtBuffers[0].Count() < FBlock) return true;
            TakeDrops();
            for (int c = 0; c < FChannels; ++c) {
                TVec& data = Items(c)->Data();
                if (data.Length() != FBlock) data.Size(FBlock);
                FExtBuffers[static_cast<size_t>(c)].Peek(data.Values(), FBlock);
                FExtBuffers[static_cast<size_t>(c)].Consume(FBlock);
            }
        }
        FireBlock();
        if (Run() != run) return false;
        // A Stop the handler asked for delivers the rest itself.
        if (FStopDeferred) return true;
    }
}

void TSignalCoreAudioIn::FireBlock() {
    FInHandler = true;
    struct TClear {
        bool& Flag;
        ~TClear() { Flag = false; }
    } clear{FInHandler};
    FOnInputBufferReady(this);
}

void TSignalCoreAudioIn::TakeDrops() {
    // A drop empties the buffers under the same lock: every sample taken after it came after
    // the gap.
    const int drops = FInputBufferSkipped.load(std::memory_order_acquire);
    FBlockAfterDrop = drops != FDropsDelivered;
    FDropsDelivered = drops;
}

void TSignalCoreAudioIn::DeliverInputBuffers() {
    try {
        DeliverWholeBlocks();
    } catch (...) {
        // The handler raised after it asked to stop: the run still stops, and what the
        // handler raised is what is reported.
        try {
            RunDeferredStop();
        } catch (...) {
        }
        throw;
    }
    RunDeferredStop();
}

// ----- monitors -------------------------------------------------------------------------

double TSignalCoreAudioIn::RateConverterFilterDelay() {
    return RCInitialized && !FConverters.empty() ? FConverters.front()->FilterDelay() : 0.0;
}

double TSignalCoreAudioIn::ActualLatency() const {
    if (ChannelCount() == 0 || SamplingFrequency() <= 0) return 0;
    int frames = 0;
    {
        std::lock_guard<std::mutex> guard(cs);
        frames = FLastPacketFrames;
    }
    return frames / SamplingFrequency() * 1000.0;
}

void TSignalCoreAudioIn::BufferStats(int& BufferSize, int& BufferedSamples) {
    std::lock_guard<std::mutex> guard(cs);
    if (FExtBuffers.empty()) return;
    BufferSize = FExtBuffers[0].Capacity();
    BufferedSamples = FExtBuffers[0].Count();
}

bool TSignalCoreAudioIn::MonitorInput(TSignalList& Dst, int Samples) {
    if (!Active()) return false;
    // The thread fills the extended buffers only for a component with a handler.
    if (!FHasHandler.load()) SetOnInputBufferReady([](TObject*) {});
    // Sized before the lock: the buffer thread never waits for an allocation.
    Dst.SetCount(FChannels);
    for (int c = 0; c < FChannels; ++c) {
        TSignal* s = Dst.Items(c);
        s->Data().Size(Samples);
        s->SetSamplingFrequency(SamplingFrequency());
    }
    std::lock_guard<std::mutex> guard(cs);
    for (int c = 0; c < FChannels; ++c)
        // The newest samples, also those already handed on as a block.
        if (!FExtBuffers[static_cast<size_t>(c)].PeekNewest(Dst.Items(c)->Data().Values(), Samples)) return false;
    return true;
}

void TSignalCoreAudioIn::InputBuffers(TVecList& Dst) {
    Dst.Clear();
    Dst.SetCount(ChannelCount());
    for (int c = 0; c < ChannelCount(); ++c) MonitorInputBuffer(*Dst.Items(c), c);
}

void TSignalCoreAudioIn::MonitorInputBuffer(TVec& Dst, int Channel) {
    std::lock_guard<std::mutex> guard(cs);
    CopyLastPacket(Dst, Channel, FInputBuffers, FLastPacketFrames);
}
