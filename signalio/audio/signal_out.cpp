/*
 * Plays blocks pulled from the input, or written by a handler, through a ring of device buffers.
 * Start pulls once to learn the channel count, block size and rate, then fills the ring before any
 * buffer is queued. From then on BufferDone drives the work: each returned buffer is refilled by
 * ProcessBuffer, whose pull or update runs ComputeStage to convert the input's block into device
 * memory. FFilledBuffers minus FProcessedBuffers tells how many buffers are still to play, and the
 * run ends when that reaches zero.
 */
#include "signalio/audio/signal_out.h"

#include <algorithm>

#include "numeric/core/errors.h"
#include "numeric/math/sample_conversions.h"

const TClassInfo& TSignalOut::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalOut>(
        "TSignalOut", &TAudioSignal::StaticClassInfo(), [](TPropertyBuilder<TSignalOut>& p) {
            using S = TSignalOut;
            p.Double("ScaleFactor", &S::ScaleFactor, &S::SetScaleFactor);
            p.Integer("BufferSize", &S::BufferSize, &S::SetBufferSize, 8192);
            p.Enumeration("Rounding", &S::Rounding, &S::SetRounding, {"rnTrunc", "rnRound"}, rnTrunc);
        });
    return info;
}

const TClassInfo& TSignalOutList::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TSignalOutList>("TSignalOutList", &TSignalList::StaticClassInfo(), [](auto&) {});
    return info;
}

TSignalOut::TSignalOut(TComponent* AOwner) : TAudioSignal(AOwner, TPcmStream::Playback) {}

TSignalOut::~TSignalOut() {
    // An exception leaving a destructor would end the program, so a failing stop is swallowed.
    try {
        StopAtOnce();
    } catch (...) {
    }
}

void TSignalOut::GetDeviceList(TStringList& Dst) { GetWaveOutDeviceList(Dst); }

// ---- running ----------------------------------------------------------------------------

TPipeState TSignalOut::PullWhileStream() {
    TPipeState s = PipeState();
    while (s == pipeStream) s = Pull();
    return s;
}

// Pulls the input rather than this stage, because no buffer is handed over yet and ComputeStage
// would throw.
TPipeState TSignalOut::InitialPull() {
    TSignal* in = Input();
    TPipeState s = in->Pull();
    while (s == pipeStream) s = in->Pull();
    return in->PipeState();
}

bool TSignalOut::Start() {
    if (Active()) return true;
    FOverlapping = 0;
    FElapsedSamples = 0;
    FOldElapsedSamples = 0;
    if (Input() && FAutoPull) {
        FirstPullResult = InitialPull();
        SetChannelCount(Input()->GetChannelCount());
        // Length counts values over all channels: 4096 values of 16 bits need 8192 bytes.
        SetBufferSize(Input()->Length() * (FBitsPerSample / 8));
        SetSamplingFrequency(Input()->SamplingFrequency());
        FirstPull = true;
    }
    if (OpenDevice()) return StartPlayback();
    return false;
}

bool TSignalOut::OpenDevice() {
    if (FWaveDeviceOpen) RaiseKorvaneError("Wave output device already open.");
    FBufIndex = 0;
    try {
        if (PcmDeviceNames(TPcmStream::Playback).empty()) RaiseKorvaneError(WaveOutErrorText(-ENODEV));
        const int err = OpenPcm();
        if (err != 0) RaiseKorvaneError(WaveOutErrorText(err));
        FWaveDeviceOpen = true;
        if (!InitHeaders()) RaiseKorvaneError("Unable to init wave headers!");
        // Cleared before the fill below, since ProcessBuffer counts each filled buffer and does
        // nothing unless FContinueProcessing is set.
        FQueuedBuffers = FProcessedBuffers = FFilledBuffers = 0;
        FContinueProcessing = true;
        SetRunState(true);
        if (!ProcessBuffer(0, FBufferSize)) RaiseKorvaneError("Unable to obtain playback data!");
        // Only the first buffer must succeed. If the data ends during this loop,
        // FContinueProcessing goes false and the remaining calls return at once.
        for (int b = 1; b < FNumBuffers; ++b) ProcessBuffer(b, FBufferSize);
    } catch (...) {
        CloseDevice(false);
        throw;
    }
    return true;
}

bool TSignalOut::StartPlayback() {
    SetRunState(true);
    // Applies a pause requested before the start, which ApplyPaused passes over while the player
    // is not active.
    if (FPaused) FDevice->SetPaused(true);
    // Only the buffers that were filled go to the device: a short input fills fewer than
    // the ring holds.
    const int filled = std::min(FFilledBuffers, FNumBuffers);
    if (!WriteBuffer()) {
        CloseDevice(false);
        return false;
    }
    if (FonStart) FonStart(this);
    for (int i = 1; i < filled; ++i) WriteBuffer();
    return true;
}

// Queues only the bytes ProcessBuffer recorded in the header, so a short block plays at its own
// length: 4096 bytes at 4 bytes per frame are 1024 frames.
bool TSignalOut::WriteBuffer() {
    const TWaveHeader& h = FWaveHeaders[static_cast<size_t>(FBufIndex)];
    const int frames = FWaveFmtEx.nBlockAlign == 0 ? 0 : h.dwBufferLength / FWaveFmtEx.nBlockAlign;
    FDevice->Queue(FBufIndex, h.lpData, frames);
    FBufIndex = (FBufIndex + 1) % FNumBuffers;
    return true;
}

bool TSignalOut::ProcessBuffer(int Index, int Size) {
    if (!FContinueProcessing) return false;
    bool result = false;
    TWaveHeader& h = FWaveHeaders[static_cast<size_t>(Index)];
    const int frameBytes = FWaveFmtEx.nChannels * (FWaveFmtEx.wBitsPerSample / 8);
    if (FAutoPull && Input()) {
        HandOver(FWaveBuffer[static_cast<size_t>(Index)], Size);
        try {
            if (FirstPull) {
                FirstPull = false;
                // A first pull that already ended has nothing to play.
                if (FirstPullResult == pipeOK || FirstPullResult == pipeBuffer) {
                    // The block is already in the input from Start's pull, so it is only
                    // converted. Pulling here would fetch the next block and lose the first one.
                    Update();
                    result = PipeState() == pipeOK || PipeState() == pipeBuffer;
                }
            } else {
                Pull();
                PullWhileStream();
                result = PipeState() == pipeOK || PipeState() == pipeBuffer;
            }
        } catch (...) {
            // The hand-over has to end on failure too, or HandOverPointer would go on exposing the
            // buffer.
            EndHandOver();
            throw;
        }
        EndHandOver();
        const int channels = std::max<int>(FWaveFmtEx.nChannels, 1);
        h.dwBufferLength = (Input()->Length() / channels) * frameBytes;
    }
    if (FOnBufferOutFill) {
        HandOver(FWaveBuffer[static_cast<size_t>(Index)], Size);
        int length = frameBytes == 0 ? 0 : Size / frameBytes;
        try {
            result = FOnBufferOutFill(this, length);
        } catch (...) {
            EndHandOver();
            throw;
        }
        EndHandOver();
        // The handler's length is held to the buffer's capacity: 3000 frames reported for 8192
        // bytes at 4 bytes per frame become 2048. It also replaces the length set by a pull above.
        h.dwBufferLength = std::clamp(length, 0, frameBytes == 0 ? 0 : Size / frameBytes) * frameBytes;
    }
    if (result) {
        ++FFilledBuffers;
        FQueuedBuffers = FFilledBuffers - FProcessedBuffers;
    } else {
        // No more data: nothing is refilled; what is queued plays out.
        FContinueProcessing = false;
    }
    return result;
}

TPipeState TSignalOut::ComputeStage() {
    if (!FGetAllowed) throw Exception("Buffer not ready!");
    TSignal* in = Input();
    const int bytes = FBitsPerSample / 8;
    const int length = in ? in->Length() : 0;
    // Keeps the conversion from writing past the buffer: 8192 bytes at 16 bits take at most 4096
    // values.
    if (bytes == 0 || length > FGetSize / bytes) RaiseKorvaneError("BufferSize < Input.Length!");
    if (length == 0 || !PcmBitsSupported(FBitsPerSample)) return pipeOK;
    // Scaled (and for 8 bits offset) through scratch: the input keeps its values.
    FScratch.resize(static_cast<size_t>(length));
    const TSample* src = in->Data().Values();
    const TSample scale = static_cast<TSample>(FScaleFactor);
    // 8-bit PCM is unsigned with its midpoint at 128, so a zero sample becomes 128.
    const TSample offset = FBitsPerSample == 8 ? TSample(128) : TSample(0);
    for (int i = 0; i < length; ++i) FScratch[static_cast<size_t>(i)] = src[i] * scale + offset;
    SamplesToMemory(FGetPointer, FScratch.data(), length, QuantizationPrecision(FBitsPerSample), FRounding, boLittleEndian);
    return pipeOK;
}

void TSignalOut::BufferDone(int Index) {
    (void)Index;
    const int64_t run = FRun;
    ++FProcessedBuffers;
    FQueuedBuffers = FFilledBuffers - FProcessedBuffers;
    SetRunState(FQueuedBuffers > 0);
    try {
        // With the whole ring queued, FBufIndex is the buffer that just came back. A successful
        // refill raises FFilledBuffers and thus restores the queued count; a refused one lets the
        // count fall with each return.
        if (ProcessBuffer(FBufIndex, FBufferSize) && FWaveDeviceOpen && run == FRun) {
            WriteBuffer();
            SetRunState(true);
        }
    } catch (...) {
        FContinueProcessing = false;
        CloseDevice(false);
        FireStop(run);
        throw;
    }
    // The count is tested after the refill, so the device closes only when nothing is left to
    // play. A changed FRun means these counters belong to another run, which must not be closed
    // here.
    if (FQueuedBuffers <= 0 && run == FRun) {
        FContinueProcessing = false;
        CloseDevice(true);
        FireStop(run);
    }
}

void TSignalOut::ApplyPaused() {
    if (Active()) FDevice->SetPaused(FPaused);
}

void TSignalOut::CloseDevice(bool Drain) {
    SetRunState(false);
    FPaused = false;
    if (!FWaveDeviceOpen) return;
    ClosePcm(Drain);
    FWaveDeviceOpen = false;
}

void TSignalOut::StopAtOnce() {
    if (!FWaveDeviceOpen) return;
    TAudioSignal::StopAtOnce();
    PostRunEnded();
    CloseDevice(false);
}

void TSignalOut::StopGracefully() {
    if (!FWaveDeviceOpen) return;
    TAudioSignal::StopGracefully();
}

// ---- monitor reads ----------------------------------------------------------------------

void TSignalOut::ReadLatest(TVec& Dst) {
    if (FQueuedBuffers < 2) return;
    const int channels = GetChannelCount();
    int n = Dst.Length() / channels;
    const int F = FramesPerBuffer();
    if (F <= 0) return;
    UpdateMonitorRate(n);
    // The buffer being played is partly used up, so only the ones behind it count in full. With F
    // = 4, three queued and r = 3, 9 frames remain and 8 are allowed.
    const int avail = (FQueuedBuffers - 1) * F;
    if (n > avail) {
        Dst.SetZero();
        n = avail;
    }
    // Oldest queued buffer, the one now playing: with 4 buffers, FBufIndex 1 and 3 queued, the
    // index -2 wraps to 2.
    int b = RingIndex(FBufIndex - FQueuedBuffers, FNumBuffers);
    const int r = FElapsedSamples % F;
    if (F - r >= n) {
        DecodeBuffer(FWaveBuffer[static_cast<size_t>(b)], Dst, r, 0, n);
    } else {
        DecodeBuffer(FWaveBuffer[static_cast<size_t>(b)], Dst, r, 0, F - r);
        int m = n - (F - r);
        while (m > 0) {
            b = RingIndex(b + 1, FNumBuffers);
            const int len = std::min(m, F);
            DecodeBuffer(FWaveBuffer[static_cast<size_t>(b)], Dst, 0, n - m, len);
            m -= len;
        }
    }
    // Back to the input's units; with ScaleFactor 0 there are none: zeros.
    if (FScaleFactor == 0) {
        Dst.SetZero();
    } else {
        TSample* v = Dst.Values();
        // Undoes the scaling of ComputeStage: with ScaleFactor 0.5 the values are doubled.
        const TSample inverse = static_cast<TSample>(1.0 / FScaleFactor);
        for (int i = 0; i < Dst.Length(); ++i) v[i] *= inverse;
    }
    FOldElapsedSamples = FElapsedSamples;
}
