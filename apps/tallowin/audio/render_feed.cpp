/*
 * Moves samples from per-channel rings into per-channel output vectors, one pass at a time, and
 * shapes them with fades and silence. Reset sizes everything before a run; the owning thread then
 * appends while the device's thread calls Prepare, which picks one state per pass: no source,
 * paused, resuming, stopping or playing. Growth is split so that allocating and freeing can happen
 * outside the owner's lock: PrepareRoom makes the spare, Append swaps it in, ReleaseRetired frees
 * the old storage.
 */
#include "apps/tallowin/audio/render_feed.h"

#include <algorithm>

void TRenderFeed::Reset(int Channels, int PassFrames, int RingCapacity) {
    FRings = std::vector<TSampleRing>(static_cast<size_t>(Channels));
    // A ring holds at least one full pass, even when a smaller capacity is asked for.
    for (TSampleRing& r : FRings) r.Reset(std::max(RingCapacity, PassFrames));
    FSpares = std::vector<TSpare>(static_cast<size_t>(Channels));
    FOutputs.assign(static_cast<size_t>(Channels), std::vector<TSample>(static_cast<size_t>(PassFrames), TSample(0)));
    // Collected once the output vectors have their final size; resizing them later would leave
    // these pointers dangling.
    FPointers.clear();
    for (auto& o : FOutputs) FPointers.push_back(o.data());
    FLastPassFrames = 0;
    FSourceEnded.store(false);
    FSkipped.store(0);
    fPlaybackPaused = false;
    fStartPlayback = true;
    fStopping = 0;
    PlaybackTick = std::chrono::steady_clock::time_point{};
}

void TRenderFeed::Append(int Channel, const TSample* Src, int n) {
    TSampleRing& ring = FRings[static_cast<size_t>(Channel)];
    if (ring.Free() < n) {
        TSpare& spare = FSpares[static_cast<size_t>(Channel)];
        // The spare must hold what is queued plus the new block. Capacity 0 afterwards marks its
        // Data as left behind, for ReleaseRetired to free.
        if (spare.Capacity >= ring.Count() + n) {
            ring.Adopt(spare.Data, spare.Capacity);
            spare.Capacity = 0;
        } else {
            ring.Reserve(4 * n);
        }
    }
    ring.Append(Src, n);
}

bool TRenderFeed::Tight(int n) const {
    return std::any_of(FRings.begin(), FRings.end(), [n](const TSampleRing& r) { return r.Free() < n; });
}

void TRenderFeed::PrepareRoom(int n) {
    // The buffers' capacity changes on this thread only; what they hold may only shrink
    // until the append.
    for (size_t c = 0; c < FRings.size(); ++c) {
        const int capacity = FRings[c].Capacity();
        // A capacity of 1000 and n of 400 give max(2000, 2600) = 2600.
        const int wanted = std::max(2 * capacity, capacity + 4 * n);
        TSpare& spare = FSpares[c];
        if (spare.Capacity >= wanted) continue;
        spare.Data = TSampleRing::Storage(wanted);
        spare.Capacity = wanted;
    }
}

void TRenderFeed::ReleaseRetired() {
    for (TSpare& spare : FSpares)
        if (spare.Capacity == 0) spare.Data.reset();
}

void TRenderFeed::ZeroOutputs() {
    for (auto& o : FOutputs) std::fill(o.begin(), o.end(), TSample(0));
}

bool TRenderFeed::ReadChannels(int n) {
    bool read = false;
    for (size_t c = 0; c < FRings.size(); ++c) {
        TSample* out = FOutputs[c].data();
        const int have = std::min(FRings[c].Count(), n);
        FRings[c].Peek(out, have);
        FRings[c].Consume(have);
        // What the ring could not supply is zeroed, so no samples of an earlier pass are heard
        // again.
        std::fill(out + have, out + n, TSample(0));
        read = have > 0;
    }
    return read;
}

void TRenderFeed::Ramp(int n, bool FadeIn) {
    for (auto& o : FOutputs) {
        TSample* out = o.data();
        for (int k = 0; k < n; ++k) {
            // For n = 4 the fade-in factors are 0, 0.25, 0.5, 0.75 and the fade-out ones 1, 0.75,
            // 0.5, 0.25; the silent pass that follows a fade-out brings the zero.
            const TSample r = static_cast<TSample>(k) / static_cast<TSample>(n);
            out[k] *= FadeIn ? r : TSample(1) - r;
        }
    }
}

void TRenderFeed::Silence(int n) {
    for (auto& o : FOutputs) std::fill(o.begin(), o.begin() + n, TSample(0));
}

void TRenderFeed::Prepare(int n, const TPassState& State, std::atomic<bool>& StopSignaled) {
    FLastPassFrames = n;
    if (!State.HasSource || FOutputs.empty()) {
        Silence(n);
        // The exchange lets one pass alone post the stop, however many later passes get here.
        if (State.StopRequested && !StopSignaled.exchange(true)) FContext.PostStopped();
        return;
    }
    if (State.Paused) {
        if (!fPlaybackPaused) {
            ReadChannels(n);
            Ramp(n, false);
            fPlaybackPaused = true;
        } else {
            // A stop asked for while paused starts the count of silent passes afresh.
            if (State.StopRequested) fStopping = 1;
            Silence(n);
        }
        return;
    }
    if (fPlaybackPaused) {
        ReadChannels(n);
        Ramp(n, true);
        fPlaybackPaused = false;
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // The first ring's fill stands for all channels. With ExtendedMs 100, requests are more than
    // 50 ms apart.
    if (FRings[0].Count() <= State.ExtendedSamples && !SourceEnded() && !State.StopRequested &&
        now - PlaybackTick > std::chrono::duration<double, std::milli>(State.ExtendedMs * 0.5)) {
        FContext.PostFill();
        PlaybackTick = now;
    }
    if (fStopping > 0) {
        // After the fade-out: silence, and the stop on the third silent pass.
        Silence(n);
        // The fade-out pass left 1, so three silent passes count 2, 3 and 4.
        if (++fStopping == 4 && !StopSignaled.exchange(true)) FContext.PostStopped();
        return;
    }
    const bool read = ReadChannels(n);
    if (State.StopRequested) {
        Ramp(n, false);
        fStopping = 1;
    } else if (fStartPlayback) {
        Ramp(n, true);
    }
    fStartPlayback = false;
    if (!read) {
        if (!SourceEnded() && !State.StopRequested) FSkipped.fetch_add(1, std::memory_order_acq_rel);
        if (fStopping == 0 && !StopSignaled.exchange(true)) FContext.PostStopped();
    }
}
