/*
 * Fills a block with samples of a tone or of a skewed triangle wave and hands the caller the phase
 * at which the next block goes on. The argument of a sample is computed from its index, not by
 * repeated addition, so rounding errors do not pile up along a block. A refused call returns
 * before it writes to the samples or the phase.
 */
#include "numeric/kernels/generators.h"

#include <cmath>
#include <numbers>

namespace kernels {
namespace {

constexpr double Pi = std::numbers::pi;
constexpr double TwoPi = 2 * std::numbers::pi;

// 2π·(relFreq·n mod 1): the argument step reduced before it is scaled, so long
// blocks keep their accuracy.
inline double Advance(double relFreq, double n) {
    const double cycles = relFreq * n;
    // floor, not truncation, keeps the result from going negative when the frequency is: relFreq
    // −0.25 at n = 1 leaves −0.25 + 1 = 0.75 cycles, so 3π/2.
    return TwoPi * (cycles - std::floor(cycles));
}

inline double WrapPhase(double a) {
    a = std::fmod(a, TwoPi);
    if (a < 0) a += TwoPi;
    // A tiny negative remainder plus 2π rounds to 2π itself, which PhaseValid would refuse when
    // the next block starts.
    if (a >= TwoPi) a -= TwoPi;
    return a;
}

inline bool PhaseValid(double phase) { return phase >= 0 && phase < TwoPi; }

// The triangle of period 2π at α in 0 .. 2π.
inline double TriangleAt(double alpha, double h) {
    const double turn = Pi + h;
    // At h = π the turn lies at 2π and this branch takes every wrapped α; at h = −π it takes none.
    // So neither division by zero is reached.
    if (alpha < turn) return 1 - 2 * alpha / turn;
    return -1 + 2 * (alpha - turn) / (Pi - h);
}

template <Element T>
void Store(T* dst, int n, double re, double im) {
    if constexpr (IsComplex<T>)
        dst[n] = TCplx(static_cast<TSample>(re), static_cast<TSample>(im));
    else
        dst[n] = static_cast<T>(re);
}

}  // namespace

template <Element T>
Status Tone(T* dst, int len, double magnitude, double relFreq, double* phase) {
    if (dst == nullptr || phase == nullptr) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    const bool freqValid = IsComplex<T> ? (relFreq >= 0 && relFreq < 1) : (relFreq >= 0 && relFreq <= 0.5);
    if (!freqValid) return StsToneFreqErr;
    if (!PhaseValid(*phase)) return StsTonePhaseErr;
    const double start = *phase;
    for (int n = 0; n < len; ++n) {
        const double alpha = Advance(relFreq, n) + start;
        Store(dst, n, magnitude * std::cos(alpha), IsComplex<T> ? magnitude * std::sin(alpha) : 0.0);
    }
    *phase = WrapPhase(start + Advance(relFreq, len));
    return StsNoErr;
}

template <Element T>
Status Triangle(T* dst, int len, double magnitude, double relFreq, double asym, double* phase) {
    if (dst == nullptr || phase == nullptr) return StsNullPtrErr;
    if (len < 0) return StsSizeErr;
    const bool freqValid = IsComplex<T> ? (relFreq > -1 && relFreq < 1) : (relFreq >= 0 && relFreq <= 0.5);
    if (!freqValid) return StsTrnglFreqErr;
    if (!PhaseValid(*phase)) return StsTrnglPhaseErr;
    if (!(asym >= -Pi && asym <= Pi)) return StsTrnglAsymErr;
    const double start = *phase;
    for (int n = 0; n < len; ++n) {
        // TriangleAt covers one period only, and this sum can come close to 4π.
        const double alpha = WrapPhase(Advance(relFreq, n) + start);
        const double re = magnitude * TriangleAt(alpha, asym);
        const double im = IsComplex<T> ? magnitude * TriangleAt(WrapPhase(alpha - Pi / 2), asym) : 0.0;
        Store(dst, n, re, im);
    }
    *phase = WrapPhase(start + Advance(relFreq, len));
    return StsNoErr;
}

#define WAVEMIRE_GENERATORS(T)                                     \
    template Status Tone<T>(T*, int, double, double, double*);     \
    template Status Triangle<T>(T*, int, double, double, double, double*);
WAVEMIRE_GENERATORS(double)
WAVEMIRE_GENERATORS(float)
WAVEMIRE_GENERATORS(TCplx)
#undef WAVEMIRE_GENERATORS

}  // namespace kernels
