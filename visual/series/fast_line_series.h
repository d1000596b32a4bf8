// The line series every display creates for a slot. At each draw it reduces the visible
// points to about one maximum/minimum pair per pixel column of its horizontal axis, so a
// chart of millions of points redraws at display rate; the buckets start at multiples of
// their size, so a scrolling chart keeps them and the curve does not shimmer.
#pragma once

#include <string>
#include <vector>

#include <QPoint>

#include "numeric/core/types.h"
#include "visual/chart/chart_series.h"

class TRixFastLineSeries : public TCustomLineSeries {
    WAVEMIRE_PUBLISHED(TRixFastLineSeries)
    explicit TRixFastLineSeries(TComponent* AOwner);

    bool PixelDownSample() const { return FPixelDownSample; }
    void SetPixelDownSample(bool Value) { FPixelDownSample = Value; }
    // How the X positions are treated when decimating.
    TEquidistantSample EquidistantXSample() const { return FEquidistantXSample; }
    void SetEquidistantXSample(TEquidistantSample Value) { FEquidistantXSample = Value; }

    // From another fast line: PixelDownSample, then the inherited assignment.
    void Assign(const TPersistent& Source) override;

    // The axes' margins grow on both sides by what a wide pen spills past its points.
    void CalcHorizMargins(int& LeftMargin, int& RightMargin) const override;
    void CalcVerticalMargins(int& TopMargin, int& BottomMargin) const override;

    std::string EditorClassName() const override { return "TRixFastLineSeriesEditor"; }

protected:
    void DrawValues(QPainter& P) override;

private:
    int PenMargin() const;

    bool FPixelDownSample = true;
    TColor FPenColor;
    TEquidistantSample FEquidistantXSample = eqsXEquidistant;
    // Work space of the draws, kept between them so a redraw allocates nothing.
    std::vector<double> FValues, FPositions;
    std::vector<QPoint> FPoints;
};

// The gallery entry "Rix Fast Line" (group "Ostrel Research") and the series' editor
// form, and their removal.
void RegisterFastLineSeries();
void UnRegisterFastLineSeries();
