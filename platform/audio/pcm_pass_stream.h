// A PCM stream served in passes by a thread of its owner's (the sound-card components'
// buffer thread), beside TPcmDevice, whose own thread moves queued buffers.
//
// One pass: Wait (at most the given time for the device to have a period ready), then
// Read or Write without blocking: a period in exclusive use, or what is available in
// shared use. Overruns and underruns are recovered inside Read and Write and counted
// (Xruns, and for capture the frames that were lost, LostFrames); an error that cannot be
// recovered is answered as its negative errno code, which PcmErrorText turns into text.
//
// Formats: the four sample kinds the components open (16-bit, packed 24-bit, 32-bit
// integers and 32-bit floats, little endian), interleaved. Test asks the device whether
// it takes a format exactly, and, when not, which format it would take instead: the
// closest match, found with the same "near" rules alsa-lib uses to pick a rate or a
// channel count. Probe answers the same question for every kind and a list of rates from
// one opening of the device (opening some devices, a JACK client's for one, takes a good
// part of a second).
//
// Threads: Open, Start and Close run on the owner's thread while no pass runs; Wait, Read,
// Write and Available on the thread that serves the passes. The counters may be read from
// any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct _snd_pcm;
enum class TPcmStream;

enum class TPcmSampleKind { Int16, Int24Packed, Int32, Float32 };

struct TPcmStreamFormat {
    TPcmSampleKind Kind = TPcmSampleKind::Int16;
    int Channels = 2;
    unsigned Rate = 48000;
    int PeriodFrames = 480;  // frames the device moves per period
    int Periods = 4;         // periods in the device's buffer
};

// Bytes of one sample of Kind.
int PcmSampleBytes(TPcmSampleKind Kind);

// What a device takes at one channel count: the sample kinds and rates Test would accept.
struct TPcmCapabilities {
    int Error = 0;  // the opening's error code (nothing is taken then)
    int Channels = 0;
    std::vector<std::pair<TPcmSampleKind, unsigned>> Taken;
    bool Takes(TPcmSampleKind Kind, unsigned Rate) const;
};

class TPcmPassStream {
public:
    explicit TPcmPassStream(TPcmStream Stream);
    ~TPcmPassStream();
    TPcmPassStream(const TPcmPassStream&) = delete;
    TPcmPassStream& operator=(const TPcmPassStream&) = delete;

    // Whether device Name takes Format exactly (0); otherwise its error code, with Closest
    // the format it would take instead (Kind, Channels and Rate; the rest copied).
    // Without resampling, channel mapping or format conversion the device must take what
    // is asked: the owner opens exclusive devices as they are.
    // Config, when given, is the alsa-lib configuration that defines Name (made in memory,
    // read instead of the configuration files).
    static int Test(const std::string& Name, TPcmStream Stream, const TPcmStreamFormat& Format,
                    TPcmStreamFormat& Closest, const std::string& Config = {});
    // Which of the four kinds at which of Rates device Name takes exactly at Channels, from
    // one opening.
    static TPcmCapabilities Probe(const std::string& Name, TPcmStream Stream, int Channels,
                                  const std::vector<unsigned>& Rates, const std::string& Config = {});
    // Openings of devices by Test, Probe and Open since the program started (any thread).
    static int64_t Openings();
    // Opens Name for Format (period and buffer sizes as near as the device allows; the
    // sizes it took are in Format()). 0 or an error code; the stream then stays closed.
    int Open(const std::string& Name, const TPcmStreamFormat& Format, const std::string& Config = {});
    bool IsOpen() const { return FPcm != nullptr; }
    const TPcmStreamFormat& Format() const { return FFormat; }
    int FrameBytes() const { return FFrameBytes; }
    // Frames of the device's buffer.
    long BufferFrames() const { return FBufferFrames; }
    // Capture: starts the device. Playback starts by itself once its buffer holds a period.
    int Start();
    // Waits at most TimeoutMs for the device: 1 ready, 0 not yet, or an error code.
    int Wait(int TimeoutMs);
    // Frames that can be moved now (recovering an xrun first), or an error code.
    long Available();
    // Up to Frames frames without blocking: frames moved (0 when none was ready), or an
    // error code.
    long Read(void* Dst, long Frames);
    long Write(const void* Src, long Frames);
    // Frames written but not yet played (playback), 0 when unknown.
    long Delay();
    // Playback: waits until the device has played what it holds (a stream that never
    // started is started first). 0 or an error code.
    int Drain();
    // Drops what the device holds and closes. Idempotent.
    void Close();

    int64_t Xruns() const { return FXruns.load(std::memory_order_acquire); }
    // Capture frames the device dropped in overruns.
    int64_t LostFrames() const { return FLostFrames.load(std::memory_order_acquire); }
    // Frames moved since Open.
    int64_t Position() const { return FPosition.load(std::memory_order_acquire); }
    // Test seam: the next Read or Write answers Code without moving anything.
    void FailNextTransfer(int Code) { FFailNext.store(Code, std::memory_order_release); }

private:
    // Recovers from Code (an xrun or a suspend); 0 when the stream runs again.
    int Recover(int Code);

    TPcmStream FStream;
    _snd_pcm* FPcm = nullptr;
    TPcmStreamFormat FFormat;
    int FFrameBytes = 0;
    long FBufferFrames = 0;
    std::atomic<int64_t> FXruns{0}, FLostFrames{0}, FPosition{0};
    std::atomic<int> FFailNext{0};
};
