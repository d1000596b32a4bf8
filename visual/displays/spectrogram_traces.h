// The peak traces of the spectrogram's cursor display: each trace shown is a copy of a
// trace the spectrogram computed, drawn as a frequency curve over the colour map and as an
// amplitude curve on the chart below it, with one line in the trace list box. The user
// starts traces at the frequency line, deletes them, folds harmonics onto their
// fundamental and saves a trace as a signal file.
//
// TSpectrogramTraces is the display form's part that holds the shown traces; the form
// hands it a context with its two charts, its list box, the current spectrogram and the
// dialogs it runs.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QListWidget;
class TCustomChart;
class TSpectrogram;
class TTraceItem;
class TTraceList;

class TSpectrogramTraces {
public:
    struct TContext {
        // The colour map the frequency curves go on, and the chart below it for the
        // amplitude curves.
        std::function<TCustomChart*()> FreqChart;
        std::function<TCustomChart*()> AmpltChart;
        std::function<QListWidget*()> ListBox;
        std::function<TSpectrogram*()> CurrentSpectrogram;
        // The frequency line's value; false when the colour map has no such line.
        std::function<bool(double& Frequency)> FrequencyLine;
        // The add-trace wizard on the spectrogram: true when finished, false when cancelled.
        std::function<bool(TSpectrogram& Spectrogram)> RunWizard;
        // Asks the owner to compute the spectrogram again (trace-only).
        std::function<void()> RecomputeSpectrogram;
        // True while the worker still fills the spectrograms.
        std::function<bool()> Busy;
    };

    explicit TSpectrogramTraces(TContext Context);
    ~TSpectrogramTraces();

    const TTraceList& Traces() const { return *FTrace; }
    // The running number the next series is named with.
    int SeriesCount() const { return FSeriesCount; }
    bool Normalized() const { return FNormalized; }

    // Shows every trace of the current spectrogram, in order, then empties its list.
    void TakeOver();
    // Shows a copy of Trace: its two series and its line in the list box.
    void ShowTrace(const TTraceItem& Trace);
    // Frees trace Index's two series (a missing one is skipped), the trace and its line.
    void DeleteTrace(int Index);
    // "Delete selected trace".
    void DeleteSelected();
    // "Clear all traces": every trace, the last first.
    void ClearAll();

    // "Add a new trace": a trace started at the frequency line through the wizard. The
    // harmonics' normalisation is undone first.
    void AddTrace();
    // "Normalized interpolated harmonics": ticked, trace k (from 1) is divided by k;
    // unticked, every trace gets back the frequencies it had. Each trace keeps its own
    // divisor, so ticking twice or deleting traces in between spoils nothing.
    void SetNormalized(bool Value);

    // "Save trace": the selected trace as a double-precision signal of frequencies,
    // amplitudes and, where traced, phases. "Please select one trace!" without a selection.
    void SaveSelected();

    // Every shown trace's amplitudes read again from the current spectrogram at the bin
    // nearest to its frequency (a frequency outside a spectrum leaves its value), then
    // redrawn. For the live spectrograms.
    void RefreshAmplitudes();

private:
    // Draws trace Index's vector into its series (found by the vector's caption).
    void Redraw(int Index);

    TContext FContext;
    std::unique_ptr<TTraceList> FTrace;
    // What each shown trace's frequencies are divided by (1 when not normalised).
    std::vector<double> FDivisors;
    int FSeriesCount = 0;
    bool FNormalized = false;
};
