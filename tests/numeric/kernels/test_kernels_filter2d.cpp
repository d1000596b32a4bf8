/*
 * Checks Filter2D against a stored valid-part convolution, on a tiny kernel with a known answer
 * and on refused arguments. A caller first asks Filter2DGetBufferSize how much scratch memory the
 * kernel size and output width need, then passes that memory to Filter2D. Row steps are given in
 * bytes, while sizes and anchors are in samples with the horizontal value first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "numeric/kernels/filter2d.h"
#include "tests/support/kernel_reference.h"

namespace {
namespace test_kernels_filter2d {

using namespace kernels;
namespace ref = kernel_reference;

namespace {

constexpr int ImgRows = 9, ImgCols = 11, KerRows = 3, KerCols = 4;
// Positions where the kernel lies wholly inside the image: 9 - 3 + 1 = 7 rows and 11 - 4 + 1 = 8
// columns.
constexpr int OutRows = ImgRows - KerRows + 1, OutCols = ImgCols - KerCols + 1;
constexpr int Bytes = sizeof(TSample);

// Uses EXPECT because a fatal ASSERT can't be used in a function that returns a value.
std::vector<uint8_t> Buffer(Size2D kernel, int width) {
    int size = 0;
    EXPECT_EQ(Filter2DGetBufferSize(kernel, width, &size), StsNoErr);
    return std::vector<uint8_t>(size);
}

}  // namespace

// For every anchor the source region starts at the anchor's offset, so the output is
// the valid part of the full convolution whatever the anchor.
TEST(KernelFilter2D, ConvolvesLikeConvolve2dValidForEveryAnchor) {
    const auto img = ref::Get<TSample>("f2_img");
    const auto ker = ref::Get<TSample>("f2_ker");
    const auto want = ref::Exact("f2_valid");
    const Size2D kernelSize{KerCols, KerRows};
    // One buffer serves all twelve anchors, since its size depends on the kernel and the width but
    // not on the anchor.
    auto buffer = Buffer(kernelSize, OutCols);
    for (int ay = 0; ay < KerRows; ++ay)
        for (int ax = 0; ax < KerCols; ++ax) {
            // The destination has a wider row stride and a border that must stay put.
            const int dstStride = OutCols + 3;
            std::vector<TSample> dst(static_cast<size_t>(OutRows) * dstStride, TSample(-77));
            // Moving the source start by the anchor cancels the anchor's effect. Anchor (2, 1)
            // starts at sample 1 * 11 + 2 = 13, and the kernel window for the first output still
            // begins at sample 0.
            ASSERT_EQ(Filter2D(img.data() + ay * ImgCols + ax, ImgCols * Bytes, dst.data(), dstStride * Bytes,
                               Size2D{OutCols, OutRows}, ker.data(), kernelSize, Point2D{ax, ay}, buffer.data()),
                      StsNoErr);
            std::vector<TSample> region;
            for (int r = 0; r < OutRows; ++r)
                for (int c = 0; c < dstStride; ++c) {
                    if (c < OutCols)
                        region.push_back(dst[r * dstStride + c]);
                    else
                        EXPECT_EQ(dst[r * dstStride + c], -77);
                }
            EXPECT_TRUE(ref::Close(region, want, TPrecisionTraits::Tolerance)) << "anchor " << ax << "," << ay;
        }
}

TEST(KernelFilter2D, OneByOneKernelScalesTheRegion) {
    const TSample src[4] = {1, 2, 3, 4};
    TSample dst[4] = {0, 0, 0, 0};
    const TSample two = 2;
    auto buffer = Buffer({1, 1}, 2);
    ASSERT_EQ(Filter2D(src, 2 * Bytes, dst, 2 * Bytes, Size2D{2, 2}, &two, Size2D{1, 1}, Point2D{0, 0}, buffer.data()),
              StsNoErr);
    // Doubling small integers is exact in floating point, so no tolerance is needed.
    EXPECT_EQ(std::vector<TSample>(dst, dst + 4), (std::vector<TSample>{2, 4, 6, 8}));
}

TEST(KernelFilter2D, RefusedArguments) {
    const TSample src[16] = {};
    TSample dst[16] = {};
    const TSample ker[3] = {1, 1, 1};
    auto buffer = Buffer({3, 1}, 2);
    // Each case spoils one argument. For the 3 by 1 kernel, valid anchors have x from 0 to 2 and y
    // = 0, so (3, 0) and (0, 1) are just outside. The last case has a source step of one sample,
    // shorter than the two-sample row.
    struct Case { Size2D roi; Size2D kernel; Point2D anchor; int srcStep; Status expected; };
    const Case cases[] = {
        {{2, 2}, {3, 1}, {3, 0}, 4 * Bytes, StsAnchorErr},
        {{2, 2}, {3, 1}, {0, 1}, 4 * Bytes, StsAnchorErr},
        {{2, 2}, {3, 1}, {-1, 0}, 4 * Bytes, StsAnchorErr},
        {{0, 2}, {3, 1}, {0, 0}, 4 * Bytes, StsSizeErr},
        {{2, 2}, {0, 1}, {0, 0}, 4 * Bytes, StsSizeErr},
        {{2, 2}, {3, 1}, {0, 0}, 1 * Bytes, StsStepErr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Filter2D(src + 4, c.srcStep, dst, 4 * Bytes, c.roi, ker, c.kernel, c.anchor, buffer.data()),
                  c.expected);
    EXPECT_EQ(Filter2D(src + 4, 4 * Bytes, dst, 4 * Bytes, Size2D{2, 2}, ker, Size2D{3, 1}, Point2D{0, 0}, nullptr),
              StsNullPtrErr);
    int size = 0;
    EXPECT_EQ(Filter2DGetBufferSize({3, 0}, 4, &size), StsSizeErr);
    for (TSample v : dst) EXPECT_EQ(v, 0);
}

}  // namespace test_kernels_filter2d
}  // namespace
