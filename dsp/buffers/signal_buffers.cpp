/*
 * Changes the block size of a sample stream or keeps its history. The first stage writes input
 * blocks into a circular buffer and, depending on its mode, cuts overlapping or spaced frames from
 * it, shows the newest samples, or stores what arrives up to a limit. Its fetch flag and pending
 * stride decide whether the next pull asks the input or is served from the buffer. The other three
 * stages work on plain vectors: one joins the latest blocks, one hands out a block in equal
 * segments over successive pulls, and one collects samples in a storage with spare room and copies
 * the used part to Data.
 */
#include "dsp/buffers/signal_buffers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "numeric/core/errors.h"
#include "platform/float_int.h"

namespace {

const std::vector<std::string> BufferTypeNames{"bftStreaming", "bftScrolling", "bftStoring"};
// Upper bound for storage sizes in samples. Even the two values per sample of complex data,
// 536870910 in total, still fit in an int.
constexpr int MaxCapacity = 268435455;

// Values (reals, or re im pairs) per sample of V.
size_t Width(const TVec& V) { return V.Complex() ? 2 : 1; }

// Moves Count samples of V from From to To inside V (the stretches may overlap).
void MoveSamples(TVec& V, int From, int To, int Count) {
    if (Count <= 0 || From == To) return;
    // Positions are given in samples but the pointer counts values: in complex data, sample 3
    // starts at value 6.
    const size_t w = Width(V);
    std::memmove(V.Values() + w * static_cast<size_t>(To), V.Values() + w * static_cast<size_t>(From),
                 w * static_cast<size_t>(Count) * sizeof(TSample));
}

void ZeroSamples(TVec& V, int Index, int Count) {
    if (Count <= 0) return;
    const size_t w = Width(V);
    std::fill(V.Values() + w * static_cast<size_t>(Index), V.Values() + w * static_cast<size_t>(Index + Count),
              TSample(0));
}

}  // namespace

// ---------------------------------------------------------------------------------
// TSignalBuffer

const TClassInfo& TSignalBuffer::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalBuffer>(
        "TSignalBuffer", &TSignal::StaticClassInfo(), [](TPropertyBuilder<TSignalBuffer>& p) {
            p.Double("IncrementStep", &TSignalBuffer::IncrementStep, &TSignalBuffer::SetIncrementStep);
            p.Double("Overlapping", &TSignalBuffer::Overlapping, &TSignalBuffer::SetOverlapping);
            p.Integer("StrideLength", &TSignalBuffer::StrideLength, &TSignalBuffer::SetStrideLength, 0);
            p.Enumeration("BufferType", &TSignalBuffer::BufferType, &TSignalBuffer::SetBufferType, BufferTypeNames,
                          bftStreaming);
            p.Integer("BufferSizeLimit", &TSignalBuffer::BufferSizeLimit, &TSignalBuffer::SetBufferSizeLimit,
                      2000000);
        });
    return info;
}

TSignalBuffer::TSignalBuffer(TComponent* AOwner) : TSignal(AOwner) {
    PullWith(&TSignalBuffer::PullBuffered);
    SetUsesInputs(true);
    ClearBuffer(0);
}

TSignalBuffer::~TSignalBuffer() = default;

void TSignalBuffer::SetIncrementStep(double Value) {
    FIncrementStep = Value;
    FState.IncrementStep = std::isnan(Value) ? 1 : std::clamp(Value, 1.0, 10.0);
}

// Each of the two steps switches the other off; a stream holds both as they were, so while
// a body is read each takes its own value only.
void TSignalBuffer::SetOverlapping(double Value) {
    // NaN is replaced first because std::clamp would let it through. The upper end of 100 is
    // usable since Stride and ReadIncrement still advance by at least one sample.
    FOverlapping = std::isnan(Value) ? 0 : std::clamp(Value, -1.0, 100.0);
    if (FOverlapping > 0 && !Loading()) FStrideLength = -1;
}

void TSignalBuffer::SetStrideLength(int Value) {
    // Both 0 and -1 mean that no stride is set, and Stride then falls back to the frame length.
    FStrideLength = std::max(Value, -1);
    if (FStrideLength > 0 && !Loading()) FOverlapping = -1;
}

void TSignalBuffer::SetBufferType(TBufferType Value) {
    // Setting the same type again keeps the buffered samples; a real change drops them, because
    // the modes use the read position and the storage differently.
    if (Value == FBufferType) return;
    FBufferType = Value;
    Reset();
}

void TSignalBuffer::SetBufferSizeLimit(int Value) { FBufferSizeLimit = std::clamp(Value, 0, MaxCapacity); }

// State and storage have to be set to the same size together. The fetch flag goes up because
// nothing is left to serve, and a pending stride would refer to samples that are gone.
void TSignalBuffer::ClearBuffer(int BufferSize) {
    CircularBufferInit(BufferSize, FState, FIncrementStep);
    FBuffer.Size(std::max(BufferSize, 0), Complex());
    FBuffer.SetZero();
    FFetchNextTime = true;
    FStridePosition = 0;
}

void TSignalBuffer::Reset() {
    TSignal::Reset();
    ClearBuffer(0);
}

void TSignalBuffer::Reset(int BufferSize) {
    TSignal::Reset();
    ClearBuffer(BufferSize);
}

void TSignalBuffer::Write(const TVec& Src) { CircularBufferWrite(FBuffer, Src, FState, true); }

void TSignalBuffer::Write() {
    if (!UsesInputs() || Input() == nullptr) return;
    SetSamplingFrequency(Input()->SamplingFrequency());
    Write(Input()->Data());
}

// The step for Read and ReadReminder: a frame of 8 with 75 % overlap gives 0.25 · 8 = 2. The
// switched-off value -1 gives slightly more than the frame, 1010 for 1000, and the clamp brings it
// back to 1000.
int TSignalBuffer::ReadIncrement() const {
    const int n = Data().Length();
    const double step = std::nearbyint((1 - FOverlapping / 100) * n);
    return static_cast<int>(std::clamp(step, 1.0, static_cast<double>(std::max(n, 1))));
}

// Distance between the starts of two streaming frames. A positive overlap wins over StrideLength;
// a StrideLength above the frame length is not cut down and leaves a gap of unread samples between
// frames.
int TSignalBuffer::Stride() const {
    const int n = Data().Length();
    if (FOverlapping > 0) return std::max(1, static_cast<int>(std::nearbyint((1 - FOverlapping / 100) * n)));
    return FStrideLength < 1 ? n : FStrideLength;
}

bool TSignalBuffer::Read() {
    // With less than a full frame buffered, Data and the read position stay untouched, so the
    // caller can write more and try again.
    if (FState.DataLen < Data().Length()) return false;
    CircularBufferReadNext(FBuffer, Data(), FState, ReadIncrement());
    return true;
}

bool TSignalBuffer::ReadReminder() {
    // Taken before the read, which changes DataLen; the zero fill at the end needs the count as it
    // was.
    const int buffered = FState.DataLen;
    if (buffered < 1) return false;
    const int n = Data().Length();
    if (n > FState.BufferSize) {
        // The remainder of a frame longer than the storage: the buffered samples, then zeros.
        // They are read through a vector of their own length, since the frame's length
        // sets the read increment.
        TVec part;
        part.Size(buffered, FBuffer.Complex());
        CircularBufferReadNext(FBuffer, part, FState, ReadIncrement());
        Data().Size(n, FBuffer.Complex());
        Data().Copy(part, 0, 0, buffered);
    } else {
        CircularBufferReadNext(FBuffer, Data(), FState, ReadIncrement());
    }
    if (buffered < n) ZeroSamples(Data(), buffered, n - buffered);
    return true;
}

bool TSignalBuffer::Monitor(TVec& Dst, TMonitorMode MonitorMode) {
    if (Dst.Length() > FState.BufferSize) return false;
    CircularBufferMonitor(FBuffer, Dst, FState, MonitorMode);
    return true;
}

// Pulls the input only when the buffer cannot serve the next frame. When the input ends in
// streaming mode, samples still held go out as a last, zero-filled frame before the end is
// reported.
TPipeState TSignalBuffer::PullBuffered() {
    TAnalysisConnectorsCollection& inputs = GetInputs();
    TSignalConnectItem* c = UsesInputs() && inputs.Count() > 0 ? inputs.Items(0) : nullptr;
    if (c == nullptr) return StandardPull();
    if (!FFetchNextTime) {
        // The frame comes from buffered data: the input counts as fresh, so it is not
        // pulled and the update still runs.
        const bool saved = c->Dirty();
        c->SetDirty(true);
        try {
            const TPipeState r = StandardPull();
            c->SetDirty(saved);
            return r;
        } catch (...) {
            // The flag is put back on the error path too; otherwise a later fetch would take the
            // old block for a fresh one.
            c->SetDirty(saved);
            throw;
        }
    }
    const TPipeState r = StandardPull();
    // The block has been used by now, so the next fetching pull must ask the input for another
    // instead of taking this one again.
    c->SetDirty(false);
    if (r == pipeEnd && FBufferType == bftStreaming && HoldsRemainder()) return DeliverRemainder();
    return r;
}

bool TSignalBuffer::HoldsRemainder() const {
    // Samples within the pending stride belong to the gap and do not count: with 3 buffered and 4
    // still to skip, nothing is left to deliver.
    return FState.BufferSize > 0 && Data().Length() > 0 && FState.DataLen > FStridePosition;
}

TPipeState TSignalBuffer::DeliverRemainder() {
    // The flag sends Streaming to StreamingRemainder for this one Update. It must be cleared even
    // after an exception, or later updates would stop writing their input.
    FDeliveringRemainder = true;
    try {
        Update();
    } catch (...) {
        FDeliveringRemainder = false;
        throw;
    }
    FDeliveringRemainder = false;
    return PipeState();
}

TPipeState TSignalBuffer::StreamingRemainder() {
    // The input has ended, so it is not written again.
    if (FStridePosition > 0) {
        CircularBufferSkip(std::min(FStridePosition, FState.DataLen), FState);
        FStridePosition = 0;
    }
    FFetchNextTime = true;
    const int left = FState.DataLen;
    const int n = Data().Length();
    if (left < 1 || n == 0 || FState.BufferSize <= 0) return pipeEnd;
    // Fewer than a frame are left (a whole frame would have been served without pulling).
    const int taken = std::min(left, n);
    TVec part;
    part.Size(taken, FBuffer.Complex());
    // Read through a vector of just the remaining length, then padded: with a frame of 8 and 3
    // samples left, Data gets those 3 followed by 5 zeros.
    CircularBufferReadNext(FBuffer, part, FState, -1);
    Data().Size(n, FBuffer.Complex());
    Data().Copy(part, 0, 0, taken);
    if (taken < n) ZeroSamples(Data(), taken, n - taken);
    return pipeOK;
}

TPipeState TSignalBuffer::ComputeStage() {
    switch (FBufferType) {
        case bftScrolling: return Scrolling();
        case bftStoring: return Storing();
        default: return Streaming();
    }
}

// Answers pipeOK for a frame from a pull that wrote input, pipeBuffer for one cut from samples
// already held, and pipeStream when more input is needed before a frame is complete.
TPipeState TSignalBuffer::Streaming() {
    if (FDeliveringRemainder) return StreamingRemainder();
    const bool fetched = FFetchNextTime;
    if (FFetchNextTime) Write();
    // The gap left by the previous frame is skipped first, over several blocks if need be: with 4
    // samples to skip and 3 buffered, the 3 are dropped, 1 stays pending and more input is
    // requested.
    if (FStridePosition > 0) {
        if (FState.DataLen < FStridePosition) {
            FStridePosition -= FState.DataLen;
            if (FState.BufferSize > 0) CircularBufferSkip(FState.DataLen, FState);
            FFetchNextTime = true;
            return pipeStream;
        }
        CircularBufferSkip(FStridePosition, FState);
        FStridePosition = 0;
    }
    const int n = Data().Length();
    if (n == 0) {
        // Empty frames consume nothing: every pull takes a new block, so a reader that
        // pulls until the data end cannot spin on the buffer.
        if (FState.BufferSize > 0) CircularBufferSkip(FState.DataLen, FState);
        FFetchNextTime = true;
        return pipeOK;
    }
    if (FState.BufferSize > 0 && n <= FState.BufferSize && FState.DataLen >= n) {
        const int stride = Stride();
        CircularBufferReadNext(FBuffer, Data(), FState, -1);
        int p = stride - n;
        // With a frame of 8 and a stride of 2, p is -6: the read position goes back 6 and DataLen
        // grows by 6, so the frame uses up just 2 samples.
        if (p < 0) {
            // Overlap: the last |p| samples of the frame count as buffered again.
            const long long back = static_cast<long long>(FState.ReadPosition) + p;
            // The remainder is taken twice because C++ keeps the sign of a negative operand:
            // position 2 stepped back by 6 in a buffer of 16 gives -4, which becomes 12.
            FState.ReadPosition = static_cast<int>((back % FState.BufferSize + FState.BufferSize) % FState.BufferSize);
            FState.DataLen += -p;
            p = 0;
        }
        FStridePosition = p;
        // The next frame needs the gap and a whole frame buffered. For a stride of 12 and a frame
        // of 8 that is 4 + 8 = 12 samples; with fewer, the next pull fetches.
        FFetchNextTime = FState.DataLen < static_cast<long long>(p) + n;
        return fetched ? pipeOK : pipeBuffer;
    }
    FFetchNextTime = true;
    return pipeStream;
}

TPipeState TSignalBuffer::Scrolling() {
    const TSignal* in = Input();
    const int inLength = in ? in->Data().Length() : 0;
    // The storage holds at least one whole input block and two frames, so a frame can reach back
    // to samples from before the latest block.
    const int capacity = std::max(inLength, 2 * Data().Length());
    if (capacity != FState.BufferSize) ScrollingResize(capacity);
    if (in) {
        SetSamplingFrequency(in->SamplingFrequency());
        CircularBufferWrite(FBuffer, in->Data(), FState, false);
    }
    CircularBufferMonitor(FBuffer, Data(), FState, mmFromEnd);
    // Marks the new block as read so that unread samples do not pile up. The values stay in the
    // storage, where later frames still pick them up.
    CircularBufferSkip(std::min(inLength, FState.DataLen), FState);
    FFetchNextTime = true;
    return pipeOK;
}

// The frames of this mode are the newest samples, read ones included: a change of
// capacity (input blocks of another size) keeps the newest of them in time order, ending
// just before the write position, so that the next frame still joins up with them. The
// unread samples stay the newest ones.
void TSignalBuffer::ScrollingResize(int Capacity) {
    // Going from 8 to 16 with 3 unread samples, the 8 old values land at indices 8 to 15 and the
    // read position becomes 13. Writing then goes on at 13 + 3 = 16, which wraps to 0, right after
    // the newest value.
    const int keep = std::min(FState.BufferSize, Capacity);
    TVec history;
    if (keep > 0 && FBuffer.Length() == FState.BufferSize) {
        history.Size(keep, FBuffer.Complex());
        CircularBufferMonitor(FBuffer, history, FState, mmFromEnd);
    }
    const bool complex = FBuffer.Complex();
    FBuffer.Size(Capacity, complex);
    FBuffer.SetZero();
    if (history.Length() > 0) FBuffer.Copy(history, 0, Capacity - history.Length(), history.Length());
    // Unread samples that no longer fit are dropped from the old end, and the state records this
    // as an overrun.
    if (FState.DataLen > Capacity) FState.BufferOverrun = true;
    FState.DataLen = std::min(FState.DataLen, Capacity);
    FState.ReadPosition = Capacity > 0 ? (Capacity - FState.DataLen) % Capacity : 0;
    FState.BufferSize = Capacity;
}

// Appends each block to a growing storage and publishes that storage whole. Data therefore has the
// length of the capacity, which can exceed the number of samples written.
TPipeState TSignalBuffer::Storing() {
    FFetchNextTime = true;
    const TSignal* in = Input();
    if (in) {
        SetSamplingFrequency(in->SamplingFrequency());
        const TVec& src = in->Data();
        if (FState.BufferSize >= FBufferSizeLimit) RaiseKorvaneError("BufferSizeLimit exceeded!");
        const long long needed = static_cast<long long>(FState.DataLen) + src.Length();
        if (needed > FState.BufferSize) {
            // The growth stops at the limit, but a block is stored whole: the capacity passes
            // the limit by less than that block, and the next block is refused.
            const double wanted = std::ceil(static_cast<double>(needed) * FState.IncrementStep);
            const long long grown = std::max(needed, static_cast<long long>(std::min(wanted, double(FBufferSizeLimit))));
            if (grown > MaxCapacity) RaiseKorvaneError("BufferSizeLimit exceeded!");
            const int capacity = static_cast<int>(grown);
            // Before it grows, the storage must match the size in the state and the kind of the
            // block. One that does not is made anew with zeros, since real and complex values are
            // not converted.
            if (FBuffer.Length() != FState.BufferSize || FBuffer.Complex() != src.Complex()) {
                FBuffer.Size(FState.BufferSize, src.Complex());
                FBuffer.SetZero();
            }
            CircularBufferResize(capacity, FState, FBuffer);
        }
        CircularBufferWrite(FBuffer, src, FState, true);
    }
    // The whole storage from index 0 (the read position never moves in this mode).
    Data().Copy(FBuffer);
    return pipeOK;
}

// ---------------------------------------------------------------------------------
// TSignalIncBuffer

const TClassInfo& TSignalIncBuffer::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalIncBuffer>(
        "TSignalIncBuffer", &TSignal::StaticClassInfo(), [](TPropertyBuilder<TSignalIncBuffer>& p) {
            p.Integer("Factor", &TSignalIncBuffer::Factor, &TSignalIncBuffer::SetFactor, 1);
        });
    return info;
}

TSignalIncBuffer::TSignalIncBuffer(TComponent* AOwner) : TSignal(AOwner) { SetUsesInputs(true); }

void TSignalIncBuffer::Reset() {
    TSignal::Reset();
    Data().Size(0, Complex());
    FHoldsBlocks = false;
}

// Reset would empty the Data that was just loaded, so it is put back afterwards. FHoldsBlocks
// stays false, so the first update replaces the loaded values instead of joining new ones to them.
void TSignalIncBuffer::ResetAfterLoad() {
    TVec loaded;
    loaded.Copy(Data());
    Reset();
    Data().Copy(loaded);
}

TPipeState TSignalIncBuffer::ComputeStage() {
    const TVec& in = Input()->Data();
    const int n = in.Length();
    const long long target = static_cast<long long>(n) * FFactor;
    TVec& d = Data();
    // The collection starts again when the content is not made of collected blocks, when it is
    // longer than the target (a smaller Factor or block), or when real and complex change over.
    if (!FHoldsBlocks || d.Length() > target || d.Complex() != in.Complex()) d.Size(0, in.Complex());
    FHoldsBlocks = true;
    // With blocks of 4 and a Factor of 3, Data grows through 4, 8 and 12 samples. From then on the
    // oldest 4 move out at the front and the length stays 12.
    if (d.Length() < target) {
        d.Resize(d.Length() + n, false);
    } else {
        MoveSamples(d, n, 0, d.Length() - n);
    }
    // In both cases the last n samples are free at this point, so the newest block goes to the end
    // and Data stays in time order.
    if (n > 0) d.Copy(in, 0, d.Length() - n, n);
    return pipeOK;
}

// ---------------------------------------------------------------------------------
// TSignalDecBuffer

const TClassInfo& TSignalDecBuffer::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalDecBuffer>(
        "TSignalDecBuffer", &TSignal::StaticClassInfo(), [](TPropertyBuilder<TSignalDecBuffer>& p) {
            p.Integer("Factor", &TSignalDecBuffer::Factor, &TSignalDecBuffer::SetFactor, 1);
        });
    return info;
}

TSignalDecBuffer::TSignalDecBuffer(TComponent* AOwner) : TSignal(AOwner) {
    PullWith(&TSignalDecBuffer::PullSegment);
    SetUsesInputs(true);
}

// The position counts segments of the old size, so it returns to 0 and the next pull fetches a new
// block.
void TSignalDecBuffer::SetFactor(int Value) {
    FFactor = Value < 1 ? 1 : Value;
    FPosition = 0;
}

void TSignalDecBuffer::Reset() {
    TSignal::Reset();
    FPosition = 0;
}

// Asks the input for a block only at position 0; the other pulls run Update on the block already
// there. With a Factor of 4, one input pull serves four pulls of this stage.
TPipeState TSignalDecBuffer::PullSegment() {
    if (!Active()) return pipeOK;
    const uint64_t before = UpdateCount();
    const TPipeState r = FPosition == 0 ? StandardPull() : Update();
    // The next segment is due only when this pull handed one out.
    if (UpdateCount() != before) FPosition = (FPosition + 1) % FFactor;
    return r;
}

TPipeState TSignalDecBuffer::ComputeStage() {
    const TVec& in = Input()->Data();
    if (in.Length() % FFactor != 0) {
        // Back to 0 so that the next pull fetches a new block instead of retrying this one.
        FPosition = 0;
        RaiseKorvaneError("Input.Length must be divisable with Factor");
    }
    const int n = in.Length() / FFactor;
    Data().Size(n, in.Complex());
    // For 1024 input samples and a Factor of 4, n is 256 and position 2 delivers samples 512 to
    // 767.
    if (n > 0) Data().Copy(in, n * FPosition, 0, n);
    SetSamplingFrequency(Input()->SamplingFrequency());
    return pipeOK;
}

// ---------------------------------------------------------------------------------
// TSignalStoreBuffer

const TClassInfo& TSignalStoreBuffer::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalStoreBuffer>(
        "TSignalStoreBuffer", &TSignal::StaticClassInfo(), [](TPropertyBuilder<TSignalStoreBuffer>& p) {
            p.Double("IncrementStep", &TSignalStoreBuffer::IncrementStep, &TSignalStoreBuffer::SetIncrementStep);
            p.Integer("InitialBufferSize", &TSignalStoreBuffer::InitialBufferSize,
                      &TSignalStoreBuffer::SetInitialBufferSize, 16);
            p.Integer("MaxBufferLength", &TSignalStoreBuffer::MaxBufferLength, &TSignalStoreBuffer::SetMaxBufferLength,
                      -1);
            // Stored like every published value; loading it leaves the storage alone.
            p.Integer("ActualBufferSize", &TSignalStoreBuffer::ActualBufferSize,
                      &TSignalStoreBuffer::SetActualBufferSize);
        });
    return info;
}

TSignalStoreBuffer::TSignalStoreBuffer(TComponent* AOwner) : TSignal(AOwner) {
    SetUsesInputs(true);
    FStorage.Size(0, false);
    Publish();
}

TSignalStoreBuffer::~TSignalStoreBuffer() = default;

void TSignalStoreBuffer::SetIncrementStep(double Value) {
    FIncrementStep = std::isnan(Value) ? 1 : std::clamp(Value, 1.0, 100.0);
}

void TSignalStoreBuffer::SetInitialBufferSize(int Value) { FInitialBufferSize = std::clamp(Value, 0, MaxCapacity); }

// Makes room for Needed samples in all, not for that many more. A change between real and complex
// empties the storage and sets FCount to 0, so callers must read FCount again afterwards.
void TSignalStoreBuffer::Reserve(int Needed, bool Complex) {
    if (FStorage.Complex() != Complex) {
        // Samples of the other kind are not kept.
        FStorage.Size(0, Complex);
        FCount = 0;
    }
    if (Needed <= FStorage.Length()) return;
    // Growing by a factor, with 64 as the least size, keeps reallocations rare: at a step of 1.5,
    // 10 samples reserve 64 and 100 reserve 150.
    const double wanted = std::trunc(std::max(64.0, static_cast<double>(Needed) * FIncrementStep));
    if (wanted > MaxCapacity) RaiseKorvaneError("TSignalStoreBuffer: storage too large");
    FStorage.Resize(static_cast<int>(wanted), true);
}

// Copies the used part of the storage to Data, leaving out the spare room. Every change to
// FStorage or FCount has to end with this call, or Data shows the old content.
void TSignalStoreBuffer::Publish() {
    Data().Size(FCount, FStorage.Complex());
    if (FCount > 0) Data().Copy(FStorage, 0, 0, FCount);
}

// A Count of 0 or less does nothing, so ComputeStage can pass its excess without testing it. The
// caller publishes.
void TSignalStoreBuffer::DropOldest(int Count) {
    Count = std::min(Count, FCount);
    if (Count <= 0) return;
    MoveSamples(FStorage, Count, 0, FCount - Count);
    FCount -= Count;
}

void TSignalStoreBuffer::Append(const TVec& Src) {
    // Comes before the copy because it may set FCount to 0; the samples must then go to the start
    // of the storage.
    Reserve(FCount + Src.Length(), Src.Complex());
    if (Src.Length() > 0) FStorage.Copy(Src, 0, FCount, Src.Length());
    FCount += Src.Length();
    Publish();
}

void TSignalStoreBuffer::Append(double Sample) {
    if (FCount + 1 > FStorage.Length()) {
        const TSignal* in = Input();
        // Room is made for a whole input block at once, so that adding single samples does not
        // grow the storage at every call.
        const int block = in ? std::max(in->Data().Length(), 1) : 1;
        Reserve(FCount + block, FStorage.Complex());
    }
    if (FStorage.Complex())
        FStorage.CValues()[FCount] = TCplx(static_cast<TSample>(Sample), 0);
    else
        FStorage.Values()[FCount] = static_cast<TSample>(Sample);
    ++FCount;
    Publish();
}

// A negative Offset drops the oldest samples, and a positive one puts zeros in front: three
// samples a, b, c become c for -2 and 0, 0, a, b, c for 2.
void TSignalStoreBuffer::Shift(int Offset) {
    if (Offset == 0) return;
    if (Offset < 0) {
        DropOldest(-Offset);
    } else {
        const long long needed = static_cast<long long>(FCount) + Offset;
        if (needed > MaxCapacity) RaiseKorvaneError("TSignalStoreBuffer: storage too large");
        if (needed > FStorage.Length()) {
            // The spare room is capped at MaxCapacity, so only the size really needed can cause a
            // refusal.
            const double wanted = std::trunc(static_cast<double>(needed) * FIncrementStep);
            FStorage.Resize(static_cast<int>(std::min(wanted, static_cast<double>(MaxCapacity))), true);
        }
        // The samples move up before the front is cleared; the other way round, the zeros would
        // overwrite the first ones.
        MoveSamples(FStorage, 0, Offset, FCount);
        ZeroSamples(FStorage, 0, Offset);
        FCount += Offset;
    }
    Publish();
}

void TSignalStoreBuffer::Reset() {
    TSignal::Reset();
    FStorage.Size(0, FStorage.Complex());
    FCount = 0;
    Publish();
}

// Here the loaded Data is appended to the emptied storage, so later blocks continue after it.
void TSignalStoreBuffer::ResetAfterLoad() {
    TVec loaded;
    loaded.Copy(Data());
    Reset();
    Append(loaded);
}

TPipeState TSignalStoreBuffer::ComputeStage() {
    const TVec& in = Input()->Data();
    const int n = in.Length();
    if (FMaxBufferLength <= 0) {
        Append(in);
    } else if (n < FMaxBufferLength) {
        // The block is added first and the excess dropped afterwards, so the storage needs room
        // for more than the limit: with a limit of 10, 8 held and 4 new make 12, and the oldest 2
        // go.
        Reserve(FCount + n, in.Complex());
        if (n > 0) FStorage.Copy(in, 0, FCount, n);
        FCount += n;
        DropOldest(FCount - FMaxBufferLength);
        Publish();
    } else {
        // A block at least as long as the limit: its newest MaxBufferLength samples.
        Reserve(FMaxBufferLength, in.Complex());
        // Nothing older can survive such a block, so the copy starts at index 0 and overwrites
        // what was held: 25 samples with a limit of 10 leave input samples 15 to 24.
        FStorage.Copy(in, n - FMaxBufferLength, 0, FMaxBufferLength);
        FCount = FMaxBufferLength;
        Publish();
    }
    SetSamplingFrequency(Input()->SamplingFrequency());
    return pipeOK;
}
