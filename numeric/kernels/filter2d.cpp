/*
 * Builds each output row as a sum of scaled source rows. Every kernel element is multiplied into a
 * whole run of samples held in a row of double accumulators, which is converted to T once the
 * kernel is used up. That row lives in the caller's buffer, so Filter2DGetBufferSize must be asked
 * first, with the same region width, and Filter2D allocates nothing.
 */
#include "numeric/kernels/filter2d.h"

#include <limits>
#include <memory>

namespace kernels {
namespace {

// Spare bytes that let std::align move the accumulator row up to a double boundary, whatever the
// buffer's address.
constexpr int Slack = 64;

template <class T>
const T* RowAt(const T* base, long long byteOffset) {
    return reinterpret_cast<const T*>(reinterpret_cast<const uint8_t*>(base) + byteOffset);
}

template <class T>
T* RowAt(T* base, long long byteOffset) {
    return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(base) + byteOffset);
}

}  // namespace

Status Filter2DGetBufferSize(Size2D kernelSize, int roiWidth, int* bufferSize) {
    if (bufferSize == nullptr) return StsNullPtrErr;
    if (kernelSize.width < 1 || kernelSize.height < 1 || roiWidth < 1) return StsSizeErr;
    // One accumulator row of doubles.
    const long long bytes = static_cast<long long>(roiWidth) * sizeof(double) + Slack;
    // Summed in 64 bits because the result is an int: with 8-byte doubles, width 268435447 gives
    // 2147483640 and passes, one more is refused.
    if (bytes > std::numeric_limits<int>::max()) return StsSizeErr;
    *bufferSize = static_cast<int>(bytes);
    return StsNoErr;
}

template <RealElement T>
Status Filter2D(const T* src, int srcStep, T* dst, int dstStep, Size2D roiSize, const T* kernel, Size2D kernelSize,
                Point2D anchor, uint8_t* buffer) {
    if (src == nullptr || dst == nullptr || kernel == nullptr || buffer == nullptr) return StsNullPtrErr;
    if (roiSize.width < 1 || roiSize.height < 1 || kernelSize.width < 1 || kernelSize.height < 1) return StsSizeErr;
    const long long rowBytes = static_cast<long long>(roiSize.width) * sizeof(T);
    // This also refuses negative steps.
    if (srcStep < rowBytes || dstStep < rowBytes) return StsStepErr;
    if (anchor.x < 0 || anchor.x >= kernelSize.width || anchor.y < 0 || anchor.y >= kernelSize.height)
        return StsAnchorErr;

    void* p = buffer;
    std::size_t room = static_cast<std::size_t>(roiSize.width) * sizeof(double) + Slack;
    double* acc = static_cast<double*>(std::align(alignof(double), roiSize.width * sizeof(double), p, room));

    const int kw = kernelSize.width, kh = kernelSize.height, w = roiSize.width;
    for (int y = 0; y < roiSize.height; ++y) {
        for (int x = 0; x < w; ++x) acc[x] = 0;
        for (int i = 0; i < kh; ++i) {
            // May point outside the region: with anchor (1, 1), y = 0 and i = 0 this is row −1,
            // column −1.
            const T* srow = RowAt(src, static_cast<long long>(y + i - anchor.y) * srcStep) - anchor.x;
            // Kernel rows are taken last to first, and the columns likewise below, which does the
            // flip.
            const T* krow = kernel + static_cast<long long>(kh - 1 - i) * kw;
            for (int j = 0; j < kw; ++j) {
                const double k = krow[kw - 1 - j];
                const T* s = srow + j;
                for (int x = 0; x < w; ++x) acc[x] += k * s[x];
            }
        }
        T* drow = RowAt(dst, static_cast<long long>(y) * dstStep);
        // For float the sum is rounded to T only here.
        for (int x = 0; x < w; ++x) drow[x] = static_cast<T>(acc[x]);
    }
    return StsNoErr;
}

template Status Filter2D<double>(const double*, int, double*, int, Size2D, const double*, Size2D, Point2D, uint8_t*);
template Status Filter2D<float>(const float*, int, float*, int, Size2D, const float*, Size2D, Point2D, uint8_t*);

}  // namespace kernels
