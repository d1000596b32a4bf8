// What the analyser program does before it makes its main window: the look ("Silver"),
// the title and the registrations of the charts, series, tools, controls and editors,
// of the expression layer's classes and of the file components.
// The program, the defaults writer and the guided tour start the same way.
#pragma once

#include <memory>

class QApplication;
class TAddTraceForm;
class TBrevantForm;
class TSlotsToChartForm;
class TSpectrogramScalingForm;
class TSurfacePlotEditor;

void BrevantProgramStartup(QApplication& App);

// The dialogs the display forms open, one of each for the program: the slots chooser, the
// add-trace wizard, the surface editor and the scaling dialog. Made after the main window
// and handed to its display forms; a form whose dialog has gone makes its own.
class TBrevantDisplayDialogs {
public:
    explicit TBrevantDisplayDialogs(TBrevantForm& Form);
    ~TBrevantDisplayDialogs();
    TBrevantDisplayDialogs(const TBrevantDisplayDialogs&) = delete;
    TBrevantDisplayDialogs& operator=(const TBrevantDisplayDialogs&) = delete;

private:
    std::unique_ptr<TSlotsToChartForm> FSlotsToChart;
    std::unique_ptr<TAddTraceForm> FAddTrace;
    std::unique_ptr<TSurfacePlotEditor> FSurfaceEditor;
    std::unique_ptr<TSpectrogramScalingForm> FScaling;
};
