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

void TSignalOutList::SetItems(int Index, TSignalOut* Value) {
    (void)Index, (void)Value;
    throw ENoOperation();
}

TSignalOut::TSignalOut(TComponent* AOwner) : TAudioSignal(AOwner, TPcmStream::Playback) {}

TSignalOut::~TSignalOut() {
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
    fOldElapsedSamples = 0;
    if (Input() && FAutoPull) {
        FirstPullResult = InitialPull();
        SetChannelCount(Input()->GetChannelCount());
        SetBufferSize(Input()->Length() * (fBitsPerSample / 8));
        SetSamplingFrequency(Input()->SamplingFrequency());
        FirstPull = true;
    }
    if (OpenDevice()) return StartPlayback();
    return false;
}

bool TSignalOut::OpenDevice() {
    if (WaveDeviceOpen) RaiseKorvaneError("Wave output device already open.");
    BufIndex = 0;
    try {
        if (PcmDeviceNames(TPcmStream::Playback).empty()) RaiseKorvaneError(WaveOutErrorText(-ENODEV));
        const int err = OpenPcm();
        if (err != 0) RaiseKorvaneError(WaveOutErrorText(err));
        WaveDeviceOpen = true;
        if (!InitHeaders()) RaiseKorvaneError("Unable to init wave headers!");
        QueuedBuffers = ProcessedBuffers = FilledBuffers = 0;
        ContinueProcessing = true;
        SetRunState(true);
        if (!ProcessBuffer(0, FBufferSize)) RaiseKorvaneError("Unable to obtain playback data!");
        for (int b = 1; b < FNumBuffers; ++b) ProcessBuffer(b, FBufferSize);
    } catch (...) {
        CloseDevice(false);
        throw;
    }
    return true;
}

bool TSignalOut::StartPlayback() {
    SetRunState(true);
    if (FPaused) FDevice->SetPaused(true);
    // Only the buffers that were filled go to the device: a short input fills fewer than
    // the ring holds.
    const int filled = std::min(FilledBuffers, FNumBuffers);
    if (!WriteBuffer()) {
        CloseDevice(false);
        return false;
    }
    if (FonStart) FonStart(this);
    for (int i = 1; i < filled; ++i) WriteBuffer();
    return true;
}

bool TSignalOut::WriteBuffer() {
    const TWaveHeader& h = PWaveHeaders[static_cast<size_t>(BufIndex)];
    const int frames = FWaveFmtEx.nBlockAlign == 0 ? 0 : h.dwBufferLength / FWaveFmtEx.nBlockAlign;
    FDevice->Queue(BufIndex, h.lpData, frames);
    BufIndex = (BufIndex + 1) % FNumBuffers;
    return true;
}

bool TSignalOut::ProcessBuffer(int Index, int Size) {
    if (!ContinueProcessing) return false;
    bool result = false;
    TWaveHeader& h = PWaveHeaders[static_cast<size_t>(Index)];
    const int frameBytes = FWaveFmtEx.nChannels * (FWaveFmtEx.wBitsPerSample / 8);
    if (FAutoPull && Input()) {
        HandOver(WaveBuffer[static_cast<size_t>(Index)], Size);
        try {
            if (FirstPull) {
                FirstPull = false;
                // A first pull that already ended has nothing to play.
                if (FirstPullResult == pipeOK || FirstPullResult == pipeBuffer) {
                    Update();
                    result = PipeState() == pipeOK || PipeState() == pipeBuffer;
                }
            } else {
                Pull();
                PullWhileStream();
                result = PipeState() == pipeOK || PipeState() == pipeBuffer;
            }
        } catch (...) {
            EndHandOver();
            throw;
        }
        EndHandOver();
        const int channels = std::max<int>(FWaveFmtEx.nChannels, 1);
        h.dwBufferLength = (Input()->Length() / channels) * frameBytes;
    }
    if (FOnBufferOutFill) {
        HandOver(WaveBuffer[static_cast<size_t>(Index)], Size);
        int length = frameBytes == 0 ? 0 : Size / frameBytes;
        try {
            result = FOnBufferOutFill(this, length);
        } catch (...) {
            EndHandOver();
            throw;
        }
        EndHandOver();
        h.dwBufferLength = std::clamp(length, 0, frameBytes == 0 ? 0 : Size / frameBytes) * frameBytes;
    }
    if (result) {
        ++FilledBuffers;
        QueuedBuffers = FilledBuffers - ProcessedBuffers;
    } else {
        // No more data: nothing is refilled; what is queued plays out.
        ContinueProcessing = false;
    }
    return result;
}

TPipeState TSignalOut::ComputeStage() {
    if (!GetAllowed) throw Exception("Buffer not ready!");
    TSignal* in = Input();
    const int bytes = fBitsPerSample / 8;
    const int length = in ? in->Length() : 0;
    if (bytes == 0 || length > GetSize / bytes) RaiseKorvaneError("BufferSize < Input.Length!");
    if (length == 0 || !PcmBitsSupported(fBitsPerSample)) return pipeOK;
    // Scaled (and for 8 bits offset) through scratch: the input keeps its values.
    FScratch.resize(static_cast<size_t>(length));
    const TSample* src = in->Data().Values();
    const TSample scale = static_cast<TSample>(FScaleFactor);
    const TSample offset = fBitsPerSample == 8 ? TSample(128) : TSample(0);
    for (int i = 0; i < length; ++i) FScratch[static_cast<size_t>(i)] = src[i] * scale + offset;
    SamplesToMemory(GetPointer, FScratch.data(), length, QuantizationPrecision(fBitsPerSample), FRounding, boLittleEndian);
    return pipeOK;
}

void TSignalOut::BufferDone(int Index) {
    (void)Index;
    const int64_t run = FRun;
    ++ProcessedBuffers;
    QueuedBuffers = FilledBuffers - ProcessedBuffers;
    SetRunState(QueuedBuffers > 0);
    try {
        if (ProcessBuffer(BufIndex, FBufferSize) && WaveDeviceOpen && run == FRun) {
            WriteBuffer();
            SetRunState(true);
        }
    } catch (...) {
        ContinueProcessing = false;
        CloseDevice(false);
        FireStop(run);
        throw;
    }
    if (QueuedBuffers <= 0 && run == FRun) {
        ContinueProcessing = false;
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
    if (!WaveDeviceOpen) return;
    ClosePcm(Drain);
    WaveDeviceOpen = false;
}

void TSignalOut::StopAtOnce() {
    if (!WaveDeviceOpen) return;
    TAudioSignal::StopAtOnce();
    PostRunEnded();
    CloseDevice(false);
}

void TSignalOut::StopGracefully() {
    if (!WaveDeviceOpen) return;
    TAudioSignal::StopGracefully();
}

// ---- monitor reads ----------------------------------------------------------------------

void TSignalOut::ReadLatest(TVec& Dst) {
    if (QueuedBuffers < 2) return;
    const int channels = GetChannelCount();
    int n = Dst.Length() / channels;
    const int F = FramesPerBuffer();
    if (F <= 0) return;
    UpdateMonitorRate(n);
    const int avail = (QueuedBuffers - 1) * F;
    if (n > avail) {
        Dst.SetZero();
        n = avail;
    }
    int b = RingIndex(BufIndex - QueuedBuffers, FNumBuffers);
    const int r = FElapsedSamples % F;
    if (F - r >= n) {
        DecodeBuffer(WaveBuffer[static_cast<size_t>(b)], Dst, r, 0, n);
    } else {
        DecodeBuffer(WaveBuffer[static_cast<size_t>(b)], Dst, r, 0, F - r);
        int m = n - (F - r);
        while (m > 0) {
            b = RingIndex(b + 1, FNumBuffers);
            const int len = std::min(m, F);
            DecodeBuffer(WaveBuffer[static_cast<size_t>(b)], Dst, 0, n - m, len);
            m -= len;
        }
    }
    // Back to the input's units; with ScaleFactor 0 there are none: zeros.
    if (FScaleFactor == 0) {
        Dst.SetZero();
    } else {
        TSample* v = Dst.Values();
        const TSample inverse = static_cast<TSample>(1.0 / FScaleFactor);
        for (int i = 0; i < Dst.Length(); ++i) v[i] *= inverse;
    }
    fOldElapsedSamples = FElapsedSamples;
}
