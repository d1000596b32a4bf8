// Statistics buffers: each input frame becomes one statistic (the recorder's energy
// stream is the RMS of every 2048 samples), collected into the stage's own data, which
// it hands on once per cycle of Length values.
//
// TSignalStatsBuffer may reuse the newest values of two other statistics buffers (Mean and
// StdDev) as the mean and deviation of its own statistic, when they are at least as far
// in their cycle as this one.
#pragma once

#include <algorithm>
#include <functional>

#include "dsp/pipeline/lists.h"
#include "dsp/pipeline/signal.h"

class TRixExpression;

enum TSignalStatistics : int32_t {
    ssRMS, ssPeak, ssStdDev, ssCrest, ssMean, ssKurtosis, ssSkewness, ssMax, ssMin, ssSignalCustom
};

using TComputeStatsEvent = std::function<void(TObject* Sender, TSample& Value)>;

class TStatsBuffer : public TSignal {
    WAVEMIRE_PUBLISHED(TStatsBuffer)

    explicit TStatsBuffer(TComponent* AOwner);

    // The write position in the stage's own data (0 after Reset).
    int Counter() const { return FCounter; }
    int CurrentCount() const { return FCounter; }
    // Whether a value was written since the last Reset.
    bool HasValues() const { return FHasValues; }
    // The newest value written: the one before Counter, the last of the data just after
    // a wrap. Valid only while HasValues.
    TSample NewestValue() const;
    // Input samples that make one statistic; stores max(1, Value), also while loading. A
    // buffer holds 0 from its construction until it is set up.
    int StrideLength() const { return FStrideLength; }
    void SetStrideLength(int Value) { FStrideLength = std::max(1, Value); }
    // Kept for the settings only.
    TRixExpression* Expression() const { return FExpression; }
    void SetExpression(TRixExpression* Value) { FExpression = Value; }
    const TComputeStatsEvent& OnComputeStats() const { return FOnComputeStats; }
    void SetOnComputeStats(TComputeStatsEvent Value) { FOnComputeStats = std::move(Value); }
    const TNotifyEvent& OnBufferFilled() const { return FOnBufferFilled; }
    void SetOnBufferFilled(TNotifyEvent Value) { FOnBufferFilled = std::move(Value); }

    void Reset() override;
    // A refused stream leaves the buffer as it was, StrideLength included: the 0 of a buffer
    // never set up is one its setter does not give back.
    void LoadFromStream(TStream& Stream) override;

protected:
    // Counter := 0 when it lies beyond Length (the buffer was shortened).
    void KeepCounterInside();
    // Stores Value at Counter and moves on; true when the cycle has just completed.
    bool StoreValue(TSample Value);
    void SkipValue();

private:
    int32_t FCounter = 0;
    int32_t FStrideLength = 0;
    bool FHasValues = false;
    TRixExpression* FExpression = nullptr;
    TComputeStatsEvent FOnComputeStats;
    TNotifyEvent FOnBufferFilled;
};

class TSignalStatsBuffer : public TStatsBuffer {
    WAVEMIRE_PUBLISHED(TSignalStatsBuffer)

    explicit TSignalStatsBuffer(TComponent* AOwner);
    ~TSignalStatsBuffer() override;

    TSignalStatistics Statistics() const { return FStatistics; }
    // A change resets the buffer first.
    void SetStatistics(TSignalStatistics Value);
    TSignalStatsBuffer* Mean() const { return FMean; }
    void SetMean(TSignalStatsBuffer* Value);
    TSignalStatsBuffer* StdDev() const { return FStdDev; }
    void SetStdDev(TSignalStatsBuffer* Value);

    void ReferenceRemoved(TObject* Sender) override;

protected:
    // One input frame into one value. Raises "TSignalStatsBuffer.StrideLength = 0!" while
    // StrideLength was never set and "TSignalStatsBuffer.Length = 0!" without room for a
    // value. pipeOK when the cycle has just completed (the data are the output), else
    // pipeStream.
    TPipeState ComputeStage() override;

private:
    // The update, then OnBufferFilled when it ended in pipeOK.
    TPipeState UpdateAndReport();
    void Link(TSignalStatsBuffer*& Field, TSignalStatsBuffer* Value);
    // Source's newest value when it is set, holds a value and is not behind this buffer.
    bool Reusable(const TSignalStatsBuffer* Source) const;

    TSignalStatistics FStatistics = ssRMS;
    TSignalStatsBuffer* FMean = nullptr;
    TSignalStatsBuffer* FStdDev = nullptr;
};

class TSignalStatsBufferList : public TProcessingList<TSignalStatsBuffer> {
    WAVEMIRE_PUBLISHED(TSignalStatsBufferList)
    explicit TSignalStatsBufferList(TComponent* AOwner) : TProcessingList<TSignalStatsBuffer>(AOwner) {}
};
