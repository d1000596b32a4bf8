// Integer rectangles and points of the runtime, as the image and display routines take
// them.
#pragma once

#include <cstdint>

// Left, Top, Right, Bottom; Width = Right - Left and Height = Bottom - Top, so a
// rectangle whose Right and Bottom are exclusive has Width x Height elements. Some
// callers read all four sides as inclusive and say so.
struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    constexpr int64_t Width() const { return int64_t(Right) - Left; }
    constexpr int64_t Height() const { return int64_t(Bottom) - Top; }
};

struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;
};
