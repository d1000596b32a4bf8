#include "numeric/kernels/goertzel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "numeric/kernels/wide_loops.h"

namespace kernels {
namespace {

// The Goertzel recursion s[n] = x[n] + 2cos(ω)·s[n−1] − s[n−2] in Reinsch's form, which
// keeps its digits where 2cos(ω) is close to ±2 (ω near 0, π or 2π; the plain form loses
// about N²·ω² of them there). Near 0 and 2π (cos ω >= 0) it carries s[n] and the
// difference d[n] = s[n] − s[n−1]:
//   d[n] = x[n] + K·s[n−1] + d[n−1], s[n] = s[n−1] + d[n], K = −4sin²(ω/2);
// near π the sum d[n] = s[n] + s[n−1]:
//   d[n] = x[n] + K·s[n−1] − d[n−1], s[n] = d[n] − s[n−1], K = 4cos²(ω/2).
// K comes from the frequency directly, not from cos ω. Real and imaginary parts run as
// separate recursions (the imaginary one stays zero for real data).
struct Resonator {
    double K, Sin;
    bool NearZero;
    double ReS = 0, ReD = 0, ImS = 0, ImD = 0;

    explicit Resonator(double relFreq) {
        Sin = std::sin(2 * std::numbers::pi * relFreq);
        // cos ω >= 0 for relFreq in [0, 1/4] and [3/4, 1).
        NearZero = relFreq <= 0.25 || relFreq >= 0.75;
        if (NearZero) {
            // sin(ω/2) from the distance to the nearer of 0 and 1 (exact for relFreq >= 1/2).
            const double h = std::sin(std::numbers::pi * (relFreq <= 0.25 ? relFreq : 1 - relFreq));
            K = -4 * h * h;
        } else {
            const double c = std::sin(std::numbers::pi * (0.5 - relFreq));  // cos(ω/2); 0.5 − f exact
            K = 4 * c * c;
        }
    }
    static void Step(double x, double K, bool NearZero, double& S, double& D) {
        if (NearZero) {
            D = x + K * S + D;
            S = S + D;
        } else {
            D = x + K * S - D;
            S = D - S;
        }
    }
    void Push(double re, double im) {
        Step(re, K, NearZero, ReS, ReD);
        Step(im, K, NearZero, ImS, ImD);
    }
    void PushReal(double re) { Step(re, K, NearZero, ReS, ReD); }
    // cos(ω)·s[N−1] − s[N−2] from the carried pair: d + (K/2)·s near 0, (K/2)·s − d near π.
    static double CosS1MinusS2(double K, bool NearZero, double S, double D) {
        return NearZero ? D + 0.5 * K * S : 0.5 * K * S - D;
    }
    // G = e^{iω}·s[N−1] − s[N−2]
    TCplx Result() const {
        const double re = CosS1MinusS2(K, NearZero, ReS, ReD) - Sin * ImS;
        const double im = Sin * ReS + CosS1MinusS2(K, NearZero, ImS, ImD);
        return TCplx(static_cast<TSample>(re), static_cast<TSample>(im));
    }
};

bool FreqValid(double relFreq, bool complex) {
    return relFreq >= 0 && relFreq < (complex ? 1.0 : 0.5);
}

template <class T>
Status GoertzOne(const T* src, int len, TCplx* val, double relFreq) {
    if (src == nullptr || val == nullptr) return StsNullPtrErr;
    if (len < 1) return StsSizeErr;
    if (!FreqValid(relFreq, IsComplex<T>)) return StsRelFreqErr;
    Resonator g(relFreq);
    for (int n = 0; n < len; ++n) {
        if constexpr (IsComplex<T>)
            g.Push(src[n].Re, src[n].Im);
        else
            g.PushReal(src[n]);
    }
    *val = g.Result();
    return StsNoErr;
}

template <class T>
Status GoertzPair(const T* src, int len, TCplx val[2], const double relFreq[2]) {
    if (src == nullptr || val == nullptr || relFreq == nullptr) return StsNullPtrErr;
    if (len < 1) return StsSizeErr;
    if (!FreqValid(relFreq[0], IsComplex<T>) || !FreqValid(relFreq[1], IsComplex<T>)) return StsRelFreqErr;
    Resonator g0(relFreq[0]), g1(relFreq[1]);
    for (int n = 0; n < len; ++n) {
        if constexpr (IsComplex<T>) {
            g0.Push(src[n].Re, src[n].Im);
            g1.Push(src[n].Re, src[n].Im);
        } else {
            g0.PushReal(src[n]);
            g1.PushReal(src[n]);
        }
    }
    val[0] = g0.Result();
    val[1] = g1.Result();
    return StsNoErr;
}

// Up to Lanes resonators side by side. Resonator::Step in one form for both kinds: with
// Sign = +1 near 0 and -1 near π,
//   D = (x + K·S) + Sign·D, S = D + Sign·S,
// which are Step's operations exactly (a product by ±1 is exact, and a sum's operands
// may swap), so each lane gives what its own resonator would.
constexpr int Lanes = 16;

template <class T>
void GoertzLanes(const T* src, int len, const double* relFreq, int count, TCplx* val) {
    alignas(64) double K[Lanes], Sign[Lanes], ReS[Lanes] = {}, ReD[Lanes] = {}, ImS[Lanes] = {}, ImD[Lanes] = {};
    for (int l = 0; l < Lanes; ++l) {
        // Lanes beyond count run a harmless copy of the first resonator.
        const Resonator r(relFreq[l < count ? l : 0]);
        K[l] = r.K;
        Sign[l] = r.NearZero ? 1.0 : -1.0;
    }
    wide::RunWide([&] {
        for (int n = 0; n < len; ++n) {
            double re, im = 0;
            if constexpr (IsComplex<T>) {
                re = src[n].Re;
                im = src[n].Im;
            } else {
                re = src[n];
            }
#pragma GCC unroll 16
            for (int l = 0; l < Lanes; ++l) {
                const double d = (re + K[l] * ReS[l]) + Sign[l] * ReD[l];
                ReS[l] = d + Sign[l] * ReS[l];
                ReD[l] = d;
            }
            if constexpr (IsComplex<T>) {
#pragma GCC unroll 16
                for (int l = 0; l < Lanes; ++l) {
                    const double d = (im + K[l] * ImS[l]) + Sign[l] * ImD[l];
                    ImS[l] = d + Sign[l] * ImS[l];
                    ImD[l] = d;
                }
            }
        }
    });
    for (int l = 0; l < count; ++l) {
        Resonator r(relFreq[l]);
        r.ReS = ReS[l];
        r.ReD = ReD[l];
        r.ImS = ImS[l];
        r.ImD = ImD[l];
        val[l] = r.Result();
    }
}

template <class T>
Status GoertzAll(const T* src, int len, TCplx* val, const double* relFreq, int count) {
    if (count < 0) return StsSizeErr;
    if (count == 0) return StsNoErr;
    if (src == nullptr || val == nullptr || relFreq == nullptr) return StsNullPtrErr;
    if (len < 1) return StsSizeErr;
    for (int k = 0; k < count; ++k)
        if (!FreqValid(relFreq[k], IsComplex<T>)) return StsRelFreqErr;
    for (int k0 = 0; k0 < count; k0 += Lanes) {
        const int c = std::min(Lanes, count - k0);
        GoertzLanes(src, len, relFreq + k0, c, val + k0);
    }
    return StsNoErr;
}

}  // namespace

Status GoertzMany(const TSample* src, int len, TCplx* val, const double* relFreq, int count) {
    return GoertzAll(src, len, val, relFreq, count);
}
Status GoertzMany(const TCplx* src, int len, TCplx* val, const double* relFreq, int count) {
    return GoertzAll(src, len, val, relFreq, count);
}

Status Goertz(const TSample* src, int len, TCplx* val, double relFreq) { return GoertzOne(src, len, val, relFreq); }
Status Goertz(const TCplx* src, int len, TCplx* val, double relFreq) { return GoertzOne(src, len, val, relFreq); }
Status GoertzTwo(const TSample* src, int len, TCplx val[2], const double relFreq[2]) {
    return GoertzPair(src, len, val, relFreq);
}
Status GoertzTwo(const TCplx* src, int len, TCplx val[2], const double relFreq[2]) {
    return GoertzPair(src, len, val, relFreq);
}

}  // namespace kernels
