/*
 * Keeps a ring of buffers circulating between the sound card and the pipeline: each returned
 * buffer goes through BufferDone, is decoded and offered to the consumer or a handler, and is
 * queued again while the answer is to go on. Start opens the device and queues the whole ring.
 * After a refusal the remaining buffers come back unprocessed, and the last of them closes the
 * device. Trigger and ReadLatest work beside that path and look back into the same ring, counting
 * frames with FElapsedSamples. Trigger keeps a search position per channel, so successive calls
 * continue where the previous one ended.
 */
#include "signalio/audio/signal_in.h"

#include <algorithm>

#include "dsp/routines/signal_search.h"
#include "numeric/core/errors.h"
#include "platform/audio/owner_notifier.h"

const TClassInfo& TSignalIn::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalIn>(
        "TSignalIn", &TAudioSignal::StaticClassInfo(), [](TPropertyBuilder<TSignalIn>& p) {
            using S = TSignalIn;
            p.Integer("BufferSize", &S::BufferSize, &S::SetBufferSize, 8192);
            p.Enumeration("TriggerChannel", &S::TriggerChannel, &S::SetTriggerChannel,
                          {"chLeft", "chRight", "chThird", "chFourth", "chFifth", "chSixth"}, chLeft);
            p.Double("TriggerAbove", &S::TriggerAbove, &S::SetTriggerAbove);
            p.Double("TriggerBelow", &S::TriggerBelow, &S::SetTriggerBelow);
            p.Integer("TriggerDelay", &S::TriggerDelay, &S::SetTriggerDelay, 0);
            p.Enumeration("TriggerPosition", &S::TriggerPosition, &S::SetTriggerPosition,
                          {"tpAfter", "tpBefore", "tpCenter", "tpUser"}, tpAfter);
            p.Enumeration("TriggerMode", &S::TriggerMode, &S::SetTriggerMode,
                          {"trCrossing", "trAboveBelow", "trPeak"}, trCrossing);
            p.Enumeration("Triggering", &S::Triggering, &S::SetTriggering, {"trNone", "trSingle", "trAuto"}, trNone);
        });
    return info;
}

const TClassInfo& TSignalInList::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TSignalInList>("TSignalInList", &TSignalList::StaticClassInfo(), [](auto&) {});
    return info;
}

TSignalIn::TSignalIn(TComponent* AOwner) : TAudioSignal(AOwner, TPcmStream::Capture) {
    PullWith(&TSignalIn::PullRecorded);
    // Input holds the consumer that ProcessBuffer pulls, not a source, so the stage is marked as
    // using no inputs.
    SetUsesInputs(false);
    ResizeChannelArrays();
}

TSignalIn::~TSignalIn() {
    try {
        StopAtOnce();
    } catch (...) {
    }
}

void TSignalIn::ResizeChannelArrays() {
    // At least two entries even for mono, because ResetTriggers, ResetTriggerCount and
    // ResetCatchUps touch the first two whatever the channel count. Entries that already exist
    // keep their values.
    const size_t n = static_cast<size_t>(std::max(GetChannelCount(), 2));
    FOldSearchRange.resize(n, 0);
    FTriggered.resize(n, false);
    FTriggerCount.resize(n, 0);
    FTriggerCatchUps.resize(n, 0);
}

void TSignalIn::SetChannelCount(int Value) {
    TAudioSignal::SetChannelCount(Value);
    ResizeChannelArrays();
}

void TSignalIn::SetCalibrationTarget(int Value) { FCalibrationTarget = std::clamp(Value, 0, 100); }

void TSignalIn::GetDeviceList(TStringList& Dst) { GetWaveInDeviceList(Dst); }

TPipeState TSignalIn::PullRecorded() {
    SetPipeState(pipeOK);
    return pipeOK;
}

// ---- running ----------------------------------------------------------------------------

bool TSignalIn::Start() {
    if (Active()) return true;
    std::fill(FOldSearchRange.begin(), FOldSearchRange.end(), 0);
    std::fill(FTriggered.begin(), FTriggered.end(), false);
    std::fill(FTriggerCount.begin(), FTriggerCount.end(), 0);
    std::fill(FTriggerCatchUps.begin(), FTriggerCatchUps.end(), 0);
    FElapsedSamples = 0;
    FOldElapsedSamples = 0;
    if (OpenDevice()) return StartRecording();
    return false;
}

bool TSignalIn::OpenDevice() {
    // Raised outside the try block on purpose of order: a second open must not reach the
    // CloseDevice call below, which would close the device that is already running.
    if (FWaveDeviceOpen) RaiseKorvaneError("Wave Input device is already open");
    FBufIndex = 0;
    if (PcmDeviceNames(TPcmStream::Capture).empty())
        RaiseKorvaneError("There are no recording devices connected or active on this computer!");
    try {
        const int err = OpenPcm();
        if (err != 0) RaiseKorvaneError(WaveInErrorText(err));
        // Set before InitHeaders so that a failure there makes CloseDevice close the PCM. After a
        // failed OpenPcm the flag is still false, and CloseDevice only clears the run and pause
        // states.
        FWaveDeviceOpen = true;
        if (!InitHeaders()) RaiseKorvaneError("Unable to init wave headers.");
    } catch (...) {
        CloseDevice();
        throw;
    }
    FQueuedBuffers = FProcessedBuffers = FFilledBuffers = 0;
    FContinueProcessing = true;
    SetRunState(true);
    return true;
}

bool TSignalIn::StartRecording() {
    if (FonStart) FonStart(this);
    SetRunState(true);
    for (int i = 0; i < FNumBuffers; ++i) {
        if (!AddBuffer()) {
            CloseDevice();
            return false;
        }
    }
    return true;
}

// Queues the buffer at FBufIndex and steps round the ring, with four buffers 0, 1, 2, 3, 0. Once
// the whole ring is queued, FBufIndex therefore also names the oldest buffer outstanding, which is
// the one BufferDone processes next.
bool TSignalIn::AddBuffer() {
    FWaveHeaders[static_cast<size_t>(FBufIndex)].dwBufferLength = FBufferSize;
    FDevice->Queue(FBufIndex, FWaveBuffer[static_cast<size_t>(FBufIndex)], FramesPerBuffer());
    FBufIndex = (FBufIndex + 1) % FNumBuffers;
    ++FQueuedBuffers;
    return true;
}

void TSignalIn::BufferDone(int Index) {
    (void)Index;  // the device returns buffers in ring order: Index is FBufIndex
    // Processing calls handlers and other stages, which may stop or restart the recorder.
    // Comparing this number with FRun afterwards keeps an old buffer from being queued into, or
    // closing, a different run.
    const int64_t run = FRun;
    ++FProcessedBuffers;
    --FQueuedBuffers;
    SetRunState(FQueuedBuffers > 0);
    try {
        if (ProcessBuffer(FWaveBuffer[static_cast<size_t>(FBufIndex)], FBufferSize) && FWaveDeviceOpen && run == FRun) {
            AddBuffer();
            SetRunState(true);
        }
    } catch (...) {
        FContinueProcessing = false;
        CloseDevice();
        FireStop(run);
        throw;
    }
    // Buffers still queued after a refusal are waited for: with three outstanding, three more
    // returns pass before the device closes and the stop is reported.
    if (!Active() && run == FRun) {
        FContinueProcessing = false;
        CloseDevice();
        FireStop(run);
    }
}

bool TSignalIn::ProcessBuffer(uint8_t* Buffer, int Size) {
    if (!FContinueProcessing) return false;
    bool result = true;
    if (FAutoPull && GetInput()) {
        HandOver(Buffer, Size);
        // While paused the block is neither decoded nor pulled, but result stays true, so the
        // buffer is queued again and the device keeps running.
        if (!FPaused) {
            // Must come before the consumer's pull, since PullRecorded hands out the block without
            // computing it.
            Update();
            TAnalysis* consumer = GetInput();
            consumer->Pull();
            result = consumer->PipeState() != pipeEnd;
        }
        EndHandOver();
    }
    // With both a consumer and a handler present, the handler's answer replaces the consumer's.
    if (FOnBufferInFilled) {
        HandOver(Buffer, Size);
        if (!FPaused) {
            Update();
            result = FOnBufferInFilled(this);
        } else {
            result = true;
        }
        EndHandOver();
    }
    if (result) ++FFilledBuffers;
    else FContinueProcessing = false;
    return result;
}

TPipeState TSignalIn::ComputeStage() {
    if (!FGetAllowed) throw Exception("Buffer not ready!");
    // Counts single values, not frames: 8192 bytes of 16-bit stereo give 4096 values, decoded as
    // 2048 frames.
    const int length = FGetSize / (FBitsPerSample / 8);
    SetLength(length);
    DecodeBuffer(FGetPointer, Data(), 0, 0, length / GetChannelCount());
    return pipeOK;
}

void TSignalIn::CloseDevice() {
    SetRunState(false);
    FPaused = false;
    if (!FWaveDeviceOpen) return;
    ClosePcm(false);
    FWaveDeviceOpen = false;
}

void TSignalIn::StopAtOnce() {
    // Without an open device there is nothing to stop, so destroying a recorder that was never
    // started ends here.
    if (!FWaveDeviceOpen) return;
    TAudioSignal::StopAtOnce();
    PostRunEnded();
    CloseDevice();
}

void TSignalIn::StopGracefully() {
    if (!FWaveDeviceOpen) return;
    TAudioSignal::StopGracefully();
    FPaused = false;
}

// ---- monitor reads ----------------------------------------------------------------------

void TSignalIn::ReadLatest(TVec& Dst) {
    if (FQueuedBuffers < 2) return;
    const int channels = GetChannelCount();
    int n = Dst.Length() / channels;
    const int F = FramesPerBuffer();
    if (F <= 0) return;
    const int avail = FProcessedBuffers >= FNumBuffers ? FNumBuffers * F : FElapsedSamples;
    if (n > avail) {
        Dst.SetZero();
        n = avail;
    }
    UpdateMonitorRate(n);
    // With 4 buffers of 4 frames, 14 elapsed frames and n = 9, b is 3 and r is 2. Buffer 3
    // supplies Dst frames 7 and 8, buffer 2 supplies 3 to 6, and the last 3 frames of buffer 1
    // supply 0 to 2.
    int b = RingIndex(FElapsedSamples / F, FNumBuffers);
    const int r = FElapsedSamples % F;
    if (n <= r) {
        DecodeBuffer(FWaveBuffer[static_cast<size_t>(b)], Dst, r - n, 0, n);
    } else {
        DecodeBuffer(FWaveBuffer[static_cast<size_t>(b)], Dst, 0, n - r, r);
        int m = n - r;
        while (m > 0) {
            b = RingIndex(b - 1, FNumBuffers);
            if (m >= F) {
                DecodeBuffer(FWaveBuffer[static_cast<size_t>(b)], Dst, 0, m - F, F);
                m -= F;
            } else {
                DecodeBuffer(FWaveBuffer[static_cast<size_t>(b)], Dst, F - m, 0, m);
                m = 0;
            }
        }
    }
    FOldElapsedSamples = FElapsedSamples;
}

// ---- triggering -------------------------------------------------------------------------

void TSignalIn::ResetTrigger(TChannel Channel) {
    FTriggered[static_cast<size_t>(Channel)] = false;
    FOldSearchRange[static_cast<size_t>(Channel)] = FElapsedSamples;
}

void TSignalIn::ResetTriggers() {
    ResetTrigger(chLeft);
    ResetTrigger(chRight);
}

// Rearms without moving the search position, so frames recorded since the last search are still
// examined.
void TSignalIn::SoftResetTrigger(TChannel Channel) { FTriggered[static_cast<size_t>(Channel)] = false; }

void TSignalIn::SoftResetTriggers() {
    SoftResetTrigger(chLeft);
    SoftResetTrigger(chRight);
}

void TSignalIn::ResetTriggerCount() { FTriggerCount[0] = FTriggerCount[1] = 0; }

void TSignalIn::ResetCatchUps() { FTriggerCatchUps[0] = FTriggerCatchUps[1] = 0; }

bool TSignalIn::Trigger(TSignal* SignalLeft, TSignal* SignalRight) {
    UpdateElapsedSamples();
    const size_t ch = static_cast<size_t>(FTriggerChannel);
    auto displayUpdate = [this] {
        FireDisplayUpdate();
    };
    if (FTrigger == trNone) {
        MonitorData(SignalLeft, SignalRight);
        // The channel is checked against the recorded count only further down, hence the size test
        // here.
        if (ch < FTriggered.size()) FTriggered[ch] = false;
        displayUpdate();
        return true;
    }
    if (!SignalLeft && !SignalRight) RaiseKorvaneError("SignalLeft = nil and SignalRight = nil!");
    // A channel that is not recorded has nothing to search.
    if (static_cast<int>(FTriggerChannel) > GetChannelCount() - 1) RaiseKorvaneError("TriggerChannel > ChannelCount-1");
    if (FTrigger == trSingle && FTriggered[ch]) return false;
    // The reference signal sets the frame length: the one of the trigger channel's side,
    // else the one given.
    TSignal* reference = FTriggerChannel == chRight ? (SignalRight ? SignalRight : SignalLeft)
                                                    : (SignalLeft ? SignalLeft : SignalRight);
    const int L = reference->Length();
    const int F = FramesPerBuffer();
    const int now = FElapsedSamples;
    // Oldest frame still in the ring. With 4 buffers of 2048 frames and now = 20000 it is 11808; a
    // search position of 10000 has been overwritten, so the search restarts at now and a catch-up
    // is counted.
    const int lo = std::max(0, now - FNumBuffers * F);
    const int start = FOldSearchRange[ch];
    if (start < lo) {
        FOldSearchRange[ch] = now;
        ++FTriggerCatchUps[ch];
        displayUpdate();
        return false;
    }
    const int span = now - start;
    FTimeSignal->SetLength(span);
    ExtractChannel(*FTimeSignal, FTriggerChannel);
    const TVec& vec = FTimeSignal->Data();
    const TSample* V = vec.Values();
    const double A = FTriggerAbove, B = FTriggerBelow;
    bool found = false;
    FTriggerSample = 0;
    // Starts at 1 because the crossing test compares each sample with the one before it.
    int i = 1;
    while (!found && i < span) {
        switch (FTriggerMode) {
            case trCrossing: {
                // The two levels make three zones, and reaching the border of the zone that prev
                // lies in counts as a crossing. With A = 100 and B = -100, 50 then 120 fires and
                // so does 150 then 80, but 50 then 60 does not.
                const double prev = V[i - 1], cur = V[i];
                if (prev >= A) found = cur <= A;
                else if (prev > B) found = cur <= B || cur >= A;
                else found = cur >= B;
                break;
            }
            case trAboveBelow: found = V[i] > A || V[i] < B; break;
            case trPeak:
                // Up to the next maximum above A; then, from where that leaves i, down to
                // the next minimum below B (whose answer stands).
                if (V[i] > A) found = FindNextMaximum(vec, i);
                if (V[i] < B) found = FindNextMinimum(vec, i);
                break;
        }
        // Without a hit this ends on the last sample examined. That sample becomes V[0] of the
        // next search, so a crossing between two calls is still seen.
        FTriggerSample = i;
        ++i;
    }
    bool result = false;
    bool moveSearch = true;
    if (found) {
        int d = 0;
        // d places the frame's first sample relative to start. With L = 1000 and a hit at 3000,
        // tpAfter gives 2999, tpBefore 2001 (the hit is the last sample) and tpCenter 2500.
        switch (FTriggerPosition) {
            case tpAfter: d = FTriggerSample - 1; break;
            case tpBefore: d = FTriggerSample - L + 1; break;
            case tpCenter: d = FTriggerSample - L / 2; break;
            case tpUser: d = FTriggerSample - FTriggerDelay - 1; break;
        }
        const int first = start + d;
        const int e = now - first;
        if (first < lo) {
            FOldSearchRange[ch] = now;
            ++FTriggerCatchUps[ch];
            moveSearch = false;
        } else if (e < L) {
            // The end of the frame is not recorded yet. Stepping back one sample puts the hit at
            // index 1 of the next search, so it is found again when more data is there.
            --FTriggerSample;
        } else {
            const int channels = GetChannelCount();
            const int take = std::clamp(e, 0, now - lo);
            FTimeSignal->SetLength(take * channels);
            // The newest take frames begin exactly at first, so the wanted frame stands at the
            // front of the block.
            ReadLatest(FTimeSignal->Data());
            const int frames = std::min(take, L);
            // Into the signal's existing data: a signal shorter than the frame, or a
            // channel the recorder does not have, is refused by the down-sampling.
            auto deliver = [&](TSignal* Dst, int Phase) {
                Dst->Data().DownSample(FTimeSignal->Data(), channels, 0, 0, frames * channels, Phase);
                Dst->SetSamplingFrequency(SamplingFrequency());
            };
            if (SignalLeft) deliver(SignalLeft, 0);
            if (SignalRight) deliver(SignalRight, 1);
            ++FTriggerCount[ch];
            FTriggered[ch] = true;
            result = true;
        }
    }
    if (moveSearch) FOldSearchRange[ch] += FTriggerSample;
    displayUpdate();
    return result;
}
