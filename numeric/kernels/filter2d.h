// Two-dimensional FIR filtering of a region of a row-major image with a rectangular
// kernel (one channel). The kernel is applied flipped, which makes the filter a
// convolution; the anchor names the element of the flipped kernel that lies over
// the output position, so with kernel k (kh rows, kw columns) and anchor (ax, ay):
//   dst(y, x) = Σ_{i<kh} Σ_{j<kw} k(kh−1−i, kw−1−j) · src(y + i − ay, x + j − ax)
// for 0 ≤ y < roi.height, 0 ≤ x < roi.width, positions relative to the two region
// pointers. The source is read from ay rows above to kh−1−ay rows below the region
// and likewise for the columns; those samples must exist. With the anchor (0, 0) and
// src at the image's top-left element the result is the "valid" part of the full 2-D
// convolution. Row steps are in bytes; src and dst must not overlap.
#pragma once

#include <cstdint>

#include "numeric/kernels/detail/element.h"
#include "numeric/kernels/status.h"

namespace kernels {

struct Size2D {
    int width;
    int height;
};

struct Point2D {
    int x;
    int y;
};

// The work buffer, in bytes, that Filter2D needs for a kernel and a region width.
Status Filter2DGetBufferSize(Size2D kernelSize, int roiWidth, int* bufferSize);

// StsSizeErr for an empty region or kernel, StsStepErr for a row step smaller than a
// region row, StsAnchorErr for an anchor outside the kernel.
template <RealElement T>
Status Filter2D(const T* src, int srcStep, T* dst, int dstStep, Size2D roiSize, const T* kernel, Size2D kernelSize,
                Point2D anchor, uint8_t* buffer);

}  // namespace kernels
