// The stored traces of the bicoherence display: each trace is one f2 value whose row of
// the bicoherence is drawn along f1 on the slice chart, with a horizontal marker at f2
// across the colour map and one line in the trace list box. The traces survive display
// switches and recordings; the configuration does not keep them.
//
// TBicoherenceTraces is the display form's part that holds them; the form hands it a
// context with its two charts, its list box, the current analyser and the matrix it
// last fetched.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QListWidget;
class TBiSpectrumAnalyzer;
class TCustomChart;
class TRix;

struct TBicoherenceTrace {
    float Freq = 0;  // Hz: the f2 value of the trace
    std::string FreqSeriesName;
    std::string AmpltSeriesName;
};

class TBicoherenceTraces {
public:
    struct TContext {
        // The colour map the markers go on and the slice chart the rows go on.
        std::function<TCustomChart*()> FreqChart;
        std::function<TCustomChart*()> AmpltChart;
        std::function<QListWidget*()> ListBox;
        std::function<const TBiSpectrumAnalyzer*()> Analyzer;
        // The bicoherence the colour map shows (rows f2, columns f1).
        std::function<const TRix&()> Bicoherence;
        // The horizontal (f2) line's value; false when the map has no such line.
        std::function<bool(double& Frequency)> FrequencyLine;
    };

    explicit TBicoherenceTraces(TContext Context);
    ~TBicoherenceTraces();

    int Count() const { return static_cast<int>(FTrace.size()); }
    const TBicoherenceTrace& Trace(int Index) const { return *FTrace[Index]; }
    // The running number the next series is named with.
    int SeriesCount() const { return FSeriesCount; }
    // The matrix row a trace at Freq shows, counted from the band start; -1 without an
    // analyser or before it computed anything.
    int RowOf(double Freq) const;

    // "Add a new trace": a trace at the f2 line, then every trace redrawn.
    void AddTrace();
    // Each trace's row on the slice chart and its marker on the map; a series missing
    // from its chart is made again.
    void RedrawAll();
    // Frees trace Index's two series, the trace and its list line.
    void DeleteTrace(int Index);
    // "Delete selected trace".
    void DeleteSelected();
    // "Clear all traces": every trace, the last first.
    void ClearAll();
    // "Save trace": the selected trace's row as a one-channel double-precision signal at
    // HzRes. "Please select one trace!" without a selection.
    void SaveSelected();

private:
    const TBiSpectrumAnalyzer* Analyzer() const;

    TContext FContext;
    std::vector<std::unique_ptr<TBicoherenceTrace>> FTrace;
    int FSeriesCount = 0;
};
