// The grid series drawn into an image: cells where the axes put them, in their palette
// colours, row 0 at the bottom; the click index; the kept image; the legend; the colour
// bar; DrawMatrix.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <QImage>

#include "numeric/core/errors.h"
#include "numeric/matrix/rix.h"
#include "tests/visual/chart/chart_test_support.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_registry.h"
#include "visual/chart/chart_stream.h"
#include "visual/series/draw_matrix.h"
#include "visual/series/grid_series.h"

namespace {
namespace test_grid_series {

using chart_test_support::At;
using chart_test_support::SavePicture;

constexpr int Width = 400, Height = 300;
constexpr QRgb Nothing = 0xFFFFFFFFu;  // the back wall, where no cell draws

// A matrix holding First, First + 1, ... row after row.
struct TRamp {
    TRix M;
    TRamp(int Rows, int Cols, double First = 0) {
        M.Size(Rows, Cols);
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Cols; ++c) M(r, c) = static_cast<TSample>(First + r * Cols + c);
    }
};

struct TGridChart {
    TChart Chart{nullptr};
    std::unique_ptr<TRixGridSeries> Series = std::make_unique<TRixGridSeries>(nullptr);
    TGridChart() {
        Chart.Legend().SetVisible(false);
        Chart.SetAntialiasing(false);
        Chart.BackWall().Brush().SetColor(clWhite);
        // Grid lines run through the cells' centres: off, so that an empty cell shows white.
        Chart.LeftAxis().Grid().SetVisible(false);
        Chart.BottomAxis().Grid().SetVisible(false);
        Series->SetParentChart(&Chart);
    }
    QImage Draw() { return Chart.TeeCreateImage(Width, Height); }
    // The pixel at the centre of cell (R, C), through the series' axes.
    QPoint Centre(int R, int C) const {
        return QPoint(Series->CalcXPosValue(Series->XOffset() + C * Series->XStep()),
                      Series->CalcYPosValue(Series->YOffset() + R * Series->YStep()));
    }
};

// The colour a cell of value V must show: its palette entry, or nothing.
QRgb Expected(const TRixGridSeries& S, double V) {
    const int k = S.ColorPalette().CellIndex(V);
    return k < 0 ? Nothing : S.ColorPalette().Entries()[static_cast<size_t>(k)].RGBColor | 0xFF000000u;
}

TEST(GridSeries, EachCellCentreShowsItsColourRowZeroAtTheBottom) {
    struct TCase {
        const char* Name;
        bool Custom, Resample, InvertX;
        double YStep;
    };
    const TCase cases[] = {
        {"auto", false, false, false, 1},        {"custom", true, false, false, 1},
        {"auto resampled", false, true, false, 1}, {"custom resampled", true, true, false, 1},
        {"inverted bottom axis", false, false, true, 1}, {"rows downwards", false, false, false, -2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TGridChart g;
        TRixGridSeries& s = *g.Series;
        s.SetXOffset(10);
        s.SetXStep(5);
        s.SetYStep(c.YStep);
        s.SetPixelResample(c.Resample);
        s.SetPixelResampleMethod(pdsAverage);
        g.Chart.BottomAxis().SetInverted(c.InvertX);
        if (c.Custom) {
            TColorPalette& p = s.ColorPalette();
            p.SetPaletteStyle(palCustom);
            p.Clear();
            const TColor colours[] = {clRed,  clGreen, clBlue,   clYellow, clPurple, clTeal,
                                      clLime, clNavy,  clMaroon, clAqua,   clOlive,  clFuchsia};
            for (int i = 0; i < 12; ++i) p.Add(i, colours[i]);
        } else {
            // Distinct colours for 12 values: one step per value.
            s.ColorPalette().SetColorBalance(0);
            s.ColorPalette().SetPaletteSteps(12);
            s.ColorPalette().SetBottomColor(clBlack);
            s.ColorPalette().SetTopColor(clWhite);
        }
        s.SetMatrix(TRamp(3, 4).M);
        const QImage image = g.Draw();
        SavePicture(image, QString("grid_cells_%1").arg(QString(c.Name).replace(' ', '_')));
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 4; ++col) {
                const QPoint p = g.Centre(r, col);
                EXPECT_EQ(At(image, p.x(), p.y()), Expected(s, r * 4 + col)) << "cell " << r << ", " << col;
            }
        // Distinct colours, so the test would see a cell drawn in another's place.
        EXPECT_NE(Expected(s, 0), Expected(s, 1));
        // Row 0 lies at the low end of the vertical axis.
        const bool upwards = c.YStep > 0;
        EXPECT_EQ(g.Centre(0, 0).y() > g.Centre(2, 0).y(), upwards);
        // The chart frames the whole matrix: half a step beyond the outer centres.
        EXPECT_DOUBLE_EQ(s.MinXValue(), 7.5);
        EXPECT_DOUBLE_EQ(s.MaxXValue(), 27.5);
    }
}

// A cell on an entry's bound takes that entry: (v − IMin)·(E − 1)·IRangeInv in this order, so
// the largest cell of a ramp shows the top colour. Ramps 0 … Last on E entries where another
// order of the products gives the entry below.
TEST(GridSeries, CellsOnAnEntryBoundTakeThatEntry) {
    struct TCase {
        int Rows, Cols, Steps;
        int Cell;  // a value on a bound besides the largest
    };
    const TCase cases[] = {{2, 5, 12, 4}, {7, 8, 12, 5}, {5, 10, 12, 25}};
    for (const TCase& c : cases) {
        for (const bool resample : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.Rows << " x " << c.Cols << ", " << c.Steps << " steps"
                                            << (resample ? ", resampled" : ""));
            TGridChart g;
            TRixGridSeries& s = *g.Series;
            s.SetPixelResample(resample);
            TColorPalette& p = s.ColorPalette();
            p.SetColorBalance(0);
            p.SetPaletteSteps(c.Steps);
            p.SetBottomColor(clBlack);
            p.SetTopColor(clWhite);
            s.SetMatrix(TRamp(c.Rows, c.Cols).M);
            const QImage image = g.Draw();
            const int last = c.Rows * c.Cols - 1;
            const QPoint top = g.Centre(last / c.Cols, last % c.Cols);
            EXPECT_EQ(p.CellIndex(last), c.Steps - 1);
            EXPECT_EQ(At(image, top.x(), top.y()), p.Entries().back().RGBColor | 0xFF000000u);
            const QPoint cell = g.Centre(c.Cell / c.Cols, c.Cell % c.Cols);
            EXPECT_EQ(At(image, cell.x(), cell.y()), Expected(s, c.Cell));
        }
    }
}

TEST(GridSeries, ClickedGivesTheCellIndex) {
    TGridChart g;
    TRixGridSeries& s = *g.Series;
    s.SetYOffset(-1);
    s.SetMatrix(TRamp(3, 4).M);
    g.Draw();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(s.Clicked(g.Centre(r, c).x(), g.Centre(r, c).y()), c + r * 4);
    const QRect plot = g.Chart.ChartRect();
    EXPECT_EQ(s.Clicked(plot.left() - 30, g.Centre(0, 0).y()), -1) << "left of the matrix";
    EXPECT_EQ(s.Clicked(g.Centre(0, 0).x(), plot.bottom() + 40), -1) << "below it";
    // A zero step (a colour bar of a constant matrix) resolves no cell, and draws nothing.
    s.SetXStep(0);
    const QImage image = g.Draw();
    EXPECT_EQ(s.Clicked(g.Centre(1, 1).x(), g.Centre(1, 1).y()), -1);
    EXPECT_EQ(At(image, plot.center().x(), plot.center().y()), Nothing);
    // Without data nothing is clicked.
    TGridChart empty;
    empty.Draw();
    EXPECT_EQ(empty.Series->Clicked(Width / 2, Height / 2), -1);
}

TEST(GridSeries, PanWithinTheSameCellsKeepsTheImage) {
    for (bool resample : {false, true}) {
        SCOPED_TRACE(resample ? "resampled" : "one pixel per cell");
        TGridChart g;
        TRixGridSeries& s = *g.Series;
        s.SetPixelResample(resample);
        s.SetPixelResampleMethod(pdsAverage);
        s.SetMatrix(TRamp(10, 20).M);
        TChartAxis& x = g.Chart.BottomAxis();
        x.SetAutomatic(false);
        x.SetMinMax(4.6, 10.4);  // cells 5 ... 10
        g.Draw();
        const qint64 key = g.Series->Bitmap().cacheKey();
        const QRect before = s.BitmapRect();
        x.SetMinMax(4.7, 10.45);  // the same cells, moved on screen
        QImage image = g.Draw();
        // The resampled picture is reused while the cells keep their size in pixels.
        if (!resample || s.BitmapRect().size() == before.size()) {
            EXPECT_EQ(s.Bitmap().cacheKey(), key) << "reused";
        }
        EXPECT_EQ(At(image, g.Centre(4, 7).x(), g.Centre(4, 7).y()), Expected(s, 4 * 20 + 7));
        x.SetMinMax(3.4, 9.2);  // a new column comes into view
        image = g.Draw();
        EXPECT_NE(s.Bitmap().cacheKey(), key) << "rebuilt";
        EXPECT_EQ(At(image, g.Centre(4, 4).x(), g.Centre(4, 4).y()), Expected(s, 4 * 20 + 4));
        // New colours rebuild it too.
        const qint64 last = s.Bitmap().cacheKey();
        s.ColorPalette().SetTopColor(clRed);
        g.Draw();
        EXPECT_NE(s.Bitmap().cacheKey(), last);
    }
}

// A resampled series recolours what it last resampled when only the colours change: what it
// then shows must equal a fresh series drawn from the same data and settings, so a balance
// dragged after new data, a new method or a zoom shows the new picture, never the kept one.
TEST(GridSeries, ColourChangesAfterOtherChangesShowTheCurrentPicture) {
    struct TCase {
        const char* Name;
        bool NewData, NewMethod, Zoom;
    };
    const TCase cases[] = {{"balance only", false, false, false},
                           {"new data, then balance", true, false, false},
                           {"new method, then balance", false, true, false},
                           {"zoom, then balance", false, false, true}};
    // Wider than the plot, so that peaks and averages of the columns a pixel takes differ.
    TRamp first(6, 900), second(6, 900, 5000);
    // The second data runs the other way along the rows: a stale picture shows other colours.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 900; ++c) second.M(r, c) = static_cast<TSample>(5000 - r * 900 - c);
    const auto settle = [](TGridChart& G, const TRix& M, TPixelDownSample Method, bool Zoom, double Balance) {
        G.Series->SetPixelResample(true);
        G.Series->SetPixelResampleMethod(Method);
        G.Series->SetMatrix(M);
        if (Zoom) {
            G.Chart.BottomAxis().SetAutomatic(false);
            G.Chart.BottomAxis().SetMinMax(99.5, 499.5);
        }
        G.Series->ColorPalette().SetColorBalance(Balance);
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TGridChart g;
        settle(g, first.M, pdsAverage, false, -0.5);
        const QImage before = g.Draw();
        if (c.NewData) g.Series->SetMatrix(second.M);
        if (c.NewMethod) g.Series->SetPixelResampleMethod(pdsPeak);
        if (c.Zoom) {
            g.Chart.BottomAxis().SetAutomatic(false);
            g.Chart.BottomAxis().SetMinMax(99.5, 499.5);
        }
        if (c.NewData || c.NewMethod || c.Zoom) g.Draw();
        g.Series->ColorPalette().SetColorBalance(0.3);
        const QImage after = g.Draw();
        SavePicture(after, QString("grid_recoloured_%1").arg(QString(c.Name).remove(',').replace(' ', '_')));
        TGridChart fresh;
        settle(fresh, c.NewData ? second.M : first.M, c.NewMethod ? pdsPeak : pdsAverage, c.Zoom, 0.3);
        const QImage expected = fresh.Draw();
        EXPECT_EQ(after, expected);
        EXPECT_NE(after, before) << "the balance shows";
        if (c.NewData) {
            // Checked cell by cell too: the first row's left end holds the largest value now.
            const QPoint p = g.Centre(0, 2);
            EXPECT_EQ(At(after, p.x(), p.y()), At(expected, p.x(), p.y()));
            EXPECT_NE(At(after, p.x(), p.y()), At(before, p.x(), p.y()));
        }
    }
}

// With the range set by the user, changing only that range recolours the cells at the next
// draw; a draw that takes its range from the data changes nothing for the one after it.
TEST(GridSeries, ARangeSetByTheUserRecolours) {
    for (bool resample : {false, true}) {
        SCOPED_TRACE(resample ? "resampled" : "one pixel per cell");
        TGridChart g;
        TRixGridSeries& s = *g.Series;
        s.SetPixelResample(resample);
        s.SetPixelResampleMethod(pdsAverage);
        TColorPalette& p = s.ColorPalette();
        p.SetColorBalance(0);
        p.SetPaletteSteps(12);
        p.SetBottomColor(clBlack);
        p.SetTopColor(clWhite);
        s.SetMatrix(TRamp(3, 4).M);
        p.SetAutoMaxMin(false);
        p.SetMinValue(0);
        p.SetMaxValue(11);
        const QImage before = g.Draw();
        p.SetMaxValue(22);
        const QImage after = g.Draw();
        SavePicture(after, QString("grid_user_range_%1").arg(resample ? "resampled" : "cells"));
        EXPECT_DOUBLE_EQ(s.MaxValue(), 22);
        const QPoint last = g.Centre(2, 3);
        EXPECT_EQ(At(after, last.x(), last.y()), Expected(s, 11));
        EXPECT_NE(At(after, last.x(), last.y()), At(before, last.x(), last.y()));
        // The range the data gives is no change of the user's: the image is kept.
        p.SetAutoMaxMin(true);
        g.Draw();
        const qint64 key = s.Bitmap().cacheKey();
        g.Draw();
        EXPECT_EQ(s.Bitmap().cacheKey(), key);
    }
}

// Zoomed so deep that the visible cells' edges lie far off the plot (millions of pixels for
// one cell), the plot still shows each visible cell's colour. One pixel per cell takes the
// colour range from the whole matrix; resampled, from the visible cells as the method makes
// them (their values, or their magnitudes).
TEST(GridSeries, DeepZoomShowsTheVisibleCellsInTheirRange) {
    struct TCase {
        const char* Name;
        bool Resample;
        TPixelDownSample Method;
        double First;  // of the ramp
        double XMin, XMax, YMin, YMax;
        double Min, Max;  // the palette's range
        int Quadrants;    // 1: one cell fills the plot; 4: cells (0 .. 1, 2 .. 3) share it
    };
    const TCase cases[] = {
        {"one cell", false, pdsAverage, 0, 2 - 1e-7, 2 + 1e-7, 1 - 1e-7, 1 + 1e-7, 0, 11, 1},
        {"four cells", false, pdsAverage, 0, 2.4, 2.6, 0.4, 0.6, 0, 11, 4},
        {"four cells resampled", true, pdsAverage, 0, 2.4, 2.6, 0.4, 0.6, 2, 7, 4},
        {"four cells by magnitude", true, pdsAverageMagnitude, -11, 2.4, 2.6, 0.4, 0.6, 4, 9, 4},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TGridChart g;
        TRixGridSeries& s = *g.Series;
        s.SetPixelResample(c.Resample);
        s.SetPixelResampleMethod(c.Method);
        const TRamp ramp(3, 4, c.First);
        s.SetMatrix(ramp.M);
        g.Chart.BottomAxis().SetAutomatic(false);
        g.Chart.BottomAxis().SetMinMax(c.XMin, c.XMax);
        g.Chart.LeftAxis().SetAutomatic(false);
        g.Chart.LeftAxis().SetMinMax(c.YMin, c.YMax);
        const QImage image = g.Draw();
        SavePicture(image, QString("grid_deep_zoom_%1").arg(QString(c.Name).replace(' ', '_')));
        EXPECT_DOUBLE_EQ(s.ColorPalette().MinValue(), c.Min);
        EXPECT_DOUBLE_EQ(s.ColorPalette().MaxValue(), c.Max);
        const QRect plot = g.Chart.ChartRect();
        auto shown = [&](int R, int C) {
            const double v = ramp.M(R, C);
            return Expected(s, c.Method == pdsAverageMagnitude ? std::fabs(v) : v);
        };
        if (c.Quadrants == 1) {
            for (const QPoint p : {plot.topLeft(), plot.center(), plot.bottomRight()})
                EXPECT_EQ(At(image, p.x(), p.y()), shown(1, 2)) << p.x() << ", " << p.y();
            continue;
        }
        const int left = plot.left() + plot.width() / 4, right = plot.right() - plot.width() / 4;
        const int top = plot.top() + plot.height() / 4, bottom = plot.bottom() - plot.height() / 4;
        EXPECT_EQ(At(image, left, bottom), shown(0, 2));
        EXPECT_EQ(At(image, right, bottom), shown(0, 3));
        EXPECT_EQ(At(image, left, top), shown(1, 2));
        EXPECT_EQ(At(image, right, top), shown(1, 3));
    }
}

// Cells whose colour is undefined draw nothing: NaN cells under the computed table, and every
// cell of all-NaN data while the held range is still empty.
TEST(GridSeries, CellsWithoutAColourDrawNothing) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct TCase {
        const char* Name;
        TPaletteScale Scale;
        bool AllNaN;
    };
    const TCase cases[] = {{"one NaN cell", ppsAuto, false}, {"all NaN, peak hold", ppsPeakHold, true},
                           {"all NaN, automatic", ppsAuto, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TGridChart g;
        TRixGridSeries& s = *g.Series;
        s.ColorPalette().SetPaletteScale(c.Scale);
        s.ColorPalette().SetBottomColor(clRed);
        TRamp ramp(2, 3);
        TRix& m = ramp.M;
        m(1, 1) = static_cast<TSample>(nan);
        if (c.AllNaN)
            for (int i = 0; i < 6; ++i) m.Values1D()[i] = static_cast<TSample>(nan);
        s.SetMatrix(m);
        const QImage image = g.Draw();
        EXPECT_EQ(At(image, g.Centre(1, 1).x(), g.Centre(1, 1).y()), Nothing);
        if (!c.AllNaN) {
            EXPECT_EQ(At(image, g.Centre(0, 0).x(), g.Centre(0, 0).y()), Expected(s, 0));
        }
    }
    // A custom table colours a NaN cell with its last entry: NaN is at or below no bound.
    {
        TGridChart g;
        TColorPalette& p = g.Series->ColorPalette();
        p.SetPaletteStyle(palCustom);
        p.Clear();
        p.Add(0, clBlue);
        p.Add(10, clGreen);
        p.Add(20, clRed);
        TRamp ramp(2, 3);
        ramp.M(1, 1) = static_cast<TSample>(nan);
        g.Series->SetMatrix(ramp.M);
        const QImage image = g.Draw();
        EXPECT_EQ(At(image, g.Centre(1, 1).x(), g.Centre(1, 1).y()), p.Entries().back().RGBColor | 0xFF000000u);
        EXPECT_EQ(At(image, g.Centre(0, 0).x(), g.Centre(0, 0).y()), p.Entries().front().RGBColor | 0xFF000000u);
    }
    // An emptied custom table gives no colour at all.
    TGridChart g;
    g.Series->ColorPalette().SetPaletteStyle(palCustom);
    g.Series->ColorPalette().Clear();
    g.Series->SetMatrix(TRamp(2, 2).M);
    const QImage image = g.Draw();
    EXPECT_EQ(At(image, g.Centre(1, 1).x(), g.Centre(1, 1).y()), Nothing);
    EXPECT_EQ(g.Series->CountLegendItems(), 0);
    // An emptied computed table has no entry a legend item could show (before the next
    // draw computes it again).
    TGridChart automatic;
    automatic.Series->ColorPalette().Clear();
    EXPECT_EQ(automatic.Series->CountLegendItems(), 0);
    EXPECT_EQ(automatic.Series->LegendEntry(0), -1);
}

TEST(GridSeries, LegendRunsFromTheTopColourDown) {
    TGridChart g;
    TRixGridSeries& s = *g.Series;
    s.SetMatrix(TRamp(4, 5).M);
    g.Chart.Legend().SetVisible(true);
    s.ColorPalette().SetColorBalance(0);
    const QImage image = g.Draw();
    SavePicture(image, "grid_legend");
    const TColorPalette& p = s.ColorPalette();
    ASSERT_EQ(p.EntryCount(), 51);
    ASSERT_EQ(s.CountLegendItems(), 11);
    EXPECT_EQ(s.LegendEntry(0), 50);
    EXPECT_EQ(s.LegendEntry(1), 45);
    EXPECT_EQ(s.LegendEntry(10), 0);
    EXPECT_EQ(s.LegendString(0), "19");
    EXPECT_EQ(s.LegendString(10), "0");
    for (int i = 1; i < 11; ++i)
        EXPECT_LT(p.Entries()[static_cast<size_t>(s.LegendEntry(i))].UpToValue,
                  p.Entries()[static_cast<size_t>(s.LegendEntry(i - 1))].UpToValue);
    // The chart's legend shows the items in rows of equal height, each symbol filled with
    // its entry's colour: the rows and the symbols' column are found through the chart.
    int top = -1, rows = 0, left = Width;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            if (g.Chart.LegendItemAt(x, y) == 0) {
                if (top < 0) top = y;
                left = std::min(left, x);
            }
    for (int y = 0; y < Height; ++y) rows += g.Chart.LegendItemAt(Width - 3 - 4, y) == 0;
    ASSERT_GT(rows, 0);
    const int rowHeight = rows / s.CountLegendItems();
    for (int i = 0; i < s.CountLegendItems(); ++i) {
        const QRgb want = p.Entries()[static_cast<size_t>(s.LegendEntry(i))].RGBColor | 0xFF000000u;
        EXPECT_EQ(At(image, left + 12, top + i * rowHeight + rowHeight / 2), want) << "item " << i;
    }
    // One item shows the bottom entry; the count keeps to 1 ... 200.
    struct TCase {
        int Asked, Kept;
    };
    for (const TCase c : {TCase{0, 1}, TCase{1, 1}, TCase{500, 200}}) {
        s.SetLegendItemsCount(c.Asked);
        EXPECT_EQ(s.LegendItemsCount(), c.Kept);
    }
    s.SetLegendItemsCount(1);
    EXPECT_EQ(s.CountLegendItems(), 1);
    EXPECT_EQ(s.LegendEntry(0), 0);
    // More items than entries: one per entry and one more, still ending on entry 0.
    s.SetLegendItemsCount(200);
    EXPECT_EQ(s.CountLegendItems(), 52);
    EXPECT_EQ(s.LegendEntry(51), 0);
    EXPECT_EQ(s.LegendEntry(0), 50);
    // A custom table lists its entries from the last.
    s.ColorPalette().SetPaletteStyle(palCustom);
    s.ColorPalette().Clear();
    s.ColorPalette().Add(0, clRed);
    s.ColorPalette().Add(10, clBlue);
    EXPECT_EQ(s.CountLegendItems(), 2);
    EXPECT_EQ(s.LegendString(0), "10");
    EXPECT_EQ(s.LegendString(1), "0");
}

// Resampling to the screen hides the series from the legend before each draw: its legend
// flag is cleared, and stays cleared until it is set again.
TEST(GridSeries, PixelResampleHidesTheSeriesFromTheLegend) {
    TGridChart g;
    TRixGridSeries& s = *g.Series;
    s.SetMatrix(TRamp(4, 5).M);
    g.Chart.Legend().SetVisible(true);
    const auto itemsShown = [&] {
        g.Draw();
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x)
                if (g.Chart.LegendItemAt(x, y) >= 0) return true;
        return false;
    };
    EXPECT_TRUE(itemsShown());
    s.SetPixelResample(true);
    EXPECT_EQ(s.CountLegendItems(), 11) << "the items are there to list";
    EXPECT_FALSE(itemsShown());
    EXPECT_FALSE(s.ShowInLegend());
    s.SetPixelResample(false);
    EXPECT_FALSE(itemsShown());
    s.SetShowInLegend(true);
    EXPECT_TRUE(itemsShown());
}

TEST(GridSeries, SettingsAreChecked) {
    TRixGridSeries s(nullptr);
    struct TCase {
        void (TRixGridSeries::*Set)(double);
        double (TRixGridSeries::*Get)() const;
        const char* Message;
    };
    const TCase cases[] = {
        {&TRixGridSeries::SetXOffset, &TRixGridSeries::XOffset, "TRixGridSeries.SetXOffset: IsNanInf(Value) = true!"},
        {&TRixGridSeries::SetXStep, &TRixGridSeries::XStep, "TRixGridSeries.SetXStep: IsNanInf(Value) = true!"},
        {&TRixGridSeries::SetYOffset, &TRixGridSeries::YOffset, "TRixGridSeries.SetYOffset: IsNanInf(Value) = true!"},
        {&TRixGridSeries::SetYStep, &TRixGridSeries::YStep, "TRixGridSeries.SetYStep: IsNanInf(Value) = true!"},
    };
    for (const TCase& c : cases) {
        (s.*c.Set)(3);
        for (double bad : {std::nan(""), -std::numeric_limits<double>::infinity()}) {
            try {
                (s.*c.Set)(bad);
                ADD_FAILURE() << c.Message;
            } catch (const EKorvaneException& e) {
                EXPECT_STREQ(e.what(), c.Message);
            }
            EXPECT_EQ((s.*c.Get)(), 3);
        }
    }
    // A 1 x 1 matrix at offsets 0 and steps 1 spans -0.5 ... 0.5 on both axes.
    TRixGridSeries one(nullptr);
    one.SetMatrix(TRamp(1, 1).M);
    EXPECT_EQ(one.MinXValue(), -0.5);
    EXPECT_EQ(one.MaxXValue(), 0.5);
    EXPECT_EQ(one.MinYValue(), -0.5);
    EXPECT_EQ(one.MaxYValue(), 0.5);
    // The palette the series starts with.
    EXPECT_EQ(one.ColorPalette().PaletteSteps(), 51);
    EXPECT_EQ(one.ColorPalette().ColorBalance(), -0.5);
}

TEST(GridSeries, SeriesToLegendMakesAColourBar) {
    TGridChart src;
    src.Series->ColorPalette().SetMidColor(clRed);
    src.Series->ColorPalette().SetPaletteSteps(64);
    src.Series->ColorPalette().Rainbow().SetBottomToMid(true);
    src.Series->SetMatrix(TRamp(3, 3, 1).M);  // 1 ... 9
    src.Draw();
    TGridChart bar;
    TRixGridSeries& b = *bar.Series;
    b.SeriesToLegend(src.Series.get(), cslVertical);
    EXPECT_EQ(b.Matrix().Rows(), 2000);
    EXPECT_EQ(b.Matrix().Cols(), 1);
    EXPECT_EQ(b.Matrix()(1999, 0), 1999);
    EXPECT_EQ(b.YOffset(), 1);
    EXPECT_DOUBLE_EQ(b.YStep(), 8.0 / 2000);
    EXPECT_EQ(b.ColorPalette().MidColor(), clRed);
    EXPECT_EQ(b.ColorPalette().PaletteSteps(), 64);
    EXPECT_TRUE(b.ColorPalette().Rainbow().BottomToMid());
    const QImage vertical = bar.Draw();
    SavePicture(vertical, "grid_colour_bar");
    b.SeriesToLegend(src.Series.get(), cslHorizontal);
    EXPECT_EQ(b.Matrix().Rows(), 1);
    EXPECT_EQ(b.Matrix().Cols(), 2000);
    EXPECT_EQ(b.XOffset(), 1);
    EXPECT_FALSE(bar.Chart.LeftAxis().Visible());
    EXPECT_EQ(bar.Chart.LeftAxis().Minimum(), -0.5);
    EXPECT_EQ(bar.Chart.LeftAxis().Maximum(), 0);
    // Nothing changes from a source without a range to show: none, empty, constant.
    const double step = b.XStep();
    TGridChart flat;
    TRamp constant(2, 2);
    constant.M.SetVal(5);
    flat.Series->SetMatrix(constant.M);
    flat.Draw();
    TGridChart none;
    const TRixGridSeries* sources[] = {nullptr, none.Series.get(), flat.Series.get()};
    for (const TRixGridSeries* from : sources) {
        b.SeriesToLegend(from, cslVertical);
        EXPECT_EQ(b.Matrix().Cols(), 2000);
        EXPECT_EQ(b.XStep(), step);
    }
}

TEST(GridSeries, DrawMatrixCopiesRealMatricesOnly) {
    TGridChart g;
    TRamp ramp(2, 3);
    TRix& a = ramp.M;
    DrawMatrix(a, *g.Series);
    g.Draw();
    const qint64 key = g.Series->Bitmap().cacheKey();
    a(0, 0) = 100;
    EXPECT_EQ(g.Series->Matrix()(0, 0), 0) << "the series keeps its own copy";
    TRamp complex(2, 4);
    TRix& c = complex.M;
    c.SetComplex(true);
    try {
        DrawMatrix(c, *g.Series);
        ADD_FAILURE() << "no exception";
    } catch (const EKorvaneException& e) {
        EXPECT_STREQ(e.what(), "A.Complex");
    }
    EXPECT_EQ(g.Series->Matrix().Cols(), 3) << "unchanged";
    g.Draw();
    EXPECT_EQ(g.Series->Bitmap().cacheKey(), key);
    DrawMatrix(a, *g.Series);
    g.Draw();
    EXPECT_NE(g.Series->Bitmap().cacheKey(), key) << "new data, new image";
}

// Chart's block read into Into: the grid named Grid1 there (null when missing), and the
// block's bytes.
TRixGridSeries* ThroughChartBlock(TChart& Chart, TChart& Into, std::vector<uint8_t>& Bytes) {
    TMemoryStream out;
    ChartToStream(Chart, out, 0);
    Bytes = out.Bytes();
    TMemoryStream in(Bytes);
    ChartFromStream(Into, in);
    return dynamic_cast<TRixGridSeries*>(Into.FindSeries("Grid1"));
}

TEST(GridSeries, StreamsAndIsInTheGallery) {
    bool listed = false;
    for (const TTeeSeriesClass& c : TeeSeriesClasses())
        listed = listed || (c.ClassName == "TRixGridSeries" && c.GalleryName == "Rix Grid" && c.Group == "Ostrel Research");
    EXPECT_TRUE(listed);
    TChart chart(nullptr);
    auto* s = new TRixGridSeries(&chart);
    EXPECT_EQ(s->ParentChart(), &chart) << "placed on the chart that owns it";
    s->SetName("Grid1");
    s->SetXStep(0.25);
    s->SetYOffset(-3);
    s->SetPixelResample(true);
    s->SetPixelResampleMethod(pdsPeak);
    s->SetLegendItemsCount(7);
    s->ColorPalette().SetTopColor(clRed);
    s->ColorPalette().SetUseTopMostColor(true);
    s->ColorPalette().Rainbow().SetTopColor(bcGreen);
    TChart fresh(nullptr);
    std::vector<uint8_t> out;
    auto* loaded = ThroughChartBlock(chart, fresh, out);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->XStep(), 0.25);
    EXPECT_EQ(loaded->YOffset(), -3);
    EXPECT_TRUE(loaded->PixelResample());
    EXPECT_EQ(loaded->PixelResampleMethod(), pdsPeak);
    EXPECT_EQ(loaded->LegendItemsCount(), 7);
    EXPECT_EQ(loaded->ColorPalette().TopColor(), clRed);
    EXPECT_TRUE(loaded->ColorPalette().UseTopMostColor());
    EXPECT_EQ(loaded->ColorPalette().Rainbow().TopColor(), bcGreen);
    EXPECT_EQ(loaded->ColorPalette().PaletteSteps(), 51);
    EXPECT_EQ(loaded->ColorPalette().ColorBalance(), -0.5);
    TMemoryStream again;
    ChartToStream(fresh, again, 0);
    EXPECT_EQ(again.Bytes(), out);
    // A balance of 0 is what the writer leaves out: it comes back as 0, not as the -0.5 a
    // new grid leans by.
    loaded->ColorPalette().SetColorBalance(0);
    TChart third(nullptr);
    auto* levelled = ThroughChartBlock(fresh, third, out);
    ASSERT_NE(levelled, nullptr);
    EXPECT_EQ(levelled->ColorPalette().ColorBalance(), 0);
}

}  // namespace test_grid_series
}  // namespace
