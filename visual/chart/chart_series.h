// Chart series: value lists and the series kinds the displays draw (line, fast line,
// point). A series holds its chart's plot context and its axes by reference; the chart
// owns nothing of it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QPoint>

#include "platform/component.h"
#include "visual/chart/chart_axis.h"
#include "visual/chart/chart_types.h"
#include "visual/chart/plot_context.h"

class QPainter;

enum TChartListOrder { loNone, loAscending, loDescending };

// The values of one dimension of a series: contiguous doubles that callers may write in
// place (Data), a count, and extremes cached until the list is marked modified.
class TChartValueList {
public:
    explicit TChartValueList(std::string AName) : FName(std::move(AName)) {}
    const std::string& Name() const { return FName; }

    int Count() const { return static_cast<int>(FValues.size()); }
    // Resizes (new values 0) and marks the list modified.
    void SetCount(int Value);
    double Value(int Index) const { return FValues[static_cast<size_t>(Index)]; }
    double operator[](int Index) const { return Value(Index); }
    void SetValue(int Index, double Value);
    // The values in place; after writing through it call SetModified(true).
    double* Data() { return FValues.data(); }
    const double* Data() const { return FValues.data(); }
    void Add(double Value);
    void Clear();

    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }
    TChartListOrder Order() const { return FOrder; }
    void SetOrder(TChartListOrder Value) { FOrder = Value; }

    // Extremes of the finite values, cached until modified: 0 for an empty list, NaN for
    // values of which none is finite (they have no range).
    double MinValue() const;
    double MaxValue() const;
    // The least value above zero, or 0 when there is none.
    double MinPositive() const;

private:
    void Recalc() const;
    std::string FName;
    std::vector<double> FValues;
    TChartListOrder FOrder = loNone;
    mutable bool FModified = true;
    mutable bool FPositiveKnown = false;
    mutable double FMin = 0, FMax = 0, FMinPositive = 0;
};

class TChartSeries;

using TSeriesNotifyEvent = std::function<void(TChartSeries* Sender)>;
using TGetMarkTextEvent = std::function<void(TChartSeries* Sender, int ValueIndex, std::string& MarkText)>;

// The marks drawn beside the points (one text per point, lines split at line breaks).
class TSeriesMarks : public TChartAttribute {
    WAVEMIRE_PUBLISHED(TSeriesMarks)
    TSeriesMarks() = default;
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    int ArrowLength() const { return FArrowLength; }
    void SetArrowLength(int Value);
    TChartPen& Arrow() { return FArrow; }
    // Only the text is drawn, without the filled, framed box behind it.
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    void Assign(const TPersistent& Source) override;

private:
    bool FVisible = false;
    bool FTransparent = false;
    int FArrowLength = 8;
    TChartPen FArrow{clGray};
};

enum TTreatNulls { tnDontPaint, tnSkip, tnIgnore };

class TChartSeries : public TComponent {
    WAVEMIRE_PUBLISHED(TChartSeries)
    explicit TChartSeries(TComponent* AOwner);
    ~TChartSeries() override;

    TCustomChart* ParentChart() const { return FContext ? FContext->Chart() : nullptr; }
    // Moves the series to AChart's list (null: off any chart); a chart is passed as its
    // own plot context.
    void SetParentChart(TPlotContext* AChart);

    bool Active() const { return FActive; }
    void SetActive(bool Value);
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& Value);
    virtual TColor SeriesColor() const { return FColor; }
    virtual void SetSeriesColor(TColor Value);
    bool ColorEachPoint() const { return FColorEachPoint; }
    void SetColorEachPoint(bool Value);
    bool ShowInLegend() const { return FShowInLegend; }
    void SetShowInLegend(bool Value);
    TTreatNulls TreatNulls() const { return FTreatNulls; }
    void SetTreatNulls(TTreatNulls Value);
    const std::string& ValueFormat() const { return FValueFormat; }
    void SetValueFormat(const std::string& Value);
    TSeriesMarks& Marks() { return FMarks; }
    // Custom axes (null: the chart's bottom and left); Horizontal/VertAxis name which
    // of the chart's standard axes apply otherwise.
    TChartAxis* CustomHorizAxis() const { return FCustomHorizAxis; }
    void SetCustomHorizAxis(TChartAxis* Value);
    TChartAxis* CustomVertAxis() const { return FCustomVertAxis; }
    void SetCustomVertAxis(TChartAxis* Value);
    TChartAxis* GetHorizAxis() const;
    TChartAxis* GetVertAxis() const;
    // Whether this series' values on Axis are its X values (else its Y values).
    bool AssociatedToAxis(const TChartAxis& Axis) const;

    TChartValueList& XValues() { return FX; }
    TChartValueList& YValues() { return FY; }
    const TChartValueList& XValues() const { return FX; }
    const TChartValueList& YValues() const { return FY; }
    // The values (Y of a vertical series, X of a horizontal one) and the positions they are
    // drawn at, the list kept in order.
    bool YMandatory() const { return FYMandatory; }
    TChartValueList& MandatoryValueList() { return FYMandatory ? FY : FX; }
    TChartValueList& NotMandatoryValueList() { return FYMandatory ? FX : FY; }
    int Count() const { return FY.Count(); }
    // Every value list of the series in order: X, Y, then those a kind adds (the lows of
    // a high-low series). Writers that fill all lists in place walk these.
    int ValuesListCount() const { return static_cast<int>(FValuesLists.size()); }
    TChartValueList& ValuesList(int Index) { return *FValuesLists.at(static_cast<size_t>(Index)); }
    const TChartValueList& ValuesList(int Index) const { return *FValuesLists.at(static_cast<size_t>(Index)); }
    // After positions were written in place: they stay searchable by the visible range
    // only while they ascend (and the series keeps them ascending at all). The writer
    // tells, as it often knows without a look (a ramp of positive step).
    void PositionsWritten(bool Ascending);
    int AddXY(double X, double Y, TColor AColor = clTeeColor);
    // The same with a text for the point, which an automatic axis along the positions shows.
    int AddXY(double X, double Y, const std::string& ALabel, TColor AColor = clTeeColor);
    // The text of point Index (empty when it has none).
    const std::string& Labels(int Index) const;
    bool HasLabels() const { return FLabelled > 0; }
    void Clear();
    TColor ValueColor(int Index) const;
    void SetValueColor(int Index, TColor AColor);

    // Data extremes the automatic axes read.
    virtual double MinXValue() const;
    virtual double MaxXValue() const;
    virtual double MinYValue() const;
    virtual double MaxYValue() const;

    // Marks every value list modified and repaints.
    void RefreshSeries();
    void Repaint();

    // The index range inside the horizontal axis' range (binary search on an ascending
    // X list, all points otherwise); FirstValueIndex > LastValueIndex when empty.
    void CalcFirstLastVisibleIndex();
    int FirstValueIndex() const { return FFirst; }
    int LastValueIndex() const { return FLast; }

    virtual int CalcXPos(int ValueIndex) const;
    virtual int CalcYPos(int ValueIndex) const;
    int CalcXPosValue(double Value) const;
    virtual int CalcYPosValue(double Value) const;
    virtual double XScreenToValue(int ScreenX) const;
    virtual double YScreenToValue(int ScreenY) const;
    // The values under a pixel.
    void GetCursorValues(int X, int Y, double& XValue, double& YValue) const;
    // The index of the point drawn at or near (X, Y), -1 when none.
    virtual int Clicked(int X, int Y) const;

    // Pixels the series needs between the plot's edges and its axes' ends (none here).
    virtual void CalcHorizMargins(int& LeftMargin, int& RightMargin) const { LeftMargin = RightMargin = 0; }
    virtual void CalcVerticalMargins(int& TopMargin, int& BottomMargin) const { TopMargin = BottomMargin = 0; }
    // A series drawn around a centre has Axis, one of its own, laid out radially from
    // Centre over Radius pixels (TChartAxis::SetRadialExtent); false for the usual layout.
    virtual bool RadialExtent(const TChartAxis& /*Axis*/, int& /*Centre*/, int& /*Radius*/) const { return false; }

    // The legend shows CountLegendItems items of the series, each its text and symbol (a
    // series that shows its values as colours lists them; most series have one item).
    virtual int CountLegendItems() const { return 1; }
    virtual std::string LegendString(int LegendIndex) const;
    virtual void DrawLegendSymbol(QPainter& P, const QRect& Rect) const;
    virtual void DrawLegendItemSymbol(QPainter& P, const QRect& Rect, int LegendIndex) const {
        (void)LegendIndex;
        DrawLegendSymbol(P, Rect);
    }
    std::string MarkText(int ValueIndex) const;
    TGetMarkTextEvent OnGetMarkText;

    // The depth slot in a 3-D view (set by the chart), and the pixel shift it gives.
    int ZOrder = 0;
    QPoint DepthOffset() const;

    // Called by the chart at the start of each draw, before its layout reads the series'
    // extremes and legend items.
    virtual void DoBeforeDrawChart() {}
    // Drawing: the chart calls DrawSeries; a replaceable step draws the values.
    void DrawSeries(QPainter& P);
    std::function<void(TChartSeries& Series, QPainter& P)> OnDrawValues;
    TSeriesNotifyEvent OnAfterDrawValues;

    // Editor form class name (empty: the chart editor's own page).
    virtual std::string EditorClassName() const { return std::string(); }

    // From another series: its settings (activity, title, colours, legend, nulls, value
    // format, marks, and its custom axes when both series are on the same chart), not its
    // values. Each kind copies the settings of its own after the inherited assignment.
    void Assign(const TPersistent& Source) override;

protected:
    virtual void DrawValues(QPainter& P);
    void DrawMarks(QPainter& P);
    // A legend symbol of line series: a horizontal line through the rectangle's middle.
    static void DrawLineSymbol(QPainter& P, const QRect& Rect, const TChartPen& Pen, TColor Colour);
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void BeforeDestruction() override;

    // The context of the chart the series is on (null off any chart).
    TPlotContext* Context() const { return FContext; }
    TChartValueList FX{"X"}, FY{"Y"};
    // A kind with more value lists adds them here from its constructor.
    void AddValuesList(TChartValueList& List) { FValuesLists.push_back(&List); }
    std::vector<TColor> FColors;  // per point, when any was given
    std::vector<std::string> FLabels;  // per point, when any was given
    int FLabelled = 0;                 // points with a text
    int FFirst = 0, FLast = -1;
    // Horizontal series: positions run along the vertical axis (called by constructors).
    void SetHorizontal();
    // The order the positions start in after Clear (loNone: never searched).
    void SetPositionOrder(TChartListOrder Value);

private:
    TPlotContext* FContext = nullptr;
    bool FActive = true;
    std::string FTitle;
    TColor FColor = clTeeColor;
    bool FColorEachPoint = false;
    bool FShowInLegend = true;
    TTreatNulls FTreatNulls = tnDontPaint;
    bool FYMandatory = true;
    TChartListOrder FPositionOrder = loAscending;
    std::string FValueFormat = "#,##0.###";
    TSeriesMarks FMarks;
    TChartAxis* FCustomHorizAxis = nullptr;
    TChartAxis* FCustomVertAxis = nullptr;
    std::vector<TChartValueList*> FValuesLists{&FX, &FY};
};

// Lines through the points in their order.
class TCustomLineSeries : public TChartSeries {
    WAVEMIRE_PUBLISHED(TCustomLineSeries)
    explicit TCustomLineSeries(TComponent* AOwner);

    TChartPen& LinePen() { return FLinePen; }
    void SetSeriesColor(TColor Value) override;
    void DrawLegendSymbol(QPainter& P, const QRect& Rect) const override;
    void Assign(const TPersistent& Source) override;

protected:
    void DrawValues(QPainter& P) override;
    TChartPen FLinePen;
};

class TLineSeries : public TCustomLineSeries {
    WAVEMIRE_PUBLISHED(TLineSeries)
    explicit TLineSeries(TComponent* AOwner) : TCustomLineSeries(AOwner) {}
};

// A line whose positions (its Y values, kept ascending) run up the vertical axis and whose
// values (its X values) lie along the horizontal axis.
class THorizLineSeries : public TCustomLineSeries {
    WAVEMIRE_PUBLISHED(THorizLineSeries)
    explicit THorizLineSeries(TComponent* AOwner) : TCustomLineSeries(AOwner) { SetHorizontal(); }
};

// Draws one polyline; over more points than pixel columns each column keeps its minimum
// and maximum, read in place from the value lists.
class TFastLineSeries : public TCustomLineSeries {
    WAVEMIRE_PUBLISHED(TFastLineSeries)
    explicit TFastLineSeries(TComponent* AOwner) : TCustomLineSeries(AOwner) {}

protected:
    void DrawValues(QPainter& P) override;
};

// The fast line standing up: positions (its Y values, kept ascending) run up the vertical
// axis and each pixel row keeps the extremes of its values.
class THorizFastLineSeries : public TFastLineSeries {
    WAVEMIRE_PUBLISHED(THorizFastLineSeries)
    explicit THorizFastLineSeries(TComponent* AOwner) : TFastLineSeries(AOwner) { SetHorizontal(); }
};

enum TSeriesPointerStyle { psRectangle, psCircle, psTriangle, psDownTriangle, psCross, psDiagCross, psStar, psDiamond, psSmallDot, psNothing };

class TSeriesPointer : public TChartAttribute {
    WAVEMIRE_PUBLISHED(TSeriesPointer)
    TSeriesPointer() = default;
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    int HorizSize() const { return FHorizSize; }
    void SetHorizSize(int Value);
    int VertSize() const { return FVertSize; }
    void SetVertSize(int Value);
    TSeriesPointerStyle Style() const { return FStyle; }
    void SetStyle(TSeriesPointerStyle Value);
    TChartPen& Pen() { return FPen; }
    // Draws one pointer centred at (X, Y).
    void Draw(QPainter& P, int X, int Y, TColor AColor, TSeriesPointerStyle AStyle);
    void Assign(const TPersistent& Source) override;

private:
    bool FVisible = true;
    int FHorizSize = 4, FVertSize = 4;
    TSeriesPointerStyle FStyle = psRectangle;
    TChartPen FPen{clBlack};
};

using TGetPointerStyleEvent = std::function<TSeriesPointerStyle(TChartSeries* Sender, int ValueIndex)>;

class TPointSeries : public TChartSeries {
    WAVEMIRE_PUBLISHED(TPointSeries)
    explicit TPointSeries(TComponent* AOwner) : TChartSeries(AOwner) {}
    TSeriesPointer& Pointer() { return FPointer; }
    TGetPointerStyleEvent OnGetPointerStyle;
    int Clicked(int X, int Y) const override;
    void DrawLegendSymbol(QPainter& P, const QRect& Rect) const override;
    // A visible pointer keeps its half size and one pixel from the axes' ends, so the
    // points at the ends of the range show whole.
    void CalcHorizMargins(int& LeftMargin, int& RightMargin) const override;
    void CalcVerticalMargins(int& TopMargin, int& BottomMargin) const override;
    void Assign(const TPersistent& Source) override;

protected:
    void DrawValues(QPainter& P) override;
    TSeriesPointer FPointer;
};
