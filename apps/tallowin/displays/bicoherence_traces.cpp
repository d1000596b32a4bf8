/*
 * Stores a list of frequencies and draws each as up to two line series, one per chart. A trace
 * remembers its series by name rather than by pointer, so a series that has disappeared from its
 * chart is simply created again at the next redraw. The charts, list box and analyser are
 * requested through the context on each operation, and those that are absent are skipped. List
 * line i belongs to FTrace[i], so both must be added to and removed from in step.
 */
#include "apps/tallowin/displays/bicoherence_traces.h"

#include <QListWidget>

#include "apps/tallowin/displays/bicoherence_layout.h"
#include "dsp/analysers/bispectrum.h"
#include "numeric/matrix/rix.h"
#include "numeric/vector/vec.h"
#include "platform/float_format.h"
#include "platform/user_prompts.h"
#include "signalio/writer/signal_write.h"
#include "visual/chart/chart.h"
#include "visual/series/draw_vector.h"
#include "visual/series/fast_line_series.h"

namespace {
namespace bicoherence_traces {

std::string TraceTitle(double Freq) { return "Freq = " + FormatFloatGeneral(Freq, 7, 0) + " [Hz]"; }

// The chart's series named Name; made (named after Prefix and the running number, which
// then moves on) when the chart has none.
TChartSeries& SeriesOf(TCustomChart& Chart, std::string& Name, const char* Prefix, int& SeriesCount) {
    // A stored name whose series is gone falls through to the creation below and is replaced by a
    // new name.
    if (!Name.empty())
        if (TChartSeries* series = Chart.FindSeries(Name)) return *series;
    auto* series = new TRixFastLineSeries(&Chart);
    // The counter is shared by both charts and moves on with each series made. With both charts
    // present, the first trace gets AmpltSeries0 and FreqSeries1, the second AmpltSeries2 and
    // FreqSeries3.
    Name = Prefix + std::to_string(SeriesCount++);
    series->SetName(Name);
    series->SetSeriesColor(Chart.FreeSeriesColor());
    series->SetParentChart(&Chart);
    return *series;
}

// A missing chart, an empty name or a series already gone is no error, so a trace can be deleted
// whatever was drawn for it.
void FreeSeries(TCustomChart* Chart, const std::string& Name) {
    if (!Chart || Name.empty()) return;
    if (TChartSeries* series = Chart->FindSeries(Name)) delete series;
}

}  // namespace bicoherence_traces
}  // namespace

using namespace bicoherence_traces;

TBicoherenceTraces::TBicoherenceTraces(TContext Context) : FContext(std::move(Context)) {}

TBicoherenceTraces::~TBicoherenceTraces() = default;

const TBiSpectrumAnalyzer* TBicoherenceTraces::Analyzer() const {
    return FContext.Analyzer ? FContext.Analyzer() : nullptr;
}

// Bicoherence is called without a test, so the context must supply it whenever it supplies an
// analyser.
int TBicoherenceTraces::RowOf(double Freq) const {
    const TBiSpectrumAnalyzer* a = Analyzer();
    if (!a) return -1;
    const TRix& m = FContext.Bicoherence();
    return bicoherence_layout::TraceRow({a->BandWidthL(), a->HzRes(), m.Rows(), m.Cols()}, Freq);
}

void TBicoherenceTraces::AddTrace() {
    double f = 0;
    // Without an f2 line to read, no trace is stored and the list stays as it is.
    if (!FContext.FrequencyLine || !FContext.FrequencyLine(f)) return;
    auto trace = std::make_unique<TBicoherenceTrace>();
    trace->Freq = static_cast<float>(f);
    FTrace.push_back(std::move(trace));
    RedrawAll();
    // The line's title is built from the stored float, not from f, so it matches the series titles
    // set in RedrawAll.
    if (QListWidget* list = FContext.ListBox ? FContext.ListBox() : nullptr)
        list->addItem(QString::fromStdString(TraceTitle(FTrace.back()->Freq)));
}

void TBicoherenceTraces::RedrawAll() {
    TCustomChart* freqChart = FContext.FreqChart ? FContext.FreqChart() : nullptr;
    TCustomChart* ampltChart = FContext.AmpltChart ? FContext.AmpltChart() : nullptr;
    const TBiSpectrumAnalyzer* a = Analyzer();
    TVec row;
    TVec marker;
    for (auto& trace : FTrace) {
        const std::string title = TraceTitle(trace->Freq);
        const int r = RowOf(trace->Freq);
        if (ampltChart) {
            TChartSeries& series = SeriesOf(*ampltChart, trace->AmpltSeriesName, "AmpltSeries", FSeriesCount);
            series.SetTitle(title);
            // Column c of the row is f1 = BandwidthL + c·HzRes, as on the map.
            if (r >= 0) {
                // A row of 0 or more implies that there is an analyser, because RowOf returns -1
                // without one; that is why a is used here untested.
                row.GetRow(FContext.Bicoherence(), r);
                DrawVector(row, series, static_cast<TSample>(a->BandWidthL()), static_cast<TSample>(a->HzRes()), false);
            } else {
                series.Clear();
            }
        }
        if (freqChart) {
            TChartSeries& series = SeriesOf(*freqChart, trace->FreqSeriesName, "FreqSeries", FSeriesCount);
            series.SetTitle(title);
            // A horizontal line across the band the map covers.
            if (a) {
                // Two equal values, drawn from the band start with the band width as step, give
                // the line's two ends. For a band of 10 to 200 Hz the start is 10 and the step
                // 190, so the points lie at 10 and 200.
                marker.Size(2, false);
                marker[0] = marker[1] = static_cast<TSample>(trace->Freq);
                DrawVector(marker, series, static_cast<TSample>(a->BandWidthL()),
                           static_cast<TSample>(a->BandWidthH() - a->BandWidthL()), false);
            } else {
                series.Clear();
            }
        }
    }
}

// An index out of range is ignored. The series are freed before the erase because the trace
// reference, and with it the names, dies there. takeItem hands over ownership of the list line,
// hence the delete.
void TBicoherenceTraces::DeleteTrace(int Index) {
    if (Index < 0 || Index >= Count()) return;
    const TBicoherenceTrace& trace = *FTrace[Index];
    FreeSeries(FContext.FreqChart ? FContext.FreqChart() : nullptr, trace.FreqSeriesName);
    FreeSeries(FContext.AmpltChart ? FContext.AmpltChart() : nullptr, trace.AmpltSeriesName);
    FTrace.erase(FTrace.begin() + Index);
    if (QListWidget* list = FContext.ListBox ? FContext.ListBox() : nullptr) delete list->takeItem(Index);
}

void TBicoherenceTraces::DeleteSelected() {
    QListWidget* list = FContext.ListBox ? FContext.ListBox() : nullptr;
    if (list && list->currentRow() >= 0) DeleteTrace(list->currentRow());
}

void TBicoherenceTraces::ClearAll() {
    // Counting down keeps the remaining indexes valid; counting up would skip the trace that moves
    // into each freed place.
    for (int i = Count() - 1; i >= 0; --i) DeleteTrace(i);
}

void TBicoherenceTraces::SaveSelected() {
    QListWidget* list = FContext.ListBox ? FContext.ListBox() : nullptr;
    const int selected = list ? list->currentRow() : -1;
    if (selected < 0 || selected >= Count()) {
        UserPrompts().ShowMessage("Please select one trace!");
        return;
    }
    const TBiSpectrumAnalyzer* a = Analyzer();
    if (!a) return;
    TFileChoice choice;
    choice.Filter = "Double precision signal|*.dat";
    choice.DefaultExt = "dat";
    if (!UserPrompts().ChooseSaveFile(choice)) return;
    const int r = RowOf(FTrace[selected]->Freq);
    // Nothing computed yet: an empty signal rather than a row that is not there.
    TVec row;
    if (r >= 0) row.GetRow(FContext.Bicoherence(), r);
    // Only the step HzRes is passed along, not the band start, so the first value in the file
    // belongs to BandWidthL.
    SaveSignalFile({&row}, choice.FileName, prDouble, static_cast<TSample>(a->HzRes()));
}
