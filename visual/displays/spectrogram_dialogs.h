// Two modal dialogs of the spectrogram displays: the window parameters with which a slot
// is analysed (frame length, window, side-lobe attenuation, frequency stripe, frame
// overlap), and the add-trace wizard that sets up how peaks are traced through the stored
// spectra of a spectrogram.
//
// Controls are named for the tests: "WindowBox", "SidelobeAttBox", "LengthBox",
// "FreqStartEdit", "StopFrequencyEdit", "OverlappingGroup" (buttons "Overlapping0" ..
// "Overlapping4"), "CustomOverlappingEdit", "FrameCountEdit", "CustomOverlappingSEdit",
// "OkButton", "CancelButton"; the wizard's "Pages", "Tracking0/1", "Accuracy0/1",
// "BandwidthLEdit", "BandwidthHEdit", "FullBandwidth", "TraceIntervalEdit", "Peaks0" ..
// "Peaks3", "LargestPeakEdit", "HarmonicsCountEdit", "InterpolateHarmonics", "BackButton",
// "NextButton", "CancelButton".
#pragma once

#include <QDialog>

#include "dsp/routines/windows.h"
#include "visual/slots/slot_item.h"

class QButtonGroup;
class QComboBox;
class QCheckBox;
class QStackedWidget;
class TRixFloatEdit;
class TSpectrogram;
class TSpectrumAnalyzer;

class TSpectrogramOptionsForm : public QDialog {
public:
    explicit TSpectrogramOptionsForm(QWidget* Parent = nullptr);

    // Shows the slot's and the analyser's settings modally; True when the user confirmed,
    // the slot and the analyser then hold the new ones. aSelectedSignalTime: the seconds
    // of signal the frames cover.
    bool Execute(TSlotItem& SlotItem, TSpectrumAnalyzer& Src, double aSelectedSignalTime);

    // The working values.
    int WindowLength = 256;
    double OverlappingPercent = 50;
    double SidelobeAtt = 0;
    TSignalWindowType SignalWindow = wtRectangular;
    int FrameCount = 0;
    int CustomOverlappingS = 0;
    TOverlappingMethod OverlappingMethod = omFromFrameCount;
    double SelectedSignalTime = 0;
    double BandwidthH = 0, BandwidthL = 0;

private:
    // The values that follow from the method and the other values.
    void Derive();
    void ShowOverlap();
    void MethodClicked(int Method);
    void Accept();

    TSlotItem* FSlot = nullptr;
    bool FBlockEdit = false;
    bool FDoCancel = true;
    QComboBox* FWindowBox;
    TRixFloatEdit* FSidelobeAtt;
    QComboBox* FLengthBox;
    TRixFloatEdit *FFreqStart, *FFreqStop;
    QButtonGroup* FOverlapping;
    TRixFloatEdit *FPercentEdit, *FFrameCountEdit, *FSamplesEdit;
};

class TAddTraceForm : public QDialog {
public:
    explicit TAddTraceForm(QWidget* Parent = nullptr);

    // Shows the wizard over the spectrogram's peak settings, which every control writes
    // at once; the caller then reads Cancel.
    void Execute(TSpectrogram& Spectrogram);
    bool Cancel() const { return FCancel; }

private:
    void ShowPage(int Page);
    void Next();
    void Back();
    void Finish();

    TSpectrogram* FSpc = nullptr;
    bool FCancel = false;
    bool FFilling = false;
    QStackedWidget* FPages;
    QButtonGroup *FTracking, *FAccuracy, *FPeaks;
    TRixFloatEdit *FBandwidthL, *FBandwidthH, *FTraceInterval, *FLargest, *FHarmonics;
    QCheckBox *FFullBandwidth, *FInterpolateHarmonics;
};
