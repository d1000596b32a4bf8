/*
 * Draws lines, bands and cursors over a chart and turns pointer positions back into axis values.
 * Draw and mouse events come in from the chart, and a tool reaches the chart through its
 * TPlotContext, which is null while the tool is off any chart. Positions are kept as axis values
 * and converted to pixels when needed; a change asks the context to invalidate. An axis number set
 * before the chart is known waits until ParentChartChanged resolves it. The band makes its
 * draggable edges from two private colour lines, which UpdateLines must bring up to date before
 * drawing or mouse handling.
 */
#include "visual/chart/chart_tools.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

// ---------------------------------------------------------------------------
// The tool bases.

const TClassInfo& TTeeCustomTool::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TTeeCustomTool>(
        "TTeeCustomTool", &TComponent::StaticClassInfo(), [](TPropertyBuilder<TTeeCustomTool>& p) {
            // The default given here equals the field's initial value. Keep the two in step,
            // because a property missing from a loaded block takes its default.
            p.Boolean("Active", &TTeeCustomTool::Active, &TTeeCustomTool::SetActive, true);
            p.Integer("Tag", &TTeeCustomTool::Tag, &TTeeCustomTool::SetTag, 0);
            p.Object("Pen", [](TTeeCustomTool& t) -> TChartPen& { return t.FPen; });
            p.Object("Brush", [](TTeeCustomTool& t) -> TChartBrush& { return t.FBrush; });
        });
    return info;
}

TTeeCustomTool::TTeeCustomTool(TComponent* AOwner) : TComponent(AOwner) {
    // Repaint does nothing without a context, so a tool's pen and brush can be set up before it
    // joins a chart.
    FPen.OnChange = [this] { Repaint(); };
    FBrush.OnChange = [this] { Repaint(); };
}

// Derived members are already gone when this body runs, so a virtual call on the tool from
// RemoveTool would reach just the base versions. BeforeDestruction makes the same removal as a
// separate step.
TTeeCustomTool::~TTeeCustomTool() {
    if (FContext) FContext->RemoveTool(this);
}

void TTeeCustomTool::BeforeDestruction() {
    if (FContext) FContext->RemoveTool(this);
}

// A refusal is decided before any state changes, and null is never refused. FContext is switched
// before RemoveTool and AddTool, so during both calls Context() already gives the new chart.
// ParentChartChanged comes last, when the tool has been handed over.
void TTeeCustomTool::SetParentChart(TPlotContext* AChart) {
    if (AChart == FContext) return;
    if (AChart && !CanSetParentChart(AChart->Chart())) return;
    TPlotContext* old = FContext;
    FContext = AChart;
    if (old) old->RemoveTool(this);
    if (AChart) AChart->AddTool(this);
    ParentChartChanged();
}

// The event handlers here do not test the flag on their own tool: the caller must leave inactive
// tools out, as the band does for its edge lines.
void TTeeCustomTool::SetActive(bool Value) {
    FActive = Value;
    Repaint();
}

void TTeeCustomTool::Repaint() {
    if (FContext) FContext->Invalidate();
}

const TClassInfo& TTeeCustomToolSeries::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TTeeCustomToolSeries>(
        "TTeeCustomToolSeries", &TTeeCustomTool::StaticClassInfo(), [](TPropertyBuilder<TTeeCustomToolSeries>& p) {
            p.Component("Series", &TTeeCustomToolSeries::Series, &TTeeCustomToolSeries::SetSeries);
        });
    return info;
}

void TTeeCustomToolSeries::SetSeries(TChartSeries* Value) {
    // The series may belong to another owner: the tool forgets it when it is released.
    if (Value != FSeries) {
        // The request is dropped for the old series and made for the new one just when the series
        // differs, so setting the same series twice does not register twice.
        if (FSeries) RemoveFreeNotification(FSeries);
        if (Value) FreeNotification(Value);
    }
    FSeries = Value;
    Repaint();
}

void TTeeCustomToolSeries::Notification(TComponent* AComponent, TOperation Operation) {
    TTeeCustomTool::Notification(AComponent, Operation);
    // Without this FSeries would dangle after the series is freed. With null the cursor falls back
    // to the chart's bottom and left axes.
    if (Operation == TOperation::opRemove && AComponent == FSeries) FSeries = nullptr;
}

const TClassInfo& TTeeCustomToolAxis::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TTeeCustomToolAxis>(
        "TTeeCustomToolAxis", &TTeeCustomTool::StaticClassInfo(), [](TPropertyBuilder<TTeeCustomToolAxis>& p) {
            p.Integer("AxisID", &TTeeCustomToolAxis::AxisID, &TTeeCustomToolAxis::SetAxisID, -1);
        });
    return info;
}

// An axis set directly cancels a waiting number; otherwise joining a chart later would replace
// this axis with the numbered one.
void TTeeCustomToolAxis::SetAxis(TChartAxis* Value) {
    FAxis = Value;
    FPendingAxis = -1;
    Repaint();
}

// Off a chart this returns the number still waiting, so an AxisID that was set can be read back
// before the tool joins a chart.
int TTeeCustomToolAxis::AxisID() const {
    if (FAxis && Context()) return Context()->AxisIndex(FAxis);
    return FPendingAxis;
}

// On a chart the number is resolved at once. Off a chart it is stored: SetAxisID(2) leaves FAxis
// null and FPendingAxis at 2, and joining a chart then picks that chart's axis 2 and resets the
// number to -1.
void TTeeCustomToolAxis::SetAxisID(int Value) {
    if (Context()) {
        SetAxis(Context()->AxisByIndex(Value));
    } else {
        FAxis = nullptr;
        FPendingAxis = Value;
    }
}

void TTeeCustomToolAxis::ParentChartChanged() {
    // An axis belongs to its chart, so the pointer is dropped on leaving. A number that was still
    // waiting, with no axis set, is kept for the next chart.
    if (!Context()) {
        if (FAxis) FPendingAxis = -1;
        FAxis = nullptr;
        return;
    }
    if (FPendingAxis >= 0) SetAxis(Context()->AxisByIndex(FPendingAxis));
}

// ---------------------------------------------------------------------------
// The colour line.

const TClassInfo& TColorLineTool::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TColorLineTool>(
        "TColorLineTool", &TTeeCustomToolAxis::StaticClassInfo(), [](TPropertyBuilder<TColorLineTool>& p) {
            p.Double("Value", &TColorLineTool::Value, &TColorLineTool::SetValue);
            p.Boolean("AllowDrag", &TColorLineTool::AllowDrag, &TColorLineTool::SetAllowDrag, true);
            p.Boolean("NoLimitDrag", &TColorLineTool::NoLimitDrag, &TColorLineTool::SetNoLimitDrag, false);
            p.Boolean("DragRepaint", &TColorLineTool::DragRepaint, &TColorLineTool::SetDragRepaint, false);
            p.Boolean("DrawBehind", &TColorLineTool::DrawBehind, &TColorLineTool::SetDrawBehind, false);
        });
    return info;
}

TColorLineTool::TColorLineTool(TComponent* AOwner) : TTeeCustomToolAxis(AOwner) {}

// The equality test matters to the band, which sets its edge values again on each UpdateLines
// call.
void TColorLineTool::SetValue(double AValue) {
    if (AValue == FValue) return;
    FValue = AValue;
    Repaint();
}

void TColorLineTool::SetDrawBehind(bool Value) {
    FDrawBehind = Value;
    Repaint();
}

// The 0 returned without an axis is a filler, not a position, so callers here check FAxis first.
int TColorLineTool::LinePixel() const { return FAxis ? FAxis->CalcPosValue(FValue) : 0; }

bool TColorLineTool::Clicked(int X, int Y) const {
    if (!FAxis || !Context()) return false;
    // The plot is widened by the same 3 pixels as the hit distance, so a line lying on the plot's
    // border can be picked up from just outside it. A vertical line at pixel 100 is hit from X 97
    // to 103.
    const QRect r = Context()->ChartRect().adjusted(-3, -3, 3, 3);
    if (!r.contains(X, Y)) return false;
    const int p = LinePixel();
    return std::abs((FAxis->Horizontal() ? X : Y) - p) <= 3;
}

void TColorLineTool::DrawColorLine(QPainter& P) {
    if (!FAxis || !Context() || !Pen().Draws()) return;
    const QRect r = Context()->ChartRect();
    const int p = LinePixel();
    // Off the axis' range: nothing to show.
    if (FAxis->Horizontal() ? (p < r.left() || p > r.right()) : (p < r.top() || p > r.bottom())) return;
    // Saving the painter keeps the line's pen from leaking into whatever is drawn next.
    P.save();
    P.setPen(Pen().ToQPen());
    if (FAxis->Horizontal())
        P.drawLine(p, r.top(), p, r.bottom());
    else
        P.drawLine(r.left(), p, r.right(), p);
    P.restore();
}

void TColorLineTool::ChartEvent(TChartToolEvent Event) {
    if (!Context() || !Context()->Canvas()) return;
    // The line answers exactly one of the two events, so it is drawn once per pass, either under
    // the series or over the finished chart.
    if (Event == (FDrawBehind ? cteBeforeDrawSeries : cteAfterDraw)) DrawColorLine(*Context()->Canvas());
}

void TColorLineTool::ChartMouseEvent(TChartMouseEvent Kind, TMouseButton Button, TShiftState Shift, int X, int Y) {
    (void)Shift;
    if (!FAxis || !Context()) return;
    TPlotContext& chart = *Context();
    switch (Kind) {
        case cmeDown:
            // A drag starts only with the left button on the line. Cancelling the event keeps the
            // chart from starting its own action on the same press.
            if (Button == mbLeft && FAllowDrag && Clicked(X, Y)) {
                FDragging = true;
                chart.CancelMouseEvent();
            }
            break;
        case cmeMove:
            if (FDragging) {
                // Clicked is not asked again during a drag, so the line keeps following a pointer
                // that has left it or the plot.
                double v = FAxis->CalcPosPoint(FAxis->Horizontal() ? X : Y);
                // On an axis from 0 to 10, a pointer at 12.5 leaves the line at 10. std::clamp
                // requires the minimum not to exceed the maximum.
                if (!FNoLimitDrag) v = std::clamp(v, FAxis->Minimum(), FAxis->Maximum());
                // The field is written directly because the repaint is requested below, after
                // OnDragLine has had the new value and could adjust it.
                FValue = v;
                chart.CancelMouseEvent();
                if (OnDragLine) OnDragLine(this);
                chart.Invalidate();
            } else if (FAllowDrag && Clicked(X, Y)) {
                chart.SetCursor(FAxis->Horizontal() ? crHSplit : crVSplit);
                chart.CancelMouseEvent();
            }
            break;
        case cmeUp:
            // A release without a drag is left uncancelled for the chart to handle.
            if (FDragging) {
                FDragging = false;
                chart.CancelMouseEvent();
                if (OnEndDragLine) OnEndDragLine(this);
                chart.Invalidate();
            }
            break;
    }
}

// ---------------------------------------------------------------------------
// The colour band.

const TClassInfo& TColorBandTool::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TColorBandTool>(
        "TColorBandTool", &TTeeCustomToolAxis::StaticClassInfo(), [](TPropertyBuilder<TColorBandTool>& p) {
            p.Double("StartValue", &TColorBandTool::StartValue, &TColorBandTool::SetStartValue);
            p.Double("EndValue", &TColorBandTool::EndValue, &TColorBandTool::SetEndValue);
            p.Integer("Color", &TColorBandTool::Color, &TColorBandTool::SetColor, clWhite);
            p.Integer("Transparency", &TColorBandTool::Transparency, &TColorBandTool::SetTransparency, 0);
            p.Object("Gradient", [](TColorBandTool& t) -> TChartGradient& { return t.FGradient; });
            p.Boolean("DrawBehind", &TColorBandTool::DrawBehind, &TColorBandTool::SetDrawBehind, true);
            p.Boolean("ResizeStart", &TColorBandTool::ResizeStart, &TColorBandTool::SetResizeStart, false);
            p.Boolean("ResizeEnd", &TColorBandTool::ResizeEnd, &TColorBandTool::SetResizeEnd, false);
        });
    return info;
}

// The edge lines have no owner, so the band must delete them itself. They start inactive, matching
// ResizeStart and ResizeEnd, which are false.
TColorBandTool::TColorBandTool(TComponent* AOwner)
    : TTeeCustomToolAxis(AOwner), FStartLine(new TColorLineTool(nullptr)), FEndLine(new TColorLineTool(nullptr)) {
    FGradient.OnChange = [this] { Repaint(); };
    for (TColorLineTool* line : {FStartLine, FEndLine}) {
        line->SetActive(false);
        line->SetDragRepaint(true);
        // This replaces the handler set by the line's own constructor, so a pen change repaints
        // through the band's context.
        line->Pen().OnChange = [this] { Repaint(); };
    }
    // The dragged value goes straight into the field: the line already holds it, so UpdateLines is
    // not needed.
    FStartLine->OnDragLine = [this](TColorLineTool* L) {
        FStartValue = L->Value();
        Repaint();
    };
    FEndLine->OnDragLine = [this](TColorLineTool* L) {
        FEndValue = L->Value();
        Repaint();
    };
}

TColorBandTool::~TColorBandTool() {
    delete FStartLine;
    delete FEndLine;
}

void TColorBandTool::SetStartValue(double Value) {
    FStartValue = Value;
    UpdateLines();
    Repaint();
}

void TColorBandTool::SetEndValue(double Value) {
    FEndValue = Value;
    UpdateLines();
    Repaint();
}

void TColorBandTool::SetColor(TColor Value) {
    FColor = Value;
    Repaint();
}

void TColorBandTool::SetTransparency(int Value) {
    // Values outside the percentage range are pulled to its ends, so 150 is stored as 100.
    FTransparency = std::clamp(Value, 0, 100);
    Repaint();
}

void TColorBandTool::SetDrawBehind(bool Value) {
    FDrawBehind = Value;
    Repaint();
}

void TColorBandTool::SetResizeStart(bool Value) {
    FResizeStart = Value;
    // The line's Active flag decides both whether the edge is drawn and whether it receives the
    // mouse.
    FStartLine->SetActive(Value);
    Repaint();
}

void TColorBandTool::SetResizeEnd(bool Value) {
    FResizeEnd = Value;
    FEndLine->SetActive(Value);
    Repaint();
}

// SetAxis is not virtual and tells the band nothing, so the lines can lag behind FAxis; drawing
// and mouse handling therefore call this first. When the band leaves its chart, the same call
// hands the lines a null context and axis.
void TColorBandTool::UpdateLines() {
    // The lines are not the chart's tools: they only borrow its context and axis.
    LendContext(*FStartLine);
    LendContext(*FEndLine);
    FStartLine->SetAxis(FAxis);
    FEndLine->SetAxis(FAxis);
    FStartLine->SetValue(FStartValue);
    FEndLine->SetValue(FEndValue);
}

void TColorBandTool::ParentChartChanged() {
    TTeeCustomToolAxis::ParentChartChanged();
    UpdateLines();
}

QRect TColorBandTool::BoundsRect() const {
    if (!FAxis || !Context()) return QRect();
    const QRect r = Context()->ChartRect();
    // The two values may be given in either order. With start 8, end 3 and an axis from 0 to 5, lo
    // is 3 and hi is 8, which is cut to 5, so the band covers 3 to 5.
    double lo = std::min(FStartValue, FEndValue), hi = std::max(FStartValue, FEndValue);
    // An edge at infinity gives an empty rectangle, not a band running to the end of the axis.
    if (!std::isfinite(lo) || !std::isfinite(hi)) return QRect();
    // Nothing shows unless the band overlaps the axis' range.
    if (hi < FAxis->Minimum() || lo > FAxis->Maximum()) return QRect();
    lo = std::max(lo, FAxis->Minimum());
    hi = std::min(hi, FAxis->Maximum());
    int a = FAxis->CalcPosValue(lo), b = FAxis->CalcPosValue(hi);
    // Pixels can run against the values, as on a vertical axis whose values grow upwards, and
    // QRect needs its smaller corner first.
    if (a > b) std::swap(a, b);
    // QRect counts both corners as inside, so a band whose two edges share a pixel is still one
    // pixel wide and not empty.
    if (FAxis->Horizontal()) return QRect(QPoint(a, r.top()), QPoint(b, r.bottom()));
    return QRect(QPoint(r.left(), a), QPoint(r.right(), b));
}

void TColorBandTool::Fill(QPainter& P) {
    UpdateLines();
    const QRect box = BoundsRect();
    if (box.isEmpty() || !Context()) return;
    // A visible gradient takes precedence over the colour. With no gradient and clNone nothing is
    // filled, though active edge lines are still drawn.
    if (FGradient.Visible())
        Context()->FillTransparent(P, box, FGradient.ToQBrush(box), FTransparency);
    else if (FColor != clNone)
        Context()->FillTransparent(P, box, QBrush(ToQColor(FColor)), FTransparency);
}

void TColorBandTool::DrawLines(QPainter& P) {
    UpdateLines();
    // A band wholly outside the axis' range hides its edges too. For a partly visible band,
    // DrawColorLine leaves out an edge that is off the plot.
    if (BoundsRect().isEmpty()) return;
    for (TColorLineTool* line : {FStartLine, FEndLine})
        if (line->Active()) line->DrawColorLine(P);
}

// Behind the series the band is filled before the grid and the axes are drawn, so the grid
// shows through it; its edge lines, which the user drags, come after the grid.
void TColorBandTool::ChartEvent(TChartToolEvent Event) {
    if (!Context() || !Context()->Canvas()) return;
    QPainter& p = *Context()->Canvas();
    // When both steps fall on cteAfterDraw, filling comes first so that the edge lines stay on
    // top.
    if (Event == (FDrawBehind ? cteBeforeDrawAxes : cteAfterDraw)) Fill(p);
    if (Event == (FDrawBehind ? cteBeforeDrawSeries : cteAfterDraw)) DrawLines(p);
}

void TColorBandTool::ChartMouseEvent(TChartMouseEvent Kind, TMouseButton Button, TShiftState Shift, int X, int Y) {
    UpdateLines();
    for (TColorLineTool* line : {FStartLine, FEndLine}) {
        if (!line->Active()) continue;
        line->ChartMouseEvent(Kind, Button, Shift, X, Y);
        // Stopping here means that when both edges lie on the same pixel, one press takes hold of
        // the start line alone and not both.
        if (Context() && Context()->MouseEventCancelled()) break;
    }
}

// ---------------------------------------------------------------------------
// The cursor.

const TClassInfo& TCursorTool::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TCursorTool>(
        "TCursorTool", &TTeeCustomToolSeries::StaticClassInfo(), [](TPropertyBuilder<TCursorTool>& p) {
            p.Double("XValue", &TCursorTool::XValue, &TCursorTool::SetXValue);
            p.Boolean("FollowMouse", &TCursorTool::FollowMouse, &TCursorTool::SetFollowMouse, true);
        });
    return info;
}

// While FollowMouse is on, the next pointer move over the plot overwrites this value.
void TCursorTool::SetXValue(double Value) {
    FXValue = Value;
    Repaint();
}

void TCursorTool::ChartEvent(TChartToolEvent Event) {
    if (Event != cteAfterDraw || !Context() || !Context()->Canvas() || !Pen().Draws()) return;
    // The value is measured on the series' own horizontal axis, which need not be the bottom one;
    // ChartMouseEvent makes the same choice, so the line lands under the pointer.
    const TChartAxis* axis = FSeries ? FSeries->GetHorizAxis() : Context()->AxisByIndex(akBottom);
    const QRect r = Context()->ChartRect();
    const int x = axis->CalcPosValue(FXValue);
    if (x < r.left() || x > r.right()) return;
    QPainter& P = *Context()->Canvas();
    P.setPen(Pen().ToQPen());
    P.drawLine(x, r.top(), x, r.bottom());
}

void TCursorTool::ChartMouseEvent(TChartMouseEvent Kind, TMouseButton Button, TShiftState Shift, int X, int Y) {
    (void)Button, (void)Shift;
    // Outside the plot the last value is kept, so the line stays where the pointer left. The event
    // is not cancelled, which leaves it for other tools and the chart.
    if (Kind != cmeMove || !FFollowMouse || !Context() || !Context()->ChartRect().contains(X, Y)) return;
    const TChartAxis* h = FSeries ? FSeries->GetHorizAxis() : Context()->AxisByIndex(akBottom);
    const TChartAxis* v = FSeries ? FSeries->GetVertAxis() : Context()->AxisByIndex(akLeft);
    // The field is set before OnChange, so the handler can read XValue or move the cursor with
    // SetXValue; nothing afterwards overwrites its choice.
    FXValue = h->CalcPosPoint(X);
    if (OnChange) OnChange(this, X, Y, FXValue, v->CalcPosPoint(Y));
    Repaint();
}
