// A real matrix drawn as a colour image: one cell per element, column c centred at
// XOffset + c·XStep and row r at YOffset + r·YStep (row 0 at the low end of the vertical
// axis), its colour taken from the series' palette. The rendered image is kept and
// rebuilt only when the visible cells, their pixel rectangle or the colours change, so
// zooming and scrolling within the same cells costs one blit.
#pragma once

#include <string>
#include <vector>

#include <QImage>
#include <QRect>

#include "numeric/matrix/rix.h"
#include "visual/chart/chart_series.h"
#include "visual/series/color_palette.h"

enum TColorScaleLegend { cslVertical, cslHorizontal };

class TRixGridSeries : public TChartSeries {
    WAVEMIRE_PUBLISHED(TRixGridSeries)
    explicit TRixGridSeries(TComponent* AOwner);

    // Non-finite values raise; the setters do not repaint.
    double XOffset() const { return FXOffset; }
    void SetXOffset(double Value);
    double XStep() const { return FXStep; }
    void SetXStep(double Value);
    double YOffset() const { return FYOffset; }
    void SetYOffset(double Value);
    double YStep() const { return FYStep; }
    void SetYStep(double Value);
    // Render at screen resolution (the visible cells resampled to the pixel rectangle)
    // instead of one image pixel per cell.
    bool PixelResample() const { return FPixelResample; }
    void SetPixelResample(bool Value);
    TPixelDownSample PixelResampleMethod() const { return FPixelResampleMethod; }
    void SetPixelResampleMethod(TPixelDownSample Value);
    // 1 ... 200.
    int LegendItemsCount() const { return FLegendItemsCount; }
    void SetLegendItemsCount(int Value);
    // Edited in place: the series owns it.
    TColorPalette& ColorPalette() { return FColorPalette; }
    const TColorPalette& ColorPalette() const { return FColorPalette; }

    // An owned copy of the data.
    const TRix& Matrix() const { return FMatrix; }
    void SetMatrix(const TRix& Value);
    // The data to refill in place, without a copy beside it; Update afterwards.
    TRix& EditMatrix() { return FMatrix; }
    // Forgets the rendered image: the next draw builds it anew.
    void Update();

    // The palette's change handler: the colours are rebuilt at the next draw.
    void UpdateColor();

    double MinXValue() const override;
    double MaxXValue() const override;
    double MinYValue() const override;
    double MaxYValue() const override;
    // The palette's current range.
    double MinValue() const { return FColorPalette.RangeMin(); }
    double MaxValue() const { return FColorPalette.RangeMax(); }

    // The linear index c + r·Cols of the cell under the pixel; -1 outside the matrix.
    int Clicked(int X, int Y) const override;

    // The legend runs from the top colour down, one item per shown palette entry.
    int CountLegendItems() const override;
    std::string LegendString(int LegendIndex) const override;
    void DrawLegendItemSymbol(QPainter& P, const QRect& Rect, int LegendIndex) const override;
    // The palette entry legend item LegendIndex shows (-1 for none).
    int LegendEntry(int LegendIndex) const;

    // Turns this series into a colour-scale bar for Src's palette and range.
    void SeriesToLegend(const TRixGridSeries* Src, TColorScaleLegend Direction);

    std::string EditorClassName() const override { return "TRixGridSeriesEditor"; }
    // The inherited assignment, then from another grid series its cell layout, resampling,
    // legend length and palette settings (not its data).
    void Assign(const TPersistent& Source) override;

    // The image of the last draw, and the pixels it was resampled to (empty when it holds
    // one pixel per cell).
    const QImage& Bitmap() const { return FBitmap; }
    QRect BitmapRect() const { return FPixelRect; }

    // Builds the colour table of the whole matrix before the legend lists it.
    void DoBeforeDrawChart() override;

protected:
    void DrawValues(QPainter& P) override;

private:
    // How a value becomes a pixel under the palette as it stands: the entries' pixels and a
    // transparent one past them, and the automatic table's range or the custom bounds.
    struct TColorLookup {
        std::vector<QRgb> Pixels;
        bool Custom = false, Sorted = false;
        // palAuto: (V − Lo)·Steps·Inv, clamped to 0 … Steps and truncated.
        double Lo = 0, Steps = 0, Inv = 0;
        const TColorPalette* Palette = nullptr;
        // The pixel of V in a custom table (the automatic one is drawn row by row).
        QRgb Pixel(TSample V) const;
    };

    void ResetData();
    int DataRows() const { return FMatrix.Rows(); }
    int DataCols() const { return FMatrix.Cols(); }
    bool HasData() const { return DataRows() > 0 && DataCols() > 0 && !FMatrix.IsComplex(); }
    // The automatic palette's range from Src's values (when AutoMaxMin) and its table.
    void UpdateColorRange(const TRix& Src);
    TColorLookup MakeLookup() const;
    // Fills the w x h image from the visible cells, or, with PixelResample, from their
    // picture resampled to w x h.
    void RenderBitmap(const QRect& Cells, int w, int h, bool FlipRows, bool FlipCols);
    void ColorRows(const TRix& Src, int Row0, int Col0, int Rows, int Cols, bool FlipRows, bool FlipCols,
                   const TColorLookup& Lookup);

    double FXOffset = 0, FXStep = 1, FYOffset = 0, FYStep = 1;
    bool FPixelResample = false;
    TPixelDownSample FPixelResampleMethod = pdsPattern;
    int FLegendItemsCount = 11;
    TColorPalette FColorPalette;
    TRix FMatrix;
    // The visible cells resampled (pixel-resample mode), and the cells it holds; a new
    // palette or colour balance recolours it without resampling. Any change of the data or
    // of the resampling drops it.
    TRix FWork;
    QRect FWorkCells;
    bool FWorkValid = false;
    QImage FBitmap;
    // What the image shows: the cells (columns left/right, rows top/bottom, inclusive) and,
    // resampled, the pixel rectangle; empty while nothing is rendered.
    QRect FCellRect, FPixelRect;
    bool FColorsChanged = true;
    // The table holds the whole matrix's colours (set before the draw, dropped by any change).
    bool FTablePrepared = false;
    // How the image was built: flipped rows and columns, resampled to the pixels.
    int FOrientation = 0;
};

// Registers the grid series in the chart gallery and takes it out again.
void GridSeriesStartup();
void GridSeriesShutdown();
