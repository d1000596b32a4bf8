// A chart axis: its range (automatic from the series or set), scale (linear or
// logarithmic, normal or inverted), its pixel extent and the conversions between values
// and pixels, its labels, grid, ticks and title.
//
// The range the axis draws and reports is never empty: a zero span is widened, a
// reversed pair ordered and non-finite ends replaced, whatever SetMinMax stored.
#pragma once

#include <string>
#include <vector>

#include <QRect>
#include <QString>

#include "visual/chart/chart_types.h"
#include "visual/chart/plot_context.h"

class QFontMetrics;
class QPainter;

// One label of an axis as the last layout placed it, in chart pixels.
struct TAxisLabel {
    double Value = 0;
    QString Text;
    QRect Rect;
};

// What the last layout put along an axis: the values that get a tick and a grid line, the
// labels shown among them (an end label that had no room is left out), the minor ticks,
// and the common factor and offset of the labels ("×10⁹", "+123456"), written once at the
// axis' end; the labels then show (value - offset) / factor.
struct TAxisLabelLayout {
    std::vector<double> Ticks;
    std::vector<TAxisLabel> Labels;
    std::vector<double> MinorTicks;
    double Step = 0;  // the step between ticks (linear labels), 0 for a logarithmic set
    QString Factor;
    QRect FactorRect;
};

// The order of the axes is also the number a tool streams for its axis.
enum TAxisKind { akLeft, akRight, akTop, akBottom, akDepth, akCustom };
enum TAxisLabelStyle { talAuto, talNone, talValue };

class TChartAxis : public TPersistent {
    WAVEMIRE_PUBLISHED(TChartAxis)
    // The chart's context: its series' extremes, the plot rectangle and repaints.
    TChartAxis(TPlotContext* AContext, TAxisKind AKind);

    TCustomChart* ParentChart() const { return FContext ? FContext->Chart() : nullptr; }
    TAxisKind Kind() const { return FKind; }
    // Horizontal: bottom, top and custom axes made horizontal.
    bool Horizontal() const { return FHorizontal; }
    void SetHorizontal(bool Value);

    // --- range ---
    bool Automatic() const { return FAutomatic; }
    void SetAutomatic(bool Value);
    bool AutomaticMinimum() const { return FAutomaticMinimum; }
    void SetAutomaticMinimum(bool Value);
    bool AutomaticMaximum() const { return FAutomaticMaximum; }
    void SetAutomaticMaximum(bool Value);
    // The range drawn (after the last adjustment): ordered, finite, never of zero span.
    double Minimum() const { return IMinimum; }
    double Maximum() const { return IMaximum; }
    // Stores the pair as given (the axis stops being automatic) and adjusts the drawn range.
    void SetMinMax(double AMin, double AMax);
    void SetMinimum(double Value);
    void SetMaximum(double Value);
    // The extremes of the axis' active series, over their values on this axis; false
    // when no series has a usable value (on a logarithmic axis only positive ones count).
    bool CalcMinMax(double& AMin, double& AMax) const;
    // Takes the automatic ends from the series and works out the drawn range.
    void AdjustMaxMin();
    // The same with the series' extremes at hand (Found false: CalcMinMax found none).
    void SetSeriesRange(bool Found, double SeriesMin, double SeriesMax);

    double Increment() const { return FIncrement; }
    void SetIncrement(double Value);
    bool Logarithmic() const { return FLogarithmic; }
    void SetLogarithmic(bool Value);
    double LogarithmicBase() const { return FLogarithmicBase; }
    void SetLogarithmicBase(double Value);
    bool Inverted() const { return FInverted; }
    void SetInverted(bool Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    // Crossing position: the axis line sits this percent of the plot's other extent away
    // from its usual edge (0: at the edge, 50: in the middle).
    double PositionPercent() const { return FPositionPercent; }
    void SetPositionPercent(double Value);
    // Start and end of a custom axis along its direction, percent of the plot.
    double StartPosition() const { return FStartPosition; }
    void SetStartPosition(double Value);
    double EndPosition() const { return FEndPosition; }
    void SetEndPosition(double Value);

    // --- decoration ---
    TChartText& Title() { return FTitle; }
    TAxisLabelStyle LabelStyle() const { return FLabelStyle; }
    void SetLabelStyle(TAxisLabelStyle Value);
    // The format of the labels ("" the general format), as the number formatter reads it.
    const std::string& AxisValuesFormat() const { return FValuesFormat; }
    void SetAxisValuesFormat(const std::string& Value);
    // The least gap between labels, percent of a label's size.
    int LabelsSeparation() const { return FLabelsSeparation; }
    void SetLabelsSeparation(int Value);
    // A standard axis (left, right, top, bottom) stands at the opposite edge of the plot,
    // its labels outside; a custom axis keeps its place and puts its labels across its line.
    bool OtherSide() const { return FOtherSide; }
    void SetOtherSide(bool Value);
    bool LabelsVisible() const { return FLabelsVisible; }
    void SetLabelsVisible(bool Value);
    TChartPen& Grid() { return FGrid; }
    TChartPen& AxisPen() { return FAxisPen; }
    int MinorTickCount() const { return FMinorTickCount; }
    void SetMinorTickCount(int Value);
    // Whether the minor ticks are drawn (the minor grid goes by its own pen).
    bool MinorTicksVisible() const { return FMinorTicksVisible; }
    void SetMinorTicksVisible(bool Value);
    int TickLength() const { return FTickLength; }

    // --- pixels ---
    // The pixel extent along the axis' direction (set when the chart lays out).
    int IStartPos = 0, IEndPos = 0;
    int IAxisSize() const { return IEndPos - IStartPos; }
    // The pixel of the axis line across its direction.
    int PosAxis = 0;
    void SetPixelExtent(int AStart, int AEnd);
    // A radial layout, for series drawn around a centre: the range runs from Centre
    // (the minimum; the maximum when inverted) to Radius pixels on (right, or up), and
    // the axis goes on as far past the centre, its values running on beyond the centre's
    // end, so that labels read the coordinate drawn there. A logarithmic axis keeps the
    // usual layout over the same pixels.
    void SetRadialExtent(int Centre, int Radius);
    bool Radial() const { return FRadial; }

    // Value to pixel along the axis; far-off values are held to a bounded pixel range and
    // a value the scale cannot show (<= 0 on a log axis, NaN) goes to the axis' low end.
    int CalcPosValue(double Value) const;
    int CalcXPosValue(double Value) const { return CalcPosValue(Value); }
    int CalcYPosValue(double Value) const { return CalcPosValue(Value); }
    // Pixel to value, the inverse of CalcPosValue within a pixel.
    double CalcPosPoint(int Pixel) const;
    // The same for a pixel position between pixels.
    double CalcPosPointF(double Pixel) const;
    // The same without rounding (for the drawing of lines).
    double CalcPosValueF(double Value) const;

    // The values that get ticks and labels in the last layout, bounded in number.
    std::vector<double> LabelValues() const;
    // A value in the axis' format (without the layout's factor and offset).
    std::string LabelText(double Value) const;
    // The increment of the last layout's labels (Increment, or a round one that fits).
    double CalcIncrement() const;
    // The labels of the last layout, where they stand in the chart.
    const TAxisLabelLayout& LabelLayout() const { return FLayout; }
    // Chooses the ticks and labels for the current pixel extent from the font's metrics
    // (of the device painted on): round steps whose labels do not overlap.
    void ChooseLabels(const QFontMetrics& FM);
    // Places the chosen labels beside the axis line (PosAxis), each inside Bounds (the
    // chart): a label that would leave it is moved in, or left out when that makes it
    // touch its neighbour.
    void PlaceLabels(const QFontMetrics& FM, const QRect& Bounds);
    // Leaves out the labels that would cover one of Others (another axis' labels where
    // the two axes meet).
    void DropLabelsOver(const std::vector<TAxisLabel>& Others);
    // A minor grid at the minor ticks; hidden unless asked for.
    TChartPen& MinorGrid() { return FMinorGrid; }

    // Painting, by the chart.
    void DrawGrid(QPainter& P) const;
    void DrawAxis(QPainter& P) const;
    // Space the labels and title take beside the axis line, in pixels; chooses the labels
    // for the current extent.
    int SizeLabels(QPainter& P);
    // Room a vertical axis needs beyond its top end for its labels' factor (0 when none).
    int FactorRoom(const QFontMetrics& FM) const;
    // Half the largest label's extent along the axis: how far an end label reaches past
    // the axis' end.
    int Overhang(const QFontMetrics& FM) const;

    void Assign(const TPersistent& Source) override;

private:
    void Changed();
    void SetRange(double AMin, double AMax);
    double ScaleOf(double Value) const;  // linear or log coordinate
    // The values at the axis' ends: the range, or in a radial layout the range and its
    // mirror past the centre.
    double ViewMinimum() const;
    double ViewMaximum() const;
    double UnscaleOf(double Scaled) const;
    // The label choices (chart_axis_labels.cpp).
    bool ChooseLinear(const QFontMetrics& FM, TAxisLabelLayout& Out) const;
    // Labels at the labelled points of a series along the axis; false when none has labels.
    bool ChoosePointLabels(const QFontMetrics& FM, TAxisLabelLayout& Out) const;
    // The widest line of a text, and the most lines a label of the last layout has.
    static int TextWidth(const QFontMetrics& FM, const QString& Text);
    int LabelRows() const;
    void ChooseLogarithmic(const QFontMetrics& FM, TAxisLabelLayout& Out) const;
    bool LabelsFit(const QFontMetrics& FM, const std::vector<double>& Values, const std::vector<QString>& Texts,
                   bool Roomy) const;
    int LabelGap(const QFontMetrics& FM, int Extent, bool Roomy) const;
    int LabelsWidth(const QFontMetrics& FM) const;

    TPlotContext* FContext;
    TAxisKind FKind;
    bool FHorizontal;
    bool FAutomatic = true, FAutomaticMinimum = true, FAutomaticMaximum = true;
    double FMinimumValue = 0, FMaximumValue = 0;  // as stored
    double IMinimum = 0, IMaximum = 1;            // as drawn
    bool FRadial = false;                         // the last layout was radial
    double FIncrement = 0;
    bool FLogarithmic = false;
    double FLogarithmicBase = 10;
    bool FInverted = false;
    bool FVisible = true;
    double FPositionPercent = 0, FStartPosition = 0, FEndPosition = 100;
    TChartText FTitle;
    TAxisLabelStyle FLabelStyle = talAuto;
    std::string FValuesFormat;
    int FLabelsSeparation = 10;
    bool FOtherSide = false;
    bool FLabelsVisible = true;
    TChartPen FGrid{clSilver, psDot};
    TChartPen FAxisPen{clBlack};
    TChartPen FMinorGrid{clSilver, psDot, false};
    TAxisLabelLayout FLayout;
    int FMinorTickCount = 3;
    bool FMinorTicksVisible = true;
    int FTickLength = 4;
};
