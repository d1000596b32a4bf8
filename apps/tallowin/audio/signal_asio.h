// The recorder's ASIO-style host: records from and plays to one driver of the driver list
// (asio_driver.h) by its index, on any subset of the driver's channels. On each buffer
// switch it converts every selected input from the driver's sample type, scaled to
// InputPrecision, into one extended buffer per channel for the owning thread, and fills
// every selected output from the extended output buffers, which the owning thread keeps
// filled from Inputs (one signal per selected output, at SamplingFrequency).
//
// Buffer switches carry no context of ours: a driver at index i calls the procedures of row
// i of a process-wide table, and the row's component serves them, so a process opens at
// most 16 drivers, each once. A row's procedures do nothing while its component is not
// active (a message answers 0).
//
// Threads: settings, Start, Stop and the messages run on the owning thread (it runs a Qt
// event loop). A buffer switch that asks for direct processing (and every time-info
// switch) is processed at once on the driver's thread; any other only leaves its half for
// the component's buffer thread, which looks for one every millisecond while the component
// is active and processes it there (a half left before the last was taken is replaced).
// Switches are processed one at a time, whichever thread runs them, and only for the run
// they came in: once Stop has begun none starts, and Stop returns (and stops the driver)
// only after the one under way has ended. The owning thread takes no lock that a switch
// waits for but the short copies under csIn and csOut: Stop hands the run over through
// atomic flags. A switch that is not processed (the component stopping or stopped, its
// run failed) writes silence into its outputs' half, so that a driver that goes on
// switching until its own stop plays nothing stale. Processing allocates nothing, and the
// messages it posts to the owning thread take no lock (owner_notifier.h). A switch that
// fails (a conversion the build cannot write, a handler that raises) stops the switches;
// the owning thread then stops the component (unless a Stop ended the run already) and
// raises the message from the event loop (WM_AUDIO_ERROR).
//
// ProcessingTime is the last switch's processing time, checked against the tick count
// (buffer_thread.h); MaxProcessingTime the worst of them since the component was made.
//
// Input blocks are announced to the owning thread when more than one extended-buffer time
// of samples waits, at most every half extended-buffer time; each announcement delivers
// every whole block. When the owning thread falls behind by more than five extended-buffer
// times (or three blocks, whichever is more) the backlog is dropped and counted
// (InputBufferSkipped, SamplesDropped). The extended buffers are rings sized at Start for
// that backlog and one switch more, so that a switch never allocates: InputBufferStats
// reports that fixed size.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "apps/tallowin/audio/asio_driver.h"
#include "apps/tallowin/audio/buffer_thread.h"
#include "apps/tallowin/audio/render_feed.h"
#include "apps/tallowin/audio/sample_ring.h"
#include "dsp/pipeline/lists.h"
#include "numeric/vector/vec.h"
#include "platform/audio/owner_notifier.h"

class TStringList;

inline constexpr int32_t WM_ASIO_DRIVER_EVENT = 3376;
inline constexpr int32_t WM_ASIO_FILL_OUTPUT = 3388;
inline constexpr int32_t WM_ASIO_INPUT_READY = 3389;
inline constexpr int32_t WM_ASIO_STOPPED = 3390;

// In a namespace of its own: the stream components' TCoreAudioPrecision uses the same names.
namespace asio {
enum TAsioPrecision : int32_t { asp16, asp24, asp32, asp32f, asp64f, asp32_16, asp32_18, asp32_20, asp32_24 };
}
using TAsioPrecision = asio::TAsioPrecision;

using TAsioLatencyChanged = std::function<void(TObject* Sender, int inLatency, int outLatency)>;
using TAsioSampleRateChanged = std::function<void(TObject* Sender, double SampleRate)>;

// The driver's sample type as a TAsioPrecision; any other: "ASIO sample type not
// recognized: [" + code + "]. Driver not supported!".
TAsioPrecision AsioPrecisionOf(int32_t SampleType);
// The sample type's full scale (1 for the floating ones).
double AsioFullScale(int32_t SampleType);
// n driver samples of SampleType to sample values times Scale; the 32-bit kinds with fewer
// valid bits take the low bits, sign-extended.
void AsioToSamples(const void* Src, int32_t SampleType, TSample* Dst, int n, TSample Scale);
// n sample values times Scale to driver samples (rounded and clipped as the sample writer
// does; a 64-bit float channel only where the build's samples are double).
void SamplesToAsio(const TSample* Src, int32_t SampleType, void* Dst, int n, TSample Scale, TSample* Scratch);

class TSignalAsio : public TSignalList {
    WAVEMIRE_PUBLISHED(TSignalAsio)

    explicit TSignalAsio(TComponent* AOwner);
    ~TSignalAsio() override;

    static constexpr int kMaxDrivers = 16;

    // ----- published -----
    void SetActive(bool Value) override { (void)Value; }
    void SetContinuous(bool Value) override { (void)Value; }
    TPrecision InputPrecision() const { return FInputPrecision; }
    void SetInputPrecision(TPrecision Value) { FInputPrecision = Value; }
    TPrecision OutputPrecision() const { return FOutputPrecision; }
    void SetOutputPrecision(TPrecision Value) { FOutputPrecision = Value; }
    double SamplingFrequency() const { return FSamplingFrequency; }
    void SetSamplingFrequency(double Value);
    int ExtendedBufferTime() const { return FExtendedBufferTime; }
    void SetExtendedBufferTime(int Value);
    int DesiredLatency() const { return FDesiredLatency; }
    void SetDesiredLatency(int Value) { FDesiredLatency = Value; }
    bool DesiredLatencyFromDriver() const { return FDesiredLatencyFromDriver; }
    void SetDesiredLatencyFromDriver(bool Value) { FDesiredLatencyFromDriver = Value; }
    int InputDataLength() const { return FInputDataLength; }
    void SetInputDataLength(int Value) { FInputDataLength = std::max(Value, 4); }
    // Checks the source against the selected outputs; the items stay as they are.
    void MatchInputs() override;
    void SetOnLatencyChanged(TAsioLatencyChanged Value) { FOnLatencyChanged = std::move(Value); }
    void SetOnProcessRealTime(TNotifyEvent Value) { FOnProcessRealTime = std::move(Value); }
    void SetOnSampleRateChanged(TAsioSampleRateChanged Value) { FOnSampleRateChanged = std::move(Value); }
    void SetOnInputBufferReady(TNotifyEvent Value);
    void SetOnAsioReset(TNotifyEvent Value) { FOnAsioReset = std::move(Value); }
    void SetOnStart(TNotifyEvent Value) { FOnStart = std::move(Value); }
    void SetOnStop(TNotifyEvent Value) { FOnStop = std::move(Value); }

    // ----- public -----
    bool Paused() const { return FPaused.load(std::memory_order_acquire); }
    void SetPaused(bool Value) { FPaused.store(Value, std::memory_order_release); }
    int TotalInputCh() const { return FTotalInputCh; }
    int TotalOutputCh() const { return FTotalOutputCh; }
    int InputChannelCount() const { return FInputChannelCount; }
    int OutputChannelCount() const { return FOutputChannelCount; }
    int DriverIndex() const { return FDriverIndex; }
    void SetDriverIndex(int Value);
    std::string DriverName() const;
    void SetDriverName(const std::string& Value);
    int DriverVersion() const { return FDriverVersion; }
    bool DisabledOrDisconnected() const { return fDisabledOrDisconnected; }
    int CurrentClockSource();
    void SetCurrentClockSource(int Value);
    int ClockSourceCount() const { return FClockSourceCount; }
    bool InputsSelected(int Index) const;
    void SetInputsSelected(int Index, bool Value);
    bool OutputsSelected(int Index) const;
    void SetOutputsSelected(int Index, bool Value);
    TAsioPrecision InPrecisionHw() const { return FInPrecision; }
    TAsioPrecision OutPrecisionHw() const { return FOutPrecision; }
    int32_t InAsioSampleType() const { return FInAsioSampleType; }
    int32_t OutAsioSampleType() const { return FOutAsioSampleType; }
    double ProcessingTime() const { return FProcessingTime.load(); }
    double MaxProcessingTime() const { return MaxProcessingTimeMs.load(); }
    // The driver itself, while one is open (for what the host does not wrap).
    IOpenASIODriver* Driver() const { return FDriver.get(); }
    // Test seam: the clocks the switches are timed with (set while not active).
    void SetPassClock(TPassClock Clock) { FPassClock = std::move(Clock); }

    void GetDriverList(TStringList& Dst) const;
    void GetInputChannels(TStringList& Dst);
    void GetOutputChannels(TStringList& Dst);
    void GetClockSources(TStringList& Dst);
    void GetSupportedSamplingFrequencies(TStringList& Dst);
    bool CanSampleRate(double Value);
    double GetSampleRate();
    bool SetSampleRate(double Value);
    // The buffer size to ask the driver for.
    int GetBufferSize();
    void GetDriverLatencies(double& InputLatency, double& OutputLatency);
    int64_t ElapsedSamples();
    double ElapsedTime();
    double ActualLatency() const;
    void InputBufferStats(int& BufferSize, int& BufferedSamples);
    void OutputBufferStats(int& BufferSize, int& BufferedSamples);
    // The newest Samples samples of every selected input's extended buffer, whether handed
    // on as blocks or not, into Dst's items (Dst.Count := InputChannelCount). False when
    // not active, or (copying no further channels, which are still sized) when a buffer
    // has not held Samples samples since it was last emptied. Installs an empty
    // OnInputBufferReady when none is set: the switches fill the buffers only for one.
    bool MonitorInput(TSignalList& Dst, int Samples);
    // The oldest Samples samples buffered for every selected output (the next to play),
    // not consumed; the answer is that of the last channel: false when fewer are buffered.
    // False when not active.
    bool MonitorOutput(TSignalList& Dst, int Samples);
    // One channel's vector of the last switch: "0 < Channel < (InputChannelCount-1)" or
    // "0 < Channel < (OutputChannelCount-1)" outside the selected channels.
    void MonitorInputBuffer(TVec& Dst, int Channel);
    void MonitorOutputBuffer(TVec& Dst, int Channel);
    // The input and the output vectors of the switches (one per selected channel, a
    // buffer size each). The switches write them: read them while the component stands
    // stopped, or through the monitor reads above, which copy under the locks.
    const std::vector<std::vector<TSample>>& InputBuffers() const { return FInputBuffers; }
    const std::vector<std::vector<TSample>>& OutputBuffers() { return FFeed.Outputs(); }
    void ShowControlPanel();

    void Start();
    void Stop();
    void StopGracefully();

    // Times the input backlog was dropped, and the samples per channel lost so.
    int InputBufferSkipped() const { return fInputBufferSkipped.load(); }
    int64_t SamplesDropped() const { return FSamplesDropped.load(); }
    // Switches that found the output buffers empty while the source went on.
    int OutputBufferSkipped() const { return FFeed.Skipped(); }

    // The process-wide tables' share of a driver index (for the callbacks).
    static void BufferSwitchAt(int Row, int32_t Half, int32_t DirectProcess);
    static void BufferSwitchTimeInfoAt(int Row, const TASIOTime* Params, int32_t Half);
    static void SampleRateDidChangeAt(int Row, double Rate);
    static int32_t AsioMessageAt(int Row, int32_t Selector, int32_t Value);

private:
    void NotDriver() const;
    bool TryOpenDriver(int Index);
    void CloseDriver();
    bool QueryDriverChannels();
    void CreateBuffers();
    void DisposeBuffers();
    // The component of Row while it takes switches (null otherwise).
    static TSignalAsio* Serving(int Row);
    // Whether switches of run Run are processed now.
    bool Serves(int64_t Run) const;
    // Driver's thread: processes Half of run Run at once, with Time (null: the driver's
    // sample position); a failure goes to the owning thread.
    void ProcessNow(int Half, const TASIOTime* Time, int64_t Run);
    // Buffer thread: waits a millisecond, then processes the half a switch left.
    void DeferredPass();
    // A switch's thread, inside a pass (FInPass counted): processes Half of run Run under
    // FPassLock when the run is served, else writes silence into the half.
    void PassOrSilence(int Half, const TASIOTime* Time, int64_t Run);
    // A switch's thread, under FPassLock: zeroes the outputs' half Half of the driver's
    // buffers (while they are live).
    void SilenceHalf(int Half);
    // Owning thread: returns once no switch is inside a pass (a pass lasts one period).
    void AwaitPasses() const;
    void ReadSamplePosition();
    void ProcessBuffers(int Half);
    void HandOffInput();
    void WriteOutput(int Half);
    void DeliverInputBuffers();
    void FillOutputBuffers();
    // A switch's thread: a message of the run its pass serves; a driver event (of every run).
    void Post(int32_t Message);
    void PostDriverEvent(int64_t WParam, int64_t LParam);
    void HandleNotice(const TOwnerNotice& Notice);
    // A switch's thread: the pass of run Run failed (Run -1: the last pass begun).
    void Failed(const std::string& Message, int64_t Run = -1);

    std::mutex csIn, csOut;
    // Taken by the switches' threads (the driver's and the buffer thread) around a pass,
    // so that passes never overlap; never by the owning thread.
    std::mutex FPassLock;
    // Switches inside their pass or their silence; the owning thread waits for 0 after it
    // has ended the run (Stop) or taken the driver's buffers away (FBuffersLive false).
    mutable std::atomic<int> FInPass{0};
    // The driver's buffers and the channel lists stand as CreateBuffers made them: a
    // switch may write into them. Cleared, and the passes awaited, before they change.
    std::atomic<bool> FBuffersLive{false};
    // The run of the last pass begun (written by the switches' threads under FPassLock).
    std::atomic<int64_t> FPassRun{0};
    std::unique_ptr<TOwnerNotifier> FNotifier;
    std::unique_ptr<IOpenASIODriver> FDriver;
    bool BuffersAllocated = false;
    TAsioDriverList driverlist;
    int FDriverIndex = -1;
    TAsioLatencyChanged FOnLatencyChanged;
    TNotifyEvent FOnProcessRealTime, FOnInputBufferReady, FOnAsioReset, FOnStart, FOnStop;
    std::atomic<bool> FHasInputHandler{false};  // FOnInputBufferReady is set (read by the switches)
    TAsioSampleRateChanged FOnSampleRateChanged;
    TASIOTime AsioTime;
    std::vector<TASIOBufferInfo> bufferinfo;
    int FTotalInputCh = 0, FTotalOutputCh = 0;
    int FInputChannelCount = 0, FOutputChannelCount = 0;
    std::vector<int> FInputChannels;  // the driver channels of the selected inputs
    std::vector<std::vector<TSample>> FInputBuffers;  // the last switch's samples per input
    std::vector<int> FOutputChannels;  // the driver channels of the selected outputs
    TPrecision FInputPrecision = prSmallInt, FOutputPrecision = prSmallInt;
    int FDesiredLatency = 50;
    int FExtendedBufferTime = 500;
    double FSamplingFrequency = 48000;
    std::vector<TSampleRing> fInputExtBuffers;
    TRenderFeed FFeed;
    std::atomic<int> fInputBufferSkipped{0};
    std::atomic<int64_t> FSamplesDropped{0};
    int FInputDataLength = 4096;
    TASIOCallbacks callbacks;
    TAsioPrecision FInPrecision = asio::asp16, FOutPrecision = asio::asp16;
    TSample fInPrecisionScaleFactor = 1, fOutPrecisionScaleFactor = 1;
    std::atomic<double> FProcessingTime{0}, MaxProcessingTimeMs{0};
    // The rate the driver's last sampleRateDidChange told (NaN: none since the owning
    // thread took it); its message carries the rate rounded.
    std::atomic<double> FDriverRate{std::numeric_limits<double>::quiet_NaN()};
    TPassClock FPassClock = TPassClock::System();
    // The half a switch left for the buffer thread, with its run: 2 x run + half (-1: none).
    std::atomic<int64_t> FDeferredHalf{-1};
    std::chrono::steady_clock::time_point RecordingTick;
    bool FDesiredLatencyFromDriver = true;
    // The failures' texts, written by the switch that failed before it posts its message
    // (which names the slot), read by the owning thread; a few slots, so that a late
    // message of an ended run still finds its text when the next run fails too.
    static constexpr int kErrorSlots = 4;
    static constexpr size_t kErrorLength = 2048;
    char ErrorMessage[kErrorSlots][kErrorLength] = {};
    std::atomic<uint32_t> FErrorSlot{0};
    int FDriverVersion = 0;
    std::vector<TASIOClockSource> ClockSources;
    int FClockSourceCount = 0;
    bool fDisabledOrDisconnected = false;
    std::atomic<bool> FPaused{false};
    std::atomic<bool> fStopRequested{false};
    std::atomic<bool> StopSignaled{false};
    std::atomic<bool> FActiveFlag{false};
    std::atomic<bool> FFailed{false};
    std::atomic<int64_t> FRun{1};
    int32_t FInAsioSampleType = ASIOSTInt16LSB, FOutAsioSampleType = ASIOSTInt16LSB;
    std::vector<bool> InputChannelsSelected, OutputChannelsSelected;
    int FBufferSize = 0;
    int FDropLimit = 0;
    std::vector<TSample> FScratch;
    // Last: it goes first, before anything its passes touch.
    std::unique_ptr<TBufferThread> FBufferThread;
};
