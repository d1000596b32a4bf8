// A matrix of values drawn as a shaded 3-D surface inside an optional box, with three
// labelled axes: a window of its own with its own projection, painting the cells back to
// front (painter's order). The spectrogram display fills it with a time-frequency window
// (time along X, frequency along Y, amplitude as height and colour).
//
// The grid: GridMat has GridCols + 1 rows and GridRows + 1 columns; only rows 1 .. GridCols
// and columns 1 .. GridRows hold data (row i runs along X, column j along Y). The owner
// sizes it, writes the values, sets the X and Y ranges and calls UpdateParams.
//
// The model is a box of +-150 in each direction (times the axes' scale factors); the Z
// range maps onto -150 .. +150. A model point goes to the screen through the rotation of
// the two view angles, the magnification and the control's centre.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QFont>
#include <QImage>
#include <QPen>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include "numeric/matrix/rix.h"
#include "platform/component.h"
#include "platform/component_reference.h"
#include "visual/chart/chart_types.h"

class QContextMenuEvent;
class QPainter;
class QPrinter;
class TColorPalette;
class TStream;

enum TMouseActMode {
    maNone, maPan, maPanHoriz, maPanVert, maRubberBand, maZoom, maZoomWind, maZoomWindPos, maZoomDrag,
    maDragCrossH, maDragLabel, maRotate, maRotAndZoom, maRotXOnly, maRotZOnly
};
enum TPlotBoundingBox { bbNone, bbFrame, bbFaces };
// Where a control sits in a parent that lays out no children of its own: along an edge
// (as high or as wide as it is), over the whole parent, or where it was put.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TP3ScaleKind { p3skX, p3skY, p3skZ };
using TPoints = std::array<QPoint, 4>;

// A tick label as the last rendering placed it: its axis, its text and the rectangle its
// text occupies (in the control's pixels).
struct TPlot3DScaleLabel {
    TP3ScaleKind Kind;
    std::string Text;
    QRect Rect;
};

class TPlot3DAxis : public TPersistent {
    WAVEMIRE_PUBLISHED(TPlot3DAxis)

    // ATitle: the title a new axis has, which the reset before a stream's body puts back.
    explicit TPlot3DAxis(std::string ATitle = std::string()) : FTitle(ATitle), FDefaultTitle(std::move(ATitle)) {}
    static constexpr const char* DefaultLabelFormat = "0.###";

    // Every setter stores and fires OnAxisUpdated only when the value changes.
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { Change(FColor, Value); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { Change(FVisible, Value); }
    // A number pattern ("0.###").
    const std::string& LabelFormat() const { return FLabelFormat; }
    void SetLabelFormat(const std::string& Value) { Change(FLabelFormat, Value); }
    // Not drawn: kept for the editor and the stream.
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& Value) { Change(FTitle, Value); }
    // The stretch of this axis' side of the box.
    double ScaleFactor() const { return FScaleFactor; }
    void SetScaleFactor(double Value) { Change(FScaleFactor, Value); }
    double RangeMin() const { return FRangeMin; }
    void SetRangeMin(double Value) { Change(FRangeMin, Value); }
    double RangeMax() const { return FRangeMax; }
    void SetRangeMax(double Value) { Change(FRangeMax, Value); }
    int TickCount() const { return FTickCount; }
    // Kept within 2 .. 20.
    void SetTickCount(int Value) { Change(FTickCount, Value < 2 ? 2 : Value > 20 ? 20 : Value); }

    std::function<void(TObject* Sender)> OnAxisUpdated;

private:
    template <class T>
    void Change(T& Field, const T& Value) {
        if (Field == Value) return;
        Field = Value;
        if (OnAxisUpdated) OnAxisUpdated(this);
    }

    TColor FColor = clBlack;
    bool FVisible = true;
    std::string FLabelFormat = DefaultLabelFormat;
    std::string FTitle;
    std::string FDefaultTitle;
    double FScaleFactor = 1;
    double FRangeMin = -1;
    double FRangeMax = 1;
    int FTickCount = 3;
};

// A font as the plot streams it (its "Font" block): Height in pixels (negative: the
// character height of a point size at 96 pixels per inch, -11 for 8 points), Name (the
// family) and Style (fsBold, fsItalic, fsUnderline, fsStrikeOut).
class TPlot3DFont : public TPersistent {
    WAVEMIRE_PUBLISHED(TPlot3DFont)

    explicit TPlot3DFont(QFont& Font) : FFont(Font) {}

    int Height() const;
    void SetHeight(int Value);
    std::string Name() const;
    void SetName(const std::string& Value);
    uint32_t Style() const;
    void SetStyle(uint32_t Value);

    std::function<void()> OnChange;

private:
    void Changed() {
        if (OnChange) OnChange();
    }
    QFont& FFont;
};

class TPlot3D : public QWidget, public TComponent {
    WAVEMIRE_PUBLISHED(TPlot3D)

    using TRenderEvent = std::function<void(TObject* Sender, QPainter& Canvas)>;
    using TMouseActionEvent = std::function<void(TObject* Sender, int& CenterX, int& CenterY, double& RotXAngle,
                                                 double& RotZAngle, double& Magnification, Qt::KeyboardModifiers Shift)>;
    using TBeforeRenderPolygonEvent = std::function<void(TObject* Sender, QPainter& Canvas, bool& Handled, int CellX,
                                                         int CellY, const TPoints& Quad, TColor& Color)>;
    using TBeforeDrawScaleLabelEvent = std::function<void(TObject* Sender, QPainter& Canvas, TP3ScaleKind ScaleType,
                                                          std::string& CurrentTickLabel, int ChartX, int ChartY)>;
    using TMouseMoveOverPlotEvent = std::function<void(TObject* Sender, bool OverPlot, Qt::KeyboardModifiers Shift,
                                                       int MouseCellX, int MouseCellY)>;

    explicit TPlot3D(QWidget* Parent = nullptr);
    // As the class registry makes it: owned by AOwner, without a parent widget.
    explicit TPlot3D(TComponent* AOwner);
    ~TPlot3D() override;

    // Released as a widget and as a component alike.
    static void* operator new(std::size_t Size) { return ::operator new(Size); }
    static void operator delete(void* P) { ::operator delete(P); }

    // The component's name, also Qt's object name.
    void SetName(const std::string& Value) override;

    // ----- published -----
    int Left() const { return x(); }
    void SetLeft(int Value) { move(Value, y()); }
    int Top() const { return y(); }
    void SetTop(int Value) { move(x(), Value); }
    int Width() const { return width(); }
    void SetWidth(int Value) { resize(Value, height()); }
    int Height() const { return height(); }
    void SetHeight(int Value) { resize(width(), Value); }
    bool ControlVisible() const { return FControlVisible; }
    void SetControlVisible(bool Value);
    // Kept to in a parent without a layout (a layout places the plot itself).
    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);
    // Whether the plot shows its hint; setting it stops taking the parent's choice.
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    // While set, hints show as the parent's do (Qt's default: shown).
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool Value) { FParentShowHint = Value; }
    // The menu a right click pops up: a component that is a QMenu; another component is
    // only held.
    TComponent* PopupMenu() const { return FPopupMenu.Get(); }
    void SetPopupMenu(TComponent* Value) { FPopupMenu.Set(Value); }

    TColor ColorBakGnd() const { return FColorBakGnd; }
    void SetColorBakGnd(TColor Value) { SetColor(FColorBakGnd, Value); }
    bool ColorCodeAvg() const { return FColorCodeAvg; }
    void SetColorCodeAvg(bool Value);
    TColor ColorCubeFrame() const { return FColorCubeFrame; }
    void SetColorCubeFrame(TColor Value) { SetColor(FColorCubeFrame, Value); }
    TColor ColorCubeHidLin() const { return FColorCubeHidLin; }
    void SetColorCubeHidLin(TColor Value) { SetColor(FColorCubeHidLin, Value); }
    TColor ColorCubeFaceLow() const { return FColorCubeFaceLow; }
    void SetColorCubeFaceLow(TColor Value) { SetColor(FColorCubeFaceLow, Value); }
    TColor ColorCubeFaceHigh() const { return FColorCubeFaceHigh; }
    void SetColorCubeFaceHigh(TColor Value) { SetColor(FColorCubeFaceHigh, Value); }
    TColor ColorMesh() const { return FColorMesh; }
    void SetColorMesh(TColor Value) { SetColor(FColorMesh, Value); }
    bool MeshVisible() const { return FMeshVisible; }
    void SetMeshVisible(bool Value);
    // Kept within 0.01 .. 10; a new value takes the control's size as its reference.
    double Magnification() const { return FMagnifyFactor; }
    void SetMagnification(double Value);
    TMouseActMode MouseAction() const { return FMouseAction; }
    void SetMouseAction(TMouseActMode Value) { FMouseAction = Value; }
    TPlotBoundingBox BoundBox() const { return FBoundBox; }
    void SetBoundBox(TPlotBoundingBox Value);
    // Degrees, brought into 0 .. 360 (725 gives 5, -30 gives 330, 360 stays).
    double ViewAngleX() const { return FViewAngleX; }
    void SetViewAngleX(double Value);
    double ViewAngleZ() const { return FViewAngleZ; }
    void SetViewAngleZ(double Value);
    TColorPalette& ColorPalette() const { return *FPalette; }
    TPlot3DAxis& XAxis() const { return *FXAxis; }
    TPlot3DAxis& YAxis() const { return *FYAxis; }
    TPlot3DAxis& ZAxis() const { return *FZAxis; }
    // The tick labels' font; streamed once it differs from the font the plot was made with.
    const QFont& PlotFont() const { return FFont; }
    void SetPlotFont(const QFont& Value);
    TPlot3DFont& FontProperties() { return FFontProperties; }

    TRenderEvent OnDataRendered;
    TMouseActionEvent OnMouseAction;
    std::function<void(TObject* Sender)> OnUpdateEditor;
    TBeforeRenderPolygonEvent OnBeforeRenderPolygon;
    TBeforeDrawScaleLabelEvent OnBeforeDrawScaleLabel;
    TMouseMoveOverPlotEvent OnMouseMoveOverPlot;

    // ----- public -----
    bool SuppressPaint() const { return FSuppressPaint; }
    // Clearing it repaints.
    void SetSuppressPaint(bool Value);
    int GridCols() const { return GridMat.Rows() - 1; }
    void SetGridCols(int Value);
    int GridRows() const { return GridMat.Cols() - 1; }
    void SetGridRows(int Value);
    int GridResolution() const { return FGridResolution; }
    void SetGridResolution(int Value);
    TRix GridMat;

    // After filling GridMat: the data range, the Z range by the palette's scale mode, the
    // projection maps; repaints.
    void UpdateParams();
    void SetViewAngles(double vax, double vaz);
    // A pair with equal ends becomes (low - 0.5, high + 0.5).
    void SetRange(double xLow, double xHigh, double yLow, double yHigh, double zLow, double zHigh);
    void AutoScale();
    // Scale factors 1, view angles 66 and 135; the magnification stays.
    void Reset();
    void ResetPeakScale();
    void Clear();
    // Element (ix, iy) of the rotation matrix, 1-based; 0 outside 1 .. 3.
    double GetRotMat(int ix, int iy) const;
    void DoRepaint() { update(); }
    // The data's extremes after UpdateParams (0 and 1 without finite data).
    double MinZ() const { return FMinZ; }
    double MaxZ() const { return FMaxZ; }
    // Screen position and painting rank of grid point (i, j) after the last rendering.
    int ProjMapX(int i, int j) const { return FProjX[Cell(i, j)]; }
    int ProjMapY(int i, int j) const { return FProjY[Cell(i, j)]; }
    int ProjMapZ(int i, int j) const { return FProjZ[Cell(i, j)]; }
    // The tick labels of the last rendering, in drawing order.
    const std::vector<TPlot3DScaleLabel>& ScaleLabels() const { return FScaleLabels; }

    // ----- pictures -----
    // Renders onto a canvas of the control's size (no background fill).
    void DrawOnForeignCanvas(QPainter& Canvas);
    // The plot as a bitmap of the control's size.
    QImage RenderImage();
    // Prints the plot onto one page of Printer, ScaleF times its size on screen, centred
    // horizontally half an inch from the top.
    void PrintIt(double ScaleF, QPrinter& Printer);
    // The print preview of the plot at its size on screen (PrintIt), over Parent; printing
    // is chosen there.
    void PrintPreview(QWidget* Parent);
    // Draws into an open print job at (x, y) printer pixels and advances both by the
    // drawing's size on paper.
    void CopyToOpenPrinter(QPainter& Printer, int& x, int& y, double ScaleF);
    void CopyToClipboard();
    // Writes FName with its last extension replaced by ".bmp"; answers the name.
    std::string CopyToBMP(const std::string& FName);
    // Writes an SVG drawing in place of the metafile, under FName with the extension
    // ".svg"; answers the name.
    std::string CopyToWMF(const std::string& FName);
    void CopyToClipboardWMF();

    // ----- stream -----
    // WriteAnsiString of the class name, then the plot's component stream with an empty name.
    void SaveToStream(TStream& Stream);
    // Another class's block raises "Data format type missmatch: " + its name + " <> " +
    // "TPlot3D" before anything changes.
    void LoadFromStream(TStream& Stream);
    void SaveToFile(const std::string& FileName);
    // Nothing when the file does not exist.
    void LoadFromFile(const std::string& FileName);

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void changeEvent(QEvent* Event) override;
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;

private:
    // The geometry Align gives in the parent, and the parent's resizes watched for it.
    void ApplyAlign();
    void WatchParent();
    struct TVec3 {
        double x, y, z;
    };
    void Init();
    void SetColor(TColor& Field, TColor Value);
    void ColorChanged();
    void MakeRotMat();
    double NormalizedAngle(double Value) const;
    size_t Cell(int i, int j) const { return static_cast<size_t>(i) * static_cast<size_t>(GridRows() + 1) + j; }
    double EffectiveMagnification() const;
    QPoint Project(const TVec3& P) const;
    // Box corner k (0 .. 7): x = +150 when bit 2 is set, else -150; y by bit 1, z by bit 0;
    // Scaled multiplies by the axes' scale factors.
    TVec3 Corner(int k, bool Scaled) const;
    // The whole drawing (box, surface, axes) onto Canvas for a control of Size.
    void Render(QPainter& Canvas, const QSize& Size);
    void DrawFaces(QPainter& Canvas, int Front);
    void DrawSurface(QPainter& Canvas);
    void DrawAxes(QPainter& Canvas, int Front);
    // A label laid out but not yet drawn: the pen and font it takes, the side of its mark
    // where the middle of its axis lies on the screen (-1 left, +1 right, 0 straight above
    // or below), where its baseline sits and the room it keeps from a label of another
    // axis (two spaces).
    struct TPendingLabel {
        QPen Pen;
        QFont Font;
        int Side;
        int Ascent;
        int Gap;
    };
    // The axis' tick marks; the labels go to FScaleLabels and Pending.
    void LayOutTicks(QPainter& Canvas, const TPlot3DAxis& Axis, TP3ScaleKind Kind, QPoint P0, QPoint P1,
                     std::vector<TPendingLabel>& Pending);
    // Moves apart the X and Y labels that would cover one another.
    void SeparateLabels(const std::vector<TPendingLabel>& Pending);
    void MouseCellAt(const QPoint& Pos, Qt::KeyboardModifiers Shift);
    void DragTo(const QPoint& Pos, Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift);
    void RememberAnchor(const QPoint& Pos);

    QImage FBitmap;
    TMouseActMode FMouseAction = maRotate;
    TColor FColorCubeFrame = static_cast<TColor>(0xFF404040u);
    TColor FColorCubeHidLin = static_cast<TColor>(0xFFB0B0B0u);
    TColor FColorCubeFaceLow = clSilver;
    TColor FColorCubeFaceHigh = static_cast<TColor>(0xFFEEEFFEu);
    TPlotBoundingBox FBoundBox = bbFaces;
    TColor FColorBakGnd = clWhite;
    TColor FColorMesh = clBlack;
    double FViewAngleX = 60;
    double FViewAngleZ = 15;
    double FMagnification = 1;  // effective, at the last rendering
    double FMagnificationAnchor = 1;
    bool FMeshVisible = true;
    double FCalibZk = 150;
    double FCalibZd = 0;
    bool FColorCodeAvg = false;
    int FCentX = 0, FCentY = 0;
    int FCentXAnchor = 0, FCentYAnchor = 0;
    double FViewAngleXAnchor = 60, FViewAngleZAnchor = 15;
    double FMinZ = 0, FMaxZ = 1;
    bool FSuppressPaint = true;
    double FRotMat[3][3]{};
    QPoint FMouseAnchor;
    int FRefWidth = 650, FRefHeight = 500;
    double FMagnifyFactor = 1;
    double FMagnifyInternal = 1;
    std::unique_ptr<TColorPalette> FPalette;
    bool FColorChanged = true;
    std::unique_ptr<TPlot3DAxis> FZAxis, FXAxis, FYAxis;
    int FGridResolution = 80;
    std::vector<int> FProjX, FProjY, FProjZ;
    std::vector<TPlot3DScaleLabel> FScaleLabels;
    QFont FFont, FDefaultFont;
    TPlot3DFont FFontProperties{FFont};
    bool FControlVisible = true;
    TAlign FAlign = alNone;
    bool FShowHint = false;
    bool FParentShowHint = true;
    TComponentReference<TComponent> FPopupMenu;
    QPointer<QWidget> FWatchedParent;
};

// Registers TPlot3D and TPlot3DAxis for streaming (idempotent).
void RegisterPlot3D();
