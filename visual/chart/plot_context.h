// What a chart hands the parts attached to it (axes, series, tools): the plot rectangle
// and canvas of the current draw, its axes, a repaint request, the mouse and cursor, and
// the joining and leaving of its lists. A part works through this context only; the chart
// it names as its owner (ParentChart) is the same object, known to the part by name alone.
// A new series or tool needs this header and its base class, never the chart's header.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <QRect>

class QBrush;
class QPainter;
class TChartAxis;
class TChartSeries;
class TCustomChart;
class TTeeCustomTool;

// The moments of a draw at which the chart calls its active tools.
enum TChartToolEvent { cteBeforeDraw, cteBeforeDrawAxes, cteBeforeDrawSeries, cteAfterDraw };
enum TChartMouseEvent { cmeDown, cmeMove, cmeUp };
enum TMouseButton { mbLeft, mbRight, mbMiddle, mbNone };
// Shift state bits.
enum : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32, ssDouble = 64 };
using TShiftState = unsigned;
// Cursor shapes (Qt's numbering).
using TCursor = int;
constexpr TCursor crDefault = 0;
constexpr TCursor crDrag = 18;         // Qt::ClosedHandCursor
constexpr TCursor crHSplit = 12;       // Qt::SplitHCursor
constexpr TCursor crVSplit = 11;       // Qt::SplitVCursor
constexpr TCursor crHandPoint = 13;

class TPlotContext {
public:
    // The chart the context belongs to, for the parts' ParentChart; a part never uses it.
    virtual TCustomChart* Chart() = 0;

    // --- joining: a part enters or leaves the chart's lists ---
    virtual void AddSeries(TChartSeries* ASeries) = 0;
    virtual void RemoveSeries(TChartSeries* ASeries) = 0;
    virtual void AddTool(TTeeCustomTool* ATool) = 0;
    virtual void RemoveTool(TTeeCustomTool* ATool) = 0;
    // The number of series in the chart's list (a series' ZOrder is its place there).
    virtual int SeriesCount() const = 0;
    // Moves ASeries, one of the chart's, to the end of its list, where it is drawn last.
    virtual void BringSeriesToFront(TChartSeries* ASeries) = 0;

    // --- axes ---
    // Axis by its number (left, right, top, bottom, depth, then the custom axes; null
    // outside), and the number of an axis (-1 when it is not the chart's).
    virtual TChartAxis* AxisByIndex(int Index) = 0;
    virtual int AxisIndex(const TChartAxis* Axis) const = 0;
    // The extremes of the values the active series show on Axis; false when none has a
    // usable value (on a logarithmic axis only positive ones count).
    virtual bool SeriesRange(const TChartAxis& Axis, double& AMin, double& AMax) const = 0;
    // The texts of the labelled points of the first active series whose positions run
    // along Axis and that has labels, with their positions; false when no series has any.
    virtual bool SeriesLabels(const TChartAxis& Axis, std::vector<std::pair<double, std::string>>& Out) const = 0;
    // Whether the user zoomed or panned the axes (until UndoZoom), and whether a zoom or
    // pan drag is in progress.
    virtual bool Zoomed() const = 0;
    virtual bool Zooming() const = 0;
    virtual bool Panning() const = 0;

    // --- the plot ---
    // The plot rectangle of the last layout.
    virtual QRect ChartRect() const = 0;
    // Pixels between the depth slots of two series in a 3-D view (0 in 2-D).
    virtual int SeriesDepthStep() const = 0;
    // Series draw clipped to their area (polar series to their circle).
    virtual bool ClipPoints() const = 0;
    // Asks for a redraw (during a draw the request is dropped: the picture being drawn
    // already shows what changed before its series were drawn).
    virtual void Invalidate() = 0;

    // --- the canvas of the current draw (null outside a draw) ---
    virtual QPainter* Canvas() const = 0;
    // Narrow what follows to Rect or to the ellipse inside it until the matching
    // UnClipRectangle; they do nothing outside a draw.
    virtual void ClipRectangle(const QRect& Rect) = 0;
    virtual void ClipEllipse(const QRect& Rect) = 0;
    virtual void UnClipRectangle() = 0;
    // Fills Rect with Brush at Transparency percent (100: nothing).
    virtual void FillTransparent(QPainter& P, const QRect& Rect, const QBrush& Brush, int Transparency) = 0;

    // --- the mouse event in progress ---
    // Stops the chart's own handling of it (and the tools after this one).
    virtual void CancelMouseEvent() = 0;
    virtual bool MouseEventCancelled() const = 0;
    virtual void SetCursor(TCursor Value) = 0;

protected:
    // Parts never own their context.
    ~TPlotContext() = default;
};
