#include "dsp/multirate/bandlimited_interpolator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "dsp/design/fir_window_design.h"
#include "dsp/routines/windows.h"
#include "numeric/core/errors.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/kernels/wide_loops.h"
#include "numeric/math/number_text.h"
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

// y[g] = Σ (slopes[g][k]·a[g] + values[g][k])·x[g][k] over k < L, for G outputs at
// once (independent sums, so their additions overlap). Each tap is rounded as
// kernels::MulC and kernels::Add round it, and each sum is formed as kernels::DotProd
// forms it: in double, four partial sums by k mod 4 (the last L mod 4 terms into the
// first), combined pairwise. The results are those of the three calls, in one pass.
template <int G>
inline void InterpolatedDots(const TSample* const* slopes, const TSample* const* values, const TSample* a,
                             const TSample* const* x, int L, TSample* y) {
    typedef TSample VT __attribute__((vector_size(4 * sizeof(TSample))));
    typedef double VD __attribute__((vector_size(4 * sizeof(double))));
    VD acc[G];
#pragma GCC unroll 4
    for (int g = 0; g < G; ++g) acc[g] = VD{};
    int k = 0;
    for (; k + 4 <= L; k += 4) {
#pragma GCC unroll 4
        for (int g = 0; g < G; ++g) {
            VT s, v, xv;
            std::memcpy(&s, slopes[g] + k, sizeof(VT));
            std::memcpy(&v, values[g] + k, sizeof(VT));
            std::memcpy(&xv, x[g] + k, sizeof(VT));
            const VT scaled = s * a[g];
            const VT tap = scaled + v;
            const VD product = __builtin_convertvector(tap, VD) * __builtin_convertvector(xv, VD);
            acc[g] = acc[g] + product;
        }
    }
    double s0[G];
#pragma GCC unroll 4
    for (int g = 0; g < G; ++g) s0[g] = acc[g][0];
    for (; k < L; ++k) {
#pragma GCC unroll 4
        for (int g = 0; g < G; ++g) {
            const TSample scaled = slopes[g][k] * a[g];
            const TSample tap = scaled + values[g][k];
            const double product = static_cast<double>(tap) * x[g][k];
            s0[g] = s0[g] + product;
        }
    }
#pragma GCC unroll 4
    for (int g = 0; g < G; ++g) y[g] = static_cast<TSample>((s0[g] + acc[g][1]) + (acc[g][2] + acc[g][3]));
}
}  // namespace

const TClassInfo& TBandlimitedInterpolator::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TBandlimitedInterpolator>(
        "TBandlimitedInterpolator", &TSignal::StaticClassInfo(), [](TPropertyBuilder<TBandlimitedInterpolator>& p) {
            p.Double("ResampleFactor", &TBandlimitedInterpolator::ResampleFactor,
                     &TBandlimitedInterpolator::SetResampleFactor)
                .Exact();
            p.Double("Ripple", &TBandlimitedInterpolator::Ripple, &TBandlimitedInterpolator::SetRipple);
            p.Double("ScaleFactor", &TBandlimitedInterpolator::ScaleFactor,
                     &TBandlimitedInterpolator::SetScaleFactor);
        });
    return info;
}

TBandlimitedInterpolator::TBandlimitedInterpolator(TComponent* AOwner)
    : TSignal(AOwner), FHistory(std::make_unique<TVec>()), FPrototype(std::make_unique<TVec>()),
      FBreaks(std::make_unique<TVec>()), FCoefficients(std::make_unique<TRix>()), FSeam(std::make_unique<TVec>()) {
    SetUsesInputs(true);
}

TBandlimitedInterpolator::~TBandlimitedInterpolator() = default;

void TBandlimitedInterpolator::SetResampleFactor(double Value) {
    FResampleFactor = std::isnan(Value) ? 1.0 : std::clamp(Value, std::ldexp(1.0, -52), 2147483647.0);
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

void TBandlimitedInterpolator::BeginBlock(const TVec& In) {
    if (!FPrepared) PrepareFilter();
    if (In.Length() < FFilterLength) RaiseKorvaneError("Input.Length < FilterLength");
}

void TBandlimitedInterpolator::SplitPosition(double T, int& J, double& B) {
    // Written without branches, so that a loop over positions vectorises.
    const double jf = std::floor(T);
    const bool up = T > jf;
    const double jc = jf + 1;
    const double d = jc - T;
    B = up ? d : 0.0;
    J = static_cast<int>(up ? jc : jf);
}

template <class TPlace>
void TBandlimitedInterpolator::ResampleBlock(const TVec& In, int Count, TPlace Place) {
    const int L = FFilterLength, P = FImpulseFactor;
    const int n = In.Length();
    const bool cplx = In.IsComplex();

    // The last L samples of the previous block followed by the first L of this one:
    // outputs whose taps straddle the border read them here, the others read the block.
    TVec& seam = *FSeam;
    seam.Size(2 * L, cplx);
    for (int i = 0; i < L; ++i) {
        if (cplx)
            seam.CValues()[i] = FHistory->IsComplex() ? FHistory->CValues()[i] : TCplx(FHistory->Values()[i], 0);
        else
            seam.Values()[i] = FHistory->IsComplex() ? FHistory->CValues()[i].Re : FHistory->Values()[i];
    }
    seam.Copy(In, 0, L, L);

    TVec& out = Data();
    out.Size(Count, cplx);

    const TSample* slopes = FCoefficients->Values();
    const TSample* values = slopes + L * P;
    const TSample* breaks = FBreaks->Values();
    TSample* taps = FTaps.Values();
    // The outputs go in batches: their window starts j (0 .. n, in samples of the seam),
    // phases c and interpolation weights a between the slope and value rows first, then
    // the sums.
    constexpr int Batch = 64;
    int jp[Batch], cp[Batch];
    double bp[Batch];
    TSample ap[Batch];
    auto placeBatch = [&, P, breaks](int i0, int m) {
        Place(i0, m, jp, bp);
        for (int q = 0; q < m; ++q) {
            const int c = std::min(static_cast<int>(P * bp[q]), P - 1);
            cp[q] = c;
            ap[q] = static_cast<TSample>(bp[q] - breaks[c]);
        }
    };
    if (cplx) {
        const TCplx* x = In.CValues();
        for (int i0 = 0; i0 < Count; i0 += Batch) {
            const int m = std::min(Batch, Count - i0);
            placeBatch(i0, m);
            for (int q = 0; q < m; ++q) {
                const int j = jp[q];
                const TSample* sc = slopes + cp[q] * L;
                const TSample* vc = values + cp[q] * L;
                for (int k = 0; k < L; ++k) {
                    const TSample scaled = sc[k] * ap[q];
                    taps[k] = scaled + vc[k];
                }
                kernels::DotProd(taps, j <= L ? seam.CValues() + j : x + (j - L), L, out.CValues() + i0 + q);
            }
        }
    } else {
        const TSample* x = In.Values();
        const TSample* sx = seam.Values();
        TSample* y = out.Values();
        // The sums four at a time.
        const TSample* sp[Batch];
        const TSample* vp[Batch];
        const TSample* xp[Batch];
        kernels::wide::RunWide([&] {
            for (int i0 = 0; i0 < Count; i0 += Batch) {
                const int m = std::min(Batch, Count - i0);
                placeBatch(i0, m);
                for (int q = 0; q < m; ++q) {
                    const int j = jp[q];
                    sp[q] = slopes + cp[q] * L;
                    vp[q] = values + cp[q] * L;
                    xp[q] = j <= L ? sx + j : x + (j - L);
                }
                int q = 0;
                for (; q + 4 <= m; q += 4) InterpolatedDots<4>(sp + q, vp + q, ap + q, xp + q, L, y + i0 + q);
                for (; q < m; ++q) InterpolatedDots<1>(sp + q, vp + q, ap + q, xp + q, L, y + i0 + q);
            }
        });
    }
    FHistory->Size(L, cplx);
    FHistory->Copy(In, n - L, 0, L);
}

TPipeState TBandlimitedInterpolator::ComputeStage() {
    TSignal* src = Input();
    if (src == nullptr) return pipeOK;
    const TVec& in = src->Data();
    BeginBlock(in);
    const int n = in.Length();
    const double R = FResampleFactor;
    const double span = std::floor((n - FPosition) * R);
    if (!(span < static_cast<double>(MaxOutputCount)))
        RaiseKorvaneError("Resampled block too long: " + std::to_string(span + 1) + " samples exceed the vector limit");
    const int count = FloatToIntSaturate<int>(span, TIntRounding::Trunc) + 1;
    const double position = FPosition;
    ResampleBlock(in, count, [=](int i0, int m, int* j, double* b) {
        // Locals, so that the stores cannot be taken to change them.
        const double r = R, start = position;
        for (int q = 0; q < m; ++q) SplitPosition((i0 + q) / r + start, j[q], b[q]);
        // Rounding may carry the last output a hair past the block: it reads the block's end.
        if (i0 + m == count && j[m - 1] > n) {
            j[m - 1] = n;
            b[m - 1] = 0;
        }
    });
    FPosition = std::max(0.0, FFilterLength + (count / R + FPosition) - (FFilterLength + n));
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

TPipeState TVariableBandlimitedInterpolator::ComputeStage() {
    TSignal* src = Input();
    if (src == nullptr) return pipeOK;
    const TVec& in = src->Data();
    BeginBlock(in);
    const int n = in.Length();
    const TVec& q = *FResampleVector;
    if (q.IsComplex()) RaiseKorvaneError("ResampleVector must be real");
    // Every position is checked before the block is taken, so a refused block leaves the
    // stream where it was.
    const TSample* qv = q.Values();
    for (int i = 0; i < q.Length(); ++i)
        if (!(qv[i] >= 0 && qv[i] <= n))
            RaiseKorvaneError("ResampleVector[" + std::to_string(i) + "] = " + SampleToStr(qv[i]) + " outside 0 .. " +
                              std::to_string(n));
    ResampleBlock(in, q.Length(), [qv](int i0, int m, int* j, double* b) {
        for (int k = 0; k < m; ++k) SplitPosition(qv[i0 + k], j[k], b[k]);
    });
    SetSamplingFrequency(src->SamplingFrequency() * ResampleFactor());
    return pipeOK;
}
