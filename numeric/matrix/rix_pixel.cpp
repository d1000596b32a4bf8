// Resampling of a matrix to a grid of display pixels: a zoom rectangle onto a
// destination of the caller's size (PixelResample), or the whole matrix shrunk to a
// number of pixels on its larger side (PixelDownSample).
//
// Source lines are read one at a time. A real matrix is read where it stands in the
// plain modes; the magnitudes (magnitude modes, real or complex) or the real parts (plain
// modes of a complex matrix) go through a pooled line buffer, one line at a time, so
// every mode is one pass over the data and the reductions see |Self| itself.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "numeric/core/controller.h"
#include "numeric/kernels/complex_parts.h"
#include "numeric/kernels/vector_steps.h"
#include "numeric/kernels/vmath.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "platform/float_int.h"

namespace {

bool MagnitudeMode(TPixelDownSample Mode) { return Mode == pdsAverageMagnitude || Mode == pdsPeakMagnitude; }
bool AverageMode(TPixelDownSample Mode) { return Mode == pdsAverage || Mode == pdsAverageMagnitude; }
bool PeakMode(TPixelDownSample Mode) { return Mode == pdsPeak || Mode == pdsPeakMagnitude; }

// The values of source lines as a mode reads them: a real matrix's own values in the
// plain modes; otherwise magnitudes or real parts through the line buffer.
class TLineReader {
public:
    TLineReader(const TRix& Src, TPixelDownSample Mode, int Width)
        : FSrc(Src), FMagnitude(MagnitudeMode(Mode)), FGuard(FLine) {
        if (Src.Complex() || FMagnitude) {
            CreateIt(FLine);
            FLine->Size(Width);
        }
    }
    TLineReader(const TLineReader&) = delete;
    TLineReader& operator=(const TLineReader&) = delete;

    // Width values of row Row from column Col.
    const TSample* Line(int Row, int Col, int Width) const {
        if (!FLine) return FSrc.PValues(Row, Col);
        TSample* line = FLine->Values();
        if (!FSrc.Complex())
            kernels::Abs(FSrc.PValues(Row, Col), line, Width);
        else if (FMagnitude)
            kernels::Magnitude(FSrc.PCValues(Row, Col), line, Width);
        else
            kernels::RealPart(FSrc.PCValues(Row, Col), line, Width);
        return line;
    }

private:
    const TRix& FSrc;
    bool FMagnitude;
    TVec* FLine = nullptr;
    TFreeItGuard<TVec> FGuard;
};

// Destination index of each of Count source elements: trunc(i * Scale) in the given
// precision, never past Last (a single-precision ramp of more than 2^23 elements can
// round (Count - 1) * Scale up to Last + 1).
template <class Real>
TIntegerArray PositionMap(int Count, double Scale, int Last) {
    TIntegerArray map(Count);
    const Real scale = static_cast<Real>(Scale);
    for (int i = 0; i < Count; ++i) {
        const Real position = static_cast<Real>(i) * scale;
        map[i] = std::min(Last, FloatToIntSaturate<int32_t>(double(position), TIntRounding::Trunc));
    }
    return map;
}

// One value into a pixel by the mode's rule.
inline void Combine(TSample& Pixel, TSample Value, TPixelDownSample Mode) {
    if (Mode == pdsPattern) {
        if (Value != 0) Pixel = 1;
    } else if (AverageMode(Mode)) {
        Pixel += Value;
    } else if (Value > Pixel) {
        Pixel = Value;
    }
}

// A run reduced at once: its sum for the pattern and average modes (the pattern is set
// where the sum is non-zero), its maximum (NaN when it holds one) for the peak modes.
void CombineRunAtOnce(TSample& Pixel, const TSample* Run, int Count, TPixelDownSample Mode) {
    TSample value = 0;
    if (PeakMode(Mode))
        kernels::Max(Run, Count, &value);
    else
        kernels::Sum(Run, Count, &value);
    Combine(Pixel, value, Mode);
}

}  // namespace

// ---------------------------------------------------------------------------------
// Resampling of a zoom rectangle

void TRix::PixelResample(TRix& Dst, const TRect& ZoomRect, TPixelDownSample Mode) const {
    if (Dst.Length() == 0) return;
    if (ZoomRect.Left < 0 || ZoomRect.Left > FCols - 1) RaiseKorvaneError("ZoomRect.Left out of range!");
    if (ZoomRect.Right < 0 || ZoomRect.Right > FCols - 1) RaiseKorvaneError("ZoomRect.Right out of range!");
    if (ZoomRect.Top < 0 || ZoomRect.Top > FRows - 1) RaiseKorvaneError("ZoomRect.Top out of range!");
    if (ZoomRect.Bottom < 0 || ZoomRect.Bottom > FRows - 1) RaiseKorvaneError("ZoomRect.Bottom out of range!");
    if (&Dst == this) {
        // Read from a copy, since Dst is written while the source is read.
        TRix* copy = nullptr;
        CreateIt(copy);
        TFreeItGuard guard(copy);
        copy->Copy(*this);
        copy->PixelResample(Dst, ZoomRect, Mode);
        return;
    }
    const int left = std::min(ZoomRect.Left, ZoomRect.Right);
    const int top = std::min(ZoomRect.Top, ZoomRect.Bottom);
    const int W = std::abs(ZoomRect.Right - ZoomRect.Left) + 1;
    const int H = std::abs(ZoomRect.Bottom - ZoomRect.Top) + 1;

    Dst.Size(Dst.Rows(), Dst.Cols(), false);
    const int dstRows = Dst.Rows(), dstCols = Dst.Cols();
    const double sy = double(dstRows) / H, sx = double(dstCols) / W;
    // The maps are ramps of samples, scaled and truncated.
    const TIntegerArray rowMap = PositionMap<TSample>(H, sy, dstRows - 1);
    const TIntegerArray colMap = PositionMap<TSample>(W, sx, dstCols - 1);

    // Run tables: the first source element and the count of each destination row and
    // column (1 where a single element or none falls).
    const bool shrinks = sx < 1 || sy < 1;
    TIntegerArray rowCounts, rowStarts, colCounts, colStarts;
    if (shrinks) {
        rowCounts.assign(dstRows, 1);
        rowStarts.assign(dstRows, top);
        colCounts.assign(dstCols, 1);
        colStarts.assign(dstCols, left);
        ResampleRuns(rowMap, top, rowCounts, rowStarts);
        ResampleRuns(colMap, left, colCounts, colStarts);
    }

    Dst.SetVal(PeakMode(Mode) ? -std::numeric_limits<TSample>::infinity() : TSample(0));
    const TLineReader reader(*this, Mode, W);
    const auto copyRow = [&Dst, dstCols](int From, int To) {
        kernels::Copy(Dst.PValues(From, 0), Dst.PValues(To, 0), dstCols);
    };

    int previous = -1;
    for (int i = 0; i < H; ++i) {
        const int a = rowMap[i];
        if (previous >= 0)
            for (int d = previous + 1; d < a; ++d) copyRow(previous, d);
        const TSample* line = reader.Line(top + i, left, W);
        TSample* pixels = Dst.PValues(a, 0);
        if (sx <= 0.01) {
            for (int c = 0; c < dstCols; ++c)
                CombineRunAtOnce(pixels[c], line + (colStarts[c] - left), colCounts[c], Mode);
        } else if (sx < 1) {
            for (int j = 0; j < W; ++j) Combine(pixels[colMap[j]], line[j], Mode);
        } else {
            for (int j = 0; j < W; ++j) {
                const int c = colMap[j];
                if (j > 0)
                    for (int d = colMap[j - 1] + 1; d < c; ++d) pixels[d] = pixels[colMap[j - 1]];
                Combine(pixels[c], line[j], Mode);
            }
            for (int d = colMap[W - 1] + 1; d < dstCols; ++d) pixels[d] = pixels[colMap[W - 1]];
        }
        previous = a;
    }

    if (AverageMode(Mode) && shrinks) {
        // The mean of the elements that fell into each pixel.
        for (int r = 0; r < dstRows; ++r) {
            TSample* pixels = Dst.PValues(r, 0);
            for (int c = 0; c < dstCols; ++c) pixels[c] /= TSample(double(rowCounts[r]) * colCounts[c]);
        }
    }
    for (int d = previous + 1; d < dstRows; ++d) copyRow(previous, d);
}

// ---------------------------------------------------------------------------------
// Down-sampling of the whole matrix

void TRix::PixelDownSample(TRix& Dst, int Pixels, TPixelDownSample Mode) const {
    // Both would make the scale factor a division by zero (a negative count meets the
    // sizing of Dst, which refuses its negative size).
    if (Pixels == 0) throw EKorvaneInvalidArgument("TRix.PixelDownSample: Pixels = 0");
    if (FRows == 0 && FCols == 0) throw EKorvaneInvalidArgument("TRix.PixelDownSample: Length = 0");
    if (&Dst == this) {
        TRix* copy = nullptr;
        CreateIt(copy);
        TFreeItGuard guard(copy);
        copy->Copy(*this);
        copy->PixelDownSample(Dst, Pixels, Mode);
        return;
    }
    const double factor = double(Pixels) / std::max(FRows, FCols);
    const double rows = std::ceil(FRows * factor), cols = std::ceil(FCols * factor);
    if (rows < 0 || cols < 0) Dst.Size(static_cast<int>(rows), static_cast<int>(cols), false);
    if (rows * cols > INT_MAX) throw EKorvaneInvalidArgument("TRix.PixelDownSample: Pixels too large");
    const int dstRows = static_cast<int>(rows), dstCols = static_cast<int>(cols);
    Dst.Size(dstRows, dstCols, false);
    Dst.SetZero();
    if (FLength == 0) return;  // rows without columns, or columns without rows

    const TIntegerArray rowMap = PositionMap<double>(FRows, factor, dstRows - 1);
    const TIntegerArray colMap = PositionMap<double>(FCols, factor, dstCols - 1);
    const TSample share = TSample(factor * factor);
    const TLineReader reader(*this, Mode, FCols);
    for (int r = 0; r < FRows; ++r) {
        const TSample* line = reader.Line(r, 0, FCols);
        TSample* pixels = Dst.PValues(rowMap[r], 0);
        if (Mode == pdsPattern) {
            for (int c = 0; c < FCols; ++c)
                if (line[c] != 0) pixels[colMap[c]] += share;
        } else {
            for (int c = 0; c < FCols; ++c) Combine(pixels[colMap[c]], line[c], Mode);
        }
    }
}
