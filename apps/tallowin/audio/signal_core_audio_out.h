// The recorder family's sound-card output. On the owning thread it pulls its source
// (Inputs: one signal per channel, or one mono signal for every channel) into one extended
// buffer per channel, converting the source's rate when it differs from SamplingFrequency;
// the buffer thread takes one packet per pass from those buffers, fades it in or out where
// needed, scales it from Precision onto the device's full scale, interleaves and writes it.
//
// Refills are asked for by message when the buffers fall to one extended-buffer time. The
// first pass fades in; Paused fades out over one pass, then plays silence without
// consuming; clearing it fades the next pass in. StopGracefully fades out, plays silence,
// and stops on the third silent pass. A source that ends drains the buffers and the pass
// that finds them empty stops the component; passes that find them empty while the source
// goes on are counted in OutputBufferSkipped.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "apps/tallowin/audio/render_feed.h"
#include "apps/tallowin/audio/signal_core_audio.h"
#include "numeric/vector/vec.h"

class TSignalRateConverter;
class TVecList;

class TSignalCoreAudioOut : public TSignalCoreAudio {
    WAVEMIRE_PUBLISHED(TSignalCoreAudioOut)

    explicit TSignalCoreAudioOut(TComponent* AOwner);
    ~TSignalCoreAudioOut() override;

    void Start() override;
    void Stop() override;
    // Checks the source against the channels; the items stay as they are.
    void MatchInputs() override;

    // Capacity and buffered samples of the first extended buffer (untouched without one).
    void BufferStats(int& BufferSize, int& BufferedSamples);
    // The first output vector in ms of SamplingFrequency.
    double ActualLatency() const;
    // The next Samples samples to be played of every channel, not consumed; false when not
    // active or a buffer holds fewer.
    bool MonitorOutput(TSignalList& Dst, int Samples);
    // One channel's current output vector: "0 < Channel < (ChannelCount-1)" outside.
    void MonitorOutputBuffer(TVec& Dst, int Channel);
    // The current output vector of every channel, one vector each (copied under the lock).
    void OutputBuffers(TVecList& Dst);
    int OutputBufferSkipped() const { return FFeed.Skipped(); }
    // Whether this run converts the source's rate (false once stopped).
    bool RateConversion() const { return RCInitialized; }
    // The first converter's filter delay in samples while the rate is converted, else 0.
    double RateConverterFilterDelay() const;

protected:
    void FillOutputBuffers() override;
    void ProcessShared() override;
    void ProcessExclusive() override;
    // A run that ended by itself (its source ran out, or a graceful stop) lets the device
    // play what it still holds; Stop drops it.
    void DrainStopped() override;

private:
    TPipeState PullSource();
    void AppendSource(TPipeState State);
    // Buffer thread: the pass's n samples per channel into the feed's outputs.
    void PrepareOutput(int n);
    void WriteOutput(int n);

    TRenderFeed FFeed;
    double FFactor = 1;
    std::vector<std::unique_ptr<TSignalRateConverter>> FConverters;

    // Fixed for a run at Start.
    int FChannels = 0;
    int FPacketFrames = 0;
    TSample FScale = 1;
    std::vector<TSample> FMux;
    std::vector<uint8_t> FPacketBytes;
};
