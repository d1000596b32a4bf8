// The recorder's sound-card input. The buffer thread reads the device's packets, converts
// them to samples scaled to Precision, de-interleaves them per channel, converts their rate
// when SamplingFrequency differs from SamplingFrequencyHW, and appends them to one extended
// buffer per channel; the owning thread is told once per block of the stream, as soon as more
// than a block is waiting, and fires OnInputBufferReady once per whole block of
// InputDataLength samples, with the block in the component's channel signals.
//
// The thread never waits for the owning thread: when the oldest samples are more than
// five extended-buffer times (or three blocks, whichever is more) behind, they are
// dropped, counted in InputBufferSkipped and SamplesDropped. Device overruns are recovered
// and their frames counted in SamplesDropped too.
//
// Stop (and StopGracefully) takes what the device still holds and what the rate converters
// still hold, delivers every whole block, then the rest as one shorter final block
// (LastBlock() is true during that call), then fires OnStop. Messages of a finished run
// deliver nothing. A Stop called from OnInputBufferReady takes place once the handler has
// returned (the component is still Active until then): the blocks it delivers never come
// inside the handler, over the block the handler is given.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "apps/tallowin/audio/sample_ring.h"
#include "apps/tallowin/audio/signal_core_audio.h"
#include "numeric/vector/vec.h"

class TSignalRateConverter;
class TVecList;

class TSignalCoreAudioIn : public TSignalCoreAudio {
    WAVEMIRE_PUBLISHED(TSignalCoreAudioIn)

    explicit TSignalCoreAudioIn(TComponent* AOwner);
    ~TSignalCoreAudioIn() override;

    // ----- published -----
    bool LoopbackOutputDevices() const { return FLoopbackOutputDevices; }
    void SetLoopbackOutputDevices(bool Value);
    int InputDataLength() const { return FInputDataLength; }
    void SetInputDataLength(int Value);
    double SamplingFrequencyHW() const { return FSamplingFrequencyHW; }
    void SetSamplingFrequencyHW(double Value);
    void SetOnInputBufferReady(TNotifyEvent Value);

    double GetHardwareRate() const override { return FSamplingFrequencyHW; }
    void SetHardwareRate(double Value) override { SetSamplingFrequencyHW(Value); }

    void Start() override;
    void Stop() override;
    void StopGracefully() override;
    void RefreshDevices() override;

    // Whether this run converts the device's rate to SamplingFrequency (false once stopped).
    bool RateConversion() const { return RCInitialized; }
    // The first converter's delay in samples while converting, else 0.
    double RateConverterFilterDelay();
    // The first channel's last packet in ms of SamplingFrequency (0 without channels).
    double ActualLatency() const;
    // Capacity and buffered samples of the first extended buffer (untouched without one).
    void BufferStats(int& BufferSize, int& BufferedSamples);
    // The newest Samples samples of every channel without consuming them; false when not
    // active or when a buffer holds fewer.
    bool MonitorInput(TSignalList& Dst, int Samples);
    // One channel's last packet: "0 < Channel < (ChannelCount-1)" outside the channels.
    void MonitorInputBuffer(TVec& Dst, int Channel);
    // The last packet of every channel, one vector each (copied under the lock).
    void InputBuffers(TVecList& Dst);

    // Times the backlog was dropped, and every sample per channel lost to drops or to
    // device overruns in this run.
    int InputBufferSkipped() const { return FInputBufferSkipped.load(std::memory_order_acquire); }
    int64_t SamplesDropped() const { return FSamplesDropped.load(std::memory_order_acquire) + FStream.LostFrames(); }
    // True while OnInputBufferReady sees the shorter final block of a stopped run.
    bool LastBlock() const { return FLastBlock; }
    // True while OnInputBufferReady sees the first block after a drop: it does not follow
    // the block before it, and whatever joins blocks into a stream starts afresh with it.
    bool BlockAfterDrop() const { return FBlockAfterDrop; }

protected:
    void AllocateBuffers() override;
    void DeliverInputBuffers() override;
    void ProcessShared() override;
    void ProcessExclusive() override;
    void DrainStopped() override;

private:
    // Reads at most one packet; its frames (0 when none was ready).
    long ReadPacket(long Frames, bool Throw);
    void HandOffInput(long Frames, bool Post);
    // Fires OnInputBufferReady for every whole block; false when the run ended meanwhile.
    bool DeliverWholeBlocks();
    // Notes, while the block about to be delivered is taken (under cs, or with the thread
    // stopped), whether a drop came since the block before.
    void TakeDrops();
    // Fires OnInputBufferReady (a Stop from it is deferred).
    void FireBlock();
    // The Stop the handler asked for, now that it has returned.
    void RunDeferredStop();
    // Stop, thread stopped: the rest in the converters' stages, converted, into the rings.
    void FlushConverters();

    bool FLoopbackOutputDevices = false;
    int FInputDataLength = 4096;
    double FSamplingFrequencyHW = 44100;
    TNotifyEvent FOnInputBufferReady;
    std::atomic<bool> FHasHandler{false};

    // Fixed for a run at Start.
    int FChannels = 0;
    int FBlock = 4096;
    int FPacketFrames = 0;
    int FDropLimit = 0;
    TSample FScale = 1;
    std::vector<uint8_t> FPacketBytes;
    std::vector<TSample> FMux;
    std::vector<std::vector<TSample>> FInputBuffers;  // last packet per channel
    std::vector<TSample*> FInputPointers;
    int FLastPacketFrames = 0;
    std::vector<TSampleRing> FExtBuffers;
    double FFactor = 1;
    std::vector<std::unique_ptr<TSignal>> FConverterInputs;
    std::vector<std::unique_ptr<TSignalRateConverter>> FConverters;
    std::vector<TSampleRing> FConverterStages;
    static constexpr int kConverterBlock = 1024;
    // Samples per channel fed to the converters' stages, and taken from the converters, in
    // this run (buffer thread, and Stop once it has stopped).
    int64_t FConvertedIn = 0, FConvertedOut = 0;
    std::atomic<int> FInputBufferSkipped{0};
    std::atomic<int64_t> FSamplesDropped{0};
    // Samples handed to the first extended buffer since it was last emptied (the blocks are
    // counted from there), and the count past which the next block message is posted: the
    // next block boundary. Buffer thread only (and Start).
    int64_t FHandedOff = 0;
    int64_t FNextReadyAt = 0;
    bool FLastBlock = false;
    bool FDelivering = false;
    bool FInHandler = false;    // OnInputBufferReady runs
    bool FDraining = false;     // Stop takes the rest
    bool FStopDeferred = false; // the handler called Stop
    // The drops up to the block last delivered (owner thread).
    int FDropsDelivered = 0;
    bool FBlockAfterDrop = false;
};
