/*
 * Holds what recording and playback share: the device format, the ring of buffers, the run
 * numbering and the reads of the newest frames. The format is derived first, because the buffer
 * size depends on it, and the ring is then made to fit; InitHeaders does both and belongs before
 * OpenPcm. OpenPcm tags the device's notices with FRun, and Notice passes finished buffers to
 * BufferDone only while that number is current. ClosePcm moves the number on. The monitor reads
 * take interleaved frames through ReadLatest and split them into channels.
 */
#include "signalio/audio/audio_signal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "numeric/core/errors.h"
#include "numeric/math/sample_conversions.h"
#include "platform/audio/owner_notifier.h"
#include "platform/float_int.h"
#include "platform/string_list.h"

namespace {

// The code of the notice that ends a run stopped at once.
constexpr int32_t kRunEnded = 100;
// The data start of a buffer lies on this boundary.
constexpr int kBufferAlign = 128;

// Keeps the order of PcmDeviceNames, because OpenPcm uses WaveDevice as an index into that same
// list; sorting here would make a chosen entry open another device.
void FillDeviceList(TStringList& Dst, TPcmStream Stream) {
    Dst.Clear();
    for (const std::string& name : PcmDeviceNames(Stream)) Dst.Add(name);
}

}  // namespace

// Any width other than 8, 16 or 24 is treated as 32-bit; callers that must refuse odd widths check
// PcmBitsSupported first, as DecodeBuffer does.
TPrecision QuantizationPrecision(int Bits) {
    switch (Bits) {
        case 8: return prByte;
        case 16: return prSmallInt;
        case 24: return prInt24;
        default: return prInteger;
    }
}

void GetWaveInDeviceList(TStringList& Dst) { FillDeviceList(Dst, TPcmStream::Capture); }
void GetWaveOutDeviceList(TStringList& Dst) { FillDeviceList(Dst, TPcmStream::Playback); }
std::string WaveInErrorText(int Code) { return PcmErrorText(Code); }
std::string WaveOutErrorText(int Code) { return PcmErrorText(Code); }

const TClassInfo& TAudioSignal::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TAudioSignal>(
        "TAudioSignal", &TSignal::StaticClassInfo(), [](TPropertyBuilder<TAudioSignal>& p) {
            using A = TAudioSignal;
            // The last argument of these entries equals the initial value of the field in the
            // class; change both together.
            p.Boolean("AutoPull", &A::AutoPull, &A::SetAutoPull, true);
            p.Integer("NumBuffers", &A::NumBuffers, &A::SetNumBuffers, 4);
            p.Integer("Quantization", &A::Quantization, &A::SetQuantization, 16);
            p.Integer("WaveDevice", &A::WaveDevice, &A::SetWaveDevice, -1);
            p.Integer("MonitorAggressiveness", &A::MonitorAggressiveness, &A::SetMonitorAggressiveness, -100);
            p.Boolean("Paused", &A::Paused, &A::SetPaused, false);
            // Results of the monitor reads: written to a stream, ignored when read back.
            p.Single("Overlapping", &A::Overlapping, &A::SetOverlapping);
            p.Single("MonitorFreq", &A::MonitorFreq, &A::SetMonitorFreq);
        });
    return info;
}

TAudioSignal::TAudioSignal(TComponent* AOwner, TPcmStream Stream)
    : TSignal(AOwner), FTimeSignal(std::make_unique<TSignal>(nullptr)), FWaveHeaders(24), FWaveBuffer(24, nullptr),
      FStream(Stream) {
    UpdateWith(&TAudioSignal::UpdateOrStop);
    SetRunState(false);
    // The base setters are called directly and the format fields filled by hand, so the derived
    // sizes are worked out once, by UpdateWaveFormat below, before the ring is allocated.
    TSignal::SetChannelCount(1);
    FWaveFmtEx.nChannels = 1;
    TSignal::SetSamplingFrequency(22050);
    FWaveFmtEx.nSamplesPerSec = 22050;
    UpdateWaveFormat();
    AllocateBuffers();
    // The device is given a reference to the notifier, so the notifier is made first and must
    // outlive it.
    FNotifier = std::make_unique<TOwnerNotifier>([this](const TOwnerNotice& n) { Notice(n); });
    FDevice = std::make_unique<TPcmDevice>(Stream, *FNotifier);
}

// The explicit order matters: hWaveBuffer is declared after FDevice, and members are destroyed in
// reverse, so the ring would otherwise be freed while the device still exists.
TAudioSignal::~TAudioSignal() {
    // The subclass has stopped the run; the device thread is joined before the ring goes.
    FDevice.reset();
    FNotifier.reset();
}

// ---- sizes and format -------------------------------------------------------------------

void TAudioSignal::UpdateWaveFormat() {
    TWaveFormat& f = FWaveFmtEx;
    f.wBitsPerSample = static_cast<uint16_t>(FBitsPerSample);
    // Bytes of one frame: 16 bits and 2 channels give 4, and at 22050 frames a second 88200 bytes
    // a second.
    f.nBlockAlign = static_cast<uint16_t>((FBitsPerSample / 8) * f.nChannels);
    f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
    // Cut down to whole frames so that no frame straddles two buffers: 8192 requested with 24-bit
    // stereo (6 bytes a frame) gives 8190. The request itself is kept, so a later format starts
    // again from 8192.
    FBufferSize = f.nBlockAlign == 0 ? 0 : FRequestedBufferSize - FRequestedBufferSize % f.nBlockAlign;
    if (f.wBitsPerSample > 16 || f.nChannels > 2) {
        f.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
        f.cbSize = 22;
        f.wValidBitsPerSample = f.wBitsPerSample;
        f.dwChannelMask = 3;
    } else {
        f.wFormatTag = WAVE_FORMAT_PCM;
        f.cbSize = 0;
        f.wValidBitsPerSample = 0;
        f.dwChannelMask = 0;
    }
}

void TAudioSignal::SetBufferSize(int Value) {
    // The ring must not be replaced while the device may be using it, so a change during a run is
    // ignored without an error.
    if (Active() || FWaveDeviceOpen || Value == FRequestedBufferSize) return;
    FRequestedBufferSize = std::max(Value, 512);
    UpdateWaveFormat();
    // Freed first because AllocateBuffers keeps a ring that is already large enough, and a smaller
    // size would otherwise change nothing.
    FreeBuffers();
    AllocateBuffers();
}

void TAudioSignal::SetNumBuffers(int Value) {
    if (Active() || FWaveDeviceOpen || Value == FNumBuffers) return;
    // The upper limit matches the 24 slots made for FWaveHeaders and FWaveBuffer in the
    // constructor; raising it alone would index past their end.
    FNumBuffers = std::clamp(Value, 2, 24);
    FreeBuffers();
    AllocateBuffers();
}

void TAudioSignal::SetQuantization(int Value) {
    if (Active() || FWaveDeviceOpen) return;
    // Rounded down to whole bytes: 20 becomes 16, and 7 becomes 0, which leaves FBufferSize at 0.
    // The ring is not resized here; InitHeaders does that.
    FBitsPerSample = Value - Value % 8;
    UpdateWaveFormat();
}

void TAudioSignal::SetMonitorAggressiveness(int Value) { FMonitorAggressiveness = std::clamp(Value, -500, 500); }

void TAudioSignal::SetPaused(bool Value) {
    if (Value == FPaused) return;
    // Stored before the hook runs, so an override of ApplyPaused can read the new state from
    // FPaused.
    FPaused = Value;
    ApplyPaused();
}

void TAudioSignal::SetChannelCount(int Value) {
    if (Value == GetChannelCount()) return;
    TSignal::SetChannelCount(Value);
    // Takes the count the base holds after the call, not Value. The frame and buffer sizes follow
    // at the next UpdateWaveFormat, such as the one in InitHeaders.
    FWaveFmtEx.nChannels = static_cast<uint16_t>(GetChannelCount());
}

void TAudioSignal::SetSamplingFrequency(double Value) {
    if (Value == SamplingFrequency()) return;
    TSignal::SetSamplingFrequency(Value);
    // The format holds whole hertz while the base is given the exact value: 22050.6 is handed to
    // the device as 22051.
    FWaveFmtEx.nSamplesPerSec = FloatToIntSaturate<uint32_t>(Value, TIntRounding::Round);
    UpdateWaveFormat();
}

int TAudioSignal::RecomendedBufferLength() const {
    // Half a second of samples over all channels, then raised to a power of two: 22050 Hz mono
    // gives 11025 and so 16384. The loop stops at 2^30, which keeps the result within int.
    const int64_t n = FloatToIntSaturate<int32_t>(GetChannelCount() * SamplingFrequency() * 0.5, TIntRounding::Trunc);
    int64_t p = 2;
    while (p < n && p < (int64_t{1} << 30)) p *= 2;
    return static_cast<int>(p);
}

int TAudioSignal::RecomendedBufferSize() const { return RecomendedBufferLength() * (FBitsPerSample / 8); }

int TAudioSignal::FramesPerBuffer() const {
    const int frameBytes = GetChannelCount() * (FBitsPerSample / 8);
    // With 8192 bytes, 16 bits and 2 channels this is 2048 frames; a quantization of 0 gives 0
    // instead of a division by zero.
    return frameBytes <= 0 ? 0 : FBufferSize / frameBytes;
}

// ---- the ring ---------------------------------------------------------------------------

void TAudioSignal::FreeBuffers() {
    hWaveBuffer.clear();
    std::fill(FWaveBuffer.begin(), FWaveBuffer.end(), nullptr);
    // The value -1 is below any buffer size, even 0, so the next AllocateBuffers cannot take its
    // early return.
    FAllocatedSize = -1;
}

void TAudioSignal::AllocateBuffers() {
    if (FAllocatedSize >= FBufferSize && static_cast<int>(hWaveBuffer.size()) >= FNumBuffers) return;
    FreeBuffers();
    for (int i = 0; i < FNumBuffers; ++i) {
        auto block = std::make_unique<uint8_t[]>(static_cast<size_t>(FBufferSize) + kBufferAlign);
        std::memset(block.get(), 0, static_cast<size_t>(FBufferSize) + kBufferAlign);
        const auto address = reinterpret_cast<uintptr_t>(block.get());
        // Moves the start up to the next multiple of 128: an address with remainder 16 moves by
        // 112, an aligned one by the full 128. The extra kBufferAlign bytes of the block cover
        // both cases.
        FWaveBuffer[static_cast<size_t>(i)] = block.get() + (kBufferAlign - address % kBufferAlign);
        FWaveHeaders[static_cast<size_t>(i)].lpData = FWaveBuffer[static_cast<size_t>(i)];
        // Moving the owner leaves the array where it is, so the pointers stored above stay valid.
        hWaveBuffer.push_back(std::move(block));
    }
    FAllocatedSize = FBufferSize;
}

bool TAudioSignal::InitHeaders() {
    UpdateWaveFormat();
    // A format changed since the ring was made may need larger buffers.
    AllocateBuffers();
    // Clears all slots, so those beyond FNumBuffers hold no pointer or length from an earlier,
    // longer ring.
    for (TWaveHeader& h : FWaveHeaders) h = TWaveHeader{};
    for (int i = 0; i < FNumBuffers; ++i) {
        if (!FWaveBuffer[static_cast<size_t>(i)]) return false;
        FWaveHeaders[static_cast<size_t>(i)].lpData = FWaveBuffer[static_cast<size_t>(i)];
        FWaveHeaders[static_cast<size_t>(i)].dwBufferLength = FBufferSize;
    }
    return true;
}

// ---- the device -------------------------------------------------------------------------

int TAudioSignal::OpenPcm() {
    std::string name = "default";
    if (FWaveDevice >= 0) {
        const std::vector<std::string> names = PcmDeviceNames(FStream);
        // The list is read anew at each opening, so an index that was valid earlier can be out of
        // range after a device has gone.
        if (FWaveDevice >= static_cast<int>(names.size())) return -ENODEV;
        name = names[static_cast<size_t>(FWaveDevice)];
    }
    TPcmFormat format;
    format.Bits = FBitsPerSample;
    format.Channels = FWaveFmtEx.nChannels;
    format.Rate = FWaveFmtEx.nSamplesPerSec;
    // One device period is one ring buffer, so the frame count and the number of periods follow
    // the ring.
    format.PeriodFrames = FramesPerBuffer();
    format.Periods = FNumBuffers;
    const int err = FDevice->Open(name, format);
    // Begun only after a successful opening; FRun is the number that Notice later compares with.
    if (err == 0) FDevice->Begin(FRun);
    return err;
}

void TAudioSignal::ClosePcm(bool Drain) {
    // The number rises after the device is closed, so notices posted during the closing still
    // carry the old one and are dropped.
    FDevice->Close(Drain);
    ++FRun;
}

int64_t TAudioSignal::Xruns() const { return FDevice->Xruns(); }

void TAudioSignal::FailNextTransfer(int Code) { FDevice->FailNextTransfer(Code); }

void TAudioSignal::FireStop(int64_t Run) {
    // Run numbers only grow, so the highest one stopped is enough to remember. If run 3 was
    // reported directly, a queued end notice for 3 is ignored. The mark is set before the handler
    // is called, so a handler that leads back here does not fire twice.
    if (Run <= FLastStoppedRun) return;
    FLastStoppedRun = Run;
    if (FonStop) FonStop(this);
}

// Uses the number current at this moment, so it has to be posted before ClosePcm raises FRun.
void TAudioSignal::PostRunEnded() { FNotifier->Post({kRunEnded, 0, FRun}); }

void TAudioSignal::Notice(const TOwnerNotice& Notice) {
    // Handled before the check for the current run, since the run it names may already be closed
    // when it arrives; FireStop sorts out repeats.
    if (Notice.Code == kRunEnded) {
        FireStop(Notice.Value2);
        return;
    }
    const bool current = Notice.Value2 == FRun && FWaveDeviceOpen;
    if (Notice.Code == kPcmDeviceError) {
        // A device error is raised whether or not a stop has ended its run meanwhile; only
        // a run still going is stopped for it.
        if (current) {
            // Copied first because StopAtOnce is virtual, and an override that closes the device
            // changes FRun.
            const int64_t run = FRun;
            StopAtOnce();
            FireStop(run);
        }
        // Raised last, so the run is stopped and OnStop has fired before the error leaves this
        // method.
        RaiseKorvaneError(PcmErrorText(static_cast<int>(Notice.Value1)));
    }
    // Buffers of an ended run are passed over.
    if (current && Notice.Code == kPcmBufferDone) BufferDone(static_cast<int>(Notice.Value1));
}

// Lends the buffer without copying it. EndHandOver clears only the flag; the pointer and size keep
// their last values, so FGetAllowed has to be tested before they are used.
void TAudioSignal::HandOver(uint8_t* Buffer, int Size) {
    FGetAllowed = true;
    FGetSize = Size;
    FGetPointer = Buffer;
}

void TAudioSignal::StopAtOnce() {
    SetRunState(false);
    FContinueProcessing = false;
}

// Unlike StopAtOnce this leaves the run state on; only the wish to continue is withdrawn.
void TAudioSignal::StopGracefully() { FContinueProcessing = false; }

TPipeState TAudioSignal::UpdateOrStop() {
    try {
        return StandardUpdate();
    } catch (...) {
        // Stopped before the error is passed on, so whoever catches it finds the component
        // inactive.
        StopAtOnce();
        throw;
    }
}

// ---- decoding and the clock -------------------------------------------------------------

void TAudioSignal::DecodeBuffer(const uint8_t* Src, TVec& Dst, int SrcIndex, int Index, int Len) {
    // SrcIndex, Index and Len count frames, not samples or bytes; each is multiplied by the
    // channel count where values are addressed. With 8192 bytes, 16 bits and 2 channels a buffer
    // holds 2048 frames, so SrcIndex 2000 with Len 48 still fits and 49 is refused.
    if (Len == 0) return;
    const int bytes = FBitsPerSample / 8;
    const int channels = GetChannelCount();
    // A quantization below 8 bits has no sample size: the division refuses it.
    const int aLen = IntDiv(IntDiv(FBufferSize, bytes), channels);
    if (SrcIndex + Len > aLen) RaiseKorvaneError("DecodeBuffer: (SrcIndex+Len) > aLen");
    if ((Index + Len) * channels > Dst.Length()) RaiseKorvaneError("(Index+Len)*ChannelCount > Dst.Length");
    // An unsupported width leaves Dst as it was, without an error.
    if (!PcmBitsSupported(FBitsPerSample)) return;
    TSample* dst = Dst.Values() + static_cast<ptrdiff_t>(Index) * channels;
    const int n = Len * channels;
    MemoryToSamples(Src + static_cast<ptrdiff_t>(SrcIndex) * channels * bytes, dst, n, QuantizationPrecision(FBitsPerSample),
                    boLittleEndian);
    // Unsigned 8-bit samples rest at 128; the shift centres them, so 0, 128 and 255 become -128, 0
    // and 127.
    if (FBitsPerSample == 8)
        for (int i = 0; i < n; ++i) dst[i] -= 128;
}

int TAudioSignal::ElapsedSamples() {
    if (!Active() || !FWaveDeviceOpen) return 0;
    int64_t s = FDevice->Position();
    // Position 0 gets no offset, so a device that has not moved reads as 0. At 22050 Hz an offset
    // of -100 ms is -2205 frames: position 5000 gives 2795, and position 1000 is held at 0.
    if (s != 0)
        s += FloatToIntSaturate<int32_t>(FMonitorAggressiveness * SamplingFrequency() / 1000.0, TIntRounding::Trunc);
    return s < 0 ? 0 : static_cast<int>(std::min<int64_t>(s, INT32_MAX));
}

double TAudioSignal::ElapsedTime() {
    if (!Active() || !FWaveDeviceOpen || SamplingFrequency() <= 0) return 0;
    // Here the offset also applies at position 0, so a positive one shows at once, unlike in
    // ElapsedSamples. With -100 ms, position 22050 at 22050 Hz gives 0.9 seconds.
    const double t = FMonitorAggressiveness / 1000.0 + static_cast<double>(FDevice->Position()) / SamplingFrequency();
    return t < 0 ? 0 : t;
}

void TAudioSignal::UpdateMonitorRate(int n) {
    // A read of no frames has no overlap to tell: the previous figures stay.
    if (n <= 0) return;
    // Frames that arrived between two reads: with n 1000 and 250 new ones the overlap is 75
    // percent, and at 22050 Hz the rate is 88.2 reads a second. A gap longer than n makes the
    // overlap negative.
    const int diff = FElapsedSamples - FOldElapsedSamples;
    FOverlapping = (1.0 - static_cast<double>(diff) / n) * 100.0;
    // No new frame since the last read: no rate to tell, the previous one stays.
    if (FOverlapping != 0 && diff != 0) FMonitorFreq = SamplingFrequency() / diff;
}

// ---- monitor reads ----------------------------------------------------------------------

void TAudioSignal::MonitorData(TSignal* SignalLeft, TSignal* SignalRight) {
    UpdateElapsedSamples();
    int n = 0;
    if (SignalLeft) n = std::max(n, SignalLeft->Length());
    if (SignalRight) n = std::max(n, SignalRight->Length());
    const int channels = GetChannelCount();
    // One block long enough for the longer signal serves both sides, so left and right come from
    // the same frames. It is zeroed first, so whatever ReadLatest does not fill stays silent.
    TVec all;
    all.SetLength(n * channels);
    all.SetZero();
    ReadLatest(all);
    if (SignalLeft) {
        SignalLeft->SetSamplingFrequency(SamplingFrequency());
        SignalLeft->Data().DownSample(all, channels, 0);
    }
    if (SignalRight) {
        // A one-channel device has no channel 1: the down-sampling refuses it.
        SignalRight->Data().DownSample(all, channels, 1);
        SignalRight->SetSamplingFrequency(SamplingFrequency());
    }
    FireDisplayUpdate();
}

bool TAudioSignal::MonitorOutput(TSignalList& Dst, int Samples) {
    // When inactive, Dst is left untouched and no display update fires.
    if (!Active()) return false;
    UpdateElapsedSamples();
    const int channels = GetChannelCount();
    Dst.SetCount(channels);
    TVec all;
    all.SetLength(std::max(Samples, 0) * channels);
    all.SetZero();
    ReadLatest(all);
    for (int i = 0; i < channels; ++i) {
        Dst.Items(i)->SetSamplingFrequency(SamplingFrequency());
        Dst.Items(i)->Data().DownSample(all, channels, i);
    }
    FireDisplayUpdate();
    return true;
}

void TAudioSignal::MonitorData(TSignal& MultiplexedSignal) {
    UpdateElapsedSamples();
    // The samples are read straight into the caller's interleaved data, so its length must be
    // whole frames: 1001 values with 2 channels are refused.
    if (MultiplexedSignal.Length() % GetChannelCount() != 0)
        RaiseKorvaneError("MultiplexedSignal.Length mod ChannelCount <> 0");
    ReadLatest(MultiplexedSignal.Data());
    MultiplexedSignal.SetSamplingFrequency(SamplingFrequency());
    FireDisplayUpdate();
}

void TAudioSignal::ExtractChannel(TSignal& Signal, TChannel Phase) {
    const int channels = GetChannelCount();
    Signal.SetSamplingFrequency(SamplingFrequency());
    TVec all;
    // Frames are interleaved, so all channels are read to keep one: 1000 values of a stereo device
    // need a block of 2000.
    all.SetLength(Signal.Length() * channels);
    all.SetZero();
    ReadLatest(all);
    // A channel the device does not have: the down-sampling refuses it.
    Signal.Data().DownSample(all, channels, static_cast<int>(Phase));
}

// The base only empties the list; names have to come from an override.
void TAudioSignal::GetDeviceList(TStringList& Dst) { Dst.Clear(); }
