// Matrix norms, trace, triangle copies and tolerance comparison.
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "numeric/kernels/compare.h"
#include "numeric/kernels/lapack/blas.h"
#include "numeric/kernels/matrix_kernels.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/kernels/vmath.h"
#include "numeric/matrix/rix.h"

namespace {

constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

// The largest of the sums, from 0; NaN as soon as one sum is NaN.
template <class It>
double LargestSum(It First, It Last) {
    double largest = 0;
    for (; First != Last; ++First) {
        const double s = static_cast<double>(*First);
        if (std::isnan(s)) return NotANumber;
        if (s > largest) largest = s;
    }
    return largest;
}

// |x|, or the magnitude of a complex x, in the sample type.
void Magnitudes(const TSample* Src, TSample* Dst, int n) { kernels::Abs(Src, Dst, n); }
void Magnitudes(const TCplx* Src, TSample* Dst, int n) { kernels::Magnitude(Src, Dst, n); }

// The largest column sum: each column's magnitudes (a row of the absolute transpose)
// summed by the sum kernel.
template <class T>
double ColumnSumNorm(const T* a, int rows, int cols) {
    std::vector<T> column(static_cast<size_t>(rows));
    std::vector<TSample> magnitudes(static_cast<size_t>(rows));
    std::vector<TSample> sums(static_cast<size_t>(cols));
    for (int c = 0; c < cols; ++c) {
        for (int r = 0; r < rows; ++r) column[size_t(r)] = a[int64_t(r) * cols + c];
        Magnitudes(column.data(), magnitudes.data(), rows);
        kernels::Sum(magnitudes.data(), rows, &sums[size_t(c)]);
    }
    return LargestSum(sums.begin(), sums.end());
}

// n samples as doubles, for BLAS: in place, or widened into Buffer.
template <class T>
const double* AsDouble(const T* p, int n, std::vector<double>& Buffer) {
    if constexpr (std::is_same_v<T, double>) {
        return p;
    } else {
        Buffer.assign(p, p + n);
        return Buffer.data();
    }
}

// The largest row sum of absolute values, each row by BLAS DASUM.
double RowSumNorm(const TSample* a, int rows, int cols) {
    std::vector<double> row;
    std::vector<double> sums(static_cast<size_t>(rows));
    const int one = 1;
    for (int r = 0; r < rows; ++r) {
        const TSample* p = a + int64_t(r) * cols;
        sums[size_t(r)] = dasum_(&cols, AsDouble(p, cols, row), &one);
    }
    return LargestSum(sums.begin(), sums.end());
}

// Complex data: the same over a matrix of the magnitudes.
double RowSumNorm(const TCplx* a, int rows, int cols) {
    std::vector<TSample> magnitudes(static_cast<size_t>(rows) * cols);
    Magnitudes(a, magnitudes.data(), rows * cols);
    return RowSumNorm(magnitudes.data(), rows, cols);
}

}  // namespace

// ---------------------------------------------------------------------------------
// Norms and trace

double TRix::Norm1() const {
    if (FLength == 0) return NotANumber;
    return FComplex ? ColumnSumNorm(CValues1D(), FRows, FCols) : ColumnSumNorm(Values1D(), FRows, FCols);
}

double TRix::NormInf() const {
    if (FLength == 0) return NotANumber;
    return FComplex ? RowSumNorm(CValues1D(), FRows, FCols) : RowSumNorm(Values1D(), FRows, FCols);
}

double TRix::NormFro() const { return NormL2(); }

TCplx TRix::Trace() const {
    // The running sum of the diagonal, element by element in the sample type.
    const int n = FRows < FCols ? FRows : FCols;
    const auto diagonal = [&](int i) { return FComplex ? CValues(i, i) : TCplx(Values(i, i), 0); };
    TSample re = 0, im = 0;
    for (int i = 0; i < n; ++i) {
        const TCplx d = diagonal(i);
        re += d.Re;
        im += d.Im;
    }
    if (std::isfinite(re) && std::isfinite(im)) return TCplx(re, im);
    // A running sum that overflowed while every element is finite is taken again in long
    // double, whose range holds it: the trace itself may well be finite.
    long double wideRe = 0, wideIm = 0;
    for (int i = 0; i < n; ++i) {
        const TCplx d = diagonal(i);
        if (!std::isfinite(d.Re) || !std::isfinite(d.Im)) return TCplx(re, im);
        wideRe += d.Re;
        wideIm += d.Im;
    }
    return TCplx(std::isfinite(re) ? re : static_cast<TSample>(wideRe),
                 std::isfinite(im) ? im : static_cast<TSample>(wideIm));
}

// ---------------------------------------------------------------------------------
// Triangles

namespace {

enum class TTriangle { Lower, Upper };

// Copies the triangle of Rix into the block Self and Rix share, then zeroes the rest of
// Self when asked. Self and Rix have the same kind.
void CopyTriangle(TRix& Self, const TRix& Rix, TTriangle Which, bool ZeroOther, bool Diagonal) {
    if (Rix.Length() == 0 || Self.Length() == 0) return;
    const int rows = std::min(Self.Rows(), Rix.Rows());
    const int cols = std::min(Self.Cols(), Rix.Cols());
    const auto run = [&](const auto* src, auto* dst) {
        if (Which == TTriangle::Lower) {
            kernels::LowerTriangle(src, Rix.Cols(), dst, Self.Cols(), rows, cols, Diagonal);
            if (ZeroOther) kernels::ZeroUpperTriangle(dst, Self.Cols(), Self.Rows(), Self.Cols(), !Diagonal);
        } else {
            kernels::UpperTriangle(src, Rix.Cols(), dst, Self.Cols(), rows, cols, Diagonal);
            if (ZeroOther) kernels::ZeroLowerTriangle(dst, Self.Cols(), Self.Rows(), Self.Cols(), !Diagonal);
        }
    };
    if (Self.Complex())
        run(Rix.CValues1D(), Self.CValues1D());
    else
        run(Rix.Values1D(), Self.Values1D());
}

const char* AliasMessage(TTriangle Which) {
    return Which == TTriangle::Lower ? "TRix.LowerTriangle: Rix = Self" : "TRix.UpperTriangle: Rix = Self";
}

const char* ComplexMessage(TTriangle Which) {
    return Which == TTriangle::Lower ? "TRix.LowerTriangle: Rix.Complex <> Complex"
                                     : "TRix.UpperTriangle: Rix.Complex <> Complex";
}

TRix& SizedTriangle(TRix& Self, const TRix& Rix, TTriangle Which, bool ZeroOther, bool Diagonal) {
    if (Self.ConditionCheck() && &Rix == &Self) throw EKorvaneInvalidArgument(AliasMessage(Which));
    Self.Size(Rix);
    CopyTriangle(Self, Rix, Which, ZeroOther, Diagonal);
    return Self;
}

TRix& OverlapTriangle(TRix& Self, const TRix& Rix, TTriangle Which, bool ZeroOther, bool Diagonal) {
    if (Self.ConditionCheck() && &Rix == &Self) throw EKorvaneInvalidArgument(AliasMessage(Which));
    // Tested always: the copy reads Rix in Self's element type.
    if (Rix.Complex() != Self.Complex()) throw EKorvaneInvalidArgument(ComplexMessage(Which));
    CopyTriangle(Self, Rix, Which, ZeroOther, Diagonal);
    return Self;
}

}  // namespace

TRix& TRix::LowerTriangle(const TRix& Rix, bool ZeroUpper, bool Diagonal) {
    return SizedTriangle(*this, Rix, TTriangle::Lower, ZeroUpper, Diagonal);
}

TRix& TRix::UpperTriangle(const TRix& Rix, bool ZeroLower, bool Diagonal) {
    return SizedTriangle(*this, Rix, TTriangle::Upper, ZeroLower, Diagonal);
}

TRix& TRix::CopyLowerTriangle(const TRix& Rix, bool ZeroUpper, bool Diagonal) {
    return OverlapTriangle(*this, Rix, TTriangle::Lower, ZeroUpper, Diagonal);
}

TRix& TRix::CopyUpperTriangle(const TRix& Rix, bool ZeroLower, bool Diagonal) {
    return OverlapTriangle(*this, Rix, TTriangle::Upper, ZeroLower, Diagonal);
}

// ---------------------------------------------------------------------------------
// Comparison

bool TRix::Equal(const TRix& Rix, double Tolerance, TCompare Compare) const {
    if (FRows != Rix.Rows() || FCols != Rix.Cols() || FComplex != Rix.Complex()) return false;
    if (FConditionCheck && &Rix == this) RaiseInvalidX();
    const int count = FComplex ? 2 * FLength : FLength;
    return kernels::AllEqual(Values1D(), Rix.Values1D(), count, Tolerance, Compare == cmpRelative, FZeroTolerance);
}
