/*
 * Reduces each input frame to a single number and writes it at a cyclic position in the stage's
 * own data. The write position and the has-values flag live in the base class, and the statistics
 * stage moves them through StoreValue and SkipValue. An update computes the statistic, stores it,
 * and reports pipeOK only when the position returns to 0, which then triggers OnBufferFilled. A
 * buffer linked as Mean or StdDev has to be updated before the one that borrows from it, or its
 * newest value belongs to an earlier frame.
 */
#include "apps/tallowin/recorder/stats_buffer.h"

#include <algorithm>
#include <cmath>

#include "numeric/core/controller.h"
#include "numeric/core/errors.h"
#include "numeric/vector/vec.h"
#include "platform/component_stream.h"

// ---------------------------------------------------------------------------------
// TStatsBuffer

const TClassInfo& TStatsBuffer::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TStatsBuffer>(
        "TStatsBuffer", &TSignal::StaticClassInfo(), [](TPropertyBuilder<TStatsBuffer>& p) {
            p.Integer("StrideLength", &TStatsBuffer::StrideLength, &TStatsBuffer::SetStrideLength);
        });
    return info;
}

TStatsBuffer::TStatsBuffer(TComponent* AOwner) : TSignal(AOwner) {}

void TStatsBuffer::Reset() {
    TSignal::Reset();
    FCounter = 0;
    FHasValues = false;
}

void TStatsBuffer::LoadFromStream(TStream& Stream) {
    LoadKeepingOnFailure(FStrideLength, [&] { TSignal::LoadFromStream(Stream); });
}

// The minimum covers a buffer shortened since the last write: with Counter 6 and Length 4 it reads
// index 3, the last one that still exists.
TSample TStatsBuffer::NewestValue() const {
    // Just after a wrap the newest value is the last of the data, not the one before 0.
    const int i = FCounter > 0 ? std::min(FCounter, Length()) - 1 : Length() - 1;
    return Values(i);
}

void TStatsBuffer::KeepCounterInside() {
    // The owner may shorten the buffer between two frames: the cycle starts again.
    if (FCounter >= Length()) FCounter = 0;
}

// Needs Counter below a Length above 0; ComputeStage ensures both before it stores. The return
// value is taken after the move, so 0 means the last position was just filled.
bool TStatsBuffer::StoreValue(TSample Value) {
    Values(FCounter) = Value;
    FHasValues = true;
    SkipValue();
    return FCounter == 0;
}

void TStatsBuffer::SkipValue() { FCounter = (FCounter + 1) % Length(); }

// ---------------------------------------------------------------------------------
// TSignalStatsBuffer

namespace {

// Same order as TSignalStatistics, entry by entry; a new statistic needs its name at the matching
// place.
const std::vector<std::string> StatisticsNames = {"ssRMS",      "ssPeak",     "ssStdDev", "ssCrest", "ssMean",
                                                  "ssKurtosis", "ssSkewness", "ssMax",    "ssMin",   "ssSignalCustom"};

// A range test that relies on the enum's order: a statistic inserted between ssPeak and ssSkewness
// would get a mean as well.
bool UsesMean(TSignalStatistics S) { return S >= ssPeak && S <= ssSkewness; }
bool UsesDeviation(TSignalStatistics S) {
    return S == ssStdDev || S == ssCrest || S == ssKurtosis || S == ssSkewness;
}

}  // namespace

const TClassInfo& TSignalStatsBuffer::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalStatsBuffer>(
        "TSignalStatsBuffer", &TStatsBuffer::StaticClassInfo(), [](TPropertyBuilder<TSignalStatsBuffer>& p) {
            using B = TSignalStatsBuffer;
            p.Enumeration("Statistics", &B::Statistics, &B::SetStatistics, StatisticsNames, ssRMS);
            p.Component("Mean", &B::Mean, &B::SetMean);
            p.Component("StdDev", &B::StdDev, &B::SetStdDev);
        });
    return info;
}

TSignalStatsBuffer::TSignalStatsBuffer(TComponent* AOwner) : TStatsBuffer(AOwner) {
    UpdateWith(&TSignalStatsBuffer::UpdateAndReport);
}

TSignalStatsBuffer::~TSignalStatsBuffer() {
    SetMean(nullptr);
    SetStdDev(nullptr);
}

void TSignalStatsBuffer::SetStatistics(TSignalStatistics Value) {
    if (Value == FStatistics) return;
    Reset();
    FStatistics = Value;
}

// Field is a reference to FMean or FStdDev, so assigning it first lets the checks below see the
// new state. One buffer may fill both roles but is registered once: with Mean already A, setting
// StdDev to A adds nothing, and replacing Mean by B then keeps A linked.
void TSignalStatsBuffer::Link(TSignalStatsBuffer*& Field, TSignalStatsBuffer* Value) {
    if (Value == Field) return;
    // The other reference may still name the old one: drop the link only when neither does.
    TSignalStatsBuffer* old = Field;
    Field = Value;
    if (old && old != FMean && old != FStdDev) Reference().RemoveWithoutNotify(*old);
    if (Value && !(Value == FMean && Value == FStdDev)) Value->Reference().Add(*this);
}

void TSignalStatsBuffer::SetMean(TSignalStatsBuffer* Value) { Link(FMean, Value); }

void TSignalStatsBuffer::SetStdDev(TSignalStatsBuffer* Value) { Link(FStdDev, Value); }

// Two separate tests, since one buffer can serve as both. Afterwards the statistic is computed
// from the frame itself.
void TSignalStatsBuffer::ReferenceRemoved(TObject* Sender) {
    if (Sender == FMean) FMean = nullptr;
    if (Sender == FStdDev) FStdDev = nullptr;
    TStatsBuffer::ReferenceRemoved(Sender);
}

// Once the source has wrapped, its count is 0, so a buffer still at position 7 of 8 does not
// borrow and computes from its own frame.
bool TSignalStatsBuffer::Reusable(const TSignalStatsBuffer* Source) const {
    return Source && Source->HasValues() && Source->Length() > 0 && Source->CurrentCount() >= Counter();
}

TPipeState TSignalStatsBuffer::UpdateAndReport() {
    const TPipeState s = StandardUpdate();
    if (s == pipeOK && OnBufferFilled()) OnBufferFilled()(this);
    return s;
}

TPipeState TSignalStatsBuffer::ComputeStage() {
    if (StrideLength() == 0) RaiseKorvaneError("TSignalStatsBuffer.StrideLength = 0!");
    if (Length() <= 0) RaiseKorvaneError("TSignalStatsBuffer.Length = 0!");
    KeepCounterInside();
    TSignal* in = Input();
    if (!in) return pipeStream;
    // One value per stride: 48000 Hz input with a stride of 2048 gives 23.4375 Hz. The statistic
    // itself covers the whole frame, whatever its length.
    SetSamplingFrequency(in->SamplingFrequency() / StrideLength());

    TVec* magnitudes = nullptr;
    TFreeItGuard guard(magnitudes);
    const TVec* frame = &in->Data();
    // Complex samples count by magnitude, 3+4i as 5, so the minimum, maximum and moments below
    // work on real numbers.
    if (frame->Complex()) {
        CreateIt(magnitudes);
        magnitudes->Mag(*frame);
        frame = magnitudes;
    }
    const TVec& x = *frame;
    const int n = x.Length();

    TSample m = 0, s = 0;
    if (UsesMean(FStatistics)) m = Reusable(FMean) ? FMean->NewestValue() : (n > 0 ? x.Mean() : TSample(0));
    if (UsesDeviation(FStatistics)) s = Reusable(FStdDev) ? FStdDev->NewestValue() : (n > 0 ? x.StdDev(m) : TSample(0));
    // Largest distance from the mean, not from zero: minimum -3, maximum 5 and mean 0.5 give
    // max(3.5, 4.5) = 4.5.
    const auto peak = [&] { return std::max(std::abs(m - x.Min()), std::abs(x.Max() - m)); };

    TSample v = 0;
    bool have = true;
    switch (FStatistics) {
        case ssRMS: v = n > 0 ? x.RMS() : TSample(0); break;
        case ssPeak: v = n > 0 ? peak() : TSample(0); break;
        case ssStdDev: v = s; break;
        case ssCrest: {
            // The deviation is the frame's own here, whatever StdDev holds.
            const TSample d = n > 0 ? x.StdDev(m) : TSample(0);
            // A constant frame has no deviation; its crest is stored as 0 instead of dividing by
            // zero.
            v = d == 0 ? TSample(0) : peak() / d;
            break;
        }
        case ssMean: v = m; break;
        case ssKurtosis: v = x.Kurtosis(m, s); break;
        case ssSkewness: v = x.Skewness(m, s); break;
        case ssMax: v = n > 0 ? x.Max() : TSample(0); break;
        case ssMin: v = n > 0 ? x.Min() : TSample(0); break;
        case ssSignalCustom:
            have = static_cast<bool>(OnComputeStats());
            if (have) {
                // The handler starts from the value already at this position, so one that leaves
                // it untouched keeps the old value.
                v = Values(Counter());
                OnComputeStats()(this, v);
            }
            break;
    }
    // Without a custom handler the value at this position stays as it was.
    const bool wrapped = have ? StoreValue(v) : (SkipValue(), Counter() == 0);
    return wrapped ? pipeOK : pipeStream;
}

const TClassInfo& TSignalStatsBufferList::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TSignalStatsBufferList>("TSignalStatsBufferList", &TSignalList::StaticClassInfo(), [](auto&) {});
    return info;
}
