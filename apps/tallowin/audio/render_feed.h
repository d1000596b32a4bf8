// The output side that the render component and the ASIO-style host share: one extended
// buffer per channel, filled by the owning thread from the source, and the preparation of
// each pass's output from them on the device's thread, with the pass's fades and states:
// - the first pass fades in;
// - Paused fades out over one pass, then plays silence without consuming; clearing it fades
//   the next pass in;
// - a stop request fades out over one pass, plays silence, and ends the run on the third
//   silent pass;
// - a source that ended drains the buffers, and the pass that finds them empty ends the run;
//   passes that find them empty while the source goes on are counted as skipped;
// - a refill is asked for when the buffers hold one extended-buffer time or less, at most
//   every half extended-buffer time.
// The owner hands its feed the two ways to reach its owning thread (TContext) and the
// run's state each pass (TPassState); it holds its lock around every call but Reset,
// PrepareRoom and ReleaseRetired.
//
// The buffers never grow under the lock by an allocation the owner could have made before:
// an owner that asks Tight under the lock and, when it answers true, PrepareRoom without
// it, appends into storage made beforehand, and frees what was left behind with
// ReleaseRetired. An Append that finds no such storage (an owner that does not ask) grows
// the buffer itself, at least doubling it and leaving room for three more blocks like the
// one that did not fit: a source whose blocks outgrow the buffers makes them grow at its
// first block, at Start, before the device's thread runs, and seldom or never after.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "apps/tallowin/audio/sample_ring.h"

class TRenderFeed {
public:
    struct TContext {
        std::function<void()> PostFill;     // ask the owning thread for a refill
        std::function<void()> PostStopped;  // the run is over: the owning thread stops it
    };
    struct TPassState {
        bool HasSource = false;
        bool Paused = false;
        bool StopRequested = false;
        double ExtendedSamples = 0;  // one extended-buffer time in samples
        int ExtendedMs = 0;
    };

    explicit TRenderFeed(TContext Context) : FContext(std::move(Context)) {}

    // Start: Channels buffers of RingCapacity samples, output vectors of PassFrames.
    void Reset(int Channels, int PassFrames, int RingCapacity);
    int Channels() const { return static_cast<int>(FOutputs.size()); }
    TSampleRing& Ring(int Channel) { return FRings[static_cast<size_t>(Channel)]; }
    const TSampleRing& Ring(int Channel) const { return FRings[static_cast<size_t>(Channel)]; }
    bool Empty() const { return FRings.empty(); }
    // The pass's output per channel.
    std::vector<std::vector<TSample>>& Outputs() { return FOutputs; }
    const TSample* const* OutputPointers() const { return FPointers.data(); }
    int LastPassFrames() const { return FLastPassFrames; }

    // Appends n samples of Src to channel Channel's buffer, growing it (owning thread).
    void Append(int Channel, const TSample* Src, int n);
    // Owning thread, lock held: whether appending n samples to some channel needs room
    // that is not there.
    bool Tight(int n) const;
    // Owning thread, without the lock: storage for every channel's buffer to grow into
    // when n more samples are appended (see above).
    void PrepareRoom(int n);
    // Owning thread, without the lock: frees the storage growth left behind.
    void ReleaseRetired();
    // The source has ended: what the buffers hold still plays.
    void SetSourceEnded() { FSourceEnded.store(true, std::memory_order_release); }
    bool SourceEnded() const { return FSourceEnded.load(std::memory_order_acquire); }
    int Skipped() const { return FSkipped.load(std::memory_order_acquire); }

    // The device's thread: n samples per channel into the outputs (see above).
    void Prepare(int n, const TPassState& State, std::atomic<bool>& StopSignaled);
    void ZeroOutputs();

private:
    bool ReadChannels(int n);
    void Ramp(int n, bool FadeIn);
    void Silence(int n);

    // Storage for a channel's buffer to grow into (Capacity 0: none, Data the storage left
    // behind, if any).
    struct TSpare {
        std::unique_ptr<TSample[]> Data;
        int Capacity = 0;
    };

    TContext FContext;
    std::vector<TSampleRing> FRings;
    std::vector<TSpare> FSpares;
    std::vector<std::vector<TSample>> FOutputs;
    std::vector<const TSample*> FPointers;
    int FLastPassFrames = 0;
    std::atomic<bool> FSourceEnded{false};
    std::atomic<int> FSkipped{0};
    bool fPlaybackPaused = false;
    bool fStartPlayback = true;
    int fStopping = 0;
    std::chrono::steady_clock::time_point PlaybackTick;
};
