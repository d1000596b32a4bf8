#include "numeric/kernels/goertzel.h"

#include <cmath>
#include <numbers>

namespace kernels {
namespace {

struct Resonator {
    double Coeff, Cos, Sin;
    // Separate real and imaginary recursions (the imaginary one stays zero for real
    // data): s[n] = x[n] + 2cos(ω)·s[n−1] − s[n−2].
    double Re1 = 0, Re2 = 0, Im1 = 0, Im2 = 0;

    explicit Resonator(double relFreq) {
        const double w = 2 * std::numbers::pi * relFreq;
        Cos = std::cos(w);
        Sin = std::sin(w);
        Coeff = 2 * Cos;
    }
    void Push(double re, double im) {
        const double r = re + Coeff * Re1 - Re2;
        Re2 = Re1;
        Re1 = r;
        const double i = im + Coeff * Im1 - Im2;
        Im2 = Im1;
        Im1 = i;
    }
    void PushReal(double re) {
        const double r = re + Coeff * Re1 - Re2;
        Re2 = Re1;
        Re1 = r;
    }
    // G = e^{iω}·s[N−1] − s[N−2]
    TCplx Result() const {
        const double re = Cos * Re1 - Sin * Im1 - Re2;
        const double im = Sin * Re1 + Cos * Im1 - Im2;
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

}  // namespace

Status Goertz(const TSample* src, int len, TCplx* val, double relFreq) { return GoertzOne(src, len, val, relFreq); }
Status Goertz(const TCplx* src, int len, TCplx* val, double relFreq) { return GoertzOne(src, len, val, relFreq); }
Status GoertzTwo(const TSample* src, int len, TCplx val[2], const double relFreq[2]) {
    return GoertzPair(src, len, val, relFreq);
}
Status GoertzTwo(const TCplx* src, int len, TCplx val[2], const double relFreq[2]) {
    return GoertzPair(src, len, val, relFreq);
}

}  // namespace kernels
