#include "dsp/multirate/bandlimited_interpolator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "dsp/design/fir_window_design.h"
#include "dsp/routines/windows.h"
#include "numeric/core/errors.h"
#include "numeric/kernels/arith.h"
#include "numeric/kernels/vector_steps.h"
#include "platform/float_int.h"

namespace {
struct TRippleTier {
    double Above;  // the tier holds ripples above this value
    int P;
    int L;
    double DesignRipple;
};

constexpr std::array<TRippleTier, 5> RippleTiers{{{0.0001, 60, 13, 1e-6},
                                                  {1e-5, 400, 17, 1e-8},
                                                  {1e-6, 600, 21, 1e-8},
                                                  {1e-7, 2000, 27, 1e-9},
                                                  {0, 10000, 37, 1e-11}}};

// The largest block the resampler writes: complex outputs take two values each.
constexpr int64_t MaxOutputCount = INT32_MAX / 2;
}  // namespace

const TClassInfo& TBandlimitedInterpolator::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TBandlimitedInterpolator>(
        "TBandlimitedInterpolator", &TSignal::StaticClassInfo(), [](TPropertyBuilder<TBandlimitedInterpolator>& p) {
            p.Double("ResampleFactor", &TBandlimitedInterpolator::ResampleFactor,
                     &TBandlimitedInterpolator::SetResampleFactor);
            p.Double("Ripple", &TBandlimitedInterpolator::Ripple, &TBandlimitedInterpolator::SetRipple);
            p.Double("ScaleFactor", &TBandlimitedInterpolator::ScaleFactor,
                     &TBandlimitedInterpolator::SetScaleFactor);
        });
    return info;
}

TBandlimitedInterpolator::TBandlimitedInterpolator(TComponent* AOwner)
    : TSignal(AOwner), FHistory(std::make_unique<TVec>()), FPrototype(std::make_unique<TVec>()),
      FBreaks(std::make_unique<TVec>()), FCoefficients(std::make_unique<TRix>()) {
    SetUsesInputs(true);
}

TBandlimitedInterpolator::~TBandlimitedInterpolator() = default;

void TBandlimitedInterpolator::SetResampleFactor(double Value) {
    FResampleFactor = std::clamp(Value, std::ldexp(1.0, -52), 2147483647.0);
}

void TBandlimitedInterpolator::SetRipple(double Value) {
    Value = std::clamp(Value, 1e-8, 0.001);
    if (Value != FRipple) FPrepared = false;
    FRipple = Value;
}

void TBandlimitedInterpolator::SetScaleFactor(double Value) {
    if (Value == 0) Value = 1;
    if (Value != FScaleFactor) FPrepared = false;
    FScaleFactor = Value;
}

void TBandlimitedInterpolator::SetFilterLength(int Value) {
    FFilterLength = std::clamp(Value, 3, 10000);
    FPrepared = false;
}

double TBandlimitedInterpolator::FilterDelay() {
    if (!FPrepared) PrepareFilter();
    return (FFilterLength + 1) / 2.0;
}

void TBandlimitedInterpolator::PrepareFilter() {
    FPosition = 0;
    FStartBand = 0.8;
    const TRippleTier* tier = &RippleTiers.back();
    for (const TRippleTier& t : RippleTiers)
        if (FRipple > t.Above) {
            tier = &t;
            break;
        }
    FImpulseFactor = tier->P;
    FFilterLength = tier->L;
    const int P = FImpulseFactor, L = FFilterLength;

    // The prototype: L + 2 taps of the ideal low-pass sampled every 1/P, windowed, with
    // the first and the last tap's worth of samples dropped (L·P + 1 samples).
    TVec ideal;
    const std::array<double, 2> w{FStartBand, FStopBand};
    FractionalIdealImpulse(L + 2, ideal, w, 0, 1.0 / P, ftyLowpass, 2);
    ApplyWindow(ideal, wtKaiser, wmSymmetric, KaiserBetaFromRipple(tier->DesignRipple), false);
    const int m = L * P + 1;
    FPrototype->Size(m, false);
    FPrototype->Copy(ideal, P, 0, m);
    FPrototype->Mul(static_cast<TSample>(FScaleFactor));

    // Slopes and values of every phase, L consecutive entries per phase.
    FBreaks->Size(m, false);
    for (int n = 0; n < m; ++n) FBreaks->Values()[n] = static_cast<TSample>(static_cast<double>(n) / P);
    FCoefficients->Size(2, L * P);
    TSample* slopes = FCoefficients->Values();
    TSample* values = slopes + L * P;
    const TSample* h = FPrototype->Values();
    const TSample* br = FBreaks->Values();
    for (int k = 0; k < L; ++k)
        for (int c = 0; c < P; ++c) {
            const int s = k * P + c;
            slopes[c * L + k] = (h[s + 1] - h[s]) / (br[s + 1] - br[s]);
            values[c * L + k] = h[s];
        }

    FHistory->Size(L, false);
    FHistory->SetVal(0);
    FTaps.Size(L, false);
    FPrepared = true;
}

void TBandlimitedInterpolator::Reset() {
    TSignal::Reset();
    FPrepared = false;
}

TPipeState TBandlimitedInterpolator::ComputeStage() {
    TSignal* src = Input();
    if (src == nullptr) return pipeOK;
    if (!FPrepared) PrepareFilter();
    const TVec& in = src->Data();
    const int L = FFilterLength, P = FImpulseFactor;
    const int n = in.Length();
    if (n < L) RaiseKorvaneError("Input.Length < FilterLength");
    const bool cplx = in.IsComplex();

    // The last L samples of the buffer followed by the block.
    TVec keep;
    keep.Size(L, FHistory->IsComplex());
    keep.Copy(*FHistory, FHistory->Length() - L, 0, L);
    FHistory->Size(L + n, cplx);
    if (cplx && !keep.IsComplex()) {
        for (int i = 0; i < L; ++i) FHistory->CValues()[i] = TCplx(keep.Values()[i], 0);
    } else if (!cplx && keep.IsComplex()) {
        for (int i = 0; i < L; ++i) FHistory->Values()[i] = keep.CValues()[i].Re;
    } else {
        FHistory->Copy(keep, 0, 0, L);
    }
    FHistory->Copy(in, 0, L, n);

    const double R = FResampleFactor;
    const double span = std::floor((n - FPosition) * R);
    if (!(span < static_cast<double>(MaxOutputCount)))
        RaiseKorvaneError("Resampled block too long: " + std::to_string(span + 1) + " samples exceed the vector limit");
    const int count = FloatToIntSaturate<int>(span, TIntRounding::Trunc) + 1;
    TVec& out = Data();
    out.Size(count, cplx);

    const TSample* slopes = FCoefficients->Values();
    const TSample* values = slopes + L * P;
    const TSample* breaks = FBreaks->Values();
    TSample* taps = FTaps.Values();
    for (int i = 0; i < count; ++i) {
        const double t = i / R + FPosition;
        double jf = std::floor(t);
        double b = 0;
        if (t > jf) {
            jf += 1;
            b = jf - t;
        }
        int j = static_cast<int>(jf);
        if (i == count - 1 && j > n) {
            j = n;
            b = 0;
        }
        const int c = std::min(static_cast<int>(P * b), P - 1);
        kernels::MulC(slopes + c * L, static_cast<TSample>(b - breaks[c]), taps, L);
        kernels::Add(taps, values + c * L, taps, L);
        if (cplx)
            kernels::DotProd(taps, FHistory->CValues() + j, L, out.CValues() + i);
        else
            kernels::DotProd(taps, FHistory->Values() + j, L, out.Values() + i);
    }
    FPosition = std::max(0.0, L + (count / R + FPosition) - (L + n));
    SetSamplingFrequency(src->SamplingFrequency() * R);
    return pipeOK;
}

// ---------------------------------------------------------------------------------

const TClassInfo& TVariableBandlimitedInterpolator::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TVariableBandlimitedInterpolator>(
        "TVariableBandlimitedInterpolator", &TBandlimitedInterpolator::StaticClassInfo(),
        [](TPropertyBuilder<TVariableBandlimitedInterpolator>&) {});
    return info;
}

TVariableBandlimitedInterpolator::TVariableBandlimitedInterpolator(TComponent* AOwner)
    : TBandlimitedInterpolator(AOwner), FResampleVector(std::make_unique<TVec>()) {}

void TVariableBandlimitedInterpolator::SetResampleVector(const TVec* Value) {
    if (Value == nullptr || Value == FResampleVector.get()) return;
    FResampleVector->Copy(*Value);
}
