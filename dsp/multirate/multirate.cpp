/*
 * Changes the sampling rate by powers of two through a table of FIR stages. Setters mark what is
 * stale: FInitialized for the stage table, FFiltersDesigned for the taps. The next ComputeStage
 * calls Initialize, which designs the taps if needed, frees the old stages, derives their number
 * from the factor and lets the subclass's BuildStages fill the table. A block then passes from
 * stage to stage through their Work vectors, the last stage writing the output, while each State
 * keeps the filter history for the next block.
 */
#include "dsp/multirate/multirate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "dsp/design/fir_window_design.h"
#include "dsp/design/optimal_fir.h"
#include "numeric/core/errors.h"

namespace {
// Taps below this magnitude at the ends of a design are dropped in pairs.
constexpr double TinyEndTap = 2.220446049250313e-14;

// Tests the first tap only and relies on symmetric taps to drop the last with it, one pair per
// call. An odd length stays odd (9 becomes 7), so the group delay remains a whole number of
// samples.
void DropTinyEndTaps(TVec& H) {
    if (H.Length() > 2 && std::fabs(static_cast<double>(H.Values()[0])) < TinyEndTap) {
        TVec t;
        t.Size(H.Length() - 2, H.IsComplex());
        t.Copy(H, 1, 0, H.Length() - 2);
        H.Copy(t);
    }
}

int NextPowerOfTwo(int Value) { return static_cast<int>(std::bit_ceil(static_cast<unsigned>(Value))); }
}  // namespace

// The wide transition band is enough because later stages finish the work. When the rate is
// halved, 0.75 .. 1 folds onto 0 .. 0.25 and is suppressed here; the rest folds onto 0.25 .. 0.5,
// which is filtered out further on.
void DesignHalfBandTaps(TVec& H, double Ripple) {
    const std::array<TSample, 2> w{TSample(0.25), TSample(0.75)};
    OptimalFir(H, w, ftyLowpass, 2, 1, static_cast<TSample>(Ripple), true);
    DropTinyEndTaps(H);
}

void DesignFinalTaps(TVec& H, double Lo, double Hi, double Ripple) {
    const std::array<double, 2> w{Lo, Hi};
    DesignKaiserFir(H, w, Ripple, ftyLowpass, 1, 2, true);
    DropTinyEndTaps(H);
}

// ---------------------------------------------------------------------------------
// The common base

const TClassInfo& TSignalMultiRate::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalMultiRate>(
        "TSignalMultiRate", &TSignal::StaticClassInfo(), [](TPropertyBuilder<TSignalMultiRate>& p) {
            p.Boolean("AudioSignal", &TSignalMultiRate::AudioSignal, &TSignalMultiRate::SetAudioSignal, false);
            p.Boolean("ExternalTaps", &TSignalMultiRate::ExternalTaps, &TSignalMultiRate::SetExternalTaps, false);
            p.Double("ScaleFactor", &TSignalMultiRate::ScaleFactor, &TSignalMultiRate::SetScaleFactor);
            p.Boolean("HalfBand", &TSignalMultiRate::HalfBand, &TSignalMultiRate::SetHalfBand, false);
        });
    return info;
}

TSignalMultiRate::TSignalMultiRate(TComponent* AOwner)
    : TSignal(AOwner), FStageTable(MultiRateMaxStages), FHalfBandTaps(std::make_unique<TVec>()),
      FFinalTaps(std::make_unique<TVec>()) {
    SetUsesInputs(true);
}

TSignalMultiRate::~TSignalMultiRate() = default;

// The lower limit keeps the pass edge below the stop edge in InitFilters: 0.5 - 2^-53 is still
// distinct from 0.5 in a double.
void TSignalMultiRate::SetTransBW(double Value) { Change(FTransBW, std::clamp(Value, std::ldexp(1.0, -52), 1.0)); }

// HalfBand costs one stage more, so 2^20 is accepted without it and refused with it: 21 stages
// would overrun the table.
void TSignalMultiRate::CheckStageCount(int Factor, bool HalfBand) const {
    if (Factor > MultiRateMaxFactor || (HalfBand && Factor >= MultiRateMaxFactor))
        RaiseKorvaneError("Rate conversion factor exceeds 2^20!");
}

int TSignalMultiRate::CheckedFactor(int Value) const {
    // Checked before rounding too, so that NextPowerOfTwo gets at most 2^20: std::bit_ceil is
    // undefined when its result does not fit.
    CheckStageCount(Value, FHalfBand);
    // The rounded factor is the one that needs the stages (2^19 + 1 with HalfBand: 21).
    const int rounded = Value < 2 ? 1 : NextPowerOfTwo(Value);
    CheckStageCount(rounded, FHalfBand);
    return rounded;
}

void TSignalMultiRate::StoreFactor(int Value) {
    if (Value == FFactor) return;
    FFactor = Value;
    // FFiltersDesigned stays as it is: the taps do not depend on the factor, only the stage table
    // does.
    FInitialized = false;
}

void TSignalMultiRate::SetFactor(int Value) { StoreFactor(CheckedFactor(Value)); }

void TSignalMultiRate::SetHalfBand(bool Value) {
    if (Value) CheckStageCount(FFactor, true);
    Change(FHalfBand, Value);
}

double TSignalMultiRate::FilterDelay() {
    if (!FInitialized) Initialize();
    return FFilterDelay;
}

void TSignalMultiRate::InitFilters() {
    if (!FExternalTaps) {
        DesignHalfBandTaps(*FHalfBandTaps, FRipple * 4 / 5);
        // TransBW 0.1 gives the edges 0.45 and 0.55, so what leaks through the transition band
        // folds back onto 0.45 .. 0.5. AudioSignal pulls the stop edge down to 0.5, which keeps
        // that range free of folding.
        const double lo = 0.5 - FTransBW / 2;
        DesignFinalTaps(*FFinalTaps, lo, FAudioSignal ? 0.5 : 0.5 + FTransBW / 2, FRipple);
        // The scale goes on the final taps because a cascade uses them at most once; on the
        // half-band taps it would multiply per stage.
        FFinalTaps->Mul(static_cast<TSample>(FScaleFactor));
    }
    if (FOnGetFilterTaps) FOnGetFilterTaps(this);
    FFiltersDesigned = true;
}

void TSignalMultiRate::Initialize() {
    if (FInitialized) return;
    if (Input() != nullptr && Input()->GetChannelCount() > 1)
        RaiseKorvaneError("MultiRate: Input.ChannelCount > 1 not supported!");
    if (!FFiltersDesigned) InitFilters();
    FreeStages();
    // Set after FreeStages, which zeroes it. The factor is a power of two, so its trailing zeros
    // are its logarithm: 8 gives 3 stages, or 4 with HalfBand.
    FStages = std::countr_zero(static_cast<unsigned>(FFactor)) + (FHalfBand ? 1 : 0);
    BuildStages();
    // Set last, so that a design or build that raises is tried again, and because an InitFilters
    // override may clear it on the way.
    FInitialized = true;
}

void TSignalMultiRate::FreeStages() {
    for (TStage& s : FStageTable) {
        FirFree(s.State);
        s.Work.Size(0, false);
    }
    FStages = 0;
}

void TSignalMultiRate::Process(const TVec& Src, TVec& Dst) {
    if (!FWorkSignal) FWorkSignal = std::make_unique<TSignal>(nullptr);
    FWorkSignal->SetData(&Src);
    TSignal* old = Input();
    SetInput(FWorkSignal.get());
    try {
        Update();
    } catch (...) {
        if (old != nullptr) SetInput(old);
        throw;
    }
    if (old != nullptr) SetInput(old);
    Dst.Copy(Data());
}

void TSignalMultiRate::Reset() {
    TSignal::Reset();
    // The rebuild this forces starts the filters without history. Designed taps depend on the
    // settings alone and are kept; external ones are requested again through OnGetFilterTaps.
    FInitialized = false;
    if (FExternalTaps) FFiltersDesigned = false;
}

// ---------------------------------------------------------------------------------
// Decimator

const TClassInfo& TSignalDecimator::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalDecimator>(
        "TSignalDecimator", &TSignalMultiRate::StaticClassInfo(), [](TPropertyBuilder<TSignalDecimator>& p) {
            p.Double("Ripple", &TSignalDecimator::Ripple, &TSignalDecimator::SetRipple);
            p.Integer("Factor", &TSignalDecimator::Factor, &TSignalDecimator::SetFactor, 2);
            p.Double("TransBW", &TSignalDecimator::TransBW, &TSignalDecimator::SetTransBW);
            p.Integer("EnvelopeFactor", &TSignalDecimator::EnvelopeFactor, &TSignalDecimator::SetEnvelopeFactor, 0);
            p.Boolean("LastStageFilterOnly", &TSignalDecimator::LastStageFilterOnly,
                      &TSignalDecimator::SetLastStageFilterOnly, false);
        });
    return info;
}

TSignalDecimator::TSignalDecimator(TComponent* AOwner) : TSignalMultiRate(AOwner) {}

TSignalDecimator::~TSignalDecimator() { FreeStages(); }

void TSignalDecimator::SetFactor(int Value) {
    TSignalMultiRate::SetFactor(Value);
    FEnvelopeFactor = std::min(FEnvelopeFactor, Factor());
}

void TSignalDecimator::SetHalfBand(bool Value) {
    TSignalMultiRate::SetHalfBand(Value);
    if (Value) FLastStageFilterOnly = false;
}

void TSignalDecimator::SetLastStageFilterOnly(bool Value) {
    // Both settings make the last stage filter without decimating, HalfBand by adding a stage and
    // this one by using one of Factor's, so they exclude each other.
    if (Value) TSignalMultiRate::SetHalfBand(false);
    if (Value != FLastStageFilterOnly) SetInitialized(false);
    FLastStageFilterOnly = Value;
}

void TSignalDecimator::SetEnvelopeFactor(int Value) {
    if (Value < 0) Value = 0;
    // 0 and 1 need no rounding; 3 becomes 4 and lifts a Factor of 2 to 4. The field is written
    // after the checks, so a refused value changes nothing.
    if (Value > 1) {
        CheckStageCount(Value, HalfBand());
        Value = CheckedFactor(Value);
    }
    FEnvelopeFactor = Value;
    StoreFactor(std::max(Factor(), Value));
    SetInitialized(false);
}

int TSignalDecimator::DataFactor() const {
    // Factor 8 gives 4 with LastStageFilterOnly; Factor 1 has no stage to spare and stays 1 rather
    // than 0.
    return FLastStageFilterOnly && Factor() > 1 ? Factor() / 2 : Factor();
}

void TSignalDecimator::BuildStages() {
    const int n = Stages();
    for (int k = 0; k + 1 < n; ++k) FirInit(HalfBandTaps(), Stage(k).State, 1, 0, 2, 0);
    const bool filterOnly = FLastStageFilterOnly || HalfBand();
    if (n > 0) FirInit(FinalTaps(), Stage(n - 1).State, 1, 0, filterOnly ? 1 : 2, 0);
    // Delays in samples of each stage's input, carried to the rate of the data delivered.
    const double hb = (HalfBandTaps().Length() - 1) / 2.0;
    const double fin = (FinalTaps().Length() - 1) / 2.0;
    // With 11 half-band and 41 final taps at Factor 4, hb is 5 and fin 20: 20 + 5 / 2 = 22.5,
    // halved by the last decimation to 11.25 output samples.
    double d = 0;
    if (n == 1) {
        d = fin;
    } else if (n > 1) {
        d = hb;
        for (int k = 0; k < n - 2; ++k) d = hb + d / 2;
        d = fin + d / 2;
    }
    if (n > 0 && !filterOnly) d /= 2;
    FFilterDelay = d;
}

bool TSignalDecimator::CheckBlockLength(int Length, const char* TooShort) const {
    // Tested first, because an empty block would pass the remainder test below.
    if (Length < Factor()) {
        if (Length > 0) RaiseKorvaneError(TooShort);
        return false;
    }
    if (Length % Factor() != 0) RaiseKorvaneError("Input.Length must be divisable with Factor");
    return true;
}

void TSignalDecimator::DecimateBlock(const TVec& Src, TVec& Dst) {
    const int n = Stages();
    // The previous stage's output (null: Src).
    TVec* prev = nullptr;
    for (int k = 0; k < n; ++k) {
        // EnvelopeFactor 2^k rectifies ahead of stage k, and 0 matches none. Src is const, so for
        // k = 0 the magnitude goes to FRectified; later it is taken in place in the previous
        // stage's Work.
        if (FEnvelopeFactor == (1 << k)) {
            if (prev == nullptr) {
                FRectified.Abs(Src);
                prev = &FRectified;
            } else {
                prev->Abs();
            }
        }
        TVec& out = k == n - 1 ? Dst : Stage(k).Work;
        FirFilter(prev == nullptr ? Src : *prev, out, Stage(k).State);
        prev = &out;
    }
    if (n == 0) {
        if (FEnvelopeFactor == 1)
            Dst.Abs(Src);
        else
            Dst.Copy(Src);
    } else if (FEnvelopeFactor == (1 << n)) {
        // Rectification after the last stage, as with EnvelopeFactor 8 and three stages; with
        // HalfBand the loop does it before the extra stage.
        Dst.Abs();
    }
}

TPipeState TSignalDecimator::ComputeStage() {
    TSignal* src = Input();
    if (src == nullptr) return pipeOK;
    Initialize();
    if (CheckBlockLength(src->Data().Length(), "Input.Length < DecimationFactor (Input buffer too short)"))
        DecimateBlock(src->Data(), Data());
    else
        Data().Size(0, src->Data().IsComplex());
    SetSamplingFrequency(src->SamplingFrequency() / DataFactor());
    return pipeOK;
}

// ---------------------------------------------------------------------------------
// Interpolator

const TClassInfo& TSignalInterpolator::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TSignalInterpolator>(
        "TSignalInterpolator", &TSignalMultiRate::StaticClassInfo(), [](TPropertyBuilder<TSignalInterpolator>& p) {
            p.Double("Ripple", &TSignalInterpolator::Ripple, &TSignalInterpolator::SetRipple);
            p.Integer("Factor", &TSignalInterpolator::Factor, &TSignalInterpolator::SetFactor, 2);
            p.Double("TransBW", &TSignalInterpolator::TransBW, &TSignalInterpolator::SetTransBW);
        });
    return info;
}

TSignalInterpolator::TSignalInterpolator(TComponent* AOwner) : TSignalMultiRate(AOwner) {}

void TSignalInterpolator::SetFactor(int Value) { TSignalMultiRate::SetFactor(Value); }

void TSignalInterpolator::BuildStages() {
    const int n = Stages();
    // Every up-sampling stage has a gain of 2: the states are built from doubled copies.
    TVec half, fin;
    // The taps outlive the stages: doubled in place, they would double again at each rebuild.
    half.Copy(HalfBandTaps());
    half.Mul(TSample(2));
    fin.Copy(FinalTaps());
    // With HalfBand the first stage only filters; it inserts no zeros and so has no loss to make
    // up.
    if (!HalfBand()) fin.Mul(TSample(2));
    if (n > 0) FirInit(fin, Stage(0).State, HalfBand() ? 1 : 2, 0, 1, 0);
    for (int k = 1; k < n; ++k) FirInit(half, Stage(k).State, 2, 0, 1, 0);
    double d = 0;
    if (n > 0) {
        // Each later stage doubles the rate and with it the delay so far: 41 final and 11
        // half-band taps at Factor 4 give 20, then 5 + 2 · 20 = 45 output samples.
        d = (FinalTaps().Length() - 1) / 2.0;
        for (int k = 1; k < n; ++k) d = (HalfBandTaps().Length() - 1) / 2.0 + 2 * d;
    }
    FFilterDelay = d;
}

TPipeState TSignalInterpolator::ComputeStage() {
    TSignal* src = Input();
    if (src == nullptr) return pipeOK;
    Initialize();
    const int n = Stages();
    const TVec* cur = &src->Data();
    for (int k = 0; k < n; ++k) {
        TVec& out = k == n - 1 ? Data() : Stage(k).Work;
        FirFilter(*cur, out, Stage(k).State);
        cur = &out;
    }
    if (n == 0) Data().Copy(src->Data());
    SetSamplingFrequency(src->SamplingFrequency() * Factor());
    return pipeOK;
}
