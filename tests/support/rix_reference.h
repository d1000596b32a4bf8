// The inputs and comparisons of the matrix tests that check against
// tests/data/numeric/matrix/products_reference.txt (tools/numeric/matrix/products_reference.py).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "numeric/core/precision_traits.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "tests/support/oracle_table.h"

// The input formula of tools/numeric/matrix/products_reference.py (make): multiples of 1/8.
inline double FormulaRe(int r, int c, int seed) { return double((r * 7 + c * 3 + seed * 5) % 11 - 5) / 4.0; }
// For non-negative arguments the remainder is 0..8, so the result runs from -0.5 to 0.5 in steps
// of 1/8, which a float holds exactly. For example r=1, c=2, seed=1 gives 12 % 9 = 3, then -1/8.
inline double FormulaIm(int r, int c, int seed) { return double((r * 5 + c * 2 + seed * 3) % 9 - 4) / 8.0; }

// Kinds: full, sym, herm, lower, upper, pos, spd (B·B^T + n·I with B full).
inline void MakeMatrix(TRix& m, const std::string& kind, int rows, int cols, int seed, bool complex) {
    // This kind is square and real whatever the caller passes: cols and complex are ignored.
    if (kind == "spd") {
        m.Size(rows, rows, false);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < rows; ++c) {
                double sum = r == c ? rows : 0;
                for (int k = 0; k < rows; ++k) sum += FormulaRe(r, k, seed) * FormulaRe(c, k, seed);
                m.Values(r, c) = static_cast<TSample>(sum);
            }
        return;
    }
    m.Size(rows, cols, complex);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            // Both triangles take the formula at the upper position, so (2, 0) reads the value of
            // (0, 2) and the halves agree exactly.
            const bool mirrored = kind == "sym" || kind == "herm";
            const int rr = mirrored ? std::min(r, c) : r;
            const int cc = mirrored ? std::max(r, c) : c;
            double re = FormulaRe(rr, cc, seed);
            double im = FormulaIm(rr, cc, seed);
            // Shifting the remainder to 1..11 makes the real part 0.25 to 2.75, never zero. The
            // imaginary part keeps its sign.
            if (kind == "pos") re = double((r * 7 + c * 3 + seed * 5) % 11 + 1) / 4.0;
            // The lower half is the conjugate of the upper, and the diagonal must be real. With
            // seed 1, (0, 2) has im = 3/8 and (2, 0) gets -3/8.
            if (kind == "herm") im = r == c ? 0.0 : (r > c ? -im : im);
            if ((kind == "lower" && c > r) || (kind == "upper" && c < r)) re = im = 0;
            if (complex)
                m.CValues(r, c) = TCplx(static_cast<TSample>(re), static_cast<TSample>(im));
            else
                m.Values(r, c) = static_cast<TSample>(re);
        }
}

// make("full", 1, n, seed, complex)[0]
inline void MakeVector(TVec& v, int n, int seed, bool complex) {
    v.Size(n, complex);
    for (int j = 0; j < n; ++j) {
        if (complex)
            v.CValues()[j] =
                TCplx(static_cast<TSample>(FormulaRe(0, j, seed)), static_cast<TSample>(FormulaIm(0, j, seed)));
        else
            v.Values()[j] = static_cast<TSample>(FormulaRe(0, j, seed));
    }
}

inline TRixType RixTypeOf(const std::string& s) {
    // The position in this list is cast to the enum, so the order must follow the values of
    // TRixType.
    static const char* const names[] = {"mtSymmPosDef",     "mtSymmetric",      "mtHermPosDef",
                                        "mtHermitian",      "mtTriangle",       "mtGeneral",
                                        "mtBandSymmPosDef", "mtBandHermPosDef", "mtBandGeneral"};
    for (int i = 0; i < 9; ++i)
        if (s == names[i]) return static_cast<TRixType>(i);
    // An unknown name fails the test but does not stop it; the caller goes on with a general
    // matrix.
    ADD_FAILURE() << "unknown type " << s;
    return mtGeneral;
}
inline TRixOperation OperationOf(const std::string& s) {
    // Any name other than the first two becomes opHerm without a failure, unlike in RixTypeOf.
    return s == "opNone" ? opNone : s == "opTran" ? opTran : opHerm;
}
inline TTriangleForm FormOf(const std::string& s) { return s == "tfLower" ? tfLower : tfUpper; }

// Element (r, c) of a matrix or element c of a vector, as complex.
inline TCplx ElementOf(const TKorvane& X, int Index) {
    // Index counts elements in storage order, not samples. Real data gets a zero imaginary part,
    // so callers can compare both kinds in one way.
    return X.Complex() ? X.CValues()[Index] : TCplx(X.Values()[Index], 0);
}

// The result part of a table row from position At: rows, cols, complex flag, values.
// Compares shape, kind and every value within Tolerance · max(1, |expected|).
inline ::testing::AssertionResult MatchesResult(const TKorvane& Got, int GotRows, int GotCols,
                                                const std::vector<double>& Row, size_t At, double Tolerance) {
    // A row too short for the header or its values throws std::out_of_range from at().
    const int rows = static_cast<int>(Row.at(At));
    const int cols = static_cast<int>(Row.at(At + 1));
    const bool complex = Row.at(At + 2) != 0;
    // Shape and kind are settled before any element is read, because the loop below takes its
    // count from the table and not from Got.
    if (GotRows != rows || GotCols != cols || Got.Complex() != complex)
        return ::testing::AssertionFailure()
               << "shape " << GotRows << "x" << GotCols << (Got.Complex() ? " complex" : " real") << ", expected "
               << rows << "x" << cols << (complex ? " complex" : " real");
    // k advances by one number per real element and two per complex one. With At = 4, a 2x2
    // complex result has its header at 4..6 and its values at 7..14.
    size_t k = At + 3;
    for (int i = 0; i < rows * cols; ++i) {
        const TCplx got = ElementOf(Got, i);
        const double re = Row.at(k++);
        const double im = complex ? Row.at(k++) : 0.0;
        // Infinities need plain equality, since inf - inf is NaN and would fail the tolerance
        // test. Below magnitude 1 the tolerance is absolute.
        const auto close = [&](double g, double e) {
            if (std::isnan(e)) return std::isnan(g);
            if (std::isinf(e)) return g == e;
            return std::fabs(g - e) <= Tolerance * std::max(1.0, std::fabs(e));
        };
        if (!close(got.Re, re) || !close(got.Im, im))
            return ::testing::AssertionFailure() << "element " << i << ": (" << got.Re << ", " << got.Im
                                                 << "), expected (" << re << ", " << im << ")";
    }
    return ::testing::AssertionSuccess();
}

// Fills m (rows x cols, real) from Values[At..] row by row; returns the next position.
inline size_t TakeRix(TRix& m, int rows, int cols, const std::vector<double>& Values, size_t At) {
    m.Size(rows, cols);
    for (int i = 0; i < rows * cols; ++i) m.Values()[i] = static_cast<TSample>(Values.at(At + i));
    // The returned position lets calls be chained over one row: a 2x3 matrix read at 3 returns 9.
    return At + size_t(rows) * cols;
}

// m (rows x cols, real) := Values row by row.
inline void SetRix(TRix& m, int rows, int cols, std::initializer_list<double> Values) {
    m.Size(rows, cols);
    // The copy follows the length of the list, not the size of the matrix, so Values must hold
    // exactly rows * cols numbers.
    std::copy(Values.begin(), Values.end(), m.Values());
}

// Rows of the reference table whose first word is Kind.
inline std::vector<OracleRow> ReferenceRows(const std::string& Kind) {
    std::vector<OracleRow> rows;
    for (const OracleRow& row : ReadOracleTable("numeric/matrix/products_reference.txt"))
        if (!row.words.empty() && row.words[0] == Kind) rows.push_back(row);
    // Without this check, a misspelt kind would let a test loop over nothing and pass.
    EXPECT_FALSE(rows.empty()) << "no rows of kind " << Kind;
    return rows;
}

// Names the table line and its words, so that a failure can be traced to the row that caused it.
inline std::string RowText(const OracleRow& Row) {
    std::ostringstream s;
    s << "numeric/matrix/products_reference.txt line " << Row.line << ":";
    for (const std::string& w : Row.words) s << " " << w;
    return s.str();
}
