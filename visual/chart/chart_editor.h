// The chart editor dialog, the pen dialog and the chart actions over QAction.
//
// The editor writes each change into the chart at once. Its pages: series (order,
// active, title), axes (automatic, limits, logarithmic, inverted), titles, legend, 3-D,
// zoom and tools (added by gallery description, removed). A series or tool whose class
// names an editor form registered here gets that form created by name as an extra page,
// with the object in the form's Tag.
#pragma once

#include <functional>
#include <string>

#include <QAction>
#include <QDialog>

#include "visual/chart/action_updates.h"
#include "visual/chart/chart.h"
#include "visual/chart/chart_types.h"

class QTabWidget;

// An editor form hosted by the chart editor: a widget that edits Tag. The forms are a
// category of the class registry: class names ignore case, and a second registration of
// a name replaces the first.
using TChartEditorFormFactory = std::function<QWidget*(QWidget* Parent, TComponent* Tag)>;
void RegisterChartEditorForm(const std::string& ClassName, TChartEditorFormFactory Create);
void UnRegisterChartEditorForm(const std::string& ClassName);
// The form registered under ClassName for Tag, or null.
QWidget* CreateChartEditorForm(const std::string& ClassName, QWidget* Parent, TComponent* Tag);
// Adds Page (a pointer page, say) to the chart editor that hosts Form, which then owns it;
// false, leaving Page to the caller, when Form is on no chart editor.
bool AddChartEditorPage(QWidget* Form, QWidget* Page, const std::string& Caption);

class TChartEditorDialog : public QDialog {
public:
    TChartEditorDialog(TCustomChart& Chart, const QString& Title, QWidget* Parent = nullptr);
    QTabWidget* Pages() const { return FPages; }
    // Refills the pages from the chart.
    void Reload();

private:
    TCustomChart& FChart;
    QTabWidget* FPages;
    std::function<void()> FReload;
};

class TChartEditor : public TComponent {
    WAVEMIRE_PUBLISHED(TChartEditor)
    explicit TChartEditor(TComponent* AOwner) : TComponent(AOwner) {}
    TCustomChart* Chart() const { return FChart; }
    // The chart may belong to another owner: the editor forgets it when it is released.
    void SetChart(TCustomChart* Value);
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& Value) { FTitle = Value; }
    // Shows the editor modally (nothing without a chart).
    void Execute();
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TCustomChart* FChart = nullptr;
    std::string FTitle = "Editing Chart";
};

// Edits a pen: colour (swatch and "&Color..."), width, style and visibility. The controls a
// subclass may hide are named "OKButton", "CancelButton", "ColorLabel", "ColorSwatch" and
// "ColorButton". Cancel puts the pen back as it was.
class TPenDialog : public QDialog {
public:
    TPenDialog(TChartPen& Pen, QWidget* Parent = nullptr);
    TChartPen& Pen() { return FPen; }

protected:
    // "&Color...": asks for a colour; a subclass may add to it.
    virtual void ChooseColor();
    void PaintSwatch();
    QWidget* FSwatch;

private:
    TChartPen& FPen;
    TChartPen FBackup;
};

// An action on a chart: the bound one, or when unbound the chart whose widget holds the
// focus (or contains the focused widget). The bound chart is not owned: the action forgets
// it when the chart is released. An error the action raises is shown, never passed on into
// the event loop.
class TChartAction : public TIdleAction {
public:
    explicit TChartAction(const QString& Text, QObject* Parent = nullptr);
    TChart* Chart() const { return FChart.Get(); }
    void SetChart(TChart* Value) { FChart.Set(Value); }
    // The chart the action works on now, or null.
    TChart* TargetChart() const;

protected:
    virtual void Run(TChart& Chart) = 0;

private:
    TComponentReference<TChart> FChart;
};

class TChartActionEdit : public TChartAction {
public:
    explicit TChartActionEdit(QObject* Parent = nullptr) : TChartAction("&Edit...", Parent) {}

protected:
    void Run(TChart& Chart) override;
};

class TChartActionCopy : public TChartAction {
public:
    explicit TChartActionCopy(QObject* Parent = nullptr) : TChartAction("&Copy", Parent) {}

protected:
    void Run(TChart& Chart) override;
};

// Saves as PNG, SVG or BMP; AskFileName answers the name (empty: cancelled).
class TChartActionSave : public TChartAction {
public:
    explicit TChartActionSave(QObject* Parent = nullptr);
    std::function<std::string()> AskFileName;

protected:
    void Run(TChart& Chart) override;
};

class TChartActionPrint : public TChartAction {
public:
    explicit TChartActionPrint(QObject* Parent = nullptr) : TChartAction("&Print...", Parent) {}

protected:
    void Run(TChart& Chart) override;
};
