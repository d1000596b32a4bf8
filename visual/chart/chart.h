// The chart: title, legend, axes, a plot canvas, its series and tools, mouse zoom and
// panning. TCustomChart paints into any QPaintDevice (an image, an SVG generator, a
// printer); TChart adds the widget that shows it from a cached image and feeds it the
// mouse. Series and text are drawn antialiased unless switched off. The layout is in
// logical pixels with a font of a fixed pixel size, so a picture at a device pixel ratio,
// an SVG drawing or a printed page scaled from the logical size keeps its proportions.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include "platform/collection.h"
#include "platform/component.h"
#include "visual/chart/chart_axis.h"
#include "visual/chart/chart_series.h"
#include "visual/chart/chart_types.h"
#include "visual/chart/plot_context.h"

class TTeeCustomTool;
class QFontMetrics;
class QPainter;
class QPaintDevice;

enum TZoomDirection { tzdHorizontal, tzdVertical, tzdBoth };
// Legend check boxes: each switches its own series (cbsCheck), or the one clicked becomes
// the only active series of the legend (cbsRadio).
enum TCheckBoxesStyle { cbsCheck, cbsRadio };

class TChartZoom : public TChartAttribute {
    WAVEMIRE_PUBLISHED(TChartZoom)
    TChartZoom() = default;
    bool Allow() const { return FAllow; }
    void SetAllow(bool Value) { FAllow = Value; }
    TZoomDirection Direction() const { return FDirection; }
    void SetDirection(TZoomDirection Value) { FDirection = Value; }
    // A drag shorter than this (in the directions that zoom) is a click.
    int MinimumPixels() const { return FMinimumPixels; }
    void SetMinimumPixels(int Value) { FMinimumPixels = Value < 0 ? 0 : Value; }
    TChartPen& Pen() { return FPen; }
    TChartBrush& Brush() { return FBrush; }

private:
    bool FAllow = true;
    TZoomDirection FDirection = tzdBoth;
    int FMinimumPixels = 16;
    TChartPen FPen{clBlack};
    TChartBrush FBrush{clWhite};
};

class TChartLegend : public TChartAttribute {
    WAVEMIRE_PUBLISHED(TChartLegend)
    TChartLegend() = default;
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    // A check box before each series that switches it on and off.
    bool CheckBoxes() const { return FCheckBoxes; }
    void SetCheckBoxes(bool Value);
    TCheckBoxesStyle CheckBoxesStyle() const { return FCheckBoxesStyle; }
    void SetCheckBoxesStyle(TCheckBoxesStyle Value);

private:
    bool FVisible = true;
    bool FCheckBoxes = false;
    TCheckBoxesStyle FCheckBoxesStyle = cbsCheck;
};

class TChartWall : public TChartAttribute {
    WAVEMIRE_PUBLISHED(TChartWall)
    TChartWall() : FBrush(clWhite) {}
    TChartBrush& Brush() { return FBrush; }
    TChartPen& Pen() { return FPen; }
    TChartGradient& Gradient() { return FGradient; }
    // Percent of the wall colour let through (0 opaque).
    int Transparency() const { return FTransparency; }
    void SetTransparency(int Value);

private:
    TChartBrush FBrush;
    TChartPen FPen{clBlack};
    TChartGradient FGradient;
    int FTransparency = 0;
};

// The saved state of one axis, for undoing a zoom.
struct TAxisRangeState {
    bool Automatic, AutomaticMinimum, AutomaticMaximum;
    double Minimum, Maximum;
};

// One custom axis of a chart: the item owns its place among the chart's axes.
class TChartCustomAxisItem : public TCollectionItem {
    WAVEMIRE_PUBLISHED(TChartCustomAxisItem)
    explicit TChartCustomAxisItem(TCollection& ACollection);
    ~TChartCustomAxisItem() override;
    const TChartAxis& Axis() const { return *FAxis; }
    TChartAxis& Axis() { return *FAxis; }

private:
    TCustomChart* FChart;
    TChartAxis* FAxis;
};

// The chart is the plot context of its axes, series and tools.
class TCustomChart : public TComponent, public TPlotContext {
    WAVEMIRE_PUBLISHED(TCustomChart)
    explicit TCustomChart(TComponent* AOwner);
    ~TCustomChart() override;

    // --- appearance ---
    TChartText& Title() { return FTitle; }
    TChartLegend& Legend() { return FLegend; }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TChartWall& BackWall() { return FBackWall; }
    bool Antialiasing() const { return FAntialiasing; }
    void SetAntialiasing(bool Value);
    // Series draw clipped to their area (polar series to their circle).
    bool ClipPoints() const override { return FClipPoints; }
    void SetClipPoints(bool Value) { FClipPoints = Value; }
    bool View3D() const { return FView3D; }
    void SetView3D(bool Value);
    // Depth of the 3-D view, percent of the plot's smaller side.
    int Chart3DPercent() const { return FChart3DPercent; }
    void SetChart3DPercent(int Value);
    // The 3-D depth in pixels (0 in 2-D), and one series' share of it.
    int Width3D() const;
    int SeriesDepthStep() const override;

    // --- axes ---
    TChartAxis& LeftAxis() { return *FAxes[akLeft]; }
    TChartAxis& RightAxis() { return *FAxes[akRight]; }
    TChartAxis& TopAxis() { return *FAxes[akTop]; }
    TChartAxis& BottomAxis() { return *FAxes[akBottom]; }
    TChartAxis& DepthAxis() { return *FAxes[akDepth]; }
    // Axis by its number (left, right, top, bottom, depth, then the custom axes).
    const TChartAxis* AxisByIndex(int Index) const;
    TChartAxis* AxisByIndex(int Index) override;
    int AxisIndex(const TChartAxis* Axis) const override;
    int AxisCount() const { return static_cast<int>(FAxes.size()); }
    // A new custom axis: an item of CustomAxes, streamed with the chart.
    TChartAxis& AddCustomAxis(bool Horizontal);
    TCollection& CustomAxes() { return *FCustomAxes; }

    // --- series ---
    int SeriesCount() const override { return static_cast<int>(FSeries.size()); }
    TChartSeries* Series(int Index) const;
    void AddSeries(TChartSeries* ASeries) override;
    void RemoveSeries(TChartSeries* ASeries) override;
    // Moves a series to another place in the drawing order.
    void MoveSeries(int FromIndex, int ToIndex);
    void BringSeriesToFront(TChartSeries* ASeries) override;
    TChartSeries* FindSeries(const std::string& AName) const;
    // Releases every series the chart holds (whoever owns them).
    void FreeAllSeries();
    // The first palette colour no series uses yet.
    TColor FreeSeriesColor() const;

    // --- tools ---
    int ToolCount() const { return static_cast<int>(FTools.size()); }
    TTeeCustomTool* Tools(int Index) const;
    void AddTool(TTeeCustomTool* ATool) override;
    void RemoveTool(TTeeCustomTool* ATool) override;
    // Releases every tool of the chart.
    void ClearTools();

    // --- layout and drawing ---
    // The plot rectangle of the last layout.
    QRect ChartRect() const override { return FChartRect; }
    // Lays out for a device of Width x Height pixels and paints into P.
    void Draw(QPainter& P, const QRect& Rect);
    // Lays out only (axes get their pixel extents and labels), for the screen's font.
    void CalcLayout(int Width, int Height);
    // The same with the font metrics of the device P paints on.
    void CalcLayout(QPainter& P, int Width, int Height);
    // Draws the chart into an image laid out at Width x Height logical pixels, with Ratio
    // device pixels to the logical one (a 2x screen's picture has twice the pixels).
    QImage TeeCreateImage(int Width, int Height, double Ratio = 1);
    // The font of the chart's texts: the application's font at the pixel size the screen
    // shows it; the layout measures with it on every device.
    static QFont TextFont();
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetBounds(int AWidth, int AHeight);
    // Asks for a redraw (a widget repaints; the engine alone just marks itself dirty).
    void Invalidate() override;
    void Repaint() { Invalidate(); }
    bool AutoRepaint() const { return FAutoRepaint; }
    void SetAutoRepaint(bool Value);
    // The painter of the current draw (tools use it from their draw events).
    QPainter* Canvas() const override { return FCanvas; }
    // Brush for the chart's transparency blocks: fills Rect with a brush at Transparency.
    void FillTransparent(QPainter& P, const QRect& Rect, const QBrush& Brush, int Transparency) override;
    // Clipping of the current draw's canvas: ClipRectangle and ClipEllipse narrow what
    // follows to Rect or to the ellipse inside it (within any clipping already set) until
    // the matching UnClipRectangle, which also gives back the pen and brush of that moment.
    // Outside a draw they do nothing; an UnClipRectangle without its clip is ignored.
    void ClipRectangle(const QRect& Rect) override;
    void ClipEllipse(const QRect& Rect) override;
    void UnClipRectangle() override;

    // --- mouse (pixel coordinates of the chart) ---
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void MouseMove(TShiftState Shift, int X, int Y);
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    // A tool sets this to stop the chart's own handling of the current mouse event.
    bool CancelMouse = false;
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor Value) override;
    TCursor OriginalCursor = crDefault;

    // --- zoom and scroll ---
    TChartZoom& Zoom() { return FZoom; }
    bool Zoomed() const override { return FZoomed; }
    // Sets the axes to the values under the rectangle's corners (by the zoom direction).
    void ZoomRect(const QRect& Rect);
    // Restores the ranges and automatic flags from before the first zoom or pan.
    void UndoZoom();
    bool Zooming() const override { return FZoomDragging; }
    bool Panning() const override { return FPanning; }
    bool AllowPanning() const { return FAllowPanning; }
    void SetAllowPanning(bool Value) { FAllowPanning = Value; }
    // The rubber band of a zoom drag in progress (empty when none).
    QRect ZoomBand() const;

    // --- events ---
    TNotifyEvent OnBeforeDrawChart, OnBeforeDrawAxes, OnBeforeDrawSeries, OnAfterDraw;
    TNotifyEvent OnZoom, OnUndoZoom, OnScroll;
    std::function<void(TCustomChart* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)> OnClick;
    std::function<void(TChartSeries* Series, int LegendIndex)> OnClickLegend;

    // The series whose legend item lies at a pixel (its index), -1 when none.
    int LegendItemAt(int X, int Y) const;

    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    void BeforeDestruction() override;
    // Draws a frame around the whole chart (Rect) over everything else; none here.
    virtual void DrawFrame(QPainter& P, const QRect& Rect) { (void)P, (void)Rect; }

private:
    // The plot context's own entries (the rest are the chart's published methods above).
    TCustomChart* Chart() override { return this; }
    bool SeriesRange(const TChartAxis& Axis, double& AMin, double& AMax) const override;
    bool SeriesLabels(const TChartAxis& Axis, std::vector<std::pair<double, std::string>>& Out) const override;
    void CancelMouseEvent() override { CancelMouse = true; }
    bool MouseEventCancelled() const override { return CancelMouse; }

    // Takes each axis' automatic ends from the series on it and works out its drawn range.
    void AdjustAxisRanges();
    void SaveZoomState();
    void DrawTitle(QPainter& P);
    // Places the legend at the right of R (narrowing R by it) and fills its item rectangles
    // and texts.
    void LayoutLegend(QRect& R, const QFontMetrics& FM);
    void DrawLegend(QPainter& P);
    // The rubber band of a zoom drag: an outline over a see-through fill.
    void DrawZoomBand(QPainter& P);
    void DrawBackWall(QPainter& P);
    // Whether the back wall covers its rectangle completely.
    bool BackWallOpaque();
    void FillBackground(QPainter& P);
    // Ends the clips opened above Depth.
    void CloseClips(int Depth);
    void EndCanvas();
    void BroadcastToolEvent(TChartToolEvent Event);
    void BroadcastMouse(TChartMouseEvent Kind, TMouseButton Button, TShiftState Shift, int X, int Y);

    TChartText FTitle;
    TChartLegend FLegend;
    TColor FColor = clWhite;
    TChartWall FBackWall;
    bool FAntialiasing = true;
    bool FClipPoints = true;
    bool FView3D = false;
    int FChart3DPercent = 15;
    bool FAutoRepaint = true;
    std::vector<std::unique_ptr<TChartAxis>> FAxes;
    std::vector<TChartSeries*> FSeries;
    std::vector<TTeeCustomTool*> FTools;
    TChartZoom FZoom;
    bool FAllowPanning = true;
    int FWidth = 400, FHeight = 250;
    QRect FChartRect;
    QRect FLegendRect;
    // One item of the legend: its series (by index), the series' item number, where it is
    // drawn and its text as it fits.
    struct TLegendItem {
        int Series;
        int Index;
        QRect Rect;
        QString Text;
    };
    std::vector<TLegendItem> FLegendItems;
    QPainter* FCanvas = nullptr;
    int FClipDepth = 0;
    TCursor FCursor = crDefault;
    friend class TChartCustomAxisItem;
    TChartAxis& NewCustomAxis();
    // Unbinds series and tools from Axis and frees it.
    void DropCustomAxis(TChartAxis* Axis);
    // Last: its items free their axes through the chart while it is still whole.
    std::unique_ptr<TCollection> FCustomAxes;

    bool FZoomed = false;
    std::vector<TAxisRangeState> FSavedRanges;
    bool FZoomDragging = false, FPanning = false;
    QPoint FDragStart, FDragNow;
};

// The chart shown in a widget. The widget may be parented into any form; it repaints
// from a cached image that a change of the chart invalidates.
class TChart : public TCustomChart {
    WAVEMIRE_PUBLISHED(TChart)
    explicit TChart(TComponent* AOwner);
    ~TChart() override;

    QWidget* Widget() const { return FWidget.data(); }
    // The chart shown by Widget or by one of its parents, or null.
    static TChart* FromWidget(const QWidget* Widget);
    void Invalidate() override;
    void SetCursor(TCursor Value) override;

private:
    QPointer<QWidget> FWidget;
};
