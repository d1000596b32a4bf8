// Series made for signals: a high-low series that draws a long signal as a line or as its
// envelope (a band between the maxima and minima of each pixel column), switching with
// the density of the data; a point series that draws stems from an origin line; a polar
// series for orbits. DrawHighValues and DrawHighLowValues fill the high-low series.
#pragma once

#include <string>
#include <vector>

#include <QPoint>

#include "numeric/core/types.h"
#include "visual/chart/high_low_series.h"
#include "visual/chart/polar_series.h"

class TVec;

enum TSignalSeriesDataType { ssdHighLow, ssdLine };
enum TSignalSeriesMode { ssmHighLow, ssmLine, ssmAuto };
// The part of complex signal data that is drawn.
enum TComplexSignalPart { cspReal, cspImaginary, cspMagnitude };

// Dst := the real parts, imaginary parts or magnitudes of Src as Part says (a copy of a
// real Src).
void ComplexSignalPartOf(const TVec& Src, TComplexSignalPart Part, TVec& Dst);

// The X, high and low lists hold either an envelope (ssdHighLow) or a signal in the highs
// alone (ssdLine). Drawn as a line while there are at most four samples per pixel (or
// always, outside ssmAuto), else as the envelope: the visible data reduced to one maximum
// and one minimum per pixel column, read from the lists in blocks of whole columns.
class TSignalHighLowSeries : public THighLowSeries {
    WAVEMIRE_PUBLISHED(TSignalHighLowSeries)
    explicit TSignalHighLowSeries(TComponent* AOwner);

    TSignalSeriesDataType SeriesDataType() const { return FSeriesDataType; }
    void SetSeriesDataType(TSignalSeriesDataType Value) { FSeriesDataType = Value; }
    TSignalSeriesMode SeriesMode() const { return FSeriesMode; }
    void SetSeriesMode(TSignalSeriesMode Value) { FSeriesMode = Value; }
    TComplexSignalPart ComplexSignalPart() const { return FComplexSignalPart; }
    void SetComplexSignalPart(TComplexSignalPart Value) { FComplexSignalPart = Value; }
    bool PixelDownSample() const { return FPixelDownSample; }
    void SetPixelDownSample(bool Value) { FPixelDownSample = Value; }
    TEquidistantSample EquidistantXSample() const { return FEquidistantXSample; }
    void SetEquidistantXSample(TEquidistantSample Value) { FEquidistantXSample = Value; }
    // In a 3-D view the envelope stands at the middle of the series' depth, not its front.
    bool ZMiddleDepth() const { return FZMiddleDepth; }
    void SetZMiddleDepth(bool Value) { FZMiddleDepth = Value; }
    // The line of line mode, and the outline of the band when the high brush is clear.
    TChartPen& Pen() { return FPen; }

    // Src into the X and high lists at Offset + i·Step (a complex Src reduced per
    // ComplexSignalPart); data type line, mode automatic.
    void AddLineValues(const TVec& Src, double Offset, double Step);
    // Src holds (high, low) pairs (an odd last sample is dropped); pair k at Offset + k·Step.
    void AddHighLowValues(const TVec& Src, double Offset, double Step);
    // A band from the constant Low up to the values of High.
    void AddHighValues(const TVec& High, double Low, double Offset, double Step);

    double MinYValue() const override;
    double MaxYValue() const override;
    // The inherited assignment, then from another signal high-low series its SeriesMode.
    void Assign(const TPersistent& Source) override;

protected:
    void DrawValues(QPainter& P) override;

private:
    void DrawLine(QPainter& P, int First, int Last, int Pixels);
    void DrawEnvelope(QPainter& P, int First, int Last, int Pixels);
    void FillHighLow(const TVec& High, const TVec& Low, double Offset, double Step);

    TSignalSeriesDataType FSeriesDataType = ssdLine;
    TSignalSeriesMode FSeriesMode = ssmAuto;
    TComplexSignalPart FComplexSignalPart = cspReal;
    bool FPixelDownSample = true;
    TEquidistantSample FEquidistantXSample = eqsXEquidistant;
    bool FZMiddleDepth = false;
    TChartPen FPen{clBlack};
    // Work space of the draws, kept between them so a redraw allocates nothing.
    std::vector<double> FHighs, FLows, FPositions;
    std::vector<QPoint> FPoints, FLowPoints;
};

// Samples as stems from an origin line (the bottom of the plot, or YOrigin with
// UseYOrigin), with the pointer at each sample.
class TSignalDiscreteSeries : public TPointSeries {
    WAVEMIRE_PUBLISHED(TSignalDiscreteSeries)
    explicit TSignalDiscreteSeries(TComponent* AOwner);

    bool UseYOrigin() const { return FUseYOrigin; }
    void SetUseYOrigin(bool Value);
    double YOrigin() const { return FYOrigin; }
    void SetYOrigin(double Value);
    // The stems' pen.
    TChartPen& LinePen() { return FLinePen; }
    // A fixed depth slot in a 3-D view (-1: the chart's choice).
    int TargetZOrder = -1;

    // The pixel row the stem of point ValueIndex ends at.
    int GetOriginPos(int ValueIndex) const;
    double MinYValue() const override;
    double MaxYValue() const override;
    std::string EditorClassName() const override { return "TSignalDiscreteSeriesEditor"; }
    // The inherited assignment, then from another discrete series UseYOrigin and YOrigin.
    void Assign(const TPersistent& Source) override;

protected:
    void DrawValues(QPainter& P) override;

private:
    bool FUseYOrigin = false;
    double FYOrigin = 0;
    TChartPen FLinePen{clBlack};
};

// Orbits inside a polar chart's circle: the axes' minimum at the centre, their maximum on
// the circle; the X values keep the order they come in.
class TSignalPolarSeries : public TCustomPolarSeries {
    WAVEMIRE_PUBLISHED(TSignalPolarSeries)
    explicit TSignalPolarSeries(TComponent* AOwner) : TCustomPolarSeries(AOwner) {}
};

// Series must be a TSignalHighLowSeries; anything else raises EKorvaneException.
void DrawHighValues(const TVec& High, TChartSeries& Series, double Low, double Offset, double Step);
void DrawHighLowValues(const TVec& Src, TChartSeries& Series, double Offset, double Step);

// The gallery entries of the signal series ("Signal Point", "Signal High-Low", "Signal
// Polar" in the group "Ostrel Research") and the discrete series' editor form, and their
// removal.
void RegisterSignalSeries();
void UnRegisterSignalSeries();
