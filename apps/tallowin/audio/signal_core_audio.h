// The common base of the recorder's stream components (TSignalCoreAudioIn captures,
// TSignalCoreAudioOut renders): the endpoint list and selection, the stream format and
// its check with the device, the stream, the buffer thread that serves it in passes, and
// the messages through which the thread reaches the thread that made the component.
//
// Threads: construction, settings, Start, Stop and the messages run on the owning thread
// (it runs a Qt event loop: the GUI thread). The buffer thread runs the derived class's
// passes. Messages carry the number of the run that posted them; those of a run that has
// ended do nothing, but for a failure. A pass's failure stops processing, is kept as
// ErrorMessage and reaches the owning thread as WM_AUDIO_ERROR: the component stops there
// (unless a Stop ended the run meanwhile) and the message is raised as an exception from
// the event loop (the notifier's exception handler reports it). An OnVolumeChanged handler
// that raises on the watcher's thread is raised from the event loop the same way.
//
// Stop switches the thread off and waits until it has acknowledged that no pass runs (at
// most one 20 ms wait for the device), then releases the stream. The stream's hardware
// format is fixed for a run when the stream opens: PrecisionHw set meanwhile (or cycled by
// the format lists) takes effect at the next Start.
//
// The formats a device takes (GetSupportedSamplingFrequencies, GetSupportedPrecisionHWs)
// are asked once per device and channel count and kept until the devices are listed
// again (device_formats.h). The device is asked on a thread of its own; the owning thread
// waits for it a bounded time and then goes on with empty lists, ErrorMessage saying that
// the device did not answer (FormatsUnanswered); OnDeviceFormatsReady tells on the owning
// thread when such an answer comes later. Both lists come from one answer of the device,
// so that a device that cannot be opened is opened once per list, not once per format.
// PrepareDeviceFormats asks every listed device ahead; OnDeviceFormatsReady tells each
// answer. Start first ends that asking, waiting a bounded time for a device being asked;
// a device still being asked then is reported in use, so that no device is held twice.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "apps/tallowin/audio/audio_endpoints.h"
#include "apps/tallowin/audio/buffer_thread.h"
#include "apps/tallowin/audio/core_audio_format.h"
#include "apps/tallowin/audio/device_formats.h"
#include "apps/tallowin/audio/volume_control.h"
#include "dsp/pipeline/lists.h"
#include "platform/audio/owner_notifier.h"
#include "platform/audio/pcm_pass_stream.h"
#include "platform/audio/server/server_stream_volume.h"

class TVec;

class TStringList;

inline constexpr int32_t WM_AUDIO_FILL_OUTPUT = 3406;
inline constexpr int32_t WM_AUDIO_INPUT_READY = 3407;
inline constexpr int32_t WM_AUDIO_STOPPED = 3408;
inline constexpr int32_t WM_AUDIO_ERROR = 3409;

// The text of a stream that could not be opened (Code: the device's negative errno code).
std::string InitializeErrorText(int Code);

class TSignalCoreAudio : public TSignalList {
    WAVEMIRE_PUBLISHED(TSignalCoreAudio)

    TSignalCoreAudio(TComponent* AOwner, TDataFlow Flow);
    ~TSignalCoreAudio() override;

    // ----- published -----
    // Set by Start and Stop only.
    void SetActive(bool Value) override { (void)Value; }
    void SetContinuous(bool Value) override { (void)Value; }
    double Ripple() const { return FRipple; }
    void SetRipple(double Value);
    double TransBW() const { return FTransBW; }
    void SetTransBW(double Value);
    TPrecision Precision() const { return FPrecision; }
    void SetPrecision(TPrecision Value);
    TCoreAudioPrecision PrecisionHw() const { return FPrecisionHw; }
    void SetPrecisionHw(TCoreAudioPrecision Value) { FPrecisionHw = Value; }
    int ChannelCount() const { return Count(); }
    void SetChannelCount(int Value) { SetCount(Value); }
    double SamplingFrequency() const { return FSamplingFrequency; }
    void SetSamplingFrequency(double Value);
    int ExtendedBufferTime() const { return FExtendedBufferTime; }
    void SetExtendedBufferTime(int Value);
    int DesiredLatency() const { return FDesiredLatency; }
    void SetDesiredLatency(int Value);
    bool Exclusive() const { return FExclusive; }
    void SetExclusive(bool Value);
    TDeviceRole DeviceRole() const { return FDeviceRole; }
    void SetDeviceRole(TDeviceRole Value);
    void SetOnProcessRealTime(TNotifyEvent Value) { FOnProcessRealTime = std::move(Value); }
    void SetOnStart(TNotifyEvent Value) { FOnStart = std::move(Value); }
    void SetOnStop(TNotifyEvent Value) { FOnStop = std::move(Value); }
    // Runs on the volume watcher's thread (see volume_control.h).
    using TVolumeChangedEvent = std::function<void(TAudioVolumeCallback& Sender)>;
    void SetOnVolumeChanged(TVolumeChangedEvent Value);

    // ----- public -----
    // The selected endpoint's volume (nothing held without an endpoint or its control).
    TVolumeControl& VolumeControl() { return *FVolumeControl; }
    bool Paused() const { return FPaused.load(std::memory_order_acquire); }
    void SetPaused(bool Value) { FPaused.store(Value, std::memory_order_release); }
    int DeviceIndex() const { return FDeviceIndex; }
    void SetDeviceIndex(int Value);
    int DeviceCount() const { return static_cast<int>(FEndpoints.Items.size()); }
    // The selected endpoint's device name; empty when none is held.
    const std::string& DeviceId() const { return FDevice.Id; }
    bool DisabledOrDisconnected() const { return false; }
    // The worst pass time since Start, in ms, checked against the tick count (buffer_thread.h).
    double ProcessingTime() const { return FProcessingTime.load(std::memory_order_acquire); }
    // The open stream's own volume, 0..1, a linear gain. Over a sound server it is the
    // server's volume of the stream (its sink input or source output; a new stream starts
    // at the volume the server gives it, and a volume set holds for the stream's life, also
    // when an xrun makes the server's stream anew: one that cannot be set on the new stream
    // is raised from the event loop). On any other device it is a gain that
    // the derived class applies where it converts the packets; it lasts for the component's
    // life on its endpoint (1 when an endpoint is selected), as a session's volume does, so
    // a later stream starts with it. While no stream is open Volume reads the value last
    // set, and setting it only stores the value. Raises when the server's volume cannot be
    // read or set.
    float Volume();
    void SetVolume(float Value);
    // The last failure's text (any thread may have written it: a pass writes it before it
    // reports the failure).
    std::string ErrorMessage() const;

    virtual void Start();
    virtual void Stop();
    // Asks the derived class to end the run after what it still holds.
    virtual void StopGracefully();
    virtual void RefreshDevices();
    virtual void GetDeviceList(TStringList& Dst) const;
    virtual double GetHardwareRate() const { return FSamplingFrequency; }
    virtual void SetHardwareRate(double Value) { SetSamplingFrequency(Value); }
    virtual void GetSupportedSamplingFrequencies(TStringList& Dst);
    virtual void GetSupportedPrecisionHWs(TStringList& Dst);
    // Whether the selected device's formats are known without opening it (true without a
    // device).
    bool DeviceFormatsKnown() const;
    // Whether the last of the two calls above found the device silent: it did not answer
    // within the wait (ErrorMessage says so).
    bool FormatsUnanswered() const { return FFormatsUnanswered; }
    // Asks the selected device and then every listed one on a worker thread.
    void PrepareDeviceFormats();
    void SetOnDeviceFormatsReady(TNotifyEvent Value) { FOnDeviceFormatsReady = std::move(Value); }
    // Whether the device takes the format of ChannelCount, the hardware rate and
    // PrecisionHw; when not, ErrorMessage tells why.
    bool IsFormatSupported();
    // The format the sound server mixes in, for a server endpoint; false otherwise.
    bool GetMixFormat(TPcmStreamFormat& Dst) const;
    // Takes ChannelCount, the hardware rate and PrecisionHw from the mix format (nothing
    // without one).
    void SetMixFormat();
    // Frames the device has moved in this run (0 when not active), lost ones included.
    int64_t ElapsedSamples() const;
    double ElapsedTime() const;
    // The device buffer's latency in ms (0 when not active).
    double GetDriverLatency() const;
    // Overruns or underruns the device recovered from in this run.
    int64_t Xruns() const { return FStream.Xruns(); }
    // Test seam: the stream's next transfer answers Code (a negative errno).
    void FailNextTransfer(int Code) { FStream.FailNextTransfer(Code); }
    // Whether the buffer thread got real-time scheduling for this run.
    bool RealTimeThread() const { return FBufferThread && FBufferThread->RealTime(); }
    // Test seam: the clocks the passes are timed with (set while not active).
    void SetPassClock(TPassClock Clock) { FPassClock = std::move(Clock); }

protected:
    // Stops the run when active (see the header comment); derived classes release their
    // own state after calling it.
    virtual void InternalStop();
    virtual void AllocateBuffers() {}
    virtual void FillOutputBuffers() {}
    virtual void DeliverInputBuffers() {}
    virtual void ProcessShared() {}
    virtual void ProcessExclusive() {}
    // The monitor calls' copy of one channel of the last packet (the caller holds the lock):
    // Frames values of Buffers[Channel], none before the first packet.
    void CopyLastPacket(TVec& Dst, int Channel, const std::vector<std::vector<TSample>>& Buffers, int Frames) const;
    // Called by InternalStop after the thread has stopped and before the stream closes:
    // the capture class takes the device's rest here.
    virtual void DrainStopped() {}
    // The base part of every Start.
    void StartBase();
    // Opens the stream for the current settings (raises the format or device message).
    void OpenStream();
    // Starts the device and the passes, and marks the component active.
    void BeginRun();
    // Buffer thread: waits for the device (at most 20 ms); false when nothing is ready.
    bool WaitForBuffer();
    // Buffer thread: one pass with its timing.
    void ProcessingPass();
    // Buffer thread: the gain of the stream's volume for the packet conversion (1 where the
    // sound server applies the volume).
    TSample StreamGain() const { return FDevice.Server ? TSample(1) : FStreamGain.load(std::memory_order_acquire); }
    // Any thread: posts Message for the current run.
    void Post(int32_t Message);
    void SetErrorMessage(std::string Message);
    // The hardware format of the open stream, fixed at OpenStream for the run: the passes
    // convert with it.
    TCoreAudioPrecision StreamPrecisionHw() const { return FStreamPrecisionHw; }
    // The text of a failed stream call: Call + ": " + the meaning of Code + End.
    std::string CallError(const std::string& Call, int Code, const char* End) const;
    // Must be the first thing a derived destructor does: stops the run and ends the thread.
    void ShutDown();
    int64_t Run() const { return FRun.load(std::memory_order_acquire); }
    bool ActiveFlag() const { return FActiveFlag.load(std::memory_order_acquire); }
    virtual void HandleNotice(const TOwnerNotice& Notice);

    TDataFlow FDataFlow;
    TPcmPassStream FStream;
    mutable std::mutex cs;
    TNotifyEvent FOnProcessRealTime, FOnStart, FOnStop;
    std::atomic<bool> FPaused{false};
    std::atomic<bool> fStopRequested{false};
    std::atomic<bool> StopSignaled{false};
    std::atomic<int64_t> FElapsedBase{0};
    double FSamplingFrequency = 48000;
    bool BuffersAllocated = false;
    // Rate conversion in use for the run (cleared at Start and at Stop).
    bool RCInitialized = false;

private:
    void ApplyActive(bool Value);
    void ThreadFailed(const std::string& Message);
    // Owning thread: the formats the device takes, from its kept answer; false (the lists
    // empty, ErrorMessage why) without one.
    bool AskFormats(TPcmCapabilities& Dst);
    void SelectDevice(int Index);
    TDeviceKey KeyOf(const TAudioEndpoint& Endpoint) const;

    double FRipple = 1e-5, FTransBW = 0.1;
    TPrecision FPrecision = prSmallInt;
    TCoreAudioPrecision FPrecisionHw = asp16;
    TCoreAudioPrecision FStreamPrecisionHw = asp16;
    int FExtendedBufferTime = 500;
    int FDesiredLatency = 10;
    bool FExclusive = false;
    TDeviceRole FDeviceRole = eMultimedia;
    int FDeviceIndex = -1;
    TEndpointList FEndpoints;
    TAudioEndpoint FDevice;
    std::atomic<double> FProcessingTime{0};
    TPassClock FPassClock = TPassClock::System();
    float FVolume = 0;
    std::atomic<TSample> FStreamGain{1};
    TServerStreamVolume FServerVolume;
    float FServerGain = -1;  // the volume set on the open server stream (-1: none)
    int64_t FSeenXruns = 0;  // buffer thread: the xruns the last pass saw
    std::atomic<bool> FActiveFlag{false};
    std::atomic<int64_t> FRun{1};
    mutable std::mutex FErrorLock;  // over the two texts below
    std::string FErrorMessage;
    std::string FThreadError;  // the failure the last WM_AUDIO_ERROR reports
    std::unique_ptr<TOwnerNotifier> FNotifier;
    std::unique_ptr<TBufferThread> FBufferThread;
    std::unique_ptr<TDeviceFormats> FFormats;
    TNotifyEvent FOnDeviceFormatsReady;
    bool FFormatsUnanswered = false;
    std::unique_ptr<TVolumeControl> FVolumeControl = std::make_unique<TVolumeControl>();
    std::unique_ptr<TAudioVolumeCallback> FAudioVolumeCallback;
    std::mutex FVolumeEventLock;  // OnVolumeChanged is set on the owning thread, fired on the watcher's
    TVolumeChangedEvent FOnVolumeChanged;
    std::exception_ptr FVolumeFailure;  // under FVolumeEventLock: raised by OnVolumeChanged, not yet reported
};
