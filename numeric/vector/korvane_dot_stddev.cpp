// Dot products, sample standard deviations and the median.
#include <cmath>

#include "numeric/core/errors.h"
#include "numeric/kernels/complex_parts.h"
#include "numeric/kernels/stats.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/core/korvane_family.h"

using korvane_family::TTempVec;

namespace {

// The range tests of the dot products' range forms (ConditionCheck on): Vec's range,
// then Self's. Vec may be Self.
void DotRangeChecks(const TKorvane& Self, const TKorvane& Vec, int VecIndex, int Index, int& Len) {
    // Len is a reference, so the caller goes on with the resolved count. -1 means the rest of
    // Self, not of Vec: Length 10 and Index 4 give 6. This happens even with ConditionCheck off.
    if (Len == -1) Len = Self.Length() - Index;
    if (!Self.ConditionCheck()) return;
    // The sums are formed in 64 bits, so a large index plus Len cannot wrap round and pass the
    // test. A negative Len that gets through here is caught by the test of Self's range.
    if (VecIndex < 0 || int64_t(VecIndex) + Len > Vec.Length()) RaiseXRangeError2(VecIndex, Len, Vec.Length());
    if (Index < 0 || Len < 0 || int64_t(Index) + Len > Self.Length()) RaiseSelfRangeError(Index, Len, Self.Length());
}

// The kind tests do not depend on ConditionCheck, as the kernels are chosen by kind and would
// otherwise read the wrong element type.
void RealDotChecks(const TKorvane& Self, const TKorvane& Vec) {
    if (Vec.Complex() || Self.Complex()) throw EKorvaneInvalidArgument("Vec.Complex or Self.Complex");
}

void ComplexDotChecks(const TKorvane& Self, const TKorvane& Vec, bool ConjVec) {
    if (!Self.Complex() && !Vec.Complex()) throw EKorvaneInvalidArgument("not (fComplex or Vec.Complex)");
    // The test above has left at least one complex operand, so equal kinds here mean that both are
    // complex.
    if (ConjVec && Self.Complex() != Vec.Complex())
        throw EKorvaneInvalidArgument("ConjVec and (fComplex <> Vec.Complex)");
}

TSample RealDot(const TKorvane& Self, const TKorvane& Vec, int VecIndex, int Index, int Len) {
    // The result stays NaN when there is nothing to sum; an empty product is not reported as 0.
    TSample r = NaN;
    if (Len > 0)
        kernels::DotProd(static_cast<const TSample*>(Self.PValues1D(Index)),
                         static_cast<const TSample*>(Vec.PValues1D(VecIndex)), Len, &r);
    return r;
}

// Σ Self[k]·Vec[k] with at least one complex operand; with ConjVec (both complex)
// Σ conj(Vec[k])·Self[k].
TCplx ComplexDot(const TKorvane& Self, const TKorvane& Vec, bool ConjVec, int VecIndex, int Index, int Len) {
    TCplx r = CNAN;
    if (Len <= 0) return r;
    if (Self.Complex() && Vec.Complex()) {
        const TCplx* s = Self.PCValues1D(Index);
        const TCplx* v = Vec.PCValues1D(VecIndex);
        // Vec goes first in the conjugating kernel since it is the operand to be conjugated. With
        // both elements (0, 1) the result is (1, 0), against (-1, 0) without the conjugate.
        if (ConjVec)
            kernels::DotProdConj(v, s, Len, &r);
        else
            kernels::DotProd(s, v, Len, &r);
    } else if (Self.Complex()) {
        // For mixed kinds the real operand is passed first. Swapping the two is harmless, because
        // the product does not depend on their order and no conjugate is taken.
        kernels::DotProd(static_cast<const TSample*>(Vec.PValues1D(VecIndex)),
                         static_cast<const TCplx*>(Self.PCValues1D(Index)), Len, &r);
    } else {
        kernels::DotProd(static_cast<const TSample*>(Self.PValues1D(Index)),
                         static_cast<const TCplx*>(Vec.PCValues1D(VecIndex)), Len, &r);
    }
    return r;
}

}  // namespace

// ---------------------------------------------------------------------------------
// Dot products

TSample TDenseKorvane::DotProd(const TKorvane& Vec) const {
    // Checked even with ConditionCheck off: the count comes from Self alone, so a shorter Vec
    // would be read past its end.
    if (Vec.Length() != Length()) throw EKorvaneInvalidArgument("DotProd: Vec.Length <> Self.Length");
    RealDotChecks(*this, Vec);
    return RealDot(*this, Vec, 0, 0, Length());
}

TSample TDenseKorvane::DotProd(const TKorvane& Vec, int VecIndex, int Index, int Len) const {
    // Must run before RealDot, which expects Len already resolved from -1.
    DotRangeChecks(*this, Vec, VecIndex, Index, Len);
    RealDotChecks(*this, Vec);
    return RealDot(*this, Vec, VecIndex, Index, Len);
}

TCplx TDenseKorvane::DotProdc(const TKorvane& Vec) const { return DotProdc(Vec, false); }

TCplx TDenseKorvane::DotProdc(const TKorvane& Vec, bool ConjVec) const {
    if (Vec.Length() != Length()) throw EKorvaneInvalidArgument("DotProd: Vec.Length <> Self.Length");
    ComplexDotChecks(*this, Vec, ConjVec);
    return ComplexDot(*this, Vec, ConjVec, 0, 0, Length());
}

TCplx TDenseKorvane::DotProdc(const TKorvane& Vec, int VecIndex, int Index, int Len) const {
    return DotProdc(Vec, false, VecIndex, Index, Len);
}

// The other range form calls this with ConjVec = false. Vec may be Self, so with ConjVec a complex
// vector can be multiplied by its own conjugate.
TCplx TDenseKorvane::DotProdc(const TKorvane& Vec, bool ConjVec, int VecIndex, int Index, int Len) const {
    DotRangeChecks(*this, Vec, VecIndex, Index, Len);
    ComplexDotChecks(*this, Vec, ConjVec);
    return ComplexDot(*this, Vec, ConjVec, VecIndex, Index, Len);
}

// ---------------------------------------------------------------------------------
// Median

TSample TDenseKorvane::Median() const { return Median(0, Length()); }

TSample TDenseKorvane::Median(int Index, int Len) const {
    ValidateParams(Index, Len);
    if (FComplex) throw EKorvaneInvalidArgument("Complex = True");
    if (Len <= 0) return NaN;
    // Sorting is done on a copy, so the method can be const and the caller's elements keep their
    // order.
    TTempVec sorted(Len, false);
    kernels::Copy(static_cast<const TSample*>(PValues1D(Index)), sorted.Reals(), Len);
    sorted->SortAscend();
    const TSample* s = sorted.Reals();
    // For Len = 5, half is 2 and s[2] is the middle. For Len = 4 the middle pair is s[1] and s[2]:
    // 1, 2, 3, 10 gives 2.5.
    const int half = Len / 2;
    if (Len % 2 != 0) return s[half];
    // Adding before halving is the normal way, because halving the tiniest values first could
    // round away their last bit.
    const TSample sum = s[half - 1] + s[half];
    // Two middle values whose sum overflows: each halved first (exact at that size).
    if (std::isinf(sum) && std::isfinite(s[half - 1]) && std::isfinite(s[half]))
        return s[half - 1] * TSample(0.5) + s[half] * TSample(0.5);
    return sum * TSample(0.5);
}

// ---------------------------------------------------------------------------------
// Standard deviations

TSample TKorvane::StdDev() const { return StdDev(0, Length()); }

// Fewer than two elements give NaN, as a sample deviation needs at least two. The values 1, 2, 3
// give 1.
TSample TKorvane::StdDev(int Index, int Len) const {
    ValidateParams(Index, Len);
    if (FComplex) throw EKorvaneInvalidArgument("Complex = True");
    TSample r = NaN;
    if (Len > 1) kernels::StdDev(static_cast<const TSample*>(PValues1D(Index)), Len, &r);
    return r;
}

TSample TKorvane::StdDev(TSample AMean) const { return StdDev(AMean, 0, Length()); }

// Measures the spread about the caller's AMean instead of a computed mean. The leading TSample
// sets this overload apart from the one that takes only Index and Len.
TSample TKorvane::StdDev(TSample AMean, int Index, int Len) const {
    ValidateParams(Index, Len);
    if (FComplex) throw EKorvaneInvalidArgument("Complex = True");
    TSample r = NaN;
    if (Len > 1) kernels::StdDevAbout(static_cast<const TSample*>(PValues1D(Index)), Len, AMean, &r);
    return r;
}

TCplx TKorvane::StdDev(const TCplx& AMean) const { return StdDev(AMean, 0, Length()); }

// Treats the real and imaginary parts as two separate real samples, each about its own part of
// AMean, and returns the two deviations as a pair. The elements (1, 5) and (3, 5) about (2, 5)
// give an imaginary part of 0.
TCplx TKorvane::StdDev(const TCplx& AMean, int Index, int Len) const {
    ValidateParams(Index, Len);
    if (!FComplex) throw EKorvaneInvalidArgument("Complex = False");
    if (Len <= 1) return CNAN;
    // The temporaries hold just the window, so the whole-length real StdDev can be used on both.
    TTempVec re(Len, false), im(Len, false);
    kernels::CplxToReal(PCValues1D(Index), re.Reals(), im.Reals(), Len);
    return TCplx(re->StdDev(AMean.Re), im->StdDev(AMean.Im));
}
