#include "visual/series/draw_vector.h"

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

// Writes N points (positions from PositionAt, values from Y) into the series, then drops
// those whose value or position is not finite, closing up behind them: the line joins
// across the hole. The first pass writes everything and only notes whether anything was
// not finite (v - v is 0 for a finite v and NaN otherwise), so clean data take one pass.
template <class TPositionAt>
void Fill(TChartSeries& Series, const TSample* Y, int N, TPositionAt PositionAt) {
    TChartValueList& valueList = Series.MandatoryValueList();
    TChartValueList& positionList = Series.NotMandatoryValueList();
    double* values = SizeList(valueList, N);
    double* positions = SizeList(positionList, N);
    double odd = 0;
    for (int i = 0; i < N; ++i) {
        const double v = Y[i], p = PositionAt(i);
        values[i] = v;
        positions[i] = p;
        odd += (v - v) + (p - p);
    }
    if (!(odd == 0)) {
        int j = 0;
        for (int i = 0; i < N; ++i) {
            const double v = values[i], p = positions[i];
            if (v - v == 0 && p - p == 0) {
                values[j] = v;
                positions[j] = p;
                ++j;
            }
        }
        valueList.SetCount(j);
        positionList.SetCount(j);
    }
    Series.CheckPositionOrder();
    Series.RefreshSeries();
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
        const double offset = Offset, step = Step;
        draw_vector::Fill(Series, Y.Values(), n, [offset, step](int i) { return offset + i * step; });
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
        const TSample* x = X.Values();
        draw_vector::Fill(Series, Y.Values(), n, [x](int i) { return static_cast<double>(x[i]); });
        return;
    }
    TVec* reduced = nullptr;
    TVec* positions = nullptr;
    CreateIt(reduced, positions);
    TFreeItGuard guard(reduced, positions);
    reduced->PixelDownSample(3 * w, Y, &X, positions, eqsXNotEquidistant);
    const TSample* x = positions->Values();
    draw_vector::Fill(Series, reduced->Values(), reduced->Length(), [x](int i) { return static_cast<double>(x[i]); });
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
    double* positions = draw_vector::SizeList(Series.ValuesList(0), n);
    const double offset = Offset, step = Step;
    for (int i = 0; i < n; ++i) positions[i] = offset + i * step;
    for (int k = 1; k < lists; ++k) {
        double* values = draw_vector::SizeList(Series.ValuesList(k), n);
        const TSample* y = Vectors[static_cast<size_t>(k - 1)]->Values();
        for (int i = 0; i < n; ++i) values[i] = y[i];
    }
    Series.CheckPositionOrder();
    Series.RefreshSeries();
}

void DrawVectorList(std::initializer_list<const TVec*> Vectors, TChartSeries& Series, TSample Offset, TSample Step) {
    DrawVectorList(std::span<const TVec* const>(Vectors.begin(), Vectors.size()), Series, Offset, Step);
}
