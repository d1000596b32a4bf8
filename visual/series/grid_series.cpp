#include "visual/series/grid_series.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <QPainter>

#include "numeric/core/controller.h"
#include "numeric/core/errors.h"
#include "platform/float_format.h"
#include "platform/float_int.h"
#include "visual/chart/chart_axis.h"
#include "visual/chart/chart_registry.h"

namespace grid_series {

const std::vector<std::string> PixelDownSampleNames = {"pdsPattern", "pdsAverage", "pdsAverageMagnitude", "pdsPeak",
                                                       "pdsPeakMagnitude"};
// The bar SeriesToLegend makes has this many cells.
constexpr int LegendBarCells = 2000;

double Checked(double Value, const char* Message) {
    if (!std::isfinite(Value)) RaiseKorvaneError(Message);
    return Value;
}

// The cell of a value along one axis, or a value far outside any matrix for positions
// that do not resolve to a cell (a zero step, NaN).
int CellOf(double Value, double Offset, double Step) {
    const double c = (Value - Offset) / Step;
    if (std::isnan(c)) return -1;
    return FloatToIntSaturate<int>(c, TIntRounding::Round);
}

// The visible cells of one axis, ordered and clipped to 0 ... Count - 1; false when the
// axis shows none of them.
bool VisibleCells(const TChartAxis& Axis, double Offset, double Step, int Count, int& First, int& Last) {
    if (Step == 0 || Count <= 0) return false;
    const double a = (Axis.Minimum() - Offset) / Step, b = (Axis.Maximum() - Offset) / Step;
    if (std::isnan(a) || std::isnan(b)) return false;
    // Cells are half a step wide either side of their centre.
    const double lo = std::min(a, b), hi = std::max(a, b);
    if (hi < -0.5 || lo > Count - 0.5) return false;
    First = std::clamp(FloatToIntSaturate<int>(lo, TIntRounding::Round), 0, Count - 1);
    Last = std::clamp(FloatToIntSaturate<int>(hi, TIntRounding::Round), 0, Count - 1);
    return true;
}

// Where the rows of a custom table start (the first bound at or above V), for a table
// sorted by its bounds.
int SortedIndex(const TPaletteList& Table, double V) {
    const auto it = std::lower_bound(Table.begin(), Table.end(), V,
                                     [](const TGridPalette& E, double X) { return E.UpToValue < X; });
    return it == Table.end() ? static_cast<int>(Table.size()) - 1 : static_cast<int>(it - Table.begin());
}

bool SortedByBound(const TPaletteList& Table) {
    return std::is_sorted(Table.begin(), Table.end(),
                          [](const TGridPalette& A, const TGridPalette& B) { return A.UpToValue < B.UpToValue; });
}

// The extremes of the values that are not NaN (NaN when there are none): a NaN cell has no
// colour of its own and must not take the others' away.
void FiniteMaxMin(const TRix& M, double& Max, double& Min) {
    TSample hi = 0, lo = 0;
    M.MaxMin(hi, lo);
    Max = hi, Min = lo;
    if (!std::isnan(Max) && !std::isnan(Min)) return;
    const TSample* v = M.PValues1D(0);
    const int n = M.Length();
    Max = Min = std::numeric_limits<double>::quiet_NaN();
    for (int i = 0; i < n; ++i) {
        if (std::isnan(v[i])) continue;
        if (std::isnan(Max)) {
            Max = Min = v[i];
        } else {
            Max = std::max<double>(Max, v[i]), Min = std::min<double>(Min, v[i]);
        }
    }
}

// A pixel edge from a position between pixels (bounded, as the axes bound theirs).
int PixelOf(double X) { return FloatToIntSaturate<int>(std::clamp(X, -1e9, 1e9), TIntRounding::Round); }

}  // namespace grid_series

const TClassInfo& TRixGridSeries::StaticClassInfo() {
    using S = TRixGridSeries;
    static const TClassInfo info =
        TClassInfo::Make<S>("TRixGridSeries", &TChartSeries::StaticClassInfo(), [](TPropertyBuilder<S>& p) {
            p.Double("XOffset", &S::XOffset, &S::SetXOffset).Stored(+[](const S& s) { return s.FXOffset != 0; });
            p.Double("XStep", &S::XStep, &S::SetXStep)
                .Stored(+[](const S& s) { return s.FXStep != 1; })
                .ResetWith([](S& s) { s.SetXStep(1); });
            p.Double("YOffset", &S::YOffset, &S::SetYOffset).Stored(+[](const S& s) { return s.FYOffset != 0; });
            p.Double("YStep", &S::YStep, &S::SetYStep)
                .Stored(+[](const S& s) { return s.FYStep != 1; })
                .ResetWith([](S& s) { s.SetYStep(1); });
            p.Boolean("PixelResample", &S::PixelResample, &S::SetPixelResample, false);
            p.Enumeration("PixelResampleMethod", &S::PixelResampleMethod, &S::SetPixelResampleMethod,
                          grid_series::PixelDownSampleNames, pdsPattern);
            p.Integer("LegendItemsCount", &S::LegendItemsCount, &S::SetLegendItemsCount, 11);
            p.Object("ColorPalette", [](S& s) -> TColorPalette& { return s.FColorPalette; });
        });
    return info;
}

TRixGridSeries::TRixGridSeries(TComponent* AOwner) : TChartSeries(AOwner) {
    FColorPalette.SetPaletteSteps(51);
    FColorPalette.SetColorBalance(-0.5);
    FColorPalette.OnUpdateColor = [this](TObject*) { UpdateColor(); };
    // Columns may come in any order of X.
    SetPositionOrder(loNone);
    if (auto* context = dynamic_cast<TPlotContext*>(AOwner)) SetParentChart(context);
}

void TRixGridSeries::SetXOffset(double Value) {
    FXOffset = grid_series::Checked(Value, "TRixGridSeries.SetXOffset: IsNanInf(Value) = true!");
}
void TRixGridSeries::SetXStep(double Value) {
    FXStep = grid_series::Checked(Value, "TRixGridSeries.SetXStep: IsNanInf(Value) = true!");
}
void TRixGridSeries::SetYOffset(double Value) {
    FYOffset = grid_series::Checked(Value, "TRixGridSeries.SetYOffset: IsNanInf(Value) = true!");
}
void TRixGridSeries::SetYStep(double Value) {
    FYStep = grid_series::Checked(Value, "TRixGridSeries.SetYStep: IsNanInf(Value) = true!");
}

void TRixGridSeries::SetPixelResample(bool Value) {
    FPixelResample = Value;
    FWorkValid = false;
    UpdateColor();
}

void TRixGridSeries::SetPixelResampleMethod(TPixelDownSample Value) {
    FPixelResampleMethod = Value;
    FWorkValid = false;
    UpdateColor();
}

void TRixGridSeries::SetLegendItemsCount(int Value) {
    FLegendItemsCount = std::clamp(Value, 1, 200);
    Repaint();
}

void TRixGridSeries::Assign(const TPersistent& Source) {
    TChartSeries::Assign(Source);
    const auto* s = dynamic_cast<const TRixGridSeries*>(&Source);
    if (!s) return;
    FXOffset = s->FXOffset, FXStep = s->FXStep;
    FYOffset = s->FYOffset, FYStep = s->FYStep;
    FPixelResample = s->FPixelResample;
    FPixelResampleMethod = s->FPixelResampleMethod;
    FLegendItemsCount = s->FLegendItemsCount;
    FColorPalette.Assign(s->FColorPalette);
    // The cells may lie elsewhere now: the image is built anew.
    FCellRect = FPixelRect = QRect();
    FWorkValid = false;
    UpdateColor();
}

void TRixGridSeries::SetMatrix(const TRix& Value) {
    if (&Value != &FMatrix) FMatrix.Copy(Value);
    ResetData();
}

void TRixGridSeries::Update() { ResetData(); }

void TRixGridSeries::ResetData() {
    FCellRect = FPixelRect = QRect();
    FTablePrepared = false;
    FWorkValid = false;
    // One placeholder point, so that the chart counts the series as drawn.
    Clear();
    AddXY(0, 0);
}

void TRixGridSeries::UpdateColor() {
    FColorsChanged = true;
    FTablePrepared = false;
    Repaint();
}

double TRixGridSeries::MinXValue() const {
    return DataCols() > 0 ? FXOffset - FXStep / 2 : FXOffset;
}
double TRixGridSeries::MaxXValue() const {
    return DataCols() > 0 ? FXOffset + (DataCols() - 0.5) * FXStep : FXOffset;
}
double TRixGridSeries::MinYValue() const {
    return DataRows() > 0 ? FYOffset - FYStep / 2 : FYOffset;
}
double TRixGridSeries::MaxYValue() const {
    return DataRows() > 0 ? FYOffset + (DataRows() - 0.5) * FYStep : FYOffset;
}

int TRixGridSeries::Clicked(int X, int Y) const {
    if (!Context() || DataRows() == 0 || DataCols() == 0 || FXStep == 0 || FYStep == 0) return -1;
    const int c = grid_series::CellOf(XScreenToValue(X), FXOffset, FXStep);
    const int r = grid_series::CellOf(YScreenToValue(Y), FYOffset, FYStep);
    if (c < 0 || c >= DataCols() || r < 0 || r >= DataRows()) return -1;
    return c + r * DataCols();
}

// --- legend ---

int TRixGridSeries::CountLegendItems() const {
    const int e = FColorPalette.EntryCount();
    if (e == 0) return 0;
    return FColorPalette.PaletteStyle() == palCustom ? e : std::min(FLegendItemsCount, e + 1);
}

int TRixGridSeries::LegendEntry(int LegendIndex) const {
    const int e = FColorPalette.EntryCount(), n = CountLegendItems();
    if (LegendIndex < 0 || LegendIndex >= n) return -1;
    if (FColorPalette.PaletteStyle() == palCustom) return e - 1 - LegendIndex;
    // A single item shows the bottom entry, as the last item of a longer legend does.
    if (n == 1 || LegendIndex == n - 1) return 0;
    const int k = e - 1 - FloatToIntSaturate<int>(static_cast<double>(LegendIndex) * (e - 1) / (n - 1));
    return std::clamp(k, 0, e - 1);
}

std::string TRixGridSeries::LegendString(int LegendIndex) const {
    const int k = LegendEntry(LegendIndex);
    if (k < 0) return TChartSeries::LegendString(LegendIndex);
    return FormatFloat(ValueFormat(), FColorPalette.Entries()[static_cast<size_t>(k)].UpToValue);
}

void TRixGridSeries::DrawLegendItemSymbol(QPainter& P, const QRect& Rect, int LegendIndex) const {
    const int k = LegendEntry(LegendIndex);
    if (k < 0) return TChartSeries::DrawLegendItemSymbol(P, Rect, LegendIndex);
    P.setPen(Qt::black);
    P.setBrush(QColor::fromRgba(FColorPalette.Entries()[static_cast<size_t>(k)].RGBColor));
    P.drawRect(Rect.adjusted(0, 0, -1, -1));
}

void TRixGridSeries::SeriesToLegend(const TRixGridSeries* Src, TColorScaleLegend Direction) {
    if (!Src || Src->DataRows() == 0 || Src->DataCols() == 0) return;
    const double lo = Src->FColorPalette.MinValue(), hi = Src->FColorPalette.MaxValue();
    // A bar needs a range to stretch over: a constant, empty or non-finite one gives none.
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo)) return;
    const double step = (hi - lo) / grid_series::LegendBarCells;
    if (!(step > 0) || !std::isfinite(step)) return;
    if (Direction == cslVertical) {
        FMatrix.Size(grid_series::LegendBarCells, 1);
        FXOffset = 0, FXStep = 1, FYOffset = lo, FYStep = step;
    } else {
        FMatrix.Size(1, grid_series::LegendBarCells);
        FXOffset = lo, FXStep = step, FYOffset = 0, FYStep = 1;
        if (TChartAxis* v = GetVertAxis()) {
            v->SetVisible(false);
            v->SetMinMax(-0.5, 0);
        }
    }
    TSample* values = FMatrix.PValues(0, 0);
    for (int i = 0; i < grid_series::LegendBarCells; ++i) values[i] = static_cast<TSample>(i);
    FColorPalette.Assign(Src->FColorPalette);
    Update();
}

// --- drawing ---

QRgb TRixGridSeries::TColorLookup::Pixel(TSample V) const {
    const int e = static_cast<int>(Pixels.size()) - 1;
    // NaN is at or below no bound: the last entry.
    const int k = Sorted ? (std::isnan(V) ? e - 1 : grid_series::SortedIndex(Palette->Entries(), V))
                         : Palette->CellIndex(V);
    return k < 0 ? 0u : Pixels[static_cast<size_t>(k)];
}

TRixGridSeries::TColorLookup TRixGridSeries::MakeLookup() const {
    TColorLookup l;
    const TPaletteList& table = FColorPalette.Entries();
    const int e = static_cast<int>(table.size());
    // The pixels of the entries, and a transparent one for cells without a colour.
    l.Pixels.assign(static_cast<size_t>(e) + 1, 0u);
    for (int i = 0; i < e; ++i) l.Pixels[static_cast<size_t>(i)] = table[static_cast<size_t>(i)].RGBColor;
    l.Custom = FColorPalette.PaletteStyle() == palCustom;
    if (l.Custom) {
        l.Sorted = grid_series::SortedByBound(table);
        l.Palette = &FColorPalette;
        return l;
    }
    // The palette's own range and its reciprocal, multiplied in the palette's order.
    l.Lo = FColorPalette.RangeMin();
    l.Inv = FColorPalette.RangeInv();
    l.Steps = e > 0 ? e - 1 : 0;
    return l;
}

void TRixGridSeries::ColorRows(const TRix& Src, int Row0, int Col0, int Rows, int Cols, bool FlipRows,
                               bool FlipCols, const TColorLookup& Lookup) {
    const int e = static_cast<int>(Lookup.Pixels.size()) - 1;
    const QRgb* colour = Lookup.Pixels.data();
    const double lo = Lookup.Lo, steps = Lookup.Steps, inv = Lookup.Inv;
    for (int y = 0; y < Rows; ++y) {
        const TSample* src = Src.PValues(Row0 + (FlipRows ? Rows - 1 - y : y), Col0);
        auto* line = reinterpret_cast<QRgb*>(FBitmap.scanLine(y));
        const int step = FlipCols ? -1 : 1;
        const TSample* v = FlipCols ? src + Cols - 1 : src;
        if (e == 0) {
            std::fill(line, line + Cols, 0u);
        } else if (!Lookup.Custom) {
            // Normalise, clamp and truncate; NaN (a NaN cell, or any cell over an empty held
            // range) picks the transparent pixel past the table.
            for (int x = 0; x < Cols; ++x, v += step) {
                const double t = (*v - lo) * steps * inv;
                const int k = t == t ? static_cast<int>(t < 0 ? 0 : t > steps ? steps : t) : e;
                line[x] = colour[k];
            }
        } else {
            for (int x = 0; x < Cols; ++x, v += step) line[x] = Lookup.Pixel(*v);
        }
    }
}

void TRixGridSeries::UpdateColorRange(const TRix& Src) {
    if (FColorPalette.PaletteStyle() != palAuto) return;
    // The range the data gives and the table rebuilt from it are part of this draw, not
    // changes to report: reported, they would ask for the draw again.
    TNotifyEvent quiet;
    std::swap(quiet, FColorPalette.OnUpdateColor);
    if (FColorPalette.AutoMaxMin()) {
        double dataMax = 0, dataMin = 0;
        grid_series::FiniteMaxMin(Src, dataMax, dataMin);
        FColorPalette.SetMaxValue(dataMax);
        FColorPalette.SetMinValue(dataMin);
    }
    double hi = FColorPalette.MaxValue(), lo = FColorPalette.MinValue();
    FColorPalette.ApplyColorBalance(hi, lo);
    FColorPalette.UpdatePalette(hi, lo);
    std::swap(quiet, FColorPalette.OnUpdateColor);
}

void TRixGridSeries::DoBeforeDrawChart() {
    // The resampled picture has no colour per value to list: the series leaves the legend
    // (until its flag is set again).
    if (FPixelResample && ShowInLegend()) SetShowInLegend(false);
    if (FPixelResample || FTablePrepared || !HasData()) return;
    UpdateColorRange(Matrix());
    FTablePrepared = true;
}

void TRixGridSeries::RenderBitmap(const QRect& Cells, int w, int h, bool FlipRows, bool FlipCols) {
    if (FBitmap.width() != w || FBitmap.height() != h || FBitmap.format() != QImage::Format_ARGB32_Premultiplied)
        FBitmap = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    if (FPixelResample) {
        // The visible cells resampled to the picture's size; the range the automatic palette
        // takes and the colours come from them. The work matrix keeps its storage between
        // draws: a zoom or a resize of the chart resamples into it again without a new
        // allocation of the screen's size. When only the colours changed (a palette edit,
        // the colour balance dragged) the same cells at the same size are recoloured as they
        // were resampled.
        if (!FWorkValid || FWorkCells != Cells || FWork.Rows() != h || FWork.Cols() != w) {
            FWorkValid = false;
            FWork.Size(h, w);
            FMatrix.PixelResample(FWork, TRect{Cells.left(), Cells.top(), Cells.right(), Cells.bottom()},
                                  FPixelResampleMethod);
            FWorkCells = Cells;
            FWorkValid = true;
        }
        UpdateColorRange(FWork);
        ColorRows(FWork, 0, 0, h, w, FlipRows, FlipCols, MakeLookup());
        return;
    }
    // One pixel per cell, coloured by the range of the whole matrix.
    if (!FTablePrepared) {
        UpdateColorRange(FMatrix);
        FTablePrepared = true;
    }
    ColorRows(FMatrix, Cells.top(), Cells.left(), h, w, FlipRows, FlipCols, MakeLookup());
}

void TRixGridSeries::DrawValues(QPainter& P) {
    const TChartAxis* haxis = GetHorizAxis();
    const TChartAxis* vaxis = GetVertAxis();
    if (!haxis || !vaxis || !HasData()) return;
    int c0, c1, r0, r1;
    if (!grid_series::VisibleCells(*haxis, FXOffset, FXStep, DataCols(), c0, c1)) return;
    if (!grid_series::VisibleCells(*vaxis, FYOffset, FYStep, DataRows(), r0, r1)) return;
    // The outer edges of the first and last visible cells, in pixels (far outside the plot
    // when the view is zoomed deep into a few cells).
    const QPoint depth = DepthOffset();
    const double xa = haxis->CalcPosValueF(FXOffset + (c0 - 0.5) * FXStep) + depth.x();
    const double xb = haxis->CalcPosValueF(FXOffset + (c1 + 0.5) * FXStep) + depth.x();
    const double ya = vaxis->CalcPosValueF(FYOffset + (r0 - 0.5) * FYStep) + depth.y();
    const double yb = vaxis->CalcPosValueF(FYOffset + (r1 + 0.5) * FYStep) + depth.y();
    if (!std::isfinite(xa) || !std::isfinite(xb) || !std::isfinite(ya) || !std::isfinite(yb)) return;
    const QRectF target(QPointF(std::min(xa, xb), std::min(ya, yb)), QPointF(std::max(xa, xb), std::max(ya, yb)));
    const QRect cells(QPoint(c0, r0), QPoint(c1, r1));
    // Image row 0 is the top: the first row goes there only when it lies higher on screen.
    const bool flipRows = ya > yb, flipCols = xa > xb;
    // Resampling renders the pixels the cells cover, so only while they stay near the plot's
    // size. Zoomed deeper, the cells are resampled one pixel each (by the same rule, so the
    // colour range still comes from the visible cells as the method makes them) and that
    // image is stretched over the plot.
    const QRect plot = Context()->ChartRect().translated(depth);
    const bool resample = FPixelResample && target.width() <= 2.0 * std::max(plot.width(), cells.width()) &&
                          target.height() <= 2.0 * std::max(plot.height(), cells.height());
    const QRect pixels = resample ? QRect(QPoint(grid_series::PixelOf(target.left()), grid_series::PixelOf(target.top())),
                                          QPoint(grid_series::PixelOf(target.right()) - 1,
                                                 grid_series::PixelOf(target.bottom()) - 1))
                                  : QRect();
    const int orientation = (flipRows ? 1 : 0) | (flipCols ? 2 : 0) | (resample ? 4 : 0);
    // An image of one pixel per cell does not depend on where the cells land on screen: a
    // pan that keeps the same cells only moves it.
    const bool resized = resample && pixels.size() != FPixelRect.size();
    if (cells != FCellRect || resized || orientation != FOrientation || FColorsChanged || FBitmap.isNull()) {
        FCellRect = cells;
        FOrientation = orientation;
        FColorsChanged = false;
        const QSize size = resample ? pixels.size() : cells.size();
        RenderBitmap(cells, size.width(), size.height(), flipRows, flipCols);
    }
    FPixelRect = resample ? pixels : QRect();
    P.save();
    P.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (resample) {
        P.drawImage(pixels.topLeft(), FBitmap);
    } else {
        // Only the part of the stretched image inside the plot, taken from the matching part
        // of the image: a rectangle far past the plot never reaches the painter.
        const QRectF visible = target.intersected(QRectF(plot.adjusted(-1, -1, 1, 1)));
        if (!visible.isEmpty() && target.width() > 0 && target.height() > 0) {
            const double sx = FBitmap.width() / target.width(), sy = FBitmap.height() / target.height();
            const QRectF source((visible.left() - target.left()) * sx, (visible.top() - target.top()) * sy,
                                visible.width() * sx, visible.height() * sy);
            P.drawImage(visible, FBitmap, source);
        }
    }
    P.restore();
}

// --- registration ---

void GridSeriesStartup() { RegisterTeeSeries<TRixGridSeries>("Rix Grid", "Ostrel Research"); }

void GridSeriesShutdown() { UnRegisterTeeSeries("TRixGridSeries"); }
