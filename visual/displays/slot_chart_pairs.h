// What the two-chart display forms share: charts that show one series per slot, each with
// its tool bar, set in panels of an upper and a lower chart; the panels wait on hidden tab
// pages of the form until the owner's window asks for one. The forms differ in which
// charts they hold, which panel shows for which display, and what their tool bars refresh.
//
// A slot's series on a chart is made on first use, a fast line named after the chart
// ("LeftSpectrumChart_Slot0"), bound to the chart's item of that slot, and kept (emptied
// and inactive) while the slot is not shown, so a later draw takes it again.
#pragma once

#include <QPointer>
#include <QString>
#include <QTabWidget>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/persistent.h"
#include "visual/common/chart_handling.h"
#include "visual/common/data_display.h"

class QAction;
class QComboBox;
class QPlainTextEdit;
class QToolBar;
class TActiveSignalMarkingAction;
class TActiveSpectrumMarkingAction;
class TAnalysisChart;
class TChartActionCopyWMF;
class TChartActionEditor;
class TChartActionPrint;
class TChartActionSave;
class TChartEditor;
class TComponent;
class TFilterMarkedPeaksAction;
class TFilterModeAction;
class TLogarithmicYAxisAction;
class TPeakScaleResetAction;
class TSignalChart;
class TSlotList;
class TSlotsToChartForm;
class TSpectrumChart;

// A display panel: the upper part over the lower part, the lower one half of the panel's
// height (rounded down), whatever the parts would like.
class TChartPairPanel : public QWidget {
public:
    TChartPairPanel(QWidget* Upper, QWidget* Lower, QWidget* Parent);
    QWidget* UpperPart() const { return FUpper; }
    QWidget* LowerPart() const { return FLower; }

protected:
    void resizeEvent(QResizeEvent* Event) override;

private:
    QWidget* FUpper;
    QWidget* FLower;
};

// The chart actions of the upper or of the lower chart of the shown display; every upper
// (lower) chart's tool bar carries the upper (lower) set.
struct TChartActionSet {
    TChartActionCopyWMF* Copy = nullptr;
    TChartActionSave* Save = nullptr;
    TChartActionPrint* Print = nullptr;
    TChartActionEditor* Edit = nullptr;
    TPeakScaleResetAction* PeakScaleReset = nullptr;
    QAction* SeriesSelection = nullptr;
};

// One chart with its tool bar. Controls a chart does not carry stay null.
struct TChartBar {
    TAnalysisChart* Chart = nullptr;
    bool Upper = true;
    QWidget* Part = nullptr;  // tool bar over the chart (and its report memo)
    QToolBar* Bar = nullptr;
    // Spectrum charts.
    TLogarithmicYAxisAction* LogAction = nullptr;
    QComboBox* LogRangeBox = nullptr;
    TActiveSpectrumMarkingAction* SpectrumMarkAction = nullptr;
    QComboBox* PeakMarkModeBox = nullptr;
    QComboBox* MarksDisplayBox = nullptr;
    TFilterModeAction* FilterModeAction = nullptr;
    TFilterMarkedPeaksAction* FilterMarkedPeaksAction = nullptr;
    QAction* MeasureFreqAction = nullptr;
    QAction* MeasureAmpltAction = nullptr;
    QComboBox* SpectrumTypeBox = nullptr;
    QComboBox* CrossSpectrumBox = nullptr;
    QAction* ConfidenceAction = nullptr;
    QAction* ReportAction = nullptr;
    QPlainTextEdit* ReportMemo = nullptr;
    // Signal charts.
    TActiveSignalMarkingAction* SignalMarkAction = nullptr;
    QComboBox* ValueMarkingBox = nullptr;
    QComboBox* ComplexPartBox = nullptr;
    // The box's place on the tool bar, which shows and hides it.
    QAction* ComplexPartPlace = nullptr;

    TSpectrumChart* SpectrumChart() const;
    TSignalChart* SignalChart() const;
};

// The object names of a spectrum chart's controls: boxes are named Box prefix + BoxSuffix
// + "Box" ("LogRangeFSUBox"), actions action name + ActionSuffix ("MeasureFreqActionFSU").
struct TSpectrumBarNames {
    const char* BoxSuffix;
    const char* ActionSuffix;
    const char* ReportAction;  // null: the chart has no report memo
    bool Confidence;
    bool CrossSpectrum;
    bool ChartFourSpelling;  // "Peak to Peak" and "Unwrapp phase"
};

struct TSignalBarNames {
    const char* MarkAction;
    const char* ValueMarkingBox;
    const char* ComplexPartBox;
};

class TSlotChartPairs {
public:
    virtual ~TSlotChartPairs();
    TSlotChartPairs(const TSlotChartPairs&) = delete;
    TSlotChartPairs& operator=(const TSlotChartPairs&) = delete;

    // The owner's slots; referenced, not owned.
    TSlotList* Slots = nullptr;
    // The display last switched to.
    TDataDisplay ActiveDisplay = rdSignal;
    TGetAnalysisEvent OnGetData;
    TNotifyEvent OnSeriesVisibilityChanged;
    // The chart handling the form works with: its own block, made with a place for every
    // chart, until SetCharts hands it another (which stays the caller's; the form's own
    // block goes with the form).
    TChartHandling& Charts() { return *FCharts; }
    const TChartHandling& Charts() const { return *FCharts; }
    void SetCharts(TChartHandling& V) { FCharts = &V; }
    // The current slot, or -1 without a slot list.
    int SlotIdx() const;

    // The shown display's charts, or null when the form shows none of its displays.
    TAnalysisChart* UpperChart() const;
    TAnalysisChart* LowerChart() const;

    void SwitchSeriesVisible(int SlotNumber, int ChartIndex, bool Visible);
    // Shows the slot on every chart, drawing nothing.
    void ActivateSlotOnAllCharts(int SlotNumber);
    void DrawChartSeries(int SlotNumber, int ChartIndex);
    void ClearChartSeries(int SlotNumber, int ChartIndex);
    virtual void UpdateTools() = 0;

    // The series chooser on the shown display's upper (lower) chart, paired with the other.
    void ChooseSeries(bool Upper);
    // The chooser: the program's one, handed over at start-up; a form used on its own makes
    // its own at first use.
    TSlotsToChartForm& SeriesChooser();
    void SetSeriesChooser(TSlotsToChartForm* Value);

    const TChartBar& Bar(int ChartIndex) const { return FBars[ChartIndex]; }
    const TChartActionSet& UpperActions() const { return FUpperActions; }
    const TChartActionSet& LowerActions() const { return FLowerActions; }
    TChartEditor& ChartEditor() const { return *FChartEditor; }
    // The hidden tab pages the panels live on while not shown.
    QTabWidget& Pages() const { return *FPages; }
    int PanelCount() const { return static_cast<int>(FPanels.size()); }
    TChartPairPanel* Panel(int Index) const { return FPanels[Index].data(); }

protected:
    explicit TSlotChartPairs(int ChartCount);

    // The chart indexes of the display's upper and lower chart, -1 for another display.
    virtual int UpperIndex(TDataDisplay Display) const = 0;
    virtual int LowerIndex(TDataDisplay Display) const = 0;
    // What the form asks its owner for to draw on chart ChartIndex.
    virtual TSignalDataType DataTypeOf(int ChartIndex) const = 0;

    TSpectrumChart& AddSpectrumChart(int Index, const char* Name, bool Upper, const TSpectrumBarNames& Names);
    TSignalChart& AddSignalChart(int Index, const char* Name, const char* Title, bool Upper,
                                 const TSignalBarNames& Names);
    // The panel of the two charts, on its own page titled Tab.
    TChartPairPanel* AddPanel(const QString& Tab, const char* Name, int Upper, int Lower);

    // The first steps of a switch: every chart's items and the visibility matrix sized to
    // the slots, the display stored, every panel back on its page, every item captioned
    // with its slot's name and every slot cleared on every chart.
    void PrepareSwitch(TDataDisplay Display);
    // The panel into aParent (filling its layout when it has one).
    void ShowPanel(TChartPairPanel* Panel, QWidget* aParent);
    void DrawAllSlots(int ChartIndex);
    // The actions of both sets pointed at the shown charts, the marks series given to the
    // cursors (lower chart first), then UpdateTools.
    void FinishSwitch();

    // Box updates, mark tool and normalisation of a spectrum chart for the current slot.
    void UpdateSpectrumBar(int ChartIndex);
    void UpdateSignalBar(int ChartIndex);
    // Shows the confidence action while the current slot's analyser holds both limits.
    void RefreshConfidence(int ChartIndex);
    void FireSeriesVisibilityChanged();

    std::unique_ptr<TComponent> FOwner;  // charts, series, tools and the chart editor

private:
    void MakeActionSet(TChartActionSet& Set, bool Upper);
    QToolBar* NewBar(TChartBar& Bar, const QString& Name);
    // Tool bar over the chart (with a hidden report memo right of it when Memo).
    void PlaceChart(TChartBar& Bar, bool Memo);
    void AddActionSet(QToolBar& Bar, bool Upper);
    void ResetPeakScale(const TChartBar& Bar);
    void MeasureFrequency(int ChartIndex);
    void MeasureAmplitude(int ChartIndex);
    void UpdateMeasure(int ChartIndex, bool Frequency);
    void AfterMarkPeak(int ChartIndex);

    TChartHandling FOwnCharts;
    TChartHandling* FCharts = &FOwnCharts;
    std::vector<TChartBar> FBars;
    TChartActionSet FUpperActions, FLowerActions;
    TChartEditor* FChartEditor;
    std::unique_ptr<TSlotsToChartForm> FChooser;
    QPointer<TSlotsToChartForm> FSharedChooser;
    // The hidden form: its pages hold the panels. An owner's window that goes first takes
    // a shown panel with it.
    QPointer<QTabWidget> FPages;
    std::vector<QPointer<TChartPairPanel>> FPanels;
    std::vector<QWidget*> FPanelPages;
};

// The rows of a series chooser: one per slot in the list's selection, ticked where the slot
// is shown on chart ChartIndex. Answers the slot of each row, in row order.
std::vector<int> FillSeriesChooser(TSlotsToChartForm& Chooser, const TSlotList& Slots, const TChartHandling& Charts,
                                   int ChartIndex);
