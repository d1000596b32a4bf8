// The colour box: a rectangle between two values of the bottom axis and two of the left
// axis, with four edge lines the user can drag to resize it (Ctrl held: symmetrically about
// its centre) and a Ctrl-drag inside that moves it. The spectrogram display selects a band
// with it.
#pragma once

#include <array>
#include <functional>

#include "visual/chart/chart_tools.h"

enum TLineBorder { lbTop, lbBottom, lbLeft, lbRight };

class TSignalColorBandTool;
using TOnDragLine = std::function<void(TColorLineTool* Sender, TLineBorder LineBorder)>;
using TBandMouseEvent =
    std::function<void(TSignalColorBandTool* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;

class TSignalColorBandTool : public TTeeCustomTool {
    WAVEMIRE_PUBLISHED(TSignalColorBandTool)
    explicit TSignalColorBandTool(TComponent* AOwner);
    ~TSignalColorBandTool() override;

    // The box's edges: left and right on the bottom axis, bottom and top on the left axis.
    double LeftValue() const { return FValues[lbLeft]; }
    void SetLeftValue(double Value) { SetValue(lbLeft, Value); }
    double RightValue() const { return FValues[lbRight]; }
    void SetRightValue(double Value) { SetValue(lbRight, Value); }
    double BottomValue() const { return FValues[lbBottom]; }
    void SetBottomValue(double Value) { SetValue(lbBottom, Value); }
    double TopValue() const { return FValues[lbTop]; }
    void SetTopValue(double Value) { SetValue(lbTop, Value); }

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TChartGradient& Gradient() { return FGradient; }
    // Percent of the box's fill let through (0 opaque).
    int Transparency() const { return FTransparency; }
    void SetTransparency(int Value);
    bool DrawBehind() const { return FDrawBehind; }
    void SetDrawBehind(bool Value);
    bool DrawBehindAxes() const { return FDrawBehindAxes; }
    void SetDrawBehindAxes(bool Value);

    // The edge lines' pens, and whether each edge line is shown and draggable.
    TChartPen& LeftLinePen() { return Line(lbLeft).Pen(); }
    TChartPen& RightLinePen() { return Line(lbRight).Pen(); }
    TChartPen& TopLinePen() { return Line(lbTop).Pen(); }
    TChartPen& BottomLinePen() { return Line(lbBottom).Pen(); }
    bool LeftResize() const { return Resize(lbLeft); }
    void SetLeftResize(bool Value) { SetResize(lbLeft, Value); }
    bool RightResize() const { return Resize(lbRight); }
    void SetRightResize(bool Value) { SetResize(lbRight, Value); }
    bool TopResize() const { return Resize(lbTop); }
    void SetTopResize(bool Value) { SetResize(lbTop, Value); }
    bool BottomResize() const { return Resize(lbBottom); }
    void SetBottomResize(bool Value) { SetResize(lbBottom, Value); }
    // The edge line of a side (owned by the box, in no chart's tool list).
    TColorLineTool& Line(TLineBorder Border) const { return *FLines[Border]; }

    // The cursor shown over the box.
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value) { FCursor = Value; }

    TBandMouseEvent OnClick;
    TNotifyEvent OnDragBox;
    TOnDragLine OnDragLine, OnEndDragLine;

    // The box's pixels: from the pixel of its left and top values to that of its right and
    // bottom values, with the pen visible, and one pixel short on the right and one past the
    // bottom with the pen hidden; empty when it lies outside the axes' ranges.
    QRect BoundsRect() const;
    // Whether a pixel lies inside the box, 3 pixels in from its edges, where the box stands
    // at its depth.
    bool Clicked(int X, int Y) const;
    // The box's depth in a 3-D view: the chart's 3-D width while DrawBehind (the box then
    // stands at the back wall), else 0.
    int BoxDepth() const;
    // Moves the edge lines to the box's values on the current axes.
    void UpdateLines();

    std::string Description() const override { return "Color box"; }
    std::string EditorClassName() const override { return "TSignalColorBandToolEditor"; }
    void ChartEvent(TChartToolEvent Event) override;
    void ChartMouseEvent(TChartMouseEvent Kind, TMouseButton Button, TShiftState Shift, int X, int Y) override;

protected:
    void ParentChartChanged() override;

private:
    void SetValue(TLineBorder Border, double Value);
    bool Resize(TLineBorder Border) const { return FLines[Border]->Active(); }
    void SetResize(TLineBorder Border, bool Value);
    TChartAxis* AxisOf(TLineBorder Border) const;
    void DrawBox(QPainter& P);
    void LineDragged(TLineBorder Border, bool Ended);

    std::array<double, 4> FValues{};
    TColor FColor = clWhite;
    TChartGradient FGradient;
    int FTransparency = 0;
    bool FDrawBehind = true, FDrawBehindAxes = false;
    TCursor FCursor = crDefault;
    std::array<TColorLineTool*, 4> FLines{};

    // The drag in progress: the press position, the values and the box's centre then, and
    // the shift state of the latest mouse event.
    bool FDragging = false;
    int FPressX = 0, FPressY = 0;
    std::array<double, 4> FPressValues{};
    double FCentreX = 0, FCentreY = 0;
    TShiftState FShift = 0;
};
