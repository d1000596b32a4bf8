// The actions of the signal and spectrum charts' tool bars and menus. Each is bound to one
// chart and keeps no state besides Caption, Hint, Checked and Enabled: every time it runs
// or updates, it looks up the tool or series it works on in that chart (the first match in
// list order). The spectrum and signal actions are QActions of their own, bound to their
// kind of chart; the others are the chart engine's chart actions. Running an action never
// raises into the event loop: its error is shown to the user.
#pragma once

#include <QString>

#include "platform/user_prompts.h"
#include "visual/chart/action_updates.h"
#include "visual/chart/chart_editor.h"
#include "visual/series/analysis_chart.h"

class TSpectrumMarkTool;
class TSignalMarkTool;

// An action bound to one chart of class TChartClass, which it does not own (it forgets a
// released chart). It handles that chart only; with none bound it does nothing.
template <class TChartClass>
class TBoundChartAction : public TIdleAction {
public:
    TChartClass* Chart() const { return FChart.Get(); }
    void SetChart(TChartClass* Value) { FChart.Set(Value); }
    bool HandlesTarget(const TCustomChart* Target) const { return Chart() && Target == Chart(); }
    // What the action does to its chart.
    virtual void ExecuteTarget(TChartClass& Target) { (void)Target; }

protected:
    TBoundChartAction(const QString& Caption, const QString& Hint, QObject* Parent) : TIdleAction(Caption, Parent) {
        setStatusTip(Hint);
        setToolTip(Hint.isEmpty() ? Caption : Hint);
        connect(this, &QAction::triggered, [this](bool Checked) {
            // Qt flips a checkable action before it tells; the action decides Checked itself.
            if (isCheckable()) setChecked(!Checked);
            ShowErrors([this] {
                if (TChartClass* c = Chart(); c && HandlesTarget(c)) ExecuteTarget(*c);
            });
        });
    }

private:
    TComponentReference<TChartClass> FChart;
};

class TSpectrumChartAction : public TBoundChartAction<TSpectrumChart> {
public:
    explicit TSpectrumChartAction(QObject* Parent = nullptr) : TSpectrumChartAction(QString(), QString(), Parent) {}

protected:
    TSpectrumChartAction(const QString& Caption, const QString& Hint, QObject* Parent)
        : TBoundChartAction(Caption, Hint, Parent) {}
    // The chart's first spectrum mark tool, or null.
    TSpectrumMarkTool* MarkTool() const;
};

// Activates the spectrum mark tool in single-peak marking.
class TMarkPeakAction : public TSpectrumChartAction {
public:
    explicit TMarkPeakAction(QObject* Parent = nullptr)
        : TMarkPeakAction("Single peak", "Marks a single peak when clicking on it with the marker.", Parent) {}
    void ExecuteTarget(TSpectrumChart& Target) override;

protected:
    TMarkPeakAction(const QString& Caption, const QString& Hint, QObject* Parent)
        : TSpectrumChartAction(Caption, Hint, Parent) {}
};

// Switches the spectrum mark cursor on and off (off when the tool lacks a series).
class TActiveSpectrumMarkingAction : public TMarkPeakAction {
public:
    explicit TActiveSpectrumMarkingAction(QObject* Parent = nullptr);
    void ExecuteTarget(TSpectrumChart& Target) override;

protected:
    void UpdateTarget() override;
};

class TFilterMarkedPeaksAction : public TMarkPeakAction {
public:
    explicit TFilterMarkedPeaksAction(QObject* Parent = nullptr)
        : TMarkPeakAction("Filter peaks", "Filter all marked peaks.", Parent) {}
    void ExecuteTarget(TSpectrumChart& Target) override;
};

// Switches the mark tool's peak filtering; the spectrum's peaks are then interpolated
// numerically, in both directions of the switch.
class TFilterModeAction : public TMarkPeakAction {
public:
    explicit TFilterModeAction(QObject* Parent = nullptr);
    void ExecuteTarget(TSpectrumChart& Target) override;

protected:
    void UpdateTarget() override;
};

// Shows the spectra's amplitude in dB or linear, and starts the held axis ranges over. An
// item whose list index lies outside its list raises the list's index error when it runs;
// its update passes over such an item.
class TLogarithmicYAxisAction : public TSpectrumChartAction {
public:
    explicit TLogarithmicYAxisAction(QObject* Parent = nullptr);
    void ExecuteTarget(TSpectrumChart& Target) override;

protected:
    void UpdateTarget() override;
};

class TSignalChartAction : public TBoundChartAction<TSignalChart> {
public:
    explicit TSignalChartAction(QObject* Parent = nullptr) : TSignalChartAction(QString(), QString(), Parent) {}

protected:
    TSignalChartAction(const QString& Caption, const QString& Hint, QObject* Parent)
        : TBoundChartAction(Caption, Hint, Parent) {}
};

class TSignalMarkAction : public TSignalChartAction {
public:
    explicit TSignalMarkAction(QObject* Parent = nullptr) : TSignalMarkAction(QString(), QString(), Parent) {}

protected:
    TSignalMarkAction(const QString& Caption, const QString& Hint, QObject* Parent)
        : TSignalChartAction(Caption, Hint, Parent) {}
    // The chart's first signal mark tool, or null.
    TSignalMarkTool* MarkTool() const;
};

class TActiveSignalMarkingAction : public TSignalMarkAction {
public:
    explicit TActiveSignalMarkingAction(QObject* Parent = nullptr);
    void ExecuteTarget(TSignalChart& Target) override;

protected:
    void UpdateTarget() override;
};

// The engine's chart actions: each runs on the chart it is bound to, or when unbound on the
// chart whose widget has the focus; ExecuteTarget runs it on a chart given directly.
class TChartToolAction : public TChartAction {
public:
    virtual void ExecuteTarget(TChart* Target) = 0;

protected:
    TChartToolAction(const QString& Caption, const QString& Hint, QObject* Parent);
    void Run(TChart& Target) override { ExecuteTarget(&Target); }
};

// Starts the peak-hold axis ranges over and undoes a zoom (else makes the bottom axis
// automatic again).
class TPeakScaleResetAction : public TChartToolAction {
public:
    explicit TPeakScaleResetAction(QObject* Parent = nullptr)
        : TChartToolAction("Reset peak scale", "Reset left axis, if auto peak scaled.", Parent) {}
    void ExecuteTarget(TChart* Target) override;
};

// Copies the chart to the clipboard (a drawing and a bitmap) without the mark cursor.
class TChartActionCopyWMF : public TChartToolAction {
public:
    explicit TChartActionCopyWMF(QObject* Parent = nullptr)
        : TChartToolAction("Copy", "Copy chart to clipboard", Parent) {}
    void ExecuteTarget(TChart* Target) override;
};

class TSpectrogramPeakScaleAction : public TChartToolAction {
public:
    explicit TSpectrogramPeakScaleAction(QObject* Parent = nullptr)
        : TChartToolAction("Reset peak scale", "Reset peak-scale, if auto peak scaled.", Parent) {}
    void ExecuteTarget(TChart* Target) override;
};

class TSharpContrastAction : public TChartToolAction {
public:
    explicit TSharpContrastAction(QObject* Parent = nullptr);
    void ExecuteTarget(TChart* Target) override;
};

class TSwapColorsAction : public TChartToolAction {
public:
    explicit TSwapColorsAction(QObject* Parent = nullptr)
        : TChartToolAction("Swap colors", "Swaps top and bottom colors.", Parent) {}
    void ExecuteTarget(TChart* Target) override;
};

// Opens the given chart editor component on the bound chart (nothing without one).
class TChartActionEditor : public TChartActionEdit {
public:
    explicit TChartActionEditor(QObject* Parent = nullptr) : TChartActionEdit(Parent) {}
    TChartEditor* ChartEditor() const { return FChartEditor.Get(); }
    void SetChartEditor(TChartEditor* Value) { FChartEditor.Set(Value); }

protected:
    void Run(TChart& Target) override;

private:
    TComponentReference<TChartEditor> FChartEditor;
};
