// Reading the rows of tests/data/numeric/eigen_reference.txt (tools/numeric/eigen_reference.py) and the
// comparisons the eigen, matrix-function and polynomial tests share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "numeric/core/precision_traits.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "tests/support/oracle_table.h"

// The numbers of one row, taken in turn.
class TRowCursor {
public:
    explicit TRowCursor(const OracleRow& Row) : FValues(Row.values) {}
    double Next() { return FValues.at(FAt++); }
    int Count() { return static_cast<int>(Next()); }
    TCplx NextCplx() {
        const double re = Next();
        return TCplx(static_cast<TSample>(re), static_cast<TSample>(Next()));
    }
    std::vector<double> Real(int n) {
        std::vector<double> v(static_cast<size_t>(n));
        for (double& x : v) x = Next();
        return v;
    }
    std::vector<TCplx> Cplx(int n) {
        std::vector<TCplx> v(static_cast<size_t>(n));
        for (TCplx& x : v) x = NextCplx();
        return v;
    }
    // A rows x cols matrix written row by row.
    void Matrix(TRix& M, int Rows, int Cols, bool Complex) {
        M.Size(Rows, Cols, Complex);
        for (int i = 0; i < Rows * Cols; ++i) {
            if (Complex)
                M.CValues()[i] = NextCplx();
            else
                M.Values()[i] = static_cast<TSample>(Next());
        }
    }
    void Vector(TVec& V, int n, bool Complex) {
        V.Size(n, Complex);
        for (int i = 0; i < n; ++i) {
            if (Complex)
                V.CValues()[i] = NextCplx();
            else
                V.Values()[i] = static_cast<TSample>(Next());
        }
    }
    bool AtEnd() const { return FAt == FValues.size(); }

private:
    const std::vector<double>& FValues;
    size_t FAt = 0;
};

inline std::vector<OracleRow> EigenRows(const std::string& Name) {
    std::vector<OracleRow> rows;
    for (const OracleRow& r : ReadOracleTable("numeric/eigen_reference.txt"))
        if (!r.words.empty() && r.words[0] == Name) rows.push_back(r);
    EXPECT_FALSE(rows.empty()) << "no rows " << Name;
    return rows;
}

inline double Magnitude(const TCplx& z) { return std::hypot(double(z.Re), double(z.Im)); }

// Element (r, c) of a real or complex matrix as complex.
inline TCplx Element(const TRix& M, int r, int c) {
    return M.Complex() ? M.CValues(r, c) : TCplx(M.Values(r, c), 0);
}

// The largest element magnitude (at least 1): the scale of the absolute tolerances.
inline double Scale(const TRix& M) {
    double s = 1;
    for (int r = 0; r < M.Rows(); ++r)
        for (int c = 0; c < M.Cols(); ++c) s = std::max(s, Magnitude(Element(M, r, c)));
    return s;
}

// Every computed value matches a distinct expected one within Tol (any order).
inline void ExpectSameSet(std::vector<TCplx> Got, const std::vector<TCplx>& Expected, double Tol) {
    ASSERT_EQ(Got.size(), Expected.size());
    for (const TCplx& e : Expected) {
        auto best = std::min_element(Got.begin(), Got.end(), [&](const TCplx& a, const TCplx& b) {
            return Magnitude(a - e) < Magnitude(b - e);
        });
        ASSERT_NE(best, Got.end());
        EXPECT_LE(Magnitude(*best - e), Tol) << "expected " << e.Re << " + " << e.Im << "i";
        Got.erase(best);
    }
}

inline std::vector<TCplx> ValuesOf(const TVec& V, int Index = 0, int Len = -1) {
    if (Len < 0) Len = V.Length() - Index;
    std::vector<TCplx> out;
    for (int i = Index; i < Index + Len; ++i) out.push_back(V.Complex() ? V.CValues()[i] : TCplx(V.Values()[i], 0));
    return out;
}

// M matches the expected row-major values (real, or complex pairs) within Tol.
inline void ExpectMatrix(const TRix& M, const std::vector<TCplx>& Expected, int Rows, int Cols, double Tol) {
    ASSERT_EQ(M.Rows(), Rows);
    ASSERT_EQ(M.Cols(), Cols);
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c) {
            const TCplx e = Expected.at(size_t(r) * Cols + c);
            EXPECT_LE(Magnitude(Element(M, r, c) - e), Tol)
                << "(" << r << ", " << c << "): " << Element(M, r, c).Re << " + " << Element(M, r, c).Im
                << "i, expected " << e.Re << " + " << e.Im << "i";
        }
}
