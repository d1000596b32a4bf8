// The first journey through the file analyser, step by step, for the guided tour and the
// main window's tests: a stereo tone file, its spectrum, the averaged spectrum and the
// cross spectrum, each step answering the figures a user would read off the window.
// Every step drives the window through its actions, as a user's clicks do; dialogs that
// open on the way are confirmed with their OK button.
#pragma once

#include <functional>
#include <string>

class TBrevantForm;
class TChartSeries;

namespace brevant_journey {

constexpr double SamplingFrequency = 32000;
constexpr int Samples = 32000;
constexpr double ToneFrequency = 1000;
constexpr double ToneAmplitude = 0.5;
constexpr int Delay = 3;          // samples by which channel 1 follows channel 0
constexpr double Gain = 0.5;      // channel 1 = Gain x channel 0, delayed

// Channel 0: 0.5 x a 1 kHz sine plus seeded noise; channel 1: 0.5 x channel 0, delayed 3
// samples. A float WAV file at 32 kHz.
void WriteStereoTone(const std::string& FileName);

// The highest point of a series.
struct TPeak {
    double Frequency = 0;
    double Amplitude = 0;
};
TPeak SeriesPeak(const TChartSeries& Series);

// The averaged transfer function between the slot's two channels at the input's strongest
// line, and that line's frequency.
struct TTransfer {
    double Frequency = 0;
    double Magnitude = 0;
    double Phase = 0;  // radians
};
// The phase a delay of Delay samples gives at the tone.
double ExpectedPhase();

// Whether the run's steps ended in time.
bool WaitUntil(const std::function<bool()>& Done, int TimeoutMs = 60000);

// Clicks OK on the modal dialog the next action opens.
void ConfirmNextDialog();

// "Open file..." through the file selection dialog, whose file choice the installed user
// prompts answer with FileName; answers the slot list's row count.
int OpenThroughDialog(TBrevantForm& Form, const std::string& FileName);
// "Frequency spectrums...": the upper spectrum chart's series of slot 0.
const TChartSeries* ShowSpectrum(TBrevantForm& Form);
// "Averaged spectrums...", then "Compute..." (the window-parameters dialog confirmed);
// null when the worker did not end.
const TChartSeries* ComputeAveraged(TBrevantForm& Form);
// "Cross spectral analysis...", then "Compute..."; false when the worker did not end.
bool ComputeCross(TBrevantForm& Form, TTransfer& Result);

}  // namespace brevant_journey
