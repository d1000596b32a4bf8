#include "dsp/design/iir_filters.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <utility>
#include <vector>

#include "dsp/design/analog_transforms.h"
#include "dsp/design/detail/root_lists.h"
#include "dsp/design/digital_transforms.h"
#include "dsp/design/linear_systems.h"
#include "numeric/core/errors.h"
#include "numeric/core/controller.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"

using design_detail::ProductOfDifferences;
using design_detail::ReadRoots;
using design_detail::TComplex;

namespace {

// One design family with its design values.
struct TFamily {
    TIirFilterMethod Method;
    TSample Rp = 0;
    TSample Rs = 0;
};

void Prototype(const TFamily& Family, int Order, TVec& Z, TVec& P, TSample& K) {
    switch (Family.Method) {
        case fimButter: ButterworthPrototype(Order, Z, P, K); break;
        case fimChebyshevI: ChebyshevIPrototype(Order, Family.Rp, Z, P, K); break;
        case fimChebyshevII: ChebyshevIIPrototype(Order, Family.Rs, Z, P, K); break;
        case fimElliptic: EllipticPrototype(Order, Family.Rp, Family.Rs, Z, P, K); break;
        default: BesselPrototype(Order, Z, P, K); break;
    }
}

bool AllPole(const TFamily& Family) {
    return Family.Method == fimButter || Family.Method == fimChebyshevI || Family.Method == fimBessel;
}

// Chebyshev I and elliptic filters ripple in the pass band: their even orders start below
// unit gain, which the digital bandstop normalises to unit gain at DC.
bool PassbandRipple(const TFamily& Family) {
    return Family.Method == fimChebyshevI || Family.Method == fimElliptic;
}

TSample SsDesign(const TFamily& Family, int Order, TCutoffFreq CutoffFreq, TFilterType FilterType, bool Analog, TRix& A,
                 TVec& B, TVec& C, TSample& D) {
    if (Family.Method == fimChebyshevI || Family.Method == fimChebyshevII || Family.Method == fimElliptic) {
        if (Order > MaxIirOrder) RaiseKorvaneError("Order > MaxIirOrder");
        if (Family.Method != fimChebyshevI && CutoffFreq.size() > 2) RaiseKorvaneError("CutoffFreq.Length > 2");
    }
    TSample wo, bw;
    IirBandEdges(CutoffFreq, Analog, FilterType, wo, bw);
    TVec *z = nullptr, *p = nullptr;
    CreateIt(z, p);
    TFreeItGuard guard(z, p);
    TSample k;
    Prototype(Family, Order, *z, *p, k);
    ZpkToSs(*z, *p, k, A, B, C, D);
    switch (FilterType) {
        case ftyLowpass: SsLpToLp(A, B, C, wo); break;
        case ftyHighpass: SsLpToHp(A, B, C, wo, D); break;
        case ftyBandpass: SsLpToBp(A, B, C, bw, wo); break;
        default: SsLpToBs(A, B, C, bw, wo, D); break;
    }
    if (!Analog) SsBilinear(A, B, C, 2, D);
    return wo;
}

// The response C·(V·I − A)⁻¹·B + D of a real state-space system at V: Gaussian
// elimination with partial pivoting in complex doubles.
TComplex SsResponse(const TRix& A, const TVec& B, const TVec& C, TSample D, const TComplex& V) {
    const int n = A.Rows();
    std::vector<TComplex> m(static_cast<size_t>(n) * n), x(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) m[size_t(r) * n + c] = -double(A(r, c));
        m[size_t(r) * n + r] += V;
        x[r] = double(B.Values()[r]);
    }
    for (int k = 0; k < n; ++k) {
        int pivot = k;
        for (int r = k + 1; r < n; ++r)
            if (std::abs(m[size_t(r) * n + k]) > std::abs(m[size_t(pivot) * n + k])) pivot = r;
        if (pivot != k) {
            for (int c = k; c < n; ++c) std::swap(m[size_t(k) * n + c], m[size_t(pivot) * n + c]);
            std::swap(x[k], x[pivot]);
        }
        const TComplex d = m[size_t(k) * n + k];
        for (int r = k + 1; r < n; ++r) {
            const TComplex f = m[size_t(r) * n + k] / d;
            if (f == TComplex(0, 0)) continue;
            for (int c = k + 1; c < n; ++c) m[size_t(r) * n + c] -= f * m[size_t(k) * n + c];
            x[r] -= f * x[k];
        }
    }
    TComplex sum = double(D);
    for (int k = n - 1; k >= 0; --k) {
        for (int c = k + 1; c < n; ++c) x[k] -= m[size_t(k) * n + c] * x[c];
        x[k] /= m[size_t(k) * n + k];
        sum += double(C.Values()[k]) * x[k];
    }
    return sum;
}

// The band's pass-band reference point on the unit circle (1 for low pass and band stop,
// -1 for high pass, the band's centre for band pass; IirBandGain reads it too), and
// the shape Π(V − z)/Π(V − p) of a digital design there, as its logarithm: the products
// leave the double range for long cascades of poles near V (86 poles 1e-4 from V).
TComplex BandReference(TFilterType FilterType, TSample Wo) {
    if (FilterType == ftyHighpass) return TComplex(-1, 0);
    if (FilterType == ftyBandpass) return std::polar(1.0, std::numbers::pi * double(Unwarp(Wo, 2)));
    return TComplex(1, 0);
}

TComplex LogShape(const TComplex& V, const TVec& Z, const TVec& P) {
    TComplex sum = 0;
    for (const TComplex& z : ReadRoots(Z)) sum += std::log(V - z);
    for (const TComplex& p : ReadRoots(P)) sum -= std::log(V - p);
    return sum;
}

// The gain K of a digital design with zeros Z and poles P for which K·Π(V − z)/Π(V − p)
// equals the state-space response at the band's reference point V; Fallback where that
// point gives no number.
TSample GainAtBandReference(const TRix& A, const TVec& B, const TVec& C, TSample D, const TVec& Z, const TVec& P,
                            TFilterType FilterType, TSample Wo, TSample Fallback) {
    const TComplex v = BandReference(FilterType, Wo);
    const double k = (SsResponse(A, B, C, D, v) * std::exp(-LogShape(v, Z, P))).real();
    return std::isfinite(k) && k != 0 ? static_cast<TSample>(k) : Fallback;
}

// SsToZpk of an analog design on the frequency scale 1: A and B are scaled by 2^-e with
// 2^e near Wo, and the zeros, poles and gain scaled back. The system-zero step weighs the
// state matrix against C and D, which stay near 1: with edges far from 1 rad/s its zeros
// and its gain kept only a few digits (zeros off the axis by 1e-3 of their size at 2e5
// rad/s). Powers of two scale exactly, so the poles are those of A itself.
void AnalogSsToZpk(TRix& A, TVec& B, const TVec& C, TSample D, TSample Wo, TVec& Z, TVec& P, TSample& K) {
    int e = 0;
    std::frexp(double(Wo), &e);
    for (int r = 0; r < A.Rows(); ++r) {
        for (int col = 0; col < A.Cols(); ++col) A(r, col) = std::ldexp(A(r, col), -e);
        B.Values()[r] = std::ldexp(B.Values()[r], -e);
    }
    SsToZpk(A, B, C, D, Z, P, K);
    auto scale = [e](TVec& V) {
        if (V.Complex()) {
            for (int i = 0; i < V.Length(); ++i)
                V.CValues()[i] = TCplx(std::ldexp(V.CValues()[i].Re, e), std::ldexp(V.CValues()[i].Im, e));
        } else {
            for (int i = 0; i < V.Length(); ++i) V.Values()[i] = std::ldexp(V.Values()[i], e);
        }
    };
    scale(Z);
    scale(P);
    K = std::ldexp(K, e * (P.Length() - Z.Length()));
}

TSample ZpkDesign(const TFamily& Family, int Order, TCutoffFreq CutoffFreq, TFilterType FilterType, bool Analog,
                  TIirFrequencyTransform Transform, TVec& Z, TVec& P, TSample& K) {
    if (Transform == ftStateSpaceAnalog) {
        TRix* a = nullptr;
        TVec *b = nullptr, *c = nullptr;
        CreateIt(a, b, c);
        TFreeItGuard guard(a, b, c);
        TSample d;
        const TSample wo = SsDesign(Family, Order, CutoffFreq, FilterType, Analog, *a, *b, *c, d);
        if (Analog) {
            AnalogSsToZpk(*a, *b, *c, d, wo, Z, P, K);
        } else {
            SsToZpk(*a, *b, *c, d, Z, P, K);
        }
        if (AllPole(Family)) {
            IirBandZeros(Order, FilterType, Analog, Z, wo);
            // The system-zero step's gain is the digital system's feed-through, which the
            // bilinear step forms as a sum of terms near 1: a gain far below 1 (edges near
            // 0 or Nyquist, high orders) keeps only their rounding. With the exact zeros the
            // gain is read where the response is large instead, at the band's reference.
            if (!Analog) K = GainAtBandReference(*a, *b, *c, d, Z, P, FilterType, wo, K);
        }
        return wo;
    }
    if (Transform == ftZeroPoleDiscrete) {
        // Butterworth and Bessel ignore Analog and design a digital filter.
        if (Analog && Family.Method != fimButter && Family.Method != fimBessel)
            RaiseKorvaneError("Analog not supported with ftZeroPoleDiscrete");
        TSample wo, bw;
        IirBandEdges(CutoffFreq, true, FilterType, wo, bw);
        Prototype(Family, Order, Z, P, K);
        ZpkBilinear(Z, P, K, true, 2);
        const TSample fp = Unwarp(1, 2);
        switch (FilterType) {
            case ftyLowpass: ZpkDigitalLpToLp(Z, P, K, fp, wo); break;
            case ftyHighpass: ZpkDigitalLpToHp(Z, P, K, fp, wo); break;
            case ftyBandpass: ZpkDigitalLpToBp(Z, P, K, fp, bw, wo); break;
            default: ZpkDigitalLpToBs(Z, P, K, fp, bw, wo); break;
        }
        return Family.Method == fimChebyshevII || Family.Method == fimElliptic ? TSample(0) : wo;
    }
    TSample wo, bw;
    IirBandEdges(CutoffFreq, Analog, FilterType, wo, bw);
    Prototype(Family, Order, Z, P, K);
    const double dcGain = K * (ProductOfDifferences(TComplex(0, 0), ReadRoots(Z)) /
                               ProductOfDifferences(TComplex(0, 0), ReadRoots(P))).real();
    switch (FilterType) {
        case ftyLowpass: ZpkLpToLp(Z, P, K, wo); break;
        case ftyHighpass: ZpkLpToHp(Z, P, K, wo); break;
        case ftyBandpass: ZpkLpToBp(Z, P, K, bw, wo); break;
        default: ZpkLpToBs(Z, P, K, bw, wo); break;
    }
    if (!Analog) {
        ZpkBilinear(Z, P, K, true, 2);
        // The analog gain of high orders with band edges near Nyquist can leave the range of
        // the sample type on its way (above it in single, below it for narrow band passes
        // of order 40 and up); the digital filter then takes the prototype's DC gain at its
        // pass-band reference point.
        if (!std::isfinite(K) || K == 0) {
            const TComplex v = BandReference(FilterType, wo);
            K = static_cast<TSample>(dcGain * std::exp(-LogShape(v, Z, P)).real());
        }
        if (PassbandRipple(Family) && FilterType == ftyBandstop)
            K = static_cast<TSample>(1.0 / IirBandGain(Z, P, ftyBandstop, wo));
    }
    return wo;
}

TSample TfDesign(const TFamily& Family, int Order, TCutoffFreq CutoffFreq, TFilterType FilterType, bool Analog,
                 TIirFrequencyTransform Transform, TVec& Num, TVec& Den) {
    TVec *z = nullptr, *p = nullptr;
    CreateIt(z, p);
    TFreeItGuard guard(z, p);
    TSample k;
    const TSample wo = ZpkDesign(Family, Order, CutoffFreq, FilterType, Analog, Transform, *z, *p, k);
    ZpkToTf(*z, *p, k, Num, Den);
    return wo;
}

}  // namespace

void IirBandEdges(TCutoffFreq CutoffFreq, bool Analog, TFilterType FilterType, TSample& Wo, TSample& Bw) {
    if (FilterType > ftyBandstop) RaiseKorvaneError("FilterType not suported!");
    const bool band = FilterType == ftyBandpass || FilterType == ftyBandstop;
    if (!band && CutoffFreq.size() != 1) RaiseKorvaneError("(Length(CutoffFreq) <> 1)");
    if (band && CutoffFreq.size() != 2) RaiseKorvaneError("(Length(CutoffFreq) <> 2)");
    for (TSample f : CutoffFreq)
        if (!(f > 0 && (Analog || f < 1))) RaiseKorvaneError("CutoffFreq out of range!");
    if (band && !(CutoffFreq[0] < CutoffFreq[1])) RaiseKorvaneError("CutoffFreq out of range!");
    TSample w[2];
    for (size_t i = 0; i < CutoffFreq.size(); ++i) w[i] = Analog ? CutoffFreq[i] : Prewarp(CutoffFreq[i], 2);
    if (band) {
        Bw = w[1] - w[0];
        const TSample product = w[0] * w[1];
        Wo = std::sqrt(product);
    } else {
        Wo = w[0];
        Bw = 0;
    }
}

void IirBandZeros(int Order, TFilterType FilterType, bool Analog, TVec& Z, TSample Wo) {
    auto fill = [&](int n, TSample x) {
        Z.Size(n, false);
        for (int i = 0; i < n; ++i) Z.Values()[i] = x;
    };
    switch (FilterType) {
        case ftyLowpass: Analog ? fill(0, 0) : fill(Order, -1); return;
        case ftyHighpass: fill(Order, Analog ? 0 : 1); return;
        case ftyBandpass:
            if (Analog) {
                fill(Order, 0);
            } else {
                fill(2 * Order, 1);
                for (int i = Order; i < 2 * Order; ++i) Z.Values()[i] = -1;
            }
            return;
        case ftyBandstop: {
            TCplx centre(0, Wo);
            if (!Analog) {
                const double w0 = 2 * std::atan(Wo / 4.0);
                centre = TCplx(static_cast<TSample>(std::cos(w0)), static_cast<TSample>(std::sin(w0)));
            }
            Z.Size(2 * Order, true);
            for (int i = 0; i < Order; ++i) {
                Z.CValues()[2 * i] = centre;
                Z.CValues()[2 * i + 1] = TCplx(centre.Re, -centre.Im);
            }
            return;
        }
        default:
            if (!Analog && Z.Complex()) {
                const design_detail::TRootList values = design_detail::ReadRoots(Z);
                Z.Size(static_cast<int>(values.size()), false);
                for (size_t i = 0; i < values.size(); ++i) Z.Values()[i] = static_cast<TSample>(values[i].real());
            }
    }
}

TSample IirBandGain(const TVec& Z, const TVec& P, TFilterType FilterType, TSample Wo) {
    const TComplex v = BandReference(FilterType, Wo);
    switch (FilterType) {
        case ftyLowpass:
        case ftyBandstop:
        case ftyHighpass: return ZpkResponse(Z, P, TSample(v.real()));
        case ftyBandpass: return ZpkResponse(Z, P, TCplx(TSample(v.real()), TSample(v.imag())));
        default: RaiseKorvaneError("FilterType not suported!");
    }
}

// The fifteen entry points: the family with its design values, then the shared paths.
TSample ButterworthZpk(int Order, TCutoffFreq CutoffFreq, TFilterType FilterType, bool Analog,
                       TIirFrequencyTransform Transform, TVec& Z, TVec& P, TSample& K) {
    return ZpkDesign({fimButter}, Order, CutoffFreq, FilterType, Analog, Transform, Z, P, K);
}
TSample ButterworthTf(int Order, TCutoffFreq CutoffFreq, TFilterType FilterType, bool Analog,
                      TIirFrequencyTransform Transform, TVec& Num, TVec& Den) {
    return TfDesign({fimButter}, Order, CutoffFreq, FilterType, Analog, Transform, Num, Den);
}
TSample ButterworthSs(int Order, TCutoffFreq CutoffFreq, TFilterType FilterType, bool Analog, TRix& A, TVec& B,
                      TVec& C, TSample& D) {
    return SsDesign({fimButter}, Order, CutoffFreq, FilterType, Analog, A, B, C, D);
}

TSample ChebyshevIZpk(int Order, TCutoffFreq CutoffFreq, TSample Rp, TFilterType FilterType, bool Analog,
                      TIirFrequencyTransform Transform, TVec& Z, TVec& P, TSample& K) {
    return ZpkDesign({fimChebyshevI, Rp}, Order, CutoffFreq, FilterType, Analog, Transform, Z, P, K);
}
TSample ChebyshevITf(int Order, TCutoffFreq CutoffFreq, TSample Rp, TFilterType FilterType, bool Analog,
                     TIirFrequencyTransform Transform, TVec& Num, TVec& Den) {
    return TfDesign({fimChebyshevI, Rp}, Order, CutoffFreq, FilterType, Analog, Transform, Num, Den);
}
TSample ChebyshevISs(int Order, TCutoffFreq CutoffFreq, TSample Rp, TFilterType FilterType, bool Analog, TRix& A,
                     TVec& B, TVec& C, TSample& D) {
    return SsDesign({fimChebyshevI, Rp}, Order, CutoffFreq, FilterType, Analog, A, B, C, D);
}

TSample ChebyshevIIZpk(int Order, TCutoffFreq CutoffFreq, TSample Rs, TFilterType FilterType, bool Analog,
                       TIirFrequencyTransform Transform, TVec& Z, TVec& P, TSample& K) {
    return ZpkDesign({fimChebyshevII, 0, Rs}, Order, CutoffFreq, FilterType, Analog, Transform, Z, P, K);
}
TSample ChebyshevIITf(int Order, TCutoffFreq CutoffFreq, TSample Rs, TFilterType FilterType, bool Analog,
                      TIirFrequencyTransform Transform, TVec& Num, TVec& Den) {
    return TfDesign({fimChebyshevII, 0, Rs}, Order, CutoffFreq, FilterType, Analog, Transform, Num, Den);
}
TSample ChebyshevIISs(int Order, TCutoffFreq CutoffFreq, TSample Rs, TFilterType FilterType, bool Analog, TRix& A,
                      TVec& B, TVec& C, TSample& D) {
    return SsDesign({fimChebyshevII, 0, Rs}, Order, CutoffFreq, FilterType, Analog, A, B, C, D);
}

TSample EllipticZpk(int Order, TCutoffFreq CutoffFreq, TSample Rp, TSample Rs, TFilterType FilterType, bool Analog,
                    TIirFrequencyTransform Transform, TVec& Z, TVec& P, TSample& K) {
    return ZpkDesign({fimElliptic, Rp, Rs}, Order, CutoffFreq, FilterType, Analog, Transform, Z, P, K);
}
TSample EllipticTf(int Order, TCutoffFreq CutoffFreq, TSample Rp, TSample Rs, TFilterType FilterType, bool Analog,
                   TIirFrequencyTransform Transform, TVec& Num, TVec& Den) {
    return TfDesign({fimElliptic, Rp, Rs}, Order, CutoffFreq, FilterType, Analog, Transform, Num, Den);
}
TSample EllipticSs(int Order, TCutoffFreq CutoffFreq, TSample Rp, TSample Rs, TFilterType FilterType, bool Analog,
                   TRix& A, TVec& B, TVec& C, TSample& D) {
    return SsDesign({fimElliptic, Rp, Rs}, Order, CutoffFreq, FilterType, Analog, A, B, C, D);
}

TSample BesselZpk(int Order, TCutoffFreq CutoffFreq, TFilterType FilterType, bool Analog,
                  TIirFrequencyTransform Transform, TVec& Z, TVec& P, TSample& K) {
    return ZpkDesign({fimBessel}, Order, CutoffFreq, FilterType, Analog, Transform, Z, P, K);
}
TSample BesselTf(int Order, TCutoffFreq CutoffFreq, TFilterType FilterType, bool Analog,
                 TIirFrequencyTransform Transform, TVec& Num, TVec& Den) {
    return TfDesign({fimBessel}, Order, CutoffFreq, FilterType, Analog, Transform, Num, Den);
}
TSample BesselSs(int Order, TCutoffFreq CutoffFreq, TFilterType FilterType, bool Analog, TRix& A, TVec& B, TVec& C,
                 TSample& D) {
    return SsDesign({fimBessel}, Order, CutoffFreq, FilterType, Analog, A, B, C, D);
}
