/*
 * Averages successive spectra and derives standard deviations, confidence limits or minimum and
 * maximum limits from them. Update takes the estimator's current spectrum: in recursive mode
 * FAveragedSpectrum is a finished result after every frame, while in block mode it holds plain
 * sums until UpdateStats divides them, after which UpdateStatsLimits can build limits around the
 * mean. FAveraged counts the frames taken, and 0 makes the next frame seed the state instead of
 * joining it. FWork is shared by the modes and holds sums of squares, weighted variances, extremes
 * or hold counters, so a change of what is computed has to restart the average. In FStdDev and the
 * two limit lists item 0 belongs to the amplitudes and item 1 to the phases.
 */
#include "dsp/spectrum/spectrum_stats.h"

#include <algorithm>
#include <cmath>

#include "dsp/pipeline/spectrum.h"
#include "dsp/routines/measures.h"
#include "dsp/routines/spectral_measures.h"
#include "dsp/spectrum/spectrum_estimator.h"
#include "numeric/core/errors.h"
#include "numeric/distributions/distributions_continuous.h"

namespace {

const std::vector<std::string> AveragingNames = {
    "avNone", "avLinearInf", "avExponentInf", "avLinear", "avPeakHold", "avPeakHoldInf", "avPeakAndDecay",
    "avCplxLinear", "avCplxLinearInf", "avCplxExponentInf"};

// Relies on the complex types standing last in TAveraging: a value added after avCplxLinear counts
// as complex, and the updates here then ignore it.
bool IsComplexType(TAveraging A) { return A >= avCplxLinear; }
bool IsPeakType(TAveraging A) { return A == avPeakHold || A == avPeakHoldInf || A == avPeakAndDecay; }

// List := Count vectors (kept when present).
void EnsureCount(TVecList& List, int Count) {
    // A list of the right size is left alone because its vectors may carry running sums from
    // earlier frames.
    if (List.Count() != Count) List.SetCount(Count);
}

// Dst := Src squared (sized like Src).
void SquareInto(TVec& Dst, const TVec& Src) { Dst.Sqr(Src); }

// Dst := Avg + Factor·Dev element by element.
void ShiftedBy(TVec& Dst, const TVec& Avg, const TVec& Dev, double Factor) {
    // Without a matching deviation vector, as when phases are ignored, Dst stays a plain copy of
    // Avg, so the upper and lower limits both fall on the average.
    Dst.Copy(Avg);
    if (Dev.Length() == Avg.Length()) Dst.AddScaled(Dev, static_cast<TSample>(Factor));
}

// One step of the exponentially weighted mean M and (with V) variance towards X,
// weight 1/K: d := X - M, M := M + d/K, V := (1 - 1/K)·(V + d²/K). M stays exactly at a
// steady X and V stays >= 0 (0 for a steady X).
void ExponentialStep(TVec& M, TVec* V, const TVec& X, double K) {
    // With K = 5, M = 10, V = 0 and a new value of 15, d is 5, M becomes 11 and V becomes 0.8·(0 +
    // 25/5) = 4. K = 1 makes M follow X and keeps V at 0.
    const int n = std::min(M.Length(), X.Length());
    // A variance vector of another length belongs to other lines, so it starts again from zero.
    if (V && V->Length() != n) V->Size(n, false).SetZero();
    TSample* m = M.Values();
    const TSample* x = X.Values();
    for (int i = 0; i < n; ++i) {
        // The deviation is taken from the mean before this step; the variance formula below
        // depends on that, so d must be computed before m[i] changes.
        const double d = double(x[i]) - m[i];
        m[i] = static_cast<TSample>(m[i] + d / K);
        if (V) V->Values()[i] = static_cast<TSample>((1 - 1 / K) * (V->Values()[i] + d * d / K));
    }
}

// Dst takes S's shape and scales (zero padding, band edge, sampling frequency) with zero
// amplitudes and phases.
void ZeroedLike(TSpectrum& Dst, const TSpectrum& S) {
    // The copy brings over the shape and scales; the values are then cleared so that the caller's
    // first comparison runs against zero.
    Dst.Copy(S);
    Dst.Amplt().SetZero();
    Dst.Phase().Size(S.Phase().Length(), false).SetZero();
}

}  // namespace

// Widens running extremes in place, so both vectors must already hold a first frame. The checks
// come before any write, and a mismatch raises with the extremes untouched. A NaN sample fails
// both comparisons and changes nothing.
void MinMaxUpdate(const TVec& Src, TVec& DstMax, TVec& DstMin) {
    if (Src.Length() != DstMin.Length()) RaiseKorvaneError("Src.Length <> DstMin.Length");
    if (Src.Complex() != DstMin.Complex()) RaiseKorvaneError("Src.Complex <> DstMin.Complex");
    if (Src.Length() != DstMax.Length()) RaiseKorvaneError("Src.Length <> DstMax.Length");
    if (Src.Complex() != DstMax.Complex()) RaiseKorvaneError("Src.Complex <> DstMax.Complex");
    if (Src.Complex()) RaiseKorvaneError("Src.Complex");
    const TSample* s = Src.Values();
    TSample* mx = DstMax.Values();
    TSample* mn = DstMin.Values();
    for (int i = 0; i < Src.Length(); ++i) {
        if (s[i] < mn[i]) mn[i] = s[i];
        if (s[i] > mx[i]) mx[i] = s[i];
    }
}

const TClassInfo& TSpectrumStats::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSpectrumStats>(
        "TSpectrumStats", nullptr, [](TPropertyBuilder<TSpectrumStats>& p) {
            p.Boolean("CalcStdDev", &TSpectrumStats::CalcStdDev, &TSpectrumStats::SetCalcStdDev, false);
            p.Boolean("CalcLimits", &TSpectrumStats::CalcLimits, &TSpectrumStats::SetCalcLimits, false);
            p.Integer("Averages", &TSpectrumStats::AveragesInt, &TSpectrumStats::SetAveragesInt, 30);
            // No default: always written. Its count runs as far as 4294967295; the stream holds the
            // 32 bits as a signed number and gives them back alike.
            p.Integer("Averaged", &TSpectrumStats::AveragedInt, &TSpectrumStats::SetAveragedInt);
            p.Double("ConfidenceInterval", &TSpectrumStats::ConfidenceInterval,
                     &TSpectrumStats::SetConfidenceInterval);
            p.Integer("ExpDecay", &TSpectrumStats::ExpDecay, &TSpectrumStats::SetExpDecay, 5);
            p.Enumeration("Averaging", &TSpectrumStats::Averaging, &TSpectrumStats::SetAveraging, AveragingNames,
                          avNone);
            p.Boolean("Recursive", &TSpectrumStats::Recursive, &TSpectrumStats::SetRecursive, true);
            p.Boolean("CalcMinMax", &TSpectrumStats::CalcMinMax, &TSpectrumStats::SetCalcMinMax, false);
        });
    return info;
}

// The estimator is used but not owned. It may be null for an object that just holds settings, but
// the updates read its spectrum without a test and need a real one.
TSpectrumStats::TSpectrumStats(TSpectrumEstimator* AOwner)
    : FWork(std::make_unique<TVecList>()),
      FEstimator(AOwner),
      FStdDev(std::make_unique<TVecList>()),
      FLowerLimit(std::make_unique<TVecList>()),
      FUpperLimit(std::make_unique<TVecList>()),
      FAveragedSpectrum(std::make_unique<TSpectrum>(nullptr)) {
    // Kept in step with FConfidenceInterval: the two-sided normal factor that multiplies a
    // deviation to give a limit. For 95 the tail is (1 - 0.95)/2 = 0.025, whose quantile is about
    // -1.96, so the factor is 1.96.
    FXLimitValue = std::fabs(NormalCDFInv((1 - FConfidenceInterval / 100) / 2, 0.0, 1.0));
}

TSpectrumStats::~TSpectrumStats() = default;

TSpectrum* TSpectrumStats::Spectrum() const { return FEstimator ? &FEstimator->Spectrum() : nullptr; }

// Takes over settings, not results: the averaged lines, work vectors and estimator stay this
// object's own. The fields are written directly, past the setters, so FXLimitValue has to be
// copied along with the interval it comes from.
void TSpectrumStats::Assign(const TPersistent& Source) {
    const auto* s = dynamic_cast<const TSpectrumStats*>(&Source);
    if (!s) {
        TPersistent::Assign(Source);
        return;
    }
    FCalcStdDev = s->FCalcStdDev;
    FCalcLimits = s->FCalcLimits;
    FCalcMinMax = s->FCalcMinMax;
    FAverages = s->FAverages;
    FConfidenceInterval = s->FConfidenceInterval;
    FXLimitValue = s->FXLimitValue;
    FExpDecay = s->FExpDecay;
    FAveraging = s->FAveraging;
    FRecursive = s->FRecursive;
    // The vectors here were built under the old settings, so the next frame must seed them again.
    FAveraged = 0;
}

// ---------------------------------------------------------------------------------
// Settings

void TSpectrumStats::SetCalcStdDev(bool Value) {
    // Switching on restarts the average, because the sums of squares must cover the same frames as
    // the mean. It also switches min/max off, since both use FWork and the limit lists in
    // different layouts. Switching off lets the average run on.
    if (Value == FCalcStdDev) return;
    FCalcStdDev = Value;
    if (Value) {
        Reset();
        FCalcMinMax = false;
    }
}

void TSpectrumStats::SetCalcMinMax(bool Value) {
    if (Value == FCalcMinMax) return;
    FCalcMinMax = Value;
    if (Value) {
        FAveraged = 0;
        FCalcStdDev = false;
    }
}

void TSpectrumStats::SetConfidenceInterval(double Value) {
    if (Value == FConfidenceInterval) return;
    if (!(Value >= 1)) Value = 1;  // NaN too
    // At 100 the tail probability would be 0 and the limit factor infinite.
    if (Value > 99.99999) Value = 99.99999;
    FConfidenceInterval = Value;
    FXLimitValue = std::fabs(NormalCDFInv((1 - Value / 100) / 2, 0.0, 1.0));
}

void TSpectrumStats::SetExpDecay(int Value) {
    if (Value == FExpDecay) return;
    // The value is used as a divisor, so it is at least 1, where a new frame replaces the average
    // entirely.
    FExpDecay = Value < 1 ? 1 : Value;
    FAveraged = 0;
}

void TSpectrumStats::SetAveraging(TAveraging Value) {
    if (Value == FAveraging) return;
    FAveraging = Value;
    FAveraged = 0;
}

// For the linear and exponential types the old average stays readable until the next frame
// overwrites it. The peak types are cleared at once, held values and counters alike.
void TSpectrumStats::Reset() {
    FAveraged = 0;
    if (IsPeakType(FAveraging)) {
        for (int i = 0; i < FWork->Count(); ++i)
            if (TVec* v = FWork->Items(i)) v->SetZero();
        FAveragedSpectrum->SetZero();
    }
}

bool TSpectrumStats::PhaseUsed() const { return FEstimator->Spectrum().PhaseMode() != pmIgnore; }

void TSpectrumStats::TwoLimitVectors() {
    EnsureCount(*FUpperLimit, 2);
    EnsureCount(*FLowerLimit, 2);
}

// ---------------------------------------------------------------------------------
// Updates

void TSpectrumStats::Update() {
    if (FRecursive)
        UpdateRecursive();
    else
        UpdateBlock();
}

// Runs before a frame is taken in and decides whether it can join the average: another line count
// or sampling frequency sets FAveraged to 0, which sends the caller down its first-frame path.
void TSpectrumStats::BeginUpdate() {
    TSpectrum& s = FEstimator->Spectrum();
    if (FAveragedSpectrum->Length() != s.Length()) FAveraged = 0;
    // The same rate may come back a few units in the last place apart: a spectrum
    // derives its sampling frequency again from its sampling time whenever its vectors
    // are sized, so only a real change of the rate restarts the average.
    const double fs = s.SamplingFrequency(), kept = FAveragedSpectrum->SamplingFrequency();
    // The tolerance is relative, so at 1000 Hz a difference of up to 1e-9 Hz passes. The negated
    // comparison makes a NaN rate count as a change.
    if (!(std::fabs(kept - fs) <= 1e-12 * std::fabs(fs))) {
        FAveragedSpectrum->SetSamplingFrequency(s.SamplingFrequency());
        FAveraged = 0;
    }
    if (!FCalcStdDev) {
        FStdDev->Clear();
        // Recursive min/max tracking keeps its running limits in the limit lists.
        if (!(FCalcMinMax && FRecursive)) {
            FUpperLimit->Clear();
            FLowerLimit->Clear();
        }
    }
}

// Seeds whatever the following frames add to. One frame is both its own sum and its own mean, so
// the copy serves block and recursive mode alike.
void TSpectrumStats::FirstFrameLinear(bool Block) {
    TSpectrum& s = FEstimator->Spectrum();
    FAveragedSpectrum->Copy(s);
    if (FCalcStdDev) {
        EnsureCount(*FStdDev, 2);
        FStdDev->Items(0)->Size(s.Amplt().Length(), false).SetZero();
        FStdDev->Items(1)->Size(s.Phase().Length(), false).SetZero();
        // Items 0 and 1 accumulate over the frames for amplitude and phase; items 2 and 3 are
        // scratch space for the squares of the current frame.
        EnsureCount(*FWork, 4);
        if (!Block && FAveraging == avExponentInf) {
            // Weighted variances, zero after one frame.
            FWork->Items(0)->Size(s.Amplt().Length(), false).SetZero();
            FWork->Items(1)->Size(s.Phase().Length(), false).SetZero();
        } else {
            // The linear types keep sums of squares, which start with this frame's own squares.
            SquareInto(*FWork->Items(0), s.Amplt());
            SquareInto(*FWork->Items(1), s.Phase());
        }
    } else if (FCalcMinMax) {
        if (Block) {
            // Layout for block extremes: maximum and minimum amplitude, then maximum and minimum
            // phase. The updates and the limit methods index by this order.
            EnsureCount(*FWork, 4);
            FWork->Items(0)->Copy(s.Amplt());
            FWork->Items(1)->Copy(s.Amplt());
            FWork->Items(2)->Copy(s.Phase());
            FWork->Items(3)->Copy(s.Phase());
        } else {
            // Recursive extremes live directly in the limit lists. The emptied FWork also tells
            // UpdateAmpltLimits that there is nothing to copy over them.
            FWork->Clear();
            TwoLimitVectors();
            FUpperLimit->Items(0)->Copy(s.Amplt());
            FLowerLimit->Items(0)->Copy(s.Amplt());
            FUpperLimit->Items(1)->Copy(s.Phase());
            FLowerLimit->Items(1)->Copy(s.Phase());
        }
    } else {
        FWork->Clear();
    }
}

// The exponential average with deviations: mean and variance weighted alike.
void TSpectrumStats::NextFrameExponent(TSpectrum& S, double K) {
    TSpectrum& avg = *FAveragedSpectrum;
    // FWork item 0 holds the variance here, not a sum of squares, and its root is the deviation
    // after this frame.
    ExponentialStep(avg.Amplt(), FWork->Items(0), S.Amplt(), K);
    if (avg.PhaseMode() != pmIgnore) ExponentialStep(avg.Phase(), PhaseUsed() ? FWork->Items(1) : nullptr, S.Phase(), K);
    FStdDev->Items(0)->Sqrt(*FWork->Items(0));
    if (PhaseUsed()) FStdDev->Items(1)->Sqrt(*FWork->Items(1));
}

// With the 1.96 of a 95 % interval, a mean of 10 and a deviation of 2 give limits of 13.92 and
// 6.08. It needs both deviation vectors in place, which FirstFrameLinear provides.
void TSpectrumStats::SetDeviationLimits() {
    TSpectrum& avg = *FAveragedSpectrum;
    TwoLimitVectors();
    ShiftedBy(*FUpperLimit->Items(0), avg.Amplt(), *FStdDev->Items(0), FXLimitValue);
    ShiftedBy(*FLowerLimit->Items(0), avg.Amplt(), *FStdDev->Items(0), -FXLimitValue);
    ShiftedBy(*FUpperLimit->Items(1), avg.Phase(), *FStdDev->Items(1), FXLimitValue);
    ShiftedBy(*FLowerLimit->Items(1), avg.Phase(), *FStdDev->Items(1), -FXLimitValue);
}

void TSpectrumStats::NextFrameRecursive(TSpectrum& S) {
    TSpectrum& avg = *FAveragedSpectrum;
    if (FAveraging == avExponentInf && FCalcStdDev) {
        NextFrameExponent(S, FExpDecay);
    } else {
        // The linear weight is the number of frames including this one; the exponential weight is
        // fixed. The mean is scaled back to a sum, the frame added and the sum divided again: a
        // mean of 4 over two frames and a new value of 10 give (4·2 + 10)/3 = 6. A fixed weight of
        // 5 gives 0.8·old + 0.2·new.
        const double k = FAveraging == avExponentInf ? FExpDecay : static_cast<double>(FAveraged) + 1;
        avg.Scale(k - 1);
        avg.Add(S);
        if (FCalcStdDev) {
            TVec& w0 = *FWork->Items(0);
            TVec& w1 = *FWork->Items(1);
            SquareInto(*FWork->Items(2), S.Amplt());
            SquareInto(*FWork->Items(3), S.Phase());
            w0.Add(*FWork->Items(2));
            // The phase vector may change its length during an average, so squares are added just
            // where the lengths agree.
            if (w1.Length() == FWork->Items(3)->Length()) w1.Add(*FWork->Items(3));
            const int n = static_cast<int>(FAveraged) + 1;
            // Must run before the final Scale(1 / k): at this point avg still holds plain sums,
            // which is what StdDevFromSums is given next to the sums of squares.
            StdDevFromSums(w0, avg.Amplt(), n, *FStdDev->Items(0));
            if (PhaseUsed()) StdDevFromSums(w1, avg.Phase(), n, *FStdDev->Items(1));
        }
        avg.Scale(1 / k);
    }
    if (FCalcStdDev && FCalcLimits) SetDeviationLimits();
    if (FCalcMinMax) {
        TwoLimitVectors();
        MinMaxUpdate(S.Amplt(), *FUpperLimit->Items(0), *FLowerLimit->Items(0));
        MinMaxUpdate(S.Phase(), *FUpperLimit->Items(1), *FLowerLimit->Items(1));
    }
}

// Line by line: a held value survives while its counter stays at most Averages and it
// is not exceeded.
void TSpectrumStats::PeakHold(TSpectrum& S) {
    // The counters in FWork tell for each line how many frames its held value has lasted,
    // separately for amplitude and phase.
    if (FAveraged == 0) {
        ZeroedLike(*FAveragedSpectrum, S);
        EnsureCount(*FWork, 2);
        FWork->Items(0)->Size(S.Amplt().Length(), false).SetZero();
        FWork->Items(1)->Size(S.Phase().Length(), false).SetZero();
    }
    auto hold = [this](TVec& Avg, const TVec& New, TVec& Counter) {
        const int n = std::min({Avg.Length(), New.Length(), Counter.Length()});
        TSample* a = Avg.Values();
        TSample* c = Counter.Values();
        const TSample* x = New.Values();
        for (int i = 0; i < n; ++i) {
            // With Averages = 30 a value that is not exceeded survives 31 later frames, as its
            // counter goes from 0 to 31, and the next frame replaces it even with a smaller one. A
            // NaN in the new frame fails the comparison and is stored.
            if (c[i] <= FAverages && a[i] >= x[i]) {
                c[i] += 1;
            } else {
                a[i] = x[i];
                c[i] = 0;
            }
        }
    };
    hold(FAveragedSpectrum->Amplt(), S.Amplt(), *FWork->Items(0));
    hold(FAveragedSpectrum->Phase(), S.Phase(), *FWork->Items(1));
}

void TSpectrumStats::PeakAndDecay(TSpectrum& S) {
    if (FAveraged == 0) ZeroedLike(*FAveragedSpectrum, S);
    // An ExpDecay of 5 gives a factor of 0.8: a held 10 over new values of 4 falls to 8, then 6.4.
    // An ExpDecay of 1 gives 0.
    const double c = 1 - 1.0 / FExpDecay;
    auto decay = [c](TVec& Avg, const TVec& New) {
        const int n = std::min(Avg.Length(), New.Length());
        TSample* a = Avg.Values();
        const TSample* x = New.Values();
        for (int i = 0; i < n; ++i) a[i] = a[i] >= x[i] ? static_cast<TSample>(c * a[i]) : x[i];
    };
    decay(FAveragedSpectrum->Amplt(), S.Amplt());
    decay(FAveragedSpectrum->Phase(), S.Phase());
}

void TSpectrumStats::UpdateRecursive() {
    // The complex types leave here before BeginUpdate, so neither the count nor the lists change.
    if (IsComplexType(FAveraging)) return;
    BeginUpdate();
    TSpectrum& s = FEstimator->Spectrum();
    switch (FAveraging) {
        // Returns past the increment, so the count stays 0, but after BeginUpdate has cleared
        // results of earlier settings.
        case avNone: FAveraged = 0; return;
        case avLinearInf:
        case avExponentInf:
        case avLinear:
            if (FAveraged == 0)
                FirstFrameLinear(false);
            else
                NextFrameRecursive(s);
            break;
        case avPeakHold:
        case avPeakHoldInf: PeakHold(s); break;
        case avPeakAndDecay: PeakAndDecay(s); break;
        default: break;
    }
    // After the wrap the next frame is treated as a first one and starts the average anew.
    ++FAveraged;  // wraps from 4294967295 to 0
}

void TSpectrumStats::UpdateBlock() {
    if (IsComplexType(FAveraging)) return;
    // The types block mode does not average start as the others do: limits of an earlier
    // block go with them.
    BeginUpdate();
    if (FAveraging != avLinearInf && FAveraging != avLinear) {
        FAveraged = 0;
        return;
    }
    TSpectrum& s = FEstimator->Spectrum();
    if (FAveraged == 0) {
        FirstFrameLinear(true);
    } else {
        // Just a sum: the lines are no average until UpdateStats has divided them.
        FAveragedSpectrum->Add(s);
        if (FCalcStdDev) {
            SquareInto(*FWork->Items(2), s.Amplt());
            FWork->Items(0)->Add(*FWork->Items(2));
            if (PhaseUsed()) {
                SquareInto(*FWork->Items(3), s.Phase());
                FWork->Items(1)->Add(*FWork->Items(3));
            }
        } else if (FCalcMinMax) {
            MinMaxUpdate(s.Amplt(), *FWork->Items(0), *FWork->Items(1));
            MinMaxUpdate(s.Phase(), *FWork->Items(2), *FWork->Items(3));
        }
    }
    ++FAveraged;
}

// Closes a block. The division is done in place and FAveraged is kept, so it must run once per
// block: a second call would divide the mean again.
void TSpectrumStats::UpdateStats() {
    // The complex types keep no sums here: their average is complete after every frame.
    if (FRecursive || FAveraged == 0 || IsComplexType(FAveraging)) return;
    const int n = static_cast<int>(FAveraged);
    if (FCalcStdDev) {
        EnsureCount(*FStdDev, 2);
        if (n == 1) {
            // One frame has no spread: zeros, as after the first frame of a recursive
            // average. The sums would divide 0 by 0, and their roundoff could even
            // report a loss of precision.
            FStdDev->Items(0)->Size(FAveragedSpectrum->Amplt().Length(), false).SetZero();
            if (PhaseUsed()) FStdDev->Items(1)->Size(FAveragedSpectrum->Phase().Length(), false).SetZero();
        } else {
            // The deviations come from the undivided sums, so they must be computed before the
            // Scale below.
            StdDevFromSums(*FWork->Items(0), FAveragedSpectrum->Amplt(), n, *FStdDev->Items(0));
            if (PhaseUsed()) StdDevFromSums(*FWork->Items(1), FAveragedSpectrum->Phase(), n, *FStdDev->Items(1));
        }
    }
    FAveragedSpectrum->Scale(1.0 / n);
}

// Call it after UpdateStats, whose mean and deviations it reads. Phase limits are made here and
// the amplitude limits in UpdateAmpltLimits, which alone applies the display scale.
void TSpectrumStats::UpdateStatsLimits() {
    // Without a frame there are neither deviations nor extremes to take limits from.
    if (!FCalcLimits || FRecursive || FAveraged == 0 || IsComplexType(FAveraging)) return;
    if (FCalcStdDev) {
        TwoLimitVectors();
        TSpectrum& avg = *FAveragedSpectrum;
        ShiftedBy(*FUpperLimit->Items(1), avg.Phase(), *FStdDev->Items(1), FXLimitValue);
        ShiftedBy(*FLowerLimit->Items(1), avg.Phase(), *FStdDev->Items(1), -FXLimitValue);
    } else if (FCalcMinMax) {
        TwoLimitVectors();
        FUpperLimit->Items(1)->Copy(*FWork->Items(2));
        FLowerLimit->Items(1)->Copy(*FWork->Items(3));
    }
    UpdateAmpltLimits();
}

// Also works in recursive mode and can be called again for the same average: the limits copied or
// computed here start from linear values, so a repeated call does not convert to dB twice.
void TSpectrumStats::UpdateAmpltLimits() {
    if (FAveraged == 0 || !FCalcLimits || IsComplexType(FAveraging)) return;
    if (FCalcStdDev) {
        // No update has produced deviations yet, for example right after the option was switched
        // on.
        if (FStdDev->Count() < 1) return;
        TwoLimitVectors();
        TSpectrum& avg = *FAveragedSpectrum;
        ShiftedBy(*FUpperLimit->Items(0), avg.Amplt(), *FStdDev->Items(0), FXLimitValue);
        ShiftedBy(*FLowerLimit->Items(0), avg.Amplt(), *FStdDev->Items(0), -FXLimitValue);
    } else if (FCalcMinMax) {
        // Recursive tracking keeps its limits current in the lists themselves.
        if (FWork->Count() < 2) return;
        TwoLimitVectors();
        FUpperLimit->Items(0)->Copy(*FWork->Items(0));
        FLowerLimit->Items(0)->Copy(*FWork->Items(1));
    } else {
        // Without deviations or extremes the limit lists may be empty, and the conversion below
        // would index into them.
        return;
    }
    const TSpectrumEstimator::TDisplayScale d = FEstimator->DisplayScale();
    if (!d.Logarithmic) return;
    for (TVec* v : {FUpperLimit->Items(0), FLowerLimit->Items(0)}) {
        // For a power spectrum the root comes first, so a limit of 100 enters the dB conversion as
        // 10.
        if (d.SpectrumType == spPower) v->Sqrt();
        AmpltToLog(*v, d.Relative, 10, d.DbSpan, d.LogMaxAmplt);
    }
}
