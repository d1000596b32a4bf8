// The record types of tests/data/numeric/matrix_blocks_reference.inc (tools/numeric/matrix_blocks_reference.py), the
// table itself, and helpers to load and compare stored values. Matrices are given in
// row order; complex data as (Re, Im) pairs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "numeric/core/precision_traits.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "tests/support/oracle_table.h"
#include "tests/support/vec_values.h"

// Sizes and positions count elements, while the value lists hold two numbers per element when
// Complex is set; this holds for the other records with such lists too.
struct BlockCopyCase {
    const char* Name;
    bool Complex;
    int SrcRows, SrcCols;
    std::vector<double> Src;
    int DstRows, DstCols;
    std::vector<double> Dst;
    int RixRow, RixCol, Row, Col, NrRows, NrCols;
    bool Transpose;
    std::vector<double> Expected;
};

struct TranspCase {
    const char* Name;
    bool Complex;
    int Rows, Cols;
    std::vector<double> Src, Expected;
};

struct ColStatsCase {
    const char* Name;
    bool Complex;
    int Rows, Cols;
    std::vector<double> Src, Sum, Mean;
};

struct RowSortCase {
    const char* Name;
    bool Complex;
    int Rows, Cols;
    std::vector<double> Src, Ascend, Descend;
};

struct RowColSetCase {
    const char* Name;
    bool Complex;
    int Rows, Cols;
    std::vector<double> Src;
    bool IsRow;
    std::vector<double> Vec;
    int VecIndex, Row, Col, Len;
    std::vector<double> Expected;
};

struct VanderCase {
    const char* Name;
    bool Complex;
    int Cols;
    std::vector<double> X, Expected;
};

// Offset and Step are TCplx for real cases as well, so they carry sample precision, while
// SpacedCase keeps its own in double.
struct RampCase {
    const char* Name;
    const char* Form;  // whole, range, cwhole, crange
    bool Complex;
    int Length;
    TCplx Offset, Step;
    int Index, Len;
    std::vector<double> Expected;
};

struct SpacedCase {
    const char* Name;
    double Offset, Step;
    std::vector<double> Expected;
};

// One flag covers all parts, so real and complex parts are not mixed within a case; the parts may
// differ in length.
struct ConcatCase {
    const char* Name;
    bool Complex;
    std::vector<std::vector<double>> Parts;
    std::vector<double> Expected;
};

struct SplitCase {
    const char* Name;
    bool Complex;
    std::vector<double> Data;
    std::vector<int> Sizes;
    std::vector<std::vector<double>> Parts;
};

// Each operand has its own flag, which allows a real vector with a complex one. Expected has no
// flag, so its kind must be worked out from the two.
struct KronCase {
    const char* Name;
    bool Complex1;
    std::vector<double> Vec1;
    bool Complex2;
    std::vector<double> Vec2, Expected;
};

// Sum is wider than N and Last because a sum of many ints can outgrow an int.
struct PrimeCase {
    int N;
    long long Sum;
    int Last;
};

namespace {
#include "tests/data/numeric/matrix_blocks_reference.inc"
}  // namespace

// Six stored numbers are 3 complex elements or 6 real ones.
inline int ElementCount(const std::vector<double>& stored, bool complex) {
    return static_cast<int>(complex ? stored.size() / 2 : stored.size());
}

// Size comes first because it sets the shape and kind that SetStored then fills; stored has to
// hold rows * cols elements in row order, as pairs when complex.
inline void SetMatrix(TRix& m, int rows, int cols, bool complex, const std::vector<double>& stored) {
    m.Size(rows, cols, complex);
    SetStored(m, stored);
}

// m(r, c) := 10·r + c (+ i·(r + c) when complex).
inline void Numbered(TRix& m, int rows, int cols, bool complex = false) {
    // Element (2, 3) is 23, or 23 + 5i when complex, so a misplaced element shows where it came
    // from. Real values are distinct only up to 10 columns: (0, 10) and (1, 0) both give 10. The
    // complex ones stay distinct, here 10 + 10i and 10 + i.
    m.Size(rows, cols, complex);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            if (complex)
                m.CValues(r, c) = TCplx(TSample(10 * r + c), TSample(r + c));
            else
                m.Values(r, c) = TSample(10 * r + c);
        }
}

// Stored values equal within the oracle tolerance (exact for exact inputs).
inline void ExpectStored(const TKorvane& got, const std::vector<double>& expected, double tolerance,
                         const std::string& what) {
    // The comparison runs over plain numbers, so for complex data value 5 is the imaginary part of
    // element 2. Only the number of values is checked, not the shape or kind: 3 complex elements
    // and 6 real ones have the same count. Callers that care about rows, columns or kind check
    // them separately.
    const std::vector<double> values = StoredValues(got);
    // A mismatch ends only this function, before expected is indexed out of range; the calling
    // test goes on.
    ASSERT_EQ(values.size(), expected.size()) << what;
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_TRUE(OracleClose(values[i], expected[i], tolerance))
            << what << " value " << i << ": " << values[i] << " expected " << expected[i];
}
