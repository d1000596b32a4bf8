// The charts of the program's own display panels ("Frequency spectrum" over frequency, "Time
// signal" over time), the move of a panel into the main window, and the tool bar over one
// chart: copy, save, print, edit
// and peak-scale reset; over a spectrum chart also "Log" with its log range box and "Mark
// values" with the peak-mark-mode box, over a signal chart "Mark values" with the
// value-marking-mode box. The chart gets the mark tool the "Mark values" action switches
// and a peak-holding scale tool on its left axis, which the reset starts over.
#pragma once

#include <QString>

class QComboBox;
class QToolBar;
class QWidget;
class TChartActionCopyWMF;
class TChartActionEditor;
class TChartActionPrint;
class TChartActionSave;
class TChartEditor;
class TComponent;
class TPeakScaleResetAction;
class TSignalChart;
class TSpectrumChart;

struct TDisplayChartBar {
    QToolBar* Bar = nullptr;
    TChartEditor* Editor = nullptr;
    TChartActionCopyWMF* Copy = nullptr;
    TChartActionSave* Save = nullptr;
    TChartActionPrint* Print = nullptr;
    TChartActionEditor* Edit = nullptr;
    TPeakScaleResetAction* ResetPeakScale = nullptr;
    // Spectrum charts only.
    QComboBox* LogSpanBox = nullptr;
    // The peak-mark mode (spectrum) or value-marking mode (signal).
    QComboBox* MarkModeBox = nullptr;
};

// The two charts, owned by Owner, named "SpectrumChart" and "SignalChart".
TSpectrumChart* MakeSpectrumChart(TComponent* Owner);
TSignalChart* MakeSignalChart(TComponent* Owner);
// Puts Panel into Parent (into its layout when it has one) and shows it; nothing without a
// parent.
void MovePanel(QWidget& Panel, QWidget* Parent);

// Owner owns the chart editor and the mark tool; the bar is a child of Parent.
TDisplayChartBar MakeSpectrumChartBar(TComponent* Owner, TSpectrumChart& Chart, const QString& EditorTitle,
                                      QWidget* Parent);
TDisplayChartBar MakeSignalChartBar(TComponent* Owner, TSignalChart& Chart, const QString& EditorTitle,
                                    QWidget* Parent);
// The boxes show the chart's current log span and mark mode.
void ShowChartSettings(const TDisplayChartBar& Bar, const TSpectrumChart& Chart);
void ShowChartSettings(const TDisplayChartBar& Bar, const TSignalChart& Chart);
