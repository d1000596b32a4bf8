// Stages that decouple the block size of their input from the block size their readers
// need. TSignalBuffer keeps a circular buffer and hands out frames of its own Length
// with overlap or stride (streaming), always the newest Length samples (scrolling) or
// everything received so far (storing). TSignalIncBuffer holds the last Factor input
// blocks, TSignalDecBuffer splits every input block into Factor shorter blocks handed
// out one per pull in time order, and TSignalStoreBuffer accumulates its input, limited
// to the newest MaxBufferLength samples when that is positive.
#pragma once

#include <memory>

#include "dsp/pipeline/signal.h"
#include "dsp/routines/circular_buffer.h"

enum TBufferType : int32_t { bftStreaming, bftScrolling, bftStoring };

class TSignalBuffer : public TSignal {
    WAVEMIRE_PUBLISHED(TSignalBuffer)

    explicit TSignalBuffer(TComponent* AOwner);
    ~TSignalBuffer() override;

    // ----- published -----
    // Growth factor of the buffer when a write does not fit (used clamped to 1 .. 10).
    double IncrementStep() const { return FIncrementStep; }
    void SetIncrementStep(double Value);
    // Percent overlap of successive frames, clamped to -1 .. 100; above 0 sets
    // StrideLength := -1.
    double Overlapping() const { return FOverlapping; }
    void SetOverlapping(double Value);
    // Samples from one frame start to the next when Overlapping <= 0; below -1 stores -1;
    // above 0 sets Overlapping := -1.
    int StrideLength() const { return FStrideLength; }
    void SetStrideLength(int Value);
    TBufferType BufferType() const { return FBufferType; }
    // A change resets the buffer.
    void SetBufferType(TBufferType Value);
    // Storing mode: once the capacity has reached it, a block raises "BufferSizeLimit
    // exceeded!". Clamped to 0 .. 268435455.
    int BufferSizeLimit() const { return FBufferSizeLimit; }
    void SetBufferSizeLimit(int Value);

    // ----- buffer -----
    void Reset() override;
    // The inherited reset, then an empty buffer of capacity BufferSize (zeroed).
    void Reset(int BufferSize);
    // Appends Src (growing).
    void Write(const TVec& Src);
    // Takes the input's sampling frequency and appends its data.
    void Write();
    // A frame of Length samples into Data, consuming the stride implied by Overlapping;
    // false when fewer than Length samples are buffered.
    bool Read();
    // Like Read, with Data zeroed beyond the samples that were buffered; false when empty.
    bool ReadReminder();
    // Dst.Length samples without consuming them; false when Dst is longer than the buffer.
    bool Monitor(TVec& Dst, TMonitorMode MonitorMode);

    int BufferLength() const { return FState.BufferSize; }
    int BufferedSamplesCount() const { return FState.DataLen; }
    int BufferReadPosition() const { return FState.ReadPosition; }
    int BufferWritePosition() const { return CircularBufferWritePosition(FState); }
    bool BufferOverrun() const { return FState.BufferOverrun; }
    bool BufferUnderrun() const { return FState.BufferUnderrun; }
    // True while the next pull serves a frame from buffered data.
    bool DataInBuffer() const { return !FFetchNextTime; }

protected:
    TPipeState ComputeStage() override;

private:
    // The stage's pull: while a frame comes from buffered data the input is not pulled.
    TPipeState PullBuffered();
    // Samples from one frame start to the next.
    int Stride() const;
    // Samples consumed by Read.
    int ReadIncrement() const;
    void ClearBuffer(int BufferSize);
    TPipeState Streaming();
    // Streaming mode at the end of the input: the samples still buffered (after a pending
    // stride) make a last frame, zero-padded to Length, so that every input sample reaches
    // the consumers. False when none are left.
    bool HoldsRemainder() const;
    TPipeState DeliverRemainder();
    TPipeState StreamingRemainder();
    TPipeState Scrolling();
    // Scrolling mode: capacity := Capacity, keeping the newest samples.
    void ScrollingResize(int Capacity);
    TPipeState Storing();

    double FIncrementStep = 2;
    double FOverlapping = 0;
    int32_t FStrideLength = 0;
    TBufferType FBufferType = bftStreaming;
    int32_t FBufferSizeLimit = 2000000;
    TVec FBuffer;
    TCircularBufferState FState;
    bool FFetchNextTime = true;
    int FStridePosition = 0;
    // Set while the update delivers the remainder at the end of the input.
    bool FDeliveringRemainder = false;
};

class TSignalIncBuffer : public TSignal {
    WAVEMIRE_PUBLISHED(TSignalIncBuffer)

    explicit TSignalIncBuffer(TComponent* AOwner);

    int Factor() const { return FFactor; }
    // Values below 1 store 1.
    void SetFactor(int Value) { FFactor = Value < 1 ? 1 : Value; }
    // Empties Data.
    void Reset() override;

protected:
    TPipeState ComputeStage() override;
    // A loaded buffer keeps the samples the stream gave (the first update starts anew).
    void ResetAfterLoad() override;

private:
    int32_t FFactor = 1;
    // Data holds input blocks (false until the first update and after Reset: the
    // component's own initial Data is no input and must not be kept as old blocks).
    bool FHoldsBlocks = false;
};

class TSignalDecBuffer : public TSignal {
    WAVEMIRE_PUBLISHED(TSignalDecBuffer)

    explicit TSignalDecBuffer(TComponent* AOwner);

    int Factor() const { return FFactor; }
    // Values below 1 store 1; the next pull starts a new input block.
    void SetFactor(int Value);
    // The next pull starts a new input block.
    void Reset() override;
    // Index of the segment the next pull hands out.
    int Position() const { return FPosition; }

protected:
    // Refuses a block that Factor does not divide: EKorvaneException "Input.Length must
    // be divisable with Factor".
    TPipeState ComputeStage() override;

private:
    // The stage's pull: pulls the input only for the first segment of a block; the other
    // segments are computed from the block already held.
    TPipeState PullSegment();

    int32_t FFactor = 1;
    int FPosition = 0;
};

class TSignalStoreBuffer : public TSignal {
    WAVEMIRE_PUBLISHED(TSignalStoreBuffer)

    explicit TSignalStoreBuffer(TComponent* AOwner);
    ~TSignalStoreBuffer() override;

    // ----- published -----
    // Growth factor of the storage, clamped to 1 .. 100.
    double IncrementStep() const { return FIncrementStep; }
    void SetIncrementStep(double Value);
    // Kept for the settings only; clamped to 0 .. 268435455.
    int InitialBufferSize() const { return FInitialBufferSize; }
    void SetInitialBufferSize(int Value);
    // The newest samples kept; 0 or below: everything.
    int MaxBufferLength() const { return FMaxBufferLength; }
    void SetMaxBufferLength(int Value) { FMaxBufferLength = Value; }
    // The storage capacity; writing has no effect.
    int ActualBufferSize() const { return FStorage.Length(); }
    void SetActualBufferSize(int Value) { (void)Value; }

    // ----- storage -----
    void Append(const TVec& Src);
    void Append(double Sample) override;
    // Negative: drops the oldest |Offset| samples; positive: moves the samples up by
    // Offset and zeroes the first Offset.
    void Shift(int Offset);
    // The inherited reset; storage emptied, capacity 0.
    void Reset() override;

protected:
    TPipeState ComputeStage() override;
    // A loaded buffer stores the samples the stream gave: later input is appended to them.
    void ResetAfterLoad() override;

private:
    // Room for Needed samples of the given kind (the stored samples kept).
    void Reserve(int Needed, bool Complex);
    void DropOldest(int Count);
    // Data := the stored samples.
    void Publish();

    double FIncrementStep = 1.5;
    int32_t FInitialBufferSize = 16;
    int32_t FMaxBufferLength = -1;
    TVec FStorage;
    int FCount = 0;
};
