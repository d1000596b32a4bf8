// The surface plot's editor: a stay-on-top window over the plot it edits, whose every
// control writes into the plot at once (axes, palette, colours and frames, the 3-D view,
// the grid resolution). The plot tells it when the mouse turned or zoomed the view, and
// the editor tells its caller when the grid resolution changed (the spectrogram display
// resamples its data for the plot at that resolution).
//
// Controls are named for the tests: "AxisTabs", "AxisVisible", "AxisTitle",
// "AxisColor", "TickCountEdit", "TickCountUpDown", "LabelFormat", "FontButton",
// "StepsEdit", "PaletteScaling", "ResetButton", "BottomColor", "TopColor", "MidColor",
// "UseMidColor", "SwapButton", "SharpContrast", "RainbowBottom", "RainbowMid",
// "RainbowTop", "MidToTop", "BottomToMid", "BottomToTop", "ColorBalance",
// "ColorBalanceMid", "CubeFrame" (a group of the radio buttons "CubeFrame0" ..
// "CubeFrame2"), "MeshColor", "MeshVisible", "BackgroundColor", "HighFaceColor",
// "LowFaceColor", "FrontFrameColor", "BackFrameColor", "XScale", "YScale", "ZScale",
// "XRotation", "ZRotation", "Magnification", "GridResolution" (sliders with a label named
// after them + "Label"; the two balance bars have none), "OKButton".
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include <QDialog>
#include <QPointer>

#include "platform/component.h"
#include "visual/chart/chart_types.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;
class QTabBar;
class QTabWidget;
class TButtonColor;
class TPlot3D;
class TPlot3DAxis;

class TSurfacePlotEditor : public QDialog, public TComponent {
    WAVEMIRE_PUBLISHED(TSurfacePlotEditor)

    explicit TSurfacePlotEditor(QWidget* Parent = nullptr);
    // As the class registry makes it: owned by AOwner, without a parent widget.
    explicit TSurfacePlotEditor(TComponent* AOwner);
    ~TSurfacePlotEditor() override;

    // Released as a widget and as a component alike.
    static void* operator new(std::size_t Size) { return ::operator new(Size); }
    static void operator delete(void* P) { ::operator delete(P); }

    // Binds the editor to Src until the next Execute, selects the first page and shows it
    // without waiting.
    void Execute(TPlot3D& Src);
    TPlot3D* SurfacePlot() const;
    // When bound to Plot: lets go of it and of OnUpdateSpectrogram and hides (the owner of
    // the plot is going).
    void Release(TPlot3D& Plot);
    // Called with the plot as Sender after the grid resolution changed.
    std::function<void(TObject* Sender)> OnUpdateSpectrogram;

    // Reads the view state back from the plot (bars and labels); only while shown.
    void RefreshView();

protected:
    void showEvent(QShowEvent* Event) override;

private:
    void Build();
    QWidget* MakeAxisPage();
    QWidget* MakePalettePage();
    QWidget* MakeFramesPage();
    QWidget* MakeViewPage();
    QWidget* MakeResolutionPage();
    // A bar with its value label shown in Format (a null Format: no label).
    QSlider* Bar(const char* Name, const QString& Caption, int Min, int Max, const char* Format, double Scale, QWidget* Parent,
                 std::function<void(int)> Changed);
    TButtonColor* Swatch(const char* Name, const QString& Caption, std::function<TColor()> Get,
                         std::function<void(TColor)> Set, QWidget* Parent);
    TPlot3DAxis* ChosenAxis() const;
    void ShowAxis();
    void EnableRainbowBoxes();
    void RepaintPaletteSwatches();
    void SetBar(QSlider* Bar, int Position);
    // Runs Action through ShowErrors, only while a plot is bound.
    void Edit(const std::function<void(TPlot3D&)>& Action);

    QPointer<TPlot3D> FPlot;
    QTabWidget* FPages = nullptr;
    QTabBar* FAxisTabs = nullptr;
    QCheckBox* FAxisVisible = nullptr;
    QLineEdit* FAxisTitle = nullptr;
    TButtonColor* FAxisColor = nullptr;
    QLineEdit* FTickCount = nullptr;
    QSpinBox* FTickUpDown = nullptr;
    QLineEdit* FLabelFormat = nullptr;
    QSpinBox* FSteps = nullptr;
    QComboBox* FScaling = nullptr;
    QWidget* FPaletteColors = nullptr;
    TButtonColor *FBottom = nullptr, *FTop = nullptr, *FMid = nullptr;
    QCheckBox* FUseMid = nullptr;
    QCheckBox* FSharp = nullptr;
    QComboBox *FRainbowBottom = nullptr, *FRainbowMid = nullptr, *FRainbowTop = nullptr;
    QCheckBox *FMidToTop = nullptr, *FBottomToMid = nullptr, *FBottomToTop = nullptr;
    QSlider *FBalance = nullptr, *FBalanceMid = nullptr;
    QButtonGroup* FCubeFrame = nullptr;
    QCheckBox* FMeshVisible = nullptr;
    // The swatches of the plot's own colours: mesh, background, then the four cube colours.
    std::vector<TButtonColor*> FPlotSwatches;
    QSlider *FXScale = nullptr, *FYScale = nullptr, *FZScale = nullptr;
    QSlider *FXRotation = nullptr, *FZRotation = nullptr, *FMagnification = nullptr, *FResolution = nullptr;
    TColor FMidSwatch = 0;
    bool FShowing = false;
};

// Registers the editor class with the class registry (idempotent).
void RegisterSurfacePlotEditor();
