// The bicoherence form's panels: their layout, tool bars and the controls on them. The
// actions are children of the form, named as the form's header lists, so the owner's menus
// and the tests find them.
#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "apps/tallowin/displays/bicoherence_charts_form.h"
#include "apps/tallowin/displays/bicoherence_traces.h"
#include "platform/user_prompts.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_editor.h"
#include "visual/common/chart_tool_settings.h"
#include "visual/displays/panel_tool_bars.h"
#include "visual/displays/plot3d.h"
#include "visual/displays/surface_plot_editor.h"
#include "visual/series/analysis_chart.h"
#include "visual/series/color_palette.h"
#include "visual/series/grid_series.h"
#include "visual/tools/chart_actions.h"

using namespace display_panels;

// Every action built here is a child of the form and is looked up by its object name, so Name must
// stay unique and stable. Hint serves as both tool tip and status tip. The tick is set before the
// caller gets the action, so before anything is connected: an action that starts ticked does not
// run its handler, and the state behind it must already agree.
TIdleAction* TBicoherenceChartsForm::NewAction(const char* Name, const QString& Caption, const QString& Hint,
                                               bool Checkable, bool Checked) {
    auto* action = new TIdleAction(Caption, this);
    action->setObjectName(Name);
    if (!Hint.isEmpty()) {
        action->setToolTip(Hint);
        action->setStatusTip(Hint);
    }
    action->setCheckable(Checkable);
    action->setChecked(Checked);
    return action;
}

// Looks the series up anew on each call, so a handler that uses it follows the display shown at
// that moment. The result can be null and callers test for it. The cast is unchecked and relies on
// CurrentSpcChart returning a TChart.
TRixGridSeries* TBicoherenceChartsForm::CurrentGridSeries() const {
    return GridSeriesOf(static_cast<TChart*>(CurrentSpcChart()));
}

// The same three action objects go on all three panels' bars. That works because PointActionsAt
// hands them the chart of the current display. They must exist before the first call.
void TBicoherenceChartsForm::AddChartActions(QToolBar& Bar) {
    for (QAction* a : std::initializer_list<QAction*>{FCopyAction, FSaveAction, FPrintAction}) Bar.addAction(a);
}

// Creates the shared chart actions first, because the panel builders put them on their bars and a
// null action would end up there otherwise. FHome, the charts, FColorScale, FPlot3D,
// FSurfaceResample and FTraceList are used by the builders but not created by them, so they must
// exist before this call.
void TBicoherenceChartsForm::BuildPanels() {
    FCopyAction = new TChartActionCopyWMF(this);
    FCopyAction->setObjectName("CopyAction");
    FSaveAction = new TChartActionSave(this);
    FSaveAction->setObjectName("SaveAction");
    FPrintAction = new TChartActionPrint(this);
    FPrintAction->setObjectName("PrintAction");
    FEditAction = new TChartActionEdit(this);
    FEditAction->setObjectName("EditAction");
    FMapPeakScaleAction = new TSpectrogramPeakScaleAction(this);
    FMapPeakScaleAction->setObjectName("SpectrogramPeakScaleAction");
    FSwapColorsAction = new TSwapColorsAction(this);
    FSwapColorsAction->setObjectName("SwapColorsAction");
    FSharpContrastAction = new TSharpContrastAction(this);
    FSharpContrastAction->setObjectName("SharpContrastAction");
    // The map menus act on the map shown. Every palette menu of this form holds the four
    // entries of the surface menu and sets their colours alone.
    auto mapPalette = [this](TPaletteMenuEntry Entry) {
        // The grid is looked up when an entry is chosen, not when the menu is built, so one
        // function serves the menus of all three panels. Without a grid the choice does nothing.
        if (TRixGridSeries* grid = CurrentGridSeries()) ApplySurfacePalette(grid->ColorPalette(), Entry);
    };
    BuildPeriodogramPanel(mapPalette);
    BuildExtendedPanel();
    // The palette menu is added after BuildExtendedPanel has returned, so its button stands last
    // on that bar. The bar is found by the name given to NewPanel and dereferenced at once: both
    // names have to change together.
    AddMenuButton(*FPeriodogramPanel2->findChild<QToolBar*>("ToolBar2"),
                  NewPaletteMenu(this, "PaletteMenu2", SurfacePaletteEntries, mapPalette));
    BuildSurfacePanel(mapPalette);
}

// Controls appear in the order they are added here. The resample box and the balance bar act on
// FPeriodogram itself, whereas the palette menu and the shared actions act on whichever map is
// current.
void TBicoherenceChartsForm::BuildPeriodogramPanel(const std::function<void(TPaletteMenuEntry)>& MapPalette) {
    QToolBar* bar;
    FPeriodogramPanel = NewPanel(FHome, "PeriodogramPanel", bar, "ToolBar");
    AddChartActions(*bar);
    bar->addAction(FEditAction);
    FAutoPeakAction = NewAction("AutoPeakScaleAction", "Auto peak scale", "Peak hold scaling", true);
    // Connected to triggered, which a user's click emits but setChecked does not. The update
    // handler below can therefore move the tick without writing the scale back to the palette.
    connect(FAutoPeakAction, &QAction::triggered, this,
            [this](bool Checked) { Series1().ColorPalette().SetPaletteScale(Checked ? ppsPeakHold : ppsAuto); });
    // The tick follows the palette.
    FAutoPeakAction->OnUpdate = [this](TIdleAction* a) {
        a->setChecked(Series1().ColorPalette().PaletteScale() == ppsPeakHold);
    };
    bar->addAction(FAutoPeakAction);
    bar->addAction(FMapPeakScaleAction);
    auto* log = NewAction("LogSpectrogramAction", "Log", "Logarithmic amplitude scale", true);
    connect(log, &QAction::triggered, this, [this](bool Checked) { ShowErrors([&] { SetLogMap(Checked); }); });
    // The tick is read back from FLogMap at each update, so if SetLogMap leaves the flag
    // unchanged, the tick returns to the real state.
    log->OnUpdate = [this](TIdleAction* a) { a->setChecked(FLogMap); };
    bar->addAction(log);
    bar->addAction(FSharpContrastAction);
    FResampleBox = NewResampleBox(bar, "PixelResampleBox");
    bar->addWidget(FResampleBox);
    AddMenuButton(*bar, NewPaletteMenu(this, "PaletteMenu", SurfacePaletteEntries, MapPalette));
    bar->addAction(FSwapColorsAction);
    FBalanceBar = NewColorBalanceBar(bar, "ColorBalanceBar");
    bar->addWidget(FBalanceBar);
    // The signal also comes when code changes the index, not just on a user's choice. The handler
    // ignores the index and reads the box itself, and it does nothing while the chart has no grid.
    connect(FResampleBox, &QComboBox::currentIndexChanged, this, [this] {
        if (TRixGridSeries* grid = GridSeriesOf(FPeriodogram)) ResampleBoxToSeries(*FResampleBox, *grid);
    });
    connect(FBalanceBar, &QScrollBar::valueChanged, this, [this] {
        TRixGridSeries* grid = GridSeriesOf(FPeriodogram);
        BarToColorBalance(*FBalanceBar, grid ? &grid->ColorPalette() : nullptr);
    });
    // The map with its colour legend below it.
    FPeriodogramPanel->layout()->addWidget(FPeriodogram->Widget());
    // The fixed height keeps the legend at 70 pixels, so extra height in the panel goes to the
    // map.
    FColorScale->Widget()->setFixedHeight(70);
    FPeriodogramPanel->layout()->addWidget(FColorScale->Widget());
}

// Builds the map panel with slices and traces. Its resample box is tied to FPeriodogram2, its mark
// mode to FBicoherenceChart, and its colour balance to the current grid. Its palette menu is added
// later by BuildPanels.
void TBicoherenceChartsForm::BuildExtendedPanel() {
    QToolBar* bar;
    FPeriodogramPanel2 = NewPanel(FHome, "PeriodogramPanel2", bar, "ToolBar2");
    AddChartActions(*bar);
    FResampleBox2 = NewResampleBox(bar, "PixelResampleBox2");
    bar->addWidget(FResampleBox2);
    connect(FResampleBox2, &QComboBox::currentIndexChanged, this, [this] {
        if (TRixGridSeries* grid = GridSeriesOf(FPeriodogram2)) ResampleBoxToSeries(*FResampleBox2, *grid);
    });
    FMarkModeBox = new QComboBox(bar);
    FMarkModeBox->setObjectName("MarkModeBox");
    // The order of the entries is a contract: the index is cast straight to TSpectrumMarkMode, so
    // "Sidebands" passes the value 2. Filling the empty box selects entry 0 and emits a change,
    // which is why the connection is made only afterwards; the chart keeps its own mode during
    // building.
    FMarkModeBox->addItems({"Single peak", "Harmonics", "Sidebands", "Modes", "Free style"});
    bar->addWidget(FMarkModeBox);
    connect(FMarkModeBox, &QComboBox::currentIndexChanged, this,
            [this](int Index) { SetChartMarkMode(*FBicoherenceChart, static_cast<TSpectrumMarkMode>(Index)); });
    FBalanceExtBar = NewColorBalanceBar(bar, "ColorBalanceExtBar");
    bar->addWidget(FBalanceExtBar);
    connect(FBalanceExtBar, &QScrollBar::valueChanged, this, [this] {
        // The palette is that of the map shown when the bar moves, not of a chart fixed at build
        // time. Without a grid, BarToColorBalance receives a null palette.
        TRixGridSeries* grid = CurrentGridSeries();
        BarToColorBalance(*FBalanceExtBar, grid ? &grid->ColorPalette() : nullptr);
    });
    QAction* lines = NewAction("NavigatingLinesAction", "Navigating lines", "Shows the navigation lines", true, true);
    // Uses toggled rather than triggered, so a tick changed by code also reaches
    // SetNavigatingLines. The initial tick was set before this connection and does not.
    connect(lines, &QAction::toggled, this, [this](bool Checked) { SetNavigatingLines(Checked); });
    bar->addAction(lines);
    QAction* visible =
        NewAction("SpectrogramVisibleAction", "Show spectrogram", "Shows or hides the colour map", true, true);
    connect(visible, &QAction::toggled, this, [this](bool Checked) { Series1().SetActive(Checked); });
    bar->addAction(visible);

    // The map with the f1 slice to its right; below, the f2 slice as wide as the map (the
    // resize filter keeps it so) and the trace list with its tool bar.
    const TTracePanel parts = LayOutTracePanel(*FPeriodogramPanel2, FPeriodogram2->Widget(), FSpectrum->Widget(),
                                               FBicoherenceChart->Widget(), "BicoherenceChartPanel", FTraceList);
    FSliceHolder = parts.Holder;
    QToolBar* traceBar = parts.TraceBar;

    // One row per button, run through a member pointer. The caption is also used as the hint, and
    // the row order is the button order.
    const struct {
        const char* Name;
        const char* Caption;
        void (TBicoherenceTraces::*Run)();
    } traceActions[] = {
        {"AddTraceAction", "Add a new trace", &TBicoherenceTraces::AddTrace},
        {"DeleteTraceAction", "Delete selected trace", &TBicoherenceTraces::DeleteSelected},
        {"ClearAllTracesAction", "Clear all traces", &TBicoherenceTraces::ClearAll},
        {"SaveTraceAction", "Save trace", &TBicoherenceTraces::SaveSelected},
    };
    for (const auto& t : traceActions) {
        QAction* a = NewAction(t.Name, t.Caption, t.Caption);
        // The member pointer is copied into the handler because the table is local and is gone
        // once this method returns. FTraces is read only when the action runs.
        connect(a, &QAction::triggered, this, [this, run = t.Run] { ShowErrors([this, run] { ((*FTraces).*run)(); }); });
        traceBar->addAction(a);
    }
}

// The bar holds two groups: first the controls of the 3D plot, then, after the separator, those of
// the map below it. The two have separate palettes, hence two balance bars and two palette menus.
void TBicoherenceChartsForm::BuildSurfacePanel(const std::function<void(TPaletteMenuEntry)>& MapPalette) {
    QToolBar* bar;
    FSurfacePanel = NewPanel(FHome, "SurfacePanel", bar, "SurfaceToolBar");
    const struct {
        const char* Name;
        const char* Caption;
        const char* Hint;
        std::function<void()> Run;
    } surfaceActions[] = {
        {"SurfaceCopyAction", "&Copy...", "Copy surface to clipboard", [this] { FPlot3D->CopyToClipboardWMF(); }},
        {"SurfaceSaveAction", "&Save...", "Save surface", [this] { AskAndSaveSurface(); }},
        {"SurfacePrintAction", "&Print...", "Print preview surface", [this] { FPlot3D->PrintPreview(this); }},
        {"SurfaceEditAction", "&Edit..", "Edit surface", [this] { EditSurface(); }},
        {"SurfacePeakScaleAction", "Reset peak scale", "Reset peak-scale, if auto peak scaled.",
         [this] { FPlot3D->ResetPeakScale(); }},
        {"SurfaceSwapColorsAction", "Swap colors", "Swaps top and bottom colors.",
         [this] { FPlot3D->ColorPalette().SwapTopBottomColors(); }},
        {"ResetColorBoxAction", "Reset color box", "Reset color box", [this] { ResetColorBox(); }},
    };
    for (const auto& s : surfaceActions) {
        QAction* a = NewAction(s.Name, s.Caption, s.Hint);
        // Copies the function out of the local table, since the action outlives it. Every entry
        // runs inside ShowErrors, so a new row needs no error handling of its own.
        connect(a, &QAction::triggered, this, [run = s.Run] { ShowErrors(run); });
        bar->addAction(a);
    }
    FAutoPeakSurfaceAction = NewAction("AutoPeakScaleSurfaceAction", "Auto peak scale", "Peak hold scaling", true);
    // The plot's scale follows the tick, also at every action update.
    FAutoPeakSurfaceAction->OnUpdate = [this](TIdleAction* a) {
        // Here the tick is the source and the palette follows, the reverse of FAutoPeakAction on
        // the first panel. A scale set on the plot by other means is overwritten at the next
        // update, so change the tick instead.
        FPlot3D->ColorPalette().SetPaletteScale(a->isChecked() ? ppsPeakHold : ppsAuto);
    };
    connect(FAutoPeakSurfaceAction, &QAction::triggered, this, [this] { FAutoPeakSurfaceAction->Update(); });
    bar->addAction(FAutoPeakSurfaceAction);
    // Sharp contrast of the surface's palette; the tick follows the palette.
    auto* sharp = NewAction("SurfaceSharpContrastAction", "Sharp contrast",
                            "Enables sharp color transitions for three color model.", true);
    connect(sharp, &QAction::triggered, this,
            [this](bool Checked) { FPlot3D->ColorPalette().SetSharpContrast(Checked); });
    sharp->OnUpdate = [this](TIdleAction* a) { a->setChecked(FPlot3D->ColorPalette().SharpContrast()); };
    bar->addAction(sharp);
    AddMenuButton(*bar, NewPaletteMenu(this, "SurfacePaletteMenu", SurfacePaletteEntries,
                                       [this](TPaletteMenuEntry Entry) {
                                           ApplySurfacePalette(FPlot3D->ColorPalette(), Entry);
                                       }));
    FSurfaceScrollBar = NewColorBalanceBar(bar, "SurfaceScrollBar");
    bar->addWidget(FSurfaceScrollBar);
    connect(FSurfaceScrollBar, &QScrollBar::valueChanged, this,
            [this] { BarToColorBalance(*FSurfaceScrollBar, &FPlot3D->ColorPalette()); });
    // The resample control is not created here, only placed; the tool bar takes ownership of it.
    bar->addWidget(FSurfaceResample);
    bar->addSeparator();
    // The map's own controls.
    AddChartActions(*bar);
    FResampleBox3 = NewResampleBox(bar, "PixelResampleBox3");
    bar->addWidget(FResampleBox3);
    connect(FResampleBox3, &QComboBox::currentIndexChanged, this, [this] {
        if (TRixGridSeries* grid = GridSeriesOf(FPeriodogram3)) ResampleBoxToSeries(*FResampleBox3, *grid);
    });
    FBalanceSurfaceBar = NewColorBalanceBar(bar, "ColorBalanceSurfaceBar");
    bar->addWidget(FBalanceSurfaceBar);
    // As on the extended panel, this bar drives the current map's palette, while FSurfaceScrollBar
    // drives the plot's.
    connect(FBalanceSurfaceBar, &QScrollBar::valueChanged, this, [this] {
        TRixGridSeries* grid = CurrentGridSeries();
        BarToColorBalance(*FBalanceSurfaceBar, grid ? &grid->ColorPalette() : nullptr);
    });
    AddMenuButton(*bar, NewPaletteMenu(this, "PaletteMenu3", SurfacePaletteEntries, MapPalette));
    FSurfacePanel->layout()->addWidget(FPlot3D);
    FSurfacePanel->layout()->addWidget(FPeriodogram3->Widget());
    // The stretches go by layout position: 1 is the plot and 2 the map, with the tool bar at 0.
    // They share spare height 3 to 2, so 500 pixels would split into 300 and 200. Inserting a
    // widget above them shifts these indexes, and the cast needs NewPanel to use a QVBoxLayout.
    static_cast<QVBoxLayout*>(FSurfacePanel->layout())->setStretch(1, 3);
    static_cast<QVBoxLayout*>(FSurfacePanel->layout())->setStretch(2, 2);
}

// Brings the shared actions and the controls in line with the display shown. The chart comes from
// CurrentSpcChart and not from ScreenIndex, so the form must already have switched when this is
// called, and both must mean the same display.
void TBicoherenceChartsForm::PointActionsAt(TDataDisplay ScreenIndex) {
    auto* chart = static_cast<TChart*>(CurrentSpcChart());
    for (TChartAction* a : std::initializer_list<TChartAction*>{FCopyAction, FSaveAction, FPrintAction, FEditAction,
                                                                FMapPeakScaleAction, FSwapColorsAction,
                                                                FSharpContrastAction})
        a->SetChart(chart);
    TRixGridSeries* grid = GridSeriesOf(chart);
    // The actions have already been moved to the new chart; only the controls keep their previous
    // values when there is no grid to read from.
    if (!grid) return;
    // Values flow from the series to the controls here, the opposite direction to the handlers
    // connected in the builders.
    switch (ScreenIndex) {
        case rdBicoherence:
            ColorBalanceToBar(grid->ColorPalette(), *FBalanceBar);
            SeriesToResampleBox(*grid, *FResampleBox);
            break;
        case rdBicoherence2: {
            ColorBalanceToBar(grid->ColorPalette(), *FBalanceExtBar);
            SeriesToResampleBox(*grid, *FResampleBox2);
            // Without the blocker, updating the box would run its handler and set the mark mode on
            // the chart again. It lasts until the end of this case; the braces are required
            // because a later case label may not jump past its initialisation.
            const QSignalBlocker quiet(FMarkModeBox);
            ChartMarkModeToBox(*FBicoherenceChart, *FMarkModeBox);
            break;
        }
        case rdBicoherenceSurface:
            SeriesToResampleBox(*grid, *FResampleBox3);
            ColorBalanceToBar(grid->ColorPalette(), *FBalanceSurfaceBar);
            // The surface display needs both bars refreshed, one from the map's palette and one
            // from the plot's.
            ColorBalanceToBar(FPlot3D->ColorPalette(), *FSurfaceScrollBar);
            break;
        default: break;
    }
}

// Cancelling the dialog leaves everything untouched. SVG is the first filter and the default
// extension. Only the file name is passed on, not the filter chosen.
void TBicoherenceChartsForm::AskAndSaveSurface() {
    TFileChoice choice;
    choice.Title = "Save surface";
    choice.Filter = "Scalable Vector Graphics (*.svg)|*.svg|Bitmap (*.bmp)|*.bmp";
    choice.DefaultExt = "svg";
    if (!UserPrompts().ChooseSaveFile(choice)) return;
    SaveSurface(choice.FileName);
}

// Opens the editor on the plot. The callback is assigned on every call, so an editor supplied
// through SetSurfaceEditor gets it as well.
void TBicoherenceChartsForm::EditSurface() {
    TSurfacePlotEditor& editor = SurfaceEditor();
    editor.Execute(*FPlot3D);
    // Set after Execute: the editor tells the form whose plot it shows last.
    editor.OnUpdateSpectrogram = [this](TObject*) { ShowErrors([this] { DrawSurface(); }); };
}

// Created on first use with the form as its parent, then reused until SetSurfaceEditor replaces
// it.
TSurfacePlotEditor& TBicoherenceChartsForm::SurfaceEditor() {
    if (!FSurfaceEditor) FSurfaceEditor = new TSurfacePlotEditor(this);
    return *FSurfaceEditor;
}

// A previous editor is released from the plot but not deleted. Setting the same editor again
// releases nothing. After a null Value, the next call of SurfaceEditor creates a new one.
void TBicoherenceChartsForm::SetSurfaceEditor(TSurfacePlotEditor* Value) {
    if (FSurfaceEditor && FSurfaceEditor != Value) FSurfaceEditor->Release(*FPlot3D);
    FSurfaceEditor = Value;
}
