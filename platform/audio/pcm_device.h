// A small PCM layer over alsa-lib: the device lists, the four integer sample formats, and
// one open stream with its own device thread.
//
// The owner hands buffers to the device (Queue) in ring order. The device thread moves
// them one after the other with snd_pcm_readi (capture: fills the buffer) or
// snd_pcm_writei (playback: plays it), publishes the frame position, recovers overruns
// and underruns with snd_pcm_recover (counted in Xruns) and posts one notice per
// finished buffer to the owner's notifier, in order:
//     {kPcmBufferDone, buffer index, run tag}
// A capture buffer is finished once it is filled; a playback buffer once the played
// position has passed its end (not when the stream has taken its frames), so that the
// buffers the owner still holds as queued are those being played and to be played. The
// device thread looks at the played position at least four times a period while it
// holds written buffers.
// A transfer error that cannot be recovered posts {kPcmDeviceError, error code, run tag}
// and ends the thread. The run tag is the value given to Begin, so that the owner can
// tell notices of an earlier run from those of the current one.
//
// Threads: every member is called by the owner; the device thread only reads and fills
// the buffers it was handed, which stay valid until they come back as a notice, or until
// Reset or Close returns (both join the thread). Error codes are negative errno values
// as alsa-lib gives them; PcmErrorText turns them into text.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TOwnerNotifier;
struct _snd_pcm;

enum class TPcmStream { Capture, Playback };

inline constexpr int32_t kPcmBufferDone = 1;
inline constexpr int32_t kPcmDeviceError = 2;

// The PCM devices that alsa-lib's name hints list for one direction, in hint order:
// those without a direction and those of that direction.
std::vector<std::string> PcmDeviceNames(TPcmStream Stream);
// The type of the PCM Name in alsa-lib's configuration ("hw", "pulse", "jack", ...); empty
// when the configuration does not define it.
std::string PcmDeviceType(const std::string& Name);
// The index of the sound card a device name addresses ("hw:CARD=x,DEV=0" and the like), -1
// when it names none or a card the system does not have.
int PcmDeviceCard(const std::string& Name);
// alsa-lib's text of an error code.
std::string PcmErrorText(int Code);
// Whether Bits is one of the sample formats the layer moves (8, 16, 24, 32).
bool PcmBitsSupported(int Bits);

struct TPcmFormat {
    int Bits = 16;          // 8 unsigned, 16, 24 (packed, 3 bytes), 32 signed; little endian
    int Channels = 1;
    unsigned Rate = 22050;  // frames per second
    int PeriodFrames = 0;   // frames of one owner buffer
    int Periods = 4;        // owner buffers in the ring
};

class TPcmDevice {
public:
    TPcmDevice(TPcmStream Stream, TOwnerNotifier& Notifier);
    ~TPcmDevice();
    TPcmDevice(const TPcmDevice&) = delete;
    TPcmDevice& operator=(const TPcmDevice&) = delete;

    // Opens Name for Format; 0 or an error code (the device then stays closed). A device
    // that cannot run at Format's rate exactly refuses it (-EINVAL).
    int Open(const std::string& Name, const TPcmFormat& Format);
    bool IsOpen() const { return FPcm != nullptr; }
    // Starts the device thread; its notices carry Run.
    void Begin(int64_t Run);
    // Hands one buffer of Frames frames (capture: to fill, playback: to play).
    void Queue(int Index, void* Data, int Frames);
    // Playback: a paused device moves nothing until resumed; a stream already running is
    // paused in the hardware too where it can be.
    void SetPaused(bool Value);
    // Stops the thread at once and drops the stream's data; the buffers not yet moved are
    // not reported. The device stays open (Begin starts again).
    void Reset();
    // Joins the thread (at once) and closes; Drain plays out what the stream still holds,
    // waiting at most the stream's length and kDrainMarginMs more (a device that stops
    // playing does not hold the owner). Idempotent.
    void Close(bool Drain);
    static constexpr int kDrainMarginMs = 1000;

    // Frames moved so far (playback: less the stream's delay).
    int64_t Position() const { return FPosition.load(std::memory_order_acquire); }
    int64_t Xruns() const { return FXruns.load(std::memory_order_acquire); }
    // Test seam: the next transfer answers Code instead of calling alsa-lib.
    void FailNextTransfer(int Code) { FFailNext.store(Code, std::memory_order_release); }

private:
    struct TJob {
        int Index;
        uint8_t* Data;
        int Frames;
    };
    // Playback: a buffer written to the stream, not yet played through: its index and the
    // frames moved at its end.
    struct TWritten {
        int Index;
        int64_t End;
    };
    // Buffers queued at once at most (the owner's ring holds up to 24).
    static constexpr int kMaxJobs = 32;
    void Run(int64_t Tag);
    // Device thread: publishes the position and reports the written buffers played through.
    void ReportPlayed(int64_t Tag);
    // The one call that moves frames; answers frames moved or an error code.
    long Transfer(uint8_t* Data, long Frames);
    void StopThread();

    TPcmStream FStream;
    TOwnerNotifier& FNotifier;
    _snd_pcm* FPcm = nullptr;
    int FFrameBytes = 0;
    bool FCanPause = false;
    std::thread FThread;
    std::mutex FLock;
    std::condition_variable FWake;
    // The queued buffers, a fixed ring (nothing allocated under the lock).
    TJob FJobs[kMaxJobs] = {};
    int FJobsHead = 0, FJobsCount = 0;
    // Device thread: the written buffers in order (playback).
    TWritten FWritten[kMaxJobs] = {};
    int FWrittenHead = 0, FWrittenCount = 0;
    int FPeriodFrames = 0;
    unsigned FRate = 0;
    int64_t FBufferFrames = 0;
    bool FStop = false;
    bool FPaused = false;
    int64_t FMoved = 0;  // device thread (and Open)
    std::atomic<int64_t> FPosition{0};
    std::atomic<int64_t> FXruns{0};
    std::atomic<int> FFailNext{0};
};
