/*
 * Draws a grid of values as a coloured surface inside a turnable box with three scaled axes, on
 * screen, on paper or into pictures. The owner fills GridMat and calls UpdateParams, which finds
 * the Z extremes, sets the Z axis by the palette's mode and marks the colours stale. Render then
 * does all drawing through the rotation matrix, which MakeRotMat has to rebuild after a change of
 * the view angles. Drawing the surface also leaves the projected grid points in FProjX, FProjY and
 * FProjZ, where the mouse code looks up the cell under the pointer.
 */
#include "visual/displays/plot3d.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "dsp/components/rix_component.h"
#include "platform/class_registry.h"
#include "platform/file_replace.h"
#include "platform/float_format.h"
#include "platform/float_int.h"
#include "visual/chart/chart_pictures.h"
#include "visual/series/color_palette.h"

namespace plot3d {

// The unscaled box runs from -150 to 150 on each axis; the literal 300 in the drawing code is this
// side in full, so the two have to change together.
constexpr double Half = 150;  // half the box's side in model units

double Radians(double Degrees) { return Degrees * (1.0 / 180.0) * M_PI; }

int Channel(TColor C, int Shift) { return (static_cast<uint32_t>(C) >> Shift) & 0xFF; }

// Face shading: each channel from low towards high by M of 200.
TColor Shade(TColor Low, TColor High, int M) {
    // The top byte is set full and the three lower ones are mixed. M = 0 gives Low and M = 200
    // gives High; a channel from 100 to 200 at M = 50 becomes 125.
    uint32_t out = 0xFF000000u;
    for (int shift : {16, 8, 0}) {
        const int low = Channel(Low, shift), high = Channel(High, shift);
        out |= static_cast<uint32_t>(low + (high - low) * M / 200) << shift;
    }
    return static_cast<TColor>(out);
}

// The distance between two ticks of a range, with the sign of the range.
double TickStep(double RangeMin, double RangeMax, int TickCount) {
    // The wanted spacing is rounded down to 1, 2 or 5 times a power of ten, so there are rarely
    // fewer intervals than TickCount. For 0 to 10 with 3 ticks the spacing is 3.33, L is 0.523, E
    // is 0 and f is 0.523, between log10(2) and log10(5): the step is 2.
    double L = std::log10(std::fabs(RangeMax - RangeMin) / TickCount);
    double E = std::floor(L);
    double f = L - E;
    // A spacing that is a power of ten can come out a hair below it. For 0.1, floor would then
    // give E = -2 and f near 1, and the step would be 0.05; rounding L keeps it at 0.1.
    const double t = std::fabs(L - std::trunc(L));
    if (t < 1e-10 || t > 0.9999999999) {
        E = std::round(L);
        f = 0;
    }
    const double decade = std::pow(10.0, E);
    double step = f < std::log10(2.0) + 1e-10 ? decade : f < std::log10(5.0) + 1e-10 ? 2 * decade : 5 * decade;
    // A reversed range gets a negative step, so that LayOutTicks can still count its tick numbers
    // upwards.
    return RangeMax < RangeMin ? -step : step;
}

QColor Q(TColor C) { return ToQColor(C); }

}  // namespace plot3d

using namespace plot3d;

const TClassInfo& TPlot3DAxis::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TPlot3DAxis>("TPlot3DAxis", nullptr, [](TPropertyBuilder<TPlot3DAxis>& p) {
            p.Boolean("Visible", &TPlot3DAxis::Visible, &TPlot3DAxis::SetVisible, true);
            // Both go back to what a new axis has before a stream's body.
            p.String("LabelFormat", &TPlot3DAxis::LabelFormat, &TPlot3DAxis::SetLabelFormat)
                .ResetWith([](TPlot3DAxis& a) { a.SetLabelFormat(DefaultLabelFormat); });
            // The reset goes to the axis's own FDefaultTitle, since the three axes share this
            // class but not their title.
            p.String("Title", &TPlot3DAxis::Title, &TPlot3DAxis::SetTitle)
                .ResetWith([](TPlot3DAxis& a) { a.SetTitle(a.FDefaultTitle); });
            p.Double("ScaleFactor", &TPlot3DAxis::ScaleFactor, &TPlot3DAxis::SetScaleFactor);
            p.Double("RangeMin", &TPlot3DAxis::RangeMin, &TPlot3DAxis::SetRangeMin);
            p.Double("RangeMax", &TPlot3DAxis::RangeMax, &TPlot3DAxis::SetRangeMax);
            p.Integer("TickCount", &TPlot3DAxis::TickCount, &TPlot3DAxis::SetTickCount, 3);
            p.Integer("Color", &TPlot3DAxis::Color, &TPlot3DAxis::SetColor, clBlack);
        });
    return info;
}

const TClassInfo& TPlot3DFont::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TPlot3DFont>("TFont", nullptr, [](TPropertyBuilder<TPlot3DFont>& p) {
            p.Integer("Height", &TPlot3DFont::Height, &TPlot3DFont::SetHeight);
            p.String("Name", &TPlot3DFont::Name, &TPlot3DFont::SetName);
            // The names stand in the order of the bits that Style and SetStyle use: bold 1, italic
            // 2, underline 4, strike-out 8.
            p.Set("Style", &TPlot3DFont::Style, &TPlot3DFont::SetStyle,
                  {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}, 0);
        });
    return info;
}

int TPlot3DFont::Height() const {
    // A font sized in pixels gives a positive height, one sized in points a negative one at 96
    // dots per inch: 12 points give -16. The rounding loses fractions, so 10 points give -13,
    // which SetHeight turns into 9.75 points.
    if (FFont.pixelSize() > 0) return FFont.pixelSize();
    return -FloatToIntSaturate<int>(FFont.pointSizeF() * 96 / 72, TIntRounding::Round);
}

void TPlot3DFont::SetHeight(int Value) {
    if (Value > 0)
        FFont.setPixelSize(Value);
    else if (Value < 0)
        // The lowest Integer has no positive counterpart: it stands for the largest height,
        // whose pixel size still fits an integer.
        FFont.setPointSizeF(std::min(-static_cast<double>(Value), double(INT32_MAX)) * 72.0 / 96);
    // A height of 0 leaves the size as it was, but the change is still reported.
    Changed();
}

std::string TPlot3DFont::Name() const { return FFont.family().toStdString(); }

void TPlot3DFont::SetName(const std::string& Value) {
    // An empty name keeps the present family.
    if (!Value.empty()) FFont.setFamily(QString::fromStdString(Value));
    Changed();
}

uint32_t TPlot3DFont::Style() const {
    return (FFont.bold() ? 1u : 0u) | (FFont.italic() ? 2u : 0u) | (FFont.underline() ? 4u : 0u) |
           (FFont.strikeOut() ? 8u : 0u);
}

void TPlot3DFont::SetStyle(uint32_t Value) {
    FFont.setBold(Value & 1u);
    FFont.setItalic(Value & 2u);
    FFont.setUnderline(Value & 4u);
    FFont.setStrikeOut(Value & 8u);
    Changed();
}

const TClassInfo& TPlot3D::StaticClassInfo() {
    static const TClassInfo info =
        TClassInfo::Make<TPlot3D>("TPlot3D", &TComponent::StaticClassInfo(), [](TPropertyBuilder<TPlot3D>& p) {
            p.Integer("Left", &TPlot3D::Left, &TPlot3D::SetLeft);
            p.Integer("Top", &TPlot3D::Top, &TPlot3D::SetTop);
            p.Integer("Width", &TPlot3D::Width, &TPlot3D::SetWidth);
            p.Integer("Height", &TPlot3D::Height, &TPlot3D::SetHeight);
            // The font is written only while it differs from the one Init kept as the default.
            p.Object("Font", [](TPlot3D& P) -> TPlot3DFont& { return P.FontProperties(); })
                .Stored(+[](const TPlot3D& P) { return P.PlotFont() != P.FDefaultFont; })
                .ResetWith([](TPlot3D& P) { P.SetPlotFont(P.FDefaultFont); });
            p.Enumeration("Align", &TPlot3D::Align, &TPlot3D::SetAlign,
                          {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"}, alNone);
            p.Boolean("Visible", &TPlot3D::ControlVisible, &TPlot3D::SetControlVisible, true);
            // ShowHint is written only when the plot has a switch of its own, because reading it
            // goes through SetShowHint, which ends the following of the parent.
            p.Boolean("ShowHint", &TPlot3D::ShowHint, &TPlot3D::SetShowHint)
                .Stored(+[](const TPlot3D& P) { return !P.ParentShowHint(); });
            p.Component("PopupMenu", &TPlot3D::PopupMenu, &TPlot3D::SetPopupMenu);
            // A body that leaves both out is a plot that follows its parent's hints, with a
            // switch of its own as a new plot has it.
            p.Boolean("ParentShowHint", &TPlot3D::ParentShowHint, &TPlot3D::SetParentShowHint, true)
                .ResetWith([](TPlot3D& P) {
                    // The fields are set directly: SetShowHint would turn FParentShowHint off
                    // again.
                    P.FParentShowHint = true;
                    P.FShowHint = false;
                });
            p.Integer("ColorBakGnd", &TPlot3D::ColorBakGnd, &TPlot3D::SetColorBakGnd);
            p.Boolean("ColorCodeAvg", &TPlot3D::ColorCodeAvg, &TPlot3D::SetColorCodeAvg);
            p.Integer("ColorCubeFrame", &TPlot3D::ColorCubeFrame, &TPlot3D::SetColorCubeFrame);
            p.Integer("ColorCubeHidLin", &TPlot3D::ColorCubeHidLin, &TPlot3D::SetColorCubeHidLin);
            p.Integer("ColorCubeFaceLow", &TPlot3D::ColorCubeFaceLow, &TPlot3D::SetColorCubeFaceLow);
            p.Integer("ColorCubeFaceHigh", &TPlot3D::ColorCubeFaceHigh, &TPlot3D::SetColorCubeFaceHigh);
            p.Integer("ColorMesh", &TPlot3D::ColorMesh, &TPlot3D::SetColorMesh);
            p.Boolean("MeshVisible", &TPlot3D::MeshVisible, &TPlot3D::SetMeshVisible);
            p.Double("Magnification", &TPlot3D::Magnification, &TPlot3D::SetMagnification);
            p.Enumeration("MouseAction", &TPlot3D::MouseAction, &TPlot3D::SetMouseAction,
                          {"maNone", "maPan", "maPanHoriz", "maPanVert", "maRubberBand", "maZoom", "maZoomWind",
                           "maZoomWindPos", "maZoomDrag", "maDragCrossH", "maDragLabel", "maRotate", "maRotAndZoom",
                           "maRotXOnly", "maRotZOnly"});
            p.Enumeration("BoundBox", &TPlot3D::BoundBox, &TPlot3D::SetBoundBox, {"bbNone", "bbFrame", "bbFaces"});
            p.Double("ViewAngleX", &TPlot3D::ViewAngleX, &TPlot3D::SetViewAngleX);
            p.Double("ViewAngleZ", &TPlot3D::ViewAngleZ, &TPlot3D::SetViewAngleZ);
            p.Object("ColorPalette", [](TPlot3D& P) -> TColorPalette& { return P.ColorPalette(); });
            p.Object("XAxis", [](TPlot3D& P) -> TPlot3DAxis& { return P.XAxis(); });
            p.Object("YAxis", [](TPlot3D& P) -> TPlot3DAxis& { return P.YAxis(); });
            p.Object("ZAxis", [](TPlot3D& P) -> TPlot3DAxis& { return P.ZAxis(); });
        });
    return info;
}

TPlot3D::TPlot3D(QWidget* Parent) : QWidget(Parent), TComponent(nullptr) { Init(); }

TPlot3D::TPlot3D(TComponent* AOwner) : QWidget(nullptr), TComponent(AOwner) { Init(); }

void TPlot3D::Init() {
    // Painting stays off until the palette, the axes and the rotation matrix exist, as Render uses
    // all of them.
    FSuppressPaint = true;
    resize(650, 500);
    // The reference size equals the starting size, so the window's share in EffectiveMagnification
    // starts at 1.
    FRefWidth = 650;
    FRefHeight = 500;
    // Without tracking, Qt sends no moves while no button is down, and both the drag anchor and
    // the cell under the pointer depend on those.
    setMouseTracking(true);
    // Qt need not erase the background first, as paintEvent covers the whole widget with its
    // image.
    setAttribute(Qt::WA_OpaquePaintEvent);
    FPalette = std::make_unique<TColorPalette>();
    FPalette->OnUpdateColor = [this](TObject*) { ColorChanged(); };
    FZAxis = std::make_unique<TPlot3DAxis>("Z");
    FXAxis = std::make_unique<TPlot3DAxis>("X");
    FYAxis = std::make_unique<TPlot3DAxis>("Y");
    // A change on an axis marks the palette stale as well as asking for a repaint.
    for (TPlot3DAxis* axis : {FXAxis.get(), FYAxis.get(), FZAxis.get()})
        axis->OnAxisUpdated = [this](TObject*) { ColorChanged(); };
    FDefaultFont = FFont;
    FFontProperties.OnChange = [this] { update(); };
    MakeRotMat();
    FSuppressPaint = false;
}

TPlot3D::~TPlot3D() {
    // The palette and axes go with the plot: their events must not reach it meanwhile.
    FPalette->OnUpdateColor = nullptr;
    for (TPlot3DAxis* axis : {FXAxis.get(), FYAxis.get(), FZAxis.get()}) axis->OnAxisUpdated = nullptr;
}

// Keeps the component's name and Qt's object name the same. SaveToStream calls TComponent::SetName
// instead, so the object name does not flicker while it saves.
void TPlot3D::SetName(const std::string& Value) {
    TComponent::SetName(Value);
    setObjectName(QString::fromStdString(Value));
}

// ---------------------------------------------------------------------------------
// Properties

void TPlot3D::SetControlVisible(bool Value) {
    if (Value == FControlVisible) return;
    FControlVisible = Value;
    // An invisible control leaves its parent's area; a plot without a parent window is
    // not turned into a window of its own by becoming visible.
    if (!Value)
        hide();
    else if (parentWidget())
        show();
    update();
}

void TPlot3D::SetAlign(TAlign Value) {
    FAlign = Value;
    // The parent is watched before aligning, so that its later resizes reach ApplyAlign through
    // eventFilter.
    WatchParent();
    ApplyAlign();
}

void TPlot3D::SetShowHint(bool Value) {
    // Giving the plot a switch of its own, on or off, ends its following of the parent.
    FShowHint = Value;
    FParentShowHint = false;
}

// Moves the event filter from the former parent to the present one. An unchanged parent returns
// early, so the calls from SetAlign and from event can repeat freely.
void TPlot3D::WatchParent() {
    QWidget* parent = parentWidget();
    if (FWatchedParent == parent) return;
    if (FWatchedParent) FWatchedParent->removeEventFilter(this);
    FWatchedParent = parent;
    if (parent) parent->installEventFilter(this);
}

void TPlot3D::ApplyAlign() {
    QWidget* parent = parentWidget();
    // A parent with a layout places the plot itself, and setting the geometry here would fight
    // with it. alNone and alCustom leave the plot where it is.
    if (!parent || parent->layout() || FAlign == alNone || FAlign == alCustom) return;
    const QRect r = parent->contentsRect();
    switch (FAlign) {
        case alTop: setGeometry(r.left(), r.top(), r.width(), height()); break;
        // QRect's bottom is the last row inside, hence the 1: in a parent 500 high, bottom is 499
        // and a plot 100 high goes to 400. The right edge works the same way.
        case alBottom: setGeometry(r.left(), r.bottom() + 1 - height(), r.width(), height()); break;
        case alLeft: setGeometry(r.left(), r.top(), width(), r.height()); break;
        case alRight: setGeometry(r.right() + 1 - width(), r.top(), width(), r.height()); break;
        // What remains here is alClient: the whole area.
        default: setGeometry(r); break;
    }
}

bool TPlot3D::event(QEvent* Event) {
    switch (Event->type()) {
        case QEvent::ParentChange:
            WatchParent();
            ApplyAlign();
            break;
        case QEvent::ToolTip:
            // Returning true ends the event before QWidget shows the tip. A plot that follows its
            // parent leaves the decision to Qt.
            if (!FParentShowHint && !FShowHint) return true;
            break;
        default: break;
    }
    return QWidget::event(Event);
}

bool TPlot3D::eventFilter(QObject* Watched, QEvent* Event) {
    // The parent's resize is only noted, never swallowed: the event goes on to the parent.
    if (Watched == FWatchedParent && Event->type() == QEvent::Resize) ApplyAlign();
    return QWidget::eventFilter(Watched, Event);
}

void TPlot3D::contextMenuEvent(QContextMenuEvent* Event) {
    // The cast gives null both for no menu and for a component that is no QMenu; Qt's own handling
    // then applies.
    if (auto* menu = dynamic_cast<QMenu*>(FPopupMenu.Get())) {
        menu->popup(Event->globalPos());
        return;
    }
    QWidget::contextMenuEvent(Event);
}

void TPlot3D::SetColor(TColor& Field, TColor Value) {
    Field = Value;
    update();
}

// Only sets a flag. Render rebuilds the palette at the next paint, so several changes in a row
// cost one rebuild.
void TPlot3D::ColorChanged() {
    FColorChanged = true;
    update();
}

void TPlot3D::SetColorCodeAvg(bool Value) {
    if (Value == FColorCodeAvg) return;
    FColorCodeAvg = Value;
    update();
}

void TPlot3D::SetMeshVisible(bool Value) {
    if (Value == FMeshVisible) return;
    FMeshVisible = Value;
    update();
}

void TPlot3D::SetBoundBox(TPlotBoundingBox Value) {
    if (Value == FBoundBox) return;
    FBoundBox = Value;
    update();
}

void TPlot3D::SetGridResolution(int Value) {
    if (Value == FGridResolution) return;
    FGridResolution = Value;
    update();
}

void TPlot3D::SetMagnification(double Value) {
    Value = std::clamp(Value, 0.01, 10.0);
    if (Value != FMagnifyFactor) {
        FMagnifyFactor = Value;
        // The present size becomes the reference, so the new factor counts for the window as it is
        // now. At twice the reference size, a factor set to 1.5 would otherwise show as 3. An
        // unchanged factor keeps the old reference.
        FRefWidth = width();
        FRefHeight = height();
    }
    update();
}

// Brings an angle into 0 to 360, both ends included: 450 becomes 90, -90 becomes 270, and 360
// stays 360. modf keeps the sign, hence the whole turn added for negative angles.
double TPlot3D::NormalizedAngle(double Value) const {
    double whole;
    if (Value > 360) return std::modf(Value / 360, &whole) * 360;
    if (Value < 0) return std::modf(Value / 360, &whole) * 360 + 360;
    return Value;
}

void TPlot3D::SetViewAngleX(double Value) { SetViewAngles(Value, FViewAngleZ); }

void TPlot3D::SetViewAngleZ(double Value) { SetViewAngles(FViewAngleX, Value); }

void TPlot3D::SetViewAngles(double vax, double vaz) {
    // Both angles are normalized before the comparison, so setting 450 over 90 counts as no
    // change.
    vax = NormalizedAngle(vax);
    vaz = NormalizedAngle(vaz);
    if (vax == FViewAngleX && vaz == FViewAngleZ) return;
    FViewAngleX = vax;
    FViewAngleZ = vaz;
    MakeRotMat();
    update();
}

void TPlot3D::SetPlotFont(const QFont& Value) {
    FFont = Value;
    update();
}

void TPlot3D::SetSuppressPaint(bool Value) {
    FSuppressPaint = Value;
    // Nothing is painted while suppressed, so lifting it asks for a repaint to catch up.
    if (!Value) update();
}

// Grid columns lie along the matrix's rows and grid rows along its columns. Grid indices start at
// 1, and the extra line holds the unused index 0.
void TPlot3D::SetGridCols(int Value) { GridMat.SetRows(Value + 1); }

void TPlot3D::SetGridRows(int Value) { GridMat.SetCols(Value + 1); }

// ---------------------------------------------------------------------------------
// Data, ranges, view

void TPlot3D::UpdateParams() {
    // The limits start crossed, so the first column replaces both; an empty grid leaves them
    // infinite and falls to the 0 to 1 range below.
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    bool finite = true;
    for (int i = 1; i <= GridCols(); ++i) {
        if (GridRows() < 1) break;
        TSample mx, mn;
        // Each grid column is one run of the matrix, read past its unused element 0. With 4
        // columns of 3 rows the matrix is 5 by 4, and column 2 is the 3 values from offset 2 * 4 +
        // 1 = 9.
        GridMat.MaxMin(mx, mn, i * GridMat.Cols() + 1, GridRows());
        if (!std::isfinite(mx) || !std::isfinite(mn)) finite = false;
        hi = std::max<double>(hi, mx);
        lo = std::min<double>(lo, mn);
    }
    // One column with an extreme that is not finite gives up the whole range, not just that
    // column.
    if (!finite || !std::isfinite(lo) || !std::isfinite(hi)) {
        lo = 0;
        hi = 1;
    }
    FMinZ = lo;
    FMaxZ = hi;
    switch (FPalette->PaletteScale()) {
        case ppsAuto:
            FZAxis->SetRangeMin(FMinZ);
            FZAxis->SetRangeMax(FMaxZ);
            break;
        case ppsPeakHold:
            // Peak hold only widens the axis: a range of 0 to 5 meeting data from -1 to 3 becomes
            // -1 to 5. ResetPeakScale brings it back to the data.
            FZAxis->SetRangeMin(std::min(FZAxis->RangeMin(), FMinZ));
            FZAxis->SetRangeMax(std::max(FZAxis->RangeMax(), FMaxZ));
            break;
        case ppsNone:
            break;
    }
    // One entry for each matrix cell, index 0 included, so that Cell can address the maps as it
    // does the matrix. The product is formed in size_t, as it may exceed an int.
    const size_t cells = GridMat.Rows() > 0 && GridMat.Cols() > 0 ? static_cast<size_t>(GridMat.Rows()) * GridMat.Cols() : 0;
    FProjX.assign(cells, 0);
    FProjY.assign(cells, 0);
    FProjZ.assign(cells, 0);
    ColorChanged();
}

void TPlot3D::SetRange(double xLow, double xHigh, double yLow, double yHigh, double zLow, double zHigh) {
    auto apply = [](TPlot3DAxis& A, double Low, double High) {
        // A range of no width would have no ticks and no scale; 3 to 3 becomes 2.5 to 3.5. A
        // reversed range is kept as it is.
        if (Low == High) {
            Low -= 0.5;
            High += 0.5;
        }
        A.SetRangeMin(Low);
        A.SetRangeMax(High);
    };
    apply(*FXAxis, xLow, xHigh);
    apply(*FYAxis, yLow, yHigh);
    apply(*FZAxis, zLow, zHigh);
    update();
}

void TPlot3D::AutoScale() {
    // The scales are relative to the longer side of the grid: 100 columns by 50 rows give 1 for X
    // and 2 for Y. The Z scale uses the extremes of the last UpdateParams, so that has to come
    // first; constant data gives 1.
    const double a = std::max(GridCols(), GridRows());
    FXAxis->SetScaleFactor(a / GridCols());
    FYAxis->SetScaleFactor(a / GridRows());
    FZAxis->SetScaleFactor(FMaxZ != FMinZ ? a / (FMaxZ - FMinZ) : 1);
    update();
}

void TPlot3D::Reset() {
    for (TPlot3DAxis* axis : {FXAxis.get(), FYAxis.get(), FZAxis.get()}) axis->SetScaleFactor(1);
    // The angles are written past SetViewAngles, so the matrix has to be rebuilt here.
    // Magnification and axis ranges are left alone.
    FViewAngleX = 66;
    FViewAngleZ = 135;
    MakeRotMat();
    update();
}

void TPlot3D::ResetPeakScale() {
    FZAxis->SetRangeMin(FMinZ);
    FZAxis->SetRangeMax(FMaxZ);
    FPalette->ResetPeakScale();
}

void TPlot3D::Clear() {
    GridMat.Size(0, 0, false);
    // The maps go together with the grid, so that MouseCellAt does not find cells of a surface
    // that is gone.
    FProjX.clear();
    FProjY.clear();
    FProjZ.clear();
    repaint();
}

double TPlot3D::GetRotMat(int ix, int iy) const {
    // The indices count from 1, and anything outside 1 to 3 reads as 0.
    if (ix < 1 || ix > 3 || iy < 1 || iy > 3) return 0;
    return FRotMat[ix - 1][iy - 1];
}

void TPlot3D::MakeRotMat() {
    // Turns a point about the Z axis first, then about the screen's horizontal axis. Row 0 gives
    // the screen's x, row 1 its y and row 2 the depth, where greater is nearer.
    const double x = Radians(FViewAngleX), z = Radians(FViewAngleZ);
    const double m[3][3] = {{std::cos(z), -std::sin(z), 0},
                            {std::cos(x) * std::sin(z), std::cos(z) * std::cos(x), -std::sin(x)},
                            {std::sin(x) * std::sin(z), std::sin(x) * std::cos(z), std::cos(x)}};
    // Remainders such as the cosine of 90 degrees, about 6e-17, become a true 0. Otherwise they
    // would decide between corners of equal depth, and the choice of the hidden corner would hang
    // on rounding.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) FRotMat[r][c] = std::fabs(m[r][c]) < 1e-6 ? 0 : m[r][c];
}

// ---------------------------------------------------------------------------------
// Rendering

TPlot3D::TVec3 TPlot3D::Corner(int k, bool Scaled) const {
    // The bits of k pick the sides: 4 for X, 2 for Y, 1 for Z. Corner 5 is (150, -150, 150); k ^
    // bit is the neighbour along one axis and 7 - k the opposite corner.
    const TVec3 unit{(k & 4) ? Half : -Half, (k & 2) ? Half : -Half, (k & 1) ? Half : -Half};
    if (!Scaled) return unit;
    return {unit.x * FXAxis->ScaleFactor(), unit.y * FYAxis->ScaleFactor(), unit.z * FZAxis->ScaleFactor()};
}

// The box grows with the window by the tighter of the two directions: a window twice as wide but
// equally high as the reference keeps its magnification.
double TPlot3D::EffectiveMagnification() const {
    const double w = FRefWidth > 0 ? width() / static_cast<double>(FRefWidth) : 1;
    const double h = FRefHeight > 0 ? height() / static_cast<double>(FRefHeight) : 1;
    return FMagnifyInternal * FMagnifyFactor * std::min(w, h);
}

// A parallel projection: depth does not shrink anything, and row 2 of the matrix is not needed.
// Magnification and centre are those Render has set, so Render has to set them before anything is
// projected.
QPoint TPlot3D::Project(const TVec3& P) const {
    const double x = (P.x * FRotMat[0][0] + P.y * FRotMat[0][1] + P.z * FRotMat[0][2]) * FMagnification + FCentX;
    const double y = (P.x * FRotMat[1][0] + P.y * FRotMat[1][1] + P.z * FRotMat[1][2]) * FMagnification + FCentY;
    return QPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

void TPlot3D::Render(QPainter& Canvas, const QSize& Size) {
    FCentX = std::clamp(Size.width() / 2, -Size.width(), 2 * Size.width());
    FCentY = std::clamp(Size.height() / 2, -Size.height(), 2 * Size.height());
    FMagnification = EffectiveMagnification();
    const double zRange = FZAxis->RangeMax() - FZAxis->RangeMin();
    // Maps the Z axis's range onto the box's height. For 5 to 10, FCalibZk is 60 and FCalibZd is
    // -150 - 300 = -450: a value of 5 lands at -150 and 10 at 150.
    FCalibZk = 300 / zRange;
    FCalibZd = -Half - FCalibZk * FZAxis->RangeMin();
    // A Z range of no width (constant data) or beyond the numbers: the surface lies flat
    // at the middle of the box rather than nowhere.
    if (!std::isfinite(FCalibZk) || !std::isfinite(FCalibZd)) {
        FCalibZk = 0;
        FCalibZd = 0;
    }
    if (FColorChanged) {
        // The palette gets copies, so FMaxZ and FMinZ stay the extremes of the data.
        double aMax = FMaxZ, aMin = FMinZ;
        FPalette->ApplyColorBalance(aMax, aMin);
        FPalette->UpdatePalette(aMax, aMin);
        FColorChanged = false;
    }
    Canvas.setRenderHint(QPainter::Antialiasing, false);

    // The hidden corner lies deepest (least depth, the lowest index on a tie); the front
    // corner is the opposite one.
    int hidden = 0;
    double least = 2147483647;
    for (int k = 0; k < 8; ++k) {
        const TVec3 u = Corner(k, false);
        // Depth is taken from the unscaled box, so the axes' scale factors do not change which
        // corner counts as hidden.
        const double depth = (u.x * FRotMat[2][0] + u.y * FRotMat[2][1] + u.z * FRotMat[2][2]) / Half;
        if (depth < least) {
            least = depth;
            hidden = k;
        }
    }
    const int front = 7 - hidden;
    // Later drawing covers earlier. The hidden corner's edges follow the faces, which would paint
    // over them when filled; the surface then covers both, and the front corner's edges go over
    // the surface.
    if (FBoundBox != bbNone) {
        DrawFaces(Canvas, front);
        Canvas.setPen(Q(FColorCubeHidLin));
        for (int bit : {4, 2, 1}) Canvas.drawLine(Project(Corner(hidden, true)), Project(Corner(hidden ^ bit, true)));
    }
    DrawSurface(Canvas);
    if (FBoundBox != bbNone) {
        Canvas.setPen(Q(FColorCubeFrame));
        for (int bit : {4, 2, 1}) Canvas.drawLine(Project(Corner(front, true)), Project(Corner(front ^ bit, true)));
    }
    DrawAxes(Canvas, front);
    // Called last, so that what a handler draws lies over the finished plot.
    if (OnDataRendered) OnDataRendered(this, Canvas);
}

void TPlot3D::DrawFaces(QPainter& Canvas, int Front) {
    Canvas.setPen(Q(FColorCubeFrame));
    // The face of each axis through the front corner, its corners in order round it.
    for (int bit : {4, 2, 1}) {
        // The two other axes' bits span the face, while the front corner's own bit stays fixed in
        // base.
        const int a = bit == 4 ? 2 : 4, b = bit == 1 ? 2 : 1;
        const int base = Front & bit;
        const int ks[4] = {base, base | a, base | a | b, base | b};
        QPolygon quad;
        double depth = 0;
        for (int k : ks) {
            quad << Project(Corner(k, true));
            const TVec3 u = Corner(k, false);
            depth += (u.x * FRotMat[2][0] + u.y * FRotMat[2][1] + u.z * FRotMat[2][2]) / Half;
        }
        // The four depths add up to four times the matrix's depth entry for that axis, so m runs
        // from 0 for a face seen edge-on to 200 for one seen straight on, the range Shade takes.
        // At an X angle of 66 the Z face gets 200 * cos(66) = 81.
        const int m = static_cast<int>(std::lround(depth * 50));
        if (FBoundBox == bbFaces)
            Canvas.setBrush(Q(Shade(FColorCubeFaceLow, FColorCubeFaceHigh, m)));
        else
            Canvas.setBrush(Qt::NoBrush);
        Canvas.drawPolygon(quad);
    }
}

void TPlot3D::DrawSurface(QPainter& Canvas) {
    const int cols = GridCols(), rows = GridRows();
    // A cell needs two points each way; a smaller grid has none to draw.
    if (cols < 2 || rows < 2) return;
    // The maps follow the grid even when the owner resized it without UpdateParams.
    const size_t cells = static_cast<size_t>(cols + 1) * (rows + 1);
    if (FProjX.size() != cells) {
        FProjX.assign(cells, 0);
        FProjY.assign(cells, 0);
        FProjZ.assign(cells, 0);
    }
    const double sx = FXAxis->ScaleFactor(), sy = FYAxis->ScaleFactor(), sz = FZAxis->ScaleFactor();
    // n points make n - 1 cells across the box, and the shift in the lambda centres them. With 4
    // columns the spacing is 100: column 1 lies at 100 * (1 - 2 - 0.5) = -150 and column 4 at 150.
    const double spacingX = 300.0 / (cols - 1), spacingY = 300.0 / (rows - 1);
    auto point = [&](int i, int j) {
        return TVec3{sx * spacingX * (i - cols / 2.0 - 0.5), sy * spacingY * (j - rows / 2.0 - 0.5),
                     sz * (FCalibZk * GridMat.Values(i, j) + FCalibZd)};
    };
    // Cells are drawn from the far side to the near one, so nearer ones cover those behind. The
    // directions follow the signs of the matrix's depth row: at angles 66 and 135 depth falls with
    // j and grows with i, so j runs down and i runs up.
    const bool jUp = (FViewAngleZ < 90 || FViewAngleZ > 270) != (FViewAngleX > 180);
    const bool iUp = (FViewAngleZ > 180) == (FViewAngleX > 180);
    Canvas.setBrush(Q(FPalette->TopColor()));
    Canvas.setPen(Q(FColorMesh));
    for (int b = 1; b <= rows - 1; ++b) {
        const int j = jUp ? b : rows - b;
        for (int r = 1; r <= cols - 1; ++r) {
            const int i = iUp ? r : cols - r;
            const int ci[4] = {i, i + 1, i + 1, i}, cj[4] = {j, j, j + 1, j + 1};
            // The rank grows with the drawing order, and MouseCellAt takes the highest where cells
            // overlap. With 4 columns, the cells of the first band have ranks 1 to 3 at their
            // corner (i, j), those of the second 5 to 7.
            const int rank[4] = {cols * (b - 1) + r, cols * (b - 1) + r + 1, cols * b + r + 1, cols * b + r};
            TPoints quad;
            double top = GridMat.Values(i, j), sum = 0;
            bool finite = true;
            for (int c = 0; c < 4; ++c) {
                TVec3 at3 = point(ci[c], cj[c]);
                // A missing value (NaN, infinite) has no height: its cell is not drawn.
                if (!std::isfinite(at3.z)) {
                    finite = false;
                    at3.z = 0;
                }
                quad[c] = Project(at3);
                // The maps are filled for a cell with a missing value too, since the loop finishes
                // before the cell is skipped.
                const size_t at = Cell(ci[c], cj[c]);
                FProjX[at] = quad[c].x();
                FProjY[at] = quad[c].y();
                FProjZ[at] = rank[c];
                const double v = GridMat.Values(ci[c], cj[c]);
                if (v > top) top = v;
                sum += v;
            }
            if (!finite) continue;
            // The cell's colour comes from the mean of its corners or from the highest: corners 1,
            // 2, 3 and 6 give 3 or 6.
            TColor color = FPalette->Color(FColorCodeAvg ? sum * 0.25 : top);
            bool handled = false;
            if (OnBeforeRenderPolygon) OnBeforeRenderPolygon(this, Canvas, handled, i, j, quad, color);
            // A handler that sets handled takes the cell over, and the plot's own polygon is left
            // out.
            if (handled) continue;
            Canvas.setBrush(Q(color));
            // Without a mesh the outline takes the cell's own colour; with one, the pen set before
            // the loops stays in force.
            if (!FMeshVisible) Canvas.setPen(Q(color));
            Canvas.drawPolygon(quad.data(), 4);
        }
    }
}

void TPlot3D::DrawAxes(QPainter& Canvas, int Front) {
    FScaleLabels.clear();
    std::vector<TPendingLabel> pending;
    // The X and Y axes both start from this corner, each along its own edge of the box.
    const int base = Front ^ 1;  // the front corner with its z sign flipped
    auto axisLine = [&](TPlot3DAxis& Axis, TP3ScaleKind Kind, int S, int Q) {
        if (!Axis.Visible()) return;
        const QPoint p0 = Project(Corner(S, true)), p1 = Project(Corner(Q, true));
        Canvas.setPen(plot3d::Q(Axis.Color()));
        Canvas.drawLine(p0, p1);
        LayOutTicks(Canvas, Axis, Kind, p0, p1, pending);
    };
    // S takes the smaller coordinate of the axis: its bit clear.
    axisLine(*FXAxis, p3skX, base & ~4, base | 4);
    axisLine(*FYAxis, p3skY, base & ~2, base | 2);
    int u = 0;
    double most = -2147483647;
    for (int k = 0; k < 8; ++k) {
        const TVec3 c = Corner(k, false);
        const double sx = (c.x * FRotMat[0][0] + c.y * FRotMat[0][1] + c.z * FRotMat[0][2]) / Half;
        // The Z axis stands at the edge furthest right on the screen. Z does not enter the
        // screen's x, so both ends of that edge tie, and the strict comparison keeps the lower
        // index, the one with the Z bit clear. That makes u the low end, which LayOutTicks needs
        // as P0.
        if (sx > most) {
            most = sx;
            u = k;
        }
    }
    axisLine(*FZAxis, p3skZ, u, u ^ 1);
    // FScaleLabels and pending run in step, one entry each for every tick; SeparateLabels and the
    // loop below pair them by index.
    SeparateLabels(pending);
    // The labels go over every line, so that no axis or mark crosses a text.
    for (size_t n = 0; n < FScaleLabels.size(); ++n) {
        const TPendingLabel& label = pending[n];
        Canvas.setPen(label.Pen);
        Canvas.setFont(label.Font);
        const QRect& r = FScaleLabels[n].Rect;
        // drawText takes the baseline, so the ascent is added to the rectangle's top.
        Canvas.drawText(r.left(), r.top() + label.Ascent, QString::fromStdString(FScaleLabels[n].Text));
    }
}

void TPlot3D::LayOutTicks(QPainter& Canvas, const TPlot3DAxis& Axis, TP3ScaleKind Kind, QPoint P0, QPoint P1,
                          std::vector<TPendingLabel>& Pending) {
    const double lo = Axis.RangeMin(), hi = Axis.RangeMax();
    // A range of no width or without finite limits has no ticks; the axis line is already drawn.
    if (hi == lo || !std::isfinite(hi - lo)) return;
    // The labels are sized in screen pixels, as the rest of the drawing is: a printer or
    // SVG canvas maps those pixels onto its own resolution, so the text keeps its size
    // beside the box there too.
    QFont font = FFont;
    font.setPixelSize(QFontInfo(FFont).pixelSize());
    Canvas.setFont(font);
    Canvas.setPen(Q(Axis.Color()));
    Canvas.setBrush(Qt::NoBrush);
    const double step = TickStep(lo, hi, Axis.TickCount());
    // Ticks are whole multiples of the step, numbered first to last. The tolerance saves end ticks
    // lost to rounding: 0.3 / 0.1 is slightly below 3, and floor alone would drop the tick at 0.3.
    // For 10 down to 0 the step is -2 and n runs from -5 to 0.
    const double first = std::ceil(lo / step - 0.001), last = std::floor(hi / step + 0.001);
    const bool upwards = (FViewAngleX > 90 && FViewAngleX <= 180) || FViewAngleX > 270;
    const double s = FViewAngleX > 180 ? -1 : 1;
    for (double n = first; n <= last; ++n) {
        // Multiplying afresh for each tick keeps rounding errors from adding up along the axis.
        const double v = n * step;
        const double share = (v - lo) / (hi - lo);
        const QPoint at(P0.x() + static_cast<int>(std::lround(share * (P1.x() - P0.x()))),
                        P0.y() + static_cast<int>(std::lround(share * (P1.y() - P0.y()))));
        const QPoint end =
            Kind == p3skZ ? QPoint(at.x() + 8, at.y()) : QPoint(at.x(), upwards ? at.y() - 8 : at.y() + 8);
        Canvas.drawLine(at, end);
        std::string label = FormatFloat(Axis.LabelFormat(), v);
        if (OnBeforeDrawScaleLabel) OnBeforeDrawScaleLabel(this, Canvas, Kind, label, at.x(), at.y());
        // The metrics are taken after the handler, from the canvas's font and the text as it then
        // is, so the rectangle fits what will be drawn. A pen or font that the handler leaves set
        // also holds for the later ticks of this axis.
        const QFontMetrics fm(Canvas.font(), Canvas.device());
        const int textHeight = fm.height();
        const int width = fm.horizontalAdvance(QString::fromStdString(label));
        int left, top;
        if (Kind == p3skZ) {
            left = end.x() + 3;
            top = end.y() - textHeight / 2;
        } else {
            top = upwards ? end.y() - textHeight : end.y();
            const int w = width / 2;
            if (Kind == p3skX) {
                // X and Y labels slide sideways as the box turns. At a Z angle of 0 an X label is
                // centred under its mark; at 135, one 40 pixels wide has w = 20 and k = 14 and
                // starts 6 pixels left of the mark.
                const int k = static_cast<int>(std::lround(std::sin(Radians(FViewAngleZ)) * w));
                left = FViewAngleZ <= 90 || FViewAngleZ > 270 ? end.x() - w - s * k : end.x() - w + s * k;
            } else {
                const int k = static_cast<int>(std::lround(std::cos(Radians(FViewAngleZ)) * w));
                left = FViewAngleZ > 180 ? end.x() - w - s * k : end.x() - w + s * k;
            }
        }
        // The label keeps the pen and font the handler left it.
        FScaleLabels.push_back({Kind, label, QRect(left, top, width, textHeight)});
        // The side records where the axis's middle lies from this tick: 1 right, -1 left, 0
        // straight above or below. SeparateLabels moves the label that way.
        const int middle = (P0.x() + P1.x()) / 2;
        Pending.push_back({Canvas.pen(), Canvas.font(), middle > at.x() ? 1 : middle < at.x() ? -1 : 0, fm.ascent(),
                           std::max(4, 2 * fm.horizontalAdvance(QLatin1Char(' ')))});
    }
}

void TPlot3D::SeparateLabels(const std::vector<TPendingLabel>& Pending) {
    // The X and Y axes meet at the box's front lower corner, and both put a label under
    // (or over) a mark there when their ranges end on a tick: the two texts would cover
    // one another. The two labels of such a pair move sideways apart until two spaces
    // lie between them, each by half the way and towards the side where the middle of its
    // own axis lies (the two axes leave the corner to opposite sides; an axis that runs
    // straight up the screen takes the side the other one leaves free). A move can bring
    // a label against another one: a few rounds settle the pairs.
    for (int round = 0; round < 4; ++round) {
        bool moved = false;
        for (size_t a = 0; a < FScaleLabels.size(); ++a) {
            if (FScaleLabels[a].Kind != p3skX) continue;
            for (size_t b = 0; b < FScaleLabels.size(); ++b) {
                if (FScaleLabels[b].Kind != p3skY) continue;
                QRect& ra = FScaleLabels[a].Rect;
                QRect& rb = FScaleLabels[b].Rect;
                const int gap = std::max(Pending[a].Gap, Pending[b].Gap);
                // Widening one rectangle by the gap on both sides also catches labels that do not
                // touch but stand too close.
                if (!ra.adjusted(-gap, 0, gap, 0).intersects(rb)) continue;
                int da = Pending[a].Side, db = Pending[b].Side;
                // A label without a side takes the one opposite its partner; when neither has one,
                // both stay 0 and the centres decide.
                if (da == 0) da = -db;
                if (db == 0) db = -da;
                bool aLeft = da < 0;
                // Both to one side, or neither: the label whose centre lies further left
                // goes left, the shorter way apart.
                if (da == db) {
                    // Centres are compared doubled, so that halves need no rounding.
                    const int ca = 2 * ra.left() + ra.width(), cb = 2 * rb.left() + rb.width();
                    aLeft = ca <= cb;
                }
                QRect& leftRect = aLeft ? ra : rb;
                QRect& rightRect = aLeft ? rb : ra;
                // The distance still missing between the two texts. A left label ending at 40, a
                // gap of 8 and a right label at 35 need 13: the left one moves by 6, the right one
                // by 7, so the odd pixel is not lost.
                const int need = leftRect.left() + leftRect.width() + gap - rightRect.left();
                leftRect.translate(-(need / 2), 0);
                rightRect.translate(need - need / 2, 0);
                moved = true;
            }
        }
        if (!moved) break;
    }
}

// ---------------------------------------------------------------------------------
// Painting and the mouse

void TPlot3D::paintEvent(QPaintEvent*) {
    if (FSuppressPaint || !FControlVisible) return;
    // The plot is drawn into an image first and reaches the screen in one step, without showing
    // half-drawn states.
    FBitmap = RenderImage();
    QPainter p(this);
    p.drawImage(0, 0, FBitmap);
}

QImage TPlot3D::RenderImage() {
    // At least one pixel each way, as QPainter cannot draw on an empty image.
    QImage image(std::max(1, width()), std::max(1, height()), QImage::Format_RGB32);
    image.fill(Q(FColorBakGnd));
    QPainter p(&image);
    Render(p, size());
    return image;
}

void TPlot3D::DrawOnForeignCanvas(QPainter& Canvas) {
    // The former state is put back rather than simply cleared, so an owner's own suppression
    // survives. The background is not filled here; that is left to the caller.
    const bool was = FSuppressPaint;
    FSuppressPaint = true;
    Render(Canvas, size());
    SetSuppressPaint(was);
}

void TPlot3D::changeEvent(QEvent* Event) {
    if (Event->type() == QEvent::PaletteChange || Event->type() == QEvent::StyleChange) update();
    QWidget::changeEvent(Event);
}

// Keeps the view as it was where the drag began. DragTo computes from this state and not from the
// last move, so rounding does not pile up over a long drag.
void TPlot3D::RememberAnchor(const QPoint& Pos) {
    FMouseAnchor = Pos;
    FCentXAnchor = FCentX;
    FCentYAnchor = FCentY;
    // This includes the window's ratio to its reference size. DragTo resets the reference when it
    // writes the factor back, so the ratio is not counted twice.
    FMagnificationAnchor = EffectiveMagnification();
    FViewAngleXAnchor = FViewAngleX;
    FViewAngleZAnchor = FViewAngleZ;
}

void TPlot3D::mousePressEvent(QMouseEvent* Event) {
    // A press without a move before it (a touch, a test) anchors where it happens.
    RememberAnchor(Event->position().toPoint());
    QWidget::mousePressEvent(Event);
}

void TPlot3D::mouseMoveEvent(QMouseEvent* Event) {
    const QPoint pos = Event->position().toPoint();
    const Qt::MouseButtons buttons = Event->buttons() & (Qt::LeftButton | Qt::RightButton);
    // With no left or right button down the anchor travels with the pointer, so a drag starts from
    // the latest position. While dragging, positions outside the widget are ignored, but the cell
    // lookup runs in each case.
    if (buttons == Qt::NoButton)
        RememberAnchor(pos);
    else if (pos.x() >= 0 && pos.x() <= width() && pos.y() >= 0 && pos.y() <= height())
        DragTo(pos, buttons, Event->modifiers());
    MouseCellAt(pos, Event->modifiers());
    QWidget::mouseMoveEvent(Event);
}

void TPlot3D::DragTo(const QPoint& Pos, Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift) {
    const bool left = Buttons & Qt::LeftButton, right = Buttons & Qt::RightButton;
    const double w = std::max(1, width()), h = std::max(1, height());
    // One turn added or taken is enough, since a drag across the whole widget changes an angle by
    // 360 degrees at most.
    auto wrap = [](double A) { return A > 360 ? A - 360 : A < 0 ? A + 360 : A; };
    bool rotated = false, changed = false;
    const bool rotate = left && (FMouseAction == maRotate || FMouseAction == maRotAndZoom);
    if (rotate || (left && FMouseAction == maRotZOnly)) {
        // The full width is one turn: in a plot 650 wide, 65 pixels to the left add 36 degrees.
        FViewAngleZ = wrap((FMouseAnchor.x() - Pos.x()) * 360 / w + FViewAngleZAnchor);
        rotated = true;
    }
    if (rotate) FViewAngleX = wrap((FMouseAnchor.y() - Pos.y()) * 360 / h + FViewAngleXAnchor);
    if (left && FMouseAction == maRotXOnly) {
        FViewAngleX = wrap((Pos.y() - FMouseAnchor.y()) * 360 / h + FViewAngleXAnchor);
        rotated = true;
    }
    if ((left && FMouseAction == maZoom) || (right && FMouseAction == maRotAndZoom)) {
        // Dragging over the full height changes the factor by a quarter of its range from 0.01 to
        // 10. In a plot 500 high, 100 pixels upwards add 9.99 * 0.2 * 0.25, about 0.5.
        const double m = FMagnificationAnchor + (10 - 0.01) * (FMouseAnchor.y() - Pos.y()) / h * 0.25;
        FRefWidth = width();
        FRefHeight = height();
        FMagnifyFactor = std::clamp(m, 0.01, 10.0);
        changed = true;
    }
    if (left && FMouseAction == maPan) {
        FCentX = FCentXAnchor + Pos.x() - FMouseAnchor.x();
        FCentY = FCentYAnchor + Pos.y() - FMouseAnchor.y();
        changed = true;
    }
    if (!rotated && !changed) return;
    if (OnMouseAction) OnMouseAction(this, FCentX, FCentY, FViewAngleX, FViewAngleZ, FMagnifyFactor, Shift);
    if (OnUpdateEditor) OnUpdateEditor(this);
    // After a rotation the matrix is built only once the events have run, so it fits the angles as
    // they stand then.
    if (rotated) MakeRotMat();
    update();
}

void TPlot3D::MouseCellAt(const QPoint& Pos, Qt::KeyboardModifiers Shift) {
    const int cols = GridCols(), rows = GridRows();
    int foundI = 0, foundJ = 0, best = -2147483647;
    const size_t cells = cols >= 0 && rows >= 0 ? static_cast<size_t>(cols + 1) * (rows + 1) : 0;
    // Maps of another size belong to another grid; the search is then left out and no cell is
    // reported.
    if (FProjX.size() == cells) {
        for (int i = 1; i <= cols - 1; ++i) {
            for (int j = 1; j <= rows - 1; ++j) {
                const int ci[4] = {i, i, i + 1, i + 1}, cj[4] = {j, j + 1, j + 1, j};
                int signs = 0;
                for (int e = 0; e < 4; ++e) {
                    const size_t a = Cell(ci[e], cj[e]), b = Cell(ci[(e + 1) % 4], cj[(e + 1) % 4]);
                    // The cross product tells on which side of the edge the pointer lies. It is
                    // formed in 64 bits, as the product of two pixel distances may not fit an int.
                    const int64_t cross = int64_t(FProjX[b] - FProjX[a]) * (Pos.y() - FProjY[a]) -
                                          int64_t(FProjY[b] - FProjY[a]) * (Pos.x() - FProjX[a]);
                    signs += cross < 0 ? -1 : 1;
                }
                // The sum passes 2 only when all four edges agree, since three against one give
                // exactly 2. Either sign counts, as a cell may be seen from either side. Among
                // overlapping cells the highest rank wins, the one drawn last.
                if (std::abs(signs) > 2 && FProjZ[Cell(i, j)] > best) {
                    best = FProjZ[Cell(i, j)];
                    foundI = i;
                    foundJ = j;
                }
            }
        }
    }
    // Called when no cell was hit as well, with false and the indices 0, which no cell has.
    if (OnMouseMoveOverPlot) OnMouseMoveOverPlot(this, foundI != 0, Shift, foundI, foundJ);
}

// ---------------------------------------------------------------------------------
// Pictures

void TPlot3D::PrintIt(double ScaleF, QPrinter& Printer) {
    const bool was = FSuppressPaint;
    FSuppressPaint = true;
    Printer.setDocName(QString::fromStdString(Name()));
    QPainter p;
    if (p.begin(&Printer)) {
        const double screen = logicalDpiX();
        // Turns screen pixels into printer dots at the same physical size: at 96 and 1200 dots per
        // inch and ScaleF 1 the scale is 12.5, and a plot 650 wide takes 8125 dots.
        const double scale = ScaleF * Printer.resolution() / screen;
        const int w = static_cast<int>(std::lround(Printer.resolution() * ScaleF * width() / screen));
        // Centres the plot across the page; one wider than the page starts at the left edge. Half
        // the resolution, used for the vertical shift, is half an inch.
        const int x = std::max(0, (Printer.pageLayout().fullRectPixels(Printer.resolution()).width() - w) / 2);
        p.translate(x, Printer.resolution() / 2);
        p.scale(scale, scale);
        p.setClipRect(QRect(0, 0, width() - 1, height() - 1));
        p.fillRect(QRect(0, 0, width(), height()), Q(FColorBakGnd));
        Render(p, size());
        p.end();
    }
    SetSuppressPaint(was);
}

void TPlot3D::PrintPreview(QWidget* Parent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(width() >= height() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintPreviewDialog dialog(&printer, Parent);
    // The preview asks for its pages through this signal, so PrintIt runs whenever the dialog
    // needs them again, for instance after a change of orientation.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* P) { PrintIt(1, *P); });
    dialog.exec();
}

void TPlot3D::CopyToOpenPrinter(QPainter& Printer, int& x, int& y, double ScaleF) {
    const double screen = logicalDpiX();
    const double dpi = Printer.device()->logicalDpiX();
    const double scale = ScaleF * dpi / screen;
    Printer.save();
    // The shift comes before the scale, so x and y count in the painter's own units and not in
    // plot pixels.
    Printer.translate(x, y);
    Printer.scale(scale, scale);
    Render(Printer, size());
    Printer.restore();
    // x and y move past the plot's right and lower edge, so that the caller can place its next
    // drawing there. At scale 12.5, a plot of 650 by 500 adds 8125 and 6250.
    x += static_cast<int>(std::lround(width() * scale));
    y += static_cast<int>(std::lround(height() * scale));
}

// The empty first argument stands for no vector picture: only the bitmap is copied, where
// CopyToClipboardWMF hands over both.
void TPlot3D::CopyToClipboard() { CopyPictureToClipboard(QByteArray(), RenderImage()); }

std::string TPlot3D::CopyToBMP(const std::string& FName) {
    // Only the last extension goes: "a.b.png" is written as "a.b.bmp".
    const std::string file = std::filesystem::path(FName).replace_extension(".bmp").string();
    // The picture is encoded in memory first, and the file is written from the complete bytes.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    RenderImage().save(&buffer, "BMP");
    WritePictureFile(file, bytes);
    return file;
}

namespace plot3d {

QByteArray PlotSvg(TPlot3D& Plot) {
    return DrawingToSVG(
        [&Plot](QPainter& P, const QRect& Rect) {
            // The background is filled here because DrawOnForeignCanvas does not do it.
            P.fillRect(Rect, ToQColor(Plot.ColorBakGnd()));
            Plot.DrawOnForeignCanvas(P);
        },
        Plot.Width() + 1, Plot.Height() + 1, Plot.Name());
}

}  // namespace plot3d

// What is written is SVG, in spite of the method's name. The result is the name of the file as
// SvgFileName made it, which may differ from FName.
std::string TPlot3D::CopyToWMF(const std::string& FName) {
    const std::string file = SvgFileName(FName);
    WritePictureFile(file, PlotSvg(*this));
    return file;
}

void TPlot3D::CopyToClipboardWMF() { CopyPictureToClipboard(PlotSvg(*this), RenderImage()); }

// ---------------------------------------------------------------------------------
// Stream

void TPlot3D::SaveToStream(TStream& Stream) {
    const std::string name = Name();
    // The block is saved without a name, so it can be loaded into another plot. The name comes
    // back on both ways out, also when saving fails.
    TComponent::SetName("");
    try {
        SaveComponentBlock(*this, Stream);
    } catch (...) {
        TComponent::SetName(name);
        throw;
    }
    TComponent::SetName(name);
}

void TPlot3D::LoadFromStream(TStream& Stream) {
    const std::string name = Name();
    // The font declares no default: a block without one leaves the font as it is.
    const QFont font = FFont;
    try {
        LoadComponentBlock(*this, Stream);
    } catch (...) {
        // After a failed load the font and the name are put back before the error goes on to the
        // caller.
        FFont = font;
        SetName(name);
        throw;
    }
    // A plot keeps its own name whatever the block holds; matrix and palette are then brought in
    // line with the loaded values.
    SetName(name);
    MakeRotMat();
    ColorChanged();
}

void TPlot3D::SaveToFile(const std::string& FileName) {
    SaveFileReplacing(FileName, [this](TStream& S) { SaveToStream(S); });
}

void TPlot3D::LoadFromFile(const std::string& FileName) {
    std::error_code error;
    // A missing file leaves the plot as it is, without an error. The error_code form does not
    // throw, so a path that cannot be examined counts as missing too.
    if (!std::filesystem::exists(FileName, error)) return;
    TMemoryStream content;
    // The whole file is read before any property is set, so a failure to read it leaves the plot
    // unchanged.
    content.LoadFromFile(FileName);
    LoadFromStream(content);
}

void RegisterPlot3D() { RegisterClass<TPlot3D>(); }
