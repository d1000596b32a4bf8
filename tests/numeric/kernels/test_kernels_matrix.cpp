/*
 * Checks the matrix kernels on row-major data, where a stride gives the distance between row
 * starts and may exceed the row length. Stored reference matrices cover the running column sums,
 * the adjoint and the triangles, and small matrices with results worked out by hand cover the
 * rest. Several kernels are also run in place. Where elements are only moved or zeroed, the
 * comparison is exact; a tolerance is allowed for the sums.
 */
#include <gtest/gtest.h>

#include <vector>

#include "numeric/kernels/matrix_kernels.h"
#include "tests/support/kernel_reference.h"

namespace {
namespace test_kernels_matrix {

using namespace kernels;
namespace ref = kernel_reference;

namespace {

using R = std::vector<TSample>;
using C = std::vector<TCplx>;


}  // namespace

TEST(KernelMatrix, CumSumDeltaGivesColumnSums) {
    // With a distance of 4, equal to the row length, each element gains the finished sum one row
    // above it, so the last row ends up holding the column totals.
    auto m = ref::Get<TSample>("mx_real");  // 5 × 4
    R out(m.size());
    ASSERT_EQ(CumSumDelta(m.data(), out.data(), 20, 4), StsNoErr);
    EXPECT_TRUE(ref::Close(out, ref::Exact("mx_real_cumsum"), TPrecisionTraits::Tolerance));
    ASSERT_EQ(CumSumDelta(m.data(), m.data(), 20, 4), StsNoErr);  // in place
    EXPECT_EQ(m, out);
    auto mc = ref::Get<TCplx>("mx_cplx");  // 3 × 4
    ASSERT_EQ(CumSumDelta(mc.data(), mc.data(), 12, 4), StsNoErr);
    EXPECT_TRUE(ref::Close(mc, ref::Exact("mx_cplx_cumsum"), TPrecisionTraits::Tolerance));
    // A length that is not a whole number of rows.
    R part{1, 2, 3, 4, 5};
    // The first two values have nothing before them and stay; then 3 + 1 = 4, 4 + 2 = 6 and 5 + 4
    // = 9, the last one using a sum already written in place.
    ASSERT_EQ(CumSumDelta(part.data(), part.data(), 5, 2), StsNoErr);
    EXPECT_EQ(part, (R{1, 2, 4, 6, 9}));
}

TEST(KernelMatrix, TransposeAndAdjungate) {
    const auto m = ref::Get<TSample>("mx_real");  // 5 × 4
    // Into a destination with a wider stride; the 3 × 2 top-left block only.
    R t(2 * 7, TSample(-1));
    // The sizes 3 and 2 count source rows and columns, so the destination has 2 rows of 3 values,
    // 7 apart. The −1 at index 3, just past the first row, must survive.
    ASSERT_EQ(TransposeMatrix(m.data(), 4, t.data(), 7, 3, 2), StsNoErr);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 2; ++c) EXPECT_EQ(t[c * 7 + r], m[r * 4 + c]);
    EXPECT_EQ(t[3], -1);

    const auto mc = ref::Get<TCplx>("mx_cplx");  // 3 × 4
    C adj(12);
    ASSERT_EQ(AdjungateMatrix(mc.data(), 4, adj.data(), 3, 3, 4), StsNoErr);
    EXPECT_TRUE(ref::Close(adj, ref::Exact("mx_cplx_adjoint"), 0));

    // Square in place, larger than one tile, inside a wider stride.
    const int n = 37, stride = 40;
    // Each element holds its own index and a multiple of it, so a misplaced value or a missed sign
    // change can be told apart. Columns 37 to 39 lie outside the matrix and must keep their
    // contents.
    C sq(n * stride), orig;
    for (int i = 0; i < n * stride; ++i) sq[i] = TCplx(static_cast<TSample>(i), static_cast<TSample>(-2 * i));
    orig = sq;
    ASSERT_EQ(AdjungateSquareMatrix(sq.data(), stride, n), StsNoErr);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < stride; ++c) {
            const TCplx want = c < n ? TCplx(orig[c * stride + r].Re, -orig[c * stride + r].Im) : orig[r * stride + c];
            ASSERT_TRUE(sq[r * stride + c] == want) << r << "," << c;
        }
    // Transposing the adjoint undoes the move but not the conjugation, so the elements are back in
    // place with the imaginary sign flipped.
    ASSERT_EQ(TransposeSquareMatrix(sq.data(), stride, n), StsNoErr);
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            ASSERT_TRUE((sq[r * stride + c] == TCplx(orig[r * stride + c].Re, -orig[r * stride + c].Im)));
}

TEST(KernelMatrix, TrianglesMatchNumpy) {
    const auto m = ref::Get<TSample>("mx_real");  // 5 × 4
    R lower(20, 0), upper(20, 0);
    // The last argument says whether the diagonal belongs to the triangle. The destinations start
    // at zero, so the whole matrix can be compared, including the elements outside the triangle.
    ASSERT_EQ(LowerTriangle(m.data(), 4, lower.data(), 4, 5, 4, false), StsNoErr);
    EXPECT_TRUE(ref::Close(lower, ref::Exact("mx_real_tril"), 0));
    ASSERT_EQ(UpperTriangle(m.data(), 4, upper.data(), 4, 5, 4, true), StsNoErr);
    EXPECT_TRUE(ref::Close(upper, ref::Exact("mx_real_triu_diag"), 0));

    // Zeroing: the complement of the copies.
    R z = m;
    // Zeroing the upper part with its diagonal leaves the strict lower triangle; zeroing the lower
    // part without it leaves the upper one with its diagonal.
    ASSERT_EQ(ZeroUpperTriangle(z.data(), 4, 5, 4, true), StsNoErr);
    EXPECT_TRUE(ref::Close(z, ref::Exact("mx_real_tril"), 0));
    z = m;
    ASSERT_EQ(ZeroLowerTriangle(z.data(), 4, 5, 4, false), StsNoErr);
    EXPECT_TRUE(ref::Close(z, ref::Exact("mx_real_triu_diag"), 0));

    // [[1, 2], [3, 4]]: lower without diagonal, upper zeroed with the diagonal.
    R a{1, 2, 3, 4}, b{9, 9, 9, 9};
    ASSERT_EQ(LowerTriangle(a.data(), 2, b.data(), 2, 2, 2, false), StsNoErr);
    // Only the 3 below the diagonal survives: the positions on and above it are cleared, whatever
    // the 9s left there.
    ASSERT_EQ(ZeroUpperTriangle(b.data(), 2, 2, 2, true), StsNoErr);
    EXPECT_EQ(b, (R{0, 0, 3, 0}));
}

TEST(KernelMatrix, ExchangeResizeScaleScatter) {
    R m{1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0};  // 3 × 3 in a stride of 4
    ASSERT_EQ(RowExchange(m.data(), 4, 3, 0, 2), StsNoErr);
    EXPECT_EQ(m, (R{7, 8, 9, 0, 4, 5, 6, 0, 1, 2, 3, 0}));
    ASSERT_EQ(ColExchange(m.data(), 4, 3, 0, 2), StsNoErr);
    EXPECT_EQ(m, (R{9, 8, 7, 0, 6, 5, 4, 0, 3, 2, 1, 0}));
    EXPECT_EQ(RowExchange(m.data(), 4, 3, -1, 2), StsRangeErr);

    // 3 × 3 (stride 4) resized to 2 × 4: overlap kept, the rest zero.
    R grown(8, TSample(-1));
    // The source has only three columns, so the fourth is filled with zeros, and its third row is
    // dropped. The −1 prefill shows that these zeros are really written.
    ASSERT_EQ(ResizeMatrix(m.data(), 3, 3, 4, grown.data(), 2, 4, 4), StsNoErr);
    EXPECT_EQ(grown, (R{9, 8, 7, 0, 6, 5, 4, 0}));
    R shrunk(4, TSample(-1));
    ASSERT_EQ(ResizeMatrix(m.data(), 3, 3, 4, shrunk.data(), 2, 2, 2), StsNoErr);
    EXPECT_EQ(shrunk, (R{9, 8, 6, 5}));

    C z{{1, 1}, {2, -1}};
    C scaled(2);
    // (1 + i)·2i = −2 + 2i and (2 − i)·2i = 2 + 4i, both exact in binary, so == is enough.
    ASSERT_EQ(ScaleByValue(z.data(), scaled.data(), 2, TCplx(0, 2)), StsNoErr);
    EXPECT_TRUE(scaled[0] == TCplx(-2, 2) && scaled[1] == TCplx(2, 4));
    R r{1, 2, 3};
    ASSERT_EQ(ScaleByValue(r.data(), r.data(), 3, TSample(-0.5)), StsNoErr);
    EXPECT_EQ(r, (R{-0.5, -1, -1.5}));

    // A diagonal write: 3 complex values 4 apart (a 3 × 3 matrix's diagonal, stride 3 + 1).
    C diag(9, TCplx(0, 0));
    // The three values land at indices 0, 4 and 8, and the elements between them must stay zero. A
    // step of 0 is refused below, even for a single value.
    ASSERT_EQ(CopyToStrided(C{{1, 2}, {3, 4}, {5, 6}}.data(), diag.data(), 3, 4), StsNoErr);
    EXPECT_TRUE(diag[0] == TCplx(1, 2) && diag[4] == TCplx(3, 4) && diag[8] == TCplx(5, 6));
    EXPECT_TRUE(diag[1] == TCplx(0, 0) && diag[5] == TCplx(0, 0));
    EXPECT_EQ(CopyToStrided(r.data(), r.data(), 1, 0), StsStepErr);
}

}  // namespace test_kernels_matrix
}  // namespace
