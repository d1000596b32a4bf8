// Convolution, correlation, the Hilbert transform, running sums, lagged differences,
// sums of squares and ranges.
//
// The convolution and the correlations share one engine: the direct sums of
// numeric/kernels/convolve.h, or, when those would take at least 5·L·log2(L)
// multiply-adds (L the length of the whole linear convolution), a linear convolution
// through transforms of a power-of-two length P >= L: both operands zero-padded to P,
// transformed, multiplied bin by bin, transformed back (scaled by 1/P). Two real
// operands use real transforms (the spectrum in CCS, in place); otherwise complex
// transforms, with a real operand taken as (x, 0). A correlation is the convolution of
// the first operand reversed and conjugated with the second: its lag m is value
// m + Vec1.Length - 1 of that convolution.
//
// Operands near the ends of the range are transformed scaled by powers of two to a
// largest magnitude near 1, and the result is scaled back: the spectra and their
// products would otherwise overflow (or sink into subnormals) long before the sums of the
// result do. Powers of two scale exactly; ordinary operands are transformed as they are.
#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "numeric/core/controller.h"
#include "numeric/core/korvane_family.h"
#include "numeric/kernels/arith.h"
#include "numeric/kernels/convolve.h"
#include "numeric/kernels/fft/fft.h"
#include "numeric/kernels/reverse.h"
#include "numeric/kernels/stats.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/math/sample_conversions.h"
#include "numeric/core/scratch_buffer.h"
#include "numeric/fft/transform_frame.h"
#include "numeric/vector/vec.h"
#include "numeric/intvec/vecint.h"

using korvane_family::TTempVec;

namespace {

constexpr int64_t WorkAlignment = 64;

int64_t AlignUp(int64_t Bytes) { return (Bytes + WorkAlignment - 1) / WorkAlignment * WorkAlignment; }

// The two padded operands of a transform of length P: P + 2 samples each for real
// transforms (room for the CCS spectrum in place), P complex values otherwise; with
// room to align the first.
int64_t TransformWorkBytes(int P, bool Complex) {
    const int64_t each = Complex ? int64_t(P) * int64_t(sizeof(TCplx)) : (int64_t(P) + 2) * int64_t(sizeof(TSample));
    return 2 * AlignUp(each) + WorkAlignment;
}

[[noreturn]] void RaiseStatus(const char* Prefix, int Status) {
    throw EKorvaneInvalidArgument(Prefix + IppStatusToStr(Status));
}

// One operand of the engine: real or complex values, taken as they are or reversed
// and conjugated.
struct TOperand {
    const TKorvane* Vec;
    bool ReverseConj;
    int Length() const { return Vec->Length(); }
};

// v[k] *= 2^e, k < n: exact, unless a value leaves the normal range (one rounding).
void ScaleByPowerOfTwo(TSample* v, int64_t n, int e) {
    if (e == 0 || n <= 0) return;
    constexpr int lowest = std::numeric_limits<TSample>::min_exponent - 1;
    constexpr int highest = std::numeric_limits<TSample>::max_exponent - 1;
    if (e >= lowest && e <= highest && n <= INT_MAX) {
        kernels::MulC(v, std::ldexp(TSample(1), e), v, static_cast<int>(n));
        return;
    }
    for (int64_t k = 0; k < n; ++k) v[k] = std::scalbn(v[k], e);
}

// The binary exponent of the largest magnitude of n values (0 when they are all 0 or
// the largest is not finite: NaN and INF pass through unscaled).
template <class T>
int MagnitudeExponent(const T* v, int n) {
    if (n <= 0) return 0;
    kernels::RealOf<T> big = 0;
    kernels::NormInf(v, n, &big);
    return big > 0 && std::isfinite(big) ? std::ilogb(big) : 0;
}

int MagnitudeExponent(const TKorvane& Vec) {
    return Vec.Complex() ? MagnitudeExponent(Vec.CValues(), Vec.Length())
                         : MagnitudeExponent(Vec.Values(), Vec.Length());
}

// Whether binary exponent E lies within two mantissas' worth of either end of the sample
// range: a transform's sums of such values overflow or lose their digits.
bool NearRangeEnds(int E) {
    constexpr int margin = 2 * std::numeric_limits<TSample>::digits;
    return E > std::numeric_limits<TSample>::max_exponent - 1 - margin ||
           E < std::numeric_limits<TSample>::min_exponent - 1 + margin;
}

// Operand into a real work array of P + 2 samples, zeros after it.
void LoadReal(const TOperand& Op, TSample* Dst, int P) {
    const int n = Op.Length();
    if (Op.ReverseConj)
        kernels::Flip(Op.Vec->Values(), Dst, n);
    else
        kernels::Copy(Op.Vec->Values(), Dst, n);
    kernels::Zero(Dst + n, P + 2 - n);
}

// Operand into a complex work array of P values, zeros after it.
void LoadComplex(const TOperand& Op, TCplx* Dst, int P) {
    const int n = Op.Length();
    if (Op.Vec->Complex()) {
        if (Op.ReverseConj)
            kernels::ConjFlip(Op.Vec->CValues(), Dst, n);
        else
            kernels::Copy(Op.Vec->CValues(), Dst, n);
    } else {
        // A real operand is its own conjugate.
        if (Op.ReverseConj)
            kernels::Flip(Op.Vec->Values(), Dst, n);
        else
            kernels::RealToCplx(Op.Vec->Values(), nullptr, Dst, n);
    }
    kernels::Zero(Dst + n, P - n);
}

// Values First .. First + Count - 1 of the linear convolution of A and B into Dst (real
// samples when both operands are real, complex values otherwise), through transforms
// of length P in Work (TransformWorkBytes(P, ...) bytes).
void TransformConvolve(int& DescIndex, const TOperand& A, const TOperand& B, int P, int64_t First, int Count,
                       void* Dst, void* Work, const char* Prefix) {
    const bool complex = A.Vec->Complex() || B.Vec->Complex();
    const int64_t each = AlignUp(complex ? int64_t(P) * int64_t(sizeof(TCplx))
                                         : (int64_t(P) + 2) * int64_t(sizeof(TSample)));
    auto* base = reinterpret_cast<uint8_t*>(AlignUp(reinterpret_cast<intptr_t>(Work)));
    int status = 0;
    int ea = MagnitudeExponent(*A.Vec), eb = MagnitudeExponent(*B.Vec);
    // Operands whose spectra or their product would come near the ends of the range are
    // transformed scaled (see above); the others as they are (ea = eb = 0: no scaling).
    const int product = ea + eb;  // of the largest product; its sums reach 2^bit_width(P) times that
    if (!NearRangeEnds(ea) && !NearRangeEnds(eb) && !NearRangeEnds(product) &&
        !NearRangeEnds(product + std::bit_width(unsigned(P))))
        ea = eb = 0;
    const int values = complex ? 2 : 1;
    if (!complex) {
        auto* a = reinterpret_cast<TSample*>(base);
        auto* b = reinterpret_cast<TSample*>(base + each);
        LoadReal(A, a, P);
        LoadReal(B, b, P);
        ScaleByPowerOfTwo(a, A.Length(), -ea);
        ScaleByPowerOfTwo(b, B.Length(), -eb);
        transform_frame::Run(DescIndex, P, 0, {cefReal, cefInplace, cefUseScale}, Prefix,
                             [&](kernels::FftDescriptor* d) {
                                 status = kernels::FftComputeForward(d, a);
                                 if (status == 0) status = kernels::FftComputeForward(d, b);
                                 if (status != 0) return 0;
                                 auto* sa = reinterpret_cast<TCplx*>(a);
                                 kernels::Mul(sa, reinterpret_cast<const TCplx*>(b), sa, P / 2 + 1);
                                 status = kernels::FftComputeBackward(d, a);
                                 return 0;
                             });
        if (status == 0) kernels::Copy(a + First, static_cast<TSample*>(Dst), Count);
    } else {
        auto* a = reinterpret_cast<TCplx*>(base);
        auto* b = reinterpret_cast<TCplx*>(base + each);
        LoadComplex(A, a, P);
        LoadComplex(B, b, P);
        ScaleByPowerOfTwo(Reals(a), 2 * int64_t(A.Length()), -ea);
        ScaleByPowerOfTwo(Reals(b), 2 * int64_t(B.Length()), -eb);
        transform_frame::Run(DescIndex, P, 0, {cefInplace, cefUseScale}, Prefix, [&](kernels::FftDescriptor* d) {
            status = kernels::FftComputeForward(d, Reals(a));
            if (status == 0) status = kernels::FftComputeForward(d, Reals(b));
            if (status != 0) return 0;
            kernels::Mul(a, static_cast<const TCplx*>(b), a, P);
            status = kernels::FftComputeBackward(d, Reals(a));
            return 0;
        });
        if (status == 0) kernels::Copy(a + First, static_cast<TCplx*>(Dst), Count);
    }
    if (status != 0) throw EKorvaneInvalidArgument(Prefix + kernels::FftStatusString(status));
    ScaleByPowerOfTwo(static_cast<TSample*>(Dst), values * int64_t(Count), ea + eb);
}

// The messages of one correlation or convolution: the size request and the kernel call.
struct TMessages {
    const char* Size;
    const char* Kernel;
};

// Transform length and scratch bytes for a linear convolution of L values, or the
// size message when they do not fit.
int TransformLengthFor(int64_t L, bool Complex, const TMessages& Msg, int64_t& Bytes) {
    const int p = kernels::ConvolutionTransformLength(L);
    if (p == 0) RaiseStatus(Msg.Size, kernels::StsSizeErr);
    Bytes = TransformWorkBytes(p, Complex);
    if (Bytes > INT_MAX) RaiseStatus(Msg.Size, kernels::StsSizeErr);
    return p;
}

kernels::CorrNorm KernelNorm(TCorrNorm Norm) {
    switch (Norm) {
        case cnBiased:
            return kernels::CorrNorm::Biased;
        case cnUnbiased:
            return kernels::CorrNorm::Unbiased;
        default:
            return kernels::CorrNorm::None;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------
// Convolution

TVec& TVec::Convolve(const TVec& X, const TVec& H, TVecInt* Buffer) {
    if (&X == this || &H == this) throw EKorvaneInvalidArgument("TVec.Convolve: (Self = X) or (Self = H)");
    if (H.Length() == 0) throw EKorvaneInvalidArgument("TVec.Convolve: H.Length = 0");
    const TMessages msg{"TVec.Convolve: ippsConvolveGetBufferSize returned ",
                        "TVec.Convolve: ippsConvolveGetBufferSize returned "};
    const int xLen = X.Length(), hLen = H.Length();
    const int64_t L = int64_t(xLen) + hLen - 1;
    if (L > INT_MAX) RaiseStatus(msg.Size, kernels::StsSizeErr);
    const bool complex = X.Complex() || H.Complex();
    Size(static_cast<int>(L), complex);
    if (L == 0) return *this;
    if (xLen == 0) {
        // No terms: every value of the sum is 0.
        SetZero();
        return *this;
    }
    const bool viaTransform = kernels::PreferTransformConvolution(double(xLen) * double(hLen), L);
    int64_t bytes = 0;
    const int p = viaTransform ? TransformLengthFor(L, complex, msg, bytes) : 0;
    const TOperand a{&X, false}, b{&H, false};
    if (!complex) {
        const TScratch scratch(Buffer, bytes);
        if (viaTransform) {
            TransformConvolve(FFFTDescriptorIndex, a, b, p, 0, FLength, Values(), scratch.Bytes(), msg.Kernel);
        } else {
            const int status = kernels::Convolve(X.Values(), xLen, H.Values(), hLen, Values());
            if (status < 0) RaiseStatus(msg.Kernel, status);
        }
        return *this;
    }
    if (viaTransform) {
        const TTempVec work(static_cast<int>((bytes + sizeof(TCplx) - 1) / sizeof(TCplx)), true);
        TransformConvolve(FFFTDescriptorIndex, a, b, p, 0, FLength, CValues(), work.Cplx(), "TVec.FFT: ");
        return *this;
    }
    // Direct sums: the real operand, if any, scales or is scaled as a real.
    if (X.Complex() && H.Complex())
        kernels::Convolve(X.CValues(), xLen, H.CValues(), hLen, CValues());
    else if (X.Complex())
        kernels::Convolve(X.CValues(), xLen, H.Values(), hLen, CValues());
    else
        kernels::Convolve(X.Values(), xLen, H.CValues(), hLen, CValues());
    return *this;
}

// ---------------------------------------------------------------------------------
// Correlations

namespace {

// Self (sized to Count values, complex when A or B is) := the correlation of A and B at
// the lags LowLag .. LowLag + Count - 1, normalised.
void Correlate(TVec& Self, int& DescIndex, const TVec& A, const TVec& B, int64_t LowLag, int Count,
               kernels::CorrNorm Norm, TVecInt* Buffer, const TMessages& Msg) {
    const int na = A.Length(), nb = B.Length();
    const bool complex = Self.Complex();
    const int64_t L = int64_t(na) + nb - 1;
    const bool viaTransform =
        kernels::PreferTransformConvolution(kernels::CorrelationProducts(na, nb, LowLag, Count), L);
    int64_t bytes = 0;
    const int p = viaTransform ? TransformLengthFor(L, complex, Msg, bytes) : 0;
    const TScratch scratch(Buffer, bytes);
    if (!viaTransform) {
        int status;
        if (!complex) {
            status = kernels::CrossCorr(A.Values(), na, B.Values(), nb, Self.Values(), Count, LowLag, Norm);
        } else if (A.Complex() && B.Complex()) {
            status = kernels::CrossCorr(A.CValues(), na, B.CValues(), nb, Self.CValues(), Count, LowLag, Norm);
        } else {
            // The real operand as complex values with zero imaginary parts.
            const TVec& real = A.Complex() ? B : A;
            const TTempVec extended(real.Length(), true);
            kernels::RealToCplx(real.Values(), nullptr, extended.Cplx(), real.Length());
            const TCplx* a = A.Complex() ? A.CValues() : extended.Cplx();
            const TCplx* b = B.Complex() ? B.CValues() : extended.Cplx();
            status = kernels::CrossCorr(a, na, b, nb, Self.CValues(), Count, LowLag, Norm);
        }
        if (status < 0) RaiseStatus(Msg.Kernel, status);
        return;
    }
    // Only the lags -(na - 1) .. nb - 1 have terms; the others are 0.
    const int64_t first = std::max<int64_t>(LowLag, 1 - int64_t(na));
    const int64_t last = std::min<int64_t>(LowLag + Count - 1, int64_t(nb) - 1);
    Self.SetZero();
    if (first > last) return;
    const int offset = static_cast<int>(first - LowLag);
    void* dst = complex ? static_cast<void*>(Self.CValues() + offset) : static_cast<void*>(Self.Values() + offset);
    TransformConvolve(DescIndex, TOperand{&A, true}, TOperand{&B, false}, p, first + na - 1,
                      static_cast<int>(last - first + 1), dst, scratch.Bytes(), Msg.Kernel);
    const int status = complex ? kernels::CorrNormalize(Self.CValues(), Count, na, nb, LowLag, Norm)
                               : kernels::CorrNormalize(Self.Values(), Count, na, nb, LowLag, Norm);
    if (status < 0) RaiseStatus(Msg.Kernel, status);
}

}  // namespace

namespace {

struct TAutoCorrNames {
    const char* LagsTooLarge;
    const char* SelfIsVec;
    TMessages Msg;
};

const TAutoCorrNames AutoCorrBiasedNames{"TVec.AutoCorrBiased: Lags > Vec.Length", "TVec.AutoCorrBiased: Self = Vec",
                                         {"TVec.AutoCorrBiased: ippsAutoCorrNormGetBufferSize returned ",
                                          "TVec.AutoCorrBiased: ippsAutoCorrNormd returned "}};
const TAutoCorrNames AutoCorrNormalNames{"TVec.AutoCorrNormal: Lags > Vec.Length", "TVec.AutoCorrNormal: Self = Vec",
                                         {"TVec.AutoCorrNormal: ippsAutoCorrNormGetBufferSize: ",
                                          "TVec.AutoCorrNormal: ippsAutoCorrNormd: "}};
const TAutoCorrNames AutoCorrUnBiasedNames{"TVec.AutoCorrUnBiased: Lags > Vec.Length",
                                           "TVec.AutoCorrUnBiased: Self = Vec",
                                           {"TVec.AutoCorrUnBiased: ippsAutoCorrNormGetBufferSize: ",
                                            "TVec.AutoCorrUnBiased: ippsAutoCorrNormd: "}};

// The three autocorrelations differ only in their normalisation and their names.
TVec& AutoCorrelate(TVec& Self, int& DescIndex, const TVec& Vec, int Lags, TVecInt* Buffer,
                           kernels::CorrNorm Norm, const TAutoCorrNames& Names) {
    if (Lags > Vec.Length()) throw EKorvaneInvalidArgument(Names.LagsTooLarge);
    if (&Vec == &Self) throw EKorvaneInvalidArgument(Names.SelfIsVec);
    Self.Size(Lags, Vec.Complex());
    if (Lags == 0) return Self;
    Correlate(Self, DescIndex, Vec, Vec, 0, Lags, Norm, Buffer, Names.Msg);
    return Self;
}

}  // namespace

TVec& TVec::AutoCorrBiased(const TVec& Vec, int Lags, TVecInt* Buffer) {
    return AutoCorrelate(*this, FFFTDescriptorIndex, Vec, Lags, Buffer, kernels::CorrNorm::Biased, AutoCorrBiasedNames);
}

TVec& TVec::AutoCorrNormal(const TVec& Vec, int Lags, TVecInt* Buffer) {
    return AutoCorrelate(*this, FFFTDescriptorIndex, Vec, Lags, Buffer, kernels::CorrNorm::None, AutoCorrNormalNames);
}

TVec& TVec::AutoCorrUnBiased(const TVec& Vec, int Lags, TVecInt* Buffer) {
    return AutoCorrelate(*this, FFFTDescriptorIndex, Vec, Lags, Buffer, kernels::CorrNorm::Unbiased,
                         AutoCorrUnBiasedNames);
}

TVec& TVec::CrossCorr(const TVec& Vec1, const TVec& Vec2, int HiLag, int LoLag, TCorrNorm CorrelationNorm,
                      TVecInt* Buffer) {
    if (&Vec1 == this || &Vec2 == this)
        throw EKorvaneInvalidArgument("TVec.CrossCorr: (Self = Vec1) or (Self = Vec2)");
    if (LoLag < -int64_t(Vec1.Length())) throw EKorvaneInvalidArgument("TVec.CrossCorr: LoLag < -Vec1.Length");
    if (HiLag < LoLag) throw EKorvaneInvalidArgument("TVec.CrossCorr: HiLag < LoLag");
    TMessages msg;
    if (Vec1.Complex())
        msg = {"TVec.CrossCorr: ippsCrossCorrNormGetBufferSize: ", "TVec.CrossCorr: ippsCrossCorrNormd: "};
    else if (Vec2.Complex())
        msg = {"TVecCrossCorr: ippsCrossCorrNormGetBufferSize returned ", "TVec.CrossCorr: ippsCrossCorrNormd returned "};
    else
        msg = {"TVecCrossCorr: ippsCrossCorrNormGetBufferSize: ", "TVecCrossCorr: ippsCrossCorrNormd returned "};
    const int64_t count = Vec1.Length() == 0 || Vec2.Length() == 0 ? 0 : int64_t(HiLag) - LoLag + 1;
    if (count > INT_MAX) RaiseStatus(msg.Size, kernels::StsSizeErr);
    Size(static_cast<int>(count), Vec1.Complex() || Vec2.Complex());
    if (count == 0) return *this;
    if (CorrelationNorm != cnDefault && CorrelationNorm != cnBiased && CorrelationNorm != cnUnbiased)
        RaiseStatus(msg.Size, kernels::StsBadArgErr);
    Correlate(*this, FFFTDescriptorIndex, Vec1, Vec2, LoLag, static_cast<int>(count), KernelNorm(CorrelationNorm),
              Buffer, msg);
    return *this;
}

// ---------------------------------------------------------------------------------
// Hilbert transform

TVec& TVec::Hilbert(const TVec& Vec) {
    if (Vec.Complex()) throw EKorvaneInvalidArgument("Vec.Complex = True");
    if (&Vec == this) throw EKorvaneInvalidArgument("Self = Vec");
    const int n = Vec.Length();
    Size(n, true);
    if (n == 0) return *this;
    TVec *spectrum = nullptr, *scaled = nullptr;
    CreateIt(spectrum, scaled);
    TFreeItGuard guard(spectrum, scaled);
    // Values near the top of the range would overflow the sums of the transform, values
    // near the bottom lose their digits in it: those are transformed scaled by a power
    // of two to a largest magnitude near 1, and the result is scaled back.
    const int e = MagnitudeExponent(Vec);
    const bool rescale = NearRangeEnds(e);
    // The pack layout: R0, then (Re, Im) of bins 1, 2, ..., and R(n/2) last for even n.
    spectrum->SetFFTStorageFormat(fsfPack);
    if (rescale) {
        scaled->Copy(Vec);
        ScaleByPowerOfTwo(scaled->Values(), n, -e);
        spectrum->FFTFromReal(*scaled);
    } else {
        spectrum->FFTFromReal(Vec);
    }
    TSample* s = spectrum->Values();
    s[0] = 0;
    const int m = n % 2 != 0 ? n - 1 : n - 2;
    for (int j = 1; j < m; j += 2) {
        const TSample re = s[j];
        s[j] = -s[j + 1];
        s[j + 1] = re;
    }
    // The bin at n/2 has no quadrature partner: the transform of (-1)^k is 0.
    if (n % 2 == 0) s[n - 1] = 0;
    spectrum->IFFTToReal(false);
    if (rescale) ScaleByPowerOfTwo(spectrum->Values(), n, e);
    RealToCplx(Vec, *spectrum);
    return *this;
}

// ---------------------------------------------------------------------------------
// Running sums

TVec& TVec::CumSum() {
    if (FLength > 1) TKorvane::CumSum(0, FLength);
    return *this;
}

TVec& TVec::CumSum(const TVec& Vec) {
    Size(Vec);
    TKorvane::CumSum(Vec, 0, 0, Vec.Length());
    return *this;
}

// ---------------------------------------------------------------------------------
// Differences

TDenseKorvane& TDenseKorvane::Difference(const TKorvane& Vec, int VecIndex, int Index, int Len, int Lag) {
    ValidateParams(Vec, VecIndex, Index, Len);
    if (FComplex != Vec.Complex()) throw EKorvaneInvalidArgument("Complex <> Vec.Complex");
    if (Lag < 0) throw EKorvaneInvalidArgument("Lag < 0");
    if (int64_t(Len) - Lag <= 0) return *this;
    const int n = Len - Lag;
    // Vec may be Self (with the checks off): overlapping ranges are read from a copy.
    const bool overlap = &Vec == this && Index < VecIndex + Len && VecIndex < Index + n;
    std::optional<TTempVec> copy;
    if (overlap) copy.emplace(Len, FComplex);
    if (FComplex) {
        const TCplx* src = Vec.PCValues1D(VecIndex);
        if (overlap) {
            kernels::Copy(src, copy->Cplx(), Len);
            src = copy->Cplx();
        }
        kernels::Sub(src, src + Lag, PCValues1D(Index), n);
    } else {
        const TSample* src = Vec.PValues1D(VecIndex);
        if (overlap) {
            kernels::Copy(src, copy->Reals(), Len);
            src = copy->Reals();
        }
        kernels::Sub(src, src + Lag, PValues1D(Index), n);
    }
    return *this;
}

// ---------------------------------------------------------------------------------
// Sums of squares and ranges

double TDenseKorvane::SumOfSquares() const {
    const double norm = NormL2();
    return norm * norm;
}

double TDenseKorvane::SumOfSquares(int Index, int Len) const {
    const double norm = NormL2(Index, Len);
    return norm * norm;
}

double TDenseKorvane::Range() const {
    if (FComplex) throw EKorvaneInvalidArgument("Complex = True");
    if (FLength == 0) return 0;
    return double(Max()) - double(Min());
}

double TDenseKorvane::Range(int Index, int Len) const {
    double range = 0;
    Range(range, Index, Len);
    return range;
}

void TDenseKorvane::Range(double& ARange, int Index, int Len) const {
    ValidateParams(Index, Len);
    if (FComplex) throw EKorvaneInvalidArgument("Complex = True");
    ARange = Len == 0 ? 0.0 : double(Max(Index, Len)) - double(Min(Index, Len));
}
