// Chart tools: objects attached to a chart that draw at its draw events and see its mouse
// events before the chart does (in the order they were added). A tool may cancel the
// chart's own mouse handling and set the chart's cursor.
#pragma once

#include <functional>
#include <string>

#include <QRect>

#include "platform/component.h"
#include "visual/chart/chart_axis.h"
#include "visual/chart/chart_series.h"
#include "visual/chart/chart_types.h"
#include "visual/chart/plot_context.h"

class QPainter;

class TTeeCustomTool : public TComponent {
    WAVEMIRE_PUBLISHED(TTeeCustomTool)
    explicit TTeeCustomTool(TComponent* AOwner);
    ~TTeeCustomTool() override;

    TCustomChart* ParentChart() const { return FContext ? FContext->Chart() : nullptr; }
    // Moves the tool to AChart (null: off any chart; a chart is passed as its own plot
    // context). A tool class may refuse a chart (CanSetParentChart); the tool then stays
    // where it was.
    void SetParentChart(TPlotContext* AChart);
    virtual bool CanSetParentChart(TCustomChart* AChart) const { (void)AChart; return true; }

    bool Active() const { return FActive; }
    void SetActive(bool Value);
    int Tag() const { return FTag; }
    void SetTag(int Value) { FTag = Value; }
    TChartPen& Pen() { return FPen; }
    const TChartPen& Pen() const { return FPen; }
    TChartBrush& Brush() { return FBrush; }

    // The gallery's description of the class and the class name of its editor form.
    virtual std::string Description() const { return "Tool"; }
    virtual std::string EditorClassName() const { return std::string(); }

    // The chart's draw events and mouse, for active tools.
    virtual void ChartEvent(TChartToolEvent Event) { (void)Event; }
    virtual void ChartMouseEvent(TChartMouseEvent Kind, TMouseButton Button, TShiftState Shift, int X, int Y) {
        (void)Kind, (void)Button, (void)Shift, (void)X, (void)Y;
    }
    void Repaint();

protected:
    void BeforeDestruction() override;
    // Called after the tool joined another chart (or none).
    virtual void ParentChartChanged() {}
    // The context of the tool's chart (null off any chart).
    TPlotContext* Context() const { return FContext; }
    // Lets Helper, a tool this one holds, draw and take the mouse on this tool's chart
    // without joining the chart's tools (a band's edge lines).
    void LendContext(TTeeCustomTool& Helper) const { Helper.FContext = FContext; }

private:
    TPlotContext* FContext = nullptr;
    bool FActive = true;
    int FTag = 0;
    TChartPen FPen{clBlack};
    TChartBrush FBrush{clWhite};
};

class TTeeCustomToolSeries : public TTeeCustomTool {
    WAVEMIRE_PUBLISHED(TTeeCustomToolSeries)
    explicit TTeeCustomToolSeries(TComponent* AOwner) : TTeeCustomTool(AOwner) {}
    TChartSeries* Series() const { return FSeries; }
    void SetSeries(TChartSeries* Value);
    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    TChartSeries* FSeries = nullptr;
};

// A tool bound to one axis of its chart, streamed as the axis number.
class TTeeCustomToolAxis : public TTeeCustomTool {
    WAVEMIRE_PUBLISHED(TTeeCustomToolAxis)
    explicit TTeeCustomToolAxis(TComponent* AOwner) : TTeeCustomTool(AOwner) {}
    TChartAxis* Axis() const { return FAxis; }
    void SetAxis(TChartAxis* Value);
    // The axis number of the tool's chart (-1: none).
    int AxisID() const;
    void SetAxisID(int Value);

protected:
    void ParentChartChanged() override;
    TChartAxis* FAxis = nullptr;
    int FPendingAxis = -1;  // read before the chart was known
};

class TColorLineTool;
using TColorLineEvent = std::function<void(TColorLineTool* Sender)>;

// A line across the plot at a value of its axis (vertical on a horizontal axis), which
// the user may drag.
class TColorLineTool : public TTeeCustomToolAxis {
    WAVEMIRE_PUBLISHED(TColorLineTool)
    explicit TColorLineTool(TComponent* AOwner);

    double Value() const { return FValue; }
    void SetValue(double AValue);
    bool AllowDrag() const { return FAllowDrag; }
    void SetAllowDrag(bool Value) { FAllowDrag = Value; }
    // Whether a drag may leave the axis' range.
    bool NoLimitDrag() const { return FNoLimitDrag; }
    void SetNoLimitDrag(bool Value) { FNoLimitDrag = Value; }
    bool DragRepaint() const { return FDragRepaint; }
    void SetDragRepaint(bool Value) { FDragRepaint = Value; }
    bool DrawBehind() const { return FDrawBehind; }
    void SetDrawBehind(bool Value);
    bool Dragging() const { return FDragging; }
    // The line's pixel across the axis.
    int LinePixel() const;
    // Whether (X, Y) is within 3 pixels of the line.
    bool Clicked(int X, int Y) const;

    TColorLineEvent OnDragLine, OnEndDragLine;

    std::string Description() const override { return "Color Line"; }
    std::string EditorClassName() const override { return "TColorLineToolEditor"; }
    void ChartEvent(TChartToolEvent Event) override;
    void ChartMouseEvent(TChartMouseEvent Kind, TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // Draws the line now (a band draws its edge lines itself).
    void DrawColorLine(QPainter& P);

private:
    double FValue = 0;
    bool FAllowDrag = true, FNoLimitDrag = false, FDragRepaint = false, FDrawBehind = false;
    bool FDragging = false;
};

// A filled band between two values of its axis, over the whole plot across it, with
// optional draggable edge lines.
class TColorBandTool : public TTeeCustomToolAxis {
    WAVEMIRE_PUBLISHED(TColorBandTool)
    explicit TColorBandTool(TComponent* AOwner);
    ~TColorBandTool() override;

    double StartValue() const { return FStartValue; }
    void SetStartValue(double Value);
    double EndValue() const { return FEndValue; }
    void SetEndValue(double Value);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    int Transparency() const { return FTransparency; }
    void SetTransparency(int Value);
    TChartGradient& Gradient() { return FGradient; }
    bool DrawBehind() const { return FDrawBehind; }
    void SetDrawBehind(bool Value);
    bool ResizeStart() const { return FResizeStart; }
    void SetResizeStart(bool Value);
    bool ResizeEnd() const { return FResizeEnd; }
    void SetResizeEnd(bool Value);
    // The edge lines: not owned by any chart; active while their side is resizable.
    TColorLineTool& StartLine() { return *FStartLine; }
    TColorLineTool& EndLine() { return *FEndLine; }
    // The band's pixel rectangle (empty when it lies outside the axis' range).
    QRect BoundsRect() const;

    std::string Description() const override { return "Color Band"; }
    std::string EditorClassName() const override { return "TColorBandToolEditor"; }
    void ChartEvent(TChartToolEvent Event) override;
    void ChartMouseEvent(TChartMouseEvent Kind, TMouseButton Button, TShiftState Shift, int X, int Y) override;

protected:
    void ParentChartChanged() override;

private:
    void Fill(QPainter& P);
    void DrawLines(QPainter& P);
    void UpdateLines();

    double FStartValue = 0, FEndValue = 0;
    TColor FColor = clWhite;
    int FTransparency = 0;
    TChartGradient FGradient;
    bool FDrawBehind = true;
    bool FResizeStart = false, FResizeEnd = false;
    TColorLineTool* FStartLine;
    TColorLineTool* FEndLine;
};

// A vertical line following the pointer over the plot (or fixed at a value).
class TCursorTool : public TTeeCustomToolSeries {
    WAVEMIRE_PUBLISHED(TCursorTool)
    explicit TCursorTool(TComponent* AOwner) : TTeeCustomToolSeries(AOwner) {}
    double XValue() const { return FXValue; }
    void SetXValue(double Value);
    bool FollowMouse() const { return FFollowMouse; }
    void SetFollowMouse(bool Value) { FFollowMouse = Value; }
    std::function<void(TCursorTool* Sender, int X, int Y, double XValue, double YValue)> OnChange;
    std::string Description() const override { return "Cursor"; }
    void ChartEvent(TChartToolEvent Event) override;
    void ChartMouseEvent(TChartMouseEvent Kind, TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    double FXValue = 0;
    bool FFollowMouse = true;
};
