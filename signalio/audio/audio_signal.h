// The common base of the sound-card components (TSignalIn records, TSignalOut plays): the
// sample format handed to the device, a ring of 2 to 24 device buffers, the device (a
// TPcmDevice over alsa-lib with its own thread) and the notifier through which it reports
// finished buffers on the owning thread, the buffer counters, the sample clock, the
// decoding of raw buffers into samples, and the monitor reads that copy the newest frames
// out of the ring.
//
// Threads: everything here runs on the thread that made the component (it must run a Qt
// event loop, the GUI thread in the programs). Buffers come back in order as notices; each
// carries the number of the run it belongs to, and a notice of a run that has ended (a
// stop, then maybe a new Start) is passed over. OnStop fires once per run. Monitor reads
// copy from buffers the device thread may be moving at that moment; the monitor offset
// keeps them behind (or ahead of) the device position. A device error is raised from the
// event loop also when a stop has ended its run before the notice came (the run is then
// not stopped again).
//
// Device numbers: WaveDevice -1 is the "default" device, 0 .. n - 1 index the list of
// GetDeviceList.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dsp/pipeline/lists.h"
#include "dsp/pipeline/signal.h"
#include "platform/audio/pcm_device.h"
#include "signalio/formats/wave_format.h"

class TOwnerNotifier;
struct TOwnerNotice;
class TStringList;

enum TChannel : int32_t { chLeft, chRight, chThird, chFourth, chFifth, chSixth };

// The sample format as handed to the device.
struct TWaveFormat {
    uint16_t wFormatTag = 1;
    uint16_t nChannels = 1;
    uint32_t nSamplesPerSec = 22050;
    uint32_t nAvgBytesPerSec = 44100;
    uint16_t nBlockAlign = 2;
    uint16_t wBitsPerSample = 16;
    uint16_t cbSize = 0;
    uint16_t wValidBitsPerSample = 0;
    uint32_t dwChannelMask = 0;
};

// One device buffer: its data start and the bytes to move.
struct TWaveHeader {
    uint8_t* lpData = nullptr;
    int32_t dwBufferLength = 0;
};

// Device names for WaveDevice 0 .. n - 1 (Dst is cleared first).
void GetWaveInDeviceList(TStringList& Dst);
void GetWaveOutDeviceList(TStringList& Dst);
// The stored form of device samples of Bits bits (8 unsigned, 16, packed 24, 32).
TPrecision QuantizationPrecision(int Bits);
// The platform's text of a device error code.
std::string WaveInErrorText(int Code);
std::string WaveOutErrorText(int Code);

class TAudioSignal : public TSignal {
    WAVEMIRE_PUBLISHED(TAudioSignal)

    TAudioSignal(TComponent* AOwner, TPcmStream Stream);
    ~TAudioSignal() override;

    // ----- published -----
    // The run state; writes are ignored.
    void SetActive(bool Value) override { (void)Value; }
    bool AutoPull() const { return FAutoPull; }
    void SetAutoPull(bool Value) { FAutoPull = Value; }
    int BufferSize() const { return FBufferSize; }
    void SetBufferSize(int Value);
    int NumBuffers() const { return FNumBuffers; }
    void SetNumBuffers(int Value);
    int Quantization() const { return FBitsPerSample; }
    void SetQuantization(int Value);
    int WaveDevice() const { return FWaveDevice; }
    void SetWaveDevice(int Value) { FWaveDevice = Value; }
    int MonitorAggressiveness() const { return FMonitorAggressiveness; }
    void SetMonitorAggressiveness(int Value);
    bool Paused() const { return FPaused; }
    void SetPaused(bool Value);
    // Results of the monitor reads; writes are ignored.
    // Both are held in single precision.
    double Overlapping() const { return FOverlapping; }
    void SetOverlapping(double Value) { (void)Value; }
    double MonitorFreq() const { return FMonitorFreq; }
    void SetMonitorFreq(double Value) { (void)Value; }
    const TNotifyEvent& OnStart() const { return FonStart; }
    void SetOnStart(TNotifyEvent Value) { FonStart = std::move(Value); }
    const TNotifyEvent& OnStop() const { return FonStop; }
    void SetOnStop(TNotifyEvent Value) { FonStop = std::move(Value); }

    void SetChannelCount(int Value) override;
    void SetSamplingFrequency(double Value) override;

    // ----- public -----
    const TWaveFormat& WaveFormat() const { return FWaveFmtEx; }
    bool Stereo() const { return FWaveFmtEx.nChannels == 2; }
    int RecomendedBufferLength() const;
    int RecomendedBufferSize() const;
    int FilledBuffersCount() const { return FFilledBuffers; }
    int QueuedBuffersCount() const { return FQueuedBuffers; }
    int ProcessedBuffersCount() const { return FProcessedBuffers; }
    // Overruns or underruns the device recovered from in this run.
    int64_t Xruns() const;
    // Test seam: the device's next transfer answers Code (a negative errno).
    void FailNextTransfer(int Code);

    virtual void UpdateElapsedSamples() { FElapsedSamples = ElapsedSamples(); }
    virtual void ReadLatest(TVec& Dst) = 0;
    virtual void DecodeBuffer(const uint8_t* Src, TVec& Dst, int SrcIndex, int Index, int Len);
    virtual bool Start() = 0;
    virtual void StopAtOnce();
    virtual void StopGracefully();
    // Device position in frames plus the monitor offset (0 when not active).
    virtual int ElapsedSamples();
    virtual double ElapsedTime();
    virtual void MonitorData(TSignal* SignalLeft, TSignal* SignalRight);
    virtual bool MonitorOutput(TSignalList& Dst, int Samples);
    virtual void GetDeviceList(TStringList& Dst);
    void MonitorData(TSignal& MultiplexedSignal);
    // Signal's data := channel Phase of the newest Signal.Length frames (no display update,
    // no clock update).
    void ExtractChannel(TSignal& Signal, TChannel Phase);

protected:
    virtual void BufferDone(int Index) = 0;
    virtual void ApplyPaused() {}
    // Allocates the ring for the current NumBuffers and effective size (idempotent).
    void AllocateBuffers();
    // Updates the format; the ring grows when it is too small for it.
    bool InitHeaders();
    // Opens the device named by WaveDevice; 0 or an error code.
    int OpenPcm();
    // Stops the device thread and closes the device; the run ends (its late notices are
    // passed over from now on). Drain plays out what playback still holds.
    void ClosePcm(bool Drain);
    // Fires OnStop for Run unless it fired already.
    void FireStop(int64_t Run);
    // Ends the current run at once and has OnStop fire for it from the event loop.
    void PostRunEnded();
    void HandOver(uint8_t* Buffer, int Size);
    void EndHandOver() { FGetAllowed = false; }
    int FramesPerBuffer() const;
    void SetRunState(bool Value) { TSignal::SetActive(Value); }
    void UpdateWaveFormat();
    // Monitor statistics after a read of n frames; unchanged when no new frame came.
    void UpdateMonitorRate(int n);

    int FGetSize = 0;
    uint8_t* FGetPointer = nullptr;
    bool FGetAllowed = false;
    std::unique_ptr<TSignal> FTimeSignal;
    int FBufferSize = 0;
    int FRequestedBufferSize = 8192;
    int FNumBuffers = 4;
    TWaveFormat FWaveFmtEx;
    TNotifyEvent FonStart, FonStop;
    int FWaveDevice = -1;
    std::vector<TWaveHeader> FWaveHeaders;
    std::vector<uint8_t*> FWaveBuffer;
    int FBufIndex = 0;
    bool FContinueProcessing = false;
    float FOverlapping = 0;
    float FMonitorFreq = 0;
    int FBitsPerSample = 16;
    bool FAutoPull = true;
    bool FPaused = false;
    int FMonitorAggressiveness = -100;
    int FElapsedSamples = 0;
    int FOldElapsedSamples = 0;
    int FFilledBuffers = 0, FQueuedBuffers = 0, FProcessedBuffers = 0;
    bool FWaveDeviceOpen = false;
    // The number of the current run (the tag of the device's notices).
    int64_t FRun = 1;
    std::unique_ptr<TOwnerNotifier> FNotifier;
    std::unique_ptr<TPcmDevice> FDevice;

private:
    // The stage's update: stops the component at once when the standard update fails.
    TPipeState UpdateOrStop();
    void Notice(const TOwnerNotice& Notice);
    void FreeBuffers();
    std::vector<std::unique_ptr<uint8_t[]>> hWaveBuffer;
    int FAllocatedSize = -1;
    int64_t FLastStoppedRun = 0;
    TPcmStream FStream;
};

// The newest frames of a ring of Count buffers of F frames, the newest frame at Position,
// by whole buffer indexes; shared by both directions' monitor reads.
inline int RingIndex(int64_t Index, int Count) {
    const int64_t r = Index % Count;
    return static_cast<int>(r < 0 ? r + Count : r);
}
