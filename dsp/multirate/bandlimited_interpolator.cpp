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

// The prototype's instant n/P in input samples, in the sample type: the start of phase n.
inline TSample PhaseBreak(int n, int P) { return static_cast<TSample>(static_cast<double>(n) / P); }

// Where an output's L samples start for window start j: in the seam (the history followed
// by the block's first L samples) up to j = L, in the block after.
struct TWindowStarts {
    const TSample* Seam;
    const TSample* Block;
    int L;
    const TSample* operator()(int j) const { return j <= L ? Seam + j : Block + (j - L); }
};

// y[g] = Σ (slopes[o[g] + k]·a[g] + values[o[g] + k])·x[g][k] over k < L, x[g] the window
// at start j[g], for G outputs at once (independent sums, so their additions overlap).
// Each tap is rounded as kernels::MulC and kernels::Add round it, and each sum is formed
// as kernels::DotProd forms it: in double, four partial sums by k mod 4 (the last L mod 4
// terms into the first), combined pairwise. The results are those of the three calls, in
// one pass. Four outputs combine their partial sums as vectors: partial sum i of every
// output in one vector, then the same additions lane by lane.
// FixedL > 0 is L known when compiling (the loops over k unroll).
template <int G, int FixedL>
inline void InterpolatedDots(const TSample* slopes, const TSample* values, const int* o, const TSample* a,
                             const int* j, TWindowStarts windows, int AnyL, TSample* y) {
    const int L = FixedL > 0 ? FixedL : AnyL;
    typedef TSample VT __attribute__((vector_size(4 * sizeof(TSample))));
    typedef double VD __attribute__((vector_size(4 * sizeof(double))));
    const TSample* sg[G];
    const TSample* vg[G];
    const TSample* xg[G];
#pragma GCC unroll 4
    for (int g = 0; g < G; ++g) {
        sg[g] = slopes + o[g];
        vg[g] = values + o[g];
        xg[g] = windows(j[g]);
    }
    VD acc[G];
#pragma GCC unroll 4
    for (int g = 0; g < G; ++g) acc[g] = VD{};
    int k = 0;
    for (; k + 4 <= L; k += 4) {
#pragma GCC unroll 4
        for (int g = 0; g < G; ++g) {
            VT s, v, xv;
            std::memcpy(&s, sg[g] + k, sizeof(VT));
            std::memcpy(&v, vg[g] + k, sizeof(VT));
            std::memcpy(&xv, xg[g] + k, sizeof(VT));
            const VT scaled = s * a[g];
            const VT tap = scaled + v;
            const VD product = __builtin_convertvector(tap, VD) * __builtin_convertvector(xv, VD);
            acc[g] = acc[g] + product;
        }
    }
    auto tailProduct = [&](int g, int k) {
        const TSample scaled = sg[g][k] * a[g];
        const TSample tap = scaled + vg[g][k];
        return static_cast<double>(tap) * xg[g][k];
    };
    if constexpr (G == 4) {
        const VD lo01 = __builtin_shufflevector(acc[0], acc[1], 0, 4, 2, 6);
        const VD hi01 = __builtin_shufflevector(acc[0], acc[1], 1, 5, 3, 7);
        const VD lo23 = __builtin_shufflevector(acc[2], acc[3], 0, 4, 2, 6);
        const VD hi23 = __builtin_shufflevector(acc[2], acc[3], 1, 5, 3, 7);
        VD s0 = __builtin_shufflevector(lo01, lo23, 0, 1, 4, 5);
        const VD s1 = __builtin_shufflevector(hi01, hi23, 0, 1, 4, 5);
        const VD s2 = __builtin_shufflevector(lo01, lo23, 2, 3, 6, 7);
        const VD s3 = __builtin_shufflevector(hi01, hi23, 2, 3, 6, 7);
        for (; k < L; ++k) s0 = s0 + VD{tailProduct(0, k), tailProduct(1, k), tailProduct(2, k), tailProduct(3, k)};
        const VT r = __builtin_convertvector((s0 + s1) + (s2 + s3), VT);
        std::memcpy(y, &r, sizeof(VT));
    } else {
        double s0[G];
#pragma GCC unroll 4
        for (int g = 0; g < G; ++g) s0[g] = acc[g][0];
        for (; k < L; ++k) {
#pragma GCC unroll 4
            for (int g = 0; g < G; ++g) s0[g] = s0[g] + tailProduct(g, k);
        }
#pragma GCC unroll 4
        for (int g = 0; g < G; ++g) y[g] = static_cast<TSample>((s0[g] + acc[g][1]) + (acc[g][2] + acc[g][3]));
    }
}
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
      FCoefficients(std::make_unique<TRix>()), FSeam(std::make_unique<TVec>()) {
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
    FCoefficients->Size(2, L * P);
    TSample* slopes = FCoefficients->Values();
    TSample* values = slopes + L * P;
    const TSample* h = FPrototype->Values();
    for (int k = 0; k < L; ++k)
        for (int c = 0; c < P; ++c) {
            const int s = k * P + c;
            slopes[c * L + k] = (h[s + 1] - h[s]) / (PhaseBreak(s + 1, P) - PhaseBreak(s, P));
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
    TSample* taps = FTaps.Values();
    // The outputs go in batches: their window starts j (0 .. n, in samples of the seam),
    // the offsets o of their phases c in the slope and value rows and their interpolation
    // weights a first, each in one pass over the batch, then the sums.
    constexpr int Batch = 64;
    int jp[Batch], op[Batch];
    double bp[Batch];
    TSample ap[Batch];
    auto placeBatch = [&](int i0, int m) {
        Place(i0, m, jp, bp);
        // Locals, so that the stores cannot be taken to change them (the loop vectorises).
        const int p = P, l = L;
        for (int q = 0; q < m; ++q) {
            const int c = std::min(static_cast<int>(p * bp[q]), p - 1);
            op[q] = c * l;
            ap[q] = static_cast<TSample>(bp[q] - PhaseBreak(c, p));
        }
    };
    if (cplx) {
        const TCplx* x = In.CValues();
        for (int i0 = 0; i0 < Count; i0 += Batch) {
            const int m = std::min(Batch, Count - i0);
            placeBatch(i0, m);
            for (int q = 0; q < m; ++q) {
                const int j = jp[q];
                const TSample* sc = slopes + op[q];
                const TSample* vc = values + op[q];
                for (int k = 0; k < L; ++k) {
                    const TSample scaled = sc[k] * ap[q];
                    taps[k] = scaled + vc[k];
                }
                kernels::DotProd(taps, j <= L ? seam.CValues() + j : x + (j - L), L, out.CValues() + i0 + q);
            }
        }
    } else {
        const TWindowStarts windows{seam.Values(), In.Values(), L};
        TSample* y = out.Values();
        // The sums four at a time.
        auto run = [&]<int FixedL>() {
            for (int i0 = 0; i0 < Count; i0 += Batch) {
                const int m = std::min(Batch, Count - i0);
                placeBatch(i0, m);
                int q = 0;
                for (; q + 4 <= m; q += 4)
                    InterpolatedDots<4, FixedL>(slopes, values, op + q, ap + q, jp + q, windows, L, y + i0 + q);
                for (; q < m; ++q)
                    InterpolatedDots<1, FixedL>(slopes, values, op + q, ap + q, jp + q, windows, L, y + i0 + q);
            }
        };
        // The tiers' lengths with their loops unrolled.
        kernels::wide::RunWide([&] {
            switch (L) {
                case RippleTiers[0].L: run.template operator()<RippleTiers[0].L>(); break;
                case RippleTiers[1].L: run.template operator()<RippleTiers[1].L>(); break;
                case RippleTiers[2].L: run.template operator()<RippleTiers[2].L>(); break;
                case RippleTiers[3].L: run.template operator()<RippleTiers[3].L>(); break;
                case RippleTiers[4].L: run.template operator()<RippleTiers[4].L>(); break;
                default: run.template operator()<0>(); break;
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
