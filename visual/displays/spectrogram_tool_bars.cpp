// The display form's panels: their layout, tool bars and the controls on them. The actions
// are children of the form, named as below, so the owner's menus and the tests find them.
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "dsp/analysers/spectrogram.h"
#include "platform/user_prompts.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_editor.h"
#include "visual/chart/chart_tools.h"
#include "visual/common/chart_tool_settings.h"
#include "visual/displays/color_map_controls.h"
#include "visual/displays/panel_tool_bars.h"
#include "visual/displays/plot3d.h"
#include "visual/displays/spectrogram_charts_form.h"
#include "visual/displays/spectrogram_dialogs.h"
#include "visual/displays/spectrogram_scaling.h"
#include "visual/displays/spectrogram_traces.h"
#include "visual/displays/surface_plot_editor.h"
#include "visual/series/grid_series.h"
#include "visual/tools/axis_scale_tool.h"
#include "visual/series/analysis_chart.h"
#include "visual/tools/chart_actions.h"
#include "visual/controls/flow_tool_bar.h"

using namespace display_panels;

// The code builds the display form's panels and connects their controls to the charts, palettes
// and helper objects that the form already holds. BuildPanels makes the actions that several tool
// bars share and then calls one builder per panel, so the shared actions exist before a bar takes
// them. From then on the controls write to a map's series or palette, while PointActionsAt goes
// the other way when the display changes: it aims the shared actions at the current chart and
// loads the controls from it. Actions with an OnUpdate handler refresh their tick or visibility
// from the form's state. The dialogs at the end are made on first use unless one was set before.
QAction* TSpectrogramChartsForm::NewAction(const char* Name, const QString& Caption, const QString& Hint,
                                           bool Checkable, bool Checked) {
    // The object is a TIdleAction although the return type is QAction: callers cast the result
    // back with static_cast to set OnUpdate, so another class here would break those casts.
    auto* action = new TIdleAction(Caption, this);
    action->setObjectName(Name);
    // With an empty hint, as for "AmplitudeRangeAction", Qt takes the tool tip from the action's
    // text and the status tip stays empty.
    if (!Hint.isEmpty()) {
        action->setToolTip(Hint);
        action->setStatusTip(Hint);
    }
    action->setCheckable(Checkable);
    // The tick is set before a caller can connect to the action, so "NavigatingLinesAction" starts
    // ticked without a call of SetNavigatingLines.
    action->setChecked(Checked);
    return action;
}

// Looks the series up anew through the current chart on each call, so a handler that uses it acts
// on the map shown at that moment. The result may be null, and callers check for that.
TRixGridSeries* TSpectrogramChartsForm::CurrentGridSeries() const {
    return GridSeriesOf(static_cast<TChart*>(CurrentSpcChart()));
}

// Shared actions first, panels second: NewMapPanel and BuildSurfacePanel put the member pointers
// set here into their bars. The charts and the 3-D plot are not made here and must exist before
// the call.
void TSpectrogramChartsForm::BuildPanels() {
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
    // The visibility is worked out again at each update, so the action appears or goes after a new
    // choice in the amplitude range dialog without a call from there.
    FMapPeakScaleAction->OnUpdate = [this](TIdleAction* a) { a->setVisible(FScaling->PeakScaleActionVisible()); };
    FSwapColorsAction = new TSwapColorsAction(this);
    FSwapColorsAction->setObjectName("SwapColorsAction");
    FSharpContrastAction = new TSharpContrastAction(this);
    FSharpContrastAction->setObjectName("SharpContrastAction");
    // One action serves both map panels and the surface panel. It runs inside ShowErrors because
    // applying a sample format without a range raises an exception.
    QAction* amplitudeRange = NewAction("AmplitudeRangeAction", "Amplitude range...", "");
    connect(amplitudeRange, &QAction::triggered, this,
            [this] { ShowErrors([this] { FScaling->ExecuteAmplitudeRange(ScalingDialog()); }); });
    // The grid series is looked up when a menu entry is chosen, not when the menu is built, which
    // lets one callback serve all three map palette menus. Without a grid series the choice has no
    // effect.
    auto mapPalette = [this](TPaletteMenuEntry Entry) {
        if (TRixGridSeries* grid = CurrentGridSeries()) ApplyMapPalette(grid->ColorPalette(), Entry);
    };

    BuildWaterfallPanel();

    // The colour map with its colour legend below it.
    NewMapPanel({"PeriodogramPanel", "PixelResampleBox", "ColorBalanceBar", "AutoPeakScaleAction",
                 "LogSpectrogramAction", "PaletteMenu"},
                FPeriodogramPanel, FResampleBox, FBalanceBar, amplitudeRange, mapPalette);
    FPeriodogramPanel->layout()->addWidget(FPeriodogram->Widget());
    // The fixed height keeps the legend from sharing in the panel's extra height.
    FColorScale->Widget()->setFixedHeight(70);
    FPeriodogramPanel->layout()->addWidget(FColorScale->Widget());
    // NewMapPanel fills FResampleBox and FBalanceBar through its reference parameters, so these
    // connections have to come after that call. Both handlers stay bound to FPeriodogram,
    // whichever display is current.
    connect(FResampleBox, &QComboBox::currentIndexChanged, this, [this] {
        if (TRixGridSeries* grid = GridSeriesOf(FPeriodogram)) ResampleBoxToSeries(*FResampleBox, *grid);
    });
    connect(FBalanceBar, &QScrollBar::valueChanged, this, [this] {
        TRixGridSeries* grid = GridSeriesOf(FPeriodogram);
        BarToColorBalance(*FBalanceBar, grid ? &grid->ColorPalette() : nullptr);
    });

    BuildCursorPanel(amplitudeRange, mapPalette);
    BuildSurfacePanel(amplitudeRange, mapPalette);

    BuildDualAndSignalPanels();
}

// This form draws nothing into these two displays; their bars and box act on the maps they name.
// The second cursor display is laid out as the first: the map with its side spectrum, below
// them the signal chart as wide as the map and the list.
void TSpectrogramChartsForm::BuildDualAndSignalPanels() {
    // NewPanel sets this pointer anew for the second panel, so everything meant for the dual
    // panel's bar has to be added before that second call.
    QToolBar* bar;
    FDualPanel = NewPanel(FHome, "PeriodogramDualPanel", bar, "DualToolBar");
    // Both bars of the dual display act on the plain colour map's palette.
    for (const char* name : {"ColorBalanceDualBar", "ColorBalanceDualBar2"}) {
        QScrollBar* balance = NewColorBalanceBar(bar, name);
        bar->addWidget(balance);
        // The bar is captured by value: each pass makes another one, and the loop variable is gone
        // when the signal fires.
        connect(balance, &QScrollBar::valueChanged, this, [this, balance] {
            TRixGridSeries* grid = GridSeriesOf(FPeriodogram);
            BarToColorBalance(*balance, grid ? &grid->ColorPalette() : nullptr);
        });
    }
    // The two layouts side by side, each a map over its colour scale.
    auto* layouts = new QWidget(FDualPanel);
    auto* layoutsLayout = new QHBoxLayout(layouts);
    layoutsLayout->setContentsMargins(0, 0, 0, 0);
    // Each pair is a map and the scale below it, and the order of the pairs is the order from left
    // to right. Both columns have stretch 1 and share the width evenly. In a column 500 pixels
    // high the scale takes 70 and the map the other 430, as there are no margins or spacing.
    for (auto [map, scale] : {std::pair{FPeriodogram4, FChart1}, std::pair{FChart4, FChart3}}) {
        auto* column = new QWidget(layouts);
        auto* columnLayout = new QVBoxLayout(column);
        columnLayout->setContentsMargins(0, 0, 0, 0);
        columnLayout->setSpacing(0);
        columnLayout->addWidget(map->Widget(), 1);
        scale->Widget()->setFixedHeight(70);
        columnLayout->addWidget(scale->Widget());
        layoutsLayout->addWidget(column, 1);
    }
    FDualPanel->layout()->addWidget(layouts);

    FSignalPanel = NewPanel(FHome, "PeriodogramSignalPanel", bar, "SignalToolBar");
    QComboBox* resample = NewResampleBox(bar, "PixelResampleBox3");
    bar->addWidget(resample);
    // Works on the map of the current display, looked up when the box changes, rather than on a
    // chart fixed here. The box is a local variable and is therefore captured by value.
    connect(resample, &QComboBox::currentIndexChanged, this, [this, resample] {
        if (TRixGridSeries* grid = CurrentGridSeries()) ResampleBoxToSeries(*resample, *grid);
    });
    QScrollBar* balance = NewColorBalanceBar(bar, "ColorBalanceSignalBar");
    bar->addWidget(balance);
    connect(balance, &QScrollBar::valueChanged, this, [this, balance] {
        TRixGridSeries* grid = CurrentGridSeries();
        BarToColorBalance(*balance, grid ? &grid->ColorPalette() : nullptr);
    });
    const TTracePanel parts = LayOutTracePanel(*FSignalPanel, FPeriodogram5->Widget(), FSpectrum1->Widget(),
                                               FSignal1->Widget(), "SignalChartPanel1", FListBox1);
    FSignalHolder1 = parts.Holder;
    // No trace actions here: the list has no tool bar.
    parts.TraceBar->hide();
}

// The same three action objects go into each bar, so one SetChart call in PointActionsAt retargets
// the buttons of all panels at once. The list's type is spelled out because the pointers have
// different classes, from which no common type would be deduced.
void TSpectrogramChartsForm::AddChartActions(QToolBar& Bar) {
    for (QAction* a : std::initializer_list<QAction*>{FCopyAction, FSaveAction, FPrintAction}) Bar.addAction(a);
}

// Builds what the two map panels have in common and returns the bar so that the caller can append
// its own controls. The resample box and the balance bar are handed back unconnected, because only
// the caller knows which chart they act on. The auto peak and log actions are made per panel under
// their own names; the other actions are shared.
QToolBar* TSpectrogramChartsForm::NewMapPanel(const TMapPanelNames& Names, QWidget*& Panel, QComboBox*& ResampleBox,
                                              QScrollBar*& BalanceBar, QAction* AmplitudeRange,
                                              const std::function<void(TPaletteMenuEntry)>& MapPalette) {
    QToolBar* bar;
    Panel = NewPanel(FHome, Names.Panel, bar, "ToolBar");
    ResampleBox = NewResampleBox(bar, Names.ResampleBox);
    BalanceBar = NewColorBalanceBar(bar, Names.BalanceBar);
    AddChartActions(*bar);
    bar->addAction(FEditAction);
    bar->addWidget(ResampleBox);
    bar->addAction(FSwapColorsAction);
    bar->addAction(FSharpContrastAction);
    bar->addWidget(BalanceBar);
    bar->addAction(FMapPeakScaleAction);
    auto* autoPeak =
        static_cast<TIdleAction*>(NewAction(Names.AutoPeakAction, "Auto peak scale", "Peak hold scaling", true));
    // The signal is triggered and not toggled: it fires for the user's click but not for
    // setChecked, so the tick written by OnUpdate below does not come back as a command.
    connect(autoPeak, &QAction::triggered, this, [this](bool Checked) { FScaling->ExecuteAutoPeakScale(Checked); });
    autoPeak->OnUpdate = [this](TIdleAction* a) {
        // Starts from the present tick because UpdateAutoPeakScale leaves the value alone under
        // ppsNone; the tick then stays as it is.
        bool checked = a->isChecked();
        FScaling->UpdateAutoPeakScale(checked);
        a->setChecked(checked);
    };
    // Kept so that PointActionsAt can hide these actions.
    FMapAutoPeakActions.push_back(autoPeak);
    bar->addAction(autoPeak);
    QAction* log = NewLogAction(Names.LogAction);
    // ExecuteLog does nothing while the worker still fills the spectrograms. A click at that time
    // changes only the tick, and the next update sets it back to the current spectrogram's state.
    connect(log, &QAction::triggered, this, [this](bool Checked) {
        ShowErrors([this, Checked] { FScaling->ExecuteLog(Checked); });
    });
    bar->addAction(log);
    AddMenuButton(*bar, NewPaletteMenu(this, Names.PaletteMenu, MapPaletteEntries, MapPalette));
    bar->addAction(AmplitudeRange);
    return bar;
}

// Supplies only the tick that follows the spectrogram; what a click does is connected by the
// caller. The map panels switch the scale, the waterfall panel merely refreshes the tick.
QAction* TSpectrogramChartsForm::NewLogAction(const char* Name) {
    // Ticked while the current spectrogram is logarithmic.
    auto* log = static_cast<TIdleAction*>(NewAction(Name, "Log", "Logarithmic amplitude scale", true));
    log->OnUpdate = [this](TIdleAction* a) {
        // Without a current spectrogram UpdateLog does not write to this variable, so it must
        // begin with the tick already shown.
        bool checked = a->isChecked();
        FScaling->UpdateLog(checked);
        a->setChecked(checked);
    };
    return log;
}

// The edit and peak reset actions are the panel's own and are tied to FWaterfall once. The form's
// shared FEditAction would not do here, since PointActionsAt aims it at the map displays only.
// Copy, save and print are the shared ones and follow the current chart.
void TSpectrogramChartsForm::BuildWaterfallPanel() {
    QToolBar* bar;
    FWaterfallPanel = NewPanel(FHome, "WaterfallPanel", bar, "WaterfallToolBar");
    AddChartActions(*bar);
    auto* edit = new TChartActionEdit(this);
    edit->setObjectName("WaterfallEditAction");
    edit->SetChart(FWaterfall);
    bar->addAction(edit);
    auto* peak = new TPeakScaleResetAction(this);
    peak->setObjectName("WaterfallPeakScaleAction");
    peak->SetChart(FWaterfall);
    bar->addAction(peak);
    // The slices keep the amplitudes they were drawn with: "Log" only shows the state.
    auto* log = static_cast<TIdleAction*>(NewLogAction("LogWaterfallAction"));
    // Qt flips the tick before it emits triggered, so the update puts it back in line with the
    // spectrogram at once.
    connect(log, &QAction::triggered, this, [log] { log->Update(); });
    bar->addAction(log);
    FSlicesEdit = new QSpinBox(bar);
    FSlicesEdit->setObjectName("SlicesCountEdit");
    // The range comes before the value because QSpinBox clamps to it: 80 would show as 64. Both
    // are set before the connection is made, so filling the box does not call SetSlicesCount.
    FSlicesEdit->setRange(2, 64);
    FSlicesEdit->setValue(FSlicesCount);
    FSlicesEdit->setToolTip("Defines maximum number of slices in the waterfall chart.");
    bar->addWidget(FSlicesEdit);
    connect(FSlicesEdit, &QSpinBox::valueChanged, this, [this](int Value) { SetSlicesCount(Value); });
    FWaterfallPanel->layout()->addWidget(FWaterfall->Widget());
}

// Takes the common bar from NewMapPanel, adds the controls for the lines and the marking, and then
// lays out the map, side spectrum, signal chart and trace list. The trace actions reach FTraces
// only when they are triggered.
void TSpectrogramChartsForm::BuildCursorPanel(QAction* AmplitudeRange,
                                              const std::function<void(TPaletteMenuEntry)>& MapPalette) {
    QToolBar* bar = NewMapPanel({"PeriodogramPanel2", "PixelResampleBox2", "ColorBalanceExtBar",
                                 "AutoPeakScaleExtAction", "LogSpectrumExtAction", "PaletteMenu2"},
                                FPeriodogramPanel2, FResampleBox2, FBalanceExtBar, AmplitudeRange, MapPalette);
    QAction* lines = NewAction("NavigatingLinesAction", "Navigating lines", "Shows the time and frequency lines", true,
                               true);
    // Connected to toggled, so a tick set from code switches the lines just as a click does.
    connect(lines, &QAction::toggled, this, [this](bool Checked) { SetNavigatingLines(Checked); });
    bar->addAction(lines);
    QAction* visible = NewAction("SpectrogramVisibleAction", "Show spectrogram", "Shows or hides the spectrogram",
                                 true, true);
    connect(visible, &QAction::toggled, this, [this](bool Checked) { Series1().SetActive(Checked); });
    bar->addAction(visible);
    // Marking on the cursor trace: "Mark values" and the mark mode.
    auto* mark = new TActiveSignalMarkingAction(this);
    mark->setObjectName("ActiveSignalMarkingAction");
    mark->SetChart(FSignal);
    mark->setChecked(true);
    bar->addAction(mark);
    FMarkModeBox = new QComboBox(bar);
    FMarkModeBox->setObjectName("MarkModeBox");
    // The order of the items must match the values of TSignalMarkMode: the handler below casts the
    // index to that type, and tmFreeStyle serves as an index in the next call.
    FMarkModeBox->addItems({"Maximum", "Minimum", "Zero crossing", "Free style"});
    // Selected before the handler is connected, so this start value shows in the box without being
    // applied to the chart.
    FMarkModeBox->setCurrentIndex(tmFreeStyle);
    bar->addWidget(FMarkModeBox);
    connect(FMarkModeBox, &QComboBox::currentIndexChanged, this,
            [this](int Index) { SetSignalChartMarkMode(*FSignal, static_cast<TSignalMarkMode>(Index)); });
    // The resample box is bound to FPeriodogram2, while the balance bar below asks for the current
    // display's map each time it moves.
    connect(FResampleBox2, &QComboBox::currentIndexChanged, this, [this] {
        if (TRixGridSeries* grid = GridSeriesOf(FPeriodogram2)) ResampleBoxToSeries(*FResampleBox2, *grid);
    });
    connect(FBalanceExtBar, &QScrollBar::valueChanged, this, [this] {
        TRixGridSeries* grid = CurrentGridSeries();
        BarToColorBalance(*FBalanceExtBar, grid ? &grid->ColorPalette() : nullptr);
    });

    // The map with the side spectrum to its right; below, the signal chart as wide as the
    // map (the resize filter keeps it so) and the trace list with its tool bar.
    const TTracePanel parts = LayOutTracePanel(*FPeriodogramPanel2, FPeriodogram2->Widget(), FSpectrum->Widget(),
                                               FSignal->Widget(), "SignalChartPanel", FTraceList);
    FSignalHolder = parts.Holder;
    TFlowToolBar* traceBar = parts.TraceBar;

    // Each row pairs an action with the method of TSpectrogramTraces it runs. The rows' order is
    // the order of the buttons, and the insertion of "NormalizeFreqAction" further down counts on
    // it.
    const struct {
        const char* Name;
        const char* Caption;
        void (TSpectrogramTraces::*Run)();
    } traceActions[] = {
        {"AddTraceAction", "Add a new trace", &TSpectrogramTraces::AddTrace},
        {"DeleteTraceAction", "Delete selected trace", &TSpectrogramTraces::DeleteSelected},
        {"ClearAllTracesAction", "Clear all traces", &TSpectrogramTraces::ClearAll},
        {"SaveTraceAction", "Save trace", &TSpectrogramTraces::SaveSelected},
    };
    for (const auto& t : traceActions) {
        QAction* a = NewAction(t.Name, t.Caption, t.Caption);
        // The method pointer is copied into the handler because the table is a local that ends
        // with this method.
        connect(a, &QAction::triggered, this,
                [this, run = t.Run] { ShowErrors([this, run] { ((*FTraces).*run)(); }); });
        traceBar->addAction(a);
    }
    auto* normalize = static_cast<TIdleAction*>(NewAction("NormalizeFreqAction", "Normalized interpolated harmonics",
                                                          "Normalized interpolated harmonics", true));
    // If SetNormalized raises, the tick does not stay wrong: the next update reads it back from
    // the traces.
    connect(normalize, &QAction::triggered, this,
            [this](bool Checked) { ShowErrors([this, Checked] { FTraces->SetNormalized(Checked); }); });
    // "Add a new trace" unticks it: the tick follows the traces.
    normalize->OnUpdate = [this](TIdleAction* a) { a->setChecked(FTraces->Normalized()); };
    // With the four trace actions numbered from 0, index 3 is "Save trace", so the new button
    // lands between "Clear all traces" and "Save trace". Should the bar hold fewer actions,
    // value(3) gives null and Qt appends the button at the end.
    traceBar->insertAction(traceBar->actions().value(3), normalize);
    // The trace list's column is as wide as its widest button, and its tool bar may take the
    // column's height (the list keeps what the rows leave).
    traceBar->SetParentShare(1);
    // Measured after the last action has gone into the bar, since a button added later could be
    // wider. The width is set on the side spectrum, which stands in the same column as the list.
    FSpectrum->Widget()->setMinimumWidth(traceBar->minimumSizeHint().width());
}

// One bar carries two sets of controls: before the separator those of the 3-D plot, which act on
// FPlot3D, and after it those of the map below, which act on the current grid series.
void TSpectrogramChartsForm::BuildSurfacePanel(QAction* AmplitudeRange,
                                               const std::function<void(TPaletteMenuEntry)>& MapPalette) {
    QToolBar* bar;
    FSurfacePanel = NewPanel(FHome, "SurfacePanel", bar, "SurfaceToolBar");
    // The commands are held as std::function because each lambda has a type of its own and the
    // table needs a single one.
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
        // Copies the command, as the table is gone once the method returns, and runs it inside
        // ShowErrors, so the commands in the table need no error handling of their own.
        connect(a, &QAction::triggered, this, [run = s.Run] { ShowErrors(run); });
        bar->addAction(a);
    }
    auto* autoPeak = static_cast<TIdleAction*>(
        NewAction("AutoPeakScaleSurfaceAction", "Auto peak scale", "Peak hold scaling", true));
    // The direction is the reverse of the map's auto peak action: here the tick is the source and
    // is never read back from the palette.
    autoPeak->OnUpdate = [this](TIdleAction* a) { FScaling->UpdateAutoPeakScaleSurface(a->isChecked()); };
    // Applies the click right away instead of leaving it to the next update.
    connect(autoPeak, &QAction::triggered, this, [autoPeak] { autoPeak->Update(); });
    bar->addAction(autoPeak);
    AddMenuButton(*bar, NewPaletteMenu(this, "SurfacePaletteMenu", SurfacePaletteEntries,
                                       [this](TPaletteMenuEntry Entry) {
                                           ApplySurfacePalette(FPlot3D->ColorPalette(), Entry);
                                       }));
    FSurfaceScrollBar = NewColorBalanceBar(bar, "SurfaceScrollBar");
    bar->addWidget(FSurfaceScrollBar);
    connect(FSurfaceScrollBar, &QScrollBar::valueChanged, this,
            [this] { BarToColorBalance(*FSurfaceScrollBar, &FPlot3D->ColorPalette()); });
    // This control is made elsewhere and must exist by now. The tool bar takes ownership of a
    // widget added to it.
    bar->addWidget(FSurfaceResample);
    bar->addSeparator();
    // The map's own controls.
    AddChartActions(*bar);
    bar->addAction(FSwapColorsAction);
    // Despite the similar names, this bar changes the map's palette and FSurfaceScrollBar the 3-D
    // plot's.
    FBalanceSurfaceBar = NewColorBalanceBar(bar, "ColorBalanceSurfaceBar");
    bar->addWidget(FBalanceSurfaceBar);
    connect(FBalanceSurfaceBar, &QScrollBar::valueChanged, this, [this] {
        TRixGridSeries* grid = CurrentGridSeries();
        BarToColorBalance(*FBalanceSurfaceBar, grid ? &grid->ColorPalette() : nullptr);
    });
    AddMenuButton(*bar, NewPaletteMenu(this, "PaletteMenu3", MapPaletteEntries, MapPalette));
    bar->addAction(AmplitudeRange);
    FSurfacePanel->layout()->addWidget(FPlot3D);
    FSurfacePanel->layout()->addWidget(FPeriodogram3->Widget());
    // Index 0 is the tool bar, 1 the plot and 2 the map, so the indices change if a widget is put
    // in before them. Plot and map share the height 3 to 2: 500 pixels give 300 and 200 where
    // their size limits allow it. The cast relies on NewPanel giving the panel a QVBoxLayout.
    static_cast<QVBoxLayout*>(FSurfacePanel->layout())->setStretch(1, 3);
    static_cast<QVBoxLayout*>(FSurfacePanel->layout())->setStretch(2, 2);
}

// Has to run after the current display has changed, because the chart comes from CurrentSpcChart
// while ScreenIndex only selects the controls to load; the two must mean the same display.
void TSpectrogramChartsForm::PointActionsAt(TDataDisplay ScreenIndex) {
    TChart* chart = static_cast<TChart*>(CurrentSpcChart());
    // Copy, save and print are retargeted for every display, not just for those with a map.
    for (TChartAction* a : std::initializer_list<TChartAction*>{FCopyAction, FSaveAction, FPrintAction})
        a->SetChart(chart);
    const bool map =
        ScreenIndex == rdSpectrogram || ScreenIndex == rdSpectrogram2 || ScreenIndex == rdSpectrogramSurface;
    // On the other displays these four actions keep the chart they were last given.
    if (map)
        for (TChartAction* a : std::initializer_list<TChartAction*>{FEditAction, FMapPeakScaleAction, FSwapColorsAction,
                                                                    FSharpContrastAction})
            a->SetChart(chart);
    TRixGridSeries* grid = GridSeriesOf(chart);
    // Only the controls on the shown panel are loaded from the series. Without a grid series they
    // keep their positions.
    if (grid && ScreenIndex == rdSpectrogram) {
        ColorBalanceToBar(grid->ColorPalette(), *FBalanceBar);
        SeriesToResampleBox(*grid, *FResampleBox);
    } else if (grid && ScreenIndex == rdSpectrogram2) {
        ColorBalanceToBar(grid->ColorPalette(), *FBalanceExtBar);
        SeriesToResampleBox(*grid, *FResampleBox2);
        // Keeps the box from emitting currentIndexChanged while it is set; otherwise showing the
        // chart's mark mode would run the handler that sets it. The block ends with this branch.
        const QSignalBlocker quiet(FMarkModeBox);
        SignalChartMarkModeToBox(*FSignal, *FMarkModeBox);
    } else if (grid && ScreenIndex == rdSpectrogramSurface) {
        ColorBalanceToBar(grid->ColorPalette(), *FBalanceSurfaceBar);
    }
    // Affects the auto peak actions that NewMapPanel collected; the surface panel's action is not
    // added to that list.
    if (FIsTallowin)
        for (QAction* a : FMapAutoPeakActions) a->setVisible(false);
}

void TSpectrogramChartsForm::AskAndSaveSurface() {
    TFileChoice choice;
    choice.Title = "Save surface";
    choice.Filter = "Scalable Vector Graphics (*.svg)|*.svg|Bitmap (*.bmp)|*.bmp";
    choice.DefaultExt = "svg";
    // Cancelling ends the method before anything is written. On success the name is taken from the
    // same structure that carried the title and filters in.
    if (!UserPrompts().ChooseSaveFile(choice)) return;
    SaveSurface(choice.FileName);
}

// The update handler is assigned again on each call, because the editor may have been supplied
// through SetSurfaceEditor and have served another form in between.
void TSpectrogramChartsForm::EditSurface() {
    TSurfacePlotEditor& editor = SurfaceEditor();
    editor.Execute(*FPlot3D);
    // Set after Execute: the editor tells the form whose plot it shows last.
    editor.OnUpdateSpectrogram = [this](TObject*) { ShowErrors([this] { DrawSurface(); }); };
}

// Makes the editor on first use, with the form as parent so that Qt deletes it with the form.
TSurfacePlotEditor& TSpectrogramChartsForm::SurfaceEditor() {
    if (!FSurfaceEditor) FSurfaceEditor = new TSurfacePlotEditor(this);
    return *FSurfaceEditor;
}

// A previous editor is told to let go of this form's plot before it is replaced, but it is not
// deleted. Setting the same editor again skips the release. After null, the next SurfaceEditor
// call makes a new one.
void TSpectrogramChartsForm::SetSurfaceEditor(TSurfacePlotEditor* Value) {
    if (FSurfaceEditor && FSurfaceEditor != Value) FSurfaceEditor->Release(*FPlot3D);
    FSurfaceEditor = Value;
}

// Made at the first request, so a dialog given to SetScalingDialog before that is used instead.
TSpectrogramScalingForm& TSpectrogramChartsForm::ScalingDialog() {
    if (!FScalingDialog) FScalingDialog = new TSpectrogramScalingForm(this);
    return *FScalingDialog;
}

// Does not delete the dialog it replaces. Null makes the next ScalingDialog call create one.
void TSpectrogramChartsForm::SetScalingDialog(TSpectrogramScalingForm* Value) { FScalingDialog = Value; }

// Follows the same pattern as ScalingDialog: an instance set beforehand wins, otherwise the form
// creates and parents one.
TAddTraceForm& TSpectrogramChartsForm::AddTraceWizard() {
    if (!FAddTraceWizard) FAddTraceWizard = new TAddTraceForm(this);
    return *FAddTraceWizard;
}

void TSpectrogramChartsForm::SetAddTraceWizard(TAddTraceForm* Value) { FAddTraceWizard = Value; }

// Switches up to four line tools, each found by its chart and the axis it belongs to: two on the
// map, one on the signal chart's bottom axis and one on the spectrum's left axis. A line that is
// not found is skipped.
void TSpectrogramChartsForm::SetNavigatingLines(bool Value) {
    // The two charts are converted to TChart pointers first, because all pairs in the loop's
    // braced list must have the same type.
    TChart *signal = FSignal, *spectrum = FSpectrum;
    for (auto [chart, axis] :
         {std::pair{FPeriodogram2, &FPeriodogram2->BottomAxis()}, std::pair{FPeriodogram2, &FPeriodogram2->LeftAxis()},
          std::pair{signal, &signal->BottomAxis()}, std::pair{spectrum, &spectrum->LeftAxis()}})
        if (TColorLineTool* line = FindColorLineTool(*chart, axis)) line->SetActive(Value);
}
