// Series drawn inside a circle: the horizontal axis' minimum lies at the circle's centre
// and its maximum on the circle's edge (the vertical axis likewise, upwards), with rings
// every radius increment. The series lays its axes out radially over the circle, so their
// labels read the coordinates drawn on either side of the centre.
#pragma once

#include <QRect>
#include <string>
#include <vector>

#include "visual/chart/chart_series.h"

class TCustomPolarSeries : public TChartSeries {
    WAVEMIRE_PUBLISHED(TCustomPolarSeries)
    explicit TCustomPolarSeries(TComponent* AOwner);

    TChartPen& LinePen() { return FLinePen; }
    void SetSeriesColor(TColor Value) override;
    TSeriesPointer& Pointer() { return FPointer; }
    TGetPointerStyleEvent OnGetPointerStyle;
    // The path returns from the last visible point to the first.
    bool CloseCircle() const { return FCloseCircle; }
    void SetCloseCircle(bool Value);
    // A round circle (the smaller of the plot's width and height), else an ellipse.
    bool Circled() const { return FCircled; }
    void SetCircled(bool Value);
    // Rings every RadiusIncrement (0: only the outer circle) in CirclePen, labelled when
    // CircleLabels is set.
    double RadiusIncrement() const { return FRadiusIncrement; }
    void SetRadiusIncrement(double Value);
    bool CircleLabels() const { return FCircleLabels; }
    void SetCircleLabels(bool Value);
    TChartPen& CirclePen() { return FCirclePen; }
    // One inner ring: its value, its radii in pixels and its label (empty without
    // CircleLabels), whose baseline starts at LabelAt, right of the ring on the centre line.
    struct TRing {
        double Value;
        int XRadius, YRadius;
        QPoint LabelAt;
        std::string Label;
    };
    // The inner rings of the last layout, none over a range of more than 1000 rings.
    std::vector<TRing> Rings() const;

    // The circle (the plot area, squared when circled) and its centre and radii.
    QRect CircleRect() const;
    int CircleXCenter() const;
    int CircleYCenter() const;
    int XRadius() const { return CircleRect().width() / 2; }
    int YRadius() const { return CircleRect().height() / 2; }

    int CalcXPos(int ValueIndex) const override;
    int CalcYPos(int ValueIndex) const override;
    // The value under a pixel column or row without its sign: the distance from the centre
    // when the axis starts at 0.
    double XScreenToValue(int ScreenX) const override;
    double YScreenToValue(int ScreenY) const override;
    bool RadialExtent(const TChartAxis& Axis, int& Centre, int& Radius) const override;
    void DrawLegendSymbol(QPainter& P, const QRect& Rect) const override;
    void Assign(const TPersistent& Source) override;

protected:
    void DrawValues(QPainter& P) override;

private:
    // The circle before the shift of the series' depth.
    QRect PlotCircle() const;
    void DrawRings(QPainter& P) const;
    TChartPen FLinePen;
    TChartPen FCirclePen{clGray};
    TSeriesPointer FPointer;
    bool FCloseCircle = true;
    bool FCircled = false;
    bool FCircleLabels = false;
    double FRadiusIncrement = 0;
};

class TPolarSeries : public TCustomPolarSeries {
    WAVEMIRE_PUBLISHED(TPolarSeries)
    explicit TPolarSeries(TComponent* AOwner) : TCustomPolarSeries(AOwner) {}
};
