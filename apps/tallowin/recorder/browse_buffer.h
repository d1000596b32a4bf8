// The overview of everything recorded so far, in three levels of detail, for the
// navigation chart: the raw samples while they are few (level 0), then (maximum,
// minimum) pairs of every Increment samples (level 1), then pairs of every Increment
// level-1 values (level 2, which alone grows with the recording).
//
// Level 0 -> 1 when the raw store reaches SpanLimit samples; 1 -> 2 when the level-1
// store exceeds 2 x SpanLimit values; Reset returns to level 0. From level 1 on the
// output holds pairs (IsOverview). At level 2 the output is a view of the pair storage
// itself, which grows geometrically: a block costs the new pairs, not the whole history.
#pragma once

#include <memory>
#include <vector>

#include "dsp/pipeline/lists.h"
#include "dsp/pipeline/signal.h"

class TSignalBuffer;
class TSignalStoreBuffer;

class TSignalBrowseBuffer : public TSignal {
    WAVEMIRE_PUBLISHED(TSignalBrowseBuffer)

    explicit TSignalBrowseBuffer(TComponent* AOwner);
    ~TSignalBrowseBuffer() override;

    // Raw samples kept before switching to pairs (32786, so that with blocks of 32768
    // samples the first block stays below it and the second exceeds it).
    int SpanLimit() const { return FSpanLimit; }
    void SetSpanLimit(int Value) { FSpanLimit = Value; }
    // Samples (values) per pair of both levels.
    int Increment() const { return FIncrement; }
    void SetIncrement(int Value) { FIncrement = Value; }

    int OverviewLevel() const { return FOverviewLevel; }
    // True once the output holds (maximum, minimum) pairs instead of raw samples.
    bool IsOverview() const { return FIsOverview; }
    // The level-2 pairs so far (two values each).
    int Level2ValueCount() const { return static_cast<int>(FLevel2.size()); }
    // The capacities of the two pair stores, in values.
    int Level1Capacity() const { return FLevel1Capacity; }
    int Level2Capacity() const { return static_cast<int>(FLevel2.capacity()); }

    // Level 0, no pairs, every owned part reset.
    void Reset() override;

protected:
    // One input block; see the header comment. pipeOK when the output changed: the raw
    // store was updated (level 0) or a new pair was made (levels 1 and 2).
    TPipeState ComputeStage() override;
    // A loaded buffer shows the output the stream gave until its first update.
    void ResetAfterLoad() override;

private:
    // Appends one (maximum, minimum) pair of Frame to Pairs, growing it by half its size
    // (at least to 20 values) when full.
    static void AppendPair(std::vector<TSample>& Pairs, const TVec& Frame);
    // Drops the view of the level-2 store (before Data is written otherwise).
    void ReleaseView();
    void ShowValues(const TVec& Values, double Fs);
    void ShowLevel2(double Fs);

    int32_t FSpanLimit = 32786;
    int32_t FIncrement = 40;
    int FOverviewLevel = 0;
    bool FIsOverview = false;
    bool FViewing = false;
    int FLevel1Capacity = 0;
    std::unique_ptr<TSignalBuffer> FRawFrames;     // raw samples into frames of Increment
    std::unique_ptr<TSignalBuffer> FLevel1Frames;  // level-1 values into frames of Increment
    std::unique_ptr<TSignal> FLevel1Pairs;         // the level-1 pairs of the current block
    std::unique_ptr<TSignalStoreBuffer> FRawStore;
    std::unique_ptr<TSignalStoreBuffer> FLevel1Store;
    std::vector<TSample> FLevel1;  // this block's level-1 pairs
    std::vector<TSample> FLevel2;  // every level-2 pair since Reset
    double FLevel2Fs = 0;
};

class TSignalBrowseBufferList : public TProcessingList<TSignalBrowseBuffer> {
    WAVEMIRE_PUBLISHED(TSignalBrowseBufferList)
    explicit TSignalBrowseBufferList(TComponent* AOwner) : TProcessingList<TSignalBrowseBuffer>(AOwner) {}
};
