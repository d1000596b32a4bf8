// Two-dimensional FIR filtering of a matrix region (numeric/kernels/filter2d.h does the
// sums): the rectangles, the anchor and their checks, and the work buffer.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "numeric/kernels/filter2d.h"
#include "numeric/matrix/rix.h"
#include "numeric/math/sample_conversions.h"
#include "numeric/core/scratch_buffer.h"

namespace {

// Filters a rectangle of one real matrix into another through three overloads that chain into one.
// The shortest derives a centred anchor and an inner rectangle, the middle one reshapes Self to
// the rectangle's size, and the full form checks everything, asks the kernel for its work size and
// runs it. Refusals and kernel failures both leave as EKorvaneInvalidArgument under one message
// prefix. The checks must come before the element pointers are formed, because the kernel receives
// only raw addresses, strides and sizes.
[[noreturn]] void Refuse(const char* Condition) {
    throw EKorvaneInvalidArgument(std::string("TRix.Filter2D: ") + Condition);
}

[[noreturn]] void RaiseFilterStatus(const char* Prefix, int Status) {
    throw EKorvaneInvalidArgument(std::string("TRix.Filter2D: ") + Prefix + IppStatusToStr(Status));
}

// The checks of the full form, in their order; nothing has been written yet.
void CheckFilterArguments(const TRix& Self, const TRix& Src, const TRix& Kernel, const TRect& SrcRect,
                          const TRect& DstRect, const TPoint& Anchor) {
    if (Src.Complex()) Refuse("Src.Complex = true");
    if (SrcRect.Width() != DstRect.Width()) Refuse("(SrcRect.Width <> DstRect.Width)");
    if (SrcRect.Height() != DstRect.Height()) Refuse("(SrcRect.Height <> DstRect.Height)");
    if (SrcRect.Width() <= 0) Refuse("(SrcRect.Width <= 0)");
    if (SrcRect.Height() <= 0) Refuse("(SrcRect.Height <= 0)");
    // Stricter than the reach test further down: with 10 Src columns and a 3-column kernel the
    // width may be at most 7.
    if (SrcRect.Width() > int64_t(Src.Cols()) - Kernel.Cols()) Refuse("(SrcRect.Width > (Src.Cols - Kernel.Cols))");
    if (SrcRect.Height() > int64_t(Src.Rows()) - Kernel.Rows()) Refuse("(SrcRect.Height > (Src.Rows - Kernel.Rows))");
    if (SrcRect.Top < 0 || SrcRect.Top > Src.Rows() - 1) Refuse("not (0 <= SrcRect.Top <= Src.Rows-1)");
    if (SrcRect.Left < 0 || SrcRect.Left > Src.Cols() - 1) Refuse("not (0 <= SrcRect.Left <= Src.Cols-1)");
    // Tested before the anchor, since no anchor lies within an empty kernel and the message would
    // otherwise blame the anchor.
    if (Kernel.Length() == 0) Refuse("(Kernel.Length = 0)");
    if (Anchor.X < 0 || Anchor.X > Kernel.Cols() - 1) Refuse("not (0 <= KernelAnchor.X <= Kernel.Cols-1)");
    if (Anchor.Y < 0 || Anchor.Y > Kernel.Rows() - 1) Refuse("not (0 <= KernelAnchor.Y <= Kernel.Rows-1)");
    if (DstRect.Width() > Self.Cols()) Refuse("(DstRect.Width > Dst.Cols)");
    if (DstRect.Height() > Self.Rows()) Refuse("(DstRect.Height > Dst.Rows)");
    // The kinds of the other operands, and the rectangles against the matrices: the
    // region with the kernel's reach around it must lie inside Src, DstRect inside Self.
    if (Kernel.Complex()) Refuse("Kernel.Complex = true");
    if (Self.Complex()) Refuse("Dst.Complex = true");
    if (SrcRect.Left < Anchor.X) Refuse("(SrcRect.Left < KernelAnchor.X)");
    if (SrcRect.Top < Anchor.Y) Refuse("(SrcRect.Top < KernelAnchor.Y)");
    // Right is exclusive, and the 64-bit sum cannot overflow near the int limit. With 3 kernel
    // columns, Anchor.X = 1 and 10 Src columns, Right may reach 9, as 9 + 3 - 1 - 1 = 10.
    if (int64_t(SrcRect.Right) + Kernel.Cols() - 1 - Anchor.X > Src.Cols())
        Refuse("(SrcRect.Right + Kernel.Cols - 1 - KernelAnchor.X > Src.Cols)");
    if (int64_t(SrcRect.Bottom) + Kernel.Rows() - 1 - Anchor.Y > Src.Rows())
        Refuse("(SrcRect.Bottom + Kernel.Rows - 1 - KernelAnchor.Y > Src.Rows)");
    if (DstRect.Left < 0 || DstRect.Top < 0) Refuse("(DstRect.Left < 0) or (DstRect.Top < 0)");
    if (DstRect.Right > Self.Cols()) Refuse("(DstRect.Right > Dst.Cols)");
    if (DstRect.Bottom > Self.Rows()) Refuse("(DstRect.Bottom > Dst.Rows)");
}

}  // namespace

TRix& TRix::Filter2D(const TRix& Src, const TRix& Kernel, const TRect& SrcRect, const TRect& DstRect,
                     const TPoint& KernelAnchor, TVecInt* Buffer) {
    // The filter cannot read and write the same storage.
    if (&Src == this) Refuse("Src = Self");
    if (&Kernel == this) Refuse("Kernel = Self");
    // Src's flag decides, not Self's. With it off, the caller must guarantee all that
    // CheckFilterArguments tests.
    if (Src.ConditionCheck()) CheckFilterArguments(*this, Src, Kernel, SrcRect, DstRect, KernelAnchor);

    const kernels::Size2D kernelSize{Kernel.Cols(), Kernel.Rows()};
    const kernels::Size2D roiSize{static_cast<int>(SrcRect.Width()), static_cast<int>(SrcRect.Height())};
    int bytes = 0;
    const kernels::Status sizeStatus = kernels::Filter2DGetBufferSize(kernelSize, roiSize.width, &bytes);
    // Only negative statuses count as failures; zero and positive ones let the call go on.
    if (sizeStatus < 0) RaiseFilterStatus("ippiFilterGetBufSized_C1R: ", sizeStatus);
    const TScratch scratch(Buffer, bytes);

    // The kernel takes row steps in bytes, so 100 leading columns of 8-byte samples give 800. The
    // filter coefficients are passed without a step and must therefore lie contiguously.
    const int stride = static_cast<int>(sizeof(TSample));
    const kernels::Status status =
        kernels::Filter2D(Src.PValues(SrcRect.Top, SrcRect.Left), Src.LeadingCols() * stride,
                          PValues(DstRect.Top, DstRect.Left), LeadingCols() * stride, roiSize, Kernel.PValues(0, 0),
                          kernelSize, {KernelAnchor.X, KernelAnchor.Y}, scratch.Bytes());
    if (status < 0) RaiseFilterStatus("ippiFilterd_C1R: ", status);
    return *this;
}

TRix& TRix::Filter2D(const TRix& Src, const TRix& Kernel, const TRect& SrcRect, const TPoint& KernelAnchor,
                     TVecInt* Buffer) {
    // Tested here as well as in the full form, because sizing Self below would already have
    // changed an operand that is Self.
    if (&Src == this) Refuse("Src = Self");
    if (&Kernel == this) Refuse("Kernel = Self");
    // Self takes the rectangle's size (a negative or oversized one is refused by the
    // sizing itself, or by the checks that follow).
    const auto dimension = [](int64_t v) {
        // Clamping keeps an oversized value oversized: 2147483648 becomes 2147483647, where a
        // plain cast would wrap to a negative number.
        constexpr int64_t low = std::numeric_limits<int>::min(), high = std::numeric_limits<int>::max();
        return static_cast<int>(std::clamp<int64_t>(v, low, high));
    };
    // Self becomes real here and loses its former shape even if the full form then refuses the
    // call.
    Size(dimension(SrcRect.Height()), dimension(SrcRect.Width()), false);
    const TRect dstRect{0, 0, static_cast<int32_t>(SrcRect.Width()), static_cast<int32_t>(SrcRect.Height())};
    return Filter2D(Src, Kernel, SrcRect, dstRect, KernelAnchor, Buffer);
}

TRix& TRix::Filter2D(const TRix& Src, const TRix& Kernel, TVecInt* Buffer) {
    const int x = Kernel.Cols() / 2, y = Kernel.Rows() / 2;
    // Leaves one row and column more than the anchor on each side. A kernel of 3 rows and 5
    // columns on a 10 x 20 Src gives x = 2, y = 1 and the rectangle 3, 2, 17, 8, so Self becomes 6
    // x 14.
    const TRect srcRect{x + 1, y + 1, Src.Cols() - (x + 1), Src.Rows() - (y + 1)};
    return Filter2D(Src, Kernel, srcRect, TPoint{x, y}, Buffer);
}
