/*
 * Condenses a stream of blocks into an output that stays drawable however long the stream runs.
 * Each block is cut into frames that give level-1 pairs, and those values are cut again into
 * level-2 pairs, whichever level is shown, so a switch finds its history ready. The level only
 * rises until Reset. At level 2 the output borrows the memory of FLevel2, so ReleaseView must come
 * before that memory is freed or the output is written in another way.
 */
#include "apps/tallowin/recorder/browse_buffer.h"

#include <algorithm>

#include "dsp/buffers/signal_buffers.h"
#include "numeric/vector/vec.h"

const TClassInfo& TSignalBrowseBuffer::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalBrowseBuffer>(
        "TSignalBrowseBuffer", &TSignal::StaticClassInfo(), [](TPropertyBuilder<TSignalBrowseBuffer>& p) {
            using B = TSignalBrowseBuffer;
            // Only these two settings are registered here; the level, the flags and the stores are
            // not.
            p.Integer("SpanLimit", &B::SpanLimit, &B::SetSpanLimit);
            p.Integer("Increment", &B::Increment, &B::SetIncrement);
        });
    return info;
}

TSignalBrowseBuffer::TSignalBrowseBuffer(TComponent* AOwner)
    : TSignal(AOwner),
      FRawFrames(std::make_unique<TSignalBuffer>(nullptr)),
      FLevel1Frames(std::make_unique<TSignalBuffer>(nullptr)),
      FLevel1Pairs(std::make_unique<TSignal>(nullptr)),
      FRawStore(std::make_unique<TSignalStoreBuffer>(nullptr)),
      FLevel1Store(std::make_unique<TSignalStoreBuffer>(nullptr)) {
    FRawFrames->SetBufferSizeLimit(2000000);
}

// FLevel2 is destroyed before the base class, so the borrowed memory must be given back first;
// otherwise the output would still refer to freed storage.
TSignalBrowseBuffer::~TSignalBrowseBuffer() { ReleaseView(); }

void TSignalBrowseBuffer::ReleaseView() {
    if (!FViewing) return;
    // Disown is limited to the borrowed state, as FViewing tells it apart from data the output
    // owns.
    Data().Disown();
    FViewing = false;
}

void TSignalBrowseBuffer::Reset() {
    ReleaseView();
    TSignal::Reset();
    FOverviewLevel = 0;
    FIsOverview = false;
    FLevel1Capacity = 0;
    // Swapping with an empty vector gives the memory back, which clear would not do.
    std::vector<TSample>().swap(FLevel1);
    std::vector<TSample>().swap(FLevel2);
    FLevel2Fs = 0;
    FRawFrames->Reset(0);
    FLevel1Frames->Reset(0);
    FLevel1Pairs->Reset();
    FRawStore->Reset();
    FLevel1Store->Reset();
    Data().Size(0);
}

void TSignalBrowseBuffer::ResetAfterLoad() {
    TVec loaded;
    // Reset empties the output, so the loaded values are set aside and put back afterwards.
    loaded.Copy(Data());
    Reset();
    Data().Copy(loaded);
}

// Growing by half keeps the copying cost per pair low over a long recording. Requested capacities
// run 20, then 20 + 10 + 2 = 32, then 32 + 16 + 2 = 50. The maximum goes in before the minimum,
// and readers of the pairs depend on that order.
void TSignalBrowseBuffer::AppendPair(std::vector<TSample>& Pairs, const TVec& Frame) {
    if (Pairs.size() + 2 > Pairs.capacity())
        Pairs.reserve(std::max<size_t>(20, Pairs.capacity() + Pairs.capacity() / 2 + 2));
    Pairs.push_back(Frame.Max());
    Pairs.push_back(Frame.Min());
}

void TSignalBrowseBuffer::ShowValues(const TVec& Values, double Fs) {
    ReleaseView();
    SetData(&Values);
    SetSamplingFrequency(Fs);
}

void TSignalBrowseBuffer::ShowLevel2(double Fs) {
    ReleaseView();
    // With no pair yet there is no storage to borrow, so the output is made empty but still gets
    // its rate.
    if (FLevel2.empty()) {
        Data().Size(0);
        SetSamplingFrequency(Fs);
        return;
    }
    // A view of the store: nothing is copied, however long the recording grows.
    Data().Adopt(FLevel2.data(), static_cast<int>(FLevel2.size()), false);
    FViewing = true;
    SetSamplingFrequency(Fs);
}

TPipeState TSignalBrowseBuffer::ComputeStage() {
    const TSignal* in = Input();
    if (!in) return pipeStream;
    const TVec& block = in->Data();
    const double fs = in->SamplingFrequency();
    // At least 1, since the rates below are divided by it.
    const int increment = std::max(1, static_cast<int>(FIncrement));

    // 1, 2: frames of raw samples into level-1 pairs.
    FRawFrames->SetLength(increment);
    FLevel1Frames->SetLength(increment);
    FRawFrames->Write(block);
    // Holds just this block's pairs; clear keeps the capacity, so later blocks can reuse it.
    FLevel1.clear();
    bool level1Made = false;
    while (FRawFrames->Read()) {
        AppendPair(FLevel1, FRawFrames->Data());
        level1Made = true;
    }
    FLevel1Capacity = static_cast<int>(FLevel1.capacity());
    const double level1Fs = fs / increment;
    TVec& pairs = FLevel1Pairs->Data();
    pairs.Size(static_cast<int>(FLevel1.size()));
    std::copy(FLevel1.begin(), FLevel1.end(), pairs.Values());
    FLevel1Pairs->SetSamplingFrequency(level1Fs);

    // 3: the level-1 store is kept only while it is shown.
    if (FOverviewLevel > 1) {
        FLevel1Store->Reset();
    } else {
        // Filled at level 0 too, so level 1 starts with the pairs since the last Reset.
        FLevel1Store->Append(pairs);
        FLevel1Store->SetSamplingFrequency(level1Fs);
    }

    // 4, 5: frames of level-1 values into level-2 pairs.
    FLevel1Frames->Write(pairs);
    bool level2Made = false;
    while (FLevel1Frames->Read()) {
        // Appending may move the storage that the output still views, so ShowLevel2 has to adopt
        // it again before the output is read.
        AppendPair(FLevel2, FLevel1Frames->Data());
        level2Made = true;
    }
    // Rates count pairs, not values. With fs 8000 and Increment 40, level1Fs is 200 pairs, or 400
    // values, a second. Frames of 40 values then give 10 pairs a second, while this field holds 5,
    // which is why the output doubles it.
    FLevel2Fs = level1Fs / increment;

    // 6: the raw store.
    bool rawUpdated = false;
    if (FRawStore->Data().Length() >= FSpanLimit || FIsOverview) {
        FRawStore->Reset();
    } else {
        FRawStore->Append(block);
        FRawStore->SetSamplingFrequency(fs);
        rawUpdated = true;
    }

    // 7: the output of the current level.
    switch (FOverviewLevel) {
        case 0:
            ShowValues(FRawStore->Data(), fs);
            // A store that reaches the limit exactly switches too: left at level 0, the next
            // block would find it full and empty it, and with blocks that divide the limit
            // the overview would start again from nothing for ever.
            if (FRawStore->Data().Length() >= FSpanLimit) {
                // The new level takes effect with the next block; this one has already put out its
                // raw samples.
                FOverviewLevel = 1;
                FIsOverview = true;
                FRawStore->Reset();
            }
            return rawUpdated ? pipeOK : pipeStream;
        case 1:
            ShowValues(FLevel1Store->Data(), level1Fs);
            // Widened to 64 bits so that doubling a large SpanLimit cannot overflow. At the
            // default of 32786 the switch comes above 65572 values, which is 32786 pairs or, at
            // Increment 40, about 1.3 million samples.
            if (FLevel1Store->Data().Length() > 2 * static_cast<int64_t>(FSpanLimit)) {
                FOverviewLevel = 2;
                FIsOverview = true;
                FLevel1Store->Reset();
            }
            // A block too short to complete a frame adds no pair and so reports pipeStream.
            return level1Made ? pipeOK : pipeStream;
        default:
            // Each level-2 pair covers Increment / 2 level-1 pairs: twice the frame rate.
            ShowLevel2(2 * FLevel2Fs);
            return level2Made ? pipeOK : pipeStream;
    }
}

const TClassInfo& TSignalBrowseBufferList::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalBrowseBufferList>(
        "TSignalBrowseBufferList", &TSignalList::StaticClassInfo(), [](auto&) {});
    return info;
}
