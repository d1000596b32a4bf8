#include "visual/series/grid_columns.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/float_int.h"

namespace grid_columns {

bool AverageMode(TPixelDownSample Mode) { return Mode == pdsAverage || Mode == pdsAverageMagnitude; }
bool MagnitudeMode(TPixelDownSample Mode) { return Mode == pdsAverageMagnitude || Mode == pdsPeakMagnitude; }
bool PeakMode(TPixelDownSample Mode) { return Mode == pdsPeak || Mode == pdsPeakMagnitude; }

// What a pixel holds before anything falls on it.
constexpr TSample Empty(TPixelDownSample Mode) {
    return Mode == pdsPeak || Mode == pdsPeakMagnitude ? -std::numeric_limits<TSample>::infinity() : TSample(0);
}

// The runs of Values that fall on each pixel row (Starts[a], Counts[a]) reduced by the
// mode's rule (magnitudes taken first): the pattern marks a run holding a value that is not
// 0, the averages add it up from 0, the peaks keep its largest value (a NaN never is, so a
// run of NaN leaves -INF). A pixel row onto which no value falls (count 0) copies the one
// below it.
template <TPixelDownSample Mode, bool Absolute>
void Reduce(const TSample* Values, const int* Starts, const int* Counts, TSample* Dst, int Pixels) {
    for (int a = 0; a < Pixels; ++a) {
        const int n = Counts[a];
        if (n == 0) {
            Dst[a] = Dst[a - 1];
            continue;
        }
        const TSample* run = Values + Starts[a];
        TSample pixel = Empty(Mode);
        for (int k = 0; k < n; ++k) {
            const TSample v = Absolute ? std::fabs(run[k]) : run[k];
            if constexpr (Mode == pdsPattern) {
                if (v != 0) pixel = 1;
            } else if constexpr (Mode == pdsAverage) {
                pixel += v;
            } else {
                pixel = v > pixel ? v : pixel;
            }
        }
        Dst[a] = pixel;
    }
}

// The extremes of the values that are numbers, NaN without any.
void NumberExtremes(const TSample* Values, int Count, double& Max, double& Min) {
    TSample hi = -std::numeric_limits<TSample>::infinity(), lo = std::numeric_limits<TSample>::infinity();
    bool any = false;
    for (int i = 0; i < Count; ++i) {
        const TSample v = Values[i];
        if (v != v) continue;
        any = true;
        hi = v > hi ? v : hi;
        lo = v < lo ? v : lo;
    }
    Max = any ? hi : std::numeric_limits<double>::quiet_NaN();
    Min = any ? lo : std::numeric_limits<double>::quiet_NaN();
}

int64_t Modulo(int64_t X, int N) {
    const int64_t m = X % N;
    return m < 0 ? m + N : m;
}

}  // namespace grid_columns

// --- the data ---

void TGridColumns::Reset(int Rows, int Count, int64_t FirstSerial) {
    FRows = std::max(Rows, 0);
    FCount = std::max(Count, 0);
    FHead = 0;
    FFirstSerial = FirstSerial;
    const size_t n = static_cast<size_t>(FRows) * static_cast<size_t>(FCount);
    FValues.resize(n);
    // A history made much shorter gives its memory back.
    if (FValues.capacity() > 2 * n) FValues.shrink_to_fit();
}

void TGridColumns::Scroll(int Count) {
    if (FCount == 0 || Count <= 0) return;
    FFirstSerial += Count;
    FHead = static_cast<int>((static_cast<int64_t>(FHead) + Count) % FCount);
}

void TGridColumns::Transposed(TRix& Dst) const {
    Dst.Size(FRows, FCount, false);
    if (FRows == 0 || FCount == 0) return;
    // A strip of columns at a time, so that the destination lines and the column runs stay
    // in cache.
    constexpr int StripCols = 8, StripRows = 512;
    TSample* out = Dst.Values();
    for (int r0 = 0; r0 < FRows; r0 += StripRows) {
        const int r1 = std::min(r0 + StripRows, FRows);
        for (int j0 = 0; j0 < FCount; j0 += StripCols) {
            const int j1 = std::min(j0 + StripCols, FCount);
            for (int r = r0; r < r1; ++r) {
                TSample* d = out + static_cast<std::ptrdiff_t>(r) * FCount;
                for (int j = j0; j < j1; ++j) d[j] = Column(j)[r];
            }
        }
    }
}

// --- the picture ---

void TGridColumnImage::Clear() {
    FValid = false;
    FValues.Size(0, 0, false);
    FColMax.clear();
    FColMin.clear();
}

int64_t TGridColumnImage::PixelOf(int64_t Serial) const {
    if (FAnchored) return FloatToIntSaturate<int64_t>(static_cast<double>(Serial) * FSx, TIntRounding::Trunc);
    const int64_t x = FloatToIntSaturate<int64_t>(static_cast<double>(Serial - FFirst) * FSx, TIntRounding::Trunc);
    return std::min<int64_t>(x, FLayout.Width - 1);
}

void TGridColumnImage::ReduceRows(const TSample* Column, TSample* Dst) const {
    const int h = FLayout.Height;
    const TSample* v = Column + FLayout.Cells.top();
    const int *starts = FRowStarts.data(), *counts = FRowCounts.data();
    using namespace grid_columns;
    switch (FLayout.Mode) {
        case pdsPattern: Reduce<pdsPattern, false>(v, starts, counts, Dst, h); break;
        case pdsAverage: Reduce<pdsAverage, false>(v, starts, counts, Dst, h); break;
        case pdsAverageMagnitude: Reduce<pdsAverage, true>(v, starts, counts, Dst, h); break;
        case pdsPeak: Reduce<pdsPeak, false>(v, starts, counts, Dst, h); break;
        case pdsPeakMagnitude: Reduce<pdsPeak, true>(v, starts, counts, Dst, h); break;
    }
}

void TGridColumnImage::Store(TSample* Acc, int Members, int Held) {
    const int h = FLayout.Height, w = FLayout.Width;
    if (grid_columns::AverageMode(FLayout.Mode)) {
        // The mean: times the reciprocal of the elements that fell on the pixel.
        const double perMember = 1.0 / Members;
        const double* shares = FRowShares.data();
        for (int a = 0; a < h; ++a) Acc[a] *= TSample(shares[a] * perMember);
    }
    TSample* out = FValues.Values() + Held;
    for (int a = 0; a < h; ++a) out[static_cast<std::ptrdiff_t>(a) * w] = Acc[a];
    grid_columns::NumberExtremes(Acc, h, FColMax[static_cast<size_t>(Held)], FColMin[static_cast<size_t>(Held)]);
}

void TGridColumnImage::CopyColumn(int From, int To) {
    const int h = FLayout.Height, w = FLayout.Width;
    TSample* values = FValues.Values();
    for (int a = 0; a < h; ++a) values[static_cast<std::ptrdiff_t>(a) * w + To] = values[static_cast<std::ptrdiff_t>(a) * w + From];
    FColMax[static_cast<size_t>(To)] = FColMax[static_cast<size_t>(From)];
    FColMin[static_cast<size_t>(To)] = FColMin[static_cast<size_t>(From)];
}

void TGridColumnImage::ComputeColumn(const TGridColumns& Data, int64_t X) {
    const int w = FLayout.Width, h = FLayout.Height;
    const int64_t end = FFirst + FLayout.Cells.width();
    auto held = [&](int64_t Pixel) {
        if (FAnchored) return static_cast<int>(grid_columns::Modulo(Pixel, w));
        return static_cast<int>(FLayout.FlipCols ? w - 1 - Pixel : Pixel);
    };
    // The serials that fall on X, a run since the pixel of a serial never falls as the
    // serial grows: from an estimate, down while the one before still reaches X, then up to
    // the first that does.
    const int64_t origin = FAnchored ? 0 : FFirst;
    int64_t lo = origin + FloatToIntSaturate<int64_t>(static_cast<double>(X) / FSx, TIntRounding::Trunc) - 1;
    lo = std::clamp(lo, FFirst, end);
    while (lo > FFirst && PixelOf(lo - 1) >= X) --lo;
    while (lo < end && PixelOf(lo) < X) ++lo;
    int64_t hi = lo;
    while (hi < end && PixelOf(hi) == X) ++hi;
    if (hi == lo) {
        // Stretched: a pixel column between two data columns shows the one to its left.
        CopyColumn(held(X - 1), held(X));
        return;
    }
    TSample* acc = FAcc.data();
    TSample* row = FRow.data();
    const int firstColumn = FLayout.Cells.left();
    // The first data column straight into the pixels, the others beside them and combined.
    ReduceRows(Data.Column(firstColumn + static_cast<int>(lo - FFirst)), acc);
    for (int64_t n = lo + 1; n < hi; ++n) {
        ReduceRows(Data.Column(firstColumn + static_cast<int>(n - FFirst)), row);
        if (grid_columns::AverageMode(FLayout.Mode)) {
            for (int a = 0; a < h; ++a) acc[a] += row[a];
        } else {
            for (int a = 0; a < h; ++a) acc[a] = row[a] > acc[a] ? row[a] : acc[a];
        }
    }
    Store(acc, static_cast<int>(hi - lo), held(X));
}

void TGridColumnImage::Build(const TGridColumns& Data, const TLayout& Layout) {
    FLayout = Layout;
    FValid = false;
    const int w = Layout.Width, h = Layout.Height;
    const int W = Layout.Cells.width(), H = Layout.Cells.height();
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0 || Layout.Cells.left() < 0 || Layout.Cells.top() < 0 ||
        Layout.Cells.right() >= Data.Count() || Layout.Cells.bottom() >= Data.Rows()) {
        Clear();
        return;
    }
    FSx = double(w) / W;
    const double sy = double(h) / H;
    // Data that never scrolled keeps the grouping of the window itself.
    FAnchored = FSx <= 1 && !Layout.FlipCols && Data.FirstSerial() > 0;
    // The rows that fall on each pixel row: those whose Trunc(i·sy) it is.
    FRowStarts.assign(static_cast<size_t>(h), 0);
    FRowCounts.assign(static_cast<size_t>(h), 0);
    for (int i = 0; i < H; ++i) {
        const auto a = static_cast<size_t>(std::min(h - 1, FloatToIntSaturate<int32_t>(double(i) * sy, TIntRounding::Trunc)));
        if (FRowCounts[a]++ == 0) FRowStarts[a] = i;
    }
    // Pixel rows above the last one reached copy it, as those between copy the one below
    // (the first always holds row 0). A pixel row onto which one row or none falls counts one.
    FRowShares.resize(static_cast<size_t>(h));
    for (int a = 0; a < h; ++a) FRowShares[static_cast<size_t>(a)] = 1.0 / std::max(FRowCounts[static_cast<size_t>(a)], 1);
    FValues.Size(h, w, false);
    FColMax.assign(static_cast<size_t>(w), 0);
    FColMin.assign(static_cast<size_t>(w), 0);
    FAcc.resize(static_cast<size_t>(h));
    FRow.resize(static_cast<size_t>(h));
    FFirst = Data.FirstSerial() + Layout.Cells.left();
    if (FAnchored) {
        FRight = PixelOf(FFirst + W - 1);
        FLeft = FRight - (w - 1);
        FStart = static_cast<int>(grid_columns::Modulo(FLeft, w));
    } else {
        FLeft = 0, FRight = w - 1, FStart = 0;
    }
    for (int64_t x = FLeft; x <= FRight; ++x) ComputeColumn(Data, x);
    FValid = true;
}

bool TGridColumnImage::Advance(const TGridColumns& Data, const TLayout& Layout, int64_t Changed,
                               std::vector<int>& Columns) {
    if (!FValid || !FAnchored || !(Layout == FLayout) || Layout.Cells.right() >= Data.Count() ||
        Layout.Cells.bottom() >= Data.Rows())
        return false;
    const int64_t first = Data.FirstSerial() + Layout.Cells.left();
    if (first < FFirst) return false;
    const int w = Layout.Width, W = Layout.Cells.width();
    // The serials new to the window or filled anew.
    const int64_t from = std::max(first, std::min(FFirst + W, Changed)), end = first + W;
    FFirst = first;
    FRight = PixelOf(first + W - 1);
    FLeft = FRight - (w - 1);
    FStart = static_cast<int>(grid_columns::Modulo(FLeft, w));
    // The oldest pixel column shown (whole in exact arithmetic, where Columns serials move
    // the pixel by Width, but the rounding of the scale may take a data column from it),
    // then those the serials new or filled anew fall on.
    int64_t last = FLeft;
    ComputeColumn(Data, FLeft);
    Columns.push_back(static_cast<int>(grid_columns::Modulo(FLeft, w)));
    for (int64_t n = from; n < end; ++n) {
        const int64_t x = PixelOf(n);
        if (x <= last) continue;
        ComputeColumn(Data, x);
        Columns.push_back(static_cast<int>(grid_columns::Modulo(x, w)));
        last = x;
    }
    return true;
}

void TGridColumnImage::Extremes(double& Max, double& Min) const {
    Max = Min = std::numeric_limits<double>::quiet_NaN();
    for (size_t k = 0; k < FColMax.size(); ++k) {
        if (std::isnan(FColMax[k])) continue;
        if (std::isnan(Max)) {
            Max = FColMax[k], Min = FColMin[k];
        } else {
            Max = std::max(Max, FColMax[k]), Min = std::min(Min, FColMin[k]);
        }
    }
}
