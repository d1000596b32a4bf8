// Shared by the filter-design tests: the reference rows of tools/dsp/, set comparisons
// of zeros and poles, and responses evaluated from the representations.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "dsp/design/iir_filters.h"
#include "numeric/core/precision_traits.h"
#include "platform/exceptions.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "tests/support/eigen_reference.h"
#include "tests/support/oracle_table.h"

using TComplexD = std::complex<double>;

// Relative tolerance of designs against scipy: the single build rounds inputs and results.
inline constexpr double DesignTol = TPrecisionTraits::Single ? 3e-4 : 1e-8;

inline std::vector<OracleRow> DesignRows(const std::string& Table, const std::string& Kind) {
    return OracleRowsOfKind(Table, Kind);
}

// The band type of a reference row ("lowpass", "highpass", "bandpass", "bandstop").
inline TFilterType FilterTypeOf(const std::string& Name) {
    if (Name == "lowpass") return ftyLowpass;
    if (Name == "highpass") return ftyHighpass;
    if (Name == "bandpass") return ftyBandpass;
    // Any name not matched above ends here, not just "bandstop".
    return ftyBandstop;
}

// The zero-pole design of a family named as scipy names it (Bessel for any other name).
inline void DesignZpk(const std::string& Family, int Order, std::span<const TSample> W, double Rp, double Rs,
                      TFilterType Type, bool Analog, TIirFrequencyTransform Path, TVec& Z, TVec& P, TSample& K) {
    // The ripples are narrowed to the sample type of the build. Rp is used by cheby1 and ellip, Rs
    // by cheby2 and ellip; the other families ignore both.
    const TSample rp = TSample(Rp), rs = TSample(Rs);
    if (Family == "butter") ButterworthZpk(Order, W, Type, Analog, Path, Z, P, K);
    else if (Family == "cheby1") ChebyshevIZpk(Order, W, rp, Type, Analog, Path, Z, P, K);
    else if (Family == "cheby2") ChebyshevIIZpk(Order, W, rs, Type, Analog, Path, Z, P, K);
    else if (Family == "ellip") EllipticZpk(Order, W, rp, rs, Type, Analog, Path, Z, P, K);
    else BesselZpk(Order, W, Type, Analog, Path, Z, P, K);
}

inline TComplexD ToD(const TCplx& z) { return TComplexD(z.Re, z.Im); }

// Real vectors get a zero imaginary part, so callers can compare roots without asking how the
// vector stores them.
inline std::vector<TComplexD> ValuesD(const TVec& V) {
    std::vector<TComplexD> out;
    for (int i = 0; i < V.Length(); ++i)
        out.push_back(V.Complex() ? ToD(V.CValues()[i]) : TComplexD(V.Values()[i], 0));
    return out;
}

inline std::vector<TComplexD> ToD(const std::vector<TCplx>& v) {
    std::vector<TComplexD> out;
    for (const TCplx& z : v) out.push_back(ToD(z));
    return out;
}

// Every value of Got matches a distinct expected one within Tol·max(1, |expected|).
inline void ExpectSameRoots(std::vector<TComplexD> Got, const std::vector<TComplexD>& Expected, double Tol) {
    // Stops here when the sizes differ. With equal sizes and one value erased per expected root,
    // Got is not empty in any pass, so the nearest value always exists.
    ASSERT_EQ(Got.size(), Expected.size());
    for (const TComplexD& e : Expected) {
        auto best = std::min_element(Got.begin(), Got.end(),
                                     [&](const TComplexD& a, const TComplexD& b) { return std::abs(a - e) < std::abs(b - e); });
        EXPECT_LE(std::abs(*best - e), Tol * std::max(1.0, std::abs(e))) << "expected " << e << ", nearest " << *best;
        // A value may serve only one expected root, which makes multiplicity count. For expected
        // {1, 1} and got {1, 2}, the second pass has only 2 left and fails.
        Got.erase(best);
    }
}

// The tolerance is absolute up to magnitude 1 and relative above it. With Tol 1e-8, an expected
// 1000 allows 1e-5, while an expected 0.001 still allows 1e-8. A NaN in Got fails, since the
// comparison is then false.
inline void ExpectRelative(double Got, double Expected, double Tol, const std::string& What = "") {
    EXPECT_LE(std::fabs(Got - Expected), Tol * std::max(1.0, std::fabs(Expected))) << What << ": " << Got << " vs " << Expected;
}

// K·∏(x - z)/∏(x - p).
inline TComplexD ZpkAt(const std::vector<TComplexD>& Z, const std::vector<TComplexD>& P, double K, TComplexD x) {
    // Starts from the gain, so empty lists simply contribute no factor. The point x must not be a
    // pole, as its factor would be zero.
    TComplexD h(K, 0);
    for (const TComplexD& z : Z) h *= x - z;
    for (const TComplexD& p : P) h /= x - p;
    return h;
}

// C·(xI - A)⁻¹·B + D by Gaussian elimination in complex doubles.
inline TComplexD SsAt(const TRix& A, const TVec& B, const TVec& C, double D, TComplexD x) {
    // Solves (xI - A)·y = B and returns C·y + D. For A = 0.5, B = 1, C = 2, D = 3 at x = 1.5 the
    // matrix is 1, y is 1 and the result 5. B and C are read as real vectors, and with no states
    // only D remains.
    const int n = A.Rows();
    std::vector<std::vector<TComplexD>> m(n, std::vector<TComplexD>(n + 1));
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) m[r][c] = (r == c ? x : TComplexD(0)) - double(A(r, c));
        // The right-hand side is kept as column n, so row swaps and eliminations act on it too.
        m[r][n] = B.Values()[r];
    }
    for (int c = 0; c < n; ++c) {
        // Takes the largest remaining element as pivot. Without the swap, an x equal to a diagonal
        // element of A could mean dividing by zero although the system is solvable.
        int piv = c;
        for (int r = c + 1; r < n; ++r)
            if (std::abs(m[r][c]) > std::abs(m[piv][c])) piv = r;
        std::swap(m[c], m[piv]);
        for (int r = c + 1; r < n; ++r) {
            const TComplexD f = m[r][c] / m[c][c];
            for (int k = c; k <= n; ++k) m[r][k] -= f * m[c][k];
        }
    }
    std::vector<TComplexD> y(n);
    // Goes from the last row up, because each unknown needs those after it.
    for (int r = n - 1; r >= 0; --r) {
        TComplexD s = m[r][n];
        for (int k = r + 1; k < n; ++k) s -= m[r][k] * y[k];
        y[r] = s / m[r][r];
    }
    TComplexD h(D, 0);
    for (int i = 0; i < n; ++i) h += double(C.Values()[i]) * y[i];
    return h;
}

// Num(x)/Den(x), coefficients highest power first.
inline TComplexD TfAt(const TVec& Num, const TVec& Den, TComplexD x) {
    // Horner's scheme: for Num {1, 2} and Den {1, 3} at x = 1, n goes 0, 1, 3 and d goes 0, 1, 4,
    // giving 0.75.
    TComplexD n(0), d(0);
    for (int i = 0; i < Num.Length(); ++i) n = n * x + double(Num.Values()[i]);
    for (int i = 0; i < Den.Length(); ++i) d = d * x + double(Den.Values()[i]);
    return n / d;
}

inline void SetReals(TVec& V, const std::vector<double>& Values) {
    V.Size(static_cast<int>(Values.size()));
    for (size_t i = 0; i < Values.size(); ++i) V.Values()[i] = static_cast<TSample>(Values[i]);
}

inline void SetComplexes(TVec& V, const std::vector<TComplexD>& Values) {
    // The second argument makes the vector complex, which has to happen before CValues() is
    // filled.
    V.Size(static_cast<int>(Values.size()), true);
    for (size_t i = 0; i < Values.size(); ++i)
        V.CValues()[i] = TCplx(static_cast<TSample>(Values[i].real()), static_cast<TSample>(Values[i].imag()));
}

// The next count-prefixed vector of a row.
inline std::vector<double> NextReals(TRowCursor& In) { return In.Real(In.Count()); }
// The inner call runs first and moves the cursor past the count, so the values are read from the
// right place.
inline std::vector<TComplexD> NextComplexes(TRowCursor& In) { return ToD(In.Cplx(In.Count())); }

// f raises E with exactly Message.
template <class E, class F>
void ExpectRaisesWith(F&& f, const std::string& Message) {
    try {
        f();
        // Reached only if f returned normally. An exception that is not an E is not caught here
        // and passes on to the test framework.
        ADD_FAILURE() << "no exception, expected " << Message;
    } catch (const E& e) {
        EXPECT_EQ(e.Message(), Message);
    }
}
