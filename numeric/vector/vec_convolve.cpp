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
// The direct sums of a real convolution run on the FIR kernel (the one the filter stages
// run; the shorter operand as its taps). Once the rule above asks for transforms, two
// real operands of very different lengths have two more ways, chosen by their estimated
// cost: those direct sums, or overlap-add: the longer operand in blocks, each transformed with a length Q that fits
// the shorter one (far below P), multiplied by the shorter one's spectrum (made once)
// and transformed back, the blocks' overlapping ends added. Either is at least as
// accurate as the one large transform: overlap-add's error bound has log2(Q) where that
// one has log2(P), and the direct sums are exact up to the rounding of each sum.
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
#include "numeric/kernels/fir.h"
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
// of length P in Work (TransformWorkBytes(P, ...) bytes), or for complex values in Work
// and Second, P values each, when Second is given.
void TransformConvolve(int& DescIndex, const TOperand& A, const TOperand& B, int P, int64_t First, int Count,
                       void* Dst, void* Work, const char* Prefix, TCplx* Second = nullptr) {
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
        auto* a = Second ? static_cast<TCplx*>(Work) : reinterpret_cast<TCplx*>(base);
        auto* b = Second ? Second : reinterpret_cast<TCplx*>(base + each);
        // A real operand (at most one is) has the out-of-place real transform's spectrum,
        // read from the other operand's array, its upper half the conjugates of the lower
        // one; a complex operand the complex transform.
        const bool aReal = !A.Vec->Complex(), bReal = !B.Vec->Complex();
        if (aReal || bReal) {
            const TOperand& op = aReal ? A : B;
            TCplx* spectrum = aReal ? a : b;
            TSample* signal = Reals(aReal ? b : a);
            LoadReal(op, signal, P);
            ScaleByPowerOfTwo(signal, op.Length(), aReal ? -ea : -eb);
            transform_frame::Run(DescIndex, P, 0, {cefReal}, Prefix, [&](kernels::FftDescriptor* d) {
                status = kernels::FftComputeForward(d, signal, Reals(spectrum));
                return 0;
            });
            if (P > 2) kernels::ConjFlip(spectrum + 1, spectrum + P / 2 + 1, P / 2 - 1);
        }
        if (!aReal) {
            LoadComplex(A, a, P);
            ScaleByPowerOfTwo(Reals(a), 2 * int64_t(A.Length()), -ea);
        }
        if (!bReal) {
            LoadComplex(B, b, P);
            ScaleByPowerOfTwo(Reals(b), 2 * int64_t(B.Length()), -eb);
        }
        transform_frame::Run(DescIndex, P, 0, {cefInplace, cefUseScale}, Prefix, [&](kernels::FftDescriptor* d) {
            if (status == 0 && A.Vec->Complex()) status = kernels::FftComputeForward(d, Reals(a));
            if (status == 0 && B.Vec->Complex()) status = kernels::FftComputeForward(d, Reals(b));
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

// An operand's values Start .. Start + Len - 1 (reversed order for ReverseConj) into Dst,
// scaled by 2^-E, and zeros after them up to Dst[Total - 1].
void LoadRealRange(const TOperand& Op, int64_t Start, int Len, int E, TSample* Dst, int Total) {
    const TSample* v = Op.Vec->Values();
    if (Op.ReverseConj)
        kernels::Flip(v + (Op.Length() - Start - Len), Dst, Len);
    else
        kernels::Copy(v + Start, Dst, Len);
    ScaleByPowerOfTwo(Dst, Len, -E);
    kernels::Zero(Dst + Len, Total - Len);
}

// Values First .. First + Count - 1 of the linear convolution of the real operands U and
// S into Dst by overlap-add: U in blocks of B = Q - S.Length() + 1 values, each padded
// to Q, transformed, multiplied by the spectrum of S (made once) and transformed back
// (scaled by 1/Q). The outputs of block b are the values b·B .. b·B + B + S.Length() - 2
// of the convolution; its first S.Length() - 1 overlap the previous block's last and are
// added to them. Only the blocks that reach the wanted values run. Work holds
// TransformWorkBytes(Q, false) bytes; operands near the ends of the range are scaled as
// in TransformConvolve.
void BlockConvolve(int& DescIndex, const TOperand& U, const TOperand& S, int Q, int64_t First, int Count,
                   TSample* Dst, void* Work, const char* Prefix) {
    const int nu = U.Length(), ns = S.Length();
    const int64_t B = Q - ns + 1;
    const int64_t each = AlignUp((int64_t(Q) + 2) * int64_t(sizeof(TSample)));
    auto* base = reinterpret_cast<uint8_t*>(AlignUp(reinterpret_cast<intptr_t>(Work)));
    auto* a = reinterpret_cast<TSample*>(base);
    auto* b = reinterpret_cast<TSample*>(base + each);
    int eu = MagnitudeExponent(*U.Vec), es = MagnitudeExponent(*S.Vec);
    const int product = eu + es;
    if (!NearRangeEnds(eu) && !NearRangeEnds(es) && !NearRangeEnds(product) &&
        !NearRangeEnds(product + std::bit_width(unsigned(Q))))
        eu = es = 0;
    const int64_t last = First + Count;  // one past the last wanted value
    const int64_t reach = First - B - ns + 2;
    const int64_t firstBlock = reach <= 0 ? 0 : (reach + B - 1) / B;
    const int64_t endBlock = std::min<int64_t>((nu + B - 1) / B, (last - 1) / B + 1);
    int status = 0;
    transform_frame::Run(DescIndex, Q, 0, {cefReal, cefInplace, cefUseScale}, Prefix, [&](kernels::FftDescriptor* d) {
        LoadRealRange(S, 0, ns, es, b, Q + 2);
        status = kernels::FftComputeForward(d, b);
        const auto* sb = reinterpret_cast<const TCplx*>(b);
        auto* sa = reinterpret_cast<TCplx*>(a);
        for (int64_t blk = firstBlock; blk < endBlock && status == 0; ++blk) {
            const int64_t start = blk * B;
            const int len = static_cast<int>(std::min<int64_t>(B, nu - start));
            LoadRealRange(U, start, len, eu, a, Q + 2);
            status = kernels::FftComputeForward(d, a);
            if (status != 0) break;
            kernels::Mul(sa, sb, sa, Q / 2 + 1);
            status = kernels::FftComputeBackward(d, a);
            if (status != 0) break;
            // Block outputs lo .. hi - 1 fall into the wanted range; those below
            // overlapEnd were begun by the previous block.
            const int64_t lo = std::max<int64_t>(start, First) - start;
            const int64_t hi = std::min<int64_t>(start + len + ns - 1, last) - start;
            const int64_t overlapEnd = blk > firstBlock ? ns - 1 : 0;
            TSample* out = Dst + (start - First);
            const int64_t addEnd = std::min(hi, overlapEnd);
            if (lo < addEnd) kernels::Add(out + lo, a + lo, out + lo, static_cast<int>(addEnd - lo));
            const int64_t copyFrom = std::max(lo, overlapEnd);
            if (copyFrom < hi) kernels::Copy(a + copyFrom, out + copyFrom, static_cast<int>(hi - copyFrom));
        }
        return 0;
    });
    if (status != 0) throw EKorvaneInvalidArgument(Prefix + kernels::FftStatusString(status));
    ScaleByPowerOfTwo(Dst, Count, eu + es);
}

// The whole linear convolution of the real x (nx values) and t (nt <= nx values) into
// dst by the direct sums of the FIR kernel, t as its taps: the outputs whose sums lie
// inside x straight from x, the nt - 1 at either end by their own shorter sums (a
// zero-padded copy would add 0·INF = NaN where a tap or a sample is infinite). Every
// output is summed in tap order.
void DirectConvolve(const TSample* x, int nx, const TSample* t, int nt, TSample* dst, const char* Prefix) {
    const int pad = nt - 1;
    const TTempVec work(nt, false);
    TSample* taps = work.Reals();
    kernels::Flip(t, taps, nt);
    // Output k sums taps[j]·x[k + j - pad] over the j from lo to hi - 1.
    auto partial = [&](int k, int lo, int hi) {
        TSample acc = taps[lo] * x[k + lo - pad];
        for (int j = lo + 1; j < hi; ++j) acc += taps[j] * x[k + j - pad];
        dst[k] = acc;
    };
    for (int k = 0; k < pad; ++k) partial(k, pad - k, nt);
    const int status = kernels::FirSlidingSums(taps, nt, x, dst + pad, nx - pad);
    if (status < 0) RaiseStatus(Prefix, status);
    for (int k = nx; k < nx + pad; ++k) partial(k, 0, nx + pad - k);
}

// How two real operands are best convolved once the rule asks for transforms.
enum class TRealMethod { Direct, Blocks, Single };

struct TRealChoice {
    TRealMethod Method = TRealMethod::Single;
    int Q = 0;  // the block transform length for Blocks
};

// Rough costs of the methods on a current x86 core, in units of one product of the
// direct sums: a real transform of length Q costs about FftUnit·Q·log2(Q) of them, half
// again beyond the core's second-level cache (the FIR kernel's sums run from registers).
constexpr double FftUnit = 3.5;

double TransformCost(int64_t Q) {
    const double c = FftUnit * double(Q) * std::log2(double(Q));
    return Q > (int64_t(1) << 16) ? 1.5 * c : c;
}

// The cheapest way for the outputs First .. First + Count - 1 of a convolution of a long
// operand of nu values with a short one of ns values; P the single transform length. The
// direct sums serve whole convolutions only (Whole).
TRealChoice ChooseRealMethod(int nu, int ns, int P, int64_t Count, bool Whole) {
    TRealChoice best;
    double bestCost = 3 * TransformCost(P) + 2.0 * P;
    if (Whole) {
        const double direct = double(nu) * double(ns);
        if (direct < bestCost) {
            bestCost = direct;
            best.Method = TRealMethod::Direct;
        }
    }
    // Blocks need Q >= 2·ns to be worth their overlap; a block count from the outputs
    // wanted (a window of a correlation needs only the blocks that reach it).
    for (int64_t Q = std::bit_ceil(uint64_t(2 * int64_t(ns))); Q < P; Q *= 2) {
        const int64_t B = Q - ns + 1;
        const int64_t blocks = (std::min<int64_t>(nu, Count + ns) + B - 1) / B + 1;
        const double cost = double(2 * blocks + 1) * TransformCost(Q) + double(blocks) * 2.0 * double(Q);
        if (cost < bestCost) {
            bestCost = cost;
            best.Method = TRealMethod::Blocks;
            best.Q = static_cast<int>(Q);
        }
    }
    return best;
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
    // Complex operands are transformed in pooled vectors of P values and need no buffer.
    const int p = !viaTransform ? 0
                  : complex     ? kernels::ConvolutionTransformLength(L)
                                : TransformLengthFor(L, false, msg, bytes);
    if (viaTransform && p == 0) RaiseStatus(msg.Size, kernels::StsSizeErr);
    const TOperand a{&X, false}, b{&H, false};
    if (!complex) {
        // The longer operand runs, the shorter one is the taps or the blocks' kernel.
        const bool xLonger = xLen >= hLen;
        const TOperand& longer = xLonger ? a : b;
        const TOperand& shorter = xLonger ? b : a;
        const TRealChoice choice = viaTransform ? ChooseRealMethod(longer.Length(), shorter.Length(), p, L, true)
                                                : TRealChoice{TRealMethod::Direct, 0};
        if (choice.Method == TRealMethod::Blocks) bytes = TransformWorkBytes(choice.Q, false);
        if (choice.Method == TRealMethod::Direct) bytes = 0;
        const TScratch scratch(Buffer, bytes);
        switch (choice.Method) {
            case TRealMethod::Direct:
                DirectConvolve(longer.Vec->Values(), longer.Length(), shorter.Vec->Values(), shorter.Length(),
                               Values(), msg.Kernel);
                break;
            case TRealMethod::Blocks:
                BlockConvolve(FFFTDescriptorIndex, longer, shorter, choice.Q, 0, FLength, Values(), scratch.Bytes(),
                              msg.Kernel);
                break;
            case TRealMethod::Single:
                TransformConvolve(FFFTDescriptorIndex, a, b, p, 0, FLength, Values(), scratch.Bytes(), msg.Kernel);
                break;
        }
        return *this;
    }
    if (viaTransform) {
        const TTempVec first(p, true), second(p, true);
        TransformConvolve(FFFTDescriptorIndex, a, b, p, 0, FLength, CValues(), first.Cplx(), "TVec.FFT: ",
                          second.Cplx());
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
    // Two real operands of very different lengths may go in blocks (the longer one blocked).
    TRealChoice choice;
    if (viaTransform && !complex)
        choice = ChooseRealMethod(std::max(na, nb), std::min(na, nb), p, Count, false);
    if (choice.Method == TRealMethod::Blocks) bytes = TransformWorkBytes(choice.Q, false);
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
    const TOperand a{&A, true}, b{&B, false};
    if (choice.Method == TRealMethod::Blocks)
        BlockConvolve(DescIndex, na >= nb ? a : b, na >= nb ? b : a, choice.Q, first + na - 1,
                      static_cast<int>(last - first + 1), static_cast<TSample*>(dst), scratch.Bytes(), Msg.Kernel);
    else
        TransformConvolve(DescIndex, a, b, p, first + na - 1, static_cast<int>(last - first + 1), dst,
                          scratch.Bytes(), Msg.Kernel);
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
