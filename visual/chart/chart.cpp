/*
 * Lays out a chart, paints it through a QPainter and turns mouse input into zooming, panning and
 * legend clicks. The chart owns its axes but keeps plain pointers to series and tools, which join
 * and leave through their own SetParentChart. Draw runs the before-draw events, then CalcLayout,
 * then the painting steps from background to frame; the plot rectangle, legend rows and axis
 * extents that CalcLayout stores are also what the mouse code reads between draws. TChart puts
 * this on a widget that keeps the finished picture and makes a new one after Invalidate has marked
 * it stale. Zooming and panning share one saved set of axis ranges, which UndoZoom puts back.
 */
#include "visual/chart/chart.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QFontInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include "platform/text.h"
#include "platform/user_prompts.h"
#include "visual/chart/chart_tools.h"
#include "visual/chart/detail/crisp_lines.h"

namespace {

const std::vector<std::string> ZoomDirectionNames = {"tzdHorizontal", "tzdVertical", "tzdBoth"};
const std::vector<std::string> CheckBoxesStyleNames = {"cbsCheck", "cbsRadio"};

// The colours new series take, in order.
const TColor SeriesPalette[] = {
    clRed,
    clGreen,
    static_cast<TColor>(0xFFFFFF00u),  // yellow
    clBlue,
    static_cast<TColor>(0xFF808000u),  // olive
    static_cast<TColor>(0xFFFF00FFu),  // fuchsia
    static_cast<TColor>(0xFF008080u),  // teal
    static_cast<TColor>(0xFF000080u),  // navy
    static_cast<TColor>(0xFF800000u),  // maroon
    static_cast<TColor>(0xFF00FF00u),  // lime
    clGray,
    clBlack,
};

// Text cut to Width pixels, ending in "..." where it was cut.
QString ElideText(const QFontMetrics& FM, const QString& Text, int Width) {
    if (FM.horizontalAdvance(Text) <= Width) return Text;
    // The dots count towards the width, so the search below looks for the longest beginning that
    // fits together with them.
    const QString dots = QStringLiteral("...");
    int lo = 0, hi = static_cast<int>(Text.size());
    while (lo < hi) {
        // Rounding up is what ends the loop: with lo = 0 and hi = 1, mid is 1, so either lo rises
        // or hi falls. Rounded down, mid would be 0 and lo = mid would change nothing.
        const int mid = (lo + hi + 1) / 2;
        if (FM.horizontalAdvance(Text.left(mid) + dots) <= Width)
            lo = mid;
        else
            hi = mid - 1;
    }
    // Never half a character.
    if (lo > 0 && Text[lo - 1].isHighSurrogate()) --lo;
    // When not even one letter fits, lo is 0 and the dots are returned alone, which may be wider
    // than Width.
    return Text.left(lo) + dots;
}

}  // namespace

// ---------------------------------------------------------------------------

const TClassInfo& TChartZoom::StaticClassInfo() {
    // The description is a function-local static: it is built on the first call, and later calls
    // return the same object.
    static const TClassInfo info =
        TClassInfo::Make<TChartZoom>("TChartZoom", nullptr, [](TPropertyBuilder<TChartZoom>& p) {
            p.Boolean("Allow", &TChartZoom::Allow, &TChartZoom::SetAllow, true);
            p.Enumeration("Direction", &TChartZoom::Direction, &TChartZoom::SetDirection, ZoomDirectionNames, tzdBoth);
            p.Integer("MinimumPixels", &TChartZoom::MinimumPixels, &TChartZoom::SetMinimumPixels, 16);
            p.Object("Pen", [](TChartZoom& z) -> TChartPen& { return z.FPen; });
            p.Object("Brush", [](TChartZoom& z) -> TChartBrush& { return z.FBrush; });
        });
    return info;
}

const TClassInfo& TChartLegend::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TChartLegend>("TChartLegend", nullptr, [](TPropertyBuilder<TChartLegend>& p) {
            p.Boolean("Visible", &TChartLegend::Visible, &TChartLegend::SetVisible, true);
            p.Boolean("CheckBoxes", &TChartLegend::CheckBoxes, &TChartLegend::SetCheckBoxes, false);
            p.Enumeration("CheckBoxesStyle", &TChartLegend::CheckBoxesStyle, &TChartLegend::SetCheckBoxesStyle,
                          CheckBoxesStyleNames, cbsCheck);
        });
    return info;
}

void TChartLegend::SetVisible(bool Value) {
    FVisible = Value;
    Changed();
}

void TChartLegend::SetCheckBoxes(bool Value) {
    FCheckBoxes = Value;
    Changed();
}

void TChartLegend::SetCheckBoxesStyle(TCheckBoxesStyle Value) {
    FCheckBoxesStyle = Value;
    Changed();
}

const TClassInfo& TChartWall::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TChartWall>("TChartWall", nullptr, [](TPropertyBuilder<TChartWall>& p) {
            p.Object("Brush", [](TChartWall& w) -> TChartBrush& { return w.FBrush; });
            p.Object("Pen", [](TChartWall& w) -> TChartPen& { return w.FPen; });
            p.Object("Gradient", [](TChartWall& w) -> TChartGradient& { return w.FGradient; });
            p.Integer("Transparency", &TChartWall::Transparency, &TChartWall::SetTransparency, 0);
        });
    return info;
}

void TChartWall::SetTransparency(int Value) {
    // A percentage: 0 paints the wall solid, and at 100 FillTransparent paints nothing. A value of
    // 130 is stored as 100.
    FTransparency = std::clamp(Value, 0, 100);
    Changed();
}

// ---------------------------------------------------------------------------

const TClassInfo& TCustomChart::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TCustomChart>(
        "TCustomChart", &TComponent::StaticClassInfo(), [](TPropertyBuilder<TCustomChart>& p) {
            p.Object("Title", [](TCustomChart& c) -> TChartText& { return c.FTitle; });
            p.Object("Legend", [](TCustomChart& c) -> TChartLegend& { return c.FLegend; });
            p.Integer("Color", &TCustomChart::Color, &TCustomChart::SetColor, clWhite);
            p.Object("BackWall", [](TCustomChart& c) -> TChartWall& { return c.FBackWall; });
            p.Boolean("Antialiasing", &TCustomChart::Antialiasing, &TCustomChart::SetAntialiasing, true);
            p.Boolean("View3D", &TCustomChart::View3D, &TCustomChart::SetView3D, false);
            p.Integer("Chart3DPercent", &TCustomChart::Chart3DPercent, &TCustomChart::SetChart3DPercent, 15);
            p.Object("LeftAxis", [](TCustomChart& c) -> TChartAxis& { return c.LeftAxis(); });
            p.Object("RightAxis", [](TCustomChart& c) -> TChartAxis& { return c.RightAxis(); });
            p.Object("TopAxis", [](TCustomChart& c) -> TChartAxis& { return c.TopAxis(); });
            p.Object("BottomAxis", [](TCustomChart& c) -> TChartAxis& { return c.BottomAxis(); });
            p.Object("DepthAxis", [](TCustomChart& c) -> TChartAxis& { return c.DepthAxis(); });
            p.Object("Zoom", [](TCustomChart& c) -> TChartZoom& { return c.FZoom; });
            p.Collection("CustomAxes", [](TCustomChart& c) -> TCollection& { return *c.FCustomAxes; });
            p.Boolean("AllowPanning", &TCustomChart::AllowPanning, &TCustomChart::SetAllowPanning, true);
        });
    return info;
}

TCustomChart::TCustomChart(TComponent* AOwner) : TComponent(AOwner) {
    // The standard axes are made in the order of their kinds and stay at the front of FAxes.
    // CalcLayout starts its loop over custom axes at index akCustom, so nothing may be put before
    // them or taken from among them.
    for (int k = akLeft; k <= akDepth; ++k) FAxes.push_back(std::make_unique<TChartAxis>(this, static_cast<TAxisKind>(k)));
    // The chart is handed over as the collection's owner because TChartCustomAxisItem casts that
    // owner back to a TCustomChart.
    FCustomAxes = std::make_unique<TCollection>(this, TCollection::ItemsOf<TChartCustomAxisItem>());
    // Invalidate is virtual, so a later change to the title, legend or wall reaches TChart's
    // version and marks the widget's picture stale. FZoom gets no such handler here.
    auto changed = [this] { Invalidate(); };
    FTitle.OnChange = changed;
    FLegend.OnChange = changed;
    FBackWall.OnChange = changed;
    FBackWall.Brush().OnChange = changed;
    FBackWall.Pen().OnChange = changed;
    FBackWall.Gradient().OnChange = changed;
}

// By now a derived class's part is gone, so virtual calls made from here end in TCustomChart's own
// methods; Invalidate, for one, does nothing.
TCustomChart::~TCustomChart() { BeforeDestruction(); }

// Lets go of series and tools without deleting them. It may run more than once: a second run finds
// both lists empty.
void TCustomChart::BeforeDestruction() {
    // Series and tools outlive the chart only as detached objects. The lists are emptied
    // first, so the parts leave without the chart's bookkeeping of a removal.
    std::vector<TChartSeries*> series;
    series.swap(FSeries);
    for (TChartSeries* s : series) s->SetParentChart(nullptr);
    std::vector<TTeeCustomTool*> tools;
    tools.swap(FTools);
    for (TTeeCustomTool* t : tools) t->SetParentChart(nullptr);
}

// Drops a series or tool that is going away, so that no stale pointer stays in the lists. The
// casts recognise it only while its series or tool part still exists, so the notice has to come
// before that part is destroyed.
void TCustomChart::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation != TOperation::opRemove) return;
    if (auto* s = dynamic_cast<TChartSeries*>(AComponent)) RemoveSeries(s);
    if (auto* t = dynamic_cast<TTeeCustomTool*>(AComponent)) RemoveTool(t);
}

void TCustomChart::SetColor(TColor Value) {
    FColor = Value;
    Invalidate();
}

void TCustomChart::SetAntialiasing(bool Value) {
    FAntialiasing = Value;
    Invalidate();
}

void TCustomChart::SetView3D(bool Value) {
    FView3D = Value;
    Invalidate();
}

void TCustomChart::SetChart3DPercent(int Value) {
    // At least 1, so switching View3D on does not meet a percentage of zero.
    FChart3DPercent = std::clamp(Value, 1, 100);
    Invalidate();
}

// The depth of the 3-D box in pixels, used both as the shift to the right and as the shift
// upwards. It is half of Chart3DPercent of the shorter side, in whole numbers: 400 by 300 at 15
// percent gives 300 * 15 / 100 = 45, then 22.
int TCustomChart::Width3D() const {
    if (!FView3D) return 0;
    const int side = std::max(0, std::min(FWidth, FHeight));
    return side * FChart3DPercent / 100 / 2;
}

int TCustomChart::SeriesDepthStep() const {
    // An empty chart counts as one series, which avoids a division by zero. A depth of 22 shared
    // by 4 series gives a step of 5.
    const int n = std::max(1, SeriesCount());
    return Width3D() / n;
}

void TCustomChart::SetAutoRepaint(bool Value) {
    FAutoRepaint = Value;
    // TChart::Invalidate ignores requests while repainting is off, so switching it on asks for one
    // repaint to catch up with them.
    if (Value) Invalidate();
}

// There is no screen to refresh at this level; TChart overrides this to mark its widget.
void TCustomChart::Invalidate() {}

void TCustomChart::SetCursor(TCursor Value) { FCursor = Value; }

// --- axes ---

const TChartAxis* TCustomChart::AxisByIndex(int Index) const {
    if (Index < 0 || Index >= static_cast<int>(FAxes.size())) return nullptr;
    return FAxes[static_cast<size_t>(Index)].get();
}

TChartAxis* TCustomChart::AxisByIndex(int Index) {
    // Reuses the range check of the const version. Casting const away is allowed because this
    // chart was reached through a non-const pointer.
    return const_cast<TChartAxis*>(std::as_const(*this).AxisByIndex(Index));
}

int TCustomChart::AxisIndex(const TChartAxis* Axis) const {
    for (size_t i = 0; i < FAxes.size(); ++i)
        if (FAxes[i].get() == Axis) return static_cast<int>(i);
    return -1;
}

TChartAxis& TCustomChart::AddCustomAxis(bool Horizontal) {
    // The axis is made by way of a collection item: the item's constructor calls NewCustomAxis and
    // its destructor calls DropCustomAxis, so the item and its axis come and go together.
    TChartAxis& a = static_cast<TChartCustomAxisItem*>(FCustomAxes->Add())->Axis();
    a.SetHorizontal(Horizontal);
    return a;
}

TChartAxis& TCustomChart::NewCustomAxis() {
    // The axes are held through unique_ptr, so references to them stay valid when the vector
    // grows.
    FAxes.push_back(std::make_unique<TChartAxis>(this, akCustom));
    Invalidate();
    return *FAxes.back();
}

// Takes a custom axis out of use and then frees it. Series and tools must let go of it first,
// because erasing it from FAxes destroys the object they point to.
void TCustomChart::DropCustomAxis(TChartAxis* Axis) {
    for (TChartSeries* s : FSeries) {
        if (s->CustomHorizAxis() == Axis) s->SetCustomHorizAxis(nullptr);
        if (s->CustomVertAxis() == Axis) s->SetCustomVertAxis(nullptr);
    }
    for (TTeeCustomTool* t : FTools)
        if (auto* a = dynamic_cast<TTeeCustomToolAxis*>(t); a && a->Axis() == Axis) a->SetAxis(nullptr);
    std::erase_if(FAxes, [Axis](const std::unique_ptr<TChartAxis>& A) { return A.get() == Axis; });
    Invalidate();
}

const TClassInfo& TChartCustomAxisItem::StaticClassInfo() {
    static const TClassInfo info = TClassInfo::Make<TChartCustomAxisItem>(
        "TChartCustomAxisItem", &TCollectionItem::StaticClassInfo(), [](TPropertyBuilder<TChartCustomAxisItem>& p) {
            p.Boolean("Horizontal", +[](const TChartCustomAxisItem& i) { return i.FAxis->Horizontal(); },
                      +[](TChartCustomAxisItem& i, bool v) { i.FAxis->SetHorizontal(v); }, false);
            p.Object("Axis", [](TChartCustomAxisItem& i) -> TChartAxis& { return *i.FAxis; });
        });
    return info;
}

// FAxis is made with the help of FChart, and members are initialised in the order of their
// declaration, so FChart has to be declared before FAxis. The collection's owner must be a
// TCustomChart, as the cast does not check it.
TChartCustomAxisItem::TChartCustomAxisItem(TCollection& ACollection)
    : TCollectionItem(ACollection), FChart(static_cast<TCustomChart*>(ACollection.Owner())),
      FAxis(&FChart->NewCustomAxis()) {}

// Reaches into the chart's axes, series and tools, so those lists must still exist when the items
// are destroyed.
TChartCustomAxisItem::~TChartCustomAxisItem() { FChart->DropCustomAxis(FAxis); }

// --- series ---

TChartSeries* TCustomChart::Series(int Index) const {
    // A wrong index raises an error instead of returning null; MoveSeries uses this as its range
    // check.
    if (Index < 0 || Index >= SeriesCount()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FSeries[static_cast<size_t>(Index)];
}

// A series joins through its own SetParentChart: asked here first, the chart hands the
// move to the series, which leaves its old chart and then comes back to be listed.
void TCustomChart::AddSeries(TChartSeries* ASeries) {
    // A null or already listed series is ignored, so a series cannot stand in the list twice.
    if (!ASeries || std::find(FSeries.begin(), FSeries.end(), ASeries) != FSeries.end()) return;
    if (ASeries->ParentChart() != this) {
        ASeries->SetParentChart(this);
        return;
    }
    FSeries.push_back(ASeries);
    // ZOrder mirrors the position in the list; RemoveSeries and MoveSeries renumber it for the
    // same reason.
    ASeries->ZOrder = SeriesCount() - 1;
    // clTeeColor marks a series without a colour of its own, which now gets one from the palette.
    // A colour set beforehand is kept.
    if (ASeries->SeriesColor() == clTeeColor) ASeries->SetSeriesColor(FreeSeriesColor());
    Invalidate();
}

void TCustomChart::RemoveSeries(TChartSeries* ASeries) {
    auto it = std::find(FSeries.begin(), FSeries.end(), ASeries);
    if (it == FSeries.end()) return;
    // Erased before the series is told to leave: if SetParentChart leads back here, the search
    // above finds nothing and the second call ends at once.
    FSeries.erase(it);
    if (ASeries->ParentChart() == this) ASeries->SetParentChart(nullptr);
    // Closes the gap in the numbering: after the middle one of 0, 1, 2 has gone, the others carry
    // 0 and 1.
    for (int i = 0; i < SeriesCount(); ++i) FSeries[static_cast<size_t>(i)]->ZOrder = i;
    // Tools bound to the series let it go.
    for (TTeeCustomTool* t : FTools)
        if (auto* ts = dynamic_cast<TTeeCustomToolSeries*>(t); ts && ts->Series() == ASeries) ts->SetSeries(nullptr);
    Invalidate();
}

void TCustomChart::MoveSeries(int FromIndex, int ToIndex) {
    TChartSeries* s = Series(FromIndex);
    // Called for its range check alone, so that a bad target raises before the list has been
    // touched.
    Series(ToIndex);
    FSeries.erase(FSeries.begin() + FromIndex);
    // The series is already out of the list, so ToIndex is its final position: moving index 0 of
    // A, B, C, D to 2 gives B, C, A, D. The highest valid index equals the shortened list's size,
    // which makes this an append.
    FSeries.insert(FSeries.begin() + ToIndex, s);
    for (int i = 0; i < SeriesCount(); ++i) FSeries[static_cast<size_t>(i)]->ZOrder = i;
    Invalidate();
}

// Moves a series to the end of the list, where a flat chart draws it over the others. A series
// that is not listed or already stands last causes no repaint.
void TCustomChart::BringSeriesToFront(TChartSeries* ASeries) {
    auto it = std::find(FSeries.begin(), FSeries.end(), ASeries);
    if (it == FSeries.end() || it + 1 == FSeries.end()) return;
    MoveSeries(static_cast<int>(it - FSeries.begin()), SeriesCount() - 1);
}

TChartSeries* TCustomChart::FindSeries(const std::string& AName) const {
    // Without this an empty name would match the first series that has no name.
    if (AName.empty()) return nullptr;
    for (TChartSeries* s : FSeries)
        if (SameTextLocale(s->Name(), AName)) return s;
    return nullptr;
}

// Deletes the series as well, so they must have been made with new. Each one is taken off the list
// before it is deleted, so its destructor no longer finds it in this chart, and the shrinking list
// ends the loop.
void TCustomChart::FreeAllSeries() {
    while (!FSeries.empty()) {
        TChartSeries* s = FSeries.back();
        RemoveSeries(s);
        delete s;
    }
}

// Finds the first palette colour that no listed series has. With red and blue in use the answer is
// green.
TColor TCustomChart::FreeSeriesColor() const {
    for (TColor c : SeriesPalette) {
        bool used = false;
        for (TChartSeries* s : FSeries) used = used || s->SeriesColor() == c;
        if (!used) return c;
    }
    // With the twelve colours used up, the choice goes round by count. AddSeries asks after
    // listing the new series, so a thirteenth gives 13 % 12 = 1, which is green.
    return SeriesPalette[FSeries.size() % std::size(SeriesPalette)];
}

// --- tools ---

TTeeCustomTool* TCustomChart::Tools(int Index) const {
    if (Index < 0 || Index >= ToolCount()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
    return FTools[static_cast<size_t>(Index)];
}

void TCustomChart::AddTool(TTeeCustomTool* ATool) {
    if (!ATool) return;
    // Works in two steps like AddSeries: the tool is sent to its own SetParentChart, and once this
    // chart is its parent a call here lists it.
    if (ATool->ParentChart() != this) {
        ATool->SetParentChart(this);
        return;
    }
    if (std::find(FTools.begin(), FTools.end(), ATool) == FTools.end()) FTools.push_back(ATool);
    Invalidate();
}

void TCustomChart::RemoveTool(TTeeCustomTool* ATool) {
    auto it = std::find(FTools.begin(), FTools.end(), ATool);
    if (it == FTools.end()) return;
    // Off the list first, so a call coming back through SetParentChart finds nothing more to do.
    FTools.erase(it);
    if (ATool->ParentChart() == this) ATool->SetParentChart(nullptr);
    Invalidate();
}

// Removes and deletes the tools from the last one backwards. Like the series in FreeAllSeries,
// they must have been made with new.
void TCustomChart::ClearTools() {
    while (!FTools.empty()) {
        TTeeCustomTool* t = FTools.back();
        RemoveTool(t);
        delete t;
    }
}

// --- layout ---

bool TCustomChart::SeriesRange(const TChartAxis& Axis, double& AMin, double& AMax) const {
    // Joins the value ranges of the active, non-empty series on this axis. When none contributes,
    // the result is false and AMin and AMax keep what the caller had in them.
    bool any = false;
    double lo = 0, hi = 0;
    for (TChartSeries* s : FSeries) {
        if (!s->Active() || s->Count() == 0) continue;
        if (s->GetHorizAxis() != &Axis && s->GetVertAxis() != &Axis) continue;
        const bool x = s->AssociatedToAxis(Axis);
        double smin = x ? s->MinXValue() : s->MinYValue();
        const double smax = x ? s->MaxXValue() : s->MaxYValue();
        // A logarithmic axis has no place for zero or below. Values of -2, 0, 0.5 and 100 give 0.5
        // to 100, and a series without a positive value is left out. Written as !(v > 0), the
        // tests reject NaN too.
        if (Axis.Logarithmic()) {
            if (!(smax > 0)) continue;
            if (!(smin > 0)) smin = (x ? s->XValues() : s->YValues()).MinPositive();
            if (!(smin > 0)) continue;
        }
        // One infinite or NaN end would spoil the joined range, so such a series does not count.
        if (!std::isfinite(smin) || !std::isfinite(smax)) continue;
        if (!any) {
            lo = smin, hi = smax, any = true;
        } else {
            lo = std::min(lo, smin), hi = std::max(hi, smax);
        }
    }
    if (any) AMin = lo, AMax = hi;
    return any;
}

bool TCustomChart::SeriesLabels(const TChartAxis& Axis, std::vector<std::pair<double, std::string>>& Out) const {
    // Collects label texts with their positions from the first active series on this axis that has
    // labels; later series are not asked. The result can be true with an empty Out, when that
    // series has only empty texts or positions that are not finite.
    Out.clear();
    for (TChartSeries* s : FSeries) {
        if (!s->Active() || !s->HasLabels()) continue;
        // The positions of a series run along its horizontal axis, or its vertical one
        // when it stands up.
        if ((s->YMandatory() ? s->GetHorizAxis() : s->GetVertAxis()) != &Axis) continue;
        const TChartValueList& positions = s->YMandatory() ? s->XValues() : s->YValues();
        for (int i = 0; i < s->Count(); ++i)
            if (!s->Labels(i).empty() && std::isfinite(positions[i])) Out.emplace_back(positions[i], s->Labels(i));
        return true;
    }
    return false;
}

void TCustomChart::AdjustAxisRanges() {
    for (auto& a : FAxes) {
        // The series are read only for an axis that takes an end from them.
        double lo = 0, hi = 0;
        // When nothing is found lo and hi stay 0, and the flag passed on tells the axis not to
        // take them as a range.
        const bool found = (a->AutomaticMinimum() || a->AutomaticMaximum()) && SeriesRange(*a, lo, hi);
        a->SetSeriesRange(found, lo, hi);
    }
}

void TCustomChart::SetBounds(int AWidth, int AHeight) {
    FWidth = std::max(0, AWidth);
    FHeight = std::max(0, AHeight);
    Invalidate();
}

void TCustomChart::CalcLayout(int Width, int Height) {
    // A layout without a drawing needs a painter merely to measure text. It uses the same TextFont
    // as Draw, so both arrive at the same sizes. The image is declared before the painter and
    // therefore outlives it, as QPainter requires.
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter p(&probe);
    p.setFont(TextFont());
    CalcLayout(p, Width, Height);
}

void TCustomChart::CalcLayout(QPainter& p, int Width, int Height) {
    FWidth = std::max(0, Width);
    FHeight = std::max(0, Height);
    const QRect full(0, 0, FWidth, FHeight);
    QRect r = full.adjusted(4, 4, -4, -4);
    const QFontMetrics fm = p.fontMetrics();
    // The ranges come first, because the label sizes measured below depend on the values the axes
    // show.
    AdjustAxisRanges();
    if (FTitle.Visible() && !FTitle.Text().empty()) r.setTop(r.top() + fm.height() + 4);
    LayoutLegend(r, fm);
    // Which side axes carry series.
    auto used = [this](const TChartAxis& a) {
        for (TChartSeries* s : FSeries)
            if (s->GetHorizAxis() == &a || s->GetVertAxis() == &a) return true;
        return false;
    };
    // Label space needs the axes' extents, which need the label space: two passes.
    QRect plot = r;
    // The first pass sizes the labels for the whole free area, the second for the smaller plot the
    // first one found.
    for (int pass = 0; pass < 2; ++pass) {
        const int w3 = Width3D();
        // Starts from the free area again, so the second pass does not take the room off twice.
        QRect q = r;
        // The 3-D box leans to the right and upwards, so its depth is kept free at those two
        // edges.
        q.setRight(q.right() - w3);
        q.setTop(q.top() + w3);
        BottomAxis().SetPixelExtent(plot.left(), plot.right());
        TopAxis().SetPixelExtent(plot.left(), plot.right());
        LeftAxis().SetPixelExtent(plot.top(), plot.bottom());
        RightAxis().SetPixelExtent(plot.top(), plot.bottom());
        // A standard axis on its other side takes its room from the opposite edge.
        auto room = [&q, &p](TChartAxis& a, bool LowEdge) {
            const int size = a.SizeLabels(p);
            // OtherSide flips the edge. The left axis passes true and normally takes its room at
            // the left; with OtherSide set, low becomes false and the room comes off the right.
            // For a horizontal axis the low edge is the bottom.
            const bool low = LowEdge != a.OtherSide();
            if (a.Horizontal())
                low ? q.setBottom(q.bottom() - size) : q.setTop(q.top() + size);
            else
                low ? q.setLeft(q.left() + size) : q.setRight(q.right() - size);
        };
        if (LeftAxis().Visible()) room(LeftAxis(), true);
        if (BottomAxis().Visible()) room(BottomAxis(), true);
        if (RightAxis().Visible() && used(RightAxis())) room(RightAxis(), false);
        if (TopAxis().Visible() && used(TopAxis())) room(TopAxis(), false);
        // End labels reach past the plot's free ends (right and top) by half their size, and
        // a vertical axis' factor stands above the plot: the chart keeps room for them.
        int right = BottomAxis().Visible() ? BottomAxis().Overhang(fm) : 0, top = 0;
        if (TopAxis().Visible() && used(TopAxis())) right = std::max(right, TopAxis().Overhang(fm));
        for (TChartAxis* a : {&LeftAxis(), &RightAxis()})
            if (a->Visible() && (a == &LeftAxis() || used(*a))) top = std::max({top, a->Overhang(fm), a->FactorRoom(fm)});
        // The four pixels are the chart's outer margin, which end labels may use. An overhang of
        // 15 keeps the plot's right edge at r.right() - 11 or further left; taking the minimum
        // means that room already given to a right axis counts towards it.
        q.setRight(std::min(q.right(), r.right() + 4 - right));
        q.setTop(std::max(q.top(), r.top() - 4 + top));
        // In a very small chart the room taken can exceed what there is; the plot then shrinks to
        // a single pixel column or row instead of turning inside out.
        if (q.right() < q.left()) q.setRight(q.left());
        if (q.bottom() < q.top()) q.setBottom(q.top());
        plot = q;
    }
    // From here on this is the plot that the drawing steps test and clip to, and the area in which
    // a mouse drag may start.
    FChartRect = plot;
    // Axis ends move in by the largest margin the axis' active series ask for (thick pens).
    auto extent = [this](TChartAxis& a, int lo, int hi) {
        // The first active series drawn around a centre lays the axis out from there.
        for (TChartSeries* s : FSeries) {
            int centre = 0, radius = 0;
            // Such an axis gets a centre and a radius instead of two ends, and the margins below
            // are not applied to it.
            if (s->Active() && s->RadialExtent(a, centre, radius)) return a.SetRadialExtent(centre, radius);
        }
        int before = 0, after = 0;
        for (TChartSeries* s : FSeries) {
            if (!s->Active()) continue;
            int m0 = 0, m1 = 0;
            if (s->GetHorizAxis() == &a)
                s->CalcHorizMargins(m0, m1);
            else if (s->GetVertAxis() == &a)
                s->CalcVerticalMargins(m0, m1);
            before = std::max(before, m0), after = std::max(after, m1);
        }
        // Margins never turn the axis round: beyond its length they are dropped.
        if (before + after >= hi - lo) before = after = 0;
        // For a vertical axis lo is the top of the plot, so the first margin is taken off at the
        // top and the second at the bottom.
        a.SetPixelExtent(lo + before, hi - after);
    };
    extent(BottomAxis(), plot.left(), plot.right());
    extent(TopAxis(), plot.left(), plot.right());
    extent(LeftAxis(), plot.top(), plot.bottom());
    extent(RightAxis(), plot.top(), plot.bottom());
    auto across = [](const TChartAxis& a, int low, int high) {
        // The difference may be negative, which lets the same formula run from either edge. With
        // the left axis at 39, the opposite edge at 239 and a position of 25 percent this gives 39
        // + 50 = 89; with OtherSide set it starts at 239 and gives 189.
        return low + static_cast<int>(std::lround(a.PositionPercent() * (high - low) / 100.0));
    };
    // Each standard axis stands at its own edge of the plot, or at the opposite one.
    auto standard = [&across](TChartAxis& a, int Own, int Opposite) {
        a.PosAxis = a.OtherSide() ? across(a, Opposite, Own) : across(a, Own, Opposite);
    };
    standard(LeftAxis(), plot.left() - 1, plot.right() + 1);
    standard(RightAxis(), plot.right() + 1, plot.left() - 1);
    standard(BottomAxis(), plot.bottom() + 1, plot.top() - 1);
    standard(TopAxis(), plot.top() - 1, plot.bottom() + 1);
    // Custom axes follow the standard ones in FAxes, so the loop begins at the first index after
    // those.
    for (size_t i = akCustom; i < FAxes.size(); ++i) {
        TChartAxis& a = *FAxes[i];
        auto part = [&a](int lo, int hi) {
            // Start and end are percentages of the plot's length: from 100 to 300, a start of 25
            // and an end of 75 give 150 and 250. Clamping keeps the axis within the plot.
            const double s = std::clamp(a.StartPosition(), 0.0, 100.0), e = std::clamp(a.EndPosition(), 0.0, 100.0);
            return std::pair<int, int>(lo + static_cast<int>(s * (hi - lo) / 100), lo + static_cast<int>(e * (hi - lo) / 100));
        };
        if (a.Horizontal()) {
            const auto [s, e] = part(plot.left(), plot.right());
            extent(a, s, e);
            a.PosAxis = across(a, plot.bottom() + 1, plot.top() - 1);
        } else {
            const auto [s, e] = part(plot.top(), plot.bottom());
            extent(a, s, e);
            a.PosAxis = across(a, plot.left() - 1, plot.right() + 1);
        }
    }
    // The labels for the final extents, placed inside the chart.
    for (auto& a : FAxes) {
        a->ChooseLabels(fm);
        // Labels are held inside the whole chart, not the plot, since they normally stand beside
        // the plot.
        a->PlaceLabels(fm, full);
    }
    // Where a vertical and a horizontal axis meet, their end labels may reach each other:
    // the vertical axis gives way.
    for (TChartAxis* v : {&LeftAxis(), &RightAxis()})
        for (TChartAxis* h : {&BottomAxis(), &TopAxis()})
            if (v->Visible() && h->Visible()) v->DropLabelsOver(h->LabelLayout().Labels);
}

void TCustomChart::FillTransparent(QPainter& P, const QRect& Rect, const QBrush& Brush, int Transparency) {
    const int t = std::clamp(Transparency, 0, 100);
    if (t >= 100) return;
    P.save();
    // The opacity belongs to the painter's state and would affect later drawing without the
    // surrounding save and restore. A transparency of 25 paints at 0.75.
    P.setOpacity((100 - t) / 100.0);
    P.fillRect(Rect, Brush);
    P.restore();
}

void TCustomChart::ClipRectangle(const QRect& Rect) {
    // There is a canvas only while Draw runs; a call at another time does nothing.
    if (!FCanvas) return;
    FCanvas->save();
    // Counts the painter states saved for clips, so that closing a clip restores just as many. A
    // save made by other code inside a clip must be restored before that clip is closed, since the
    // painter keeps a single stack.
    ++FClipDepth;
    // An inner clip can only narrow the one around it. Without a clip in force there is nothing to
    // intersect with, so the rectangle is set as it is.
    FCanvas->setClipRect(Rect, FCanvas->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void TCustomChart::ClipEllipse(const QRect& Rect) {
    if (!FCanvas) return;
    FCanvas->save();
    ++FClipDepth;
    FCanvas->setClipRegion(QRegion(Rect, QRegion::Ellipse), FCanvas->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void TCustomChart::UnClipRectangle() {
    // A call without an open clip is ignored; otherwise it would restore a state that Draw itself
    // had saved.
    if (!FCanvas || FClipDepth == 0) return;
    --FClipDepth;
    // This brings back the whole painter state, so a pen or brush set since the clip was opened is
    // undone as well.
    FCanvas->restore();
}

// Closes clips until Depth of them are left, so a caller can note the depth, run drawing code and
// return to it.
void TCustomChart::CloseClips(int Depth) {
    while (FClipDepth > Depth) UnClipRectangle();
}

void TCustomChart::EndCanvas() {
    // The clips go first, because UnClipRectangle does nothing once the canvas pointer is cleared.
    CloseClips(0);
    FCanvas = nullptr;
}

void TCustomChart::DrawTitle(QPainter& P) {
    if (!FTitle.Visible() || FTitle.Text().empty()) return;
    const QFontMetrics fm = P.fontMetrics();
    const QString t = QString::fromStdString(FTitle.Text());
    P.setPen(ToQColor(FTitle.FontColor()));
    // Centred on the whole chart, not on the plot, in the line that CalcLayout keeps free at the
    // top.
    P.drawText((FWidth - fm.horizontalAdvance(t)) / 2, 4 + fm.ascent(), t);
}

void TCustomChart::LayoutLegend(QRect& R, const QFontMetrics& FM) {
    // Cleared before the early returns, so a hidden or dropped legend leaves nothing to draw and
    // no rows to click.
    FLegendRect = QRect();
    FLegendItems.clear();
    if (!FLegend.Visible()) return;
    // An item without text (a series without a title or a name) has nothing to say.
    int w = 0;
    const int rowHeight = FM.height() + 2;
    // The rows that fit the height; the rest are left out rather than drawn off the chart.
    const size_t rows = static_cast<size_t>(std::max(0, (R.height() - 4) / rowHeight));
    for (size_t i = 0; i < FSeries.size() && FLegendItems.size() < rows; ++i) {
        if (!FSeries[i]->ShowInLegend()) continue;
        const int count = FSeries[i]->CountLegendItems();
        for (int k = 0; k < count && FLegendItems.size() < rows; ++k) {
            const QString text = QString::fromStdString(FSeries[i]->LegendString(k));
            if (text.isEmpty()) continue;
            // The series is kept by its index. The list can change before the next layout, which
            // is why DrawLegend and LegendItemAt compare the index with SeriesCount.
            FLegendItems.push_back({static_cast<int>(i), k, QRect(), text});
            w = std::max(w, FM.horizontalAdvance(text));
        }
    }
    if (FLegendItems.empty()) return;
    // Symbol, gaps and check box beside the text; the legend takes at most a quarter of the
    // chart's width (but room for a few letters), longer titles end in "...".
    const int fixed = 30 + (FLegend.CheckBoxes() ? FM.height() + 2 : 0);
    const int cap = std::max(FWidth / 4, fixed + FM.horizontalAdvance(QStringLiteral("MMMM")));
    // In a chart 800 pixels wide the cap is normally 200: a title of 260 pixels gets 200 - 30 =
    // 170 and is cut to that.
    const int lw = std::min(w + fixed, cap);
    // A legend that would leave the plot no width is dropped altogether.
    if (lw + 6 >= R.width()) {
        FLegendItems.clear();
        return;
    }
    FLegendRect = QRect(R.right() - lw + 1, R.top(), lw, static_cast<int>(FLegendItems.size()) * rowHeight + 4);
    int y = FLegendRect.top() + 2;
    for (TLegendItem& item : FLegendItems) {
        item.Rect = QRect(FLegendRect.left() + 2, y, lw - 4, rowHeight);
        item.Text = ElideText(FM, item.Text, lw - fixed);
        y += rowHeight;
    }
    // Takes the legend and a gap of 6 pixels off the free area, so the plot laid out afterwards
    // stays clear of it.
    R.setRight(R.right() - lw - 6);
}

void TCustomChart::DrawLegend(QPainter& P) {
    if (FLegendRect.isEmpty()) return;
    const QFontMetrics fm = P.fontMetrics();
    P.setPen(Qt::black);
    P.setBrush(Qt::white);
    // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's right and
    // bottom, so the rectangle is made that much smaller.
    P.drawRect(FLegendRect.adjusted(0, 0, -1, -1));
    for (const TLegendItem& item : FLegendItems) {
        if (item.Series >= SeriesCount()) continue;
        TChartSeries* s = FSeries[static_cast<size_t>(item.Series)];
        int x = item.Rect.left();
        if (FLegend.CheckBoxes()) {
            // A radio-style check: a circle, filled while the series is active.
            const int d = fm.height() - 4;
            const QRect box(x, item.Rect.top() + (item.Rect.height() - d) / 2, d, d);
            P.setPen(Qt::black);
            P.setBrush(Qt::white);
            P.drawEllipse(box);
            if (s->Active()) {
                P.setBrush(Qt::black);
                P.drawEllipse(box.adjusted(3, 3, -3, -3));
            }
            x += fm.height() + 2;
        }
        s->DrawLegendItemSymbol(P, QRect(x, item.Rect.top() + 2, 20, item.Rect.height() - 4), item.Index);
        P.setPen(Qt::black);
        P.drawText(x + 24, item.Rect.top() + 1 + fm.ascent(), item.Text);
    }
}

// Tells whether the wall hides what is under it. FillBackground leaves that area unpainted on the
// strength of this answer, so the choice here must match DrawBackWall, where a visible gradient
// comes before the brush.
bool TCustomChart::BackWallOpaque() {
    if (FBackWall.Transparency() != 0) return false;
    // The top byte of a colour is its alpha. The cast to unsigned keeps the shift from carrying a
    // sign bit down.
    auto opaque = [](TColor C) { return (static_cast<uint32_t>(C) >> 24) == 0xFF; };
    const TChartGradient& g = FBackWall.Gradient();
    if (g.Visible()) return opaque(g.StartColor()) && opaque(g.EndColor());
    const TChartBrush& b = FBackWall.Brush();
    return b.Style() == bsSolid && opaque(b.Color());
}

void TCustomChart::FillBackground(QPainter& P) {
    const QRect all(0, 0, FWidth, FHeight);
    // The wall stands at the back of the 3-D box, shifted right and up by the depth just as
    // DrawBackWall paints it, and is cut to the chart here.
    const QRect wall = FChartRect.translated(Width3D(), -Width3D()).intersected(all);
    // Draw leaves out the back wall when the plot has no area, so in that case the background has
    // to cover everything.
    if (FChartRect.width() <= 0 || FChartRect.height() <= 0 || wall.isEmpty() || !BackWallOpaque()) {
        P.fillRect(all, ToQColor(FColor));
        return;
    }
    // The opaque back wall covers its own rectangle: each pixel is filled once.
    const QColor c = ToQColor(FColor);
    // Four strips surround the wall: full width above and below, then left and right at its
    // height. QRect's bottom is the last row inside, so with a wall on rows 10 to 89 of 100 the
    // lower strip starts at 90 and has 100 - 89 - 1 = 10 rows.
    P.fillRect(QRect(0, 0, FWidth, wall.top()), c);
    P.fillRect(QRect(0, wall.bottom() + 1, FWidth, FHeight - wall.bottom() - 1), c);
    P.fillRect(QRect(0, wall.top(), wall.left(), wall.height()), c);
    P.fillRect(QRect(wall.right() + 1, wall.top(), FWidth - wall.right() - 1, wall.height()), c);
}

void TCustomChart::DrawBackWall(QPainter& P) {
    const QRect r = FChartRect;
    const int w3 = Width3D();
    const QRect back = r.translated(w3, -w3);
    if (FBackWall.Gradient().Visible())
        FillTransparent(P, back, FBackWall.Gradient().ToQBrush(back), FBackWall.Transparency());
    else if (FBackWall.Brush().Draws())
        FillTransparent(P, back, FBackWall.Brush().ToQBrush(), FBackWall.Transparency());
    if (FBackWall.Pen().Draws()) {
        {
            // The frame just outside the plot, crisp like the axes over it.
            chart_detail::TCrispLines frame(P, FBackWall.Pen().ToQPen());
            frame.Horizontal(back.top() - 1, back.left() - 1, back.right() + 1);
            frame.Horizontal(back.bottom() + 1, back.left() - 1, back.right() + 1);
            frame.Vertical(back.left() - 1, back.top() - 1, back.bottom() + 1);
            frame.Vertical(back.right() + 1, back.top() - 1, back.bottom() + 1);
        }
        P.setPen(FBackWall.Pen().ToQPen());
        P.setBrush(Qt::NoBrush);
        // These edges join the plot in front to the wall behind; without depth the two coincide
        // and there is nothing to join.
        if (w3 > 0) {
            // The floor and the left side of the box.
            P.drawLine(r.left() - 1, r.bottom() + 1, back.left() - 1, back.bottom() + 1);
            P.drawLine(r.left() - 1, r.top() - 1, back.left() - 1, back.top() - 1);
            P.drawLine(r.right(), r.bottom() + 1, back.right(), back.bottom() + 1);
        }
    }
}

void TCustomChart::BroadcastToolEvent(TChartToolEvent Event) {
    // A handler may add or remove tools, which would upset a loop over FTools itself. A tool added
    // meanwhile gets its first event the next time.
    const std::vector<TTeeCustomTool*> tools = FTools;
    for (TTeeCustomTool* t : tools)
        if (t->Active()) t->ChartEvent(Event);
}

void TCustomChart::Draw(QPainter& P, const QRect& Rect) {
    FWidth = std::max(0, Rect.width());
    FHeight = std::max(0, Rect.height());
    P.save();
    P.translate(Rect.topLeft());
    P.setRenderHint(QPainter::Antialiasing, FAntialiasing);
    P.setRenderHint(QPainter::TextAntialiasing, FAntialiasing);
    P.setFont(TextFont());
    // Set before the first handler runs. While it is set the clip methods work and
    // TChart::Invalidate ignores requests, so handlers may change the chart without starting
    // another draw.
    FCanvas = &P;
    try {
        if (OnBeforeDrawChart) OnBeforeDrawChart(this);
        BroadcastToolEvent(cteBeforeDraw);
        for (TChartSeries* s : FSeries)
            if (s->Active()) s->DoBeforeDrawChart();
        // After the before-draw event, which may set axis ranges.
        CalcLayout(P, FWidth, FHeight);
        FillBackground(P);
        DrawTitle(P);
        DrawLegend(P);
        if (FChartRect.width() > 0 && FChartRect.height() > 0) {
            DrawBackWall(P);
            if (OnBeforeDrawAxes) OnBeforeDrawAxes(this);
            BroadcastToolEvent(cteBeforeDrawAxes);
            // The left and bottom axes always show; the others while a series uses them.
            std::vector<TChartAxis*> shown;
            for (auto& a : FAxes) {
                bool used = a->Kind() == akLeft || a->Kind() == akBottom;
                for (TChartSeries* s : FSeries) used = used || s->GetHorizAxis() == a.get() || s->GetVertAxis() == a.get();
                if (a->Kind() != akDepth && used) shown.push_back(a.get());
            }
            // The grids of the shown axes come before the axes themselves, so no grid line runs
            // over an axis already drawn.
            for (TChartAxis* a : shown) a->DrawGrid(P);
            for (TChartAxis* a : shown) a->DrawAxis(P);
            if (OnBeforeDrawSeries) OnBeforeDrawSeries(this);
            BroadcastToolEvent(cteBeforeDrawSeries);
            const int w3 = Width3D();
            // Notes the clips already open, so that those opened by the series are closed again
            // and the earlier ones stay.
            const int clips = FClipDepth;
            P.save();
            // Widened to the right and upwards by the depth, so that series in the 3-D box are not
            // cut at the front plot's edge.
            P.setClipRect(FChartRect.adjusted(0, -w3, w3, 0));
            // In list order, later series over earlier ones; in 3-D back to front, as the
            // last series sits deepest there.
            if (w3 > 0)
                for (int i = SeriesCount() - 1; i >= 0; --i) FSeries[static_cast<size_t>(i)]->DrawSeries(P);
            else
                for (int i = 0; i < SeriesCount(); ++i) FSeries[static_cast<size_t>(i)]->DrawSeries(P);
            // Clips a draw step left open end with the series.
            CloseClips(clips);
            P.restore();
        }
        BroadcastToolEvent(cteAfterDraw);
        if (OnAfterDraw) OnAfterDraw(this);
        // A clip still open from a handler or tool would cut off the frame and the zoom band.
        CloseClips(0);
        DrawFrame(P, QRect(0, 0, FWidth, FHeight));
        DrawZoomBand(P);
    } catch (...) {
        // The canvas pointer has to be cleared on an error too; left set, it would make
        // TChart::Invalidate ignore later requests to repaint.
        EndCanvas();
        P.restore();
        throw;
    }
    EndCanvas();
    P.restore();
}

void TCustomChart::DrawZoomBand(QPainter& P) {
    const QRect band = ZoomBand();
    if (band.isEmpty()) return;
    P.save();
    // Without antialiasing the band's straight edges stay sharp.
    P.setRenderHint(QPainter::Antialiasing, false);
    // The data being selected stays visible: a solid brush fills at a quarter of its
    // colour, a pattern leaves its gaps open; the pen outlines the band.
    if (FZoom.Brush().Draws()) {
        QBrush brush = FZoom.Brush().ToQBrush();
        if (brush.style() == Qt::SolidPattern) {
            QColor c = brush.color();
            c.setAlphaF(c.alphaF() * 0.25f);
            brush.setColor(c);
        }
        P.fillRect(band, brush);
    }
    if (FZoom.Pen().Draws()) {
        P.setPen(FZoom.Pen().ToQPen());
        P.setBrush(Qt::NoBrush);
        P.drawRect(band.adjusted(0, 0, -1, -1));
    }
    P.restore();
}

// Fixed in pixels and to the family the font resolves to, so that every device (an image
// at any ratio, an SVG drawing, a printer at its own resolution) measures and draws alike.
QFont TCustomChart::TextFont() {
    const QImage probe(1, 1, QImage::Format_RGB32);  // at the screen's logical resolution
    QFont font(QGuiApplication::font(), &probe);
    const QFontInfo info(font);
    font.setFamily(info.family());
    // Qt accepts only a pixel size above zero.
    font.setPixelSize(std::max(1, info.pixelSize()));
    return font;
}

QImage TCustomChart::TeeCreateImage(int Width, int Height, double Ratio) {
    // An unusable ratio (zero, negative, NaN) draws at 1; a huge one is capped, so the
    // picture's memory stays bounded.
    const double ratio = std::isfinite(Ratio) && Ratio > 0 ? std::clamp(Ratio, 0.25, 8.0) : 1.0;
    const auto device = [ratio](int Logical) {
        // Each side gets at least one pixel, as an image without area cannot be painted on. A side
        // of 301 at a ratio of 1.5 becomes 452.
        return std::max(1, static_cast<int>(std::lround(std::max(1, Logical) * ratio)));
    };
    QImage image(device(Width), device(Height), QImage::Format_ARGB32_Premultiplied);
    // The painter scales by the ratio: the chart lays out in logical pixels.
    image.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels, and a chart colour with transparency lets this white
    // show through.
    image.fill(Qt::white);
    QPainter p(&image);
    Draw(p, QRect(0, 0, std::max(0, Width), std::max(0, Height)));
    // The painter has to finish before the image is handed on.
    p.end();
    return image;
}

// --- legend clicks ---

int TCustomChart::LegendItemAt(int X, int Y) const {
    // Uses the rows of the last layout. The answer is the index of the series, not of the row, so
    // the rows of a series with several legend items give the same result.
    for (const TLegendItem& item : FLegendItems)
        if (item.Rect.contains(X, Y) && item.Series < SeriesCount()) return item.Series;
    return -1;
}

// --- mouse ---

void TCustomChart::BroadcastMouse(TChartMouseEvent Kind, TMouseButton Button, TShiftState Shift, int X, int Y) {
    // Cleared for each event, so a tool that cancelled the previous one does not block this one.
    CancelMouse = false;
    const std::vector<TTeeCustomTool*> tools = FTools;
    for (TTeeCustomTool* t : tools) {
        // An earlier handler may have removed or freed this tool, so its address is looked up in
        // the live list before it is used.
        if (std::find(FTools.begin(), FTools.end(), t) == FTools.end() || !t->Active()) continue;
        t->ChartMouseEvent(Kind, Button, Shift, X, Y);
        // A tool that sets CancelMouse keeps the event from the tools after it; the chart's
        // handlers test the same flag.
        if (CancelMouse) break;
    }
}

void TCustomChart::SaveZoomState() {
    // Ranges are saved before the first zoom or pan and not again until UndoZoom, so undoing goes
    // back past several steps at once.
    if (FZoomed) return;
    FSavedRanges.clear();
    for (auto& a : FAxes)
        FSavedRanges.push_back({a->Automatic(), a->AutomaticMinimum(), a->AutomaticMaximum(), a->Minimum(), a->Maximum()});
}

void TCustomChart::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    BroadcastMouse(cmeDown, Button, Shift, X, Y);
    if (CancelMouse) return;
    // The second press of a double click arrives with ssDouble and skips the legend, so a double
    // click does not switch a series on and straight off again.
    if (Button == mbLeft && !(Shift & ssDouble)) {
        const int item = LegendItemAt(X, Y);
        if (item >= 0) {
            TChartSeries* s = Series(item);
            if (FLegend.CheckBoxes() && FLegend.CheckBoxesStyle() == cbsRadio) {
                // The clicked series alone stays on among those the legend lists.
                for (int i = 0; i < SeriesCount(); ++i)
                    if (Series(i) != s && Series(i)->ShowInLegend()) Series(i)->SetActive(false);
                s->SetActive(true);
            } else if (FLegend.CheckBoxes()) {
                s->SetActive(!s->Active());
            }
            // Raised with or without check boxes, after the series' state has changed.
            if (OnClickLegend) OnClickLegend(s, item);
            return;
        }
    }
    // The left button zooms and the right one pans, and both drags have to begin inside the plot.
    if (Button == mbLeft && FZoom.Allow() && FChartRect.contains(X, Y)) {
        FZoomDragging = true;
        FDragStart = FDragNow = QPoint(X, Y);
    } else if (Button == mbRight && FAllowPanning && FChartRect.contains(X, Y)) {
        FPanning = true;
        FDragStart = FDragNow = QPoint(X, Y);
    }
}

void TCustomChart::MouseMove(TShiftState Shift, int X, int Y) {
    BroadcastMouse(cmeMove, mbNone, Shift, X, Y);
    if (CancelMouse) return;
    if (FZoomDragging) {
        FDragNow = QPoint(X, Y);
        Invalidate();
    } else if (FPanning) {
        // Panning goes from the last pointer position, not from the start of the drag, because
        // each step has already moved the axes.
        const QPoint from = FDragNow;
        FDragNow = QPoint(X, Y);
        if (from == FDragNow) return;
        SaveZoomState();
        // Every axis moves by the values between the two pointer positions.
        for (auto& a : FAxes) {
            if (a->Kind() == akDepth) continue;
            const int p0 = a->Horizontal() ? from.x() : from.y();
            const int p1 = a->Horizontal() ? X : Y;
            // An axis the pointer did not move along is left alone, so a purely sideways drag does
            // not set the vertical ranges.
            if (p0 == p1) continue;
            const double lo = a->Minimum(), hi = a->Maximum();
            if (a->Logarithmic()) {
                // On a logarithmic axis equal distances are equal factors, so the ends are
                // multiplied: dragging the value 100 to where 10 stood turns 1 to 1000 into 10 to
                // 10000.
                const double f = a->CalcPosPoint(p0) / a->CalcPosPoint(p1);
                a->SetMinMax(lo * f, hi * f);
            } else {
                // Keeps the value under the pointer: on an axis of 0 to 100 over 200 pixels, a
                // move from pixel 50 to 70 gives 25 - 35 = -10 and the range -10 to 90, in which
                // 25 lies at pixel 70.
                const double d = a->CalcPosPoint(p0) - a->CalcPosPoint(p1);
                a->SetMinMax(lo + d, hi + d);
            }
        }
        FZoomed = true;
        if (OnScroll) OnScroll(this);
        Invalidate();
    }
}

void TCustomChart::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    BroadcastMouse(cmeUp, Button, Shift, X, Y);
    // The pan ends even when a tool cancelled the event; otherwise the chart would go on following
    // the pointer with no button held.
    if (FPanning && Button == mbRight) {
        FPanning = false;
        return;
    }
    if (!FZoomDragging || Button != mbLeft) return;
    // Also done before CancelMouse is looked at, so a cancelled release still removes the band.
    FZoomDragging = false;
    FDragNow = QPoint(X, Y);
    Invalidate();
    if (CancelMouse) return;
    const int dx = X - FDragStart.x(), dy = Y - FDragStart.y();
    const int minimum = FZoom.MinimumPixels();
    const bool horizontal = FZoom.Direction() != tzdVertical, vertical = FZoom.Direction() != tzdHorizontal;
    // Dragging up and to the left undoes the zoom.
    if (dx < 0 && dy < 0 && (std::abs(dx) >= minimum || std::abs(dy) >= minimum)) {
        // One long side is enough here: with a minimum of 16, a drag by -20 and -3 undoes the
        // zoom, while -10 and -10 goes on and counts as a click.
        UndoZoom();
        return;
    }
    // A zoom needs the minimum in each direction it works in. With 16, a drag of 40 by 10 zooms
    // when the direction is tzdHorizontal and is a click when it is tzdBoth.
    const bool bigEnough = (!horizontal || std::abs(dx) >= minimum) && (!vertical || std::abs(dy) >= minimum);
    if (!bigEnough || dx < 0 || dy < 0) {
        if (OnClick) OnClick(this, Button, Shift, X, Y);
        return;
    }
    ZoomRect(QRect(FDragStart, QPoint(X, Y)).normalized());
}

QRect TCustomChart::ZoomBand() const {
    if (!FZoomDragging || FDragNow == FDragStart) return QRect();
    QRect r = QRect(FDragStart, FDragNow).normalized();
    // In a one-way zoom the band covers the plot's full height or width, showing that the other
    // direction stays as it is.
    if (FZoom.Direction() == tzdHorizontal) r.setTop(FChartRect.top()), r.setBottom(FChartRect.bottom());
    if (FZoom.Direction() == tzdVertical) r.setLeft(FChartRect.left()), r.setRight(FChartRect.right());
    return r;
}

void TCustomChart::ZoomRect(const QRect& Rect) {
    SaveZoomState();
    const bool horizontal = FZoom.Direction() != tzdVertical, vertical = FZoom.Direction() != tzdHorizontal;
    for (auto& a : FAxes) {
        if (a->Kind() == akDepth) continue;
        // Axes across the zoom direction keep their range.
        if (a->Horizontal() ? !horizontal : !vertical) continue;
        const int p0 = a->Horizontal() ? Rect.left() : Rect.top();
        const int p1 = a->Horizontal() ? Rect.right() : Rect.bottom();
        // Both pixels are turned into values before SetMinMax runs, as the conversion depends on
        // the range it replaces. For a vertical axis the top pixel comes first, so with values
        // rising upwards the first argument is the larger one.
        a->SetMinMax(a->CalcPosPoint(p0), a->CalcPosPoint(p1));
    }
    FZoomed = true;
    if (OnZoom) OnZoom(this);
    Invalidate();
}

void TCustomChart::UndoZoom() {
    if (FZoomed) {
        // The saved entries belong to the axes by position. An axis added since they were taken
        // has no entry and keeps its range.
        for (size_t i = 0; i < FSavedRanges.size() && i < FAxes.size(); ++i) {
            TChartAxis& a = *FAxes[i];
            const TAxisRangeState& s = FSavedRanges[i];
            // The ends are set first and the automatic flags after them, so that the flags have
            // the last word; the separate flags for minimum and maximum follow the common one for
            // the same reason.
            a.SetMinMax(s.Minimum, s.Maximum);
            a.SetAutomatic(s.Automatic);
            a.SetAutomaticMinimum(s.AutomaticMinimum);
            a.SetAutomaticMaximum(s.AutomaticMaximum);
        }
        FZoomed = false;
    }
    // Raised even if there was no zoom to undo.
    if (OnUndoZoom) OnUndoZoom(this);
    Invalidate();
}

// ---------------------------------------------------------------------------
// The widget.

namespace {

TShiftState ShiftOf(const QMouseEvent* E) {
    TShiftState s = 0;
    const Qt::KeyboardModifiers m = E->modifiers();
    if (m & Qt::ShiftModifier) s |= ssShift;
    if (m & Qt::AltModifier) s |= ssAlt;
    if (m & Qt::ControlModifier) s |= ssCtrl;
    // On a release Qt's buttons() no longer contains the button let go, so button() is added:
    // releasing the left button alone still gives ssLeft.
    const Qt::MouseButtons b = E->buttons() | E->button();
    if (b & Qt::LeftButton) s |= ssLeft;
    if (b & Qt::RightButton) s |= ssRight;
    if (b & Qt::MiddleButton) s |= ssMiddle;
    if (E->type() == QEvent::MouseButtonDblClick) s |= ssDouble;
    return s;
}

TMouseButton ButtonOf(Qt::MouseButton B) {
    switch (B) {
        case Qt::LeftButton: return mbLeft;
        case Qt::RightButton: return mbRight;
        case Qt::MiddleButton: return mbMiddle;
        // Other buttons, such as those on the side of a mouse, still reach the tools but start no
        // drag or legend click.
        default: return mbNone;
    }
}

// Shows a TChart on screen and passes mouse events and size changes to it. Painting copies a
// cached picture, so uncovering the widget does not draw the chart again. The widget may outlive
// the chart, which is why its event handlers test FChart first.
class TChartWidget : public QWidget {
public:
    explicit TChartWidget(TChart* AChart) : FChart(AChart) {
        // Moves arrive with no button held as well, so tools can react to a hovering pointer.
        setMouseTracking(true);
        // Qt then leaves out erasing the background, which avoids flicker; paintEvent covers the
        // whole widget with the picture.
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(FChart->Width(), FChart->Height());
    }
    void Detach() { FChart = nullptr; }
    void Dirty() {
        FDirty = true;
        // Schedules a paint instead of painting now, so many changes in a row cost one new
        // picture.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!FChart) return;
        // Drawn at the screen's device pixels: a 2x screen gets a picture of twice the pixels.
        const qreal ratio = devicePixelRatioF();
        // The picture is made again after a change, at a new size, or when the window moves to a
        // screen with another pixel ratio.
        if (FDirty || FCacheSize != size() || FCacheRatio != ratio) {
            FDirty = false;
            FCacheSize = size();
            FCacheRatio = ratio;
            FCache = FChart->TeeCreateImage(width(), height(), ratio);
        }
        QPainter p(this);
        p.drawImage(0, 0, FCache);
    }
    void resizeEvent(QResizeEvent*) override {
        if (FChart) FChart->SetBounds(width(), height());
    }
    // What a tool or handler raises from the mouse is shown: nothing may raise into the
    // event loop.
    void mousePressEvent(QMouseEvent* E) override {
        if (FChart) ShowErrors([&] { FChart->MouseDown(ButtonOf(E->button()), ShiftOf(E), X(E), Y(E)); });
    }
    // Qt sends this event in place of the second press. Passed on as a press, it reaches MouseDown
    // with ssDouble set by ShiftOf.
    void mouseDoubleClickEvent(QMouseEvent* E) override { mousePressEvent(E); }
    void mouseMoveEvent(QMouseEvent* E) override {
        if (FChart) ShowErrors([&] { FChart->MouseMove(ShiftOf(E), X(E), Y(E)); });
    }
    void mouseReleaseEvent(QMouseEvent* E) override {
        if (FChart) ShowErrors([&] { FChart->MouseUp(ButtonOf(E->button()), ShiftOf(E), X(E), Y(E)); });
    }
    // Whole logical pixels of the widget, the same units in which the chart is laid out.
    static int X(const QMouseEvent* E) { return E->position().toPoint().x(); }
    static int Y(const QMouseEvent* E) { return E->position().toPoint().y(); }

private:
    TChart* FChart;
    QImage FCache;
    QSize FCacheSize;
    qreal FCacheRatio = 0;
    bool FDirty = true;
};

}  // namespace

const TClassInfo& TChart::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TChart>("TChart", &TCustomChart::StaticClassInfo(), [](TPropertyBuilder<TChart>&) {});
    return info;
}

namespace {
std::vector<TChart*>& LiveCharts() {
    static std::vector<TChart*> charts;
    return charts;
}
}  // namespace

// While the widget is being made only the TCustomChart part of the chart is complete, so the
// widget's constructor may use nothing beyond that part.
TChart::TChart(TComponent* AOwner) : TCustomChart(AOwner), FWidget(new TChartWidget(this)) {
    LiveCharts().push_back(this);
}

TChart* TChart::FromWidget(const QWidget* Widget) {
    // Goes up through the parents, so a widget placed on a chart leads to that chart. The result
    // is null when no chart lies on the way.
    for (; Widget; Widget = Widget->parentWidget())
        for (TChart* c : LiveCharts())
            if (c->Widget() == Widget) return c;
    return nullptr;
}

TChart::~TChart() {
    // Off the list first, so FromWidget can no longer return a chart that is being destroyed.
    std::erase(LiveCharts(), this);
    if (FWidget) {
        // A widget that stays in its form must not call back into the chart that is going away.
        static_cast<TChartWidget*>(FWidget.data())->Detach();
        // A widget placed in a form belongs to the form; a free one goes with the chart.
        if (!FWidget->parent()) delete FWidget.data();
    }
}

void TChart::Invalidate() {
    // A tool that fills a series while the chart draws would otherwise start the next draw
    // from this one, and so on for ever.
    if (Canvas()) return;
    // A request made while AutoRepaint is off is dropped here; SetAutoRepaint makes up for it when
    // it is switched on.
    if (FWidget && AutoRepaint()) static_cast<TChartWidget*>(FWidget.data())->Dirty();
}

void TChart::SetCursor(TCursor Value) {
    TCustomChart::SetCursor(Value);
    // The cast takes the number over unchanged, so TCursor values must agree with those of
    // Qt::CursorShape.
    if (FWidget) FWidget->setCursor(QCursor(static_cast<Qt::CursorShape>(Value)));
}
