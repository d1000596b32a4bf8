#include "visual/series/draw_vector.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "numeric/core/controller.h"
#include "numeric/core/errors.h"
#include "numeric/vector/vec.h"
#include "visual/chart/chart.h"

namespace draw_vector {

// Sizes a list to N in place: the array is reallocated only when the length changes, so
// a redraw of constant length writes into the same memory.
double* SizeList(TChartValueList& List, int N) {
    if (List.Count() != N) List.SetCount(N);
    List.SetModified(true);
    return List.Data();
}

// Whether the chart the series is on is narrow enough for N points to be reduced, and its
// width W; a series off any chart is never reduced.
bool Decimates(const TChartSeries& Series, bool PixelDownSample, int N, int& W) {
    const TCustomChart* chart = Series.ParentChart();
    if (!chart || !PixelDownSample) return false;
    W = chart->Width();
    return W < N / 3.0;
}

// Whether every value of a block is finite: the exponent bits of a NaN or an infinity are
// all set, and adding one to them carries into the sign bit, which the or keeps. Integer
// steps without a branch, in four independent lanes.
bool AllFinite(const double* Values, int N) {
    constexpr uint64_t exponent = 0x7FF0000000000000ull, one = 1ull << 52;
    const auto carry = [](double v) { return (std::bit_cast<uint64_t>(v) & exponent) + one; };
    uint64_t lanes[4] = {0, 0, 0, 0};
    int i = 0;
    for (; i + 4 <= N; i += 4)
        for (int u = 0; u < 4; ++u) lanes[u] |= carry(Values[i + u]);
    for (; i < N; ++i) lanes[0] |= carry(Values[i]);
    return ((lanes[0] | lanes[1] | lanes[2] | lanes[3]) >> 63) == 0;
}

// Drops the points whose value or position is not finite, closing up behind them: the line
// joins across the hole.
void DropNonFinite(TChartValueList& ValueList, TChartValueList& PositionList) {
    double* values = ValueList.Data();
    double* positions = PositionList.Data();
    int j = 0;
    for (int i = 0; i < ValueList.Count(); ++i) {
        if (std::isfinite(values[i]) && std::isfinite(positions[i])) {
            values[j] = values[i];
            positions[j] = positions[i];
            ++j;
        }
    }
    ValueList.SetCount(j);
    PositionList.SetCount(j);
}

// Copies N samples into the doubles of a list (widened in the single-precision build).
void Widen(const TSample* Src, int N, double* Dst) { std::copy(Src, Src + N, Dst); }

// What a writer of positions knows of them.
struct TPositionsWritten {
    bool Ascending;
    bool Finite;  // all finite for certain (else they are looked at)
};

// The values of Y into the series, the positions written by WritePositions; then the
// points that cannot be drawn are dropped, the order of the positions told and the
// series refreshed. Each pass is a plain loop over one array.
template <class TWritePositions>
void Fill(TChartSeries& Series, const TSample* Y, int N, TWritePositions WritePositions) {
    TChartValueList& valueList = Series.MandatoryValueList();
    TChartValueList& positionList = Series.NotMandatoryValueList();
    double* values = SizeList(valueList, N);
    double* positions = SizeList(positionList, N);
    Widen(Y, N, values);
    const TPositionsWritten written = WritePositions(positions);
    if (!AllFinite(values, N) || !(written.Finite || AllFinite(positions, N))) DropNonFinite(valueList, positionList);
    Series.PositionsWritten(written.Ascending);
    Series.RefreshSeries();
}

// Positions Offset + i·Step: ascending for a step that is not negative, and all finite
// when the ends are (the ramp is monotone).
TPositionsWritten WriteRamp(double* Positions, int N, double Offset, double Step) {
    // Four lanes of whole-number indexes kept as doubles (exact), so no conversion per value.
    double index[4] = {0, 1, 2, 3};
    int i = 0;
    for (; i + 4 <= N; i += 4)
        for (int u = 0; u < 4; ++u) Positions[i + u] = Offset + index[u] * Step, index[u] += 4;
    for (; i < N; ++i) Positions[i] = Offset + i * Step;
    const bool finite = N == 0 || (std::isfinite(Positions[0]) && std::isfinite(Positions[N - 1]) && std::isfinite(Step));
    return {Step >= 0, finite};
}

TPositionsWritten WriteCopy(double* Positions, int N, const TSample* X) {
    Widen(X, N, Positions);
    return {std::is_sorted(Positions, Positions + N), false};
}

[[noreturn]] void RaiseVector(size_t Index, const std::string& Condition) {
    RaiseKorvaneError("Vectors[" + std::to_string(Index) + "]" + Condition);
}

}  // namespace draw_vector

void DrawVector(const TVec& Y, TChartSeries& Series, TSample Offset, TSample Step, bool PixelDownSample) {
    if (Y.Complex()) RaiseKorvaneError("Y.Complex");
    const int n = Y.Length();
    int w = 0;
    if (!draw_vector::Decimates(Series, PixelDownSample, n, w)) {
        draw_vector::Fill(Series, Y.Values(), n,
                          [n, Offset, Step](double* P) { return draw_vector::WriteRamp(P, n, Offset, Step); });
        return;
    }
    TVec* x = nullptr;
    TVec* reduced = nullptr;
    TVec* positions = nullptr;
    CreateIt(x, reduced, positions);
    TFreeItGuard guard(x, reduced, positions);
    x->Size(n);
    x->Ramp(Offset, Step);
    reduced->PixelDownSample(3 * w, Y, x, positions, eqsXEquidistant);
    DrawVectorXY(*positions, *reduced, Series, false);
}

void DrawVectorXY(const TVec& X, const TVec& Y, TChartSeries& Series, bool PixelDownSample) {
    if (X.Complex() || Y.Complex()) RaiseKorvaneError("X.Complex <> Y.Complex");
    if (X.Length() != Y.Length()) RaiseKorvaneError("X.Length <> Y.Length");
    const int n = X.Length();
    int w = 0;
    if (!draw_vector::Decimates(Series, PixelDownSample, n, w)) {
        draw_vector::Fill(Series, Y.Values(), n, [&X, n](double* P) { return draw_vector::WriteCopy(P, n, X.Values()); });
        return;
    }
    TVec* reduced = nullptr;
    TVec* positions = nullptr;
    CreateIt(reduced, positions);
    TFreeItGuard guard(reduced, positions);
    reduced->PixelDownSample(3 * w, Y, &X, positions, eqsXNotEquidistant);
    const int m = reduced->Length();
    draw_vector::Fill(Series, reduced->Values(), m,
                      [positions, m](double* P) { return draw_vector::WriteCopy(P, m, positions->Values()); });
}

void DrawVectorList(std::span<const TVec* const> Vectors, TChartSeries& Series, TSample Offset, TSample Step) {
    if (Vectors.empty()) RaiseKorvaneError("Length(Vectors) = 0");
    const int lists = Series.ValuesListCount();
    // One vector per list after the first, each real and at least as long as the first:
    // all checked before the series changes.
    if (static_cast<int>(Vectors.size()) < lists - 1) RaiseKorvaneError("Length(Vectors) < ValuesList.Count - 1");
    for (size_t k = 0; k < static_cast<size_t>(lists - 1); ++k) {
        if (!Vectors[k]) draw_vector::RaiseVector(k, " = nil");
        if (Vectors[k]->Complex()) draw_vector::RaiseVector(k, ".Complex");
        if (Vectors[k]->Length() < Vectors[0]->Length()) draw_vector::RaiseVector(k, ".Length < Vectors[0].Length");
    }
    const int n = Vectors[0]->Length();
    const bool ascending = draw_vector::WriteRamp(draw_vector::SizeList(Series.ValuesList(0), n), n, Offset, Step).Ascending;
    for (int k = 1; k < lists; ++k)
        draw_vector::Widen(Vectors[static_cast<size_t>(k - 1)]->Values(), n, draw_vector::SizeList(Series.ValuesList(k), n));
    Series.PositionsWritten(ascending);
    Series.RefreshSeries();
}

void DrawVectorList(std::initializer_list<const TVec*> Vectors, TChartSeries& Series, TSample Offset, TSample Step) {
    DrawVectorList(std::span<const TVec* const>(Vectors.begin(), Vectors.size()), Series, Offset, Step);
}
