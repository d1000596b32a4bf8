// Statistics of vectors and matrices: products, sums, means, extremes, norms, RMS,
// searches, first and last elements and running sums.
#include <algorithm>
#include <cmath>
#include <limits>

#include "numeric/math/cplx_math.h"
#include "numeric/core/errors.h"
#include "numeric/kernels/complex_parts.h"
#include "numeric/kernels/stats.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/core/korvane_family.h"

using korvane_family::TTempVec;

namespace {

// The refusals of the data form.
void RefuseComplex(const TKorvane& Self, const char* Msg = "Complex = True") {
    // ConditionCheck is not consulted: callers go on to read the storage as reals, so complex data
    // is refused even with checking off.
    if (Self.Complex()) throw EKorvaneInvalidArgument(Msg);
}
void RefuseReal(const TKorvane& Self, const char* Msg = "Complex = False") {
    if (!Self.Complex()) throw EKorvaneInvalidArgument(Msg);
}

// Sum of n real values: n · their mean below one block, else the sum of the block sums.
TSample BlockedSum(const TSample* v, int n) {
    constexpr int BlockLength = 2000;
    if (n <= 0) return 0;
    TSample m;
    // A short vector takes one kernel call; its mean times n gives the sum back.
    if (n < BlockLength) {
        kernels::Mean(v, n, &m);
        return n * m;
    }
    // Rounds up so that the remainder gets a block of its own: n = 4500 gives 6499 / 2000 = 3
    // blocks of 2000, 2000 and 500 values.
    const int blocks = (n + BlockLength - 1) / BlockLength;
    TTempVec B(blocks, false);
    for (int k = 0; k < blocks; ++k) {
        const int start = k * BlockLength;
        const int len = std::min(BlockLength, n - start);
        kernels::Mean(v + start, len, &m);
        // Each mean is weighted with its own block's length, since the last block may be shorter
        // than the rest.
        B.Reals()[k] = len * m;
    }
    // Sum comes back to BlockedSum with the block sums as input. The count shrinks about 2000
    // times per level, so the recursion ends quickly: even the largest int n gives 1073742 blocks,
    // then 537, which are summed directly.
    const TSample s = B->Sum();
    // A NaN among the values also fails this test and goes on to the mean below. That result can
    // still be infinite when the true sum exceeds the range of TSample.
    if (std::isfinite(s)) return s;
    // Block sums that overflowed (possibly with opposite signs): n times the mean of all,
    // whose kernel sums scaled values where the plain sum overflows.
    kernels::Mean(v, n, &m);
    return n * m;
}

// The complex counterpart of the short path in BlockedSum: one mean over the whole range, each
// part multiplied by Len, without splitting into blocks.
TCplx ComplexSum(const TKorvane& Self, int Index, int Len) {
    if (Len <= 0) return TCplx(0, 0);
    TCplx m;
    kernels::Mean(Self.PCValues1D(Index), Len, &m);
    return TCplx(Len * m.Re, Len * m.Im);
}

// The complex extreme of the range: the squared magnitudes of the elements as the power
// spectrum gives them decide, a later element replacing the best only when its square is
// strictly larger (smaller); on equal squares the later one replaces the best when it lies
// after (before) it in phase. Squares that both overflowed or both fell below the normal
// samples are no tie: the magnitudes themselves are compared, scaled. Index counts from
// element 0.
template <bool Largest>
int ComplexExtreme(const TKorvane& Self, int Index, int Len, TCplx& Best) {
    // An empty range has no extreme: Best becomes NaN and the position -1, which no real element
    // can have.
    if (Len <= 0) {
        Best = CNAN;
        return -1;
    }
    const TCplx* v = Self.PCValues1D(Index);
    TTempVec squares(Len, false);
    const TSample* key = squares.Reals();
    // All squares are computed once up front, so the loop compares ready keys and looks at the
    // elements themselves only when the keys do not settle the order.
    kernels::PowerSpectrum(v, squares.Reals(), Len);
    int best = 0;
    for (int k = 1; k < Len; ++k) {
        // The result is 1, -1 or 0 for larger, smaller or equal. The elements 5 and 3+4i both have
        // the square 25, so their phases decide: in that order the largest is 3+4i, which lies
        // later in phase, and the smallest stays 5.
        const int order = OrderByKeys(key[k], key[best], v[k], v[best]);
        const bool replaces = Largest ? order == 1 || (order == 0 && IsAfterInPhase(v[k], v[best]))
                                      : order == -1 || (order == 0 && IsBeforeInPhase(v[k], v[best]));
        if (replaces) best = k;
    }
    Best = v[best];
    // best counts from the start of the range, so Index is added to make it a position in Self.
    return Index + best;
}

// The norms by kind: 0 = largest magnitude, 1 = sum of magnitudes, 2 = Euclidean.
enum class TNorm { C, L1, L2 };

// Takes real and complex data alike, so the norm methods need no refusal of either form. An empty
// range gives NaN, not 0, which keeps it apart from a range of zeros.
TSample NormOf(const TKorvane& Self, TNorm Kind, int Index, int Len) {
    if (Len <= 0) return NaN;
    TSample r = NaN;
    if (Self.Complex()) {
        const TCplx* v = Self.PCValues1D(Index);
        switch (Kind) {
            case TNorm::C: kernels::NormInf(v, Len, &r); break;
            case TNorm::L1: kernels::NormL1(v, Len, &r); break;
            case TNorm::L2: kernels::NormL2(v, Len, &r); break;
        }
    } else {
        const TSample* v = Self.PValues1D(Index);
        switch (Kind) {
            case TNorm::C: kernels::NormInf(v, Len, &r); break;
            case TNorm::L1: kernels::NormL1(v, Len, &r); break;
            case TNorm::L2: kernels::NormL2(v, Len, &r); break;
        }
    }
    return r;
}

// The norm of Self[Index..] - Vec[VecIndex..] over Len elements of the same kind.
TSample NormDiffOf(const TKorvane& Self, const TKorvane& Vec, TNorm Kind, int VecIndex, int Index, int Len,
                   bool RelativeError) {
    if (Len <= 0) return NaN;
    TSample r = NaN;
    if (Self.Complex()) {
        const TCplx* a = Self.PCValues1D(Index);
        // Vec is read in the form that Self has, which is why the callers compare the two Complex
        // flags under ConditionCheck.
        const TCplx* b = Vec.PCValues1D(VecIndex);
        switch (Kind) {
            case TNorm::C: kernels::NormDiffInf(a, b, Len, &r); break;
            case TNorm::L1: kernels::NormDiffL1(a, b, Len, &r); break;
            case TNorm::L2: kernels::NormDiffL2(a, b, Len, &r); break;
        }
    } else {
        const TSample* a = Self.PValues1D(Index);
        const TSample* b = Vec.PValues1D(VecIndex);
        switch (Kind) {
            case TNorm::C: kernels::NormDiffInf(a, b, Len, &r); break;
            case TNorm::L1: kernels::NormDiffL1(a, b, Len, &r); break;
            case TNorm::L2: kernels::NormDiffL2(a, b, Len, &r); break;
        }
    }
    // The reference is Self, not Vec, over the same range. With Self = (3, 4) and Vec = (3, 3) the
    // Euclidean difference is 1 and the relative one 1 / 5 = 0.2. A Self of zeros divides by 0 and
    // gives infinity or NaN.
    if (RelativeError) r = r / NormOf(Self, Kind, Index, Len);
    return r;
}

// Messages of the difference norms: Vec = Self in the whole form, different Complex in
// the whole and in the range form.
struct TNormDiffMessages {
    // Used by the whole form only; NormDiffRange makes no such test of its own, since two
    // different ranges of one vector can sensibly be compared.
    const char* Alias;
    const char* Kinds;
    const char* RangeKinds;
};

TSample NormDiffWhole(const TKorvane& Self, const TKorvane& Vec, TNorm Kind, bool RelativeError,
                      const TNormDiffMessages& Msg) {
    if (Self.ConditionCheck()) {
        if (&Vec == &Self) throw EKorvaneInvalidArgument(Msg.Alias);
        if (Vec.Complex() != Self.Complex()) throw EKorvaneInvalidArgument(Msg.Kinds);
    }
    // Vectors of different lengths are compared over their common leading part: lengths 5 and 3
    // use three elements, and a relative error divides by the norm of those same three.
    return NormDiffOf(Self, Vec, Kind, 0, 0, std::min(Self.Length(), Vec.Length()), RelativeError);
}

TSample NormDiffRange(const TKorvane& Self, const TKorvane& Vec, TNorm Kind, int VecIndex, int Index, int Len,
                      bool RelativeError, const TNormDiffMessages& Msg) {
    Self.ValidateParams(Vec, VecIndex, Index, Len);
    if (Self.ConditionCheck() && Vec.Complex() != Self.Complex()) throw EKorvaneInvalidArgument(Msg.RangeKinds);
    return NormDiffOf(Self, Vec, Kind, VecIndex, Index, Len, RelativeError);
}

// The two tables differ only in what the whole form calls its argument. The NormL1 methods use
// this one, NormC and NormL2 the other.
constexpr TNormDiffMessages NormL1Messages{"Self = Korvane", "Self.Complex <> Korvane.Complex",
                                           "Self.Complex <> Vec.Complex"};
constexpr TNormDiffMessages NormMessages{"Self = Vec", "Self.Complex <> Vec.Complex", "Self.Complex <> Vec.Complex"};

}  // namespace

// ---------------------------------------------------------------------------------
// Products

TSample TKorvane::Product() const {
    RefuseComplex(*this);
    // 1 is the neutral factor and remains the result when Self is empty, as no kernel is called
    // then.
    TSample p = 1;
    if (Length() > 0) kernels::Product(Values(), Length(), &p);
    return p;
}

TSample TKorvane::Product(int Index, int Len) const {
    RefuseComplex(*this);
    ValidateParams(Index, Len);
    TSample p = 1;
    if (Len > 0) kernels::Product(PValues1D(Index), Len, &p);
    return p;
}

// The type of X picks the path: a TSample goes through Product and refuses complex data, a TCplx
// goes through Productc, which takes both forms.
void TKorvane::Product(TSample& X) const { X = Product(); }
void TKorvane::Product(TSample& X, int Index, int Len) const { X = Product(Index, Len); }
void TKorvane::Product(TCplx& X) const { X = Productc(); }
void TKorvane::Product(TCplx& X, int Index, int Len) const { X = Productc(Index, Len); }

TCplx TKorvane::Productc() const { return Productc(0, Length()); }

TCplx TKorvane::Productc(int Index, int Len) const {
    ValidateParams(Index, Len);
    if (Len <= 0) return TCplx(1, 0);
    if (FComplex) {
        TCplx p;
        kernels::Product(PCValues1D(Index), Len, &p);
        return p;
    }
    // Real data is multiplied as reals and widened at the end, so the imaginary part is exactly 0.
    TSample p;
    kernels::Product(PValues1D(Index), Len, &p);
    return TCplx(p, 0);
}

// ---------------------------------------------------------------------------------
// Sums and means

TSample TKorvane::Sum() const {
    RefuseComplex(*this);
    return BlockedSum(Values(), Length());
}

TSample TKorvane::Sum(int Index, int Len) const {
    TSample s;
    Sum(s, Index, Len);
    return s;
}

void TKorvane::Sum(TSample& ASum, int Index, int Len) const {
    ValidateParams(Index, Len);
    RefuseComplex(*this);
    // Set after both checks, so a refused call leaves the caller's variable as it was, while an
    // empty range gives 0.
    ASum = 0;
    if (Len > 0) {
        TSample m;
        // The range form takes one mean however long the range is, whereas Sum() splits long
        // vectors into blocks; over the same elements the two may therefore differ in the last
        // digits.
        kernels::Mean(PValues1D(Index), Len, &m);
        ASum = Len * m;
    }
}

void TKorvane::Sum(TCplx& ASum) const { ASum = Sumc(0, Length()); }
void TKorvane::Sum(TCplx& ASum, int Index, int Len) const { ASum = Sumc(Index, Len); }
TCplx TKorvane::Sumc() const { return Sumc(0, Length()); }

TCplx TKorvane::Sumc(int Index, int Len) const {
    ValidateParams(Index, Len);
    if (ConditionCheck()) RefuseReal(*this, "TKorvane.Sum: Self is not complex");
    return ComplexSum(*this, Index, Len);
}

TSample TKorvane::Mean() const {
    RefuseComplex(*this);
    // An empty vector has the mean 0 here, unlike Max and Min, which answer NaN.
    TSample m = 0;
    if (Length() > 0) kernels::Mean(Values(), Length(), &m);
    return m;
}

TSample TKorvane::Mean(int Index, int Len) const {
    TSample m;
    Mean(m, Index, Len);
    return m;
}

void TKorvane::Mean(TSample& AMean, int Index, int Len) const {
    ValidateParams(Index, Len);
    RefuseComplex(*this);
    AMean = 0;
    if (Len > 0) kernels::Mean(PValues1D(Index), Len, &AMean);
}

void TKorvane::Mean(TCplx& AMean) const { AMean = Meanc(); }
void TKorvane::Mean(TCplx& AMean, int Index, int Len) const { AMean = Meanc(Index, Len); }
void TKorvane::Meanc(TCplx& AMean) const { AMean = Meanc(); }
void TKorvane::Meanc(TCplx& AMean, int Index, int Len) const { AMean = Meanc(Index, Len); }

TCplx TKorvane::Meanc() const {
    // Real data is refused even though its mean could be widened; Productc, by contrast, accepts
    // both forms.
    RefuseReal(*this);
    TCplx m(0, 0);
    if (Length() > 0) kernels::Mean(CValues(), Length(), &m);
    return m;
}

TCplx TKorvane::Meanc(int Index, int Len) const {
    ValidateParams(Index, Len);
    RefuseReal(*this);
    TCplx m(0, 0);
    if (Len > 0) kernels::Mean(PCValues1D(Index), Len, &m);
    return m;
}

// ---------------------------------------------------------------------------------
// Extremes

TSample TKorvane::Max() const { return Max(0, Length()); }

TSample TKorvane::Max(int Index, int Len) const {
    TSample m;
    Max(m, Index, Len);
    return m;
}

void TKorvane::Max(TSample& AMax, int Index, int Len) const {
    ValidateParams(Index, Len);
    RefuseComplex(*this);
    // NaN stays as the answer for an empty range, so that it cannot be taken for a value from the
    // data.
    AMax = NaN;
    if (Len > 0) kernels::Max(PValues1D(Index), Len, &AMax);
}

void TKorvane::Max(TSample& AMax, int& AIndex) const { Max(AMax, AIndex, 0, Length()); }

void TKorvane::Max(TSample& AMax, int& AIndex, int Index, int Len) const {
    ValidateParams(Index, Len);
    RefuseComplex(*this);
    AMax = NaN;
    AIndex = -1;
    if (Len <= 0) return;
    kernels::MaxIndx(PValues1D(Index), Len, &AMax, &AIndex);
    // The kernel counts from the start of the range. With Index = 10 and the largest value third
    // in the range, 2 becomes 12. The early return above keeps the -1 of an empty range from being
    // shifted.
    AIndex += Index;
}

// Unlike the overloads for TSample, this one hands the position back as the return value, counted
// from element 0, or -1 for an empty range.
int TKorvane::Max(TCplx& AMax, int Index, int Len) const { return Maxc(AMax, Index, Len); }

TSample TKorvane::Min() const { return Min(0, Length()); }

TSample TKorvane::Min(int Index, int Len) const {
    TSample m;
    Min(m, Index, Len);
    return m;
}

void TKorvane::Min(TSample& AMin, int Index, int Len) const {
    ValidateParams(Index, Len);
    RefuseComplex(*this);
    AMin = NaN;
    if (Len > 0) kernels::Min(PValues1D(Index), Len, &AMin);
}

void TKorvane::Min(TSample& AMin, int& AIndex) const { Min(AMin, AIndex, 0, Length()); }

void TKorvane::Min(TSample& AMin, int& AIndex, int Index, int Len) const {
    ValidateParams(Index, Len);
    RefuseComplex(*this);
    AMin = NaN;
    AIndex = -1;
    // Leaves before the shift below, so AIndex stays -1 whatever Index is.
    if (Len <= 0) return;
    kernels::MinIndx(PValues1D(Index), Len, &AMin, &AIndex);
    AIndex += Index;
}

int TKorvane::Min(TCplx& AMin, int Index, int Len) const { return Minc(AMin, Index, Len); }

TCplx TKorvane::Maxc() const { return Maxc(0, Length()); }

TCplx TKorvane::Maxc(int Index, int Len) const {
    TCplx m;
    // The position returned by this call is dropped; for an empty range m comes back as a complex
    // NaN.
    Maxc(m, Index, Len);
    return m;
}

int TKorvane::Maxc(TCplx& AMax, int Index, int Len) const {
    ValidateParams(Index, Len);
    RefuseReal(*this);
    return ComplexExtreme<true>(*this, Index, Len, AMax);
}

TCplx TKorvane::Minc() const { return Minc(0, Length()); }

TCplx TKorvane::Minc(int Index, int Len) const {
    TCplx m;
    Minc(m, Index, Len);
    return m;
}

int TKorvane::Minc(TCplx& AMin, int Index, int Len) const {
    ValidateParams(Index, Len);
    RefuseReal(*this);
    // The template flag reverses both the comparison of magnitudes and the tie rule, so among
    // equal magnitudes the element earliest in phase wins.
    return ComplexExtreme<false>(*this, Index, Len, AMin);
}

void TKorvane::MaxMin(TSample& AMax, TSample& AMin) const { MaxMin(AMax, AMin, 0, Length()); }

void TKorvane::MaxMin(TSample& AMax, TSample& AMin, int Index, int Len) const {
    ValidateParams(Index, Len);
    RefuseComplex(*this, "Complex = true");
    AMax = NaN;
    AMin = NaN;
    // One kernel call finds both values. It takes the minimum first, the reverse of this method's
    // own parameter order.
    if (Len > 0) kernels::MinMax(PValues1D(Index), Len, &AMin, &AMax);
}

void TKorvane::MaxMin(TSample& AMax, int& MaxIdx, TSample& AMin, int& MinIdx) const {
    MaxMin(AMax, MaxIdx, AMin, MinIdx, 0, Length());
}

void TKorvane::MaxMin(TSample& AMax, int& MaxIdx, TSample& AMin, int& MinIdx, int Index, int Len) const {
    ValidateParams(Index, Len);
    RefuseComplex(*this, "Complex = true");
    AMax = NaN;
    AMin = NaN;
    MaxIdx = -1;
    MinIdx = -1;
    if (Len <= 0) return;
    // The kernel expects the minimum pair before the maximum pair; swapping them would compile
    // without complaint, as the types are the same.
    kernels::MinMaxIndx(PValues1D(Index), Len, &AMin, &MinIdx, &AMax, &MaxIdx);
    MinIdx += Index;
    MaxIdx += Index;
}

// ---------------------------------------------------------------------------------
// Norms and RMS

TSample TKorvane::NormC() const { return NormOf(*this, TNorm::C, 0, Length()); }
// The whole forms need no ValidateParams, because 0 and Length() describe a range that fits. An
// empty Self gives NaN through NormOf.
TSample TKorvane::NormL1() const { return NormOf(*this, TNorm::L1, 0, Length()); }
TSample TKorvane::NormL2() const { return NormOf(*this, TNorm::L2, 0, Length()); }

TSample TKorvane::NormC(int Index, int Len) const {
    ValidateParams(Index, Len);
    return NormOf(*this, TNorm::C, Index, Len);
}

TSample TKorvane::NormL1(int Index, int Len) const {
    ValidateParams(Index, Len);
    return NormOf(*this, TNorm::L1, Index, Len);
}

TSample TKorvane::NormL2(int Index, int Len) const {
    ValidateParams(Index, Len);
    return NormOf(*this, TNorm::L2, Index, Len);
}

TSample TKorvane::NormC(const TKorvane& Vec, bool RelativeError) const {
    return NormDiffWhole(*this, Vec, TNorm::C, RelativeError, NormMessages);
}

TSample TKorvane::NormL1(const TKorvane& Vec, bool RelativeError) const {
    return NormDiffWhole(*this, Vec, TNorm::L1, RelativeError, NormL1Messages);
}

TSample TKorvane::NormL2(const TKorvane& Vec, bool RelativeError) const {
    return NormDiffWhole(*this, Vec, TNorm::L2, RelativeError, NormMessages);
}

TSample TKorvane::NormC(const TKorvane& Vec, int VecIndex, int Index, int Len, bool RelativeError) const {
    return NormDiffRange(*this, Vec, TNorm::C, VecIndex, Index, Len, RelativeError, NormMessages);
}

TSample TKorvane::NormL1(const TKorvane& Vec, int VecIndex, int Index, int Len, bool RelativeError) const {
    return NormDiffRange(*this, Vec, TNorm::L1, VecIndex, Index, Len, RelativeError, NormL1Messages);
}

TSample TKorvane::NormL2(const TKorvane& Vec, int VecIndex, int Index, int Len, bool RelativeError) const {
    return NormDiffRange(*this, Vec, TNorm::L2, VecIndex, Index, Len, RelativeError, NormMessages);
}

TSample TKorvane::RMS() const { return RMS(0, Length()); }

TSample TKorvane::RMS(int Index, int Len) const {
    ValidateParams(Index, Len);
    // Stops before the divisions by Len below.
    if (Len <= 0) return NaN;
    // √(N² / Len); N / √Len where N² would overflow or lose digits to underflow, and
    // from scaled values where N itself overflows.
    const TSample N = NormOf(*this, TNorm::L2, Index, Len);
    const TSample N2 = N * N;
    // For (3, 4), N2 = 25 and the result is √(25 / 2), about 3.54. A zero vector fails the lower
    // bound, as does a NaN norm the first test, and both reach the last line, which gives 0 and
    // NaN.
    if (std::isfinite(N2) && N2 >= std::numeric_limits<TSample>::min()) return std::sqrt(N2 / Len);
    if (std::isinf(N)) {
        TSample r = N;
        if (FComplex)
            kernels::RootMeanSquare(PCValues1D(Index), Len, &r);
        else
            kernels::RootMeanSquare(static_cast<const TSample*>(PValues1D(Index)), Len, &r);
        return r;
    }
    return N / std::sqrt(TSample(Len));
}

// ---------------------------------------------------------------------------------
// Search, first and last

int TKorvane::Find(TSample X) const {
    // On complex data a real X stands for X + 0i, so searching for 2 does not stop at 2+1i.
    if (FComplex) return Find(TCplx(X, 0));
    // Covers an empty Self, where the kernel is not called.
    int index = -1;
    if (Length() > 0) kernels::FindFirst(Values(), Length(), X, &index);
    return index;
}

int TKorvane::Find(const TCplx& X) const {
    RefuseReal(*this, "not Complex");
    int index = -1;
    if (Length() > 0) kernels::FindFirst(CValues(), Length(), X, &index);
    return index;
}

namespace {
void RefuseEmpty(const TKorvane& Self, const char* Msg) {
    // Applies whatever ConditionCheck says, since the callers go straight to element 0 or Length()
    // - 1, and an empty Self has neither.
    if (Self.Length() <= 0) throw EKorvaneRangeError(Msg);
}
}  // namespace

TSample TKorvane::First() const {
    RefuseEmpty(*this, "TKorvane.First: Length = 0");
    // Complex data yields its real part alone: for 3+4i this returns 3, while Firstc returns the
    // whole value.
    return FComplex ? CValues()[0].Re : Values()[0];
}

TSample TKorvane::Last() const {
    RefuseEmpty(*this, "TKorvane.Last: Length = 0");
    return FComplex ? CValues()[Length() - 1].Re : Values()[Length() - 1];
}

TCplx TKorvane::Firstc() const {
    RefuseEmpty(*this, "TKorvane.Firstc: Length = 0");
    // Real data is widened with an imaginary part of 0, so Firstc and Lastc work in both forms.
    return FComplex ? CValues()[0] : TCplx(Values()[0], 0);
}

TCplx TKorvane::Lastc() const {
    RefuseEmpty(*this, "TKorvane.Lastc: Length = 0");
    return FComplex ? CValues()[Length() - 1] : TCplx(Values()[Length() - 1], 0);
}

// ---------------------------------------------------------------------------------
// Running sums

TKorvane& TKorvane::CumSum(int Index, int Len) {
    // Source and target are the same range, so the sums replace their terms. The sum starts afresh
    // at Index: on (1, 2, 3), Index 1 with Len 2 gives (1, 2, 5), leaving element 0 out of it.
    ValidateParams(Index, Len);
    if (Len <= 0) return *this;
    if (FComplex)
        kernels::CumSum(PCValues1D(Index), PCValues1D(Index), Len);
    else
        kernels::CumSum(PValues1D(Index), PValues1D(Index), Len);
    return *this;
}

TKorvane& TKorvane::CumSum(const TKorvane& Vec, int VecIndex, int Index, int Len) {
    // The terms come from Vec at VecIndex and the sums go to Self at Index. With Vec = (1, 2, 3,
    // 4), VecIndex 1, Index 0 and Len 3, Self starts with (2, 5, 9), and its elements outside the
    // range stay as they are.
    ValidateParams(Vec, VecIndex, Index, Len);
    if (ConditionCheck() && Vec.Complex() != FComplex) throw EKorvaneInvalidArgument("Complex <> Vec.Complex");
    if (Len <= 0) return *this;
    if (FComplex)
        kernels::CumSum(Vec.PCValues1D(VecIndex), PCValues1D(Index), Len);
    else
        kernels::CumSum(Vec.PValues1D(VecIndex), PValues1D(Index), Len);
    return *this;
}
