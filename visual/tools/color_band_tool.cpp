/*
 * Draws a filled box between four axis values and turns mouse events into changes of those values.
 * FValues holds the box itself; the four edge lines in FLines are helpers that UpdateLines sets
 * from it, and LineDragged carries a dragged line's value back. Drawing and hit-testing both start
 * from BoundsRect, which converts the values to pixels on the chart's current axes, so a zoomed
 * axis needs no change to the values. Mouse events go to the active edge lines first and then to
 * the box, whose inner area starts a move on a Ctrl-press with the left button.
 */
#include "visual/tools/color_band_tool.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "visual/chart/chart.h"

namespace color_band_tool {

// Gives the order of setup and updating only. FValues and FLines are indexed by the enum's own
// values, so a loop over FLines runs top, bottom, left, right instead.
constexpr TLineBorder Borders[] = {lbLeft, lbRight, lbTop, lbBottom};

// True for the edges whose value lies on the bottom axis, that is the left and right ones.
bool Horizontal(TLineBorder Border) { return Border == lbLeft || Border == lbRight; }

// The side across the box from Border.
TLineBorder Opposite(TLineBorder Border) {
    switch (Border) {
        case lbLeft: return lbRight;
        case lbRight: return lbLeft;
        case lbTop: return lbBottom;
        case lbBottom: return lbTop;
    }
    // Reached only by a value outside the four enumerators.
    return Border;
}

// The pixel span [A, B] (A <= B) of the values V0, V1 on Axis, clamped to its pixels; false
// when the pair does not overlap the axis' range.
bool PixelSpan(const TChartAxis& Axis, double V0, double V1, int& A, int& B) {
    // NaN and infinity would pass or distort the comparisons below, so an edge without a finite
    // value makes the whole box empty.
    if (!std::isfinite(V0) || !std::isfinite(V1)) return false;
    const double lo = std::min(V0, V1), hi = std::max(V0, V1);
    // On an axis from 0 to 10, the values 8 and 15 give the pixels of 8 to 10, while 12 and 15
    // give false. A pair that merely touches a limit still counts as overlapping.
    if (hi < Axis.Minimum() || lo > Axis.Maximum()) return false;
    A = Axis.CalcPosValue(std::max(lo, Axis.Minimum()));
    B = Axis.CalcPosValue(std::min(hi, Axis.Maximum()));
    // The smaller value can have the larger pixel, as on a left axis whose values grow upwards
    // while pixels grow downwards.
    if (A > B) std::swap(A, B);
    return true;
}

}  // namespace color_band_tool

const TClassInfo& TSignalColorBandTool::StaticClassInfo() {
    using T = TSignalColorBandTool;
    // The trailing arguments are stream defaults and agree with the members' initial values in the
    // header. Keep the two in step, so that a property left out of a stream loads as the value it
    // had.
    static const TClassInfo info = TClassInfo::Make<T>(
        "TSignalColorBandTool", &TTeeCustomTool::StaticClassInfo(), [](TPropertyBuilder<T>& p) {
            p.Double("LeftValue", &T::LeftValue, &T::SetLeftValue);
            p.Double("RightValue", &T::RightValue, &T::SetRightValue);
            p.Double("BottomValue", &T::BottomValue, &T::SetBottomValue);
            p.Double("TopValue", &T::TopValue, &T::SetTopValue);
            p.Integer("Color", &T::Color, &T::SetColor, clWhite);
            p.Object("Gradient", [](T& t) -> TChartGradient& { return t.FGradient; });
            p.Integer("Transparency", &T::Transparency, &T::SetTransparency, 0);
            p.Boolean("DrawBehind", &T::DrawBehind, &T::SetDrawBehind, true);
            p.Boolean("DrawBehindAxes", &T::DrawBehindAxes, &T::SetDrawBehindAxes, false);
            p.Object("LeftLinePen", [](T& t) -> TChartPen& { return t.LeftLinePen(); });
            p.Object("RightLinePen", [](T& t) -> TChartPen& { return t.RightLinePen(); });
            p.Object("TopLinePen", [](T& t) -> TChartPen& { return t.TopLinePen(); });
            p.Object("BottomLinePen", [](T& t) -> TChartPen& { return t.BottomLinePen(); });
            // The edge switches have no stream default: a stored box carries all four.
            p.Boolean("LeftResize", &T::LeftResize, &T::SetLeftResize);
            p.Boolean("RightResize", &T::RightResize, &T::SetRightResize);
            p.Boolean("TopResize", &T::TopResize, &T::SetTopResize);
            p.Boolean("BottomResize", &T::BottomResize, &T::SetBottomResize);
            p.Integer("Cursor", &T::Cursor, &T::SetCursor, crDefault);
        });
    return info;
}

// The lines are created without an owner and start inactive. Their callbacks capture this tool and
// their side, which ties their use to the tool's lifetime.
TSignalColorBandTool::TSignalColorBandTool(TComponent* AOwner) : TTeeCustomTool(AOwner) {
    FGradient.OnChange = [this] { Repaint(); };
    for (TLineBorder b : color_band_tool::Borders) {
        auto* line = new TColorLineTool(nullptr);
        FLines[b] = line;
        line->SetActive(false);
        line->SetDragRepaint(true);
        line->Pen().OnChange = [this] { Repaint(); };
        line->OnDragLine = [this, b](TColorLineTool*) { LineDragged(b, false); };
        line->OnEndDragLine = [this, b](TColorLineTool*) { LineDragged(b, true); };
    }
}

// With no owner to free them, the lines are deleted here.
TSignalColorBandTool::~TSignalColorBandTool() {
    for (TColorLineTool*& line : FLines) {
        delete line;
        line = nullptr;
    }
}

// An unchanged value causes no repaint. The new value is stored before UpdateLines, which copies
// FValues into the lines.
void TSignalColorBandTool::SetValue(TLineBorder Border, double Value) {
    if (Value == FValues[Border]) return;
    FValues[Border] = Value;
    Repaint();
    UpdateLines();
}

void TSignalColorBandTool::SetColor(TColor Value) {
    FColor = Value;
    Repaint();
}

void TSignalColorBandTool::SetTransparency(int Value) {
    // Values outside the percentage range are brought to its ends: 150 becomes 100 and -5 becomes
    // 0.
    FTransparency = std::clamp(Value, 0, 100);
    Repaint();
}

void TSignalColorBandTool::SetDrawBehind(bool Value) {
    FDrawBehind = Value;
    Repaint();
}

void TSignalColorBandTool::SetDrawBehindAxes(bool Value) {
    FDrawBehindAxes = Value;
    Repaint();
}

void TSignalColorBandTool::SetResize(TLineBorder Border, bool Value) {
    // The line's own Active flag is the only record of the switch; the resize getters read it back
    // from there.
    FLines[Border]->SetActive(Value);
    Repaint();
}

TChartAxis* TSignalColorBandTool::AxisOf(TLineBorder Border) const {
    // Without a chart there is no axis, and callers get null.
    if (!Context()) return nullptr;
    return Context()->AxisByIndex(color_band_tool::Horizontal(Border) ? akBottom : akLeft);
}

void TSignalColorBandTool::UpdateLines() {
    // The lines are not the chart's tools: they borrow this tool's chart and its axes.
    for (TLineBorder b : color_band_tool::Borders) {
        TColorLineTool& line = *FLines[b];
        LendContext(line);
        line.SetAxis(AxisOf(b));
        line.SetValue(FValues[b]);
    }
}

void TSignalColorBandTool::ParentChartChanged() { UpdateLines(); }

// One edge of each direction is enough to find the axes. For pixels 10 to 50 across and 20 to 60
// down, the result is 41 by 41 with the pen visible and 40 by 42 with it hidden. A span outside
// either axis gives a null rectangle, which Clicked and DrawBox test for.
QRect TSignalColorBandTool::BoundsRect() const {
    const TChartAxis* h = AxisOf(lbLeft);
    const TChartAxis* v = AxisOf(lbTop);
    if (!h || !v) return QRect();
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    if (!color_band_tool::PixelSpan(*h, FValues[lbLeft], FValues[lbRight], x0, x1) ||
        !color_band_tool::PixelSpan(*v, FValues[lbBottom], FValues[lbTop], y0, y1))
        return QRect();
    // The pixels from x0, y0 up to x1, y1, their right edge one pixel further with the pen
    // shown (the outline's column), the bottom one further, two with the pen hidden.
    const bool pen = Pen().Visible();
    return QRect(x0, y0, x1 - x0 + (pen ? 1 : 0), y1 - y0 + (pen ? 1 : 2));
}

int TSignalColorBandTool::BoxDepth() const {
    if (!FDrawBehind || !Context() || !Context()->Chart()) return 0;
    return Context()->Chart()->Width3D();
}

bool TSignalColorBandTool::Clicked(int X, int Y) const {
    const QRect box = BoundsRect();
    if (box.isNull()) return false;
    // Shrunk by 3 pixels on every side, never past its centre, and projected at its depth.
    const int dx = std::min(3, box.width() / 2), dy = std::min(3, box.height() / 2);
    const int depth = BoxDepth();
    // A box 5 pixels wide is shrunk by 2 on each side, leaving its middle column. The shift right
    // and up by the depth matches the one in DrawBox, so clicks land where the box is seen.
    return box.adjusted(dx, dy, -dx, -dy).translated(depth, -depth).contains(X, Y);
}

void TSignalColorBandTool::DrawBox(QPainter& P) {
    // The axes may have been changed since the lines were last set, so they are brought up to date
    // before drawing.
    UpdateLines();
    const int depth = BoxDepth();
    const QRect box = BoundsRect().translated(depth, -depth);
    // This also leaves out the edge lines: with the box outside the axes' ranges, nothing of the
    // tool is drawn.
    if (box.isNull() || !Context()) return;
    // A visible gradient takes the place of the brush.
    if (FGradient.Visible())
        Context()->FillTransparent(P, box, FGradient.ToQBrush(box), FTransparency);
    else if (Brush().Style() != bsClear && FColor != clNone) {
        // The brush's pattern in the box's colour.
        QBrush fill = Brush().ToQBrush();
        // Set after ToQBrush, so the tool's Color replaces the brush's own colour while its
        // pattern stays.
        fill.setColor(ToQColor(FColor));
        Context()->FillTransparent(P, box, fill, FTransparency);
    }
    if (Pen().Draws()) {
        // A stroked rectangle reaches one pixel past its size: the outline keeps to the box.
        P.save();
        P.setPen(Pen().ToQPen());
        P.setBrush(Qt::NoBrush);
        // For a box 41 pixels wide the rectangle gets a width of 40, and its right stroke falls on
        // the 41st column.
        P.drawRect(QRect(box.topLeft(), QSize(box.width() - 1, box.height() - 1)));
        P.restore();
    }
    for (TColorLineTool* line : FLines)
        if (line->Active()) line->DrawColorLine(P);
}

void TSignalColorBandTool::ChartEvent(TChartToolEvent Event) {
    if (!Context() || !Context()->Canvas()) return;
    // The box is drawn at exactly one stage of the chart's painting. DrawBehindAxes takes
    // precedence over DrawBehind; with both off, the box is painted over the finished chart.
    const TChartToolEvent mine = FDrawBehindAxes ? cteBeforeDrawAxes : FDrawBehind ? cteBeforeDrawSeries : cteAfterDraw;
    if (Event == mine) DrawBox(*Context()->Canvas());
}

void TSignalColorBandTool::ChartMouseEvent(TChartMouseEvent Kind, TMouseButton Button, TShiftState Shift, int X,
                                           int Y) {
    if (!Context()) return;
    TPlotContext& chart = *Context();
    UpdateLines();
    // Stored before the lines get the event, because they may call LineDragged from within it, and
    // that reads FShift.
    FShift = Shift;
    if (Kind == cmeDown) {
        // The centre is fixed at the press. Taken anew during a symmetric resize, it would follow
        // the edges being moved.
        FCentreX = (FValues[lbLeft] + FValues[lbRight]) / 2;
        FCentreY = (FValues[lbBottom] + FValues[lbTop]) / 2;
    }
    bool first = true;
    for (TColorLineTool* line : FLines) {
        if (!line->Active()) continue;
        // The first active line gets the event even if it was cancelled before; later lines get it
        // only while it is not cancelled, so one press does not grab two lines.
        if (!first && chart.MouseEventCancelled()) break;
        line->ChartMouseEvent(Kind, Button, Shift, X, Y);
        first = false;
    }
    switch (Kind) {
        case cmeDown:
            if (!Clicked(X, Y)) break;
            if (Button == mbLeft && (Shift & ssCtrl)) {
                FDragging = true;
                chart.CancelMouseEvent();
                FPressX = X;
                FPressY = Y;
                // The move works from these values and the press position, not from the previous
                // step, so rounding does not add up over a long drag.
                FPressValues = FValues;
                FCursor = crDrag;
            }
            if (OnClick) OnClick(this, Button, Shift, X, Y);
            break;
        case cmeMove:
            // Over the box a set cursor is shown and the move is kept from others, except while
            // the chart zooms or pans.
            if (FCursor != crDefault && !chart.MouseEventCancelled() && Clicked(X, Y)) {
                chart.SetCursor(FCursor);
                if (!chart.Zooming() && !chart.Panning()) chart.CancelMouseEvent();
            }
            // A drag goes on even when the pointer is outside the box or the event was cancelled.
            // With the press at 2.0 and the pointer now at 2.5, a box from 1 to 3 becomes 1.5 to
            // 3.5.
            if (FDragging) {
                const TChartAxis& h = *AxisOf(lbLeft);
                const TChartAxis& v = *AxisOf(lbTop);
                const double dx = h.CalcPosPoint(X) - h.CalcPosPoint(FPressX);
                const double dy = v.CalcPosPoint(Y) - v.CalcPosPoint(FPressY);
                SetValue(lbLeft, FPressValues[lbLeft] + dx);
                SetValue(lbRight, FPressValues[lbRight] + dx);
                SetValue(lbBottom, FPressValues[lbBottom] + dy);
                SetValue(lbTop, FPressValues[lbTop] + dy);
                if (OnDragBox) OnDragBox(this);
            }
            break;
        case cmeUp:
            FDragging = false;
            FCursor = crDefault;
            break;
    }
}

void TSignalColorBandTool::LineDragged(TLineBorder Border, bool Ended) {
    TColorLineTool& line = *FLines[Border];
    // Written directly, since SetValue would update all four lines, including the one in the
    // middle of its drag.
    FValues[Border] = line.Value();
    if (FShift & ssCtrl) {
        // Resized symmetrically about the centre of the press.
        const double centre = color_band_tool::Horizontal(Border) ? FCentreX : FCentreY;
        const TLineBorder other = color_band_tool::Opposite(Border);
        // With the edges at 1 and 3 the centre is 2; dragging the left edge to 0.5 puts the right
        // one at 2 * 2 - 0.5 = 3.5.
        FValues[other] = 2 * centre - line.Value();
        FLines[other]->SetValue(FValues[other]);
    }
    Repaint();
    // The box already holds the new values when a handler runs. The end of a drag raises only
    // OnEndDragLine, the steps before it only OnDragLine.
    if (Ended) {
        if (OnEndDragLine) OnEndDragLine(&line, Border);
    } else if (OnDragLine) {
        OnDragLine(&line, Border);
    }
}
