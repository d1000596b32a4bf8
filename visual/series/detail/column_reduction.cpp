/*
 * Cuts a long list of doubles to a maximum and/or minimum per column, handing whole columns to the
 * TVec kernels through TListView. Reduce works by index, block by block, and computes a short last
 * column itself; ReduceWithPositions passes positions and values to the kernel in one call.
 * ColumnPositions makes the matching positions for evenly spaced columns. The work vectors come
 * from CreateIt and are held by a TFreeItGuard, so they go back on every exit.
 */
#include "visual/series/detail/column_reduction.h"

#include <algorithm>
#include <type_traits>

#include "numeric/core/controller.h"

namespace column_reduction {

namespace {

// Values read per block in the single-precision build: whole columns that fit a pool
// vector's block, so the work vector never grows with the data.
constexpr int BlockElements = 4096;

}  // namespace

const std::vector<std::string>& EquidistantSampleNames() {
    static const std::vector<std::string> names = {"eqsXNotEquidistant", "eqsXEquidistant", "eqsXDownsampled"};
    return names;
}

TListView::TListView(const double* Values, int Length, TVec& Work) : FView(&Work) {
    // The const_cast only serves Adopt's signature: the view hands out a const TVec.
    if constexpr (std::is_same_v<TSample, double>) {
        FAdopted.Adopt(const_cast<double*>(Values), Length, false);
        FView = &FAdopted;
    } else {
        Work.Size(Length);
        std::copy(Values, Values + Length, Work.Values());
    }
}

TListView::~TListView() {
    if constexpr (std::is_same_v<TSample, double>) FAdopted.Disown();
}

bool Reduce(const double* Values, int Length, int ColumnSize, TReduction Kind, std::vector<double>& Out) {
    Out.clear();
    const int c = ColumnSize;
    // This also keeps a zero or negative column size away from the division below.
    if (c <= 2) {
        Out.assign(Values, Values + Length);
        return false;
    }
    TVec* work = nullptr;
    TVec* reduced = nullptr;
    CreateIt(work, reduced);
    TFreeItGuard guard(work, reduced);
    const int full = Length / c;
    // With columns of 10 values the single-precision build takes 409 columns, 4090 values, per
    // block. The max keeps the step above zero for columns wider than a block.
    const int perBlock = std::is_same_v<TSample, double> ? full : std::max(1, BlockElements / c);
    for (int b = 0; b < full; b += perBlock) {
        const int k = std::min(perBlock, full - b);
        const TListView y(Values + static_cast<size_t>(b) * c, k * c, *work);
        if (Kind == rdMaxMin)
            reduced->PixelDownSample(k, *y, nullptr, nullptr, eqsXEquidistant);
        else if (Kind == rdMax)
            reduced->PixelDownSampleHigh(k, *y, nullptr, nullptr);
        else
            reduced->PixelDownSampleLow(k, *y, nullptr, nullptr);
        Out.insert(Out.end(), reduced->Values(), reduced->Values() + reduced->Length());
    }
    if (full * c < Length) {
        // The remainder bucket, as the kernel sees it: values in the sample type.
        double hi = Values[full * c], lo = hi;
        // A NaN in the first place stays, later ones lose every comparison.
        for (int i = full * c + 1; i < Length; ++i) hi = std::max(hi, Values[i]), lo = std::min(lo, Values[i]);
        if (Kind != rdMin) Out.push_back(static_cast<TSample>(hi));
        if (Kind != rdMax) Out.push_back(static_cast<TSample>(lo));
    }
    return true;
}

void ReduceWithPositions(const double* X, const double* Y, int Length, int Width, TEquidistantSample Mode,
                         std::vector<double>& Values, std::vector<double>& Positions) {
    TVec* wx = nullptr;
    TVec* wy = nullptr;
    TVec* nx = nullptr;
    TVec* ny = nullptr;
    CreateIt(wx, wy, nx, ny);
    TFreeItGuard guard(wx, wy, nx, ny);
    // Both views are alive during the call, so each needs its own work vector.
    const TListView xs(X, Length, *wx), ys(Y, Length, *wy);
    ny->PixelDownSample(Width, *ys, &*xs, nx, Mode);
    Values.assign(ny->Values(), ny->Values() + ny->Length());
    Positions.assign(nx->Values(), nx->Values() + nx->Length());
}

void ColumnPositions(double First, double Last, int Columns, int Repeat, std::vector<double>& Out) {
    Out.clear();
    // The kernel's ramp: its first position and step as the sample type holds them, each
    // position rounded to it.
    const TSample first = static_cast<TSample>(First);
    // Dividing by Columns makes each position a column's start: 0 to 10 in 5 columns gives 0, 2,
    // 4, 6, 8, never Last itself.
    const TSample step = Columns > 0 ? (static_cast<TSample>(Last) - first) / static_cast<TSample>(Columns) : TSample(0);
    for (int j = 0; j < Columns; ++j)
        for (int r = 0; r < Repeat; ++r) Out.push_back(static_cast<TSample>(double(first) + double(j) * double(step)));
}

}  // namespace column_reduction
