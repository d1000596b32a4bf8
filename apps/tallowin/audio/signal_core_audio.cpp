/*
 * Runs one audio endpoint, render or capture: selects the device, asks it for its formats, and
 * opens, watches and closes its stream. A run needs StartBase, then OpenStream, then BeginRun,
 * after which the buffer thread calls ProcessingPass until InternalStop halts that thread, drains
 * the stream and closes it. Other threads reach the owning thread through the notifier, and
 * HandleNotice acts on what they post. Stream notices carry the run number, so one left from an
 * ended run is dropped, except a failure, which is still raised. Settings that shape the stream
 * are refused while Active is true.
 */
#include "apps/tallowin/audio/signal_core_audio.h"

#include <algorithm>
#include <cerrno>
#include <cmath>

#include "numeric/vector/vec.h"
#include "platform/audio/pcm_device.h"
#include "platform/exceptions.h"
#include "platform/string_list.h"

namespace {

// Has no closing punctuation, because the callers append their own "." or "!".
const char* const kUnplugged =
    "The audio endpoint device has been unplugged, or the audio hardware or associated hardware resources have been "
    "reconfigured, disabled, removed, or otherwise made unavailable for use";

// The notice of an answer about a device's formats (beside the stream's messages).
constexpr int32_t kDeviceFormatsReady = 3410;
// The notice of a stream on a sound server that was made anew after an xrun.
constexpr int32_t kServerStreamRenewed = 3411;
// The notice of an OnVolumeChanged handler that raised on the watcher's thread.
constexpr int32_t kVolumeHandlerFailed = 3412;

// Shared by two cases: -EBUSY from opening the stream, and a format probe that still holds the
// device when OpenStream wants it.
const char* const kInitializeInUse =
    "IAudioClient.Initialize: The endpoint device is already in use. Either the device is being used in exclusive "
    "mode, or the device is being used in shared mode and the caller asked to use the device in exclusive mode.";

// Setting is the whole subject of the sentence, class name included. It never returns, so the
// setters can go on to store the value without an else.
[[noreturn]] void Refuse(const char* Setting) {
    throw Exception(std::string(Setting) + " can only be set when Active property is false!");
}

}  // namespace

// Code is the negative errno value that the stream's Open returned. Three different codes share
// the unplugged text, since each means the endpoint can no longer be used as it was listed.
std::string InitializeErrorText(int Code) {
    switch (Code) {
        case -EBUSY: return kInitializeInUse;
        case -ENOMEM: return "IAudioClient.Initialize: Out of memory!";
        case -ECONNREFUSED: return "IAudioClient.Initialize: The Windows audio service is not running.";
        case -ENODEV:
        case -EBADFD:
        case -ENOENT: return std::string("IAudioClient.Initialize:") + kUnplugged + ".";
        default: return "IAudioClient.Initialize: " + PcmErrorText(Code);
    }
}

// The table is built once, on the first call, and every later call returns the same object.
const TClassInfo& TSignalCoreAudio::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalCoreAudio>(
        "TSignalCoreAudio", &TSignalList::StaticClassInfo(), [](TPropertyBuilder<TSignalCoreAudio>& p) {
            using A = TSignalCoreAudio;
            // Both stay False (their setters do nothing): a stream leaves them out.
            p.Boolean("Active", &A::Active, &A::SetActive, false);
            p.Boolean("Continuous", &A::Continuous, &A::SetContinuous, false);
            p.Double("Ripple", &A::Ripple, &A::SetRipple);
            p.Double("TransBW", &A::TransBW, &A::SetTransBW);
            p.Enumeration("Precision", &A::Precision, &A::SetPrecision,
                          {"prDouble", "prSingle", "prInteger", "prCardinal", "prSmallInt", "prWord", "prShortInt",
                           "prByte", "prMuLaw", "prALaw", "prInt24"},
                          prSmallInt);
            p.Enumeration("PrecisionHw", &A::PrecisionHw, &A::SetPrecisionHw,
                          {"asp16", "asp24", "asp32", "asp32f", "asp32_16", "asp32_18", "asp32_20", "asp32_24"}, asp16);
            p.Integer("ChannelCount", &A::ChannelCount, &A::SetChannelCount, 2);
            p.Double("SamplingFrequency", &A::SamplingFrequency, &A::SetSamplingFrequency);
            p.Integer("ExtendedBufferTime", &A::ExtendedBufferTime, &A::SetExtendedBufferTime, 500);
            p.Integer("DesiredLatency", &A::DesiredLatency, &A::SetDesiredLatency, 10);
            p.Boolean("Exclusive", &A::Exclusive, &A::SetExclusive, false);
            p.Enumeration("DeviceRole", &A::DeviceRole, &A::SetDeviceRole, {"eConsole", "eMultimedia", "eCommunications"},
                          eMultimedia);
        });
    return info;
}

// The notifier is made before the buffer thread and the format prober because both post through
// it. RefreshDevices comes last, since it already calls into FFormats.
TSignalCoreAudio::TSignalCoreAudio(TComponent* AOwner, TDataFlow Flow)
    : TSignalList(AOwner), FDataFlow(Flow),
      FStream(Flow == eRender ? TPcmStream::Playback : TPcmStream::Capture) {
    // Calls the base class explicitly, because this class's own setters for these two properties
    // do nothing.
    TAnalysisList::SetActive(false);
    TAnalysisList::SetContinuous(false);
    SetCount(2);
    FNotifier = std::make_unique<TOwnerNotifier>([this](const TOwnerNotice& n) { HandleNotice(n); });
    FBufferThread = std::make_unique<TBufferThread>([this] { ProcessingPass(); },
                                                    [this](const std::string& m) { ThreadFailed(m); });
    FFormats = std::make_unique<TDeviceFormats>([this] { FNotifier->Post({kDeviceFormatsReady, 0, 0}); });
    RefreshDevices();
}

TSignalCoreAudio::~TSignalCoreAudio() { ShutDown(); }

// FBufferThread doubles as the mark that the teardown is done, so a second call returns at once.
// The thread, the prober and the volume watch are destroyed before the notifier, because their
// callbacks post to it; any other order could leave one posting to a destroyed object.
void TSignalCoreAudio::ShutDown() {
    if (!FBufferThread) return;
    try {
        InternalStop();
    } catch (...) {
        // Nothing leaves a destructor; the stream is closed below whatever happened.
    }
    FBufferThread.reset();
    FFormats.reset();
    FStream.Close();
    FAudioVolumeCallback.reset();
    FNotifier.reset();
}

// ----- settings -------------------------------------------------------------------------

void TSignalCoreAudio::SetRipple(double Value) {
    if (Active()) Refuse("TSignalCoreAudio.Ripple");
    // Values out of range are pulled to the nearest limit rather than refused: 0.5 is stored as
    // 0.1, and 0 as 1e-12.
    FRipple = std::clamp(Value, 1e-12, 0.1);
}

void TSignalCoreAudio::SetTransBW(double Value) {
    if (Active()) Refuse("TSignalCoreAudio.TransBW");
    FTransBW = std::clamp(Value, 1.192093e-7, 1.0);
}

void TSignalCoreAudio::SetPrecision(TPrecision Value) {
    // Compared before the Active check, so setting the present value during a run is accepted
    // silently. SetExclusive checks in the other order and refuses even an unchanged value.
    if (Value == FPrecision) return;
    if (Active()) Refuse("TSignalCoreAudio.Precision");
    FPrecision = Value;
}

void TSignalCoreAudio::SetSamplingFrequency(double Value) {
    if (Active()) Refuse("TSignalCoreAudio.SamplingFrequency");
    FSamplingFrequency = Value;
}

void TSignalCoreAudio::SetExtendedBufferTime(int Value) {
    if (Active()) Refuse("TSignalCoreAudio.SetExtendedBufferTime");
    FExtendedBufferTime = std::clamp(Value, 50, 5000);
}

void TSignalCoreAudio::SetDesiredLatency(int Value) {
    if (Active()) Refuse("TSignalCoreAudio.DesiredLatency");
    FDesiredLatency = Value;
}

void TSignalCoreAudio::SetExclusive(bool Value) {
    if (Active()) Refuse("TSignalCoreAudio.Exclusive");
    if (Value == FExclusive) return;
    FExclusive = Value;
    // The endpoint list depends on the mode, so it is read anew, and the selection falls back to
    // the default device.
    RefreshDevices();
}

void TSignalCoreAudio::SetDeviceRole(TDeviceRole Value) {
    if (Value == FDeviceRole) return;
    if (Active()) Refuse("TSignalCoreAudio.DeviceRole");
    // Stored only: the system's default endpoint is the same for every role here.
    FDeviceRole = Value;
}

// ----- endpoints ------------------------------------------------------------------------

void TSignalCoreAudio::RefreshDevices() {
    // Format answers kept for the old list are forgotten first. The selection then returns to -1,
    // because an index into the old list may name another device in the new one.
    if (Active()) Refuse("TSignalCoreAudio.SDeviceIndex");
    FFormats->Forget();
    FEndpoints = ListEndpoints(FDataFlow, FExclusive);
    SelectDevice(-1);
}

void TSignalCoreAudio::GetDeviceList(TStringList& Dst) const {
    Dst.Clear();
    for (const TAudioEndpoint& e : FEndpoints.Items) Dst.Add(e.Name);
}

void TSignalCoreAudio::SetDeviceIndex(int Value) {
    if (Active()) Refuse("TSignalCoreAudio.SDeviceIndex");
    if (Value == FDeviceIndex) return;
    // -1 stands for the default endpoint. With three devices listed, -1 to 2 are accepted and 3
    // raises.
    if (Value < -1 || Value >= DeviceCount())
        throw Exception("TSignalCoreAudio.SetDeviceIndex: Value " + std::to_string(Value) +
                        " does not fall within the range from -1 to " + std::to_string(DeviceCount() - 1));
    SelectDevice(Value);
}

// Does no range check: Index must be -1 or a valid position in FEndpoints.Items, which its callers
// ensure.
void TSignalCoreAudio::SelectDevice(int Index) {
    FDeviceIndex = Index;
    FDevice = Index < 0 ? FEndpoints.Default : FEndpoints.Items[static_cast<size_t>(Index)];
    FStreamGain.store(1, std::memory_order_release);
    // The old watch refers to *FVolumeControl, so it ends before that control is bound to another
    // device.
    FAudioVolumeCallback.reset();
    FVolumeControl->Bind(ControlNameOf(FDevice),
                         FDataFlow == eRender ? TMixerDirection::Playback : TMixerDirection::Capture);
    // Without a mixer control there is nothing to watch, and FAudioVolumeCallback stays null.
    if (!FVolumeControl->Held()) return;
    FAudioVolumeCallback = std::make_unique<TAudioVolumeCallback>(
        *FVolumeControl,
        [this](TAudioVolumeCallback& s) {
            // Held for the whole handler call, so that SetOnVolumeChanged cannot replace the
            // handler while it runs.
            std::lock_guard<std::mutex> guard(FVolumeEventLock);
            if (FOnVolumeChanged) FOnVolumeChanged(s);
        },
        // What the handler raised is raised on the owning thread; the watch goes on.
        [this](std::exception_ptr Failure) {
            {
                std::lock_guard<std::mutex> guard(FVolumeEventLock);
                // Only the first failure is kept until HandleNotice takes it; those that follow in
                // the meantime are dropped, so a handler that raises at every change does not
                // flood the event loop.
                if (FVolumeFailure) return;  // one report is pending already
                FVolumeFailure = std::move(Failure);
            }
            FNotifier->Post({kVolumeHandlerFailed, 0, 0});
        });
}

void TSignalCoreAudio::SetOnVolumeChanged(TVolumeChangedEvent Value) {
    // Waits for a handler call under way, so the old handler is no longer running once this
    // returns. For the same reason a handler must not call this itself: the mutex is not
    // recursive.
    std::lock_guard<std::mutex> guard(FVolumeEventLock);
    FOnVolumeChanged = std::move(Value);
}

bool TSignalCoreAudio::GetMixFormat(TPcmStreamFormat& Dst) const {
    // Only a sound server's device has a mix format, and a rate of 0 means that none was found.
    // Dst is left untouched when the answer is false.
    if (FEndpoints.MixFormat.Rate == 0 || !FDevice.Server) return false;
    Dst = FEndpoints.MixFormat;
    return true;
}

void TSignalCoreAudio::SetMixFormat() {
    TPcmStreamFormat mix;
    if (!GetMixFormat(mix)) return;
    SetChannelCount(mix.Channels);
    SetHardwareRate(mix.Rate);
    FPrecisionHw = CoreAudioPrecisionOf(mix.Kind);
}

// ----- formats --------------------------------------------------------------------------

bool TSignalCoreAudio::IsFormatSupported() {
    // Answers false without setting an error text; the failures further down do set one.
    if (FDevice.Id.empty()) return false;
    TPcmStreamFormat wanted;
    wanted.Kind = PcmKindOf(FPrecisionHw);
    wanted.Channels = ChannelCount();
    // OpenStream rounds the rate in the same way, so the format tested here is the one it opens.
    wanted.Rate = static_cast<unsigned>(std::lround(GetHardwareRate()));
    TPcmStreamFormat closest;
    const TPcmStream direction = FDataFlow == eRender ? TPcmStream::Playback : TPcmStream::Capture;
    const int result = TPcmPassStream::Test(FDevice.Id, direction, wanted, closest, FDevice.Config);
    if (result == 0) return true;
    // -EINVAL means that the device was reached but refused the format, so the text is built from
    // the closest match. Other codes are reported as failures of the call itself.
    if (result == -EINVAL)
        SetErrorMessage(ClosestMatchText(FExclusive, closest));
    else
        SetErrorMessage(CallError("pAudioClient.IsFormatSupported", result, "."));
    return false;
}

// The channel count belongs to the key, so an answer for 2 channels is not reused for 6. Rate and
// sample kind are left out, because one answer covers them all.
TDeviceKey TSignalCoreAudio::KeyOf(const TAudioEndpoint& Endpoint) const {
    return {Endpoint.Id, Endpoint.Config, FDataFlow == eRender ? TPcmStream::Playback : TPcmStream::Capture,
            ChannelCount()};
}

// False has three causes: no device (no text set), no answer (FFormatsUnanswered set as well), or
// an error the device reported. The flag lets a caller tell a silent device from one that refused.
bool TSignalCoreAudio::AskFormats(TPcmCapabilities& Dst) {
    FFormatsUnanswered = false;
    if (FDevice.Id.empty()) return false;
    if (!FFormats->Get(KeyOf(FDevice), Dst)) {
        FFormatsUnanswered = true;
        SetErrorMessage("pAudioClient.IsFormatSupported: The audio endpoint device did not answer.");
        return false;
    }
    if (Dst.Error != 0) {
        SetErrorMessage(CallError("pAudioClient.IsFormatSupported", Dst.Error, "."));
        return false;
    }
    return true;
}

void TSignalCoreAudio::GetSupportedSamplingFrequencies(TStringList& Dst) {
    Dst.Clear();
    // What IsFormatSupported answers for each rate, from the device's answer.
    TPcmCapabilities taken;
    // On failure the list stays empty and the reason is in ErrorMessage, if there is a device at
    // all.
    if (!AskFormats(taken)) return;
    for (unsigned rate : TDeviceFormats::Rates())
        if (taken.Takes(PcmKindOf(FPrecisionHw), rate)) Dst.Add(std::to_string(rate));
}

// True without a device too, since AskFormats then returns without having to wait for an answer.
bool TSignalCoreAudio::DeviceFormatsKnown() const { return FDevice.Id.empty() || FFormats->Known(KeyOf(FDevice)); }

void TSignalCoreAudio::PrepareDeviceFormats() {
    std::vector<TDeviceKey> keys;
    // The selected device goes first. When it is also one of the listed endpoints, its key appears
    // twice.
    if (!FDevice.Id.empty()) keys.push_back(KeyOf(FDevice));
    for (const TAudioEndpoint& e : FEndpoints.Items) keys.push_back(KeyOf(e));
    FFormats->ProbeInBackground(keys);
}

void TSignalCoreAudio::GetSupportedPrecisionHWs(TStringList& Dst) {
    Dst.Clear();
    // Every kind from the one answer: PrecisionHw is left as it is.
    TPcmCapabilities taken;
    if (!AskFormats(taken)) return;
    for (int i = 0; i < kCoreAudioPrecisionCount; ++i) {
        const TCoreAudioPrecision kind = static_cast<TCoreAudioPrecision>(i);
        const auto& rates = TDeviceFormats::Rates();
        // One accepted rate is enough, so a kind listed here may still be refused at the rate
        // currently set.
        if (std::any_of(rates.begin(), rates.end(), [&](unsigned r) { return taken.Takes(PcmKindOf(kind), r); }))
            Dst.Add(CoreAudioPrecisionToText(kind));
    }
}

// ----- errors ---------------------------------------------------------------------------

std::string TSignalCoreAudio::CallError(const std::string& Call, int Code, const char* End) const {
    // End is the punctuation that the particular call's messages close with, "." or "!".
    switch (Code) {
        case -ENODEV:
        case -EBADFD:
        case -ENOENT: return Call + ": " + kUnplugged + End;
        case -EIO:
            // The server's plugin answers a lost connection so.
            if (FDevice.Server) return Call + ": " + kUnplugged + End;
            return Call + ": " + PcmErrorText(Code) + End;
        // This text brings its own full stop, so End is not appended.
        case -EBUSY:
            return Call +
                   ": The endpoint device is already in use. Either the device is being used in exclusive mode, or the "
                   "device is being used in shared mode and the caller asked to use the device in exclusive mode." ;
        // The text ends in a full stop; a call whose texts end in "!" adds it after that.
        case -ECONNREFUSED:
            return Call + ": The Windows audio service is not running." + (std::string(End) == "." ? "" : End);
        default: return Call + ": " + PcmErrorText(Code) + End;
    }
}

// ----- running --------------------------------------------------------------------------

void TSignalCoreAudio::StartBase() {
    // Starting while active restarts: the old run is stopped in full, including its OnStop
    // handler. If the device then proves to be disconnected, the component is left stopped.
    if (ActiveFlag()) InternalStop();
    if (DisabledOrDisconnected()) throw Exception("The selected CoreAudio hardware is disabled or disconnected!");
    SetPaused(false);
    FProcessingTime.store(0);
    SetErrorMessage({});
    RCInitialized = false;
    // Cleared so that a stop requested in the last run does not end the new one.
    fStopRequested.store(false);
    StopSignaled.store(false);
}

void TSignalCoreAudio::OpenStream() {
    // Runs before anything is checked or opened and while Active is still false, so the handler
    // may still change the settings.
    if (FOnStart) FOnStart(this);
    if (FDevice.Id.empty()) throw Exception("TSignalCoreIn: Device not specifed with DeviceIndex!");
    // A probe of the device still inside its opening holds it: the device is in use.
    if (!FFormats->Halt(KeyOf(FDevice))) throw Exception(kInitializeInUse);
    FStream.Close();
    // IsFormatSupported leaves its reason in ErrorMessage, which becomes the exception's text.
    if (!IsFormatSupported()) throw Exception(ErrorMessage());
    TPcmStreamFormat format;
    format.Kind = PcmKindOf(FPrecisionHw);
    format.Channels = ChannelCount();
    format.Rate = static_cast<unsigned>(std::lround(GetHardwareRate()));
    // Exclusive use runs the period the user asked for; shared use a 10 ms period in a
    // buffer deep enough to ride out a busy system: 400 ms for capture, 200 ms for render
    // (whose first pass fills it, faded in).
    const int periodMs = FExclusive ? std::max(FDesiredLatency, 5) : 10;
    // At 48000 Hz shared use gets 480 frames a period, and 20 periods make 200 ms. Exclusive use
    // with a desired latency of 3 is raised to 5 ms, which is 240 frames, or 20 ms over 4 periods.
    format.PeriodFrames = std::max(16, static_cast<int>(format.Rate) * periodMs / 1000);
    format.Periods = FExclusive ? 4 : FDataFlow == eRender ? 20 : 40;
    // The server's stream is told by its appearing (server_stream_volume.h); its volume calls
    // wait at most 2 s for a server that does not answer at once.
    if (FDevice.Server) FServerVolume.Note(FDataFlow != eRender, 2000);
    // Negative means that no volume has been set on this stream, so HandleNotice leaves a renewed
    // stream at the server's volume.
    FServerGain = -1;
    const int err = FStream.Open(FDevice.Id, format, FDevice.Config);
    // Must follow a successful Open, just as Note must precede it: the new stream is recognized by
    // having appeared between the two.
    if (err == 0 && FDevice.Server) FServerVolume.Find();
    if (err < 0) throw Exception(InitializeErrorText(err));
    FStreamPrecisionHw = FPrecisionHw;
}

void TSignalCoreAudio::BeginRun() {
    const int err = FStream.Start();
    if (err < 0) {
        FStream.Close();
        throw Exception(CallError("pAudioClient.Start", err, "."));
    }
    // Set before the thread starts, because ProcessingPass returns at once while the flag is
    // false. A stream that fails to start never gets here, so the component stays inactive.
    ApplyActive(true);
    FSeenXruns = 0;
    // True only for exclusive use below 10 ms: a desired latency of 5 gives true in exclusive mode
    // and false in shared mode.
    FBufferThread->Start(FDesiredLatency < 10 && FExclusive);
}

// The state is kept twice: the atomic flag is what the buffer thread reads, the base class's value
// is what the setters check through Active.
void TSignalCoreAudio::ApplyActive(bool Value) {
    FActiveFlag.store(Value, std::memory_order_release);
    TAnalysisList::SetActive(Value);
}

void TSignalCoreAudio::Start() {
    // Only resets the state for a run; the stream is opened by OpenStream and set going by
    // BeginRun.
    StartBase();
}

void TSignalCoreAudio::Stop() { InternalStop(); }

// Returns at once with the component still active. The stop itself happens on the owning thread,
// when HandleNotice receives WM_AUDIO_STOPPED.
void TSignalCoreAudio::StopGracefully() { fStopRequested.store(true, std::memory_order_release); }

void TSignalCoreAudio::InternalStop() {
    if (!ActiveFlag()) return;
    // The thread goes first, so that no pass touches the stream while it is drained and closed.
    // The drain comes before the flag is cleared and needs the stream still open.
    FBufferThread->Stop();
    // No pass runs from here on: the derived class may take what the device still holds.
    try {
        DrainStopped();
    } catch (...) {
        // A failed drain ends the run just as completely, so the component can be started again,
        // but the error goes to the caller and OnStop is not called.
        ApplyActive(false);
        FRun.fetch_add(1, std::memory_order_acq_rel);
        FStream.Close();
        RCInitialized = false;
        throw;
    }
    ApplyActive(false);
    // Makes notices still queued stale: one posted in run 7 no longer matches once the run is 8.
    FRun.fetch_add(1, std::memory_order_acq_rel);
    FStream.Close();
    RCInitialized = false;
    if (FOnStop) FOnStop(this);
}

int64_t TSignalCoreAudio::ElapsedSamples() const {
    // Lost frames are added so that the count keeps pace with real time across an xrun.
    return ActiveFlag() ? FStream.Position() + FStream.LostFrames() : 0;
}

double TSignalCoreAudio::ElapsedTime() const {
    const double rate = GetHardwareRate();
    return rate > 0 ? static_cast<double>(ElapsedSamples()) / rate : 0.0;
}

double TSignalCoreAudio::GetDriverLatency() const {
    if (!ActiveFlag() || FStream.Format().Rate == 0) return 0;
    // The depth of the whole buffer, not its present fill: 9600 frames at 48000 Hz give 200 ms.
    return static_cast<double>(FStream.BufferFrames()) / FStream.Format().Rate * 1000.0;
}

bool TSignalCoreAudio::WaitForBuffer() {
    // A negative answer is an error and raises. 0 means that nothing became ready in time; the
    // pass then has nothing to do and the thread can look for a stop.
    const int ready = FStream.Wait(20);
    if (ready < 0) throw Exception(CallError(FDataFlow == eRender ? "pRenderClient.GetBuffer"
                                                                  : "IAudioCaptureClient::GetBuffer",
                                             ready, "!"));
    return ready > 0;
}

void TSignalCoreAudio::ProcessingPass() {
    if (!ActiveFlag()) return;
    const double started = FPassClock.CounterMs();
    const int64_t tick = FPassClock.TickMs();
    if (FExclusive)
        ProcessExclusive();
    else
        ProcessShared();
    const double ms = FPassClock.CounterMs() - started;
    // The worst pass since Start, then checked against the ticks of this pass.
    const double worst = std::max(ms, FProcessingTime.load(std::memory_order_relaxed));
    FProcessingTime.store(TickCheckedTime(worst, FPassClock.TickMs() - tick), std::memory_order_release);
    // The sound server's plugin recovers from an xrun with a new stream, at the server's
    // volume: the owning thread gives it the volume set on the stream before.
    if (FDevice.Server && FStream.Xruns() != FSeenXruns) {
        // Only a change of the count matters, so several xruns within one pass lead to a single
        // notice.
        FSeenXruns = FStream.Xruns();
        Post(kServerStreamRenewed);
    }
}

float TSignalCoreAudio::Volume() {
    // A closed stream answers the last volume set. An open one answers its own gain, and a server
    // stream is asked each time, since the volume can change outside this program.
    if (!FStream.IsOpen()) return FVolume;
    if (!FDevice.Server) return static_cast<float>(FStreamGain.load(std::memory_order_acquire));
    double gain = 0;
    if (!FServerVolume.Get(gain))
        throw Exception("ISimpleAudioVolume.GetMasterVolume: The stream volume could not be read from the sound server.");
    return static_cast<float>(gain);
}

void TSignalCoreAudio::SetVolume(float Value) {
    // NaN is caught first because std::clamp would let it through; it becomes silence. The value
    // is kept even when the stream is closed or the server refuses it below.
    FVolume = std::isnan(Value) ? 0.0f : std::clamp(Value, 0.0f, 1.0f);
    if (!FStream.IsOpen()) return;
    if (!FDevice.Server) {
        FStreamGain.store(static_cast<TSample>(FVolume), std::memory_order_release);
        return;
    }
    if (!FServerVolume.Set(FVolume))
        throw Exception("ISimpleAudioVolume.SetMasterVolume: The stream volume could not be set on the sound server.");
    // Reached only when the server took the volume, so a renewed stream is never given one that
    // was refused.
    FServerGain = FVolume;
}

// Stamps the message with the current run, by which HandleNotice recognizes it. Notices that
// belong to no run are posted directly with 0 instead.
void TSignalCoreAudio::Post(int32_t Message) { FNotifier->Post({Message, Run(), 0}); }

std::string TSignalCoreAudio::ErrorMessage() const {
    std::lock_guard<std::mutex> guard(FErrorLock);
    return FErrorMessage;
}

void TSignalCoreAudio::SetErrorMessage(std::string Message) {
    std::lock_guard<std::mutex> guard(FErrorLock);
    FErrorMessage = std::move(Message);
}

void TSignalCoreAudio::ThreadFailed(const std::string& Message) {
    // Kept before the post: whoever learns of the failure finds its text.
    {
        std::lock_guard<std::mutex> guard(FErrorLock);
        FErrorMessage = Message;
        // A copy apart from FErrorMessage, which a new Start clears and a format query can
        // overwrite before the notice is handled.
        FThreadError = Message;
    }
    Post(WM_AUDIO_ERROR);
}

void TSignalCoreAudio::HandleNotice(const TOwnerNotice& Notice) {
    // This notice and the volume one carry no run number, so they must be handled before the run
    // check below, which would discard them.
    if (Notice.Code == kDeviceFormatsReady) {
        if (FOnDeviceFormatsReady) FOnDeviceFormatsReady(this);
        return;
    }
    if (Notice.Code == kVolumeHandlerFailed) {
        std::exception_ptr failure;
        {
            std::lock_guard<std::mutex> guard(FVolumeEventLock);
            failure = std::move(FVolumeFailure);
            // Allows the volume watcher to report again; while a failure is stored, it drops new
            // ones.
            FVolumeFailure = nullptr;
        }
        if (failure) std::rethrow_exception(failure);
        return;
    }
    // A failure is raised whatever became of its run: one that a Stop ended meanwhile (the
    // pass failed while the Stop waited for it) still failed, and is not stopped again.
    if (Notice.Code == WM_AUDIO_ERROR) {
        std::string message;
        {
            std::lock_guard<std::mutex> guard(FErrorLock);
            message = FThreadError;
        }
        // The stop applies only to the run that failed, so a run started since then goes on.
        if (Notice.Value1 == Run() && ActiveFlag()) {
            // The device failed: what it still holds is given up if it cannot be read.
            try {
                Stop();
            } catch (const Exception&) {
            }
        }
        throw Exception(message);
    }
    if (Notice.Value1 != Run() || !ActiveFlag()) return;
    switch (Notice.Code) {
        case WM_AUDIO_FILL_OUTPUT: FillOutputBuffers(); break;
        case WM_AUDIO_INPUT_READY: DeliverInputBuffers(); break;
        case WM_AUDIO_STOPPED: Stop(); break;
        // The volume set on the stream before holds on the new one; one that cannot be set
        // again is reported (the run goes on at the server's volume).
        case kServerStreamRenewed:
            if (FServerGain >= 0 && !FServerVolume.Set(FServerGain))
                throw Exception(
                    "ISimpleAudioVolume.SetMasterVolume: The stream volume could not be set on the sound server.");
            break;
        default: break;
    }
}

void TSignalCoreAudio::CopyLastPacket(TVec& Dst, int Channel, const std::vector<std::vector<TSample>>& Buffers,
                                      int Frames) const {
    // With two channels, 0 and 1 are valid.
    if (Channel < 0 || Channel > ChannelCount() - 1) throw Exception("0 < Channel < (ChannelCount-1)");
    // There may be fewer buffers than channels; the channel then yields an empty vector instead of
    // an error.
    if (static_cast<size_t>(Channel) >= Buffers.size()) {
        Dst.Size(0);
        return;
    }
    const std::vector<TSample>& b = Buffers[static_cast<size_t>(Channel)];
    Dst.Size(Frames);
    // Frames must not exceed the length of the channel's buffer: the copy does not check it.
    std::copy(b.begin(), b.begin() + Frames, Dst.Values());
}
